/*
 * H13BT page: the G25 page on the Chinese template, densities "0"-"2", network switch disabled,
 * Bluetooth registration on 1301, without G25BT's print mode or its test-pages-only print test.
 */
#include "pages/portable_label_h/CDialog_PortableH13BT.h"

const CDialog_HotTransferG25::Variant CDialog_PortableH13BT::kVariant{
    .templateId = IDD,
    .englishTemplate = false,
    .densities0To15 = false,
    .netSwitchDisabled = true,
    .authCaption = "设置授权二维码",
};
const frame::PageTable CDialog_PortableH13BT::kTable = ThermalTable(kVariant);

CDialog_PortableH13BT::CDialog_PortableH13BT()
    : CDialog_HotTransferG25(kTable, kVariant, &kBluetooth)
{
}
