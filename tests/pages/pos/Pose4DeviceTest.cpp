// The POSE4 page's print test, interface test and counter clear against fake printers: a FIFO
// presented as LPT1 with scripted parallel status lines, ptys presented as COM2 and USB1, and no
// printer at 127.0.0.112.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_POSE4.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;
using testsupport::TestParallelLines;
using Lines = TestParallelLines::State;

namespace {

const char* const kNobody = "127.0.0.112"; // nothing listens there
const QByteArray kSignalCheck = QByteArray::fromHex("1D673301C801");
const QByteArray kCut = QByteArray::fromHex("1D564200");
const QByteArray kTestOk = QByteArray("Print Test OK...") + QByteArray::fromHex("B4F2D3A1B2E2CAD4CDA8B9FD");

// `count` test pages, each cut, then the tail mark and both drawer pulses: no lines, no logo.
QByteArray TestPages(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += QByteArray(10, ' ') + "<" + QByteArray::number(i) + ">\r\n" + kTestOk + "\r\n" + kCut;
    return out + QByteArray::fromHex("1D6920" "1B70003232" "1B70013232" "0A");
}

class Pose4DeviceTimed : public ParallelLinesTest {
protected:
    void TearDown() override
    {
        page.reset();
        ParallelLinesTest::TearDown();
    }

    void MakePage(int entry)
    {
        page = std::make_unique<CDialog_POSE4>();
        page->Create();
        Choose(*page, 1000, entry);
        page->IpCtrl(1217)->SetText(kNobody);
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<CDialog_POSE4> page;
};

} // namespace

TEST_F(Pose4DeviceTimed, LptPrintTestChecksTheSignalLinesThenPrintsThePagesOnly)
{
    const QString fifo = tree.ScratchPath("lpt1.fifo");
    ASSERT_TRUE(printer.OpenFifo(fifo));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
    MakePage(0);
    ASSERT_EQ(page->SelectedPortKind(), PORT_LPT);
    EXPECT_EQ(page->EditCtrl(1040)->text(), "0");
    Type(*page, 1076, "2");

    // Busy, then Paper End, then Error: the check passes and the port is opened again.
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, true)});
    {
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        ExpectReceived(printer, kSignalCheck + TestPages(2));
        EXPECT_TRUE(boxes.boxes.empty());
    }
    ExpectIdle(*page);

    // Paper End never comes: the failed line's text, the port closed, nothing printed.
    printer.ClearRecords();
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, false, false)});
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PaperEndLineFailed)}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    ExpectReceived(printer, kSignalCheck);
    ExpectIdle(*page);
}

TEST_F(Pose4DeviceTimed, ComPrintTestSendsTheCheckWithoutReadingTheLines)
{
    ASSERT_TRUE(tree.AddDosDevice("com2", printer.OpenPty()));
    MakePage(0);
    ASSERT_EQ(page->SelectedPortKind(), PORT_COM);
    Type(*page, 1076, "1");
    BoxRecorder boxes;
    Click(*page, 1208);
    ExpectReceived(printer, kSignalCheck + TestPages(1));
    EXPECT_EQ(lines->Reads(), 0u);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}

TEST_F(Pose4DeviceTimed, InterfaceTestWithAUsbPrinterOnlyPrintsThereAndReportsTheOtherLegs)
{
    tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
    MakePage(0);
    ASSERT_EQ(page->ComboCtrl(1000)->count(), 2); // USB1, NET
    Click(*page, 1182);
    BoxRecorder boxes;
    Click(*page, 1208);
    ExpectReceived(printer, InterfaceReceipt("USB"));
    // "USB1" numbers the COM leg 1, which does not exist; nobody listens at the address.
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数设置失败！", "网口参数设置失败！"}));
    ExpectIdle(*page);

    // Without a USB printer the USB leg says nothing.
    tree.Remove("usb/lp0");
    page.reset();
    ForgetPorts();
    MakePage(0);
    Click(*page, 1182);
    BoxRecorder again;
    Click(*page, 1208);
    EXPECT_EQ(again.Texts(), QStringList({"网口参数设置失败！", "网口参数设置失败！"}));
}

TEST_F(Pose4DeviceTimed, CounterClearResetsFeedAndCutterCounters)
{
    ASSERT_TRUE(tree.AddDosDevice("com2", printer.OpenPty()));
    MakePage(0);
    // Feed counter 20 and cutter counter 50 in one write, without the batch envelope.
    ExpectReplyReported(*page, printer, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00", "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
}
