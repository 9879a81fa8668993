#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "parsers/CounterLine.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/OutsideFile.h"
#include "platform/WinPath.h"
#include "tests/support/ChildProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string_view>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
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
            ASSERT_TRUE(QDir(TempFolder()).removeRecursively());
        }
        ASSERT_TRUE(QDir().mkpath(TempFolder()));
    }
    void TearDown() override
    {
        WallClock::Reset();
        if (!qEnvironmentVariableIsSet(kSecondProgram))
            QDir(TempFolder()).removeRecursively();
    }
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

// The day's counts are one set, whoever counts: from several threads at once every record holds
// every printer counted before it, and a restart carries on from the last record.
TEST_F(DayLogTest, PrintersCountedFromSeveralThreadsAtOnceGiveRecordsInCountOrder)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(8, 0, 0)));
    constexpr int kThreads = 4, kEach = 50;
    {
        CDayLog first;
        first.WriteLog(QString::fromUtf8("*成功:57,失败:3\n"));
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
    log.WriteLog(QString::fromUtf8("*成功:57,失败:3\n"));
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
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype at = line.indexOf("] *");
        if (at < 0)
            continue;
        const QByteArray record = line.mid(at + 2);
        int ok = 0, failed = 0;
        parsers::SplitCounterLine(std::string_view(record.constData(), static_cast<size_t>(record.size())), ok, failed);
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
// next line still starts a line of its own, the one before keeps its bytes, and both records are
// read back.
TEST_F(DayLogTest, AnAppendStartsALineOfItsOwn)
{
    WallClock::Set(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7)));
    const QByteArray earlier = Line(QStringLiteral("*成功:5,失败:1")).chopped(2);
    const QByteArray added = Line(QStringLiteral("*成功:6,失败:1"));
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
    };
    CDayLog log;
    for (const auto& c : cases) {
        QFile file(log.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.before), c.before.size());
        file.close();

        ASSERT_TRUE(log.WriteLog(QStringLiteral("*成功:6,失败:1"))) << c.what;
        const QByteArray after = FileBytes(log.Path());
        EXPECT_EQ(after.toStdString(), c.after.toStdString()) << c.what;
        QString line;
        log.ReadLastCounterLine(line);
        EXPECT_EQ(line, QStringLiteral("*成功:6,失败:1")) << c.what;
        QStringList records; // each line's own record
        for (const QByteArray& each : after.split('\n')) {
            if (const auto record = parsers::FindLastCounterLine(each.toStdString()))
                records << platform::FromGbk(QByteArray::fromStdString(*record));
        }
        const QStringList expected = c.before.isEmpty()
                                         ? QStringList{QStringLiteral("*成功:6,失败:1")}
                                         : QStringList{QStringLiteral("*成功:5,失败:1"), QStringLiteral("*成功:6,失败:1")};
        EXPECT_EQ(records, expected) << c.what;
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
    ASSERT_TRUE(QDir(TempFolder()).removeRecursively());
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
    log.WriteLog(QString::fromUtf8("*成功:57,失败:3\n"));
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
    // the last byte, to see the line it writes behind is ended), and carries on from that record
    // with the refused printer in it.
    CDayLog other;
    other.WriteLog(QString::fromUtf8("*成功:70,失败:5\n"));
    for (int i = 0; i < 100; ++i)
        other.WriteLog(QString::fromUtf8("COM3 打印失败"));
    const qint64 added = FileBytes(log.Path()).size() - length;
    const qint64 start = BytesReadByThisThread();
    EXPECT_EQ(log.CountPrinter(true, true), (CDayLog::DayCounts{71, 6}));
    EXPECT_LE(BytesReadByThisThread() - start, added + 1);
}
