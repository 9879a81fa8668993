// SendData on a thread with a run stop: a Stop ends its delay and its read window at once, sends
// nothing once requested, and never cuts a write that has begun; AbortPendingIo from another
// thread ends even that write.
#include "PortTestHelpers.h"

#include "platform/RunStop.h"
#include "res/StringIds.h"
#include "tests/support/RunStopTiming.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

using namespace porttest;
using testsupport::FakePrinter;
using testsupport::kStopLatencyMs;
using testsupport::StopDuring;
using testsupport::StopTiming;

namespace {

const QByteArray kQuery = QByteArrayLiteral("\x10\x04\x01");
const QByteArray kBatch = QByteArrayLiteral("\x1B\x09\x1B\x15");

// A send on a thread with a run stop installed, as the production run sends, to a COM printer that
// has stopped reading. Start returns once the write has been under way for 1000 program ms (50 ms
// of real time); Join waits for the send's end.
struct StalledSendOnRunThread {
    PtyPrinter com{3};
    CommonUtils port;
    platform::RunStop stop;
    bool ok = true;
    platform::Clock::TimePoint began;
    platform::Clock::TimePoint ended;
    std::thread run;

    ~StalledSendOnRunThread()
    {
        if (run.joinable())
            run.join();
    }
    bool Open()
    {
        if (!port.OpenComPort(nullptr, 3, 9600, 0, 8, 0))
            return false;
        com.printer.SetStalled(true);
        return true;
    }
    void Start(std::function<bool(CommonUtils&)> send)
    {
        std::atomic<bool> sending{false}; // set before the send; not looked at after it
        run = std::thread([this, &sending, send = std::move(send)] {
            const platform::ScopedRunStop scope(stop);
            began = platform::Clock::Now();
            sending = true;
            ok = send(port);
            ended = platform::Clock::Now();
        });
        while (!sending)
            std::this_thread::yield();
        platform::Clock::SleepMs(1000);
    }
    void Join() { run.join(); }
};

} // namespace

TEST(SendStopTimed, AStopEndsTheDelayAndTheReadWindowButNotTheWrite)
{
    // Real time (scale 1): the bound is the operator's, 100 ms of program time.
    platform::Clock::SetScale(1.0);
    PtyPrinter com(3);
    FakePrinter net;
    const uint16_t tcpPort = net.ListenTcp(QStringLiteral("127.0.0.22"), 9100);
    ASSERT_NE(tcpPort, 0);
    const auto openCom = [](CommonUtils& p) { return p.OpenComPort(nullptr, 3, 9600, 0, 8, 0); };
    const auto openNet = [tcpPort](CommonUtils& p) { return p.OpenNetPort(nullptr, QStringLiteral("127.0.0.22"), tcpPort); };

    const struct {
        const char* name;
        std::function<bool(CommonUtils&)> open;
        FakePrinter& printer;
        std::function<bool(CommonUtils&)> send;
        QByteArray sent;
    } cases[] = {
        {"COM read window (3000 ms)", openCom, com.printer,
         [](CommonUtils& p) { QString m; return p.SendData(kQuery, 0, 0, &m, 0, 100, 0); }, kQuery},
        {"COM delay (1000 ms) then read window", openCom, com.printer,
         [](CommonUtils& p) { QString m; return p.SendSettingBatch(kBatch, &m, true); }, kBatch},
        {"NET delay (1000 ms) then read", openNet, net,
         [](CommonUtils& p) { QString m; return p.SendSettingBatch(kBatch, &m, true); }, kBatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.printer.ClearRecords();
        CommonUtils port;
        ASSERT_TRUE(c.open(port));
        const StopTiming s = StopDuring([&] { return c.send(port); });
        EXPECT_FALSE(s.endedByStop);
        EXPECT_LE(s.latencyMs, kStopLatencyMs);
        // The write went out whole.
        EXPECT_TRUE(c.printer.WaitForReceived(static_cast<int>(c.sent.size()), 1000));
        EXPECT_EQ(c.printer.Received(), c.sent);
    }
}

TEST(SendStopTimed, AWriteWaitingBehindAnAbandonedReadIsWithdrawn)
{
    platform::Clock::SetScale(1.0);
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    // The first send's read window is given up at the stop; the port's I/O thread still reads it out.
    EXPECT_FALSE(StopDuring([&] { QString m; return port.SendData(kQuery, 0, 0, &m, 0, 100, 0); }).endedByStop);
    ASSERT_TRUE(com.printer.WaitForReceived(static_cast<int>(kQuery.size()), 1000));
    com.printer.ClearRecords();
    // The next write cannot begin before that: a stop withdraws it, and it is never sent.
    const StopTiming s = StopDuring([&] { QString m; return port.SendSettingBatch(kBatch, &m, true); });
    EXPECT_FALSE(s.endedByStop);
    EXPECT_LE(s.latencyMs, kStopLatencyMs);
    EXPECT_FALSE(com.printer.WaitForReceived(1, 3500));
}

TEST(SendStopTimed, NothingIsSentOnceTheStopIsRequested)
{
    ScaledTime time;
    PtyPrinter com(3);
    com.printer.ReplyTo(kQuery, "OK");
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    platform::RunStop stop;
    stop.Request();
    bool ok = true;
    int64_t ms = 0;
    {
        const platform::ScopedRunStop scope(stop);
        QString message;
        ms = TimeMs([&] { ok = port.SendData(kQuery, 0, 0, &message, 0, 2, 0); });
    }
    EXPECT_FALSE(ok);
    EXPECT_LT(ms, kMarginMs);
    EXPECT_FALSE(com.printer.WaitForReceived(1, 1000));

    // Without the stop the same port works as before.
    QString message;
    EXPECT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 2, 0));
    EXPECT_EQ(QByteArray(port.m_recvBuf.constData()), "OK");
}

TEST(SendStopTimed, AStalledWriteRunsToItsTimeOutThoughStopped)
{
    ScaledTime time;
    StalledSendOnRunThread send;
    ASSERT_TRUE(send.Open());
    send.Start([](CommonUtils& port) { QString message; return port.SendData(kQuery, 0, 0, &message, 0, 10, 0); });
    send.stop.Request();
    send.Join();
    EXPECT_FALSE(send.ok);
    // The write's own 3000 ms time-out ended it, not the stop at 1000 ms.
    const int64_t ms = testsupport::ProgramMs(send.ended - send.began);
    EXPECT_GE(ms, 3000 - 20);
    EXPECT_LT(ms, 3060 + kMarginMs);
}

TEST(SendStopTimed, AbortingThePendingIoEndsEvenAStalledWriteAtOnce)
{
    ScaledTime time;
    StalledSendOnRunThread send;
    ASSERT_TRUE(send.Open());
    // A bitmap download's write: 60000 ms before it would time out.
    send.Start([](CommonUtils& port) {
        QString message;
        return port.SendData(kBatch, 0, sid::BitmapDownloadFailed, &message, 0, 100, 200);
    });
    // The run's stop first, then the abort, as a page that goes away does.
    send.stop.Request();
    const auto abortAt = platform::Clock::Now();
    send.port.AbortPendingIo();
    send.Join();
    EXPECT_FALSE(send.ok);
    EXPECT_LT(testsupport::ProgramMs(send.ended - abortAt), kMarginMs);

    // Later sends fail at once, with nothing written, until the port is opened again; the close
    // does not wait for the write either (its I/O thread has let it go).
    QString message;
    EXPECT_LT(TimeMs([&] { EXPECT_FALSE(send.port.SendData(kQuery, 0, 0, &message, 0, 0, 0)); }), kMarginMs);
    EXPECT_LT(TimeMs([&] { send.port.ClosePort(); }), kMarginMs);
    send.com.printer.SetStalled(false);
    EXPECT_FALSE(send.com.printer.WaitForReceived(1, 1000));
    ASSERT_TRUE(send.port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    EXPECT_TRUE(send.port.SendData(kQuery, 23, 0, &message, 0, 0, 0));
    EXPECT_TRUE(send.com.printer.WaitForReceived(static_cast<int>(kQuery.size()), 1000));
    EXPECT_EQ(send.com.printer.Received(), kQuery);
}

TEST(SendStopTimed, AnAbortFromAnotherThreadIsSafeWhileTheOwnerOpensSendsAndCloses)
{
    // The owner thread opens, sends and closes over and over while another thread aborts as fast
    // as it can: under the sanitizers this finds a signal used after its port was closed, a
    // descriptor closed twice or a send left waiting.
    ScaledTime time;
    PtyPrinter com(3);
    const QByteArray answer = QByteArrayLiteral("0123456789"); // a whole reply: the read ends at once
    com.printer.ReplyTo(kQuery, answer);
    CommonUtils port;
    std::atomic<bool> done{false};
    std::thread aborter([&] {
        while (!done) {
            port.AbortPendingIo();
            std::this_thread::yield();
        }
    });
    int64_t longestMs = 0;
    for (int i = 0; i < 200; ++i) {
        if (!port.OpenComPort(nullptr, 3, 9600, 0, 8, 0))
            continue;
        QString message;
        longestMs = std::max(longestMs, TimeMs([&] { port.SendData(kQuery, 0, 0, &message, 0, 10, 0); }));
        port.ClosePort();
    }
    done = true;
    aborter.join();
    // An aborted send never waits for its time-outs (3000 ms each).
    EXPECT_LT(longestMs, 3000);
    // The port object is whole afterwards.
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    QString message;
    EXPECT_TRUE(port.SendData(kQuery, 0, 0, &message, 0, 10, 0));
    EXPECT_EQ(port.m_recvBuf.left(answer.size()), answer);
}
