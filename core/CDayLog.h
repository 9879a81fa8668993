#pragma once
#include "parsers/FileBytes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

// The day log: one text file per program start date, c:\Temp\Kestrix_YYYYMMDD.txt, in code page
// 936, one time-stamped line per event. It is never created when c:\Temp is missing.
// The log is the file at its name, whatever happens to the file opened at start: an operator may
// rename (archive) or delete it while programs run. Every line and every count checks, under the
// file's lock, that the name still names the file held; where it does not, the file held is let
// go and the file at the name is opened (made, where c:\Temp still exists) as the start does.
class CDayLog {
public:
    // Opens (or creates) the file of today's date and writes the restart line.
    CDayLog();
    ~CDayLog();
    CDayLog(const CDayLog&) = delete;
    CDayLog& operator=(const CDayLog&) = delete;

    // Appends "[YYYY-MM-DD hh:mm:ss] " + the bytes + CR LF in one write and flushes it, on a line
    // of its own: behind a last line that another program or a person left without its line end,
    // that line is ended first (CR LF; LF after a CR alone).
    // A null text or length 0 writes the time stamp alone. A text that does not fit the
    // 1024-byte line is cut (at a character boundary) to 1000 bytes. False when nothing was written.
    bool WriteLog(const char* text, int length);
    // The same for a program text, written in code page 936; false when it has no GBK form.
    bool WriteLog(const QString& text);

    // Reads the whole file at the log's name into m_pBuffer (zero-terminated; empty after a failed
    // read); false when the read failed, *why (when given) then says why a file there was refused
    // (empty for a missing or unreadable one).
    bool ReadAll(QString* why = nullptr);

    // The last counter record ("*成功:12,失败:3") of the file, however far back it stands: the file
    // is read from its end backwards, kCounterPiece bytes at a time, until a record or its start is
    // found. A line longer than kCounterPiece bytes is never taken for a record. `line` is left as
    // it is when the file cannot be read or holds none. Always true.
    bool ReadLastCounterLine(QString& line);

    // The day's counts of printers passed and failed. They are the day log's: every record counts
    // every printer recorded before it, whichever page or program counted it, so a page or a
    // program that kept counts of its own would write records that leave out the others' printers.
    struct DayCounts {
        int successes = 0;
        int failures = 0;
        bool operator==(const DayCounts&) const = default;
    };
    // Reads the last counter record now and makes it the day's counts (what a restart carries on
    // from; 0 and 0 without one). The main window does it once at start-up.
    DayCounts RestoreDayCounts();
    // The day's counts as this program last read or wrote them in the log, with the printers it
    // counted since that no record holds yet; 0 and 0 before it has read this file. Reads nothing.
    DayCounts DayCountsNow();
    // Counts one printer, passed or failed, and returns the day's counts with it. They are taken
    // from the log as it stands: only the part added since the last reading is read, back to its
    // newest record, whichever program wrote it. With `record`, the counter record
    // "*成功:%d,失败:%d\n" of those counts is written in the same hold of the file (this program's
    // and every other's): records follow each other in the order the printers were counted, each
    // one printer more than the one before. A file that has newly come to the log's name holds no
    // record: its first record counts from nothing but this program's printers not yet recorded.
    // Without `record`, when the log could not be read (no record is written from counts that may
    // be behind the file's), or when the record cannot be written, the printer is in this
    // program's next record.
    DayCounts CountPrinter(bool passed, bool record);

    // Splits a counter record into the day's success and failure counts (0 and 0 when empty).
    static void SplitCounterLine(const QString& record, int& successes, int& failures);

    bool IsOpen() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_hFile >= 0;
    }
    QString Path() const;

    int m_hFile = -1;     // the file held: the one at m_pszPath when it was last checked
    bool m_bLost = false; // the file held was let go, and none could be opened at the name since
    std::unique_ptr<char[]> m_pBuffer;
    unsigned m_dwSize = 0;
    QByteArray m_pszPath; // local path of the file

    static constexpr int kLineBuffer = 1024;
    static constexpr int kStampLength = 22;
    static constexpr int kMaxText = kLineBuffer - kStampLength - 2;
    static constexpr size_t kCounterPiece = 64 * 1024;

private:
    class FileHold;
    // Opens the file at m_pszPath as the start does.
    void OpenAtName();
    // With m_lock held: locks the file held (`how`: LOCK_SH or LOCK_EX) once it is the file at the
    // log's name, opening that one where the name has moved on. False when no file is held.
    bool LockAtName(int how);
    // WriteLog with m_lock and the file's lock held; `record` for a counter record, which only the
    // counts write: any other text is kept from reading as one.
    bool WriteHeld(const char* text, int length, bool record);
    // The last counter record of the file at m_pszPath (nothing when there is none or it cannot be
    // read); with `since`, of the part added behind that mark only, when it is the same file.
    // `seen` gets the file's mark when it was read, a length of SIZE_MAX when it was not.
    std::optional<QString> ReadCounterRecord(const parsers::FileMark* since = nullptr,
                                             parsers::FileMark* seen = nullptr) const;
    // Brings m_recorded up to the log's newest record (m_countsLock, m_lock and the file held);
    // false when the log could not be read: m_recorded and the mark then stay as they were.
    bool CatchUp();

    bool m_bRefused = false; // a file of the log's name that is no regular file was left alone
    mutable std::mutex m_lock; // one line written or the file read at a time in this program

    std::mutex m_countsLock;               // a count and its record, one at a time
    std::optional<DayCounts> m_recorded;   // the newest record's counts, once read
    std::optional<parsers::FileMark> m_mark; // the file as it stood when they were read
    QByteArray m_countsPath;               // the file they were read from
    DayCounts m_unrecorded;                // counted by this program, in no record yet
};

extern CDayLog theDayLog;
