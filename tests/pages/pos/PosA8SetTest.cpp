// Set on the POSA8 page, end to end: the operator's clicks, the wait box, the worker, the fake
// printer behind a pty presented as COM3 (or a TCP listener on 127.0.0.N as NET), the result box.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosA8.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

class PosA8SetTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pty = printer.OpenPty();
        ASSERT_FALSE(pty.isEmpty());
        ASSERT_TRUE(tree.AddDosDevice("com3", pty));
        page = std::make_unique<CDialog_PosA8>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->itemText(0), "COM3");
    }
    void TearDown() override
    {
        page.reset();
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    QString pty;
    std::unique_ptr<CDialog_PosA8> page;
};

} // namespace

TEST_F(PosA8SetTimed, DefaultSettingsOverComSendsTheGoldenBatch)
{
    BoxRecorder boxes;
    Click(*page, 1181);
    {
        // What the wait box shows while the worker runs (the page's timers drive it).
        const WaitBoxProbe probe;
        Click(*page, 1030); // returns when the wait box has closed and the result box was answered
        EXPECT_TRUE(probe.Text().startsWith("正在设置.")) << probe.Text().toStdString();
    }

    const QByteArray golden = ReadFixture("posa8_default_com_2052.hex");
    EXPECT_TRUE(printer.WaitForReceived(golden.size(), 1000));
    EXPECT_EQ(Hex(printer.Received()), Hex(golden));
    ASSERT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    const BoxRecorder::Box& result = boxes.boxes[0];
    EXPECT_EQ(result.request.caption, "提示");
    EXPECT_TRUE(result.onGuiThread);
    EXPECT_FALSE(result.waitBoxOpen); // shown after the wait box has closed
    EXPECT_EQ(result.busy, 1);        // busy until the operator dismisses it
    ExpectIdle(*page);

    // The port was closed: the next Set opens it again.
    printer.ClearRecords();
    Click(*page, 1030);
    EXPECT_TRUE(printer.WaitForReceived(golden.size(), 1000));
    EXPECT_EQ(Hex(printer.Received()), Hex(golden));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！", "设置完成！"}));
    ExpectIdle(*page);
}

TEST_F(PosA8SetTimed, OneChosenSettingIsSentInItsEnvelopeInEnglishToo)
{
    const Locale english(false, 1033);
    BoxRecorder boxes;
    Choose(*page, 1045, 0); // no factory date
    ChooseText(*page, 1013, "高");
    Click(*page, 1030);
    EXPECT_TRUE(printer.WaitForReceived(7, 1000));
    EXPECT_EQ(Hex(printer.Received()), "1B 09 1B FD 02 1B 15");
    EXPECT_EQ(boxes.Texts(), QStringList({"Set Completed!"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "prompt");
    ExpectIdle(*page);
}

TEST_F(PosA8SetTimed, ErrorReplyAndStalledWriteFail)
{
    const struct {
        const char* name;
        std::function<void()> script;
    } cases[] = {
        {"ERROR reply", [this] { printer.ReplyToAny("ERROR"); }},
        {"write stalls", [this] { printer.SetStalled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.ClearRules();
        printer.SetStalled(false);
        printer.ClearRecords();
        c.script();
        BoxRecorder boxes;
        ChooseText(*page, 1011, "9×17");
        Click(*page, 1030);
        ASSERT_EQ(boxes.Texts(), QStringList({"设置失败！"}));
        EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
        EXPECT_EQ(boxes.boxes[0].busy, 1);
        ExpectIdle(*page);
    }

    // After the failures a Set goes through again.
    printer.ClearRules();
    printer.SetStalled(false);
    printer.ClearRecords();
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    EXPECT_TRUE(printer.Received().endsWith(QByteArray::fromHex("1B2101" "1B3C03343033" "1B15")));
}

TEST_F(PosA8SetTimed, NothingToSendOpensNothing)
{
    const struct {
        const char* name;
        std::function<void(CModelPage&)> steps;
    } cases[] = {
        // The factory-date switch is on "设置" from the start, but it is no choice of the operator.
        {"Default Settings unchecked, nothing touched", [](CModelPage&) {}},
        {"a choice taken back",
         [](CModelPage& p) {
             Choose(p, 1045, 0);
             Choose(p, 1011, 1);
             Choose(p, 1011, 0);
         }},
        {"Default Settings checked, the only change put back on Not Set",
         [](CModelPage& p) {
             Click(p, 1181);
             Choose(p, 1012, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPorts();
        page = std::make_unique<CDialog_PosA8>();
        page->Create();
        BoxRecorder boxes;
        c.steps(*page);
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({"没有选择设置项！"}));
        EXPECT_EQ(page->m_port.SessionId(), 0u); // never opened
    }
    EXPECT_TRUE(printer.Received().isEmpty());
}

TEST_F(PosA8SetTimed, OverlongManufacturerIsRefusedBeforeThePortOpens)
{
    const QString text(300, 'A');
    BoxRecorder boxes;
    Choose(*page, 1043, 1);
    Type(*page, 1027, text);
    Click(*page, 1030);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].request.text.contains("255"));
    EXPECT_EQ(page->m_port.SessionId(), 0u);

    // The same over NET: the printer never sees a connection.
    FakePrinter net;
    ASSERT_EQ(net.ListenTcp("127.0.0.62", 9100), 9100);
    ForgetPorts();
    page->OnDropdownPortType();
    ChooseText(*page, 1000, "NET");
    page->IpCtrl(1217)->SetText("127.0.0.62");
    Click(*page, 1030);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(net.Connections(), 0);
    EXPECT_TRUE(net.Received().isEmpty());
    EXPECT_TRUE(printer.Received().isEmpty());
    EXPECT_EQ(page->m_port.SessionId(), 0u);
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
}

TEST_F(PosA8SetTimed, InputMessagesStopTheSetOnlyWithoutTheBypassFlag)
{
    Choose(*page, 1043, 1); // switched on with an empty manufacturer text
    {
        theApp.m_bSkipValidation = 0;
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::ManufacturerLength)}));
        EXPECT_EQ(page->m_port.SessionId(), 0u);
    }
    {
        // As shipped: the messages are neither shown nor stop the Set; the empty text goes out.
        theApp.m_bSkipValidation = 1;
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
        EXPECT_TRUE(printer.WaitForReceived(13, 1000));
        EXPECT_EQ(Hex(printer.Received()), "1B 09 1B 1B 00 1B 3C 03 34 30 33 1B 15");
    }
}
