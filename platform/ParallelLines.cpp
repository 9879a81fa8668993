/*
 * Provides ParallelLines objects for reading and driving a parallel port's pins, by default backed
 * by ppdev and otherwise by a factory that a test installed. PpdevParallelLines opens the device
 * in Open but claims the port only on the first status read or line write. It releases the claim
 * on Close or destruction. The base-class helpers decode the status register through ReadStatus,
 * so each call reads the port afresh.
 */
#include "platform/ParallelLines.h"

#include "platform/DeviceTree.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>

namespace platform {

namespace {

class PpdevParallelLines final : public ParallelLines {
public:
    explicit PpdevParallelLines(QString devicePath)
        : m_path(std::move(devicePath))
    {
    }
    ~PpdevParallelLines() override { Close(); }

    // Opening does not claim the port yet: the port object may still hold it for its data
    // transfer, and a claim would wait for it. The lines are claimed when first used.
    bool Open() override
    {
        // Open is idempotent, and an open descriptor is kept.
        if (m_fd >= 0)
            return true;
        const QByteArray path = m_path.toLocal8Bit();
        m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        return m_fd >= 0;
    }

    void Close() override
    {
        if (m_fd < 0)
            return;
        // The claim is released before the descriptor is closed. Both flags are reset so that a
        // later Open starts unclaimed.
        if (m_claimed)
            ::ioctl(m_fd, PPRELEASE);
        ::close(m_fd);
        m_fd = -1;
        m_claimed = false;
    }

    std::optional<uint8_t> ReadStatus() override
    {
        unsigned char status = 0;
        // Claim fails on a closed descriptor, so a read before Open yields nothing.
        if (!Claim() || ::ioctl(m_fd, PPRSTATUS, &status) != 0)
            return std::nullopt;
        return status;
    }

    bool WriteData(uint8_t value) override
    {
        unsigned char v = value;
        return Claim() && ::ioctl(m_fd, PPWDATA, &v) == 0;
    }

    bool WriteControl(uint8_t value) override
    {
        unsigned char v = value;
        return Claim() && ::ioctl(m_fd, PPWCONTROL, &v) == 0;
    }

    // The parport driver publishes each port's I/O base under /proc/sys/dev/parport/<name>/base-addr.
    unsigned BasePort() override
    {
        // Resolving links first lets an alias such as /dev/printerport → /dev/parport0 yield
        // "parport0". A path that does not resolve gives an empty name, which falls back to the
        // registered base.
        const QString name = QFileInfo(QFileInfo(m_path).canonicalFilePath()).fileName();
        if (name.startsWith(QLatin1String("parport"))) {
            QFile f(DeviceTree::HostPath(QStringLiteral("/proc/sys/dev/parport/%1/base-addr").arg(name)));
            if (f.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromLatin1(f.readAll()).simplified();
                bool ok = false;
                // Only the first space-separated field is parsed, as decimal: text "888 1912"
                // gives 888. A non-numeric field falls back.
                const unsigned base = text.section(' ', 0, 0).toUInt(&ok, 10);
                if (ok)
                    return base;
            }
        }
        return m_registeredBase;
    }

private:
    bool Claim()
    {
        if (m_fd < 0)
            return false;
        // A failed claim leaves m_claimed false, so the next use tries again.
        if (!m_claimed)
            m_claimed = ::ioctl(m_fd, PPCLAIM) == 0;
        return m_claimed;
    }

    QString m_path;
    int m_fd = -1;
    bool m_claimed = false;
};

std::mutex g_lock;
ParallelLines::Factory g_factory;

} // namespace

ParallelLines::~ParallelLines() = default;

bool ParallelLines::GetBusy()
{
    const auto s = ReadStatus();
    // For example, status 0x7F has bit 7 clear and gives busy. An unreadable status gives false.
    return s && !(*s & PARPORT_STATUS_BUSY);
}

bool ParallelLines::GetPaperEnd()
{
    const auto s = ReadStatus();
    return s && (*s & PARPORT_STATUS_PAPEROUT);
}

bool ParallelLines::GetError()
{
    const auto s = ReadStatus();
    return s && !(*s & PARPORT_STATUS_ERROR);
}

bool ParallelLines::SetAllPinsHigh()
{
    // Both writes are attempted even when the first fails. The result is true only if both
    // succeed.
    const bool data = WriteData(0xFF);
    // Strobe, auto-feed and select-in are inverted by the hardware: 0 in the register is a high
    // pin. Init is not inverted.
    const bool control = WriteControl(PARPORT_CONTROL_INIT);
    return data && control;
}

std::unique_ptr<ParallelLines> ParallelLines::Create(const QString& devicePath)
{
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The factory is copied under the lock and called outside it, so a factory may call
        // SetFactory itself.
        factory = g_factory;
    }
    if (factory)
        return factory(devicePath);
    return std::make_unique<PpdevParallelLines>(devicePath);
}

void ParallelLines::SetFactory(Factory factory)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_factory = std::move(factory);
}

} // namespace platform
