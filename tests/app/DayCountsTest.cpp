// The day's counts through the main window's pages as the program builds them: printers counted on
// two pages one after the other and on two pages at once, and the counts a restart carries on from.
// The counter records in the day log are what the day keeps of them.
#include "tests/automation/AutomationRunTest.h"

#include "app/CKestrixDlg.h"
#include "core/CKestrixApp.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/CounterRecord.h"

#include <QTreeWidget>

#include <memory>

using namespace automationtest;

namespace {

constexpr char kNetPrinter[] = "127.0.0.187";

QByteArray Record(int successes, int failures)
{
    return Gbk(QStringLiteral("*成功:%1,失败:%2\n").arg(successes).arg(failures).toUtf8().constData());
}

// A restart is the test program started again with these set: the day log it shares, and the page
// ("label|class") on which it counts one printer.
constexpr char kRestartedLog[] = "KX_DAYCOUNTS_RESTARTED_LOG";
constexpr char kRestartedPage[] = "KX_DAYCOUNTS_RESTARTED_PAGE";

// The fixture's printers, day log and scaled clock, with the main window's pages in place of a
// page of the test's own: the USB printer is plugged before start-up, as on the line.
class DayCountsTimed : public AutomationRunTest {
protected:
    void SetUp() override
    {
        AutomationRunTest::SetUp();
        theApp.m_bProductionEdition = 1;
        theApp.m_bSwfPresent = 1;
        PlugUsb();
        if (qEnvironmentVariableIsSet(kRestartedLog)) {
            log.Use(qEnvironmentVariable(kRestartedLog));
            return;
        }
        // The day so far, as an earlier start of the program left it.
        ASSERT_TRUE(testsupport::AppendCounterRecord(theDayLog.Path(), 57, 3));
    }
    void TearDown() override
    {
        dlg.reset(); // every page's run ends before its page goes
        AutomationRunTest::TearDown();
    }

    // The program starts: the main window and its pages.
    void StartUp()
    {
        dlg.reset();
        dlg = std::make_unique<CKestrixDlg>();
        dlg->OnInitDialog();
    }
    // The page of the model `label` in the tree, shown as the operator picks it.
    CModelPage& Page(const char* label, const char* className)
    {
        const QList<QTreeWidgetItem*> found =
            dlg->m_tree->findItems(QString::fromLatin1(label), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << label;
        if (!found.isEmpty())
            dlg->m_tree->setCurrentItem(found.first());
        auto* shown = qobject_cast<CModelPage*>(dlg->PageObject(className));
        EXPECT_TRUE(shown && shown->IsCreated()) << className;
        return *shown;
    }
    // Start with the one kind `kind` ticked.
    static void StartRun(CModelPage& on, int kind)
    {
        for (const int k : {kUsb, kNet, kCom, kLpt})
            on.SetCheck(k, k == kind);
        Click(on, kStart);
    }
    static void StopRun(CModelPage& on)
    {
        if (!on.IsAutomationRunning())
            return;
        Click(on, kStop);
        EXPECT_TRUE(WaitFor([&] { return !on.IsAutomationRunning(); }));
    }
    // One printer counted on `on`, then Stop while the run waits for the next.
    void RunOnePrinter(CModelPage& on, int kind)
    {
        const qsizetype before = CounterLines(log).size();
        StartRun(on, kind);
        ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() == before + 1; }, 30000))
            << CounterLines(log).size() - before << " records";
        StopRun(on);
    }
    static QString Shown(CModelPage& on, int id) { return on.StaticCtrl(id)->text(); }

    // The program is closed and started again, as a new process on the same day log, which counts
    // one printer on the page `label` (of class `className`) on a USB printer of its own.
    void Restart(const char* label, const char* className)
    {
        dlg.reset();
        const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
        testsupport::ChildProgram restarted(
            QString::fromLatin1("%1.%2").arg(self->test_suite_name(), self->name()),
            {{kRestartedLog, QFile::encodeName(log.Path())}, {kRestartedPage, QByteArray(label) + '|' + className}},
            outputs.filePath("restarted.txt"));
        ASSERT_TRUE(restarted.Started());
        EXPECT_EQ(restarted.Wait(), 0) << restarted.Output();
    }
    // In the restarted program: true when this is it. Its start-up has restored the last record
    // before any printer is counted; then its printer.
    bool RunAsRestartedProgram()
    {
        if (!qEnvironmentVariableIsSet(kRestartedLog))
            return false;
        const QStringList page = qEnvironmentVariable(kRestartedPage).split('|');
        EXPECT_EQ(page.size(), 2);
        StartUp();
        int successes = 0, failures = 0;
        const QList<QByteArray> records = CounterLines(log);
        if (!records.isEmpty()) // the record's text, without its own LF
            CDayLog::SplitCounterLine(platform::FromGbk(records.last().chopped(1)), successes, failures);
        EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{successes, failures}));
        EXPECT_FALSE(records.isEmpty());
        RunOnePrinter(Page(page.value(0).toLatin1().constData(), page.value(1).toLatin1().constData()), kUsb);
        return true;
    }

    std::unique_ptr<CKestrixDlg> dlg;
    QTemporaryDir outputs;
};

} // namespace

// Each page counted its printer on the counts it restored at start-up, so the second page's record
// left out the first page's printer; the day's counts are one set, whichever page counts.
TEST_F(DayCountsTimed, PrintersOnTwoPagesOneAfterTheOtherCarryOnTheDaysCountsAndARestartRestoresThem)
{
    if (RunAsRestartedProgram())
        return;
    // The first printer answers the process ID wrongly: it fails on the first page.
    usb.AddRule({.match = kProcessIdRequest, .action = FakePrinter::Rule::Reply,
                 .reply = QByteArray("\x37\x22\x32\x33\x34\x36\x00", 7), .once = true});
    StartUp();
    CModelPage& posa8 = Page("POSA8", "CDialog_PosA8");
    ASSERT_NO_FATAL_FAILURE(RunOnePrinter(posa8, kUsb));
    EXPECT_TRUE(log.Entries().contains(QStringLiteral("USB口调试失败")));
    CModelPage& zb14 = Page("QV-Z62", "CDialog_ZB14");
    ASSERT_NO_FATAL_FAILURE(RunOnePrinter(zb14, kUsb));
    ASSERT_NO_FATAL_FAILURE(RunOnePrinter(Page("POSA8", "CDialog_PosA8"), kUsb));
    // The panels show their runs' own counts, not the day's.
    EXPECT_EQ(Shown(zb14, 1321), QStringLiteral("成功1台"));
    EXPECT_EQ(Shown(posa8, 1321), QStringLiteral("成功1台"));
    EXPECT_EQ(Shown(posa8, 1322), QStringLiteral("失败1台"));

    // A restart carries on from the last record, on whichever page counts next.
    ASSERT_NO_FATAL_FAILURE(Restart("QV-Z62", "CDialog_ZB14"));
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Record(57, 3), Record(57, 4), Record(58, 4), Record(59, 4),
                                                    Record(60, 4)}));
}

// Two pages running at once, each counting its printer: every record holds the printers of both.
TEST_F(DayCountsTimed, TwoPagesRunningAtOnceWriteRecordsThatLeaveOutNeitherPagesPrinters)
{
    if (RunAsRestartedProgram())
        return;
    if (net.ListenTcp(kNetPrinter, 9100) != 9100 || !web.Start(kNetPrinter, 80))
        GTEST_SKIP() << "no ports 9100 and 80 on " << kNetPrinter << ": " << web.Error();
    StartUp();
    CModelPage& posa8 = Page("POSA8", "CDialog_PosA8");
    posa8.IpCtrl(1217)->SetText(kNetPrinter);
    ASSERT_EQ(posa8.IpCtrl(1217)->Text(), kNetPrinter); // never the page's default printer address
    StartRun(posa8, kNet);
    CModelPage& zb14 = Page("QV-Z62", "CDialog_ZB14");
    StartRun(zb14, kUsb);
    // Each passes its printer and then waits for the next one, still running.
    const QString waiting = QStringLiteral("等待更换新设备......");
    const auto listed = [&](CModelPage& on) {
        QListWidget* list = on.ListCtrl(kList);
        return !list->findItems(waiting, Qt::MatchExactly).isEmpty();
    };
    ASSERT_TRUE(WaitFor([&] { return listed(posa8) && listed(zb14) && CounterLines(log).size() == 3; }, 30000))
        << CounterLines(log).size() << " records";
    EXPECT_TRUE(posa8.IsAutomationRunning());
    EXPECT_TRUE(zb14.IsAutomationRunning());
    StopRun(posa8);
    StopRun(zb14);
    EXPECT_EQ(CounterLines(log), QList<QByteArray>({Record(57, 3), Record(58, 3), Record(59, 3)}));
    EXPECT_EQ(Shown(posa8, 1321), QStringLiteral("成功1台"));
    EXPECT_EQ(Shown(zb14, 1321), QStringLiteral("成功1台"));

    ASSERT_NO_FATAL_FAILURE(Restart("POSA8", "CDialog_PosA8"));
    EXPECT_EQ(CounterLines(log).last(), Record(60, 3));
}
