/*
 * Bluetooth variant of the G25 page: Chinese template, densities "0"-"2", network switch disabled,
 * print mode 1016 and a print test of the test pages alone, with the Bluetooth registration; the
 * protected constructor lets G25W reuse this class with its own table.
 */
#include "pages/portable_label_h/CDialog_HotTransferG25BT.h"

const CDialog_HotTransferG25::Variant CDialog_HotTransferG25BT::kVariant{
    .templateId = IDD,
    .englishTemplate = false,
    .densities0To15 = false,
    .netSwitchDisabled = true,
    .authCaption = "设置授权二维码",
    .printMode = true,
    .testPagesOnly = true,
};
// kVariant is defined above it in this file, so it is initialised before ThermalTable reads it.
const frame::PageTable CDialog_HotTransferG25BT::kTable = ThermalTable(kVariant);

CDialog_HotTransferG25BT::CDialog_HotTransferG25BT()
    : CDialog_HotTransferG25BT(kTable, kVariant, &kBluetooth)
{
}

CDialog_HotTransferG25BT::CDialog_HotTransferG25BT(const frame::PageTable& table, const Variant& variant,
                                                   const Registration* registration)
    : CDialog_HotTransferG25(table, variant, registration)
{
}
