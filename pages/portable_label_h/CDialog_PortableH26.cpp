#include "pages/portable_label_h/CDialog_PortableH26.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;
using Page = CDialog_PortableH26;

namespace {

// The label paper the printers take, in dots.
constexpr int kMinWidth = 240, kMaxWidth56 = 448, kMaxWidth48 = 384;
constexpr int kMinHeight = 160, kMaxHeight = 520;
// The fastest speed of each list, its default with Default Settings.
constexpr int kFastestSpeed = 4;

CDialog_PortableH08::Variant H26Variant()
{
    const auto row = &CDialog_PortableH08::SharedRow;
    const std::vector<const char*> widths{"448点(56mm)", "320点(40mm)", "240点(30mm)", "200点(25mm)"};
    return {
        .templateId = Page::IDD,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .modelName = "H26",
        .btName = "H26 BT Printer",
        .label = {.start = "16", .width = "320", .detect = "100"},
        .settings =
            {
                {row(1010)},
                {row(1011)},
                {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)},
                {row(1013)},
                {row(1015)},
                {row(1016).Defaults(0, 0).With(Hidden)},
                {row(1018)},
                {row(1019)},
                {Setting(hseries::kPrintMode, "打印模式:", {kNotSet, "票据模式(ESCPOS)", "标签模式(CPCL,TSPL)"}, 2, 0)},
                {row(1036)},
                // The variant's list is enabled, the other one stays on "不设置" (InitOrDefault).
                {Setting(Page::kSpeed48, "打印速度(48mm):", {kNotSet, "70mm/s", "80mm/s", "90mm/s", "100mm/s"}, 0, 0)},
                {Setting(Page::kSpeed56, "打印速度(56mm):", {kNotSet, "70mm/s", "90mm/s", "100mm/s", "127mm/s"}, 0, 0)},
                {row(1214).Defaults(0, 0).With(Hidden)},
                {row(1029).Defaults(0, 0).With(Hidden)},
                {row(1014).With(Hidden)},
                {row(1017).With(Hidden)},
                {row(1025).With(Hidden)},
                {row(1026).With(Hidden)},
                // The template's landscape widths, never used.
                {Combo(1062, "横向宽度(48mm):", {"384点(48mm)", "320点(40mm)", "240点(30mm)", "200点(25mm)"})
                     .With(Hidden)},
                {Combo(1064, "横向宽度(56mm):", widths).With(Hidden)},
            },
        .panel = WithRunButtons(hseries::AutomationPanel({1301, 1299})), // no NET port
        .automationForm = &automation::H26Form,
        // Beside the Bluetooth block, where its long items fit.
        .leading = {{0,
                     "机型选择设置",
                     nullptr,
                     2,
                     {{Combo(Page::kVariantCombo, "机型选择：",
                             {"H26U5/H26UBTDM5/H29U5/H29UBTDM", "H26U/H26UBTDM/H29U/H29UBTDM"}, On::Page)}},
                     {}}},
        .changed = {{hseries::kWidth, Digits}, {hseries::kHeight, Digits}},
    };
}

PageTable H26Table()
{
    PageTable t = CDialog_PortableH08::HTable(H26Variant());
    // The serial parameters and the printer settings under the port panel, so that beside the wide
    // third column the page keeps to a small screen's width; where there is room they stand in the
    // second column, as on the H08.
    for (GroupRow& g : t.groups)
        if (g.place == 1) {
            g.wide = 1;
            g.place = 0;
        }
    return t;
}

} // namespace

const PageTable CDialog_PortableH26::kTable = H26Table();

const CDialog_PortableH08::LabelTest CDialog_PortableH26::kLabelTest{R"(C:\Temp\TestH26.bmp)", 25, 0};

CDialog_PortableH26::CDialog_PortableH26()
    : CDialog_PortableH08(kTable, kLabelTest)
{
}

void CDialog_PortableH26::ModelDefaults(bool withDefaults)
{
    KindDefaults(withDefaults, {});
}

void CDialog_PortableH26::InitOrDefault(int init)
{
    if (init == 1) {
        SetIndex(hseries::kModelKind, hseries::kReceiptKind);
        SetIndex(kVariantCombo, 0);
    }
    // H08's paper combos by the print mode are not on this page: 1059 is a speed here.
    CModelPage::InitOrDefault(init);
    OnSelchangeModelVariant();
}

void CDialog_PortableH26::OnPageCommand(int id)
{
    if (id == kVariantCombo)
        OnSelchangeModelVariant();
    else
        CDialog_PortableH08::OnPageCommand(id);
}

void CDialog_PortableH26::OnSelchangeModelVariant()
{
    const bool wide = IndexOf(kVariantCombo) == 0; // 56 mm
    const int used = wide ? kSpeed56 : kSpeed48;
    const int unused = wide ? kSpeed48 : kSpeed56;
    m_defaults[used] = IsChecked(Ids().defaultSettings) ? kFastestSpeed : 0;
    SetIndex(used, m_defaults[used]);
    EnableControl(used, true);
    m_defaults[unused] = 0;
    SetIndex(unused, 0);
    EnableControl(unused, false);
}

CModelPage::InputCheck CDialog_PortableH26::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check = CDialog_PortableH08::ValidateSettingInputs(s);
    // The sizes the printer can take: stopped whatever the bypass flag says.
    const bool wide = s.index(kVariantCombo) == 0;
    if (s.index(hseries::kWidthSwitch) > 0) {
        const int width = DecimalValue(s.text(hseries::kWidth));
        if (width < kMinWidth || width > (wide ? kMaxWidth56 : kMaxWidth48))
            check.always += platform::LoadStringId(wide ? sid::LabelWidthRange : sid::LabelWidthRange384);
    }
    if (s.index(hseries::kHeightSwitch) > 0) {
        const int height = DecimalValue(s.text(hseries::kHeight));
        if (height < kMinHeight || height > kMaxHeight)
            check.always += platform::LoadStringId(sid::LabelHeightRange);
    }
    return check;
}

bool CDialog_PortableH26::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b);
    // Both speed lists send 1B 1E; only the variant's can be past "不设置".
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1019, &SettingBatch::AddSettingBlackMark},
        {hseries::kPrintMode, &SettingBatch::AddSettingPrintMode},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {kSpeed48, &SettingBatch::AddSettingPrintSpeed},
        {kSpeed56, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    AppendTail(s, b);
    return b.ok();
}
