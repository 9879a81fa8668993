/*
 * Scripted parallel-port lines: every instance the installed factory makes shares one State under
 * its mutex, so the test scripts the status reads beforehand and afterwards finds the opens,
 * closes, writes, device paths and registered addresses there.
 */
#include "tests/support/TestParallelLines.h"

namespace testsupport {

uint8_t TestParallelLines::State::Lines(bool busy, bool paperEnd, bool error)
{
    // Example: Lines(true, true, false) starts at 0x88, clears bit 7 to give 0x08, then sets bit 5
    // to give 0x28.
    uint8_t s = 0x80 | 0x08; // idle: not busy, no error
    if (busy)
        s &= ~0x80;
    if (paperEnd)
        s |= 0x20;
    if (error)
        s &= ~0x08;
    return s;
}

size_t TestParallelLines::State::Reads() const
{
    std::lock_guard<std::mutex> l(lock);
    return reads;
}

std::shared_ptr<TestParallelLines::State> TestParallelLines::Install()
{
    auto state = std::make_shared<State>();
    // Each instance created through the factory gets this same State.
    platform::ParallelLines::SetFactory([state](const QString& devicePath) {
        return std::make_unique<TestParallelLines>(state, devicePath);
    });
    return state;
}

void TestParallelLines::Uninstall()
{
    platform::ParallelLines::SetFactory(nullptr);
}

TestParallelLines::TestParallelLines(std::shared_ptr<State> state, const QString& devicePath)
    : m_state(std::move(state))
{
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->devices.append(devicePath);
}

bool TestParallelLines::Open()
{
    std::lock_guard<std::mutex> l(m_state->lock);
    ++m_state->opens;
    // An open is counted even when it is scripted to fail.
    return !m_state->openFails;
}

void TestParallelLines::Close()
{
    std::lock_guard<std::mutex> l(m_state->lock);
    ++m_state->closes;
}

std::optional<uint8_t> TestParallelLines::ReadStatus()
{
    std::lock_guard<std::mutex> l(m_state->lock);
    // The read is counted even when it fails; with statuses {a, b}, reads give a, b, b, b, because
    // the index clamps to the last entry.
    const size_t i = m_state->reads++;
    if (m_state->statuses.empty())
        return std::nullopt;
    return m_state->statuses[std::min(i, m_state->statuses.size() - 1)];
}

bool TestParallelLines::WriteData(uint8_t value)
{
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->dataWrites.push_back(value);
    return true;
}

bool TestParallelLines::WriteControl(uint8_t value)
{
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->controlWrites.push_back(value);
    return true;
}

void TestParallelLines::AddNewLpt(unsigned baseAddress)
{
    ParallelLines::AddNewLpt(baseAddress);
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->registered.push_back(baseAddress);
}

unsigned TestParallelLines::BasePort()
{
    std::lock_guard<std::mutex> l(m_state->lock);
    // With reportsRegistered false, State's basePort is returned whatever was registered.
    return m_state->reportsRegistered ? m_registeredBase : m_state->basePort;
}

} // namespace testsupport
