/*
 * Builds the POSB5 page: a model combo (POSB2II, POSB2III, POSB5) heads a POS table with its own
 * Bluetooth ids, two offset edits in millimetres, a cutter that enables a movement combo, a larger
 * set of print items and feed and colour test buttons. The selected model decides the defaults for
 * movement, Chinese-character spacing and model text. For that reason InitOrDefault chooses the
 * model before the base class loads defaults, and ModelDefaults reads the combo.
 * ValidateSettingInputs and BuildSettings convert each offset with the same function, so the
 * checked value is the value that is sent. Page buttons not handled here go to
 * CDialog_PosA8::OnPageCommand.
 */
#include "pages/pos/CDialog_PosB5.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "parsers/DecimalText.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

constexpr int kModel = CDialog_PosB5::kModelCombo;
constexpr int kCutter = 1022;
constexpr int kMovement = 1023;
constexpr int kHanziSpacing = 1029;
constexpr int kModelText = 1028;
// Each offset edit is checked and sent only while its switch is above index 0.
constexpr int kStartSwitch = 1048, kStartOffset = 1039;
constexpr int kCutterSwitch = 1049, kCutterOffset = 1040;
constexpr int kDateSwitch = 1053;

// The models in the combo's order, with the defaults that differ between them (item indexes with
// Default Settings checked).
struct ModelRow {
    const char* name; // also the model text
    int movement;
    int hanziSpacing;
};
// The movement and spacing numbers are item indexes into the 1023 and 1029 combos. For example,
// POSB2III gives movement 3 ("DP332机芯") and spacing 2 ("3 space").
constexpr ModelRow kModels[] = {
    {"POSB2II", 1, 3},  // "DP330", "0 space"
    {"POSB2III", 3, 2}, // "DP332", "3 space"
    {"POSB5", 1, 1},    // "DP330", "2 space"
};
// This is the model selected on the first init, and also the fallback when the combo index is
// outside 0-2.
constexpr int kFirstModel = 2; // "POSB5"

// These are 25 steps. With the not-set item placed before them, default index 13 is "12", and
// BuildSettings sends index - 1, which is 12.
constexpr const char* kBidiSteps[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                      "9",  "10", "11", "12", "13", "14", "15", "16", "17",
                                      "18", "19", "20", "21", "22", "23", "24"};

// The cutter switches the movement on (On::EnableEdit with the movement as its pair).
ControlRow CutterRow()
{
    ControlRow cutter =
        Setting(kCutter, "切刀:", {"不设置", "无切刀", "ACE088240切刀", "ACS-230切刀", "ACS-532切刀"}, 1, 0, On::EnableEdit)
            .En("Cutter:", {"Not Set", "No Cutter", "ACE088240", "ACS-230", "ACS-532"});
    // The pair names the movement combo as the control that On::EnableEdit switches with the
    // cutter.
    cutter.pair = kMovement;
    return cutter;
}

// These ids replace the FrameIds defaults, because this page reuses 1039, 1040 and 1049 for its
// offsets.
FrameIds PosB5Ids()
{
    FrameIds ids;
    // The Bluetooth block has ids of its own here; 1039 and 1040 are the offsets, 1049 a switch.
    ids.btSwitch = 1057;
    ids.btNameSwitch = 1045, ids.btPinSwitch = 1046, ids.btClassSwitch = 1047;
    ids.btName = 1037, ids.btPin = 1038, ids.btClass = 1042;
    // This matches the macModeCombo given to NetParamsGroup below, so the frame finds the MAC mode
    // on combo 1014.
    ids.macMode = 1014;
    // Id 0 means the page has no count edit; the print test also has countCheck off.
    ids.countEdit = 0;
    ids.WithoutHexAndFileSend();
    return ids;
}

PageTable PosB5Table()
{
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    const std::vector<const char*> setEn{"Not Set", "Set"};
    using R = PrintTestRecipe;

    // Defaults: item index with Default Settings checked, then without; the model's own (movement,
    // hanzi spacing, model text) and the offsets' "0" come from ModelDefaults. Under an English UI
    // the controls that only the Chinese template has keep their Chinese labels.
    std::vector<GroupRow> groups = WithAutomationPanel(
        WithEnglish(frame::WithPosEnglish({
            {0,
             "机型选择",
             "Choose Model",
             0,
             {{Combo(kModel, "机型:", {kModels[0].name, kModels[1].name, kModels[2].name}, On::Model).En("Model:")}},
             {}},
            PortTypeGroup(0),
            TargetIpGroup(0),
            PcSerialGroup(0),
            NetParamsGroup(0, {.macModeCombo = 1014}),
            PrinterSerialGroup(0),
            {0,
             "偏移量(0-299mm)",
             "Offset(0-299mm)",
             0,
             {
                 {Switch(kStartSwitch, "起始偏移量:", kStartOffset, 1, 0).En("Start Offset:", setEn),
                  TextSetting(kStartOffset, kStartSwitch).Number()},
                 {Switch(kCutterSwitch, "切纸偏移量:", kCutterOffset, 1, 0).En("Cutter Offset:", setEn),
                  TextSetting(kCutterOffset, kCutterSwitch).Number()},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             1,
             {
                 // The language default follows the system locale (ModelDefaults).
                 {Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文", "国标繁体"}, 2, 0, On::Language)
                      .En(nullptr, {"Not Set", "English", "Simplified Chinese", "Traditional Chinese", "GB Traditional"})},
                 {Setting(1011, "字体:", {"不设置", "7×9", "9×9"}, 1, 0).En(nullptr, {"Not Set", "7×9", "9×9"})},
                 {frame::PosSetting(1012)},
                 {Setting(1013, "打印浓度:", {"不设置", "1P", "2P", "3P"}, 2, 0).En(nullptr, {"Not Set", "1P", "2P", "3P"})},
                 {frame::PosSetting(1015).DropWidth(200)},
                 {frame::PosSetting(1016)},
                 {Setting(1017, "打印宽度:", {"不设置", "76.2mm", "57.5mm"}, 1, 0)
                      .En("Print Width:", {"Not Set", "76.2mm", "57.5mm"})},
                 {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切纸允许", "切纸、错误允许"}, 1, 0)
                      .En("Buzzer:", {"Not set", "Prohibited", "Error allowed", "Cutter allows", "Cutter/Error allowed"})
                      .DropWidth(150)},
                 {frame::PosSetting(1019).Defaults(1, 0)}, // "关"
                 {Setting(1020, "黑标灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 1, 0)},
                 {Setting(1021, "纸将尽:", {"不设置", "关闭", "开启"}, 1, 0).En("Paper Will Do:", {"Not Set", "OFF", "ON"})},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             1,
             {
                 // The movement belongs to the cutter item: enabled by the cutter, counted with it.
                 {CutterRow()},
                 {SubSetting(kMovement, "机芯:", {"DP330双色机芯", "DP330机芯", "M-U110II机芯", "DP332机芯"}, 1, 0, kCutter)
                      .En("Movement:", {"DP330 Two-color", "DP330", "M-U110II", "DP332"})},
                 {Setting(1024, "单双向打印:", {"不设置", "双向", "单向"}, 1, 0)
                      .En("Single Bi-directional Print:", {"Not Set", "Bi-directional", "Single"})},
                 {Setting(1025, "字符列数:",
                          {"不设置", "42CPL/35CPL(2 space)", "40CPL/33CPL(3 space)", "42CPL/35CPL(3 space)"}, 2, 0)
                      .En("Character Columns:",
                          {"Not Set", "42CPL/35CPL(2 space)", "40CPL/33CPL(3 space)", "42CPL/35CPL(3 space)"})
                      .DropWidth(120)},
                 {Setting(kHanziSpacing, "汉字右间距:", {"不设置", "2 space", "3 space", "0 space"}, 0, 0)
                      .En("Hanzi Right Spacing:", {"Not Set", "2 space", "3 space", "0 space"})},
                 {Setting(1026, "双向打印校对调整:", WithNotSet(kNotSet, kBidiSteps), 13, 0) // "12"
                      .En("Bi-directional Adjustment:", WithNotSet(kNotSetEn, kBidiSteps))},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             1,
             {
                 {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Check(1182, "接口测试")},
                 {Button(1202, "打印BID调整样条", On::Page).En("Print BID adjustment spline"),
                  Button(1036, "双色测试", On::Page)},
                 {Button(1203, "走纸到下一位置并打印", On::Page).En("Paper to the next position and print")},
                 {Button(1204, "打印并走纸到切/撕纸位置", On::Page).En("Print and paper to cut / tear-off position")},
                 {Button(1205, "清走纸距离与切刀次数", On::ClearCounters).En("Clear paper walk And Cut")},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Switch(1043, "制造商名称:", 1027, 1, 0).En("Manufacturer:", setEn), TextSetting(1027, 1043, "Verano")},
                 {Switch(1044, "打印机型号:", kModelText, 1, 0).En("Printer Type:", setEn), TextSetting(kModelText, 1044)},
                 {Switch(kDateSwitch, "出厂日期:", 1275, 1, 1).En("Factory Date:", switchEn), Date(1275)},
             },
             {}},
            frame::BluetoothGroup(2, {1045, 1046, 1047}, {1037, 1038, 1042}, 1057),
            DefaultsAndSetGroup(2),
            BitmapGroup(2),
        }),
                    {
                        {1057, "Bluetooth Open:"},
                        {1041, "Enable Bluetooth Password:"},
                        {1045, "Bluetooth Name:"},
                        {1046, "Bluetooth Password:"},
                        {1047, "Bluetooth Type:"},
                        {1036, "Two-tone Test"}, // the print direction on the other POS pages
                    }),
        WithRunButtons({.shownKinds = {1290, 1291, 1292, 1293}}));

    // Unlike PosTable, this page uses model type 3, its own automation form and all four run
    // kinds, the 1290-1293 buttons.
    return {
        .automationForm = &automation::PosB5Form,
        .templateId = CDialog_PosB5::IDD,
        .modelType = 3,
        .ports = PortsAll,
        .englishTemplate = true,
        .enterKey = EnterKey::Flag,
        .btName = "POSB2 BT Printer",
        .bitmapMaxWidth = 420,
        .firstRunSerialPreset = true,
        .ids = PosB5Ids(),
        // Five lines of 42 columns in each block, no logo and no count; then the cut and the two
        // drawer pulses: GS V 66 0, 1D 69 20, ESC p 0 and ESC p 1, a line feed. With box 1182 the
        // interface test, 100 ms between its legs, its USB leg silent.
        .printTest = {.countCheck = false,
                      .interfaceTestBox = 1182,
                      .reportUsbFailure = false,
                      .interfacePauseMs = 100,
                      .widthType = 5,
                      .lines = 5,
                      .pages = R::None,
                      .closing = {0x1D, 0x56, 0x42, 0x00, 0x1D, 0x69, 0x20, 0x1B, 0x70, 0x00, 0x32, 0x32, 0x1B, 0x70,
                                  0x01, 0x32, 0x32, 0x0A}},
        .groups = std::move(groups),
    };
}

// Texts the printer prints, in code page 936 (the program's own texts: they always have a form).
QByteArray Gbk(const char* text)
{
    // An empty array is returned if the text has no code page 936 form, so that text is left out
    // of the command.
    return platform::ToGbk(QString::fromUtf8(text)).value_or(QByteArray());
}

} // namespace

const PageTable CDialog_PosB5::kTable = PosB5Table();

CDialog_PosB5::CDialog_PosB5()
    : CDialog_PosA8(kTable)
{
}

float CDialog_PosB5::StartOffsetMm(const QString& text)
{
    // Both checking and building use this value, so a text that DecimalValue reads differently is
    // treated the same way in both.
    return static_cast<float>(DecimalValue(text));
}

float CDialog_PosB5::CutterOffsetMm(const QString& text)
{
    // The cutter offset is read with a different parser than the start offset. Its text is taken
    // as a leading decimal fraction, such as the start of "12.5".
    return static_cast<float>(parsers::LeadingDecimalFraction(text.toStdString()));
}

bool CDialog_PosB5::OnInitDialog()
{
    // The model picture is updated only after the base class has set up the controls. The return
    // is true whatever the base returned.
    CDialog_PosA8::OnInitDialog();
    UpdateModelPicture(kModel);
    return true;
}

void CDialog_PosB5::InitOrDefault(int init)
{
    // The model decides defaults: it is chosen before they are loaded.
    if (init == 1)
        SetIndex(kModel, kFirstModel);
    LimitMacEdits();
    CDialog_PosA8::InitOrDefault(init);
}

void CDialog_PosB5::ModelDefaults(bool withDefaults)
{
    const int m = IndexOf(kModel);
    // An index outside 0-2, for example -1 with nothing selected, falls back to POSB5.
    const ModelRow& model = kModels[m >= 0 && m < 3 ? m : kFirstModel];
    // Without Default Settings, movement and spacing go to index 0 and the model text becomes
    // empty. With POSB2II they become 1, 3 and "POSB2II".
    m_defaults[kMovement] = withDefaults ? model.movement : 0;
    m_defaults[kHanziSpacing] = withDefaults ? model.hanziSpacing : 0;
    m_defaultTexts[kModelText] = withDefaults ? Text(model.name) : QString();
    // The offsets read "0" after every load, Default Settings or not.
    m_defaultTexts[kStartOffset] = QStringLiteral("0");
    m_defaultTexts[kCutterOffset] = QStringLiteral("0");
    // The base class runs last, so the language and manufacturer it sets are added to the
    // model-based defaults.
    CDialog_PosA8::ModelDefaults(withDefaults);
}

void CDialog_PosB5::OnSelchangeModel()
{
    // The picture follows the base handler, so it shows the newly selected model.
    CDialog_PosA8::OnSelchangeModel();
    UpdateModelPicture(kModel);
}

void CDialog_PosB5::OnDialogShown()
{
    UpdateModelPicture(kModel);
}

CModelPage::InputCheck CDialog_PosB5::ValidateSettingInputs(const PageState& s) const
{
    // The range 0-299 includes both ends: "299" passes, while "300" or a negative value adds a
    // message.
    const auto outside = [](float mm) { return mm < 0.0f || mm > 299.0f; };
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    if (s.index(kStartSwitch) > 0 && outside(StartOffsetMm(s.text(kStartOffset))))
        check.collected += platform::LoadStringId(sid::StartOffsetRange);
    frame::CheckBluetoothTexts(s, Ids(), check);
    // Messages are collected in this order: start offset, then Bluetooth, then cutter offset, so
    // they are shown in that order too.
    if (s.index(kCutterSwitch) > 0 && outside(CutterOffsetMm(s.text(kCutterOffset))))
        check.collected += platform::LoadStringId(sid::CutterOffsetRange);
    return check;
}

bool CDialog_PosB5::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendHead(s, b, m_modelType);
    // Paper sensitivity goes out right after the head, followed by a kSettleMs pause before the
    // Bluetooth items.
    if (const int v = s.index(1012); v > 0)
        b.AddSettingPaperSensitivity(v - 1);
    b.AddPause(kSettleMs);
    frame::AppendBluetooth(s, b, m_modelType, Ids());
    // Code page 1015 is sent only while its combo is enabled; the others are sent whenever they
    // are on a value.
    AppendIndexItems(s, b, {
        {1013, &SettingBatch::AddSettingDensity},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1017, &SettingBatch::AddSettingPrintWidth},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
        {1020, &SettingBatch::AddSettingBlackMarkSensitivity},
        {1021, &SettingBatch::AddSettingPaperNearEnd},
    });
    // The cutter sends its index minus 1 and the raw movement index, because the movement list has
    // no not-set item. For example, "ACS-230切刀" (index 3) with "DP332机芯" sends 2 and 3.
    if (const int v = s.index(kCutter); v > 0)
        b.AddSettingCutterMechanism(v - 1, s.index(kMovement));
    AppendIndexItems(s, b, {
        {1024, &SettingBatch::AddSettingUniBiPrint},
        {1025, &SettingBatch::AddSettingCharColumns},
    });
    // The byte after 1B 40 is the spacing index minus 1; for example, "0 space" (index 3) sends 1B
    // 40 02.
    if (const int v = s.index(kHanziSpacing); v > 0)
        b.Raw({0x1B, 0x40, static_cast<uint8_t>(v - 1)});
    if (const int v = s.index(1026); v > 0)
        b.AddSettingBidiAdjust(v - 1);
    // The same command carries both offsets, with selector 1 for the start offset and 2 for the
    // cutter offset.
    if (s.index(kStartSwitch) > 0)
        b.AddSettingGsParenF(StartOffsetMm(s.text(kStartOffset)), 1);
    if (s.index(kCutterSwitch) > 0)
        b.AddSettingGsParenF(CutterOffsetMm(s.text(kCutterOffset)), 2);
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(kModelText));
    if (s.index(kDateSwitch) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    // Every build ends with 1B 15; ok() is false if the batch refused any item above.
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_PosB5::OnPageCommand(int id)
{
    // Ids 1202, 1203, 1204 and 1036 are feed and test buttons on this page (1203 is not a
    // self-test here). Any other id goes to the base.
    switch (id) {
    case 1202:
        OnPrintBidPattern();
        break;
    case 1203:
        OnFeedToPrintStart();
        break;
    case 1204:
        OnFeedToCutPosition();
        break;
    case 1036:
        OnTwoColourTest();
        break;
    default:
        CDialog_PosA8::OnPageCommand(id);
        break;
    }
}

void CDialog_PosB5::OnPrintBidPattern()
{
    // The alignment item at FF inside the setting envelope makes the printer print its pattern.
    SendFixedCommand(QByteArray("\x1B\x09\x1B\x1A\xFF\x1B\x15", 7), sid::SetCompleted, sid::SetFailed);
}

void CDialog_PosB5::OnTwoColourTest()
{
    // ESC r 1 selects the ribbon's second colour, ESC r 0 the normal one.
    SendPlainCommand(QByteArray("\x1B\x72\x01", 3) + Gbk("本行应打印红色") + QByteArray("\x0D\x0A\x0A\x1B\x72\x00", 6)
                         + Gbk("本行应打印正常色") + QByteArray("\x0D\x0A", 2),
                     &m_port.m_reply);
}
