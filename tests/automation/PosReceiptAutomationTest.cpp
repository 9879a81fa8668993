// The production run on the POS receipt pages of the reference form other than POSA8: each sends
// its own batch, POSA4 has no serial kind, POSA1V no network, and the Enter key's box per page.
#include "tests/automation/AutomationRunTest.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosA1IV.h"
#include "pages/pos/CDialog_PosA1V.h"
#include "pages/pos/CDialog_PosA4.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/pos/CDialog_PosG1.h"
#include "pages/pos/CDialog_PosG4.h"
#include "pages/pos/CDialog_ZB14.h"
#include "tests/support/TestModemLines.h"

using namespace automationtest;
using testsupport::TestModemLines;

namespace {

// Each printed test page carries this text once, so counting it in the received bytes counts the
// pages.
const QByteArray kTestPage = Gbk("Print Test OK...打印测试通过");
// Checked only by position: on USB it must follow the last test page and precede kSelfTest, and it
// must never reach the network printer.
const QByteArray kCounterReset("\x1D\x67\x30\x00\x14\x00\x1D\x67\x30\x00\x32\x00", 12);
const QByteArray kSelfTest("\x1D\x28\x41\x02\x00\x00\x02", 7);

class PosReceiptAutomationTimed : public AutomationRunTest {};

} // namespace

TEST_F(PosReceiptAutomationTimed, Zb14AndPosA1IVEachSendTheirOwnBatch)
{
    // A null golden means only the page's own build is compared, with no fixture.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* golden; // the batch as a fixture, or null: the page's own build
        const char* manufacturer;
    };
    const Case cases[] = {
        {"ZB14", [this] { MakePage<CDialog_ZB14>(); }, "../automation/zb14_batch.hex", "BRAXEN"},
        {"POSA1IV", [this] { MakePage<CDialog_PosA1IV>(); }, nullptr, "Verano"},
    };
    // Each case plugs a fresh printer at USB slot 0, builds its page, runs one page and then drops
    // both, so the next case starts with no page and no lp0 node.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        c.make();
        Click(*page, kDefaultSettings); // the page's own defaults make its batch its own
        ASSERT_TRUE(page->IsChecked(kDefaultSettings));
        // A count of 1 keeps the run to a single test page, which the count of kTestPage below
        // relies on.
        Type(*page, kCount, "1");
        page->SetCheck(kUsb, true);
        // Taken before Start, so the expected batch comes from the same form state that the run
        // sends.
        const QByteArray own = PageBatch();
        Click(*page, kStart);
        ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
        StopAndWait();
        // The paper check, then the batch, then the settings banner.
        const QByteArray received = printer.Received();
        // The bytes between the paper request and this banner are taken as the batch; if the
        // banner is absent, indexOf gives -1 and the assert below stops the case before mid can
        // get a negative length.
        const qsizetype banner = received.indexOf(Gbk("-----------设置成功！----------"));
        // Strictly greater, so the batch slice is at least one byte long.
        ASSERT_GT(banner, kPaperRequest.size());
        const QByteArray sent = received.mid(kPaperRequest.size(), banner - kPaperRequest.size());
        EXPECT_EQ(Hex(sent), Hex(own));
        // For example, ZB14's batch must carry "BRAXEN" and POSA1IV's "Verano".
        EXPECT_TRUE(sent.contains(c.manufacturer));
        if (c.golden) {
            EXPECT_EQ(Hex(sent), Hex(ReadFixture(c.golden)));
        }
        EXPECT_EQ(received.count(kTestPage), 1);
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosReceiptAutomationTimed, PosA4WithUsbAndNetTestsNetFirstWithOnePage)
{
    PlugUsb();
    MakePage<CDialog_PosA4>();
    // When nothing can listen on port 80 at that loopback address, the test is skipped rather than
    // failed.
    if (!PlugNet("127.0.0.185"))
        GTEST_SKIP() << "no port 80 on 127.0.0.185: " << web.Error();
    EXPECT_TRUE(page->ButtonCtrl(kCom)->isHidden());
    ASSERT_NO_FATAL_FAILURE(RunUsbAndNetPass());
    // The settings went over the network, after the printer's web page was read and written.
    EXPECT_EQ(web.Requests().size(), 2u);
    const QByteArray netBytes = net.Received();
    EXPECT_TRUE(netBytes.contains(PageBatch()));
    EXPECT_EQ(netBytes.count(kTestPage), 1);
    // The network printer gets the batch and one page, but the counter sequence goes only to the
    // USB printer.
    EXPECT_FALSE(netBytes.contains(kCounterReset));
    const QByteArray usbBytes = usb.Received();
    EXPECT_EQ(usbBytes.count(kTestPage), 20);
    // On USB the order must be: last test page, then kCounterReset, then kSelfTest.
    EXPECT_LT(usbBytes.lastIndexOf(kTestPage), usbBytes.indexOf(kCounterReset));
    EXPECT_LT(usbBytes.indexOf(kCounterReset), usbBytes.indexOf(kSelfTest));
}

TEST_F(PosReceiptAutomationTimed, PosA1VWithUsbAndSerialNeverReachesTheNetwork)
{
    // The guard holds the fake modem lines for the test; CTS with DSR makes the serial printer
    // present from the start.
    ModemLinesGuard guard;
    FakePrinter com;
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
    PlugUsb();
    MakePage<CDialog_PosA1V>();
    // A printer and its web page on the loopback, which the page has no address for.
    ASSERT_EQ(net.ListenTcp("127.0.0.186", 9100), 9100);
    // If the web server cannot start, the request check below is skipped and only the TCP
    // connection count stands.
    const bool webUp = web.Start("127.0.0.186", 80);
    Type(*page, kCount, "1");
    page->SetCheck(kUsb, true);
    page->SetCheck(kCom, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    StopAndWait();
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_TRUE(usb.Received().contains(kTestPage));
    EXPECT_TRUE(com.Received().contains(kTestPage));
    // No connection to the 9100 listener shows the run never tried the network.
    EXPECT_EQ(net.Connections(), 0);
    if (webUp) {
        EXPECT_TRUE(web.Requests().empty());
    }
}

TEST_F(PosReceiptAutomationTimed, PosA1VCountsTheHiddenNetworkBoxButNeverFindsANetworkPrinter)
{
    PlugUsb();
    MakePage<CDialog_PosA1V>();
    ASSERT_TRUE(page->ButtonCtrl(kNet)->isHidden());
    page->SetCheck(kNet, true); // no address to ask for: the run starts and waits for "NET"
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("NET口  ")));
    StopAndWait();
    // Neither the empty-address error nor the no-port error appears, because the checked hidden
    // box counts as a chosen port.
    EXPECT_FALSE(Lines().contains(QStringLiteral("IP地址为空！")));
    EXPECT_FALSE(Lines().contains(QStringLiteral("请选择通信口！")));
    // Only the network box is checked, so the plugged USB printer gets nothing.
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PosReceiptAutomationTimed, PosA1VSerialPrinterIsPresentOnlyWhileItHoldsCts)
{
    ModemLinesGuard guard;
    FakePrinter com;
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    // With DSR alone the printer counts as absent, so the run waits at "COM口  " and sends nothing.
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_DSR_ON);
    MakePage<CDialog_PosA1V>();
    page->SetCheck(kCom, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("COM口  ")));
    EXPECT_TRUE(com.Received().isEmpty());
    // Raising CTS makes the printer present; the run then sends the paper request first and
    // reaches the settings banner.
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置成功！"), 30000));
    StopAndWait();
    EXPECT_TRUE(com.Received().startsWith(kPaperRequest));
}

TEST_F(PosReceiptAutomationTimed, EnterShowsTheBoxOnlyOnTheReferencePages)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        bool box;
    };
    const Case cases[] = {
        {"POSA8", [this] { MakePage<CDialog_PosA8>(); }, true},
        {"ZB14", [this] { MakePage<CDialog_ZB14>(); }, true},
        {"POSA1IV", [this] { MakePage<CDialog_PosA1IV>(); }, true},
        {"POSA4", [this] { MakePage<CDialog_PosA4>(); }, true},
        {"POSA1V", [this] { MakePage<CDialog_PosA1V>(); }, true},
        {"POSG1", [this] { MakePage<CDialog_PosG1>(); }, false},
        {"POSG4", [this] { MakePage<CDialog_PosG4>(); }, false},
    };
    // Each page gets one Enter press and release; only POSG1 and POSG4 show no box, and the others
    // show "123".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        BoxRecorder boxes;
        page->OnEnterKeyPress();
        page->OnEnterKeyRelease();
        EXPECT_EQ(boxes.Texts(), c.box ? QStringList({QStringLiteral("123")}) : QStringList());
        // The press is counted once on every page, whether or not a box is shown.
        EXPECT_EQ(page->EnterPressed(), 1);
        // Start and Stop are built with their handlers: the panel can run this page.
        EXPECT_TRUE(page->ButtonCtrl(kStart)->isEnabled());
        EXPECT_FALSE(page->ButtonCtrl(kStop)->isEnabled());
        // Dropped before the next case's page is made, so the recorder and page do not carry over.
        page.reset();
    }
}
