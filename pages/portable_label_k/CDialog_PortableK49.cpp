/*
 * Builds the QV-K47 page from the K series' shared rows plus the K71 page's e-ink group, kept but
 * hidden and disabled. Only USB ports are offered. OnInitDialog hides the serial and e-ink groups.
 * InitOrDefault clears the e-ink switch and shows the work-mode note for the chosen mode.
 * BuildSettings sends the head with K71's font type, then paper and label, CPCL compatibility, the
 * shared tail, and after it reprint, work mode, offset, black-mark position and mark width.
 */
#include "pages/portable_label_k/CDialog_PortableK49.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "pages/portable_label_k/CDialog_PortableK60.h"
#include "pages/portable_label_k/CDialog_PortableK71.h"
#include "pages/portable_label_k/KSeriesItems.h"

#include <utility>

using namespace frame;

namespace {

using K71 = CDialog_PortableK71;

// The work-mode, note, offset and CPCL controls reuse the K60 page's ids.
constexpr int kWorkMode = CDialog_PortableK60::kWorkMode;
constexpr int kWorkModeNote = CDialog_PortableK60::kWorkModeNote;
constexpr int kOffset = CDialog_PortableK60::kOffset;
constexpr int kCpclCompat = CDialog_PortableK60::kCpclCompat;

PageTable K49Table()
{
    std::vector<GroupRow> groups = kseries::UsbPortGroups();
    // The template keeps the K71 page's e-ink group, which this printer has no display for.
    GroupRow eink = K71::EinkGroup();
    // Every control of the e-ink group gets both flags, so none can be shown or changed.
    for (std::vector<ControlRow>& row : eink.rows)
        for (ControlRow& c : row)
            c.flags |= Hidden | Disabled;
    groups.push_back(std::move(eink));

    // Defaults: item index with Default Settings checked, then without.
    groups.push_back({0,
                      nullptr,
                      nullptr,
                      1,
                      {
                          // The language default follows the system locale (ModelDefaults).
                          {kseries::SettingRow(1010)},
                          {kseries::SettingRow(1015)},
                          {Setting(1011, "字体:", WithNotSet(kNotSet, kseries::kFonts), 1, 0)},
                          {kseries::SettingRow(1013)},
                          {kseries::SettingRow(1014)},
                          {kseries::SettingRow(1016)},
                          {kseries::SettingRow(1036)},
                          {kseries::SettingRow(1017)},
                          {kseries::SettingRow(1020)},
                          {kseries::SettingRow(1021)},
                          {kseries::SettingRow(kCpclCompat)},
                          {kseries::SettingRow(1054)},
                          {kseries::ReprintRow()},
                          // The marking of the work mode follows its preset (OnPageCommand).
                          kseries::WorkModeRow(),
                          {kseries::SettingRow(kOffset)},
                          {kseries::SettingRow(1055)},
                          {Switch(1053, "标记实际宽度:", 1037, 1, 0), TextSetting(1037, 1053, "40"), Static(1363, "dot")},
                      },
                      {}});
    // The 44 mm type is hidden with both defaults 0, so Default Settings never turns it on.
    groups.push_back(kseries::PaperTypeGroup(1, {
        {kseries::PaperTypeRow(1019)},
        {kseries::PaperTypeRow(1022)},
        {kseries::PaperTypeRow(1023).Defaults(0, 0).With(Hidden)},
    }));
    groups.push_back(kseries::MakerModelDateGroup(2, "QV-K47"));
    groups.push_back(kseries::BluetoothBlock(2));
    groups.push_back(kseries::SetAndTestGroup(2, {"80mm", "58mm"}, "清除走纸距离"));
    groups.push_back(BitmapGroup(2));
    // Applied after all groups are in place, so it reaches control 1027 in whichever group holds
    // it.
    groups = WithControlChanged(std::move(groups), 1027, [](ControlRow& c) { c.defText = "BRAXEN"; });

    // The table is built for the Chinese template; the ports are then narrowed to USB after
    // kseries::Table has set them.
    PageTable table = kseries::Table(CDialog_PortableK49::IDD, false, "QV-K47 BT Printer", std::move(groups));
    table.ports = PortsUsb;
    return table;
}

} // namespace

const PageTable CDialog_PortableK49::kTable = K49Table();

CDialog_PortableK49::CDialog_PortableK49()
    : CModelPage(kTable)
{
}

bool CDialog_PortableK49::OnInitDialog()
{
    // The base initialisation runs first, so the groups exist before they are hidden.
    const bool done = CModelPage::OnInitDialog();
    kseries::HideSerialGroups(*this);
    ShowGroup(K71::kEinkGroup, false);
    return done;
}

void CDialog_PortableK49::InitOrDefault(int init)
{
    // Only for init 1, the switch is reset before the base initialisation, so the hidden e-ink
    // switch starts at its first item.
    if (init == 1)
        SetIndex(K71::kEinkSwitch, 0);
    CModelPage::InitOrDefault(init);
    // Runs after the base has set the indexes, so the note matches the work mode actually
    // selected.
    ShowControl(kWorkModeNote, IndexOf(kWorkMode) > 0);
}

void CDialog_PortableK49::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_PortableK49::OnPageCommand(int id)
{
    // Any other id is ignored.
    if (id == kWorkMode)
        K71::OnSelchangeWorkMode(*this);
}

CModelPage::InputCheck CDialog_PortableK49::ValidateSettingInputs(const PageState& s) const
{
    return kseries::CheckTexts(s, Ids());
}

bool CDialog_PortableK49::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // Language, code page, font, density, the two sensitivities and the print direction.
    kseries::AppendHead(s, b, K71::kFontModelType);
    kseries::AppendPaperAndLabel(s, b);
    AppendIndexItems(s, b, {{kCpclCompat, &SettingBatch::AddSettingCpclCompat}});
    // The Bluetooth items, manufacturer, the auto power-off after its pause, model and factory date.
    kseries::AppendTail(s, b, m_modelType, Ids());
    // These items follow the shared tail, not the head.
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingReprintAfterPaperOut},
        {kWorkMode, &SettingBatch::AddSettingWorkMode},
        {kOffset, &SettingBatch::AddSettingOffsetStep},
        {1055, &SettingBatch::AddSettingBlackMarkPosition},
    });
    // The mark width goes out as the edit's text, only while switch 1053 is past its first item.
    if (s.index(1053) > 0)
        b.AddSettingMarkWidth(s.text(1037));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
