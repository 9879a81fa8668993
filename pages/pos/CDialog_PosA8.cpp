#include "pages/pos/CDialog_PosA8.h"

#include "automation/AutomationForm.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

using namespace frame;

// Made only of literals, the frame's constant item arrays (FrameItems.h) and the frame's group
// functions, so that the tables of the POS pages can be made during static initialisation in any
// order. English labels and items are those of template 153 (page POSA1IV), used only on a page
// that has an English template.
GroupRow CDialog_PosA8::PrinterSerialGroup(int place)
{
    return frame::PrinterSerialGroup(place);
}

ControlRow CDialog_PosA8::PosSetting(int id)
{
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);
    const std::vector<const char*> lowMidHighEn = WithNotSet(kNotSetEn, kLowMidHighEn);
    switch (id) {
    case 1010:
        // The language default follows the system locale (ModelDefaults).
        return Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文"}, 2, 0, On::Language)
            .En(nullptr, {"Not Set", "English", "Simplified Chinese", "Traditional Chinese"});
    case 1011:
        return Setting(1011, "字体:", {"不设置", "12×24", "9×17"}, 1, 0).En(nullptr, {"Not Set", "12×24", "9×17"});
    case 1012:
        return Setting(1012, "纸灵敏度:", lowMidHigh, 2, 0).En(nullptr, lowMidHighEn);
    case 1013:
        return Setting(1013, "打印浓度:", lowMidHigh, 2, 0).En(nullptr, lowMidHighEn);
    case 1014:
        return Setting(1014, "指令集:", {"不设置", "ESC/POS指令集", "KXMP指令集", "其他指令集"}, 2, 0)
            .En(nullptr, {"Not Set", "ESC/POS", "KXMP", "Others"});
    case 1015:
        return Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0)
            .En(nullptr, WithNotSet(kNotSetEn, kCodePageNames))
            .DropWidth(220);
    case 1016:
        return Setting(1016, "回车指令:", {"不设置", "0D指令无效", "0D指令有效"}, 1, 0)
            .En(nullptr, {"Not Set", "0D Invalid", " 0D Valid"});
    case 1019:
        return Setting(1019, "黑标检测:", {"不设置", "关", "开"}, 0, 0).En(nullptr, {"Not Set", "OFF", "ON"});
    case 1036:
        return Setting(1036, "打印方向:", {"不设置", "正向", "反向"}, 1, 0).En(nullptr, {"Not Set", "Forward", "Reverse"});
    default:
        return {};
    }
}

GroupRow CDialog_PosA8::BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits,
                                       int onOff)
{
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    return {0,
            nullptr,
            nullptr,
            place,
            {
                // The block's defaults come from the Bluetooth switch (OnSelchangeBtSwitch).
                {Combo(onOff, "蓝牙设置:", {"开启", "关闭"}, On::BtSwitch).En(nullptr, {"on", "off"})},
                {Setting(1041, "蓝牙密码使能:", {"不设置", "否", "是"}, 0, 0)
                     .En(nullptr, {"not set", "no", "yes"})
                     .With(DefaultExchange)},
                {Switch(switches[0], "蓝牙名称:", edits[0], 0, 0).En(nullptr, switchEn).With(DefaultExchange),
                 TextSetting(edits[0], switches[0])},
                {Switch(switches[1], "蓝牙密码:", edits[1], 0, 0).En(nullptr, switchEn).With(DefaultExchange),
                 TextSetting(edits[1], switches[1])},
                {Switch(switches[2], "蓝牙设备类型:", edits[2], 0, 0).En(nullptr, switchEn).With(DefaultExchange),
                 TextSetting(edits[2], switches[2])},
            },
            {}};
}

std::vector<GroupRow> CDialog_PosA8::WithPosEnglish(std::vector<GroupRow> groups)
{
    return WithEnglish(std::move(groups),
                       {
                           {1000, "Port Type:"},
                           {1001, "Baud Rate:"},
                           {1002, "Verify:"},
                           {1003, "Data Bits:"},
                           {1004, "Flow control:"},
                           {1005, "Baud Rate:"},
                           {1006, "Verify:"},
                           {1007, "Data Bits:"},
                           {1008, "Flow Control:"},
                           {1009, "Error Hanldling:", {"Ignore", "Print\"?\""}},
                           {1010, "Language:"},
                           {1011, "Font:"},
                           {1012, "Paper Sensor:"},
                           {1013, "Print Density:"},
                           {1014, "Instruction Set:"},
                           {1015, "Code Page:"},
                           {1016, "0D Instruction:"},
                           {1019, "Black Mark Check:"},
                           {1036, "Print Direction:"},
                           {1218, "IP Address:"},
                           {1219, "Subnet Mask:"},
                           {1220, "Gateway:"},
                           {1229, "Get Praram"},
                           {1230, "Set"},
                           {1211, "Save position:"},
                           {1031, "Browse"},
                           {1032, "Download"},
                           {1033, "Print"},
                       },
                       {
                           {"端口", "Port"},
                           {"IP地址", "IP Address"},
                           {"打印机当前串口", "Printer Current Serial Port"},
                           {"网口参数设置", "Network port parameter settings"},
                           {"串口参数", "Serial Port Parameters"},
                           {"位图操作", "Bitmap Option"},
                       });
}

void CDialog_PosA8::LimitMacEdits()
{
    for (int id : Ids().macEdits)
        LimitText(id, 2); // two hexadecimal digits per octet
}

PageTable CDialog_PosA8::PosTable(int templateId, const Variant& v)
{
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    const unsigned fixedHere = v.buzzerAndBlackMark ? 0u : unsigned(Hidden | Disabled);

    const ControlRow language = v.uyghur
        ? Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文", "维语"}, 2, 0, On::Language)
        : PosSetting(1010);

    // Defaults: item index with Default Settings checked, then without.
    std::vector<GroupRow> groups = WithAutomationPanel({
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0),
        PrinterSerialGroup(0),
        {0,
         nullptr,
         nullptr,
         1,
         {
             // The language default follows the system locale (ModelDefaults).
             {language},
             {PosSetting(1011)},
             {PosSetting(1012)},
             {PosSetting(1013)},
             {PosSetting(1014)},
             {PosSetting(1015)},
             {PosSetting(1016)},
             {PosSetting(1036)},
             // Hidden and never changeable on POSA8, yet part of its batch when on a value.
             {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许"}, v.buzzerWith, 0)
                  .En(nullptr, {"Not set", "Prohibited", "Error allowed"})
                  .With(fixedHere)},
             {PosSetting(1019).Defaults(v.blackMarkWith, 0).With(fixedHere)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0).En(nullptr, switchEn), TextSetting(1027, 1043, v.manufacturer)},
             {Switch(1044, "打印机型号:", 1028, 1, 0).En(nullptr, switchEn), TextSetting(1028, 1044, v.model)},
             {Switch(v.dateSwitch, "出厂日期:", 1275, 1, 1).En(nullptr, switchEn), Date(1275)},
         },
         {}},
        BluetoothGroup(2, {v.btNameSwitch, v.btPinSwitch, v.btClassSwitch}, {1029, 1035, 1038}),
        DefaultsAndSetGroup(2),
        DeviceButtonsGroup(1),
        BitmapGroup(2),
    }, v.automationForm ? WithRunButtons(v.automation) : v.automation);

    FrameIds ids;
    ids.btNameSwitch = v.btNameSwitch;
    ids.btPinSwitch = v.btPinSwitch;
    ids.btClassSwitch = v.btClassSwitch;

    return {
        .automationForm = v.automationForm,
        .templateId = templateId,
        .modelType = 1,
        .ports = PortsAll,
        .testBitmap = v.testBitmap,
        .englishTemplate = v.englishTemplate,
        .enterKey = v.enterKey,
        .btName = v.btName,
        .ids = std::move(ids),
        .groups = std::move(groups),
    };
}

const PageTable CDialog_PosA8::kTable = PosTable(IDD, {.automationForm = &automation::ReferenceForm});

CDialog_PosA8::CDialog_PosA8()
    : CDialog_PosA8(kTable)
{
}

CDialog_PosA8::CDialog_PosA8(const PageTable& table)
    : CModelPage(table)
{
}

void CDialog_PosA8::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_PosA8::LocaleAndEditionDefaults(CModelPage& page, bool withDefaults)
{
    page.m_defaults[1010] = withDefaults ? LanguageIndexForLocale(platform::SystemLcid()) : 0;
    if (theApp.m_bNeutralEdition.load()) {
        page.m_defaults[1043] = 0;
        page.m_defaultTexts[1027].clear();
    }
}

bool CDialog_PosA8::LengthOutside(const QString& text, int most)
{
    // Lengths in code-page-936 bytes; a text that has no GBK form is refused by the batch itself.
    return text.isEmpty() || AnsiLength(text) > most;
}

void CDialog_PosA8::CheckManufacturerAndModel(const PageState& s, InputCheck& check, int modelMost)
{
    if (s.index(1043) == 1 && LengthOutside(s.text(1027), 16))
        check.collected += platform::LoadStringId(sid::ManufacturerLength);
    if (s.index(1044) == 1 && LengthOutside(s.text(1028), modelMost))
        check.collected += platform::LoadStringId(sid::PrinterTypeLength);
}

void CDialog_PosA8::CheckSerialNumber(const PageState& s, int editId, InputCheck& check, int switchId)
{
    if (s.index(switchId) == 1 && LengthOutside(s.text(editId), 32))
        check.collected += platform::LoadStringId(sid::SerialNumberLength);
}

void CDialog_PosA8::CheckBluetoothTexts(const PageState& s, const FrameIds& ids, InputCheck& check)
{
    if (s.index(ids.btNameSwitch) == 1 && LengthOutside(s.text(ids.btName), 20))
        check.collected += platform::LoadStringId(sid::BtNameLength);
    if (s.index(ids.btPinSwitch) == 1 && LengthOutside(s.text(ids.btPin), 10))
        check.collected += platform::LoadStringId(sid::BtPasswordLength);
    if (s.index(ids.btClassSwitch) == 1 && AnsiLength(s.text(ids.btClass)) != 6)
        check.collected += platform::LoadStringId(sid::BtDeviceTypeLength);
}

CModelPage::InputCheck CDialog_PosA8::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckManufacturerAndModel(s, check);
    // The Bluetooth switches are the page's (FrameIds).
    CheckBluetoothTexts(s, Ids(), check);
    return check;
}

void CDialog_PosA8::AppendLanguageAndFont(const PageState& s, SettingBatch& b, int type, int fifthLanguage)
{
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v == 4 ? fifthLanguage : v - 1, 0, type);
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, type);
}

void CDialog_PosA8::AppendHead(const PageState& s, SettingBatch& b, int type, int fifthLanguage)
{
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    AppendLanguageAndFont(s, b, type, fifthLanguage);
}

void CDialog_PosA8::AppendSensitivityToCr(const PageState& s, SettingBatch& b)
{
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
    });
}

void CDialog_PosA8::AppendUpToBlackMark(const PageState& s, SettingBatch& b, int type, int fifthLanguage)
{
    AppendHead(s, b, type, fifthLanguage);
    AppendSensitivityToCr(s, b);
    AppendIndexItems(s, b, {
        {1017, &SettingBatch::AddSettingPrintWidth},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
    });
}

void CDialog_PosA8::AppendBluetooth(const PageState& s, SettingBatch& b, int type, const FrameIds& ids)
{
    if (const int v = s.index(ids.btAuth); v > 0)
        b.AddSettingBtAuth(v - 1, 0, type);
    if (s.index(ids.btNameSwitch) > 0)
        b.AddSettingBtName(s.text(ids.btName), 0, type);
    if (s.index(ids.btPinSwitch) > 0)
        b.AddSettingBtPassword(s.text(ids.btPin), 0, type);
    if (s.index(ids.btClassSwitch) > 0)
        b.AddSettingBtClass(s.text(ids.btClass), 0, type);
}

bool CDialog_PosA8::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendUpToModel(s, b, m_modelType, Ids(), 5); // "维语" is language 5
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_PosA8::AppendUpToModel(const PageState& s, SettingBatch& b, int type, const FrameIds& ids,
                                    int fifthLanguage)
{
    AppendHead(s, b, type, fifthLanguage);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
    });
    AppendBluetooth(s, b, type, ids);
    AppendIndexItems(s, b, {
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
        {1036, &SettingBatch::AddSettingPrintDirection},
    });
    AppendMakerDateModel(s, b);
}

void CDialog_PosA8::AppendMakerDateModel(const PageState& s, SettingBatch& b)
{
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1045) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
}
