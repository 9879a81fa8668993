#pragma once
#include <QList>
#include <QString>

namespace platform {

// One printer port the machine offers: its program name and the path that opens it.
struct PortEntry {
    QString name;       // "COM3", "LPT1", or a USB entry "usb:vid_xxxx&pid_yyyy:/dev/usb/lpN"
    QString devicePath; // path to open (a dosdevices entry, or a device under the root)
};

// Finds the machine's printer ports and gives them their program names.
//
// Serial ports (COMn): the names in <prefix>/dosdevices (comN -> device, Wine's convention) come
// first and keep their numbers; every other serial device (/dev/ttyS* that are real UARTs, ttyUSB*,
// ttyACM*) gets the lowest free number and keeps it while it stays plugged in. Parallel ports
// (LPTn, /dev/parport* and dosdevices lptN) are numbered the same way. USB printers
// (/dev/usb/lpN) are named by their vendor and product ids from sysfs.
//
// /dev, /sys and /proc are read through one root, which tests point at a fake tree.
class DeviceTree {
public:
    // "" (the default) is the real system.
    static void SetRoot(const QString& root);
    static QString Root();
    // `path` ("/dev/ttyUSB0") under the root.
    static QString HostPath(const QString& path);
    static QString DosDevicesFolder();

    // In no particular order.
    static QList<PortEntry> SerialPorts();
    static QList<PortEntry> ParallelPorts();
    static QList<PortEntry> UsbPrinters();

    // The path that opens a port name ("COM7", "\\.\COM12", "LPT1", "LPT1:"); empty when there is
    // no such port.
    static QString ResolveSerial(const QString& name);
    static QString ResolveParallel(const QString& name);
    // The device of a USB entry as listed; empty for any other text.
    static QString ResolveUsb(const QString& entry);

    // Forgets the numbers given so far (a test starting on a new tree).
    static void ResetNumbering();

    static constexpr int kMaxLpt = 10;
};

} // namespace platform
