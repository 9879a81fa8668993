/*
 * Builds the V49 page's table, which can also be built under another template id, and holds the
 * page's defaults, its input checks and the conversion of the page state into a setting batch.
 * BuildSettings appends its items in a fixed order: AppendHead, the power level, the paper test,
 * the movement, the font type, then AppendTail. The head, power, paper-test and tail pieces are
 * protected members, so a derived page can send the same items in the same order.
 * ValidateSettingInputs and AppendTail read the same three edits through DecimalValue, and both
 * act only while the matching switch is at index 2 ("开启").
 */
#include "pages/micro/CDialog_MicroV49.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

using V49 = CDialog_MicroV49;

// The code page's "无" sends 1B 74 FE; a code page its number.
constexpr uint8_t kNoCodePage = 0xFE;
// The item "0级" of the power level is the printer's level 4.
constexpr uint8_t kLevelZero = 0x04;
// The fixed print direction's "关闭" is the printer's 2.
constexpr uint8_t kFixDirectionOff = 0x02;

// Limits of the auto feed and the fixed line spacing.
constexpr int kMaxWaitTime = 100;    // n * 0.1 s
// Matches the "0-50mm" in the edit's label.
constexpr int kMaxFeedDistance = 50; // mm
// 160 × 0.125 mm gives at most 20 mm of line spacing.
constexpr int kMaxLineSpacing = 160; // n * 0.125 mm

FrameIds MicroV49Ids()
{
    FrameIds ids;
    // The bitmap panel stays, which matches the BitmapGroup row in the table.
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    // The PC serial group has no id: it stays shown whatever the port.
    ids.pcSerialGroup = 0;
    // The code-page combo and the count edit are given to the frame under this page's own ids.
    ids.codePage = V49::kCodePage;
    ids.countEdit = V49::kCount;
    return ids;
}

// "Not set" and "none" come first, so a named code page sits two items in: index 2 is
// kCodePageNames[0], which AppendHead sends as 0.
std::vector<const char*> CodePageItems(const char* notSet, const char* none)
{
    std::vector<const char*> items{notSet, none};
    items.insert(items.end(), std::begin(kCodePageNames), std::end(kCodePageNames));
    return items;
}

// The text of an auto-feed or line-spacing number, labelled, counting its switch when edited.
ControlRow NumberText(int id, int switchId, const char* defText, const char* label, const char* labelEn)
{
    // TextSetting takes no label, so both layouts' labels are set on the row afterwards.
    ControlRow c = TextSetting(id, switchId, defText);
    c.label = label;
    c.labelEn = labelEn;
    return c;
}

// Both lists have ten entries, so an index names the same magnification in either layout.
std::vector<const char*> Magnifications(bool english)
{
    if (english)
        return {kNotSetEn, "Close", "1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x"};
    return {kNotSet, "关闭", "1倍", "2倍", "3倍", "4倍", "5倍", "6倍", "7倍", "8倍"};
}

} // namespace

// Each closeOpen list puts "开启" at index 2, the index that the enable groups, the checks and
// AppendTail all test.
PageTable CDialog_MicroV49::MicroV49Table(int templateId)
{
    const std::vector<const char*> closeOpen{kNotSet, "关闭", "开启"};
    const std::vector<const char*> closeOpenEn{kNotSetEn, "Close", "Open"};
    const std::vector<const char*> fontTypes{kNotSet, "标准字型", "字高3MM"};
    // Defaults: item index with Default Settings checked, then without. The language's default
    // follows the system locale (ModelDefaults).
    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        PcSerialGroup(0, MicroSerial()),
        PrinterSerialGroup(0, MicroSerial()),
        {0,
         "打印机设置",
         "Printer Set",
         1,
         {
             {Setting(kLanguage, "语言:", {kNotSet, "英文", "简体中文", "繁体中文", "国标繁体"}, 0, 0, On::Language)
                  .En("Language:", {kNotSetEn, "English", "Simplified Chinese", "Traditional Chinese", "GB Traditional"})},
             {Setting(kCodePage, "代码页:", CodePageItems(kNotSet, "无"), 1, 0)
                  .En("Code Page:", CodePageItems(kNotSetEn, "Nothing"))
                  .DropWidth(220)},
             {Setting(kFont, "字符字体:", {kNotSet, "12×24", "9×17", "8×16"}, 1, 0)
                  .En("Font:", {kNotSetEn, "12×24", "9×17", "8×16"})},
             {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)
                  .En("Paper Sensor:", WithNotSet(kNotSetEn, kLowMidHighEn))},
             {Setting(1013, "打印方向:", {kNotSet, "正向", "反向"}, 2, 0)
                  .En("Print Direction:", {kNotSetEn, "Forward", "Reverse"})},
             {Setting(1014, "打印浓度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)
                  .En("Print Density:", WithNotSet(kNotSetEn, kLowMidHighEn))},
             {Setting(1015, "指令集:", {kNotSet, "ESC/POS指令集", "KXMP指令集", "其他公司指令集1", "其他公司指令集2"}, 2, 0)
                  .En("Instruction Set:", {kNotSetEn, "ESC/POS", "KXMP", "Others"})},
             {Setting(kPowerLevel, "功耗级别:", {kNotSet, "0级", "1级(最低)", "2级", "3级", "4级"}, 4, 0)
                  .En("Consumption Level:",
                      {kNotSetEn, "Level 0", "Level 1(Lowest)", "Level 2", "Level 3", "Level 4"})},
             {Setting(1019, "测纸功能:", closeOpen, 2, 0).En("Test Paper:", closeOpenEn)},
             // The mechanisms have the same names in both layouts.
             {Setting(kMovement, "机芯兼容:", {kNotSet, "APS ELM215", "TP205"}, 2, 0).En("Movement:")},
             {Setting(kFontType, "字型选择:", fontTypes, 1, 0).With(ChineseOnly)},
             {Button(kCodeTableButton, "码表下载", On::DownloadCodeTable).En("Download Code Table").With(EnglishOnly)},
             // Shown in the English layout only, and never part of the settings.
             {Combo(kCompatibility, "针打点阵兼容:",
                    {kNotSet, "热敏机型", "96点,16字符8汉字", "144点,24字符12汉字", "240点,40字符20汉字",
                     "96点,16字符6汉字", "144点,24字符9汉字", "240点,40字符15汉字"})
                  .En("Stylus Compatible:",
                      {kNotSetEn, "Thermal Printer", "96 Point,16 Character,8 Chinese character",
                       "144 Point,24Character,12 Chinese character", "240 Point,40 Character, 20 Chinese character",
                       "96 Point,16 Character,6 Chinese character", "144 Point,24 Character,9 Chinese character",
                       "240 Point,40 Character,15 Chinese character"})
                  .DropWidth(200)
                  .With(EnglishOnly)},
             {Combo(kPaperNearEnd, "纸将尽功能:", closeOpen).En("Paper Will Do:", closeOpenEn).With(EnglishOnly)},
             {Combo(kEnglishFontType, "字型选择:", fontTypes).En("FontType:").With(EnglishOnly)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Setting(kAutoFeed, "打印完毕自动走纸:", closeOpen, 1, 0, On::EnableGroup)
                  .En("Auto Feed After Print:", closeOpenEn)},
             {NumberText(kWaitTime, kAutoFeed, "10", "等待时间(n*0.1s):", "Wait Time(n*0.1s):")},
             {NumberText(kFeedDistance, kAutoFeed, "10", "走纸距离(0-50mm):", "Feed Distance(0-50mm):")},
             {Setting(1022, "固定横向放大倍数:", Magnifications(false), 1, 0)
                  .En("Fix Horizontal Magnification:", Magnifications(true))},
             {Setting(1023, "固定纵向放大倍数:", Magnifications(false), 1, 0)
                  .En("Fix Vertical Manification:", Magnifications(true))},
             {Setting(kLineSpacingSwitch, "固定行间距(n*0.125mm):", closeOpen, 1, 0, On::EnableGroup)
                  .En("Fix Line Spacing:", closeOpenEn),
              TextSetting(kLineSpacing, kLineSpacingSwitch, "0")},
             {Setting(kFixDirection, "固定打印方向:", {kNotSet, "关闭", "正向", "反向"}, 1, 0)
                  .En("Fix Print Direction:", {kNotSetEn, "Close", "Forward", "Reverse"})},
             {Setting(1026, "指示灯显示:", {kNotSet, "兼容V59", "兼容V59B"}, 2, 0)
                  .En("Pilot Lamp Show:", {kNotSetEn, "V59 Compatible", "V59B Compatible"})},
         },
         {}},
        BitmapGroup(2),
        {0,
         nullptr,
         nullptr,
         2,
         {
             DefaultsAndSetRow(),
             {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(kCount, "次数:")},
         },
         {}},
    };

    // With onlyAtIndex2, the auto-feed edits are enabled only at "开启" (index 2), not at "关闭"
    // (index 1).
    return {
        .templateId = templateId,
        .modelType = 13,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .firstRunSerialPreset = true,
        .ids = MicroV49Ids(),
        // Five glyph and five letter lines of 32 columns, then the numbered pages without a cut.
        .printTest = {.widthType = 1, .lines = 5, .pages = PrintTestRecipe::TestPages},
        .groups = std::move(groups),
        .enableGroups = {{.switchId = kAutoFeed, .controls = {kWaitTime, kFeedDistance}, .onlyAtIndex2 = true},
                         {.switchId = kLineSpacingSwitch, .controls = {kLineSpacing}, .onlyAtIndex2 = true}},
    };
}

// Built once at static initialization under this page's own template id.
const PageTable CDialog_MicroV49::kTable = MicroV49Table(CDialog_MicroV49::IDD);

// Delegates to the protected constructor, which can also take a table built under another template
// id.
CDialog_MicroV49::CDialog_MicroV49()
    : CDialog_MicroV49(kTable)
{
}

CDialog_MicroV49::CDialog_MicroV49(const PageTable& table)
    : CModelPage(table)
{
}

// The wait-time and feed-distance edits start disabled whatever the frame's init did; the
// line-spacing edit is left as the frame set it.
bool CDialog_MicroV49::OnInitDialog()
{
    const bool result = CModelPage::OnInitDialog();
    EnableControl(kWaitTime, false);
    EnableControl(kFeedDistance, false);
    return result;
}

// Without Default Settings the language falls back to index 0, "不设置"; the three edit texts are the
// same in both cases.
void CDialog_MicroV49::ModelDefaults(bool withDefaults)
{
    m_defaults[kLanguage] = withDefaults ? LanguageIndexForLocale(platform::SystemLcid()) : 0;
    m_defaultTexts[kWaitTime] = QStringLiteral("10");
    m_defaultTexts[kFeedDistance] = QStringLiteral("10");
    m_defaultTexts[kLineSpacing] = QStringLiteral("0");
}

void CDialog_MicroV49::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

// Checks only the edits whose switch is at "开启", and gathers every message instead of stopping at
// the first. For example, a wait time of "150" exceeds 100 and adds the WaitTimeRange text; "abc"
// reads as 0 and passes.
CModelPage::InputCheck CDialog_MicroV49::ValidateSettingInputs(const PageState& s) const
{
    // A text that is no number reads as 0.
    const auto outside = [&s](int id, int most) {
        const int v = DecimalValue(s.text(id));
        return v < 0 || v > most;
    };
    InputCheck check;
    if (s.index(kAutoFeed) == 2) {
        if (outside(kWaitTime, kMaxWaitTime))
            check.collected += platform::LoadStringId(sid::WaitTimeRange);
        if (outside(kFeedDistance, kMaxFeedDistance))
            check.collected += platform::LoadStringId(sid::FeedDistanceRange);
    }
    if (s.index(kLineSpacingSwitch) == 2 && outside(kLineSpacing, kMaxLineSpacing))
        check.collected += platform::LoadStringId(sid::FixLineSpacingRange);
    return check;
}

// The language goes out as its index minus one, so "英文" (index 1) is sent as 0. The font is sent
// by its item text rather than its index. The code page is sent only while its combo is enabled:
// "无" (index 1) becomes 0xFE, and index 5 becomes code page 3.
void CDialog_MicroV49::AppendHead(const PageState& s, SettingBatch& b) const
{
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    if (const int v = s.index(kLanguage); v > 0)
        b.AddSettingLanguage(v - 1, 0, m_modelType);
    // "6x8" of the V60/V64 page's Chinese list is never sent.
    if (const int v = s.index(kFont); v >= 1 && v <= 3)
        b.AddSettingFont(s.text(kFont), 0, m_modelType);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingPrintDirection},
        {1014, &SettingBatch::AddSettingDensity},
        {1015, &SettingBatch::AddSettingCommandSet},
    });
    if (const int v = s.index(kCodePage); v > 0 && s.enabled(kCodePage))
        b.AddSettingCodePage(v == 1 ? kNoCodePage : v - 2);
}

// "0级" (index 1) is sent as level 4 and the others shift down by two: "1级(最低)" (index 2) is sent
// as 0, and "4级" (index 5) as 3.
void CDialog_MicroV49::AppendPowerLevel(const PageState& s, SettingBatch& b)
{
    if (const int v = s.index(kPowerLevel); v > 0)
        b.AddSettingPowerLevel(v == 1 ? kLevelZero : v - 2);
}

// The paper test goes through the same per-index helper as the sensor and density.
void CDialog_MicroV49::AppendTestPaper(const PageState& s, SettingBatch& b)
{
    AppendIndexItems(s, b, {{1019, &SettingBatch::AddSettingTestPaper}});
}

// The auto feed goes out as its index minus one. Its two numbers are added only at "开启"; a feed
// distance of "300" would be sent as its low byte, 44. The line spacing carries its number only at
// "开启" and 0 otherwise. For the fixed direction, "关闭" is sent as 2, "正向" as 0 and "反向" as 1. The
// 1B 15 always closes the batch.
void CDialog_MicroV49::AppendTail(const PageState& s, SettingBatch& b)
{
    // The numbers go out as they were read (their low byte): the checks may have been bypassed.
    if (const int v = s.index(kAutoFeed); v > 0) {
        b.AddSettingAutoFeed(v - 1);
        if (v == 2) {
            b.AddSettingAutoFeedParamA(DecimalValue(s.text(kWaitTime)));
            b.AddSettingAutoFeedParamB(DecimalValue(s.text(kFeedDistance)));
        }
    }
    AppendIndexItems(s, b, {
        {1022, &SettingBatch::AddSettingFixHMagnification},
        {1023, &SettingBatch::AddSettingFixVMagnification},
    });
    if (const int v = s.index(kLineSpacingSwitch); v > 0)
        b.AddSettingFixLineSpacing(v - 1, v == 2 ? DecimalValue(s.text(kLineSpacing)) : 0);
    if (const int v = s.index(kFixDirection); v > 0)
        b.AddSettingFixPrintDirection(v == 1 ? kFixDirectionOff : v - 2);
    AppendIndexItems(s, b, {{1026, &SettingBatch::AddSettingPilotLamp}});
    b.Raw({0x1B, 0x15});
}

// The movement goes out as its index minus one, so "APS ELM215" is sent as 0 and "TP205" as 1. The
// message argument is never filled: the result comes from b.ok() alone.
bool CDialog_MicroV49::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b);
    AppendPowerLevel(s, b);
    AppendTestPaper(s, b);
    if (const int v = s.index(kMovement); v > 0)
        b.Raw({0x1B, 0x19, static_cast<uint8_t>(v - 1)});
    // In the English layout 1036 is the code-table button: no font type goes out.
    if (const int v = s.index(kFontType); v > 0)
        b.Raw({0x1B, 0x50, static_cast<uint8_t>(v - 1)});
    AppendTail(s, b);
    return b.ok();
}
