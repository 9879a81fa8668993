#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "parsers/CounterLine.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/OutsideFile.h"
#include "platform/WinPath.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/CounterRecord.h"
#include "tests/support/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <functional>
#include <future>
#include <ostream>
#include <string_view>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Set in the second program of the tests that start this test program again as a child.
constexpr char kSecondProgram[] = "KX_DAYLOG_SECOND_PROGRAM";

// Every test starts from an empty c:\Temp, whatever the tests before it left there (its child, a
// second program on the same day log, keeps the test's folder as it stands), and leaves none.
class DayLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kSecondProgram)) {
            ASSERT_TRUE(testsupport::RemoveOwnTree(TempFolder()));
        }
        ASSERT_TRUE(QDir().mkpath(TempFolder()));
    }
    void TearDown() override
    {
        WallClock::Reset();
        if (!qEnvironmentVariableIsSet(kSecondProgram))
            testsupport::RemoveOwnTree(TempFolder());
    }
};

} // namespace

// The day's counts as a failure shows them.
static void PrintTo(const CDayLog::DayCounts& counts, std::ostream* out)
{
    *out << counts.successes << " passed, " << counts.failures << " failed";
}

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
        ASSERT_TRUE(testsupport::AppendCounterRecord(first.Path(), 12, 3));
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

// The day's counts are one set, whoever counts: from several threads at once every record holds
// every printer counted before it, and a restart carries on from the last record.
TEST_F(DayLogTest, PrintersCountedFromSeveralThreadsAtOnceGiveRecordsInCountOrder)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    constexpr int kThreads = 4, kEach = 50;
    {
        CDayLog first;
        ASSERT_TRUE(testsupport::AppendCounterRecord(first.Path(), 57, 3));
        EXPECT_EQ(first.RestoreDayCounts(), (CDayLog::DayCounts{57, 3}));
        std::vector<std::thread> runs;
        for (int t = 0; t < kThreads; ++t) {
            runs.emplace_back([&first, t] {
                for (int i = 0; i < kEach; ++i)
                    first.CountPrinter(t % 2 == 0, true);
            });
        }
        for (std::thread& run : runs)
            run.join();
        EXPECT_EQ(first.DayCountsNow(), (CDayLog::DayCounts{57 + 2 * kEach, 3 + 2 * kEach}));
    }
    // Each record counts one printer more than the one before it.
    int records = 0, last = 57 + 3 - 1;
    for (const QByteArray& line : FileBytes(TempFolder() + "/Kestrix_20240105.txt").split('\n')) {
        int ok = 0, failed = 0;
        if (!line.contains("] *"))
            continue;
        const QByteArray record = line.mid(line.indexOf("] *") + 2);
        parsers::SplitCounterLine(std::string_view(record.constData(), static_cast<size_t>(record.size())), ok, failed);
        EXPECT_EQ(ok + failed, last + 1) << line.constData();
        last = ok + failed;
        ++records;
    }
    EXPECT_EQ(records, 1 + kThreads * kEach);

    CDayLog restarted;
    EXPECT_EQ(restarted.RestoreDayCounts(), (CDayLog::DayCounts{57 + 2 * kEach, 3 + 2 * kEach}));
    EXPECT_EQ(restarted.CountPrinter(true, true), (CDayLog::DayCounts{58 + 2 * kEach, 3 + 2 * kEach}));
}

namespace {

// A day that had counted 57 printers passed and 3 failed before this start: their record in the
// log, restored as the program's start-up restores it.
void StartDayAt57And3(CDayLog& log)
{
    EXPECT_TRUE(testsupport::AppendCounterRecord(log.Path(), 57, 3));
    EXPECT_EQ(log.RestoreDayCounts(), (CDayLog::DayCounts{57, 3}));
}

// The running test as a filter, for its second program.
QString ThisTest()
{
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1("%1.%2").arg(self->test_suite_name(), self->name());
}

// The second program: a start of its own on the same day log, then printers counted on the first
// program's orders: one ('1'), or `kEach` as fast as it can ('n'), each answered with a mark.
void RunAsSecondProgram(int each)
{
    CDayLog second;
    second.RestoreDayCounts();
    int counted = 0;
    for (char order; (order = testsupport::ChildProgram::NextOrder()) != 0;) {
        for (int i = 0; i < (order == 'n' ? each : 1); ++i)
            second.CountPrinter(counted++ % 3 != 0, true);
        testsupport::ChildProgram::Mark(order);
    }
}

} // namespace

// Two programs started on one day log (two windows on the line PC) count printers in turns and at
// the same time: every record counts every printer recorded before it, whichever program counted
// it, and no line is cut, glued to another or written over.
TEST_F(DayLogTest, TwoProgramsOnOneDayLogWriteRecordsThatCountEveryPrinterOfBoth)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    constexpr int kEach = 150;
    if (qEnvironmentVariableIsSet(kSecondProgram)) {
        RunAsSecondProgram(kEach);
        return;
    }
    QTemporaryDir outputs;
    CDayLog first;
    StartDayAt57And3(first);
    testsupport::ChildProgram second(ThisTest(), {{kSecondProgram, "1"}}, outputs.filePath("second.txt"));
    ASSERT_TRUE(second.Started());
    // In turns: each program's record follows a record of the other's.
    for (int i = 0; i < kEach; ++i) {
        first.CountPrinter(i % 2 == 0, true);
        ASSERT_TRUE(second.Order('1'));
        ASSERT_TRUE(second.WaitForMark('1')) << second.Output();
    }
    // At the same time.
    ASSERT_TRUE(second.Order('n'));
    for (int i = 0; i < kEach; ++i)
        first.CountPrinter(i % 2 == 0, true);
    ASSERT_TRUE(second.WaitForMark('n', 120000)) << second.Output();
    second.EndOrders();
    ASSERT_EQ(second.Wait(), 0) << second.Output();

    // Every line whole: a time stamp, then the restart line or a record; each record one printer
    // more than the one before it.
    const QByteArray bytes = FileBytes(first.Path());
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QRegularExpression stamp(QStringLiteral("^\\[2024-01-05 \\d\\d:\\d\\d:\\d\\d\\] $"));
    const QRegularExpression counts(QStringLiteral("^\\*成功:(\\d+),失败:(\\d+)\n$"));
    int records = 0, restarts = 0, last = 57 + 3 - 1;
    CDayLog::DayCounts lastRecord;
    for (const QByteArray& line : bytes.chopped(2).split('\r')) {
        const QByteArray entry = line.startsWith('\n') ? line.mid(1) : line; // a record ends in LF, CR LF
        ASSERT_TRUE(stamp.match(QString::fromLatin1(entry.left(CDayLog::kStampLength))).hasMatch()) << entry.constData();
        const QByteArray text = entry.mid(CDayLog::kStampLength);
        if (text == kRestart) {
            ++restarts;
            continue;
        }
        const QRegularExpressionMatch match = counts.match(platform::FromGbk(text));
        ASSERT_TRUE(match.hasMatch()) << entry.constData();
        const CDayLog::DayCounts record{match.captured(1).toInt(), match.captured(2).toInt()};
        ASSERT_EQ(record.successes + record.failures, last + 1) << "record " << records << ": " << text.constData();
        last = record.successes + record.failures;
        lastRecord = record;
        ++records;
    }
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(records, 1 + 4 * kEach);
    // The first program counted half its printers passed, the second two thirds of its.
    EXPECT_EQ(lastRecord, (CDayLog::DayCounts{57 + kEach + 4 * kEach / 3, 3 + kEach + 2 * kEach / 3}));
    // Each program's next printer carries on from the other's last record.
    EXPECT_EQ(first.CountPrinter(true, true), (CDayLog::DayCounts{lastRecord.successes + 1, lastRecord.failures}));
}

namespace {

// The printers each counter record of a day log counts (passed and failed), in the order they stand.
std::vector<int> RecordSums(const QByteArray& bytes)
{
    std::vector<int> sums;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        const std::string_view line(lines[i].constData(), static_cast<size_t>(lines[i].size()));
        if (lines[i + 1] != "\r" || !parsers::IsCounterRecordLine(line))
            continue; // a record is its line, its own LF and a CR LF
        int ok = 0, failed = 0;
        parsers::SplitCounterLine(line.substr(CDayLog::kStampLength), ok, failed);
        sums.push_back(ok + failed);
    }
    return sums;
}

// Whether process `pid` holds open a file that was deleted from `path` (the kernel names it so).
bool HoldsDeleted(pid_t pid, const QString& path)
{
    const QByteArray deleted = QFile::encodeName(path) + " (deleted)";
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, n) == deleted)
            return true;
    }
    return false;
}

} // namespace

// An operator archives the day log (renames it) or deletes it while two programs run on it. The
// log is the file at its name: every record goes there and counts the printers recorded before it
// there (a new file holds none), nothing more goes into the archived file, and no program keeps
// the deleted one open.
TEST_F(DayLogTest, TwoProgramsFollowTheDayLogToTheFileAtItsName)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    if (qEnvironmentVariableIsSet(kSecondProgram)) {
        RunAsSecondProgram(1);
        return;
    }
    QTemporaryDir outputs;
    CDayLog first;
    StartDayAt57And3(first);
    testsupport::ChildProgram second(ThisTest(), {{kSecondProgram, "1"}}, outputs.filePath("second.txt"));
    ASSERT_TRUE(second.Started());
    const auto secondCounts = [&second] { return second.Order('1') && second.WaitForMark('1'); };
    const QString path = first.Path();
    first.CountPrinter(true, true);
    ASSERT_TRUE(secondCounts()) << second.Output();
    EXPECT_EQ(RecordSums(FileBytes(path)), (std::vector<int>{60, 61, 62}));

    // Archived between two counts, and a program started since has made a new log at the name.
    const QString archived = TempFolder() + "/Kestrix_20240105-archived.txt";
    ASSERT_TRUE(QFile::rename(path, archived));
    const QByteArray archivedBytes = FileBytes(archived);
    {
        CDayLog third;
        first.CountPrinter(false, true);
        ASSERT_TRUE(secondCounts()) << second.Output();
        third.CountPrinter(true, true);
        first.CountPrinter(true, true);
        ASSERT_TRUE(secondCounts()) << second.Output();
    }
    EXPECT_EQ(RecordSums(FileBytes(path)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(FileBytes(archived).toStdString(), archivedBytes.toStdString());

    // Deleted: the next count of each program makes the log anew and lets the deleted one go.
    ASSERT_TRUE(QFile::remove(path));
    const QString named = QFileInfo(TempFolder()).canonicalFilePath() + "/Kestrix_20240105.txt";
    ASSERT_TRUE(HoldsDeleted(::getpid(), named));
    ASSERT_TRUE(HoldsDeleted(second.Pid(), named));
    first.CountPrinter(true, true);
    ASSERT_TRUE(secondCounts()) << second.Output();
    first.CountPrinter(true, true);
    EXPECT_EQ(RecordSums(FileBytes(path)), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(HoldsDeleted(::getpid(), named));
    EXPECT_FALSE(HoldsDeleted(second.Pid(), named));
    EXPECT_EQ(FileBytes(archived).toStdString(), archivedBytes.toStdString());
    second.EndOrders();
    ASSERT_EQ(second.Wait(), 0) << second.Output();
}

// Every line and the Daily Total viewer follow the name too: a line goes into the file at the
// name, the viewer shows that file, and while no log can be made there (a folder of its name) a
// line is not written, and the next one after it is gone makes the log anew.
TEST_F(DayLogTest, LinesAndTheViewerGoToTheFileAtTheName)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    CDayLog log;
    const QString path = log.Path();
    const QString archived = TempFolder() + "/archived.txt";
    ASSERT_TRUE(QFile::rename(path, archived));
    const QByteArray archivedBytes = FileBytes(archived);
    EXPECT_TRUE(log.WriteLog("COM3", 4));
    EXPECT_EQ(FileBytes(path), "[2024-01-05 09:03:07] COM3\r\n");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(log.ReadAll());
    EXPECT_EQ(QByteArray(log.m_pBuffer.get()), QByteArray()); // the log made anew, empty

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_FALSE(log.WriteLog("COM4", 4));
    QString why;
    EXPECT_FALSE(log.ReadAll(&why));
    EXPECT_EQ(why,
              platform::OutsideFileRefusal(path, parsers::FileBytesResult::NotRegular, platform::OutsideFile::DayLog));
    EXPECT_FALSE(log.IsOpen());
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(log.WriteLog("COM5", 4));
    EXPECT_EQ(FileBytes(path), "[2024-01-05 09:03:07] COM5\r\n");
    EXPECT_EQ(FileBytes(archived).toStdString(), archivedBytes.toStdString());
}

namespace {

// Sets one of this process's limits for as long as it lives.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t value) : m_resource(resource)
    {
        if (::getrlimit(resource, &m_saved) != 0)
            return;
        rlimit limit = m_saved;
        limit.rlim_cur = value;
        m_set = ::setrlimit(resource, &limit) == 0;
    }
    ~ResourceLimit()
    {
        if (m_set)
            ::setrlimit(m_resource, &m_saved);
    }
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;
    bool Set() const { return m_set; }

private:
    int m_resource;
    rlimit m_saved {};
    bool m_set = false;
};

// The lowest descriptor number free now: as the limit of open files, no file can be opened.
rlim_t LowestFreeDescriptor()
{
    const int fd = ::open(QFile::encodeName(TempFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return static_cast<rlim_t>(fd);
}

} // namespace

// A count that cannot read the log writes no record: the counts it holds may be behind the file's
// (another program's printers since), so its printer waits for the next record, and the next
// count reads again what that one could not.
TEST_F(DayLogTest, ACountThatCannotReadTheLogLeavesItsPrinterToTheNextRecord)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    CDayLog log;
    StartDayAt57And3(log);
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{58, 3}));
    CDayLog other;
    other.RestoreDayCounts();
    EXPECT_EQ(other.CountPrinter(false, true), (CDayLog::DayCounts{58, 4}));

    const QByteArray before = FileBytes(log.Path());
    {
        const ResourceLimit noFileOpens(RLIMIT_NOFILE, LowestFreeDescriptor());
        ASSERT_TRUE(noFileOpens.Set());
        log.CountPrinter(true, true);
    }
    EXPECT_EQ(FileBytes(log.Path()).toStdString(), before.toStdString());
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{60, 4}));
    EXPECT_EQ(RecordSums(FileBytes(log.Path())), (std::vector<int>{60, 61, 62, 64}));
}

// A record that cannot be written (a full disk, a file-size limit) leaves its printer to the next
// record, which counts it behind the other program's printers recorded meanwhile.
TEST_F(DayLogTest, APrinterWhoseRecordCannotBeWrittenIsInTheNextRecord)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    CDayLog log;
    StartDayAt57And3(log);

    const QByteArray before = FileBytes(log.Path());
    {
        // Past the limit a write fails (EFBIG) rather than ending the program.
        struct sigaction ignore {}, saved {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
        {
            const ResourceLimit fileSize(RLIMIT_FSIZE, static_cast<rlim_t>(before.size()));
            EXPECT_TRUE(fileSize.Set());
            log.CountPrinter(true, true);
        }
        ::sigaction(SIGXFSZ, &saved, nullptr);
    }
    EXPECT_EQ(FileBytes(log.Path()).toStdString(), before.toStdString());
    CDayLog other;
    other.RestoreDayCounts();
    EXPECT_EQ(other.CountPrinter(true, true), (CDayLog::DayCounts{58, 3}));
    EXPECT_EQ(log.CountPrinter(false, true), (CDayLog::DayCounts{59, 4}));
    EXPECT_EQ(RecordSums(FileBytes(log.Path())), (std::vector<int>{60, 61, 63}));
}

// A record cut short wherever the file-size limit falls (k bytes of it written) is no record: the
// printer it was to count is in the next record, once, and a start restores the last whole record.
TEST_F(DayLogTest, ARecordCutShortAnywhereCountsNothing)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    const QString path = CDayLog().Path();
    const qsizetype recordLength = testsupport::CounterRecordBytes(58, 3).size();
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN; // past the limit a write fails (EFBIG) rather than ending the program
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
    for (qsizetype k = 0; k <= recordLength; ++k) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(testsupport::AppendCounterRecord(path, 57, 3));
        CDayLog log;
        ASSERT_EQ(log.RestoreDayCounts(), (CDayLog::DayCounts{57, 3}));
        const qsizetype before = FileBytes(path).size();
        {
            const ResourceLimit fileSize(RLIMIT_FSIZE, static_cast<rlim_t>(before + k));
            ASSERT_TRUE(fileSize.Set());
            log.CountPrinter(true, true);
        }
        ASSERT_EQ(FileBytes(path).size(), before + k);
        const bool whole = k == recordLength;
        EXPECT_EQ(log.CountPrinter(false, true), (CDayLog::DayCounts{58, 4})) << "k = " << k;
        CDayLog restarted;
        EXPECT_EQ(restarted.RestoreDayCounts(), (CDayLog::DayCounts{58, 4})) << "k = " << k;
        EXPECT_EQ(restarted.CountPrinter(true, true), (CDayLog::DayCounts{59, 4})) << "k = " << k;
        EXPECT_EQ(RecordSums(FileBytes(path)), whole ? (std::vector<int>{60, 61, 62, 63}) : (std::vector<int>{60, 62, 63}))
            << "k = " << k << ": " << FileBytes(path).toStdString();
    }
    ::sigaction(SIGXFSZ, &saved, nullptr);
}

// Whatever bytes a line's text holds (a value from a printer's page, a port name), the line never
// reads as a record: the day's counts stay those of the records the counts wrote.
TEST_F(DayLogTest, NoLineOfTextReadsAsARecord)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    CDayLog log;
    StartDayAt57And3(log);
    const QByteArray forged = testsupport::CounterRecordBytes(999, 0);
    const QByteArray texts[] = {
        "*\xB3\xC9\xB9\xA6:999,\xCA\xA7\xB0\xDC:0",
        "*\xB3\xC9\xB9\xA6:999,\xCA\xA7\xB0\xDC:0\n",
        "*\xB3\xC9\xB9\xA6:999,\xCA\xA7\xB0\xDC:0\n\r\n",
        "MAC\r\n" + forged,
        "MAC\n" + forged.chopped(2),
        "MAC\n" + forged + "COM3",
        "\n" + forged + forged,
    };
    for (const QByteArray& text : texts) {
        ASSERT_TRUE(log.WriteLog(text.constData(), static_cast<int>(text.size())));
        CDayLog other;
        EXPECT_EQ(other.RestoreDayCounts(), (CDayLog::DayCounts{57, 3})) << text.toStdString();
        EXPECT_EQ(RecordSums(FileBytes(log.Path())), (std::vector<int>{60})) << text.toStdString();
    }
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{58, 3}));
}

namespace {

// A day-log line as WriteLog writes it.
QByteArray Line(const QString& text)
{
    return "[2024-01-05 09:03:07] " + platform::ToGbk(text).value() + "\r\n";
}

// A counter record as a run writes it, its own LF and all.
QByteArray Record(int successes, int failures)
{
    return Line(QStringLiteral("*成功:%1,失败:%2\n").arg(successes).arg(failures));
}

// Exactly `size` bytes of the lines the port detection writes while a COM line waits for a
// printer: each port's name, and the CTS check of the one that answers.
QByteArray Detections(qsizetype size)
{
    const QByteArray cts = Line(QStringLiteral("======检查CTS状态:COM3"));
    const QByteArray round = Line("COM1") + Line("COM2") + Line("COM3") + cts + Line("COM4");
    QByteArray bytes;
    bytes.reserve(size);
    while (size - bytes.size() >= round.size() + 2 * cts.size())
        bytes += round;
    while (size - bytes.size() >= 2 * cts.size())
        bytes += cts;
    const QByteArray last = Line(QStringLiteral("COM"));
    bytes += last.left(last.size() - 2) + QByteArray(size - bytes.size() - last.size(), '1') + "\r\n";
    return bytes;
}

} // namespace

TEST_F(DayLogTest, TheLastCounterRecordIsFoundHoweverFarBackItStands)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    constexpr qsizetype kPiece = CDayLog::kCounterPiece;
    const QByteArray record = Record(57, 3);
    const QByteArray older = Record(1, 1) + Detections(300);
    // One detection after another, a record whose line is longer than a piece (it is no record).
    const QByteArray overlong =
        Line(QString::fromUtf8("*成功:9,失败:9") + QString(2 * kPiece, QLatin1Char('9'))) + Detections(300);
    const struct {
        const char* what;
        QByteArray before;
        QByteArray record;
        qsizetype border; // where in `record` a piece's border falls; -1: anywhere
        QByteArray after;
        int successes;
        int failures;
    } cases[] = {
        {"at the very end", older, record, -1, "", 57, 3},
        {"64 KiB back", older, record, -1, Detections(kPiece + 2000), 57, 3},
        {"10 MB back behind detection lines", older, record, -1, Detections(10'000'000), 57, 3},
        {"split in the time stamp's \"] \"", older, record, 21, "", 57, 3},
        {"split inside the GBK character of 成", older, record, 24, "", 57, 3},
        {"starting a piece", older, record, 0, "", 57, 3},
        {"split before its line end", older, record, record.indexOf('\n'), "", 57, 3},
        {"split behind its own LF", older, record, record.indexOf('\n') + 1, "", 57, 3},
        {"split inside the CR LF behind it", older, record, record.indexOf('\n') + 2, "", 57, 3},
        {"behind a line longer than two pieces", older + record, overlong, -1, Detections(kPiece), 57, 3},
        {"none at all", "[2024-01-05 09:03:07] " + kRestart + "\r\n", Detections(3 * kPiece), -1, Detections(100), 0, 0},
    };
    CDayLog log;
    for (const auto& c : cases) {
        QByteArray after = c.after;
        if (c.border >= 0)
            after = Detections(kPiece - (c.record.size() - c.border));
        QFile file(log.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.before + c.record + after), c.before.size() + c.record.size() + after.size());
        file.close();
        if (c.border >= 0) {
            ASSERT_EQ(file.size() - kPiece, c.before.size() + c.border) << c.what;
        }

        QString line;
        EXPECT_TRUE(log.ReadLastCounterLine(line)) << c.what;
        int successes = -1;
        int failures = -1;
        CDayLog::SplitCounterLine(line, successes, failures);
        EXPECT_EQ(successes, c.successes) << c.what;
        EXPECT_EQ(failures, c.failures) << c.what;
        if (c.successes == 0) {
            EXPECT_TRUE(line.isEmpty()) << c.what << ": " << line.toStdString();
        } else {
            EXPECT_EQ(line.toStdString(), QStringLiteral("*成功:%1,失败:%2").arg(c.successes).arg(c.failures).toStdString())
                << c.what;
        }
    }
}

// Another program or a person may leave the log without a final line end (or with CR alone): the
// next line still starts a line of its own and the one before keeps its bytes. A record cut short
// just before its last LF is ended so that it stays no record.
TEST_F(DayLogTest, AnAppendStartsALineOfItsOwn)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    const QByteArray earlier = Line(QStringLiteral("COM3 打印失败")).chopped(2);
    const QByteArray added = Line(QStringLiteral("COM4"));
    const QByteArray cutRecord = Record(5, 1).chopped(1);
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after; // the whole file afterwards
    } cases[] = {
        {"no line end", earlier, earlier + "\r\n" + added},
        {"CR only", earlier + "\r", earlier + "\r\n" + added},
        {"LF", earlier + "\n", earlier + "\n" + added},
        {"CR LF", earlier + "\r\n", earlier + "\r\n" + added},
        {"empty file", "", added},
        {"a record cut before its last LF", cutRecord, cutRecord + "\r\n" + added},
    };
    CDayLog log;
    for (const auto& c : cases) {
        QFile file(log.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.before), c.before.size());
        file.close();

        ASSERT_TRUE(log.WriteLog(QStringLiteral("COM4"))) << c.what;
        EXPECT_EQ(FileBytes(log.Path()).toStdString(), c.after.toStdString()) << c.what;
        QString line;
        log.ReadLastCounterLine(line);
        EXPECT_TRUE(line.isEmpty()) << c.what << ": " << line.toStdString();
    }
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
    ASSERT_TRUE(testsupport::RemoveOwnTree(TempFolder()));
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

namespace {

// The bytes this thread has read from files so far (the kernel's count of read and pread), less
// what it read of the count itself.
qint64 BytesReadByThisThread()
{
    static thread_local qint64 readOfTheCount = 0;
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = io.readAll();
    qint64 read = -1;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("rchar: "))
            read = line.mid(7).toLongLong() - readOfTheCount;
    readOfTheCount += text.size();
    return read;
}

} // namespace

// A count reads only what was added to the log since this program last read it, back to the
// newest record there: never the whole file again, however far back the record it started from.
TEST_F(DayLogTest, ACountReadsOnlyWhatWasAddedSinceTheLastReading)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    CDayLog log;
    ASSERT_TRUE(testsupport::AppendCounterRecord(log.Path(), 57, 3));
    {
        // A long day without a record since: lines of another kind, a megabyte of them.
        QFile file(log.Path());
        ASSERT_TRUE(file.open(QIODevice::Append));
        const QByteArray line = Line(QString::fromUtf8("COM3 打印失败 ........................................"));
        ASSERT_TRUE(file.write(line.repeated(1000000 / line.size() + 1)) > 0);
    }
    const qint64 length = FileBytes(log.Path()).size();
    ASSERT_GT(length, 1000000);
    EXPECT_EQ(log.RestoreDayCounts(), (CDayLog::DayCounts{57, 3}));
    const qint64 before = BytesReadByThisThread();
    if (before < 0)
        GTEST_SKIP() << "this kernel keeps no count of a thread's reads (/proc/thread-self/io)";
    // A refused batch: counted without a record, and nothing was added to read.
    EXPECT_EQ(log.CountPrinter(false, false), (CDayLog::DayCounts{57, 4}));
    EXPECT_EQ(BytesReadByThisThread() - before, 0);

    // Another program writes its record and more lines; the next count reads what it added (and
    // the last two bytes, to see the line it writes behind is ended and is no record cut short),
    // and carries on from that record with the refused printer in it.
    CDayLog other;
    ASSERT_TRUE(testsupport::AppendCounterRecord(other.Path(), 70, 5));
    for (int i = 0; i < 100; ++i)
        other.WriteLog(QString::fromUtf8("COM3 打印失败"));
    const qint64 added = FileBytes(log.Path()).size() - length;
    const qint64 start = BytesReadByThisThread();
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{71, 6}));
    EXPECT_LE(BytesReadByThisThread() - start, added + 2);
}

// c:\Temp removed with the log in it (an operator cleared the folder): lines and counts go on
// without a log and make no folder for one, as on a machine without c:\Temp. Once the folder is
// back, the next line makes the log there, and the first record in it counts the printers counted
// meanwhile (a new file holds no record of the day's earlier printers).
TEST_F(DayLogTest, WithCTempGoneNothingIsWrittenUntilTheFolderIsBack)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    CDayLog log;
    StartDayAt57And3(log);
    const QString path = log.Path();
    ASSERT_TRUE(testsupport::RemoveOwnTree(TempFolder()));

    EXPECT_FALSE(log.WriteLog("COM3", 4));
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{58, 3}));
    EXPECT_FALSE(log.WriteLog("COM4", 4));
    EXPECT_EQ(log.CountPrinter(false, true), (CDayLog::DayCounts{58, 4}));
    EXPECT_EQ(log.CountPrinter(true, false), (CDayLog::DayCounts{59, 4}));
    EXPECT_FALSE(log.ReadAll());
    QString line = "kept";
    log.ReadLastCounterLine(line);
    EXPECT_EQ(line, "kept");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.DayCountsNow(), (CDayLog::DayCounts{59, 4}));
    EXPECT_FALSE(QFileInfo::exists(TempFolder()));

    ASSERT_TRUE(QDir().mkpath(TempFolder()));
    EXPECT_TRUE(log.WriteLog("COM5", 4));
    EXPECT_EQ(FileBytes(path), "[2024-01-05 09:03:07] COM5\r\n");
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{3, 1}));
    EXPECT_EQ(RecordSums(FileBytes(path)), (std::vector<int>{4}));
    CDayLog restarted;
    EXPECT_EQ(restarted.RestoreDayCounts(), (CDayLog::DayCounts{3, 1}));
}

// The POSQ7 form writes "******SetCommands" into the log before each settings batch: a start
// behind it carries on from the record before it.
TEST_F(DayLogTest, AStartBehindASetCommandsLineCarriesOnFromTheRecordBeforeIt)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    const QString path = CDayLog().Path();
    ASSERT_TRUE(testsupport::AppendCounterRecord(path, 57, 3));
    ASSERT_TRUE(CDayLog().WriteLog("******SetCommands", 17));
    CDayLog restarted;
    EXPECT_EQ(restarted.RestoreDayCounts(), (CDayLog::DayCounts{57, 3}));
    EXPECT_EQ(restarted.CountPrinter(true, true), (CDayLog::DayCounts{58, 3}));
    EXPECT_EQ(RecordSums(FileBytes(path)), (std::vector<int>{60, 61}));
}

namespace {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

// Puts a new file holding `bytes` at `path` with the inode number `id` of a file that was just
// freed: new files are made beside `path`, each kept until the file system hands that number out
// again (ext4 gives the lowest free one of the folder's group), that one is filled and renamed to
// `path`, the others removed. False when none got it (tmpfs, for one, numbers every file anew).
bool PutAtFreedInode(const QString& path, FileId id, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).path();
    QStringList made;
    bool put = false;
    for (int i = 0; i < 1000 && !put; ++i) {
        const QString candidate = folder + QStringLiteral("/new-%1.txt").arg(i);
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            break;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && FileId{st.st_dev, st.st_ino} == id) {
            put = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() &&
                  QFile::rename(candidate, path);
        } else {
            made << candidate;
        }
        ::close(fd);
    }
    for (const QString& candidate : made)
        QFile::remove(candidate);
    return put;
}

} // namespace

// A file let go of (deleted while the program ran) is forgotten with what was read of it, even when
// the next file at the name gets its inode number, as the file system may hand that out at once: a
// count there reads that file whole, not as the old file with more behind the length read of it.
TEST_F(DayLogTest, ANewFileWithTheInodeNumberOfTheOneLetGoIsReadWhole)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    const QByteArray padding = Line(QStringLiteral("COM3 打印失败")).repeated(8);
    const QByteArray record = Record(5, 0);
    const QByteArray lines = Line(QStringLiteral("COM3")).repeated(3);
    const struct {
        const char* what;
        QByteArray newFile;
        qsizetype recordAt; // -1: none
        CDayLog::DayCounts counted;
    } cases[] = {
        {"a record where the old file was", record + padding, 0, {6, 0}},
        {"a record across the old file's end", lines + record + padding, lines.size(), {6, 0}},
        {"no record", padding, -1, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = TempFolder() + "/Kestrix_20240105.txt";
        QFile::remove(path);
        CDayLog log;
        StartDayAt57And3(log);
        const FileId old = IdOf(path);
        const qsizetype oldLength = FileBytes(path).size();
        // Longer than the old file, its record (if any) starting before the old file's end: a read
        // of only what lies behind that length misses it.
        ASSERT_GT(c.newFile.size(), oldLength);
        ASSERT_LT(c.recordAt, oldLength);
        // Deleted, and no file can be made at the name for a moment (a folder stands there): the
        // next line lets the file go, and with it the last descriptor of the deleted file.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        EXPECT_FALSE(log.WriteLog("COM3", 4));
        ASSERT_TRUE(QDir().rmdir(path));
        if (!PutAtFreedInode(path, old, c.newFile))
            GTEST_SKIP() << "the file system gave no new file the inode number of the deleted one";
        ASSERT_EQ(IdOf(path), old);

        EXPECT_EQ(log.CountPrinter(true, true), c.counted);
        CDayLog restarted;
        EXPECT_EQ(restarted.RestoreDayCounts(), c.counted);
    }
}

#if defined(__x86_64__)
#define KX_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define KX_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

namespace {

// Runs `work` on a thread of its own whose every open of the file `path` is held at the system
// call until `atOpen` has run on this thread, then goes on: what the test does in `atOpen` comes
// between the caller's last step before the open and the open itself, in that order whatever the
// machine's load (a seccomp filter on that thread hands its opens to this one). False where the
// kernel gives an unprivileged thread no such filter (nothing is run) or cannot let a held call go
// on (the opens then fail).
bool RunWithOpensHeld(const QByteArray& path, const std::function<void()>& work, const std::function<void()>& atOpen)
{
#ifndef KX_AUDIT_ARCH
    return false;
#else
    std::promise<int> listening;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, KX_AUDIT_ARCH, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        int listener = -1;
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
            listener = static_cast<int>(
                ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        listening.set_value(listener);
        if (listener >= 0)
            work();
        done = true;
    });
    const int listener = listening.get_future().get();
    bool continued = true;
    while (listener >= 0) {
        pollfd ready{listener, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0 || (ready.revents & POLLIN) == 0) {
            if (done)
                break;
            continue;
        }
        seccomp_notif call {};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0)
            continue;
        // The thread is one of this program's: the name it opens is in this program's memory.
        const char* opened = reinterpret_cast<const char*>(call.data.args[1]);
        if (opened && path == opened)
            atOpen();
        seccomp_notif_resp goOn {};
        goOn.id = call.id;
        goOn.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &goOn) != 0 && errno == EINVAL) {
            // A kernel that cannot let the call go on: it fails, so that the thread is not held
            // for good, and the test has nothing to go by.
            continued = false;
            seccomp_notif_resp fail {};
            fail.id = call.id;
            fail.error = -EPERM;
            ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &fail);
        }
    }
    worker.join();
    if (listener >= 0)
        ::close(listener);
    return listener >= 0 && continued;
#endif
}

} // namespace

// A count reads the log by its name after it has checked, under the file's lock, that the name
// still names the file it holds, into which it writes the record. Where another file came to the
// name in between (a copy restored from an archive, with records of its own), what was read is
// not the file held: no record is written from it, and the printer is in the next record, which
// counts on from the file at the name.
TEST_F(DayLogTest, ACountThatReadAnotherFileThanTheOneItHoldsWritesNoRecord)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    CDayLog log;
    StartDayAt57And3(log);
    const QString path = log.Path();
    // A second name of the file held, to see it once another file has its name.
    const QString held = TempFolder() + "/held.txt";
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(held).constData()), 0);
    const QString restored = TempFolder() + "/restored.txt";
    ASSERT_TRUE(testsupport::AppendCounterRecord(restored, 500, 20));
    const QByteArray heldBytes = FileBytes(held);
    const QByteArray restoredBytes = FileBytes(restored);

    int replaced = 0;
    CDayLog::DayCounts counted;
    const bool run = RunWithOpensHeld(
        QFile::encodeName(path), [&] { counted = log.CountPrinter(true, true); },
        [&] {
            if (replaced++ == 0) {
                EXPECT_EQ(::rename(QFile::encodeName(restored).constData(), QFile::encodeName(path).constData()), 0);
            }
        });
    if (!run)
        GTEST_SKIP() << "this kernel holds no open of a thread for another (seccomp user notification)";
    ASSERT_EQ(replaced, 1) << "opens of the log's name in the count";
    EXPECT_EQ(counted, (CDayLog::DayCounts{58, 3}));
    EXPECT_EQ(FileBytes(held).toStdString(), heldBytes.toStdString());
    EXPECT_EQ(FileBytes(path).toStdString(), restoredBytes.toStdString());

    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{502, 20}));
    EXPECT_EQ(RecordSums(FileBytes(path)), (std::vector<int>{520, 522}));
    EXPECT_EQ(FileBytes(held).toStdString(), heldBytes.toStdString());
}
