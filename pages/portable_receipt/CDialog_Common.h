#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of a generic impact (dot-matrix) receipt printer (template 158, Chinese only):
// the POS settings with the print mechanism and cutter, characters per line, single or
// bidirectional printing with its alignment, start and cut offsets in millimetres, the Bluetooth
// texts, PIN use and master/slave role; buttons for the alignment pattern and the paper path; the
// printer's network settings through its web page. Over COM, LPT, USB and NET, every group in
// place. The main window holds the page for its whole life and never lists it.
class CDialog_Common : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 158;
    static const frame::PageTable kTable;

    CDialog_Common();

    // Manufacturer and model 1-16 bytes, start offset (167) and cut offset (168) 0-299 mm,
    // Bluetooth name 1-20 and PIN 1-10 bytes, each only while its switch is on "设置"; the class
    // text has no rule.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The serial parameters for a COM entry, the network controls for NET; nothing hidden.
    void OnSelchangePortType() override;
    // "PRINT 1,1" CR LF, whatever slot is chosen.
    void OnPrintNvBitmap() override;

    // 1202: the alignment item at FF inside the envelope prints the alignment pattern; nothing
    // is reported.
    void OnPrintBidPattern();
    // 1230: the frame's write of the network settings, then a new random MAC in the emptied MAC
    // edits for the next printer. A MAC refused before any request leaves the edits as typed.
    void OnSetNetParams();

    // The offset in millimetres that an offset edit's text gives (its leading decimal number).
    static int OffsetMm(const QString& text);

protected:
    // Language by the system locale, no manufacturer in the neutral edition, the installation's
    // Bluetooth PIN, "0" in both offsets whatever Default Settings says.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;
};
