#pragma once
#include <QString>
#include <QVariant>

// Values that must not be built into the program (default PINs and passwords, service addresses):
// ~/.config/Kestrix/Kestrix.ini ($XDG_CONFIG_HOME/Kestrix/Kestrix.ini when that is set), with the
// shipped values as defaults. Something there that is no regular file, or a file past any real
// settings file's size, is neither read nor written: the shipped values apply, and the operator is
// told once which file was skipped.
namespace platform {

QVariant SettingValue(const QString& key, const QVariant& defaultValue = {});
void SetSettingValue(const QString& key, const QVariant& value);

// The settings file's local path.
QString SettingsFilePath();

} // namespace platform
