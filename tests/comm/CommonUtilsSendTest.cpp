// SendData over a real pty and loopback TCP against the fake printer, on scaled time.
#include "PortTestHelpers.h"

#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/TestModemLines.h"

#include <QCoreApplication>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <thread>

using namespace porttest;
using testsupport::FakePrinter;

namespace {

const QByteArray kQuery = QByteArrayLiteral("\x10\x04\x01");

class SendTest : public ::testing::Test {
protected:
    ScaledTime time;
    void TearDown() override { g_bMuteReceiveNotify = 0; }
};

// ---- Serial port on a pty ----

TEST_F(SendTest, SetToASilentPrinterSucceedsAfterDelayAndReadWindow)
{
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    EXPECT_EQ(port.m_portType, PORT_COM);

    QString message = QStringLiteral("stale");
    bool ok = false;
    const int64_t ms = TimeMs([&] {
        ok = port.SendSettingBatch(QByteArrayLiteral("\x1B\x09\x1B\x15"), &message, true);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(message.isEmpty());
    // 1000 ms delay + 3000 ms read window; the sender returns as soon as the I/O thread gives up.
    EXPECT_GE(ms, 4000 - 20);
    EXPECT_LT(ms, 4000 + kMarginMs);
    EXPECT_TRUE(com.printer.WaitForReceived(4, 1000));
    EXPECT_EQ(com.printer.Received(), QByteArrayLiteral("\x1B\x09\x1B\x15"));
}

struct ReplyCase {
    const char* name;
    QByteArray reply;
    int replyType;
    int expected;
    bool ok;
    bool failText; // sid::SetFailed
    int bytesRead;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplyRulesTest : public SendTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyRulesTest, JudgesTheReplyOfThisRead)
{
    const ReplyCase& c = GetParam();
    PtyPrinter com(4);
    com.printer.ReplyTo(kQuery, c.reply);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 4, 115200, 0, 8, 0));

    // An earlier, longer reply must not leak into this one's judgement.
    port.m_recvBuf.fill('Z');
    QString message = QStringLiteral("stale");
    const bool ok = port.SendData(kQuery, c.replyType, 0, &message, 0, c.expected, 0);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(message, c.failText ? platform::LoadStringId(sid::SetFailed) : QString());
    EXPECT_EQ(port.m_bytesRead, c.bytesRead);
    EXPECT_EQ(port.m_recvBuf.left(c.bytesRead), c.reply.left(c.bytesRead));
    EXPECT_EQ(port.m_recvBuf.at(c.bytesRead), '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyRulesTest,
    ::testing::Values(
        ReplyCase{"ErrorAnywhereFails", "ab ERROR cd", 0, 100, false, true, 11},
        ReplyCase{"LowerCaseErrorPasses", "ab error", 0, 100, true, false, 8},
        ReplyCase{"ZeroFirstPassesForType0", QByteArray("\x00\x01\x02", 3), 0, 3, true, false, 3},
        ReplyCase{"ZeroFirstFailsForType21", QByteArray("\x00\x01\x02", 3), 21, 3, false, true, 3},
        ReplyCase{"PlainTextPassesForType21", "OK", 21, 2, true, false, 2},
        ReplyCase{"ExpectedFiveReadsUpToTen", "0123456789ABCDEF", 0, 5, true, false, 10},
        ReplyCase{"LongExpectedTakesWhatCame", "0123456789ABCDEF", 0, 200, true, false, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendTest, ReadEndsOneIntervalAfterTheLastByteWhenFewerCame)
{
    PtyPrinter com(3);
    com.printer.ReplyTo(kQuery, "ABC");
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    QString message;
    bool ok = false;
    const int64_t ms = TimeMs([&] { ok = port.SendData(kQuery, 0, 0, &message, 0, 100, 0); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(port.m_bytesRead, 3);
    EXPECT_GE(ms, 1000 - 20);
    EXPECT_LT(ms, 1000 + kMarginMs);
}

TEST_F(SendTest, ExpectedZeroReadsNothingUnlessASetupExchange)
{
    PtyPrinter com(3);
    com.printer.ReplyTo(kQuery, "ERROR");
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));

    QString message;
    EXPECT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 0, 0));
    EXPECT_EQ(port.m_bytesRead, 0);

    // Entering setup mode reads even with nothing expected; nothing can be read into no room,
    // so the read gives up after its zero-byte retries and the send counts as answered.
    int64_t ms = TimeMs([&] { EXPECT_TRUE(port.SendData(kQuery, 0, sid::EnterSetupFailed, &message, 0, 0, 0)); });
    EXPECT_TRUE(message.isEmpty());
    EXPECT_GE(ms, 1000 - 20);
    EXPECT_LT(ms, 3060 + kMarginMs);
}

TEST_F(SendTest, ReceivedBytesReachThePageUnlessMutedOrInSetupExchange)
{
    PtyPrinter com(3);
    com.printer.ReplyTo(kQuery, "PAPER");
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));

    QObject page;
    QList<QByteArray> got;
    QList<quint64> sessions;
    QObject::connect(&port, &CommonUtils::PortDataReceived, &page,
                     [&](const QByteArray& bytes, CommonUtils* from, quint64 session) {
                         EXPECT_EQ(from, &port);
                         got.append(bytes);
                         sessions.append(session);
                     });
    QString message;
    ASSERT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 5, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 1; }, 2000));
    EXPECT_EQ(got[0], "PAPER");
    EXPECT_TRUE(port.IsCurrentSession(sessions[0]));

    g_bMuteReceiveNotify = 1;
    ASSERT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 5, 0));
    EXPECT_EQ(port.m_bytesRead, 5);
    g_bMuteReceiveNotify = 0;
    ASSERT_TRUE(port.SendData(kQuery, 0, sid::ExitSetupFailed, &message, 0, 5, 0)); // setup exchange
    QTest::qWait(100);
    EXPECT_EQ(got.size(), 1);

    // A reopen starts a new session: bytes of the old one are recognisably stale.
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    EXPECT_FALSE(port.IsCurrentSession(sessions[0]));
    port.ClosePort();
    EXPECT_FALSE(port.IsCurrentSession(port.SessionId()));
}

TEST_F(SendTest, StalledWriteFailsAndKeepsFailingUntilReopened)
{
    PtyPrinter com(5);
    com.printer.ReplyTo(kQuery, "OK");
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 5, 9600, 0, 8, 0));
    com.printer.SetStalled(true);

    QString message = QStringLiteral("caller text");
    bool ok = true;
    int64_t ms = TimeMs([&] { ok = port.SendData(kQuery, 0, 0, &message, 0, 10, 0); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("caller text")); // no failure text id: the caller's text stays
    EXPECT_GE(ms, 3000 - 20);
    EXPECT_LT(ms, 3060 + kMarginMs);

    // The printer reads again, but the port's I/O thread has ended: the next send fails after
    // its full wait, with its failure text, while the port still reads as open.
    com.printer.SetStalled(false);
    ms = TimeMs([&] { ok = port.SendData(kQuery, 0, sid::SendFailure, &message, 0, 10, 0); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, platform::LoadStringId(sid::SendFailure));
    EXPECT_GE(ms, 61200 - 20); // 60000 ms write time-out of text 275, times 1.02
    EXPECT_LT(ms, 61200 + kMarginMs);
    EXPECT_EQ(port.m_portType, PORT_COM);

    ASSERT_TRUE(port.OpenComPort(nullptr, 5, 9600, 0, 8, 0));
    EXPECT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 2, 0));
    EXPECT_EQ(QByteArray(port.m_recvBuf.constData()), "OK");
}

TEST_F(SendTest, CloseDuringALongStalledWriteReturnsPromptly)
{
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    com.printer.SetStalled(true);

    std::atomic<bool> returned{false};
    bool ok = true;
    std::thread sender([&] {
        QString message;
        ok = port.SendData(kQuery, 0, sid::FontUpgradeSuccess, &message, 0, 10, 0); // 100000 ms write time-out
        returned = true;
    });
    QTest::qWait(100);
    const auto start = std::chrono::steady_clock::now();
    port.ClosePort();
    const auto closeMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    sender.join();
    EXPECT_LT(closeMs, 50);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ok);
    EXPECT_EQ(port.m_portType, PORT_NONE);
}

TEST_F(SendTest, SendOnAClosedPortFailsAfterItsWait)
{
    CommonUtils port;
    QString message;
    bool ok = true;
    const int64_t ms = TimeMs([&] { ok = port.SendData(kQuery, 0, sid::SetFailed, &message, 0, 10, 0); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, platform::LoadStringId(sid::SetFailed));
    EXPECT_GE(ms, 3060 - 20);
    EXPECT_LT(ms, 3060 + kMarginMs);
}

// ---- Ports that are never read ----

TEST_F(SendTest, ParallelPortAndNoReadUsbReturnRightAfterTheWrite)
{
    testsupport::DeviceFixture tree;
    FakePrinter lptPrinter;
    const QString fifo = tree.ScratchPath("lpt1.fifo");
    ASSERT_TRUE(lptPrinter.OpenFifo(fifo));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));

    FakePrinter usbSilent;  // vid_067b&pid_2305: never read
    FakePrinter usbReader;  // same vendor, other product: read
    usbReader.ReplyTo(kQuery, "USB!");
    tree.AddUsbPrinter(0, 0x067b, 0x2305, usbSilent.OpenPty());
    tree.AddUsbPrinter(1, 0x067b, 0x2303, usbReader.OpenPty());

    CommonUtils port;
    QStringList names;
    port.ListAllPort(names, true, false, false, true, false, 0);
    ASSERT_EQ(names, QStringList({"usb:vid_067b&pid_2305:/dev/usb/lp0", "usb:vid_067b&pid_2303:/dev/usb/lp1"}));

    struct Case {
        std::function<bool()> open;
        FakePrinter* printer;
        int usbCanRead;
    } cases[] = {
        {[&] { return port.OpenLptPort(nullptr, "LPT1"); }, &lptPrinter, 0},
        {[&] { return port.OpenUsbPort(nullptr, names[0]); }, &usbSilent, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.open());
        QString message = QStringLiteral("stale");
        bool ok = false;
        const int64_t ms = TimeMs([&] { ok = port.SendData(kQuery, 0, 0, &message, 0, 100, 3000); });
        EXPECT_TRUE(ok);
        EXPECT_TRUE(message.isEmpty());
        EXPECT_LT(ms, 3000 - kMarginMs); // neither the delay nor a read
        EXPECT_TRUE(c.printer->WaitForReceived(kQuery.size(), 1000));
        EXPECT_EQ(c.printer->Received(), kQuery);
        if (port.m_portType == PORT_USB) {
            EXPECT_EQ(port.m_usbCanRead, c.usbCanRead);
        }
    }
    EXPECT_EQ(port.m_usbCanRead, 0);

    // The other USB device is read: its reply arrives after the delay.
    ASSERT_TRUE(port.OpenUsbPort(nullptr, names[1]));
    EXPECT_EQ(port.m_usbCanRead, 1);
    QString message;
    const int64_t ms = TimeMs([&] { EXPECT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 4, 1000)); });
    EXPECT_GE(ms, 1000 - 20);
    EXPECT_EQ(QByteArray(port.m_recvBuf.constData()), "USB!");
}

// ---- Bytes that came after the previous send's read ----

// A printer that answers after the read window has closed leaves its answer waiting; the next
// send must be judged on its own reply, never on that one. Replies that arrive inside the next
// read window cannot be told apart, so every late answer here is waited for before the next send.
struct StaleAnswer {
    QByteArray reply;
    int delayMs; // kLate: after the 3000 ms read window, well before the next send
    bool ok;     // the send's own result
};
constexpr int kLate = 4000;

struct StaleCase {
    const char* name;
    StaleAnswer answers[3]; // to "Q1", "Q2" and "Q3", sent in that order
};

const StaleCase kStaleCases[] = {
    // fake-printer --delay ... --error: every ERROR comes late, so no send sees one.
    {"LateErrorsFailNoSend", {{"ERROR", kLate, true}, {"ERROR", kLate, true}, {"ERROR", kLate, true}}},
    {"EachSendIsJudgedOnItsOwnReply", {{"ERROR", kLate, true}, {"OK", 0, true}, {"ERROR", 0, false}}},
};

enum class StalePort { Com, Usb };

void PrintTo(StalePort kind, std::ostream* os)
{
    *os << (kind == StalePort::Com ? "COM" : "USB");
}

class StaleInputTest : public ::testing::TestWithParam<StalePort> {
protected:
    // 1/10: the 1000 ms between a late answer and the end of the read window are 100 ms.
    ScaledTime time{0.1};
    testsupport::DeviceFixture tree;

    // Opens `port` on the printer's pty as the kind under test; the pty's path, empty on failure.
    QString Open(CommonUtils& port, FakePrinter& printer)
    {
        const QString pty = printer.OpenPty();
        if (GetParam() == StalePort::Com) {
            if (!tree.AddDosDevice("com6", pty) || !port.OpenComPort(nullptr, 6, 9600, 0, 8, 0))
                return {};
        } else {
            tree.AddUsbPrinter(0, 0x0483, 0x5740, pty);
            if (!port.OpenUsbPort(nullptr, "usb:vid_0483&pid_5740:/dev/usb/lp0") || port.m_usbCanRead != 1)
                return {};
        }
        return pty;
    }
};

// True once bytes wait to be read on the pty (seen through a descriptor of our own, read nothing).
bool WaitReadable(const QString& pty, int64_t timeoutMs)
{
    const int fd = ::open(pty.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::Scaled(timeoutMs));
    const bool readable = ::poll(&p, 1, static_cast<int>(wait.count()) + 1) == 1;
    ::close(fd);
    return readable;
}

TEST_P(StaleInputTest, EachSendPassesOrFailsOnItsOwnReply)
{
    for (const StaleCase& c : kStaleCases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        for (int i = 0; i < 3; ++i)
            printer.ReplyTo(QByteArray("Q") + char('1' + i), c.answers[i].reply, c.answers[i].delayMs);
        CommonUtils port;
        const QString pty = Open(port, printer);
        ASSERT_FALSE(pty.isEmpty());

        int answered = 0; // bytes the printer will have sent once every answer so far is out
        for (int i = 0; i < 3; ++i) {
            const StaleAnswer& a = c.answers[i];
            QString message;
            EXPECT_EQ(port.SendData(QByteArray("Q") + char('1' + i), 0, 0, &message, 0, 10, 0), a.ok) << "send " << i + 1;
            EXPECT_EQ(message, a.ok ? QString() : platform::LoadStringId(sid::SetFailed)) << "send " << i + 1;
            answered += static_cast<int>(a.reply.size());
            if (a.delayMs == kLate && i < 2) {
                // The late answer is out and waiting at the port before the next send starts.
                ASSERT_TRUE(printer.WaitForSent(answered, 2 * kLate));
                ASSERT_TRUE(WaitReadable(pty, 1000));
            }
        }
        EXPECT_EQ(printer.Received(), "Q1Q2Q3");
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, StaleInputTest, ::testing::Values(StalePort::Com, StalePort::Usb),
                         [](const auto& info) { return info.param == StalePort::Com ? "Com" : "Usb"; });

// ---- TCP ----

class NetSendTest : public SendTest {
protected:
    FakePrinter printer;
    CommonUtils port;
    void Open(const char* ip)
    {
        const uint16_t tcpPort = printer.ListenTcp(ip, 9100);
        ASSERT_NE(tcpPort, 0);
        ASSERT_TRUE(port.OpenNetPort(nullptr, ip, tcpPort));
        EXPECT_EQ(port.m_portType, PORT_NET);
    }
};

TEST_F(NetSendTest, LongReplyIsCutToTenAndItsRestDiscardedBeforeTheNextSend)
{
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(char('A' + i % 26));
    printer.ReplyTo("Q1", hundred);
    printer.ReplyTo("Q2", "fresh");
    Open("127.0.0.21");

    QString message;
    ASSERT_TRUE(port.SendData(QByteArray("Q1"), 0, 0, &message, 0, 100, 0));
    EXPECT_EQ(port.m_bytesRead, 10);
    EXPECT_EQ(QByteArray(port.m_recvBuf.constData()), hundred.left(10));

    ASSERT_TRUE(port.SendData(QByteArray("Q2"), 0, 0, &message, 0, 10, 0));
    EXPECT_EQ(port.m_bytesRead, 5);
    EXPECT_EQ(QByteArray(port.m_recvBuf.constData()), "fresh");
}

TEST_F(NetSendTest, ReplyType23KeepsTheLoadedTextAndReadsNothing)
{
    printer.ReplyTo("P", "ERROR");
    Open("127.0.0.22");
    QString message;
    bool ok = false;
    const int64_t ms =
        TimeMs([&] { ok = port.SendData(QByteArray("P"), 23, sid::SendFailure, &message, 0, 10, 1000); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, platform::LoadStringId(sid::SendFailure));
    EXPECT_GE(ms, 1000 - 20); // the delay is spent on TCP
    EXPECT_LT(ms, 1000 + kMarginMs);
}

TEST_F(NetSendTest, ReplyIsJudgedAndSilenceOrCloseIsNoReply)
{
    printer.ReplyTo("E", "xxERROR");
    FakePrinter::Rule close;
    close.match = "C";
    close.action = FakePrinter::Rule::Close;
    printer.AddRule(close);
    Open("127.0.0.23");

    QString message;
    EXPECT_FALSE(port.SendData(QByteArray("E"), 0, 0, &message, 0, 10, 0));
    EXPECT_EQ(message, platform::LoadStringId(sid::SetFailed));

    // Silence: the 2000 ms receive time-out is no reply, not a read of old bytes.
    bool ok = false;
    int64_t ms = TimeMs([&] { ok = port.SendData(QByteArray("S"), 21, 0, &message, 0, 10, 0); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_GE(ms, 2000 - 20);
    EXPECT_LT(ms, 2000 + kMarginMs);

    ms = TimeMs([&] { ok = port.SendData(QByteArray("C"), 21, 0, &message, 0, 10, 0); });
    EXPECT_TRUE(ok);
    EXPECT_LT(ms, 2000 - kMarginMs);
}

} // namespace

namespace {

// A printer on 127.0.0.N that takes a connection and reads nothing: what the program sends stays
// in the two sockets' buffers, so a large send is held part way through.
class DeafListener {
public:
    explicit DeafListener(const char* ip)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, ip, &addr.sin_addr);
        socklen_t size = sizeof addr;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), size) != 0 || ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            return;
        m_port = ntohs(addr.sin_port);
    }
    ~DeafListener()
    {
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }
    DeafListener(const DeafListener&) = delete;
    DeafListener& operator=(const DeafListener&) = delete;
    uint16_t Port() const { return m_port; }
    bool Accept()
    {
        m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_conn >= 0;
    }
    // Waits (up to 30 s, real time) until some bytes of the program's send have arrived.
    bool WaitForBytes() const
    {
        for (int waited = 0; waited < 30000; waited += 10) {
            int pending = 0;
            if (::ioctl(m_conn, FIONREAD, &pending) == 0 && pending > 0)
                return true;
            pollfd p{m_conn, POLLIN, 0};
            ::poll(&p, 1, 10);
        }
        return false;
    }
    // Ends the connection with a reset: the program's next send fails at once.
    void Reset()
    {
        const linger hard{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(m_conn);
        m_conn = -1;
    }

private:
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};

} // namespace

TEST_F(SendTest, SendThatFailsPartWayThroughMayHaveReachedThePrinter)
{
    DeafListener printer("127.0.0.233");
    ASSERT_NE(printer.Port(), 0);
    CommonUtils port;
    ASSERT_TRUE(port.OpenNetPort(nullptr, "127.0.0.233", printer.Port()));
    ASSERT_TRUE(printer.Accept());
    // Far more than the two sockets' buffers hold: the send is under way when the printer resets.
    const QByteArray large(16 * 1024 * 1024, 'x');
    bool sent = true;
    std::thread sender([&] {
        QString message;
        sent = port.SendData(large, REPLY_LONG_WRITE, 0, &message, 0, 0, 0);
    });
    const bool arrived = printer.WaitForBytes();
    printer.Reset();
    sender.join();
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(sent);
    // Some of its bytes left: not "nothing written", whatever the printer did with them.
    EXPECT_EQ(port.LastSendFate(), CommonUtils::SendFate::Unknown);
    port.ClosePort();
}
