// Signal-line tests of a parallel-port printer, with scripted status lines.
#include "PortTestHelpers.h"

#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/TestParallelLines.h"

#include <QTest>

using namespace porttest;
using testsupport::TestParallelLines;

namespace {

const QByteArray kLongCommand = QByteArray::fromHex("1d673301c801");
const QByteArray kShortCommand = QByteArray::fromHex("1d6733001403");

class LptTest : public ::testing::Test {
protected:
    testsupport::DeviceFixture tree;
    testsupport::FakePrinter printer;
    std::shared_ptr<TestParallelLines::State> lines;
    CommonUtils port;

    void SetUp() override
    {
        lines = TestParallelLines::Install();
        const QString fifo = tree.ScratchPath("lpt1.fifo");
        ASSERT_TRUE(printer.OpenFifo(fifo));
        ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
        ASSERT_TRUE(port.OpenLptPort(nullptr, "LPT1"));
    }
    void TearDown() override { TestParallelLines::Uninstall(); }
    void SetStatuses(std::vector<uint8_t> s)
    {
        std::lock_guard<std::mutex> l(lines->lock);
        lines->statuses = std::move(s);
    }
};

using Lines = TestParallelLines::State;

struct LineCase {
    const char* name;
    std::vector<uint8_t> statuses;
    bool ok;
    int failText;         // 0 or the failed line's string id
    size_t reads;         // status reads made
    int64_t longMs;       // duration of the long variant after the send
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LptLinesTest : public LptTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LptLinesTest, LongVariantWatchesEachLineInTurn)
{
    const LineCase& c = GetParam();
    ScaledTime time(0.25); // 200 ms polls are 50 ms of real time
    SetStatuses(c.statuses);
    QString message = "pre:";
    bool ok = false;
    const int64_t ms = TimeMs([&] { ok = port.CheckLptSignalLines(message, "378"); });
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(message, "pre:" + (c.failText ? platform::LoadStringId(c.failText) : QString()));
    EXPECT_EQ(lines->Reads(), c.reads);
    EXPECT_GE(ms, c.longMs - 20);
    // Only a hang is bounded here: the polls made are counted by the reads, so a loaded machine
    // that wakes the routine late cannot fail it.
    EXPECT_LT(ms, c.longMs + 2000);
    EXPECT_EQ(port.m_portType, PORT_NONE); // the port object let go of the port
    EXPECT_TRUE(printer.WaitForReceived(kLongCommand.size(), 1000));
    EXPECT_EQ(printer.Received(), kLongCommand);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LptLinesTest,
    ::testing::Values(
        // All three at once: 100 ms after Busy (first poll), none after Paper End, 100 ms after Error.
        LineCase{"AllAtOnce", {Lines::Lines(true, true, true)}, true, 0, 3, 200},
        // Busy at the third poll: two 200 ms pauses, then 80 ms; the others at once: 100 ms.
        LineCase{"BusyLate", {0x88, 0x88, Lines::Lines(true, true, true)}, true, 0, 5, 400 + 80 + 100},
        // Paper End never: ten polls 200 ms apart; Error is not polled.
        LineCase{"NoPaperEnd", {Lines::Lines(true, false, true)}, false, sid::PaperEndLineFailed, 11, 100 + 2000},
        LineCase{"NoBusy", {Lines::Lines(false, true, true)}, false, sid::BusyLineFailed, 10, 2000},
        LineCase{"NoError", {Lines::Lines(true, true, false)}, false, sid::ErrorLineFailed, 12, 100 + 2000},
        LineCase{"Unreadable", {}, false, sid::BusyLineFailed, 10, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LptTest, ShortVariantPollsEvery20Ms)
{
    ScaledTime time(1.0);
    SetStatuses({Lines::Lines(true, false, true)});
    QString message;
    bool ok = true;
    const int64_t ms = TimeMs([&] { ok = port.CheckLptSignalLinesShort(&message); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, platform::LoadStringId(sid::PaperEndLineFailed));
    EXPECT_EQ(lines->Reads(), 11u);
    EXPECT_GE(ms, 100 + 200 - 5);
    EXPECT_LT(ms, 100 + 200 + 2000); // a hang; the polls are counted by the reads
    EXPECT_TRUE(printer.WaitForReceived(kShortCommand.size(), 1000));
    EXPECT_EQ(printer.Received(), kShortCommand);

    ASSERT_TRUE(port.OpenLptPort(nullptr, "LPT1"));
    SetStatuses({Lines::Lines(true, true, true)});
    message.clear();
    EXPECT_TRUE(port.CheckLptSignalLinesShort(&message));
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(LptTest, WrongBaseAddressStopsBeforeSending)
{
    struct Case {
        QString address;
        bool reportsRegistered;
        unsigned reported;
        bool ok;
    } cases[] = {
        {"278", true, 0, false},
        {"0x378", true, 0, true},
        {"", true, 0, false},
        {"378", false, 0xD010, false}, // the port itself sits elsewhere
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(port.OpenLptPort(nullptr, "LPT1"));
        printer.ClearRecords();
        {
            std::lock_guard<std::mutex> l(lines->lock);
            lines->statuses = {Lines::Lines(true, true, true)};
            lines->reportsRegistered = c.reportsRegistered;
            lines->basePort = c.reported;
        }
        QString message;
        EXPECT_EQ(port.CheckLptSignalLines(message, c.address), c.ok) << c.address.toStdString();
        EXPECT_EQ(message, c.ok ? QString() : QStringLiteral("并口基地址非0378.")) << c.address.toStdString();
        if (!c.ok) {
            EXPECT_EQ(port.m_portType, PORT_LPT); // nothing sent, port still held
            QTest::qWait(50);
            EXPECT_TRUE(printer.Received().isEmpty());
        }
    }
}

TEST(LptOtherPortsTest, OnOtherPortsBothVariantsOnlySend)
{
    ScaledTime time;
    auto lines = TestParallelLines::Install();
    testsupport::FakePrinter printer;
    const uint16_t tcpPort = printer.ListenTcp("127.0.0.41", 9100);
    ASSERT_NE(tcpPort, 0);
    CommonUtils port;
    ASSERT_TRUE(port.OpenNetPort(nullptr, "127.0.0.41", tcpPort));
    printer.ReplyTo(kLongCommand, "ERROR");

    QString message;
    EXPECT_FALSE(port.CheckLptSignalLines(message, "378")); // the send's result
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(port.m_reply, platform::LoadStringId(sid::SetFailed));
    EXPECT_TRUE(port.CheckLptSignalLinesShort(&message));
    EXPECT_EQ(port.m_portType, PORT_NET);
    EXPECT_EQ(lines->Reads(), 0u);
    EXPECT_TRUE(lines->devices.isEmpty());
    EXPECT_TRUE(printer.WaitForReceived(12, 1000));
    EXPECT_EQ(printer.Received(), kLongCommand + kShortCommand);
    TestParallelLines::Uninstall();
}

} // namespace
