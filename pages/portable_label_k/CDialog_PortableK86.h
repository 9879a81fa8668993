#pragma once
#include "pages/portable_label_k/CDialog_PortableK83.h"

// The settings page of the portable label printer K86 (template 274, Chinese only): the K83 page
// with model type 20 for 112 mm paper alone, plain or label paper, sensitivities of 1 to 32, a
// print test of 112 mm lines and stricter checks of the Bluetooth texts. The template's black-mark
// sensitivity and position, label width and paper gap are there, hidden and without a selection:
// nothing changes, reads or sends them.
class CDialog_PortableK86 : public CDialog_PortableK83 {
    Q_OBJECT
public:
    static constexpr int IDD = 274;
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK86();

    // The frame's, then the template's unused combos emptied of their selection and the gap group
    // hidden.
    bool OnInitDialog() override;
    // Bluetooth name of the module's plain characters (9464) and 1-20 bytes (171), PIN 1-4 bytes
    // (9030), class exactly 6 (190), manufacturer and model 1-16 (135, 136), in that order.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the head of the K series, the 112 mm paper type, print mode, the tail of the K series
    // with the auto power-off after its pause, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

protected:
    // 1B 4B, the 112 mm type ("普通纸" 00, "标签纸" 02), 0F 0F for the widths the printer lacks.
    void AppendPaperTypes(const PageState& s, SettingBatch& batch) const override;
};
