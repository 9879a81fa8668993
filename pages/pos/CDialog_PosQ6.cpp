#include "pages/pos/CDialog_PosQ6.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

using namespace frame;

namespace {

constexpr int kDhcp = 1020;

// The English template's labels, items and group captions: those of the 80 mm POS pages and its
// own. It lacks DHCP, the MAC mode, the base address, the count, the interface-test box, the
// self-test and the automation panel, which keep their Chinese ones.
std::vector<GroupRow> English(std::vector<GroupRow> groups)
{
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    const std::vector<const char*> offOnEn{"Not Set", "OFF", "ON"};
    return WithEnglish(frame::WithPosEnglish(std::move(groups)),
                       {
                           {1017, "Print Width:", {"Not Set", "72mm/576Dot", "64mm/512Dot"}},
                           {1018,
                            "Buzzer:",
                            {"Not Set", "Prohibited", "Error allowed", "Cutter allows", "Cutter/Error allowed"}},
                           {1019, "Black Mark Check:", offOnEn},
                           {1037, "Print Speed:", {"Not Set", "150mm/s", "200mm/s", "220mm/s", "250mm/"}},
                           {1214, "RePrint After Lack Paper:", {"Not Set", "Prohibited", "Allow"}},
                           {1029, "Cutter Enable:", offOnEn},
                           {1042, "Bluetooth Open:"},
                           {1041, "Enable Bluetooth Password:"},
                           {1046, "Bluetooth Name:"},
                           {1047, "Bluetooth Password:"},
                           {1048, "Bluetooth Type:"},
                           {1043, "Manufacturer:", switchEn},
                           {1044, "Printer Type:", switchEn},
                           {1045, "Factory Date:", switchEn},
                           {1181, "Default Settings"},
                           {1030, "Set"},
                           {1202, "Clear Walk Paper Distance,Cutter Number"},
                       });
}

} // namespace

PrintTestRecipe CDialog_PosQ6::PrintTest()
{
    using R = PrintTestRecipe;
    return {.countCheck = true,
            .interfaceTestBox = 1182,
            .reportUsbFailure = false,
            .signalCheck = R::LongWithBase,
            .lptBaseEdit = kLptBase,
            .widthType = 6, // 48 columns: lines of 50 bytes
            .lines = 5,
            .pages = R::TestPages,
            .cut = true,
            .feed = true,
            .drawer = true};
}

PageTable CDialog_PosQ6::PosQ6Table(const Variant& v)
{
    const std::vector<const char*> offOn{"不设置", "关", "开"};

    // The POS pages' panel; the parallel box goes to OnCheckLptPort where it is shown.
    AutomationPanelOptions panel;
    if (v.panelLpt)
        panel.shownKinds.push_back(1293);
    else
        panel.lptKind = Check(1293, "并口");
    std::vector<ControlRow> more;
    if (v.panelDelay)
        more.push_back(Edit(kDelay, "延时(s)").With(Digits));
    if (v.panelDownload)
        more.push_back(Check(1324, "下载位图"));
    if (!more.empty())
        panel.moreRows = {more};

    FrameIds ids = AutomationIds(panel);
    // 1040 is the parallel base address here: no hex edit and no file send.
    ids.WithoutHexAndFileSend();
    ids.macMode = v.macMode;
    ids.btName = 1035;
    ids.btPin = 1038;
    ids.btClass = 1039;
    ids.countEdit = 1076;

    GroupRow port = PortTypeGroup(0);
    // A hexadecimal address ("378"): not a digits-only edit.
    port.rows.front().push_back(
        Edit(kLptBase).With(v.lptBaseShown ? unsigned(Disabled) : unsigned(Hidden | Disabled)).Named("并口基地址"));

    std::vector<ControlRow> settings{
        // The language default follows the system locale (ModelDefaults).
        frame::PosSetting(1010),
        frame::PosSetting(1011),
        frame::PosSetting(1012),
        frame::PosSetting(1013),
        frame::PosSetting(1014).Defaults(1, 0), // "ESC/POS指令集"
        frame::PosSetting(1015),
        frame::PosSetting(1016),
        Setting(1017, "打印宽度:", {"不设置", "72mm/576Dot", "64mm/512Dot"}, 1, 0),
        Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切刀允许", "错误、切刀允许"}, 1, 0).DropWidth(160),
        frame::PosSetting(1019).Defaults(1, 0), // "关"
    };
    const size_t firstFrame = settings.size();
    settings.insert(settings.end(), v.afterBlackMark.begin(), v.afterBlackMark.end());
    const std::vector<ControlRow> rest{
        Setting(v.dhcp, "DHCP设置:", offOn, 0, 0),
        frame::PosSetting(1036),
        // The template's items, the last as it spells it.
        Setting(1037, "打印速度:", {"不设置", "150mm/s", "200mm/s", "220mm/s", "250mm/"}, 2, 0),
        Setting(1214, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0),
        Setting(1029, "切刀使能:", offOn, 2, 0),
    };
    settings.insert(settings.end(), rest.begin(), rest.end());
    settings.insert(settings.end(), v.afterCutter.begin(), v.afterCutter.end());
    // The settings in two frames, the code page's apart from the longest English labels: one label
    // column beside the widest combo would leave too little room to spare on a small screen.
    std::vector<std::vector<ControlRow>> settingRows;
    std::vector<std::vector<ControlRow>> laterSettingRows;
    for (size_t i = 0; i < settings.size(); ++i)
        (i < firstFrame ? settingRows : laterSettingRows).push_back({settings[i]});

    std::vector<std::vector<ControlRow>> deviceRows{
        {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(1076, "次数:").With(Digits),
         Check(1182, "接口测试")},
    };
    if (!v.selfTestRow.empty())
        deviceRows.push_back(v.selfTestRow);
    deviceRows.push_back({Button(1202, "清走纸距离与切刀次数", On::ClearCounters).With(ProductionOnly)});

    std::vector<GroupRow> groups{
        port,
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0, {.macModeCombo = v.macMode}),
        PrinterSerialGroup(0),
        // The tests atop the third column, a page's own rows under the settings: the columns keep
        // to a small screen's width and none is much longer than the others. Where there is room
        // the tests stand under the port panel.
        GroupRow{0, nullptr, nullptr, 2, std::move(deviceRows), {}}.Wide(0),
        {0, nullptr, nullptr, 1, std::move(settingRows), {}},
        {0, nullptr, nullptr, 1, std::move(laterSettingRows), {}},
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
             {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, v.model)},
             // A default load always switches the factory date on.
             {Switch(1045, "出厂日期:", 1275, 1, 1), Date(1275)},
         },
         {}},
        frame::BluetoothGroup(2, {1046, 1047, 1048}, {1035, 1038, 1039}),
        DefaultsAndSetGroup(2),
        BitmapGroup(2),
    };
    if (!v.moreDeviceRows.empty()) {
        const auto laterSettingsGroup = groups.begin() + 7;
        groups.insert(laterSettingsGroup + 1, {0, nullptr, nullptr, 1, v.moreDeviceRows, {}});
    }
    if (v.englishTemplate)
        groups = English(std::move(groups));

    return {
        .automationForm = v.automationForm,
        .templateId = v.templateId,
        .modelType = 6,
        .ports = PortsAll,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = v.englishTemplate,
        .enterKey = EnterKey::Flag,
        .btName = v.btName,
        .bitmapMaxWidth = 576,
        .netResultsToList = true,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = std::move(ids),
        .printTest = PrintTest(),
        .groups = WithAutomationPanel(std::move(groups), v.automationForm ? WithRunButtons(panel) : panel),
    };
}

const PageTable CDialog_PosQ6::kTable = PosQ6Table({.automationForm = &automation::PosQ6Form});

CDialog_PosQ6::CDialog_PosQ6()
    : CDialog_PosQ6(kTable)
{
}

CDialog_PosQ6::CDialog_PosQ6(const PageTable& table)
    : CDialog_PosA8(table)
{
}

bool CDialog_PosQ6::OnInitDialog()
{
    const bool result = CDialog_PosA8::OnInitDialog();
    SetWindowText(kDelay, QStringLiteral("15")); // seconds
    SetWindowText(kLptBase, QStringLiteral("0"));
    return result;
}

void CDialog_PosQ6::InitOrDefault(int init)
{
    CDialog_PosA8::InitOrDefault(init);
    LimitMacEdits();
}

void CDialog_PosQ6::OnSelchangePortType()
{
    CDialog_PosA8::OnSelchangePortType();
    // Once an LPT entry was chosen the address stays open for the signal-line check.
    if (SelectedPortKind() == PORT_LPT)
        EnableControl(kLptBase, true);
}

// --- The batch ---

void CDialog_PosQ6::AppendDhcp(const PageState& s, SettingBatch& b, int dhcpId)
{
    if (const int v = s.index(dhcpId); v > 0)
        b.AddSettingDhcp(v - 1);
}

void CDialog_PosQ6::AppendPageItems(const PageState&, SettingBatch&) const {}

bool CDialog_PosQ6::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendUpToBlackMark(s, b, m_modelType);
    AppendDhcp(s, b, kDhcp);
    frame::AppendFromDirection(s, b, m_modelType, Ids());
    AppendPageItems(s, b);
    b.Raw({0x1B, 0x15});
    return b.ok();
}
