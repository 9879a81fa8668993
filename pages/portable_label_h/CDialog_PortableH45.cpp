/*
 * Builds the settings page of the H45/H47 printers and drives it as either a receipt or a label
 * printer, chosen by the model kind combo. MakeTable builds the table from a template id, a
 * default manufacturer, a model and a Bluetooth name, and the second constructor lets another page
 * reuse this code with its own table. The kind decides which controls are enabled (EnableByKind),
 * the defaults (ModelDefaults), and what the test, self-test, calibration and counter-reset
 * buttons send. Each button opens the selected port, runs the signal-line check, sends its command
 * and closes the port. BuildSettings writes one 1B 09 … 1B 15 batch, and after the printer accepts
 * it the serial number can count up for the next unit.
 */
#include "pages/portable_label_h/CDialog_PortableH45.h"

#include "comm/SettingBatch.h"
#include "comm/TsplSamples.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLineEdit>

#include <utility>

using namespace frame;
using Page = CDialog_PortableH45;

namespace {

// The receipt kind's print test: the short signal-line check, 48 columns with the logo (not over
// COM), the numbered pages with cut, tail mark and drawer pulse.
PrintTestRecipe ReceiptTest()
{
    // Besides the receipt test, every button that calls OpenAndCheckLines reads this recipe's
    // signal check through Table().printTest, in the label kind too.
    PrintTestRecipe test;
    test.signalCheck = PrintTestRecipe::Short;
    test.widthType = 6;
    test.lines = 5;
    test.pages = PrintTestRecipe::TestPages;
    test.cut = true;
    test.feed = true;
    test.drawer = true;
    return test;
}

// The paper the printer's label sensor measures, in dots.
constexpr int kWidthMin = 320, kWidthMax = 576;
constexpr int kHeightMin = 240, kHeightMax = 1616;
// The serial number must be 1 to 32 long, as the message in ValidateSettingInputs says.
constexpr int kSerialMostBytes = 32;

constexpr const char* kFonts[] = {"12×24", "9×17", "8×16", "12×24（雅黑）", "16×32（雅黑）"};
// The font item's table: the five fonts above are those of model type 24.
constexpr int kFontModelType = 24;

} // namespace

// The maker becomes the default text of 1027, and the model goes to the maker/model/date group.
PageTable Page::MakeTable(int templateId, const char* maker, const char* model, const char* btName)
{
    std::vector<std::vector<ControlRow>> settings{
        {hseries::ModelKindRow(On::Model)},
        // The language default follows the system locale (ModelDefaults).
        {Setting(1010, "语言:", WithNotSet(kNotSet, hseries::kLanguages), 0, 0, On::Language)},
        {Setting(1011, "字体:", WithNotSet(kNotSet, kFonts), 1, 0)},
        {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)},
        {Setting(1013, "打印浓度:", WithNotSet(kNotSet, hseries::kDensityLevels), 3, 0)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220)},
        {Setting(kPrintWidth, "打印宽度:", {kNotSet, "72mm", "56mm", "48mm"}, 1, 0)},
        {Setting(1060, "首单零浪费:", {kNotSet, "禁止", "使能"}, 2, 0)},
        {Setting(1018, "蜂鸣器:", {kNotSet, "禁止", "错误允许"}, 2, 0)},
        {Setting(1019, "黑标检测:", {kNotSet, "关", "开"}, 1, 0)},
        // "标签模式(CPCL,TSPL)" in the label kind, "票据模式(ESCPOS)" in the receipt kind (ModelDefaults).
        {Setting(hseries::kPrintMode, "打印模式:", {kNotSet, "票据模式(ESCPOS)", "标签模式(CPCL,TSPL)"}, 2, 0)},
        {Setting(1036, "打印方向:", {kNotSet, "正向", "反向"}, 1, 0)},
        {Setting(1059, "打印速度:", {kNotSet, "76mm/s", "100mm/s", "127mm/s", "150mm/s"}, 4, 0)},
    };
    for (std::vector<ControlRow>& row : hseries::LabelRows({.gap = "24", .width = "576", .height = "1040"}, false))
        settings.push_back(std::move(row));
    // The switch enables or disables the serial edit and the count-up box through the enable group
    // declared at the end of the table.
    settings.push_back({Setting(kSerialSwitch, "序列号:", Items(kSwitchItems), 0, 0, On::EnableGroup),
                        Edit(kSerial).Named("序列号"), Check(kCountUp, "自动累加")});
    // These ids exist only so the table holds them; they are hidden and BuildSettings never sends
    // them.
    for (std::vector<ControlRow>& row : hseries::HiddenCombos({1014, 1016, 1017, 1025, 1026, 1029, 1214}))
        settings.push_back(std::move(row));

    std::vector<std::vector<ControlRow>> buttons{
        DefaultsAndSetRow(),
        {Combo(kLabelSize, nullptr, {"40mm x 30mm", "76mm x 130mm"}).Named("标签尺寸")},
        {Button(kPrintTest, "打印测试", On::PrintTest), Edit(hseries::kCount, "次数:").With(Digits)},
        {Button(kSelfTest, "打印自检页", On::PrintSelfTest), Button(kCalibrate, "传感器校准", On::Page)},
        {Combo(kRunMode, nullptr, {"正式模式", "测试模式"}).Named("运行模式"),
         Button(kRunModeButton, "标签模式设置", On::Page)},
        {Button(kClearDistance, "清走纸距离", On::ClearPaperDistance).With(ProductionOnly)},
    };
    for (std::vector<ControlRow>& row : hseries::HiddenTestRows())
        buttons.push_back(std::move(row));

    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0, {.macModeCombo = 1264, .getCaption = "获取当前参数"}),
        BitmapGroup(0),
        PrinterSerialGroup(1),
        {0, "打印机设置", nullptr, 1, std::move(settings), {}},
        hseries::BluetoothBlock(2, false),
        hseries::MakerModelDateGroup(2, model),
        {0, nullptr, nullptr, 2, std::move(buttons), {}},
    };
    // The reference point and the detection length stay out of sight and off: never sent. The
    // paper width and height edits take digits and have no handler.
    for (int id : {hseries::kReferenceSwitch, hseries::kDetectSwitch})
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) { c = c.With(Hidden).Defaults(0, 0); });
    for (int id : {hseries::kReferenceX, hseries::kReferenceY, hseries::kDetect, 1395, 1396})
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) { c = c.With(Hidden); });
    // Clearing the handler means typing a size triggers no reaction; the range is checked only in
    // ValidateSettingInputs.
    for (int id : {hseries::kWidth, hseries::kHeight})
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) {
            c = c.With(Digits);
            c.on = On::None;
        });
    groups = WithControlChanged(std::move(groups), 1027, [maker](ControlRow& c) { c.defText = maker; });

    // The label panel without the network and parallel kinds; the settings box left unticked.
    const AutomationPanelOptions panel = hseries::AutomationPanel({1299, 1301});
    FrameIds ids = hseries::Ids(panel);
    ids.autoSettingsItem = 0;
    return {
        .templateId = templateId,
        .modelType = 0,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = false,
        .enterKey = EnterKey::Flag,
        .btName = btName,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 384,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = ids,
        .printTest = ReceiptTest(),
        .groups = WithAutomationPanel(std::move(groups), panel),
        .enableGroups = {hseries::ReferencePointGroup(), {.switchId = kSerialSwitch, .controls = {kSerial, kCountUp}}},
    };
}

const PageTable CDialog_PortableH45::kTable = MakeTable(IDD, "Verano", "H45/H47", "H45/H47 BT Printer");

CDialog_PortableH45::CDialog_PortableH45()
    : CModelPage(kTable)
{
}

// Lets a page built on this one pass its own table, for example one that MakeTable built for
// another template.
CDialog_PortableH45::CDialog_PortableH45(const PageTable& table)
    : CModelPage(table)
{
}

bool CDialog_PortableH45::IsLabelKind() const
{
    return IndexOf(hseries::kModelKind) == hseries::kLabelKind;
}

// After the frame's setup, the run mode starts on "正式模式" and the label size on 40×30. The size
// stays disabled until EnableByKind finds the label kind. Count-up starts ticked.
bool CDialog_PortableH45::OnInitDialog()
{
    const bool ok = CModelPage::OnInitDialog();
    SetIndex(kRunMode, 0);
    SetIndex(kLabelSize, 0);
    EnableControl(kLabelSize, false);
    SetCheck(kCountUp, true);
    return ok;
}

// The kind is set before the frame's defaults run, so ModelDefaults sees the receipt kind on the
// first call. Later calls leave the kind and the enabling as they are.
void CDialog_PortableH45::InitOrDefault(int init)
{
    // The page starts as a receipt printer.
    if (init == 1)
        SetIndex(hseries::kModelKind, hseries::kReceiptKind);
    CModelPage::InitOrDefault(init);
    if (init == 1)
        EnableByKind();
}

// Only one side is ever enabled: label size and the run-mode button for labels; print width, the
// bitmap slot, 1031 and 1033 for receipts.
void CDialog_PortableH45::EnableByKind()
{
    const bool label = IsLabelKind();
    for (int id : {kLabelSize, kRunModeButton})
        EnableControl(id, label);
    for (int id : {kPrintWidth, Ids().bitmapSlot, 1031, 1033})
        EnableControl(id, !label);
}

// Enabling follows the new kind before the frame's handler runs, and the model picture is updated
// last.
void CDialog_PortableH45::OnSelchangeModel()
{
    EnableByKind();
    CModelPage::OnSelchangeModel();
    UpdateModelPicture(hseries::kModelKind);
}

// The label kind keeps only the locale and edition defaults. The receipt kind also overrides the
// print mode and the three label switches.
void CDialog_PortableH45::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    if (IsLabelKind())
        return;
    // The print mode default changes only when Default Settings is in force, while the switches
    // always go off.
    if (withDefaults)
        m_defaults[hseries::kPrintMode] = 1; // "票据模式(ESCPOS)"
    // A receipt printer keeps the label texts the operator typed; only the switches go off.
    for (const auto& [switchId, edit] : {std::pair{hseries::kGapSwitch, hseries::kGap},
                                         {hseries::kWidthSwitch, hseries::kWidth},
                                         {hseries::kHeightSwitch, hseries::kHeight}}) {
        m_defaults[switchId] = 0;
        m_defaultTexts.erase(edit);
    }
}

void CDialog_PortableH45::OnPageCommand(int id)
{
    if (id == kCalibrate)
        OnCalibrateSensor();
    else if (id == kRunModeButton)
        OnSetLabelMode();
    else
        CModelPage::OnPageCommand(id);
}

// The port is opened first; if that fails, the line check does not run.
bool CDialog_PortableH45::OpenAndCheckLines()
{
    return OpenSelectedPort() && RunSignalLineCheck(Table().printTest);
}

void CDialog_PortableH45::OnPrintTest()
{
    // A receipt printer runs the frame's print test with the ReceiptTest recipe.
    if (!IsLabelKind()) {
        RunPrintTest(Table().printTest);
        return;
    }
    // The count is required, though one label is printed whatever it says.
    if (!TestCountGiven() || !OpenAndCheckLines())
        return;
    // The buffer is cleared, then one sample is sent without waiting for a reply: index 1 sends
    // 76×130 mm, and any other index sends 40×30.
    m_port.SendTsplCls();
    const QByteArray label = IndexOf(kLabelSize) == 1 ? TsplSample76x130() : TsplSample40x30();
    m_port.SendData(label, REPLY_WRITE_ONLY, 0, &m_port.m_reply, 0, 0, 0);
    m_port.ClosePort();
}

void CDialog_PortableH45::OnPrintSelfTest()
{
    if (!OpenAndCheckLines())
        return;
    if (IsLabelKind())
        m_port.SendSelfTestText();
    else
        m_port.PrintSelfTest();
    m_port.ClosePort();
}

void CDialog_PortableH45::OnCalibrateSensor()
{
    if (!OpenAndCheckLines())
        return;
    // A receipt printer has no gap sensor to calibrate.
    if (IsLabelKind())
        m_port.SendGapDetectText();
    m_port.ClosePort();
}

void CDialog_PortableH45::OnSetLabelMode()
{
    if (!OpenAndCheckLines())
        return;
    // Only "测试模式" (index 1) sends 1. Index 0, or no selection, sends 0.
    m_port.SendRunModeSet(IndexOf(kRunMode) == 1 ? 1 : 0);
    m_port.ClosePort();
}

void CDialog_PortableH45::OnClearPaperDistance()
{
    // The label kind clears the record; the receipt kind resets the maintenance counters.
    SendCounterReset(IsLabelKind() ? &SettingBatch::AddRecordClear : &SettingBatch::AddResetMaintenanceCounters);
}

// The last four characters are counted up as a decimal number, wrapping after 9999. For example,
// "SN0009" gives "SN0010" and "SN9999" gives "SN0000". Text of four characters or fewer, such as
// "1234", is returned unchanged because it has no prefix to keep.
QString CDialog_PortableH45::NextSerialNumber(const QString& text)
{
    constexpr int kDigits = 4;
    if (text.size() <= kDigits)
        return text;
    const QString tail = text.right(kDigits);
    for (const QChar c : tail)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return text; // counting up from part of the tail would write a wrong number
    const int next = (tail.toInt() + 1) % 10000;
    return text.left(text.size() - kDigits) + QStringLiteral("%1").arg(next, kDigits, 10, QLatin1Char('0'));
}

// Runs only when the serial switch is past "不设置" and count-up is ticked, so the next batch carries
// the next number. If there is no edit control, nothing changes.
void CDialog_PortableH45::AfterSettingsAccepted()
{
    if (IndexOf(kSerialSwitch) <= 0 || !IsChecked(kCountUp))
        return;
    if (const QLineEdit* serial = EditCtrl(kSerial))
        SetWindowText(kSerial, NextSerialNumber(serial->text()));
}

CModelPage::InputCheck CDialog_PortableH45::ValidateSettingInputs(const PageState& s) const
{
    // The text checks are collected but shown only with the serial number's message.
    const InputCheck texts = hseries::CheckTexts(s, Ids());
    InputCheck check;
    // A bad serial stops validation at once, so the width and height checks are not reached.
    if (s.index(kSerialSwitch) > 0 && LengthOutside(s.text(kSerial), 1, kSerialMostBytes)) {
        check.always = texts.collected + QStringLiteral("序列号为1到32位！");
        return check;
    }
    // A switch on "不设置" (index 0) never counts as out of range. For example, width 600 with its
    // switch on gives 600 > 576, so the width message is added.
    const auto outside = [&s](int switchId, int edit, int min, int max) {
        if (s.index(switchId) <= 0)
            return false;
        const int value = DecimalValue(s.text(edit));
        return value < min || value > max;
    };
    if (outside(hseries::kWidthSwitch, hseries::kWidth, kWidthMin, kWidthMax))
        check.always += platform::LoadStringId(sid::LabelWidthRange);
    if (outside(hseries::kHeightSwitch, hseries::kHeight, kHeightMin, kHeightMax))
        check.always += platform::LoadStringId(sid::LabelHeightRange);
    return check;
}

bool CDialog_PortableH45::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b); // COM only
    // Index 0 is "不设置", so v − 1 maps the first language to 0.
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v - 1, 0, m_modelType);
    // The font is sent by its text, using the font table of model type 24 rather than the page's
    // m_modelType.
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, kFontModelType);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
    });
    // The print width is a receipt printer's.
    if (s.index(hseries::kModelKind) == hseries::kReceiptKind)
        AppendIndexItems(s, b, {{kPrintWidth, &SettingBatch::AddSettingPrintWidth}});
    AppendIndexItems(s, b, {
        {1060, &SettingBatch::AddSettingZeroWasteFirstTicket},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
        {hseries::kPrintMode, &SettingBatch::AddSettingPrintMode},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1059, &SettingBatch::AddSettingPrintSpeed},
    });
    AppendBluetooth(s, b, m_modelType, Ids());
    frame::AppendMakerModelDate(s, b);
    // The reference point and the detection length are never switched on on this page.
    hseries::AppendLabelGeometry(s, b);
    // The serial number is the last item before 1B 15. It is the value that AfterSettingsAccepted
    // counts up once the printer accepts the batch.
    if (s.index(kSerialSwitch) > 0)
        b.AddSettingSerialNumber(s.text(kSerial));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
