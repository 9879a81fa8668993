#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The page of the 58 mm models POSA1IV, POSA6 and POSA7 (template 153, English and Chinese): the
// POSA8 page with the buzzer and black-mark settings shown and other defaults.
class CDialog_PosA1IV : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 153;
    static const frame::PageTable kTable;

    CDialog_PosA1IV();
};
