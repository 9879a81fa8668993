#pragma once
#include "pages/portable_label_h/CDialog_PortableH45.h"

// The settings page of the QV-K42 (template 287, the H45 page's layout): the H45/H47 page in every
// control, item, check and test, with "BRAXEN", "QV-K42" and "QV-K42 BT Printer" as its default
// texts.
class CDialog_PortableK44 : public CDialog_PortableH45 {
    Q_OBJECT
public:
    static constexpr int IDD = 287;
    static const frame::PageTable kTable;

    CDialog_PortableK44();
};
