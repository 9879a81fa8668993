/*
 * WiFi variant: G25BT's settings with netSwitchDisabled left false, so the network switch stays
 * enabled; built through G25BT's protected constructor with the WiFi registration.
 */
#include "pages/portable_label_h/CDialog_HotTransferG25W.h"

const CDialog_HotTransferG25::Variant CDialog_HotTransferG25W::kVariant{
    .templateId = IDD,
    .englishTemplate = false,
    .densities0To15 = false,
    .authCaption = "设置DeviceID",
    .printMode = true,
    .testPagesOnly = true,
};
const frame::PageTable CDialog_HotTransferG25W::kTable = ThermalTable(kVariant);

CDialog_HotTransferG25W::CDialog_HotTransferG25W()
    : CDialog_HotTransferG25BT(kTable, kVariant, &kWifi)
{
}
