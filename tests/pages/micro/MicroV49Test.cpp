// The V49 page: its batch (snapshot in, bytes out, golden transcripts), the range checks of the
// auto feed and the fixed line spacing, its defaults and enable pairs, its two layouts (the
// font type or the code-table editor), and the Set and the print test against fake printers behind
// ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV49.h"
#include "pages/micro/CMyModalDialog.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/UnexpectedDialogs.h"

#include <QLabel>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

using V49 = CDialog_MicroV49;

class MicroV49Page : public PageTest {
protected:
    // Make calls ForgetPorts first and Create last, so the caller gets a page whose controls
    // exist. The layout loop calls it once per language and gets a fresh page each time.
    std::unique_ptr<V49> Make()
    {
        ForgetPorts();
        auto page = std::make_unique<V49>();
        page->Create();
        return page;
    }

    // Each test of this fixture starts under the Chinese layout with LCID 2052. A test that needs
    // the other layout builds its own Locale before calling Make.
    const Locale locale{true, 2052};
    // PlugComFileAndUsb is given this device tree, and the page then lists COM3 and USB1 as its
    // two port entries.
    DeviceFixture tree;
};

// A snapshot with the auto feed and the fixed line spacing as given (index, text).
PageState Numbers(int autoFeed, const char* wait, const char* distance, int spacingSwitch, const char* spacing)
{
    // The combo values are indexes: for auto feed 1 is 关闭 and 2 is 开启, and 0 leaves a switch
    // unchosen. The three texts go into the wait, distance and spacing edits. The port is USB, so
    // no serial item appears in the output.
    return Snapshot(PORT_USB, {{V49::kAutoFeed, autoFeed}, {V49::kLineSpacingSwitch, spacingSwitch}},
                    {{V49::kWaitTime, wait}, {V49::kFeedDistance, distance}, {V49::kLineSpacing, spacing}});
}

} // namespace

// --- The batch ---

TEST_F(MicroV49Page, DefaultSettingsGiveTheGoldenBatches)
{
    // COM3 and USB1 (no NET on a micro page); the Chinese layout.
    EXPECT_EQ(Hex(DefaultSettingsBatch<V49>({.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB})),
              Hex(ReadFixture("microv49_default_usb_1033.hex")));
    // This starts true. If the after callback never ran, the EXPECT_FALSE at the end would fail,
    // so the check proves the callback ran.
    bool codePageEnabled = true;
    EXPECT_EQ(Hex(DefaultSettingsBatch<V49>({.lcid = 2052,
                                             .entry = 0,
                                             .entries = 2,
                                             .after = [&](CModelPage& page) {
                                                 // The callback runs on the built page after Default
                                                 // Settings. Under 2052 the language lands on a value
                                                 // that leaves the code page greyed.
                                                 codePageEnabled = page.GetDlgItem(V49::kCodePage)->isEnabled();
                                             }})),
              Hex(ReadFixture("microv49_default_com_2052.hex")));
    EXPECT_FALSE(codePageEnabled);
}

// Each row gives a snapshot and the hex expected; spaces only separate items. Rows show index
// mappings: power level 1 gives 04 and 2..5 give 00..03; code page 1 gives FE and n gives n-2 (48
// gives 0x2E). Fixed direction 1, 2 and 3 give 02, 00 and 01. Auto feed numbers go out as their
// low byte: 150 gives 0x96, and "abc" gives 0.
TEST_F(MicroV49Page, EachSettingGoesOutAsItsItem)
{
    // ExpectItems only builds bytes from snapshots, so the page never gets Create.
    V49 page; // the batch needs no window
    PageState codePageDisabled = Snapshot(PORT_USB, {{V49::kCodePage, 1}});
    // A chosen code page whose snapshot marks it disabled must produce no item. The row below
    // expects an empty batch.
    codePageDisabled[V49::kCodePage].enabled = false;
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"serial over COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BF"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font 9×17", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"paper sensor high", Snapshot(PORT_USB, {{1012, 3}}), "1B2802"},
        {"density low", Snapshot(PORT_USB, {{1014, 1}}), "1BFD00"},
        {"instruction set ESC/POS", Snapshot(PORT_USB, {{1015, 1}}), "1B1800"},
        {"instruction set of other makers 2", Snapshot(PORT_USB, {{1015, 4}}), "1B1803"},
        {"code page 无", Snapshot(PORT_USB, {{V49::kCodePage, 1}}), "1B74FE"},
        {"code page CP437", Snapshot(PORT_USB, {{V49::kCodePage, 2}}), "1B7400"},
        {"code page CP856", Snapshot(PORT_USB, {{V49::kCodePage, 48}}), "1B742E"},
        {"code page while disabled", codePageDisabled, ""},
        {"power level 0级", Snapshot(PORT_USB, {{V49::kPowerLevel, 1}}), "1B3604"},
        {"power level 1级(最低)", Snapshot(PORT_USB, {{V49::kPowerLevel, 2}}), "1B3600"},
        {"power level 4级", Snapshot(PORT_USB, {{V49::kPowerLevel, 5}}), "1B3603"},
        {"paper test 关闭", Snapshot(PORT_USB, {{1019, 1}}), "1B3400"},
        {"movement APS ELM215", Snapshot(PORT_USB, {{V49::kMovement, 1}}), "1B1900"},
        {"font type 字高3MM", Snapshot(PORT_USB, {{V49::kFontType, 2}}), "1B5001"},
        {"auto feed 关闭 ignores its numbers", Numbers(1, "25", "40", 0, ""), "1B3800"},
        {"auto feed 开启 with 25 and 40", Numbers(2, "25", "40", 0, ""), "1B3801 1B2D19 1B2E28"},
        {"auto feed numbers as read, low byte", Numbers(2, "150", "abc", 0, ""), "1B3801 1B2D96 1B2E00"},
        {"magnification 8倍", Snapshot(PORT_USB, {{1022, 9}, {1023, 2}}), "1B2F08 1B3001"},
        {"line spacing 开启 with 80", Numbers(0, "", "", 2, "80"), "1B310150"},
        {"line spacing 关闭 sends 0", Numbers(0, "", "", 1, "80"), "1B310000"},
        {"fixed direction 关闭", Snapshot(PORT_USB, {{V49::kFixDirection, 1}}), "1B3202"},
        {"fixed direction 正向", Snapshot(PORT_USB, {{V49::kFixDirection, 2}}), "1B3200"},
        {"fixed direction 反向", Snapshot(PORT_USB, {{V49::kFixDirection, 3}}), "1B3201"},
        {"pilot lamp 兼容V59", Snapshot(PORT_USB, {{1026, 1}}), "1B3300"},
        // The English layout's extra combos are never part of the settings.
        {"English-only combos", Snapshot(PORT_USB, {{1018, 3}, {1020, 2}, {1037, 1}}), ""},
    });
}

// The limits are inclusive: wait time 100, distance 50, spacing 160. Zero and non-numeric text
// pass, while a negative wait fails. A switch set to 关闭 skips the check of its number entirely.
TEST_F(MicroV49Page, RangeChecksCollectTheirMessages)
{
    V49 page;
    const QString wait = platform::LoadStringId(sid::WaitTimeRange);
    const QString distance = platform::LoadStringId(sid::FeedDistanceRange);
    const QString spacing = platform::LoadStringId(sid::FixLineSpacingRange);
    // Every message ends in CRLF, so the three concatenated in the "all three" case read as one
    // line each. The order of concatenation is wait, distance, spacing.
    ASSERT_TRUE(wait.endsWith("\r\n"));
    const struct {
        const char* name;
        PageState s;
        QString collected;
    } cases[] = {
        {"the limits", Numbers(2, "100", "50", 2, "160"), ""},
        {"zero and text that is no number", Numbers(2, "0", "abc", 2, "x"), ""},
        {"wait time 150", Numbers(2, "150", "10", 0, ""), wait},
        {"negative wait time", Numbers(2, "-1", "10", 0, ""), wait},
        {"distance 51", Numbers(2, "10", "51", 0, ""), distance},
        {"spacing 161", Numbers(0, "", "", 2, "161"), spacing},
        {"all three, in order", Numbers(2, "101", "51", 2, "200"), wait + distance + spacing},
        {"switches on 关闭 check nothing", Numbers(1, "999", "999", 1, "999"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only collected messages are expected here; the always list must stay empty in every
        // case.
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.s);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}

// --- Defaults, enable pairs, layouts ---

TEST_F(MicroV49Page, NumberEditsKeepTheirTextsAndFollowTheirSwitchesAtOpen)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    const int edits[] = {V49::kWaitTime, V49::kFeedDistance, V49::kLineSpacing};
    // After a fresh page and after each Default Settings, the texts are 10, 10 and 0, and all
    // three edits are greyed whatever their switches were.
    const auto expectDefaults = [&] {
        EXPECT_EQ(page->EditCtrl(V49::kWaitTime)->text(), "10");
        EXPECT_EQ(page->EditCtrl(V49::kFeedDistance)->text(), "10");
        EXPECT_EQ(page->EditCtrl(V49::kLineSpacing)->text(), "0");
        for (int id : edits)
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    };
    expectDefaults();
    // The count edit keeps its own default of 20 and no switch greys it, so it sits outside
    // expectDefaults.
    EXPECT_EQ(page->EditCtrl(V49::kCount)->text(), "20");

    // Auto feed 开启 enables exactly its two edits; the spacing edit follows only its own switch.
    Choose(*page, V49::kAutoFeed, 2);
    EXPECT_TRUE(page->GetDlgItem(V49::kWaitTime)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(V49::kFeedDistance)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(V49::kLineSpacing)->isEnabled());
    Choose(*page, V49::kLineSpacingSwitch, 2);
    EXPECT_TRUE(page->GetDlgItem(V49::kLineSpacing)->isEnabled());
    // An edited number counts its switch as chosen.
    Type(*page, V49::kWaitTime, "12");
    EXPECT_TRUE(page->IsChosen(V49::kAutoFeed));
    // Setting the switch back to 关闭 greys the wait edit again, even though its text was edited.
    Choose(*page, V49::kAutoFeed, 1);
    EXPECT_FALSE(page->GetDlgItem(V49::kWaitTime)->isEnabled());

    // Default Settings: the same texts, greyed, whichever way it is ticked.
    Type(*page, V49::kLineSpacing, "33");
    // 1181 is the Default Settings button. This first pass runs with the spacing switch still on
    // and 33 typed into its edit.
    Click(*page, 1181);
    expectDefaults();
    Choose(*page, V49::kLineSpacingSwitch, 2);
    Type(*page, V49::kLineSpacing, "33");
    // The edited spacing is marked red. Default Settings must clear that mark along with the text.
    EXPECT_TRUE(Red(page->GetDlgItem(V49::kLineSpacing)));
    Click(*page, 1181);
    expectDefaults();
}

TEST_F(MicroV49Page, CodePageFollowsTheLanguageAndBothListsDropWide)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    // The list holds 49 items: 不设置, then 无, then the code pages up to CP856 at index 48. Some
    // items keep trailing spaces, and the comparisons include them.
    const QStringList items = ComboItems(*page, V49::kCodePage);
    ASSERT_EQ(items.size(), 49);
    EXPECT_EQ(items[0], "不设置");
    EXPECT_EQ(items[1], "无");
    EXPECT_EQ(items[2], "CP437 [U.S.A., Standard Europe]");
    EXPECT_EQ(items[12], "Iran ");
    EXPECT_EQ(items[25], "ISO-8859-1 [West Europe]      ");
    EXPECT_EQ(items[48], "CP856");
    EXPECT_EQ(page->RowOf(V49::kCodePage)->dropWidth, 220);
    EXPECT_EQ(page->IndexOf(V49::kCodePage), 0);
    EXPECT_FALSE(page->GetDlgItem(V49::kCodePage)->isEnabled());
    // The sequence leaves index 1 and comes back, then goes to 0. This checks that the code page
    // is enabled again and greyed again, not only once: only language index 1 enables it.
    for (int language : {1, 2, 3, 4, 1, 0}) {
        SCOPED_TRACE(language);
        Choose(*page, V49::kLanguage, language);
        EXPECT_EQ(page->GetDlgItem(V49::kCodePage)->isEnabled(), language == 1);
    }
    // Default Settings on locale 2052: "简体中文", the code page on "无" but greyed.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(V49::kLanguage), 2);
    EXPECT_EQ(page->IndexOf(V49::kCodePage), 1);
    EXPECT_FALSE(page->GetDlgItem(V49::kCodePage)->isEnabled());
}

TEST_F(MicroV49Page, EachLayoutHasItsOwn1036AndTheEnglishOneItsUnsentCombos)
{
    PlugComFileAndUsb(tree);
    // Each pass builds its page under its own Locale, so every check below runs under both
    // layouts.
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        // Both layouts: the count edit, the bitmap panel, the number edits.
        for (int id : {V49::kCount, 1034, 1211, 1031, 1032, 1033, V49::kWaitTime, V49::kLineSpacing, V49::kMovement})
            EXPECT_FALSE(page->GetDlgItem(id) == nullptr || page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_EQ(page->LabelOf(1023)->text(), chinese ? "固定纵向放大倍数:" : "Fix Vertical Manification:");
        EXPECT_EQ(page->ComboCtrl(V49::kMovement)->itemText(2), "TP205");
        // The count label is Chinese even under the English layout.
        EXPECT_EQ(page->LabelOf(V49::kCount)->text(), "次数:");

        // These three combos exist only in the English layout. Under Chinese they are neither
        // controls nor entries in the snapshot.
        const int englishOnly[] = {V49::kCompatibility, V49::kPaperNearEnd, V49::kEnglishFontType};
        const PageState s = page->TakeSnapshot();
        for (int id : englishOnly) {
            EXPECT_EQ(page->ComboCtrl(id) != nullptr, !chinese) << id;
            EXPECT_EQ(s.has(id), !chinese) << id;
        }
        if (chinese) {
            EXPECT_EQ(page->LabelOf(V49::kFontType)->text(), "字型选择:");
            EXPECT_EQ(ComboItems(*page, V49::kFontType), QStringList({"不设置", "标准字型", "字高3MM"}));
            EXPECT_EQ(page->ButtonCtrl(V49::kCodeTableButton), nullptr); // no way to the editor
            continue;
        }
        EXPECT_EQ(page->ComboCtrl(V49::kFontType), nullptr);
        EXPECT_EQ(page->ButtonCtrl(V49::kCodeTableButton)->text(), "Download Code Table");
        EXPECT_EQ(page->LabelOf(V49::kCompatibility)->text(), "Stylus Compatible:");
        EXPECT_EQ(page->ComboCtrl(V49::kCompatibility)->count(), 8);
        EXPECT_EQ(page->RowOf(V49::kCompatibility)->dropWidth, 200);
        EXPECT_EQ(ComboItems(*page, V49::kPaperNearEnd), QStringList({"Not Set", "Close", "Open"}));
        EXPECT_EQ(page->LabelOf(V49::kEnglishFontType)->text(), "FontType:");
        EXPECT_EQ(ComboItems(*page, V49::kEnglishFontType), QStringList({"不设置", "标准字型", "字高3MM"}));

        // Chosen or not, they are never marked and never sent.
        Click(*page, 1181);
        const QByteArray defaults = Build(*page, page->TakeSnapshot()).value_or(QByteArray());
        for (int id : englishOnly) {
            Choose(*page, id, 2);
            EXPECT_FALSE(page->IsChosen(id)) << id;
            EXPECT_FALSE(Red(page->GetDlgItem(id))) << id;
        }
        EXPECT_EQ(Hex(Build(*page, page->TakeSnapshot()).value_or(QByteArray())), Hex(defaults));
        // 1B 50 is the font type item, which the Chinese font type combo sends at index 2. The
        // English font type combo never produces it.
        EXPECT_FALSE(defaults.contains(QByteArray("\x1B\x50", 2)));

        // The button opens the character-table editor with this page as its owner.
        bool opened = false;
        // The handler records the dialog's type and rejects it, so Click returns instead of
        // waiting on a modal editor.
        platform::SetDialogHandler([&](QDialog& dialog) {
            opened = qobject_cast<CMyModalDialog*>(&dialog) != nullptr;
            return static_cast<int>(QDialog::Rejected);
        });
        Click(*page, V49::kCodeTableButton);
        // After the one expected editor, any other dialog that was shown fails the test.
        testsupport::FailUnexpectedDialogs();
        EXPECT_TRUE(opened);
    }
}

// --- Set and print test against fake printers ---

namespace {

// theApp.m_bSkipValidation is application-wide state that these tests clear. TearDown sets it back
// to 1 so the next test starts with the bypass on.
class MicroV49Timed : public ComUsbPageTest<V49> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest<V49>::TearDown();
    }
};

} // namespace

TEST_F(MicroV49Timed, ARangeMessageStopsTheSetUnlessTheBypassFlagIsSet)
{
    // Entry 0 is COM3, so the Set goes to the com fake printer.
    MakePage(0);
    Click(*page, 1181);
    Choose(*page, V49::kAutoFeed, 2);
    Type(*page, V49::kWaitTime, "150");
    const QByteArray golden = ReadFixture("microv49_default_com_2052.hex");

    // With the flag clear, the wait time of 150 (limit 100) produces its range message. The page
    // returns to idle, and the port is never opened.
    theApp.m_bSkipValidation = 0;
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::WaitTimeRange)}));
        ExpectIdle(*page);
    }
    EXPECT_TRUE(com.Received().isEmpty()); // no port opened

    // With the flag set, the same settings are sent. The expected bytes are the golden defaults
    // with the auto feed 关闭 item replaced by 开启, followed by wait 0x96 (150) and distance 0x0A
    // (the default 10).
    theApp.m_bSkipValidation = 1;
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    QByteArray expected = golden;
    expected.replace(QByteArray("\x1B\x38\x00", 3), QByteArray("\x1B\x38\x01\x1B\x2D\x96\x1B\x2E\x0A", 9));
    ExpectReceived(com, expected);
    ExpectIdle(*page);
}

TEST_F(MicroV49Timed, PrintTestSendsTenLinesThenTheNumberedPagesWithoutCut)
{
    // Entry 1 is USB1, so the print test goes to the usb fake printer.
    MakePage(1);
    Type(*page, V49::kCount, "3");
    BoxRecorder boxes;
    Click(*page, 1208);
    // A line is 16 two-byte glyphs plus CRLF, 32 + 2 = 34 bytes. The letter line is 32 letters
    // plus CRLF, also 34 bytes.
    const QByteArray glyphLine = QByteArray("\xCB\xBC").repeated(16) + "\r\n";
    const QByteArray letterLine = QByteArray(32, 'a') + "\r\n";
    ASSERT_EQ(glyphLine.size(), 34);
    // Five glyph lines then five letter lines make the ten lines. Each of the three pages follows
    // as ten spaces, "<n>", CRLF and the OK texts. No cut bytes come between the pages.
    QByteArray expected = glyphLine.repeated(5) + letterLine.repeated(5);
    for (int i = 1; i <= 3; ++i)
        expected += "          <" + QByteArray::number(i) + ">\r\nPrint Test OK..." +
                    QByteArray::fromHex("B4F2D3A1B2E2CAD4CDA8B9FD") + "\r\n";
    ExpectReceived(usb, expected);
    // A successful print test shows no message box.
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);

    // An empty count starts nothing.
    usb.ClearRecords();
    // The page from the first run is reused. Clearing the count must be refused with
    // TestCountEmpty before anything is written to USB.
    Type(*page, V49::kCount, "");
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::TestCountEmpty)}));
    EXPECT_TRUE(usb.Received().isEmpty());
}
