// The production run of the H61 page with serial numbers from a workbook: Start chooses the
// workbook and takes its count from the counter file, every printer that accepts its settings gets
// the next row as 1B 1D, the count is kept per workbook, the run ends when the next printer would
// need a row, and the failures of the workbook and the counter file.
#include "tests/automation/PortableAutomationTest.h"

#include "automation/CIniFile.h"
#include "automation/WorkbookSerialNumbers.h"
#include "pages/portable_label_h/CDialog_PortableH61.h"
#include "platform/WinPath.h"
#include "platform/Workbook.h"
#include "tests/support/TestWorkbook.h"
#include "ui/CDialog_Wait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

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
        QDir(Temp()).removeRecursively();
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

TEST_F(PortableH61AutomationTimed, RefusedBatchKeepsTheRowForTheNextPass)
{
    // The printer must read again before the next pass writes its batch: at this scale the test
    // has more than a second of real time for it after the failure line.
    const ScaledTime slower(0.25);
    const QString a = Book("a.xls", {7001, 7002});
    MakeH61();
    StallAfterThePaperCheck(usb);
    StartWith(a);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置失败，重试"), 30000));
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(Counter("KEY_VALUE"), "0");
    usb.SetStalled(false);
    ASSERT_TRUE(WaitForLine(kSettingsDone, 30000));
    StopAndWait();
    // 7001 listed for both passes, sent by the second; the count moved once.
    EXPECT_EQ(Lines().count("7001"), 2);
    EXPECT_FALSE(Lines().contains("7002"));
    const QStringList sent = SerialItems(usb.Received());
    ASSERT_FALSE(sent.isEmpty());
    for (const QString& serial : sent)
        EXPECT_EQ(serial, "7001");
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(Counter("KEY_VALUE"), "1");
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
        QDir(Temp()).removeRecursively();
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

TEST_F(PortableH61AutomationTimed, CounterFileThatCannotBeWrittenEndsTheRunAfterTheAcceptedPrinter)
{
    const QString a = Book("a.xls", {7001, 7002});
    MakeH61();
    // While the run lists the printer's serial number, a folder takes the counter file's place.
    QListWidget* list = page->ListCtrl(kList);
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [list](const QModelIndex&, int first) {
        if (list->item(first)->text() == "7001") {
            QFile::remove(CounterPath());
            QDir().mkpath(CounterPath());
        }
    });
    StartWith(a);
    ASSERT_TRUE(WaitFor([&] { return Running(); }));
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
    EXPECT_EQ(SerialItems(usb.Received()), QStringList{"7001"});
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 3);
    const QString failure = lines[lines.size() - 2];
    EXPECT_TRUE(failure.contains("1")) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.last(), kEnd);
    EXPECT_FALSE(lines.contains(kSettingsDone));
    EXPECT_EQ(log.Entries().count(failure), 1) << log.Entries().join("\n").toStdString();
    EXPECT_TRUE(CounterLines(log).isEmpty());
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
