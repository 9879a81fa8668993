#pragma once
#include <atomic>

namespace platform {

// The stop signal of a device thread: a flag that every wait of that thread also watches.
// It is backed by an eventfd, so a thread blocked in poll() on a device wakes up at once.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Set();
    void Reset();
    bool IsSet() const { return m_set.load(std::memory_order_acquire); }
    // Readable while the signal is set; -1 when no eventfd could be made (waits then poll the flag).
    int Fd() const { return m_fd; }

    // Sleeps `ms` program milliseconds (scaled clock); false when the signal (or the run stop of
    // this thread, see RunStop.h) ended the sleep. A null signal sleeps until the time or the run stop.
    static bool Sleep(const StopSignal* stop, int64_t ms);

private:
    int m_fd = -1;
    std::atomic<bool> m_set{false};
};

} // namespace platform
