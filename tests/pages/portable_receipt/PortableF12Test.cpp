// The F12 page: its batch and input checks (snapshot in, bytes or messages out), its defaults by
// locale, black mark and Bluetooth block, its serial-only port list and bitmap limit, its English
// layout with the Chinese automation panel, and its print test and Set against a fake printer on
// COM3 (a pty).
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_receipt/CDialog_PortableF12.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Index 0 of this switch is on and index 1 is off. Lists such as 1019 and 1041 differ: their index
// 0 is Not Set.
constexpr int kOn = 0, kOff = 1; // items of the Bluetooth switch 1042

// A fake device tree with COM3 (a file) and one USB printer: the page lists COM3 alone.
class F12Page : public PageTest {
protected:
    // The tree gets COM3 as a plain file and one USB printer before any page is made, so each page
    // built in this fixture scans the same devices.
    void SetUp() override
    {
        PageTest::SetUp();
        PlugComFileAndUsb(tree);
    }

    // Creates the window, then checks at once that the USB printer was left out and only the
    // serial port is listed. The caller owns the returned page.
    std::unique_ptr<CDialog_PortableF12> MakePage()
    {
        auto page = std::make_unique<CDialog_PortableF12>();
        page->Create();
        EXPECT_EQ(PortEntries(*page), QStringList({"COM3"}));
        return page;
    }

    // Lives as long as the fixture, so pages made here start with the Chinese UI and locale 2052
    // unless a test holds a Locale of its own.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch and the input checks ---

TEST_F(F12Page, DefaultSettingsGiveTheGoldenBatch)
{
    // Uses one port entry. Comparing hex text instead of raw bytes makes a mismatch readable in
    // the failure output.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PortableF12>({.entries = 1})),
              Hex(ReadFixture("f12_default_com_2052.hex")));
}

TEST_F(F12Page, EachSettingGoesOutAsItsItem)
{
    CDialog_PortableF12 page; // the batch needs no window
    // Each row holds a name, a snapshot of combo indexes (and texts where given) and the expected
    // bytes; an empty string means no item at all. The black-mark rows show that the position only
    // shapes that item. ON with position 0 (right) gives 1B2203, ON with position 1 (left) gives
    // 1B2201, and OFF gives 1B2200 whatever the position. The position alone gives nothing.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 4}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BB"},
        {"English", Snapshot(PORT_COM, {{1010, 1}}), "1C2E"},
        {"Simplified Chinese", Snapshot(PORT_COM, {{1010, 2}}), "1C261B21D2"},
        {"font 12×12", Snapshot(PORT_COM, {{1011, 1}}, {{1011, "12×12"}}), "1B2100"},
        {"font 16×16", Snapshot(PORT_COM, {{1011, 2}}, {{1011, "16×16"}}), "1B2101"},
        {"black mark OFF", Snapshot(PORT_COM, {{1019, 1}, {1020, 1}}), "1B2200"},
        {"black mark ON, right", Snapshot(PORT_COM, {{1019, 2}, {1020, 0}}), "1B2203"},
        {"black mark ON, left", Snapshot(PORT_COM, {{1019, 2}, {1020, 1}}), "1B2201"},
        {"position alone", Snapshot(PORT_COM, {{1020, 1}}), ""},
        {"PIN use YES", Snapshot(PORT_COM, {{1041, 2}}), "1B2701"},
        {"name and PIN", Snapshot(PORT_COM, {{1045, 1}, {1046, 1}}, {{1029, "F12"}, {1035, "0000"}}),
         "1B1303463132" "1B100430303030"},
        // The Bluetooth switch is no setting.
        {"Bluetooth off", Snapshot(PORT_COM, {{1042, kOff}}), ""},
    });
}

TEST_F(F12Page, InputChecksAreTheNameAndThePin)
{
    CDialog_PortableF12 page;
    const QString name = platform::LoadStringId(sid::BtNameLength);
    const QString pin = platform::LoadStringId(sid::BtPasswordLength);
    // The limits come from the cases. A name of 20 and a PIN of 10 characters pass; 21 and 11
    // fail, and the two messages are joined name first, then PIN. An empty PIN fails when its
    // switch 1046 is set, while with both switches off the empty texts raise nothing.
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"switches off", Snapshot(PORT_COM, {}, {{1029, ""}, {1035, ""}}), ""},
        {"20 and 10", Snapshot(PORT_COM, {{1045, 1}, {1046, 1}}, {{1029, "12345678901234567890"}, {1035, "1234567890"}}),
         ""},
        {"21 and 11", Snapshot(PORT_COM, {{1045, 1}, {1046, 1}},
                               {{1029, "123456789012345678901"}, {1035, "12345678901"}}),
         name + pin},
        {"empty PIN", Snapshot(PORT_COM, {{1046, 1}}), pin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.ValidateSettingInputs(c.snapshot).collected, c.collected);
    }
}

// --- Defaults, black mark, Bluetooth ---

// Traditional Chinese (1028) has no item of its own: Simplified Chinese stands for it.
TEST_F(F12Page, TheLanguageDefaultFollowsTheLocale)
{
    // Only 1033 gives English; 2052, 1028 and 1041 all fall to Simplified Chinese.
    const struct {
        int lcid;
        const char* language;
    } cases[] = {{1033, "英文"}, {2052, "简体中文"}, {1028, "简体中文"}, {1041, "简体中文"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        // Made inside the loop and before the page, so it replaces the fixture's locale for this
        // iteration's page alone.
        const Locale system(true, c.lcid);
        auto page = MakePage();
        // 1181 is Default Settings; the language combo is read only after the defaults have
        // loaded.
        Click(*page, 1181);
        EXPECT_EQ(page->ComboCtrl(1010)->currentText(), QString::fromUtf8(c.language));
    }
}

TEST_F(F12Page, ThePositionFollowsTheBlackMarkAndTravelsInItsItem)
{
    auto page = MakePage();
    // The page opens with the black mark on Not Set and the position showing its first item,
    // greyed.
    EXPECT_EQ(page->IndexOf(1019), 0);
    EXPECT_EQ(page->ComboCtrl(1020)->currentText(), "右边");
    EXPECT_FALSE(page->GetDlgItem(1020)->isEnabled());
    const struct {
        int index;
        bool enabled;
    } cases[] = {{2, true}, {1, false}, {0, false}, {2, true}};
    // Index 2 (ON) enables the position, while 1 (OFF) and 0 (Not Set) grey it. The last row moves
    // back to ON to show the enabling returns.
    for (const auto& c : cases) {
        Choose(*page, 1019, c.index);
        EXPECT_EQ(page->GetDlgItem(1020)->isEnabled(), c.enabled) << c.index;
    }

    // The black mark "开" by the defaults' load, the position changed alone: the black-mark item
    // counts, the position does not count itself.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1019)->currentText(), "关");
    EXPECT_FALSE(page->GetDlgItem(1020)->isEnabled());
    // Puts the black mark on ON directly and enables the position by hand alongside it, so the
    // position can then be chosen by itself.
    page->SetIndex(1019, 2);
    page->EnableControl(1020, true);
    Choose(*page, 1020, 1);
    // The black mark counts as chosen and the position is only marked changed. The batch still
    // carries 1B2201, the ON-and-left item from the table above, so the position travels inside
    // the black-mark item.
    EXPECT_TRUE(page->IsChosen(1019));
    EXPECT_FALSE(page->IsChosen(1020));
    EXPECT_TRUE(page->IsChanged(1020));
    const std::optional<QByteArray> batch = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->contains(QByteArray::fromHex("1B2201")));
}

TEST_F(F12Page, TheBluetoothBlockStartsOnAndSwitchesOffWithoutTouchingTheLists)
{
    auto page = MakePage();
    // The switch opens on index 0 (on), so the PIN-use, name and PIN switches start enabled.
    EXPECT_EQ(page->IndexOf(1042), kOn);
    for (int id : {1041, 1045, 1046})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // Neither 1047 nor 1038 exists on this page.
    EXPECT_EQ(page->GetDlgItem(1047), nullptr); // no class row
    EXPECT_EQ(page->GetDlgItem(1038), nullptr);

    // Default Settings sets PIN use to YES and both switches to Set, and fills the name and PIN
    // edits.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F12 BT Printer");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "5807");
    EXPECT_TRUE(page->GetDlgItem(1029)->isEnabled());

    // Choosing NO marks PIN use as both chosen and changed; switching the block off below must
    // leave those marks alone.
    Choose(*page, 1041, 1);
    EXPECT_TRUE(page->IsChosen(1041));
    EXPECT_TRUE(page->IsChanged(1041));
    // Turning the block off puts the three switches back on index 0 and greys them together with
    // the name edit.
    Choose(*page, 1042, kOff);
    for (int id : {1041, 1045, 1046}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(page->GetDlgItem(1029)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1041)); // the lists are left as they are
    EXPECT_TRUE(page->IsChanged(1041));

    // With the block off, Default Settings leaves its switches on "不设置".
    Click(*page, 1181);
    // With the click above, Default Settings is unchecked and then checked again. Its defaults are
    // applied once more, now while the block is off, and they no longer move these switches.
    Click(*page, 1181);
    for (int id : {1041, 1045, 1046})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
}

// --- Ports, bitmap, layout ---

TEST_F(F12Page, SerialPortsOnlyListedAfreshOnEveryDropDown)
{
    auto page = MakePage();
    // A second COM device is created after the page exists, so the list can only show it if it is
    // rebuilt.
    QFile com5(tree.ScratchPath("com5"));
    ASSERT_TRUE(com5.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tree.AddDosDevice("com5", com5.fileName()));
    // The drop-down signal alone triggers the rescan. The selection stays on COM3 and the serial
    // controls stay enabled.
    emit page->ComboCtrl(1000)->dropDown();
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "COM5"}));
    EXPECT_EQ(page->ComboCtrl(1000)->currentText(), "COM3");
    EXPECT_TRUE(page->GetDlgItem(1005)->isEnabled());
    EXPECT_EQ(page->GetDlgItem(1217), nullptr); // no network controls
}

TEST_F(F12Page, BitmapsWiderThan240DotsAreRefusedOnlyWhileTheChecksApply)
{
    auto page = MakePage();
    // 240 dots pass and 241 fail with the BitmapTooWide box. With the bypass flag at 1, the same
    // 241-dot file passes with no box.
    const struct {
        int width;
        int skip;
        bool passes;
    } cases[] = {{240, 0, true}, {241, 0, false}, {241, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // theApp is global, so the page sees the flag set here.
        theApp.m_bSkipValidation = c.skip;
        testbmp::Shape shape;
        shape.width = c.width;
        // Each width gets its own file name, so no case reads another case's file.
        const QString path = tree.ScratchPath(QStringLiteral("logo%1.bmp").arg(c.width));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        // Records the message boxes raised while it lives; one recorder per case keeps the cases
        // apart.
        BoxRecorder boxes;
        EXPECT_EQ(page->CheckBitmapForDownload(path, true), c.passes);
        EXPECT_EQ(boxes.Texts(), c.passes ? QStringList() : QStringList({platform::LoadStringId(sid::BitmapTooWide)}));
    }
    // Puts the flag back to 1, the value the F23 fixtures also restore in their TearDown.
    theApp.m_bSkipValidation = 1;
}

TEST_F(F12Page, EnglishUiHasTheEnglishLabelsAndTheChineseAutomationPanel)
{
    // An English UI with locale 1033 for this page; while this lives it replaces the fixture's
    // Chinese locale.
    const Locale english(false, 1033);
    auto page = MakePage();
    EXPECT_EQ(page->LabelOf(1010)->text(), "Language:");
    EXPECT_EQ(ComboItems(*page, 1010), QStringList({"Not Set", "English", "Simplified Chinese"}));
    EXPECT_EQ(ComboItems(*page, 1020), QStringList({"Right", "Left"}));
    EXPECT_EQ(ComboItems(*page, 1019), QStringList({"Not Set", "OFF", "ON"}));
    EXPECT_EQ(ComboItems(*page, 1042), QStringList({"on", "off"}));
    EXPECT_EQ(ComboItems(*page, 1041), QStringList({"Not Set", "NO", "YES"}));
    EXPECT_EQ(page->LabelOf(1042)->text(), "Bluetooth Open:");
    EXPECT_EQ(page->LabelOf(1009)->text(), "Error Hanldling:");
    EXPECT_EQ(ComboItems(*page, 1009), QStringList({"Ignore", "Print\"?\""}));
    EXPECT_EQ(page->ButtonCtrl(1208)->text(), "Print Test");

    // The automation panel of the Chinese template, with its own captions.
    EXPECT_EQ(page->ButtonCtrl(2117)->text(), "当日累计");
    // Under the English UI the automation panel keeps its Chinese captions. 2117 is present and
    // 2116 absent, and of 1290 to 1293 only 1292 is shown.
    EXPECT_EQ(page->GetDlgItem(2116), nullptr);
    EXPECT_NE(page->ListCtrl(1282), nullptr);
    EXPECT_FALSE(page->GetDlgItem(1292)->isHidden());
    for (int id : {1290, 1291, 1293})
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
    for (int id : {1292, 1297, 1305, 1295, 1296})
        EXPECT_TRUE(page->IsChecked(id)) << id;
    EXPECT_EQ(page->StaticCtrl(1321)->text(), "成功0台");
    // The table's width limit matches the 240 dots that CheckBitmapForDownload enforces above.
    EXPECT_EQ(page->Table().bitmapMaxWidth, 240);
    EXPECT_EQ(page->LabelOf(1211)->text(), "Save position:");
}

// --- Print test and Set against a fake printer ---

namespace {

// Unlike F12Page, COM3 here is a pty held by FakePrinter, so the bytes the page writes to COM3
// reach the fake printer and can be checked.
class F12Timed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The DOS device must exist before the page is made, because the port list is asserted
        // right after.
        ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
        page = MakeCreatedPage<CDialog_PortableF12>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3"}));
    }
    void TearDown() override
    {
        // Destroys the page before PageTest's TearDown runs and before the printer and tree
        // members go.
        page.reset();
        PageTest::TearDown();
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter com;
    std::unique_ptr<CDialog_PortableF12> page;
};

} // namespace

TEST_F(F12Timed, PrintTestIsSixLinesOf42Bytes)
{
    // Setting the black mark to ON shows that the print test ignores the settings.
    Choose(*page, 1019, 2); // whatever the other controls show
    BoxRecorder boxes;
    Click(*page, 1208);
    // Checking the size first stops a change in WidthTestLines from passing unnoticed: 6 lines of
    // 42 bytes make 252 bytes.
    const QByteArray expected = WidthTestLines(40, 3);
    ASSERT_EQ(expected.size(), 6 * 42);
    ExpectReceived(com, expected);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}

TEST_F(F12Timed, BluetoothSwitchedOffAfterOnlyItsItemsWereChosenSendsAnEmptyBatch)
{
    // Only Bluetooth items are chosen, and then the block is switched off, so no item is left. Set
    // still sends the 1B09 and 1B15 envelope around nothing and reports SetCompleted.
    Choose(*page, 1041, 2);
    Choose(*page, 1045, 1);
    Choose(*page, 1042, kOff);
    BoxRecorder boxes;
    Click(*page, 1030);
    ExpectReceived(com, QByteArray::fromHex("1B091B15"));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
}
