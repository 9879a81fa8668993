#pragma once
// What the J49 tests share: the page on the kit's tree (COM3 a file, USB1, NET) and the page on
// scaled time with fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/all_in_one/CDialog_J49.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

namespace pagetest {

using J49 = CDialog_J49;

// The entries the page lists on the kit's tree: COM3, USB1, NET.
constexpr int kJ49Com = 0;
constexpr int kJ49Usb = 1;
constexpr int kJ49Net = 2;

// The page on the kit's tree, under a Chinese UI and locale 2052.
class J49Page : public TreePageTest<J49> {
protected:
    bool Shown(const J49& page, int id) const { return page.GetDlgItem(id)->isVisibleTo(&page); }
};

// Scaled time: a suite using it ends in "Timed".
class J49Timed : public ComUsbPageTest<J49> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest<J49>::TearDown();
    }
    testsupport::FakePrinter& PrinterOf(int entry) { return entry == kJ49Usb ? usb : com; }
};

} // namespace pagetest
