#pragma once
#include "platform/Clock.h"

#include <cstdint>
#include <functional>

namespace testsupport {

// How soon, in program time, a requested run stop must end any wait of the run thread.
constexpr int64_t kStopLatencyMs = 100;

// Program milliseconds of a real duration (the clock's current scale).
int64_t ProgramMs(platform::Clock::TimePoint::duration real);

struct StopTiming {
    bool endedByStop = false; // what `wait` returned
    int64_t latencyMs = 0;    // program ms from the request to the end of the wait (0: ended before it)
    int64_t totalMs = 0;      // program ms the wait took in all
};

// Runs `wait` on a thread that has a run stop installed; this thread requests the stop 50 ms (real)
// later. Whether the request comes before or during the wait, the wait must end soon after it.
StopTiming StopDuring(const std::function<bool()>& wait);

} // namespace testsupport
