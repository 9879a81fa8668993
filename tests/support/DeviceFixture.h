#pragma once
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace testsupport {

// A fake /dev + /sys (+ /proc) tree that the device discovery reads instead of the machine's,
// and dosdevices entries in the test's prefix. The constructor points discovery at the tree and
// forgets the port numbers given so far; the destructor restores the real system and removes the
// dosdevices entries it made.
class DeviceFixture {
public:
    DeviceFixture();
    ~DeviceFixture();
    DeviceFixture(const DeviceFixture&) = delete;
    DeviceFixture& operator=(const DeviceFixture&) = delete;

    QString Root() const;

    // /dev/<name> (ttyS0, ttyUSB1, ttyACM0) as a link to `target`, or an empty file when no target
    // is given; a ttyS device gets /sys/class/tty/<name>/type = uartType (0: no UART there).
    void AddSerial(const QString& name, const QString& target = {}, int uartType = 4);
    // /dev/parport<n> (link or empty file) with its base address in /proc/sys/dev/parport.
    void AddParport(int n, const QString& target = {}, unsigned baseAddress = 0x378);
    // /dev/usb/lp<n> (link to target, or an empty file) with idVendor/idProduct in sysfs.
    void AddUsbPrinter(int n, uint16_t vid, uint16_t pid, const QString& target = {});
    // Unplugs /dev/<relativePath> ("ttyUSB0", "usb/lp0").
    void Remove(const QString& devRelativePath);

    // <prefix>/dosdevices/<name> -> target (Wine's convention: "com5", "lpt1").
    bool AddDosDevice(const QString& name, const QString& target);
    void RemoveDosDevice(const QString& name);

    // A path for a FIFO (or any scratch file) inside the fixture's folder.
    QString ScratchPath(const QString& name) const;

private:
    void Link(const QString& path, const QString& target);
    QString m_savedRoot;
    QTemporaryDir m_dir;
    QStringList m_dosNames;
};

} // namespace testsupport
