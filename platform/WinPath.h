#pragma once
#include <QString>

// Windows paths live under one prefix, the way Wine lays out a drive:
//   c:\Temp\x  ->  <prefix>/drive_c/Temp/x
// <prefix> is $KESTRIX_PREFIX, else ~/.kestrix.
namespace platform {

// The prefix folder; its skeleton (drive_c/ProgramData, drive_d, dosdevices) is created on first use.
// drive_c/Temp is not created: the program must behave as on a machine without c:\Temp.
QString PrefixRoot();

// Maps a Windows path to the local file system. Drive letters and existing names match
// case-insensitively, backslashes become slashes. Device names (\\.\COM10), UNC names and
// paths that are already local (starting with '/') are returned unchanged.
QString MapWindowsPath(const QString& windowsPath);

// The common application-data folder (CSIDL_COMMON_APPDATA) as a local path, without trailing slash.
QString CommonAppDataFolder();

} // namespace platform
