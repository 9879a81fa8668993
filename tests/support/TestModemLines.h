#pragma once
#include "platform/ModemLines.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace testsupport {

// Modem lines for ptys (which have none): the test says which device shows which lines.
// Devices are matched by their canonical path, so a dosdevices link and its pty are one device.
class TestModemLines : public platform::ModemLines {
public:
    // Installs a fresh instance as the process's modem lines; Uninstall restores TIOCMGET.
    static std::shared_ptr<TestModemLines> Install();
    static void Uninstall();

    void Set(const QString& devicePath, uint32_t status);
    // The status of this device cannot be read.
    void SetUnreadable(const QString& devicePath);
    // Canonical paths of the devices read so far, in order.
    QStringList Probed() const;

    std::optional<uint32_t> Read(int fd, const QString& devicePath) override;

private:
    mutable std::mutex m_lock;
    QHash<QString, std::optional<uint32_t>> m_status;
    QStringList m_probed;
};

} // namespace testsupport
