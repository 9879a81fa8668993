/*
 * Builds the setting rows, batch runs, defaults and input checks that several printer settings
 * pages share, each working on the calling page's controls by id. The row builders return table
 * pieces with Chinese labels and English overrides attached through En or WithEnglish. The Append
 * functions read a PageState and add items to a SettingBatch in a fixed wire order; larger runs
 * such as AppendUpToBlackMark and AppendUpToModel are chained from smaller ones, so moving a call
 * changes the bytes sent. The Check functions append a loaded message to an InputCheck for each
 * switched text whose GBK byte length is out of range.
 */
#include "pages/frame/SharedSettings.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageState.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

namespace frame {

// Made only of literals, the frame's constant item arrays (FrameItems.h) and the frame's group
// functions, so that the tables of the pages can be made during static initialisation in any
// order. English labels and items are those of template 153 (page POSA1IV), used only on a page
// that has an English template.
ControlRow PosSetting(int id)
{
    // Built on each call and shared by sensitivity 1012 and density 1013, which offer the same
    // "not set" plus low/mid/high items.
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);
    const std::vector<const char*> lowMidHighEn = WithNotSet(kNotSetEn, kLowMidHighEn);
    // An id not listed falls to an empty ControlRow, so a caller must pass only the ids handled
    // here.
    switch (id) {
    case 1010:
        // The language default follows the system locale (LocaleAndEditionDefaults).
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
        // Both defaults are 0, so black mark stays on "不设置" with or without Default Settings,
        // unlike the rows above.
        return Setting(1019, "黑标检测:", {"不设置", "关", "开"}, 0, 0).En(nullptr, {"Not Set", "OFF", "ON"});
    case 1036:
        return Setting(1036, "打印方向:", {"不设置", "正向", "反向"}, 1, 0).En(nullptr, {"Not Set", "Forward", "Reverse"});
    default:
        return {};
    }
}

GroupRow BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits, int onOff,
                        const BluetoothGroupOptions& options)
{
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    // With(0) attaches no flag, so when options.defaultExchange is false these rows keep the
    // model's defaults instead of exchanging their index.
    const unsigned exchange = options.defaultExchange ? unsigned(DefaultExchange) : 0u;
    // Row order is on/off, PIN use 1041, name, PIN, then the optional class row; the name, PIN and
    // class switches each share a row with the edit they enable.
    std::vector<std::vector<ControlRow>> rows{
        // The block's defaults come from the Bluetooth switch (OnSelchangeBtSwitch).
        {Combo(onOff, "蓝牙设置:", {"开启", "关闭"}, On::BtSwitch).En(nullptr, {"on", "off"})},
        {Setting(1041, "蓝牙密码使能:", {"不设置", "否", "是"}, 0, 0).En(nullptr, {"not set", "no", "yes"}).With(exchange)},
        {Switch(switches[0], "蓝牙名称:", edits[0], 0, 0).En(nullptr, switchEn).With(exchange),
         TextSetting(edits[0], switches[0])},
        {Switch(switches[1], "蓝牙密码:", edits[1], 0, 0).En(nullptr, switchEn).With(exchange),
         TextSetting(edits[1], switches[1])},
    };
    // With classRow false only four rows exist, and the caller's FrameIds must carry 0 for
    // btClassSwitch and btClass.
    if (options.classRow)
        rows.push_back({Switch(switches[2], "蓝牙设备类型:", edits[2], 0, 0).En(nullptr, switchEn).With(exchange),
                        TextSetting(edits[2], switches[2])});
    // The group has no Chinese or English title and is placed at `place`.
    return {0, nullptr, nullptr, place, std::move(rows), {}};
}

std::vector<GroupRow> WithPosEnglish(std::vector<GroupRow> groups)
{
    // The first list maps control ids to English labels (1009 also replaces its items); the second
    // maps Chinese group titles to English ones.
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

void AppendLanguageAndFont(const PageState& s, SettingBatch& b, int type, int fifthLanguage)
{
    // Index 1 is language 0 and index 3 is language 2; index 4 gives fifthLanguage, whose default
    // 3 equals 4 - 1, so only a page with an extra fifth language passes another value.
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v == 4 ? fifthLanguage : v - 1, 0, type);
    // The font goes as the selected item's text (for example "12×24"), not as its index.
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, type);
}

void AppendHead(const PageState& s, SettingBatch& b, int type, int fifthLanguage)
{
    // These two bytes open every batch begun through AppendHead, ahead of the serial item and
    // language/font.
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    AppendLanguageAndFont(s, b, type, fifthLanguage);
}

void AppendSensitivityToCr(const PageState& s, SettingBatch& b)
{
    // The list's order is the wire order; code page 1015 is marked kWhileEnabled and is not gated
    // by its index alone.
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
    });
}

void AppendUpToBlackMark(const PageState& s, SettingBatch& b, int type, int fifthLanguage)
{
    AppendHead(s, b, type, fifthLanguage);
    AppendSensitivityToCr(s, b);
    AppendIndexItems(s, b, {
        {1017, &SettingBatch::AddSettingPrintWidth},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
    });
}

void AppendBluetooth(const PageState& s, SettingBatch& b, int type, const FrameIds& ids)
{
    // On the PIN-use combo {"不设置", "否", "是"}, index 1 sends 0 and index 2 sends 1.
    if (const int v = s.index(ids.btAuth); v > 0)
        b.AddSettingBtAuth(v - 1, 0, type);
    // The switch only gates the item; the value sent is the text of the edit it enables.
    if (s.index(ids.btNameSwitch) > 0)
        b.AddSettingBtName(s.text(ids.btName), 0, type);
    if (s.index(ids.btPinSwitch) > 0)
        b.AddSettingBtPassword(s.text(ids.btPin), 0, type);
    if (s.index(ids.btClassSwitch) > 0)
        b.AddSettingBtClass(s.text(ids.btClass), 0, type);
}

void AppendFromDirection(const PageState& s, SettingBatch& b, int type, const FrameIds& ids)
{
    AppendIndexItems(s, b, {
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1037, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    // The cutter is sent as index - 1 without the model type, unlike the items above it.
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    AppendBluetooth(s, b, type, ids);
    AppendMakerModelDate(s, b);
}

// Same three items as AppendMakerModelDate, but with the factory date before the model; the two
// differ only in wire order.
void AppendMakerDateModel(const PageState& s, SettingBatch& b)
{
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1045) > 0)
        b.AddSettingFactoryDate(CModelPage::FactoryDateText(s.date(1275)));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
}

void AppendMakerModelDate(const PageState& s, SettingBatch& b)
{
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(1045) > 0)
        b.AddSettingFactoryDate(CModelPage::FactoryDateText(s.date(1275)));
}

// Direction 1036 sits between sensor and density here, and CR 1016 is absent, unlike
// AppendSensitivityToCr.
void AppendSensorToMarkPosition(const PageState& s, SettingBatch& b)
{
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1054, &SettingBatch::AddSettingAutoPowerOff},
        {1019, &SettingBatch::AddSettingBlackMark},
        {1020, &SettingBatch::AddSettingBlackMarkPosition},
    });
}

void AppendBtAuthMakerModelBt(const PageState& s, SettingBatch& b, int type, const FrameIds& ids)
{
    // The PIN use goes before the maker and model, the name and PIN after them.
    FrameIds texts = ids;
    if (const int v = s.index(texts.btAuth); v > 0)
        b.AddSettingBtAuth(v - 1, 0, type);
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    // Cleared on a copy so AppendBluetooth does not add the PIN use already added above; the
    // caller's ids stay unchanged.
    texts.btAuth = 0;
    AppendBluetooth(s, b, type, texts);
}

void AppendUpToModel(const PageState& s, SettingBatch& b, int type, const FrameIds& ids, int fifthLanguage)
{
    AppendHead(s, b, type, fifthLanguage);
    // Only sensitivity, density and instruction set come before the Bluetooth items; print width
    // 1017 is not part of this run.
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

void LocaleAndEditionDefaults(CModelPage& page, bool withDefaults)
{
    // Without defaults the language falls back to index 0, "不设置"; with them the system locale
    // picks the index.
    page.m_defaults[1010] = withDefaults ? CModelPage::LanguageIndexForLocale(platform::SystemLcid()) : 0;
    // Applied whether or not withDefaults is set: the neutral edition turns the manufacturer
    // switch off and empties its default text.
    if (theApp.m_bNeutralEdition.load()) {
        page.m_defaults[1043] = 0;
        page.m_defaultTexts[1027].clear();
    }
}

std::array<int, 4> IpFields(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    std::array<int, 4> fields{};
    // Missing parts stay 0 and parts after the fourth are ignored: "10.0.5" gives {10, 0, 5, 0}.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        fields[static_cast<size_t>(i)] = CModelPage::DecimalValue(parts[i].trimmed());
    return fields;
}

QString DottedAddress(const QString& text)
{
    const std::array<int, 4> f = IpFields(text);
    return CommonUtils::GetIpAddressText(f[0], f[1], f[2], f[3]);
}

bool LengthOutside(const QString& text, int min, int max)
{
    // Lengths in code-page-936 bytes; a text that has no GBK form is refused by the batch itself.
    const int length = CModelPage::AnsiLength(text);
    // A negative length means the text has no GBK form; it is reported as inside, so the batch
    // refuses it later. With min 6 and max 6, a length of 5 or 7 is outside.
    return length >= 0 && (length < min || length > max);
}

bool LengthOutside(const QString& text, int most)
{
    // The minimum of 1 makes an empty text (length 0) count as outside.
    return LengthOutside(text, 1, most);
}

void CheckLength(const PageState& s, const LengthRule& rule, CModelPage::InputCheck& check)
{
    // With the switch at index 0 the text is not checked at all; messages are concatenated in the
    // order the rules run.
    if (s.index(rule.switchId) > 0 && LengthOutside(s.text(rule.textId), rule.min, rule.max))
        check.collected += platform::LoadStringId(rule.stringId);
}

void CheckLengths(const PageState& s, std::initializer_list<LengthRule> rules, CModelPage::InputCheck& check)
{
    for (const LengthRule& rule : rules)
        CheckLength(s, rule, check);
}

bool IsPlainApName(const QString& name)
{
    static const QString signs = QStringLiteral(" !@#$%^&*()_+-=`~,./;[]");
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Only ASCII ranges count, so full-width digits or accented letters fail unless listed in
        // signs.
        const bool plain = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!plain && !signs.contains(c))
            return false;
    }
    // An empty name has nothing to reject and returns true.
    return true;
}

void CheckManufacturerAndModel(const PageState& s, CModelPage::InputCheck& check, int modelMost)
{
    CheckLengths(s,
                 {
                     {1043, 1027, 1, 16, sid::ManufacturerLength},
                     {1044, 1028, 1, modelMost, sid::PrinterTypeLength},
                 },
                 check);
}

void CheckBluetoothTexts(const PageState& s, const FrameIds& ids, CModelPage::InputCheck& check)
{
    // The class has min and max both 6, so exactly six bytes pass.
    CheckLengths(s,
                 {
                     {ids.btNameSwitch, ids.btName, 1, 20, sid::BtNameLength},
                     {ids.btPinSwitch, ids.btPin, 1, 10, sid::BtPasswordLength},
                     {ids.btClassSwitch, ids.btClass, 6, 6, sid::BtDeviceTypeLength},
                 },
                 check);
}

void CheckSerialNumber(const PageState& s, int editId, CModelPage::InputCheck& check, int switchId)
{
    // The switch defaults to 1045, the same id that gates the factory date in the Append runs.
    CheckLength(s, {switchId, editId, 1, 32, sid::SerialNumberLength}, check);
}

} // namespace frame
