// The one send of a built batch: its pause waited on the scaled clock with the port open, then the
// write; a stop ends the pause at once with nothing written.
#include "PortTestHelpers.h"

#include "comm/SettingBatch.h"
#include "platform/RunStop.h"
#include "res/StringIds.h"
#include "platform/StringTable.h"
#include "tests/support/RunStopTiming.h"

#include <thread>

using namespace porttest;
using testsupport::kStopLatencyMs;
using testsupport::StopDuring;
using testsupport::StopTiming;

namespace {

SettingBatch PausedBatch(int pauseMs)
{
    SettingBatch b;
    b.Raw({0x1B, 0x09, 0x1B, 0x28, 0x01});
    b.AddPause(pauseMs);
    b.Raw({0x1B, 0x1F, 0x00, 0x1B, 0x15});
    return b;
}

} // namespace

TEST(SettingBatchSendTimed, ThePauseIsWaitedBeforeTheWholeBatchGoesOutInOneWrite)
{
    const ScaledTime time;
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
    const SettingBatch batch = PausedBatch(3000);

    bool ok = false;
    QString message;
    const auto start = platform::Clock::Now();
    std::thread sender([&] { ok = port.SendSettingBatch(batch, nullptr, &message, true); });
    ASSERT_TRUE(com.printer.WaitForReceived(1, 20000));
    // Seen after it arrived: a lower bound on when it was written.
    EXPECT_GE(platform::Clock::ElapsedMs(start), 3000);
    sender.join();
    EXPECT_TRUE(ok); // a silent printer: the read window passes
    EXPECT_EQ(com.printer.Received(), batch.bytes());
    port.ClosePort();
}

TEST(SettingBatchSendTimed, AStopEndsThePauseAtOnceAndNothingIsWritten)
{
    // Real time (scale 1): the bound is the operator's, 100 ms of program time.
    const ScaledTime real(1.0);
    PtyPrinter com(3);
    const SettingBatch batch = PausedBatch(3000);
    const QString failed = platform::LoadStringId(sid::ExitSetupFailed);

    // The calling thread's run stop, as the production run and the Set worker install theirs.
    {
        CommonUtils port;
        ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
        QString message;
        const StopTiming s = StopDuring([&] {
            return port.SendSettingBatch(batch, platform::CurrentRunStop(), &message, true);
        });
        EXPECT_FALSE(s.endedByStop); // the send failed
        EXPECT_LE(s.latencyMs, kStopLatencyMs);
        EXPECT_EQ(message, failed);
        port.ClosePort();
    }
    // A stop requested before the send: nothing is written even without a pause.
    {
        CommonUtils port;
        ASSERT_TRUE(port.OpenComPort(nullptr, 3, 9600, 0, 8, 0));
        platform::RunStop stop;
        stop.Request();
        QString message;
        EXPECT_FALSE(port.SendSettingBatch(PausedBatch(0), &stop, &message, true));
        EXPECT_EQ(message, failed);
        port.ClosePort();
    }
    EXPECT_FALSE(com.printer.WaitForReceived(1, 200));
    EXPECT_TRUE(com.printer.Received().isEmpty());
}
