#include "pages/all_in_one/CDialog_J41_NEW.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

using namespace frame;

namespace {

constexpr int kHeadModel = 1021;
constexpr int kMarkSide = 1022;
// The "Dot" unit beside the mark width is a static without an id of its own in the layout,
// numbered here so that it is one control of the page.
constexpr int kMarkWidthSwitch = 1023, kMarkWidth = 2149, kMarkWidthUnit = 1391;
constexpr int kNearEnd = 1024, kNearEndSensitivity = 1025;
constexpr int kCutOffsetSwitch = 1026, kCutOffset = 2150;

FrameIds J41Ids()
{
    FrameIds ids;
    // 1040 is the parallel base address and 1049 the MAC mode here: no hex edit and no file send.
    ids.WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.macMode = 1049;
    ids.btName = 1035;
    ids.btPin = 1038;
    ids.btClass = 1039;
    ids.countEdit = 1076;
    return ids;
}

// The English template's labels and captions. Its combos list the Chinese template's items but
// for the paper near-end and cut-offset settings. The MAC mode and the count, which only the
// Chinese template has, keep their Chinese labels.
std::vector<GroupRow> English(std::vector<GroupRow> groups)
{
    const std::vector<const char*> switches = Items(kSwitchItems);
    return WithEnglish(std::move(groups),
                       {
                           {1000, "Port Type:"},
                           {1001, "Baud rate:"},
                           {1002, "Check:"},
                           {1003, "Data bits:"},
                           {1004, "Flow control:"},
                           {1229, "Get parameters"},
                           {1230, "Set"},
                           {1211, "Save position:",
                            {"第一张", "第二张", "第三张", "第四张", "第五张", "第六张", "第七张", "第八张"}},
                           {1031, "Browse"},
                           {1032, "Download"},
                           {1033, "Print"},
                           {1005, "Baud rate:", WithNotSet(kNotSet, kBaudRates)},
                           {1006, "Check:"},
                           {1007, "Data bits:"},
                           {1008, "Flow control:"},
                           {1009, "Error handling:", {"忽略", "打印\"?\""}},
                           {1010, "Language:"},
                           {1011, "Font:"},
                           {1012, "Paper sensitivity:"},
                           {1013, "Print Density:"},
                           {1014, "Instruction Set:"},
                           {1015, "Code page:"},
                           {1016, "0D Instruction:"},
                           {1017, "Print width:"},
                           {1018, "Buzzer:"},
                           {1019, "Black check:"},
                           {1020, "DHCP set:"},
                           {kHeadModel, "Nose model:"},
                           {kMarkSide, "Black position:"},
                           {kMarkWidthSwitch, "Black Width:"},
                           {1036, "Print DIR:"},
                           {1037, "Printspeed:"},
                           {1214, "RePrint After Lack Paper:"},
                           {1029, "Cutter Enable:"},
                           {1043, "Manufacturer:"},
                           {1044, "Printer Model:"},
                           {1045, "Factory Date:"},
                           {kNearEndSensitivity, "PaperRunOutSensor:", {"NoSet", "low", "mid", "hig"}},
                           {kNearEnd, "PaperRunOut:", {"NoSet", "close", "open"}},
                           {kCutOffsetSwitch, "CutPaperOffset(mm):", {"NoSet", "Set"}},
                           {1042, "Bluetooth Open:", {"开启", "关闭"}},
                           {1041, "Enable Bluetooth Password:", {"不设置", "否", "是"}},
                           {1046, "Bluetooth Name:", switches},
                           {1047, "Bluetooth Password:", switches},
                           {1048, "Bluetooth Device Type:", switches},
                           {1181, "Default Setting"},
                           {1030, "Setup"},
                           {1208, "Print Test"},
                           {1182, "Interface Test"},
                           {1202, "Clear Walk Paper Distance and Cutter Number"},
                       },
                       {
                           {"端口", "Port"},
                           {"IP地址", "IP Address"},
                           {"打印机当前串口", "Printer current serial port"},
                           {"网口参数设置", "Network port parameter settings"},
                           {"位图操作", "Bitmap operation"},
                           {"串口参数", "Serial port parameters"},
                           {"打印机设置", "Printer Setup"},
                           {"蓝牙设置", "Bluetooth Settings"},
                       });
}

} // namespace

PageTable CDialog_J41_NEW::J41Table(const Variant& v)
{
    const std::vector<const char*> offOn{"不设置", "关", "开"};
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);

    GroupRow port = PortTypeGroup(0);
    // A hexadecimal address ("378"): not a digits-only edit.
    port.rows.front().push_back(Edit(kLptBase).With(Disabled).Named("并口基地址"));

    std::vector<const char*> speeds{kNotSet};
    speeds.insert(speeds.end(), v.speeds.begin(), v.speeds.end());

    // Defaults: item index with Default Settings checked, then without. The language default
    // follows the system locale (ModelDefaults). The mark width and the cut offset have no change
    // handler of their own.
    std::vector<std::vector<ControlRow>> settings{
        {Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文"}, 2, 0, On::Language)},
        {Setting(1011, "字体:", {"不设置", "12×24", "9×17"}, 1, 0)},
        {Setting(1012, "纸灵敏度:", lowMidHigh, 2, 0)},
        {Setting(1013, "打印浓度:", lowMidHigh, 2, 0)},
        {Setting(1014, "指令集:", {"不设置", "ESC/POS指令集", "KXMP指令集", "其他指令集"}, 1, 0)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220)},
        {Setting(1016, "回车指令:", {"不设置", "0D指令无效", "0D指令有效"}, 1, 0)},
        {Setting(1017, "打印宽度:", {"不设置", "72mm/576Dot", "64mm/512Dot"}, 1, 0)},
        {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切刀允许", "错误、切刀允许"}, 1, 0)},
        {Setting(1019, "黑标检测:", offOn, 1, 0)},
        // Never enabled and never read.
        {Combo(1020, "DHCP设置:", offOn).With(Disabled)},
        {Setting(kHeadModel, "机头型号:", {"不设置", "顶尖机芯", "维拉诺机芯", "精芯机芯"}, 3, 0)},
        {Setting(kMarkSide, "黑标位置:", {"不设置", "下黑标", "上黑标"}, 1, 0)},
        {Switch(kMarkWidthSwitch, "黑标宽度:", kMarkWidth, 1, 0), TextSetting(kMarkWidth, kMarkWidthSwitch, "40", On::None),
         Static(kMarkWidthUnit, "Dot")},
        {Setting(1036, "打印方向:", {"不设置", "正向", "反向"}, 1, 0)},
        {Setting(1037, "打印速度:", speeds, v.speedWith, 0)},
        {Setting(1214, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0)},
        {Setting(1029, "切刀使能:", offOn, 2, 0)},
    };

    // The network group is never shown: it takes no turns with the PC serial group, so it leaves
    // no room of its own.
    GroupRow network = NetParamsGroup(0, {.macModeCombo = 1049, .getCaption = "获取当前参数"});
    network.slot = 0;

    GroupRow bluetooth = BluetoothGroup(2, {1046, 1047, 1048}, {1035, 1038, 1039}, 1042, {.defaultExchange = false});
    bluetooth.caption = "蓝牙设置";

    std::vector<GroupRow> groups{
        port,
        TargetIpGroup(0),
        PcSerialGroup(0),
        network,
        PrinterSerialGroup(0),
        BitmapGroup(0),
        {0, "打印机设置", nullptr, 1, std::move(settings), {}},
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
             {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, v.model)},
             {Switch(1045, "出厂日期:", 1275, 1, 0), Date(1275)},
             {Setting(kNearEndSensitivity, "纸将尽灵敏度:", lowMidHigh, 1, 0)},
             {Setting(kNearEnd, "纸将尽:", {"不设置", "关闭", "开启"}, 1, 0)},
             {Switch(kCutOffsetSwitch, "切纸偏移量(mm):", kCutOffset, 1, 0),
              TextSetting(kCutOffset, kCutOffsetSwitch, "2", On::None).With(Digits)},
         },
         {}},
        bluetooth,
        DefaultsAndSetGroup(2),
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Button(1208, "打印测试", On::PrintTest), Edit(1076, "次数:").With(Digits), Check(1182, "接口测试")},
             {Button(1202, "清走纸距离与切刀次数", On::ClearCounters).With(ProductionOnly)},
         },
         {}},
    };
    groups = WithControlChanged(std::move(groups), 1039, [](ControlRow& c) { c.flags |= Digits; });
    for (int id : FrameIds{}.macEdits)
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) { c.maxLength = 2; });

    using R = PrintTestRecipe;
    return {
        .templateId = v.templateId,
        .modelType = 6,
        .ports = PortsAll,
        .englishTemplate = true,
        .btName = "KCAL4 OC Yaazfcm",
        .bitmapMaxWidth = 576,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = J41Ids(),
        // The count checked; with box 1182 the interface test, which does not report a USB printer
        // that does not open; else on COM or LPT the signal-line check with the base address of
        // 1040, ten lines of 48 columns (no logo: the page loads none) and the numbered pages,
        // each cut, then the tail mark and the drawer kick.
        .printTest = {.countCheck = true,
                      .interfaceTestBox = 1182,
                      .reportUsbFailure = false,
                      .signalCheck = R::LongWithBase,
                      .lptBaseEdit = kLptBase,
                      .widthType = 6,
                      .lines = 5,
                      .pages = R::TestPages,
                      .cut = true,
                      .feed = true,
                      .drawer = true},
        .groups = English(std::move(groups)),
    };
}

const PageTable CDialog_J41_NEW::kTable = J41Table({});

CDialog_J41_NEW::CDialog_J41_NEW()
    : CDialog_J41_NEW(kTable)
{
}

CDialog_J41_NEW::CDialog_J41_NEW(const PageTable& table)
    : CModelPage(table)
{
}

void CDialog_J41_NEW::ModelDefaults(bool withDefaults)
{
    frame::LocaleAndEditionDefaults(*this, withDefaults);
}

bool CDialog_J41_NEW::OnInitDialog()
{
    const bool result = CModelPage::OnInitDialog();
    SetWindowText(kLptBase, QStringLiteral("0"));
    return result;
}

void CDialog_J41_NEW::OnSelchangePortType()
{
    const bool com = SelectedPortKind() == PORT_COM;
    ShowPortParams(com, com, false, false);
    // Once an LPT entry was chosen the address stays open for the signal-line check.
    if (SelectedPortKind() == PORT_LPT)
        EnableControl(kLptBase, true);
}

CModelPage::InputCheck CDialog_J41_NEW::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check, 16);
    frame::CheckBluetoothTexts(s, Ids(), check);
    return check;
}

bool CDialog_J41_NEW::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendUpToBlackMark(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {kHeadModel, &SettingBatch::AddSettingHeadModel},
        {kMarkSide, &SettingBatch::AddSettingBlackMarkSide},
    });
    if (s.index(kMarkWidthSwitch) > 0)
        b.AddSettingMarkWidth(s.text(kMarkWidth));
    frame::AppendFromDirection(s, b, m_modelType, Ids());
    AppendIndexItems(s, b, {
        {kNearEndSensitivity, &SettingBatch::AddSettingPaperNearEndSensitivity},
        {kNearEnd, &SettingBatch::AddSettingPaperNearEnd},
    });
    if (s.index(kCutOffsetSwitch) > 0)
        b.AddSettingCutPosition(s.text(kCutOffset));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
