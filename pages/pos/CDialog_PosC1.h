#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The settings page of the 80 mm receipt printers POSC1 and POSC3 (template 162, English and
// Chinese), which the operator tells apart with the model combo at the top. Over COM and USB only,
// without Bluetooth, factory date, network panels, self-test, counter clear or hex/file send; its
// own settings are the print width, the buzzer (five items), the reprint after paper out and the
// paper near-end sensor. The buzzer, paper near-end, manufacturer and model defaults follow the
// model, and the main window's model picture follows the model combo. It keeps POSA8's defaults by
// locale and edition and its manufacturer and model checks.
class CDialog_PosC1 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 162;
    static const frame::PageTable kTable;
    static constexpr int kModelCombo = 1035;

    CDialog_PosC1();

    // Manufacturer 1-16 bytes and model 1-30, each only while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The model combo on "POSC1" at the first call, then the frame's.
    void InitOrDefault(int init) override;
    // With Default Settings checked the chosen model's defaults (the frame's reload); in any case
    // the model's picture.
    void OnSelchangeModel() override;
    // Each time the main window shows the page: the picture of the model chosen in the combo.
    void OnDialogShown() override;
    // The PC serial combos and the printer's serial items enabled for a COM entry only.
    void OnSelchangePortType() override;

protected:
    // POSA8's (language by locale, no manufacturer in the neutral edition), with the model's
    // buzzer, paper near-end, manufacturer and model defaults.
    void ModelDefaults(bool withDefaults) override;
};
