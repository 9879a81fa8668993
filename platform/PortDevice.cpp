/*
 * Gives blocking-style I/O with deadlines and stop signals on a descriptor, built on one wait
 * primitive. WaitFd polls the device together with up to two stop signals: the caller's and the
 * current thread's run stop. It returns Stopped, Ready, TimedOut or Error. Write shields itself
 * from the run stop and keeps writing until every byte is out, waiting on WaitFd between partial
 * writes. Read collects bytes until a window closes or an interval after the last byte passes.
 * DiscardInput drops whatever is already waiting without blocking.
 */
#include "platform/PortDevice.h"

#include "platform/RunStop.h"
#include "platform/StopSignal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {

namespace {
// Without an eventfd the stop flag is looked at in slices of this many real milliseconds.
constexpr auto kStopSlice = std::chrono::milliseconds(10);
// Retry slice of devices that cannot be polled for writability (real time).
constexpr auto kWriteRetrySlice = std::chrono::milliseconds(2);
// A device that keeps sending while its input is discarded is not drained for ever.
constexpr int kMaxDiscardReads = 256;
} // namespace

WaitResult WaitFd(int fd, short events, Clock::TimePoint deadline, const StopSignal* stop, short* revents)
{
    // The run stop of this thread (none on the I/O threads, none inside a write) ends the wait too.
    const RunStop* run = CurrentRunStop();
    // Either slot may be null: the caller may pass no stop, and the thread may have no run stop.
    const StopSignal* stops[2] = {stop, run ? &run->Signal() : nullptr};
    auto stopped = [&] { return (stops[0] && stops[0]->IsSet()) || (stops[1] && stops[1]->IsSet()); };
    // A stop without an eventfd cannot wake ppoll, so each wait is capped at kStopSlice and the
    // flag is checked between slices.
    bool slicing = false; // a stop without an eventfd is looked at in slices
    for (const StopSignal* s : stops)
        slicing = slicing || (s && s->Fd() < 0);
    for (;;) {
        if (stopped())
            return WaitResult::Stopped;
        const auto now = Clock::Now();
        auto left = deadline - now;
        if (left < decltype(left)::zero())
            left = decltype(left)::zero();
        if (slicing)
            left = std::min<decltype(left)>(left, kStopSlice);

        // Three slots cover the device plus at most two stop eventfds. The device, when present,
        // is always slot 0.
        pollfd fds[3];
        int n = 0;
        if (fd >= 0)
            fds[n++] = pollfd{fd, events, 0};
        for (const StopSignal* s : stops) {
            if (s && s->Fd() >= 0)
                fds[n++] = pollfd{s->Fd(), POLLIN, 0};
        }
        // For example, 1.5 s left gives ts {1, 500000000}.
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        // Only a wait with no deadline and no slicing may block indefinitely, until the device or
        // a stop eventfd wakes it.
        const bool unlimited = deadline == Clock::TimePoint::max() && !slicing;
        const int r = ::ppoll(fds, n, unlimited ? nullptr : &ts, nullptr);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return WaitResult::Error;
        }
        // Checked before readiness, so a stop wins when it arrives together with device data.
        if (stopped())
            return WaitResult::Stopped;
        if (r > 0 && fd >= 0 && fds[0].revents) {
            if (revents)
                *revents = fds[0].revents;
            return WaitResult::Ready;
        }
        // A slice that expires before the deadline loops to check the stop flag again.
        if (Clock::Now() >= deadline)
            return WaitResult::TimedOut;
    }
}

PortDevice::PortDevice(int fd, QString path, bool ownsFd)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_ownsFd(ownsFd)
{
}

PortDevice::~PortDevice()
{
    // A descriptor the object does not own is left open for its owner.
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
}

IoResult PortDevice::Write(const void* data, int len, int64_t timeoutMs, const StopSignal* stop) const
{
    // A run's Stop does not cut a write half way: only the port's own stop (its close) does.
    const RunStopShield whole;
    IoResult result;
    const auto deadline = Clock::DeadlineAfter(timeoutMs);
    const auto* p = static_cast<const unsigned char*>(data);
    while (result.count < len) {
        // Checked before each write, so bytes already written stay counted in a Stopped result.
        if (stop && stop->IsSet()) {
            result.status = IoResult::Stopped;
            return result;
        }
        // Partial writes resume where they stopped. For example, with len 100 and a first write of
        // 60, the next write sends 40 bytes from offset 60.
        const ssize_t n = ::write(m_fd, p + result.count, static_cast<size_t>(len - result.count));
        if (n > 0) {
            result.count += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write, EAGAIN or EWOULDBLOCK falls through to a wait.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            result.status = IoResult::Failed;
            result.error = errno;
            return result;
        }
        WaitResult w;
        if (CanPollWrite()) {
            short rev = 0;
            w = WaitFd(m_fd, POLLOUT, deadline, stop, &rev);
            // An error or hang-up without writability fails the write with EIO instead of
            // spinning.
            if (w == WaitResult::Ready && (rev & (POLLERR | POLLNVAL | POLLHUP)) && !(rev & POLLOUT)) {
                result.status = IoResult::Failed;
                result.error = EIO;
                return result;
            }
        } else {
            // With no writability to poll, this sleeps at most 2 ms and retries. A slice that ends
            // before the overall deadline is turned into Ready so the loop writes again.
            w = WaitFd(-1, 0, std::min(deadline, Clock::Now() + kWriteRetrySlice), stop);
            if (w == WaitResult::TimedOut && Clock::Now() < deadline)
                w = WaitResult::Ready;
        }
        if (result.EndedBy(w))
            return result;
    }
    // Ok only once all `len` bytes are out.
    result.status = IoResult::Ok;
    return result;
}

IoResult PortDevice::Read(void* buf, int max, int64_t windowMs, int64_t intervalMs, const StopSignal* stop) const
{
    IoResult result;
    result.status = IoResult::Ok;
    // A zero or negative `max` returns Ok with nothing read, without waiting.
    if (max <= 0)
        return result;
    auto* p = static_cast<unsigned char*>(buf);
    const auto window = Clock::DeadlineAfter(windowMs);
    Clock::TimePoint lastByte{};
    while (result.count < max) {
        // The first byte may take the whole window. After that, the deadline is the earlier of the
        // window end and the last byte plus the scaled interval. For example, with a 1000 ms
        // window, a scaled interval of 50 ms and a byte at 200 ms, the read ends at 250 ms unless
        // more arrives.
        const auto deadline = result.count == 0 ? window : std::min(window, lastByte + Clock::Scaled(intervalMs));
        short rev = 0;
        const WaitResult w = WaitFd(m_fd, POLLIN, deadline, stop, &rev);
        if (w == WaitResult::Stopped) {
            result.status = IoResult::Stopped;
            return result;
        }
        if (w == WaitResult::TimedOut) {
            // A timeout after some bytes returns Ok with those bytes.
            if (result.count == 0)
                result.status = IoResult::TimedOut;
            return result;
        }
        if (w == WaitResult::Error) {
            // Bytes already read outweigh a failed wait: the status is Ok, with errno kept in
            // `error`.
            result.status = result.count ? IoResult::Ok : IoResult::Failed;
            result.error = errno;
            return result;
        }
        const ssize_t n = ::read(m_fd, p + result.count, static_cast<size_t>(max - result.count));
        if (n > 0) {
            result.count += static_cast<int>(n);
            lastByte = Clock::Now();
            continue;
        }
        if (n == 0)
            return result; // end of input: what came so far (possibly nothing)
        // A wake with nothing to read is retried unless the poll reported an error or hang-up,
        // which would otherwise repeat forever.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            if (rev & (POLLERR | POLLNVAL | POLLHUP)) {
                result.status = result.count ? IoResult::Ok : IoResult::Failed;
                result.error = EIO;
                return result;
            }
            continue;
        }
        result.error = errno;
        if (result.count == 0)
            result.status = IoResult::Failed;
        return result;
    }
    return result;
}

void PortDevice::DiscardInput() const
{
    // The descriptor is non-blocking: a read ends as soon as nothing more is waiting.
    char scrap[4096];
    // At most 256 reads of 4096 bytes, so a single call discards no more than 1 MiB.
    for (int i = 0; i < kMaxDiscardReads; ++i) {
        const ssize_t n = ::read(m_fd, scrap, sizeof scrap);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

} // namespace platform
