/*
 * Settings page for the K71, K79 and K95 printers. K71Table builds the static table once, with
 * both models' control sets; ShowModelSet then shows one set and hides the other as the model
 * chooser 1025 stands. BuildSettings reads the page state and writes the chosen model's items into
 * one 1B 09 … 1B 15 batch. The rest are page commands routed through OnPageCommand: the work-mode
 * offset preset, the print-mode paper widths, the label test, and the K79/K95 provisioning tools.
 * Among those tools, the font upgrade runs on a worker behind the wait box and reports its percent
 * through timer 3.
 */
#include "pages/portable_label_k/CDialog_PortableK71.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "pages/portable_label_k/KSeriesItems.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "ui/CDialog_Wait.h"
#include "ui/ProgramResources.h"

#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

using namespace frame;

namespace {

// The K60 page's ids for the model chooser, the work mode, its note and the offset, which this
// page uses unchanged.
constexpr int kModelChooser = CDialog_PortableK60::kModel;
constexpr int kWorkMode = CDialog_PortableK60::kWorkMode;
constexpr int kWorkModeNote = CDialog_PortableK60::kWorkModeNote;
constexpr int kOffset = CDialog_PortableK60::kOffset;

// The controls of the two sets (their labels go with them). The paper-type rows and the mark-width
// row stay; the controls in them take turns.
constexpr int kK71Set[] = {1011, 1014, 1016, 1017, 1020, 1055, 1021, 1019, 1022, 1053, 1037};
// The K79/K95 counterparts of kK71Set, shown exactly when kK71Set is hidden; hiding a control
// leaves its selection, and BuildSettings skips the hidden set by model.
constexpr int kK79Set[] = {1058, 1059, 1026, 1056, 1057, 1060, 1061, 1371, 1062, 1063, 1346};
// The provisioning rows of K79 and K95, and the asset number of K79 alone.
constexpr int kSerialRow[] = {1367, 1212, 1368, 1297, 1298, 1332};
// Shown only while K79 is chosen; K95 shares the serial row but not this one.
constexpr int kAssetRow[] = {1373, 1203};
// The font browse and upgrade buttons, shown and also enabled only off K71.
constexpr int kUpgradeButtons[] = {1347, 1366};
// The labels of the paper-type rows.
constexpr int kFirstPaperRow = 1350;
constexpr int kSecondPaperRow = 1351;

// The offset that a work mode presets, as the offset item's text; the other modes preset none.
struct OffsetPreset {
    int workMode;
    const char* offset;
};
// Looked up by WorkModeOffset, which matches the text against kseries::kOffsetSteps. Each work
// mode appears at most once, so the first match is the only one.
constexpr OffsetPreset kOffsetPresets[] = {
    {1, "0.5"}, {4, "3"}, {5, "9"}, {20, "3"}, {23, "3"}, {25, "9"}, {26, "0.5"}, {27, "3"}, {31, "9"},
};

// Runs during static initialisation, to build kTable.
PageTable K71Table()
{
    const std::vector<const char*> paperTypes = WithNotSet(kNotSet, kseries::kPaperTypes);
    const std::vector<const char*> densities = WithNotSet(kNotSet, kseries::kDensityLevels);

    // The serial parameters stay in the page, hidden and disabled.
    std::vector<GroupRow> groups = kseries::UsbPortGroups();
    // The chooser's three items follow ModelIndex (K71 0, K79 1, K95 2), and SelectedModel and
    // BuildSettings read its index as that enum.
    groups.push_back({0,
                      "机型选择",
                      nullptr,
                      0,
                      {{Combo(kModelChooser, "机型:", {"K71", "K79", "K95"}, On::Model)}},
                      {}});
    // Rows 1350/1351 name the paper widths of K71 and the paper kinds of K79/K95.
    groups.push_back({CDialog_PortableK71::kPaperTypeGroup,
                      "纸类型",
                      nullptr,
                      0,
                      {
                          {Static(kFirstPaperRow, "80mm:"), Setting(1019, nullptr, paperTypes, 1, 0).Named("80mm:"),
                           Setting(CDialog_PortableK71::kStandardWidth, nullptr, {"不设置", "80mm", "58mm"}, 1, 0)
                               .Named("普通纸:")},
                          {Static(kSecondPaperRow, "58mm:"), Setting(1022, nullptr, paperTypes, 1, 0).Named("58mm:"),
                           Setting(CDialog_PortableK71::kLabelWidth, nullptr, {"不设置", "80mm", "58mm", "40mm"}, 1, 0)
                               .Named("标签纸:")},
                          {Setting(1023, "44mm:", paperTypes, 0, 0).With(Hidden)},
                      },
                      {}});
    // Shown only for K71 (ShowModelSet).
    groups.push_back(CDialog_PortableK71::EinkGroup());
    // Shown only for K79/K95. The path edit is disabled, so its text comes only from
    // OnBrowseFontFile.
    groups.push_back({CDialog_PortableK71::kFontUpgradeGroup,
                      "矢量字体升级",
                      nullptr,
                      0,
                      {{Edit(CDialog_PortableK71::kFontPath).With(Disabled).Named("矢量字体升级"),
                        Button(CDialog_PortableK71::kFontBrowse, "浏览", On::Page),
                        Button(CDialog_PortableK71::kFontUpgrade, "升级", On::Page)}},
                      {}});

    // Defaults: item index with Default Settings checked, then without.
    groups.push_back(
        {0,
         nullptr,
         nullptr,
         1,
         {
             // The language default follows the system locale (ModelDefaults).
             {kseries::SettingRow(1010)},
             {kseries::SettingRow(1015)},
             {Setting(1011, "字体:", WithNotSet(kNotSet, kseries::kFonts), 1, 0)},
             {Setting(1058, "字体:", {"不设置", "12×24", "9×17", "8×16"}, 1, 0)},
             {kseries::SettingRow(1013)},
             {kseries::SettingRow(1014)},
             {Setting(1059, "纸传感器灵敏度:", densities, 2, 0)},
             {kseries::SettingRow(1016).LabelId(1361)},
             {kseries::SettingRow(1017).LabelId(1358)},
             {kseries::SettingRow(1020).LabelId(1359)},
             {kseries::SettingRow(1055).LabelId(1360)},
             {kseries::SettingRow(1021)},
             {Setting(CDialog_PortableK71::kPrintMode, "打印模式:", {"不设置", "标准模式", "标签模式"}, 1, 0, On::Page)},
             // One row for both models' mark width; the K79/K95 texts are not marked when edited.
             {Static(1362, "标记实际宽度:"), Switch(1053, nullptr, 1037, 1, 0).Named("标记实际宽度:"),
              TextSetting(1037, 1053, "40"), Switch(1062, nullptr, 1063, 1, 0).Named("标记实际宽度:"),
              TextSetting(1063, 1062, "24", On::None), Static(1363, "dot")},
             {Switch(1060, "起始打印位置:", 1061, 1, 0).LabelId(1370), TextSetting(1061, 1060, "92", On::None),
              Static(1371, "dot")},
             {Setting(1346, "矢量字体设置:", {"不设置", "关闭", "开启"}, 1, 0).LabelId(1364)},
             {kseries::SettingRow(1036)},
             {kseries::SettingRow(CDialog_PortableK60::kCpclCompat)},
             {kseries::SettingRow(1054)},
             {kseries::ReprintRow()},
             // The marking of the work mode follows its preset (OnSelchangeWorkMode).
             kseries::WorkModeRow(),
             {kseries::SettingRow(kOffset)},
         },
         {}});

    // The provisioning tools of K79 and K95 under the printer's identity.
    // The model name's default is the selected model's (ModelDefaults).
    GroupRow maker = kseries::MakerModelDateGroup(2);
    using K = CDialog_PortableK71;
    // The serial row's controls are all in kSerialRow, so the whole row is hidden for K71.
    maker.rows.push_back({Edit(K::kSerialNumber, "序列号:").LabelId(1369), Button(K::kSerialPlus, "十", On::Page),
                          Button(K::kSerialMinus, "一", On::Page)});
    // The two boxes exclude each other (OnCheckAutoIncrement/OnCheckAutoDecrement) and choose how
    // OnSetSerialNumber steps the number after a write.
    maker.rows.push_back({Check(K::kAutoIncrement, "递增", On::Page), Check(K::kAutoDecrement, "递减", On::Page),
                          Button(K::kSetSerialNumber, "序列号设置", On::Page)});
    // The asset row is in kAssetRow and is shown for K79 only.
    maker.rows.push_back(
        {Edit(K::kAssetNumber, "资产编号:").LabelId(1372), Button(K::kSetAssetNumber, "设置", On::Page)});
    groups.push_back(std::move(maker));
    groups.push_back(kseries::BluetoothBlock(2));
    // The receipt test reads the paper width 1304 and the count. The label test goes through
    // OnPageCommand to OnLabelPrintTest.
    groups.push_back({0,
                      nullptr,
                      nullptr,
                      2,
                      {
                          DefaultsAndSetRow(),
                          // The paper width only chooses the test's line width.
                          {Button(1208, "票据打印测试", On::PrintTest),
                           Setting(CDialog_PortableK60::kPaperWidth, "纸宽", {"80mm", "58mm"}, 0, 0, On::None),
                           Edit(CDialog_PortableK60::kCount, "次数:").With(Digits)},
                          {Button(CDialog_PortableK71::kLabelTest, "标签打印测试", On::Page),
                           Button(1202, "清除走纸距离", On::ClearPaperDistance).With(ProductionOnly)},
                      },
                      {}});
    groups.push_back(BitmapGroup(2));

    // The K pages' table, on USB only.
    PageTable table = kseries::Table(CDialog_PortableK71::IDD, false, CDialog_PortableK71::kModels[0].btName,
                                     std::move(groups));
    // Only USB is offered; the serial groups that stay in the table are hidden in OnInitDialog.
    table.ports = PortsUsb;
    // Switched off by the operator, the line's texts go.
    table.enableGroups = {{.switchId = CDialog_PortableK71::kEinkSwitch,
                           .controls = {CDialog_PortableK71::kEinkRow, CDialog_PortableK71::kEinkX,
                                        CDialog_PortableK71::kEinkY, CDialog_PortableK71::kEinkContent},
                           .emptyEditsAtZero = true}};
    return table;
}

} // namespace

// Defined above kTable on purpose. K71Table reads kModels[0].btName while kTable is initialised,
// and within one file static objects are initialised in order of definition.
const CDialog_PortableK60::Model CDialog_PortableK71::kModels[3] = {
    {"K71", "KX-K71", "K71 BT Printer"},
    {"K79", "KX-K79", "K79 BT Printer"},
    {"K95", "KX-K95", "K95 BT Printer"},
};
const PageTable CDialog_PortableK71::kTable = K71Table();

// Every instance shares the one static table.
CDialog_PortableK71::CDialog_PortableK71()
    : CModelPage(kTable)
{
}

GroupRow CDialog_PortableK71::EinkGroup()
{
    // The switch is no setting: Default Settings leaves it.
    return {kEinkGroup,
            "墨水屏显示设置",
            nullptr,
            0,
            {
                {Combo(kEinkSwitch, "墨水屏设置:", {"不设置", "设置"}, On::EnableGroup).LabelId(1353)},
                {Edit(kEinkRow, "行序号:").LabelId(1354)},
                {Edit(kEinkX, "X:").LabelId(1355)},
                {Edit(kEinkY, "Y:").LabelId(1356)},
                {Edit(kEinkContent, "显示内容:").LabelId(1357)},
            },
            {}};
}

// Any index other than K79 or K95 counts as K71; an index of -1, with nothing chosen, also gives
// K71.
int CDialog_PortableK71::SelectedModel() const
{
    const int i = IndexOf(kModelChooser);
    return i == K79 || i == K95 ? i : K71;
}

// The serial groups are hidden after the frame's OnInitDialog has set up the controls. The frame's
// result is returned unchanged.
bool CDialog_PortableK71::OnInitDialog()
{
    const bool done = CModelPage::OnInitDialog();
    kseries::HideSerialGroups(*this);
    return done;
}

// On init 1 the chooser is put on K71 and the e-ink switch on "不设置" before the frame's
// InitOrDefault runs, so the frame finds them already set. The set, the print-mode widths and the
// work-mode note are then brought in line with the values the frame left.
void CDialog_PortableK71::InitOrDefault(int init)
{
    if (init == 1) {
        SetIndex(kModelChooser, K71);
        SetIndex(kEinkSwitch, 0);
    }
    CModelPage::InitOrDefault(init);
    ShowModelSet();
    ApplyPrintMode();
    ShowControl(kWorkModeNote, IndexOf(kWorkMode) > 0);
}

// The model name text is the selected model's only with Default Settings checked; otherwise it is
// empty. For K95 the manufacturer switch 1043 and the model-name switch 1044 (the switches of 1027
// and 1028 in ValidateSettingInputs) default to 0, so neither item is sent.
void CDialog_PortableK71::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    const int model = SelectedModel();
    m_defaultTexts[1028] = withDefaults ? Text(kModels[model].modelName) : QString();
    if (model == K95) {
        m_defaults[1043] = 0;
        m_defaults[1044] = 0;
    }
}

// Same pattern as ModelDefaults for the Bluetooth block. Only K95 overrides the switches; the
// other models keep the frame's switch defaults.
void CDialog_PortableK71::BtBlockDefaults(bool withDefaults)
{
    const FrameIds& ids = Ids();
    const int model = SelectedModel();
    m_defaultTexts[ids.btName] = withDefaults ? Text(kModels[model].btName) : QString();
    if (model == K95) {
        m_defaults[ids.btNameSwitch] = 0;
        m_defaults[ids.btPinSwitch] = 0;
    }
}

// The serial row is only hidden, not disabled, while the upgrade buttons are both hidden and
// disabled. The e-ink and font-upgrade groups are switched as whole groups.
void CDialog_PortableK71::ShowModelSet()
{
    const int model = SelectedModel();
    const bool k71 = model == K71;
    for (int id : kK71Set)
        ShowControl(id, k71);
    for (int id : kK79Set)
        ShowControl(id, !k71);
    ShowGroup(kEinkGroup, k71);
    ShowGroup(kFontUpgradeGroup, !k71);
    SetWindowText(kFirstPaperRow, Text(k71 ? "80mm:" : "普通纸:"));
    SetWindowText(kSecondPaperRow, Text(k71 ? "58mm:" : "标签纸:"));
    for (int id : kUpgradeButtons) {
        ShowControl(id, !k71);
        EnableControl(id, !k71);
    }
    for (int id : kSerialRow)
        ShowControl(id, !k71);
    for (int id : kAssetRow)
        ShowControl(id, model == K79);
}

// The control set is switched before the frame's OnSelchangeModel runs.
void CDialog_PortableK71::OnSelchangeModel()
{
    ShowModelSet();
    CModelPage::OnSelchangeModel();
}

// Mode 0 puts both widths back on "不设置". Modes 1 and 2 leave the disabled width's index as it is,
// but BuildSettings reads only the width of the chosen mode.
void CDialog_PortableK71::ApplyPrintMode()
{
    const int mode = IndexOf(kPrintMode); // 1 "标准模式", 2 "标签模式"
    EnableControl(kStandardWidth, mode == 1);
    EnableControl(kLabelWidth, mode == 2);
    if (mode == 0) {
        SetIndex(kStandardWidth, 0);
        SetIndex(kLabelWidth, 0);
    }
}

void CDialog_PortableK71::OnSelchangePrintMode()
{
    ApplyPrintMode();
}

// Worked example: work mode 4 presets "3". If "3" is the third entry of kOffsetSteps (i = 2), the
// result is item 3, one past the step because item 0 is "不设置". A mode not in kOffsetPresets gives
// 0.
int CDialog_PortableK71::WorkModeOffset(int workMode)
{
    for (const OffsetPreset& preset : kOffsetPresets) {
        if (preset.workMode != workMode)
            continue;
        for (std::size_t i = 0; i < std::size(kseries::kOffsetSteps); ++i)
            if (std::strcmp(kseries::kOffsetSteps[i], preset.offset) == 0)
                return static_cast<int>(i) + 1;
    }
    return 0;
}

// Static, so any K page with controls 1049, 1335 and 1050 can call it with itself.
void CDialog_PortableK71::OnSelchangeWorkMode(CModelPage& page)
{
    const int mode = page.IndexOf(kWorkMode);
    // The printer needs 20 seconds to apply a preset; the page adds no wait of its own.
    page.ShowControl(kWorkModeNote, mode > 0);
    // A mode without a preset, or "不设置", puts the offset back on 0 and so clears any offset chosen
    // earlier.
    page.SetIndex(kOffset, WorkModeOffset(mode));
}

// Ids that are not listed here are ignored.
void CDialog_PortableK71::OnPageCommand(int id)
{
    switch (id) {
    case kWorkMode:
        OnSelchangeWorkMode(*this);
        break;
    case kPrintMode:
        OnSelchangePrintMode();
        break;
    case kLabelTest:
        OnLabelPrintTest();
        break;
    case kFontBrowse:
        OnBrowseFontFile();
        break;
    case kFontUpgrade:
        OnUpgradeFont();
        break;
    case kSerialPlus:
        IncrementSerialNumber();
        break;
    case kSerialMinus:
        DecrementSerialNumber();
        break;
    case kAutoIncrement:
        OnCheckAutoIncrement();
        break;
    case kAutoDecrement:
        OnCheckAutoDecrement();
        break;
    case kSetSerialNumber:
        OnSetSerialNumber();
        break;
    case kSetAssetNumber:
        OnSetAssetNumber();
        break;
    default:
        break;
    }
}

// Forwards to ui::LoadTxtResource. Because the method is virtual, a subclass can supply other
// bytes.
bool CDialog_PortableK71::LoadTxtResource(int id, QByteArray& text)
{
    return ui::LoadTxtResource(id, text);
}

// Forwards to ui::LoadBinaryResource; virtual for the same reason as LoadTxtResource.
bool CDialog_PortableK71::LoadBinaryResource(int id, QByteArray& data)
{
    return ui::LoadBinaryResource(id, data);
}

// K95 takes the binary sample, K71 and K79 the text one. A load failure is reported before any
// port is opened. An absent resource loads as true but leaves the label empty; that case is caught
// only after the port is open, so it closes the port before reporting the wrong length.
void CDialog_PortableK71::OnLabelPrintTest()
{
    m_strMessage.clear();
    QByteArray label;
    const bool loaded =
        SelectedModel() == K95 ? LoadBinaryResource(kBinaryLabel, label) : LoadTxtResource(kTxtLabel, label);
    if (!loaded) {
        ShowPlainMessage(platform::LoadStringId(sid::LabelResourceLoadFailed));
        return;
    }
    UpdateData(true);
    if (!OpenSelectedPort())
        return;
    if (label.isEmpty()) {
        m_port.ClosePort();
        ShowPlainMessage(platform::LoadStringId(sid::LabelDataLengthWrong));
        return;
    }
    // One write, no reply awaited: the label itself shows the result.
    const bool sent = m_port.SendData(label, REPLY_DEFAULT, 0, &m_strMessage, 0, 0, 0);
    // The port is closed whether or not the send succeeded, and before any message is shown.
    m_port.ClosePort();
    if (!sent)
        ShowPlainMessage(platform::LoadStringId(sid::LabelSendFailed).arg(1));
}

// Every failed check adds its message to check.collected, so one press can report several problems
// at once. The e-ink checks apply only while switch 1018 is past "不设置".
CModelPage::InputCheck CDialog_PortableK71::ValidateSettingInputs(const PageState& s) const
{
    const FrameIds& ids = Ids();
    InputCheck check;
    CheckLengths(s,
                 {
                     {ids.btNameSwitch, ids.btName, 1, 20, sid::BtNameLength},
                     {ids.btPinSwitch, ids.btPin, 1, 10, sid::BtPasswordLength},
                     {1043, 1027, 1, 16, sid::ManufacturerLength},
                     {1044, 1028, 1, CDialog_PortableK60::kModelNameBytes, sid::PrinterTypeLength},
                     {ids.btClassSwitch, ids.btClass, 6, 6, sid::BtDeviceTypeLength},
                 },
                 check);
    if (s.index(kEinkSwitch) > 0) {
        const QString row = s.text(kEinkRow);
        // The row must be 0 or kEinkMaxRow (1). An empty text is rejected before it reaches
        // DecimalValue.
        if (row.isEmpty() || DecimalValue(row) > kEinkMaxRow)
            check.collected += platform::LoadStringId(sid::EpaperRowInvalid);
        if (s.text(kEinkX).isEmpty() || s.text(kEinkY).isEmpty())
            check.collected += platform::LoadStringId(sid::EpaperXYEmpty);
        if (LengthOutside(s.text(kEinkContent), 1, kEinkMaxContentBytes))
            check.collected += platform::LoadStringId(sid::EpaperContentLength);
    }
    return check;
}

// The model is read from the state snapshot s rather than from the dialog. As in SelectedModel,
// any index other than K79 or K95 counts as K71. The items are written in a fixed wire order
// between the opening 1B 09 and the closing 1B 15.
bool CDialog_PortableK71::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const int model = s.index(kModelChooser);
    const bool k71 = model != K79 && model != K95;
    b.Raw({0x1B, 0x09});
    AppendIndexItems(s, b, {
        {1010, &SettingBatch::AddSettingLanguage},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
    });
    // Each set has its own font combo, but both are sent with kFontModelType 24.
    const int font = k71 ? 1011 : 1058;
    if (s.index(font) > 0)
        b.AddSettingFont(s.text(font), 0, kFontModelType);
    AppendIndexItems(s, b, {{1013, &SettingBatch::AddSettingDensity}});
    // The combos of the set the model hides are not read.
    if (k71) {
        // The sensitivities send the number shown, which is the item's index.
        if (const int v = s.index(1014); v > 0)
            b.AddSettingPaperSensitivity(v);
        if (const int v = s.index(1016); v > 0)
            b.AddSettingBlackMarkSensitivity(v);
        kseries::AppendPaperAndLabel(s, b);
        if (s.index(kEinkSwitch) > 0)
            b.AddSettingEpaper(DecimalValue(s.text(kEinkRow)), DecimalValue(s.text(kEinkX)),
                               DecimalValue(s.text(kEinkY)), s.text(kEinkContent));
        AppendIndexItems(s, b, {{1055, &SettingBatch::AddSettingBlackMarkPosition}});
        if (s.index(1053) > 0)
            b.AddSettingMarkWidth(s.text(1037));
    } else {
        // The K79/K95 paper sensitivity, 1059, which defaults to item 2. Like 1014, it sends its
        // index.
        if (const int v = s.index(1059); v > 0)
            b.AddSettingPaperSensitivity(v);
        AppendIndexItems(s, b, {{kPrintMode, &SettingBatch::AddSettingPrintMode}});
        // The paper width of the chosen print mode (1B FB n).
        const int mode = s.index(kPrintMode);
        // Worked example: mode 1 with 1056 on "58mm" (index 2) sends 1B FB 01; mode 2 with 1057 on
        // "40mm" (index 3) sends 1B FB 02. "不设置" (index 0) sends nothing.
        const int width = mode == 1 ? s.index(kStandardWidth) : mode == 2 ? s.index(kLabelWidth) : 0;
        if (width > 0)
            b.Raw({0x1B, 0xFB, static_cast<uint8_t>(width - 1)});
        // Vector font off 0, on 1 (1B FC n).
        if (const int v = s.index(1346); v > 0)
            b.Raw({0x1B, 0xFC, static_cast<uint8_t>(v - 1)});
        // The start position is sent as the text of 1061 while its switch 1060 is on.
        if (s.index(1060) > 0)
            b.AddSettingStartPosition(s.text(1061));
        if (s.index(1062) > 0)
            b.AddSettingMarkWidth(s.text(1063));
    }
    AppendIndexItems(s, b, {
        {1036, &SettingBatch::AddSettingPrintDirection},
        {CDialog_PortableK60::kCpclCompat, &SettingBatch::AddSettingCpclCompat},
        {1041, &SettingBatch::AddSettingBtAuth},
    });
    const FrameIds& ids = Ids();
    if (s.index(ids.btNameSwitch) > 0)
        b.AddSettingBtName(s.text(ids.btName), 0, m_modelType);
    if (s.index(ids.btPinSwitch) > 0)
        b.AddSettingBtPassword(s.text(ids.btPin), 0, m_modelType);
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(ids.btClassSwitch) > 0)
        b.AddSettingBtClass(s.text(ids.btClass), 0, m_modelType);
    // The pause comes first, then the item with the index less one: "不设置" is 0 and is skipped, and
    // item 1 sends 0.
    if (const int v = s.index(1054); v > 0) {
        b.AddPause(CDialog_PortableK60::kPowerOffPauseMs);
        b.AddSettingAutoPowerOff(v - 1);
    }
    // The factory date from the date control 1275, sent only while its switch 1048 is on.
    if (s.index(1048) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingReprintAfterPaperOut},
        {kWorkMode, &SettingBatch::AddSettingWorkMode},
        {kOffset, &SettingBatch::AddSettingOffsetStep},
    });
    // The batch's own state decides the result.
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// --- The provisioning tools ---

namespace {
// The serial number steps on at most its last four characters.
constexpr qsizetype kSteppedChars = 4;
} // namespace

// Worked example: "A19999" has first = 2, and positions 2..5 all roll to '0', giving "A10000" with
// no growth because first is not 0. "99" has first = 0 and becomes "100". Any character other than
// '9' is raised by one code point, so 'A' steps to 'B'. An empty text comes back empty.
QString CDialog_PortableK71::Incremented(const QString& number)
{
    QString n = number;
    const qsizetype first = n.size() - std::min(kSteppedChars, n.size());
    for (qsizetype i = n.size() - 1; i >= first; --i) {
        if (n[i] != QLatin1Char('9')) {
            n[i] = QChar(n[i].unicode() + 1);
            return n;
        }
        n[i] = QLatin1Char('0');
    }
    // All of them rolled over: only a text that has no character before them grows.
    return first == 0 && !n.isEmpty() ? QLatin1Char('1') + n : n;
}

// Worked example: "A10000" rolls positions 2..5 ('0' each) to '9', giving "A19999". "0000" has
// first = 0, so the unchanged input is returned. Any character other than '0' is lowered by one
// code point.
QString CDialog_PortableK71::Decremented(const QString& number)
{
    QString n = number;
    const qsizetype first = n.size() - std::min(kSteppedChars, n.size());
    for (qsizetype i = n.size() - 1; i >= first; --i) {
        if (n[i] != QLatin1Char('0')) {
            n[i] = QChar(n[i].unicode() - 1);
            return n;
        }
        n[i] = QLatin1Char('9');
    }
    // All of them were "0": with nothing before them nothing goes below zero.
    return first == 0 ? number : n;
}

// A missing edit control steps an empty text, which stays empty.
void CDialog_PortableK71::IncrementSerialNumber()
{
    const QLineEdit* edit = EditCtrl(kSerialNumber);
    SetWindowText(kSerialNumber, Incremented(edit ? edit->text() : QString()));
}

void CDialog_PortableK71::DecrementSerialNumber()
{
    const QLineEdit* edit = EditCtrl(kSerialNumber);
    SetWindowText(kSerialNumber, Decremented(edit ? edit->text() : QString()));
}

void CDialog_PortableK71::OnCheckAutoIncrement()
{
    // Clears the other box whether this one was just ticked or unticked.
    SetCheck(kAutoDecrement, false);
}

void CDialog_PortableK71::OnCheckAutoDecrement()
{
    SetCheck(kAutoIncrement, false);
}

// When WriteIdentityText returns false, the function returns at once and the number is not
// stepped.
void CDialog_PortableK71::OnSetSerialNumber()
{
    if (!WriteIdentityText(kSerialNumber, platform::LoadStringId(sid::SerialNumberEmpty),
                           &SettingBatch::AddSettingSerialNumber))
        return;
    // The next printer's number, whether this one took it or not.
    if (IsChecked(kAutoIncrement))
        IncrementSerialNumber();
    if (IsChecked(kAutoDecrement))
        DecrementSerialNumber();
}

void CDialog_PortableK71::OnSetAssetNumber()
{
    WriteIdentityText(kAssetNumber, platform::LoadStringId(sid::AssetNumberEmpty), &SettingBatch::AddSettingAssetNumber);
}

// A cancel returns an empty path, which leaves both m_strFontPath and the edit unchanged.
void CDialog_PortableK71::OnBrowseFontFile()
{
    const QString chosen =
        platform::GetOpenFileName(this, QString(), QStringLiteral(".bin"),
                                  FileDialogFilter(QStringLiteral(
                                      "All Files(*.*)|*.*|Hex Files(*.hex)|*.hex|Bin Files(*.bin)|*.bin||")),
                                  QStringLiteral("bin"));
    if (chosen.isEmpty())
        return;
    // FontUpgradeWorker reads this member; the disabled edit only displays it.
    m_strFontPath = chosen;
    SetWindowText(kFontPath, m_strFontPath);
}

// The port is opened here, on the dialog's thread, before the worker starts. A failure to open
// starts no job.
void CDialog_PortableK71::OnUpgradeFont()
{
    if (!OpenSelectedPort())
        return;
    m_nJobKind = 0; // "正在下载"
    RunBehindWaitBox(&CDialog_PortableK71::FontUpgradeWorker);
}

// The page arrives as its base type and is cast back. The path is copied before the job begins.
// The worker returns 0 whatever the upgrade does, and the outcome is left in m_strMessage.
int CDialog_PortableK71::FontUpgradeWorker(CModelPage* base)
{
    auto* page = static_cast<CDialog_PortableK71*>(base);
    const QString path = page->m_strFontPath;
    page->BeginWorkerJob(true, kTimerFontProgress);
    page->m_strMessage.clear();
    page->m_port.UpgradeVectorFont(path, &page->m_strMessage);
    page->EndWorkerJob(kTimerFontProgress);
    return 0;
}

// Timers other than the font-progress one go to the frame. The wait box may already be gone when
// the timer fires, hence the null check. The percent is read with load() because the port's worker
// writes it.
void CDialog_PortableK71::OnTimer(int id)
{
    if (id != kTimerFontProgress) {
        CModelPage::OnTimer(id);
        return;
    }
    if (m_pWaitDlg)
        m_pWaitDlg->OnProgress(0, m_port.m_nUpgradePercent.load());
}
