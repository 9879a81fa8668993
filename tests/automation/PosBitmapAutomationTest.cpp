// The production run of the bitmap-download pages: the operator's bitmap downloaded into every
// printer by the page's worker on a pass of its own (POSE4, POSQ6, POSQ7) or by the run itself
// (POSQ9), its preconditions, failures and waits, and the delay after each printer.
#include "tests/automation/AutomationRunTest.h"

#include "pages/pos/CDialog_POSE4.h"
#include "pages/pos/CDialog_PosQ6.h"
#include "pages/pos/CDialog_PosQ7.h"
#include "pages/pos/CDialog_PosQ9.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"

#include <QDir>
#include <QFileInfo>

#include <map>

using namespace automationtest;

namespace {

constexpr int kE4Count = 1076, kE4Delay = 1072, kDownloadBox = 1324, kSlot = 1211;
const QString kStartDownload = QStringLiteral("开始下载位图！");
const QString kDownloaded = QStringLiteral("图片下载完成！");
const QString kDownloadFailed = QStringLiteral("图片下载失败！");
const char* const kBitmap = R"(C:\Temp\logo.bmp)";

// A 16 x 2 bitmap whose download into slot 2 is kSmallDownload (black is palette entry 0: the
// stored bytes inverted, top row first).
testbmp::Shape Small()
{
    testbmp::Shape s;
    s.width = 16;
    s.height = 2;
    s.pixel = [](int r, int i) { return static_cast<uint8_t>(i == 0 ? (r ? 0xF0 : 0x0F) : i == 1 ? (r ? 0xAA : 0x55) : 0); };
    return s;
}
const QByteArray kDownloadHead("\x1B\x09\x1B\xFE", 4);
const QByteArray kSmallDownload("\x1B\x09\x1B\xFE\x02\x02\x00\x02\x00\x0F\x55\xF0\xAA\x1B\x15", 15);

class PosBitmapAutomationTimed : public AutomationRunTest {
protected:
    // Writes the bitmap and chooses it for slot 2, as Browse does with a usable file.
    void ChooseBitmap(const testbmp::Shape& shape)
    {
        const QString path = platform::MapWindowsPath(QString::fromUtf8(kBitmap));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        page->SetIndex(kSlot, 2);
        page->m_strBitmapPath = QString::fromUtf8(kBitmap);
        page->ShowBitmapPreview(page->m_strBitmapPath, true);
        ASSERT_TRUE(page->ButtonCtrl(1032)->isEnabled());
    }
    // The sleeps of 2000 ms before the first of `first` (the passes' gates and the download's pause).
    static int GatesBefore(const QList<int64_t>& sleeps, int64_t first)
    {
        return static_cast<int>(sleeps.mid(0, sleeps.indexOf(first)).count(2000));
    }
    // POSE4 with the box ticked and a USB printer that stops reading at the download, whose
    // bitmap is larger than the pty takes at once: the worker's write blocks.
    void StartStalledDownload()
    {
        testbmp::Shape big;
        big.width = 576;
        big.height = 600;
        usb.AddRule({.match = kDownloadHead, .action = FakePrinter::Rule::Stall, .reply = {}, .delayMs = 0,
                     .minBytes = 1, .once = true});
        MakePage<CDialog_POSE4>();
        ASSERT_NO_FATAL_FAILURE(ChooseBitmap(big));
        page->SetCheck(kDownloadBox, true);
        page->SetCheck(kUsb, true);
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return usb.Received().contains(kDownloadHead); }, 30000));
    }
    // The entries of the day log as program text.
    QStringList DayLog() const { return log.Entries(); }
    // The USB printer (on `pty`) does not open at the bitmap step of its next `times` passes: its
    // device node points nowhere from the moment "开始下载位图！" is listed (the run's thread waits
    // for the list) until the step has given up; in between it stays listed, so detection and the
    // other opens of the pass find it.
    void FailBitmapOpens(int times, const QString& pty)
    {
        QListWidget* list = page->ListCtrl(kList);
        const auto listed = [this, list, times, pty](const QModelIndex&, int first) mutable {
            const QString line = list->item(first)->text();
            if (line == kStartDownload && times > 0) {
                --times;
                tree.AddUsbPrinter(0, 0x0483, 0x5720, tree.ScratchPath("unplugged"));
            } else if (line == QStringLiteral("设置开端口失败!") || line == kDownloadFailed) {
                tree.AddUsbPrinter(0, 0x0483, 0x5720, pty);
            }
        };
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, listed);
    }
    const SleepRecord sleeps;
};

} // namespace

TEST_F(PosBitmapAutomationTimed, PosE4DownloadsOnAPassOfItsOwnAndSleepsTheDelayAfterEachPrinter)
{
    struct Case {
        const char* name;
        bool ticked;
        const char* delay;
        int64_t delayMs; // 0: no sleep after the counter line
    };
    const Case cases[] = {
        {"ticked, delay 15", true, "15", 15000},
        {"unticked, no delay", false, "", 0},
        {"unticked, delay -5", false, "-5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepRecord::Clear();
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_POSE4>();
        EXPECT_TRUE(page->ButtonCtrl(kLpt)->isHidden());
        EXPECT_EQ(page->EditCtrl(kE4Delay)->text(), QStringLiteral("15"));
        ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
        page->SetCheck(kDownloadBox, c.ticked);
        Type(*page, kE4Count, "1");
        Type(*page, kE4Delay, c.delay);
        page->SetCheck(kUsb, true);
        const QByteArray batch = PageBatch();
        Click(*page, kStart);
        ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
        EXPECT_FALSE(page->ButtonCtrl(kDownloadBox)->isEnabled());
        EXPECT_FALSE(page->EditCtrl(kE4Delay)->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
        // Past the port's test and the delay: the first removal poll.
        ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {500, 2000, c.delayMs ? c.delayMs : 1000}); },
                            30000));
        StopAndWait();
        EXPECT_TRUE(page->ButtonCtrl(kDownloadBox)->isEnabled());
        EXPECT_TRUE(page->EditCtrl(kE4Delay)->isEnabled());
        EXPECT_FALSE(page->m_bAutomationJob.load());

        // Three passes: settings, then the download (ticked), then the tests.
        const QByteArray received = printer.Received();
        QByteArray expected = kPaperRequest + batch + Gbk("-------------------设置成功！-------------------\n\n\n\n\n\n")
                              + kPaperRequest + (c.ticked ? kSmallDownload : QByteArray()) + kPaperRequest
                              + Gbk("------------------开始USB口调试-----------------\n\n\n\n\n\n");
        EXPECT_TRUE(received.startsWith(expected)) << Hex(received);
        const QStringList lines = Lines();
        if (c.ticked) {
            ASSERT_TRUE(lines.contains(kStartDownload));
            EXPECT_EQ(lines.at(lines.indexOf(kStartDownload) + 1), kDownloaded);
            EXPECT_LT(lines.indexOf(QStringLiteral("设置成功！")), lines.indexOf(kStartDownload));
            EXPECT_LT(lines.indexOf(kDownloaded), lines.indexOf(QStringLiteral("开始自动化项......")));
        } else {
            EXPECT_FALSE(lines.contains(kStartDownload));
        }
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));

        // The gates (and the download's 2000 ms), then the test's sleeps: count x 700 after the
        // pages, 2000 after the cut, count x 500, 2000 after the port; the delay; polls of 1000.
        const QList<int64_t> slept = SleepRecord::Sleeps();
        EXPECT_EQ(GatesBefore(slept, 700), c.ticked ? 3 : 2) << Listed(slept);
        EXPECT_TRUE(InOrder(slept, {700, 2000, 500, 2000})) << Listed(slept);
        const qsizetype afterPort = slept.lastIndexOf(2000);
        EXPECT_EQ(slept.mid(afterPort + 1, 1), c.delayMs ? QList<int64_t>({c.delayMs}) : QList<int64_t>({1000}))
            << Listed(slept);
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosBitmapAutomationTimed, PreconditionsOfTheBitmapEndTheRun)
{
    PlugUsb();
    MakePage<CDialog_POSE4>();
    page->SetCheck(kUsb, true);

    // Ticked without a usable bitmap: at once.
    page->SetCheck(kDownloadBox, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
    EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kNewPrinter, QStringLiteral("请选择位图图片！"), kEnd}));

    // A file that stops loading during the run: at the next pass.
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置成功！"), 30000));
    QFile::remove(platform::MapWindowsPath(QString::fromUtf8(kBitmap)));
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
    EXPECT_EQ(Lines().mid(Lines().size() - 2), QStringList({QStringLiteral("选择的图片不可用！"), kEnd}));
    EXPECT_FALSE(usb.Received().contains(QByteArray("\x1B\xFE", 2)));
}

TEST_F(PosBitmapAutomationTimed, PosE4DownloadAnsweredErrorCountsThePrinterFailedWithTheWorkersText)
{
    PlugUsb();
    usb.AddRule({.match = kSmallDownload.right(4), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    MakePage<CDialog_POSE4>();
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    page->SetCheck(kDownloadBox, true);
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待检查处理该设备......"), 30000));
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
    const QStringList lines = Lines();
    StopAndWait();
    // The worker's line, then the printer's failure with the same text; no print test.
    const qsizetype failed = lines.indexOf(QStringLiteral("等待检查处理该设备......"));
    EXPECT_EQ(lines.mid(failed - 2, 2), QStringList({kDownloadFailed, kDownloadFailed}));
    EXPECT_FALSE(lines.contains(QStringLiteral("开始自动化项......")));
    EXPECT_TRUE(DayLog().contains(kDownloadFailed));
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(CounterLines(log).first(), Gbk("*成功:0,失败:1\n"));
}

TEST_F(PosBitmapAutomationTimed, PosE4StalledOrUnopenableDownloadWaits60SecondsAndCountsThePrinterFailed)
{
    PlugUsb();
    ASSERT_NO_FATAL_FAILURE(StartStalledDownload());
    const QByteArray settings =
        PageBatch() + Gbk("-------------------设置成功！-------------------\n\n\n\n\n\n");
    // The worker's write gives up after its time-out; the run then counts the printer failed.
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待检查处理该设备......"), 30000));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains(kDownloadFailed));
    EXPECT_TRUE(DayLog().contains(kDownloadFailed));
    // The printer reads again: the same printer starts over, its batch and banner whole. Its
    // bitmap step cannot open the port: no worker, the full 60 s wait (the first worker ended
    // after its wait had given up, and its late signal does not end this one), then the printer
    // fails with string 150.
    RecordWhenListed();
    const QList<platform::Clock::TimePoint>& started = listedAt[kStartDownload];
    const QList<platform::Clock::TimePoint>& failed = listedAt[kDownloadFailed];
    FailBitmapOpens(1, usb.PtyPath());
    usb.SetStalled(false);
    ASSERT_TRUE(WaitFor([&] { return usb.Received().count(settings) == 2; }, 30000)) << Hex(usb.Received());
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 2; }, 30000));
    const QStringList again = Lines();
    StopAndWait();
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
    ASSERT_EQ(started.size(), 1);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_GE(failed[0] - started[0], platform::Clock::Scaled(60000));
    EXPECT_EQ(again.mid(again.indexOf(kStartDownload), 3),
              QStringList({kStartDownload, kDownloadFailed, QStringLiteral("等待检查处理该设备......")}));
    EXPECT_FALSE(again.contains(QStringLiteral("开始自动化项......")));
    EXPECT_EQ(kDownloadFailed, platform::LoadStringId(sid::BitmapDownloadFailed));
    EXPECT_EQ(DayLog().count(kDownloadFailed), 2);
    EXPECT_EQ(Text(1322), QStringLiteral("失败2台"));
    EXPECT_EQ(CounterLines(log).last(), Gbk("*成功:0,失败:2\n"));
    EXPECT_EQ(usb.Received().count(kDownloadHead), 1);
}

TEST_F(PosBitmapAutomationTimed, StopInTheDelayAndInTheDownloadWait)
{
    // In the delay after the counter line: within 100 ms.
    {
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_POSE4>();
        Type(*page, kE4Count, "1");
        page->SetCheck(kUsb, true);
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().contains(15000); }, 30000));
        ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
        page.reset();
        tree.Remove("usb/lp0");
    }
    // In the wait after a port that did not open (no worker): within 100 ms, and the printer is
    // not counted (a wait cut short says nothing about it).
    {
        FakePrinter printer;
        const QString pty = printer.OpenPty();
        tree.AddUsbPrinter(0, 0x0483, 0x5720, pty);
        MakePage<CDialog_POSE4>();
        ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
        page->SetCheck(kDownloadBox, true);
        page->SetCheck(kUsb, true);
        listedAt.clear();
        RecordWhenListed();
        const QList<platform::Clock::TimePoint>& started = listedAt[kStartDownload];
        FailBitmapOpens(1, pty);
        const qsizetype counted = CounterLines(log).size();
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return !started.isEmpty(); }, 30000));
        // Well inside the 60 s wait.
        WaitFor([&] { return platform::Clock::Now() >= started[0] + platform::Clock::Scaled(1000); });
        ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
        EXPECT_FALSE(Lines().contains(kDownloadFailed));
        EXPECT_EQ(Text(1322), QStringLiteral("失败0台"));
        EXPECT_EQ(CounterLines(log).size(), counted);
        EXPECT_FALSE(page->IsWorkerRunning());
        EXPECT_FALSE(page->m_bAutomationJob.load());
        page.reset();
        tree.Remove("usb/lp0");
    }
    // In the wait for a download under way: the download is not cut, the run ends as soon as the
    // worker has ended (its result line), its port closed and both threads joined.
    SleepRecord::Clear();
    PlugUsb();
    ASSERT_NO_FATAL_FAILURE(StartStalledDownload());
    listedAt.clear();
    RecordWhenListed();
    Click(*page, kStop);
    const auto stoppedAt = platform::Clock::Now() + platform::Clock::Scaled(500);
    WaitFor([&] { return platform::Clock::Now() >= stoppedAt; });
    EXPECT_TRUE(Running()); // the worker still writes
    usb.SetStalled(false);
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
    const QStringList lines = Lines();
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({kDownloaded, kEnd}));
    EXPECT_TRUE(usb.Received().endsWith(QByteArray("\x1B\x15", 2)));
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
    EXPECT_FALSE(page->IsWorkerRunning());
    ASSERT_EQ(listedAt[kDownloaded].size(), 1u);
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithin100Ms(listedAt[kDownloaded][0]));
    QElapsedTimer real; // the run's thread has ended: the page goes at once
    real.start();
    page.reset();
    EXPECT_LT(real.elapsed(), 1000);
}

TEST_F(PosBitmapAutomationTimed, PosQ9DownloadsOnTheRunThreadWhateverTheBoxSays)
{
    PlugUsb();
    MakePage<CDialog_PosQ9>();
    page->SetCheck(kUsb, true);
    // Without a usable bitmap the run ends at once, unticked as it is.
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
    EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kNewPrinter, QStringLiteral("选择的图片不可用！"), kEnd}));

    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    Type(*page, kE4Count, "1");
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    StopAndWait();
    const QStringList lines = Lines();
    ASSERT_TRUE(lines.contains(kStartDownload));
    EXPECT_EQ(lines.at(lines.indexOf(kStartDownload) - 1), QStringLiteral("设置成功！"));
    EXPECT_EQ(lines.at(lines.indexOf(kStartDownload) + 1), QStringLiteral("位图下载成功！"));
    EXPECT_EQ(usb.Received().count(kSmallDownload), 1);
    EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {500, 2000})); // after the download, then step 3
}

TEST_F(PosBitmapAutomationTimed, PosQ7SerialDownloadsBeforeItsOwnSettingsStepAndLogsEveryOpen)
{
    ModemLinesGuard guard;
    FakePrinter com;
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
    MakePage<CDialog_PosQ7>();
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    page->SetCheck(kDownloadBox, true);
    Type(*page, kE4Count, "1");
    page->SetCheck(kCom, true);
    const QByteArray batch = PageBatch();
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    StopAndWait();

    const QByteArray received = com.Received();
    const QByteArray lead = Gbk("----------------开始设置基本功能----------------\n\n\n\n\n\n");
    EXPECT_EQ(lead.size(), 54);
    EXPECT_LT(received.indexOf(kSmallDownload), received.indexOf(lead + batch));
    EXPECT_FALSE(received.contains(Gbk("设置成功！")));
    const QStringList entries = DayLog();
    // Pass 1 (open, download), pass 2 (open, settings), pass 3 (open, the COM test): every open logged.
    EXPECT_GE(entries.count(QStringLiteral("开COM口：COM3, isopen = 1\n")), 5);
    EXPECT_EQ(entries.count(QStringLiteral("******SetCommands")), 1);
    // No count x 500 on the first kind; 3000 ms after the accepted batch; 5000 after the port.
    const QList<int64_t> slept = SleepRecord::Sleeps();
    EXPECT_TRUE(InOrder(slept, {3000, 2000, 700, 2000, 5000})) << Listed(slept);
    EXPECT_FALSE(slept.contains(500)) << Listed(slept);
}

// POSQ7 writes "******SetCommands" into the day log before each printer's settings: printers
// passing one after another on a day at 57 and 3 each write the record of the day's counts, and a
// start after the run, stopped at the next printer's settings (that line behind the last record),
// carries on from the last record.
TEST_F(PosBitmapAutomationTimed, PosQ7RecordsCarryOnFromTheDaysCountsBehindItsSetCommandsLines)
{
    PlugUsb();
    log.StartDayWith(57, 3);
    MakePage<CDialog_PosQ7>();
    Type(*page, kE4Count, "1");
    Type(*page, CDialog_PosQ6::kDelay, "");
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    for (int n = 1; n <= 3; ++n) {
        // Counted, and done with its lines (the record is the last thing a pass writes).
        const QString counted = QStringLiteral("成功%1台").arg(n);
        ASSERT_TRUE(WaitFor([&] { return Text(1321) == counted && CounterLines(log).size() == n + 1; }, 30000))
            << n << ":\n" << Lines().join("\n").toStdString();
        // The next printer: unplugged, awaited, plugged; after the third, the run is stopped as
        // the fourth's settings are accepted, which counts nothing.
        tree.Remove("usb/lp0");
        ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("USB口  ")));
        if (n == 3)
            StopWhenListed(QStringLiteral("设置成功！"));
        tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.PtyPath());
    }
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000)) << Lines().join("\n").toStdString();
    EXPECT_EQ(Lines().last(), kEnd);
    EXPECT_EQ(Text(1321), QStringLiteral("成功3台"));
    EXPECT_EQ(Text(1322), QStringLiteral("失败0台"));
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Gbk("*成功:57,失败:3\n"), Gbk("*成功:58,失败:3\n"),
                                                    Gbk("*成功:59,失败:3\n"), Gbk("*成功:60,失败:3\n")}));
    QStringList starred; // the entries that start with '*', in order
    for (const QString& entry : DayLog())
        if (entry.startsWith(QLatin1Char('*')))
            starred << entry;
    EXPECT_EQ(starred.count(QStringLiteral("******SetCommands")), 4);
    EXPECT_EQ(starred.value(starred.size() - 1), QStringLiteral("******SetCommands"));
    EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{60, 3}));
    EXPECT_EQ(theDayLog.RestoreDayCounts(), (CDayLog::DayCounts{60, 3}));
}

TEST_F(PosBitmapAutomationTimed, PosQ6BitmapStepThatCannotOpenThePortIsTriedAgainEveryPass)
{
    FakePrinter printer;
    const QString pty = printer.OpenPty();
    tree.AddUsbPrinter(0, 0x0483, 0x5720, pty);
    MakePage<CDialog_PosQ6>();
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    page->SetCheck(kDownloadBox, true);
    Type(*page, kE4Count, "1");
    Type(*page, CDialog_PosQ6::kDelay, "");
    page->SetCheck(kUsb, true);
    RecordWhenListed();
    const QList<platform::Clock::TimePoint>& started = listedAt[kStartDownload];
    FailBitmapOpens(2, pty);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    StopAndWait();

    // Two passes gave up at once, the download still pending; the third downloaded.
    const QStringList lines = Lines();
    const QString openFailed = QStringLiteral("设置开端口失败!");
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("设置成功！")), 7),
              QStringList({QStringLiteral("设置成功！"), kStartDownload, openFailed, kStartDownload, openFailed,
                           kStartDownload, kDownloaded}));
    ASSERT_EQ(started.size(), 3);
    for (int i = 1; i < 3; ++i) // no 60 s wait after a failed open, only the next pass's 3000 ms
        EXPECT_LT(started[i] - started[i - 1], platform::Clock::Scaled(60000)) << i;
    EXPECT_EQ(SleepRecord::Sleeps().count(3000), 3) << Listed(SleepRecord::Sleeps());
    EXPECT_EQ(printer.Received().count(kSmallDownload), 1);
    // The retries count nothing; the printer passed.
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_EQ(Text(1322), QStringLiteral("失败0台"));
    EXPECT_FALSE(DayLog().contains(openFailed));
}

TEST_F(PosBitmapAutomationTimed, PosQ6ParallelPrinterGetsItsBitmapAndEnterEndsTheRemovalWait)
{
    FakePrinter lpt;
    ASSERT_TRUE(PlugLpt(lpt));
    MakePage<CDialog_PosQ6>();
    EXPECT_FALSE(page->ButtonCtrl(kLpt)->isHidden());
    Click(*page, kLpt);
    ASSERT_TRUE(page->IsChecked(kLpt));
    EXPECT_FALSE(page->IsChecked(kUsb));
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    page->SetCheck(kDownloadBox, true);
    Type(*page, kE4Count, "1");
    Type(*page, CDialog_PosQ6::kDelay, "");
    BoxRecorder boxes;
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("请按回车键"), 30000));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.at(lines.indexOf(QStringLiteral("请按回车键")) - 1).startsWith(QStringLiteral("耗时: ")));
    EXPECT_EQ(lines.at(lines.indexOf(kStartDownload) + 1), kDownloaded);
    EXPECT_EQ(lpt.Received().count(kSmallDownload), 1);
    // 4000 ms after the accepted batch, the gate, the 3000 ms before the download, step 3.
    EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {4000, 2000, 3000, 2000})) << Listed(SleepRecord::Sleeps());
    // The printer stays: polls of 1000 ms until Enter.
    const qsizetype before = SleepRecord::Sleeps().size();
    ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().mid(before).count(1000) >= 2; }, 30000));
    ASSERT_NO_FATAL_FAILURE(PressEnterAndExpectTheNextPrinter());
    StopAndWait();
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(PosBitmapAutomationTimed, PosQ6StopInTheParallelPrintTestLetsItEndAndCountsThePrinter)
{
    const QByteArray kindBanner = Gbk("------------------开始LPT口调试-----------------\n\n\n\n\n\n");
    const QByteArray successAndCut = Gbk("----------------打印测试成功----------------\n\n") + QByteArray("\x1D\x56\x42\x00", 4);
    const QByteArray counterReset("\x1D\x67\x30\x00\x14\x00\x1D\x67\x30\x00\x32\x00", 12);
    const QByteArray selfTest("\x1D\x28\x41\x02\x00\x00\x02", 7);
    FakePrinter lpt;
    ASSERT_TRUE(PlugLpt(lpt));
    MakePage<CDialog_PosQ6>();
    Click(*page, kLpt);
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    page->SetCheck(kDownloadBox, true);
    ASSERT_EQ(page->EditCtrl(kE4Count)->text(), QStringLiteral("20"));
    ASSERT_FALSE(page->EditCtrl(CDialog_PosQ6::kDelay)->text().isEmpty()); // its delay, cut by the stop
    RecordWhenListed();
    StopWhenListed(QStringLiteral("                开始LPT口调试"));
    Click(*page, kStart);
    ASSERT_NO_FATAL_FAILURE(ExpectCountedThenEnded(
        {QStringLiteral("完成一台打印机调试"), QStringLiteral("等待更换新设备......")}, Gbk("*成功:1,失败:0\n"),
        {QStringLiteral("请按回车键")}));
    // The download went before the tests; the test ran whole: its banner, the pages, the success
    // banner and cut, the counter reset and the self-test, the last bytes.
    const QByteArray tail = successAndCut + counterReset + selfTest;
    EXPECT_TRUE(WaitFor([&] { return lpt.Received().endsWith(tail); })) << Hex(lpt.Received().right(64));
    const QByteArray received = lpt.Received();
    EXPECT_EQ(received.count(kSmallDownload), 1);
    EXPECT_LT(received.indexOf(kSmallDownload), received.indexOf(kindBanner));
    EXPECT_EQ(received.count(kindBanner), 1);
    EXPECT_EQ(received.count(Gbk("Print Test OK...打印测试通过")), 20);
    EXPECT_EQ(received.count(tail), 1);
    // Its pauses whole: 20 x 700 ms after the pages, 2000 after the cut, 20 x 500, 2000 after the port.
    EXPECT_GE(ListedUntilCounted(QStringLiteral("                开始LPT口调试")), platform::Clock::Scaled(28000));
}

TEST_F(PosBitmapAutomationTimed, PosE4OperatorsSetAfterARunShowsTheWaitBoxAndTheResult)
{
    PlugUsb();
    MakePage<CDialog_POSE4>();
    ASSERT_NO_FATAL_FAILURE(ChooseBitmap(Small()));
    page->SetCheck(kDownloadBox, true);
    page->SetCheck(kUsb, true);
    Click(*page, kDefaultSettings); // something for the Set to send
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(kDownloaded, 30000));
    StopAndWait();
    EXPECT_FALSE(page->m_bAutomationJob.load());
    const QStringList runLines = Lines();

    const int entry = static_cast<int>(ComboItems(*page, 1000).indexOf(QStringLiteral("USB1")));
    ASSERT_GE(entry, 0) << ComboItems(*page, 1000).join("|").toStdString();
    Choose(*page, 1000, entry);
    const QByteArray batch = PageBatch();
    usb.ClearRecords();
    BoxRecorder boxes;
    {
        const WaitBoxProbe probe;
        Click(*page, 1030); // returns when the wait box has closed and the result box was answered
        EXPECT_TRUE(probe.Text().startsWith(QStringLiteral("正在设置."))) << probe.Text().toStdString();
    }
    ASSERT_EQ(boxes.Texts(), QStringList({QStringLiteral("设置完成！")}));
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_TRUE(usb.WaitForReceived(static_cast<int>(batch.size()), 1000));
    EXPECT_TRUE(usb.Received().contains(batch)) << Hex(usb.Received());
    EXPECT_EQ(Lines(), runLines); // nothing of the job went to the run's list
    ExpectIdle(*page);
}
