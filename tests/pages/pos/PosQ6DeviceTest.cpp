// The POSQ6 and POSQ7 pages against fake printers: the print test after the signal-line check on
// a FIFO presented as LPT1 with scripted status lines, the interface test on ptys presented as
// COM2, COM3, USB1 and USB2 and a TCP listener on 127.0.0.196:9100, the self-test, the counter
// clear, POSQ7's serial-number write, and the network panel's results in the automation list
// (a web page on 127.0.0.197 port 80).
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosQ6.h"
#include "pages/pos/CDialog_PosQ7.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/FakePrinterWebServer.h"
#include "tests/support/TestParallelLines.h"

#include <QListWidget>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;
using testsupport::TestParallelLines;
using Lines = TestParallelLines::State;

namespace {

// The interface test listens here on TCP 9100, and the web-server test serves on the next address.
const char* const kNetPrinter = "127.0.0.196";
const char* const kWebPrinter = "127.0.0.197";
// The signal-line check that opens every LPT print test, and the only thing sent when that check
// fails.
const QByteArray kSignalCheck = QByteArray::fromHex("1D673301C801");

class PosQ6DeviceTimed : public ParallelLinesTest {
protected:
    void TearDown() override
    {
        page.reset();
        ParallelLinesTest::TearDown();
    }

    // Replaces any earlier page with a new one of type Page, creates it, selects port entry entry
    // and puts target into the IP control 1217. The typed reference is taken before the move, so
    // it still points at the object now owned by the base-class pointer.
    template <typename Page>
    Page& MakePage(int entry, const char* target = kNetPrinter)
    {
        auto p = std::make_unique<Page>();
        Page& made = *p;
        page = std::move(p);
        page->Create();
        Choose(*page, 1000, entry);
        page->IpCtrl(1217)->SetText(target);
        return made;
    }

    // Held for the whole fixture so every test runs under the same scaled timing and the Chinese
    // locale the box texts assume.
    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<CModelPage> page;
};

} // namespace

TEST_F(PosQ6DeviceTimed, LptPrintTestChecksTheLinesThenPrintsLinesLogoAndPages)
{
    // The page reads its test logo when it is constructed.
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");

    // A FIFO stands in for LPT1 so the fake printer reads what the page writes there.
    const QString fifo = tree.ScratchPath("lpt1.fifo");
    ASSERT_TRUE(printer.OpenFifo(fifo));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
    // With only LPT1 plugged, entry 0 is LPT1.
    MakePage<CDialog_PosQ6>(0);
    ASSERT_EQ(page->SelectedPortKind(), PORT_LPT);
    EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled());
    // The logo bytes the page loaded at construction are expected verbatim in the printed stream.
    const QByteArray logo = page->m_port.m_testLogo;
    ASSERT_GT(logo.size(), 6);
    // A count of 2 gives two printed pages, which is what the pages_2 fixture holds.
    Type(*page, 1076, "2");

    // Busy, then Paper End, then Error: the check passes and the port is opened again for ten
    // lines of 50 bytes, the logo and two cut pages with the tail mark and the drawer pulses.
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, true)});
    {
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        ExpectReceived(printer, kSignalCheck + ReadFixture("posg1_print_test_lines.hex") + logo +
                                    ReadFixture("posg1_print_test_pages_2.hex"));
        EXPECT_TRUE(boxes.boxes.empty());
    }
    ExpectIdle(*page);

    // Error never comes: the failed line's text, the port closed, nothing printed.
    printer.ClearRecords();
    // Only the third status changes: with Error never raised, the check fails after the signal
    // bytes.
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, false)});
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    ExpectReceived(printer, kSignalCheck);
    ExpectIdle(*page);
    // Removes the logo written at the start of the test.
    QFile::remove(logoPath);
}

TEST_F(PosQ6DeviceTimed, InterfaceTestPrintsOnUsb1TheComNumberOfTheEntryAndTheNetwork)
{
    // One fake per port: two serial ptys, two USB ptys and one TCP listener.
    FakePrinter com2, com3, usb1, usb2, net;
    ASSERT_TRUE(tree.AddDosDevice("com2", com2.OpenPty()));
    ASSERT_TRUE(tree.AddDosDevice("com3", com3.OpenPty()));
    tree.AddUsbPrinter(0, 0x0483, 0x5720, usb1.OpenPty());
    tree.AddUsbPrinter(1, 0x0483, 0x5721, usb2.OpenPty());
    // ListenTcp returns the port it bound, so 9100 confirms the listener is on the expected port.
    ASSERT_EQ(net.ListenTcp(kNetPrinter, 9100), 9100);
    const struct {
        const char* name;
        int entry; // COM2, COM3, USB1, USB2, NET
        FakePrinter* comLeg;
        FakePrinter* untouched;
    } cases[] = {
        {"COM3", 1, &com3, &com2},
        // "USB2" numbers the COM leg 2.
        {"USB2", 3, &com2, &com3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All records are cleared each pass, since one page run writes to several printers.
        for (FakePrinter* p : {&com2, &com3, &usb1, &usb2, &net})
            p->ClearRecords();
        MakePage<CDialog_PosQ6>(c.entry);
        // 1182 turns on the interface test, so 1208 then runs it instead of the plain print test.
        Click(*page, 1182);
        BoxRecorder boxes;
        Click(*page, 1208);
        // The USB and network receipts are checked on every pass; only the COM leg follows the
        // entry, and USB2 is never written.
        ExpectReceived(usb1, InterfaceReceipt("USB"));
        ExpectReceived(*c.comLeg, InterfaceReceipt("COM"));
        ExpectReceived(net, InterfaceReceipt("NET"));
        EXPECT_TRUE(c.untouched->Received().isEmpty());
        EXPECT_TRUE(usb2.Received().isEmpty());
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
        // Destroyed before the next pass so MakePage builds a fresh page for the next entry.
        page.reset();
    }
}

TEST_F(PosQ6DeviceTimed, EmptyCountStopsBothTests)
{
    ASSERT_TRUE(tree.AddDosDevice("com2", printer.OpenPty()));
    MakePage<CDialog_PosQ6>(0);
    // An empty count is refused before any port is opened.
    Type(*page, 1076, "");
    for (bool interfaceTest : {false, true}) {
        SCOPED_TRACE(interfaceTest);
        // The same refusal is expected whether the interface-test box is checked or not.
        page->SetCheck(1182, interfaceTest);
        BoxRecorder boxes;
        Click(*page, 1208);
        ASSERT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
        // A session id of 0 shows no port was opened.
        EXPECT_EQ(page->m_port.SessionId(), 0u); // nothing opened
    }
    // Nothing reaches the printer within one second across both attempts.
    EXPECT_FALSE(printer.WaitForReceived(1, 1000));
}

TEST_F(PosQ6DeviceTimed, SelfTestAndCounterClear)
{
    ASSERT_TRUE(tree.AddDosDevice("com2", printer.OpenPty()));
    MakePage<CDialog_PosQ6>(0);
    Click(*page, 1204);
    // 1204 sends the self-test command alone.
    ExpectReceived(printer, QByteArray::fromHex("1D284102000002"));
    ExpectIdle(*page);

    // Feed counter 20 and cutter counter 50, without the batch envelope.
    ExpectReplyReported(*page, printer, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00", "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
}

TEST_F(PosQ6DeviceTimed, SerialNumberWriteSendsTheItemAndStepsTheNumber)
{
    ASSERT_TRUE(tree.AddDosDevice("com2", printer.OpenPty()));
    MakePage<CDialog_PosQ7>(0);
    Type(*page, CDialog_PosQ7::kSerialNumber, "SN0009");
    // With step-up checked, each write advances the number after sending it.
    Click(*page, CDialog_PosQ7::kStepUp);
    const struct {
        const char* name;
        bool error;
        const char* sent;
        const char* box;
        const char* next;
    } cases[] = {
        {"taken", false, "SN0009", "设置完成！", "SN0010"},
        // A failed write steps the number too.
        {"ERROR", true, "SN0010", "设置失败！", "SN0011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.ClearRules();
        printer.ClearRecords();
        if (c.error)
            printer.ReplyToAny("ERROR");
        BoxRecorder boxes;
        Click(*page, CDialog_PosQ7::kWrite);
        // The serial number is framed by 1B091B1D06 in front and 1B15 behind.
        EXPECT_EQ(Hex(printer.Received()),
                  Hex(QByteArray::fromHex("1B091B1D06") + QByteArray(c.sent) + QByteArray::fromHex("1B15")));
        ASSERT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(c.box)}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        EXPECT_EQ(page->EditCtrl(CDialog_PosQ7::kSerialNumber)->text(), c.next);
        ExpectIdle(*page);
    }

    // "递减" steps down instead.
    printer.ClearRules();
    printer.ClearRecords();
    // Step-down is now checked, so the write steps SN0011 back to SN0010.
    Click(*page, CDialog_PosQ7::kStepDown);
    {
        BoxRecorder boxes;
        Click(*page, CDialog_PosQ7::kWrite);
        EXPECT_EQ(page->EditCtrl(CDialog_PosQ7::kSerialNumber)->text(), "SN0010");
    }

    // Empty: refused, the port closed, nothing sent, nothing stepped.
    printer.ClearRecords();
    // An empty number is refused before the port is used, and the edit is left unchanged.
    Type(*page, CDialog_PosQ7::kSerialNumber, "");
    BoxRecorder boxes;
    Click(*page, CDialog_PosQ7::kWrite);
    EXPECT_EQ(boxes.Texts(), QStringList({"序列号不能为空！"}));
    EXPECT_FALSE(printer.WaitForReceived(1, 1000));
    EXPECT_EQ(page->EditCtrl(CDialog_PosQ7::kSerialNumber)->text(), "");
    ExpectIdle(*page);
}

TEST_F(PosQ6DeviceTimed, SerialNumberThatDoesNotFitIsRefusedBeforeAnythingGoesOut)
{
    ASSERT_TRUE(tree.AddDosDevice("com2", printer.OpenPty()));
    MakePage<CDialog_PosQ7>(0);
    // 256 characters do not fit, so the write is refused with a box other than the generic
    // failure, and the number is not stepped.
    Type(*page, CDialog_PosQ7::kSerialNumber, QString(256, QLatin1Char('1')));
    Click(*page, CDialog_PosQ7::kStepUp);
    BoxRecorder boxes;
    Click(*page, CDialog_PosQ7::kWrite);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_NE(boxes.Texts()[0], "设置失败！");
    EXPECT_FALSE(printer.WaitForReceived(1, 1000));
    EXPECT_EQ(page->EditCtrl(CDialog_PosQ7::kSerialNumber)->text(), QString(256, QLatin1Char('1')));
    ExpectIdle(*page);
}

TEST_F(PosQ6DeviceTimed, NetworkPanelResultsGoToTheAutomationListWithoutABox)
{
    testsupport::FakePrinterWebServer server;
    // Port 80 may need privileges; only a denial skips the test, and any other start error fails
    // it.
    if (!server.Start(kWebPrinter, 80)) {
        if (!server.PortDenied())
            FAIL() << server.Error();
        GTEST_SKIP() << "cannot serve on port 80 here: " << server.Error();
    }
    // No devices are plugged, so entry 0 is NET.
    MakePage<CDialog_PosQ6>(0, kWebPrinter);
    ASSERT_EQ(page->SelectedPortKind(), PORT_NET);
    BoxRecorder boxes;
    Click(*page, 1229);
    // 1229 fetches and 1230 sets the network parameters; on this page each result is written to
    // list 1282 instead of a box.
    Click(*page, 1230);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
    const QListWidget* list = page->ListCtrl(1282);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), platform::LoadStringId(sid::GetNetParamsSuccess));
    EXPECT_EQ(list->item(1)->text(), platform::LoadStringId(sid::SetNetParamsSuccess));
    // Only the set sends a POST.
    EXPECT_EQ(server.Posts().size(), 1u);
}
