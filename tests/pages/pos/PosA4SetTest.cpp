// Set on the POSA4 page, end to end: the operator's clicks, the worker, a fake printer behind a pty
// presented as USB1 or a TCP listener on 127.0.0.N port 9100 as NET, the result box.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosA4.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

constexpr int kUsb = 0; // port combo entries: USB1, NET
constexpr int kNet = 1;

class PosA4SetTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.OpenPty());
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    // The page on `entry`, a NET entry aimed at `address`.
    void MakePage(int entry, const char* address = nullptr)
    {
        ForgetPorts();
        page = std::make_unique<CDialog_PosA4>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 2);
        Choose(*page, 1000, entry);
        if (address)
            page->IpCtrl(1217)->SetText(QString::fromLatin1(address));
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter usb;
    std::unique_ptr<CDialog_PosA4> page;
};

} // namespace

TEST_F(PosA4SetTimed, DefaultSettingsSetSendsTheGoldenBatchOverUsbAndNet)
{
    FakePrinter net;
    ASSERT_EQ(net.ListenTcp("127.0.0.171", 9100), 9100);
    const struct {
        const char* name;
        int entry;
        FakePrinter* printer;
    } cases[] = {
        {"USB1", kUsb, &usb},
        {"NET at 127.0.0.171", kNet, &net},
    };
    const QByteArray golden = ReadFixture("posa4_default_2052.hex");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakePage(c.entry, "127.0.0.171");
        BoxRecorder boxes;
        Click(*page, 1181);
        Click(*page, 1030); // returns when the wait box has closed and the result box was answered
        EXPECT_TRUE(c.printer->WaitForReceived(static_cast<int>(golden.size()), 2000));
        EXPECT_EQ(Hex(c.printer->Received()), Hex(golden));
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
        ExpectIdle(*page);
    }
    EXPECT_EQ(net.Connections(), 1);
}

// Over NET: the printer's answer decides the result; an address that refuses the connection is
// given up at the 3 s deadline of the connect, with nothing sent. The port is closed each time.
TEST_F(PosA4SetTimed, SetOverNetReportsWhatThePrinterDid)
{
    FakePrinter printer;
    ASSERT_EQ(printer.ListenTcp("127.0.0.172", 9100), 9100);
    const struct {
        const char* name;
        const char* address; // nothing listens on 127.0.0.173
        const char* reply;   // null: silent
        const char* result;
        bool sent;
    } cases[] = {
        {"silent printer", "127.0.0.172", nullptr, "设置完成！", true},
        {"ERROR", "127.0.0.172", "ERROR", "设置失败！", true},
        {"connection refused", "127.0.0.173", nullptr, "端口打开失败！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.ClearRules();
        printer.ClearRecords();
        if (c.reply)
            printer.ReplyToAny(c.reply);
        MakePage(kNet, c.address);
        ChooseText(*page, 1037, "虚拟串口");
        BoxRecorder boxes;
        const auto start = platform::Clock::Now();
        Click(*page, 1030);
        const int64_t ms = platform::Clock::ElapsedMs(start);
        EXPECT_EQ(boxes.Texts(), QStringList({c.result}));
        if (c.sent) {
            EXPECT_EQ(Hex(printer.Received()), "1B 09 1B 3A 01 1B 3C 03 34 30 33 1B 15");
        } else {
            // At the deadline, not before (the refusal comes at once) and not at a later one.
            EXPECT_GE(ms, 3000 - 20);
            EXPECT_LT(ms, 3000 + static_cast<int64_t>(100 / kScale));
            EXPECT_TRUE(printer.Received().isEmpty());
        }
        EXPECT_EQ(printer.Connections(), c.sent ? 1 : 0);
        ExpectIdle(*page);
    }
}
