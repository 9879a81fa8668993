/*
 * Builds the H08 page's table and behaviour: SharedRow supplies the setting rows H08 and H26
 * share, HTable assembles the groups from a Variant, and H08Variant fills that Variant with H08's
 * values. The model kind steers defaults and the print test: KindDefaults resets the receipt
 * kind's combos and label switches, OnSelchangeModel enables the paper sensors for the receipt
 * kind only, and OnPrintTest runs either the frame's receipt test or a TSPL label described by
 * LabelTest. BuildSettings writes the head, the index items, the print-mode items and the tail in
 * that wire order and reports the batch's state.
 */
#include "pages/portable_label_h/CDialog_PortableH08.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

#include <utility>

using namespace frame;
using Page = CDialog_PortableH08;

namespace {

// The print mode's items: nothing, the receipt mode, the label mode.
constexpr int kReceiptMode = 1, kLabelMode = 2;

// The label kind's defaults with Default Settings ticked (H08's).
constexpr int kLabelSensitivity = 15, kReceiptSensitivity = 8;
constexpr int kLabelPaperLabel = 3; // "标签纸"

// The label switches whose texts the receipt kind leaves as they are.
constexpr int kLabelSwitches[] = {hseries::kGapSwitch, hseries::kWidthSwitch, hseries::kHeightSwitch,
                                  hseries::kReferenceSwitch, hseries::kDetectSwitch};
// The edits under those switches; the reference point has two of them (X and Y), so this list has
// six entries against five switches and the two lists do not pair up by position.
constexpr int kLabelTexts[] = {hseries::kGap,        hseries::kWidth,      hseries::kHeight,
                               hseries::kReferenceX, hseries::kReferenceY, hseries::kDetect};

} // namespace

ControlRow CDialog_PortableH08::SharedRow(int id)
{
    // One list serves both width combos, 1017 and 1026, so their items match index for index.
    const std::vector<const char*> widths{kNotSet, "56mm/448dot", "40mm/320dot", "30mm/200dot"};
    switch (id) {
    case 1010: // by the system locale (ModelDefaults)
        return Setting(1010, "语言:", WithNotSet(kNotSet, hseries::kLanguages), 0, 0, On::Language);
    case 1011:
        return Setting(1011, "字体:", WithNotSet(kNotSet, hseries::kFonts), 1, 0);
    case 1013:
        return Setting(1013, "打印浓度:", WithNotSet(kNotSet, hseries::kDensityLevels), 3, 0);
    case 1015:
        return Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220);
    case 1016:
    case 1036:
        // 1016 and 1036 take PosSetting's row unchanged, while 1019 and 1014 below override its
        // defaults.
        return PosSetting(id);
    case 1019:
        return PosSetting(1019).Defaults(1, 0);
    case 1018:
        return Setting(1018, "蜂鸣器:", {kNotSet, "禁止", "错误允许"}, 1, 0);
    case 1214:
        return Setting(1214, "缺纸重打:", {kNotSet, "禁止", "允许"}, 1, 0);
    case 1029:
        return Setting(1029, "切刀使能:", WithNotSet(kNotSet, hseries::kOffOn), 2, 0);
    // Given a default, never sent.
    case 1014:
        return PosSetting(1014).Defaults(0, 0);
    case 1017:
        return Setting(1017, "打印宽度:", widths, 1, 0);
    case 1025:
        return Setting(1025, "卡纸检测:", WithNotSet(kNotSet, hseries::kOffOn), 1, 0);
    // Neither a default nor an item.
    case 1026:
        return Combo(1026, "打印宽度:", widths);
    default:
        return {};
    }
}

// Order matters: v.leading comes first, then the shared groups in the fixed order below; the
// module default and each v.changed flag are applied over all of them, and the automation panel is
// added last.
PageTable CDialog_PortableH08::HTable(const Variant& v)
{
    // Three fixed rows (defaults and set, the print test with its digits-only count, the counter
    // reset) and then the hidden test rows appended after them.
    std::vector<std::vector<ControlRow>> buttons{
        DefaultsAndSetRow(),
        {Button(kPrintTest, "打印测试", On::PrintTest), Edit(hseries::kCount, "次数:").With(Digits)},
        {Button(kClearCounters, "清走纸距离", On::ClearCounters).With(ProductionOnly)},
    };
    for (std::vector<ControlRow>& row : hseries::HiddenTestRows())
        buttons.push_back(std::move(row));

    // The model kind at the left of the port combo.
    GroupRow port = PortTypeGroup(0);
    // The model kind goes at the front of the port group's first row, so it sits left of the port
    // combo in the same row; PortTypeGroup(0) must return at least one row for front() to be
    // valid.
    port.rows.front().insert(port.rows.front().begin(), hseries::ModelKindRow(On::Model));
    // The label geometry rows are appended to this group, so maker, model, date and geometry share
    // column 2.
    GroupRow label = hseries::MakerModelDateGroup(2, v.modelName);
    // The reference point's values under its switch, so that the third column keeps to a small
    // screen's width with room to spare.
    for (std::vector<ControlRow>& row : hseries::ReferenceValuesBelow(hseries::LabelRows(v.label)))
        label.rows.push_back(std::move(row));

    // Starting from a copy of v.leading puts a variant's own groups before the port panel.
    std::vector<GroupRow> groups = v.leading;
    // The groups are placed in a temporary vector so the loop can move each one into groups; a
    // braced list's elements could only be copied.
    for (GroupRow& g : std::vector<GroupRow>{
             std::move(port),
             TargetIpGroup(0),
             PcSerialGroup(0),
             NetParamsGroup(0, {.macModeCombo = 1264, .getCaption = "获取当前参数"}),
             BitmapGroup(0),
             PrinterSerialGroup(1),
             {0, "打印机设置", nullptr, 1, v.settings, {}},
             hseries::BluetoothBlock(2),
             std::move(label),
             {0, nullptr, nullptr, 2, std::move(buttons), {}},
         })
        groups.push_back(std::move(g));
    // The module: "I482E" with Default Settings.
    groups = WithControlChanged(std::move(groups), hseries::kBtModule, [](ControlRow& c) { c = c.Defaults(2, 0); });
    // Each entry adds its flags to the control with that id, wherever it appears, after the module
    // default has been set.
    for (const auto& [id, flags] : v.changed)
        groups = WithControlChanged(std::move(groups), id, [flags = flags](ControlRow& c) { c = c.With(flags); });

    // englishTemplate false, modelType 0, the test bitmap, the serial preset and the print-test
    // recipe are the same for every variant; the other fields come from v.
    return {
        .automationForm = v.automationForm,
        .templateId = v.templateId,
        .modelType = 0,
        .ports = v.ports,
        .testBitmap = R"(C:\Temp\Test58.bmp)",
        .englishTemplate = false,
        .enterKey = EnterKey::Flag,
        .btName = v.btName,
        .btStartsOn = true,
        .btBlockAlwaysLoaded = true,
        .defaultTestCount = QStringLiteral("1"),
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = hseries::Ids(v.panel),
        .printTest = {.signalCheck = PrintTestRecipe::Short,
                      .widthType = 1, // 32 columns
                      .lines = 5,
                      .pages = PrintTestRecipe::TestPages,
                      .cut = true,
                      .feed = true,
                      .drawer = true},
        .groups = WithAutomationPanel(std::move(groups), v.panel),
        .enableGroups = {hseries::ReferencePointGroup()},
    };
}

namespace {

// The settings rows follow the template's order, with the hidden rows last: they still exist and
// carry their defaults while the operator never sees them.
CDialog_PortableH08::Variant H08Variant()
{
    // Shared by the three sensitivity combos 1020, 1022 and 1024.
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);
    const auto row = &CDialog_PortableH08::SharedRow;
    return {
        .templateId = Page::IDD,
        .ports = PortsAll,
        .modelName = "H08",
        .btName = "H08 BT Printer",
        .label = {.width = "448"},
        .settings =
            {
                {row(1010)},
                {row(1011)},
                {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, hseries::kSensitivities), kLabelSensitivity, 0)},
                {row(1013)},
                {Setting(Page::kLabelWidth, "标签横向宽度:",
                         {kNotSet, "448点(56mm)", "320点(40mm)", "240点(30mm)", "200点(25mm)"}, 1, 0)},
                {row(1015)},
                {row(1016).With(Hidden)},
                {Setting(1064, "黑标位置:", {kNotSet, "正面", "反面"}, 1, 0)},
                {row(1019)},
                {Setting(1020, "黑标灵敏度:", lowMidHigh, 2, 0)},
                // The paper of each print mode, enabled while its mode is chosen.
                {Setting(hseries::kPrintMode, "打印模式:", {kNotSet, "票据模式(ESCPOS)", "标签模式(TSPL)"},
                         kLabelMode, 0, On::Page)},
                {Setting(Page::kReceiptPaper, "票据模式:", WithNotSet(kNotSet, hseries::kPaperTypes), 1, 0)},
                {Setting(Page::kLabelPaper, "标签模式:", WithNotSet(kNotSet, hseries::kPaperTypes), kLabelPaperLabel, 0)},
                {Setting(Page::kThirdPaper, "30mm:", WithNotSet(kNotSet, hseries::kPaperTypes), 1, 0).With(Hidden | Disabled)},
                // The receipt kind's sensors (ModelDefaults).
                {Setting(1021, "纸将尽传感器:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0)},
                {Setting(1022, "纸将尽灵敏度:", lowMidHigh, 0, 0)},
                {Setting(1023, "取纸传感器:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0)},
                {Setting(1024, "取纸灵敏度:", lowMidHigh, 0, 0)},
                {row(1036)},
                {Setting(1037, "打印速度:", {kNotSet, "150mm/s", "200mm/s", "220mm/s"}, 1, 0).With(Hidden)},
                {row(1214).With(Hidden)},
                {row(1029).With(Hidden)},
                {row(1014).With(Hidden)},
                {row(1017).With(Hidden)},
                {row(1018).With(Hidden)},
                {row(1025).With(Hidden)},
                {row(1026).With(Hidden)},
            },
        .panel = WithRunButtons(hseries::AutomationPanel({1301})),
        .automationForm = &automation::H08Form,
    };
}

} // namespace

// Initialised before main runs, so HTable and H08Variant are called during static initialisation.
const PageTable CDialog_PortableH08::kTable = CDialog_PortableH08::HTable(H08Variant());

// 34 letters per line in font 1.
const CDialog_PortableH08::LabelTest CDialog_PortableH08::kLabelTest{R"(C:\Temp\TestH08.bmp)", 34, 1};

CDialog_PortableH08::CDialog_PortableH08()
    : CDialog_PortableH08(kTable, kLabelTest)
{
}

// m_labelTest holds a reference, so the caller's LabelTest must live as long as the page, as
// static instances such as kLabelTest do.
CDialog_PortableH08::CDialog_PortableH08(const PageTable& table, const LabelTest& labelTest)
    : CModelPage(table)
    , m_labelTest(labelTest)
{
}

// Read from the model kind combo each time, so it follows the operator's current choice with no
// cached state.
bool CDialog_PortableH08::ReceiptKind() const
{
    return IndexOf(hseries::kModelKind) == hseries::kReceiptKind;
}

// c is withDefaults: true writes the receipt items, false writes 0 for them; in the receipt kind
// the label switches drop to 0 and their texts leave m_defaultTexts either way.
void CDialog_PortableH08::KindDefaults(bool c, std::initializer_list<IndexDefault> receiptDefaults)
{
    LocaleAndEditionDefaults(*this, c);
    // The cut offset's default text is set for both kinds, before the receipt-only branch returns.
    m_defaultTexts[kCutOffsetEdit] = QStringLiteral("0");
    if (!ReceiptKind())
        return;
    // Item 0 is the kNotSet entry at the head of each list, so an unchecked Default Settings
    // leaves these combos unset.
    m_defaults[hseries::kPrintMode] = c ? kReceiptMode : 0;
    for (const IndexDefault& d : receiptDefaults)
        m_defaults[d.id] = c ? d.index : 0;
    // The label switches go off; the texts stay as the operator left them.
    for (int id : kLabelSwitches)
        m_defaults[id] = 0;
    // Erasing rather than blanking leaves the operator's edits untouched when the defaults are
    // applied.
    for (int id : kLabelTexts)
        m_defaultTexts.erase(id);
}

// Example: receipt kind with Default Settings: 1012 gets item 8, the label-mode paper item 1 and
// the sensor combos 1021 to 1024 items 1, 2, 1, 2; without Default Settings each gets 0. The label
// kind keeps the table's defaults.
void CDialog_PortableH08::ModelDefaults(bool withDefaults)
{
    KindDefaults(withDefaults, {{1012, kReceiptSensitivity},
                                {kLabelPaper, 1}, // "普通纸"
                                {1021, 1},        // "关"
                                {1022, 2},        // "中"
                                {1023, 1},
                                {1024, 2}});
}

// init == 1 is the first call: the kind is set to receipt before the frame's pass, so the defaults
// it applies are the receipt kind's.
void CDialog_PortableH08::InitOrDefault(int init)
{
    if (init == 1)
        SetIndex(hseries::kModelKind, hseries::kReceiptKind);
    CModelPage::InitOrDefault(init);
    // Runs after the frame's pass, so the paper combos match the print mode the defaults have just
    // set.
    hseries::EnablePaperByPrintMode(*this);
}

// Every id other than the print mode goes to the frame's handler unchanged.
void CDialog_PortableH08::OnPageCommand(int id)
{
    if (id == hseries::kPrintMode)
        hseries::EnablePaperByPrintMode(*this); // the frame marks the change after it
    else
        CModelPage::OnPageCommand(id);
}

void CDialog_PortableH08::OnSelchangeModel()
{
    // The sensors are enabled before the frame's handler, which applies the kind's defaults.
    for (int id : kSensors)
        EnableControl(id, ReceiptKind());
    CModelPage::OnSelchangeModel();
    // "标签" and "票据" have no picture: the main window's is cleared.
    UpdateModelPicture(hseries::kModelKind);
}

void CDialog_PortableH08::OnPrintTest()
{
    if (ReceiptKind()) {
        RunPrintTest(Table().printTest);
        return;
    }
    // One label, whatever the count says; the count must be given all the same.
    if (!TestCountGiven() || !OpenSelectedPort())
        return;
    if (!RunSignalLineCheck(Table().printTest))
        return;
    SendLabelTest();
    m_port.ClosePort();
}

void CDialog_PortableH08::SendLabelTest()
{
    // Each line carries its CR LF inside the quotes, as the printer has always been sent them.
    const QString letters = QString(m_labelTest.letters, QLatin1Char('a')) + QStringLiteral("\r\n");
    // 17 glyphs then CR LF, a 19-character line.
    const QString glyphs = QString(17, QChar(u'思')) + QStringLiteral("\r\n");
    m_port.SendTsplCls();
    m_port.SendTsplBitmap(QString::fromLatin1(m_labelTest.picture));
    // Three letter rows 40 dots apart; the glyph rows continue at the same spacing from 320, so
    // the six lines run from y 200 to 400.
    for (int y : {200, 240, 280})
        m_port.SendTsplText(8, y, m_labelTest.letterFont, letters);
    for (int y : {320, 360, 400})
        m_port.SendTsplText(8, y, 1, glyphs); // "TSS24.BF2"
    // PRINT 1 is written as raw bytes with its own CR LF, not through a TSPL helper.
    m_port.SendData(QByteArray("PRINT 1\r\n"), REPLY_WRITE_ONLY, 0, &m_port.m_reply, 0, 0, 0);
}

CModelPage::InputCheck CDialog_PortableH08::ValidateSettingInputs(const PageState& s) const
{
    // The text rules follow the page's control ids from Ids(), so a page built on this one with
    // other ids is checked against its own controls.
    return hseries::CheckTexts(s, Ids());
}

void CDialog_PortableH08::AppendHead(const PageState& s, SettingBatch& b) const
{
    frame::AppendHead(s, b, m_modelType);
}

void CDialog_PortableH08::AppendTail(const PageState& s, SettingBatch& b) const
{
    // Fixed order: cutter through date, then the start position, then the label geometry.
    hseries::AppendCutterToMakerModelDate(s, b, m_modelType, Ids());
    hseries::AppendStartPosition(s, b);
    // The cut offset 1057/1058 stays hidden on "不设置": never sent.
    hseries::AppendLabelGeometry(s, b);
    // 1B 15 goes last; it closes the sequence that AppendHead opens with 1B 09.
    b.Raw({0x1B, 0x15});
}

// message is never set; failure comes only from the batch's own state through b.ok().
bool CDialog_PortableH08::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
    });
    // Index 0, the kNotSet item, sends nothing; the label width sits between the density and the
    // code page in the wire order.
    if (const int v = s.index(kLabelWidth); v > 0)
        b.AddSettingLabelWidth(v); // the index, the appender takes one off
    // 1015 goes only while its combo is enabled; the others go whenever an item other than kNotSet
    // is chosen.
    AppendIndexItems(s, b, {
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1064, &SettingBatch::AddSettingBlackMarkPosition},
        {1019, &SettingBatch::AddSettingBlackMark},
        {1020, &SettingBatch::AddSettingBlackMarkSensitivity},
    });
    // The items from the print mode through the reprint setting 1214, handled by the H-series
    // helper between the black-mark items and the tail.
    hseries::AppendPrintModeToReprint(s, b);
    AppendTail(s, b);
    return b.ok();
}
