/*
 * Builds K83's variant of the K14 page and sends its settings in a fixed order: the K-series head,
 * the paper types, the paper gaps, then the wide tail. The variant and the table are static
 * constants made from literals. K83Variant is a function so that pages built on K83 can copy the
 * variant while their own statics are being initialised. The protected constructor takes a table
 * so derived pages can pass their own, and the virtual AppendPaperTypes lets them replace the
 * paper-type item while BuildSettings keeps its order.
 */
#include "pages/portable_label_k/CDialog_PortableK83.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageState.h"
#include "pages/portable_label_k/CDialog_PortableK60.h"
#include "pages/portable_label_k/KSeriesItems.h"

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace frame;

namespace {

// Paper types and paper gaps of 112, 100, 80, 58 and 44 mm.
constexpr int kPaperTypeIds[] = {1025, 1024, 1019, 1022, 1023};
// Both lists run 112 mm first, in the order the rows are made and the order the five-width
// appenders take their arguments.
constexpr int kPaperGapIds[] = {1026, 1037, 1039, 1040, 1049};

// A combo counts as set only past index 0 ("不设置"); an index of -1 (no selection) counts as unset
// too.
template <std::size_t N>
bool AnySet(const PageState& s, const int (&ids)[N])
{
    for (int id : ids)
        if (s.index(id) > 0)
            return true;
    return false;
}

// Puts each control on a row of its own, so five controls give a table of five one-control rows.
std::vector<std::vector<ControlRow>> RowsOf(std::initializer_list<ControlRow> rows)
{
    std::vector<std::vector<ControlRow>> table;
    for (const ControlRow& row : rows)
        table.push_back({row});
    return table;
}

} // namespace

// On::None gives the combo no handler, so choosing a width only steers the test's lines.
ControlRow CDialog_PortableK83::TestWidthRow(std::vector<const char*> widths)
{
    return Setting(kPaperWidth, "纸宽", std::move(widths), 1, 1, On::None);
}

CDialog_PortableK14::Variant CDialog_PortableK83::K83Variant()
{
    using R = PrintTestRecipe;
    return {
        .templateId = IDD,
        .modelType = 0,
        .englishTemplate = false,
        .testBitmap = R"(C:\Temp\Test100.bmp)",
        .modelName = "KX-K83",
        .btName = "K83 BT Printer",
        .bitmapMaxWidth = 832,
        .testWidthType = R::kByWidthCombo,
        .testWidth = TestWidthRow({"112mm", "100mm", "80mm", "58mm", "44mm"}),
        .panel = kseries::AutomationPanel(),
        .automationForm = &automation::K83Form,
        .density = kseries::SettingRow(1013),
        .labelWidth = kseries::SettingRow(1017),
        .blackMark = kseries::SettingRow(1020),
        .printMode = kseries::SettingRow(1021),
        .paperTypes = RowsOf({kseries::PaperTypeRow(1025), kseries::PaperTypeRow(1024), kseries::PaperTypeRow(1019),
                              kseries::PaperTypeRow(1022), kseries::PaperTypeRow(1023)}),
        .paperGaps = RowsOf({kseries::PaperGapRow(1026), kseries::PaperGapRow(1037), kseries::PaperGapRow(1039),
                             kseries::PaperGapRow(1040), kseries::PaperGapRow(1049)}),
    };
}

// kTable reads kVariant, and both are defined in this one translation unit, so kVariant is
// initialised first.
const CDialog_PortableK14::Variant CDialog_PortableK83::kVariant = K83Variant();
const PageTable CDialog_PortableK83::kTable = KTable(kVariant);

CDialog_PortableK83::CDialog_PortableK83()
    : CDialog_PortableK83(kTable)
{
}

CDialog_PortableK83::CDialog_PortableK83(const PageTable& table)
    : CDialog_PortableK14(table)
{
}

void CDialog_PortableK83::AppendPaperTypes(const PageState& s, SettingBatch& b) const
{
    b.AddSettingPaperTypes5(s.index(1025), s.index(1024), s.index(1019), s.index(1022), s.index(1023), 0, m_modelType);
}

bool CDialog_PortableK83::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    kseries::AppendHead(s, b, m_modelType);
    // Each of the five indexes is passed as it stands, so an unset width goes out as 0.
    if (AnySet(s, kPaperTypeIds))
        AppendPaperTypes(s, b);
    // Model type 20 sends the four widest gaps only.
    if (AnySet(s, kPaperGapIds))
        b.AddSettingPaperSensitivities5(s.index(1026), s.index(1037), s.index(1039), s.index(1040), s.index(1049), 0,
                                        m_modelType);
    // Label width, black-mark position, print mode, the shared tail and 1B 15 follow the paper
    // items.
    kseries::AppendWideTail(s, b, m_modelType, Ids());
    // The message is left untouched; the batch's own state decides the result.
    return b.ok();
}
