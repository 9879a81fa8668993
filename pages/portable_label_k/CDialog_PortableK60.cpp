#include "pages/portable_label_k/CDialog_PortableK60.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_k/KSeriesItems.h"
#include "pages/frame/SharedSettings.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

#include <utility>

using namespace frame;

PageTable CDialog_PortableK60::KTable(const Variant& v)
{
    std::vector<const char*> fonts{kNotSet};
    fonts.insert(fonts.end(), v.fonts.begin(), v.fonts.end());
    // Shown only where the page has them; otherwise hidden on "不设置" and never sent.
    const unsigned shownHere = v.blackMarkAnd44mm ? 0u : unsigned(Hidden);
    const int shownWith = v.blackMarkAnd44mm ? 1 : 0;

    // Defaults: item index with Default Settings checked, then without.
    std::vector<std::vector<ControlRow>> settings{
        // The language default follows the system locale (ModelDefaults).
        {kseries::SettingRow(1010)},
        {kseries::SettingRow(1015)},
        {Setting(1011, "字体:", fonts, 1, 0)},
        {kseries::SettingRow(1013)},
        {kseries::SettingRow(1014)},
        {kseries::SettingRow(1017)},
        {kseries::SettingRow(1016)},
        {kseries::SettingRow(1020).Defaults(shownWith, 0).With(shownHere)},
        {kseries::SettingRow(1021)},
    };
    if (v.labelPresets)
        settings.push_back({kseries::SettingRow(kCpclCompat)});
    settings.push_back({kseries::SettingRow(1036)});
    settings.push_back({kseries::SettingRow(1054)});
    settings.push_back({kseries::SettingRow(1012)});
    if (v.labelPresets) {
        // The marking of the work mode follows its note (OnPageCommand).
        settings.push_back(kseries::WorkModeRow());
        settings.push_back({kseries::SettingRow(kOffset)});
    }

    std::vector<GroupRow> groups = kseries::PortGroups(v.englishTemplate);
    if (v.models.size() > 1) {
        std::vector<const char*> models;
        for (const Model& m : v.models)
            models.push_back(m.item);
        groups.push_back({0, "机型选择", nullptr, 0, {{Combo(kModel, "机型:", models, On::Model)}}, {}});
    }
    groups.push_back({0, nullptr, nullptr, 1, std::move(settings), {}});
    groups.push_back(kseries::PaperTypeGroup(1, {
        {kseries::PaperTypeRow(1019)},
        {kseries::PaperTypeRow(1022)},
        {kseries::PaperTypeRow(1023).Defaults(shownWith, 0).With(shownHere)},
    }));
    // The model name's default is the selected model's (ModelDefaults).
    groups.push_back(kseries::MakerModelDateGroup(2));
    groups.push_back(kseries::BluetoothBlock(2));
    groups.push_back(kseries::SetAndTestGroup(2, v.testWidths, "清除走纸距离"));
    groups.push_back(BitmapGroup(2));
    return kseries::Table(v.templateId, v.englishTemplate, v.models.front().btName, std::move(groups));
}

const CDialog_PortableK60::Variant CDialog_PortableK60::kVariant{};
const PageTable CDialog_PortableK60::kTable = KTable(kVariant);

CDialog_PortableK60::CDialog_PortableK60()
    : CDialog_PortableK60(kTable, kVariant)
{
}

CDialog_PortableK60::CDialog_PortableK60(const PageTable& table, const Variant& variant)
    : CModelPage(table)
    , m_variant(variant)
{
}

const CDialog_PortableK60::Model& CDialog_PortableK60::SelectedModel() const
{
    const int i = IndexOf(kModel);
    return m_variant.models[i > 0 && i < static_cast<int>(m_variant.models.size()) ? i : 0];
}

void CDialog_PortableK60::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    m_defaultTexts[1028] = withDefaults ? Text(SelectedModel().modelName) : QString();
}

void CDialog_PortableK60::InitOrDefault(int init)
{
    if (init == 1)
        SetIndex(kModel, 0);
    CModelPage::InitOrDefault(init);
    ShowWorkModeNote();
}

void CDialog_PortableK60::BtBlockDefaults(bool withDefaults)
{
    // The name default is the selected model's.
    m_defaultTexts[Ids().btName] = withDefaults ? Text(SelectedModel().btName) : QString();
}

void CDialog_PortableK60::OnPageCommand(int id)
{
    if (id == kWorkMode)
        ShowWorkModeNote();
}

void CDialog_PortableK60::ShowWorkModeNote()
{
    // The printer needs 20 seconds to apply a preset; the page adds no wait of its own.
    ShowControl(kWorkModeNote, IndexOf(kWorkMode) > 0);
}

void CDialog_PortableK60::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

CModelPage::InputCheck CDialog_PortableK60::ValidateSettingInputs(const PageState& s) const
{
    return kseries::CheckTexts(s, Ids());
}

bool CDialog_PortableK60::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    kseries::AppendHead(s, b, m_variant.fontModelType);
    // One paper-type item for the three widths, "不设置" sent as 0F. Where the 44 mm type and the
    // black-mark position are hidden they stay out whatever they hold.
    const bool shown = m_variant.blackMarkAnd44mm;
    const int p80 = s.index(1019), p58 = s.index(1022), p44 = shown ? s.index(1023) : 0;
    if (p80 > 0 || p58 > 0 || p44 > 0)
        b.AddSettingPaperTypes3(p80, p58, p44);
    // The label width's appender takes the item index itself.
    if (const int v = s.index(1017); v > 0)
        b.AddSettingLabelWidth(v);
    if (shown)
        AppendIndexItems(s, b, {{1020, &SettingBatch::AddSettingBlackMarkPosition}});
    AppendIndexItems(s, b, {{1021, &SettingBatch::AddSettingPrintMode}});
    if (m_variant.labelPresets)
        AppendIndexItems(s, b, {{kCpclCompat, &SettingBatch::AddSettingCpclCompat}});
    kseries::AppendTail(s, b, m_modelType, Ids());
    AppendIndexItems(s, b, {{1012, &SettingBatch::AddSettingReprintAfterPaperOut}});
    if (m_variant.labelPresets)
        AppendIndexItems(s, b, {
            {kWorkMode, &SettingBatch::AddSettingWorkMode},
            {kOffset, &SettingBatch::AddSettingOffsetStep},
        });
    b.Raw({0x1B, 0x15});
    return b.ok();
}
