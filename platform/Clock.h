#pragma once
#include <QDateTime>
#include <chrono>
#include <cstdint>

namespace platform {

// The monotonic clock of every sleep, delay, time-out and deadline. Times are given in program
// milliseconds; tests shrink the scale so that a 3000 ms window passes in 60 ms of real time.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static void SetScale(double scale); // 1.0 in the product
    static double Scale();

    // Real duration of `ms` program milliseconds.
    static std::chrono::nanoseconds Scaled(int64_t ms);
    // Real milliseconds of `ms` program milliseconds, at least 1 for a positive ms (for APIs taking ms).
    static int64_t ScaledMs(int64_t ms);
    static TimePoint Now();
    static TimePoint DeadlineAfter(int64_t ms);
    // Program milliseconds passed since `since`.
    static int64_t ElapsedMs(TimePoint since);
    // Program milliseconds left until `deadline` (0 when passed).
    static int64_t RemainingMs(TimePoint deadline);
    // Sleeps `ms` program milliseconds. On a thread with a run stop (RunStop.h) the sleep ends
    // early once the stop is requested; false then (also when it was requested before).
    static bool SleepMs(int64_t ms);
    // Called with the length of every SleepMs before it sleeps, on the sleeping thread (null: none).
    // Lets a test see the pauses a sequence takes without timing them.
    using SleepObserver = void (*)(int64_t ms);
    static void SetSleepObserver(SleepObserver observer);
};

// The wall clock: time stamps, file names, the factory date. Tests can set it.
class WallClock {
public:
    static QDateTime Now();
    // From now on the wall clock starts at `at` and runs on with real time.
    static void Set(const QDateTime& at);
    static void Reset();
};

} // namespace platform
