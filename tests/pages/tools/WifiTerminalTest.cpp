// The WiFi module page's terminal connection over a fake printer as COM3 (pty), as USB1 (pty) and
// over TCP on loopback: the module recognised from what the printer sends while the connection
// opens, the network scan and its list, picking a network, and the page going during a scan.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/tools/CDialog_WiFi.h"
#include "platform/SerialPort.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QElapsedTimer>
#include <QTableWidget>
#include <QTest>

#include <optional>

using namespace pagetest;
using testsupport::FakePrinter;

namespace {

constexpr int kCom = 0; // port entries: COM3, USB1, NET
constexpr int kUsb = 1;
constexpr int kNet = 2;

// CTest runs the tests of one fixture side by side and each listens on port 9100: every test gets
// its own loopback address, fixed by its name.
QString TerminalAddress()
{
    quint32 hash = 2166136261u;
    for (const char* c = testing::UnitTest::GetInstance()->current_test_info()->name(); *c; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    return QStringLiteral("127.67.%1.%2").arg((hash >> 8) & 0xFF).arg(1 + hash % 254);
}
const QByteArray kScanRequest("\x1B\x09\x1B\x43\x1B\x15", 6);
const QByteArray kStandardReport = "Ch,SSID,BSSID,Security,Indicator\r\n"
                                   "1,office,00:11:22:33:44:55,WPA2PSK/AES,80\r\n"
                                   "6,guest,00:11:22:33:44:66,OPEN/NONE,40\r\n"
                                   "11,short,00:11:22:33:44:77,WPA2PSK/AES\r\n";
// Output of the RN171 module: its report, a zero byte and lines that must not count.
const QByteArray kRn171Report = QByteArray("SCAN:Found 3\r\n"
                                           "01,01,-52,04,1104,28,c0,00:11:22:33:44:55,office\r\n"
                                           "02,06,-70,09,1104,28,c0,00:11:22:33:44:66,lab\r\n"
                                           "03,11,-80,12,1104,28,c0,00:11:22:33:44:77,guest\r\n"
                                           "END:\r\n") +
                                QByteArray(1, '\0') + "04,11,-80,4,1104,28,c0,00:11:22:33:44:88,late\r\nEND:\r\n";

const char* const kOpenCaption = "打开端口(5秒左右)";
const char* const kCloseCaption = "关闭端口";

bool Until(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 30000);
}

class WifiTerminalTimed : public ComUsbPageTest<CDialog_WiFi> {
protected:
    void SetUp() override
    {
        ComUsbPageTest::SetUp();
        ASSERT_NE(net.ListenTcp(TerminalAddress(), 9100), 0);
    }

    FakePrinter& Printer(int entry) { return entry == kCom ? com : entry == kUsb ? usb : net; }

    // A new page in STA mode on `entry`, the NET target at the loopback printer.
    void MakeStaPage(int entry)
    {
        MakePage(entry);
        page->IpCtrl(1217)->SetText(TerminalAddress());
        Choose(*page, 1002, 0);
    }

    // 1209 pressed; `output` sent by the printer once the connection is up; the texts of the boxes
    // up to the watcher's.
    QStringList Toggle(int entry, const QByteArray& output = {})
    {
        BoxRecorder boxes;
        const int connections = net.Connections();
        Click(*page, 1209);
        if (!output.isEmpty()) {
            if (entry == kNet) {
                EXPECT_TRUE(Until([&] { return net.Connections() > connections; }));
            }
            // The serial port drops what is pending when its thread starts: the printer repeats
            // until the page holds something.
            do {
                Printer(entry).Push(output);
            } while (entry == kCom && page->m_bCapture &&
                     !QTest::qWaitFor([&] { return !page->m_received.isEmpty() || !page->m_bCapture; }, 20));
        }
        const QString last = page->m_bTerminalOpen ? "打开端口(5秒左右)" : "关闭端口";
        EXPECT_TRUE(Until([&] { return boxes.Texts().contains(last) || boxes.boxes.size() > 1; }));
        return boxes.Texts();
    }

    // 1266 pressed with the terminal open; the texts of its boxes up to the count.
    QStringList Scan()
    {
        BoxRecorder boxes;
        Click(*page, 1266);
        EXPECT_FALSE(page->GetDlgItem(1266)->isEnabled());
        EXPECT_TRUE(Until([&] { return boxes.Texts().size() >= 2; }));
        return boxes.Texts();
    }

    QStringList Row(int row)
    {
        QStringList texts;
        for (int column = 0; column < 5; ++column)
            texts << page->ReportText(1282, row, column);
        return texts;
    }

    FakePrinter net;
};

TEST_F(WifiTerminalTimed, OpeningRecognisesTheModuleOverEachKindAndClosingReports)
{
    // The watcher ends the capture after five quiet ticks: at a quarter speed that is over a second of real
    // time, so a loaded machine that starts the port's thread late still has the module's output
    // in the window.
    const ScaledTime slow(0.25);
    for (int entry : {kCom, kUsb, kNet}) {
        SCOPED_TRACE(entry);
        // The printer names the RN171 module: it stays on it, also after "Default".
        MakeStaPage(entry);
        EXPECT_EQ(Toggle(entry, "\r\nWiFly Ver 4.41, RN171 ready\r\n"), QStringList({kOpenCaption}));
        EXPECT_EQ(page->m_bTerminalOpen, 1);
        EXPECT_EQ(page->ButtonCtrl(1209)->text(), kCloseCaption);
        EXPECT_EQ(page->m_nModuleType, CDialog_WiFi::kRn171Module);
        Click(*page, 1181);
        Choose(*page, 1002, 0);
        for (int id : {1003, 1005, 1009})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_TRUE(page->GetDlgItem(1031)->isEnabled());

        EXPECT_EQ(Toggle(entry), QStringList({kCloseCaption}));
        EXPECT_EQ(page->m_bTerminalOpen, 0);
        EXPECT_EQ(page->ButtonCtrl(1209)->text(), kOpenCaption);

        // Any other output: the standard module.
        MakeStaPage(entry);
        EXPECT_EQ(Toggle(entry, "ready\r\n"), QStringList({kOpenCaption}));
        EXPECT_EQ(page->m_nModuleType, CDialog_WiFi::kStandardModule);
        EXPECT_TRUE(page->GetDlgItem(1003)->isEnabled());
    }
}

TEST_F(WifiTerminalTimed, FailedOpeningOrRefusedInputsReportTheTerminalClosed)
{
    // Nobody listens at the NET target.
    MakeStaPage(kNet);
    page->IpCtrl(1217)->SetText("127.0.67.2");
    const QString failed = platform::LoadStringId(sid::OpenPortFailed);
    EXPECT_EQ(Toggle(kNet), QStringList({failed, kCloseCaption}));
    EXPECT_EQ(page->m_bTerminalOpen, 0);
    EXPECT_EQ(page->ButtonCtrl(1209)->text(), kOpenCaption);

    // A refused input check opens nothing.
    theApp.m_bSkipValidation = 0;
    MakeStaPage(kNet);
    Type(*page, 1031, "office");
    Type(*page, 1032, "short");
    const int connections = net.Connections();
    EXPECT_EQ(Toggle(kNet), QStringList({"参数错误！", kCloseCaption}));
    EXPECT_EQ(net.Connections(), connections);
    theApp.m_bSkipValidation = 1;
}

TEST_F(WifiTerminalTimed, StandardScanOverEachKindListsTheNetworks)
{
    for (int entry : {kCom, kUsb, kNet}) {
        SCOPED_TRACE(entry);
        MakeStaPage(entry);
        Toggle(entry);
        FakePrinter& printer = Printer(entry);
        printer.ClearRecords();
        printer.ReplyTo(kScanRequest, kStandardReport);
        Type(*page, 1031, "old");
        EXPECT_EQ(Scan(), QStringList({"开始搜索!", "Search for 2 wifi!"}));
        ExpectReceived(printer, kScanRequest);
        printer.ClearRules();
        ASSERT_EQ(page->ReportRowCount(1282), 2);
        EXPECT_EQ(Row(0), QStringList({"1", "office", "00:11:22:33:44:55", "WPA2PSK/AES", "80"}));
        EXPECT_EQ(Row(1), QStringList({"6", "guest", "00:11:22:33:44:66", "OPEN/NONE", "40"}));
        EXPECT_EQ(page->EditCtrl(1031)->text(), "");
        EXPECT_EQ(page->IndexOf(1006), 0);
        for (int id : {1266, 1002, 1032})
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
        for (int id : {1223, 1224, 1221})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
}

TEST_F(WifiTerminalTimed, Rn171ScanEndsAtTheZeroByteAndSilenceListsNothing)
{
    MakeStaPage(kNet);
    Toggle(kNet, "RN171\r\n");
    ASSERT_EQ(page->m_nModuleType, CDialog_WiFi::kRn171Module);
    net.ReplyTo(kScanRequest, kRn171Report);
    EXPECT_EQ(Scan(), QStringList({"开始搜索!", "Search for 3 wifi!"}));
    ASSERT_EQ(page->ReportRowCount(1282), 3);
    EXPECT_EQ(Row(0), QStringList({"", "office", "00:11:22:33:44:55", "WPA2", ""}));
    EXPECT_EQ(Row(1), QStringList({"", "lab", "00:11:22:33:44:66", "企业不安全", ""}));
    EXPECT_EQ(Row(2), QStringList({"", "guest", "00:11:22:33:44:77", "无效数据", ""}));

    // A printer that does not answer: the list emptied, no rows.
    net.ClearRules();
    EXPECT_EQ(Scan(), QStringList({"开始搜索!", "Search for 0 wifi!"}));
    EXPECT_EQ(page->ReportRowCount(1282), 0);
}

TEST_F(WifiTerminalTimed, ScanListsAtMostItsBoundOfNetworks)
{
    MakeStaPage(kNet);
    Toggle(kNet);
    QByteArray report = "Ch,SSID,BSSID,Security,Indicator\r\n";
    for (int n = 1; n <= 1200; ++n)
        report += "1,net" + QByteArray::number(n).rightJustified(4, '0') + ",00:11:22:33:44:55,WPA2PSK/AES,80\r\n";
    net.ReplyTo(kScanRequest, report);
    EXPECT_EQ(Scan(), QStringList({"开始搜索!", "搜索应答过长，已列出1000个wifi!"}));
    ASSERT_EQ(page->ReportRowCount(1282), 1000);
    EXPECT_EQ(page->ReportText(1282, 0, 1), "net0001");
    EXPECT_EQ(page->ReportText(1282, 999, 1), "net1000");
    EXPECT_TRUE(page->GetDlgItem(1266)->isEnabled());
}

TEST_F(WifiTerminalTimed, PrinterThatKeepsSendingEndsTheScanAtItsBound)
{
    MakeStaPage(kNet);
    Toggle(kNet);
    const Locale english{false, 1033};
    BoxRecorder boxes;
    Click(*page, 1266);
    ASSERT_TRUE(Until([&] { return net.Received().endsWith(kScanRequest); }));

    // The printer streams lines of a report for as long as the page reads them: the scan must end
    // all the same, with the networks it took.
    QByteArray chunk;
    for (int n = 0; n < 100; ++n)
        chunk += "1,office,00:11:22:33:44:55,WPA2PSK/AES,80\r\n";
    qsizetype pushed = net.Sent().size();
    const auto ended = [&] { return boxes.Texts().size() >= 2; };
    QElapsedTimer streaming;
    streaming.start();
    while (!ended() && streaming.elapsed() < 30000) {
        net.Push(chunk);
        pushed += chunk.size();
        // A wait that times out only means the next chunk goes out: the loop's own clock ends it.
        (void)QTest::qWaitFor([&] { return ended() || net.Sent().size() >= pushed; }, 1000);
    }
    ASSERT_TRUE(ended()) << "still scanning after " << net.Sent().size() << " bytes";
    EXPECT_EQ(boxes.Texts(), QStringList({"Start Search!", "Search answer too long, 1000 wifi listed!"}));
    EXPECT_EQ(page->ReportRowCount(1282), 1000);
    EXPECT_EQ(page->ReportText(1282, 999, 1), "office");
    EXPECT_LE(page->m_received.size(), 128 * 1024);
    EXPECT_TRUE(page->GetDlgItem(1266)->isEnabled());
}

TEST_F(WifiTerminalTimed, ScanWithTheTerminalClosedSendsNothing)
{
    MakeStaPage(kCom);
    BoxRecorder boxes;
    Click(*page, 1266);
    EXPECT_TRUE(Until([&] { return !boxes.boxes.empty() && page->GetDlgItem(1266)->isEnabled(); }));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::OpenPortFailed)}));
    ExpectReceived(com, {});
}

TEST_F(WifiTerminalTimed, PickedNetworkGivesItsSecurityToTheSet)
{
    MakeStaPage(kCom);
    Toggle(kCom);
    com.ReplyTo(kScanRequest, kStandardReport);
    Scan();
    com.ClearRules();
    ASSERT_EQ(page->ReportRowCount(1282), 2);
    page->ReportCtrl(1282)->setCurrentCell(0, 1);
    EXPECT_EQ(page->EditCtrl(1031)->text(), "office");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "WPA2PSK/AES");
    EXPECT_TRUE(page->GetDlgItem(1032)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1003)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1005)->isEnabled());

    // A new scan empties the list; the picked security stays in use. The settings port needs COM3,
    // which the terminal holds: closed first.
    EXPECT_EQ(Scan(), QStringList({"开始搜索!", "Search for 0 wifi!"}));
    Toggle(kCom);
    Type(*page, 1031, "office");
    Type(*page, 1032, "12345678");
    com.ClearRecords();
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_TRUE(Until([&] { return !boxes.boxes.empty(); }));
    EXPECT_TRUE(Until([&] { return com.Received().contains(QByteArray("\x1B\x45\x14") + "WPA2PSK,AES,12345678"); }))
        << Hex(com.Received());
}

TEST_F(WifiTerminalTimed, PageGoingDuringTheScansWaitStopsIt)
{
    MakeStaPage(kCom);
    Toggle(kCom);
    QElapsedTimer elapsed;
    {
        // The scan's wait for the report lasts its full 10 s in real time here.
        const ScaledTime slow(1.0);
        BoxRecorder boxes;
        Click(*page, 1266);
        ASSERT_TRUE(Until([&] { return com.Received().endsWith(kScanRequest); }));
        elapsed.start();
        page.reset();
    }
    EXPECT_LT(elapsed.elapsed(), 5000);
    // The terminal is closed: the device opens again.
    EXPECT_NE(platform::SerialPort::Open(com.PtyPath()), nullptr);
}

} // namespace
