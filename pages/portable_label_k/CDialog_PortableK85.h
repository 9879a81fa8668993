#pragma once
#include "pages/portable_label_k/CDialog_PortableK83.h"

// The settings page of the portable label printer K85 (template 260, Chinese only): the K83 page
// with model type 20 (the fonts "12×24（雅黑）" and "16×32（雅黑）", three paper-type bytes, four
// gap bytes), one paper-type combo for 112 and 100 mm, no 44 mm paper, and a print test of up to
// 100 mm. It writes K83's default model and Bluetooth names, which these printers report.
class CDialog_PortableK85 : public CDialog_PortableK83 {
    Q_OBJECT
public:
    static constexpr int IDD = 260;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK85();

protected:
    // 1B 4B and the three paper types the page shows, widest first: 112/100 mm 1025, 80 mm 1019,
    // 58 mm 1022. The hidden 100 mm and 44 mm combos only take their defaults.
    void AppendPaperTypes(const PageState& s, SettingBatch& batch) const override;
};
