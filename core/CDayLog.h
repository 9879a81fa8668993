#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

// The day log: one text file per program start date, c:\Temp\Kestrix_YYYYMMDD.txt, in code page
// 936, one time-stamped line per event. It is never created when c:\Temp is missing.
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

    // Reads the whole file into m_pBuffer (zero-terminated; empty after a failed read); false when
    // the read failed, *why (when given) then says why a file there was refused (empty for a
    // missing or unreadable one).
    bool ReadAll(QString* why = nullptr);

    // The last counter record ("*成功:12,失败:3") of the file, however far back it stands: the file
    // is read from its end backwards, kCounterPiece bytes at a time, until a record or its start is
    // found. A line longer than kCounterPiece bytes is never taken for a record. `line` is left as
    // it is when the file cannot be read or holds none. Always true.
    bool ReadLastCounterLine(QString& line);

    // The day's counts of printers passed and failed. There is one set per day log, whichever page
    // counts a printer: every record is the day's, so a page that kept counts of its own would
    // write records that leave out the printers of the others.
    struct DayCounts {
        int successes = 0;
        int failures = 0;
        bool operator==(const DayCounts&) const = default;
    };
    // Reads the last counter record now and makes it the day's counts (what a restart carries on
    // from; 0 and 0 without one). The main window does it once at start-up.
    DayCounts RestoreDayCounts();
    // The day's counts as they stand; restored first when they have not been for this file yet.
    DayCounts DayCountsNow();
    // Counts one printer, passed or failed, in the day's counts and returns them. With `record`,
    // the counter record "*成功:%d,失败:%d\n" of the counts it leaves is written in the same hold:
    // records follow each other in the order the printers were counted, and two runs counting at
    // once never write one that leaves out the other's printer.
    DayCounts CountPrinter(bool passed, bool record);

    // Splits a counter record into the day's success and failure counts (0 and 0 when empty).
    static void SplitCounterLine(const QString& record, int& successes, int& failures);

    bool IsOpen() const { return m_hFile >= 0; }
    QString Path() const;

    int m_hFile = -1;
    std::unique_ptr<char[]> m_pBuffer;
    unsigned m_dwSize = 0;
    QByteArray m_pszPath; // local path of the file

    static constexpr int kLineBuffer = 1024;
    static constexpr int kStampLength = 22;
    static constexpr int kMaxText = kLineBuffer - kStampLength - 2;
    static constexpr size_t kCounterPiece = 64 * 1024;

private:
    // The last counter record of the file at m_pszPath (nothing when there is none or it cannot be read).
    std::optional<QString> ReadCounterRecord() const;

    bool m_bRefused = false; // a file of the log's name that is no regular file was left alone
    std::mutex m_lock; // one seek+write or seek+read at a time

    // Restores the counts when none are held for the file at m_pszPath; m_countsLock held.
    DayCounts& HeldCounts();

    std::mutex m_countsLock;                // a count and its record, one at a time
    std::optional<DayCounts> m_dayCounts;   // the day's counts, once restored
    QByteArray m_countsPath;                // the file they were restored from
};

extern CDayLog theDayLog;
