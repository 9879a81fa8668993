#pragma once
#include "platform/PortDevice.h"

#include <memory>
#include <optional>

struct termios;

namespace platform {

// A serial device (UART, USB serial adapter, or a pty standing in for one), held for exclusive use.
class SerialPort : public PortDevice {
public:
    // Parity codes as the program passes them.
    enum Parity { ParityNone = 0, ParityOdd = 1, ParityEven = 2, ParityMark = 3, ParitySpace = 4 };
    // Flow control: 0 none, 1 XON/XOFF, anything else RTS/CTS.
    enum Flow { FlowNone = 0, FlowXonXoff = 1, FlowRtsCts = 2 };

    // Opens the device read/write, non-blocking, not as controlling terminal, and locks it with
    // flock (root ignores TIOCEXCL): null when it is missing, cannot be opened or is in use.
    static std::unique_ptr<SerialPort> Open(const QString& devicePath, int* error = nullptr);

    ~SerialPort() override;

    // Reads and keeps the device's current line settings; false when it has none (not a terminal).
    bool GetState();

    // Changes the kept settings and applies them: baud rate, byte size (5 to 8), parity, the stop
    // bits (1 or 2), raw binary transfer with parity checking where parity is on, and the flow
    // control (XON/XOFF with 0x11/0x13; with no flow control the RTS and DTR lines are left as they
    // are). Every other setting keeps the value the device reported; a baud rate or byte size that
    // the line discipline does not know keeps the device's value too. True when applied.
    bool SetState(uint32_t baudRate, int byteSize, int parity, int flow, int stopBits = 1);
    // The same with the flow control kept as the device reported it (none, XON/XOFF, RTS/CTS).
    bool SetStateKeepingFlow(uint32_t baudRate, int byteSize, int parity, int stopBits);

    // Raises the RTS line where the device has one (a pty has none: nothing happens).
    void RaiseRts() const;

    // Modem status lines (ModemLines bits); nothing when they cannot be read.
    std::optional<uint32_t> ModemStatus() const;

    // Empties the driver's input queue (tcflush).
    void DiscardInput() const override;

private:
    SerialPort(int fd, QString path);
    // `flow` empty: the device's own flow control stays.
    bool ApplyState(uint32_t baudRate, int byteSize, int parity, std::optional<int> flow, int stopBits);
    std::unique_ptr<termios> m_state;
};

} // namespace platform
