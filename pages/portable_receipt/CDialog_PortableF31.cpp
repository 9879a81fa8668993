#include "pages/portable_receipt/CDialog_PortableF31.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

using namespace frame;

namespace {

using Page = CDialog_PortableF31;

// The models of the list, in its order: the model name Default Settings writes; the Bluetooth
// name is the model name followed by " BT Printer".
constexpr const char* kModels[] = {"F31", "F36"};

FrameIds F31Ids(const AutomationPanelOptions& panel)
{
    FrameIds ids = AutomationIds(panel);
    // 1017 is the model list, 1040 and 1049 are no hex or file controls here.
    ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    ids.countEdit = Page::kCount;
    ids.btSwitch = 1042;
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    // No Bluetooth class: 1048 is the factory date.
    ids.btClassSwitch = 0;
    ids.btClass = 0;
    return ids;
}

// The Chinese template's panel: the USB box alone, every step ticked, the day total on 2117
// (2116 is the self-test); the hidden parallel box does nothing.
AutomationPanelOptions F31Panel()
{
    return WithRunButtons({
        .shownKinds = {1290},
        .tickedKinds = {1290},
        .lptKind = Check(1293, "并口"),
        .items = {Check(1305, "打印测试"), Check(1294, "清走纸距离"), Check(1295, "打印自检")},
        .dailyTotal = Button(2117, "当日累计", On::DailyTotal),
    });
}

PageTable F31Table()
{
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    const AutomationPanelOptions panel = F31Panel();
    const SerialGroupOptions serial{.english = true};

    // Defaults: item index with Default Settings checked, then without. The language (locale), the
    // manufacturer (edition) and the model name (model list) come from ModelDefaults, the Bluetooth
    // block from its switch.
    std::vector<GroupRow> groups = WithAutomationPanel(
        WithEnglish(
            WithPosEnglish({
                // The model list, the self-test, the count and the automation panel keep their
                // Chinese captions under the English UI.
                {0, "机型选择", nullptr, 0, {{Combo(Page::kModelList, "机型:", {kModels[0], kModels[1]}, On::Model)}}, {}},
                PortTypeGroup(0),
                PcSerialGroup(0, serial),
                PrinterSerialGroup(0, serial),
                {0,
                 nullptr,
                 nullptr,
                 1,
                 {
                     {PosSetting(1010)},
                     {PosSetting(1011)},
                     {PosSetting(1012)},
                     {PosSetting(1036)},
                     {PosSetting(1013)},
                     {PosSetting(1014).Defaults(1, 0)}, // "ESC/POS指令集"
                     {PosSetting(1015).DropWidth(200)},
                     {Setting(Page::kAutoShutdown, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)},
                     {PosSetting(1019).Defaults(1, 0)}, // "关"
                     // Sent only when the operator picks a side.
                     {Setting(Page::kBlackMarkPosition, "黑标位置:", {"不设置", "右边", "左边"}, 0, 0)},
                 },
                 {}},
                {0,
                 nullptr,
                 nullptr,
                 2,
                 {
                     {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
                     {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044)},
                     // "设置" whatever Default Settings says.
                     {Switch(Page::kDateSwitch, "出厂日期:", 1275, 1, 1), Date(1275)},
                 },
                 {}},
                BluetoothGroup(2, {1045, 1046, 0}, {1029, 1035, 0}, 1042, {.defaultExchange = false, .classRow = false}),
                DefaultsAndSetGroup(2),
                {0,
                 nullptr,
                 nullptr,
                 2,
                 {
                     {Button(1208, "打印测试", On::PrintTest), Edit(Page::kCount, "次数:").With(Digits),
                      Button(2116, "打印自检", On::PrintSelfTest)},
                     {Button(1287, "清除走纸距离与切刀次数", On::ClearPaperDistance)},
                 },
                 {}},
                BitmapGroup(2),
            }),
            {
                {Page::kAutoShutdown, "Auto Shutdown:", {"not set", "never", "10mins", "20mins", "30mins"}},
                {Page::kBlackMarkPosition, "Black Mark Position:", {"Not Set", "Right", "Left"}},
                {1042, "Bluetooth Open:"},
                {1041, "Enable Bluetooth Password:", {"Not Set", "NO", "YES"}},
                {1045, "Bluetooth Name:", switchEn},
                {1046, "Bluetooth Password:", switchEn},
                {1043, "Manufacturer:", switchEn},
                {1044, "Printer Type:", switchEn},
                {Page::kDateSwitch, "Factory Date:", switchEn},
                {1208, "Print Test"},
                {1287, "Clear paper walk And Cut"},
            }),
        panel);

    return {
        .automationForm = &automation::F31Form,
        .templateId = Page::IDD,
        .modelType = 10,
        .ports = PortsCom | PortsUsb,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = true,
        .enterKey = EnterKey::Forward,
        .btName = "F31 BT Printer",
        .btStartsOn = true,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 576,
        .firstRunSerialPreset = true,
        .ids = F31Ids(panel),
        // Five lines of 48 columns in each block, the logo (not over COM), the numbered pages.
        .printTest = {.countCheck = true, .widthType = 6, .lines = 5, .pages = PrintTestRecipe::TestPages},
        .groups = std::move(groups),
    };
}

} // namespace

const PageTable CDialog_PortableF31::kTable = F31Table();

CDialog_PortableF31::CDialog_PortableF31()
    : CModelPage(kTable)
{
}

void CDialog_PortableF31::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

QString CDialog_PortableF31::ModelName() const
{
    return Text(kModels[IndexOf(kModelList) == 1 ? 1 : 0]);
}

void CDialog_PortableF31::InitOrDefault(int init)
{
    // The model decides defaults: it is chosen before they are loaded.
    if (init == 1)
        SetIndex(kModelList, 0);
    CModelPage::InitOrDefault(init);
}

void CDialog_PortableF31::BtBlockDefaults(bool withDefaults)
{
    m_defaultTexts[Ids().btName] = withDefaults ? ModelName() + QStringLiteral(" BT Printer") : QString();
}

void CDialog_PortableF31::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    m_defaultTexts[1028] = withDefaults ? ModelName() : QString();
}

CModelPage::InputCheck CDialog_PortableF31::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckManufacturerAndModel(s, check, 16);
    CheckBluetoothTexts(s, Ids(), check); // no class switch: 171 and 176 only
    return check;
}

bool CDialog_PortableF31::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b, m_modelType);
    AppendSensorToMarkPosition(s, b);
    AppendBtAuthMakerModelBt(s, b, m_modelType, Ids());
    if (s.index(kDateSwitch) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
