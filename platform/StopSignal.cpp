/*
 * Keeps the stop flag and an eventfd in step: Set raises the flag before writing to the eventfd,
 * so a poll() that wakes on the fd already sees IsSet(). Reset clears the flag and drains the
 * counter.
 */
#include "platform/StopSignal.h"

#include "platform/Clock.h"
#include "platform/PortDevice.h"
#include "platform/RunStop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

StopSignal::StopSignal()
{
    m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

StopSignal::~StopSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void StopSignal::Set()
{
    m_set.store(true, std::memory_order_release);
    if (m_fd >= 0) {
        const uint64_t one = 1;
        ssize_t r;
        do {
            r = ::write(m_fd, &one, sizeof one);
        } while (r < 0 && errno == EINTR);
    }
}

void StopSignal::Reset()
{
    m_set.store(false, std::memory_order_release);
    if (m_fd >= 0) {
        uint64_t value;
        // The eventfd is non-blocking, so the loop ends once the counter is empty and the fd is no
        // longer readable.
        while (::read(m_fd, &value, sizeof value) > 0) {
        }
    }
}

bool StopSignal::Sleep(const StopSignal* stop, int64_t ms)
{
    if (!stop)
        return Clock::SleepMs(ms); // the run stop of this thread, if any, still ends it
    if (ms <= 0)
        return !stop->IsSet() && !RunStopRequested();
    const auto deadline = Clock::DeadlineAfter(ms);
    return WaitFd(-1, 0, deadline, stop) != WaitResult::Stopped;
}

} // namespace platform
