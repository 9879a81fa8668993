/*
 * Opens a serial or parallel port by name and passes reads and writes to the platform device, with
 * limits taken from the stored Timeouts. Open closes any open port first and clears the time-outs,
 * and Device() prefers the serial port. Reads and writes pass the calling thread's run stop, so a
 * stopped job ends them early. Line settings work on serial ports only.
 */
#include "pages/tools/CToolPort.h"

#include "platform/DeviceTree.h"
#include "platform/ParallelPort.h"
#include "platform/RunStop.h"
#include "platform/SerialPort.h"

namespace {

// A write with no time-out of its own still has a deadline for the clock: a year.
constexpr int64_t kNoWriteDeadlineMs = 365LL * 24 * 60 * 60 * 1000;

// The calling thread's run stop, taken before a write shields it: only the job's own stop ends a
// write the printer has stopped taking.
const platform::StopSignal* CurrentStop()
{
    const platform::RunStop* stop = platform::CurrentRunStop();
    return stop ? &stop->Signal() : nullptr;
}

} // namespace

CToolPort::CToolPort() = default;
CToolPort::~CToolPort() = default;

bool CToolPort::Open(const QString& name)
{
    Close();
    // Each open starts with no time-outs, so limits from an earlier exchange never carry over.
    m_timeouts = {};
    // Names are trimmed and upper-cased first: " com3" is taken as serial, while "LPT1:" goes to
    // the parallel branch.
    const QString upper = name.trimmed().toUpper();
    if (upper.startsWith(QLatin1String("COM"))) {
        const QString path = platform::DeviceTree::ResolveSerial(upper);
        if (!path.isEmpty())
            m_serial = platform::SerialPort::Open(path);
        // A COM name that resolves to no path fails here and never falls back to the parallel
        // side.
        return m_serial != nullptr;
    }
    const QString path = platform::DeviceTree::ResolveParallel(upper);
    if (!path.isEmpty())
        m_parallel = platform::ParallelPort::Open(path);
    return m_parallel != nullptr;
}

void CToolPort::Close()
{
    m_serial.reset();
    m_parallel.reset();
}

bool CToolPort::IsOpen() const
{
    return Device() != nullptr;
}

QString CToolPort::DevicePath() const
{
    const platform::PortDevice* device = Device();
    return device ? device->DevicePath() : QString();
}

platform::PortDevice* CToolPort::Device() const
{
    if (m_serial)
        return m_serial.get();
    return m_parallel.get();
}

bool CToolPort::GetLineState()
{
    // False when closed or parallel, since m_serial is then null.
    return m_serial && m_serial->GetState();
}

bool CToolPort::SetLine(uint32_t baud)
{
    if (!GetLineState())
        return false;
    const bool set = m_serial->SetState(baud, 8, platform::SerialPort::ParityNone, platform::SerialPort::FlowXonXoff);
    // RTS is raised even when SetState refused; the returned value still reports the refusal.
    m_serial->RaiseRts();
    return set;
}

bool CToolPort::SetLineKeepingFlow(uint32_t baud, int stopBits)
{
    return GetLineState() && m_serial->SetStateKeepingFlow(baud, 8, platform::SerialPort::ParityNone, stopBits);
}

int CToolPort::Write(const void* data, int length)
{
    const platform::PortDevice* device = Device();
    if (!device || length <= 0)
        return 0;
    const bool timed = m_timeouts.writePerByte != 0 || m_timeouts.writeConstant != 0;
    // Example: writePerByte 2, writeConstant 100 and length 50 give 2×50+100 = 200 ms.
    const int64_t deadline =
        timed ? m_timeouts.writePerByte * length + m_timeouts.writeConstant : kNoWriteDeadlineMs;
    return device->Write(data, length, deadline, CurrentStop()).count;
}

bool CToolPort::WriteAll(const void* data, int length)
{
    return Write(data, length) == length;
}

int CToolPort::Read(void* buffer, int length)
{
    const platform::PortDevice* device = Device();
    if (!device || length <= 0)
        return 0;
    // No time-outs: what has arrived, at once.
    const int64_t window = m_timeouts.readPerByte * length + m_timeouts.readConstant;
    // A zero interval falls back to the whole window: readPerByte 1, readConstant 500 and length
    // 10 give 510 for both. All zero gives 0, an immediate return.
    const int64_t interval = m_timeouts.interval > 0 ? m_timeouts.interval : window;
    const platform::RunStop* stop = platform::CurrentRunStop();
    return device->Read(buffer, length, window, interval, stop ? &stop->Signal() : nullptr).count;
}

std::optional<uint32_t> CToolPort::ModemStatus() const
{
    if (!m_serial)
        return std::nullopt;
    return m_serial->ModemStatus();
}
