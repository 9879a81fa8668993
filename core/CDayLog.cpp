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
#include <optional>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/file.h>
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

// Looks for the last counter record in pieces of a file that come from its end back to its start.
// Lines are made whole again before they are matched, so that a record, or a GBK character in it,
// split at a piece's border is still found. Held at a time: the piece, and the part already read
// of the line that began before it (the carry), at most one piece long: a longer line is no record.
class LastRecordSearch {
public:
    // Takes the piece that starts at `offset`; false once a record is found.
    bool Take(std::string_view piece, size_t offset)
    {
        const size_t lastEnd = piece.rfind('\n');
        if (lastEnd == std::string_view::npos && offset > 0) {
            Carry(piece); // the whole piece lies inside one line
            return true;
        }
        // The lines that start in this piece: behind its first line end, all of it at the file's start.
        const size_t first = offset == 0 ? 0 : piece.find('\n') + 1;
        const size_t lastStart = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
        std::string lines(piece.substr(first));
        if (piece.size() - lastStart + m_carried <= CDayLog::kCounterPiece) {
            lines += m_carry;
            lines += m_follow; // a record's last line is whole only with the CR LF behind it
        } else {
            lines.resize(lastStart - first); // the last line is too long for a record
        }
        m_record = parsers::FindLastCounterLine(lines);
        // The bytes behind the line that this piece's start ends, for the piece before it.
        std::string follow(piece.substr(first, 2));
        if (follow.size() < 2 && m_carried == m_carry.size()) {
            follow += m_carry.substr(0, 2 - follow.size());
            follow += m_follow.substr(0, 2 - follow.size());
        }
        m_follow = std::move(follow);
        m_carry.assign(piece.substr(0, first));
        m_carried = first;
        return !m_record;
    }

    const std::optional<std::string>& Record() const { return m_record; }

private:
    // Puts a piece in front of the carried line's start while that line can still be a record.
    void Carry(std::string_view piece)
    {
        m_carried += piece.size();
        if (m_carried <= CDayLog::kCounterPiece)
            m_carry.insert(0, piece);
        else
            m_carry.clear();
    }

    std::string m_carry;
    std::string m_follow; // the first bytes (at most two) of the file behind the carried line
    size_t m_carried = 0; // the length of the carried line's part, also once it is no longer kept
    std::optional<std::string> m_record;
};

// Only the counts write records. A line's text may come from outside the program (a value read
// from a printer's page, a port or device name) and hold any bytes: where a line feed in it would
// end a record's first line with the CR LF of a record behind it, that line feed becomes a blank,
// and the text is otherwise written as it is.
void KeepFromRecords(char* line, int used)
{
    const std::string_view bytes(line, static_cast<size_t>(used));
    size_t from = 0;
    for (size_t lf = bytes.find('\n'); lf != std::string_view::npos && lf + 1 < bytes.size();
         lf = bytes.find('\n', lf + 1)) {
        if (bytes.substr(lf, 3) == "\n\r\n" && parsers::IsCounterRecordLine(bytes.substr(from, lf - from)))
            line[lf] = ' ';
        from = lf + 1;
    }
}

CDayLog::DayCounts operator+(CDayLog::DayCounts a, const CDayLog::DayCounts& b)
{
    a.successes += b.successes;
    a.failures += b.failures;
    return a;
}

} // namespace

// Holds the day log's file lock for as long as it lives, on the file at the log's name. Every
// program on the day log takes it for each line it appends and for a count with its record, so a
// line is never written behind a length another program is still writing past, and a record always
// counts what the records before it counted. Where the file system has no such locks, lines are
// still appended whole.
class CDayLog::FileHold {
public:
    FileHold(CDayLog& log, int how) : m_fd(log.LockAtName(how) ? log.m_hFile : -1) {}
    ~FileHold()
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_UN);
    }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

private:
    int m_fd;
};

CDayLog::CDayLog()
{
    const QDate today = platform::WallClock::Now().date();
    char name[128] = {};
    std::snprintf(name, sizeof name, "c:\\Temp\\Kestrix_%d%02d%02d.txt", today.year(), today.month(), today.day());
    m_pszPath = QFile::encodeName(platform::MapWindowsPath(QString::fromLatin1(name)));
    OpenAtName();
    static const char kRestart[] = "=============\xD6\xD8\xC6\xF4\xB3\xCC\xD0\xF2============="; // 重启程序
    WriteLog(kRestart, static_cast<int>(sizeof kRestart - 1));
}

CDayLog::~CDayLog()
{
    if (m_hFile >= 0)
        ::close(m_hFile);
}

void CDayLog::OpenAtName()
{
    // Without blocking: something other than a regular file of that name (a FIFO, a link to a
    // device) is left alone, and the log is not written, as on a machine without c:\Temp.
    // Appending: every line lands at the end as it stands at that instant, whichever program wrote last.
    m_bRefused = false;
    m_hFile = ::open(m_pszPath.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat st {};
    if (m_hFile < 0 && errno == EISDIR)
        m_bRefused = true;
    if (m_hFile >= 0 && (::fstat(m_hFile, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_hFile);
        m_hFile = -1;
        m_bRefused = true;
    }
    if (m_hFile >= 0)
        m_bLost = false;
}

bool CDayLog::LockAtName(int how)
{
    // The name is checked with the lock held: a program that finds the name moved on lets its file
    // go and waits for the lock of the file at the name, so two programs never write records into
    // two files from counts that only one of them holds. A few turns, as the name may move again
    // while the file at it is opened.
    for (int turn = 0; turn < 4; ++turn) {
        if (m_hFile < 0) {
            if (!m_bLost)
                return false; // no log at the start (no c:\Temp, or refused): none is made later
            OpenAtName();
            if (m_hFile < 0)
                return false;
        }
        while (::flock(m_hFile, how) != 0 && errno == EINTR) {
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(m_hFile, &held) == 0 && ::stat(m_pszPath.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return true;
        // Renamed, deleted or replaced: nothing more goes into it (closing it lets its lock go).
        // What was read of it says nothing of the file at the name, which may even come to have
        // its inode number once every program has let it go.
        ::close(m_hFile);
        m_hFile = -1;
        m_bLost = true;
        m_mark.reset();
    }
    return false;
}

QString CDayLog::Path() const
{
    return QFile::decodeName(m_pszPath);
}

bool CDayLog::WriteLog(const char* text, int length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileHold hold(*this, LOCK_EX);
    return WriteHeld(text, length, false);
}

bool CDayLog::WriteHeld(const char* text, int length, bool record)
{
    if (m_hFile < 0)
        return false;
    const QDateTime now = platform::WallClock::Now();
    const QDate d = now.date();
    const QTime t = now.time();
    // Two bytes of room before the line for the end of a last line left unfinished.
    char buffer[2 + kLineBuffer] = {};
    char* const line = buffer + 2;
    int used = std::snprintf(line, kLineBuffer, "[%4d-%02d-%02d %02d:%02d:%02d] ", d.year(), d.month(), d.day(), t.hour(),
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
    if (!record)
        KeepFromRecords(line, used);

    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        return false;
    const off_t end = st.st_size;
    // Another program, or a person, may have left the last line without its line end: the line
    // written behind it would join it, and a reader would find neither. A record cut short just
    // before its last LF (a full disk, a size limit) ends in LF CR: ended with CR LF, not LF, it
    // stays a part of a record and is never made whole.
    char tail[2] = {'\n', '\n'};
    const off_t tailLength = end < 2 ? end : 2;
    if (tailLength > 0 && ::pread(m_hFile, tail + 2 - tailLength, static_cast<size_t>(tailLength), end - tailLength) !=
                              static_cast<ssize_t>(tailLength))
        return false;
    char* out = line;
    if (tail[1] == '\r' && tail[0] != '\n') {
        *--out = '\n';
    } else if (tail[1] != '\n') {
        *--out = '\n';
        *--out = '\r';
    }
    used += static_cast<int>(line - out);
    // One write: with O_APPEND the line lands whole at the end, never over another program's.
    ssize_t written = 0;
    while (written < used) {
        const ssize_t n = ::write(m_hFile, out + written, static_cast<size_t>(used - written));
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
    FileHold hold(*this, LOCK_SH);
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

std::optional<QString> CDayLog::ReadCounterRecord(const parsers::FileMark* since, parsers::FileMark* seen) const
{
    if (m_pszPath.isEmpty())
        return std::nullopt;
    // From the end backwards: the cost grows with how far back the record stands, not with the
    // file, and the memory stays that of a piece or two whatever the file's length.
    LastRecordSearch search;
    const parsers::FileBytesResult read = parsers::ReadFileBackwards(
        m_pszPath.constData(), kCounterPiece,
        [&search](std::string_view piece, size_t offset) { return search.Take(piece, offset); }, since, seen);
    if (read != parsers::FileBytesResult::Ok && seen)
        *seen = {0, 0, SIZE_MAX}; // nothing of it can be taken for read
    if (read != parsers::FileBytesResult::Ok || !search.Record())
        return std::nullopt;
    return platform::FromGbk(QByteArray::fromStdString(*search.Record()));
}

bool CDayLog::ReadLastCounterLine(QString& line)
{
    if (const std::optional<QString> record = ReadCounterRecord())
        line = *record;
    return true;
}

bool CDayLog::CatchUp()
{
    if (m_countsPath != m_pszPath) { // another day log altogether
        m_recorded.reset();
        m_mark.reset();
        m_unrecorded = {};
        m_countsPath = m_pszPath;
    }
    // Only what was added behind the last reading: the newest record there, whichever program
    // wrote it, counts every printer recorded before it.
    parsers::FileMark seen{0, 0, SIZE_MAX}; // stays so unless the file was read
    const std::optional<QString> record = ReadCounterRecord(m_mark ? &*m_mark : nullptr, &seen);
    bool read = seen.length != SIZE_MAX;
    // The record is written into the file held: the file read must be that one, not one that came
    // to the name since it was checked.
    struct stat held {};
    if (read && m_hFile >= 0 &&
        (::fstat(m_hFile, &held) != 0 || static_cast<uint64_t>(held.st_dev) != seen.device ||
         static_cast<uint64_t>(held.st_ino) != seen.inode))
        read = false;
    if (!read) {
        if (!m_recorded)
            m_recorded = DayCounts{};
        return false; // the mark stays: the next count reads this part again
    }
    const bool onlyTheTail = m_mark && m_mark->Precedes(seen);
    if (record || !onlyTheTail || !m_recorded) {
        DayCounts counts;
        if (record)
            SplitCounterLine(*record, counts.successes, counts.failures);
        m_recorded = counts;
    }
    m_mark = seen;
    return true;
}

CDayLog::DayCounts CDayLog::RestoreDayCounts()
{
    std::lock_guard<std::mutex> counts(m_countsLock);
    std::lock_guard<std::mutex> lock(m_lock);
    FileHold hold(*this, LOCK_SH);
    m_recorded.reset();
    m_mark.reset();
    m_unrecorded = {};
    m_countsPath = m_pszPath;
    CatchUp();
    return *m_recorded + m_unrecorded;
}

CDayLog::DayCounts CDayLog::DayCountsNow()
{
    std::lock_guard<std::mutex> counts(m_countsLock);
    if (!m_recorded || m_countsPath != m_pszPath)
        return {};
    return *m_recorded + m_unrecorded;
}

CDayLog::DayCounts CDayLog::CountPrinter(bool passed, bool record)
{
    std::lock_guard<std::mutex> counts(m_countsLock);
    std::lock_guard<std::mutex> lock(m_lock);
    // The record's counts are read and the record written in one hold of the file: no other
    // program's record can come between them.
    FileHold hold(*this, LOCK_EX);
    const bool read = CatchUp();
    ++(passed ? m_unrecorded.successes : m_unrecorded.failures);
    const DayCounts now = *m_recorded + m_unrecorded;
    // Not from counts that may be behind the file's: the records of others' printers since the
    // last reading would be left out of the day for good.
    if (record && read) {
        const auto line = platform::ToGbk(QStringLiteral("*成功:%1,失败:%2\n").arg(now.successes).arg(now.failures));
        // A record that cannot be written leaves its printers to the next one.
        if (line && WriteHeld(line->constData(), static_cast<int>(line->size()), true)) {
            m_recorded = now;
            m_unrecorded = {};
        }
    }
    return now;
}

void CDayLog::SplitCounterLine(const QString& record, int& successes, int& failures)
{
    const QByteArray bytes = platform::ToGbk(record).value_or(QByteArray());
    parsers::SplitCounterLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), successes, failures);
}
