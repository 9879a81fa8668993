#include "pages/pos/CDialog_PosA1IV.h"

using namespace frame;

// Under an English UI the page shows every control of its Chinese template, with the labels and
// items of the English template where that one has them.
const PageTable CDialog_PosA1IV::kTable = {
    .templateId = IDD,
    .modelType = 1,
    .ports = PortsAll,
    .testBitmap = R"(C:\Temp\Test58.bmp)",
    .englishTemplate = true,
    .enterKey = EnterKey::BoxAndFlag,
    .btName = "POSA1 BT Printer",
    .groups = CDialog_PosA8::Groups({
        .manufacturer = "Verano",
        .model = "POSA1",
        .uyghur = false,
        .buzzerAndBlackMark = true,
        .buzzerWith = 2,    // "错误允许"
        .blackMarkWith = 1, // "关"
    }),
};

CDialog_PosA1IV::CDialog_PosA1IV()
    : CDialog_PosA8(kTable)
{
}
