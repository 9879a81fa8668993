/*
 * Opens a printer device once per process and gives every caller a port object sharing that
 * descriptor. A registry keyed by canonical path holds weak references to the Shared owner, so
 * opening the same device again, even by another path or link, reuses the live descriptor, and the
 * last port to go closes it.
 */
#include "platform/UsbPrinterPort.h"

#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace platform {

struct UsbPrinterPort::Shared {
    int fd = -1;
    ~Shared()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {
std::mutex g_lock;
// Open descriptors by canonical device path.
QHash<QString, std::weak_ptr<void>>& OpenDevices()
{
    static QHash<QString, std::weak_ptr<void>> devices;
    return devices;
}
} // namespace

UsbPrinterPort::UsbPrinterPort(std::shared_ptr<Shared> shared, QString path)
    : PortDevice(shared->fd, std::move(path), false)
    , m_shared(std::move(shared))
{
}

UsbPrinterPort::~UsbPrinterPort()
{
    // The last reset closes the descriptor under the lock, so an Open that finds the entry expired
    // never reopens the device before it is closed.
    std::lock_guard<std::mutex> lock(g_lock);
    m_shared.reset(); // the last user closes the descriptor
}

std::unique_ptr<UsbPrinterPort> UsbPrinterPort::Open(const QString& devicePath)
{
    if (devicePath.isEmpty())
        return nullptr;
    QString key = QFileInfo(devicePath).canonicalFilePath();
    if (key.isEmpty())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_lock);
    auto& devices = OpenDevices();
    // Expired entries are swept on each Open, so a device whose users have all gone is opened
    // afresh.
    for (auto it = devices.begin(); it != devices.end();)
        it = it.value().expired() ? devices.erase(it) : std::next(it);
    if (auto existing = std::static_pointer_cast<Shared>(devices.value(key).lock()))
        return std::unique_ptr<UsbPrinterPort>(new UsbPrinterPort(existing, devicePath));
    const QByteArray path = devicePath.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto shared = std::make_shared<Shared>();
    shared->fd = fd;
    devices.insert(key, std::static_pointer_cast<void>(shared));
    return std::unique_ptr<UsbPrinterPort>(new UsbPrinterPort(shared, devicePath));
}

} // namespace platform
