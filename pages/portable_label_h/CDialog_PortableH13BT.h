#pragma once
#include "pages/portable_label_h/CDialog_HotTransferG25.h"

// The page of the Bluetooth variant of the H13 label printer (template 271, Chinese only): the G25
// page with densities "0"-"2" and the network switch disabled, whose button 1301 "设置授权二维码"
// registers the printer and writes its binding ticket (the Bluetooth registration).
class CDialog_PortableH13BT : public CDialog_HotTransferG25 {
    Q_OBJECT
public:
    static constexpr int IDD = 271;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableH13BT();
};
