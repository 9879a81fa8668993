#pragma once
#include "platform/PortDevice.h"

#include <memory>

namespace platform {

// A USB printer-class device (/dev/usb/lpN). The usblp driver allows one open per device, so
// every user in the process shares one descriptor: the reader and writer threads of one port,
// and any other port object that opens the same device.
class UsbPrinterPort : public PortDevice {
public:
    // Null when the device cannot be opened.
    static std::unique_ptr<UsbPrinterPort> Open(const QString& devicePath);
    ~UsbPrinterPort() override;

private:
    struct Shared;
    UsbPrinterPort(std::shared_ptr<Shared> shared, QString path);
    std::shared_ptr<Shared> m_shared;
};

} // namespace platform
