#pragma once
#include "pages/portable_label_h/CDialog_HotTransferG25BT.h"

// The page of the WiFi variant of the G25 thermal-transfer printer (template 270, Chinese only):
// the G25BT page with the network switch enabled and the WiFi registration on button 1301
// "设置DeviceID". The main window constructs it and never lists it.
class CDialog_HotTransferG25W : public CDialog_HotTransferG25BT {
    Q_OBJECT
public:
    static constexpr int IDD = 270;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_HotTransferG25W();
};
