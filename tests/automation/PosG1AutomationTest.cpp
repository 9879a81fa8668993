// The production run of the 80 mm POS pages (POSG1, POSG4): their longer pauses, wider test lines
// and banners, the Enter prompt with the parallel kind, and Stop inside the long pauses.
#include "tests/automation/AutomationRunTest.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosG1.h"
#include "pages/pos/CDialog_PosG4.h"

#include <algorithm>

using namespace automationtest;

namespace {

constexpr int kGCount = 1076;

class PosG1AutomationTimed : public AutomationRunTest {
protected:
    bool SleptAlready(int64_t ms) const { return SleepRecord::Sleeps().contains(ms); }

    const SleepRecord sleeps;
};

} // namespace

TEST_F(PosG1AutomationTimed, UsbPrinterPassesWithTheLongPausesWideLinesAndBanners)
{
    PlugUsb();
    MakePage<CDialog_PosG1>();
    EXPECT_EQ(page->GetDlgItem(kGCount)->property("text").toString(), QStringLiteral("20"));
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    EXPECT_FALSE(page->GetDlgItem(kGCount)->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
    // The removal wait has begun: its first 1000 ms poll comes after the 15000 ms pause.
    ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 1000}); }, 30000));

    // 5000 before the settings, 8000 before the tests, 2000 after the cut, the 20 pages' 10000,
    // 2000 after the port's test, 15000 after the counter line, then polls of 1000.
    const QList<int64_t> slept = SleepRecord::Sleeps();
    EXPECT_TRUE(InOrder(slept, {5000, 8000, 2000, 10000, 2000, 15000, 1000})) << Listed(slept);
    EXPECT_FALSE(slept.contains(500)) << "no detection missed: " << Listed(slept);
    EXPECT_FALSE(Lines().contains(QStringLiteral("请按回车键")));

    const QByteArray received = usb.Received();
    EXPECT_EQ(Hex(received), Hex(ReadFixture("../automation/posg1_usb_pass.hex")));
    const QByteArray settingsBanner = Gbk("-------------------设置成功！-------------------\n\n\n\n\n\n");
    const QByteArray kindBanner = Gbk("------------------开始USB口调试-----------------\n\n\n\n\n\n");
    const QByteArray successBanner = Gbk("----------------打印测试成功----------------\n\n");
    QByteArray glyphLine;
    for (int i = 0; i < 24; ++i)
        glyphLine += QByteArray("\xCB\xBC", 2);
    glyphLine += "\r\n";
    const QByteArray letterLine = QByteArray(48, 'a') + "\r\n";
    ExpectPieces(received, {
                               {"settings banner", settingsBanner, 54, 1},
                               {"kind banner", kindBanner, 54, 1},
                               {"glyph line", glyphLine, 50, 5},
                               {"letter line", letterLine, 50, 5},
                               {"success banner", successBanner, 46, 1},
                           });

    // Unplugged while the removal is polled: noticed by the poll under way, or (when the removal
    // came while a detection was reading the ports) by the next one.
    const qsizetype before = SleepRecord::Sleeps().size();
    tree.Remove("usb/lp0");
    ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("USB口  ")));
    ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().mid(before).contains(500); }));
    const QList<int64_t> after = SleepRecord::Sleeps().mid(before);
    EXPECT_LE(after.indexOf(500), 1) << Listed(after); // the next printer's first miss
    StopAndWait();
}

TEST_F(PosG1AutomationTimed, ParallelKindPromptsForEnterWhichEndsTheRemovalWaitWithoutABox)
{
    FakePrinter lpt;
    const QString fifo = tree.ScratchPath("lpt1.fifo");
    ASSERT_TRUE(lpt.OpenFifo(fifo));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
    MakePage<CDialog_PosG1>();
    page->ButtonCtrl(kLpt)->setHidden(false); // shown for the test
    page->SetCheck(kLpt, true);
    Type(*page, kGCount, "1");
    BoxRecorder boxes;
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("请按回车键"), 30000));
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.at(lines.indexOf(QStringLiteral("请按回车键")) - 1).startsWith(QStringLiteral("耗时: ")));
    // 4000 ms after the accepted batch on the parallel port.
    EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {5000, 4000, 8000}));
    // The printer stays: the removal wait polls until Enter.
    ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 1000, 1000}); }, 30000));
    ASSERT_NO_FATAL_FAILURE(PressEnterAndExpectTheNextPrinter());
    StopAndWait();
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(PosG1AutomationTimed, StopInTheLongPausesEndsWithin100MsWithThePortClosed)
{
    struct Case {
        const char* name;
        int64_t pause;
        bool posG4;
    };
    const Case cases[] = {
        {"5000 ms before the settings", 5000, false},
        {"8000 ms first gate", 8000, false},
        {"15000 ms after the counter line", 15000, false},
        {"POSG4's 5000 ms before the settings", 5000, true},
        {"POSG4's 15000 ms after the counter line", 15000, true},
    };
    // The 5000 ms pauses last 500 ms of real time at this scale, beyond the bound's allowance.
    const ScaledTime slower(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepRecord::Clear();
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        if (c.posG4)
            MakePage<CDialog_PosG4>();
        else
            MakePage<CDialog_PosG1>();
        page->SetCheck(kUsb, true);
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return SleptAlready(c.pause); }, 30000));
        ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
        // The run's thread has ended: the page goes at once.
        QElapsedTimer real;
        real.start();
        page.reset();
        EXPECT_LT(real.elapsed(), 1000);
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosG1AutomationTimed, StopInThePrintTestsLetsThemEndAndCountsThePrinter)
{
    PlugUsb();
    MakePage<CDialog_PosG1>();
    page->SetCheck(kUsb, true);
    ASSERT_NO_FATAL_FAILURE(StopInTheTestsAndExpectThePass(usb, QStringLiteral("开始自动化项......"),
                                                           Gbk("*成功:1,失败:0\n"), "../automation/posg1_usb_pass.hex"));
    // The form's own pauses ran whole: 2000 ms after the cut, the 20 pages' 10000, 2000 after the
    // port; the 15000 after the counter line ended with the stop.
    EXPECT_GE(ListedUntilCounted(QStringLiteral("开始自动化项......")), platform::Clock::Scaled(14000));
    EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {8000, 2000, 10000, 2000, 15000})) << Listed(SleepRecord::Sleeps());
}

TEST_F(PosG1AutomationTimed, PosG4RunsTheGFormWithItsOwnBatch)
{
    PlugUsb();
    CDialog_PosG4& g4 = MakePage<CDialog_PosG4>();
    EXPECT_FALSE(g4.GetDlgItem(1039)->isEnabled()); // not the count
    page->SetCheck(kUsb, true);
    SettingBatch batch(SettingBatch::kSettingCapacity);
    QString why;
    ASSERT_TRUE(g4.PrepareSettingBatch(batch, why)) << why.toStdString();
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    StopAndWait();
    const QByteArray received = usb.Received();
    EXPECT_TRUE(received.contains(batch.bytes()));
    EXPECT_EQ(received.count(Gbk("Print Test OK...打印测试通过")), 20);
    EXPECT_EQ(received.count(Gbk("-------------------设置成功！-------------------\n\n\n\n\n\n")), 1);
    EXPECT_EQ(received.count(QByteArray(48, 'a') + "\r\n"), 5);
    EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {5000, 8000, 2000, 10000, 2000}));
}
