#pragma once
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// The modem status lines of a serial device. The real implementation reads them with TIOCMGET;
// a pty has none, so tests install their own implementation through SetCurrent.
class ModemLines {
public:
    // Bits of the returned status, as the program tests them.
    static constexpr uint32_t MS_CTS_ON = 0x10;
    static constexpr uint32_t MS_DSR_ON = 0x20;
    static constexpr uint32_t MS_RING_ON = 0x40;
    static constexpr uint32_t MS_RLSD_ON = 0x80;

    virtual ~ModemLines();
    // Status of the device open as `fd` (opened by `devicePath`); nothing when it cannot be read.
    virtual std::optional<uint32_t> Read(int fd, const QString& devicePath) = 0;

    // The implementation in use (TIOCMGET unless a test installed another).
    static std::shared_ptr<ModemLines> Current();
    // Installs `lines`; null restores TIOCMGET.
    static void SetCurrent(std::shared_ptr<ModemLines> lines);
};

} // namespace platform
