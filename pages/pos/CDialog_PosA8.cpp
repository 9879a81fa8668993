#include "pages/pos/CDialog_PosA8.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"

#include <iterator>

using namespace frame;

namespace {

// Item lists: constant arrays, so that the tables of the pages built on this one can be made
// during static initialisation in any order.
const char* const kBaudRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

const char* const kCodePageNames[] = {
    "CP437 [U.S.A., Standard Europe]",
    "Katakana",
    "CP850 [Multilingual]",
    "CP860 [Portuguese]",
    "CP863 [Canadian-French]",
    "CP865 [Nordic]",
    "WCP1251 [Cyrillic]",
    "CP866 Cyrilliec #2 ",
    "MIK[Cyrillic /Bulgarian]",
    "CP755 [East Europe，Latvian 2]",
    "Iran ",
    "reserve",
    "reserve",
    "reserve",
    "reserve",
    "CP862 [Hebrew]",
    "WCP1252 Latin I",
    "WCP1253 [Greek] ",
    "CP852 [Latina 2]",
    "CP858 Multilingual Latin Ⅰ+Euro)",
    "Iran II ",
    "Latvian",
    "CP864 [Arabic]",
    "ISO-8859-1 [West Europe]      ",
    "CP737 [Greek]",
    "WCP1257 [Baltic]",
    "Thai",
    "CP720[Arabic]",
    "CP855",
    "CP857[Turkish]",
    "WCP1250[Central Eurpoe]",
    "CP775",
    "WCP1254[Turkish]",
    "WCP1255[Hebrew]",
    "WCP1256[Arabic]",
    "WCP1258[Vietnam]",
    "ISO-8859-2[Latin 2]",
    "ISO-8859-3[Latin 3]",
    "ISO-8859-4[Baltic]",
    "ISO-8859-5[Cyrillic]",
    "ISO-8859-6[Arabic]",
    "ISO-8859-7[Greek]",
    "ISO-8859-8[Hebrew]",
    "ISO-8859-9[Turkish]",
    "ISO-8859-15 [Latin 3]",
    "Thai2",
    "CP856",
};

// "Not Set" (in the page's language) followed by the items.
template <size_t N>
std::vector<const char*> WithNotSet(const char* notSet, const char* const (&items)[N])
{
    std::vector<const char*> out{notSet};
    out.insert(out.end(), std::begin(items), std::end(items));
    return out;
}

// Input-check messages.
constexpr int kTextManufacturerLength = 135;
constexpr int kTextModelLength = 136;
constexpr int kTextBtNameLength = 171;
constexpr int kTextBtPinLength = 176;
constexpr int kTextBtClassLength = 190;

} // namespace

std::vector<GroupRow> CDialog_PosA8::Groups(const Table& t)
{
    // English items of template 153 (page POSA1IV), used only on a page that has an English template.
    const std::vector<const char*> lowMidHigh = WithNotSet("不设置", {"低", "中", "高"});
    const std::vector<const char*> lowMidHighEn = WithNotSet("Not Set", {"Low", "Medium", "High"});
    const std::vector<const char*> switchEn{"not set", "set"};
    const unsigned fixedHere = t.buzzerAndBlackMark ? 0u : unsigned(Hidden | Disabled);

    ControlRow language = t.uyghur
        ? Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文", "维语"}, 2, 0, On::Language)
        : Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文"}, 2, 0, On::Language)
              .En(nullptr, {"Not Set", "English", "Simplified Chinese", "Traditional Chinese"});

    // Defaults: item index with Default Settings checked, then without.
    return WithAutomationPanel({
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0),
        {1198,
         "串口参数",
         nullptr,
         0,
         {
             {Setting(1005, "波特率:", WithNotSet("不设置", kBaudRates), 4, 0, On::BaudRate)
                  .En(nullptr, WithNotSet("Not Set", kBaudRates))},
             {Setting(1006, "校验:", {"NONE", "ODD", "EVEN"}, 0, 0, On::SerialParam)},
             {Setting(1007, "数据位:", {"7", "8"}, 1, 1, On::SerialParam)},
             {Setting(1008, "流控制:", {"XON/XOFF", "RTS/CTS"}, 1, 1, On::SerialParam)},
             // The English template names only the first item.
             {Setting(1009, "错误处理:", {"忽略", "打印\"?\""}, 1, 1, On::SerialParam)
                  .En(nullptr, {"Ignore", "打印\"?\""})},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             // The language default follows the system locale (ModelDefaults).
             {language},
             {Setting(1011, "字体:", {"不设置", "12×24", "9×17"}, 1, 0).En(nullptr, {"Not Set", "12×24", "9×17"})},
             {Setting(1012, "纸灵敏度:", lowMidHigh, 2, 0).En(nullptr, lowMidHighEn)},
             {Setting(1013, "打印浓度:", lowMidHigh, 2, 0).En(nullptr, lowMidHighEn)},
             {Setting(1014, "指令集:", {"不设置", "ESC/POS指令集", "KXMP指令集", "其他指令集"}, 2, 0)
                  .En(nullptr, {"Not Set", "ESC/POS", "KXMP", "Others"})},
             {Setting(1015, "代码页:", WithNotSet("不设置", kCodePageNames), 1, 0)
                  .En(nullptr, WithNotSet("Not Set", kCodePageNames))
                  .DropWidth(220)},
             {Setting(1016, "回车指令:", {"不设置", "0D指令无效", "0D指令有效"}, 1, 0)
                  .En(nullptr, {"Not Set", "0D Invalid", " 0D Valid"})},
             {Setting(1036, "打印方向:", {"不设置", "正向", "反向"}, 1, 0).En(nullptr, {"Not Set", "Forward", "Reverse"})},
             // Hidden and never changeable on POSA8, yet part of its batch when on a value.
             {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许"}, t.buzzerWith, 0)
                  .En(nullptr, {"Not set", "Prohibited", "Error allowed"})
                  .With(fixedHere)},
             {Setting(1019, "黑标检测:", {"不设置", "关", "开"}, t.blackMarkWith, 0)
                  .En(nullptr, {"Not Set", "OFF", "ON"})
                  .With(fixedHere)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0).En(nullptr, switchEn), TextSetting(1027, 1043, t.manufacturer)},
             {Switch(1044, "打印机型号:", 1028, 1, 0).En(nullptr, switchEn), TextSetting(1028, 1044, t.model)},
             {Switch(1045, "出厂日期:", 1275, 1, 1).En(nullptr, switchEn), Date(1275)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         2,
         {
             // The block's defaults come from the Bluetooth switch (OnSelchangeBtSwitch).
             {Combo(1042, "蓝牙设置:", {"开启", "关闭"}, On::BtSwitch).En(nullptr, {"on", "off"})},
             {Setting(1041, "蓝牙密码使能:", {"不设置", "否", "是"}, 0, 0)
                  .En(nullptr, {"not set", "no", "yes"})
                  .With(DefaultExchange)},
             {Switch(1046, "蓝牙名称:", 1029, 0, 0).En(nullptr, switchEn).With(DefaultExchange), TextSetting(1029, 1046)},
             {Switch(1047, "蓝牙密码:", 1035, 0, 0).En(nullptr, switchEn).With(DefaultExchange), TextSetting(1035, 1047)},
             {Switch(1048, "蓝牙设备类型:", 1038, 0, 0).En(nullptr, switchEn).With(DefaultExchange),
              TextSetting(1038, 1048)},
         },
         {}},
        {0, nullptr, nullptr, 2, {{Check(1181, "默认设置", On::DefaultSettings), Button(1030, "设置", On::SetSettings)}}, {}},
        DeviceButtonsGroup(1),
        BitmapGroup(2),
    });
}

const PageTable CDialog_PosA8::kTable = {
    .templateId = IDD,
    .modelType = 1,
    .ports = PortsAll,
    .testBitmap = R"(C:\Temp\Test58.bmp)",
    .englishTemplate = false,
    .enterKey = EnterKey::BoxAndFlag,
    .btName = "POSA1 BT Printer",
    .groups = Groups({}),
};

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
    m_defaults[1010] = withDefaults ? LanguageIndexForLocale(platform::SystemLcid()) : 0;
    if (theApp.m_bNeutralEdition.load()) {
        m_defaults[1043] = 0;
        m_defaultTexts[1027].clear();
    }
}

CModelPage::InputCheck CDialog_PosA8::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    // Lengths in code-page-936 bytes; a text that has no GBK form is refused by the batch itself.
    const auto outside = [](const QString& text, int most) { return text.isEmpty() || AnsiLength(text) > most; };
    if (s.index(1043) == 1 && outside(s.text(1027), 16))
        check.collected += platform::LoadStringId(kTextManufacturerLength);
    if (s.index(1044) == 1 && outside(s.text(1028), 30))
        check.collected += platform::LoadStringId(kTextModelLength);
    if (s.index(1046) == 1 && outside(s.text(1029), 20))
        check.collected += platform::LoadStringId(kTextBtNameLength);
    if (s.index(1047) == 1 && outside(s.text(1035), 10))
        check.collected += platform::LoadStringId(kTextBtPinLength);
    if (s.index(1048) == 1 && AnsiLength(s.text(1038)) != 6)
        check.collected += platform::LoadStringId(kTextBtClassLength);
    return check;
}

bool CDialog_PosA8::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const int type = m_modelType;
    b.Raw({0x1B, 0x09});
    if (s.index(1005) > 0 && s.portKind == PORT_COM)
        b.AddSettingSerialParams(s.index(1005) - 1, s.index(1006), s.index(1007), s.index(1008), s.index(1009));
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v == 4 ? 5 : v - 1, 0, type); // "维语" is language 5
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, type);
    if (const int v = s.index(1012); v > 0)
        b.AddSettingPaperSensitivity(v - 1);
    if (const int v = s.index(1013); v > 0)
        b.AddSettingDensity(v - 1);
    if (const int v = s.index(1014); v > 0)
        b.AddSettingCommandSet(v - 1);
    if (const int v = s.index(1041); v > 0)
        b.AddSettingBtAuth(v - 1, 0, type);
    if (s.index(1046) > 0)
        b.AddSettingBtName(s.text(1029), 0, type);
    if (s.index(1047) > 0)
        b.AddSettingBtPassword(s.text(1035), 0, type);
    if (s.index(1048) > 0)
        b.AddSettingBtClass(s.text(1038), 0, type);
    if (const int v = s.index(1015); v > 0 && s.enabled(1015))
        b.AddSettingCodePage(v - 1);
    if (const int v = s.index(1016); v > 0)
        b.AddSettingCrCommand(v - 1);
    if (const int v = s.index(1018); v > 0)
        b.AddSettingBuzzer(v - 1);
    if (const int v = s.index(1019); v > 0)
        b.AddSettingBlackMark(v - 1);
    if (const int v = s.index(1036); v > 0)
        b.AddSettingPrintDirection(v - 1);
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1045) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
