// The production run of the portable K-series pages: USB alone, no network, the pauses before
// and after the batch and after the counter line, banners and test lines per form, pages without a
// cut after the success banner, the form feed after the self-test, the test lines of K83 and K85
// by their paper width, and the panel the run locks.
#include "tests/automation/PortableAutomationTest.h"

#include "automation/AutomationForm.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_k/CDialog_PortableF66.h"
#include "pages/portable_label_k/CDialog_PortableK14.h"
#include "pages/portable_label_k/CDialog_PortableK37.h"
#include "pages/portable_label_k/CDialog_PortableK38.h"
#include "pages/portable_label_k/CDialog_PortableK49.h"
#include "pages/portable_label_k/CDialog_PortableK52.h"
#include "pages/portable_label_k/CDialog_PortableK60.h"
#include "pages/portable_label_k/CDialog_PortableK71.h"
#include "pages/portable_label_k/CDialog_PortableK83.h"
#include "pages/portable_label_k/CDialog_PortableK85.h"
#include "pages/portable_label_k/CDialog_PortableK86.h"

#include <QAbstractButton>

using namespace automationtest;
using namespace portableautomation;

namespace {

constexpr int kKCount = 1076, kPaperWidth = 1304, kPowerOff = 1054;
// The "Print Test OK" page `n`.
QByteArray TestPage(int n)
{
    return Gbk(QStringLiteral("          <%1>\r\nPrint Test OK...打印测试通过\r\n").arg(n).toUtf8().constData());
}

class PortableKAutomationTimed : public AutomationRunTest {
protected:
    // Once Start was clicked: one printer on USB run to its count, until the removal wait polls.
    void WaitForTheRemovalWait()
    {
        ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 60000));
        ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
        // The removal wait has begun: its first poll follows the 15000 ms pause.
        ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 2000}); }, 30000));
    }
    // The panel as the run leaves it (running) or gives it back: Start, Stop, U口, the item boxes,
    // the count and Default Settings; the settings box is never switched.
    void ExpectPanel(bool running, std::initializer_list<int> items, int settingsItem)
    {
        EXPECT_EQ(page->GetDlgItem(kStart)->isEnabled(), !running);
        EXPECT_EQ(page->GetDlgItem(kStop)->isEnabled(), running);
        for (int id : {kUsb, kKCount, kDefaultSettings})
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), !running) << id;
        for (int id : items)
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), !running) << id;
        EXPECT_FALSE(page->GetDlgItem(settingsItem)->isEnabled());
        EXPECT_TRUE(page->IsChecked(settingsItem));
    }

    const SleepRecord sleeps;
};

} // namespace

TEST_F(PortableKAutomationTimed, K60PrinterPassesWithItsTranscriptAndPausesThenWaitsForRemoval)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
    usb.ReplyTo(kPaperRequest, QByteArray("\x12", 1)); // paper present, answered at once
    PlugUsb();
    MakePage<CDialog_PortableK60>();
    QFile::remove(logoPath); // loaded by the page's constructor; no other page finds it
    Type(*page, kKCount, "3");
    // The auto power-off item: the batch waits 3000 ms on the open port before it is written.
    Choose(*page, kPowerOff, 1);
    const QByteArray batch = PageBatch();
    const auto startedBy = platform::Clock::Now();
    Click(*page, kStart);
    // The pause before the settings and the batch's own pause.
    ASSERT_TRUE(WaitFor([&] { return usb.Received().contains(batch); }, 30000));
    EXPECT_GE(platform::Clock::Now() - startedBy, platform::Clock::Scaled(6000));
    ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
    ExpectOnePassListed("USB");
    StopAndWait();
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Gbk("*成功:1,失败:0\n")}));
    EXPECT_FALSE(Lines().contains(QStringLiteral("请按回车键")));

    // Pass 1: 3000 ms before the settings, the batch's reply delay of 1000 ms, 3000 ms after the
    // accepted batch, the 2000 ms of step 3. Pass 2: the counter reset's reply delay, the count's
    // 1500 ms, 2000 ms after the port's test, 15000 ms before the removal wait, its polls.
    const QList<int64_t> slept = Lasting(SleepRecord::Sleeps());
    EXPECT_EQ(slept.mid(0, 8), QList<int64_t>({3000, 1000, 3000, 2000, 1000, 1500, 2000, 15000})) << Listed(slept);
    const QByteArray received = usb.Received();
    EXPECT_EQ(Hex(received), Hex(ReadFixture("../automation/k60_usb_pass.hex")));
    EXPECT_TRUE(received.contains(batch));
    ExpectPieces(received, {
                               {"settings banner", Banner(19, "设置成功！", 19, 6), 54, 1},
                               {"kind banner", Banner(17, "开始USB口调试", 18, 6), 54, 1},
                               {"glyph line", GlyphLine(24), 50, 5},
                               {"letter line", LetterLine(48), 50, 5},
                               {"success banner", Banner(16, "打印测试成功", 16, 2), 46, 1},
                               {"cut", kCut, 4, 3},
                           });
    EXPECT_TRUE(received.contains(Banner(16, "打印测试成功", 16, 2) + kCounterReset + kSelfTest + kFormFeed));
}

TEST_F(PortableKAutomationTimed, EachFormPrintsItsBannersLinesPagesAndPauses)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        int widthIndex; // the paper width of 1304 (-1: the page has none to choose)
        const char* count;
        QByteArray settingsBanner, kindBanner, successBanner;
        int glyphs, letters;
        bool tailAndDrawer;
        QByteArray afterSelfTest;
        QList<int64_t> sleeps; // the lasting ones, until the removal wait
    };
    const auto k60 = [this] { MakePage<CDialog_PortableK60>(); };
    const auto k14 = [this] { MakePage<CDialog_PortableK14>(); };
    const auto k83 = [this] { MakePage<CDialog_PortableK83>(); };
    const auto k85 = [this] { MakePage<CDialog_PortableK85>(); };
    const auto k86 = [this] { MakePage<CDialog_PortableK86>(); };
    const QByteArray k60Settings = Banner(19, "设置成功！", 19, 6), k60Kind = Banner(17, "开始USB口调试", 18, 6),
                     k60Success = Banner(16, "打印测试成功", 16, 2);
    const QByteArray wideSettings = Banner(27, "设置成功！", 28, 6), wideKind = Banner(25, "开始USB口调试", 23, 6),
                     wideSuccess = Banner(26, "打印测试成功", 27, 2);
    const Case cases[] = {
        {"K60", k60, -1, "1", k60Settings, k60Kind, k60Success, 24, 48, true, kFormFeed,
         {3000, 1000, 3000, 2000, 1000, 500, 2000, 15000}},
        {"K14", k14, -1, "2", Banner(11, "设置成功！", 11, 6), Banner(10, "开始USB口调试", 9, 6),
         Banner(8, "打印测试成功", 8, 2), 16, 32, false, {}, {1000, 3000, 1000, 1000, 2000, 15000}},
        // Three pages, no count pause: 1000 ms after the success banner, 5000 ms after the self-test.
        {"K83 112mm", k83, 0, "3", wideSettings, wideKind, wideSuccess, 34, 68, true, {},
         {5000, 1000, 3000, 2000, 1000, 1000, 5000, 2000, 15000}},
        {"K83 100mm", k83, 1, "1", wideSettings, wideKind, wideSuccess, 32, 64, true, {},
         {5000, 1000, 3000, 2000, 1000, 1000, 5000, 2000, 15000}},
        {"K83 58mm", k83, 3, "1", wideSettings, wideKind, wideSuccess, 16, 32, true, {},
         {5000, 1000, 3000, 2000, 1000, 1000, 5000, 2000, 15000}},
        {"K83 44mm", k83, 4, "1", wideSettings, wideKind, wideSuccess, 16, 32, true, {},
         {5000, 1000, 3000, 2000, 1000, 1000, 5000, 2000, 15000}},
        // No pause before the tests.
        {"K85 100mm", k85, 1, "1", wideSettings, wideKind, wideSuccess, 33, 66, true, kFormFeed,
         {5000, 1000, 3000, 1000, 500, 2000, 15000}},
        {"K85 80mm", k85, 2, "1", wideSettings, wideKind, wideSuccess, 24, 48, true, kFormFeed,
         {5000, 1000, 3000, 1000, 500, 2000, 15000}},
        // No width combo: 68 columns always.
        {"K86", k86, -1, "1", wideSettings, wideKind, wideSuccess, 34, 68, true, kFormFeed,
         {5000, 1000, 3000, 1000, 500, 2000, 15000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepRecord::Clear();
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        c.make();
        if (c.widthIndex >= 0)
            Choose(*page, kPaperWidth, c.widthIndex);
        Type(*page, kKCount, c.count);
        Click(*page, kStart);
        ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
        StopAndWait();
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));

        const QByteArray received = printer.Received();
        const int pages = QByteArray(c.count).toInt();
        ExpectPieces(received, {
                                   {"settings banner", c.settingsBanner, static_cast<int>(c.settingsBanner.size()), 1},
                                   {"kind banner", c.kindBanner, static_cast<int>(c.kindBanner.size()), 1},
                                   {"glyph line", GlyphLine(c.glyphs), c.glyphs * 2 + 2, 5},
                                   {"letter line", LetterLine(c.letters), c.letters + 2, 5},
                                   {"success banner", c.successBanner, static_cast<int>(c.successBanner.size()), 1},
                               });
        // Every page cut; the feed tail and drawer kick after the last page where the form has them;
        // no cut after the success banner.
        for (int n = 1; n <= pages; ++n)
            EXPECT_TRUE(received.contains(TestPage(n) + kCut)) << n;
        EXPECT_FALSE(received.contains(TestPage(pages + 1)));
        EXPECT_EQ(received.contains(TestPage(pages) + kCut + kTailAndDrawer), c.tailAndDrawer);
        EXPECT_EQ(received.count(kCut), pages);
        // What follows the self-test request, then the port is closed.
        EXPECT_TRUE(received.endsWith(kCounterReset + kSelfTest + c.afterSelfTest)) << Hex(received.right(40));
        EXPECT_EQ(Lasting(SleepRecord::Sleeps()).mid(0, c.sleeps.size()), c.sleeps)
            << Listed(SleepRecord::Sleeps());
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PortableKAutomationTimed, UntickedUsbOrAnEmptyCountEndsTheRunAndNoAddressIsEverAskedFor)
{
    PlugUsb();
    // A network printer on the loopback, which the page never reaches.
    ASSERT_EQ(net.ListenTcp("127.0.8.21", 9100), 9100);
    MakePage<CDialog_PortableK60>();
    ASSERT_TRUE(page->IsChecked(kUsb)); // ticked by the page's initialisation
    struct Case {
        const char* name;
        bool usb;
        const char* count;
        QString verdict;
    };
    const Case cases[] = {
        {"U口 unticked", false, "1", QStringLiteral("请选择通信口！")},
        {"empty count", true, "", QStringLiteral("次数不能为空！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->SetCheck(kUsb, c.usb);
        Type(*page, kKCount, c.count);
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return !Running(); }));
        EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kNewPrinter, c.verdict, kEnd}));
        EXPECT_TRUE(page->GetDlgItem(kStart)->isEnabled());
    }
    // The hidden network box ticked as well: no address is asked for and "NET" is never found.
    page->SetCheck(kUsb, true);
    page->SetCheck(kNet, true);
    Type(*page, kKCount, "1");
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("NET口  ")));
    StopAndWait();
    EXPECT_FALSE(Lines().contains(QStringLiteral("IP地址为空！")));
    EXPECT_EQ(net.Connections(), 0);
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PortableKAutomationTimed, OnlyRemovalOrStopEndsTheRemovalWaitAndStopEndsThePauseBeforeItAtOnce)
{
    PlugUsb();
    MakePage<CDialog_PortableK60>();
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 2000}); }, 60000));
    // Enter sets nothing on these pages: the wait goes on, poll after poll.
    page->OnEnterKeyPress();
    page->OnEnterKeyRelease();
    EXPECT_EQ(page->EnterPressed(), 0);
    const qsizetype polled = SleepRecord::Sleeps().size();
    ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().mid(polled).count(2000) >= 2; }));
    EXPECT_TRUE(Lines().last().startsWith(QStringLiteral("耗时: "))) << Lines().join("\n").toStdString();
    // Removed: the next printer.
    tree.Remove("usb/lp0");
    ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("USB口  ")));
    StopAndWait();

    // Stop in the 15000 ms after the counter line ends the run within 100 ms, its port closed.
    SleepRecord::Clear();
    PlugUsb();
    MakePage<CDialog_PortableK14>();
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().contains(15000); }, 60000));
    ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
}

TEST_F(PortableKAutomationTimed, ClosingThePageDuringTheTestsEndsTheRunAtOnce)
{
    PlugUsb();
    MakePage<CDialog_PortableK83>();
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("打印测试"), 60000));
    QElapsedTimer real;
    real.start();
    page.reset();
    EXPECT_LT(real.elapsed(), 1000);
    EXPECT_TRUE(CounterLines(log).isEmpty()); // a test cut short counts nothing
}

TEST_F(PortableKAutomationTimed, BatchAnsweredErrorCountsAFailureAndIsSentAgainWithoutABannerBetween)
{
    // The first batch is answered "ERROR"; the next pass's is taken.
    usb.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    PlugUsb();
    MakePage<CDialog_PortableK60>();
    Choose(*page, kPowerOff, 1);
    const QByteArray batch = PageBatch();
    const QByteArray banner = Banner(19, "设置成功！", 19, 6);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置成功！"), 60000));
    StopAndWait();
    ASSERT_TRUE(WaitFor([&] { return usb.Received().contains(banner); }));
    EXPECT_EQ(Lines().count(QStringLiteral("设置失败，重试")), 1);
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(theDayLog.DayCountsNow().failures, 1);
    EXPECT_TRUE(usb.Received().startsWith(kPaperRequest + batch + kPaperRequest + batch + banner)) << Hex(usb.Received());
}

TEST_F(PortableKAutomationTimed, StartAndTheRunsEndSwitchThePanelAndLeaveTheSettingsBox)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        std::initializer_list<int> items;
        int settingsItem;
    };
    const Case cases[] = {
        {"K60", [this] { MakePage<CDialog_PortableK60>(); }, {1305, 1294, 1295}, 1296},
        {"K14", [this] { MakePage<CDialog_PortableK14>(); }, {1305, 1295, 1296}, 1297},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(); // no printer: the run waits for one
        ASSERT_NO_FATAL_FAILURE(ExpectPanel(false, c.items, c.settingsItem));
        Click(*page, kStart);
        ASSERT_TRUE(WaitForLine(QStringLiteral("USB口  ")));
        ASSERT_NO_FATAL_FAILURE(ExpectPanel(true, c.items, c.settingsItem));
        StopAndWait();
        ASSERT_NO_FATAL_FAILURE(ExpectPanel(false, c.items, c.settingsItem));
        // The hidden kind boxes stay hidden.
        for (int id : {kNet, kCom, kLpt})
            EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
    }
}

TEST(PortableKAutomationForms, EveryKPageRunsItsFormWithStartAndStop)
{
    using Form = const automation::AutomationForm& (*)();
    struct Row {
        const char* page;
        const frame::PageTable& table;
        Form form;
        bool lptHandler;
    };
    const Row rows[] = {
        {"K60", CDialog_PortableK60::kTable, &automation::K60Form, true},
        {"K71", CDialog_PortableK71::kTable, &automation::K60Form, true},
        {"F66", CDialog_PortableF66::kTable, &automation::K60Form, false},
        {"K52", CDialog_PortableK52::kTable, &automation::K60Form, false},
        {"K49", CDialog_PortableK49::kTable, &automation::K60Form, true},
        {"K37", CDialog_PortableK37::kTable, &automation::K60Form, true},
        {"K38", CDialog_PortableK38::kTable, &automation::K60Form, false},
        {"K14", CDialog_PortableK14::kTable, &automation::K14Form, false},
        {"K83", CDialog_PortableK83::kTable, &automation::K83Form, false},
        {"K85", CDialog_PortableK85::kTable, &automation::K85Form, false},
        {"K86", CDialog_PortableK86::kTable, &automation::K86Form, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        ExpectRunsForm(r.table, r.form);
        EXPECT_EQ(HandlerIn(r.table, 1293), r.lptHandler ? frame::On::CheckLptPort : frame::On::None);
    }
}
