#pragma once
#include "pages/portable_label_k/CDialog_PortableF66.h"

// The settings page of the portable printer K52 (template 279, Chinese only): the F66 page with
// the label rows shown (label sensor, label width, print mode, mark width and offset, label paper
// as a fourth paper type), density "2" and its own model and Bluetooth names. The main window
// constructs it but lists it nowhere.
class CDialog_PortableK52 : public CDialog_PortableF66 {
    Q_OBJECT
public:
    static constexpr int IDD = 279;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK52();
};
