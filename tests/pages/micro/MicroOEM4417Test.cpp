// The OEM4417 page: its batch and serial frame (snapshot in, bytes out, golden transcripts), its
// port panel and serial-number pair, its labels under both languages, and against fake printers
// behind ptys presented as COM3 and USB1: the Set with the serial frame in its own write, and the
// print test on the page's job thread, which prints only after a status byte of its own request.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroOEM4417.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QElapsedTimer>
#include <QLabel>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

using Page = CDialog_MicroOEM4417;

const QByteArray kStatusRequest = QByteArray::fromHex("1D6116");

class MicroOEM4417Page : public PageTest {
protected:
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch and the serial frame ---

TEST_F(MicroOEM4417Page, DefaultSettingsGiveTheGoldenBatchWithoutTheSerialFrame)
{
    const QByteArray golden = ReadFixture("microoem4417_default_usb.hex");
    for (int lcid : {2052, 1033}) {
        SCOPED_TRACE(lcid);
        EXPECT_EQ(Hex(DefaultSettingsBatch<Page>({.lcid = lcid, .entry = 0, .entries = 2})), Hex(golden));
        EXPECT_EQ(Hex(DefaultSettingsBatch<Page>({.lcid = lcid, .entry = 1, .entries = 2, .portKind = PORT_USB})),
                  Hex(golden));
    }
    // What the printer gets over COM: the serial frame of the defaults, then the batch.
    const QByteArray com = ReadFixture("microoem4417_default_com.hex");
    const PageState defaults = Snapshot(PORT_COM, {{1005, 3}, {1006, 0}, {1007, 1}, {1008, 1}, {1339, 0}, {1340, 0}});
    EXPECT_EQ(Hex(Page::SerialFrame(defaults) + golden), Hex(com));
}

TEST_F(MicroOEM4417Page, SerialFrameCarriesEveryDetail)
{
    const auto frame = [](int baud, int parity, int bits, int stop, int flow, int busy) {
        return Page::SerialFrame(
            Snapshot(PORT_COM, {{1005, baud}, {1006, parity}, {1007, bits}, {1339, stop}, {1008, flow}, {1340, busy}}));
    };
    const struct {
        const char* name;
        QByteArray frame;
        const char* hex;
    } cases[] = {
        {"460800, EVEN, 7, 2 stop bits, XON/XOFF, blocked", frame(8, 2, 0, 1, 0, 1), "1BCD08E3010701010001 0001"},
        {"4800, ODD, 8, 1 stop bit, RTS/CTS, not blocked", frame(1, 1, 1, 0, 1, 0), "1BCD08E3010001000100 0100"},
        {"115200, NONE", frame(6, 0, 1, 0, 1, 0), "1BCD08E3010500000100 0100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(c.frame), Hex(QByteArray::fromHex(c.hex)));
    }
}

TEST_F(MicroOEM4417Page, EachSettingGoesOutAsItsItem)
{
    Page page; // the batch needs no window
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        // The serial interface is the frame's, never the batch's.
        {"serial baud rate", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}}), ""},
        {"font 8x16", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "8x16"}}), "1B2102"},
        {"font 12x24", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "12x24"}}), "1B2100"},
        {"density low", Snapshot(PORT_USB, {{1014, 1}}), "1BFD00"},
        {"density high", Snapshot(PORT_USB, {{1014, 3}}), "1BFD02"},
        {"serial number", Snapshot(PORT_USB, {{1341, 1}}, {{1342, "A1B2"}}), "1B1D0441314232"},
        {"serial number switched off", Snapshot(PORT_USB, {{1341, 0}}, {{1342, "A1B2"}}), ""},
        {"motor 瑞宝", Snapshot(PORT_USB, {{1017, 1}}), "1B8E00"},
        {"motor 元本", Snapshot(PORT_USB, {{1017, 2}}), "1B8E01"},
        {"in the wire order",
         Snapshot(PORT_COM, {{1017, 2}, {1341, 3}, {1014, 2}, {1011, 2}, {1005, 4}}, {{1011, "8x16"}, {1342, "7"}}),
         "1B2102 1BFD01 1B1D0137 1B8E01"},
    });

    // A serial number that its length byte cannot hold fails the whole build.
    QString why;
    EXPECT_FALSE(
        Build(page, Snapshot(PORT_COM, {{1005, 3}, {1341, 1}}, {{1342, std::string(256, '9').c_str()}}), &why).has_value());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(Build(page, Snapshot(PORT_COM, {{1341, 1}}, {{1342, std::string(255, '9').c_str()}})).has_value());
    EXPECT_EQ(Page::TestText().size(), 405);
    EXPECT_EQ(Hex(Page::TestText()), Hex(ReadFixture("microoem4417_print_test.hex")));
}

// --- Port panel, defaults and the serial-number pair ---

TEST_F(MicroOEM4417Page, SerialCombosFollowThePortAndTheBaudRate)
{
    PlugComFileAndUsb(tree);
    tree.AddParport(0);
    auto page = MakeCreatedPage<Page>();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "LPT1", "USB1"}));
    // The PC side starts on 19200, NONE, 8, RTS/CTS, one stop bit, not blocked.
    EXPECT_EQ(page->ComboCtrl(1001)->currentText(), "19200");
    EXPECT_EQ(page->IndexOf(1002), 0);
    EXPECT_EQ(page->ComboCtrl(1003)->currentText(), "8");
    EXPECT_EQ(page->ComboCtrl(1004)->currentText(), "RTS/CTS");
    EXPECT_EQ(page->IndexOf(1337), 0);
    EXPECT_EQ(page->IndexOf(1338), 0);
    EXPECT_EQ(ComboItems(*page, 1001).last(), "460800");
    EXPECT_EQ(ComboItems(*page, 1005).mid(1), ComboItems(*page, 1001));

    const int pcSide[] = {1001, 1002, 1003, 1004, 1337, 1338, 1005};
    const int details[] = {1006, 1007, 1008, 1339, 1340};
    const auto expectEnabled = [&](bool pc, bool detail) {
        for (int id : pcSide)
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), pc) << id;
        for (int id : details)
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), detail) << id;
    };
    expectEnabled(true, false);
    Choose(*page, 1005, 8);
    expectEnabled(true, true);
    EXPECT_TRUE(page->IsChosen(1005));
    for (int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        Choose(*page, 1000, entry);
        expectEnabled(false, false);
    }
    Choose(*page, 1000, 0);
    expectEnabled(true, true);
    Choose(*page, 1005, 0);
    expectEnabled(true, false);

    // Default Settings over COM: 19200 and its details enabled; unticked: "Not Set", greyed.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1005)->currentText(), "19200");
    expectEnabled(true, true);
    EXPECT_EQ(page->IndexOf(1011), 1);
    EXPECT_EQ(page->IndexOf(1014), 2);
    EXPECT_EQ(page->IndexOf(1341), 0);
    EXPECT_EQ(page->IndexOf(1017), 0);
    Choose(*page, 1339, 1); // no handler: not marked
    EXPECT_FALSE(Red(page->GetDlgItem(1339)));
    Choose(*page, 1007, 0);
    EXPECT_TRUE(Red(page->GetDlgItem(1007)));
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1005), 0);
    expectEnabled(true, false);
}

TEST_F(MicroOEM4417Page, SerialNumberEditFollowsItsSwitchAndEmptiesAtNotSet)
{
    PlugComFileAndUsb(tree);
    auto page = MakeCreatedPage<Page>();
    QWidget* edit = page->GetDlgItem(Page::kSerialNo);
    EXPECT_FALSE(edit->isEnabled());
    Choose(*page, Page::kSerialNoSwitch, 1);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(page->IsChosen(Page::kSerialNoSwitch));
    Type(*page, Page::kSerialNo, "A1B2");
    Choose(*page, Page::kSerialNoSwitch, 0);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(page->EditCtrl(Page::kSerialNo)->text().isEmpty());
    EXPECT_FALSE(page->IsChosen(Page::kSerialNoSwitch));

    // Under the English layout every entry past the first turns it on.
    const Locale english(false, 1033);
    page = MakeCreatedPage<Page>();
    EXPECT_EQ(ComboItems(*page, Page::kSerialNoSwitch), QStringList({"Not Set", "Low", "Medium", "High"}));
    Choose(*page, Page::kSerialNoSwitch, 3);
    EXPECT_TRUE(page->GetDlgItem(Page::kSerialNo)->isEnabled());
}

TEST_F(MicroOEM4417Page, BothLayoutsHaveTheirLabelsAndNoHiddenTemplateControls)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = MakeCreatedPage<Page>();
        // The template's hidden controls (and the code-table button that follows one of them) are
        // not built: nothing reads or sends them.
        for (int absent : {1009, 1010, 1013, 1015, 1018, 1304, 1036, 1039, 1076, 1211, 1217})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        EXPECT_EQ(page->LabelOf(1337)->text(), chinese ? "停止位:" : "Stop:");
        EXPECT_EQ(page->LabelOf(1340)->text(), chinese ? "缺纸时置忙串口:" : "Host TX On Paper Out :");
        EXPECT_EQ(ComboItems(*page, 1338), QStringList({"Not Blocked", "Blocked"}));
        EXPECT_EQ(page->LabelOf(1004)->text(), chinese ? "流控制:" : "Flow control:");
        EXPECT_EQ(page->LabelOf(1008)->text(), chinese ? "流控制:" : "Flow Control:");
        EXPECT_EQ(page->LabelOf(1014)->text(), chinese ? "打印浓度:" : "Print Density:");
        EXPECT_EQ(page->LabelOf(1341)->text(), chinese ? "序列号:" : "Serial No:");
        EXPECT_EQ(ComboItems(*page, 1017), chinese ? QStringList({"不设置", "瑞宝", "元本"})
                                                   : QStringList({"Not Set", "RB", "YB"}));
        EXPECT_EQ(ComboItems(*page, 1011).mid(1), QStringList({"12x24", "8x16"}));
        EXPECT_EQ(page->ButtonCtrl(1208)->text(), chinese ? "打印测试" : "Print Test");
    }
}

// --- Set and print test against fake printers ---

namespace {

class MicroOEM4417Timed : public ComUsbPageTest<Page> {
protected:
    void Make(int entry)
    {
        MakePage(entry);
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }
    // Starts the print test and runs the GUI thread until it has ended (its boxes answered by the
    // test's BoxRecorder).
    void RunPrintTest()
    {
        Click(*page, 1208);
        // Greyed until the test ends (which it reports to the GUI thread, running only from here).
        EXPECT_FALSE(page->ButtonCtrl(1030)->isEnabled());
        EXPECT_FALSE(page->ButtonCtrl(1208)->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsJobRunning(); }, 20000));
        ExpectIdle(*page);
        EXPECT_TRUE(page->ButtonCtrl(1030)->isEnabled());
        EXPECT_TRUE(page->ButtonCtrl(1208)->isEnabled());
    }

    const QString failed = platform::LoadStringId(sid::SetFailed);
    const QString noAnswer = QStringLiteral("通信失败");
};

} // namespace

TEST_F(MicroOEM4417Timed, SetOverComSendsTheSerialFrameAloneFirstAndStopsWhenItFails)
{
    Make(0);
    Click(*page, 1181); // nothing changed after it: the defaults go out
    const QByteArray golden = ReadFixture("microoem4417_default_com.hex");
    const QByteArray frame = golden.left(12);
    const struct {
        const char* name;
        std::function<void()> script;
        QString text;
        QByteArray received;
    } cases[] = {
        {"silent printer", [] {}, platform::LoadStringId(sid::SetCompleted), golden},
        // The batch waits for the frame's answer: after "ERROR" nothing more goes out.
        {"ERROR to the frame", [&] { com.ReplyTo(frame, "ERROR"); }, failed, frame},
        {"frame acknowledged", [&] { com.ReplyTo(frame, "\x06"); }, platform::LoadStringId(sid::SetCompleted), golden},
        {"frame write stalls", [this] { com.SetStalled(true); }, failed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRules();
        com.SetStalled(false);
        com.ClearRecords();
        c.script();
        BoxRecorder boxes;
        Click(*page, 1030);
        ASSERT_EQ(boxes.Texts(), QStringList({c.text}));
        EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
        ExpectIdle(*page);
        com.SetStalled(false);
        if (!c.received.isEmpty())
            ExpectReceived(com, c.received);
    }
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(MicroOEM4417Timed, SetOverUsbSendsNoFrameAndATooLongSerialNumberSendsNothing)
{
    Make(0);
    Click(*page, 1181);
    Choose(*page, 1005, 8); // a baud rate chosen while COM was selected
    Choose(*page, 1000, 1);
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
        ExpectReceived(usb, ReadFixture("microoem4417_default_usb.hex"));
    }

    Choose(*page, 1000, 0);
    Choose(*page, Page::kSerialNoSwitch, 1);
    Type(*page, Page::kSerialNo, QString(256, QLatin1Char('9')));
    BoxRecorder boxes;
    Click(*page, 1030);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.Texts().front(), platform::LoadStringId(sid::SetCompleted));
    ExpectIdle(*page);
    EXPECT_FALSE(com.WaitForReceived(1, 1000)); // not even the frame
}

TEST_F(MicroOEM4417Timed, PrintTestPrintsOnlyAfterAStatusByteOfItsOwnRequest)
{
    // 500 ms for the status byte: 125 ms here.
    const ScaledTime slower(0.25);
    const QByteArray text = ReadFixture("microoem4417_print_test.hex");
    const struct {
        const char* name;
        std::function<void()> script;
        QStringList boxes;
        QByteArray received;
    } cases[] = {
        {"status 0x12", [this] { usb.ReplyTo(kStatusRequest, "\x12"); }, {}, kStatusRequest + text},
        {"status 0x80", [this] { usb.ReplyTo(kStatusRequest, "\x80"); }, {noAnswer}, kStatusRequest},
        {"status 0x00", [this] { usb.ReplyTo(kStatusRequest, QByteArray(1, '\0')); }, {noAnswer}, kStatusRequest},
        {"silent printer", [] {}, {noAnswer}, kStatusRequest},
    };
    Make(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usb.ClearRules();
        usb.ClearRecords();
        c.script();
        BoxRecorder boxes;
        // While it runs Set and Print Test are greyed.
        boxes.onBox = [this](const BoxRecorder::Box&) {
            EXPECT_FALSE(page->ButtonCtrl(1030)->isEnabled());
            EXPECT_FALSE(page->ButtonCtrl(1208)->isEnabled());
        };
        RunPrintTest();
        EXPECT_EQ(boxes.Texts(), c.boxes);
        for (const BoxRecorder::Box& box : boxes.boxes)
            EXPECT_EQ(box.request.caption, QCoreApplication::applicationName()); // the plain box
        ExpectReceived(usb, c.received);
    }
    EXPECT_TRUE(com.Received().isEmpty());
}

TEST_F(MicroOEM4417Timed, AnAcknowledgedSerialFrameDoesNotPassForTheTestsStatus)
{
    const ScaledTime slower(0.25);
    Make(0);
    Click(*page, 1181);
    const QByteArray frame = ReadFixture("microoem4417_default_com.hex").left(12);
    com.ReplyTo(frame, "\x12"); // a status-like acknowledgement
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    }
    QTest::qWait(100); // the acknowledgement's bytes reach the page
    com.ClearRules();
    com.ClearRecords();
    BoxRecorder boxes;
    RunPrintTest();
    EXPECT_EQ(boxes.Texts(), QStringList({noAnswer}));
    ExpectReceived(com, kStatusRequest);
}

TEST_F(MicroOEM4417Timed, PortThatDoesNotOpenShowsItsFailureThenNoAnswer)
{
    const ScaledTime slower(0.25);
    Make(0);
    tree.RemoveDosDevice("com3");
    BoxRecorder boxes;
    RunPrintTest();
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::OpenPortFailed), noAnswer}));
}

TEST_F(MicroOEM4417Timed, DestroyingThePageDuringATestJoinsItsThread)
{
    // Real time: the status request's write would wait 3 s for the stalled printer.
    const ScaledTime real(1.0);
    Make(1);
    usb.SetStalled(true);
    Click(*page, 1208);
    ASSERT_TRUE(page->IsJobRunning());
    QTest::qWait(300); // the request is under way
    QElapsedTimer clock;
    clock.start();
    page.reset();
    EXPECT_LT(clock.elapsed(), 2500);
    usb.SetStalled(false);
}

TEST_F(MicroOEM4417Timed, ASetWhileTheTestHoldsThePortIsRefusedWithTheTestsText)
{
    Make(0);
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_TRUE(page->IsJobRunning());
    // The Set button is greyed meanwhile; the Set itself still refuses, naming the page's test.
    page->SendSettingsFromControls(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsJobRunning(); }, 20000));
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts().front(), platform::LoadStringId(sid::PageTestRunning));
    EXPECT_TRUE(com.Received().startsWith(QByteArray::fromHex("1D6116"))); // the test's request, no batch
    EXPECT_FALSE(com.Received().contains(QByteArray::fromHex("1B09")));
}
