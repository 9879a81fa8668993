#pragma once
// What the outside-file tables put where the program reads or writes a file, and the refusal texts
// they expect (Chinese UI).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

constexpr size_t kMiB = 1024 * 1024;

enum class Fixture { Fifo, DevZero, Dangling, Folder, OverLimit, AtLimit };

inline const char* Name(Fixture f)
{
    switch (f) {
    case Fixture::Fifo: return "FIFO";
    case Fixture::DevZero: return "link to /dev/zero";
    case Fixture::Dangling: return "dangling link";
    case Fixture::Folder: return "folder";
    case Fixture::OverLimit: return "one byte over the limit";
    case Fixture::AtLimit: return "at the limit";
    }
    return "";
}

// Puts fixture `f` at `path`; a dangling link points at `path` + ".missing". A sparse file ends
// with `tail` (the rest reads as zero bytes).
inline bool Place(Fixture f, const QString& path, size_t limit, const QByteArray& tail = QByteArray())
{
    const QByteArray local = QFile::encodeName(path);
    QDir(path).removeRecursively();
    ::unlink(local.constData());
    ::unlink((local + ".missing").constData());
    switch (f) {
    case Fixture::Fifo:
        return ::mkfifo(local.constData(), 0644) == 0;
    case Fixture::DevZero:
        return ::symlink("/dev/zero", local.constData()) == 0;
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
