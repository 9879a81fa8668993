#include "platform/Settings.h"

#include <QSettings>

namespace platform {

QVariant SettingValue(const QString& key, const QVariant& defaultValue)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Kestrix", "Kestrix");
    return settings.value(key, defaultValue);
}

void SetSettingValue(const QString& key, const QVariant& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Kestrix", "Kestrix");
    settings.setValue(key, value);
}

} // namespace platform
