#include "pages/portable_receipt/CDialog_PortableF64.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

using Page = CDialog_PortableF64;

// The RF address Default Settings writes into the four edits.
constexpr const char* kRfDefaults[] = {"00", "84", "00", "01"};

FrameIds F64Ids()
{
    FrameIds ids;
    // 1017 and 1050 are no network controls here, 1040 and 1049 no hex or file controls, 1039 no
    // count; the page has no automation panel.
    ids.WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.countEdit = 0;
    ids.btSwitch = 1050;
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    ids.btClassSwitch = 1047;
    return ids;
}

PageTable F64Table()
{
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    std::vector<ControlRow> rfSwitch{Setting(Page::kRfSwitch, "射频地址:", Items(kSwitchItems), 0, 0, On::EnableGroup)
                                         .En("RF Address:", Items(kSwitchItemsEn))
                                         .With(Disabled)};
    // The address's four edits on a row of their own under its switch: beside the English labels
    // the column would outgrow a small screen.
    std::vector<ControlRow> rf;
    for (int id : Page::kRfEdits)
        rf.push_back(Edit(id));

    // The Bluetooth block with the role and the RF address under it.
    GroupRow bluetooth = BluetoothGroup(1, {1045, 1046, 1047}, {1029, 1035, 1038}, 1050,
                                        {.defaultExchange = false, .classRow = true});
    bluetooth.caption = "蓝牙设置";
    bluetooth.captionEn = "Bluetooth Setup";
    bluetooth.rows.push_back({Setting(Page::kRole, "主从模式:", {"不设置", "从模式", "主模式"}, 0, 0).With(Disabled)});
    bluetooth.rows.push_back(std::move(rfSwitch));
    bluetooth.rows.push_back(std::move(rf));

    // Defaults: item index with Default Settings checked, then without; the language (locale) and
    // the manufacturer (edition) come from ModelDefaults, the Bluetooth block from its switch.
    std::vector<GroupRow> groups = WithEnglish(
        WithPosEnglish({
            PortTypeGroup(0),
            PcSerialGroup(0, {.english = true}),
            {0,
             nullptr,
             nullptr,
             1,
             {
                 {PosSetting(1010)},
                 {PosSetting(1015).DropWidth(200)},
                 // Sent by the item's text up to "(".
                 {Setting(1011, "字体:", {"不设置", "6×12(12×12)", "8×16(16×16)"}, 1, 0)},
                 {PosSetting(1012)},
                 {PosSetting(1036)},
                 {PosSetting(1019).Defaults(1, 0)}, // "关"
                 {Setting(Page::kBlackMarkPosition, "黑标位置:", {"不设置", "左边", "右边", "左右同时"}, 0, 0)},
             },
             {}},
            bluetooth,
            GroupRow{0,
                     nullptr,
                     nullptr,
                     0,
                     {
                         {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
                         {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, "F64")},
                         {Setting(Page::kLcdBacklight, "液晶背光:", {"不设置", "关背光", "开背光"}, 0, 0).With(Disabled)},
                         {Setting(Page::kAutoPowerOff, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 0, 0)
                              .With(Disabled)},
                         {Switch(Page::kDateSwitch, "出厂日期:", 1275, 0, 0).With(Disabled), Date(1275)},
                         // Sent as typed.
                         {Switch(Page::kSerialSwitch, "设置序列号:", Page::kSerialText, 0, 0), Edit(Page::kSerialText)},
                     },
                     {}}.Wide(2),
            DefaultsAndSetGroup(0).Wide(2),
            GroupRow{0,
                     nullptr,
                     nullptr,
                     0,
                     {
                         // The self-test keeps its Chinese caption under the English UI.
                         {Button(1208, "打印测试", On::PrintTest), Button(2116, "打印自检", On::PrintSelfTest)},
                         {Button(1287, "清除走纸距离与切刀次数", On::ClearPaperDistance)},
                     },
                     {}}.Wide(2),
            BitmapGroup(0).Wide(2),
        }),
        {
            {1011, "Font:", {"Not Set", "6×12(12×12)", "8×16(16×16)"}},
            {Page::kBlackMarkPosition, "Black Mark Position:", {"NoSet", "left", "right", "leftAndRight"}},
            {1050, "Bluetooth Open:"},
            {1041, "Bluetooth PasswordEnable:", {"Not Set", "NO", "YES"}},
            {1045, "Bluetooth Name:", switchEn},
            {1046, "Bluetooth Password:", switchEn},
            {1047, "Bluetooth Device Type:", switchEn},
            {Page::kRole, "Master-slave Mode:", {"Not Set", "Slave Mode", "Master Mode"}},
            {1043, "Manufacturer:", switchEn},
            {1044, "Printer Model:", switchEn},
            {Page::kLcdBacklight, "LCD Backlight:", {"not set", "off", "on"}},
            {Page::kAutoPowerOff, "Auto Shutdown Mode:", {"not set", "never", "10mins", "20mins", "30mins"}},
            {Page::kDateSwitch, "Factory Date:", switchEn},
            {Page::kSerialSwitch, "Set Serial Num:", {"NoSet", "Set"}},
            {1208, "Print Test"},
            {1287, "Clear paper walk And Cut"},
        });

    return {
        .templateId = Page::IDD,
        .modelType = 22,
        .ports = PortsCom,
        .englishTemplate = true,
        .enterKey = EnterKey::Forward,
        .btName = "F64 BT Printer",
        .btStartsOn = true,
        .bitmapMaxWidth = 384,
        .ids = F64Ids(),
        // Five lines of 12 columns in each block and nothing more.
        .printTest = {.countCheck = false, .widthType = 0, .lines = 5, .pages = PrintTestRecipe::None},
        .groups = std::move(groups),
        // The RF edits follow their switch; their texts stay when it goes back to "不设置".
        .enableGroups = {{.switchId = Page::kRfSwitch,
                          .controls = {std::begin(Page::kRfEdits), std::end(Page::kRfEdits)}}},
    };
}

} // namespace

const PageTable CDialog_PortableF64::kTable = F64Table();

CDialog_PortableF64::CDialog_PortableF64()
    : CModelPage(kTable)
{
}

void CDialog_PortableF64::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

void CDialog_PortableF64::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_PortableF64::InitOrDefault(int init)
{
    CModelPage::InitOrDefault(init);
    if (IsChecked(Ids().defaultSettings))
        for (int i = 0; i < 4; ++i)
            SetWindowText(kRfEdits[i], Text(kRfDefaults[i]));
}

QString CDialog_PortableF64::RfAddressText(const PageState& s)
{
    QString text;
    for (int id : kRfEdits)
        text += s.text(id);
    return text;
}

CModelPage::InputCheck CDialog_PortableF64::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckBluetoothTexts(s, Ids(), check);
    // A wrong RF length stops the Set on its own, whatever the bypass flag says.
    if (s.index(kRfSwitch) > 0 && RfAddressText(s).size() != 8) {
        InputCheck rf;
        rf.always = platform::LoadStringId(sid::RfAddressInvalid);
        return rf;
    }
    CheckManufacturerAndModel(s, check, 16);
    return check;
}

bool CDialog_PortableF64::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const int type = m_modelType;
    b.Raw({0x1B, 0x09});
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v - 1, 0, type);
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011).section(QLatin1Char('('), 0, 0), 0, type);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1019, &SettingBatch::AddSettingBlackMark},
    });
    // The role goes between the PIN use and the name, PIN and class.
    FrameIds texts = Ids();
    if (const int v = s.index(texts.btAuth); v > 0)
        b.AddSettingBtAuth(v - 1, 0, type);
    if (const int v = s.index(kRole); v > 0)
        b.AddSettingBtRole(v - 1, 0, type);
    texts.btAuth = 0;
    AppendBluetooth(s, b, type, texts);
    if (s.index(kRfSwitch) > 0)
        b.AddSettingRfAddress(RfAddressText(s));
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    AppendIndexItems(s, b, {
        {kLcdBacklight, &SettingBatch::AddSettingLcdBacklight},
        {kAutoPowerOff, &SettingBatch::AddSettingAutoPowerOff},
    });
    if (s.index(kDateSwitch) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    if (const int v = s.index(kBlackMarkPosition); v > 0)
        b.Raw({0x1B, 0x78, static_cast<uint8_t>(v - 1)});
    if (s.index(kSerialSwitch) > 0)
        b.AddSettingSerialNumber1(s.text(kSerialText));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
