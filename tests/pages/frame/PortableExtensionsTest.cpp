// What the portable pages ask of the frame, on a test page that has each piece: the Bluetooth block
// that starts on "开启" with a name of the page's own, a list that never marks, a note, a group
// shown and hidden by its id, accessible names that follow the shown text, the date picker in the
// system locale's short date and the board revision in the snapshot.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

#include <QLabel>

#include <memory>

using namespace pagetest;

namespace {

// Ids of the extra group's controls. kExtraGroup is the group's own id, and ShowGroup uses it to
// show or hide every control in the group at once.
constexpr int kUnmarkedList = 1401;
constexpr int kNote = 1402;
constexpr int kCounter = 1403;
constexpr int kButton = 1404;
constexpr int kDate = 1275;
constexpr int kSetting = 1405;
constexpr int kExtraGroup = 1400;

// A COM and USB page with the port type, the PC serial group, a Bluetooth group that starts on,
// and an extra group holding one of each piece the portable pages need.
class ExtensionsPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        using namespace frame;
        static const PageTable table = [] {
            FrameIds ids;
            ids.WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel().WithoutBitmapPanel();
            // btName "TABLE BT" is the table's name. The BtBlockDefaults override replaces it, and
            // the first test checks that the edit shows the override's name instead.
            return PageTable{
                .templateId = 7,
                .ports = PortsCom | PortsUsb,
                .btName = "TABLE BT",
                .btStartsOn = true,
                .ids = ids,
                .groups = {PortTypeGroup(0), PcSerialGroup(0),
                           BluetoothGroup(1, {1046, 1047, 1048}, {1029, 1035, 1038}, 1042,
                                          {.defaultExchange = false}),
                           {kExtraGroup,
                            "其他",
                            nullptr,
                            2,
                            {{Combo(kUnmarkedList, "列表:", {"甲", "乙"}, On::Page)},
                             {Setting(kSetting, "心跳:", {"不设置", "开", "关"}, 0, 0)},
                             {Static(kNote, "注意：先选型号").With(Note)},
                             {Static(kCounter, "成功0台"), Button(kButton, "下载")},
                             {Date(kDate)},
                             {Check(1181, "默认设置", On::DefaultSettings), Button(1030, "设置", On::SetSettings)}},
                            {}}},
            };
        }();
        return table;
    }

    ExtensionsPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override
    {
        return b.Raw({0x1B, 0x09, 0x1B, 0x15});
    }

protected:
    // Runs each time the Bluetooth block's defaults are loaded. It sets "PAGE BT" as the default
    // text of the name edit, or an empty text when withDefaults is false. The red marking of edit
    // 1029 compares against this text.
    void BtBlockDefaults(bool withDefaults) override
    {
        m_defaultTexts[Ids().btName] = withDefaults ? QStringLiteral("PAGE BT") : QString();
    }
    // The list built with On::Page reports a change through MarkSettingChanged here. The third
    // test still expects it never to turn red, while a setting beside it does.
    void OnPageCommand(int id) override
    {
        if (id == kUnmarkedList)
            MarkSettingChanged(GetDlgItem(id), DefaultIndex(id), true, false);
    }
};

class FrameExtensions : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Plugs in the COM and USB devices the page's PortsCom | PortsUsb needs before any test
        // creates the page.
        PlugComFileAndUsb(tree);
    }
    testsupport::DeviceFixture tree;
};

} // namespace

TEST_F(FrameExtensions, TheBluetoothBlockStartsOnWithThePagesNameAndMarksAgainstIt)
{
    const Locale locale{true, 2052};
    auto page = MakeCreatedPage<ExtensionsPage>();
    EXPECT_EQ(page->IndexOf(1042), 0); // "开启" from the first InitOrDefault
    EXPECT_TRUE(page->GetDlgItem(1046)->isEnabled());

    // Clicking the default-settings box loads the defaults. That puts 1046 on item 1 and the
    // hook's name into edit 1029.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "PAGE BT"); // the hook's name, not the table's
    // A name that differs from the hook's default turns the edit red, and typing the default back
    // clears the red.
    Type(*page, 1029, "OTHER");
    EXPECT_TRUE(Red(page->GetDlgItem(1029)));
    Type(*page, 1029, "PAGE BT");
    EXPECT_FALSE(Red(page->GetDlgItem(1029)));

    // Off and on again: the hook runs each time the block's defaults are loaded.
    Choose(*page, 1042, 1);
    EXPECT_FALSE(page->GetDlgItem(1029)->isEnabled());
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "PAGE BT");
}

TEST_F(FrameExtensions, BluetoothGroupOptionsLeaveOutTheExchangeAndTheClassRow)
{
    using namespace frame;
    // Collects each control's flags by id across every row of a group.
    const auto flagsOf = [](const GroupRow& g) {
        std::map<int, unsigned> flags;
        for (const auto& row : g.rows)
            for (const ControlRow& c : row)
                flags[c.id] = c.flags;
        return flags;
    };
    const auto full = flagsOf(BluetoothGroup(0, {1046, 1047, 1048}, {1029, 1035, 1038}));
    const auto plain = flagsOf(BluetoothGroup(0, {1046, 1047, 1048}, {1029, 1035, 1038}, 1042,
                                              {.defaultExchange = false, .classRow = false}));
    // The full group marks 1041 with DefaultExchange and has 1048 and 1038, the last id of each
    // triple. With classRow false, those two ids are left out.
    EXPECT_TRUE(full.at(1041) & DefaultExchange);
    EXPECT_TRUE(full.count(1048) && full.count(1038));
    for (const auto& [id, flags] : plain)
        EXPECT_FALSE(flags & DefaultExchange) << id;
    EXPECT_FALSE(plain.count(1048) || plain.count(1038));
    EXPECT_TRUE(plain.count(1046) && plain.count(1047));
}

TEST_F(FrameExtensions, AnUnmarkedListNeverTurnsRedANoteHasItsColourAGroupHidesWithItsControls)
{
    const Locale locale{true, 2052};
    auto page = MakeCreatedPage<ExtensionsPage>();
    Click(*page, 1181);
    Choose(*page, kUnmarkedList, 1);
    EXPECT_FALSE(Red(page->GetDlgItem(kUnmarkedList)));
    Choose(*page, kSetting, 2); // a marked setting beside it still turns red
    EXPECT_TRUE(Red(page->GetDlgItem(kSetting)));

    const QPalette note = page->GetDlgItem(kNote)->palette();
    // The Note style gives the text colour 182, 12, 12. The counter beside it, built without the
    // style, must not share that colour.
    EXPECT_EQ(note.color(QPalette::WindowText), QColor(182, 12, 12));
    EXPECT_NE(page->GetDlgItem(kCounter)->palette().color(QPalette::WindowText), QColor(182, 12, 12));

    // isVisibleTo is relative to the page, which is never shown, so it reflects ShowGroup alone.
    // 1042 belongs to the Bluetooth group and stays visible.
    page->ShowGroup(kExtraGroup, false);
    for (int id : {kUnmarkedList, kNote, kDate, 1030})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_TRUE(page->GetDlgItem(1042)->isVisibleTo(page.get()));
    page->ShowGroup(kExtraGroup, true);
    for (int id : {kUnmarkedList, kNote, kDate, 1030})
        EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
}

TEST_F(FrameExtensions, AccessibleNamesSayWhatIsShown)
{
    const Locale locale{true, 2052};
    auto page = MakeCreatedPage<ExtensionsPage>();
    page->SetWindowText(kCounter, "成功1台");
    page->SetWindowText(kButton, "下载中");
    // The spoken names follow texts set after creation, such as a counter going from 0 to 1.
    EXPECT_EQ(SpokenName(page->GetDlgItem(kCounter)), "成功1台");
    EXPECT_EQ(SpokenName(page->GetDlgItem(kButton)), "下载中");
    EXPECT_EQ(page->GetDlgItem(kUnmarkedList)->accessibleName(), "列表:"); // a combo keeps its label's text
    EXPECT_EQ(SpokenName(page->GetDlgItem(1181)), "默认设置");
}

TEST_F(FrameExtensions, TheDatePickerShowsTheLocalesShortDateAndTheSnapshotKeepsIt)
{
    struct Case {
        int lcid;
        const char* shown; // the wall clock's 15 March 2024
    };
    // The same date is shown two ways: 1033 gives month/day/year and 2052 gives year/month/day.
    // The snapshot's QDate is the same for both.
    for (const Case& c : {Case{1033, "3/15/2024"}, Case{2052, "2024/3/15"}}) {
        SCOPED_TRACE(c.lcid);
        const Locale locale{true, c.lcid};
        auto page = MakeCreatedPage<ExtensionsPage>();
        const PageState s = page->TakeSnapshot();
        EXPECT_EQ(s.text(kDate), c.shown);
        EXPECT_EQ(s.date(kDate), QDate(2024, 3, 15));
        // FactoryDateText works from the QDate alone, so both locales give the same "403".
        EXPECT_EQ(CModelPage::FactoryDateText(s.date(kDate)), "403");
    }
}

TEST_F(FrameExtensions, TheSnapshotCarriesTheBoardRevision)
{
    const Locale locale{true, 2052};
    auto page = MakeCreatedPage<ExtensionsPage>();
    // The global is saved and restored so later tests see the board revision they started with.
    // Each TakeSnapshot reads it at the moment it is called.
    const int before = g_nBoardVersion.load();
    for (int revision : {0, 1}) {
        g_nBoardVersion = revision;
        EXPECT_EQ(page->TakeSnapshot().boardVersion, revision);
    }
    g_nBoardVersion = before;
}
