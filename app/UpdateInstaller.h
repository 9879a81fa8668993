#pragma once
#include <QByteArray>
#include <QString>

// Puts a verified update in place next to the running program and keeps the launcher link on it.
class UpdateInstaller {
public:
    // The name of the stable link next to the program file that the desktop entry starts.
    static constexpr const char* kLauncherName = "kestrix";

    // Writes `bytes` as the executable file `path` (mode 0755): through a temporary file in the
    // same folder that is renamed over `path`, so a file already there is replaced whole or not at
    // all. False, with nothing left behind, when the folder cannot be written or the rename fails.
    static bool InstallProgramFile(const QByteArray& bytes, const QString& path);

    // When the link kLauncherName in `folder` (with its trailing separator) is a symbolic link to
    // `oldExe`, points it at `newExe` atomically (a new link under a temporary name renamed over
    // it). A plain file of that name and a link to anything else are left alone. True when the
    // link was retargeted.
    static bool RetargetLauncher(const QString& folder, const QString& oldExe, const QString& newExe);
};
