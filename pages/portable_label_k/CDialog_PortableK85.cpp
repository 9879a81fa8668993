/*
 * Makes K85's variant by copying K83's and changing the template, model type, fonts, test widths,
 * paper rows and automation form. It then builds the table from that variant. The K85 page keeps
 * K83's BuildSettings and only replaces the paper-type item with a three-width one.
 */
#include "pages/portable_label_k/CDialog_PortableK85.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/PageState.h"

#include <vector>

using namespace frame;

namespace {

CDialog_PortableK14::Variant K85Variant()
{
    // Calls the function rather than reading CDialog_PortableK83::kVariant, whose initialisation
    // in another translation unit is not ordered before this one.
    CDialog_PortableK14::Variant v = CDialog_PortableK83::K83Variant();
    v.templateId = CDialog_PortableK85::IDD;
    v.modelType = 20;
    v.fonts = {"12×24", "9×17", "8×16", "12×24（雅黑）", "16×32（雅黑）"};
    v.testWidth = CDialog_PortableK83::TestWidthRow({"112mm", "100mm", "80mm", "58mm"});
    // The hidden rows keep their defaults and are never changed: no handler reaches them.
    for (std::vector<ControlRow>& row : v.paperTypes) {
        // Each paper row holds a single control, as RowsOf built it.
        ControlRow& c = row.front();
        if (c.id == 1025)
            c.label = c.labelEn = "112mm/100mm:";
        else if (c.id == 1024 || c.id == 1023)
            c = c.With(Hidden);
    }
    for (std::vector<ControlRow>& row : v.paperGaps)
        if (row.front().id == 1049)
            row.front() = row.front().With(Hidden);
    v.automationForm = &automation::K85Form;
    return v;
}

} // namespace

const CDialog_PortableK14::Variant CDialog_PortableK85::kVariant = K85Variant();
const PageTable CDialog_PortableK85::kTable = KTable(kVariant);

CDialog_PortableK85::CDialog_PortableK85()
    : CDialog_PortableK83(kTable)
{
}

void CDialog_PortableK85::AppendPaperTypes(const PageState& s, SettingBatch& b) const
{
    // K83's BuildSettings calls this while any of the five paper-type combos is set, the hidden
    // 1024 and 1023 included, but only 1025, 1019 and 1022 are read here.
    b.AddSettingPaperTypes3(s.index(1025), s.index(1019), s.index(1022));
}
