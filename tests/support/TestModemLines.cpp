/*
 * Scripted modem lines: Install makes one instance current for the process, the test sets each
 * device's status with Set or SetUnreadable, and Read looks up and records each probe under the
 * same canonical key.
 */
#include "tests/support/TestModemLines.h"

#include <QFileInfo>

namespace testsupport {

namespace {
QString Key(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not resolve, such as a missing device, is used as written.
    return canonical.isEmpty() ? path : canonical;
}
} // namespace

std::shared_ptr<TestModemLines> TestModemLines::Install()
{
    auto lines = std::make_shared<TestModemLines>();
    platform::ModemLines::SetCurrent(lines);
    return lines;
}

void TestModemLines::Uninstall()
{
    platform::ModemLines::SetCurrent(nullptr);
}

void TestModemLines::Set(const QString& devicePath, uint32_t status)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_status.insert(Key(devicePath), status);
}

void TestModemLines::SetUnreadable(const QString& devicePath)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_status.insert(Key(devicePath), std::nullopt);
}

QStringList TestModemLines::Probed() const
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_probed;
}

std::optional<uint32_t> TestModemLines::Read(int, const QString& devicePath)
{
    std::lock_guard<std::mutex> l(m_lock);
    const QString key = Key(devicePath);
    m_probed.append(key);
    // A device never set reads as 0, no lines active; a device set unreadable yields nullopt.
    return m_status.value(key, uint32_t{0});
}

} // namespace testsupport
