/*
 * Builds the QV-Z68 page from POSE4's table. Loading its lists shows the print width, paper width
 * and DHCP rows and sets their defaults.
 */
#include "pages/pos/CDialog_ZB36.h"

namespace {
constexpr int kPrintWidth = 1017;
constexpr int kPaperWidth = 1023;
constexpr int kDhcp = 1020;
} // namespace

const frame::PageTable CDialog_ZB36::kTable = CDialog_POSE4::Pose4Table(IDD, {
    .manufacturer = "BRAXEN",
    .model = "QV-Z68",
    .btName = "QV-Z68 BT Printer",
    .cloudGroup = true,
    .takePaper = false,
});

CDialog_ZB36::CDialog_ZB36()
    : CDialog_POSE4(kTable)
{
}

void CDialog_ZB36::LoadModelLists()
{
    for (int id : {kPrintWidth, kPaperWidth, kDhcp})
        ShowControl(id, true);
    const bool c = IsChecked(Ids().defaultSettings);
    // With Default Settings checked both widths default to index 1, otherwise to 0 ("不设置").
    m_defaults[kPrintWidth] = c ? 1 : 0; // "72mm/576Dot"
    m_defaults[kPaperWidth] = c ? 1 : 0; // "80票据纸"
}
