#pragma once
#include "pages/portable_label_k/CDialog_PortableK14.h"

#include <vector>

// The settings page of the portable receipt/label printer K83 (template 255, Chinese only): the
// K14 page for paper of 44 to 112 mm, with a paper type and a paper gap for each of the five
// widths, the black-mark position (1B 17), the print mode shown, label widths of 576 to 1536 dots,
// five density levels and a print test whose lines follow the paper width chosen beside it.
class CDialog_PortableK83 : public CDialog_PortableK14 {
    Q_OBJECT
public:
    static constexpr int IDD = 255;
    static constexpr int kPaperWidth = 1304; // paper width of the print test
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK83();

    // K83's variant of the K14 page. Callable during static initialisation (a page's kVariant).
    static Variant K83Variant();
    // The print test's paper-width combo with `widths` ("100mm" after every InitOrDefault; it
    // only chooses the test's lines, so changing it marks nothing).
    static frame::ControlRow TestWidthRow(std::vector<const char*> widths);

    // 1B 09, the head of the K series, the paper types and the paper gaps (each item while any of
    // its five widths is set), label width, black-mark position, print mode, the tail of the K
    // series with the auto power-off after its pause, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

protected:
    explicit CDialog_PortableK83(const frame::PageTable& table);
    // The paper-type item: 1B 4B and one byte per width, 112 mm first.
    virtual void AppendPaperTypes(const PageState& s, SettingBatch& batch) const;
};
