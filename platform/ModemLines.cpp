/*
 * Keeps the process-wide ModemLines implementation in one mutex-guarded shared_ptr. It is a
 * TIOCMGET reader unless SetCurrent installed another, and the reader is created lazily on first
 * use.
 */
#include "platform/ModemLines.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <mutex>

namespace platform {

namespace {

class TiocmModemLines final : public ModemLines {
public:
    // Maps kernel TIOCM bits onto the MS_ bits. For example, with CTS and carrier up, the result
    // is 0x10 | 0x80 = 0x90. The device path is ignored here.
    std::optional<uint32_t> Read(int fd, const QString&) override
    {
        int bits = 0;
        if (::ioctl(fd, TIOCMGET, &bits) != 0)
            return std::nullopt;
        uint32_t status = 0;
        if (bits & TIOCM_CTS)
            status |= MS_CTS_ON;
        if (bits & TIOCM_DSR)
            status |= MS_DSR_ON;
        if (bits & TIOCM_RNG)
            status |= MS_RING_ON;
        if (bits & TIOCM_CAR)
            status |= MS_RLSD_ON;
        return status;
    }
};

std::mutex g_lock;
std::shared_ptr<ModemLines> g_current;

} // namespace

ModemLines::~ModemLines() = default;

std::shared_ptr<ModemLines> ModemLines::Current()
{
    std::lock_guard<std::mutex> lock(g_lock);
    // SetCurrent(nullptr) lands here on the next call. Callers hold a shared_ptr, so a replaced
    // implementation lives on while one is still in use.
    if (!g_current)
        g_current = std::make_shared<TiocmModemLines>();
    return g_current;
}

void ModemLines::SetCurrent(std::shared_ptr<ModemLines> lines)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_current = std::move(lines);
}

} // namespace platform
