#pragma once
#include "pages/portable_label_k/CDialog_PortableK60.h"

// The settings page of the portable receipt/label printer K37 (template 208, English and Chinese):
// the K60 page for one model, without the model chooser and the label presets (CPCL
// compatibility, work mode, offset), with the black-mark position and the 44 mm paper type shown,
// the fonts of model type 0 and a 44 mm print test.
class CDialog_PortableK37 : public CDialog_PortableK60 {
    Q_OBJECT
public:
    static constexpr int IDD = 208;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK37();
};
