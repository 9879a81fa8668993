/*
 * Times how quickly a run stop ends a wait: StopDuring runs the wait on its own thread under a
 * ScopedRunStop, requests the stop from the calling thread, and converts the spans with ProgramMs.
 */
#include "tests/support/RunStopTiming.h"

#include "platform/RunStop.h"

#include <thread>

namespace testsupport {

int64_t ProgramMs(platform::Clock::TimePoint::duration real)
{
    // Real milliseconds divided by the clock's scale: 200 ms real at Scale() 2 gives 100 program
    // ms.
    return static_cast<int64_t>(std::chrono::duration<double, std::milli>(real).count() / platform::Clock::Scale());
}

StopTiming StopDuring(const std::function<bool()>& wait)
{
    platform::RunStop stop;
    StopTiming t;
    platform::Clock::TimePoint end;
    const auto start = platform::Clock::Now();
    std::thread runner([&] {
        const platform::ScopedRunStop scope(stop);
        t.endedByStop = wait();
        end = platform::Clock::Now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto requestedAt = platform::Clock::Now();
    stop.Request();
    runner.join();
    // A wait that ended before the request reports a latency of 0 rather than a negative span.
    t.latencyMs = end > requestedAt ? ProgramMs(end - requestedAt) : 0;
    t.totalMs = ProgramMs(end - start);
    return t;
}

} // namespace testsupport
