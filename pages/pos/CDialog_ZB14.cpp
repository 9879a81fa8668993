#include "pages/pos/CDialog_ZB14.h"

using namespace frame;

// The language combo has no "维语", so POSA8's batch sends every language item as its index - 1.
const PageTable CDialog_ZB14::kTable = {
    .templateId = IDD,
    .modelType = 1,
    .ports = PortsAll,
    .testBitmap = R"(C:\Temp\Test58.bmp)",
    .englishTemplate = false,
    .enterKey = EnterKey::BoxAndFlag,
    .btName = "QV-Z62 BT Printer",
    .groups = CDialog_PosA8::Groups({
        .manufacturer = "BRAXEN",
        .model = "QV-Z62",
        .uyghur = false,
        .buzzerAndBlackMark = true,
        .buzzerWith = 2,    // "错误允许"
        .blackMarkWith = 1, // "关"
    }),
};

CDialog_ZB14::CDialog_ZB14()
    : CDialog_PosA8(kTable)
{
}
