// What the label and all-in-one pages ask of the frame, on test pages that have each piece: the
// label form of the automation panel and a run that keeps it through a reload of the defaults,
// label texts a page leaves as the operator typed them, the Bluetooth block loaded whatever its
// switch shows, the worker without progress timers and the hook after an accepted Set, the
// bitmap preview a page extends, the frame's test steps run from a page's own button, a job that
// names itself when it refuses, and "NET" on a page without an address to reach.
#include "tests/pages/PageTestSupport.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/FrameTables.h"
#include "platform/Event.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "ui/CDialog_Wait.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <atomic>
#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

using namespace frame;

// --- The label panel and a run ---

const automation::AutomationForm& NoPrinterForm()
{
    // Built once as a function-local static and returned by reference, so each call gives the same
    // form. The page table stores this function rather than the form, and the form asks for no
    // count at start and no network-port detection.
    static const automation::AutomationForm form{
        .start = {.countRequired = false},
        .detection = {.networkPort = false},
    };
    return form;
}

// Both the frame ids and the groups of LabelPanelPage are derived from this one set of options, so
// the ids the frame looks up match the controls the panel creates.
AutomationPanelOptions RunPanel()
{
    return WithRunButtons(LabelAutomationPanel());
}

// A label page's panel as one page of the H45 kind has it: the network kind hidden, the settings
// box left unticked.
AutomationPanelOptions H45LikePanel()
{
    // Starts from the same label panel as RunPanel but without the run buttons, and narrows the
    // kinds shown.
    AutomationPanelOptions o = LabelAutomationPanel();
    // 1299 is left out of the shown kinds, which is why the test expects that box hidden and 1300
    // visible on this page.
    o.shownKinds = {1294, 1300};
    return o;
}

// Page with a COM port, a heartbeat setting, Default Settings and Set, plus the label automation
// panel with its run buttons. The destructor stops any run a test started, so a running automation
// never outlives its page.
class LabelPanelPage : public CModelPage {
public:
    static const PageTable& Table()
    {
        // Made on the first call; every LabelPanelPage is constructed from this one table.
        static const PageTable table = {
            .automationForm = &NoPrinterForm,
            .templateId = 3,
            .ports = PortsCom,
            .ids = AutomationIds(RunPanel()),
            .groups = WithAutomationPanel({PortTypeGroup(0), PcSerialGroup(0),
                                           {0,
                                            nullptr,
                                            nullptr,
                                            1,
                                            {{Setting(1011, "心跳:", {"不设置", "A", "B"}, 0, 0)},
                                             {Check(1181, "默认设置", On::DefaultSettings),
                                              Button(1030, "设置", On::SetSettings)}},
                                            {}}},
                                          RunPanel()),
        };
        return table;
    }
    LabelPanelPage()
        : CModelPage(Table())
    {
    }
    ~LabelPanelPage() override { StopAutomation(); }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState& s, SettingBatch& b, QString&) const override
    {
        // The && chain stops at the first step that returns false, so a failed heartbeat step adds
        // no trailing raw bytes and the whole build reports false.
        return b.Raw({0x1B, 0x09}) && b.AddSettingKeepAlive(s.index(1011)) && b.Raw({0x1B, 0x15});
    }
};

class H45LikePanelPage : public CModelPage {
public:
    static const PageTable& Table()
    {
        // The lambda runs at once so the ids can be edited before the table becomes const.
        static const PageTable table = [] {
            FrameIds ids = AutomationIds(H45LikePanel());
            // With the settings-item id zeroed, the frame leaves box 1305 unticked, while 1306,
            // 1302 and 1303 are still ticked, as the test checks.
            ids.autoSettingsItem = 0;
            // No automationForm is given, so the frame has no form to build, and the test expects
            // Start to stay disabled.
            return PageTable{
                .templateId = 3,
                .ports = PortsCom,
                .ids = ids,
                .groups = WithAutomationPanel({PortTypeGroup(0)}, H45LikePanel()),
            };
        }();
        return table;
    }
    H45LikePanelPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    // One raw step only; this page is used for its panel layout, not for what a Set sends.
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

// --- Label texts and the Bluetooth block ---

constexpr int kKeepTexts = 1401; // "票据" keeps the label texts the operator typed

// Page for two behaviours: the label texts a page may keep out of the defaults, and a Bluetooth
// block that loads its defaults while its switch is off. The block is always loaded and starts
// switched on, and the name default comes from btName.
class TextsAndBluetoothPage : public CModelPage {
public:
    static const PageTable& Table()
    {
        static const PageTable table = [] {
            FrameIds ids;
            // Only the Bluetooth panel stays among the optional frame panels; the three bt ids tie
            // the name, PIN and class edits to their switches 1046, 1047 and 1048.
            ids.WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel().WithoutBitmapPanel();
            ids.btName = 1035;
            ids.btPin = 1038;
            ids.btClass = 1039;
            return PageTable{
                .templateId = 4,
                .ports = PortsCom,
                .btName = "H08 BT Printer",
                .btStartsOn = true,
                .btBlockAlwaysLoaded = true,
                .ids = ids,
                .groups = {PortTypeGroup(0),
                           {0,
                            nullptr,
                            nullptr,
                            1,
                            {{Combo(kKeepTexts, "类型:", {"标签", "票据"}, On::Page)},
                             {Edit(1053, "宽度:"), TextSetting(1053, 0, "320", On::None)},
                             {Edit(1066, "间隙:"), TextSetting(1066, 0, "16", On::None)},
                             {Combo(1042, "蓝牙设置:", {"开启", "关闭"}, On::BtSwitch)},
                             {Setting(1041, "蓝牙密码使能:", {"否", "是"}, 1, 0)},
                             {Switch(1046, "蓝牙名称:", 1035, 0, 0), TextSetting(1035, 1046)},
                             {Switch(1047, "蓝牙密码:", 1038, 0, 0), TextSetting(1038, 1047)},
                             {Switch(1048, "蓝牙设备类型:", 1039, 0, 0), TextSetting(1039, 1048)},
                             {Check(1181, "默认设置", On::DefaultSettings), Button(1030, "设置", On::SetSettings)}},
                            {}}},
            };
        }();
        return table;
    }
    TextsAndBluetoothPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
    // Counts each switch change before handing it to the frame, so the test can prove Default
    // Settings loads the block without running this handler.
    void OnSelchangeBtSwitch() override
    {
        ++btSwitchRuns;
        CModelPage::OnSelchangeBtSwitch();
    }

    // Read by the test before and after Default Settings; equal values mean the switch handler did
    // not run.
    int btSwitchRuns = 0;

protected:
    // When the kind combo is on its second entry ("票据"), the width 1053 and gap 1066 are taken out
    // of the default texts, so the frame's reload leaves what the operator typed. For example:
    // choose 1, type 400, press Default Settings twice, and 1053 still reads 400 while 1066 stays
    // empty.
    void ModelDefaults(bool) override
    {
        if (IndexOf(kKeepTexts) == 1)
            for (int id : {1053, 1066})
                m_defaultTexts.erase(id);
    }
    // The kind combo is wired to On::Page, so picking a kind lands here and does nothing; its
    // effect appears only through ModelDefaults on the next reload.
    void OnPageCommand(int) override {}
};

// --- Worker, hooks, the frame's steps from a page's button, jobs, NET without an address ---

constexpr int kQuietJob = 1402;
// A page button whose handler reuses the frame's count check and counter-reset steps.
constexpr int kOwnTest = 1403;
// Given to the print-test recipe as its interface box; ticking it makes Print Test run the
// interface legs.
constexpr int kInterfaceBox = 1404;

// Page for the worker and job tests. It has COM and NET ports, a bitmap group, a count edit 1039
// for digits only, Set and Print Test, and two buttons of its own that OnPageCommand dispatches.
// Tests set the public fields before clicking and read them afterwards.
class JobsPage : public CModelPage {
public:
    // Two tables, each built once; the flag picks the one with the target-IP group and the network
    // panel ids, or the one without.
    static const PageTable& Table(bool withIp)
    {
        const auto make = [](bool ip) {
            FrameIds ids;
            ids.WithoutHexAndFileSend().WithoutAutomationPanel();
            if (!ip)
                ids.WithoutNetworkPanel();
            // The recipe has no lines, no pages and no count check; here the interface legs are
            // the part of Print Test that the tests use.
            PrintTestRecipe test;
            test.interfaceTestBox = kInterfaceBox;
            test.lines = 0;
            test.pages = PrintTestRecipe::None;
            test.countCheck = false;
            std::vector<GroupRow> groups{PortTypeGroup(0), PcSerialGroup(0), BitmapGroup(2),
                                         {0,
                                          nullptr,
                                          nullptr,
                                          1,
                                          {{Setting(1011, "心跳:", {"不设置", "A", "B"}, 0, 0)},
                                           {Edit(1039, "次数:").With(Digits)},
                                           {Button(1030, "设置", On::SetSettings), Button(1208, "打印测试", On::PrintTest),
                                            Check(kInterfaceBox, "接口测试")},
                                           {Button(kQuietJob, "静默", On::Page), Button(kOwnTest, "清走纸", On::Page)}},
                                          {}}};
            // Only the with-IP table gains the address group (control 1217); the other keeps NET
            // among the ports but has nothing to take an address from.
            if (ip)
                groups.push_back(TargetIpGroup(0));
            // PortsNet puts "NET" in the port-kind combo even on the table without an address
            // control.
            return PageTable{
                .templateId = 5,
                .ports = PortsCom | PortsNet,
                .ids = ids,
                .printTest = test,
                .groups = groups,
            };
        };
        // Both tables are statics, so every JobsPage with the same flag shares one table.
        static const PageTable with = make(true);
        static const PageTable without = make(false);
        return withIp ? with : without;
    }
    explicit JobsPage(bool withIp = false)
        : CModelPage(Table(withIp))
    {
    }
    // Stops a job that may still be running, so its worker never outlives the page.
    ~JobsPage() override { StopJob(); }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState& s, SettingBatch& b, QString&) const override
    {
        // The same chain as LabelPanelPage: the first false step ends the build with false.
        return b.Raw({0x1B, 0x09}) && b.AddSettingKeepAlive(s.index(1011)) && b.Raw({0x1B, 0x15});
    }

    // The quiet worker body: what it saw of the busy flag and of the wait box's progress.
    bool progressTimers = true;
    // Value of the app's busy flag as the worker read it after BeginWorkerJob; the test expects 1
    // with or without timers.
    int busySeen = 0;
    // Stays -1 until the worker reads it, and is also -1 when no wait dialog exists at the moment
    // of reading.
    int ticksSeen = -1;
    // The hook after an accepted Set: how often, and whether the wait box was still up.
    int acceptedHooks = 0;
    // Set inside the hook from the page's wait-dialog pointer or any active modal widget; the test
    // expects false, so the wait box is gone by then.
    bool waitBoxAtHook = false;
    // -1 when no counter was supplied; the test's counter returns the recorded boxes, and 0 shows
    // the hook ran before the result box.
    int boxesBeforeHook = -1;
    // Supplied by the test so the hook can read how many message boxes were recorded.
    std::function<int()> boxCount;
    // A kept bitmap never enables the download button on this page.
    bool keepDownloadDisabled = false;

protected:
    // Routes the two On::Page buttons; any other id does nothing.
    void OnPageCommand(int id) override
    {
        if (id == kQuietJob) {
            // The static QuietJob is passed as the body; the frame calls it with the page as a
            // CModelPage pointer.
            RunBehindWaitBox(&JobsPage::QuietJob);
        } else if (id == kOwnTest) {
            // A page's own button built of the frame's steps.
            if (!TestCountGiven())
                return;
            // The frame builds the reset batch with the given adder and sends it; the test expects
            // the CounterCleared box and one fixed byte sequence.
            SendCounterReset(&SettingBatch::AddResetFeedCounter);
        }
    }
    // Records how often it ran, whether a wait box was up and how many boxes were already shown.
    // The tests find it called only after an accepted Set, never after an ERROR reply, a stalled
    // write or a non-settings job.
    void AfterSettingsAccepted() override
    {
        ++acceptedHooks;
        waitBoxAtHook = m_pWaitDlg != nullptr || QApplication::activeModalWidget() != nullptr;
        boxesBeforeHook = boxCount ? boxCount() : -1;
    }
    // The base runs first and enables the download button for a valid bitmap; disabling afterwards
    // makes the page's choice the last word.
    void ShowBitmapPreview(const QString& path, bool valid) override
    {
        CModelPage::ShowBitmapPreview(path, valid);
        if (keepDownloadDisabled)
            EnableControl(Ids().downloadButton, false);
    }

private:
    // Runs behind the wait box and reads the wait dialog only through the GUI thread. It records
    // the busy flag and the tick count, then leaves a message and ends the job.
    static int QuietJob(CModelPage* base)
    {
        // The static_cast holds because only JobsPage passes this body to RunBehindWaitBox.
        auto* page = static_cast<JobsPage*>(base);
        page->BeginWorkerJob(page->progressTimers);
        page->busySeen = theApp.m_bBusy.load();
        const auto ticks = [page] {
            int n = -1;
            // The wait dialog belongs to the GUI thread, so its tick count is read there; with no
            // dialog the result is -1.
            platform::RunOnGuiThread([page, &n] { n = page->m_pWaitDlg ? page->m_pWaitDlg->m_nTicks : -1; });
            return n;
        };
        // The wait is bounded: at most 200 sleeps of a fifth of a progress period, that is 40
        // periods, before the loop gives up.
        if (page->progressTimers) {
            // The first tick comes at once: wait for it (bounded).
            for (int i = 0; i < 200 && ticks() <= 0; ++i)
                platform::Clock::SleepMs(kProgressPeriodMs / 5);
        } else {
            // Two progress periods and the GUI thread's timers have had their turn.
            platform::Clock::SleepMs(kProgressPeriodMs * 2);
        }
        // The test expects a positive count with timers and exactly 0 without them.
        page->ticksSeen = ticks();
        // This text becomes the only result box the test records, shown with the wait box closed
        // and the busy flag still 1.
        page->m_strMessage = QStringLiteral("quiet job done");
        page->EndWorkerJob();
        // The returned value is not read by these tests.
        return 0;
    }
};

// Fixture for tests that talk to a printer. It maps com3 to the fake printer's pseudo-terminal and
// waits on the event loop with a 10-second bound.
class LabelFrameTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A failed ASSERT here stops the test before its body runs.
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
    }
    // qWaitFor keeps processing events while it waits, so queued GUI work runs, and it returns
    // false after 10000 ms.
    static bool PumpUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
};

// Fixture for tests that open no port.
class LabelFrame : public PageTest {
protected:
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

// Reads an edit's text through the page's own accessor for that id.
QString Text(CModelPage& page, int id)
{
    return page.EditCtrl(id)->text();
}

} // namespace

// Checks the label ids, then what a created page shows, hides, ticks and enables with and without
// the H45-like settings.
TEST_F(LabelFrame, LabelPanelHasTheLabelIdsAndHidesWhatThePageHides)
{
    const FrameIds ids = AutomationIds(LabelAutomationPanel());
    EXPECT_EQ(ids.autoStart, 2124);
    EXPECT_EQ(ids.autoStop, 2118);
    EXPECT_EQ(ids.autoDailyTotal, 2117);
    EXPECT_EQ(ids.autoKinds, (std::vector<int>{1294, 1300, 1299}));
    EXPECT_EQ(ids.autoLpt, 1301);
    EXPECT_TRUE(ids.autoTickedKinds.empty());
    EXPECT_EQ(ids.autoSettingsItem, 1305);
    EXPECT_EQ(ids.autoItems, (std::vector<int>{1306, 1302, 1303}));

    auto page = MakeCreatedPage<LabelPanelPage>();
    for (int id : {1294, 1299, 1300, 1305, 1306, 1302, 1303, 2124, 2118, 2117})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    for (int id : {1301, 1324})
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
    EXPECT_FALSE(page->GetDlgItem(1305)->isEnabled());
    EXPECT_EQ(page->ButtonCtrl(1302)->text(), QString::fromUtf8("清走纸距离"));
    EXPECT_EQ(page->ButtonCtrl(1324)->text(), QString::fromUtf8("下载位图"));
    // The parallel and the bitmap boxes have no handler: a click ticks them and changes nothing else.
    page->ButtonCtrl(1301)->click();
    for (int id : {1294, 1299, 1300})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1294, 1299, 1300, 1324})
        EXPECT_FALSE(page->IsChecked(id)) << id;
    for (int id : {1305, 1306, 1302, 1303})
        EXPECT_TRUE(page->IsChecked(id)) << id;

    // A page that hides the network kind and leaves its settings box alone.
    auto h45 = MakeCreatedPage<H45LikePanelPage>();
    EXPECT_TRUE(h45->GetDlgItem(1299)->isHidden());
    EXPECT_FALSE(h45->GetDlgItem(1300)->isHidden());
    EXPECT_FALSE(h45->IsChecked(1305));
    for (int id : {1306, 1302, 1303})
        EXPECT_TRUE(h45->IsChecked(id)) << id;
    // Start and Stop wait for the page's form: not built.
    EXPECT_FALSE(h45->GetDlgItem(2124)->isEnabled());
}

// A reload during a run must leave the list, count, progress and ticks as the run has them, while
// the settings still reset.
TEST_F(LabelFrameTimed, ReloadingTheDefaultsDuringARunLeavesThePanelAsTheRunHasIt)
{
    auto page = MakeCreatedPage<LabelPanelPage>();
    // USB is ticked but no USB printer exists, so the run keeps looking and is still going when
    // the reload comes.
    page->SetCheck(1294, true); // USB, and no USB printer: the run keeps looking for one
    QListWidget* list = page->ListCtrl(1282);
    Click(*page, 2124);
    ASSERT_TRUE(page->IsAutomationRunning());
    // Waits for at least three log lines, so the comparison below has content to check.
    ASSERT_TRUE(PumpUntil([&] { return list->count() >= 3; }));
    // These three values differ from what a reset writes ("成功0台", 0, ticked), so a reset would
    // show up.
    page->SetWindowText(1321, QStringLiteral("成功7台"));
    page->ProgressCtrl(1260)->setValue(40);
    page->SetCheck(1303, false);

    const QStringList lines = [&] {
        QStringList l;
        for (int i = 0; i < list->count(); ++i)
            l << list->item(i)->text();
        return l;
    }();
    // A page's own reload during the run (a combo that reloads the defaults; Default Settings
    // itself is locked): the settings reload, the panel stays.
    EXPECT_FALSE(page->GetDlgItem(1181)->isEnabled());
    // Moves the heartbeat off its default so the reload's effect on the settings is visible: it
    // returns to 0.
    Choose(*page, 1011, 2);
    page->InitOrDefault(0);
    EXPECT_EQ(page->IndexOf(1011), 0);
    ASSERT_EQ(list->count(), lines.size());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text(), lines[i]);
    EXPECT_EQ(page->StaticCtrl(1321)->text(), QString::fromUtf8("成功7台"));
    EXPECT_EQ(page->ProgressCtrl(1260)->value(), 40);
    EXPECT_FALSE(page->IsChecked(1303));
    EXPECT_FALSE(page->GetDlgItem(2124)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(2118)->isEnabled());
    // The run keeps the port object: the page's own Set is refused with the run's text.
    {
        // The run holds the port, so the Set shows the AutomationRunning text instead of sending.
        Choose(*page, 1011, 1);
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::AutomationRunning)}));
    }

    page->StopAutomation();
    ASSERT_FALSE(page->IsAutomationRunning());
    // Without a run the reload resets the panel as before.
    page->InitOrDefault(0);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(page->StaticCtrl(1321)->text(), QString::fromUtf8("成功0台"));
    EXPECT_EQ(page->ProgressCtrl(1260)->value(), 0);
    EXPECT_TRUE(page->IsChecked(1303));
    EXPECT_TRUE(page->GetDlgItem(2124)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(2118)->isEnabled());
    // Nothing at all reached the COM printer during the run or the refused Set.
    EXPECT_TRUE(printer.Received().isEmpty());
}

// Default Settings toggles: the first click writes 320 and 16, the second empties both, unless the
// page's kind keeps them.
TEST_F(LabelFrame, LabelTextsFollowDefaultSettingsUnlessThePageLeavesThem)
{
    auto page = MakeCreatedPage<TextsAndBluetoothPage>();
    EXPECT_EQ(Text(*page, 1053), "");
    Click(*page, 1181);
    EXPECT_EQ(Text(*page, 1053), "320");
    EXPECT_EQ(Text(*page, 1066), "16");
    Click(*page, 1181);
    EXPECT_EQ(Text(*page, 1053), "");
    EXPECT_EQ(Text(*page, 1066), "");

    // The kind that leaves them: the operator's texts stay through both reloads.
    Choose(*page, kKeepTexts, 1);
    Type(*page, 1053, "400");
    Click(*page, 1181);
    EXPECT_EQ(Text(*page, 1053), "400");
    EXPECT_EQ(Text(*page, 1066), "");
    Click(*page, 1181);
    EXPECT_EQ(Text(*page, 1053), "400");
    // Back to the kind that writes them.
    Choose(*page, kKeepTexts, 0);
    // Back on the first kind, a direct reload empties the width again.
    page->InitOrDefault(0);
    EXPECT_EQ(Text(*page, 1053), "");
}

TEST_F(LabelFrame, TheBluetoothBlockTakesItsDefaultsWhateverItsSwitchShows)
{
    // Stored before the page is created; the test expects this PIN in the block after Default
    // Settings.
    platform::SetSettingValue("Bluetooth/DefaultPin", "4321");
    auto page = MakeCreatedPage<TextsAndBluetoothPage>();
    // With the switch on "关闭", every control in the block is disabled.
    Choose(*page, 1042, 1); // "关闭": the block is off and disabled
    for (int id : {1041, 1046, 1047, 1048, 1035, 1038, 1039})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    const int switchRuns = page->btSwitchRuns;

    // The first click loads the block's defaults with the switch still off and its handler not
    // run. Each field switch except the class switch goes to its second entry, and the class edit
    // stays disabled because its switch is on "不设置".
    Click(*page, 1181);
    EXPECT_EQ(page->btSwitchRuns, switchRuns); // Default Settings does not switch the block
    EXPECT_EQ(page->IndexOf(1042), 1);
    EXPECT_EQ(page->IndexOf(1041), 1); // "是" of "否", "是"
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->IndexOf(1047), 1);
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_EQ(Text(*page, 1035), "H08 BT Printer");
    EXPECT_EQ(Text(*page, 1038), "4321"); // the installation's PIN
    EXPECT_EQ(Text(*page, 1039), "602469");
    for (int id : {1041, 1046, 1047, 1048, 1035, 1038})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page->GetDlgItem(1039)->isEnabled()); // its switch is on "不设置"

    // The second click empties the block: switches back to 0 and enabled, texts empty and
    // disabled, switch handler still not run.
    Click(*page, 1181);
    for (int id : {1041, 1046, 1047, 1048}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    for (int id : {1035, 1038, 1039}) {
        EXPECT_EQ(Text(*page, id), "") << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->btSwitchRuns, switchRuns);
    // Overwrites the stored PIN, so 4321 does not carry into later tests.
    platform::SetSettingValue("Bluetooth/DefaultPin", "5807");
}

TEST_F(LabelFrameTimed, AWorkerWithoutProgressTimersShowsNoProgressAndHoldsTheBusyFlag)
{
    // Both runs hold the busy flag while the worker runs and until the result box closes; only the
    // run with timers counts ticks.
    for (bool timers : {true, false}) {
        SCOPED_TRACE(timers ? "with progress timers" : "without");
        auto page = MakeCreatedPage<JobsPage>();
        page->progressTimers = timers;
        BoxRecorder boxes;
        Click(*page, kQuietJob);
        EXPECT_EQ(page->busySeen, 1);
        if (timers)
            EXPECT_GT(page->ticksSeen, 0);
        else
            EXPECT_EQ(page->ticksSeen, 0);
        ASSERT_EQ(boxes.Texts(), QStringList({QStringLiteral("quiet job done")}));
        EXPECT_EQ(boxes.boxes[0].busy, 1); // held until the result box is dismissed
        EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
        // After the box is dismissed the flag is back to 0.
        EXPECT_EQ(theApp.m_bBusy.load(), 0);
        EXPECT_EQ(page->acceptedHooks, 0); // not a settings job
        ExpectIdle(*page);
    }
}

TEST_F(LabelFrameTimed, TheHookRunsAfterAnAcceptedSetOnlyAndBeforeTheResultBox)
{
    // Each case is a printer script, the hook count it should cause and the result text it should
    // show.
    const struct {
        const char* name;
        std::function<void()> script;
        int hooks;
        int result;
    } cases[] = {
        {"accepted", [] {}, 1, sid::SetCompleted},
        {"ERROR reply", [this] { printer.ReplyToAny("ERROR"); }, 0, sid::SetFailed},
        {"write stalls", [this] { printer.SetStalled(true); }, 0, sid::SetFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared printer is cleared of rules, stalls and records before each case, so one
        // case's script cannot leak into the next.
        printer.ClearRules();
        printer.SetStalled(false);
        printer.ClearRecords();
        c.script();
        auto page = MakeCreatedPage<JobsPage>();
        BoxRecorder boxes;
        page->boxCount = [&boxes] { return static_cast<int>(boxes.boxes.size()); };
        Choose(*page, 1011, 1);
        Click(*page, 1030);
        EXPECT_EQ(page->acceptedHooks, c.hooks);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(c.result)}));
        EXPECT_FALSE(boxes.boxes.at(0).waitBoxOpen);
        // The hook's own observations are checked only in the case where it ran.
        if (c.hooks > 0) {
            EXPECT_FALSE(page->waitBoxAtHook);
            EXPECT_EQ(page->boxesBeforeHook, 0);
        }
        ExpectIdle(*page);
    }
}

// The frame's preview loads a bitmap chosen through Browse (1031) and enables Download (1032),
// unless the page turns it off again.
TEST_F(LabelFrame, APageExtendsTheBitmapPreview)
{
    const QString path = platform::MapWindowsPath(R"(C:\Temp\LabelPreview.bmp)");
    // Creates the folder for the mapped Windows path before writing a test bitmap there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(testbmp::Shape{}));
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "page keeps the download disabled" : "frame's preview");
        auto page = MakeCreatedPage<JobsPage>();
        page->keepDownloadDisabled = keep;
        // Answers the file dialog with the Windows-style path; the frame maps it to the file
        // written above.
        FileChooser chooser({R"(C:\Temp\LabelPreview.bmp)"});
        Click(*page, 1031);
        EXPECT_FALSE(page->m_hPreview.isNull());
        EXPECT_EQ(page->GetDlgItem(1032)->isEnabled(), !keep);
    }
    QFile::remove(path);
}

// The page's own button first stops on an empty count, then with a count sends the reset and
// reports CounterCleared.
TEST_F(LabelFrameTimed, APagesOwnButtonRunsTheFramesCountCheckAndCounterReset)
{
    auto page = MakeCreatedPage<JobsPage>();
    page->SetWindowText(1039, QString());
    {
        BoxRecorder boxes;
        Click(*page, kOwnTest);
        EXPECT_EQ(boxes.Texts(), QStringList({QString::fromUtf8("次数不能为空！")}));
        EXPECT_TRUE(printer.Received().isEmpty());
    }
    Type(*page, 1039, "2");
    BoxRecorder boxes;
    Click(*page, kOwnTest);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::CounterCleared)}));
    EXPECT_EQ(Hex(printer.Received()), Hex(QByteArray::fromHex("1D6730001400")));
    ExpectIdle(*page);
}

// A running job holds the port, so a Set is refused. A job with a refusal text shows that text;
// one without falls back to the AutomationRunning text.
TEST_F(LabelFrameTimed, AJobNamesItselfWhenItRefusesTheSet)
{
    auto page = MakeCreatedPage<JobsPage>();
    Choose(*page, 1011, 1);
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "print-test job" : "job without a text");
        platform::Event release(true);
        std::atomic<bool> opened{false};
        CModelPage::PageJob job;
        if (named)
            job.refusal = platform::LoadStringId(sid::PageTestRunning);
        // Opens the port and then blocks until release, so the click on Set lands while the job
        // holds the port.
        job.run = [&] {
            opened = page->JobOpenSelectedPort();
            release.Wait();
            page->m_port.ClosePort();
        };
        ASSERT_TRUE(page->StartJob(job));
        ASSERT_TRUE(PumpUntil([&] { return opened.load(); }));
        {
            BoxRecorder boxes;
            Click(*page, 1030);
            EXPECT_EQ(boxes.Texts(), QStringList({named ? QString::fromUtf8("本页测试进行中，请等待结束！")
                                                        : platform::LoadStringId(sid::AutomationRunning)}));
        }
        // Lets the job close the port and end, so the next round starts with no job running.
        release.Set();
        ASSERT_TRUE(PumpUntil([&] { return !page->IsJobRunning(); }));
    }
    EXPECT_TRUE(printer.Received().isEmpty());
    // While english is in scope, the same id loads the English text.
    const Locale english{false, 1033};
    EXPECT_EQ(platform::LoadStringId(sid::PageTestRunning),
              QStringLiteral("A test is running on this page: wait for it to end."));
}

// Choosing NET on a page without an address control makes Set and Print Test report OpenPortFailed
// and never connect. The page with an address reaches the listening fake printer.
TEST_F(LabelFrameTimed, NetWithoutAnAddressControlOpensNothing)
{
    FakePrinter net;
    // ListenTcp returns the port it bound; the assert checks that it got 9100.
    ASSERT_EQ(net.ListenTcp(QStringLiteral("127.0.0.1"), 9100), 9100);
    auto page = MakeCreatedPage<JobsPage>();
    ChooseText(*page, 1000, "NET");
    ASSERT_EQ(page->SelectedPortKind(), PORT_NET);
    const QString failed = platform::LoadStringId(sid::OpenPortFailed);

    Choose(*page, 1011, 1);
    for (int button : {1030, 1208}) {
        SCOPED_TRACE(button);
        BoxRecorder boxes;
        Click(*page, button);
        EXPECT_EQ(boxes.Texts(), QStringList({failed}));
    }
    // The interface test: the USB and COM legs as before (no USB printer is not reported; COM
    // "0" of "NET" does not open), and no NET leg.
    page->SetCheck(kInterfaceBox, true);
    {
        BoxRecorder boxes;
        Click(*page, 1208);
        // The legs report SetNetParamsFailed, and the listener still sees no connection.
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetNetParamsFailed)}));
    }
    EXPECT_EQ(net.Connections(), 0);

    // The same page with an address control reaches the printer there.
    auto withIp = std::make_unique<JobsPage>(true);
    withIp->Create();
    withIp->IpCtrl(1217)->SetText(QStringLiteral("127.0.0.1"));
    ChooseText(*withIp, 1000, "NET");
    withIp->SetCheck(kInterfaceBox, true);
    {
        BoxRecorder boxes;
        Click(*withIp, 1208);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetNetParamsFailed)}));
    }
    // Exactly one connection reaches the listener, made by the NET leg through the typed address.
    EXPECT_TRUE(PumpUntil([&] { return net.Connections() == 1; }));
}
