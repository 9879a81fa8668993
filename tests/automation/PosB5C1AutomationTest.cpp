// The production run of the 76 mm impact page POSB5 (no count, the NV bitmap and a cut-and-drawer
// packet in place of the logo and the pages, the test bitmap after a rejected batch, the stages
// marked in the day log) and of the 80 mm page POSC1 (no network, wide test data).
#include "tests/automation/AutomationRunTest.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosB5.h"
#include "pages/pos/CDialog_PosC1.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace automationtest;

namespace {

constexpr int kC1Count = 1076;
const QByteArray kPaperPresent("\x12", 1);
const QByteArray kNvLogo("\x1C\x50\x00", 3);
const QByteArray kCutAndDrawers("\x1D\x56\x42\x00\x1D\x69\x20\x1B\x70\x00\x32\x32\x1B\x70\x01\x32\x32\x0A", 18);
const QByteArray kCut("\x1D\x56\x42\x00", 4);
const QByteArray kCounterReset("\x1D\x67\x30\x00\x14\x00\x1D\x67\x30\x00\x32\x00", 12);
const QByteArray kSelfTest("\x1D\x28\x41\x02\x00\x00\x02", 7);
const QByteArray kTestPage = Gbk("Print Test OK...打印测试通过");
const QString kMarker = QStringLiteral("----POSB5--------");

// Five glyph lines and five letter lines of `columns`, each with CR LF.
QByteArray GlyphLine(int columns)
{
    QByteArray line;
    for (int i = 0; i < columns / 2; ++i)
        line += QByteArray("\xCB\xBC", 2);
    return line + "\r\n";
}

QByteArray LetterLine(int columns)
{
    return QByteArray(columns, 'a') + "\r\n";
}

// Each sleep of the run with the type of the page's port (open or PORT_NONE) as it began.
class PortAtSleep {
public:
    explicit PortAtSleep(const CommonUtils& port)
    {
        Port() = &port;
        platform::Clock::SetSleepObserver(&Record);
    }
    ~PortAtSleep()
    {
        platform::Clock::SetSleepObserver(nullptr);
        std::lock_guard<std::mutex> lock(Lock());
        Store().clear();
    }
    PortAtSleep(const PortAtSleep&) = delete;
    PortAtSleep& operator=(const PortAtSleep&) = delete;

    static QList<std::pair<int64_t, int>> Sleeps()
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Store();
    }
    static QList<int64_t> Lengths()
    {
        QList<int64_t> out;
        for (const auto& s : Sleeps())
            out << s.first;
        return out;
    }

private:
    static void Record(int64_t ms)
    {
        const CommonUtils* port = Port().load();
        const int type = port ? port->m_portType.load() : PORT_NONE;
        std::lock_guard<std::mutex> lock(Lock());
        Store().append({ms, type});
    }
    static std::atomic<const CommonUtils*>& Port()
    {
        static std::atomic<const CommonUtils*> port{nullptr};
        return port;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static QList<std::pair<int64_t, int>>& Store()
    {
        static QList<std::pair<int64_t, int>> sleeps;
        return sleeps;
    }
};

class PosB5C1AutomationTimed : public AutomationRunTest {
protected:
    // The day-log entries from the first marker of the print test to the counter line after it.
    QStringList StageMarkers() const
    {
        QStringList out;
        for (const QString& e : log.Entries())
            if (e.startsWith(kMarker))
                out << e.mid(kMarker.size());
        return out;
    }
    // Writes a two-colour BMP at the Windows path `windowsPath`.
    static void WriteBitmap(const char* windowsPath, const testbmp::Shape& shape)
    {
        const QString path = platform::MapWindowsPath(QString::fromUtf8(windowsPath));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
    }
};

} // namespace

TEST_F(PosB5C1AutomationTimed, PosB5UsbPrinterPassesWithTheNvBitmapThePacketAndTheStagesInTheDayLog)
{
    const SleepRecord sleeps;
    PlugUsb();
    MakePage<CDialog_PosB5>();
    // No count: an empty count text stops nothing, and the page's 1039 (the start offset) is no count.
    page->m_strTestCount.clear();
    const bool offsetEnabled = page->GetDlgItem(1039)->isEnabled();
    page->SetCheck(kUsb, true);
    const QByteArray batch = PageBatch();
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    EXPECT_EQ(page->GetDlgItem(1039)->isEnabled(), offsetEnabled); // not locked as a count
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 1000}); }, 30000));

    // The gate, 2000 ms after the cut, the counter reset's 1000 ms reply delay and 1000 ms on the
    // first kind (no count), 2000 ms after the port's test, 15000 ms after the counter line, then
    // polls of 1000 ms.
    const QList<int64_t> slept = SleepRecord::Sleeps();
    EXPECT_TRUE(InOrder(slept, {2000, 2000, 1000, 1000, 2000, 15000, 1000})) << Listed(slept);
    EXPECT_FALSE(slept.contains(10000)) << Listed(slept);
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("清走纸距离")));
    EXPECT_FALSE(lines.contains(QStringLiteral("清切刀走纸")));
    EXPECT_FALSE(lines.contains(QStringLiteral("请按回车键")));
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));

    const QByteArray received = usb.Received();
    EXPECT_EQ(Hex(received), Hex(ReadFixture("../automation/posb5_usb_pass.hex")));
    EXPECT_TRUE(received.contains(batch));
    const QByteArray settingsBanner = Gbk("---------------设置成功！---------------\n\n");
    const QByteArray kindBanner = Gbk("--------------开始USB口调试-------------\n\n");
    const QByteArray successBanner = Gbk("------------打印测试成功------------\n");
    ExpectPieces(received, {
                               {"settings banner", settingsBanner, 42, 1},
                               {"kind banner", kindBanner, 42, 1},
                               {"glyph line", GlyphLine(40), 42, 5},
                               {"letter line", LetterLine(40), 42, 5},
                               {"NV bitmap 0", kNvLogo, 3, 1},
                               {"cut and drawers", kCutAndDrawers, 18, 1},
                               {"success banner and cut", successBanner + kCut, 41, 1},
                           });
    EXPECT_FALSE(received.contains(kTestPage));
    EXPECT_LT(received.indexOf(LetterLine(40) + kNvLogo + kCutAndDrawers + kProcessIdRequest), received.indexOf(successBanner));

    // The stages of the test in the day log, before the printer's counter line.
    EXPECT_EQ(StageMarkers(), QStringList({"PrintAdvanceTest", "DownloadAndPrint", "PrintTestWithoutPrompt",
                                           QStringLiteral("查询打印任务完成"), "PrintTestSuccess"}));
    const QStringList entries = log.Entries();
    const qsizetype counter = std::find_if(entries.begin(), entries.end(),
                                           [](const QString& e) { return e.startsWith(QStringLiteral("*成功:")); })
                              - entries.begin();
    EXPECT_LT(entries.indexOf(kMarker + "PrintTestSuccess"), counter);
    StopAndWait();
}

TEST_F(PosB5C1AutomationTimed, PosB5BatchWaitsThreeSecondsAfterTheOpenAndStopEndsThatPause)
{
    // At this scale the 3000 ms are 750 ms of real time: the test sees the paper check well inside.
    const ScaledTime slower(0.25);
    for (const bool stopInPause : {false, true}) {
        SCOPED_TRACE(stopInPause ? "stopped in the pause" : "the batch sent");
        FakePrinter printer;
        printer.ReplyTo(kPaperRequest, kPaperPresent); // answered at once: the pause follows
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_PosB5>();
        page->SetCheck(kUsb, true);
        const QByteArray batch = PageBatch();
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return printer.Received() == kPaperRequest; }, 30000));
        const auto openedBy = platform::Clock::Now();
        if (stopInPause) {
            const auto inPause = openedBy + platform::Clock::Scaled(1000);
            WaitFor([&] { return platform::Clock::Now() >= inPause; });
            ASSERT_EQ(printer.Received(), kPaperRequest);
            ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
            EXPECT_EQ(printer.Received(), kPaperRequest); // the batch never went out
        } else {
            ASSERT_TRUE(WaitFor([&] { return printer.Received().contains(batch); }, 30000));
            EXPECT_GE(platform::Clock::Now() - openedBy, platform::Clock::Scaled(3000) - std::chrono::milliseconds(50));
            StopAndWait();
        }
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosB5C1AutomationTimed, PosB5ParallelPrinterPromptsForEnterAfterTheLongPauseAndTheBannerWaits4000Ms)
{
    const SleepRecord sleeps;
    FakePrinter lpt;
    ASSERT_TRUE(PlugLpt(lpt));
    MakePage<CDialog_PosB5>();
    EXPECT_FALSE(page->ButtonCtrl(kLpt)->isHidden()); // all four kinds are the page's
    Click(*page, kLpt);
    ASSERT_TRUE(page->IsChecked(kLpt));
    const QByteArray batch = PageBatch();
    BoxRecorder boxes;
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("请按回车键"), 30000));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.at(lines.indexOf(QStringLiteral("请按回车键")) - 1).startsWith(QStringLiteral("耗时: ")));
    // 4000 ms after the accepted batch, before its banner; then the gate.
    EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {4000, 2000})) << Listed(SleepRecord::Sleeps());
    const QByteArray received = lpt.Received();
    const QByteArray banner = Gbk("---------------设置成功！---------------\n\n");
    EXPECT_LT(received.indexOf(batch), received.indexOf(banner));
    // The parallel kind: no completion query, so no stage of it in the day log.
    EXPECT_EQ(StageMarkers(), QStringList({"PrintAdvanceTest", "DownloadAndPrint", "PrintTestWithoutPrompt",
                                           "PrintTestSuccess"}));
    EXPECT_FALSE(received.contains(kProcessIdRequest));

    // The printer stays listed: 15000 ms, then polls of 1000 ms until Enter.
    ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 1000, 1000}); }, 30000));
    ASSERT_NO_FATAL_FAILURE(PressEnterAndExpectTheNextPrinter());
    StopAndWait();
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(PosB5C1AutomationTimed, PosB5RejectedBatchCountsAFailureAndPutsTheTestBitmapIntoSlot0)
{
    // A 16 x 2 bitmap: black is palette entry 0, so the printer's bytes are the stored ones
    // inverted, top row first.
    testbmp::Shape small;
    small.width = 16;
    small.height = 2;
    small.pixel = [](int r, int i) { return static_cast<uint8_t>(i == 0 ? (r ? 0xF0 : 0x0F) : i == 1 ? (r ? 0xAA : 0x55) : 0); };
    const QByteArray smallDownload("\x1B\x09\x1B\xFE\x00\x02\x00\x02\x00\x0F\x55\xF0\xAA\x1B\x15", 15);
    // Over the 100000-byte buffer (1000 bytes a row): the size limits are waived as shipped.
    testbmp::Shape large;
    large.width = 8000;
    large.height = 101;

    struct Case {
        const char* name;
        const testbmp::Shape* bitmap; // null: no file
        QByteArray download;          // what follows the refused batch (empty: nothing)
        QString box;                  // the box the check or the build shows (empty: none)
    };
    const Case cases[] = {
        {"Test76.bmp there", &small, smallDownload, {}},
        {"no Test76.bmp", nullptr, {}, QStringLiteral("图片不可用！")},
        {"Test76.bmp over the buffer", &large, {}, QStringLiteral("图片数据超过下载缓冲区（100000字节），无法下载！")},
    };
    const QString bitmapPath = platform::MapWindowsPath(R"(C:\Temp\Test76.bmp)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bitmapPath);
        if (c.bitmap) {
            ASSERT_NO_FATAL_FAILURE(WriteBitmap(R"(C:\Temp\Test76.bmp)", *c.bitmap));
        }
        const SleepRecord sleeps;
        FakePrinter printer;
        // The first batch is answered "ERROR"; the next pass's is taken.
        printer.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {},
                         .delayMs = 0, .minBytes = 1, .once = true});
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_PosB5>();
        page->SetCheck(kUsb, true);
        const QByteArray batch = PageBatch();
        BoxRecorder boxes;
        const QByteArray banner = Gbk("---------------设置成功！---------------\n\n");
        const int dayFailures = theDayLog.DayCountsNow().failures;
        Click(*page, kStart);
        ASSERT_TRUE(WaitForLine(QStringLiteral("设置成功！"), 30000));
        StopAndWait();
        // Written before the line was added; read by the printer in its own time.
        ASSERT_TRUE(WaitFor([&] { return printer.Received().contains(banner); }));

        EXPECT_EQ(Lines().count(QStringLiteral("设置失败，重试")), 1);
        EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
        EXPECT_EQ(theDayLog.DayCountsNow().failures, dayFailures + 1);
        EXPECT_EQ(boxes.Texts(), c.box.isEmpty() ? QStringList() : QStringList({c.box}));
        // 1000 ms after the refusal, 2000 ms after the download (or its refusal), then the next pass.
        EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {1000, 2000})) << Listed(SleepRecord::Sleeps());
        EXPECT_EQ(page->m_strBitmapPath, QStringLiteral(R"(C:\Temp\Test76.bmp)"));
        EXPECT_TRUE(printer.Received().startsWith(kPaperRequest + batch + c.download + kPaperRequest + batch + banner))
            << Hex(printer.Received());
        page.reset();
        tree.Remove("usb/lp0");
    }
    QFile::remove(bitmapPath);
}

TEST_F(PosB5C1AutomationTimed, PosB5StopInThePauseAfterTheCounterLineEndsWithin100Ms)
{
    const SleepRecord sleeps;
    PlugUsb();
    MakePage<CDialog_PosB5>();
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().contains(15000); }, 30000));
    ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
}

TEST_F(PosB5C1AutomationTimed, PosB5StopInThePrintTestsLetsThemEndAndCountsThePrinter)
{
    PlugUsb();
    MakePage<CDialog_PosB5>();
    page->m_strTestCount.clear(); // as in the pass above: its transcript
    page->SetCheck(kUsb, true);
    ASSERT_NO_FATAL_FAILURE(StopInTheTestsAndExpectThePass(usb, QStringLiteral("打印测试"), Gbk("*成功:1,失败:0\n"),
                                                           "../automation/posb5_usb_pass.hex"));
    // Every stage of the test marked, before the counter line; its pauses whole (2000 ms after the
    // cut, 1000 ms on the first kind, 2000 ms after the port).
    EXPECT_EQ(StageMarkers(), QStringList({"PrintAdvanceTest", "DownloadAndPrint", "PrintTestWithoutPrompt",
                                           QStringLiteral("查询打印任务完成"), "PrintTestSuccess"}));
    EXPECT_GE(ListedUntilCounted(QStringLiteral("打印测试")), platform::Clock::Scaled(5000));
}

TEST_F(PosB5C1AutomationTimed, PosC1UsbPrinterSetsInTheLoopWithoutTheNetworkAndTestsWideWithItsCount)
{
    PlugUsb();
    // A network printer and its web page on the loopback, which the page never reaches.
    ASSERT_EQ(net.ListenTcp("127.0.8.11", 9100), 9100);
    const bool webUp = web.Start("127.0.8.11", 80);
    MakePage<CDialog_PosC1>();
    const PortAtSleep sleeps(page->m_port);
    Type(*page, kC1Count, "2");
    page->SetCheck(kUsb, true);
    const QByteArray batch = PageBatch();
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    EXPECT_FALSE(page->GetDlgItem(kC1Count)->isEnabled()); // the count is locked
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return InOrder(PortAtSleep::Lengths(), {15000, 1000}); }, 30000));
    ExpectOnePassListed("USB");
    StopAndWait();

    EXPECT_EQ(progress.mid(0, 10), QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // The gate with the port closed; 2000 ms after the cut, the counter reset's 1000 ms reply delay
    // and the count's 1000 ms on the first kind, 2000 ms after the port's test; 15000 ms after the
    // counter line, polls of 1000 ms.
    const QList<std::pair<int64_t, int>> slept = PortAtSleep::Sleeps();
    const auto gate = std::find_if(slept.begin(), slept.end(), [](const auto& s) { return s.first == 2000; });
    ASSERT_NE(gate, slept.end());
    EXPECT_EQ(gate->second, PORT_NONE);
    EXPECT_TRUE(InOrder(PortAtSleep::Lengths(), {2000, 2000, 1000, 1000, 2000, 15000, 1000}))
        << Listed(PortAtSleep::Lengths());

    const QByteArray received = usb.Received();
    EXPECT_EQ(Hex(received), Hex(ReadFixture("../automation/posc1_usb_pass.hex")));
    const QByteArray settingsBanner = Gbk("-------------------设置成功！-------------------\n\n\n\n\n\n");
    const QByteArray successBanner = Gbk("----------------打印测试成功----------------\n\n");
    ExpectPieces(received, {
                               {"batch and settings banner", batch + settingsBanner, static_cast<int>(batch.size()) + 54, 1},
                               {"kind banner", Gbk("------------------开始USB口调试-----------------\n\n\n\n\n\n"), 54, 1},
                               {"glyph line", GlyphLine(48), 50, 5},
                               {"letter line", LetterLine(48), 50, 5},
                               {"success banner and cut", successBanner + kCut, 50, 1},
                           });
    EXPECT_EQ(received.count(kTestPage), 2);
    EXPECT_LT(received.lastIndexOf(kTestPage), received.indexOf(successBanner));
    EXPECT_LT(received.indexOf(successBanner + kCut), received.indexOf(kCounterReset));
    EXPECT_LT(received.indexOf(kCounterReset), received.indexOf(kSelfTest));

    EXPECT_EQ(net.Connections(), 0);
    if (webUp) {
        EXPECT_TRUE(web.Requests().empty());
    }
}

TEST_F(PosB5C1AutomationTimed, PosC1AsksForNoAddressFindsNoNetworkAndNeedsItsCount)
{
    PlugUsb();
    ASSERT_EQ(net.ListenTcp("127.0.8.12", 9100), 9100);
    MakePage<CDialog_PosC1>();
    ASSERT_TRUE(page->ButtonCtrl(kNet)->isHidden());
    ASSERT_TRUE(page->ButtonCtrl(kLpt)->isHidden());

    // The hidden network box ticked: no address is asked for, and "NET" is never found.
    page->SetCheck(kUsb, true);
    page->SetCheck(kNet, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("NET口  ")));
    StopAndWait();
    EXPECT_FALSE(Lines().contains(QStringLiteral("IP地址为空！")));
    EXPECT_EQ(net.Connections(), 0);
    EXPECT_TRUE(usb.Received().isEmpty());

    // An empty count ends the run at once.
    page->SetCheck(kNet, false);
    Type(*page, kC1Count, "");
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
    EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kNewPrinter, QStringLiteral("次数不能为空！"), kEnd}));
    EXPECT_TRUE(page->GetDlgItem(kC1Count)->isEnabled());
    EXPECT_TRUE(usb.Received().isEmpty());
}
