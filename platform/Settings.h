#pragma once
#include <QString>
#include <QVariant>

// Values that must not be built into the program (default PINs and passwords, service addresses):
// ~/.config/Kestrix/Kestrix.conf, with the shipped values as defaults.
namespace platform {

QVariant SettingValue(const QString& key, const QVariant& defaultValue = {});
void SetSettingValue(const QString& key, const QVariant& value);

} // namespace platform
