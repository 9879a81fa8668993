#include "pages/portable_receipt/CDialog_PortableF23i.h"

namespace {
const CDialog_PortableF23::Variant kF23i{
    .automationForm = &automation::F12Form, // the short test alone
    .modelType = 9,
    .testBitmap = R"(C:\Temp\Test58.bmp)", // loaded as the test logo, never printed
    .bitmapMaxWidth = 384,
    .btName = "F23I BT Printer", // while the model text stays "F23"
    .serialRoleAndRf = false,
    .btSwitchLabel = "蓝牙设置 :",
    .btAuthLabelEn = "Enable Bluetooth Password:",
    .powerOffEn = {"10min", "20min", "30min"},
    .classRule = false,
    .itemPauseMs = 3000,
    .printTest = {.countCheck = false, .widthType = 2, .lines = 5, .pages = frame::PrintTestRecipe::None},
};
} // namespace

const frame::PageTable CDialog_PortableF23i::kTable = CDialog_PortableF23::PortableTable(IDD, kF23i);

CDialog_PortableF23i::CDialog_PortableF23i()
    : CDialog_PortableF23(kTable, kF23i)
{
}

void CDialog_PortableF23i::OnPrintTest()
{
    CModelPage::OnPrintTest();
}
