/*
 * Builds the POSA4 page's table and writes its settings batch. English lays the English template's
 * labels and combo items over the Chinese groups, including the group caption. PosA4Table
 * assembles the port, target, network-parameter, printer-setup, Set, test and bitmap groups and
 * wraps them in the automation panel. It also points the frame ids at this page's controls.
 * ValidateSettingInputs adds the serial-number check to the manufacturer and model checks, and
 * BuildSettings writes the chosen items between 1B 09 and 1B 15.
 */
#include "pages/pos/CDialog_PosA4.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

// The English template's labels and items; the controls it lacks (the MAC mode, DHCP, the factory
// date, the count and the automation panel) keep their Chinese ones. The frame's panels carry
// their own.
std::vector<GroupRow> English(std::vector<GroupRow> groups)
{
    // Two items shared by the text switches 1043, 1044 and 1045.
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    return WithEnglish(std::move(groups),
                       {
                           {1010, "Language:"},
                           {1015, "Code Page:"},
                           {1011, "Font:"},
                           {1012, "Paper Sensor:"},
                           {1013, "Print Density:"},
                           {1014, "Instruction Set:"},
                           {1016, "0D Instruction:"},
                           {1018,
                            "Buzzer:",
                            {"Not set", "Prohibited", "Error allowed", "Cutter allows", "Cutter/Error allowed"}},
                           {1019, "Black Mark Check:"},
                           {1036, "Print Direction:"},
                           {1037, "USB Interface Type:", {"Not Set", "Printer", "Virtual Serial Port"}},
                           {1043, "Manufacturer:", switchEn},
                           {1044, "Printer Type:", switchEn},
                           {1045, "Printer Serial Number:", switchEn},
                           {1181, "Default Settings"},
                           {1030, "Set"},
                           {1208, "Print Test"},
                           {1202, "Clear paper walk and Cut "},
                       },
                       {{"打印机设置", "Printer Setup"}});
}

PageTable PosA4Table()
{
    AutomationPanelOptions panel;
    // Only the USB and network kinds are shown, matching the two port kinds the table allows.
    panel.shownKinds = {1290, 1291}; // U口, 网口
    panel.lptKind = Check(1293, "并口"); // hidden, without a handler

    // The ids start from the panel's and lose the PC serial, Bluetooth and hex/file-send entries,
    // since the page has none of those controls.
    FrameIds ids = AutomationIds(panel);
    // 1001 is the MAC mode here; 1029 is the serial number and 1046 the factory-date switch.
    ids.WithoutPcSerial().WithoutBluetooth().WithoutHexAndFileSend();
    // The same id is given to NetParamsGroup below, so the MAC mode combo and the frame's MAC mode
    // id stay one control.
    ids.macMode = 1001;

    // Defaults: item index with Default Settings checked, then without.
    std::vector<GroupRow> groups = WithAutomationPanel(
        English({
            PortTypeGroup(0),
            TargetIpGroup(0),
            NetParamsGroup(0, {.macModeCombo = 1001}),
            {0,
             "打印机设置",
             nullptr,
             1,
             {
                 // The language default follows the system locale (ModelDefaults).
                 {frame::PosSetting(1010)},
                 {frame::PosSetting(1015)},
                 {frame::PosSetting(1011)},
                 {frame::PosSetting(1012)},
                 {frame::PosSetting(1013)},
                 {frame::PosSetting(1014).Defaults(1, 0)}, // "ESC/POS指令集"
                 {frame::PosSetting(1016)},
                 {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切刀允许", "错误、切刀允许"}, 1, 0).DropWidth(200)},
                 {frame::PosSetting(1019).Defaults(1, 0)}, // "关"
                 {frame::PosSetting(1036)},
                 {Setting(1037, "USB接口类型:", {"不设置", "打印机", "虚拟串口"}, 0, 0)},
                 {Setting(1020, "DHCP设置:", {"不设置", "关", "开"}, 0, 0)},
                 {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
                 {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, "POSA1")},
                 // The serial-number edit has no change handler: editing it marks nothing.
                 {Switch(1045, "打印机序列号:", 1029, 0, 0), TextSetting(1029, 1045, nullptr, On::None)},
                 {Switch(1046, "出厂日期:", 1275, 1, 1), Date(1275)},
             },
             {}},
            DefaultsAndSetGroup(1),
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Button(1208, "打印测试", On::PrintTest), Edit(1039, "次数:").With(Digits)},
                 {Button(1202, "清走纸距离与切刀次数", On::ClearPaperDistance)},
             },
             {}},
            BitmapGroup(2),
        }),
        WithRunButtons(panel));

    // Model type 0 and the USB and network ports are all this page states; the remaining fields
    // take their defaults.
    return {
        .automationForm = &automation::ReferenceForm,
        .templateId = CDialog_PosA4::IDD,
        .modelType = 0,
        .ports = PortsUsb | PortsNet,
        .testBitmap = R"(C:\Temp\Test58.bmp)",
        .englishTemplate = true,
        .enterKey = EnterKey::BoxAndFlag,
        .ids = std::move(ids),
        .groups = std::move(groups),
    };
}

} // namespace

const PageTable CDialog_PosA4::kTable = PosA4Table();

CDialog_PosA4::CDialog_PosA4()
    : CDialog_PosA8(kTable)
{
}

// Only these two checks run here; whatever they put into the InputCheck is returned unchanged.
CModelPage::InputCheck CDialog_PosA4::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    frame::CheckSerialNumber(s, 1029, check);
    return check;
}

// The message is never set, so the Set fails only when the batch itself reports a failure through
// ok().
bool CDialog_PosA4::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // No printer serial parameters on this page.
    b.Raw({0x1B, 0x09});
    frame::AppendLanguageAndFont(s, b, m_modelType);
    frame::AppendSensitivityToCr(s, b);
    // These items are appended in the list's order, each only when its combo is past "不设置".
    AppendIndexItems(s, b, {
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
        {1020, &SettingBatch::AddSettingDhcp},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1037, &SettingBatch::AddSettingUsbMode},
    });
    // Each text switch gates its own value; an index of 0 leaves that item out of the batch.
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(1045) > 0)
        b.AddSettingSerialNumber(s.text(1029));
    // On this page 1046 is the factory-date switch, while 1045 gates the serial number.
    if (s.index(1046) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// Replaces the frame's handler without calling it: the page has no PC serial group, so only the
// network parameters follow the port entry.
void CDialog_PosA4::OnSelchangePortType()
{
    EnableNetParamsForNet();
}
