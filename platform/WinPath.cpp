/*
 * Maps Windows-style paths into a prefix folder that holds one subfolder per drive letter.
 * PrefixRoot picks the folder from an environment variable or the home folder and makes sure its
 * skeleton exists; MapWindowsPath walks the path one component at a time through Descend, which
 * keeps the case of existing names until a component is missing.
 */
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

namespace platform {
namespace {

void EnsureSkeleton(const QString& root)
{
    static std::mutex mutex;
    static QString done;
    std::lock_guard<std::mutex> lock(mutex);
    // Only the last root is remembered, so the folders are made once per root, and again when the
    // prefix changes.
    if (done == root)
        return;
    QDir dir;
    dir.mkpath(root + "/drive_c/ProgramData");
    dir.mkpath(root + "/drive_d");
    dir.mkpath(root + "/dosdevices");
    done = root;
}

// Appends one component, matching an existing entry case-insensitively the way Windows would.
QString Descend(const QString& base, const QString& name, bool& resolving)
{
    if (resolving) {
        const QString exact = base + '/' + name;
        if (QFileInfo::exists(exact))
            return exact;
        const QStringList entries = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return base + '/' + e;
        }
        resolving = false; // nothing below a missing entry can exist
    }
    return base + '/' + name;
}

} // namespace

QString PrefixRoot()
{
    QString root = qEnvironmentVariable("KESTRIX_PREFIX");
    if (root.isEmpty())
        root = QDir::homePath() + "/.kestrix";
    root = QDir::cleanPath(QDir(root).absolutePath());
    EnsureSkeleton(root);
    return root;
}

QString MapWindowsPath(const QString& windowsPath)
{
    if (windowsPath.startsWith("\\\\") || windowsPath.startsWith("//") || windowsPath.startsWith('/'))
        return windowsPath;

    QString path = windowsPath;
    path.replace('\\', '/');

    QChar drive = 'c';
    QString rest;
    // "C:\Temp\x" gives drive 'c' and rest "/Temp/x"; "\Temp", already turned into "/Temp", takes
    // the next branch on drive c.
    if (path.size() >= 2 && path[1] == ':' && path[0].isLetter()) {
        drive = path[0].toLower();
        rest = path.mid(2);
    } else if (path.startsWith('/')) {
        rest = path; // rooted on the current drive, which is always c:
    } else {
        return path; // relative: stays relative to the working folder
    }

    const QStringList parts = rest.split('/', Qt::SkipEmptyParts);
    bool resolving = true;
    QString out = Descend(PrefixRoot(), QStringLiteral("drive_") + drive, resolving);
    for (const QString& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            // ".." never climbs above the drive folder: "c:\..\x" maps to <prefix>/drive_c/x.
            const QString root = PrefixRoot() + "/drive_" + drive;
            if (out.size() > root.size())
                out = out.left(out.lastIndexOf('/'));
            continue;
        }
        out = Descend(out, part, resolving);
    }
    // A trailing separator of the input is kept, so "c:\Temp\" maps to ".../drive_c/Temp/".
    if (path.endsWith('/') && !out.endsWith('/'))
        out += '/';
    return out;
}

QString CommonAppDataFolder()
{
    return PrefixRoot() + "/drive_c/ProgramData";
}

} // namespace platform
