#include "pages/pos/CDialog_ZB14.h"

#include "automation/AutomationForm.h"

// The language combo has no "维语", so POSA8's batch sends every language item as its index - 1.
const frame::PageTable CDialog_ZB14::kTable = CDialog_PosA8::PosTable(IDD, {
    .manufacturer = "BRAXEN",
    .model = "QV-Z62",
    .btName = "QV-Z62 BT Printer",
    .uyghur = false,
    .buzzerAndBlackMark = true,
    .buzzerWith = 2,    // "错误允许"
    .blackMarkWith = 1, // "关"
    .automationForm = &automation::ReferenceForm,
});

CDialog_ZB14::CDialog_ZB14()
    : CDialog_PosA8(kTable)
{
}
