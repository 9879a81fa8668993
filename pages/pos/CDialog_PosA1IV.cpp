#include "pages/pos/CDialog_PosA1IV.h"

#include "automation/AutomationForm.h"

// Under an English UI the page shows every control of its Chinese template, with the labels and
// items of the English template where that one has them.
const frame::PageTable CDialog_PosA1IV::kTable = CDialog_PosA8::PosTable(IDD, {
    .uyghur = false,
    .buzzerAndBlackMark = true,
    .buzzerWith = 2,    // "错误允许"
    .blackMarkWith = 1, // "关"
    .englishTemplate = true,
    .automationForm = &automation::ReferenceForm,
});

CDialog_PosA1IV::CDialog_PosA1IV()
    : CDialog_PosA8(kTable)
{
}
