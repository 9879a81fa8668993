#pragma once
#include "platform/Clock.h"
#include "platform/Gbk.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// A counter record as the day log's counts write it, time stamp and line ends included: the
// record's text, its own LF, then the CR LF of every entry.
inline QByteArray CounterRecordBytes(int successes, int failures)
{
    const QString text = QStringLiteral("%1 *成功:%2,失败:%3\n\r\n")
                             .arg(platform::WallClock::Now().toString(QStringLiteral("[yyyy-MM-dd hh:mm:ss]")))
                             .arg(successes)
                             .arg(failures);
    return platform::ToGbk(text).value_or(QByteArray());
}

// Appends bytes to the file at `path` in one write, as another program on the same day log
// appends its lines (the program's own lines can no longer carry a record).
inline bool AppendToDayLog(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

// An earlier start's record of `successes` and `failures` in the day log at `path`.
inline bool AppendCounterRecord(const QString& path, int successes, int failures)
{
    return AppendToDayLog(path, CounterRecordBytes(successes, failures));
}

} // namespace testsupport
