/*
 * Implements Event on one process-wide mutex and condition variable, so WaitAny can watch any mix
 * of events under a single lock. Set raises the flag and wakes every waiter. Each waiter then
 * rescans its own list, and the first signalled event in list order wins.
 */
#include "platform/Event.h"

#include "platform/Clock.h"
#include "platform/RunStop.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {
namespace {
std::mutex& EventMutex()
{
    static std::mutex m;
    return m;
}
std::condition_variable& EventCondition()
{
    static std::condition_variable c;
    return c;
}
} // namespace

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set()
{
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        m_set = true;
    }
    // Notifies after unlocking; every waiter is woken because waiters may be watching different
    // events.
    EventCondition().notify_all();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(EventMutex());
    m_set = false;
}

bool Event::IsSet() const
{
    std::lock_guard<std::mutex> lock(EventMutex());
    return m_set;
}

bool Event::Wait(int64_t ms)
{
    return WaitAny({this}, ms) == 0;
}

int Event::WaitAny(std::initializer_list<Event*> events, int64_t ms)
{
    RunStop* stop = CurrentRunStop();
    // Takes the shared mutex and condition so that a stop request on this thread can wake this
    // wait.
    const RunStop::Wake wake(stop, EventMutex(), EventCondition());
    std::unique_lock<std::mutex> lock(EventMutex());
    const auto deadline = Clock::DeadlineAfter(ms < 0 ? 0 : ms);
    for (;;) {
        int index = 0;
        for (Event* e : events) {
            // The waiter that takes an automatic-reset event clears it under the lock, so one Set
            // releases only one such waiter.
            if (e->m_set) {
                if (!e->m_manualReset)
                    e->m_set = false;
                return index;
            }
            ++index;
        }
        if (stop && stop->Requested())
            return -1;
        if (ms < 0) {
            EventCondition().wait(lock);
        } else if (EventCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: a Set may have raced the time-out.
            int last = 0;
            for (Event* e : events) {
                if (e->m_set) {
                    if (!e->m_manualReset)
                        e->m_set = false;
                    return last;
                }
                ++last;
            }
            return -1;
        }
    }
}

} // namespace platform
