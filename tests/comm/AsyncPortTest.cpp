// The asynchronous ports (CommonUtils1, MyCommonUtils) against the fake printer on ptys, a FIFO and
// loopback TCP, on scaled time: per-byte notifications, written counts, peer close, sessions, the
// COM-thread mode and closing under load.
#include "PortTestHelpers.h"

#include "comm/CommonUtils1.h"
#include "comm/MyCommonUtils.h"
#include "platform/ParallelPort.h"
#include "platform/SerialPort.h"
#include "tests/support/TestModemLines.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <map>
#include <functional>
#include <mutex>
#include <vector>

using namespace porttest;
using testsupport::FakePrinter;

namespace {

// Drives the asynchronous ports through open, Send and close against FakePrinter peers and checks
// what their notification signals carry. PageRecorder turns each PortDataReceived, PortDataSent,
// PortClosed and PortLineChanged emission into a Note with the session it came with, delivered to
// the test thread. A test then waits on a count with WaitFor and compares the values in order.
// EmitCounter counts received emissions on the emitting thread under a mutex, so bytes emitted
// before the queue has run can be seen. The tests read the ports' members (run ids, handles, port
// type, m_quiet) to check which threads run and what a close resets. Program milliseconds are
// multiplied by kScale to get the real waits.
struct Note {
    enum Kind { Received, Sent, Closed, Line };
    Kind kind;
    int value;
    quint64 session;
    // Defaulted member-wise equality, session included, lets a whole recorded sequence be compared
    // in one EXPECT_EQ.
    bool operator==(const Note&) const = default;
};

// Lets gtest print a Note as Kind(value, session N) in failure messages.
void PrintTo(const Note& n, std::ostream* os)
{
    // Indexed by kind, so the order of these names must match the enum's order.
    static const char* const names[] = {"Received", "Sent", "Closed", "Line"};
    *os << names[n.kind] << "(" << n.value << ", session " << n.session << ")";
}

// What a page sees: the notifications, queued to this (the GUI) thread. `currentOnly` drops those
// of an earlier session, as a page does.
class PageRecorder {
public:
    // Every connection uses context as its receiver, so the lambdas run only when the test
    // thread's event loop turns, as inside qWaitFor or qWait. Destroying the recorder disconnects
    // them all.
    PageRecorder(AsyncPortBase& port, bool currentOnly)
    {
        // keep holds this and the port by reference, so the recorder must not outlive the port.
        // The session is tested when a note is handled, not when it was emitted, which is how a
        // reopen drops bytes that were already queued.
        auto keep = [this, &port, currentOnly](Note::Kind kind, int value, quint64 session) {
            if (!currentOnly || port.IsCurrentSession(session))
                notes.push_back({kind, value, session});
        };
        QObject::connect(&port, &AsyncPortBase::PortDataReceived, &context,
                         [keep](int v, AsyncPortBase*, quint64 s) { keep(Note::Received, v, s); });
        QObject::connect(&port, &AsyncPortBase::PortDataSent, &context,
                         [keep](int n, AsyncPortBase*, quint64 s) { keep(Note::Sent, n, s); });
        QObject::connect(&port, &AsyncPortBase::PortClosed, &context,
                         [keep](AsyncPortBase*, quint64 s) { keep(Note::Closed, 0, s); });
        QObject::connect(&port, &AsyncPortBase::PortLineChanged, &context,
                         [keep](AsyncPortBase*, quint64 s) { keep(Note::Line, 0, s); });
    }
    int Count(Note::Kind kind) const
    {
        return static_cast<int>(std::count_if(notes.begin(), notes.end(), [kind](const Note& n) { return n.kind == kind; }));
    }
    std::vector<int> Values(Note::Kind kind) const
    {
        std::vector<int> out;
        for (const Note& n : notes)
            if (n.kind == kind)
                out.push_back(n.value);
        return out;
    }
    // Turns the event loop, which also delivers the queued notes, until at least count notes of
    // the kind have arrived or realMs real milliseconds pass. It only checks a lower bound, so
    // tests wait a little longer afterwards to see that nothing extra comes.
    bool WaitFor(Note::Kind kind, int count, int realMs = 3000)
    {
        return QTest::qWaitFor([&] { return Count(kind) >= count; }, realMs);
    }

    QObject context;
    std::vector<Note> notes;
};

// Counts received bytes per session as they are emitted, on the port's own thread.
class EmitCounter {
public:
    // DirectConnection runs the lambda inside the emit, on the emitting thread, before any queued
    // copy reaches a page. The mutex guards the map against Of called from the test thread at the
    // same time.
    explicit EmitCounter(AsyncPortBase& port)
    {
        m_connection = QObject::connect(
            &port, &AsyncPortBase::PortDataReceived, &port,
            [this](int, AsyncPortBase*, quint64 session) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_bySession[session] += 1;
            },
            Qt::DirectConnection);
    }
    // The receiver is the port itself, so without this disconnect the port would go on calling
    // into a destroyed counter.
    ~EmitCounter() { QObject::disconnect(m_connection); }
    EmitCounter(const EmitCounter&) = delete;
    EmitCounter& operator=(const EmitCounter&) = delete;
    // A session never seen counts as zero; find avoids inserting it.
    int Of(quint64 session) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_bySession.find(session);
        return it == m_bySession.end() ? 0 : it->second;
    }

private:
    QMetaObject::Connection m_connection;
    mutable std::mutex m_lock;
    std::map<quint64, int> m_bySession;
};

// A USB printer on a pty, listed as usb:vid_xxxx&pid_yyyy:/dev/usb/lp0.
struct UsbPrinter {
    testsupport::DeviceFixture tree;
    FakePrinter printer;
    QString entry;
    // The default ids give a device that MyCommonUtils both writes and reads. With 0x067b and
    // 0x2305, as passed in NoReadUsbDeviceIsWrittenButNeverRead, m_usbCanRead comes out 0.
    UsbPrinter(uint16_t vid = 0x1fc9, uint16_t pid = 0x2016)
    {
        tree.AddUsbPrinter(0, vid, pid, printer.OpenPty());
        // %04x gives four lowercase hex digits, so the defaults produce
        // usb:vid_1fc9&pid_2016:/dev/usb/lp0.
        entry = QString::asprintf("usb:vid_%04x&pid_%04x:/dev/usb/lp0", vid, pid);
    }
};

class AsyncPortTest : public ::testing::Test {
protected:
    ScaledTime time;
};

// The second byte has its top bit set. A reader that passes it as a signed char reports -56, while
// the COM-thread mode reports it as 200 (0xC8).
const QByteArray kTwoBytes("\x41\xC8", 2);

TEST_F(AsyncPortTest, ReaderDeliversEveryByteSignExtendedInOrder)
{
    // USB through MyCommonUtils (writes are counted) and TCP through CommonUtils1 (they are not).
    UsbPrinter usb;
    usb.printer.ReplyTo("Q", kTwoBytes);
    FakePrinter net;
    net.ReplyTo("Q", kTwoBytes);
    const uint16_t tcpPort = net.ListenTcp("127.0.0.101");
    ASSERT_NE(tcpPort, 0);

    MyCommonUtils myPort;
    CommonUtils1 netPort;
    // sent is the list of written counts expected: one count of 1 for the one-byte USB write, and
    // none over TCP.
    struct Case {
        const char* what;
        AsyncPortBase* port;
        std::function<bool()> open;
        std::vector<int> sent;
    } cases[] = {
        {"usb", &myPort, [&] { return myPort.OpenUsbPort(nullptr, usb.entry); }, {1}},
        {"tcp", &netPort, [&] { return netPort.OpenNetPort(nullptr, "127.0.0.101", tcpPort); }, {}},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case, made before open, so nothing of the new session is missed and
        // the two ports' notes do not mix.
        PageRecorder page(*c.port, true);
        ASSERT_TRUE(c.open()) << c.what;
        c.port->Send(QByteArray("Q"));
        ASSERT_TRUE(page.WaitFor(Note::Received, 2)) << c.what;
        QTest::qWait(100); // nothing more comes
        // 0xC8 arrives as -56 because the value is sign-extended.
        EXPECT_EQ(page.Values(Note::Received), (std::vector<int>{0x41, -56})) << c.what;
        EXPECT_EQ(page.Values(Note::Sent), c.sent) << c.what;
        // Every note must carry the session that this open started.
        for (const Note& n : page.notes)
            EXPECT_EQ(n.session, c.port->SessionId()) << c.what;
    }
}

TEST_F(AsyncPortTest, LongWriteGivesOneWrittenCountAndQuietSilencesOnlyThat)
{
    // 5000 bytes are more than one 4096-byte chunk, so the writer makes two writes but must report
    // a single total.
    QByteArray data(5000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26); // never the "Z" that the printer answers

    UsbPrinter usb;
    usb.printer.ReplyTo("Z", "R");
    MyCommonUtils port;
    PageRecorder page(port, true);
    ASSERT_TRUE(port.OpenUsbPort(nullptr, usb.entry));
    port.Send(data);
    ASSERT_TRUE(page.WaitFor(Note::Sent, 1));
    EXPECT_TRUE(usb.printer.WaitForReceived(5000, 2000));
    QTest::qWait(100);
    EXPECT_EQ(page.Values(Note::Sent), std::vector<int>{5000}); // 4096 + 904, one notification
    EXPECT_EQ(usb.printer.Received(), data);

    // Quiet: the write goes out and the answer comes in, but no written count.
    port.m_quiet = 1;
    port.Send(QByteArray("Z"));
    ASSERT_TRUE(page.WaitFor(Note::Received, 1));
    QTest::qWait(100);
    EXPECT_EQ(page.Values(Note::Sent), std::vector<int>{5000});
    EXPECT_EQ(page.Values(Note::Received), std::vector<int>{'R'});
    port.Close();
    // Close resets m_quiet, so the quiet setting lasts only until the port is closed.
    EXPECT_EQ(port.m_quiet, 0);
}

TEST_F(AsyncPortTest, ParallelPortInstalledByThePageGetsAWriterOnly)
{
    testsupport::DeviceFixture tree;
    FakePrinter printer;
    const QString fifo = tree.ScratchPath("lpt1.fifo");
    ASSERT_TRUE(printer.OpenFifo(fifo));

    CommonUtils1 port;
    PageRecorder page(port, true);
    // The handle and the type are put in by hand, as a page does, instead of through an Open
    // method. StartThreads picks the threads it starts from m_portType.
    port.m_hWrite = platform::ParallelPort::Open(fifo);
    ASSERT_TRUE(port.m_hWrite);
    port.m_portType = PORT_LPT;
    port.StartThreads();
    // An LPT port gets a writer run id but no reader run id.
    EXPECT_NE(port.m_writerRunId, 0u);
    EXPECT_EQ(port.m_readerRunId, 0u);

    const QByteArray data(5000, 'L');
    port.Send(data);
    ASSERT_TRUE(page.WaitFor(Note::Sent, 1));
    EXPECT_TRUE(printer.WaitForReceived(5000, 2000));
    EXPECT_EQ(page.Values(Note::Sent), std::vector<int>{5000});
    // ClosePort resets the type and releases the write handle.
    port.ClosePort();
    EXPECT_EQ(port.m_portType, PORT_NONE);
    EXPECT_FALSE(port.m_hWrite);
}

TEST_F(AsyncPortTest, NoReadUsbDeviceIsWrittenButNeverRead)
{
    UsbPrinter usb(0x067b, 0x2305);
    usb.printer.ReplyTo("Q", kTwoBytes);
    MyCommonUtils port;
    PageRecorder page(port, true);
    ASSERT_TRUE(port.OpenUsbPort(nullptr, usb.entry));
    // For this vid and pid the port is marked unreadable and no reader is started, yet writes
    // still go out.
    EXPECT_EQ(port.m_usbCanRead, 0);
    EXPECT_EQ(port.m_readerRunId, 0u);
    port.Send(QByteArray("Q"));
    ASSERT_TRUE(page.WaitFor(Note::Sent, 1));
    // The printer does send its two-byte answer, as Sent confirms. With no reader, the page must
    // still see no Received note.
    QTest::qWait(200);
    EXPECT_EQ(usb.printer.Sent(), kTwoBytes);
    EXPECT_EQ(page.Count(Note::Received), 0);
}

TEST_F(AsyncPortTest, TcpPeerCloseIsReportedExactlyOnce)
{
    FakePrinter printer;
    // A rule that makes the printer close the connection when BYE arrives.
    printer.AddRule({"BYE", FakePrinter::Rule::Close, {}, 0, 1, false});
    const uint16_t tcpPort = printer.ListenTcp("127.0.0.102");
    ASSERT_NE(tcpPort, 0);

    CommonUtils1 port;
    PageRecorder page(port, true);
    ASSERT_TRUE(port.OpenNetPort(nullptr, "127.0.0.102", tcpPort));
    port.Send(QByteArray("BYE"));
    ASSERT_TRUE(page.WaitFor(Note::Closed, 1));
    // Several read rounds of 3000 program ms later there is still one.
    QTest::qWait(static_cast<int>(3 * 3000 * kScale) + 50);
    EXPECT_EQ(page.Count(Note::Closed), 1);
    // No Sent note, because CommonUtils1 reports no written counts over TCP.
    EXPECT_EQ(page.Count(Note::Sent), 0);
    EXPECT_EQ(port.m_readerRunId, 0u); // the reader ended
    EXPECT_NE(port.m_writerRunId, 0u); // the writer runs until the close
    port.Send(QByteArray("more")); // harmless on a closed connection
    // ClosePort stops the writer and drops the socket, even after the reader has already ended on
    // its own.
    port.ClosePort();
    EXPECT_EQ(port.m_writerRunId, 0u);
    EXPECT_FALSE(port.m_socket);
}

TEST_F(AsyncPortTest, BytesOfAClosedSessionNeverReachThePageAfterAReopen)
{
    UsbPrinter usb;
    // A 2000-byte answer leaves many Received notes pending in the page's queue when the reopen
    // happens.
    const QByteArray flood(2000, 'A');
    usb.printer.ReplyTo("Q", flood);
    usb.printer.ReplyTo("N", "B");

    MyCommonUtils port;
    PageRecorder page(port, true);
    // unfiltered keeps every session so the stale bytes can be counted, while page drops them the
    // way a real page does.
    PageRecorder unfiltered(port, false);
    EmitCounter emitted(port);

    ASSERT_TRUE(port.OpenUsbPort(nullptr, usb.entry));
    const quint64 first = port.SessionId();
    port.Send(QByteArray("Q"));
    // Every byte has been emitted, none handled yet: the page's queue holds the first session's bytes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (emitted.Of(first) < flood.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(emitted.Of(first), flood.size());

    // Reopening without a close first: the object closes what it held.
    ASSERT_TRUE(port.OpenUsbPort(nullptr, usb.entry));
    const quint64 second = port.SessionId();
    EXPECT_NE(second, first);
    // The old id stops being current as soon as the reopen succeeds, before any of its queued
    // notes are handled.
    EXPECT_FALSE(port.IsCurrentSession(first));
    port.Send(QByteArray("N"));
    ASSERT_TRUE(page.WaitFor(Note::Received, 1));
    QTest::qWait(100);

    EXPECT_EQ(emitted.Of(first), flood.size()); // nothing of the first session after its close
    // The filtering page sees the second session only: its one-byte write and the single answer.
    EXPECT_EQ(page.notes, (std::vector<Note>{{Note::Sent, 1, second}, {Note::Received, 'B', second}}));
    // The stale bytes did travel, marked with their session: that is what the page drops.
    EXPECT_EQ(std::count(unfiltered.notes.begin(), unfiltered.notes.end(), Note{Note::Received, 'A', first}),
              flood.size());
    port.Close();
}

TEST_F(AsyncPortTest, CloseReturnsPromptlyDuringAStalledWriteAndAReadWait)
{
    UsbPrinter usb;
    FakePrinter net;
    const uint16_t tcpPort = net.ListenTcp("127.0.0.103");
    ASSERT_NE(tcpPort, 0);

    MyCommonUtils usbPort;
    CommonUtils1 netPort; // its reader waits up to 2000 ms per receive
    ASSERT_TRUE(usbPort.OpenUsbPort(nullptr, usb.entry));
    ASSERT_TRUE(netPort.OpenNetPort(nullptr, "127.0.0.103", tcpPort));
    PageRecorder page(usbPort, false);
    // A stalled printer takes no bytes, so the 100000-byte write is still blocked when the close
    // comes.
    usb.printer.SetStalled(true);
    usbPort.Send(QByteArray(100000, 'S'));
    QTest::qWait(100);

    // Each close is timed on its own. 50 ms is far below the 2000 ms receive wait, so passing
    // shows that a close cuts short both a blocked write and a blocked read.
    for (std::function<void()> close : {std::function<void()>([&] { usbPort.Close(); }),
                                         std::function<void()>([&] { netPort.ClosePort(); })}) {
        const auto start = std::chrono::steady_clock::now();
        close();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_LT(ms.count(), 50);
    }
    QTest::qWait(50);
    EXPECT_EQ(page.Count(Note::Sent), 0); // a stopped write is not reported
    // Unstalls the printer so it can be torn down normally.
    usb.printer.SetStalled(false);
}

TEST_F(AsyncPortTest, ComThreadModeReadsWritesAndReportsLineChanges)
{
    // Installs the test's modem lines for the whole test and uninstalls them on every exit, a
    // failed ASSERT included.
    struct LinesGuard {
        std::shared_ptr<testsupport::TestModemLines> lines = testsupport::TestModemLines::Install();
        ~LinesGuard() { testsupport::TestModemLines::Uninstall(); }
    } guard;
    auto& lines = guard.lines;
    MyCommonUtils myPort;
    CommonUtils1 port1;
    for (AsyncPortBase* port : {static_cast<AsyncPortBase*>(&myPort), static_cast<AsyncPortBase*>(&port1)}) {
        FakePrinter printer;
        const QString pty = printer.OpenPty();
        printer.ReplyTo("Q", kTwoBytes);
        // Starts with no lines set, so each later Set is a change.
        lines->Set(pty, 0);

        // The page puts its own serial device into the object.
        port->m_hCom = platform::SerialPort::Open(pty);
        ASSERT_TRUE(port->m_hCom);
        port->m_portType = PORT_COM;
        PageRecorder page(*port, true);
        port->StartThreads();
        // In COM mode a single COM thread does the reading and the writing; neither the writer nor
        // the reader is started.
        EXPECT_NE(port->m_comRunId, 0u);
        EXPECT_EQ(port->m_writerRunId, 0u);
        EXPECT_EQ(port->m_readerRunId, 0u);

        port->Send(QByteArray("Q"));
        ASSERT_TRUE(page.WaitFor(Note::Received, 2));
        EXPECT_EQ(page.Values(Note::Received), (std::vector<int>{0x41, 0xC8})); // 0..255 here
        EXPECT_EQ(page.Values(Note::Sent), std::vector<int>{1});

        // CTS and DSR change: two notifications; the ring line is not reported.
        lines->Set(pty, platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
        // CTS and DSR set together give one note per changed line: two.
        ASSERT_TRUE(page.WaitFor(Note::Line, 2));
        lines->Set(pty, platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON
                            | platform::ModemLines::MS_RING_ON);
        // Four line-poll intervals, scaled to real time, give the poller ample chances to see the
        // ring change; the count must stay at two.
        QTest::qWait(static_cast<int>(4 * AsyncPortBase::kLinePollMs * kScale) + 50);
        EXPECT_EQ(page.Count(Note::Line), 2);
        // RLSD alone clears CTS and DSR and sets RLSD: three more changes, five in all.
        lines->Set(pty, platform::ModemLines::MS_RLSD_ON);
        ASSERT_TRUE(page.WaitFor(Note::Line, 5)); // CTS, DSR and RLSD changed

        // The two classes close through different methods: Close on MyCommonUtils, ClosePort on
        // CommonUtils1.
        if (auto* p = dynamic_cast<MyCommonUtils*>(port))
            p->Close();
        else
            static_cast<CommonUtils1*>(port)->ClosePort();
        EXPECT_EQ(port->m_comRunId, 0u);
        EXPECT_FALSE(port->m_hCom);
    }
}

TEST_F(AsyncPortTest, FailedOpensLeaveTheObjectClosed)
{
    testsupport::DeviceFixture tree;
    MyCommonUtils usbPort;
    CommonUtils1 netPort;
    // lp5 has no printer in the tree, /etc/passwd lacks the usb: form, and 999 is not a valid
    // address octet.
    EXPECT_FALSE(usbPort.OpenUsbPort(nullptr, "usb:vid_1fc9&pid_2016:/dev/usb/lp5"));
    EXPECT_FALSE(usbPort.OpenUsbPort(nullptr, "/etc/passwd"));
    EXPECT_FALSE(netPort.OpenNetPort(nullptr, "127.0.0.999", 9100));
    // A failed open must leave no port type, session id 0 and no running threads.
    for (AsyncPortBase* p : {static_cast<AsyncPortBase*>(&usbPort), static_cast<AsyncPortBase*>(&netPort)}) {
        EXPECT_EQ(p->m_portType, PORT_NONE);
        EXPECT_EQ(p->SessionId(), 0u);
        EXPECT_EQ(p->m_writerRunId, 0u);
        EXPECT_EQ(p->m_readerRunId, 0u);
    }
}

} // namespace
