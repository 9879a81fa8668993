#include "pages/pos/CDialog_PosC1.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"

using namespace frame;

namespace {

constexpr int kModel = CDialog_PosC1::kModelCombo;
constexpr int kBuzzer = 1018;
constexpr int kPaperNearEnd = 1021;
constexpr int kManufacturerSwitch = 1043;
constexpr int kManufacturerText = 1027;
constexpr int kModelText = 1028;

// The models in the combo's order, with the defaults that differ between them (item indexes with
// Default Settings checked).
struct ModelRow {
    const char* name; // also the model text
    const char* manufacturer;
    int buzzer;
    int paperNearEnd;
};
constexpr ModelRow kModels[] = {
    {"POSC1", "Verano", 1, 1},  // buzzer "禁止", paper near-end "关闭"
    {"POSC3", "Corvane", 2, 2}, // buzzer "错误允许", paper near-end "开启"
};

FrameIds PosC1Ids()
{
    FrameIds ids;
    // 1029, 1035 and 1038 are no Bluetooth texts here: 1035 is the model combo.
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend();
    ids.countEdit = 1076;
    return ids;
}

PageTable PosC1Table()
{
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    using R = PrintTestRecipe;

    // Defaults: item index with Default Settings checked, then without; the model's own
    // (buzzer, paper near-end, texts) come from ModelDefaults. The automation panel offers the USB
    // and serial kinds; its hidden parallel box has no handler here.
    std::vector<GroupRow> groups = WithAutomationPanel(
        frame::WithPosEnglish({
            {0,
             "机型选择",
             "Choose Model",
             0,
             {{Combo(kModel, "机型:", {kModels[0].name, kModels[1].name}, On::Model).En("Model:")}},
             {}},
            PortTypeGroup(0),
            PcSerialGroup(0),
            PrinterSerialGroup(0),
            {0,
             nullptr,
             nullptr,
             1,
             {
                 // The language default follows the system locale (ModelDefaults).
                 {frame::PosSetting(1010)},
                 {frame::PosSetting(1011)},
                 {frame::PosSetting(1012)},
                 {frame::PosSetting(1013)},
                 {frame::PosSetting(1014).Defaults(1, 0)}, // "ESC/POS指令集"
                 {frame::PosSetting(1015).DropWidth(200)},
                 {frame::PosSetting(1016)},
                 {Setting(1017, "打印宽度:", {"不设置", "72mm/576Dot", "64mm/512Dot"}, 1, 0)
                      .En("Print Width:", {"Not Set", "72mm/576Dot", "64mm/512Dot"})},
                 {Setting(kBuzzer, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切纸允许", "切纸、错误允许"}, 0, 0)
                      .En("Buzzer:", {"Not set", "Prohibited", "Error allowed", "Cutter allows", "Cutter/Error allowed"})},
                 {frame::PosSetting(1036)},
                 {Setting(1214, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0)
                      .En("RePrint After Lack Paper:", {"Not set", "Prohibited", "Allow"})},
                 {Setting(kPaperNearEnd, "纸将尽:", {"不设置", "关闭", "开启"}, 0, 0)
                      .En("Paper Will Do:", {"Not Set", "OFF", "ON"})},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Switch(kManufacturerSwitch, "制造商名称:", kManufacturerText, 1, 0).En("Manufacturer:", switchEn),
                  TextSetting(kManufacturerText, kManufacturerSwitch)},
                 {Switch(1044, "打印机型号:", kModelText, 1, 0).En("Printer Type:", switchEn),
                  TextSetting(kModelText, 1044)},
             },
             {}},
            DefaultsAndSetGroup(2),
            // The English template lacks the count and the automation panel, which keep their
            // Chinese labels.
            {0,
             nullptr,
             nullptr,
             2,
             {{Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(1076, "次数:").With(Digits)}},
             {}},
            BitmapGroup(2),
        }),
        WithRunButtons({.shownKinds = {1290, 1292}, .lptKind = Check(1293, "并口")}));

    return {
        .automationForm = &automation::PosC1Form,
        .templateId = CDialog_PosC1::IDD,
        .modelType = 4,
        .ports = PortsCom | PortsUsb,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = true,
        .enterKey = EnterKey::Flag,
        .firstRunSerialPreset = true,
        .ids = PosC1Ids(),
        // Five lines of 48 columns in each block, the logo, then the test pages each cut, and the
        // tail mark with the drawer kick.
        .printTest = {.countCheck = true,
                      .widthType = 6,
                      .lines = 5,
                      .pages = R::TestPages,
                      .cut = true,
                      .feed = true,
                      .drawer = true},
        .groups = std::move(groups),
    };
}

} // namespace

const PageTable CDialog_PosC1::kTable = PosC1Table();

CDialog_PosC1::CDialog_PosC1()
    : CDialog_PosA8(kTable)
{
}

void CDialog_PosC1::ModelDefaults(bool withDefaults)
{
    const int m = IndexOf(kModel);
    const ModelRow& model = kModels[m == 1 ? 1 : 0];
    m_defaults[kBuzzer] = withDefaults ? model.buzzer : 0;
    m_defaults[kPaperNearEnd] = withDefaults ? model.paperNearEnd : 0;
    m_defaultTexts[kManufacturerText] = withDefaults ? Text(model.manufacturer) : QString();
    m_defaultTexts[kModelText] = withDefaults ? Text(model.name) : QString();
    // The neutral edition names no maker; the model text stays.
    CDialog_PosA8::ModelDefaults(withDefaults);
}

CModelPage::InputCheck CDialog_PosC1::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    return check;
}

bool CDialog_PosC1::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendHead(s, b, m_modelType);
    frame::AppendSensitivityToCr(s, b);
    AppendIndexItems(s, b, {
        {1017, &SettingBatch::AddSettingPrintWidth},
        {kBuzzer, &SettingBatch::AddSettingBuzzer},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
        {kPaperNearEnd, &SettingBatch::AddSettingPaperNearEnd},
    });
    if (s.index(kManufacturerSwitch) > 0)
        b.AddSettingManufacturer(s.text(kManufacturerText));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(kModelText));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_PosC1::InitOrDefault(int init)
{
    // The model decides defaults: it is chosen before they are loaded.
    if (init == 1)
        SetIndex(kModel, 0);
    CDialog_PosA8::InitOrDefault(init);
}

void CDialog_PosC1::OnSelchangeModel()
{
    CDialog_PosA8::OnSelchangeModel();
    UpdateModelPicture(kModel);
}

void CDialog_PosC1::OnDialogShown()
{
    UpdateModelPicture(kModel);
}

void CDialog_PosC1::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}
