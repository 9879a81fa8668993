/*
 * Fills in the G25 variant for template 272 and builds its table from it, then passes both, with
 * kWifi, to the G25 constructor.
 */
#include "pages/portable_label_h/CDialog_PortableH13W.h"

const CDialog_HotTransferG25::Variant CDialog_PortableH13W::kVariant{
    .templateId = IDD,
    .englishTemplate = false,
    .densities0To15 = false,
    .authCaption = "设置DeviceID",
};
const frame::PageTable CDialog_PortableH13W::kTable = ThermalTable(kVariant);

CDialog_PortableH13W::CDialog_PortableH13W()
    : CDialog_HotTransferG25(kTable, kVariant, &kWifi)
{
}
