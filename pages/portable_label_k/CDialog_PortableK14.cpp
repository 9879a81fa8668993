/*
 * Builds the K14 page and the pages derived from it. KTable turns a Variant into a PageTable: port
 * groups, the settings column, paper types, an optional paper-gap group, maker and Bluetooth
 * blocks, the set/test buttons and the bitmap group, all wrapped by the automation panel. kVariant
 * holds K14's own values and feeds kTable. At send time BuildSettings appends the K series' shared
 * head, then K14's paper, label and mark items, then the shared tail and a closing 1B 15.
 */
#include "pages/portable_label_k/CDialog_PortableK14.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "pages/portable_label_k/KSeriesItems.h"

#include <utility>

using namespace frame;

// Starts from the shared portable panel and adds the parallel-port box 1293 before the run buttons
// are appended.
AutomationPanelOptions CDialog_PortableK14::K14AutomationPanel()
{
    AutomationPanelOptions panel = PortableAutomationPanel();
    panel.lptKind = Check(1293, "并口");
    return WithRunButtons(panel);
}

PageTable CDialog_PortableK14::KTable(const Variant& v)
{
    // Item 0 is always "不设置", so item n is the variant's font n-1; the row's defaults (1, 0) pick
    // the variant's first font with Default Settings and "不设置" without.
    std::vector<const char*> fonts{kNotSet};
    fonts.insert(fonts.end(), v.fonts.begin(), v.fonts.end());
    std::vector<ControlRow> testRow{Button(1208, "打印测试", On::PrintTest).En("Print Test")};
    // The paper-width combo sits between the test button and the count, and only when the variant
    // gives it a nonzero id.
    if (v.testWidth.id != 0)
        testRow.push_back(v.testWidth);
    testRow.push_back(Edit(kCount, "次数:").With(Digits));

    // The port groups come first; the settings column (panel column 1) and the paper types follow.
    std::vector<GroupRow> groups = kseries::PortGroups(v.englishTemplate);
    groups.insert(groups.end(), {
        {0,
         nullptr,
         nullptr,
         1,
         {
             // The language default follows the system locale (ModelDefaults).
             {kseries::SettingRow(1010)},
             {kseries::SettingRow(1015)},
             {Setting(1011, "字体:", fonts, 1, 0).En("Font:")},
             {v.density},
             {kseries::SettingRow(1014)},
             {kseries::SettingRow(1016)},
             {kseries::SettingRow(1036)},
             {v.labelWidth},
             {v.blackMark},
             {v.printMode},
             {kseries::SettingRow(1054)},
         },
         {}},
        kseries::PaperTypeGroup(1, v.paperTypes),
    });
    // The paper-gap group is added only for a non-empty list, directly after the paper-type group.
    if (!v.paperGaps.empty())
        groups.push_back({kseries::kPaperGapGroup, "纸缝隙", nullptr, 1, v.paperGaps, {}});
    // The right-hand column (panel column 2) holds the maker/model/date, Bluetooth, buttons and
    // bitmap groups, in that order.
    groups.insert(groups.end(), {
        kseries::MakerModelDateGroup(2, v.modelName),
        kseries::BluetoothBlock(2),
        {0,
         nullptr,
         nullptr,
         2,
         {
             DefaultsAndSetRow(),
             testRow,
             {Button(1202, "清除走纸距离与切刀次数", On::ClearPaperDistance)
                  .En("Clear Walk Paper Distance")
                  .With(ProductionOnly)},
         },
         {}},
        BitmapGroup(2),
    });

    using R = PrintTestRecipe;
    // Both COM and USB ports are offered; the automation panel is wrapped around the finished
    // groups last.
    return {
        .automationForm = v.automationForm,
        .templateId = v.templateId,
        .modelType = v.modelType,
        .ports = PortsCom | PortsUsb,
        .testBitmap = v.testBitmap,
        .englishTemplate = v.englishTemplate,
        .enterKey = EnterKey::Forward,
        .btName = v.btName,
        .btStartsOn = true,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = v.bitmapMaxWidth,
        .firstRunSerialPreset = true,
        .ids = kseries::Ids(v.panel),
        // Five lines of the paper's width, the logo (not over COM), the numbered pages.
        .printTest = {.widthType = v.testWidthType, .lines = 5, .pages = R::TestPages},
        .groups = WithAutomationPanel(std::move(groups), v.panel),
    };
}

namespace {

std::vector<std::vector<ControlRow>> K14PaperTypes()
{
    // Only the 58 mm type is sent; the hidden 80 mm and 44 mm types decide whether the item is
    // there, and with Default Settings they are on "普通纸".
    return {
        {kseries::PaperTypeRow(1022)},
        {kseries::PaperTypeRow(1019).With(Hidden)},
        {kseries::PaperTypeRow(1023).With(Hidden)},
    };
}

} // namespace

// Must stay defined above kTable: both live in this translation unit, where static initialisation
// follows definition order, and kTable reads kVariant.
const CDialog_PortableK14::Variant CDialog_PortableK14::kVariant{
    .templateId = IDD,
    .englishTemplate = false,
    .testBitmap = R"(C:\Temp\Test58.bmp)",
    .modelName = "KX-K14",
    .btName = "K14 BT Printer",
    .bitmapMaxWidth = 832,
    .testWidthType = 1,
    .panel = K14AutomationPanel(),
    .automationForm = &automation::K14Form,
    .density = Setting(1013, "打印浓度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0),
    .labelWidth = Setting(1017, "标签横向宽度:", {"不设置", "384点", "448点", "576点", "736点"}, 1, 0),
    .blackMark = Setting(1020, "黑标模式:", {"不设置", "关", "开"}, 1, 0),
    // Hidden: sent only with Default Settings ticked.
    .printMode = kseries::SettingRow(1021).With(Hidden),
    .paperTypes = K14PaperTypes(),
};
const PageTable CDialog_PortableK14::kTable = KTable(kVariant);

// Delegates to the table constructor, which derived pages such as K38 call with their own table.
CDialog_PortableK14::CDialog_PortableK14()
    : CDialog_PortableK14(kTable)
{
}

CDialog_PortableK14::CDialog_PortableK14(const PageTable& table)
    : CModelPage(table)
{
}

void CDialog_PortableK14::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

// Has the same behaviour as the K60 page's handler.
void CDialog_PortableK14::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

CModelPage::InputCheck CDialog_PortableK14::ValidateSettingInputs(const PageState& s) const
{
    return kseries::CheckTexts(s, Ids());
}

bool CDialog_PortableK14::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    kseries::AppendHead(s, b, m_modelType);
    // One byte, the 58 mm type ("不设置" sent as 0F); any of the three widths set brings the item.
    const int p58 = s.index(1022);
    // With 58 mm at item 2 and the other widths unset, the bytes are 1B 4B 01. With only 80 mm
    // set, 58 mm at 0 gives 1B 4B 0F. With all three at 0, nothing is sent.
    if (s.index(1019) > 0 || p58 > 0 || s.index(1023) > 0)
        b.Raw({0x1B, 0x4B, static_cast<uint8_t>(p58 > 0 ? p58 - 1 : 0x0F)});
    // The label width's appender takes the item index itself.
    if (const int v = s.index(1017); v > 0)
        b.AddSettingLabelWidth(v);
    // Black mark and print mode go after the label width and before the shared tail.
    AppendIndexItems(s, b, {
        {1020, &SettingBatch::AddSettingBlackMark},
        {1021, &SettingBatch::AddSettingPrintMode},
    });
    kseries::AppendTail(s, b, m_modelType, Ids());
    // The closing 1B 15 comes after everything else, tail included.
    b.Raw({0x1B, 0x15});
    // Succeeds only if no appender marked the batch as failed; the message is left untouched.
    return b.ok();
}
