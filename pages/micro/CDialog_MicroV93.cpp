#include "pages/micro/CDialog_MicroV93.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

using namespace frame;

namespace {

constexpr int kPaperNearEnd = CDialog_MicroV93::kPaperNearEnd;

FrameIds MicroV93Ids()
{
    FrameIds ids;
    ids.WithoutHexAndFileSend().WithoutAutomationPanel();
    // The panel has no MAC-mode combo: 1017 is the paper-near-end switch here. Random MAC belongs
    // to the panel's buttons.
    ids.macMode = 0;
    ids.netButtons = {1229, 1230, 1231};
    return ids;
}

} // namespace

PageTable CDialog_MicroV93::MicroV93Table(int templateId, std::vector<std::vector<ControlRow>> moreSettings,
                                          const PrintTestRecipe& printTest)
{
    // The setting lists are those of the POS receipt pages (with their English items).
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);

    // The PC serial group and the network panel take turns in one place; the target address 1217
    // belongs to the panel and hides with it.
    SerialGroupOptions serial = MicroSerial();
    serial.pcGroupId = 1197;
    GroupRow net = NetParamsGroup(0, {.macModeCombo = 0, .randomMacButton = true});
    net.inner.push_back(TargetIpGroup(0));

    // Defaults: item index with Default Settings checked, then without.
    std::vector<std::vector<ControlRow>> settings{
        // The language default follows the system locale (ModelDefaults).
        {frame::PosSetting(1010)},
        {frame::PosSetting(1011)},
        {frame::PosSetting(1012)},
        {frame::PosSetting(1013)},
        {frame::PosSetting(1014)},
        {frame::PosSetting(1015)},
        {frame::PosSetting(1016)},
        {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许"}, 2, 0)
             .En("Buzzer:", {"Not set", "Prohibited", "Error allowed"})},
        {frame::PosSetting(1019).Defaults(1, 0)},
        {frame::PosSetting(1036)},
        // Off with Default Settings, as the other micro pages' paper-near-end sensors.
        {Setting(kPaperNearEnd, "纸将尽:", {"不设置", "关闭", "开启"}, 1, 0)
             .En("PaperEnd:", {"Not Set", "Close", "Open"})},
    };
    settings.insert(settings.end(), moreSettings.begin(), moreSettings.end());

    // The Bluetooth block without the POS page's exchange of its switches with their defaults.
    std::vector<GroupRow> bluetooth{frame::BluetoothGroup(1, {1046, 1047, 1048}, {1029, 1035, 1038})};
    for (int id : {1041, 1046, 1047, 1048})
        bluetooth = WithControlChanged(std::move(bluetooth), id, [](ControlRow& c) { c.flags &= ~DefaultExchange; });

    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        PcSerialGroup(0, serial),
        net,
        PrinterSerialGroup(0, serial),
        {0, nullptr, nullptr, 1, std::move(settings), {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0).En("Manufacturer:", switchEn), TextSetting(1027, 1043, "Verano")},
             {Switch(1044, "打印机型号:", 1028, 1, 0).En("Printer Type:", switchEn), TextSetting(1028, 1044, "POSA1")},
             {Switch(1045, "出厂日期:", 1275, 0, 0).En("Factory Date:", switchEn), Date(1275)},
         },
         {}},
        // Where there is room the Bluetooth block, Set, the tests and the bitmap panel stand in a
        // third column.
        bluetooth.front().Wide(2),
        DefaultsAndSetGroup(1).Wide(2),
        // The print test with its count (both layouts) and the feed-counter reset.
        WithoutControls({DeviceButtonsGroup(1)}, {1203, 1040, 1049, 1209, 1210}).front().Wide(2),
        BitmapGroup(1).Wide(2),
    };
    // The English layout names the POS rows as the English POS templates do.
    groups = WithEnglish(frame::WithPosEnglish(std::move(groups)),
                         {
                             {1042, "Bluetooth Open:"},
                             {1041, "Enable Bluetooth Password:"},
                             {1046, "Bluetooth Name:"},
                             {1047, "Bluetooth Password:"},
                             {1048, "Bluetooth Type:"},
                         });

    return {
        .templateId = templateId,
        .modelType = 1,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .btName = "POSA1 BT Printer",
        .ids = MicroV93Ids(),
        .printTest = printTest,
        .groups = std::move(groups),
    };
}

// The receipt print test: five lines of 16 glyphs and of 32 letters, the pages without a cut.
const PageTable CDialog_MicroV93::kTable = MicroV93Table(IDD, {}, {});

CDialog_MicroV93::CDialog_MicroV93()
    : CDialog_MicroV93(kTable)
{
}

CDialog_MicroV93::CDialog_MicroV93(const PageTable& table)
    : CModelPage(table)
{
}

void CDialog_MicroV93::ModelDefaults(bool withDefaults)
{
    frame::LocaleAndEditionDefaults(*this, withDefaults);
}

CModelPage::InputCheck CDialog_MicroV93::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check, 16);
    frame::CheckBluetoothTexts(s, Ids(), check);
    return check;
}

void CDialog_MicroV93::AppendPageItems(const PageState&, SettingBatch&) const
{
}

bool CDialog_MicroV93::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendHead(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
    });
    frame::AppendBluetooth(s, b, m_modelType, Ids());
    AppendIndexItems(s, b, {
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {kPaperNearEnd, &SettingBatch::AddSettingPaperNearEnd},
    });
    AppendPageItems(s, b);
    // The factory date goes before the model name on this page.
    frame::AppendMakerDateModel(s, b);
    b.Raw({0x1B, 0x15});
    return b.ok();
}
