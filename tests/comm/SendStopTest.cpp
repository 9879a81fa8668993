// SendData on a thread with a run stop: a Stop ends its delay and its read window at once, sends
// nothing once requested, and never cuts a write that has begun.
#include "PortTestHelpers.h"

#include "platform/RunStop.h"
#include "tests/support/RunStopTiming.h"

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
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    com.printer.SetStalled(true);
    platform::RunStop stop;
    bool ok = true;
    int64_t ms = 0;
    std::atomic<bool> sending{false};
    std::thread run([&] {
        const platform::ScopedRunStop scope(stop);
        QString message;
        sending = true;
        ms = TimeMs([&] { ok = port.SendData(kQuery, 0, 0, &message, 0, 10, 0); });
    });
    while (!sending)
        std::this_thread::yield();
    platform::Clock::SleepMs(1000); // the write is under way (50 ms of real time)
    stop.Request();
    run.join();
    EXPECT_FALSE(ok);
    // The write's own 3000 ms time-out ended it, not the stop at 1000 ms.
    EXPECT_GE(ms, 3000 - 20);
    EXPECT_LT(ms, 3060 + kMarginMs);
}
