// The production run on the POSA63G page (the reference form over USB and the network): a pass
// over USB sends the page's own batch, the network step comes first when both kinds are ticked,
// and Enter shows the "123" box, then sets the flag.
#include "tests/automation/AutomationRunTest.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosA63G.h"

using namespace automationtest;

namespace {

const QByteArray kTestPage = Gbk("Print Test OK...打印测试通过");

class PosA63GAutomationTimed : public AutomationRunTest {};

} // namespace

TEST_F(PosA63GAutomationTimed, UsbPassSendsThePagesBatch)
{
    PlugUsb();
    MakePage<CDialog_PosA63G>();
    // U口 and 网口 only; Start and Stop built with their handlers.
    EXPECT_FALSE(page->ButtonCtrl(kUsb)->isHidden());
    EXPECT_FALSE(page->ButtonCtrl(kNet)->isHidden());
    EXPECT_TRUE(page->ButtonCtrl(kCom)->isHidden());
    EXPECT_TRUE(page->ButtonCtrl(kLpt)->isHidden());
    EXPECT_TRUE(page->ButtonCtrl(kStart)->isEnabled());
    EXPECT_FALSE(page->ButtonCtrl(kStop)->isEnabled());

    Click(*page, kDefaultSettings);
    ASSERT_TRUE(page->IsChecked(kDefaultSettings));
    Type(*page, kCount, "1");
    page->SetCheck(kUsb, true);
    const QByteArray own = PageBatch();
    EXPECT_EQ(Hex(own), Hex(ReadFixture("posa63g_default_usb_2052.hex")));
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    StopAndWait();
    const QStringList lines = Lines();
    EXPECT_EQ(lines.last(), kEnd);
    EXPECT_TRUE(lines.contains(QStringLiteral("设置成功！")));
    EXPECT_TRUE(lines.contains(QStringLiteral("                开始USB口调试")));
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    // The paper check, then the batch, then the settings banner.
    const QByteArray received = usb.Received();
    ASSERT_TRUE(received.startsWith(kPaperRequest));
    const qsizetype banner = received.indexOf(Gbk("-----------设置成功！----------"));
    ASSERT_GT(banner, kPaperRequest.size());
    EXPECT_EQ(Hex(received.mid(kPaperRequest.size(), banner - kPaperRequest.size())), Hex(own));
    EXPECT_GE(received.count(kTestPage), 1);
}

// With USB and the network ticked the network step of the form comes first: the printer's web page
// read and written, the batch and one test page over TCP 9100.
TEST_F(PosA63GAutomationTimed, UsbAndNetPassSetsOverTheNetworkFirst)
{
    PlugUsb();
    MakePage<CDialog_PosA63G>();
    if (!PlugNet("127.0.7.21"))
        GTEST_SKIP() << "no port 80 on 127.0.7.21: " << web.Error();
    ASSERT_NO_FATAL_FAILURE(RunUsbAndNetPass());
    EXPECT_EQ(web.Requests().size(), 2u);
    const QByteArray netBytes = net.Received();
    EXPECT_TRUE(netBytes.contains(PageBatch()));
    EXPECT_EQ(netBytes.count(kTestPage), 1);
}

TEST_F(PosA63GAutomationTimed, EnterShowsTheBoxThenSetsTheFlag)
{
    MakePage<CDialog_PosA63G>();
    BoxRecorder boxes;
    int flagWhileBoxUp = -1;
    boxes.onBox = [this, &flagWhileBoxUp](const BoxRecorder::Box&) { flagWhileBoxUp = page->EnterPressed(); };
    page->OnEnterKeyPress();
    page->OnEnterKeyRelease();
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("123")}));
    EXPECT_EQ(flagWhileBoxUp, 0);
    EXPECT_EQ(page->EnterPressed(), 1);
}
