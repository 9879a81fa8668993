#include "core/CDayLog.h"

#include "parsers/CounterLine.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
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
    m_hFile = ::open(m_pszPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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

bool CDayLog::ReadAll()
{
    std::lock_guard<std::mutex> lock(m_lock);
    struct stat st {};
    const off_t size = (m_hFile >= 0 && ::fstat(m_hFile, &st) == 0) ? st.st_size : 0;
    m_pBuffer.reset(new char[static_cast<size_t>(size) + 2]());
    if (m_hFile < 0)
        return false;
    off_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_hFile, m_pBuffer.get() + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    m_dwSize = static_cast<unsigned>(size);
    return true;
}

bool CDayLog::ReadLastCounterLine(QString& line)
{
    QFile file(Path());
    if (m_pszPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    if (const auto record = parsers::FindLastCounterLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        line = platform::FromGbk(QByteArray::fromStdString(*record));
    return true;
}

void CDayLog::SplitCounterLine(const QString& record, int& successes, int& failures)
{
    const QByteArray bytes = platform::ToGbk(record).value_or(QByteArray());
    parsers::SplitCounterLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), successes, failures);
}
