#pragma once
#include <cerrno>
#include "platform/Clock.h"

#include <QString>

#include <cstdint>

namespace platform {

class StopSignal;

enum class WaitResult { Ready, TimedOut, Stopped, Error };

// Waits until `fd` reports one of `events` (poll flags), the deadline passes or `stop` is set.
// fd < 0 waits for the deadline or the stop signal only. `revents` receives what the fd reported.
WaitResult WaitFd(int fd, short events, Clock::TimePoint deadline, const StopSignal* stop, short* revents = nullptr);

struct IoResult {
    enum Status {
        Ok,       // the operation completed; `count` bytes moved (a read may return 0 at end of input)
        TimedOut, // the deadline passed; `count` bytes moved before it
        Failed,   // the device reported an error (`error` holds errno); `count` bytes moved before it
        Stopped,  // the stop signal ended the wait
    };
    Status status = Failed;
    int count = 0;
    int error = 0;

    // True when a wait that was not Ready ends the operation; the status (and errno) then say why.
    bool EndedBy(WaitResult w)
    {
        switch (w) {
        case WaitResult::Ready: return false;
        case WaitResult::Stopped: status = Stopped; break;
        case WaitResult::TimedOut: status = TimedOut; break;
        case WaitResult::Error: status = Failed; error = errno; break;
        }
        return true;
    }
};

// An open device file of a printer port (serial, parallel or USB printer class), used in
// non-blocking mode: every wait is a poll() bounded by a scaled deadline and the stop signal.
// Write and Read may run on two threads at once (one writer, one reader).
class PortDevice {
public:
    virtual ~PortDevice();
    PortDevice(const PortDevice&) = delete;
    PortDevice& operator=(const PortDevice&) = delete;

    int Fd() const { return m_fd; }
    // The path the device was opened by.
    const QString& DevicePath() const { return m_path; }

    // Writes all `len` bytes within `timeoutMs` program milliseconds.
    IoResult Write(const void* data, int len, int64_t timeoutMs, const StopSignal* stop) const;

    // Reads up to `max` bytes. The read ends when `max` bytes have arrived, when `intervalMs` pass
    // without a new byte after the first one, or when the window of `windowMs` ends (TimedOut when
    // nothing came). End of input before the first byte gives Ok with 0 bytes; max 0 returns at once.
    IoResult Read(void* buf, int max, int64_t windowMs, int64_t intervalMs, const StopSignal* stop) const;

    // Drops the bytes that have arrived and not been read, without waiting for more: what is
    // waiting before a write is the tail of an earlier reply, never the answer to that write.
    // This base reads the waiting bytes and throws them away (a USB printer, a FIFO); a device
    // with a driver-side input queue discards that queue instead.
    virtual void DiscardInput() const;

protected:
    PortDevice(int fd, QString path, bool ownsFd = true);
    // Devices whose driver cannot report writability (ppdev) are retried in short slices instead.
    virtual bool CanPollWrite() const { return true; }

    int m_fd = -1;
    QString m_path;
    bool m_ownsFd = true;
};

} // namespace platform
