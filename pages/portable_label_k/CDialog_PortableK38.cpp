#include "pages/portable_label_k/CDialog_PortableK38.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageState.h"
#include "pages/portable_label_k/KSeriesItems.h"

using namespace frame;

namespace {

// The 44 mm paper takes no label paper.
ControlRow PaperType44()
{
    ControlRow row = kseries::PaperTypeRow(1023);
    row.items.pop_back();
    row.itemsEn.pop_back();
    return row;
}

} // namespace

const CDialog_PortableK14::Variant CDialog_PortableK38::kVariant{
    .templateId = IDD,
    .englishTemplate = true,
    .testBitmap = R"(C:\Temp\Test80.bmp)",
    .modelName = "KX-K38",
    .btName = "K38 BT Printer",
    .bitmapMaxWidth = 576,
    .testWidthType = 6,
    .panel = kseries::AutomationPanel(),
    .automationForm = &automation::K60Form,
    .density = kseries::SettingRow(1013),
    .labelWidth = kseries::SettingRow(1017),
    .blackMark = kseries::SettingRow(1020),
    .printMode = kseries::SettingRow(1021),
    .paperTypes = {{kseries::PaperTypeRow(1019)}, {PaperType44()}},
};
// The English template's labels are those of the K family's rows. Its template lacks the count,
// the day total and the automation panel: the page keeps them, with their Chinese captions, under
// either language. Its hidden combo 1012 is never read and is not built.
const PageTable CDialog_PortableK38::kTable = KTable(kVariant);

CDialog_PortableK38::CDialog_PortableK38()
    : CDialog_PortableK14(kTable)
{
}

bool CDialog_PortableK38::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    kseries::AppendHead(s, b, m_modelType);
    const int p80 = s.index(1019), p44 = s.index(1023);
    if (p80 > 0 || p44 > 0)
        b.AddSettingPaperTypes3(p80, 0, p44);
    kseries::AppendWideTail(s, b, m_modelType, Ids());
    return b.ok();
}
