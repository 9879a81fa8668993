#include "pages/micro/CDialog_MicroV81_V83.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

#include <span>

using namespace frame;
using Page = CDialog_MicroV81_V83;

namespace {

// What a model shows beyond the controls every model has.
enum Shown : unsigned {
    kShowCutter = 1u << 0,      // 1029 "切刀使能:"
    kShowStart = 1u << 1,       // 1049/1053 "起始打印位置:"
    kShowLevel = 1u << 2,       // 1020, the black-mark sensitivity in three steps
    kShowValue = 1u << 3,       // 1059, the black-mark sensitivity as a number
    kShowSide = 1u << 4,        // 1026 "黑标位置:"
    kShowCompatible = 1u << 5,  // 1215 "兼容友商指令:"
    kShowMode = 1u << 6,        // 1061 "普通模式" / "兼容模式"
    kShowPrintMode = 1u << 7,   // 1060 "打印模式:"
    kShowLabelTest = 1u << 8,   // 1209 "星柜标签纸打印测试"
};

constexpr const char* kSpeeds150To220[] = {"150mm/s", "200mm/s", "220mm/s"};
constexpr const char* kSpeeds100To150[] = {"100mm/s", "120mm/s", "150mm/s"};
constexpr const char* kSpeeds100To250[] = {"100mm/s", "150mm/s", "200mm/s", "250mm/s"};
constexpr const char* kSpeed150[] = {"150mm/s"};
constexpr const char* kTakeItems[] = {"不设置", "关", "开"};
constexpr const char* kTakeItemsPrinting[] = {"不设置", "关", "开,不再打印", "开,继续打印"};
constexpr const char* kWidth64 = "64mm/512Dot";
constexpr const char* kWidth48 = "48mm/384Dot";

struct ModelRow {
    const char* item;   // the model combo's item
    const char* itemEn;
    const char* text;   // the model text's default (1028)
    std::span<const char* const> speeds; // 1037 after its "Not Set" item
    int speedDefault;   // 1037's default item with Default Settings checked ("150mm/s")
    std::span<const char* const> takeItems; // 1023
    const char* thirdWidth; // 1017's third item
    bool fastPc;        // the PC side at 115200 (else 9600); the printer's default baud too
    unsigned shown;
};

constexpr unsigned kReceiptModel = kShowCutter | kShowStart | kShowLevel | kShowLabelTest;
constexpr ModelRow kModels[Page::kModelCount] = {
    {"V81", "V81", "V81", kSpeeds150To220, 1, kTakeItems, kWidth64, false, kReceiptModel},
    {"V83", "V83", "V83", kSpeeds150To220, 1, kTakeItems, kWidth64, false, kReceiptModel},
    {"V84", "V84", "V84", kSpeeds150To220, 1, kTakeItems, kWidth64, false, kReceiptModel},
    {"V86", "V86", "V86", kSpeeds150To220, 1, kTakeItems, kWidth64, false, kReceiptModel},
    {"V87/V89系列", "V87/V89 Series", "V87/V89", kSpeeds100To150, 3, kTakeItems, kWidth48, true,
     kShowStart | kShowValue | kShowSide | kShowLabelTest},
    {"V88/V92系列", "V88/V92 Series", "V88/V92", kSpeeds100To250, 2, kTakeItemsPrinting, kWidth48, true,
     kShowValue | kShowSide | kShowCompatible | kShowMode},
    {"V90/V91", "V90/V91", "V90/V91", kSpeeds100To150, 3, kTakeItems, kWidth48, true,
     kShowCutter | kShowStart | kShowValue | kShowLabelTest | kShowPrintMode},
    {"V83MF", "V83MF", "V83MF", kSpeeds150To220, 1, kTakeItems, kWidth64, false, kReceiptModel},
    {"V84MF", "V84MF", "V84MF", kSpeeds150To220, 1, kTakeItems, kWidth64, false, kReceiptModel},
    {"V86MF", "V86MF", "V86", kSpeed150, 0, kTakeItems, kWidth64, false,
     kShowStart | kShowLevel | kShowSide | kShowLabelTest},
};
constexpr int kFirstModel = Page::V83;

constexpr const char* kBlackMarkValues[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                            "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                            "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};

// The "Not Set" item of the font and speed lists, which follows the system locale rather than the
// UI language.
QString LocaleNotSet()
{
    switch (platform::SystemLcid()) {
    case 1033:
        return QStringLiteral("Not Set");
    case 1028:
        return QStringLiteral("不設置");
    default:
        return QStringLiteral("不设置");
    }
}

// The models that set the black-mark sensitivity as a number (1059) rather than in steps (1020).
bool SetsBlackMarkValue(Page::Model m)
{
    return m == Page::V87_V89 || m == Page::V88_V92 || m == Page::V90_V91;
}

FrameIds MicroV81Ids()
{
    FrameIds ids;
    // 1017 is the print width, 1029 the cutter, 1040 the model, 1049 a switch and 1321 a label
    // here. The address control stays: a NET entry opens the printer's default address.
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.targetIp = 1217;
    ids.countEdit = Page::kCount;
    return ids;
}

std::vector<GroupRow> MicroV81Groups()
{
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);
    const std::vector<const char*> offOn{"不设置", "关", "开"};
    std::vector<const char*> modelItems;
    for (const ModelRow& m : kModels)
        modelItems.push_back(m.item);
    std::vector<const char*> speedItems{kNotSet};
    speedItems.insert(speedItems.end(), std::begin(kSpeeds150To220), std::end(kSpeeds150To220));
    SerialGroupOptions serial = MicroSerial();
    serial.pcGroupId = 1197; // shown for a COM entry only

    // Defaults: item index with Default Settings checked, then without; the model's own come from
    // ModelDefaults. The layout's lists are those of V81 to V86; 1059, 1026, 1215, 1060 and 1061
    // start hidden, as V83 has them.
    return {
        {0, "机型选择", "Model Select", 0, {{Combo(Page::kModel, "机型:", modelItems, On::Model)}}, {}},
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0, serial),
        PrinterSerialGroup(0, serial),
        {0,
         "打印机设置",
         "Printer Set",
         1,
         {
             {frame::PosSetting(1010)},
             {Setting(Page::kFont, "字体:", {kNotSet, "12×24", "9×17", "8×16"}, 1, 0)},
             {frame::PosSetting(1012)},
             {frame::PosSetting(1013)},
             {frame::PosSetting(1014).Defaults(1, 0)},
             {frame::PosSetting(1015)},
             {frame::PosSetting(1016)},
             {Setting(Page::kPrintWidth, "打印宽度:", {kNotSet, "72mm/576Dot", kWidth64}, 1, 0)},
             {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切刀允许", "错误、切刀允许"}, 1, 0)},
             {frame::PosSetting(1019).Defaults(1, 0)},
             {frame::PosSetting(1036)},
             {Setting(Page::kSpeed, "打印速度:", speedItems, 1, 0)},
             {Setting(1214, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0)},
         },
         {}},
        {0,
         "传感器设置",
         "Sensor Set",
         2,
         {
             {Setting(Page::kBlackMarkLevel, "黑标灵敏度:", lowMidHigh, 2, 0)},
             {Setting(Page::kBlackMarkValue, "黑标灵敏度:", WithNotSet(kNotSet, kBlackMarkValues), 7, 0).With(Hidden)},
             {Setting(Page::kBlackMarkSide, "黑标位置:", {"不设置", "下黑标", "上黑标"}, 0, 0).LabelId(1319).With(Hidden)},
             {Setting(1021, "纸将尽传感器:", offOn, 1, 0, On::EnableGroup)},
             {Setting(1022, "纸将尽灵敏度:", lowMidHigh, 2, 0)},
             {Setting(Page::kTakeSensor, "未取纸传感器:", Items(kTakeItems), 0, 0)},
             {Setting(1024, "未取纸灵敏度:", lowMidHigh, 2, 0)},
             {Setting(1025, "卡纸检测:", offOn, 0, 0)},
             {Setting(Page::kCutter, "切刀使能:", offOn, 2, 0).LabelId(1320)},
             {Setting(Page::kCompatible, "兼容友商指令:", offOn, 0, 0).LabelId(1333).With(Hidden)},
             {Setting(Page::kPrintMode, "打印模式:", {"不设置", "票据模式", "标签模式"}, 1, 0).LabelId(1321).With(Hidden)},
             // Not a setting: it only decides whether V88/V92 may use the bitmap panel.
             {Combo(Page::kMode, nullptr, {"普通模式", "兼容模式"}, On::Page).Named("兼容模式").With(Hidden)},
         },
         {}},
        GroupRow{0,
                 nullptr,
                 nullptr,
                 2,
                 {
                     {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
                     {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044)},
                     {Switch(1045, "出厂日期:", 1275, 0, 0), Date(1275)},
                     {Switch(Page::kStartSwitch, "起始打印位置:", Page::kStartPosition, 0, 0).LabelId(1334),
                      TextSetting(Page::kStartPosition, Page::kStartSwitch, nullptr, On::None)},
                     {Switch(Page::kOffsetSwitch, "切纸偏移量(mm):", Page::kOffset, 0, 0),
                      TextSetting(Page::kOffset, Page::kOffsetSwitch, nullptr, On::None).Number(), Spin(Page::kOffsetSpin)},
                 },
                 {}}.Wide(3),
        GroupRow{0, nullptr, nullptr, 2, {DefaultsAndSetRow()}, {}}.Wide(3),
        GroupRow{0,
                 nullptr,
                 nullptr,
                 2,
                 {
                     {Button(1208, "打印测试", On::PrintTest), Edit(Page::kCount, "次数:").With(Digits)},
                     {Button(Page::kClearButton, "清走纸距离与切刀次数", On::ClearPaperDistance).With(ProductionOnly)},
                     {Button(Page::kLabelTestButton, "星柜标签纸打印测试", On::CustomerLabelTest)},
                 },
                 {}}.Wide(3),
        BitmapGroup(2).Wide(3),
    };
}

PageTable MicroV81Table()
{
    const std::vector<const char*> lowMidHighEn = WithNotSet(kNotSetEn, kLowMidHighEn);
    const std::vector<const char*> offOnEn{"Not Set", "OFF", "ON"};
    const std::vector<const char*> setEn{"Not Set", "Set"};
    std::vector<const char*> modelItemsEn;
    for (const ModelRow& m : kModels)
        modelItemsEn.push_back(m.itemEn);
    std::vector<const char*> speedItemsEn{kNotSetEn};
    speedItemsEn.insert(speedItemsEn.end(), std::begin(kSpeeds150To220), std::end(kSpeeds150To220));

    // The English template lacks the model, the sensors but the cutter, the start position, the
    // cut offset with its spin, the modes, the count and the label test: their English texts are
    // the page's own, in the style of the template's. The paper-taken items stay Chinese (the
    // model change fills them in Chinese whatever the language).
    std::vector<GroupRow> groups = WithEnglish(
        MicroV81Groups(),
        {
            {Page::kModel, "Model:", modelItemsEn},
            {1010, "Language:"},
            {Page::kFont, "Font:", {"Not Set", "12×24", "9×17", "8×16"}},
            {1012, "Paper Sensor:"},
            {1013, "Print Density:"},
            {1014, "Instruction Set:"},
            {1015, "Code Page:"},
            {1016, "0D Instruction:"},
            {Page::kPrintWidth, "Print Width:", {"Not Set", "72mm/576Dot", kWidth64}},
            {1018, "Buzzer:", {"Not Set", "Prohibited", "Error allowed", "Cutter allowed", "Error/Cutter allowed"}},
            {1019, "Black Mark Check:"},
            {1036, "Print Direction:"},
            {Page::kSpeed, "Print Speed:", speedItemsEn},
            {1214, "RePrint After Lack Paper:", {"Not Set", "Prohibited", "Allowed"}},
            {Page::kBlackMarkLevel, "Black Mark Sensitivity:", lowMidHighEn},
            {Page::kBlackMarkValue, "Black Mark Sensitivity:", WithNotSet(kNotSetEn, kBlackMarkValues)},
            {Page::kBlackMarkSide, "Black Mark Position:", {"Not Set", "Bottom Mark", "Top Mark"}},
            {1021, "Paper Near End Sensor:", offOnEn},
            {1022, "Paper Near End Sensitivity:", lowMidHighEn},
            {Page::kTakeSensor, "Paper Taken Sensor:"},
            {1024, "Paper Taken Sensitivity:", lowMidHighEn},
            {1025, "Paper Jam Check:", offOnEn},
            {Page::kCutter, "Cutter Enable:", offOnEn},
            {Page::kCompatible, "Compatible Commands:", offOnEn},
            {Page::kPrintMode, "Print Mode:", {"Not Set", "Receipt Mode", "Label Mode"}},
            {Page::kMode, nullptr, {"Normal Mode", "Compatible Mode"}},
            {1043, "Manufacturer:", setEn},
            {1044, "Printer Type:", setEn},
            {1045, "Factory Date:", setEn},
            {Page::kStartSwitch, "Start Position:", setEn},
            {Page::kOffsetSwitch, "Cut Offset(mm):", setEn},
            {1208, "Print Test"},
            {Page::kCount, "Times:"},
            {Page::kClearButton, "Clear paper walk And Cut"},
            {Page::kLabelTestButton, "Customer Label Test"},
        },
        {{"打印机设置", "Printer Set"}, {"传感器设置", "Sensor Set"}});

    using R = PrintTestRecipe;
    return {
        .templateId = Page::IDD,
        .modelType = Page::kModelType,
        .ports = PortsAll,
        .englishTemplate = true,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = MicroV81Ids(),
        // The receipt test behind the signal-line check: 48 columns, the count's pages each cut,
        // then the feed and the drawer kick.
        .printTest = {.signalCheck = R::Short,
                      .widthType = 6,
                      .lines = 5,
                      .pages = R::TestPages,
                      .cut = true,
                      .feed = true,
                      .drawer = true},
        .groups = std::move(groups),
        // The paper-near-end sensitivity is chosen only with the sensor "开". Loading the defaults
        // leaves it as the model left it.
        .enableGroups = {{.switchId = 1021, .controls = {1022}, .onlyAtIndex2 = true, .reapplyOnDefaults = false}},
    };
}

} // namespace

const PageTable CDialog_MicroV81_V83::kTable = MicroV81Table();

CDialog_MicroV81_V83::CDialog_MicroV81_V83()
    : CModelPage(kTable)
{
}

CDialog_MicroV81_V83::Model CDialog_MicroV81_V83::ModelOf(int index)
{
    return index >= 0 && index < kModelCount ? static_cast<Model>(index) : static_cast<Model>(kFirstModel);
}

CDialog_MicroV81_V83::Model CDialog_MicroV81_V83::SelectedModel() const
{
    return ModelOf(IndexOf(kModel));
}

void CDialog_MicroV81_V83::InitOrDefault(int init)
{
    if (init == 1) {
        // The model decides the defaults: it is chosen before they are loaded.
        SetIndex(kModel, kFirstModel);
        SetIndex(kMode, 1); // "兼容模式"
        ShowControl(kMode, false);
        if (CPageCombo* speed = ComboCtrl(kSpeed))
            speed->setItemText(0, LocaleNotSet());
    }
    RebuildFontList();
    CModelPage::InitOrDefault(init);
    ApplyModelVisibility(false);
}

void CDialog_MicroV81_V83::ModelDefaults(bool withDefaults)
{
    const Model m = SelectedModel();
    const ModelRow& row = kModels[m];
    const auto with = [withDefaults](int index) { return withDefaults ? index : 0; };
    m_defaults[1005] = with(row.fastPc ? 8 : 4); // "115200" or "9600"
    m_defaults[1010] = with(LanguageIndexForLocale(platform::SystemLcid()));
    m_defaults[kBlackMarkValue] = with(m == V90_V91 ? 11 : 7); // "10" or "6"
    m_defaults[1021] = with(m == V86MF ? 2 : 1);
    m_defaults[1022] = m_defaults[1024] = with(m == V81 ? 0 : 2);
    const int take = m <= V86 ? 0 : (m >= V83MF ? 2 : 1); // "不设置", "开" for the MF models, else "关"
    m_defaults[kTakeSensor] = m_defaults[1025] = with(take);
    m_defaults[kBlackMarkSide] = with(m == V87_V89 || m == V88_V92 || m == V86MF ? 1 : 0);
    m_defaults[kCutter] = with(m == V87_V89 || m == V88_V92 || m == V86MF ? 0 : 2);
    m_defaults[kSpeed] = with(row.speedDefault);
    m_defaults[kPrintMode] = with(m == V90_V91 ? 2 : 1);
    m_defaultTexts[1028] = withDefaults ? Text(row.text) : QString();
    if (theApp.m_bNeutralEdition.load()) {
        m_defaults[1043] = 0;
        m_defaultTexts[1027].clear();
    }
    // The start position is empty and the cut offset "0" after every load.
    m_defaultTexts[kStartPosition].clear();
    m_defaultTexts[kOffset] = QStringLiteral("0");
}

void CDialog_MicroV81_V83::RebuildFontList()
{
    CPageCombo* font = ComboCtrl(kFont);
    if (!font)
        return;
    font->clear();
    font->addItem(LocaleNotSet());
    font->addItem(QStringLiteral("12×24"));
    font->addItem(QStringLiteral("9×17"));
    if (SelectedModel() != V81)
        font->addItem(QStringLiteral("8×16"));
}

void CDialog_MicroV81_V83::ApplyModelVisibility(bool all)
{
    const unsigned shown = kModels[SelectedModel()].shown;
    ShowControl(kCutter, shown & kShowCutter);
    ShowControl(kStartSwitch, shown & kShowStart);
    ShowControl(kStartPosition, shown & kShowStart);
    ShowControl(kBlackMarkSide, shown & kShowSide);
    ShowControl(kCompatible, shown & kShowCompatible);
    ShowControl(kPrintMode, shown & kShowPrintMode);
    if (!all)
        return;
    ShowControl(kBlackMarkLevel, shown & kShowLevel);
    ShowControl(kBlackMarkValue, shown & kShowValue);
    ShowControl(kMode, shown & kShowMode);
    ShowControl(kLabelTestButton, shown & kShowLabelTest);
}

void CDialog_MicroV81_V83::UpdateBitmapButtons()
{
    if (SelectedModel() == V88_V92) {
        const bool usable = IndexOf(kMode) != 1; // not in "兼容模式"
        for (int id : {1031, 1032, 1033})
            EnableControl(id, usable);
        return;
    }
    EnableControl(1031, true);
    EnableControl(1033, true);
    EnableControl(Ids().downloadButton, !m_hPreview.isNull());
}

void CDialog_MicroV81_V83::OnSelchangeModel()
{
    const Model m = SelectedModel();
    const ModelRow& row = kModels[m];
    RebuildFontList();
    SetIndex(kFont, 0);

    CPageCombo* speed = ComboCtrl(kSpeed);
    CPageCombo* take = ComboCtrl(kTakeSensor);
    speed->clear();
    take->clear();
    speed->addItem(LocaleNotSet());
    ShowControl(kPrintMode, false);
    for (const char* item : row.speeds)
        speed->addItem(Text(item));
    for (const char* item : row.takeItems)
        take->addItem(Text(item));
    SetIndex(Ids().pcBaud, row.fastPc ? 7 : 3); // "115200" or "9600"
    ComboCtrl(kPrintWidth)->setItemText(2, Text(row.thirdWidth));
    ApplyModelVisibility(true);
    ShowControl(kClearButton, true); // whatever the edition, once a model is chosen
    SetWindowText(kClearButton, Text(m == V90_V91 ? "清走纸距离与切刀次数(仅票据模式有效)" : "清走纸距离与切刀次数"));
    EnableControl(kSpeed, m != V86MF);

    UpdateBitmapButtons();
    for (int id : {kSpeed, kTakeSensor, kCompatible, kStartSwitch})
        SetIndex(id, 0);
    EnableControl(kStartPosition, false); // its switch is back on "不设置"
    for (int id : {1022, kTakeSensor, 1024})
        EnableControl(id, m != V81);

    // The new model's defaults while Default Settings is checked.
    CModelPage::OnSelchangeModel();
    UpdateModelPicture(kModel);
}

void CDialog_MicroV81_V83::OnSelchangeMode()
{
    if (SelectedModel() != V88_V92)
        return;
    const bool usable = IndexOf(kMode) == 0; // "普通模式"
    for (int id : {1031, 1032, 1033})
        EnableControl(id, usable);
}

void CDialog_MicroV81_V83::OnPageCommand(int id)
{
    if (id == kMode)
        OnSelchangeMode();
    else
        CModelPage::OnPageCommand(id);
}

void CDialog_MicroV81_V83::OnSelchangePortType()
{
    CModelPage::OnSelchangePortType();
    // The NET entry always goes to the printer's default address.
    EnableControl(Ids().targetIp, false);
}

void CDialog_MicroV81_V83::OnClearPaperDistance()
{
    OnClearMaintenanceCounters();
}

CModelPage::InputCheck CDialog_MicroV81_V83::ValidateSettingInputs(const PageState& s) const
{
    // Lengths in code-page-936 bytes; a text with no GBK form is refused by the batch itself.
    const auto outside = [](const QString& text) { return text.isEmpty() || AnsiLength(text) > 16; };
    InputCheck check;
    if (s.index(1043) == 1 && outside(s.text(1027)))
        check.collected += platform::LoadStringId(sid::ManufacturerLength);
    if (s.index(1044) == 1 && outside(s.text(1028)))
        check.collected += platform::LoadStringId(sid::PrinterTypeLength);
    return check;
}

bool CDialog_MicroV81_V83::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const Model m = ModelOf(s.index(kModel));
    const auto byte = [&b](uint8_t code, int n) { b.Raw({0x1B, code, static_cast<uint8_t>(n)}); };
    // The head and the run from the paper sensitivity to the CR handling are the POS pages'.
    frame::AppendHead(s, b, m_modelType);
    frame::AppendSensitivityToCr(s, b);
    AppendIndexItems(s, b, {
        {kPrintWidth, &SettingBatch::AddSettingPrintWidth},
        {1018, &SettingBatch::AddSettingBuzzer},
        {kBlackMarkSide, &SettingBatch::AddSettingBlackMarkSide},
        {1019, &SettingBatch::AddSettingBlackMark},
    });
    if (const int v = s.index(1025); v > 0)
        byte(0x59, v - 1); // paper-jam detection
    if (SetsBlackMarkValue(m)) {
        if (s.index(kBlackMarkValue) > 0)
            b.AddSettingBlackMarkSensitivity(DecimalValue(s.text(kBlackMarkValue)));
    } else if (const int v = s.index(kBlackMarkLevel); v > 0) {
        b.AddSettingBlackMarkSensitivity(v - 1);
    }
    AppendIndexItems(s, b, {
        {1021, &SettingBatch::AddSettingPaperNearEnd},
        {1022, &SettingBatch::AddSettingPaperNearEndSensitivity},
        {kTakeSensor, &SettingBatch::AddSettingReceiptDetect},
        {1024, &SettingBatch::AddSettingTakePaperSensitivity},
    });
    if (const int v = s.index(kCompatible); v > 0)
        byte(0xF9, v - 1); // the other makers' commands
    AppendIndexItems(s, b, {
        {1036, &SettingBatch::AddSettingPrintDirection},
        {kSpeed, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    // The cutter in the high nibble: "关" 00, "开" 10.
    if (const int v = s.index(kCutter); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    AppendMakerModelDate(s, b);
    if (s.index(kStartSwitch) > 0)
        b.AddSettingStartPosition(s.text(kStartPosition));
    if (s.index(kOffsetSwitch) > 0)
        b.AddSettingCutPositionOffset(s.text(kOffset));
    if (m == V90_V91) {
        if (const int v = s.index(kPrintMode); v > 0)
            b.AddSettingPrintMode(v - 1);
    }
    b.Raw({0x1B, 0x15});
    return b.ok();
}
