// The production run of the reference form on POSA8, driven from the panel as the operator does
// (the fixture: AutomationRunTest.h).
#include "tests/automation/AutomationRunTest.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosA8.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/TestModemLines.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace automationtest;
using testsupport::TestModemLines;

namespace {

// The batch of an untouched POSA8 page: only the factory date ("403").
const QByteArray kPageBatch("\x1B\x09\x1B\x3C\x03\x34\x30\x33\x1B\x15", 10);

class PosA8AutomationTimed : public AutomationRunTest {
protected:
    void MakePage() { AutomationRunTest::MakePage<CDialog_PosA8>(); }
};

} // namespace

TEST_F(PosA8AutomationTimed, PreconditionsEndTheRunAtOnceAndGiveThePanelBack)
{
    struct Case {
        const char* name;
        std::function<void(CModelPage&)> arrange;
        QString refusal;
    };
    const Case cases[] = {
        {"no kind ticked", [](CModelPage&) {}, QStringLiteral("请选择通信口！")},
        {"empty count",
         [](CModelPage& p) {
             p.SetCheck(kUsb, true);
             Type(p, 1039, "");
         },
         QStringLiteral("次数不能为空！")},
        {"NET with a blank address",
         [](CModelPage& p) {
             p.SetCheck(kNet, true);
             p.IpCtrl(1217)->ClearAddress();
         },
         QStringLiteral("IP地址为空！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePage();
        c.arrange(*page);
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return !Running(); }));
        EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kNewPrinter, c.refusal, kEnd}));
        EXPECT_TRUE(page->ButtonCtrl(kStart)->isEnabled());
        EXPECT_FALSE(page->ButtonCtrl(kStop)->isEnabled());
        EXPECT_TRUE(page->ButtonCtrl(1181)->isEnabled());
        EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
        EXPECT_EQ(page->ProgressCtrl(kProgress)->value(), 0);
        page.reset();
    }
}

TEST_F(PosA8AutomationTimed, UsbPrinterPassesWithItsTranscriptCountsAndDayLog)
{
    PlugUsb();
    MakePage();
    page->SetCheck(kUsb, true);
    log.StartDayWith(7, 2);
    Click(*page, kStart);
    ASSERT_TRUE(page->ButtonCtrl(kStop)->isEnabled());
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......")));
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 2; }));

    ExpectOnePassListed("USB");
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_EQ(Text(1322), QStringLiteral("失败0台"));
    EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{8, 2}));
    EXPECT_EQ(progress, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Gbk("*成功:7,失败:2\n"), Gbk("*成功:8,失败:2\n")}));

    // What the printer got, in order: the paper check, the batch, the banner; the paper check of
    // the armed pass and of the testing pass; the USB test with its 20 pages, the process ID, the
    // success banner and cut, the counter reset and the self-test.
    EXPECT_EQ(Hex(usb.Received()), Hex(ReadFixture("../automation/posa8_usb_pass.hex")));

    // Unplugging ends the removal wait; the next printer starts on a clean list.
    tree.Remove("usb/lp0");
    ASSERT_TRUE(WaitFor([&] { return Lines().size() >= 1 && Lines().first() == kBegin && !Lines().contains(QStringLiteral("设置成功！")); }));
    ASSERT_TRUE(WaitForLine(QStringLiteral("USB口  ")));
    EXPECT_EQ(Lines().mid(0, 4), QStringList({kBegin, kNewPrinter, QStringLiteral("未检测到:"), QStringLiteral("USB口  ")}));
    StopAndWait();
    EXPECT_EQ(Lines().last(), kEnd);
}

TEST_F(PosA8AutomationTimed, UsbAndNetPrinterPassesNetFirstWithTheWebPageBeforeTheBatch)
{
    PlugUsb();
    MakePage();
    if (!PlugNet("127.0.0.181"))
        GTEST_SKIP() << "no port 80 on 127.0.0.181: " << web.Error();
    ASSERT_NO_FATAL_FAILURE(RunUsbAndNetPass());
    EXPECT_EQ(progress.mid(0, 10), QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    // One GET and one POST on the printer's web server, before the batch.
    ASSERT_EQ(web.Requests().size(), 2u);
    EXPECT_EQ(web.Requests()[0].method, "GET");
    EXPECT_EQ(web.Requests()[1].method, "POST");
    const auto fields = FakePrinterWebServer::FormFields(web.Requests()[1].body);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields[0].second.substr(0, 8), "02-5A-C3");

    // NET: one page, no counter reset, no process-ID request; the batch went over the network.
    const QByteArray netBytes = net.Received();
    EXPECT_EQ(Hex(netBytes), Hex(ReadFixture("../automation/posa8_net_pass.hex")));
    EXPECT_EQ(netBytes.count(Gbk("Print Test OK...打印测试通过")), 1);
    EXPECT_FALSE(netBytes.contains(kProcessIdRequest));
    EXPECT_FALSE(netBytes.contains(QByteArray("\x1D\x67\x30\x00\x14\x00", 6)));
    EXPECT_TRUE(netBytes.contains(Gbk("-----------设置成功！----------\n\n\n\n\n\n")));
    // USB: the count of pages, the counter reset, the self-test, no batch.
    const QByteArray usbBytes = usb.Received();
    EXPECT_EQ(usbBytes.count(Gbk("Print Test OK...打印测试通过")), 20);
    EXPECT_TRUE(usbBytes.contains(QByteArray("\x1D\x67\x30\x00\x14\x00\x1D\x67\x30\x00\x32\x00", 12)));
    EXPECT_TRUE(usbBytes.contains(QByteArray("\x1D\x28\x41\x02\x00\x00\x02", 7)));
    EXPECT_FALSE(usbBytes.contains(Gbk("设置成功！")));
}

TEST_F(PosA8AutomationTimed, UsbPresentAndNetMissingIsListedOnceOverManyPolls)
{
    PlugUsb();
    MakePage();
    page->IpCtrl(1217)->SetText("127.0.0.182"); // nothing listens there
    page->SetCheck(kUsb, true);
    page->SetCheck(kNet, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("NET口  ")));
    // Several further detections (3 s connection wait and 500 ms each, scaled).
    QTest::qWait(800);
    StopAndWait();
    EXPECT_EQ(Lines().count(QStringLiteral("NET口  ")), 1);
    EXPECT_EQ(Lines().count(QStringLiteral("未检测到:")), 1);
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PosA8AutomationTimed, PaperOutIsListedOnceAndNothingIsSent)
{
    PlugUsb();
    usb.ReplyTo(kPaperRequest, QByteArray("\x72", 1));
    MakePage();
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("缺纸")));
    // Several passes, each with its paper check (the GUI thread serves the run meanwhile).
    ASSERT_TRUE(WaitFor([&] { return usb.Received().size() >= 3 * 3; }));
    StopAndWait();
    EXPECT_EQ(Lines().count(QStringLiteral("缺纸")), 1);
    QByteArray onlyChecks;
    for (int i = 0; i < usb.Received().size() / 3; ++i)
        onlyChecks += kPaperRequest;
    EXPECT_EQ(Hex(usb.Received()), Hex(onlyChecks));
    EXPECT_EQ(Text(1322), QStringLiteral("失败0台"));
}

TEST_F(PosA8AutomationTimed, BatchRefusedTwiceCountsTwoFailuresThenTheTestsRun)
{
    PlugUsb();
    // The batch ends with 1B 15: answered "ERROR" twice, then accepted (silence).
    usb.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0, .minBytes = 1, .once = true});
    usb.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0, .minBytes = 1, .once = true});
    MakePage();
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("完成一台打印机调试"), 30000));
    StopAndWait();
    EXPECT_EQ(Text(1322), QStringLiteral("失败2台"));
    EXPECT_EQ(Lines().count(QStringLiteral("设置失败，重试")), 1);
    EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{1, 2}));
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Gbk("*成功:1,失败:2\n")}));
}

TEST_F(PosA8AutomationTimed, WrongProcessIdFailsTheUsbTestAndTheSamePrinterRunsAgain)
{
    PlugUsb();
    usb.AddRule({.match = kProcessIdRequest, .action = FakePrinter::Rule::Reply,
                 .reply = QByteArray("\x37\x22\x32\x33\x34\x36\x00", 7), .once = true});
    MakePage();
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待检查处理该设备......"), 30000));
    EXPECT_TRUE(log.Entries().contains(QStringLiteral("USB口调试失败")));
    // Still connected: the same printer starts again, this time it passes.
    ASSERT_TRUE(WaitForLine(QStringLiteral("完成一台打印机调试"), 30000));
    StopAndWait();
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
}

TEST_F(PosA8AutomationTimed, ValidationRefusalNeverReachesThePrintTests)
{
    PlugUsb();
    MakePage();
    theApp.m_bSkipValidation = 0;
    Choose(*page, 1043, 1);  // the manufacturer switch on "设置"
    Type(*page, 1027, "");   // and no manufacturer
    page->SetCheck(kUsb, true);
    BoxRecorder boxes;
    int shown = 0;
    boxes.onBox = [&](const BoxRecorder::Box&) { ++shown; };
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return shown >= 3; }));
    StopAndWait();
    theApp.m_bSkipValidation = 1;
    EXPECT_FALSE(Lines().contains(QStringLiteral("开始自动化项......")));
    EXPECT_FALSE(Lines().contains(QStringLiteral("设置成功！")));
    EXPECT_FALSE(usb.Received().contains(QByteArray("\x1B\x09", 2)));
    EXPECT_EQ(Text(1321), QStringLiteral("成功0台"));
}

TEST_F(PosA8AutomationTimed, StopInTheDetectionSleepEndsWithin100Ms)
{
    const ScaledTime fullScale(1.0); // the 500 ms sleep at full length
    MakePage();
    page->SetCheck(kUsb, true); // no USB printer: detection sleeps 500 ms per pass
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("USB口  ")));
    const auto stopAt = platform::Clock::Now();
    Click(*page, kStop);
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
    ExpectEndedWithin100Ms(stopAt);
    EXPECT_EQ(Lines().last(), kEnd);
    EXPECT_TRUE(page->ButtonCtrl(kStart)->isEnabled());
}

TEST_F(PosA8AutomationTimed, StopInThePausesTheReadWindowsAndTheRemovalPollEndsWithin100Ms)
{
    struct Case {
        const char* name;
        QString reachedLine;     // the line after which the run waits where the stop is tested,
        QByteArray awaitedReply; // or the request whose answer it awaits (a silent printer: 3000 ms)
        bool afterCounterLine;
        // The 2000 ms waits and the 3000 ms read windows run at a larger scale, so that each
        // lasts well beyond the real-time allowance of the bound.
        double scale = pagetest::kScale;
    };
    const Case cases[] = {
        {"2000 ms gate", QStringLiteral("设置成功！"), {}, false, 0.25},
        {"removal poll", QStringLiteral("等待更换新设备......"), {}, true, 0.25},
        {"the paper check's read window", {}, kPaperRequest, false, 0.25},
        // The count x 500 ms pause and the process-ID read window belong to the print tests,
        // which a Stop no longer cuts short: StopInThePrintTestsLetsThemEndAndCountsThePrinter.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScaledTime caseTime(c.scale);
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage();
        page->SetCheck(kUsb, true);
        Click(*page, kStart);
        if (c.awaitedReply.isEmpty())
            ASSERT_TRUE(WaitForLine(c.reachedLine, 30000));
        else
            ASSERT_TRUE(WaitFor([&] { return printer.Received().contains(c.awaitedReply); }, 30000));
        if (c.afterCounterLine) {
            ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
        }
        ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
        // The stop came while the answer was awaited: nothing was written after the request.
        if (!c.awaitedReply.isEmpty()) {
            EXPECT_TRUE(printer.Received().endsWith(c.awaitedReply));
        }
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosA8AutomationTimed, StopInThePrintTestsLetsThemEndAndCountsThePrinter)
{
    const char* const passTranscript = "../automation/posa8_usb_pass.hex";
    const QByteArray counted = Gbk("*成功:8,失败:2\n"); // on the day's 7 and 2
    // A USB printer (answering the process ID with `answer`, none: silent) and the page, with
    // the day's counts as restored from the day log.
    const auto startWith = [&](FakePrinter& printer, const QByteArray& answer) {
        ASSERT_TRUE(log.Clear()); // the earlier runs' lines gone: the day starts again with its record
        log.StartDayWith(7, 2);
        if (!answer.isEmpty())
            printer.ReplyTo(kProcessIdRequest, answer);
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage();
        page->SetCheck(kUsb, true);
    };
    // Stopped as a line of the tests is listed: every byte of the pass, the self-test command
    // last, and the test's own pauses after the stop whole (count x 500 ms, 2000 ms after the port).
    for (const QString& line : {QStringLiteral("开始自动化项......"), QStringLiteral("打印自检页")}) {
        SCOPED_TRACE(line.toStdString());
        FakePrinter printer;
        ASSERT_NO_FATAL_FAILURE(startWith(printer, {}));
        ASSERT_NO_FATAL_FAILURE(StopInTheTestsAndExpectThePass(printer, line, counted, passTranscript));
        EXPECT_GE(ListedUntilCounted(line), platform::Clock::Scaled(12000));
        tree.Remove("usb/lp0");
    }
    // Stopped in the process-ID read window of a silent printer: the 3000 ms window runs whole
    // (750 ms of real time at this scale) and the test goes on to its end.
    {
        SCOPED_TRACE("in the process-ID read window");
        const ScaledTime slower(0.25);
        FakePrinter printer;
        ASSERT_NO_FATAL_FAILURE(startWith(printer, {}));
        RecordWhenListed();
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return printer.Received().contains(kProcessIdRequest); }, 30000));
        Click(*page, kStop);
        ASSERT_NO_FATAL_FAILURE(ExpectThePassCountedThenEnded(printer, counted, passTranscript));
        tree.Remove("usb/lp0");
    }
    // Stopped before a wrong process ID comes: the printer fails and is counted as failed.
    {
        SCOPED_TRACE("before a wrong process ID");
        FakePrinter printer;
        ASSERT_NO_FATAL_FAILURE(startWith(printer, QByteArray("\x37\x22\x32\x33\x34\x36\x00", 7)));
        RecordWhenListed();
        StopWhenListed(QStringLiteral("打印测试"));
        Click(*page, kStart);
        ASSERT_NO_FATAL_FAILURE(ExpectCountedThenEnded(
            {QStringLiteral("USB口调试失败"), QStringLiteral("等待检查处理该设备......")}, Gbk("*成功:7,失败:3\n")));
        // The pages went out, then the request; nothing after the wrong answer.
        EXPECT_EQ(printer.Received().count(Gbk("Print Test OK...打印测试通过")), 20);
        EXPECT_TRUE(printer.Received().endsWith(kProcessIdRequest)) << Hex(printer.Received());
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosA8AutomationTimed, DestroyingThePageDuringARunReturnsAtOnce)
{
    const struct {
        const char* name;
        QString reachedLine;
        const char* count;
    } cases[] = {
        {"in the gate after the settings", QStringLiteral("设置成功！"), "20"},
        // 200 pages: the pause after the self-test is 100 s of program time (5 s of real time),
        // far beyond the bound, which a Stop would let run; the page going cuts it short.
        {"in the print tests", QStringLiteral("打印自检页"), "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage();
        page->SetCheck(kUsb, true);
        Type(*page, kCount, c.count);
        Click(*page, kStart);
        ASSERT_TRUE(WaitForLine(c.reachedLine, 30000));
        QElapsedTimer real;
        real.start();
        page.reset();
        EXPECT_LT(real.elapsed(), 1000);
        // Tests cut short by the page going say nothing about the printer.
        EXPECT_TRUE(CounterLines(log).isEmpty());
        tree.Remove("usb/lp0");
    }
}

TEST_F(PosA8AutomationTimed, SerialParametersChangedDuringARunApplyFromTheNextPrinter)
{
    ModemLinesGuard guard;
    FakePrinter com;
    const QString pty = com.OpenPty();
    ASSERT_TRUE(tree.AddDosDevice("com3", pty));
    const auto holdCts = [&](bool on) {
        guard.lines->Set(pty, platform::ModemLines::MS_DSR_ON | (on ? platform::ModemLines::MS_CTS_ON : 0));
    };
    // The line's settings as the program's last open left them (a pty keeps the speed and the flow
    // control; it forces eight data bits without parity whatever is asked).
    const auto lineSettings = [&] {
        termios t{};
        const int fd = ::open(QFile::encodeName(pty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        if (fd >= 0) {
            EXPECT_EQ(::tcgetattr(fd, &t), 0);
            ::close(fd);
        }
        return t;
    };
    holdCts(true);
    MakePage();
    Type(*page, kCount, "1");
    page->SetCheck(kCom, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 1; }, 30000));
    const termios first = lineSettings();
    EXPECT_EQ(::cfgetospeed(&first), static_cast<speed_t>(B9600));
    EXPECT_NE(first.c_cflag & CRTSCTS, 0u); // "RTS/CTS"
    EXPECT_EQ(first.c_iflag & (IXON | IXOFF), 0u);

    // Changed while the first printer awaits its removal: the panel leaves them unlocked.
    ChooseText(*page, 1001, QStringLiteral("115200"));
    Choose(*page, 1004, 1); // "XON/XOFF"
    holdCts(false);
    ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("COM口  ")));
    holdCts(true);
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 2; }, 30000));
    StopAndWait();
    const termios second = lineSettings();
    EXPECT_EQ(::cfgetospeed(&second), static_cast<speed_t>(B115200));
    EXPECT_EQ(second.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(second.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(Text(1321), QStringLiteral("成功2台"));
}

TEST_F(PosA8AutomationTimed, SetDuringARunIsRefusedAndSendsNothing)
{
    FakePrinter printer;
    ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
    MakePage();
    ASSERT_EQ(page->ComboCtrl(1000)->currentText(), "COM3");
    Choose(*page, 1011, 1); // something to send
    page->SetCheck(kUsb, true); // waits for a USB printer
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("USB口  ")));
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("自动化调试运行中，请先结束！")}));
    StopAndWait();
    EXPECT_TRUE(printer.Received().isEmpty());
}

TEST_F(PosA8AutomationTimed, ComPrinterHoldingCtsPassesWithItsTranscript)
{
    ModemLinesGuard guard;
    FakePrinter com;
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
    // A test logo (read when the page is built), which the serial port never gets.
    const QString logoPath = platform::MapWindowsPath(R"(C:\Temp\Test58.bmp)");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logoPath).path()));
    testbmp::Shape logo;
    logo.width = 16;
    logo.height = 2;
    logo.pixel = [](int r, int i) { return static_cast<uint8_t>(0x5A ^ (r + i)); };
    testbmp::Write(QFile::encodeName(logoPath).toStdString(), testbmp::Make(logo));
    MakePage();
    QFile::remove(logoPath);
    ASSERT_GT(page->m_port.m_testLogoLen, 0);
    page->SetCheck(kCom, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));

    ExpectOnePassListed("COM");
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_EQ(progress, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // The port was found by its CTS line.
    EXPECT_TRUE(log.Entries().contains(QStringLiteral("======检查CTS状态:COM3")));
    // Over COM the page's batch carries no serial item (printer baud "不设置"), and the test logo
    // is never sent; the process ID is asked as on USB.
    EXPECT_EQ(Hex(com.Received()), Hex(ReadFixture("../automation/posa8_com_pass.hex")));

    // CTS off: the printer counts as removed, and the next one is awaited.
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_DSR_ON);
    ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("COM口  ")));
    StopAndWait();
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(PosA8AutomationTimed, ParallelBoxLeavesTheOtherKindsUntickedAndDisabledThroughARun)
{
    MakePage();
    page->ButtonCtrl(kLpt)->setHidden(false); // shown for the test
    for (int id : {kUsb, kNet, kCom})
        page->SetCheck(id, true);
    Click(*page, kLpt);
    const auto expectOthersOffAndLocked = [&] {
        for (int id : {kUsb, kNet, kCom}) {
            EXPECT_FALSE(page->IsChecked(id)) << id;
            EXPECT_FALSE(page->ButtonCtrl(id)->isEnabled()) << id;
        }
    };
    expectOthersOffAndLocked();

    // No parallel port on this machine: the run waits for one until stopped.
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("LPT口  ")));
    EXPECT_FALSE(page->ButtonCtrl(kLpt)->isEnabled());
    StopAndWait();
    expectOthersOffAndLocked();
    EXPECT_TRUE(page->IsChecked(kLpt));
    EXPECT_TRUE(page->ButtonCtrl(kLpt)->isEnabled());

    // Unticked, the others come back, without their ticks.
    Click(*page, kLpt);
    for (int id : {kUsb, kNet, kCom}) {
        EXPECT_FALSE(page->IsChecked(id)) << id;
        EXPECT_TRUE(page->ButtonCtrl(id)->isEnabled()) << id;
    }
}

TEST_F(PosA8AutomationTimed, DefaultSettingsResetsTheShownCountNotTheCountItself)
{
    PlugUsb();
    MakePage();
    Type(*page, kCount, "1"); // one page and a 500 ms pause per printer keep the four printers short
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    for (int n = 1; n <= 3; ++n) {
        // Counted, and done with its lines (the counter line is the last thing a pass writes).
        const QString counted = QStringLiteral("成功%1台").arg(n);
        ASSERT_TRUE(WaitFor([&] { return Text(1321) == counted && CounterLines(log).size() == n; }, 30000)) << n;
        if (n == 3)
            break;
        // The next printer: unplugged, awaited, plugged.
        tree.Remove("usb/lp0");
        ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("USB口  ")));
        tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.PtyPath());
    }
    StopAndWait();

    Click(*page, kDefaultSettings);
    EXPECT_EQ(Text(1321), QStringLiteral("成功0台"));
    EXPECT_EQ(Text(1322), QStringLiteral("失败0台"));
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(page->AutomationCounts().runSuccess.load(), 3);

    // The same printer again: the run's count carries on.
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return Text(1321) == QStringLiteral("成功4台"); }, 30000));
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == 4; }));
    StopAndWait();
    EXPECT_EQ(CounterLines(log).last(), Gbk("*成功:4,失败:0\n"));
}

TEST_F(PosA8AutomationTimed, StalledBatchWriteFailsTheSettingsStepAndTheNextPassSendsIt)
{
    // The printer must read again before the next pass writes its batch: at this scale the test
    // has more than a second of real time for it after the failure line.
    const ScaledTime slower(0.25);
    PlugUsb();
    StallAfterThePaperCheck(usb);
    MakePage();
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    // The write's 3000 ms time-out fails the send: the port is closed, one failure is counted.
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置失败，重试"), 30000));
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(usb.Received(), kPaperRequest); // nothing of the batch
    usb.SetStalled(false);
    ASSERT_TRUE(WaitForLine(QStringLiteral("完成一台打印机调试"), 30000));
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
    StopAndWait();
    EXPECT_EQ(Lines().count(QStringLiteral("设置失败，重试")), 1);
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Gbk("*成功:1,失败:1\n")}));
    // The batch went out once, whole, after the printer read again.
    EXPECT_EQ(usb.Received().count(kPageBatch), 1);
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(PosA8AutomationTimed, TcpPeerClosingDuringTheNetTestFailsItWithoutAHang)
{
    MakePage();
    if (!PlugNet("127.0.0.183"))
        GTEST_SKIP() << "no port 80 on 127.0.0.183: " << web.Error();
    // The printer hangs up after the NET test's banner; the writes after it fail, the last (the
    // cut) with them.
    net.AddRule({.match = Gbk("---------开始NET口调试"), .action = FakePrinter::Rule::Close, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    Type(*page, kCount, "1");
    page->SetCheck(kNet, true);
    // The printer is still there after its failure, so it would start again at once: stopped
    // while its failure is counted, the run ends after the count, before another test.
    StopWhenListed(QStringLiteral("等待检查处理该设备......"));
    Click(*page, kStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("等待检查处理该设备......"), 30000));
    const QStringList lines = Lines();
    const QByteArray received = net.Received();
    ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));

    // NET alone is the first kind: its counter reset and self-test come after the failed cut.
    const QStringList failure = {QStringLiteral("打印测试"), QStringLiteral("清切刀走纸"), QStringLiteral("打印自检页"),
                                 QStringLiteral("NET口调试失败"), QStringLiteral("等待检查处理该设备......")};
    EXPECT_EQ(lines.mid(lines.size() - failure.size()), failure);
    EXPECT_TRUE(log.Entries().contains(QStringLiteral("NET口调试失败")));
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(Text(1321), QStringLiteral("成功0台"));
    EXPECT_EQ(CounterLines(log).first(), Gbk("*成功:0,失败:1\n"));
    EXPECT_TRUE(received.contains(Gbk("---------开始NET口调试")));
    EXPECT_FALSE(received.contains(Gbk("---------打印测试成功---------\n\n")));
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(PosA8AutomationTimed, DestroyingThePageDuringAStalledBatchWriteReturnsWithinASecond)
{
    // Half speed: the batch's 3000 ms write time-out is 1.5 s of real time, longer than the bound.
    platform::Clock::SetScale(0.5);
    PlugUsb();
    StallAfterThePaperCheck(usb);
    MakePage();
    page->SetCheck(kUsb, true);
    Click(*page, kStart);
    ASSERT_TRUE(WaitFor([&] { return progress.contains(30); }, 30000)); // the settings step has begun
    // Well into the stalled write (a destruction just before it must be as prompt).
    const auto inWrite = platform::Clock::Now() + platform::Clock::Scaled(200);
    WaitFor([&] { return platform::Clock::Now() >= inWrite; });
    QElapsedTimer real;
    real.start();
    page.reset();
    EXPECT_LT(real.elapsed(), 1000);
    // Nothing of the batch went out, not even once the printer reads again.
    usb.SetStalled(false);
    EXPECT_FALSE(usb.WaitForReceived(static_cast<int>(kPaperRequest.size()) + 1, 1000));
    EXPECT_EQ(usb.Received(), kPaperRequest);
}
