/*
 * Replaces the program file and the launcher link so that neither is ever seen half written. Each
 * is first created under a temporary name in its final folder and then moved over the old one with
 * rename, which swaps the name in one step on a single filesystem. WriteAll and SameFile are local
 * helpers for the copy and for the link check.
 */
#include "app/UpdateInstaller.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    // Loops because write may take fewer bytes than asked; EINTR is retried, and a zero return
    // counts as failure so the loop cannot spin.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool SameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a link compares equal to the file it points at, by device and inode
    // rather than by path.
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

bool UpdateInstaller::InstallProgramFile(const QByteArray& bytes, const QString& path)
{
    const QFileInfo target(path);
    // The temporary file is placed in the target's folder so the later rename stays on one
    // filesystem; mkstemp rewrites the XXXXXX in this buffer.
    QByteArray temp = QFile::encodeName(target.absolutePath() + QStringLiteral("/.kestrix-update-XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // fsync runs before the rename so the new name cannot point at unwritten data; close runs even
    // after a failed write.
    const bool written = WriteAll(fd, bytes) && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool UpdateInstaller::RetargetLauncher(const QString& folder, const QString& oldExe, const QString& newExe)
{
    const QByteArray link = QFile::encodeName(folder + QLatin1String(kLauncherName));
    struct stat st {};
    // lstat, not stat, so the link itself is examined.
    if (::lstat(link.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    if (!SameFile(link, QFile::encodeName(oldExe)))
        return false;

    // A program in the link's own folder is named relatively, so the folder can move as a whole.
    const QFileInfo program(newExe);
    const QString linkFolder = QFileInfo(QFile::decodeName(link)).absolutePath();
    const QByteArray target =
        QFile::encodeName(program.absolutePath() == linkFolder ? program.fileName() : program.absoluteFilePath());

    // A leftover temporary name makes symlink fail with EEXIST, so the next suffix is tried; after
    // 100 attempts the call gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp =
            link + QByteArray(".new-") + QByteArray::number(::getpid()) + '-' + QByteArray::number(attempt);
        if (::symlink(target.constData(), temp.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temp.constData(), link.constData()) != 0) {
            ::unlink(temp.constData());
            return false;
        }
        return true;
    }
    return false;
}
