/*
 * Keeps program time scaled by one process-wide factor, plus a wall clock that tests can pin.
 * Scaled and ScaledMs multiply program milliseconds by the scale, while ElapsedMs and RemainingMs
 * divide real spans by it, so deadlines and sleeps shrink together. SleepMs first tells the
 * observer, then sleeps through the thread's run stop when there is one. The wall clock override
 * is held under a mutex as a base time plus the steady-clock moment it was set.
 */
#include "platform/Clock.h"

#include "platform/RunStop.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {
namespace {
std::atomic<double> g_scale{1.0};
std::atomic<Clock::SleepObserver> g_sleepObserver{nullptr};

std::mutex g_wallMutex;
bool g_wallSet = false;
QDateTime g_wallBase;
std::chrono::steady_clock::time_point g_wallSetAt;
} // namespace

void Clock::SetScale(double scale)
{
    // A zero, negative or NaN scale falls back to 1.0.
    g_scale.store(scale > 0 ? scale : 1.0);
}

double Clock::Scale()
{
    return g_scale.load();
}

std::chrono::nanoseconds Clock::Scaled(int64_t ms)
{
    if (ms <= 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(static_cast<int64_t>(static_cast<double>(ms) * 1e6 * Scale()));
}

int64_t Clock::ScaledMs(int64_t ms)
{
    if (ms <= 0)
        return 0;
    const auto real = static_cast<int64_t>(static_cast<double>(ms) * Scale());
    // At scale 0.02 a 10 ms wait is 0.2 real ms; it becomes 1 so that a positive wait never turns
    // into none.
    return real < 1 ? 1 : real;
}

Clock::TimePoint Clock::Now()
{
    return std::chrono::steady_clock::now();
}

Clock::TimePoint Clock::DeadlineAfter(int64_t ms)
{
    return Now() + Scaled(ms);
}

int64_t Clock::ElapsedMs(TimePoint since)
{
    const double realMs = std::chrono::duration<double, std::milli>(Now() - since).count();
    // Dividing back by the scale gives program time: 60 real ms at 0.02 is 3000.
    return static_cast<int64_t>(realMs / Scale());
}

int64_t Clock::RemainingMs(TimePoint deadline)
{
    const auto now = Now();
    if (now >= deadline)
        return 0;
    const double realMs = std::chrono::duration<double, std::milli>(deadline - now).count();
    return static_cast<int64_t>(realMs / Scale());
}

void Clock::SetSleepObserver(SleepObserver observer)
{
    g_sleepObserver.store(observer);
}

bool Clock::SleepMs(int64_t ms)
{
    if (const SleepObserver observer = g_sleepObserver.load())
        observer(ms);
    if (const RunStop* stop = CurrentRunStop())
        return stop->Sleep(ms);
    if (ms > 0)
        std::this_thread::sleep_for(Scaled(ms));
    return true;
}

QDateTime WallClock::Now()
{
    std::lock_guard<std::mutex> lock(g_wallMutex);
    if (!g_wallSet)
        return QDateTime::currentDateTime();
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_wallSetAt);
    // The override runs on from its base by steady time, so a change to the system clock does not
    // move it.
    return g_wallBase.addMSecs(passed.count());
}

void WallClock::Set(const QDateTime& at)
{
    std::lock_guard<std::mutex> lock(g_wallMutex);
    g_wallSet = true;
    g_wallBase = at;
    g_wallSetAt = std::chrono::steady_clock::now();
}

void WallClock::Reset()
{
    std::lock_guard<std::mutex> lock(g_wallMutex);
    g_wallSet = false;
}

} // namespace platform
