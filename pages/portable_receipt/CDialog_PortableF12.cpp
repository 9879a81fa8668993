/*
 * Builds the F12 page's table and supplies its model hooks. F12Table composes the port, serial,
 * settings, Bluetooth, button and bitmap groups, adds English labels and the automation panel from
 * Panel(), and stores the result once in kTable, which every CDialog_PortableF12 hands to
 * CModelPage. ModelDefaults sets the language default from the system locale.
 * ValidateSettingInputs checks only the Bluetooth texts. BuildSettings writes the head items, an
 * encoded black-mark byte and the Bluetooth items, then closes with 1B 15.
 */
#include "pages/portable_receipt/CDialog_PortableF12.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/UiLanguage.h"

using namespace frame;

namespace {

constexpr int kLanguage = 1010;
constexpr int kBlackMark = 1019, kBlackMarkSide = 1020;
// Combo index of "开": 0 is "不设置" and 1 is "关", so only index 2 turns detection on.
constexpr int kBlackMarkOn = 2;           // "开"
constexpr int kEnglish = 1, kChinese = 2; // language items
// Compared exactly with platform::SystemLcid(): any other value, including other English locales,
// gives Simplified Chinese.
constexpr int kLcidEnglish = 1033;

// Called by both F12Table and F12Ids; each call builds the same options, so the panel's rows and
// the ids that find them agree.
AutomationPanelOptions Panel()
{
    AutomationPanelOptions panel;
    panel.shownKinds = {1292};  // 串口
    panel.tickedKinds = {1292};
    panel.lptKind = Check(1293, "并口"); // hidden, without a handler
    panel.settingsItem = Check(1297, "设置").With(Disabled);
    panel.items = {Check(1305, "打印测试"), Check(1295, "清走纸切刀"), Check(1296, "打印自检")};
    panel.dailyTotal = Button(2117, "当日累计", On::DailyTotal);
    return WithRunButtons(panel);
}

FrameIds F12Ids()
{
    FrameIds ids = AutomationIds(Panel());
    ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    // The print test reads no count: printTest.countCheck is false.
    ids.countEdit = 0;
    // The Bluetooth block has no class row.
    ids.btNameSwitch = 1045, ids.btPinSwitch = 1046, ids.btClassSwitch = 0;
    ids.btName = 1029, ids.btPin = 1035, ids.btClass = 0;
    return ids;
}

// Uses 1042 as the on/off switch; the class row is left out, matching btClassSwitch 0 in F12Ids.
GroupRow BluetoothBlock()
{
    // The defaults stay the model's: the switches do not take the operator's choice as theirs.
    GroupRow group = BluetoothGroup(1, {1045, 1046, 1047}, {1029, 1035, 1038}, 1042,
                                    {.defaultExchange = false, .classRow = false});
    group.caption = "蓝牙设置";
    group.captionEn = "Bluetooth Setup";
    return group;
}

PageTable F12Table()
{
    const AutomationPanelOptions panel = Panel();
    // Defaults: item index with Default Settings checked, then without; the language follows the
    // system locale (ModelDefaults), the Bluetooth block its switch.
    std::vector<GroupRow> groups = WithAutomationPanel(
        WithEnglish(
            {
                PortTypeGroup(0),
                PcSerialGroup(0, MicroSerial()),
                PrinterSerialGroup(0, MicroSerial()),
                {0,
                 nullptr,
                 nullptr,
                 1,
                 {
                     {Setting(kLanguage, "语言:", {"不设置", "英文", "简体中文"}, kChinese, 0)
                          .En("Language:", {"Not Set", "English", "Simplified Chinese"})},
                     {Setting(1011, "字体:", {"不设置", "12×12", "16×16"}, 1, 0).En("Font:", {"Not Set", "12×12", "16×16"})},
                     {Setting(kBlackMark, "黑标检测:", {"不设置", "关", "开"}, 1, 0, On::EnableGroup)
                          .En("Black Mark Check:", {"Not Set", "OFF", "ON"})},
                     // The side travels inside the black-mark item.
                     {SubSetting(kBlackMarkSide, "黑标位置:", {"右边", "左边"}, 0, 0, kBlackMark)
                          .En("Black Mark Position:", {"Right", "Left"})
                          .With(Disabled)},
                 },
                 {}},
                BluetoothBlock(),
                {0, nullptr, nullptr, 2, {DefaultsAndSetRow(), {Button(1208, "打印测试", On::PrintTest).En("Print Test")}}, {}},
                BitmapGroup(2),
            },
            {
                {1000, "Port Type:"},
                {1042, "Bluetooth Open:"},
                {1041, "Enable Bluetooth Password:", {"Not Set", "NO", "YES"}},
                {1045, "Bluetooth Name:", {"Not Set", "Set"}},
                {1046, "Bluetooth Password:", {"Not Set", "Set"}},
            }),
        panel);
    // Applied to the fully composed groups, after the English labels and the panel are added.
    groups = WithControlChanged(std::move(groups), 1211, [](ControlRow& c) { c.label = "位置:"; });

    // modelType 7 reaches every language, font and Bluetooth item through m_modelType. The enable
    // group enables the side combo only while black-mark detection is at index 2.
    return {
        .automationForm = &automation::F12Form,
        .templateId = CDialog_PortableF12::IDD,
        .modelType = 7,
        .ports = PortsCom,
        .testBitmap = R"(C:\Temp\Test58.bmp)",
        .englishTemplate = true,
        .btName = "F12 BT Printer",
        .btStartsOn = true,
        .bitmapMaxWidth = 240,
        .firstRunSerialPreset = true,
        .ids = F12Ids(),
        // Three lines of 20 glyphs and three of 40 letters, nothing more.
        .printTest = {.countCheck = false, .widthType = 2, .lines = 3, .pages = PrintTestRecipe::None},
        .groups = std::move(groups),
        .enableGroups = {{.switchId = kBlackMark, .controls = {kBlackMarkSide}, .onlyAtIndex2 = true}},
    };
}

} // namespace

const PageTable CDialog_PortableF12::kTable = F12Table();

CDialog_PortableF12::CDialog_PortableF12()
    : CModelPage(kTable)
{
}

// Without Default Settings the language default is 0 ("不设置"). With it, an LCID of 1028 gives 2 and
// 1033 gives 1.
void CDialog_PortableF12::ModelDefaults(bool withDefaults)
{
    // Traditional Chinese (1028) has no item of its own here: Simplified Chinese stands for it.
    m_defaults[kLanguage] = withDefaults ? (platform::SystemLcid() == kLcidEnglish ? kEnglish : kChinese) : 0;
}

// There is no network panel here, so only the serial parameters follow the port type.
void CDialog_PortableF12::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

// F12Ids sets btClassSwitch to 0, so only the name and the PIN are checked.
CModelPage::InputCheck CDialog_PortableF12::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckBluetoothTexts(s, Ids(), check);
    return check;
}

// AppendHead opens the envelope and writes the head items. The items below follow in a fixed
// order, and the result is the batch's own ok state.
bool CDialog_PortableF12::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b, m_modelType);
    if (const int v = s.index(kBlackMark); v > 0) {
        // "关" 00; "开" with the mark on the right 03, on the left 01.
        const int side = s.index(kBlackMarkSide) == 1 ? 0x01 : 0x03;
        b.AddSettingBlackMark(v == kBlackMarkOn ? side : 0x00);
    }
    // v - 1 drops the "不设置" item: "否" sends 0 and "是" sends 1.
    if (const int v = s.index(1041); v > 0)
        b.AddSettingBtAuth(v - 1, 0, m_modelType);
    if (s.index(1045) > 0)
        b.AddSettingBtName(s.text(1029), 0, m_modelType);
    if (s.index(1046) > 0)
        b.AddSettingBtPassword(s.text(1035), 0, m_modelType);
    // Closes the envelope that AppendHead opened.
    b.Raw({0x1B, 0x15});
    return b.ok();
}
