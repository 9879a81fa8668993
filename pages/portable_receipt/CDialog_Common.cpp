#include "pages/portable_receipt/CDialog_Common.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

constexpr int kCutter = 1022, kMechanism = 1023;
constexpr int kStartSwitch = 1048, kStartOffset = 1039;
constexpr int kCutSwitch = 1049, kCutOffset = 1040;
constexpr int kOffsetMost = 299; // millimetres
const std::vector<int> kMacEdits{1050, 1051, 1052, 1054, 1055, 1056};

constexpr const char* kBidiSteps[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                      "9",  "10", "11", "12", "13", "14", "15", "16", "17",
                                      "18", "19", "20", "21", "22", "23", "24"};

// The page has no Bluetooth block (no on/off switch): its texts are plain settings, and only the
// name and the PIN have a rule.
FrameIds BtTextIds()
{
    FrameIds ids;
    ids.WithoutBluetooth();
    ids.btNameSwitch = 1045, ids.btPinSwitch = 1046;
    ids.btName = 1029, ids.btPin = 1035;
    return ids;
}

FrameIds CommonIds()
{
    FrameIds ids;
    // 1039 and 1040 are the offsets, 1049 a switch; no count, no automation panel.
    ids.WithoutBluetooth().WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.countEdit = 0;
    // The network group has no MAC-mode combo; Random MAC is one of its buttons.
    ids.macMode = 0;
    ids.netButtons = {1229, 1230, 1231};
    return ids;
}

// The cutter enables the mechanism, which travels inside the cutter's item.
ControlRow CutterRow()
{
    ControlRow cutter = Setting(kCutter, "切刀:", {"不设置", "无切刀", "ACE088240切刀", "ACS-230切刀"}, 1, 0, On::EnableEdit);
    cutter.pair = kMechanism;
    return cutter;
}

GroupRow NetworkGroup()
{
    GroupRow net = NetParamsGroup(
        2, {.macModeCombo = 0, .getCaption = "获取当前参数", .randomMacButton = true, .macEditChain = true});
    net.caption = "网口参数(单独设置)";
    return net;
}

PageTable CommonTable()
{
    // Defaults: item index with Default Settings checked, then without; the language, the PIN and
    // the offsets' texts come from ModelDefaults.
    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        PrinterSerialGroup(0),
        {0,
         nullptr,
         nullptr,
         1,
         {
             {PosSetting(1010)},
             {Setting(1011, "字体:", {"不设置", "7×9", "9×9"}, 1, 0)},
             {PosSetting(1012)},
             {PosSetting(1013)},
             {PosSetting(1014).Defaults(1, 0)}, // "ESC/POS指令集"
             {PosSetting(1015).DropWidth(200)},
             {PosSetting(1016)},
             {Setting(1017, "打印宽度:", {"不设置", "76.2mm", "57.5mm"}, 1, 0)},
             {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切纸允许", "切纸、错误允许"}, 1, 0)},
             {PosSetting(1019).Defaults(1, 0)}, // "关"
             {Setting(1020, "黑标位置:", {"不设置", "右边", "左边"}, 0, 0)},
             {Setting(1021, "纸将尽:", {"不设置", "关闭", "开启"}, 1, 0)},
             {PosSetting(1036)},
             {Setting(1037, "打印速度:", {"不设置", "150mm/s", "200mm/s", "220mm/s", "250mm/"}, 1, 0)},
             {Setting(1214, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         2,
         {
             {CutterRow()},
             {SubSetting(kMechanism, "机芯:", {"DP330双色机芯", "DP330机芯", "M-U110II机芯"}, 1, 0, kCutter)},
             {Setting(1024, "单双向打印:", {"不设置", "双向", "单向"}, 1, 0)},
             {Setting(1025, "字符列数:",
                      {"不设置", "42CPL/35CPL(2 space)", "40CPL/33CPL(3 space)", "42CPL/35CPL(3 space)"}, 1, 0)
                  .DropWidth(120)},
             {Setting(1026, "双向打印校对调整:", WithNotSet(kNotSet, kBidiSteps), 1, 0)}, // "0"
             {Setting(1041, "蓝牙密码使能:", {"不设置", "否", "是"}, 2, 0)},
             // The master/slave role of the Bluetooth module: a setting like any other here.
             {Setting(1042, "主从模式:", {"不设置", "从模式", "主模式"}, 1, 0)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
             {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, "POSB5")},
             {Switch(1045, "蓝牙名称:", 1029, 1, 0), TextSetting(1029, 1045, "F12 BT Printer")},
             {Switch(1046, "蓝牙密码:", 1035, 1, 0), TextSetting(1035, 1046)},
             {Switch(1047, "蓝牙设备类型:", 1038, 1, 0), TextSetting(1038, 1047, "897310")},
         },
         {}},
        {0,
         "偏移量(0-299mm)",
         nullptr,
         2,
         {
             {Switch(kStartSwitch, "起始偏移量:", kStartOffset, 1, 0), TextSetting(kStartOffset, kStartSwitch)},
             {Switch(kCutSwitch, "切纸偏移量:", kCutOffset, 1, 0), TextSetting(kCutOffset, kCutSwitch)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         3,
         {
             {Button(1202, "打印BID调整样条", On::Page)},
             {Button(1203, "走纸到下一位置并打印", On::Page)},
             {Button(1204, "打印并走纸到切/撕纸位置", On::Page)},
             DefaultsAndSetRow(),
             {Button(1208, "打印测试", On::PrintTest)},
         },
         {}},
        BitmapGroup(3),
        NetworkGroup(),
    };
    // The MAC edits take two characters each; the page writes the settings its own way.
    for (int id : kMacEdits)
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) { c.maxLength = 2; });
    groups = WithControlChanged(std::move(groups), 1230, [](ControlRow& c) { c.on = On::Page; });
    groups = WithControlChanged(std::move(groups), 1211, [](ControlRow& c) { c.label = "位置:"; });

    return {
        .templateId = CDialog_Common::IDD,
        .modelType = 0,
        .ports = PortsAll,
        .firstRunSerialPreset = true,
        .serialNamesFromCache = true,
        .ids = CommonIds(),
        // Twenty numbered pages, no lines, no cut; no count to read.
        .printTest = {.countCheck = false, .lines = 0, .pages = PrintTestRecipe::TestPages},
        .groups = std::move(groups),
    };
}

} // namespace

const PageTable CDialog_Common::kTable = CommonTable();

CDialog_Common::CDialog_Common()
    : CModelPage(kTable)
{
}

int CDialog_Common::OffsetMm(const QString& text)
{
    return DecimalValue(text);
}

void CDialog_Common::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    m_defaultTexts[1035] = withDefaults ? DefaultBtPin() : QString();
    // The offsets read "0" after every load, Default Settings or not.
    m_defaultTexts[kStartOffset] = QStringLiteral("0");
    m_defaultTexts[kCutOffset] = QStringLiteral("0");
}

CModelPage::InputCheck CDialog_Common::ValidateSettingInputs(const PageState& s) const
{
    const auto outside = [](int mm) { return mm < 0 || mm > kOffsetMost; };
    InputCheck check;
    CheckManufacturerAndModel(s, check, 16);
    if (s.index(kStartSwitch) > 0 && outside(OffsetMm(s.text(kStartOffset))))
        check.collected += platform::LoadStringId(sid::StartOffsetRange);
    if (s.index(kCutSwitch) > 0 && outside(OffsetMm(s.text(kCutOffset))))
        check.collected += platform::LoadStringId(sid::CutterOffsetRange);
    CheckBluetoothTexts(s, BtTextIds(), check);
    return check;
}

bool CDialog_Common::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // The POS run up to the black mark: the serial item (COM only), language, font, sensitivity,
    // density, instruction set, code page (while enabled), CR, print width, buzzer, black mark.
    AppendUpToBlackMark(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {1020, &SettingBatch::AddSettingBlackMarkPosition},
        {1021, &SettingBatch::AddSettingPaperNearEnd},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1037, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    if (const int v = s.index(kCutter); v > 0)
        b.AddSettingCutterMechanism(v - 1, s.index(kMechanism));
    AppendIndexItems(s, b, {
        {1024, &SettingBatch::AddSettingUniBiPrint},
        {1025, &SettingBatch::AddSettingCharColumns},
        {1026, &SettingBatch::AddSettingBidiAdjust},
    });
    // An offset whose printer units do not fit the item fails the build, whatever the checks say.
    if (s.index(kStartSwitch) > 0)
        b.AddSettingGsParenF(static_cast<float>(OffsetMm(s.text(kStartOffset))), 1);
    if (s.index(kCutSwitch) > 0)
        b.AddSettingGsParenF(static_cast<float>(OffsetMm(s.text(kCutOffset))), 2);
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(1045) > 0)
        b.AddSettingBtName(s.text(1029), 0, m_modelType);
    if (s.index(1046) > 0)
        b.AddSettingBtPassword(s.text(1035), 0, m_modelType);
    if (s.index(1047) > 0)
        b.AddSettingBtClass(s.text(1038), 0, m_modelType);
    if (const int v = s.index(1041); v > 0)
        b.AddSettingBtAuth(v - 1, 0, m_modelType);
    if (const int v = s.index(1042); v > 0)
        b.AddSettingBtRole(v - 1, 0, m_modelType);
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_Common::OnSelchangePortType()
{
    EnableSerialParamsForCom();
    EnableNetParamsForNet();
}

void CDialog_Common::OnPageCommand(int id)
{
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
    case 1230:
        OnSetNetParams();
        break;
    default:
        CModelPage::OnPageCommand(id);
        break;
    }
}

void CDialog_Common::OnPrintBidPattern()
{
    SendFixedCommand(QByteArray("\x1B\x09\x1B\x1A\xFF\x1B\x15", 7));
}

void CDialog_Common::OnPrintNvBitmap()
{
    if (!OpenSelectedPort())
        return;
    m_port.SendData(QByteArray("PRINT 1,1\r\n"), REPLY_WRITE_ONLY, 0, &m_port.m_reply, 0, 0, 0);
    m_port.ClosePort();
}

void CDialog_Common::OnSetNetParams()
{
    m_strText = SetNetParams();
    if (m_strText.isEmpty())
        return;
    ReportNetResult();
    // The typed MAC belongs to this printer: the next one gets a new MAC of its own.
    for (int id : Ids().macEdits)
        SetWindowText(id, QString());
    OnRandomMac();
}
