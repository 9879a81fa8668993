#pragma once
#include "pages/portable_label_h/CDialog_HotTransferG25.h"

// The page of the Bluetooth variant of the G25 thermal-transfer printer (template 273, Chinese
// only): the G25 page with the print mode 1016, densities "0"-"2", the network switch disabled, a
// print test of the test pages alone, and the Bluetooth registration on button 1301
// "设置授权二维码". The main window constructs it and never lists it.
class CDialog_HotTransferG25BT : public CDialog_HotTransferG25 {
    Q_OBJECT
public:
    static constexpr int IDD = 273;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_HotTransferG25BT();

protected:
    CDialog_HotTransferG25BT(const frame::PageTable& table, const Variant& variant, const Registration* registration);
};
