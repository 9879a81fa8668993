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
    // it is when the file cannot be read or holds none. Always true. While a CounterReading is
    // held, the file is read once and every call gives that reading.
    bool ReadLastCounterLine(QString& line);

    // Holds one reading of the last counter record for as long as it lives: the main window
    // builds all its pages inside one, so that the day log is read once, not once a page. Outside
    // of one, every call reads the file again (a page built later sees the log as it is then).
    class CounterReading {
    public:
        explicit CounterReading(CDayLog& log);
        ~CounterReading();
        CounterReading(const CounterReading&) = delete;
        CounterReading& operator=(const CounterReading&) = delete;

    private:
        CDayLog& m_log;
    };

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

    std::mutex m_readingLock; // the held reading below; a second reader waits for the first
    int m_nReadingHolds = 0;
    bool m_bReadingTaken = false;
    QByteArray m_heldPath;               // the file the held reading is of
    std::optional<QString> m_heldRecord; // what it found
};

extern CDayLog theDayLog;
