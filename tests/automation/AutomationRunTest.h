// The fixture of the production-run scenarios: fake printers as a USB entry on a pty, as a COM
// entry on a pty whose CTS the test sets, and at 127.0.0.N:9100 with the printer's web server on
// the same address; the list lines, the progress, the counters, the day log and the bytes per port.
#pragma once
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "core/CDayLog.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CModelPage.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "tests/support/DayLogCapture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/FakePrinterWebServer.h"
#include "tests/support/TestModemLines.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace automationtest {

using namespace pagetest;
using testsupport::DayLogCapture;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;
using testsupport::FakePrinterWebServer;


constexpr int kStart = 2123, kStop = 2118, kUsb = 1290, kNet = 1291, kCom = 1292, kLpt = 1293, kList = 1282,
              kProgress = 1260, kCount = 1039, kDefaultSettings = 1181; // kCount: the reference form's count edit
const QByteArray kPaperRequest("\x10\x04\x04", 3);
const QByteArray kProcessIdRequest("\x1D\x28\x48\x06\x00\x30\x30\x32\x33\x34\x35", 11);

inline QByteArray Gbk(const char* utf8)
{
    return platform::ToGbk(QString::fromUtf8(utf8)).value_or(QByteArray());
}

const QString kBegin = QStringLiteral("*********开始自动化调试********");
const QString kInit = QStringLiteral("初始化数据中......\r\n");
const QString kNewPrinter = QStringLiteral("======新的一台打印机！======");
const QString kEnd = QStringLiteral("********结束自动化调试********");

// The printer stops reading once it has had the paper check: the next write (the batch) blocks.
inline void StallAfterThePaperCheck(FakePrinter& printer)
{
    printer.AddRule({.match = kPaperRequest, .action = FakePrinter::Rule::Stall, .reply = {}, .delayMs = 0,
                     .minBytes = 1, .once = true});
}

// The day log's counter lines.
inline QList<QByteArray> CounterLines(const DayLogCapture& log)
{
    QList<QByteArray> out;
    for (const QByteArray& e : log.RawEntries())
        if (e.startsWith(Gbk("*成功:")))
            out << e;
    return out;
}

// Whether `wanted` occurs in `sleeps` in this order (other sleeps between them).
inline bool InOrder(const QList<int64_t>& sleeps, const QList<int64_t>& wanted)
{
    auto at = sleeps.begin();
    for (int64_t ms : wanted) {
        at = std::find(at, sleeps.end(), ms);
        if (at == sleeps.end())
            return false;
        ++at;
    }
    return true;
}

// The sleeps as text, for a failure's message.
inline std::string Listed(const QList<int64_t>& sleeps)
{
    std::string out;
    for (int64_t ms : sleeps)
        out += std::to_string(ms) + " ";
    return out;
}

// The serial ports' modem lines as the test sets them, while an instance lives.
struct ModemLinesGuard {
    std::shared_ptr<testsupport::TestModemLines> lines = testsupport::TestModemLines::Install();
    ~ModemLinesGuard() { testsupport::TestModemLines::Uninstall(); }
};

// A piece of what a printer got: its length, and how often it came.
struct Piece {
    const char* name;
    QByteArray bytes;
    int size;
    int times;
};

inline void ExpectPieces(const QByteArray& received, std::initializer_list<Piece> pieces)
{
    for (const Piece& p : pieces) {
        EXPECT_EQ(p.bytes.size(), p.size) << p.name;
        EXPECT_EQ(received.count(p.bytes), p.times) << p.name;
    }
}

// A page's production run driven from its panel. MakePage<Page>() builds the page under test; the
// fake printers, the device tree, the day log and the scaled clock are the fixture's.
class AutomationRunTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(log.IsOpen());
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    template <class Page>
    Page& MakePage()
    {
        auto made = std::make_unique<Page>();
        Page& result = *made;
        page = std::move(made);
        Watch();
        return result;
    }
    // Follows the progress bar and the end line of the page just made.
    void Watch()
    {
        page->Create();
        QObject::connect(page->ProgressCtrl(kProgress), &QProgressBar::valueChanged,
                         [this](int v) { progress.append(v); });
        endAt.reset();
        QListWidget* list = page->ListCtrl(kList);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [this, list] {
            if (list->count() > 0 && list->item(list->count() - 1)->text() == kEnd)
                endAt = platform::Clock::Now();
        });
    }
    // A USB printer on a pty, listed as /dev/usb/lp0.
    void PlugUsb() { tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.OpenPty()); }
    // A parallel printer on a FIFO, listed as LPT1.
    bool PlugLpt(FakePrinter& lpt)
    {
        const QString fifo = tree.ScratchPath("lpt1.fifo");
        return lpt.OpenFifo(fifo) && tree.AddDosDevice("lpt1", fifo);
    }
    // The network printer at `ip`:9100 with its web server on port 80.
    bool PlugNet(const char* ip)
    {
        if (net.ListenTcp(ip, 9100) != 9100 || !web.Start(ip, 80))
            return false;
        page->IpCtrl(1217)->SetText(ip);
        return true;
    }

    QStringList Lines() const
    {
        QStringList out;
        const QListWidget* list = page->ListCtrl(kList);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    bool Running() const { return page->IsAutomationRunning(); }
    // Runs the GUI thread's events until `done` (real time; the run is on scaled time). The run's
    // calls are served as they come, so no GUI-side pause adds to the times a test measures.
    static bool WaitFor(const std::function<bool()>& done, int realMs = 20000)
    {
        QTimer tick;
        tick.start(1);
        QElapsedTimer real;
        real.start();
        while (!done()) {
            if (real.elapsed() > realMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    bool WaitForLine(const QString& line, int realMs = 20000)
    {
        const bool seen = WaitFor([&] { return Lines().contains(line); }, realMs);
        if (!seen)
            ADD_FAILURE() << "no line " << line.toStdString() << " in:\n" << Lines().join("\n").toStdString();
        return seen;
    }
    void StopAndWait()
    {
        if (!Running())
            return;
        Click(*page, kStop);
        ASSERT_TRUE(WaitFor([&] { return !Running(); }));
    }
    QString Text(int id) const { return page->StaticCtrl(id)->text(); }
    // The batch the page would send now.
    QByteArray PageBatch() const
    {
        SettingBatch batch(SettingBatch::kSettingCapacity);
        QString why;
        EXPECT_TRUE(page->PrepareSettingBatch(batch, why)) << why.toStdString();
        return batch.bytes();
    }
    // The parallel kind ticked, the printer still listed and "请按回车键" the last line: Enter ends
    // the removal wait and the next printer starts on a clean list.
    void PressEnterAndExpectTheNextPrinter()
    {
        ASSERT_EQ(Lines().last(), QStringLiteral("请按回车键"));
        page->OnEnterKeyPress();
        page->OnEnterKeyRelease();
        ASSERT_TRUE(WaitFor([&] { return !Lines().contains(QStringLiteral("请按回车键")) && Lines().value(0) == kBegin; }));
    }
    // Stops the run now: it ends within 100 ms of program time, its port closed, the panel back.
    void StopAndExpectPromptEnd()
    {
        const auto stopAt = platform::Clock::Now();
        Click(*page, kStop);
        ASSERT_TRUE(WaitFor([&] { return !Running(); }));
        ExpectEndedWithin100Ms(stopAt);
        EXPECT_EQ(Lines().last(), kEnd);
        EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
        EXPECT_TRUE(page->ButtonCtrl(startButton)->isEnabled());
    }
    // USB and NET ticked, one printer run to its end, then stopped: the NET test came first and
    // the printer passed.
    void RunUsbAndNetPass()
    {
        page->SetCheck(kUsb, true);
        page->SetCheck(kNet, true);
        Click(*page, startButton);
        ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 30000));
        StopAndWait();
        const QStringList lines = Lines();
        EXPECT_LT(lines.indexOf(QStringLiteral("                开始NET口调试")),
                  lines.indexOf(QStringLiteral("                开始USB口调试")));
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    }
    // The list from Start to the end of the pass of one printer that passed on `kind` ("USB",
    // "COM"), the one kind ticked.
    void ExpectOnePassListed(const char* kind) const
    {
        const QStringList lines = Lines();
        ASSERT_EQ(lines.size(), 14) << lines.join("\n").toStdString();
        EXPECT_EQ(lines.mid(0, 3), QStringList({kBegin, kInit, kNewPrinter}));
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("开始时间: 10:0")));
        const QStringList expectedMiddle = {
            QStringLiteral("设置成功！"),
            QStringLiteral("开始自动化项......"),
            QStringLiteral("                开始%1口调试").arg(QLatin1String(kind)),
            QStringLiteral("打印测试"),
            QStringLiteral("清切刀走纸"),
            QStringLiteral("打印自检页"),
            QStringLiteral("完成一台打印机调试"),
            QStringLiteral("等待更换新设备......"),
        };
        EXPECT_EQ(lines.mid(4, expectedMiddle.size()), expectedMiddle);
        EXPECT_TRUE(lines[12].startsWith(QStringLiteral("结束时间: ")));
        EXPECT_TRUE(lines[13].startsWith(QStringLiteral("耗时: ")));
    }
    // After a removal: the list was cleared for the next printer, which is not there yet.
    bool WaitForNextPrinterMissing(const QString& kind)
    {
        const QStringList head = {kBegin, kNewPrinter, QStringLiteral("未检测到:"), kind};
        const bool seen = WaitFor([&] {
            return Lines().mid(0, 4) == head && !Lines().contains(QStringLiteral("等待更换新设备......"));
        });
        if (!seen)
            ADD_FAILURE() << "no next printer in:\n" << Lines().join("\n").toStdString();
        return seen;
    }
    // From now on, when each line of the page's list was added (the run's thread waits for the
    // list, so this is when the run got there); what was recorded before is forgotten.
    void RecordWhenListed()
    {
        listedAt.clear();
        QListWidget* list = page->ListCtrl(kList);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                         [this, list](const QModelIndex&, int first) {
                             listedAt[list->item(first)->text()].append(platform::Clock::Now());
                         });
    }
    // Presses Stop while the run's thread waits for `line` to be listed the first time: the stop
    // arrives inside the step that lists it, whatever the machine's speed.
    void StopWhenListed(const QString& line)
    {
        QListWidget* list = page->ListCtrl(kList);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                         [this, list, line, pressed = false](const QModelIndex&, int first) mutable {
                             if (!pressed && list->item(first)->text() == line) {
                                 pressed = true;
                                 Click(*page, kStop);
                             }
                         });
    }
    // After a Stop inside the print tests of a printer that passes: counted as passed (the day
    // log's counter line `counterLine`), the run ended, and `printer` has the whole transcript of
    // a pass (the fixture `golden`).
    void ExpectThePassCountedThenEnded(const FakePrinter& printer, const QByteArray& counterLine, const char* golden)
    {
        ASSERT_NO_FATAL_FAILURE(ExpectCountedThenEnded(
            {QStringLiteral("完成一台打印机调试"), QStringLiteral("等待更换新设备......")}, counterLine));
        const QByteArray transcript = ReadFixture(golden);
        EXPECT_TRUE(WaitFor([&] { return printer.Received().size() >= transcript.size(); }));
        EXPECT_EQ(Hex(printer.Received()), Hex(transcript));
    }
    // Starts the run and presses Stop as `stopLine` is listed inside the print tests; then as above.
    void StopInTheTestsAndExpectThePass(const FakePrinter& printer, const QString& stopLine,
                                        const QByteArray& counterLine, const char* golden)
    {
        RecordWhenListed();
        StopWhenListed(stopLine);
        Click(*page, startButton);
        ExpectThePassCountedThenEnded(printer, counterLine, golden);
    }
    // Program time from the first listing of `line` to that of the printer's duration line.
    std::chrono::nanoseconds ListedUntilCounted(const QString& line)
    {
        const QList<platform::Clock::TimePoint> from = listedAt[line];
        for (const auto& [text, times] : listedAt) {
            if (text.startsWith(QStringLiteral("耗时: ")) && !times.isEmpty() && !from.isEmpty())
                return times[0] - from[0];
        }
        ADD_FAILURE() << "no " << line.toStdString() << " or no duration line listed";
        return {};
    }
    // After a Stop inside the print tests: they ran to their end and the printer was counted and
    // logged once (`verdict`: its two lines, "完成一台打印机调试" or a failure text first; the day
    // log's counter line `counterLine`), then the run ended at the next stop test, within 100 ms
    // of the last line of that count: its port closed, the panel back, its thread joined (the
    // page goes at once). `tail`: the lines between the duration and the end line.
    void ExpectCountedThenEnded(const QStringList& verdict, const QByteArray& counterLine,
                                const QStringList& tail = {})
    {
        ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000));
        const QStringList lines = Lines();
        const qsizetype at = lines.indexOf(verdict.value(0));
        ASSERT_GE(at, 0) << lines.join("\n").toStdString();
        EXPECT_EQ(lines.mid(at, 2), verdict);
        ASSERT_EQ(lines.size(), at + 5 + tail.size()) << lines.join("\n").toStdString();
        EXPECT_TRUE(lines[at + 2].startsWith(QStringLiteral("结束时间: ")));
        EXPECT_TRUE(lines[at + 3].startsWith(QStringLiteral("耗时: ")));
        EXPECT_EQ(lines.mid(at + 4, tail.size()), tail);
        EXPECT_EQ(lines.last(), kEnd);
        const bool passed = verdict.value(0) == QStringLiteral("完成一台打印机调试");
        EXPECT_EQ(Text(1321), passed ? QStringLiteral("成功1台") : QStringLiteral("成功0台"));
        EXPECT_EQ(Text(1322), passed ? QStringLiteral("失败0台") : QStringLiteral("失败1台"));
        if (!passed) {
            EXPECT_EQ(log.Entries().count(verdict.value(0)), 1);
        }
        // One record, the last: behind the record the day started with, if the test wrote one.
        EXPECT_EQ(CounterLines(log).count(counterLine), 1);
        EXPECT_EQ(CounterLines(log).value(CounterLines(log).size() - 1), counterLine);
        const QList<platform::Clock::TimePoint> counted = listedAt[lines.value(at + 3 + tail.size())];
        ASSERT_EQ(counted.size(), 1);
        ASSERT_NO_FATAL_FAILURE(ExpectEndedWithin100Ms(counted[0]));
        EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
        EXPECT_TRUE(page->ButtonCtrl(startButton)->isEnabled());
        QElapsedTimer real;
        real.start();
        page.reset();
        EXPECT_LT(real.elapsed(), 1000);
    }
    // The end line came within 100 ms of program time after the Stop at `stopAt`, give or take
    // kThreadSwitchAllowance of real time, which a loaded machine may take to switch threads (the
    // waits themselves are held to 100 ms at full scale by the platform tests). A test stops in a
    // wait that lasts at least 500 ms of real time at its scale, so a wait that did not watch the
    // stop would overrun the bound.
    static constexpr std::chrono::milliseconds kThreadSwitchAllowance{200};
    void ExpectEndedWithin100Ms(platform::Clock::TimePoint stopAt) const
    {
        ASSERT_TRUE(endAt.has_value());
        EXPECT_LT(std::chrono::duration_cast<std::chrono::nanoseconds>(*endAt - stopAt),
                  platform::Clock::Scaled(100) + kThreadSwitchAllowance);
    }

    int startButton = kStart; // the page's Start (2124 on the label pages)
    const Locale locale{true, 2052};
    const ScaledTime time;
    DeviceFixture tree;
    DayLogCapture log;
    FakePrinter usb;
    FakePrinter net;
    FakePrinterWebServer web;
    std::unique_ptr<CModelPage> page;
    QList<int> progress;
    std::optional<platform::Clock::TimePoint> endAt; // when the end line was added
    std::map<QString, QList<platform::Clock::TimePoint>> listedAt; // see RecordWhenListed
};

} // namespace automationtest
