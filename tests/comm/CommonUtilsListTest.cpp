// Port listing over a fake /dev + /sys tree and dosdevices names.
#include "PortTestHelpers.h"

#include "core/CKestrixApp.h"
#include "platform/DeviceTree.h"
#include "platform/ModemLines.h"
#include "tests/support/TestModemLines.h"
#include "tests/support/TestParallelLines.h"

#include <functional>
#include <thread>

using namespace porttest;
using platform::DeviceTree;

namespace {

// Each test starts from forgotten port names, so a listing cached by an earlier test cannot answer
// this one. TearDown removes the scripted modem and parallel lines that some tests install.
class ListTest : public ::testing::Test {
protected:
    testsupport::DeviceFixture tree;
    void SetUp() override { theApp.ForgetPortNames(); }
    void TearDown() override
    {
        testsupport::TestModemLines::Uninstall();
        testsupport::TestParallelLines::Uninstall();
    }
    // A plain file that stands in for a device a dosdevices name points at.
    QString Device(const QString& name)
    {
        const QString path = tree.ScratchPath(name);
        // Creating an empty file is enough for a dosdevices name to point at. The temporary QFile
        // closes it at the end of the statement.
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
    static QStringList Names(const QList<platform::PortEntry>& entries)
    {
        QStringList out;
        for (const auto& e : entries)
            out.append(e.name);
        out.sort();
        return out;
    }
};

TEST_F(ListTest, SerialNamesAreSortedByNumberAndAppendedAfterWhatOutHolds)
{
    // The names are given out of order, and com10 would sort before com2 as text.
    for (const char* name : {"com10", "com2", "com1"})
        ASSERT_TRUE(tree.AddDosDevice(name, Device(name)));
    CommonUtils port;
    QStringList out{"kept"};
    // The arguments are refresh, COM, LPT, USB, the flag that adds "NET", and CTS mode. The serial
    // names are appended after "kept" in numeric order, and NET comes last.
    port.ListAllPort(out, true, true, false, false, true, 0);
    EXPECT_EQ(out, QStringList({"kept", "COM1", "COM2", "COM10", "NET"}));
}

TEST_F(ListTest, CacheIsReusedUntilARefresh)
{
    ASSERT_TRUE(tree.AddDosDevice("com1", Device("a")));
    CommonUtils port;
    QStringList first;
    // No refresh is asked for, but SetUp forgot the names, so this first listing reads the
    // devices.
    port.ListAllPort(first, false, true, false, false, false, 0);
    ASSERT_EQ(first, QStringList{"COM1"});

    ASSERT_TRUE(tree.AddDosDevice("com5", Device("b")));
    QStringList cached;
    // com5 now exists, but the unrefreshed listing still answers from the cache that the first
    // listing filled.
    port.ListAllPort(cached, false, true, false, false, false, 0);
    EXPECT_EQ(cached, QStringList{"COM1"});
    QStringList refreshed;
    port.ListAllPort(refreshed, true, true, false, false, false, 0);
    EXPECT_EQ(refreshed, QStringList({"COM1", "COM5"}));
}

TEST_F(ListTest, AKindWithNoPortIsListedOncePerRefresh)
{
    // Listing parallel ports writes to the port's lines (see the parallel test below), so the
    // scripted lines stand in for hardware here.
    testsupport::TestParallelLines::Install();
    struct Case {
        const char* kind;
        bool com, lpt, usb;
        std::function<void()> plug; // a port of that kind appears
        QStringList plugged;
    } cases[] = {
        {"COM", true, false, false, [&] { ASSERT_TRUE(tree.AddDosDevice("com2", Device("c"))); }, {"COM2"}},
        {"LPT", false, true, false, [&] { tree.AddParport(0); }, {"LPT1"}},
        {"USB", false, false, true, [&] { tree.AddUsbPrinter(0, 0x0483, 0x5740); },
         {"usb:vid_0483&pid_5740:/dev/usb/lp0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh port object for each kind. The empty result of the first listing must still be
        // kept as the cached answer.
        CommonUtils port;
        const auto list = [&](bool refresh) {
            QStringList out;
            port.ListAllPort(out, refresh, c.com, c.lpt, c.usb, false, 0);
            return out;
        };
        EXPECT_TRUE(list(false).isEmpty());
        // The empty listing stands until a refresh: the devices are not read again.
        c.plug();
        EXPECT_TRUE(list(false).isEmpty());
        EXPECT_EQ(list(true), c.plugged);
        // After the refresh, an unrefreshed listing returns the refreshed result rather than the
        // earlier empty one.
        EXPECT_EQ(list(false), c.plugged);
    }

    // Forgetting the names makes the next listing read the devices again.
    theApp.ForgetPortNames();
    CommonUtils port;
    QStringList out;
    // With all three kinds requested, the order is COM names, then LPT, then USB.
    port.ListAllPort(out, false, true, true, true, false, 0);
    EXPECT_EQ(out, QStringList({"COM2", "LPT1", "usb:vid_0483&pid_5740:/dev/usb/lp0"}));
}

TEST_F(ListTest, DevicesAreNumberedAfterDosNamesAndKeepTheirNumberWhilePlugged)
{
    tree.AddSerial("ttyS0");
    // The final argument marks a port without a UART. Such a device gets no COM name.
    tree.AddSerial("ttyS1", {}, 0); // the driver's placeholder without a UART
    tree.AddSerial("ttyUSB0");
    tree.AddSerial("ttyACM0");
    // com1 names ttyUSB0 itself: that device gets no second name.
    ASSERT_TRUE(tree.AddDosDevice("com1", tree.Root() + "/dev/ttyUSB0"));

    // Maps each COM name to its device's file name. A dosdevices entry's device path is the link
    // itself, so it shows as "com1" even though it names ttyUSB0.
    const auto devicesOf = [](const QList<platform::PortEntry>& entries) {
        QMap<QString, QString> m;
        for (const auto& e : entries)
            m.insert(e.name, QFileInfo(e.devicePath).fileName());
        return m;
    };
    auto ports = devicesOf(DeviceTree::SerialPorts());
    // ttyUSB0 is left out because com1 already names it. ttyS1 is left out because it has no UART.
    // The remaining devices take the free numbers after COM1.
    EXPECT_EQ(ports, (QMap<QString, QString>{{"COM1", "com1"}, {"COM2", "ttyS0"}, {"COM3", "ttyACM0"}}));

    // ttyS0 leaves, ttyUSB1 arrives: ttyACM0 stays COM3, the newcomer takes the free COM2.
    tree.Remove("ttyS0");
    tree.AddSerial("ttyUSB1");
    ports = devicesOf(DeviceTree::SerialPorts());
    EXPECT_EQ(ports, (QMap<QString, QString>{{"COM1", "com1"}, {"COM2", "ttyUSB1"}, {"COM3", "ttyACM0"}}));
    // ResolveSerial accepts both the "\\.\COM3" form and a bare "COM3". An unused number or an LPT
    // name resolves to an empty path.
    EXPECT_EQ(QFileInfo(DeviceTree::ResolveSerial("\\\\.\\COM3")).fileName(), "ttyACM0");
    EXPECT_EQ(QFileInfo(DeviceTree::ResolveSerial("COM3")).fileName(), "ttyACM0");
    EXPECT_TRUE(DeviceTree::ResolveSerial("COM4").isEmpty());
    EXPECT_TRUE(DeviceTree::ResolveSerial("LPT1").isEmpty());

    // A dosdevices name for a number in use wins; the device moves to the next free number.
    ASSERT_TRUE(tree.AddDosDevice("com3", Device("x")));
    ports = devicesOf(DeviceTree::SerialPorts());
    // ttyACM0 keeps no claim on COM3 once a dosdevices name takes it. It moves to COM4, the next
    // free number.
    EXPECT_EQ(ports, (QMap<QString, QString>{{"COM1", "com1"}, {"COM2", "ttyUSB1"}, {"COM3", "com3"}, {"COM4", "ttyACM0"}}));
}

TEST_F(ListTest, CtsModeLogsEachProbedNameAndAppendsAtMostOne)
{
    auto lines = testsupport::TestModemLines::Install();
    QString dev[4];
    for (int i = 1; i <= 3; ++i) {
        dev[i] = Device(QStringLiteral("tty%1").arg(i));
        ASSERT_TRUE(tree.AddDosDevice(QStringLiteral("com%1").arg(i), dev[i]));
    }
    // Log prefix for the COM name whose CTS line was found on.
    const QString cts = QStringLiteral("======检查CTS状态:");

    struct Case {
        const char* what;
        std::vector<int> ctsOn;
        QStringList out;
        QStringList log;
    } cases[] = {
        {"none", {}, {}, {"COM1", "COM2", "COM3"}},
        {"second", {2}, {"COM2"}, {"COM1", "COM2", cts + "COM2"}},
        {"first of two", {1, 3}, {"COM1"}, {"COM1", cts + "COM1"}},
    };
    for (const Case& c : cases) {
        // Ports in a case's list get CTS and DSR, and the rest get DSR alone. So DSR by itself
        // never makes a port count as found.
        for (int i = 1; i <= 3; ++i)
            lines->Set(dev[i], std::find(c.ctsOn.begin(), c.ctsOn.end(), i) != c.ctsOn.end()
                                   ? platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON
                                   : platform::ModemLines::MS_DSR_ON);
        DayLogCapture log;
        CommonUtils port;
        QStringList out;
        // CTS mode (last argument 1) opens each COM name in turn and logs it. At the first port
        // with CTS on, it logs the prefixed name, appends that name and stops. "first of two"
        // shows that COM3 is never probed.
        port.ListAllPort(out, true, true, false, false, false, 1);
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(log.Entries(), c.log) << c.what;
        // Every probed port is closed again, so the port object is left without a handle.
        EXPECT_FALSE(port.m_hPort) << c.what;
    }
}

TEST_F(ListTest, CtsProbeSkipsPortsInUseAndClosesTheCallersPort)
{
    auto lines = testsupport::TestModemLines::Install();
    testsupport::FakePrinter a;
    testsupport::FakePrinter b;
    ASSERT_TRUE(tree.AddDosDevice("com1", a.OpenPty()));
    ASSERT_TRUE(tree.AddDosDevice("com2", b.OpenPty()));
    lines->Set(a.PtyPath(), platform::ModemLines::MS_CTS_ON);
    lines->Set(b.PtyPath(), platform::ModemLines::MS_CTS_ON);

    CommonUtils holder;
    // The holder keeps COM1 open for the whole probe, like another page using it.
    ASSERT_TRUE(holder.OpenComPort(nullptr, 1, 9600, 0, 8, 0));
    CommonUtils prober;
    ASSERT_TRUE(prober.OpenComPort(nullptr, 2, 9600, 0, 8, 0));
    QStringList out;
    // The prober's own open COM2 is let go and then probed, so it is still found. COM1, held
    // elsewhere, is skipped.
    prober.ListAllPort(out, true, true, false, false, false, 1);
    EXPECT_EQ(out, QStringList{"COM2"}); // COM1 is held by another page
    EXPECT_EQ(prober.m_portType, PORT_NONE);
}

TEST_F(ListTest, ParallelListingRaisesTheOutputLinesAndFindsOpenablePorts)
{
    auto lines = testsupport::TestParallelLines::Install();
    testsupport::FakePrinter sink;
    const QString fifo = tree.ScratchPath("lpt.fifo");
    ASSERT_TRUE(sink.OpenFifo(fifo));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
    tree.AddParport(0); // takes the next free number
    testsupport::FakePrinter tty;
    // A pty is a serial device, so lpt4 is not listed even though it has an LPT name.
    ASSERT_TRUE(tree.AddDosDevice("lpt4", tty.OpenPty())); // a serial device is no parallel port

    CommonUtils port;
    QStringList out;
    port.ListAllPort(out, true, false, true, false, false, 0);
    EXPECT_EQ(out, QStringList({"LPT1", "LPT2"}));
    // One data write of FF and one control write of 04, both on lpt1 only, as the recorded device
    // list shows. parport0 is listed as LPT2 without those writes being recorded.
    EXPECT_EQ(lines->dataWrites, std::vector<uint8_t>{0xFF});
    EXPECT_EQ(lines->controlWrites, std::vector<uint8_t>{0x04});
    EXPECT_EQ(lines->devices.size(), 1);
    EXPECT_EQ(QFileInfo(lines->devices.value(0)).fileName(), "lpt1");
}

TEST_F(ListTest, UsbPrintersAreNamedByTheirIds)
{
    // Added out of order: the listing is ordered by lp number, and the ids are written in
    // lowercase hex.
    tree.AddUsbPrinter(0, 0x067B, 0x2305);
    tree.AddUsbPrinter(3, 0x0483, 0x5740);
    tree.AddUsbPrinter(1, 0x1FC9, 0x2016);
    CommonUtils port;
    QStringList out;
    port.ListAllPort(out, true, false, false, true, false, 0);
    EXPECT_EQ(out, QStringList({"usb:vid_067b&pid_2305:/dev/usb/lp0", "usb:vid_1fc9&pid_2016:/dev/usb/lp1",
                                "usb:vid_0483&pid_5740:/dev/usb/lp3"}));
    // ResolveUsb maps a listed name back to the device under the tree root.
    EXPECT_EQ(DeviceTree::ResolveUsb(out[1]), tree.Root() + "/dev/usb/lp1");
    // Rejected: a path that climbs out with "..", an upper-case form, a bare device path, and an
    // empty string.
    for (const char* bad : {"usb:vid_067b&pid_2305:/dev/usb/../../etc/passwd", "USB:VID_067B&PID_2305:/dev/usb/lp0",
                            "/dev/usb/lp0", ""})
        EXPECT_TRUE(DeviceTree::ResolveUsb(bad).isEmpty()) << bad;
}

TEST_F(ListTest, TwoListingsAtOnceLeaveWholeCaches)
{
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(tree.AddDosDevice(QStringLiteral("com%1").arg(i), Device(QStringLiteral("d%1").arg(i))));
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected.append(QStringLiteral("COM%1").arg(i));

    std::vector<std::thread> threads;
    std::vector<QStringList> results(4);
    // Four threads each refresh the cache ten times at once.
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            CommonUtils port;
            for (int k = 0; k < 10; ++k) {
                QStringList out;
                port.ListAllPort(out, true, true, false, false, false, 0);
                // Any listing other than the full twenty names is kept for the report below, for
                // example a cache seen half rebuilt.
                if (out != expected)
                    results[t] = out;
            }
        });
    for (auto& th : threads)
        th.join();
    for (const QStringList& r : results)
        EXPECT_TRUE(r.isEmpty()) << r.join(',').toStdString();
}

} // namespace
