#pragma once
#include "pages/portable_label_h/CDialog_HotTransferG25.h"

// The page of the WiFi variant of the H13 label printer (template 272, Chinese only): the G25 page
// with densities "0"-"2", whose button 1301 "设置DeviceID" registers the printer and writes its
// device id (the WiFi registration).
class CDialog_PortableH13W : public CDialog_HotTransferG25 {
    Q_OBJECT
public:
    static constexpr int IDD = 272;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableH13W();
};
