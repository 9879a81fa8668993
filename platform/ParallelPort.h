#pragma once
#include "platform/PortDevice.h"

#include <memory>

namespace platform {

// The data path of a parallel port: a ppdev device (/dev/parportN, claimed while open), another
// printer device such as /dev/lp0, or a FIFO that stands in for the printer. A serial device
// (a terminal) is refused.
class ParallelPort : public PortDevice {
public:
    // Null when the device cannot be opened, is in use, or is a terminal (`*isSerial` tells).
    // `claim` false only tests that the port opens (a ppdev claim waits while another program
    // holds the port).
    static std::unique_ptr<ParallelPort> Open(const QString& devicePath, bool* isSerial = nullptr, bool claim = true);
    ~ParallelPort() override;

    bool IsPpdev() const { return m_ppdev; }

protected:
    bool CanPollWrite() const override { return !m_ppdev; } // ppdev reports no writability

private:
    ParallelPort(int fd, QString path, bool ppdev);
    bool m_ppdev = false;
};

} // namespace platform
