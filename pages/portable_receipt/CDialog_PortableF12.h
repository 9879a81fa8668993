#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the portable receipt printer F12 (template 169, English and Chinese): the
// printer's serial parameters, language (English or Simplified Chinese, sent in the printer's FS
// form), font, black-mark detection with its position, and the Bluetooth block without a class;
// the bitmap panel and a fixed print test. Over serial ports only. The automation panel of the
// Chinese template is there under both languages. The main window holds the page for its whole
// life and never lists it.
class CDialog_PortableF12 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 169;
    static const frame::PageTable kTable;

    CDialog_PortableF12();

    // Bluetooth name 1-20 and PIN 1-10 bytes, each only while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, serial parameters (COM only), language, font, black mark with its position, PIN use,
    // name, PIN, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    void OnSelchangePortType() override;

protected:
    // English on a system whose locale is 1033, Simplified Chinese on any other.
    void ModelDefaults(bool withDefaults) override;
};
