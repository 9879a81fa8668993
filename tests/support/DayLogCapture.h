#pragma once
#include "core/CDayLog.h"
#include "platform/Gbk.h"
#include "tests/support/CounterRecord.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// Sends the day log's entries into a file of the test's own for as long as it lives (the program's
// day log stays closed in tests, as c:\Temp does not exist when it is built) and reads them back.
// The day's counts are that file's: they start from its records (none: 0 and 0).
class DayLogCapture {
public:
    DayLogCapture()
    {
        m_saved = theDayLog.m_hFile;
        m_savedPath = theDayLog.m_pszPath;
        theDayLog.m_hFile = -1;
        Use(m_dir.filePath("daylog.txt"));
    }
    ~DayLogCapture()
    {
        if (theDayLog.m_hFile >= 0)
            ::close(theDayLog.m_hFile);
        theDayLog.m_hFile = m_saved;
        theDayLog.m_pszPath = m_savedPath;
        theDayLog.m_bLost = false;
    }
    DayLogCapture(const DayLogCapture&) = delete;
    DayLogCapture& operator=(const DayLogCapture&) = delete;

    // Sends the entries into `path` from now on: a day log that another program of the test
    // writes too (a restart of the program, or a second one). It reads that file back.
    void Use(const QString& path)
    {
        if (theDayLog.m_hFile >= 0)
            ::close(theDayLog.m_hFile);
        m_path = path;
        theDayLog.m_hFile = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        theDayLog.m_pszPath = QFile::encodeName(m_path);
        theDayLog.m_bLost = false;
    }
    QString Path() const { return m_path; }

    bool IsOpen() const { return theDayLog.m_hFile >= 0; }
    // Empties the log, between runs (the day log appends at the end of what the file holds).
    bool Clear() const { return theDayLog.m_hFile >= 0 && ::ftruncate(theDayLog.m_hFile, 0) == 0; }
    // A day that had counted `successes` and `failures` printers before this start: their counter
    // record in the log, restored as the program's start-up restores it.
    void StartDayWith(int successes, int failures) const
    {
        AppendCounterRecord(m_path, successes, failures);
        theDayLog.RestoreDayCounts();
    }

    // The entries' texts (GBK bytes) without their time stamps and the CR LF that ends each entry;
    // a line feed inside an entry stays in it.
    QList<QByteArray> RawEntries() const
    {
        QFile file(m_path);
        QList<QByteArray> entries;
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        const QByteArray all = file.readAll();
        qsizetype start = 0;
        while (start < all.size()) {
            qsizetype end = all.indexOf("\r\n", start);
            if (end < 0)
                end = all.size();
            entries.append(all.mid(start + CDayLog::kStampLength, end - start - CDayLog::kStampLength));
            start = end + 2;
        }
        return entries;
    }

    // The same as program text.
    QStringList Entries() const
    {
        QStringList out;
        for (const QByteArray& e : RawEntries())
            out.append(platform::FromGbk(e));
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_saved = -1;
    QByteArray m_savedPath;
};

} // namespace testsupport
