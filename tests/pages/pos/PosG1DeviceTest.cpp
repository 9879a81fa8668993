// The POSG1 page's print test, interface test, self-test and code-page print, driven by control id
// against fake printers behind ptys presented as COM2, USB1 and USB2 and a TCP listener on
// 127.0.0.71:9100.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosG1.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Port combo entries: COM2, USB1, USB2, NET.
constexpr int kCom = 0;
constexpr int kUsb1 = 1;
constexpr int kUsb2 = 2;
constexpr int kNet = 3;

const char* const kNetPrinter = "127.0.0.71";
const char* const kNobody = "127.0.0.72"; // nothing listens there

class PosG1DeviceTimed : public PageTest {
protected:
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    // COM2, two USB printers and the network printer.
    void PlugAll()
    {
        ASSERT_TRUE(tree.AddDosDevice("com2", com.OpenPty()));
        tree.AddUsbPrinter(0, 0x0483, 0x5720, usb1.OpenPty());
        tree.AddUsbPrinter(1, 0x0483, 0x5721, usb2.OpenPty());
        ASSERT_EQ(net.ListenTcp(kNetPrinter, 9100), 9100);
    }

    void MakePage(int entry, const char* target = kNetPrinter)
    {
        page = std::make_unique<CDialog_PosG1>();
        page->Create();
        Choose(*page, 1000, entry);
        page->IpCtrl(1217)->SetText(target);
    }

    void ClearRecords()
    {
        for (FakePrinter* p : {&com, &usb1, &usb2, &net})
            p->ClearRecords();
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter com;
    FakePrinter usb1;
    FakePrinter usb2;
    FakePrinter net;
    std::unique_ptr<CDialog_PosG1> page;
};

} // namespace

TEST_F(PosG1DeviceTimed, InterfaceTestPrintsOnTheFirstUsbTheSelectedComNumberAndTheNetwork)
{
    PlugAll();
    const QString failed = "网口参数设置失败！";
    const struct {
        const char* name;
        int entry;
        bool comPrinted;  // the COM leg opens COM2
        QStringList boxes;
    } cases[] = {
        {"COM2", kCom, true, {}},
        // The USB leg takes USB1's device whatever is selected; "USB2" numbers the COM leg 2.
        {"USB2", kUsb2, true, {}},
        // "NET" numbers the COM leg 0, which never opens.
        {"NET", kNet, false, {failed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        MakePage(c.entry);
        Click(*page, 1182);
        BoxRecorder boxes;
        Click(*page, 1208);
        ExpectReceived(usb1, InterfaceReceipt("USB"));
        ExpectReceived(com, c.comPrinted ? InterfaceReceipt("COM") : QByteArray());
        ExpectReceived(net, InterfaceReceipt("NET"));
        EXPECT_TRUE(usb2.Received().isEmpty());
        EXPECT_EQ(boxes.Texts(), c.boxes);
        for (const auto& box : boxes.boxes)
            EXPECT_EQ(box.request.caption, "提示");
        ExpectIdle(*page);
    }
}

TEST_F(PosG1DeviceTimed, InterfaceTestWithNothingReachableReportsEachLeg)
{
    // A serial printer that the COM leg does not reach ("NET" numbers it 0), no USB printer and
    // no printer at the address.
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    page = std::make_unique<CDialog_PosG1>();
    page->Create();
    ASSERT_EQ(page->ComboCtrl(1000)->count(), 2); // COM3, NET
    Choose(*page, 1000, 1);
    page->IpCtrl(1217)->SetText(kNobody);
    Click(*page, 1182);
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数设置失败！", "网口参数设置失败！", "网口参数设置失败！"}));
    EXPECT_FALSE(com.WaitForReceived(1, 1000));
    ExpectIdle(*page);
}

TEST_F(PosG1DeviceTimed, EmptyCountStopsBothTests)
{
    PlugAll();
    MakePage(kUsb1);
    Type(*page, 1076, "");
    for (bool interfaceTest : {false, true}) {
        SCOPED_TRACE(interfaceTest);
        page->SetCheck(1182, interfaceTest);
        BoxRecorder boxes;
        Click(*page, 1208);
        ASSERT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
        EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
        EXPECT_EQ(page->m_port.SessionId(), 0u); // nothing opened
    }
    EXPECT_FALSE(usb1.WaitForReceived(1, 1000));
}

TEST_F(PosG1DeviceTimed, PrintTestOfTwoSendsTheGoldenLinesTheLogoExceptOverComAndCutPages)
{
    PlugAll();
    // The page reads its test logo when it is constructed.
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");

    const QByteArray lines = ReadFixture("posg1_print_test_lines.hex");
    const QByteArray pages = ReadFixture("posg1_print_test_pages_2.hex");
    ASSERT_EQ(lines.size(), 10 * 50);
    for (int entry : {kUsb1, kCom}) {
        SCOPED_TRACE(entry);
        ClearRecords();
        MakePage(entry);
        const QByteArray logo = page->m_port.m_testLogo;
        ASSERT_GT(logo.size(), 6);
        Type(*page, 1076, "2");
        Click(*page, 1208);
        ExpectReceived(entry == kUsb1 ? usb1 : com, lines + (entry == kUsb1 ? logo : QByteArray()) + pages);
        ExpectIdle(*page);
    }
    QFile::remove(logoPath);
}

TEST_F(PosG1DeviceTimed, SelfTestListsThePortsAgainAndAppliesTheEntryFirst)
{
    PlugAll();
    MakePage(kUsb2);
    tree.Remove("usb/lp0"); // USB2 is gone: the list falls back to its first entry, COM2
    Click(*page, 1209);
    EXPECT_EQ(page->ComboCtrl(1000)->count(), 3); // COM2, USB1, NET
    EXPECT_EQ(page->IndexOf(1000), 0);
    QWidget* pcSerial = page->findChild<QWidget*>("1197");
    ASSERT_NE(pcSerial, nullptr);
    EXPECT_FALSE(pcSerial->isHidden());
    EXPECT_TRUE(page->GetDlgItem(1001)->isEnabled());
    ExpectReceived(com, QByteArray::fromHex("1D284102000002"));
    EXPECT_TRUE(usb2.Received().isEmpty());
    ExpectIdle(*page);
}

TEST_F(PosG1DeviceTimed, CodePagePrintSendsTheUpperHalfOfTheChosenCodePage)
{
    PlugAll();
    MakePage(kCom);
    const auto upperHalf = [](int n) {
        QByteArray bytes = QByteArray::fromHex("1C2E1B74");
        bytes.append(static_cast<char>(n));
        for (int c = 0x80; c <= 0xFF; ++c)
            bytes.append(static_cast<char>(c));
        return bytes + '\x0A';
    };
    const struct {
        const char* name;
        int language;
        int codePage;
        QByteArray sent;
    } cases[] = {
        {"CP437", 1, 1, upperHalf(0)},
        // The combo is disabled unless the language is "英文"; its code page is still printed.
        {"CP1252 with Chinese", 2, 17, upperHalf(16)},
        {"不设置", 1, 0, {}},
    };
    ASSERT_EQ(upperHalf(0).size(), 134);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRecords();
        Choose(*page, 1010, c.language);
        EXPECT_EQ(page->GetDlgItem(1015)->isEnabled(), c.language == 1);
        page->SetIndex(1015, c.codePage);
        {
            BoxRecorder boxes;
            Click(*page, 1210);
            EXPECT_TRUE(boxes.boxes.empty());
        }
        ExpectReceived(com, c.sent);
        ExpectIdle(*page);
        // The port was closed again: another port object can have it.
        CommonUtils other;
        EXPECT_TRUE(other.OpenComPort(nullptr, 2, 9600, 0, 8, 2));
        other.ClosePort();
    }

    // With "不设置" the port is still opened: held by another port object, it fails to open.
    CommonUtils holder;
    ASSERT_TRUE(holder.OpenComPort(nullptr, 2, 9600, 0, 8, 2));
    BoxRecorder boxes;
    Click(*page, 1210);
    EXPECT_EQ(boxes.Texts(), QStringList({"端口打开失败！"}));
    holder.ClosePort();
}
