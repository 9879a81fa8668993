#pragma once
#include "pages/portable_label_k/CDialog_PortableK14.h"

// The settings page of the portable printer K38 (template 252, English and Chinese): the K14 page
// for wider paper, with the 80 mm and 44 mm paper types shown instead of the 58 mm one, the
// black-mark position (1B 17) instead of the black-mark mode, the print mode shown, label widths
// of 576 to 1536 dots, five density levels in Chinese, bitmaps up to 576 dots wide and a print
// test of 48 columns.
class CDialog_PortableK38 : public CDialog_PortableK14 {
    Q_OBJECT
public:
    static constexpr int IDD = 252;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK38();

    // K14's batch with one paper-type item for 80 mm and 44 mm (the middle width always 0F) and
    // the black-mark position in place of the black-mark mode.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
};
