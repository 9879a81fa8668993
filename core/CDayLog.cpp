#include "core/CDayLog.h"

#include "parsers/CounterLine.h"
#include "parsers/FileBytes.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/OutsideFile.h"
#include "platform/WinPath.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest prefix of `length` GBK bytes that is at most `limit` bytes and splits no character.
int CutAtCharacter(const char* text, int length, int limit)
{
    if (length <= limit)
        return length;
    int i = 0;
    while (i < limit) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

} // namespace

CDayLog::CDayLog()
{
    const QDate today = platform::WallClock::Now().date();
    char name[128] = {};
    std::snprintf(name, sizeof name, "c:\\Temp\\Kestrix_%d%02d%02d.txt", today.year(), today.month(), today.day());
    m_pszPath = QFile::encodeName(platform::MapWindowsPath(QString::fromLatin1(name)));
    // Without blocking: something other than a regular file of that name (a FIFO, a link to a
    // device) is left alone, and the log is not written, as on a machine without c:\Temp.
    m_hFile = ::open(m_pszPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat st {};
    if (m_hFile < 0 && errno == EISDIR)
        m_bRefused = true;
    if (m_hFile >= 0 && (::fstat(m_hFile, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_hFile);
        m_hFile = -1;
        m_bRefused = true;
    }
    static const char kRestart[] = "=============\xD6\xD8\xC6\xF4\xB3\xCC\xD0\xF2============="; // 重启程序
    WriteLog(kRestart, static_cast<int>(sizeof kRestart - 1));
}

CDayLog::~CDayLog()
{
    if (m_hFile >= 0)
        ::close(m_hFile);
}

QString CDayLog::Path() const
{
    return QFile::decodeName(m_pszPath);
}

bool CDayLog::WriteLog(const char* text, int length)
{
    if (m_hFile < 0)
        return false;
    const QDateTime now = platform::WallClock::Now();
    const QDate d = now.date();
    const QTime t = now.time();
    char line[kLineBuffer] = {};
    int used = std::snprintf(line, sizeof line, "[%4d-%02d-%02d %02d:%02d:%02d] ", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
    if (used != kStampLength)
        used = static_cast<int>(std::strlen(line));
    if (text && length > 0) {
        const int n = CutAtCharacter(text, length, kLineBuffer - used - 2);
        std::memcpy(line + used, text, static_cast<size_t>(n));
        used += n;
    }
    line[used++] = '\r';
    line[used++] = '\n';

    std::lock_guard<std::mutex> lock(m_lock);
    if (::lseek(m_hFile, 0, SEEK_END) < 0)
        return false;
    ssize_t written = 0;
    while (written < used) {
        const ssize_t n = ::write(m_hFile, line + written, static_cast<size_t>(used - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    ::fdatasync(m_hFile);
    return true;
}

bool CDayLog::WriteLog(const QString& text)
{
    const auto bytes = platform::ToGbk(text);
    if (!bytes)
        return false;
    return WriteLog(bytes->constData(), static_cast<int>(bytes->size()));
}

bool CDayLog::ReadAll(QString* why)
{
    if (why)
        why->clear();
    std::lock_guard<std::mutex> lock(m_lock); // no line is half written while the file is read
    std::string bytes;
    const size_t limit = platform::OutsideFileLimit(platform::OutsideFile::DayLog);
    const parsers::FileBytesResult result = m_hFile >= 0 ? parsers::ReadOpenFile(m_hFile, limit, bytes)
                                            : m_bRefused ? parsers::FileBytesResult::NotRegular
                                                         : parsers::FileBytesResult::CannotOpen;
    m_pBuffer.reset(new char[bytes.size() + 2]());
    m_dwSize = 0;
    if (result != parsers::FileBytesResult::Ok) {
        if (why)
            *why = platform::OutsideFileRefusal(Path(), result, limit);
        return false;
    }
    std::memcpy(m_pBuffer.get(), bytes.data(), bytes.size());
    m_dwSize = static_cast<unsigned>(bytes.size());
    return true;
}

bool CDayLog::ReadLastCounterLine(QString& line)
{
    if (m_pszPath.isEmpty())
        return true;
    // The end of the file only: a day log of any length costs the same.
    std::string tail;
    // One byte more than the tail tells whether it starts at a line's start.
    if (parsers::ReadFileTail(m_pszPath.constData(), platform::kDayLogTailBytes + 1, tail) !=
        parsers::FileBytesResult::Ok)
        return true;
    std::string_view bytes(tail);
    // A tail that starts inside a line drops that line's end: it is not a whole record.
    if (tail.size() > platform::kDayLogTailBytes) {
        const size_t firstEnd = bytes.find('\n');
        bytes.remove_prefix(firstEnd == std::string_view::npos ? bytes.size() : firstEnd + 1);
    }
    if (const auto record = parsers::FindLastCounterLine(bytes))
        line = platform::FromGbk(QByteArray::fromStdString(*record));
    return true;
}

void CDayLog::SplitCounterLine(const QString& record, int& successes, int& failures)
{
    const QByteArray bytes = platform::ToGbk(record).value_or(QByteArray());
    parsers::SplitCounterLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), successes, failures);
}
