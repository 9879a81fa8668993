// The production run of the H61 page with serial numbers from a workbook: Start chooses the
// workbook and takes its count from the counter file, every printer that accepts its settings gets
// the next row as 1B 1D, the count is kept per workbook, the run ends when the next printer would
// need a row, and the failures of the workbook and the counter file. A number is counted before
// its batch leaves and given back only when no printer can have it, however the run ends.
#include "tests/automation/PortableAutomationTest.h"

#include "automation/CIniFile.h"
#include "automation/WorkbookSerialNumbers.h"
#include "pages/portable_label_h/CDialog_PortableH61.h"
#include "platform/RunStop.h"
#include "platform/WinPath.h"
#include "platform/Workbook.h"
#include "res/StringIds.h"
#include "tests/automation/CounterFileFixture.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/OutsideFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestWorkbook.h"
#include "ui/CDialog_Wait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace automationtest;
using namespace portableautomation;
using automation::WorkbookSerialNumbers;

namespace {

constexpr int kHStart = 2124, kHUsb = 1294, kHNet = 1299, kHCom = 1300, kMode = 1040, kHCount = 1076,
              kPaperWidth = 1304;
const QString kFormatLine = QStringLiteral("======序列号表格式不正确！======");
const QString kReadFailed = QStringLiteral("=====读取序列号失败！======");
const QString kSettingsDone = QStringLiteral("设置成功！");

// The serial-number items (1B 1D n and n bytes) in what a printer got, in order.
QStringList SerialItems(const QByteArray& received)
{
    QStringList out;
    for (qsizetype at = received.indexOf("\x1B\x1D"); at >= 0 && at + 2 < received.size();
         at = received.indexOf("\x1B\x1D", at + 2)) {
        const int n = static_cast<unsigned char>(received[at + 2]);
        out << QString::fromLatin1(received.mid(at + 3, n));
    }
    return out;
}

// The kill test's child: the same test program, run again with these set, drives one H61 run on
// the stand-in printer's pty and the shared counter file and marks what it reached on fd 3, until
// it is killed.
constexpr const char* kKillChildPty = "KX_H61_KILL_CHILD_PTY";
constexpr const char* kKillChildAt = "KX_H61_KILL_CHILD_AT";
constexpr const char* kKillChildBook = "KX_H61_KILL_CHILD_BOOK";
std::atomic<bool> g_serialListed{false};
std::atomic<bool> g_freezeAtTheDelay{false};
std::atomic<bool> g_inTheReplyWindow{false};
std::atomic<CommonUtils*> g_watchedPort{nullptr};

void Mark(char c)
{
    testsupport::ChildProgram::Mark(c);
}

[[noreturn]] void Freeze()
{
    for (;;)
        ::pause();
}

// In the child: the first pause of 1000 ms after a serial number was listed is the delay that
// follows the write of its batch.
void MarkTheDelay(int64_t ms)
{
    if (ms != 1000 || !g_serialListed.exchange(false))
        return;
    Mark('D');
    if (g_freezeAtTheDelay)
        Freeze();
}

bool IsSerialLine(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A child run of this test program for the kill test, killed with SIGKILL when it ends.
class KilledChild : public testsupport::ChildProgram {
public:
    KilledChild(const QString& test, const QString& at, const QString& pty, const QString& book, const QString& output)
        : ChildProgram(test,
                       {{kKillChildPty, QFile::encodeName(pty)},
                        {kKillChildAt, at.toLatin1()},
                        {kKillChildBook, QFile::encodeName(book)}},
                       output)
    {
    }
};

// Presses the page's Stop from the run's thread as the first pause of 1000 ms begins after `line`
// was listed: the delay that follows the write of the settings batch.
class StopAtTheDelay {
public:
    StopAtTheDelay(CModelPage& page, const QString& line) : m_page(page)
    {
        QListWidget* list = page.ListCtrl(kList);
        m_listed = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                                    [this, list, line](const QModelIndex&, int first) {
                                        if (list->item(first)->text() == line)
                                            s_armed = this;
                                    });
        platform::Clock::SetSleepObserver(&Observe);
    }
    ~StopAtTheDelay()
    {
        platform::Clock::SetSleepObserver(nullptr);
        QObject::disconnect(m_listed);
        s_armed = nullptr;
    }
    StopAtTheDelay(const StopAtTheDelay&) = delete;
    StopAtTheDelay& operator=(const StopAtTheDelay&) = delete;
    bool Fired() const { return m_fired; }

private:
    static void Observe(int64_t ms)
    {
        if (ms != 1000)
            return;
        if (StopAtTheDelay* self = s_armed.exchange(nullptr)) {
            self->m_fired = true;
            self->m_page.OnStopAutomation(); // safe from any thread
        }
    }
    static inline std::atomic<StopAtTheDelay*> s_armed{nullptr};
    CModelPage& m_page;
    QMetaObject::Connection m_listed;
    std::atomic<bool> m_fired{false};
};

class PortableH61AutomationTimed : public AutomationRunTest {
protected:
    PortableH61AutomationTimed() { startButton = kHStart; }
    void SetUp() override
    {
        AutomationRunTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Temp()));
    }
    void TearDown() override
    {
        AutomationRunTest::TearDown();
        testsupport::RemoveOwnTree(Temp());
    }

    static QString Temp() { return platform::PrefixRoot() + "/drive_c/Temp"; }
    static QString CounterPath() { return platform::MapWindowsPath(WorkbookSerialNumbers::kCounterFile); }
    static QString Counter(const char* key, const char* section = CIniFile::kSectionDatabase)
    {
        return CIniFile(WorkbookSerialNumbers::kCounterFile).GetValue(key, section);
    }
    QString Book(const QString& name, const QJsonArray& cells)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(testsupport::WriteSerialWorkbook(path, cells));
        return path;
    }
    CDialog_PortableH61& H61() { return static_cast<CDialog_PortableH61&>(*page); }

    // The page on USB with a printer plugged, one test page, the print mode `mode`.
    void MakeH61(int mode = CDialog_PortableH61::EscPos)
    {
        PlugUsb();
        MakePage<CDialog_PortableH61>();
        Type(*page, kHCount, "1");
        page->SetCheck(kHUsb, true);
        page->SetIndex(kMode, mode);
    }
    void StartWith(const QString& path)
    {
        chooser.Answer(path);
        Click(*page, kHStart);
    }
    // One run with the workbook at `path` that stops once its printer has accepted the settings:
    // the serial numbers the printer got.
    QStringList RunToTheSettings(const QString& path)
    {
        usb.ClearRecords();
        StopWhenListed(kSettingsDone);
        StartWith(path);
        EXPECT_TRUE(WaitFor([&] { return Running(); }));
        EXPECT_TRUE(WaitFor([&] { return !Running(); }, 30000));
        return SerialItems(usb.Received());
    }

    // A case of a table: a workbook of its own (rows 7001 and 7002), an empty list, a stand-in
    // printer without rules or records.
    QString NewCase(const char* what)
    {
        page->ListCtrl(kList)->clear();
        usb.ClearRules();
        usb.ClearRecords();
        return Book(QStringLiteral("%1.xls").arg(QLatin1String(what)), {7001, 7002});
    }
    // The kill test's child (see KilledChild): one run of the workbook on the stand-in's pty.
    void RunAsKilledChild()
    {
        const QString at = qEnvironmentVariable(kKillChildAt);
        tree.AddUsbPrinter(0, 0x0483, 0x5720, qEnvironmentVariable(kKillChildPty));
        MakePage<CDialog_PortableH61>();
        Type(*page, kHCount, "1");
        page->SetCheck(kHUsb, true);
        page->SetIndex(kMode, CDialog_PortableH61::EscPos);
        g_freezeAtTheDelay = at == "delay";
        platform::Clock::SetSleepObserver(&MarkTheDelay);
        QListWidget* list = page->ListCtrl(kList);
        const auto mark = [list, at](const QModelIndex&, int first) {
            const QString text = list->item(first)->text();
            if (IsSerialLine(text)) {
                g_serialListed = true;
                // The run waits for its list: it stands still before the number is counted.
                if (at == "listed") {
                    Mark('L');
                    Freeze();
                }
            }
            if (text == kSettingsDone)
                Mark('A');
        };
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, mark);
        StartWith(qEnvironmentVariable(kKillChildBook));
        WaitFor([] { return false; }, 60000); // until killed
        ADD_FAILURE() << "not killed";
    }

    QTemporaryDir dir;
    FileChooser chooser;
    const SleepRecord sleeps;
};

} // namespace

TEST_F(PortableH61AutomationTimed, EachPrinterGetsTheNextRowAndTheRunEndsWhenTheNextPrinterNeedsOne)
{
    const QString a = Book("a.xls", {7001.0, 7002.0});
    MakeH61();
    StartWith(a);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].caption, "导入数据");
    EXPECT_EQ(chooser.requests[0].directory, "FileList");
    EXPECT_EQ(chooser.requests[0].defaultSuffix, "xls");
    EXPECT_FALSE(chooser.requests[0].save);
    EXPECT_TRUE(chooser.requests[0].filter.contains("*.xls"));

    // The first printer: 7001 in its batch, listed before the settings, counted in the file.
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 1; }, 30000));
    EXPECT_TRUE(usb.Received().contains(QByteArray("\x1B\x1D\x04" "7001")));
    EXPECT_EQ(SerialItems(usb.Received()), QStringList{"7001"});
    QStringList lines = Lines();
    EXPECT_EQ(lines.indexOf("7001") + 1, lines.indexOf(kSettingsDone)) << lines.join("\n").toStdString();
    QFile ini(CounterPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=1\r\n[SECTION_WORKBOOKS]\r\na.xls=1\r\n");
    ini.close();

    // The second printer takes the last row and is still tested and counted.
    tree.Remove("usb/lp0");
    ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("USB口  ")));
    usb.ClearRecords();
    tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.PtyPath());
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 2; }, 30000));
    EXPECT_EQ(SerialItems(usb.Received()), QStringList{"7002"});
    EXPECT_EQ(Text(1321), QStringLiteral("成功2台"));
    EXPECT_EQ(Counter("KEY_VALUE"), "2");
    EXPECT_TRUE(Running());

    // The next printer would need a row: the run ends at its first pass, before the stop is asked.
    tree.Remove("usb/lp0");
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
    lines = Lines();
    EXPECT_EQ(lines, QStringList({kBegin, kNewPrinter, kEnd})) << lines.join("\n").toStdString();
    // The layout creates the network and serial kinds disabled; the end of a run enables them.
    for (int id : {kHUsb, kHNet, kHCom, kHStart})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(H61().AutomationSerialNumbers()->HasNext());
}

TEST_F(PortableH61AutomationTimed, EveryWorkbookNameKeepsItsOwnCountFromRunToRun)
{
    const QString a = Book("a.xls", {1, 2, 3, 4});
    const QString b = Book("b.xls", {"B1", "B2"});
    const QString aElsewhere = Book("other/a.xls", {91, 92, 93, 94});
    const QString c = Book("c.xls", {"C1", "C2"});
    MakeH61();
    EXPECT_EQ(RunToTheSettings(a), QStringList{"1"});
    EXPECT_EQ(RunToTheSettings(a), QStringList{"2"});          // chosen again: its next row
    EXPECT_EQ(RunToTheSettings(b), QStringList{"B1"});         // another workbook starts at its first
    EXPECT_EQ(RunToTheSettings(a), QStringList{"3"});          // a.xls goes on with its own count
    EXPECT_EQ(RunToTheSettings(aElsewhere), QStringList{"94"}); // by its name, from any folder
    EXPECT_EQ(Counter("a.xls", WorkbookSerialNumbers::kSectionWorkbooks), "4");
    EXPECT_EQ(Counter("b.xls", WorkbookSerialNumbers::kSectionWorkbooks), "1");

    // A new workbook whose run stops before any printer accepted: its count stays 0 and the next
    // run starts at its first row.
    tree.Remove("usb/lp0");
    StartWith(c);
    ASSERT_TRUE(WaitForLine(QStringLiteral("USB口  ")));
    StopAndWait();
    EXPECT_EQ(Counter("KEY_NAME"), "c.xls");
    EXPECT_EQ(Counter("KEY_VALUE"), "0");
    tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.PtyPath());
    EXPECT_EQ(RunToTheSettings(c), QStringList{"C1"});
    EXPECT_EQ(Counter("KEY_VALUE"), "1");
}

TEST_F(PortableH61AutomationTimed, CellsGoOutByTheirTypeAndAnEmptyCellEndsTheRunUnused)
{
    const QString path = Book("cells.xls", {8620.0, 12.5, "A1.05", "SN-0042", QJsonValue(), 5});
    MakeH61();
    for (const char* serial : {"8620", "12.5", "A1.05", "SN-0042"}) {
        EXPECT_EQ(RunToTheSettings(path), QStringList{serial});
        EXPECT_TRUE(Lines().contains(serial)) << serial;
    }
    EXPECT_EQ(Counter("KEY_VALUE"), "4");

    // The empty cell: its line, the end sequence, nothing sent, the row not used.
    usb.ClearRecords();
    StartWith(path);
    ASSERT_TRUE(WaitFor([&] { return Running(); }));
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({kReadFailed, kEnd}));
    EXPECT_TRUE(SerialItems(usb.Received()).isEmpty());
    EXPECT_EQ(Counter("KEY_VALUE"), "4");
}

TEST_F(PortableH61AutomationTimed, OnlyAPrinterThatRefusedItsBatchGetsTheSameNumberAgain)
{
    // The printer must read again before the next pass writes its batch: at this scale the test
    // has more than a second of real time for it after the failure line.
    const ScaledTime slower(0.25);
    const struct {
        const char* what;
        FakePrinter::Rule rule;
        const char* second; // the number of the next pass
        const char* countAfterTheFailure;
    } cases[] = {
        // The refusing reply: nothing of the number reached a printer that kept it.
        {"refused",
         {.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
          .minBytes = 1, .once = true},
         "7001", "0"},
        // A write that stalls may have given the printer any part of it: used up.
        {"stalled",
         {.match = kPaperRequest, .action = FakePrinter::Rule::Stall, .reply = {}, .delayMs = 0, .minBytes = 1,
          .once = true},
         "7002", "1"},
    };
    MakeH61();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString a = NewCase(c.what);
        usb.AddRule(c.rule);
        StartWith(a);
        ASSERT_TRUE(WaitForLine(QStringLiteral("设置失败，重试"), 30000));
        EXPECT_EQ(Counter("KEY_VALUE"), c.countAfterTheFailure);
        usb.SetStalled(false);
        ASSERT_TRUE(WaitForLine(kSettingsDone, 30000));
        StopAndWait();
        // Both numbers listed in their passes; the count moved once per number used.
        const QStringList lines = Lines();
        const bool again = c.second == QStringLiteral("7001");
        EXPECT_EQ(lines.count("7001"), again ? 2 : 1) << lines.join("\n").toStdString();
        EXPECT_EQ(lines.count(c.second), again ? 2 : 1);
        const QStringList sent = SerialItems(usb.Received());
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.last(), c.second);
        EXPECT_EQ(Counter("KEY_VALUE"), again ? "1" : "2");
    }
    EXPECT_EQ(Text(1322), QStringLiteral("失败2台"));
}

TEST_F(PortableH61AutomationTimed, SerialNumberThatDoesNotFitItsItemIsNeverSent)
{
    // 256 bytes: one more than the item's length byte can give.
    const QString a = Book("a.xls", {QString(256, QLatin1Char('7')), 7002});
    MakeH61();
    StartWith(a);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置失败，重试"), 30000));
    StopAndWait();
    const QStringList lines = Lines();
    const qsizetype failed = lines.indexOf(QStringLiteral("设置失败，重试"));
    ASSERT_GE(failed, 2);
    EXPECT_EQ(lines[failed - 2], QString(256, QLatin1Char('7')));
    EXPECT_FALSE(lines[failed - 1].isEmpty()); // why the batch could not be built
    EXPECT_TRUE(SerialItems(usb.Received()).isEmpty());
    EXPECT_FALSE(usb.Received().contains("\x1B\x09"));
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(Counter("KEY_VALUE"), "0");
}

TEST_F(PortableH61AutomationTimed, WorkbookAndCounterFaultsAtStart)
{
    const QString good = Book("a.xls", {7001});
    const QString noSheet = dir.filePath("nosheet.xls");
    ASSERT_TRUE(testsupport::WriteWorkbook(noSheet, {{"Sheet2", {{"序列号"}, {1}}}}));
    const QString noColumn = dir.filePath("nocolumn.xls");
    ASSERT_TRUE(testsupport::WriteWorkbook(noColumn, {{"Sheet1", {{"编号"}, {1}}}}));
    const QString corrupt = dir.filePath("corrupt.xls");
    ASSERT_TRUE(testsupport::WriteRandomBytes(corrupt, 4096, 3));
    MakeH61();

    // A sheet or column missing: the format line and the end sequence.
    for (const QString& path : {noSheet, noColumn}) {
        StartWith(path);
        ASSERT_TRUE(WaitFor([&] { return Lines().contains(kEnd); }, 30000));
        ASSERT_TRUE(WaitFor([&] { return !Running(); }));
        EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kFormatLine, kEnd})) << path.toStdString();
        EXPECT_TRUE(usb.Received().isEmpty());
    }

    // Refused at Start with a box and no run: a file that is no workbook, a count that is no
    // number, no c:\Temp.
    page->ListCtrl(kList)->clear();
    {
        BoxRecorder boxes;
        StartWith(corrupt);
        CIniFile(WorkbookSerialNumbers::kCounterFile).SetValue("KEY_NAME", "a.xls");
        CIniFile(WorkbookSerialNumbers::kCounterFile).SetValue("KEY_VALUE", "x1");
        StartWith(good);
        ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
        StartWith(good);
        ASSERT_EQ(boxes.boxes.size(), 3u);
        for (const BoxRecorder::Box& box : boxes.boxes)
            EXPECT_EQ(box.request.caption, QStringLiteral("提示"));
        EXPECT_TRUE(boxes.boxes[0].request.text.contains("corrupt.xls")) << boxes.Texts().join("\n").toStdString();
        EXPECT_TRUE(boxes.boxes[1].request.text.contains("x1")) << boxes.Texts().join("\n").toStdString();
        EXPECT_TRUE(boxes.boxes[2].request.text.contains("current_number.ini")) << boxes.Texts().join("\n").toStdString();
    }
    EXPECT_FALSE(Running());
    EXPECT_TRUE(Lines().isEmpty());

    // The dialog cancelled, or a file that is not there: nothing at all.
    ASSERT_TRUE(QDir().mkpath(Temp()));
    Click(*page, kHStart); // no answer: cancelled
    StartWith(dir.filePath("missing.xls"));
    EXPECT_FALSE(Running());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(CounterPath()));
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PortableH61AutomationTimed, WorkbookThatTakesLongOpensBehindTheWaitBox)
{
    // A reader that starts reading only once the test has seen the wait box: the window would
    // stand still on a workbook that took that long, were it opened on the window's thread.
    const QString a = Book("a.xls", {7001});
    const QString gate = dir.filePath("gate");
    const QString reader = dir.filePath("slow-reader");
    {
        QFile script(reader);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(gate) + "' ]; do sleep 0.01; done\nexec '" +
                     QFile::encodeName(QCoreApplication::applicationDirPath()) + "/kestrix-xls-reader' \"$@\"\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(reader).constData(), 0755), 0);
    struct Reader {
        explicit Reader(const QString& path) { platform::Workbook::SetReaderProgram(path); }
        ~Reader() { platform::Workbook::SetReaderProgram(QString()); }
    } slow(reader);
    bool boxSeen = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!boxSeen && qobject_cast<CDialog_Wait*>(QApplication::activeModalWidget())) {
            boxSeen = true;
            QFile open(gate);
            EXPECT_TRUE(open.open(QIODevice::WriteOnly));
        }
    });
    probe.start(5);
    MakeH61();
    EXPECT_EQ(RunToTheSettings(a), QStringList{"7001"});
    EXPECT_TRUE(boxSeen);

    // The page goes away while the workbook opens: it waits for the reader, which uses its
    // serial numbers, and nothing of the page runs after.
    probe.stop();
    ASSERT_TRUE(QFile::remove(gate));
    bool destroyed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!destroyed && qobject_cast<CDialog_Wait*>(QApplication::activeModalWidget())) {
            destroyed = true;
            QFile open(gate);
            EXPECT_TRUE(open.open(QIODevice::WriteOnly));
            page.reset();
        }
    });
    closer.start(5);
    StartWith(a);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PortableH61AutomationTimed, CounterFileThatCannotCountTheNumberEndsTheRunBeforeItIsSent)
{
    const QString a = Book("a.xls", {7001, 7002});
    const QByteArray local = QFile::encodeName(CounterPath());
    std::optional<WriteRightDenied> denied;
    const struct {
        const char* what;
        std::function<void()> fault;
        const char* why; // in the run's last line
    } cases[] = {
        // Root may write anything: the program's ask for its right is answered "no" in the system's place.
        {"not writable by this program", [&] { denied.emplace(&CounterFileFixture::TheFile); },
         "C:/Temp/current_number.ini"},
        {"FIFO",
         [&] {
             QFile::remove(CounterPath());
             ::mkfifo(local.constData(), 0644);
         },
         "不是普通文件"},
        {"link to nothing",
         [&] {
             QFile::remove(CounterPath());
             [[maybe_unused]] const int r = ::symlink("/nonexistent/current_number.ini", local.constData());
         },
         "链接的目标不存在"},
        {"folder",
         [&] {
             QFile::remove(CounterPath());
             QDir().mkpath(CounterPath());
         },
         "不是普通文件"},
    };
    MakeH61();
    // Made while the run lists the printer's serial number, before its batch is built.
    const std::function<void()>* fault = nullptr;
    QListWidget* list = page->ListCtrl(kList);
    const QMetaObject::Connection faulting = QObject::connect(
        list->model(), &QAbstractItemModel::rowsInserted, list, [&, list](const QModelIndex&, int first) {
            if (fault && list->item(first)->text() == "7001") {
                (*fault)();
                fault = nullptr;
            }
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        usb.ClearRecords();
        page->ListCtrl(kList)->clear();
        // A FIFO the run waited on would hold the test up for good: after a while it gets a writer.
        FifoWatchdog watchdog(c.what == std::string("FIFO") ? CounterPath() : QString());
        fault = &c.fault;
        const QStringList logged = log.Entries();
        StartWith(a);
        ASSERT_TRUE(WaitFor([&] { return Running(); }));
        ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
        // Nothing was sent: no printer has the number, and the list and the day log say why.
        EXPECT_TRUE(SerialItems(usb.Received()).isEmpty()) << Hex(usb.Received());
        EXPECT_FALSE(usb.Received().contains("\x1B\x09"));
        const QStringList lines = Lines();
        ASSERT_GE(lines.size(), 3);
        const QString failure = lines[lines.size() - 2];
        EXPECT_TRUE(failure.contains("C:/Temp/current_number.ini")) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.why))) << failure.toStdString();
        EXPECT_EQ(lines.last(), kEnd);
        EXPECT_FALSE(lines.contains(kSettingsDone));
        EXPECT_EQ(log.Entries().count(failure) - logged.count(failure), 1) << log.Entries().join("\n").toStdString();
        EXPECT_TRUE(CounterLines(log).isEmpty());

        // Once the file is a file again, the number goes out: to one printer only.
        denied.reset();
        ASSERT_TRUE(testsupport::RemoveOwnTree(CounterPath()));
        ::unlink(local.constData());
        ASSERT_EQ(CIniFile(WorkbookSerialNumbers::kCounterFile).SetValue("KEY_NAME", "a.xls"), 0);
        EXPECT_EQ(RunToTheSettings(a), QStringList{"7001"});
        EXPECT_EQ(Counter("KEY_VALUE"), "1");
        ::unlink(local.constData());
    }
    QObject::disconnect(faulting);
}

TEST_F(PortableH61AutomationTimed, StopAfterTheBatchWasWrittenTakesEffectAtTheStepsVerdict)
{
    const struct {
        const char* what;
        bool refuses;
    } cases[] = {{"accepted", false}, {"refused", true}};
    MakeH61();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString a = NewCase(c.what);
        if (c.refuses)
            usb.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {},
                         .delayMs = 0, .minBytes = 1, .once = false});
        // Stop is pressed as the delay after the batch's write begins: the delay and the reply
        // window that follow run to the printer's verdict.
        const StopAtTheDelay stop(*page, "7001");
        StartWith(a);
        ASSERT_TRUE(WaitFor([&] { return Running(); }));
        ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
        EXPECT_TRUE(stop.Fired());
        const QStringList lines = Lines();
        EXPECT_EQ(SerialItems(usb.Received()), QStringList{"7001"});
        EXPECT_EQ(lines.value(lines.size() - 2), c.refuses ? QStringLiteral("设置失败，重试") : kSettingsDone)
            << lines.join("\n").toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("开始自动化项......")));
        EXPECT_EQ(Counter("KEY_VALUE"), c.refuses ? "0" : "1");
        // The next printer gets the next number unless this one refused it.
        usb.ClearRules();
        EXPECT_EQ(RunToTheSettings(a), QStringList{c.refuses ? "7001" : "7002"});
    }
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
}

TEST_F(PortableH61AutomationTimed, CounterFileIsReadAsTheProfileFunctionsReadItOrRefusedAtOnce)
{
    QJsonArray rows;
    for (int n = 5001; n <= 5020; ++n)
        rows.append(n);
    const QString good = Book("good.xls", rows);
    const QString named = Book(QString::fromUtf8("序列.xls"), rows);
    const QString target = dir.filePath("share/current_number.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    const QByteArray local = QFile::encodeName(CounterPath());
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const auto link = [&](const QString& to) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), local.constData()), 0);
    };
    const QString nullNode = dir.filePath("null.node");
    const QString noDeviceNode = testsupport::DeviceNodeRefusal(dir.path());
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray utf8Name("\xE5\xBA\x8F\xE5\x88\x97.xls"); // 序列.xls
    const struct Case {
        const char* what;
        std::function<void()> make;
        QString workbook;
        const char* refusal; // empty: accepted, and 5006 handed out
    } cases[] = {
        {"CR line ends", [&] { write(CounterPath(), "[SECTION_DATABASE]\rKEY_NAME=good.xls\rKEY_VALUE=5\r"); }, good, ""},
        {"UTF-8 with its mark",
         [&] { write(CounterPath(), mark + "[SECTION_DATABASE]\r\nKEY_NAME=" + utf8Name + "\r\nKEY_VALUE=5\r\n"); },
         named, ""},
        {"link to a file",
         [&] {
             write(target, "[SECTION_DATABASE]\r\nKEY_NAME=good.xls\r\nKEY_VALUE=5\r\n");
             link(target);
         },
         good, ""},
        {"link to nothing", [&] { link(dir.filePath("unmounted/current_number.ini")); }, good, "链接，其目标不存在"},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(local.constData(), 0644), 0); }, good, "不是普通文件"},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(CounterPath())); }, good, "不是普通文件"},
        // A node of the null device made in the test's folder, never the machine's own /dev/null: a
        // rewrite that no longer refused it would replace this node and nothing else.
        {"device",
         [&] {
             ASSERT_EQ(testsupport::MakeDeviceNode(nullNode, 1, 3), QString());
             link(nullNode);
         },
         good, "不是普通文件"},
        {"socket",
         [&] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(static_cast<size_t>(local.size()), sizeof addr.sun_path);
             std::memcpy(addr.sun_path, local.constData(), static_cast<size_t>(local.size()));
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(fd);
         },
         good, "不是普通文件"},
    };
    MakeH61();
    for (const Case& c : cases) {
        const bool device = c.what == std::string("device");
        if (device && !noDeviceNode.isEmpty())
            continue;
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
        ASSERT_TRUE(QDir().mkpath(Temp()));
        QFile::remove(target);
        ::unlink(QFile::encodeName(nullNode).constData());
        ASSERT_NO_FATAL_FAILURE(c.make());
        struct stat before {};
        ASSERT_EQ(::lstat(local.constData(), &before), 0);
        // A FIFO the program waited on would hold the test up for good: after a while it gets a writer.
        FifoWatchdog watchdog(c.what == std::string("FIFO") ? CounterPath() : QString());
        if (!*c.refusal) {
            EXPECT_EQ(RunToTheSettings(c.workbook), QStringList{"5006"});
            struct stat after {};
            ASSERT_EQ(::lstat(local.constData(), &after), 0);
            EXPECT_EQ(S_ISLNK(after.st_mode), S_ISLNK(before.st_mode));
            EXPECT_EQ(Counter("KEY_VALUE"), "6");
            continue;
        }
        // Refused at once with a box of its own: no run, nothing read or replaced.
        usb.ClearRecords();
        page->ListCtrl(kList)->clear();
        BoxRecorder boxes;
        StartWith(c.workbook);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const QString box = boxes.boxes[0].request.text;
        EXPECT_TRUE(box.contains("C:/Temp/current_number.ini")) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.refusal))) << box.toStdString();
        EXPECT_FALSE(Running());
        EXPECT_TRUE(usb.Received().isEmpty());
        struct stat after {};
        ASSERT_EQ(::lstat(local.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (device) {
            EXPECT_TRUE(testsupport::DeviceNodeStands(nullNode, 1, 3)) << "the device node was replaced";
        }
    }
    // The UTF-8 file stays UTF-8 with its mark; the link's target holds the count, the link stays.
    ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
    ASSERT_TRUE(QDir().mkpath(Temp()));
    cases[1].make();
    EXPECT_EQ(RunToTheSettings(named), QStringList{"5006"});
    QFile counter(CounterPath());
    ASSERT_TRUE(counter.open(QIODevice::ReadOnly));
    const QByteArray key = WorkbookSerialNumbers::CountKey(QString::fromUtf8("序列.xls")).toLatin1();
    EXPECT_EQ(counter.readAll(), mark + "[SECTION_DATABASE]\r\nKEY_NAME=" + utf8Name +
                                     "\r\nKEY_VALUE=6\r\n[SECTION_WORKBOOKS]\r\n" + key + "=6\r\n");
    counter.close();
    ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
    ASSERT_TRUE(QDir().mkpath(Temp()));
    cases[2].make();
    EXPECT_EQ(RunToTheSettings(good), QStringList{"5006"});
    EXPECT_EQ(QFileInfo(CounterPath()).symLinkTarget(), target);
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_TRUE(t.readAll().contains("KEY_VALUE=6\r\n"));
    if (!noDeviceNode.isEmpty())
        GTEST_SKIP() << "the row with a device left out: " << noDeviceNode.toStdString();
}

TEST_F(PortableH61AutomationTimed, SecondProgramOnTheSameCounterFileIsRefused)
{
    const QString good = Book("good.xls", {5001, 5002});
    MakeH61();
    // Another program's run holds the counter file (an flock on the lock file beside it).
    const QByteArray lockFile = QFile::encodeName(CounterPath() + ".lock");
    const int other = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        BoxRecorder boxes;
        StartWith(good);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const QString box = boxes.boxes[0].request.text;
        EXPECT_TRUE(box.contains("C:/Temp/current_number.ini")) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("正由另一个自动化运行使用"))) << box.toStdString();
    }
    EXPECT_FALSE(Running());
    EXPECT_TRUE(usb.Received().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(CounterPath()));
    // Its end (or its death) lets the next run in.
    ::close(other);
    EXPECT_EQ(RunToTheSettings(good), QStringList{"5001"});
}

TEST_F(PortableH61AutomationTimed, StopInThePauseBeforeTheRemovalWaitEndsPromptlyWithTheWorkbookClosed)
{
    const QString a = Book("a.xls", {7001, 7002, 7003});
    MakeH61();
    StartWith(a);
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 1; }, 30000));
    // In the 15000 ms pause before the removal wait.
    ASSERT_TRUE(WaitFor([&] { return Lasting(SleepRecord::Sleeps()).contains(15000); }, 30000));
    ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
    EXPECT_FALSE(H61().AutomationSerialNumbers()->HasNext());
    EXPECT_EQ(Counter("KEY_VALUE"), "1");
}

TEST_F(PortableH61AutomationTimed, SetDuringARunIsRefusedAndLeavesTheRunItsSerialNumbers)
{
    const QString a = Book("a.xls", {7001});
    MakeH61();
    BoxRecorder boxes;
    // The operator presses Set while the run lists the printer's serial number.
    QListWidget* list = page->ListCtrl(kList);
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [this, list](const QModelIndex&, int first) {
        if (list->item(first)->text() == "7001")
            Click(*page, 1030);
    });
    StopWhenListed(kSettingsDone);
    StartWith(a);
    ASSERT_TRUE(WaitFor([&] { return Running(); }));
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(SerialItems(usb.Received()), QStringList{"7001"});
}

TEST_F(PortableH61AutomationTimed, PageGoingAwayDuringARunEndsItBeforeItsWorkbookGoes)
{
    const QString a = Book("a.xls", {7001, 7002});
    MakeH61();
    StartWith(a);
    ASSERT_TRUE(WaitFor([&] { return Lines().contains("7001"); }, 30000));
    page.reset();
}

TEST_F(PortableH61AutomationTimed, TestOnEachKindByTheInstructionSet)
{
    const QString logo = WriteTestLogo(R"(C:\Temp\Test100.bmp)");
    const QString a = Book("a.xls", {1, 2, 3});
    MakeH61();
    page->SetIndex(kPaperWidth, 1); // "80mm": lines of 24 glyphs
    const struct {
        int mode;
        bool passes;
    } modes[] = {
        {CDialog_PortableH61::EscPos, true},
        {CDialog_PortableH61::Cpcl, false},
        {CDialog_PortableH61::Tspl, true},
    };
    int counted = 0;
    for (const auto& m : modes) {
        page->SetIndex(kMode, m.mode);
        usb.ClearRecords();
        StartWith(a);
        ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == counted + 1; }, 30000)) << m.mode;
        ++counted;
        StopAndWait();
        const QByteArray tests = usb.Received().mid(usb.Received().indexOf("\x1B\x15") + 2);
        EXPECT_EQ(Lines().contains(QStringLiteral("完成一台打印机调试")), m.passes) << m.mode;
        switch (m.mode) {
        case CDialog_PortableH61::EscPos:
            EXPECT_TRUE(tests.contains(Banner(25, "开始USB口调试", 23, 6))) << Hex(tests);
            EXPECT_TRUE(tests.contains(GlyphLine(24))) << Hex(tests);
            EXPECT_TRUE(tests.contains(Banner(26, "打印测试成功", 27, 2))) << Hex(tests);
            break;
        case CDialog_PortableH61::Cpcl:
            // No test and nothing on the first kind: only the second pass's paper check.
            EXPECT_EQ(tests, kPaperRequest) << Hex(tests);
            EXPECT_TRUE(Lines().contains(QStringLiteral("USB口调试失败")));
            break;
        default:
            EXPECT_TRUE(tests.contains("\"Test100.bmp\"")) << Hex(tests);
            EXPECT_TRUE(tests.contains("PUTBMP 0,200,\"Test100.bmp\"\r\n")) << Hex(tests);
            EXPECT_TRUE(tests.contains("TEXT 0,700,")) << Hex(tests);
            break;
        }
    }
    // The counter reset on the first kind, then 5000 ms, as on H55.
    EXPECT_TRUE(InOrder(Lasting(SleepRecord::Sleeps()), {5000, 2000})) << Listed(SleepRecord::Sleeps());
    QFile::remove(logo);
}

TEST_F(PortableH61AutomationTimed, KilledAnywhereInTheSettingsStepNoNumberGoesToTwoPrinters)
{
    if (qEnvironmentVariableIsSet(kKillChildPty)) {
        RunAsKilledChild();
        return;
    }
    const QString test = QString::fromLatin1("%1.%2").arg(
        QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()),
        QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QJsonArray rows;
    for (int n = 5001; n <= 5040; ++n)
        rows.append(n);
    const QString good = Book("good.xls", rows);
    {
        QFile counter(CounterPath());
        ASSERT_TRUE(counter.open(QIODevice::WriteOnly));
        counter.write("[SECTION_DATABASE]\r\nKEY_NAME=good.xls\r\nKEY_VALUE=5\r\n");
    }
    const QString pty = usb.OpenPty();
    ASSERT_FALSE(pty.isEmpty());
    const auto count = [] { return Counter("KEY_VALUE").toUInt(); };
    // Condition waits on what the stand-in or the counter file shows (real time, generous).
    const auto until = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    // Where each child is killed, in turn: before its number is counted (the run waits for its
    // list), during the write (the stand-in stopped reading: the number is counted, the write
    // blocks), in the delay after the write (the child stands still there), in the reply window
    // (half of it after the delay: the stand-in never answers, so the window lasts 3000 ms), and
    // after the printer accepted.
    const char* const points[] = {"listed", "write", "delay", "reply", "accepted"};
    const QByteArray batchEnd("\x1B\x15", 2);
    unsigned last = count();
    for (int kill = 0; kill < 20; ++kill) {
        const QString at = QString::fromLatin1(points[kill % 5]);
        SCOPED_TRACE(at.toStdString() + " #" + std::to_string(kill));
        usb.ClearRules();
        if (at == "write")
            usb.AddRule({.match = kPaperRequest, .action = FakePrinter::Rule::Stall, .reply = {}, .delayMs = 0,
                         .minBytes = 1, .once = true});
        else
            usb.ReplyTo(kPaperRequest, QByteArray("\x12", 1)); // paper present
        const qsizetype seen = usb.Received().size();
        const auto batchArrived = [&] { return usb.Received().indexOf(batchEnd, seen) >= 0; };
        KilledChild child(test, at, pty, good, dir.filePath(QStringLiteral("child%1.txt").arg(kill)));
        bool reached = false;
        if (at == "listed")
            reached = child.WaitForMark('L');
        else if (at == "write")
            reached = until([&] { return count() > last; });
        else if (at == "delay")
            reached = child.WaitForMark('D') && until(batchArrived);
        else if (at == "reply")
            reached = child.WaitForMark('D') && until(batchArrived) && platform::Clock::SleepMs(2500);
        else
            reached = child.WaitForMark('A');
        child.Kill();
        EXPECT_TRUE(reached) << child.Output();
        usb.SetStalled(false);
        // The counter never goes back.
        const unsigned now = count();
        EXPECT_GE(now, last);
        last = now;
    }
    // Every number a printer got is a different one, and counted as used.
    QStringList got = SerialItems(usb.Received());
    EXPECT_GE(got.size(), 12) << got.join(" ").toStdString();
    for (const QString& serial : got)
        EXPECT_LE(serial.toUInt() - 5000, last) << serial.toStdString();
    const qsizetype all = got.size();
    EXPECT_EQ(got.removeDuplicates(), 0) << SerialItems(usb.Received()).join(" ").toStdString();
    EXPECT_EQ(got.size(), all);
}

namespace {

// The H61 page whose run's thread cannot be started (the system has no thread left to give).
class H61WithoutThreads : public CDialog_PortableH61 {
public:
    std::thread StartRunThread(std::function<void()>) override
    {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

// The counter file's lock, taken as another program would: true when it was free.
bool LockIsFree(const QString& counter)
{
    const int fd = ::open(QFile::encodeName(counter + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

} // namespace

TEST_F(PortableH61AutomationTimed, RunThatCannotStartLetsGoOfTheCounterFileAtOnce)
{
    const QString a = Book("a.xls", {7001});
    PlugUsb();
    MakePage<H61WithoutThreads>();
    Type(*page, kHCount, "1");
    page->SetCheck(kHUsb, true);
    StartWith(a);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Lines().last(), kEnd);
    // Nothing holds the counter file: another program's Start goes ahead.
    EXPECT_TRUE(LockIsFree(CounterPath()));
    EXPECT_TRUE(page->ButtonCtrl(kHStart)->isEnabled());
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PortableH61AutomationTimed, NumberThatCannotBeGivenBackIsInTheDayLog)
{
    const QString a = Book("a.xls", {7001, 7002});
    MakeH61();
    // The printer refuses the batch, and the count can no longer be written once it counts the
    // number: the number is skipped, and the day log says so as it says a count that failed.
    usb.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    const WriteRightDenied denied(&CounterFileFixture::TheFileOnceCounted);
    StartWith(a);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置失败，重试"), 30000));
    StopAndWait();
    const QStringList lines = Lines();
    const qsizetype failed = lines.indexOf(QStringLiteral("设置失败，重试"));
    ASSERT_GE(failed, 1);
    const QString line = lines[failed - 1];
    EXPECT_TRUE(line.contains("7001")) << lines.join("\n").toStdString();
    EXPECT_EQ(log.Entries().count(line), 1) << log.Entries().join("\n").toStdString();
    EXPECT_EQ(Counter("KEY_VALUE"), "1");
}

TEST_F(PortableH61AutomationTimed, CountAfterEachWayTheBatchsSendEndsOnEveryKindOfPort)
{
    // How the settings batch of 7001 ended, and the count that must stand after it: the number
    // goes back only when no printer can have it. A kind lists the ends it can come to (a
    // parallel port reads no reply; a TCP connection takes a small batch whole, whatever follows).
    enum class Fate { NotOpened, RefusedAtZero, Stalled, RefusingReply, Accepted, PageClosedInTheReplyWindow };
    enum class Kind { Usb, Com, Lpt, Net };
    const struct {
        const char* what;
        Fate fate;
        const char* count;
    } fates[] = {
        {"nothing written: the port did not open", Fate::NotOpened, "0"},
        {"refused with no byte taken", Fate::RefusedAtZero, "0"},
        {"stalled", Fate::Stalled, "1"},
        {"refusing reply", Fate::RefusingReply, "0"},
        {"accepted", Fate::Accepted, "1"},
        {"page closing in the reply window", Fate::PageClosedInTheReplyWindow, "1"},
    };
    const struct {
        const char* what;
        Kind kind;
        int box;
        std::vector<Fate> ends;
    } kinds[] = {
        {"USB", Kind::Usb, kHUsb, {Fate::NotOpened, Fate::RefusedAtZero, Fate::Stalled, Fate::RefusingReply,
                                   Fate::Accepted, Fate::PageClosedInTheReplyWindow}},
        {"COM", Kind::Com, kHCom, {Fate::NotOpened, Fate::RefusedAtZero, Fate::Stalled, Fate::RefusingReply,
                                   Fate::Accepted, Fate::PageClosedInTheReplyWindow}},
        {"LPT", Kind::Lpt, 1301, {Fate::NotOpened, Fate::Accepted}},
        {"NET", Kind::Net, kHNet, {Fate::RefusingReply, Fate::Accepted, Fate::PageClosedInTheReplyWindow}},
    };
    const ModemLinesGuard modem;
    const struct ReplyWaitWatch {
        ~ReplyWaitWatch()
        {
            CommonUtils::SetReplyWaitObserver(nullptr);
            g_watchedPort = nullptr;
        }
    } replyWaitWatch;
    int row = 0;
    for (const auto& k : kinds) {
        for (const auto& f : fates) {
            if (std::find(k.ends.begin(), k.ends.end(), f.fate) == k.ends.end())
                continue;
            ++row;
            SCOPED_TRACE(std::string(k.what) + ": " + f.what);
            ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
            ASSERT_TRUE(QDir().mkpath(Temp()));
            FakePrinter printer;
            FakePrinterWebServer webPage;
            const std::string ip = "127.0.0." + std::to_string(150 + row);
            // The printer on its kind, and what takes it away again.
            std::function<void()> unplug;
            switch (k.kind) {
            case Kind::Usb:
                tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
                unplug = [this] { tree.Remove("usb/lp0"); };
                break;
            case Kind::Com:
                ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
                modem.lines->Set(printer.PtyPath(),
                                 platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
                unplug = [this] { tree.RemoveDosDevice("com3"); };
                break;
            case Kind::Lpt: {
                const QString fifo = tree.ScratchPath(QStringLiteral("lpt%1.fifo").arg(row));
                ASSERT_TRUE(printer.OpenFifo(fifo));
                ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
                unplug = [this] { tree.RemoveDosDevice("lpt1"); };
                break;
            }
            case Kind::Net:
                ASSERT_EQ(printer.ListenTcp(QString::fromStdString(ip), 9100), 9100);
                if (!webPage.Start(ip, 80))
                    GTEST_SKIP() << "no port 80 on " << ip << ": " << webPage.Error();
                unplug = [] {};
                break;
            }
            MakePage<CDialog_PortableH61>();
            Type(*page, kHCount, "1");
            page->SetCheck(k.box, true);
            page->SetIndex(kMode, CDialog_PortableH61::EscPos);
            if (k.kind == Kind::Net)
                page->IpCtrl(1217)->SetText(QString::fromStdString(ip));
            const QString book = Book(QStringLiteral("fate%1.xls").arg(row), {7001, 7002});
            QListWidget* list = page->ListCtrl(kList);
            const auto whenListed = [list](const std::function<void()>& act) {
                QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                                 [list, act](const QModelIndex&, int first) {
                                     if (list->item(first)->text() == "7001")
                                         act();
                                 });
            };
            switch (f.fate) {
            case Fate::NotOpened:
                // The printer goes as its number is listed, before the port opens for the batch.
                whenListed(unplug);
                break;
            case Fate::RefusedAtZero:
            case Fate::Stalled:
                StallAfterThePaperCheck(printer);
                break;
            case Fate::RefusingReply:
                printer.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error,
                                 .reply = {}, .delayMs = 0, .minBytes = 1, .once = true});
                break;
            case Fate::Accepted:
                break; // no answer in the reply window: accepted
            case Fate::PageClosedInTheReplyWindow:
                // The printer takes the batch and never answers. Once the batch's send has asked
                // for the answer (its write and its delay behind it), the page's going-away signal
                // is given from inside that wait, where the run's current stop is the page's; the
                // page then goes. So the stop, not the port's closing that follows it, is what ends
                // the wait, whenever the run thread gets to run.
                g_inTheReplyWindow = false;
                g_watchedPort = &page->m_port;
                CommonUtils::SetReplyWaitObserver([](CommonUtils& port) {
                    if (&port != g_watchedPort.load() || port.m_errTextId != sid::ExitSetupFailed)
                        return;
                    if (platform::RunStop* stop = platform::CurrentRunStop()) {
                        stop->Request();
                        g_inTheReplyWindow = true;
                    }
                });
                break;
            }
            StartWith(book);
            ASSERT_TRUE(WaitFor([&] { return Running(); }));
            switch (f.fate) {
            case Fate::PageClosedInTheReplyWindow:
                ASSERT_TRUE(WaitFor([&] { return g_inTheReplyWindow.load(); }, 30000));
                page.reset();
                CommonUtils::SetReplyWaitObserver(nullptr);
                g_watchedPort = nullptr;
                // The printer had the whole batch.
                EXPECT_TRUE(WaitFor([&] { return printer.Received().contains("\x1B\x15"); }, 30000))
                    << Hex(printer.Received());
                break;
            case Fate::RefusedAtZero:
                // Once the number is counted the printer hangs up: the batch's write, blocked or
                // not yet begun, fails with none of its bytes taken (or the port no longer opens).
                ASSERT_TRUE(WaitFor([&] { return Counter("KEY_VALUE") == "1"; }, 30000));
                printer.HangUp();
                ASSERT_TRUE(WaitFor([&] {
                    return Lines().contains(QStringLiteral("设置失败，重试")) ||
                           Lines().contains(QStringLiteral("设置开端口失败!"));
                }, 30000)) << Lines().join("\n").toStdString();
                break;
            case Fate::NotOpened:
                ASSERT_TRUE(WaitForLine(QStringLiteral("设置开端口失败!"), 30000));
                break;
            case Fate::Accepted:
                ASSERT_TRUE(WaitForLine(kSettingsDone, 30000));
                break;
            default:
                ASSERT_TRUE(WaitForLine(QStringLiteral("设置失败，重试"), 30000));
                break;
            }
            EXPECT_EQ(Counter("KEY_VALUE"), f.count) << Hex(printer.Received()) << Listed(SleepRecord::Sleeps());
            if (page)
                StopAndWait();
            printer.SetStalled(false);
            EXPECT_EQ(Counter("KEY_VALUE"), f.count);
            // Where nothing was written, the printer has nothing of the number.
            if (f.fate == Fate::NotOpened || f.fate == Fate::RefusedAtZero)
                EXPECT_FALSE(printer.Received().contains("\x1B\x1D\x04" "7001")) << Hex(printer.Received());
            page.reset();
            unplug();
        }
    }
}
