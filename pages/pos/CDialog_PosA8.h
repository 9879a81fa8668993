#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the 58 mm receipt printer POSA8 (template 286, Chinese only): the reference
// page of the model-page frame.
class CDialog_PosA8 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 286;
    static const frame::PageSpec kSpec;

    CDialog_PosA8();

    // Manufacturer 1-16 bytes, model 1-30, Bluetooth name 1-20, PIN 1-10, class exactly 6 (code
    // page 936 bytes), each only while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

protected:
    // Language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
