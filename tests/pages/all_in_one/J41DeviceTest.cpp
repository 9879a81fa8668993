// The J41 page against fake printers: a Set with the defaults over COM, the print test over USB,
// COM and LPT (the signal-line check with the typed base address), the interface test on ptys
// presented as COM3 and USB1 and a TCP listener on 127.0.0.161:9100, a write that stalls, and the
// counter clear.
#include "tests/pages/PageTestSupport.h"

#include "pages/all_in_one/CDialog_J41_NEW.h"
#include "pages/frame/CIpAddressCtrl.h"

using namespace pagetest;
using testsupport::FakePrinter;
using Lines = testsupport::TestParallelLines::State;

namespace {

const char* const kNetPrinter = "127.0.0.161";
const char* const kNobody = "127.0.0.162"; // nothing listens there
const QByteArray kSignalCheck = QByteArray::fromHex("1D673301C801");

// COM3, USB1, NET.
class J41DeviceTimed : public ComUsbPageTest<CDialog_J41_NEW> {};

class J41LptTimed : public LptPageTest<CDialog_J41_NEW> {};

} // namespace

TEST_F(J41DeviceTimed, SetWithDefaultsOverCom)
{
    MakePage(0);
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    ExpectReceived(com, ReadFixture("j41_default_com_2052.hex"));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    ExpectIdle(*page);
}

TEST_F(J41DeviceTimed, PrintTestOverUsbAndCom)
{
    // Twenty pages over USB: the lines, the pages each cut, one closing packet.
    MakePage(1);
    {
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        ExpectReceived(usb, ReadFixture("j41_print_test_usb_20.hex"));
        EXPECT_TRUE(boxes.boxes.empty());
    }
    ExpectIdle(*page);

    // Over COM the signal-line check's command goes first.
    MakePage(0);
    Type(*page, 1076, "1");
    Click(*page, 1208);
    ExpectReceived(com, kSignalCheck + WidthTestLines(48, 5) + CutTestPagesWithTail(1));
    ExpectIdle(*page);
}

TEST_F(J41DeviceTimed, InterfaceTestPrintsOnUsbComAndTheAddressOf1217)
{
    FakePrinter net;
    ASSERT_EQ(net.ListenTcp(kNetPrinter, 9100), 9100);
    const struct {
        const char* name;
        int entry;          // COM3, USB1, NET
        const char* target; // the address typed into 1217
        bool comLeg;        // "COM3" numbers the COM leg 3; "USB1" numbers it 1, which does not open
        bool netLeg;
    } cases[] = {
        {"COM3 and the network", 0, kNetPrinter, true, true},
        {"COM1 and nobody", 1, kNobody, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (FakePrinter* p : {&com, &usb, &net})
            p->ClearRecords();
        MakePage(c.entry);
        page->IpCtrl(1217)->SetText(c.target);
        Click(*page, 1182);
        BoxRecorder boxes;
        Click(*page, 1208);
        ExpectReceived(usb, InterfaceReceipt("USB"));
        ExpectReceived(com, c.comLeg ? InterfaceReceipt("COM") : QByteArray());
        ExpectReceived(net, c.netLeg ? InterfaceReceipt("NET") : QByteArray());
        QStringList failed;
        if (!c.comLeg)
            failed << "网口参数设置失败！";
        if (!c.netLeg)
            failed << "网口参数设置失败！";
        EXPECT_EQ(boxes.Texts(), failed);
        ExpectIdle(*page);
    }
}

TEST_F(J41DeviceTimed, StalledWriteEndsTheTestWithThePortClosed)
{
    MakePage(1);
    Type(*page, 1076, "1");
    usb.SetStalled(true);
    BoxRecorder boxes; // write failures are not reported
    Click(*page, 1208);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
    usb.SetStalled(false);
}

TEST_F(J41DeviceTimed, CounterClear)
{
    MakePage(0);
    // Feed counter 20 and cutter counter 50, without the batch envelope.
    ExpectReplyReported(*page, com, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00", "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
}

TEST_F(J41LptTimed, SignalLineCheckTakesTheTypedBaseAddress)
{
    MakePage();
    EXPECT_TRUE(page->EditCtrl(1040)->isEnabled());
    Type(*page, 1076, "1");
    const struct {
        const char* base;
        unsigned registered;
    } cases[] = {{"3BC", 0x3BC}, {"378", 0x378}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        printer.ClearRecords();
        {
            std::lock_guard<std::mutex> l(lines->lock);
            lines->registered.clear();
        }
        Type(*page, 1040, c.base);
        // Busy, then Paper End, then Error: the check passes and the port is opened again.
        SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, true)});
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        ExpectReceived(printer, kSignalCheck + WidthTestLines(48, 5) + CutTestPagesWithTail(1));
        EXPECT_TRUE(boxes.boxes.empty());
        {
            std::lock_guard<std::mutex> l(lines->lock);
            EXPECT_EQ(lines->registered, std::vector<unsigned>({c.registered}));
        }
        ExpectIdle(*page);
    }

    // A check that fails shows why, closes the port and prints nothing more.
    printer.ClearRecords();
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, false)});
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    ExpectReceived(printer, kSignalCheck);
    ExpectIdle(*page);
}
