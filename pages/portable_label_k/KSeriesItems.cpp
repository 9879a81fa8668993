/*
 * Gathers the rows, groups, frame ids and page table that the K-series pages share, and the batch
 * appenders that write their settings. A page puts its table together from PortGroups or
 * UsbPortGroups, SettingRow, the paper rows and groups, and finally Table, which adds the
 * automation panel and ids. When settings are sent, AppendHead comes first, then the page's paper
 * items, then either AppendWideTail or AppendPaperAndLabel with AppendTail. Every appender skips a
 * combo at index 0 ("不设置") or without a selection, so only the items the operator chose are sent.
 */
#include "pages/portable_label_k/KSeriesItems.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageState.h"
#include "pages/frame/SharedSettings.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace kseries {

using namespace frame;

// Made only of literals and constant arrays, so that the pages' tables can be made during static
// initialisation in any order. The English labels and items are those of the K pages' English
// templates, used only on a page that has one.
ControlRow SettingRow(int id)
{
    // The first number passed to Setting is the default index; with WithNotSet the not-set item is
    // index 0, so density's 2 is the item "2".
    switch (id) {
    case 1010:
        return Setting(1010, "语言:", WithNotSet(kNotSet, kLanguages), 2, 0, On::Language).En("Language:");
    case 1012:
        // Nothing enables the reprint setting: it stays on "不设置".
        return ReprintRow().Defaults(0, 0).With(Disabled);
    case 1015:
        // AppendHead sends the code page only while this combo is enabled (kWhileEnabled).
        return Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(200).En("Code Page:");
    case 1013:
        return Setting(1013, "打印浓度:", WithNotSet(kNotSet, kDensityLevels), 2, 0)
            .En("Print Density:", WithNotSet(kNotSetEn, kLowMidHighEn));
    case 1014:
        return Setting(1014, "纸传感器灵敏度:", WithNotSet(kNotSet, kSensitivities), 16, 0).En("Paper sensor sensitivity:");
    case 1016:
        return Setting(1016, "黑标传感器灵敏度:", WithNotSet(kNotSet, kSensitivities), 16, 0)
            .En("Black Mark sensor sensitivity:");
    case 1017:
        return Setting(1017, "标签横向宽度:", WithNotSet(kNotSet, kWideLabelWidths), 1, 0)
            .En("Label landscape width:", WithNotSet("not set", kWideLabelWidthsEn));
    case 1020:
        return Setting(1020, "黑标位置:", WithNotSet(kNotSet, kBlackMarkPositions), 1, 0)
            .En("Black Mark Position:", WithNotSet(kNotSetEn, kBlackMarkPositionsEn));
    case 1021:
        return Setting(1021, "打印模式:", WithNotSet(kNotSet, kPrintModes), 2, 0)
            .En("Print Mode:", WithNotSet(kNotSetEn, kPrintModesEn));
    case 1036:
        // This list carries its own "不设置" at index 0 instead of using WithNotSet.
        return Setting(1036, "打印方向:", {"不设置", "正向", "反向"}, 1, 0).En("Print Direction:");
    case 1054:
        return Setting(1054, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)
            .En("Auto Shutdown Mode:");
    case 1024:
        // CPCL compatibility, offset and black-mark left/right have no English labels, so they are
        // for Chinese templates.
        return Setting(1024, "CPCL指令兼容:", WithNotSet(kNotSet, kCpclCompat), 1, 0);
    case 1050:
        return Setting(1050, "偏移量:", WithNotSet(kNotSet, kOffsetSteps), 0, 0);
    case 1055:
        return Setting(1055, "黑标左右位置:", {"不设置", "右边", "左边"}, 1, 0);
    default:
        return {};
    }
}

ControlRow ReprintRow()
{
    // The enabled form, for pages that let the operator set reprint; SettingRow's 1012 disables
    // it.
    return Setting(1012, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0);
}

std::vector<ControlRow> WorkModeRow()
{
    // On::Page sends changes to the page's own handler; the note stays hidden.
    return {Setting(1049, "工作模式:", WithNotSet(kNotSet, kWorkModes), 0, 0, On::Page),
            Static(1335, "工作模式设置需要等待20秒").With(Hidden | Note)};
}

namespace {

// UsbPortGroups gives the PC serial group this id and HideSerialGroups hides it by the same id, so
// both must keep to these constants.
constexpr int kPcSerialGroup = 1197;
constexpr int kPrinterSerialGroup = 1198;

} // namespace

std::vector<GroupRow> UsbPortGroups()
{
    SerialGroupOptions serial;
    serial.pcGroupId = kPcSerialGroup;
    GroupRow pcSerial = PcSerialGroup(0, serial);
    pcSerial.slot = 0; // no place kept for it
    std::vector<GroupRow> groups{PortTypeGroup(0), std::move(pcSerial), PrinterSerialGroup(0, serial)};
    // Applies the change once per id from 1001 to 1009, across all three groups.
    for (int id = 1001; id <= 1009; ++id)
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) { c.flags |= Hidden | Disabled; });
    return groups;
}

void HideSerialGroups(CModelPage& page)
{
    // The groups must already exist on the page when this is called.
    page.ShowGroup(kPcSerialGroup, false);
    page.ShowGroup(kPrinterSerialGroup, false);
}

AutomationPanelOptions AutomationPanel(bool lptHandler)
{
    AutomationPanelOptions panel;
    // USB (1290) is the only kind shown and the only one ticked.
    panel.shownKinds = {1290};
    panel.tickedKinds = {1290};
    // Without lptHandler the panel gets its own parallel check 1293; with it, lptKind keeps the
    // default of AutomationPanelOptions.
    if (!lptHandler)
        panel.lptKind = Check(1293, "并口");
    panel.items = {Check(1305, "打印测试"), Check(1294, "清走纸距离"), Check(1295, "打印自检")};
    return WithRunButtons(panel);
}

FrameIds Ids(const AutomationPanelOptions& panel)
{
    // Starts from the panel's automation ids and then takes out the frame parts the K pages lack.
    FrameIds ids = AutomationIds(panel);
    // 1017 is the label width, 1049 the work mode and 1050 the offset here.
    ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    // The PC serial group stays shown; a USB entry disables it (the pages' OnSelchangePortType).
    ids.pcSerialGroup = 0;
    // These switch ids gate the Bluetooth text checks in CheckTexts and in the pages' own checks.
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    ids.btClassSwitch = 1047;
    // The count edit made by SetAndTestGroup.
    ids.countEdit = kCount;
    return ids;
}

PageTable Table(int templateId, bool englishTemplate, const char* btName, std::vector<GroupRow> groups)
{
    // The same panel object feeds both the ids and WithAutomationPanel, so the ids match the panel
    // that is added to the groups.
    const AutomationPanelOptions panel = AutomationPanel(true);
    using R = PrintTestRecipe;
    // The caller gives only the template, the English flag, the Bluetooth name and the groups;
    // every other field is the same for every K page, with model type 0.
    return {
        .automationForm = &automation::K60Form,
        .templateId = templateId,
        .modelType = 0,
        .ports = PortsCom | PortsUsb,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = englishTemplate,
        .enterKey = EnterKey::Forward,
        .btName = btName,
        .btStartsOn = true,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 576,
        .firstRunSerialPreset = true,
        .ids = Ids(panel),
        // Five lines by the paper width ("80mm" 50 bytes, "58mm" 34, "44mm" 14), the logo (not over
        // COM), the numbered pages.
        .printTest = {.widthType = R::kByWidthCombo, .widthCombo = kPaperWidth, .lines = 5, .pages = R::TestPages},
        .groups = WithAutomationPanel(std::move(groups), panel),
    };
}

std::vector<GroupRow> PortGroups(bool english)
{
    SerialGroupOptions serial;
    // pcGroupId stays 0 here; only UsbPortGroups gives 1197, the id that HideSerialGroups hides.
    serial.pcGroupId = 0;
    serial.english = english;
    serial.errorItemsEn = {"Ignore", "Print\"?\""};
    return {PortTypeGroup(0), PcSerialGroup(0, serial), PrinterSerialGroup(0, serial)};
}

namespace {

// The caption of a paper width's row, by where its id stands in the ids of 112, 100, 80, 58 and 44 mm.
const char* WidthLabel(int id, const std::array<int, 5>& ids)
{
    // The labels follow the order of ids: for example, PaperGapRow(1039) finds 1039 at position 2
    // and gets "80mm:".
    constexpr const char* kLabels[] = {"112mm:", "100mm:", "80mm:", "58mm:", "44mm:"};
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return kLabels[i];
    // An id that is not in the list gives a null label.
    return nullptr;
}

} // namespace

ControlRow PaperTypeRow(int id)
{
    // The same order as the ids in K83's kPaperTypeIds; the default index 1 is "普通纸".
    const char* label = WidthLabel(id, {1025, 1024, 1019, 1022, 1023});
    return Setting(id, label, WithNotSet(kNotSet, kPaperTypes), 1, 0).En(label, WithNotSet("not set", kPaperTypesEn));
}

ControlRow PaperGapRow(int id)
{
    // The default index 4 is the item "4". 1049 is also the work-mode id in WorkModeRow.
    return Setting(id, WidthLabel(id, {1026, 1037, 1039, 1040, 1049}), WithNotSet(kNotSet, kPaperGaps), 4, 0);
}

GroupRow PaperTypeGroup(int place, std::vector<std::vector<ControlRow>> rows)
{
    return {0, "纸类型", "Paper Type", place, std::move(rows), {}};
}

GroupRow MakerModelDateGroup(int place, const char* modelName)
{
    // One English item list serves all three switches.
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    return {0,
            nullptr,
            nullptr,
            place,
            {
                {Switch(1043, "制造商名称:", 1027, 1, 0).En("Manufacturer:", switchEn), TextSetting(1027, 1043, "Verano")},
                {Switch(1044, "打印机型号:", 1028, 1, 0).En("Printer Type:", switchEn), TextSetting(1028, 1044, modelName)},
                {Switch(1048, "出厂日期:", 1275, 1, 1).En("Factory Date:", switchEn), Date(1275)},
            },
            {}};
}

GroupRow BluetoothBlock(int place)
{
    // The three switch ids and the three edit ids are paired in order: 1045 with 1029, 1046 with
    // 1035, 1047 with 1038.
    GroupRow bluetooth = BluetoothGroup(place, {1045, 1046, 1047}, {1029, 1035, 1038}, 1042,
                                        BluetoothGroupOptions{.defaultExchange = false});
    bluetooth.caption = "蓝牙设置";
    const std::pair<int, const char*> english[] = {
        {1042, "Bluetooth Open:"},  {1041, "Enable Bluetooth Password:"}, {1045, "Bluetooth Name:"},
        {1046, "Bluetooth Password:"}, {1047, "Bluetooth Type:"},
    };
    // Sets the English label on every control whose id is listed; other controls keep theirs.
    for (std::vector<ControlRow>& row : bluetooth.rows)
        for (ControlRow& c : row)
            for (const auto& [id, text] : english)
                if (c.id == id)
                    c.labelEn = text;
    return bluetooth;
}

GroupRow SetAndTestGroup(int place, std::vector<const char*> widths, const char* clearCaption)
{
    // Three rows: Default Settings and Set, the print test with its width and count, and the
    // production-only button.
    return {0,
            nullptr,
            nullptr,
            place,
            {
                DefaultsAndSetRow(),
                // The paper width only chooses the test's line width.
                {Button(1208, "打印测试", On::PrintTest).En("Print Test"),
                 Setting(kPaperWidth, "纸宽", std::move(widths), 0, 0, On::None), Edit(kCount, "次数:").With(Digits)},
                {Button(1202, clearCaption, On::ClearPaperDistance).With(ProductionOnly)},
            },
            {}};
}

CModelPage::InputCheck CheckTexts(const PageState& s, const FrameIds& ids)
{
    CModelPage::InputCheck check;
    // The Bluetooth messages are collected first, then those for the manufacturer and model.
    CheckBluetoothTexts(s, ids, check);
    CheckManufacturerAndModel(s, check, kModelNameBytes);
    return check;
}

void AppendHead(const PageState& s, SettingBatch& b, int fontModelType)
{
    // Every K batch opens with 1B 09.
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    AppendIndexItems(s, b, {
        {1010, &SettingBatch::AddSettingLanguage},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
    });
    // The font goes out by its text, not its index, so the fonts a variant lists decide what is
    // sent.
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, fontModelType);
    AppendIndexItems(s, b, {{1013, &SettingBatch::AddSettingDensity}});
    // The sensitivities send the number shown, which is the item's index.
    if (const int v = s.index(1014); v > 0)
        b.AddSettingPaperSensitivity(v);
    if (const int v = s.index(1016); v > 0)
        b.AddSettingBlackMarkSensitivity(v);
    AppendIndexItems(s, b, {{1036, &SettingBatch::AddSettingPrintDirection}});
}

void AppendPaperAndLabel(const PageState& s, SettingBatch& b)
{
    // The 112 and 100 mm types are not part of this item; each index is passed as it stands, 0
    // meaning unset.
    const int p80 = s.index(1019), p58 = s.index(1022), p44 = s.index(1023);
    if (p80 > 0 || p58 > 0 || p44 > 0)
        b.AddSettingPaperTypes3(p80, p58, p44);
    // The label width's appender takes the item index itself.
    if (const int v = s.index(1017); v > 0)
        b.AddSettingLabelWidth(v);
    AppendIndexItems(s, b, {
        {1020, &SettingBatch::AddSettingBlackMarkSide},
        {1021, &SettingBatch::AddSettingPrintMode},
    });
}

void AppendTail(const PageState& s, SettingBatch& b, int modelType, const FrameIds& ids)
{
    // The Bluetooth items come before the manufacturer.
    AppendBluetooth(s, b, modelType, ids);
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (const int v = s.index(1054); v > 0) {
        // The pause is added only when the power-off item follows. The value sent is the index
        // less one: "从不" (index 1) sends 0 and "30分钟" (index 4) sends 3.
        b.AddPause(kPowerOffPauseMs);
        b.AddSettingAutoPowerOff(v - 1);
    }
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    // The date of 1275 is turned into the text the printer takes.
    if (s.index(1048) > 0)
        b.AddSettingFactoryDate(CModelPage::FactoryDateText(s.date(1275)));
}

void AppendWideTail(const PageState& s, SettingBatch& b, int modelType, const FrameIds& ids)
{
    // The label width's appender takes the item index itself.
    if (const int v = s.index(1017); v > 0)
        b.AddSettingLabelWidth(v);
    // Here 1020 is sent as the black-mark position, unlike AppendPaperAndLabel, which sends it as
    // the side.
    AppendIndexItems(s, b, {
        {1020, &SettingBatch::AddSettingBlackMarkPosition},
        {1021, &SettingBatch::AddSettingPrintMode},
    });
    AppendTail(s, b, modelType, ids);
    // 1B 15 closes the batch after the tail.
    b.Raw({0x1B, 0x15});
}

} // namespace kseries
