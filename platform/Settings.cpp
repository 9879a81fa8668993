#include "platform/Settings.h"

#include "platform/MessageBox.h"
#include "platform/OutsideFile.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <sys/stat.h>

namespace platform {

namespace {

// The file holds a handful of short keys, well under 1 KB. Anything near a megabyte is not one
// the program wrote, and reading it whole (QSettings does) would hold every caller up.
constexpr size_t kSettingsLimit = 1024 * 1024;

// The operator has been told of the skipped file; told again only once it was usable meanwhile.
std::atomic<bool> g_skipTold{false};

// True when the settings file may be read and written: missing, or a regular file within the
// limit. QSettings opens it with a blocking open and reads it whole, so a FIFO, a device or a
// huge file must be turned away before it gets there; stat() follows links and never waits.
bool SettingsFileUsable(const QString& path)
{
    struct stat st {};
    parsers::FileBytesResult result = parsers::FileBytesResult::Ok;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            result = parsers::FileBytesResult::NotRegular;
        else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kSettingsLimit)
            result = parsers::FileBytesResult::TooLarge;
    }
    if (result == parsers::FileBytesResult::Ok) {
        g_skipTold = false;
        return true;
    }
    if (!g_skipTold.exchange(true))
        MessageBox(nullptr, OutsideFileRefusal(path, result, kSettingsLimit), LoadStringId(sid::Prompt));
    return false;
}

} // namespace

QString SettingsFilePath()
{
    // Where QSettings keeps a user-scope INI file of organization and application "Kestrix".
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrix/Kestrix.ini");
}

QVariant SettingValue(const QString& key, const QVariant& defaultValue)
{
    const QString path = SettingsFilePath();
    if (!SettingsFileUsable(path))
        return defaultValue;
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void SetSettingValue(const QString& key, const QVariant& value)
{
    const QString path = SettingsFilePath();
    if (!SettingsFileUsable(path))
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace platform
