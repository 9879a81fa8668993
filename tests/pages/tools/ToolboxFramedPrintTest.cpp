// The toolbox's framed, drawer, sign-in and barcode printouts on the line port (transcripts with
// their pauses and completion texts, failed opens and writes), and the RF print test that waits
// for the board's acknowledgement of each packet.
#include "tests/pages/tools/ToolboxPrintoutSupport.h"

#include <QApplication>

#include <mutex>
#include <vector>

using namespace pagetest;
using testsupport::FakePrinter;
using toolboxtest::Gbk;

namespace {

class ToolboxFramedPrintTimed : public toolboxtest::PrintoutTest {};

QByteArray TextA()
{
    return Gbk("\n0123456789\n打印测试成功!\nPrint test OK!\n\n");
}

QByteArray TextB()
{
    return "\n0123456789\n" + QByteArray::fromHex("1c26") + Gbk("打印测试成功!\n") + QByteArray::fromHex("1c2e") +
           "Print test OK!\n\n";
}

const QByteArray kP1 = QByteArray::fromHex("1cbf") + QByteArray(18, '\xD5');
const QByteArray kP2 = "ABCDEFGHIJLKMNOPQR\r\n";
const QByteArray kP4 = QByteArray::fromHex("01f0") + QByteArray(18, '\xD4');

// The RF test's pauses, each taken only once the board has answered every packet it was sent: the
// test reads a reply after each pause, and judges it by the order of packets and replies alone. A
// board whose thread ran late on a busy machine would otherwise let the 49 pauses of a packet pass
// before its reply came, and the packet counts as unanswered.
class PausesAfterTheBoardAnswered {
public:
    explicit PausesAfterTheBoardAnswered(const FakePrinter& board)
    {
        {
            const std::lock_guard<std::mutex> lock(s_lock);
            s_board = &board;
            s_taken.clear();
            s_late = false;
        }
        platform::Clock::SetSleepObserver(&Observe);
    }
    ~PausesAfterTheBoardAnswered()
    {
        platform::Clock::SetSleepObserver(nullptr);
        const std::lock_guard<std::mutex> lock(s_lock);
        s_board = nullptr;
    }
    PausesAfterTheBoardAnswered(const PausesAfterTheBoardAnswered&) = delete;
    PausesAfterTheBoardAnswered& operator=(const PausesAfterTheBoardAnswered&) = delete;

    static std::vector<int64_t> Taken()
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        return s_taken;
    }
    // A board that had not answered after 30 s of real time.
    static bool Late()
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        return s_late;
    }

private:
    static void Observe(int64_t ms)
    {
        const FakePrinter* board = nullptr;
        {
            const std::lock_guard<std::mutex> lock(s_lock);
            s_taken.push_back(ms);
            board = s_board;
        }
        if (board && !board->WaitUntilAnswered(30000)) {
            const std::lock_guard<std::mutex> lock(s_lock);
            s_late = true;
        }
    }
    static inline std::mutex s_lock;
    static inline const FakePrinter* s_board = nullptr;
    static inline std::vector<int64_t> s_taken;
    static inline bool s_late = false;
};

} // namespace

TEST_F(ToolboxFramedPrintTimed, PrintoutsWithTheirPausesAndCompletion)
{
    FakePrinter& com3 = Com(3);
    MakePage();
    const struct {
        int button;
        QByteArray expected;
        std::vector<int64_t> pauses;
        QStringList texts;
    } cases[] = {
        {2124, TextA(), {}, {"完成"}},
        {2125, QByteArray::fromHex("1b807e") + TextA() + QByteArray::fromHex("1b8011"), {100, 100, 100}, {"完成"}},
        {2126, TextB(), {}, {"完成"}},
        {2127, QByteArray::fromHex("1b8071") + TextB() + QByteArray::fromHex("1b8000"), {100, 100, 100}, {"完成"}},
        {2130, QByteArray::fromHex("1b7000f1c800"), {100}, {"完成"}},
        {2131, QByteArray::fromHex("1c5000") + CDialog_Special::StoredSample(2131), {500}, {}},
        {2133, ReadFixture("toolbox_code128_records.hex"), std::vector<int64_t>(20, 100), {}},
    };
    EXPECT_EQ(TextA().size(), 42);
    for (const auto& c : cases)
        ExpectPrintout(com3, c.button, c.expected, c.pauses, c.texts);
}

TEST_F(ToolboxFramedPrintTimed, FrameAndDrawerTakeTheFirstEntriesAsParallelPorts)
{
    FakePrinter& lpt1 = Lpt1();
    MakePage("LPT1");
    BoxRecorder boxes;
    ClickAndWait(2130);
    ExpectReceived(lpt1, QByteArray::fromHex("1b7000f1c800"));
    EXPECT_EQ(boxes.Texts(), QStringList{"完成"});

    // A COM entry with nothing behind it: the open fails, the button goes on and says so.
    ChooseText(*page, Page::kPort, "COM5");
    for (int button : {2125, 2130}) {
        SCOPED_TRACE(button);
        boxes.boxes.clear();
        ClickAndWait(button);
        EXPECT_EQ(boxes.Texts(), QStringList({"串口打开失败!", "发送失败"}));
    }
    // The others open the entry by its text and end when it does not open.
    boxes.boxes.clear();
    ClickAndWait(2124);
    EXPECT_EQ(boxes.Texts(), QStringList{"打开串口失败！"});
}

TEST_F(ToolboxFramedPrintTimed, PrinterThatHangsUpAfterTheFrameStartIsReportedAsFailed)
{
    const ScaledTime realTime(1.0); // the 100 ms after the frame start in real time
    FakePrinter& com3 = Com(3);
    com3.AddRule({.match = QByteArray::fromHex("1b8071"), .action = FakePrinter::Rule::Close, .reply = {}});
    MakePage();
    BoxRecorder boxes;
    ClickAndWait(2127);
    EXPECT_EQ(boxes.Texts(), QStringList{"发送失败"});
}

TEST_F(ToolboxFramedPrintTimed, RfTestJudgesEachPacketOnItsOwnReply)
{
    const ScaledTime fast(0.01); // four waits of 49 x 300 ms
    FakePrinter& com3 = Com(3);
    MakePage();
    const QByteArray p3 = Gbk("F12射频打印测试成功\r\n");
    const struct {
        const char* name;
        std::vector<std::pair<QByteArray, QByteArray>> replies; // packet, reply
        QStringList texts;
        size_t emptyReads; // at least this many pauses of 300 ms (a reply may come after a read)
    } cases[] = {
        {"board acknowledges",
         {{kP1, "\x11"}, {kP2, "\x11"}, {p3, "\x11"}, {kP4, "\xFC"}},
         {"完成"},
         0},
        {"silent board", {}, {"错误1", "错误2", "错误3", "错误4"}, 4 * 49}, // each after 49 x 300 ms
        {"wrong first bytes", {{kP1, "\x12"}, {kP2, "\x11"}, {p3, "\xFC"}, {kP4, "\x11"}}, {"错误1", "错误3", "错误4"}, 0},
        {"silent last packet after an FC", {{kP1, "\x11"}, {kP2, "\x11"}, {p3, "\xFC"}}, {"错误3", "错误4"}, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com3.ClearRules();
        com3.ClearRecords();
        for (const auto& [packet, reply] : c.replies)
            com3.ReplyTo(packet, reply);
        BoxRecorder boxes;
        bool waitCursorAtBox = true;
        boxes.onBox = [&](const BoxRecorder::Box&) {
            waitCursorAtBox = waitCursorAtBox && QApplication::overrideCursor() &&
                              QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        const PausesAfterTheBoardAnswered pauses(com3);
        ClickAndWait(2128);
        // Every packet was read before the test ended: answered, or waited for 49 pauses.
        EXPECT_TRUE(com3.WaitUntilAnswered(30000));
        EXPECT_EQ(Hex(com3.Received()), Hex(kP1 + kP2 + p3 + kP4));
        EXPECT_EQ(boxes.Texts(), c.texts);
        EXPECT_FALSE(pauses.Late());
        const std::vector<int64_t> taken = pauses.Taken();
        EXPECT_GE(taken.size(), c.emptyReads);
        EXPECT_LE(taken.size(), 4u * 49u);
        EXPECT_EQ(taken, std::vector<int64_t>(taken.size(), 300));
        EXPECT_TRUE(waitCursorAtBox);
        EXPECT_TRUE(toolboxtest::WaitUntil([] { return QApplication::overrideCursor() == nullptr; }));
    }
}

TEST_F(ToolboxFramedPrintTimed, HiddenRfButtonRunsTheSameTest)
{
    FakePrinter& com3 = Com(3);
    com3.ReplyTo(kP1, "\x11");
    com3.ReplyTo(kP2, "\x11");
    com3.ReplyTo(Gbk("F12射频打印测试成功\r\n"), "\x11");
    com3.ReplyTo(kP4, "\xFC");
    MakePage();
    BoxRecorder boxes;
    const PausesAfterTheBoardAnswered pauses(com3);
    page->ButtonCtrl(2132)->click(); // hidden: reachable by its id only
    EXPECT_TRUE(toolboxtest::WaitUntil([&] { return !page->IsJobRunning(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"完成"});
}
