/*
 * Gives each thread an optional current RunStop through a thread-local pointer that ScopedRunStop
 * installs and RunStopShield hides. Each of them restores the pointer it found, so they must end
 * in reverse order of construction. Request sets the signal first, then runs every registered Wake
 * callback under m_wakeLock.
 */
#include "platform/RunStop.h"

#include "platform/PortDevice.h"

namespace platform {
namespace {
thread_local RunStop* t_current = nullptr;
} // namespace

void RunStop::Request()
{
    m_signal.Set();
    // Wake's destructor erases its entry under this same lock, so a callback never runs after its
    // Wake has gone.
    std::lock_guard<std::mutex> lock(m_wakeLock);
    for (const auto& wake : m_wakes)
        wake();
}

bool RunStop::Sleep(int64_t ms) const
{
    if (Requested())
        return false;
    // A zero or negative time answers at once whether the stop is still clear.
    if (ms <= 0)
        return true;
    return WaitFd(-1, 0, Clock::DeadlineAfter(ms), &m_signal) != WaitResult::Stopped;
}

RunStop::Wake::Wake(RunStop* stop, std::mutex& mutex, std::condition_variable& condition) : m_stop(stop)
{
    if (!m_stop)
        return;
    std::lock_guard<std::mutex> lock(m_stop->m_wakeLock);
    m_entry = m_stop->m_wakes.insert(m_stop->m_wakes.end(), [&mutex, &condition] {
        // Taking the waiter's lock orders the wake after its look at Requested(): never lost.
        { std::lock_guard<std::mutex> waiter(mutex); }
        condition.notify_all();
    });
}

RunStop::Wake::~Wake()
{
    if (!m_stop)
        return;
    std::lock_guard<std::mutex> lock(m_stop->m_wakeLock);
    m_stop->m_wakes.erase(m_entry);
}

ScopedRunStop::ScopedRunStop(RunStop& stop) : m_previous(t_current)
{
    t_current = &stop;
}

ScopedRunStop::~ScopedRunStop()
{
    t_current = m_previous;
}

RunStopShield::RunStopShield() : m_previous(t_current)
{
    t_current = nullptr;
}

RunStopShield::~RunStopShield()
{
    t_current = m_previous;
}

RunStop* CurrentRunStop()
{
    return t_current;
}

bool RunStopRequested()
{
    const RunStop* stop = t_current;
    return stop && stop->Requested();
}

} // namespace platform
