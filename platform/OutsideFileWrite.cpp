#include "platform/OutsideFileWrite.h"

#include "platform/OutsideFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void SetWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

QString ReplaceRefusal(const QString& path)
{
    // stat() follows links and never opens the file, so nothing there can hold it up.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return OutsideFileRefusal(path, parsers::FileBytesResult::NotRegular, size_t{0});
}

bool ReplaceOutsideFile(const QString& path, const QByteArray& bytes, QString* why)
{
    const QString refusal = ReplaceRefusal(path);
    SetWhy(why, refusal);
    if (path.isEmpty() || !refusal.isEmpty())
        return false;
    // QSaveFile follows links (a dangling one too), writes a temporary file in the target's
    // folder and renames it over the target: the target itself is never opened.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppendOutsideFile(const QString& path, const QByteArray& bytes, size_t limit, QString* why,
                       const QString& shownName)
{
    SetWhy(why, QString());
    const QString shown = shownName.isEmpty() ? path : shownName;
    if (path.isEmpty())
        return false;
    // Without waiting: a FIFO, a device or a folder is turned away below before a byte is
    // written. Opened for reading too: the file's last byte says whether its last line is ended.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK |
                                                                   O_NOCTTY,
                          0644);
    if (fd < 0) {
        if (errno == EISDIR || errno == ENXIO)
            SetWhy(why, OutsideFileRefusal(shown, parsers::FileBytesResult::NotRegular, limit));
        return false;
    }
    struct stat st {};
    parsers::FileBytesResult checked = parsers::FileBytesResult::Ok;
    // A last line left without its line end (a hand edit, an append cut short) is ended first:
    // the new bytes would join it, and a reader would find neither. A CR alone ends no line for
    // a reader, which splits at LF.
    char last = '\n';
    if (::fstat(fd, &st) != 0)
        checked = parsers::FileBytesResult::CannotOpen;
    else if (!S_ISREG(st.st_mode))
        checked = parsers::FileBytesResult::NotRegular;
    else if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        checked = parsers::FileBytesResult::ReadFailed;
    QByteArray out;
    if (last != '\r' && last != '\n')
        out += '\r';
    if (last != '\n')
        out += '\n';
    out += bytes;
    if (checked == parsers::FileBytesResult::Ok &&
        (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) + static_cast<size_t>(out.size()) > limit))
        checked = parsers::FileBytesResult::TooLarge;
    if (checked != parsers::FileBytesResult::Ok) {
        ::close(fd);
        if (checked != parsers::FileBytesResult::ReadFailed)
            SetWhy(why, OutsideFileRefusal(shown, checked, limit));
        return false;
    }
    const bool written = WriteAll(fd, out);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

} // namespace platform
