#pragma once
#include "platform/StopSignal.h"

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>

namespace platform {

// The stop of one production run. The run thread installs it with ScopedRunStop; from then on every
// sleep and wait on that thread (Clock::SleepMs, Event waits, reads and polls of the ports, the
// pauses of the printer web client) ends early once Request() is called, so a Stop is seen at once
// wherever the run happens to wait. A write already under way is not cut (see RunStopShield).
class RunStop {
public:
    RunStop() = default;
    RunStop(const RunStop&) = delete;
    RunStop& operator=(const RunStop&) = delete;

    // Safe from any thread, any number of times.
    void Request();
    bool Requested() const { return m_signal.IsSet(); }
    // The signal behind the stop: readable (eventfd) once requested, so poll() based waits wake.
    const StopSignal& Signal() const { return m_signal; }

    // Sleeps `ms` program milliseconds; false when the stop ended (or was already there before) the sleep.
    bool Sleep(int64_t ms) const;

    // Registers a condition variable that Request() wakes, for waits on a lock of their own (a null
    // stop registers nothing). Construct
    // it before taking `mutex` and let it end after releasing it; the wait then tests Requested() in
    // its predicate. Request() takes `mutex` before notifying, so no wake-up is lost.
    class Wake {
    public:
        Wake(RunStop* stop, std::mutex& mutex, std::condition_variable& condition);
        ~Wake();
        Wake(const Wake&) = delete;
        Wake& operator=(const Wake&) = delete;

    private:
        RunStop* m_stop;
        std::list<std::function<void()>>::iterator m_entry;
    };

private:
    StopSignal m_signal;
    std::mutex m_wakeLock;
    std::list<std::function<void()>> m_wakes;
};

// Makes `stop` the current thread's run stop for its lifetime (the previous one comes back after).
class ScopedRunStop {
public:
    explicit ScopedRunStop(RunStop& stop);
    ~ScopedRunStop();
    ScopedRunStop(const ScopedRunStop&) = delete;
    ScopedRunStop& operator=(const ScopedRunStop&) = delete;

private:
    RunStop* m_previous;
};

// Hides the current thread's run stop for its lifetime: a write to a printer that has begun is
// finished (or times out) as a whole, never cut half way through a batch by a Stop.
class RunStopShield {
public:
    RunStopShield();
    ~RunStopShield();
    RunStopShield(const RunStopShield&) = delete;
    RunStopShield& operator=(const RunStopShield&) = delete;

private:
    RunStop* m_previous;
};

// The run stop of the calling thread; nullptr when none is installed (or it is shielded).
RunStop* CurrentRunStop();
// True when the calling thread has a run stop and it has been requested.
bool RunStopRequested();

} // namespace platform
