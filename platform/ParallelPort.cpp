#include "platform/ParallelPort.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ParallelPort::ParallelPort(int fd, QString path, bool ppdev)
    : PortDevice(fd, std::move(path))
    , m_ppdev(ppdev)
{
}

ParallelPort::~ParallelPort()
{
    if (m_ppdev && m_fd >= 0)
        ::ioctl(m_fd, PPRELEASE);
}

std::unique_ptr<ParallelPort> ParallelPort::Open(const QString& devicePath, bool* isSerial, bool claim)
{
    if (isSerial)
        *isSerial = false;
    if (devicePath.isEmpty())
        return nullptr;
    const QByteArray path = devicePath.toLocal8Bit();
    // O_RDWR also opens a FIFO whose reader has not come yet.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (::isatty(fd)) {
        if (isSerial)
            *isSerial = true;
        ::close(fd);
        return nullptr;
    }
    bool ppdev = false;
    struct stat st {};
    if (claim && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) {
        // A ppdev device must be claimed before data can be written; other character devices
        // (the lp driver) take data as they are.
        if (::ioctl(fd, PPCLAIM) == 0)
            ppdev = true;
    }
    return std::unique_ptr<ParallelPort>(new ParallelPort(fd, devicePath, ppdev));
}

} // namespace platform
