#pragma once
#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// Chinese when the system UI language is Chinese, else English.
bool IsChineseUi();
// Tests (and screenshots) pick the language; nullopt returns to the system's.
void SetChineseUiOverride(std::optional<bool> chinese);

// The Windows locale id (LCID) of the system locale: en_US 1033, zh_CN 2052, ...
int SystemLcid();
void SetSystemLcidOverride(std::optional<int> lcid);
// The system locale as a QLocale: the one the LCID override names, else the system's own.
QLocale SystemLocale();
// The LCID of a Linux locale name such as "zh_TW" or "en_GB.UTF-8"; 1033 when unknown.
int LcidOfLocaleName(const QString& name);

} // namespace platform
