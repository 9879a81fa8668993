#pragma once
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class PortDevice;
class SerialPort;
class ParallelPort;
} // namespace platform

// A port the toolbox opens by its name ("COM3", "LPT1", "LPT1:") for one exchange, outside the
// page's port object: a serial device through its COM name, anything else as a parallel port.
// Reads and writes follow the time-outs set last (none: a read returns at once with what has
// arrived, a write has no deadline). Writes end early at the calling thread's run stop.
class CToolPort {
public:
    // Read and write time-outs in milliseconds, the serial driver's way: a read waits
    // readPerByte x count + readConstant for the whole and `interval` between two bytes; a write
    // waits writePerByte x length + writeConstant. All zero: no wait of their own.
    struct Timeouts {
        int64_t interval = 0;
        int64_t readPerByte = 0;
        int64_t readConstant = 0;
        int64_t writePerByte = 0;
        int64_t writeConstant = 0;
    };

    CToolPort();
    ~CToolPort();
    CToolPort(const CToolPort&) = delete;
    CToolPort& operator=(const CToolPort&) = delete;

    // Closes what is open, then opens `name`; false when there is no such port or it cannot be
    // opened (in use included).
    bool Open(const QString& name);
    void Close();
    bool IsOpen() const;
    // The device path of the open port (empty when closed).
    QString DevicePath() const;

    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

    // The line settings can be read (a serial port; a parallel port has none).
    bool GetLineState();
    // The toolbox's line: `baud`, 8 data bits, no parity bit, one stop bit, XON/XOFF both ways
    // (11/13), no CTS flow control, RTS raised. False when the port has no line settings or they
    // were refused.
    bool SetLine(uint32_t baud);
    // A module's line: `baud`, 8 data bits, no parity bit, `stopBits` (1 or 2) stop bits; the flow
    // control and every other setting as the port had them. False as SetLine.
    bool SetLineKeepingFlow(uint32_t baud, int stopBits);

    // The byte count written or read (a failed or stopped write counts what went out before).
    int Write(const void* data, int length);
    int Read(void* buffer, int length);
    // True when all `length` bytes were written.
    bool WriteAll(const void* data, int length);
    // The modem status lines of a serial port (ModemLines bits); nothing when closed, a parallel
    // port or unreadable.
    std::optional<uint32_t> ModemStatus() const;

private:
    platform::PortDevice* Device() const;

    std::unique_ptr<platform::SerialPort> m_serial;
    std::unique_ptr<platform::ParallelPort> m_parallel;
    Timeouts m_timeouts;
};
