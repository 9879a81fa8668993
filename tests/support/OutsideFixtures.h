#pragma once
// What the outside-file tables put where the program reads or writes a file, and the refusal texts
// they expect (Chinese UI).
#include "tests/support/OwnFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport {

constexpr size_t kMiB = 1024 * 1024;

enum class Fixture { Fifo, DeviceLink, Dangling, Folder, OverLimit, AtLimit };

inline const char* Name(Fixture f)
{
    switch (f) {
    case Fixture::Fifo: return "FIFO";
    case Fixture::DeviceLink: return "link to a device node";
    case Fixture::Dangling: return "dangling link";
    case Fixture::Folder: return "folder";
    case Fixture::OverLimit: return "one byte over the limit";
    case Fixture::AtLimit: return "at the limit";
    }
    return "";
}

// The devices a test puts where the program writes are nodes it makes in its own folder, never
// the machine's own ones: a writer whose check has regressed then replaces (or writes into) a node
// of the test's, and the machine stays as it was. A node of the zero device reads as /dev/zero
// does, endless zero bytes.
constexpr unsigned kZeroMajor = 1;
constexpr unsigned kZeroMinor = 5;

// Makes a character device node (major, minor) at `path`. Empty when made; else why it cannot be:
// making one takes root with CAP_MKNOD, and one on a file system mounted nodev cannot be opened.
// A test then leaves out what needs it: no device of the machine ever stands in for it.
inline QString MakeDeviceNode(const QString& path, unsigned major = kZeroMajor, unsigned minor = kZeroMinor)
{
    const QByteArray local = QFile::encodeName(path);
    struct statvfs fs {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_NODEV) != 0)
        return QStringLiteral("%1 lies on a file system mounted nodev").arg(QFileInfo(path).absolutePath());
    if (::mknod(local.constData(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return QStringLiteral("mknod %1 refused: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::chmod(local.constData(), 0666);
    return {};
}

// Why no device node can be made in `folder` (empty: one can); it makes one and removes it.
inline QString DeviceNodeRefusal(const QString& folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral("device-probe.node"));
    const QString why = MakeDeviceNode(probe);
    ::unlink(QFile::encodeName(probe).constData());
    return why;
}

// True when a character device node (major, minor) stands at `path` (links not followed).
inline bool DeviceNodeStands(const QString& path, unsigned major = kZeroMajor, unsigned minor = kZeroMinor)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode) &&
           st.st_rdev == makedev(major, minor);
}

// Where a device link fixture at `path` leads: a node of the zero device beside it.
inline QString NodeBeside(const QString& path)
{
    return path + QStringLiteral(".node");
}

// Puts fixture `f` at `path`; a dangling link points at `path` + ".missing", a device link at a
// node made at NodeBeside(path) (see DeviceNodeRefusal for where none can be made). A sparse file
// ends with `tail` (the rest reads as zero bytes).
inline bool Place(Fixture f, const QString& path, size_t limit, const QByteArray& tail = QByteArray())
{
    const QByteArray local = QFile::encodeName(path);
    testsupport::RemoveOwnTree(path);
    ::unlink(local.constData());
    ::unlink((local + ".missing").constData());
    ::unlink(QFile::encodeName(NodeBeside(path)).constData());
    switch (f) {
    case Fixture::Fifo:
        return ::mkfifo(local.constData(), 0644) == 0;
    case Fixture::DeviceLink:
        return MakeDeviceNode(NodeBeside(path)).isEmpty() &&
               ::symlink(QFile::encodeName(NodeBeside(path)).constData(), local.constData()) == 0;
    case Fixture::Dangling:
        return ::symlink((local + ".missing").constData(), local.constData()) == 0;
    case Fixture::Folder:
        return QDir().mkpath(path);
    case Fixture::OverLimit:
    case Fixture::AtLimit: {
        const size_t size = limit + (f == Fixture::OverLimit ? 1 : 0);
        const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size - static_cast<size_t>(tail.size()))) == 0 &&
                          ::pwrite(fd, tail.constData(), static_cast<size_t>(tail.size()),
                                   static_cast<off_t>(size - static_cast<size_t>(tail.size()))) == tail.size();
        if (fd >= 0)
            ::close(fd);
        return made;
    }
    }
    return false;
}

inline QString NotRegular(const QString& name)
{
    return QStringLiteral("\"%1\"不是普通文件。").arg(name);
}

inline QString Larger(const QString& name, size_t limit)
{
    return QStringLiteral("\"%1\"大于%2 MB。").arg(name).arg(limit / kMiB);
}

} // namespace testsupport
