#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::WallClock;

namespace {

QString TempFolder()
{
    return platform::PrefixRoot() + "/drive_c/Temp";
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kRestart = "=============\xD6\xD8\xC6\xF4\xB3\xCC\xD0\xF2=============";

class DayLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(TempFolder())); }
    void TearDown() override { WallClock::Reset(); }
};

} // namespace

TEST_F(DayLogTest, NamesTheFileAfterTheStartDateAndWritesExactLines)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    CDayLog log;
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Path(), TempFolder() + "/Kestrix_20240105.txt");
    EXPECT_TRUE(log.WriteLog("COM3", 4));
    EXPECT_TRUE(log.WriteLog(nullptr, 0));
    EXPECT_TRUE(log.WriteLog("ignored", 0));
    EXPECT_EQ(FileBytes(log.Path()), "[2024-01-05 09:03:07] " + kRestart + "\r\n"
                                     "[2024-01-05 09:03:07] COM3\r\n"
                                     "[2024-01-05 09:03:07] \r\n"
                                     "[2024-01-05 09:03:07] \r\n");
    EXPECT_EQ(kRestart.size(), 34);

    WallClock::Set(QDateTime(QDate(2024, 11, 12), QTime(23, 59, 59)));
    CDayLog november;
    EXPECT_EQ(november.Path(), TempFolder() + "/Kestrix_20241112.txt");
    EXPECT_TRUE(november.WriteLog(QString::fromUtf8("COM口：COM7 CreateFile 失败\n")));
    EXPECT_TRUE(FileBytes(november.Path()).endsWith("COM\xBF\xDA\xA3\xBA" "COM7 CreateFile \xCA\xA7\xB0\xDC\n\r\n"));
    EXPECT_FALSE(november.WriteLog(QString::fromUtf8("\xF0\x9F\x98\x80"))); // no GBK form: nothing written
}

TEST_F(DayLogTest, TwoRunsAppendAndTheCountsComeBack)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    {
        CDayLog first;
        QString line;
        first.ReadLastCounterLine(line);
        EXPECT_TRUE(line.isEmpty()); // only the restart line: no counter line
        int ok = -1, fail = -1;
        CDayLog::SplitCounterLine(line, ok, fail);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(fail, 0);
        first.WriteLog(QString::fromUtf8("*成功:12,失败:3"));
        first.WriteLog(QString::fromUtf8("COM3 打印失败"));
    }
    CDayLog second;
    QString line = "unchanged?";
    second.ReadLastCounterLine(line);
    EXPECT_EQ(line, QString::fromUtf8("*成功:12,失败:3"));
    int ok = 0, fail = 0;
    CDayLog::SplitCounterLine(line, ok, fail);
    EXPECT_EQ(ok, 12);
    EXPECT_EQ(fail, 3);
    EXPECT_EQ(FileBytes(second.Path()).count(kRestart), 2);

    ASSERT_TRUE(second.ReadAll());
    EXPECT_EQ(second.m_dwSize, unsigned(FileBytes(second.Path()).size()));
    EXPECT_EQ(QByteArray(second.m_pBuffer.get()), FileBytes(second.Path()));
}

TEST_F(DayLogTest, LongTextIsCutToTheLineBufferAtACharacter)
{
    CDayLog log;
    QByteArray text = "A" + QByteArray(1200, '\xB3'); // 'A' then GBK pairs: the cut must not split one
    ASSERT_TRUE(log.WriteLog(text.constData(), text.size()));
    const QByteArray bytes = FileBytes(log.Path());
    const QByteArray last = bytes.mid(bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2);
    EXPECT_LE(last.size(), CDayLog::kLineBuffer);
    EXPECT_EQ(last.size() - 22 - 2, 999); // 'A' + 499 pairs
    EXPECT_TRUE(last.endsWith("\r\n"));
}

TEST_F(DayLogTest, ConcurrentWritersLoseAndInterleaveNoLine)
{
    CDayLog log;
    constexpr int kThreads = 8;
    constexpr int kEntries = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kEntries; ++i) {
                const QByteArray text = QByteArray("writer ") + QByteArray::number(t) + " entry " + QByteArray::number(i);
                log.WriteLog(text.constData(), text.size());
            }
        });
    }
    std::thread reader([&log] {
        for (int i = 0; i < 50; ++i)
            log.ReadAll(); // moves the shared file position; writers must still append
    });
    for (auto& th : threads)
        th.join();
    reader.join();

    const QList<QByteArray> lines = FileBytes(log.Path()).split('\n');
    std::vector<std::vector<bool>> seen(kThreads, std::vector<bool>(kEntries, false));
    int count = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        ASSERT_TRUE(line.endsWith('\r'));
        const QByteArray text = line.mid(22, line.size() - 23);
        if (text == kRestart)
            continue;
        const QList<QByteArray> parts = text.split(' ');
        ASSERT_EQ(parts.size(), 4) << text.constData();
        const int t = parts[1].toInt();
        const int i = parts[3].toInt();
        ASSERT_FALSE(seen[t][i]);
        seen[t][i] = true;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kEntries);
}

TEST(DayLogWithoutTemp, WritesNothingAndFailsNothing)
{
    CDayLog log;
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.WriteLog("COM3", 4));
    EXPECT_FALSE(log.ReadAll());
    EXPECT_EQ(QByteArray(log.m_pBuffer.get()), QByteArray());
    QString line = "kept";
    EXPECT_TRUE(log.ReadLastCounterLine(line));
    EXPECT_EQ(line, "kept");
    EXPECT_FALSE(QDir(TempFolder()).exists());
    EXPECT_FALSE(theDayLog.IsOpen()); // the global one was built before c:\Temp existed anywhere
}

TEST(KestrixApp, SharedStateStartsAsTheProgramExpects)
{
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
    EXPECT_EQ(theApp.m_bSkipValidation.load(), 1);
    EXPECT_EQ(theApp.m_bNeutralEdition.load(), 0);
    EXPECT_EQ(theApp.m_bProductionEdition.load(), 1);
    EXPECT_FLOAT_EQ(theApp.m_fVersion, 2.0043f);
    EXPECT_EQ(theApp.m_msgBoxParams.x, -1);
    EXPECT_EQ(theApp.m_msgBoxParams.y, -1);
    EXPECT_TRUE(theApp.m_arrComPorts.isEmpty());
}
