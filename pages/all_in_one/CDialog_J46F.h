#pragma once
#include "pages/all_in_one/CDialog_J49.h"

// The settings page of the all-in-one terminal J46F (template 276, built from its Chinese form
// under both UI languages): the J49 page, whose operations it runs, without the serial-number row
// (switch 1052, edit 1051: no check and no item for it), with its own print-speed list
// ("100mm/s", "150mm/s", "180mm/s", "200mm/"), its own traces and the defaults of a label
// terminal: TSPL, the label settings switched on with their values, label paper with its mark
// width, model "KX-J46F".
//
// The main window keeps the page as one of its page objects, but no tree item shows it, so its
// window is only created by whoever asks for it.
class CDialog_J46F : public CDialog_J49 {
    Q_OBJECT
public:
    static constexpr int IDD = 276;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_J46F();
};
