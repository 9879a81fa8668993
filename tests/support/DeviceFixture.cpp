/*
 * Builds a throwaway /dev, /sys and /proc tree in a temporary folder and points
 * platform::DeviceTree at it while the fixture lives: the constructor saves the previous root
 * before replacing it, and the destructor puts it back. Each Add method creates a device node,
 * either a symlink to a target or an empty file, plus the sysfs or procfs files that describe it;
 * Link is the shared step that replaces whatever already sits at a node's path. Dos device links
 * go into DeviceTree::DosDevicesFolder(), so their names are kept in m_dosNames and the destructor
 * deletes them.
 */
#include "tests/support/DeviceFixture.h"

#include "platform/DeviceTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {
void WriteText(const QString& path, const QByteArray& text)
{
    // The parent is created first because callers pass paths, such as
    // /proc/sys/dev/parport/parport0/base-addr, that the constructor never made; if the open fails
    // the file is simply left unwritten.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
}
} // namespace

// The current root is captured before the constructor body calls SetRoot, so the destructor can
// restore it.
DeviceFixture::DeviceFixture() : m_savedRoot(platform::DeviceTree::Root())
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("dev/usb"));
    root.mkpath(QStringLiteral("sys/class/tty"));
    root.mkpath(QStringLiteral("sys/class/usbmisc"));
    platform::DeviceTree::SetRoot(m_dir.path());
    // Clears port numbers handed out by earlier tests, so numbering in this tree starts fresh.
    platform::DeviceTree::ResetNumbering();
}

DeviceFixture::~DeviceFixture()
{
    for (const QString& name : m_dosNames)
        QFile::remove(platform::DeviceTree::DosDevicesFolder() + QLatin1Char('/') + name);
    platform::DeviceTree::SetRoot(m_savedRoot);
    // Reset again so the next test does not inherit numbers handed out from this fake tree.
    platform::DeviceTree::ResetNumbering();
}

QString DeviceFixture::Root() const
{
    return m_dir.path();
}

void DeviceFixture::Link(const QString& path, const QString& target)
{
    QDir().mkpath(QFileInfo(path).path());
    // Removing first lets a node be re-added: QFile::link does not replace an existing file, and a
    // leftover link would keep its old target.
    QFile::remove(path);
    if (target.isEmpty())
        WriteText(path, {});
    else
        QFile::link(target, path);
}

void DeviceFixture::AddSerial(const QString& name, const QString& target, int uartType)
{
    Link(Root() + QStringLiteral("/dev/") + name, target);
    const QString sys = Root() + QStringLiteral("/sys/class/tty/") + name;
    QDir().mkpath(sys);
    // Only ttyS names get a type file. For example AddSerial("ttyS0") writes "4\n" to
    // sys/class/tty/ttyS0/type, while "ttyUSB1" gets only the empty class folder.
    if (name.startsWith(QLatin1String("ttyS")))
        WriteText(sys + QStringLiteral("/type"), QByteArray::number(uartType) + '\n');
}

void DeviceFixture::AddParport(int n, const QString& target, unsigned baseAddress)
{
    const QString name = QStringLiteral("parport%1").arg(n);
    Link(Root() + QStringLiteral("/dev/") + name, target);
    // Writes the base address and base plus 0x400 in decimal, separated by a tab. For the default
    // 0x378 this gives "888\t1912\n".
    WriteText(Root() + QStringLiteral("/proc/sys/dev/parport/%1/base-addr").arg(name),
              QByteArray::number(baseAddress) + "\t" + QByteArray::number(baseAddress + 0x400) + '\n');
}

void DeviceFixture::AddUsbPrinter(int n, uint16_t vid, uint16_t pid, const QString& target)
{
    const QString name = QStringLiteral("lp%1").arg(n);
    Link(Root() + QStringLiteral("/dev/usb/") + name, target);
    // sysfs: the class entry's "device" is the interface; the ids sit on its parent, the USB device.
    const QString usbDevice = Root() + QStringLiteral("/sys/devices/usb1/1-%1").arg(n + 1);
    const QString iface = usbDevice + QStringLiteral("/1-%1:1.0").arg(n + 1);
    QDir().mkpath(iface);
    // Ids are written as four lowercase hex digits padded with zeros, so vid 0x4b8 becomes
    // "04b8\n".
    WriteText(usbDevice + QStringLiteral("/idVendor"), QByteArray::number(vid, 16).rightJustified(4, '0') + '\n');
    WriteText(usbDevice + QStringLiteral("/idProduct"), QByteArray::number(pid, 16).rightJustified(4, '0') + '\n');
    const QString cls = Root() + QStringLiteral("/sys/class/usbmisc/") + name;
    QDir().mkpath(cls);
    // An old device link is dropped so that re-adding the same lpN rebinds it to the new
    // interface.
    QFile::remove(cls + QStringLiteral("/device"));
    QFile::link(iface, cls + QStringLiteral("/device"));
}

void DeviceFixture::Remove(const QString& devRelativePath)
{
    QFile::remove(Root() + QStringLiteral("/dev/") + devRelativePath);
}

bool DeviceFixture::AddDosDevice(const QString& name, const QString& target)
{
    const QString dir = platform::DeviceTree::DosDevicesFolder();
    QDir().mkpath(dir);
    const QString link = dir + QLatin1Char('/') + name;
    QFile::remove(link);
    // When the link cannot be made, the name is not recorded, so the destructor will not try to
    // remove it.
    if (!QFile::link(target, link))
        return false;
    // The contains check keeps a name added twice from being listed twice.
    if (!m_dosNames.contains(name))
        m_dosNames.append(name);
    return true;
}

void DeviceFixture::RemoveDosDevice(const QString& name)
{
    QFile::remove(platform::DeviceTree::DosDevicesFolder() + QLatin1Char('/') + name);
    m_dosNames.removeAll(name);
}

QString DeviceFixture::ScratchPath(const QString& name) const
{
    return Root() + QLatin1Char('/') + name;
}

} // namespace testsupport
