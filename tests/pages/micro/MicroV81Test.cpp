// The V81 series page: its batches (snapshot in, bytes out, the golden table of every model's
// defaults), the model change (lists, shown controls, PC baud, defaults, picture), the start state
// in both editions and both languages, the port panel, and against fake printers the Set over NET,
// the counter reset, the print test over COM and LPT and the label test.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/micro/CDialog_MicroV81_V83.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"
#include "ui/CSpinButton.h"

#include <QLabel>

#include <map>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;
using Page = CDialog_MicroV81_V83;
using Lines = testsupport::TestParallelLines::State;

namespace {

// Indexes of the port entries in the order PortEntries reports them.
constexpr int kCom = 0, kUsb = 1, kNet = 2; // port entries: COM3, USB1, NET

// The golden table: "<model> <usb|com>: <hex>" per line.
std::map<std::string, QByteArray> GoldenTable(const QString& name)
{
    std::map<std::string, QByteArray> table;
    QFile file(FixturePath(name));
    // A failed open only records a failure, leaving an empty table that the callers' size or at()
    // checks then stop on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    // Lines starting with '#' and lines without a colon are skipped; the key is the text before
    // the first colon, such as "V83 usb", and fromHex skips the spaces of the hex after it; a
    // repeated key keeps its last line.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (line.startsWith('#') || colon < 0)
            continue;
        table[line.left(colon).toStdString()] = QByteArray::fromHex(line.mid(colon + 1));
    }
    return table;
}

class MicroV81Page : public PageTest {
protected:
    // Returns a page created after ForgetPorts; the caller owns it, so a test can rebuild pages
    // under different locales.
    std::unique_ptr<Page> Make()
    {
        ForgetPorts();
        auto page = std::make_unique<Page>();
        page->Create();
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch ---

TEST_F(MicroV81Page, DefaultBatchOfEveryModelMatchesTheGoldenTable)
{
    const std::map<std::string, QByteArray> golden = GoldenTable("microv81_defaults.hex");
    // Ten models times two port kinds.
    ASSERT_EQ(golden.size(), 20u);
    // Indexed by model number, so the order must follow the model combo and hold at least
    // kModelCount names.
    const char* const models[] = {"V81",     "V83",     "V84",   "V86",   "V87/V89",
                                  "V88/V92", "V90/V91", "V83MF", "V84MF", "V86MF"};
    for (int m = 0; m < Page::kModelCount; ++m) {
        // Passed as .after so each default batch is built with model m selected.
        const auto choose = [m](CModelPage& page) { Choose(page, Page::kModel, m); };
        for (const bool usb : {true, false}) {
            const std::string key = std::string(models[m]) + (usb ? " usb" : " com");
            SCOPED_TRACE(key);
            // The port entry and the port kind both follow usb, keeping the key's suffix and the
            // batch in step.
            const QByteArray batch = DefaultSettingsBatch<Page>(
                {.entry = usb ? kUsb : kCom, .portKind = usb ? PORT_USB : PORT_COM, .after = choose});
            // Checked first so at() below cannot throw on a missing key.
            ASSERT_EQ(golden.count(key), 1u);
            EXPECT_EQ(Hex(batch), Hex(golden.at(key)));
        }
    }
}

TEST_F(MicroV81Page, EachSettingGoesOutAsItsItemWhereTheModelSendsIt)
{
    Page page; // the batch needs no window
    // Forces the model index into the snapshot, since which items go out depends on the model.
    const auto on = [](Page::Model m, std::initializer_list<std::pair<int, int>> indexes,
                       std::initializer_list<std::pair<int, const char*>> texts = {}) {
        PageState s = Snapshot(PORT_USB, indexes, texts);
        s[Page::kModel].index = m;
        return s;
    };
    // A code page choice with its combo disabled, to show a disabled code page sends nothing.
    PageState codePageDisabled = on(Page::V83, {{1015, 3}});
    codePageDisabled[1015].enabled = false;
    // V88/V92 sends only the numbered black mark (1059) and V81 only the stepped one (1020); the
    // print mode goes out only on V90/V91; the cutter is sent even while V87/V89 hides it; start
    // position 300 = 0x12C sends only its low byte 2C; the last row lists ids from high to low,
    // yet the bytes keep the page's fixed order.
    ExpectItems(page, {
        {"nothing chosen", on(Page::V83, {}), ""},
        {"V88/V92 black mark 12", on(Page::V88_V92, {{1059, 13}}, {{1059, "12"}}), "1B3D0C"},
        {"V81 black mark high", on(Page::V81, {{1020, 3}}), "1B3D02"},
        {"V88/V92 ignores the stepped sensitivity", on(Page::V88_V92, {{1020, 3}}), ""},
        {"V81 ignores the numbered sensitivity", on(Page::V81, {{1059, 13}}, {{1059, "12"}}), ""},
        {"V90/V91 label mode", on(Page::V90_V91, {{1060, 2}}), "1B3F01"},
        {"V83 sends no print mode", on(Page::V83, {{1060, 2}}), ""},
        {"cut offset 0", on(Page::V83, {{1057, 1}}, {{1058, "0"}}), "1D2846040002000801"},
        {"cut offset 1.5", on(Page::V83, {{1057, 1}}, {{1058, "1.5"}}), "1D2846040002001401"},
        {"cutter off", on(Page::V83, {{1029, 1}}), "1B1900"},
        {"cutter kept on while V87/V89 hides it", on(Page::V87_V89, {{1029, 2}}), "1B1910"},
        {"paper jam on", on(Page::V83, {{1025, 2}}), "1B5901"},
        {"compatible commands on", on(Page::V88_V92, {{1215, 2}}), "1B F901"},
        {"black mark at the top", on(Page::V87_V89, {{1026, 2}}), "1B7301"},
        {"paper taken, keep printing", on(Page::V88_V92, {{1023, 3}}), "1B5402"},
        {"speed 250mm/s", on(Page::V88_V92, {{1037, 4}}), "1B1E03"},
        {"reprint allowed", on(Page::V83, {{1214, 2}}), "1B2A01"},
        {"start position 300 (low byte)", on(Page::V83, {{1049, 1}}, {{1053, "300"}}), "1B4F2C"},
        {"font 8×16", on(Page::V83, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"font 9×17", on(Page::V83, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"code page while enabled", on(Page::V83, {{1015, 3}}), "1B7402"},
        {"code page not while disabled", codePageDisabled, ""},
        {"factory date", on(Page::V83, {{1045, 1}}), "1B3C03303030"},
        {"in the wire order",
         on(Page::V90_V91,
            {{1060, 1}, {1057, 1}, {1049, 1}, {1044, 1}, {1043, 1}, {1029, 2}, {1214, 1}, {1037, 1}, {1036, 2},
             {1215, 1}, {1024, 1}, {1023, 1}, {1022, 3}, {1021, 2}, {1059, 1}, {1025, 1}, {1019, 2}, {1026, 1},
             {1018, 4}, {1017, 2}, {1016, 2}, {1014, 3}, {1013, 3}, {1012, 1}, {1011, 1}, {1010, 3}},
            {{1058, "2"}, {1053, "16"}, {1028, "M"}, {1027, "K"}, {1059, "0"}, {1011, "12×24"}}),
         "1B1602 1B2100 1B2800 1B FD02 1B1802 1B2B01 1B2001 1B1F03 1B7300 1B2201 1B5900 1B3D00 1B3501 1B5802 "
         "1B5400 1B5700 1B F900 1B6301 1B1E00 1B2A00 1B1910 1B1B014B 1B1C014D 1B4F10 1D2846040002001801 1B3F00"},
    });
}

TEST_F(MicroV81Page, CutOffsetsOutsideTheItemsRangeFailTheBuildAndTextsAreChecked)
{
    Page page;
    // Each out-of-range offset fails Build, and the reason quotes the offset text as typed.
    for (const char* offset : {"-40", "-33.5", "8159"}) {
        SCOPED_TRACE(offset);
        QString why;
        EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1057, 1}}, {{1058, offset}}), &why));
        EXPECT_EQ(why, platform::LoadStringId(sid::SettingValueOutOfRange).arg(offset));
    }
    // The manufacturer and the model each take 1-16 bytes, and only while switched on.
    const QString manufacturer = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    // collected concatenates the messages, manufacturer before model; "样例" repeated four times is
    // eight characters at two bytes each, plus "G" makes 17.
    const struct {
        const char* name;
        PageState s;
        QString collected;
    } cases[] = {
        {"both fit", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}}, {{1027, "Verano"}, {1028, "0123456789ABCDEF"}}), ""},
        {"both empty", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}}), manufacturer + model},
        {"17 bytes each", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}}, {{1027, "0123456789ABCDEFG"}, {1028, "样例样例样例样例G"}}),
         manufacturer + model},
        {"switched off", Snapshot(PORT_USB, {}, {{1027, ""}, {1028, "0123456789ABCDEFG"}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.ValidateSettingInputs(c.s).collected, c.collected);
    }
}

// --- Start state, model change and port panel ---

TEST_F(MicroV81Page, StartsOnV83WithTheLayoutsListsAndItsControls)
{
    // Plugs COM3 and USB1 before the page is created, so the entries include them ahead of NET.
    PlugComFileAndUsb(tree);
    auto page = Make();
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
    EXPECT_EQ(page->ComboCtrl(Page::kModel)->currentText(), "V83");
    // The mode combo sits at index 1 but is hidden on V83.
    EXPECT_EQ(page->IndexOf(Page::kMode), 1);
    EXPECT_TRUE(page->GetDlgItem(Page::kMode)->isHidden());
    for (int shown : {1020, 1029, 1049, 1053, 1209, 1202, 1289})
        EXPECT_FALSE(page->GetDlgItem(shown)->isHidden()) << shown;
    for (int hidden : {1059, 1026, 1215, 1060})
        EXPECT_TRUE(page->GetDlgItem(hidden)->isHidden()) << hidden;
    // The label of the print mode hides with its control and carries its id as object name.
    EXPECT_TRUE(page->LabelOf(1060)->isHidden());
    EXPECT_EQ(page->LabelOf(1060)->objectName(), "1321");
    EXPECT_EQ(ComboItems(*page, Page::kSpeed), QStringList({"不设置", "150mm/s", "200mm/s", "220mm/s"}));
    EXPECT_EQ(ComboItems(*page, Page::kFont), QStringList({"不设置", "12×24", "9×17", "8×16"}));
    EXPECT_EQ(ComboItems(*page, Page::kPrintWidth), QStringList({"不设置", "72mm/576Dot", "64mm/512Dot"}));
    // PC side 9600, NONE, 8, NONE; the count "20".
    EXPECT_EQ(page->IndexOf(1001), 3);
    EXPECT_EQ(page->IndexOf(1002), 0);
    EXPECT_EQ(page->IndexOf(1003), 1);
    EXPECT_EQ(page->IndexOf(1004), 0);
    EXPECT_EQ(page->EditCtrl(Page::kCount)->text(), "20");
    EXPECT_EQ(page->EditCtrl(Page::kOffset)->text(), "0");
    // No Bluetooth, no network parameters, no automation panel.
    for (int absent : {1042, 1218, 1229, 1230, 1050, 1282, 2123, 1039})
        EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
    // The dropdown width stays 0 until OnDropdownSetWidth sets it to 220.
    EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 0);
    page->OnDropdownSetWidth(1015);
    EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 220);
}

TEST_F(MicroV81Page, TheNotSetItemOfFontAndSpeedFollowsTheSystemLocale)
{
    const struct {
        int lcid;
        const char* notSet;
        int language; // the language default
    } cases[] = {{1033, "Not Set", 1}, {1028, "不設置", 3}, {2052, "不设置", 2}, {3076, "不设置", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        const Locale system(true, c.lcid);
        auto page = Make();
        EXPECT_EQ(page->ComboCtrl(Page::kFont)->itemText(0), c.notSet);
        EXPECT_EQ(page->ComboCtrl(Page::kSpeed)->itemText(0), c.notSet);
        // Refilling the lists on a model change keeps the same "Not Set" text.
        Choose(*page, Page::kModel, Page::V87_V89);
        EXPECT_EQ(page->ComboCtrl(Page::kSpeed)->itemText(0), c.notSet);
        EXPECT_EQ(page->ComboCtrl(Page::kFont)->itemText(0), c.notSet);
        // Default Settings picks the language for the system locale, and the code page is enabled
        // only when that index is 1.
        Click(*page, 1181);
        EXPECT_EQ(page->IndexOf(1010), c.language);
        EXPECT_EQ(page->GetDlgItem(1015)->isEnabled(), c.language == 1);
    }
}

TEST_F(MicroV81Page, EachModelBringsItsListsShownControlsBaudAndCaption)
{
    PlugComFileAndUsb(tree);
    // One page goes through all cases in turn, so each model change must undo what the model
    // before it showed or filled.
    auto page = Make();
    const QStringList plainTake{"不设置", "关", "开"};
    const QString caption = "清走纸距离与切刀次数";
    const struct {
        Page::Model model;
        QStringList speeds; // after "不设置"
        QStringList take;
        const char* width;
        int pcBaud;
        std::vector<int> shown;
        std::vector<int> hidden;
        QString caption;
    } cases[] = {
        {Page::V81, {"150mm/s", "200mm/s", "220mm/s"}, plainTake, "64mm/512Dot", 3, {1029, 1049, 1053, 1020, 1209},
         {1026, 1059, 1215, 1061, 1060}, caption},
        {Page::V87_V89, {"100mm/s", "120mm/s", "150mm/s"}, plainTake, "48mm/384Dot", 7, {1049, 1053, 1059, 1026, 1209},
         {1029, 1020, 1215, 1061, 1060}, caption},
        {Page::V88_V92, {"100mm/s", "150mm/s", "200mm/s", "250mm/s"}, {"不设置", "关", "开,不再打印", "开,继续打印"},
         "48mm/384Dot", 7, {1059, 1026, 1215, 1061}, {1029, 1049, 1053, 1020, 1209, 1060}, caption},
        {Page::V90_V91, {"100mm/s", "120mm/s", "150mm/s"}, plainTake, "48mm/384Dot", 7, {1029, 1049, 1053, 1059, 1209, 1060},
         {1026, 1020, 1215, 1061}, "清走纸距离与切刀次数(仅票据模式有效)"},
        {Page::V84MF, {"150mm/s", "200mm/s", "220mm/s"}, plainTake, "64mm/512Dot", 3, {1029, 1049, 1053, 1020, 1209},
         {1026, 1059, 1215, 1061, 1060}, caption},
        {Page::V86MF, {"150mm/s"}, plainTake, "64mm/512Dot", 3, {1049, 1053, 1020, 1026, 1209},
         {1029, 1059, 1215, 1061, 1060}, caption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Choose(*page, Page::kModel, c.model);
        EXPECT_EQ(ComboItems(*page, Page::kSpeed), QStringList({"不设置"}) + c.speeds);
        EXPECT_EQ(ComboItems(*page, Page::kTakeSensor), c.take);
        // Item 2 is the second width, the one that varies per model.
        EXPECT_EQ(page->ComboCtrl(Page::kPrintWidth)->itemText(2), c.width);
        // PC baud index 3 for V81, V84MF and V86MF, 7 for the others.
        EXPECT_EQ(page->IndexOf(1001), c.pcBaud);
        for (int id : c.shown)
            EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        for (int id : c.hidden)
            EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_EQ(page->ButtonCtrl(Page::kClearButton)->text(), c.caption);
        // Speed is greyed only on V86MF, whose list has a single speed.
        EXPECT_EQ(page->GetDlgItem(Page::kSpeed)->isEnabled(), c.model != Page::V86MF);
        // V81's font list lacks "8×16".
        EXPECT_EQ(ComboItems(*page, Page::kFont).size(), c.model == Page::V81 ? 3 : 4);
        // The near-end sensitivity and both paper-taken combos are greyed only on V81.
        for (int id : {1022, 1023, 1024})
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), c.model != Page::V81) << id;
        // Every model change resets these five to "不设置".
        for (int id : {Page::kSpeed, Page::kTakeSensor, Page::kCompatible, Page::kStartSwitch, Page::kFont})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
    }
}

TEST_F(MicroV81Page, ModelChangeWithDefaultSettingsLoadsThatModelsDefaults)
{
    PlugComFileAndUsb(tree);
    auto page = Make(); // COM3 selected
    // Without Default Settings the model changes no setting but its lists.
    Choose(*page, Page::kModel, Page::V87_V89);
    EXPECT_EQ(page->IndexOf(1005), 0);

    // Default Settings loads V87/V89's defaults, since that model is selected.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1005)->currentText(), "115200");
    EXPECT_EQ(page->ComboCtrl(Page::kSpeed)->currentText(), "150mm/s");
    EXPECT_EQ(page->ComboCtrl(Page::kBlackMarkValue)->currentText(), "6");
    // While Default Settings is on, each model change reloads that model's defaults.
    Choose(*page, Page::kModel, Page::V83);
    EXPECT_EQ(page->ComboCtrl(1005)->currentText(), "9600");
    Choose(*page, Page::kModel, Page::V90_V91);
    EXPECT_EQ(page->ComboCtrl(1005)->currentText(), "115200");
    EXPECT_EQ(page->ComboCtrl(Page::kBlackMarkValue)->currentText(), "10");
    EXPECT_EQ(page->ComboCtrl(Page::kPrintMode)->currentText(), "标签模式");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "V90/V91");

    // V81: no "8×16", the sensitivities of near-end and taken paper "不设置" and greyed.
    Choose(*page, Page::kModel, Page::V81);
    EXPECT_EQ(ComboItems(*page, Page::kFont), QStringList({"不设置", "12×24", "9×17"}));
    EXPECT_EQ(page->ComboCtrl(Page::kFont)->currentText(), "12×24");
    for (int id : {1022, 1024}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // The paper-taken sensor is greyed too, its index unchecked.
    EXPECT_FALSE(page->GetDlgItem(1023)->isEnabled());

    // V86MF: only "150mm/s", greyed, and no speed by default.
    Choose(*page, Page::kModel, Page::V86MF);
    EXPECT_EQ(ComboItems(*page, Page::kSpeed), QStringList({"不设置", "150mm/s"}));
    EXPECT_FALSE(page->GetDlgItem(Page::kSpeed)->isEnabled());
    EXPECT_EQ(page->IndexOf(Page::kSpeed), 0);
    EXPECT_EQ(page->ComboCtrl(1021)->currentText(), "开");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "V86");
    // The snapshot of the page as it stands builds without failure.
    const std::optional<QByteArray> batch = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(batch);
    // 1B1E opens the speed item (see "speed 250mm/s"), so V86MF sends no speed.
    EXPECT_FALSE(batch->contains(QByteArray::fromHex("1B1E")));
}

TEST_F(MicroV81Page, V88V92InCompatibleModeGreysTheBitmapButtons)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    const int buttons[] = {1031, 1032, 1033};
    Choose(*page, Page::kModel, Page::V88_V92);
    EXPECT_FALSE(page->GetDlgItem(Page::kMode)->isHidden());
    // V88/V92 shows the mode combo and starts in compatible mode.
    ASSERT_EQ(page->ComboCtrl(Page::kMode)->currentText(), "兼容模式");
    for (int id : buttons)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, Page::kMode, 0); // "普通模式"
    for (int id : buttons)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // The mode changes the buttons only and never counts as chosen.
    EXPECT_FALSE(page->IsChosen(Page::kMode)); // nothing is sent for it
    Choose(*page, Page::kMode, 1);
    for (int id : buttons)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    // Another model: Browse and Print usable, Download only with a bitmap loaded; the mode does
    // not matter there.
    Choose(*page, Page::kModel, Page::V83);
    EXPECT_TRUE(page->GetDlgItem(1031)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1033)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());
    // The mode combo is hidden on V83, so the index is set and the handler called directly to show
    // the mode no longer greys Browse.
    page->SetIndex(Page::kMode, 1);
    page->OnSelchangeMode();
    EXPECT_TRUE(page->GetDlgItem(1031)->isEnabled());
}

TEST_F(MicroV81Page, EveryModelChangeAsksTheMainWindowForThatModelsPicture)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    // Records each picture the page asks the main window for.
    ModelPictureRecorder mainWindow;
    QStringList expected;
    // V81 comes twice, so a repeated model still asks again.
    for (int m : {Page::V87_V89, Page::V81, Page::V88_V92, Page::V86MF, Page::V81}) {
        Choose(*page, Page::kModel, m);
        // The picture request carries the combo's text, series suffix included.
        expected << page->ComboCtrl(Page::kModel)->currentText();
    }
    EXPECT_EQ(mainWindow.pictures, expected);
    EXPECT_EQ(expected.front(), "V87/V89系列");
}

TEST_F(MicroV81Page, CounterResetButtonIsProductionOnlyUntilAModelIsChosen)
{
    PlugComFileAndUsb(tree);
    // The page is created outside the production edition, then the flag is set.
    theApp.m_bProductionEdition = 0;
    auto page = Make();
    theApp.m_bProductionEdition = 1;
    // The button keeps the visibility it got at creation until a model change looks at the edition
    // again.
    EXPECT_TRUE(page->GetDlgItem(Page::kClearButton)->isHidden());
    Choose(*page, Page::kModel, Page::V83);
    EXPECT_FALSE(page->GetDlgItem(Page::kClearButton)->isHidden());
}

TEST_F(MicroV81Page, AddressStaysTheDefaultAndDisabledForEveryEntry)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    EXPECT_EQ(page->IpCtrl(1217)->Text(), page->m_port.m_defaultIp);
    // kNet is visited again to show coming back to NET changes nothing.
    for (int entry : {kNet, kUsb, kCom, kNet}) {
        SCOPED_TRACE(entry);
        Choose(*page, 1000, entry);
        EXPECT_FALSE(page->GetDlgItem(1217)->isEnabled());
        // The 1197 widget is shown only on the COM entry.
        EXPECT_EQ(page->findChild<QWidget*>("1197")->isHidden(), entry != kCom);
        // The device baud 1005 is usable only on COM.
        EXPECT_EQ(page->GetDlgItem(1005)->isEnabled(), entry == kCom);
    }
}

TEST_F(MicroV81Page, BothLayoutsHaveEveryControlWithReadableLabels)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        const struct {
            int id;
            const char* zh;
            const char* en;
        } labels[] = {
            {Page::kModel, "机型:", "Model:"},
            {1020, "黑标灵敏度:", "Black Mark Sensitivity:"},
            {1059, "黑标灵敏度:", "Black Mark Sensitivity:"},
            {1021, "纸将尽传感器:", "Paper Near End Sensor:"},
            {1023, "未取纸传感器:", "Paper Taken Sensor:"},
            {1025, "卡纸检测:", "Paper Jam Check:"},
            {1026, "黑标位置:", "Black Mark Position:"},
            {1029, "切刀使能:", "Cutter Enable:"},
            {1017, "打印宽度:", "Print Width:"},
            {1037, "打印速度:", "Print Speed:"},
            {1214, "缺纸重打:", "RePrint After Lack Paper:"},
            {1215, "兼容友商指令:", "Compatible Commands:"},
            {1049, "起始打印位置:", "Start Position:"},
            {1057, "切纸偏移量(mm):", "Cut Offset(mm):"},
            {1060, "打印模式:", "Print Mode:"},
            {Page::kCount, "次数:", "Times:"},
        };
        for (const auto& l : labels)
            EXPECT_EQ(page->LabelOf(l.id)->text(), chinese ? l.zh : l.en) << l.id;
        EXPECT_EQ(page->ButtonCtrl(1209)->text(), chinese ? "星柜标签纸打印测试" : "Customer Label Test");
        EXPECT_EQ(page->ComboCtrl(Page::kMode)->itemText(1), chinese ? "兼容模式" : "Compatible Mode");
        EXPECT_EQ(page->ComboCtrl(Page::kModel)->itemText(4), chinese ? "V87/V89系列" : "V87/V89 Series");
        // The label statics carry their ids.
        for (const auto& [control, label] : {std::pair{1026, 1319}, std::pair{1029, 1320}, std::pair{1060, 1321}, std::pair{1215, 1333},
                                        std::pair{1049, 1334}})
            EXPECT_EQ(page->LabelOf(control)->objectName(), QString::number(label)) << control;
        // The paper-taken items are Chinese in every language.
        EXPECT_EQ(ComboItems(*page, Page::kTakeSensor), QStringList({"不设置", "关", "开"}));
    }
}

// --- Against fake printers ---

namespace {

class MicroV81Timed : public ComUsbPageTest<Page> {
protected:
    // Three entries show COM3 and USB1 plugged alongside NET.
    void Make(int entry)
    {
        MakePage(entry);
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
    }
};

} // namespace

TEST_F(MicroV81Timed, SetOverNetReachesThePrinterAtTheAddressControlsAddress)
{
    FakePrinter net;
    // ListenTcp returns the bound port, asserted equal to the one asked for.
    ASSERT_EQ(net.ListenTcp("127.0.5.1", 9100), 9100);
    Make(kNet);
    // Set after Make, so the page's default address is replaced by the test's own listener.
    page->IpCtrl(1217)->SetText("127.0.5.1"); // the test's own printer in the default's place
    Click(*page, 1181);
    // The NET Set sends the same bytes as V83's USB default batch.
    const QByteArray golden = GoldenTable("microv81_defaults.hex").at("V83 usb");
    const QString done = platform::LoadStringId(sid::SetCompleted);
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({done}));
        ExpectReceived(net, golden);
        ExpectIdle(*page);
    }

    // A printer that hangs up when the batch arrives: the Set ends at the read, the port closed,
    // and the next Set connects again.
    net.ClearRecords();
    // Closes the connection once, on the first chunk containing 1B15.
    net.AddRule({.match = QByteArray::fromHex("1B15"), .action = FakePrinter::Rule::Close, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    // Two Sets: one meets the hang-up, the other a normal printer; each shows one box and ends
    // idle.
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(set);
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        ExpectIdle(*page);
    }
    // Two connections show each Set opens its own.
    EXPECT_EQ(net.Connections(), 2); // since the records were cleared
    // Each Set delivers the whole batch, so the hang-up comes only after the last byte is
    // received.
    EXPECT_EQ(net.Received(), golden + golden);
    EXPECT_TRUE(com.Received().isEmpty());
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(MicroV81Timed, CutOffsetOutOfRangeIsRefusedWithNothingOpened)
{
    Make(kCom);
    Click(*page, 1181);
    // The offset switch on, so the offset text is checked.
    Choose(*page, Page::kOffsetSwitch, 1);
    Type(*page, Page::kOffset, "-40");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SettingValueOutOfRange).arg("-40")}));
    // Nothing arrives within 500 ms: the check refuses the Set before the port is opened.
    EXPECT_FALSE(com.WaitForReceived(1, 500));
    ExpectIdle(*page);

    // The spin moves the offset by half millimetres: back into range.
    auto* spin = page->findChild<CSpinButton*>("1289");
    ASSERT_NE(spin, nullptr);
    Type(*page, Page::kOffset, "1.5");
    // One step up from 1.5 gives "2.0", written with one decimal.
    spin->Step(CSpinButton::kUp);
    EXPECT_EQ(page->EditCtrl(Page::kOffset)->text(), "2.0");
    spin->Step(CSpinButton::kDown);
    spin->Step(CSpinButton::kDown);
    EXPECT_EQ(page->EditCtrl(Page::kOffset)->text(), "1.0");
    // A step value that is neither up nor down leaves the text unchanged.
    spin->Step(2);
    EXPECT_EQ(page->EditCtrl(Page::kOffset)->text(), "1.0");
}

TEST_F(MicroV81Timed, CounterResetSendsTheTwelveBytesAloneAndReports)
{
    Make(kCom);
    // The twelve bytes are sent with nothing else, and the reply picks the success or the failure
    // text.
    ExpectReplyReported(*page, com, Page::kClearButton, "1D 67 30 00 14 00 1D 67 30 00 32 00",
                        "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
}

TEST_F(MicroV81Timed, PrintTestOverComChecksTheLinesThenPrintsTheReceipt)
{
    Make(kCom);
    // Count 2 is the case recorded in the COM print test fixture.
    Type(*page, Page::kCount, "2");
    BoxRecorder boxes; // none expected
    Click(*page, 1208);
    ExpectReceived(com, ReadFixture("microv81_print_test_com.hex"));
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);

    com.ClearRecords();
    // An empty count is refused with a box before anything is written to COM.
    Type(*page, Page::kCount, "");
    Click(*page, 1208);
    // The recorder is reused; the first run made no box, so only this one is listed.
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_FALSE(com.WaitForReceived(1, 500));
    ExpectIdle(*page);
}

TEST_F(MicroV81Timed, LabelTestButtonRunsTheCustomerLabelTest)
{
    Make(kUsb);
    // A status reply of 08 to the query, reported as a communication failure.
    usb.ReplyTo(QByteArray::fromHex("100401"), QByteArray::fromHex("08")); // paper out
    BoxRecorder boxes;
    Click(*page, Page::kLabelTestButton);
    EXPECT_EQ(boxes.Texts(), QStringList({"通信失败！"}));
    // Only the status query was sent; the label itself never went out.
    ExpectReceived(usb, QByteArray::fromHex("100401"));
    // The mute flag is back at 0 once the test is over.
    EXPECT_EQ(g_bMuteReceiveNotify.load(), 0);
    ExpectIdle(*page);
}

namespace {

class MicroV81LptTimed : public ParallelLinesTest {
protected:
    void TearDown() override
    {
        page.reset();
        ParallelLinesTest::TearDown();
    }

    // Scales the waits of this fixture's timed steps.
    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<Page> page;
};

} // namespace

TEST_F(MicroV81LptTimed, PrintTestOverLptPrintsOnlyAfterTheSignalLinesPass)
{
    const QString fifo = tree.ScratchPath("lpt1.fifo");
    ASSERT_TRUE(printer.OpenFifo(fifo));
    // The fifo is presented as LPT1, so the page's port list offers LPT1 and NET.
    ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
    page = std::make_unique<Page>();
    page->Create();
    ASSERT_EQ(PortEntries(*page), QStringList({"LPT1", "NET"}));
    Type(*page, Page::kCount, "2");
    const QByteArray whole = ReadFixture("microv81_print_test_com.hex");
    // The line check bytes come first in the receipt fixture, asserted so the failure cases can
    // expect them alone.
    const QByteArray check = QByteArray::fromHex("1D6733001403");
    ASSERT_TRUE(whole.startsWith(check));

    // Busy, Paper End and Error each come: the port is opened again and the receipt printed.
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, true)});
    {
        BoxRecorder boxes;
        Click(*page, 1208);
        ExpectReceived(printer, whole);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }

    const struct {
        const char* name;
        std::vector<uint8_t> statuses;
        int text;
    } failures[] = {
        {"no Paper End", {Lines::Lines(true, false, false), Lines::Lines(false, false, false)}, sid::PaperEndLineFailed},
        {"no Error",
         {Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, false)},
         sid::ErrorLineFailed},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // The printer lives across cases, so its records are cleared before each one.
        printer.ClearRecords();
        SetStatuses(f.statuses);
        BoxRecorder boxes;
        Click(*page, 1208);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(f.text)}));
        // Only the check bytes arrive; the receipt is never printed.
        ExpectReceived(printer, check);
        ExpectIdle(*page);
    }
}
