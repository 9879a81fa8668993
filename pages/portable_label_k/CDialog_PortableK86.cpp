#include "pages/portable_label_k/CDialog_PortableK86.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageState.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <cstdint>
#include <iterator>
#include <vector>

using namespace frame;

namespace {

// Controls of template 274 that the printer has no use for: black-mark sensitivity and position,
// label width, the 112 mm gap. They keep no selection.
constexpr int kUnusedCombos[] = {1016, 1020, 1017, 1026};

constexpr int kPaperType112 = 1025;
constexpr int kLabelPaperItem = 2; // "标签纸" in 1025

// The sensitivities of this printer: "1" .. "32".
std::vector<const char*> Sensitivities()
{
    return {std::begin(kseries::kSensitivities), std::end(kseries::kSensitivities) - 1};
}

CDialog_PortableK14::Variant K86Variant()
{
    CDialog_PortableK14::Variant v = CDialog_PortableK83::K83Variant();
    v.templateId = CDialog_PortableK86::IDD;
    v.modelType = 20;
    v.modelName = "KX-K86";
    v.btName = "K86 BT Printer";
    v.fonts = Items(kseries::kFonts);
    // The 112 mm lines only, with no width combo beside the button; so the production run too.
    v.testWidthType = 8;
    v.testWidth = {};
    v.automationForm = &automation::K86Form;
    v.labelWidth = Combo(1017, "标签横向宽度:", {kNotSet, "832点(104mm)", "960点(120mm)", "1300点(162mm)", "1536点(192mm)"})
                       .With(Hidden);
    v.blackMark = Combo(1020, "黑标位置:", WithNotSet(kNotSet, kseries::kBlackMarkPositions)).With(Hidden);
    v.paperTypes = {{Setting(kPaperType112, "112mm:", {kNotSet, kseries::kPaperTypes[0], kseries::kPaperTypes[2]}, 1, 0)}};
    v.paperGaps = {{Combo(1026, "112mm:", Items(kseries::kPaperGaps)).With(Hidden)}};
    return v;
}

PageTable K86Table(const CDialog_PortableK14::Variant& v)
{
    PageTable t = CDialog_PortableK14::KTable(v);
    t.groups = WithControlChanged(std::move(t.groups), 1014, [](ControlRow& c) { c.items.pop_back(); });
    t.groups = WithControlChanged(std::move(t.groups), 1016,
                                  [](ControlRow& c) { c = Combo(c.id, c.label, Sensitivities()).With(Hidden); });
    return t;
}

} // namespace

const CDialog_PortableK14::Variant CDialog_PortableK86::kVariant = K86Variant();
const PageTable CDialog_PortableK86::kTable = K86Table(kVariant);

CDialog_PortableK86::CDialog_PortableK86()
    : CDialog_PortableK83(kTable)
{
}

bool CDialog_PortableK86::OnInitDialog()
{
    const bool done = CDialog_PortableK83::OnInitDialog();
    for (int id : kUnusedCombos)
        SetIndex(id, -1);
    ShowGroup(kseries::kPaperGapGroup, false);
    return done;
}

CModelPage::InputCheck CDialog_PortableK86::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    const FrameIds& ids = Ids();
    // The module takes a name of plain characters only; its length is checked as well.
    if (s.index(ids.btNameSwitch) > 0 && !IsPlainApName(s.text(ids.btName)))
        check.collected += platform::LoadStringId(sid::BtNameCharacters);
    CheckLengths(s,
                 {
                     {ids.btNameSwitch, ids.btName, 1, 20, sid::BtNameLength},
                     {ids.btPinSwitch, ids.btPin, 1, 4, sid::BtPinOneToFour},
                     {ids.btClassSwitch, ids.btClass, 6, 6, sid::BtDeviceTypeLength},
                 },
                 check);
    CheckManufacturerAndModel(s, check, kseries::kModelNameBytes);
    return check;
}

void CDialog_PortableK86::AppendPaperTypes(const PageState& s, SettingBatch& b) const
{
    const uint8_t type = s.index(kPaperType112) == kLabelPaperItem ? 0x02 : 0x00;
    b.Raw({0x1B, 0x4B, type, 0x0F, 0x0F});
}

bool CDialog_PortableK86::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // The hidden black-mark sensitivity has no selection, so the head sends no 1B 3D.
    kseries::AppendHead(s, b, m_modelType);
    if (s.index(kPaperType112) > 0)
        AppendPaperTypes(s, b);
    AppendIndexItems(s, b, {{1021, &SettingBatch::AddSettingPrintMode}});
    kseries::AppendTail(s, b, m_modelType, Ids());
    b.Raw({0x1B, 0x15});
    return b.ok();
}
