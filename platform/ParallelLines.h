#pragma once
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Direct access to the lines of a parallel port (the status lines a printer raises, and the
// output lines). The real implementation uses ppdev; tests install their own through SetFactory.
//
// ppdev can drive only the output lines: the eight data lines (pins 2-9) and the four control
// lines (pins 1, 14, 16, 17). The status lines (pins 10-13, 15) are inputs and pins 18-25 are
// ground, so "every pin high" means the twelve output lines high.
class ParallelLines {
public:
    using Factory = std::function<std::unique_ptr<ParallelLines>(const QString& devicePath)>;

    virtual ~ParallelLines();

    // Claims the port for direct access; false when that is not possible.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The status register (PPRSTATUS); nothing when it cannot be read.
    virtual std::optional<uint8_t> ReadStatus() = 0;
    virtual bool WriteData(uint8_t value) = 0;
    virtual bool WriteControl(uint8_t value) = 0;
    // Registers the base address the caller expects for this port.
    virtual void AddNewLpt(unsigned baseAddress) { m_registeredBase = baseAddress; }
    // The base address of the port being read (the registered one when the port has none to tell).
    virtual unsigned BasePort() { return m_registeredBase; }

    // Status lines as the printer drives them: Busy when bit 7 is clear, Paper End when bit 5 is
    // set, Error when bit 3 is clear. A status that cannot be read shows no line.
    bool GetBusy();
    bool GetPaperEnd();
    bool GetError();
    // Drives every output line high: data 0xFF; strobe, auto-feed and select-in (inverted in the
    // control register) and init high.
    bool SetAllPinsHigh();

    // The implementation for a port's device (ppdev unless a test installed a factory).
    static std::unique_ptr<ParallelLines> Create(const QString& devicePath);
    // Null restores ppdev.
    static void SetFactory(Factory factory);

protected:
    unsigned m_registeredBase = 0;
};

} // namespace platform
