/*
 * Lists the host's serial, parallel and USB printer ports under a settable root and gives each a
 * program name. For COM and LPT, DosEntries first reads the dosdevices names and records their
 * numbers and canonical targets, a scan of /dev finds the devices, and Number drops devices that a
 * dosdevices name already reaches and numbers the rest. Numbers given to devices are remembered by
 * device key in g_comNumbers or g_lptNumbers between calls. The root and both maps share g_lock;
 * the scans call HostPath, which takes that lock itself, so they run before the listing functions
 * lock it for Number.
 */
#include "platform/DeviceTree.h"

#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Guards g_root and both number maps; a std::mutex is not recursive, so code holding it must not
// call Root or HostPath.
std::mutex g_lock;
QString g_root;
// Automatic numbers in use, by device key, per kind.
QHash<QString, int> g_comNumbers;
QHash<QString, int> g_lptNumbers;

struct Device {
    QString key;       // identity while plugged in
    QString path;      // path under the root
    QString canonical; // to recognise a device that a dosdevices name already covers
    int order = 0;     // order of first numbering
};

// Reads at most the first 256 bytes of a small sysfs file, trimmed; a file that cannot be opened
// reads as empty, the same as an empty file.
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.read(256)).trimmed();
}

// Resolves symlinks; the result is empty when the path does not exist, and Number treats an empty
// path as matching no dosdevices target.
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Entries of <prefix>/dosdevices named <stem><n> (any case) whose target exists.
QList<PortEntry> DosEntries(const QString& stem, QSet<QString>* canonicalTargets, QSet<int>* numbers)
{
    QList<PortEntry> out;
    const QDir dir(DeviceTree::DosDevicesFolder());
    // Matches the stem followed by 1 to 9999 with no leading zero: com1 and COM12 match, com0 and
    // com01 do not.
    const QRegularExpression re(QStringLiteral("^%1([1-9][0-9]{0,3})$").arg(stem),
                                QRegularExpression::CaseInsensitiveOption);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const auto m = re.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path)) // a dangling link names no port
            continue;
        const int n = m.captured(1).toInt();
        // Two names with the same number in different case (com3 and COM3) give one port, and the
        // first one listed wins.
        if (numbers->contains(n))
            continue;
        numbers->insert(n);
        // Number drops any device whose canonical path is recorded here, so a device that a
        // dosdevices name reaches is not listed twice.
        canonicalTargets->insert(Canonical(path));
        out.append({stem.toUpper() + QString::number(n), path});
    }
    return out;
}

QList<Device> SerialDevices()
{
    QList<Device> out;
    const QDir dev(DeviceTree::HostPath(QStringLiteral("/dev")));
    static const QRegularExpression re(QStringLiteral("^tty(S|USB|ACM)([0-9]+)$"));
    const QStringList names = dev.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const auto m = re.match(name);
        if (!m.hasMatch())
            continue;
        const QString sysDir = DeviceTree::HostPath(QStringLiteral("/sys/class/tty/") + name);
        if (m.captured(1) == QLatin1String("S")) {
            // The 8250 driver makes ttyS0..ttyS31 whether a UART is there or not; a missing one
            // has type 0 (unknown).
            const QString type = ReadText(sysDir + QStringLiteral("/type"));
            if (type.isEmpty() || type == QLatin1String("0"))
                continue;
        }
        const int kind = m.captured(1) == QLatin1String("S") ? 0 : m.captured(1) == QLatin1String("USB") ? 1 : 2;
        Device d;
        d.path = dev.filePath(name);
        d.canonical = Canonical(d.path);
        // The name plus the canonical sysfs device, so a tty name that is reused by another device
        // counts as a new device and gets a new number.
        d.key = name + QLatin1Char('|') + Canonical(sysDir + QStringLiteral("/device"));
        // Sort key, kind first and then tty number: ttyS3 gives 3, ttyUSB0 gives 100000 and
        // ttyACM2 gives 200002, so every ttyS is numbered before any ttyUSB or ttyACM.
        d.order = kind * 100000 + m.captured(2).toInt();
        out.append(d);
    }
    return out;
}

QList<Device> ParallelDevices()
{
    QList<Device> out;
    const QDir dev(DeviceTree::HostPath(QStringLiteral("/dev")));
    static const QRegularExpression re(QStringLiteral("^parport([0-9]+)$"));
    const QStringList names = dev.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const auto m = re.match(name);
        if (!m.hasMatch())
            continue;
        Device d;
        d.path = dev.filePath(name);
        d.canonical = Canonical(d.path);
        // Keyed like the serial devices, through the ppdev class path.
        d.key = name + QLatin1Char('|') + Canonical(DeviceTree::HostPath(QStringLiteral("/sys/class/ppdev/") + name + QStringLiteral("/device")));
        d.order = m.captured(1).toInt();
        out.append(d);
    }
    return out;
}

// Gives the devices that no dosdevices name covers their numbers: a device keeps the number it
// has while it is present (unless a dosdevices name took it since); a new device gets the lowest
// free number. Caller holds g_lock.
QList<PortEntry> Number(const QString& prefix, QList<Device> devices, const QSet<QString>& covered,
                        const QSet<int>& taken, QHash<QString, int>& numbers, int maxNumber)
{
    // An empty canonical path never matches, so a device that cannot be resolved stays in the
    // list.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [&](const Device& d) { return !d.canonical.isEmpty() && covered.contains(d.canonical); }),
                  devices.end());
    std::sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) { return a.order < b.order; });

    // First pass, in sort order: each device keeps its remembered number unless a dosdevices name
    // or an earlier device already holds it.
    QHash<QString, int> kept;
    QSet<int> used = taken;
    for (const Device& d : devices) {
        const auto it = numbers.constFind(d.key);
        if (it != numbers.constEnd() && !used.contains(*it)) {
            kept.insert(d.key, *it);
            used.insert(*it);
        }
    }
    QList<PortEntry> out;
    for (const Device& d : devices) {
        int n = kept.value(d.key, 0);
        // Second pass: the lowest free number from 1. Example: com1 is in dosdevices, ttyUSB0 was
        // given 2, and ttyS0 is new; ttyUSB0 keeps 2, and ttyS0 finds 1 and 2 used and gets 3.
        if (!n) {
            n = 1;
            while (used.contains(n))
                ++n;
            // A device past maxNumber is left out of the list and is not remembered.
            if (n > maxNumber)
                continue;
            used.insert(n);
            kept.insert(d.key, n);
        }
        out.append({prefix + QString::number(n), d.path});
    }
    // Replaces the whole map, so a device that is absent now loses its number, and that number is
    // free for the next new device.
    numbers = kept;
    return out;
}

QList<PortEntry> ListSerial()
{
    QSet<QString> covered;
    QSet<int> taken;
    QList<PortEntry> out = DosEntries(QStringLiteral("com"), &covered, &taken);
    const QList<Device> devices = SerialDevices();
    std::lock_guard<std::mutex> lock(g_lock);
    out += Number(QStringLiteral("COM"), devices, covered, taken, g_comNumbers, 9999);
    return out;
}

QList<PortEntry> ListParallel()
{
    QSet<QString> covered;
    QSet<int> taken;
    QList<PortEntry> out = DosEntries(QStringLiteral("lpt"), &covered, &taken);
    const QList<Device> devices = ParallelDevices();
    std::lock_guard<std::mutex> lock(g_lock);
    out += Number(QStringLiteral("LPT"), devices, covered, taken, g_lptNumbers, 9999);
    return out;
}

// "COM7", "\\.\COM7", "com7:" -> 7 for stem "COM"; 0 when the name is not of that form.
int PortNumber(const QString& stem, QString name)
{
    if (name.startsWith(QLatin1String("\\\\.\\")))
        name = name.mid(4);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (!name.startsWith(stem, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = name.mid(stem.size()).toInt(&ok, 10);
    // The digit check rejects a leading sign that toInt accepts: "COM+5" gives 0, as do "COM0" and
    // "COMX".
    return ok && n > 0 && name.mid(stem.size()).at(0).isDigit() ? n : 0;
}

// An exact, case-sensitive match works because listed names are always the upper-case stem plus a
// number, the same form that is rebuilt here.
QString Resolve(const QList<PortEntry>& entries, const QString& stem, int n)
{
    const QString wanted = stem + QString::number(n);
    for (const PortEntry& e : entries)
        if (e.name == wanted)
            return e.devicePath;
    return {};
}

QString HexId(const QString& dir, const char* file)
{
    // idVendor/idProduct sit on the USB device, the parent of the interface that usblp binds.
    QString d = dir;
    // Looks in dir, then its parent, then its grandparent. The first file with any text decides,
    // and text that is not hex up to 0xFFFF gives empty without looking higher.
    for (int depth = 0; depth < 3 && !d.isEmpty(); ++depth, d = QFileInfo(d).path()) {
        const QString text = ReadText(d + QLatin1Char('/') + QLatin1String(file));
        if (!text.isEmpty()) {
            bool ok = false;
            const unsigned v = text.toUInt(&ok, 16);
            // Formats as zero-padded lower-case hex, so "4b8" becomes "04b8", which fits
            // ResolveUsb's pattern.
            if (ok && v <= 0xFFFF)
                return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
            return {};
        }
    }
    return {};
}

} // namespace

void DeviceTree::SetRoot(const QString& root)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_root = root;
    // Trailing slashes are removed so that HostPath("/dev") never gives "//dev"; a root of "/"
    // therefore becomes "", which means the real system.
    while (g_root.endsWith(QLatin1Char('/')))
        g_root.chop(1);
}

QString DeviceTree::Root()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_root;
}

QString DeviceTree::HostPath(const QString& path)
{
    return Root() + path;
}

QString DeviceTree::DosDevicesFolder()
{
    return PrefixRoot() + QStringLiteral("/dosdevices");
}

QList<PortEntry> DeviceTree::SerialPorts()
{
    return ListSerial();
}

QList<PortEntry> DeviceTree::ParallelPorts()
{
    return ListParallel();
}

QList<PortEntry> DeviceTree::UsbPrinters()
{
    QList<PortEntry> out;
    const QDir dir(HostPath(QStringLiteral("/dev/usb")));
    static const QRegularExpression re(QStringLiteral("^lp([0-9]+)$"));
    QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Sorts numerically so that lp2 comes before lp10; names that are not lpN are sorted too but
    // are skipped below.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(2).toInt() < b.mid(2).toInt();
    });
    for (const QString& name : names) {
        if (!re.match(name).hasMatch())
            continue;
        const QString device = Canonical(HostPath(QStringLiteral("/sys/class/usbmisc/") + name + QStringLiteral("/device")));
        QString vid = device.isEmpty() ? QString() : HexId(device, "idVendor");
        QString pid = device.isEmpty() ? QString() : HexId(device, "idProduct");
        // A missing or unreadable id is written as 0000, so the entry still matches ResolveUsb's
        // pattern.
        if (vid.isEmpty())
            vid = QStringLiteral("0000");
        if (pid.isEmpty())
            pid = QStringLiteral("0000");
        // The entry names /dev/usb/lpN without the root while devicePath includes it; ResolveUsb
        // adds the root back.
        out.append({QStringLiteral("usb:vid_%1&pid_%2:/dev/usb/%3").arg(vid, pid, name), dir.filePath(name)});
    }
    return out;
}

QString DeviceTree::ResolveSerial(const QString& name)
{
    const int n = PortNumber(QStringLiteral("COM"), name);
    // A malformed name (0 from PortNumber) is answered empty without a scan; otherwise the full
    // listing runs again, which can also number newly plugged devices.
    return n ? Resolve(ListSerial(), QStringLiteral("COM"), n) : QString();
}

QString DeviceTree::ResolveParallel(const QString& name)
{
    const int n = PortNumber(QStringLiteral("LPT"), name);
    return n ? Resolve(ListParallel(), QStringLiteral("LPT"), n) : QString();
}

QString DeviceTree::ResolveUsb(const QString& entry)
{
    static const QRegularExpression re(QStringLiteral("^usb:vid_[0-9a-f]{4}&pid_[0-9a-f]{4}:(/dev/usb/lp[0-9]+)$"));
    const auto m = re.match(entry);
    if (!m.hasMatch())
        return {};
    return HostPath(m.captured(1));
}

void DeviceTree::ResetNumbering()
{
    std::lock_guard<std::mutex> lock(g_lock);
    // Only the remembered automatic numbers are cleared; dosdevices numbers are read again on
    // every listing.
    g_comNumbers.clear();
    g_lptNumbers.clear();
}

} // namespace platform
