/*
 * Builds the F66 page's table from a Variant and turns the page's state into its setting batch.
 * F66Table puts together the K-series groups, hiding the label rows and defaulting them to not-set
 * when the variant has none. kTable is built from the default Variant during static initialisation
 * and is used by the plain constructor, while the table constructor takes any table. BuildSettings
 * runs the K-series head, this page's own items, the tail and the reprint item, then the raw bytes
 * 1B 15. It returns whether the batch stayed ok.
 */
#include "pages/portable_label_k/CDialog_PortableF66.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "pages/portable_label_k/KSeriesItems.h"

#include <utility>

using namespace frame;

PageTable CDialog_PortableF66::F66Table(const Variant& v)
{
    const std::vector<const char*> sensitivities = WithNotSet(kNotSet, kseries::kSensitivities);
    // Plain and black-mark paper; label paper only where the label rows are shown.
    std::vector<const char*> paperTypes = WithNotSet(kNotSet, kseries::kPaperTypes);
    // pop_back drops the last item, so label paper must stay last in kseries::kPaperTypes.
    if (!v.labelRows)
        paperTypes.pop_back();
    // The label rows: shown with their defaults, or hidden on "不设置".
    const unsigned labelFlags = v.labelRows ? 0u : unsigned(Hidden);
    // With label rows, the sensor defaults to 16, the label width to 1, the print mode to 2 and
    // the mark switches to 1. Without them, all of these default to 0, the not-set item, so the
    // hidden rows send nothing.
    const int labelOn = v.labelRows ? 1 : 0;
    // With(0) leaves a row unchanged when the label rows are shown.
    const auto label = [labelFlags](ControlRow row) { return row.With(labelFlags); };

    const GroupRow settings{
        0,
        nullptr,
        nullptr,
        1,
        {
            {kseries::SettingRow(1010)},
            {kseries::SettingRow(1015)},
            {Setting(1011, "字体:", {"不设置", "12×24", "9×17", "8×16"}, 1, 0)},
            {kseries::SettingRow(1013).Defaults(v.densityWith, 0)},
            {label(Setting(kLabelSensor, v.labelRows ? "标签传感器灵敏度:" : "测纸传感器灵敏度:", sensitivities,
                           labelOn * 16, 0))},
            {kseries::SettingRow(1016)},
            {kseries::SettingRow(1036)},
            {label(kseries::SettingRow(kLabelWidth).Defaults(labelOn, 0))},
            {label(kseries::SettingRow(kPrintMode).Defaults(labelOn * 2, 0))},
            {label(Switch(kMarkWidthSwitch, "标记实际宽度:", kMarkWidth, labelOn, 0)),
             label(TextSetting(kMarkWidth, kMarkWidthSwitch, "40")), label(Static(kMarkWidthUnit, "dot"))},
            {label(Switch(kMarkOffsetSwitch, "标记定位偏移:", kMarkOffset, labelOn, 0)),
             label(TextSetting(kMarkOffset, kMarkOffsetSwitch, "96")), label(Static(kMarkOffsetUnit, "dot"))},
            {Setting(kBootLcdText, "开机液晶显示:", {"不设置", "Loading", "Verano", "维拉诺"}, 2, 0)},
            {Setting(kPrinterPaperWidth, "打印纸宽度:",
                     {"不设置", "纸宽30mm", "纸宽44mm", "纸宽58mm", "纸宽80mm", "自动识别纸宽"}, 5, 0)},
            {Setting(kPowerOnTone, "开机提示音:", {"不设置", "开机1", "开机2"}, 2, 0)},
            {Setting(kPowerOffTone, "关机提示音:", {"不设置", "关机1", "关机2"}, 2, 0)},
            {Setting(kAlarmTone, "报警提示音:", {"不设置", "报警1", "报警2"}, 2, 0)},
            {kseries::SettingRow(1054)},
            {kseries::SettingRow(1012)},
        },
        {}};
    // Here kPaperTypes are the four combo ids, not kseries' paper texts. The labels must follow
    // their order, because BuildSettings reads index 0 as 80mm.
    const char* const widths[] = {"80mm:", "58mm:", "44mm:", "30mm:"};
    std::vector<std::vector<ControlRow>> paperTypeRows;
    for (int i = 0; i < 4; ++i)
        paperTypeRows.push_back({Setting(kPaperTypes[i], widths[i], paperTypes, 1, 0)});

    // The port groups come first, and the page's own groups are appended after them.
    std::vector<GroupRow> groups = kseries::PortGroups(false);
    groups.insert(groups.end(), {
        settings,
        kseries::PaperTypeGroup(1, std::move(paperTypeRows)),
        kseries::MakerModelDateGroup(2, v.modelName),
        kseries::BluetoothBlock(2),
        kseries::SetAndTestGroup(2, {"80mm", "58mm", "44mm"}, "清除走纸距离与切刀次数"),
        BitmapGroup(2),
    });
    PageTable table = kseries::Table(v.templateId, false, v.btName, std::move(groups));
    // The hidden parallel box has no handler here.
    table.groups = WithControlChanged(std::move(table.groups), 1293, [](ControlRow& c) { c.on = On::None; });
    return table;
}

// kVariant must stay defined above kTable: both are initialised in this file's order, and F66Table
// reads kVariant.
const CDialog_PortableF66::Variant CDialog_PortableF66::kVariant{};
const PageTable CDialog_PortableF66::kTable = F66Table(kVariant);

CDialog_PortableF66::CDialog_PortableF66()
    : CDialog_PortableF66(kTable)
{
}

CDialog_PortableF66::CDialog_PortableF66(const PageTable& table)
    : CModelPage(table)
{
}

void CDialog_PortableF66::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_PortableF66::OnSelchangePortType()
{
    // A port-type change only toggles the serial parameters.
    EnableSerialParamsForCom();
}

CModelPage::InputCheck CDialog_PortableF66::ValidateSettingInputs(const PageState& s) const
{
    return kseries::CheckTexts(s, Ids());
}

bool CDialog_PortableF66::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    kseries::AppendHead(s, b, 0);
    // One paper-type item for the four widths, "不设置" sent as 0F.
    const int p80 = s.index(kPaperTypes[0]), p58 = s.index(kPaperTypes[1]), p44 = s.index(kPaperTypes[2]),
              p30 = s.index(kPaperTypes[3]);
    // For example, 80mm at index 2 with the rest unset sends (2, 0, 0, 0).
    if (p80 > 0 || p58 > 0 || p44 > 0 || p30 > 0)
        b.AddSettingPaperTypes4(p80, p58, p44, p30);
    // The mark width keeps its low byte, as the printer reads it.
    if (s.index(kMarkWidthSwitch) > 0)
        b.AddSettingMarkWidth(s.text(kMarkWidth));
    // The boot text's appender takes the item index itself.
    if (const int v = s.index(kBootLcdText); v > 0)
        b.AddSettingBootLcdText(v);
    if (const int v = s.index(kPrinterPaperWidth); v > 0)
        b.AddSettingPaperWidth(v);
    // The three prompts take two tones each: choices 1-2 power-on, 3-4 power-off, 5-6 alarm.
    const int tones[] = {kPowerOnTone, kPowerOffTone, kAlarmTone};
    // The prompt's pair plus the index gives the tone. For example, "关机2" at index 2 in prompt 1
    // sends 1*2+2 = 4.
    for (int prompt = 0; prompt < 3; ++prompt)
        if (const int v = s.index(tones[prompt]); v > 0)
            b.AddSettingPromptTone(prompt * 2 + v);
    // An offset beyond its two bytes fails the build rather than placing the mark elsewhere.
    if (s.index(kMarkOffsetSwitch) > 0)
        b.AddSettingMarkOffset(DecimalValue(s.text(kMarkOffset)));
    if (const int v = s.index(kLabelWidth); v > 0)
        b.AddSettingLabelWidth(v);
    // The print mode, the tail, the reprint item 1012 and then 1B 15 go out in this order.
    AppendIndexItems(s, b, {{kPrintMode, &SettingBatch::AddSettingPrintMode}});
    kseries::AppendTail(s, b, m_modelType, Ids());
    AppendIndexItems(s, b, {{1012, &SettingBatch::AddSettingReprintAfterPaperOut}});
    b.Raw({0x1B, 0x15});
    // ok() reflects any earlier failed item, such as a mark offset too large for two bytes.
    return b.ok();
}
