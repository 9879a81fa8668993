// The toolbox's VID/PID group on the page's port object (a pty presented as COM3 and the same kind
// of fake printer behind the first USB entry), and its RF address, cut offset and DHCP buttons on
// the tool port (COM3).
#include "tests/pages/PageTestSupport.h"

#include "pages/tools/CDialog_Special.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/pages/tools/ToolboxTestSupport.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

using namespace pagetest;
using toolboxtest::WaitUntil;
using testsupport::FakePrinter;

namespace {

using Page = CDialog_Special;

// Loads the text for a string id from the platform table, so the expected boxes follow whatever
// the table holds rather than a copied literal.
QString Sid(int id)
{
    return platform::LoadStringId(id);
}

// The tests use the com and usb fake printers and the device tree that ComUsbPageTest provides;
// each test calls Make itself before touching the page.
class ToolboxUsbRfTimed : public ComUsbPageTest<Page> {
protected:
    // Choosing COM3 in the kPort combo makes the RF, cut offset and DHCP buttons talk to the com
    // printer; the VID/PID group has its own entry combo, 2158.
    void Make()
    {
        page = MakeCreatedPage<Page>();
        ChooseText(*page, Page::kPort, "COM3");
    }
    bool Finished()
    {
        // WaitUntil gives up after 20 s of real time, so this returns false only if the worker is
        // still running by then.
        return WaitUntil([&] { return !page->IsJobRunning(); });
    }
    // Sets the VID/PID group as the operator does and clicks 1232; waits for the worker.
    void SetVidPid(const QString& vid, const QString& pid)
    {
        // A null QString means the switch is off (index 0). An empty but non-null string turns it
        // on with an empty edit, which the refusal test uses to get the length message.
        Choose(*page, 2156, vid.isNull() ? 0 : 1);
        Choose(*page, 2157, pid.isNull() ? 0 : 1);
        // Only a switched-on edit is typed into, because the switch is what enables the edit.
        if (!vid.isNull())
            Type(*page, 1336, vid);
        if (!pid.isNull())
            Type(*page, 1337, pid);
        Click(*page, 1232);
        // A refused input still shows its box, so the job has to be idle here whether or not
        // anything was sent.
        EXPECT_TRUE(Finished());
    }
    void ClickAndWait(int id)
    {
        Click(*page, id);
        EXPECT_TRUE(Finished());
    }
    void SetRfEdits(const QStringList& texts)
    {
        // The four RF address edits, in the order their bytes go out and come back. texts must
        // hold at least four entries.
        const int ids[] = {1028, 1035, 1038, 1039};
        for (int i = 0; i < 4; ++i)
            page->SetWindowText(ids[i], texts[i]);
    }
    QStringList RfEdits() const
    {
        // Same edit order as SetRfEdits, so the two lists compare directly.
        return {page->EditCtrl(1028)->text(), page->EditCtrl(1035)->text(), page->EditCtrl(1038)->text(),
                page->EditCtrl(1039)->text()};
    }
};

} // namespace

// --- VID/PID ---

TEST_F(ToolboxUsbRfTimed, VidPidSwitchesEnableTheirEditsAndTheBaudFollowsTheEntry)
{
    Make();
    // Each switch enables only its own edit: 1337 stays off until 2157 is turned on.
    Choose(*page, 2156, 1);
    EXPECT_TRUE(page->EditCtrl(1336)->isEnabled());
    EXPECT_FALSE(page->EditCtrl(1337)->isEnabled());
    Choose(*page, 2157, 1);
    EXPECT_TRUE(page->EditCtrl(1337)->isEnabled());
    Choose(*page, 2156, 0);
    EXPECT_FALSE(page->EditCtrl(1336)->isEnabled());

    // The baud control 2161 is enabled only while 2158 shows a COM entry.
    ASSERT_EQ(page->ComboCtrl(2158)->itemText(0), "COM3");
    EXPECT_TRUE(page->GetDlgItem(2161)->isEnabled());
    ChooseText(*page, 2158, "USB1");
    EXPECT_FALSE(page->GetDlgItem(2161)->isEnabled());
    // A drop-down that keeps the USB entry keeps the baud rate off; one back on COM3 turns it on.
    emit page->ComboCtrl(2158)->dropDown();
    EXPECT_EQ(page->ComboCtrl(2158)->currentText(), "USB1");
    EXPECT_FALSE(page->GetDlgItem(2161)->isEnabled());
    // Removing usb/lp0 from the tree makes the next drop-down lose USB1. The combo then falls back
    // to COM3 and the baud control comes back on.
    tree.Remove("usb/lp0");
    emit page->ComboCtrl(2158)->dropDown();
    EXPECT_EQ(page->ComboCtrl(2158)->currentText(), "COM3");
    EXPECT_TRUE(page->GetDlgItem(2161)->isEnabled());
}

TEST_F(ToolboxUsbRfTimed, VidPidCommandsAndConfirmationOnComAndUsb)
{
    // The hex digits of both values go out in lower case ("067B" and "aBcD" become 067b and abcd).
    // Only a switched-on value is sent, so with both off only 1b09 and 1b15 remain.
    const struct {
        QString vid, pid; // null: switched off
        const char* command;
    } cases[] = {
        {"067B", {}, "1b091b8c067b1b15"},
        {"067b", {}, "1b091b8c067b1b15"},
        {"067B", "2305", "1b091b8c067b1b8d23051b15"},
        {{}, "aBcD", "1b091b8dabcd1b15"},
        {{}, {}, "1b091b15"},
    };
    for (const char* entry : {"COM3", "USB1"}) {
        FakePrinter& printer = QString(entry) == "COM3" ? com : usb;
        // "OKOKOK" counts as confirmation. The shorter "OKOKO" in the failure test does not.
        printer.ReplyToAny("OKOKOK");
        Make();
        ChooseText(*page, 2158, entry);
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(entry, c.vid, c.pid).toStdString());
            printer.ClearRecords();
            BoxRecorder boxes;
            bool closedAtBox = false;
            // Records whether the port had already been closed when the result box appeared.
            boxes.onBox = [&](const BoxRecorder::Box&) { closedAtBox = page->m_port.m_hPort == nullptr; };
            SetVidPid(c.vid, c.pid);
            ExpectReceived(printer, QByteArray::fromHex(c.command));
            EXPECT_EQ(boxes.Texts(), QStringList{Sid(sid::SetCompleted)});
            EXPECT_TRUE(closedAtBox);
        }
        // Rules are cleared before the other entry's printer gets its reply rule.
        printer.ClearRules();
    }
}

TEST_F(ToolboxUsbRfTimed, VidPidRefusesBadTextsBeforeOpening)
{
    // All cases share one page. VID is checked before PID, so the last case shows only the VID
    // message.
    Make();
    const struct {
        QString vid, pid;
        const char* message;
    } cases[] = {
        {"067BA", {}, "VID的长度不正确"}, {"06G7", {}, "不是有效的VID"}, {"", {}, "VID的长度不正确"},
        {{}, "12345", "PID的长度不正确"}, {{}, "12x4", "不是有效的PID"},
        {"06G7", "12345", "不是有效的VID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BoxRecorder boxes;
        SetVidPid(c.vid, c.pid);
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
    }
    // No byte reaches COM3 within 300 ms after any of the refusals.
    EXPECT_FALSE(com.WaitForReceived(1, 300));
    // Nothing was opened: the pty is free.
    EXPECT_NE(platform::SerialPort::Open(com.PtyPath()), nullptr);
}

TEST_F(ToolboxUsbRfTimed, VidPidWithoutConfirmationIsSetFailed)
{
    // ERROR gives two SetFailed boxes; silence, a short reply, or a reply broken by a zero byte
    // each give one.
    const struct {
        const char* name;
        std::function<void()> script;
        QStringList boxes;
    } cases[] = {
        {"silence", [&] { com.AddRule({.match = {}, .action = FakePrinter::Rule::Silent, .reply = {}}); }, {Sid(sid::SetFailed)}},
        {"OKOKO", [&] { com.ReplyToAny("OKOKO"); }, {Sid(sid::SetFailed)}},
        {"after a zero", [&] { com.ReplyToAny(QByteArray("OK\0OKOKOK", 9)); }, {Sid(sid::SetFailed)}},
        {"ERROR", [&] { com.AddRule({.match = {}, .action = FakePrinter::Rule::Error, .reply = {}}); },
         {Sid(sid::SetFailed), Sid(sid::SetFailed)}},
    };
    Make();
    // The VID switch and its text are set once and stay for every case, so each click sends the
    // same command.
    Choose(*page, 2156, 1);
    Type(*page, 1336, "067B");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules and records are cleared between cases so one case's reply cannot confirm the next.
        com.ClearRules();
        com.ClearRecords();
        c.script();
        BoxRecorder boxes;
        const auto start = platform::Clock::Now();
        Click(*page, 1232);
        EXPECT_TRUE(Finished());
        // Every failure, even an immediate ERROR, ends only after at least 10 s.
        EXPECT_GE(platform::Clock::ElapsedMs(start), 10000);
        EXPECT_EQ(boxes.Texts(), c.boxes);
        ExpectReceived(com, QByteArray::fromHex("1b091b8c067b1b15"));
    }
}

TEST_F(ToolboxUsbRfTimed, VidPidOnNetIsRefusedTwiceAndSendsNothing)
{
    Make();
    // NET cannot be opened for this command. The refusal is shown twice, and neither printer
    // receives anything.
    ChooseText(*page, 2158, "NET");
    BoxRecorder boxes;
    SetVidPid("067B", {});
    EXPECT_EQ(boxes.Texts(), QStringList({Sid(sid::OpenPortFailed), Sid(sid::OpenPortFailed)}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].request.caption, Sid(141));
    EXPECT_FALSE(com.WaitForReceived(1, 300));
    EXPECT_FALSE(usb.WaitForReceived(1, 300));
}

TEST_F(ToolboxUsbRfTimed, DestroyingThePageEndsAWaitingVidPidWorker)
{
    const ScaledTime realTime(1.0); // the 10 s wait in real time
    Make();
    // A silent printer keeps the worker inside its wait for confirmation.
    com.AddRule({.match = {}, .action = FakePrinter::Rule::Silent, .reply = {}});
    BoxRecorder boxes;
    Click(*page, 1232);
    // With both switches off the command is the four bytes 1b091b15, so their arrival means the
    // worker is now waiting.
    ASSERT_TRUE(com.WaitForReceived(4, 2000));
    EXPECT_FALSE(page->GetDlgItem(1232)->isEnabled());
    EXPECT_TRUE(page->IsJobRunning());
    QElapsedTimer timer;
    timer.start();
    // Destroying the page during that wait has to return in under 1.5 s, release the pty and show
    // no box.
    page.reset();
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_NE(platform::SerialPort::Open(com.PtyPath()), nullptr);
    EXPECT_EQ(com.Received(), QByteArray::fromHex("1b091b15"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// --- RF address ---

TEST_F(ToolboxUsbRfTimed, RfSetComparesTheEcho)
{
    // The device is expected to echo the four address bytes it was sent, 00 84 00 01 from the
    // default edits. A matching echo succeeds, a different last byte fails after the "4 BYTES"
    // box, and five bytes or silence fail at once.
    const struct {
        const char* reply; // hex; empty: silence
        QStringList boxes;
    } cases[] = {
        {"00840001", {"4 BYTES", "设置成功！"}},
        {"00840002", {"4 BYTES", "设置失败！"}},
        {"0084000100", {"设置失败！"}},
        {"", {"设置失败！"}},
    };
    Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        com.ClearRules();
        com.ClearRecords();
        if (*c.reply)
            com.ReplyToAny(QByteArray::fromHex(c.reply), 0, 6);
        else
            com.AddRule({.match = {}, .action = FakePrinter::Rule::Silent, .reply = {}});
        BoxRecorder boxes;
        const auto start = platform::Clock::Now();
        ClickAndWait(1204);
        EXPECT_EQ(boxes.Texts(), c.boxes);
        ExpectReceived(com, QByteArray::fromHex("1cbd00840001"));
        // Silence fails only after the full polling time.
        if (!*c.reply) { // 40 tries of 100 ms
            EXPECT_GE(platform::Clock::ElapsedMs(start), 4000);
        }
    }
    // Lower case and upper case digits.
    com.ClearRules();
    com.ClearRecords();
    com.ReplyToAny(QByteArray::fromHex("abcdef09"), 0, 6);
    // Mixed-case edits go out as the bytes ab cd ef 09.
    SetRfEdits({"ab", "CD", "eF", "09"});
    BoxRecorder boxes;
    ClickAndWait(1204);
    ExpectReceived(com, QByteArray::fromHex("1cbdabcdef09"));
    EXPECT_EQ(boxes.Texts(), QStringList({"4 BYTES", "设置成功！"}));
}

TEST_F(ToolboxUsbRfTimed, RfSetRefusesAnEditThatIsNotTwoHexDigits)
{
    Make();
    // Each list has one bad edit: a single digit, a non-hex G, three digits, or an empty text.
    for (const QStringList& edits : {QStringList{"8", "84", "00", "01"}, QStringList{"G1", "84", "00", "01"},
                                     QStringList{"008", "4", "00", "01"}, QStringList{"00", "84", "00", ""}}) {
        SCOPED_TRACE(edits.join(',').toStdString());
        SetRfEdits(edits);
        BoxRecorder boxes;
        ClickAndWait(1204);
        EXPECT_EQ(boxes.Texts(), QStringList{Sid(sid::RfAddressInvalid)});
    }
    // None of the four refusals sends anything.
    EXPECT_FALSE(com.WaitForReceived(1, 300));
    uint8_t byte = 0;
    EXPECT_TRUE(Page::HexPairToByte("0a", byte));
    EXPECT_EQ(byte, 0x0A);
    // A leading blank is not a hex digit, so " 1" is refused.
    EXPECT_FALSE(Page::HexPairToByte(" 1", byte));
}

TEST_F(ToolboxUsbRfTimed, RfReadFillsTheEditsAndTheVersion)
{
    Make();
    // "old" is a marker showing that a reply without extra bytes leaves the version label alone.
    page->SetWindowText(2120, "old");
    SetRfEdits({"11", "22", "33", "44"});
    const struct {
        const char* reply;
        QStringList edits;
        const char* version;
        QStringList boxes;
    } cases[] = {
        {"0a008401", {"0a", "00", "84", "01"}, "old", {}},
        {"ff10203056312e32", {"ff", "10", "20", "30"}, "V1.2", {}},
        {"010203", {"ff", "10", "20", "30"}, "V1.2", {"读取失败！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        com.ClearRules();
        com.ClearRecords();
        com.ReplyToAny(QByteArray::fromHex(c.reply), 0, 2);
        BoxRecorder boxes;
        ClickAndWait(2121);
        ExpectReceived(com, QByteArray::fromHex("1cbe"));
        EXPECT_EQ(RfEdits(), c.edits);
        EXPECT_EQ(page->StaticCtrl(2120)->text(), c.version);
        EXPECT_EQ(boxes.Texts(), c.boxes);
    }
}

// --- Cut offset and DHCP ---

TEST_F(ToolboxUsbRfTimed, CutOffsetAndDhcpSendTheirBatches)
{
    Make();
    const struct {
        int button;
        const char* offset;
        const char* bytes; // hex; empty: nothing sent
        QStringList boxes;
    } cases[] = {
        {1230, "150", "1b091d2846040002009600" "1b15", {"设置完成"}},
        {1230, "300", "1b091d2846040002002c01" "1b15", {"设置完成"}},
        {1230, "abc", "1b091d28460400020000001b15", {"设置完成"}},
        {1230, "65535", "1b091d284604000200ffff1b15", {"设置完成"}},
        {1230, "", "", {"请填写偏移量"}},
        {2115, "150", "1b091b64011b15", {}},
        {2117, "150", "1b091b64001b15", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.button).arg(c.offset).toStdString());
        com.ClearRecords();
        // Every case sets the offset edit, even for 2115 and 2117, to show that those buttons
        // ignore it.
        page->SetWindowText(1030, c.offset);
        BoxRecorder boxes;
        ClickAndWait(c.button);
        EXPECT_EQ(boxes.Texts(), c.boxes);
        if (*c.bytes) {
            ExpectReceived(com, QByteArray::fromHex(c.bytes));
        } else {
            EXPECT_FALSE(com.WaitForReceived(1, 300));
        }
    }
}

TEST_F(ToolboxUsbRfTimed, CutOffsetOutOfRangeIsRefusedBeforeOpening)
{
    Make();
    // Values above 65535 and below zero are refused with one message and nothing is sent.
    for (const char* offset : {"70000", "-1", "65536"}) {
        SCOPED_TRACE(offset);
        page->SetWindowText(1030, offset);
        BoxRecorder boxes;
        ClickAndWait(1230);
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_FALSE(boxes.Texts()[0].isEmpty());
        EXPECT_NE(boxes.Texts()[0], "设置完成");
    }
    EXPECT_FALSE(com.WaitForReceived(1, 300));
}

TEST_F(ToolboxUsbRfTimed, PortThatDoesNotOpenIsReportedExceptForDhcp)
{
    Make();
    // COM7 cannot be opened. Of the five buttons, only 1204, 2121 and 1230 report it, giving three
    // boxes.
    ChooseText(*page, Page::kPort, "COM7");
    BoxRecorder boxes;
    for (int button : {1204, 2121, 1230, 2115, 2117})
        ClickAndWait(button);
    EXPECT_EQ(boxes.Texts(), QStringList({"端口打开失败", "端口打开失败", "端口打开失败"}));
}
