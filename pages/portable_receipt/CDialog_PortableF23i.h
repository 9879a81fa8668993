#pragma once
#include "pages/portable_receipt/CDialog_PortableF23.h"

// The page of the portable receipt printer F23i (template 174, English and Chinese): the F23 page
// without the serial groups, the master/slave role, the RF address and the factory date, over USB
// only, its Bluetooth switch on 1042. Its batch waits 3000 ms before each chosen item (one write
// after the sum) and has no class rule; its print test prints five glyph and five letter lines of
// 42 bytes and nothing else.
class CDialog_PortableF23i : public CDialog_PortableF23 {
    Q_OBJECT
public:
    static constexpr int IDD = 174;
    static const frame::PageTable kTable;

    CDialog_PortableF23i();

    // The table's print test: the width test alone.
    void OnPrintTest() override;
};
