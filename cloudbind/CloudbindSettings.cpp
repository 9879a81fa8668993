#include "cloudbind/CloudbindSettings.h"

#include <cstdlib>
#include <fstream>
#include <map>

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

// key=value lines; blank lines, comments and anything without "=" are skipped, the last line
// of a key wins.
std::map<std::string, std::string> ReadConfigFile()
{
    std::map<std::string, std::string> values;
    const std::string path = ConfigFilePath();
    if (path.empty())
        return values;
    std::ifstream file(path);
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
    const auto file = ReadConfigFile();
    CloudbindSettings settings;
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
