#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/PageTable.h"

// The settings page of the portable receipt/label printer sold under the BRAXEN brand as QV-K47
// (template 292, Chinese only): the K71 model's control set in one fixed layout, without a model
// chooser, label test or provisioning tools, with the customer's texts as defaults and its own
// wire order. The template's e-ink group is there, hidden and disabled: never shown, checked or
// sent. USB printers only.
class CDialog_PortableK49 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 292;

    static const frame::PageTable kTable;

    CDialog_PortableK49();

    // Bluetooth name 1-20, PIN 1-10, class 6 bytes, then manufacturer 1-16 and model name 1-16.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the items in the page's wire order (the auto power-off after its pause), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

protected:
    bool OnInitDialog() override;
    void InitOrDefault(int init) override;
    // Language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
    // The work mode 1049: the K71 page's note and offset presets.
    void OnPageCommand(int id) override;
};
