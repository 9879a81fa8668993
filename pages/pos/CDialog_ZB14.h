#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The page of the 58 mm model sold under the BRAXEN brand as QV-Z62 (template 288, Chinese only):
// the POSA8 page with the buzzer and black-mark settings shown and other defaults.
class CDialog_ZB14 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 288;
    static const frame::PageTable kTable;

    CDialog_ZB14();
};
