#include "cloudbind/CloudbindSettings.h"

#include "parsers/FileBytes.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace cloudbind {

namespace {

constexpr const char* kTokenKey = "CLOUDBIND_TOKEN_BASE";
constexpr const char* kPlatformKey = "CLOUDBIND_PLATFORM_BASE";
constexpr const char* kTimeoutKey = "CLOUDBIND_TIMEOUT_MS";

// The maker's token service has no public address: it must be configured.
constexpr const char* kDefaultTokenBase = "";
constexpr const char* kDefaultPlatformBase = "https://api.weixin.qq.com";

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::string> Environment(const char* key)
{
    const char* value = std::getenv(key);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::string ConfigFilePath()
{
    if (const auto config = Environment("XDG_CONFIG_HOME"); config && config->front() == '/')
        return *config + "/Kestrix/Cloudbind.conf";
    if (const auto home = Environment("HOME"))
        return *home + "/.config/Kestrix/Cloudbind.conf";
    return {};
}

// A few key=value lines: a file anywhere near this is not one anybody wrote for this library.
constexpr std::size_t kConfigFileLimit = 1024 * 1024;

// key=value lines; blank lines, comments and anything without "=" are skipped, the last line
// of a key wins. The file is read without waiting and bounded: a FIFO, a device (a link to
// /dev/zero) or a folder there, or a file past the limit, is not read, and `refused` says so.
std::map<std::string, std::string> ReadConfigFile(bool& refused)
{
    std::map<std::string, std::string> values;
    refused = false;
    const std::string path = ConfigFilePath();
    if (path.empty())
        return values;
    std::string bytes;
    const parsers::FileBytesResult read = parsers::ReadFileBytes(path.c_str(), kConfigFileLimit, bytes);
    refused = read == parsers::FileBytesResult::NotRegular || read == parsers::FileBytesResult::TooLarge;
    if (read != parsers::FileBytesResult::Ok)
        return values;
    std::istringstream file(bytes);
    std::string line;
    while (std::getline(file, line)) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';')
            continue;
        const auto equals = trimmed.find('=');
        if (equals == std::string::npos)
            continue;
        values[Trimmed(trimmed.substr(0, equals))] = Trimmed(trimmed.substr(equals + 1));
    }
    return values;
}

std::string ChooseBase(const char* key, const std::map<std::string, std::string>& file, const char* fallback)
{
    std::string value = fallback;
    if (const auto env = Environment(key)) {
        value = *env;
    } else if (const auto it = file.find(key); it != file.end()) {
        value = it->second;
    }
    return CloudbindSettings::CheckedBase(value).value_or(std::string());
}

} // namespace

std::optional<std::string> CloudbindSettings::CheckedBase(std::string value)
{
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    std::size_t schemeLength = 0;
    if (value.compare(0, 7, "http://") == 0)
        schemeLength = 7;
    else if (value.compare(0, 8, "https://") == 0)
        schemeLength = 8;
    if (schemeLength == 0 || value.size() == schemeLength)
        return std::nullopt;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return std::nullopt;
    }
    return value;
}

CloudbindSettings CloudbindSettings::Load()
{
    CloudbindSettings settings;
    const auto file = ReadConfigFile(settings.configRefused);
    settings.tokenBase = ChooseBase(kTokenKey, file, kDefaultTokenBase);
    settings.platformBase = ChooseBase(kPlatformKey, file, kDefaultPlatformBase);
    if (const auto timeout = Environment(kTimeoutKey)) {
        char* end = nullptr;
        const long ms = std::strtol(timeout->c_str(), &end, 10);
        if (end != nullptr && *end == '\0' && ms > 0)
            settings.totalTimeoutMs = ms;
    }
    return settings;
}

} // namespace cloudbind
