#pragma once
#include "pages/all_in_one/CDialog_J41_NEW.h"

// The settings page of the all-in-one terminal J46 as a receipt printer (template 263, English and
// Chinese): the J41 page, whose operations it runs, with its own model text and print-speed list
// ("100mm/s", "150mm/s", "180mm/s", "200mm/"), so that its start, its defaults and Default Settings
// load "KX-J46" and "150mm/s" (1B 1E 01 in this list).
//
// Like the J41 page, the main window keeps it as a page object that no tree item shows.
class CDialog_J46 : public CDialog_J41_NEW {
    Q_OBJECT
public:
    static constexpr int IDD = 263;
    static const frame::PageTable kTable;

    CDialog_J46();
};
