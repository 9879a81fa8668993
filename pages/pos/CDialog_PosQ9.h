#pragma once
#include "pages/pos/CDialog_PosQ6.h"

// The settings page of the 80 mm receipt printer POSQ9 (template 232, English and Chinese), a model
// of the POSQ2 series: POSQ6's settings, handlers and panels with a printer serial number (switch
// 1021, edit 2149) sent last, the MAC mode on 1022, no self-test button, no automation delay, the
// frame's bitmap limit and the frame's PC-side serial preset. Its DHCP combo has no change handler:
// choosing DHCP marks nothing, yet a Set sends it whenever it is not on "不设置".
//
// The main window keeps the page as one of its page objects (its test logo loaded) but no tree
// item shows it, so its window is only created by whoever asks for it.
class CDialog_PosQ9 : public CDialog_PosQ6 {
    Q_OBJECT
public:
    static constexpr int IDD = 232;
    static const frame::PageTable kTable;
    static constexpr int kSerialSwitch = 1021;
    static constexpr int kSerialNumber = 2149;

    CDialog_PosQ9();

    // Manufacturer 1-16 bytes, model 1-30, serial number 1-32 (string 216), Bluetooth name 1-20,
    // PIN 1-10, class exactly 6, each only while its switch is on "设置"; shown and stopping the
    // Set only while the bypass flag is clear.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // The frame's, then "0" into the base address 1040 (there is no automation delay here).
    bool OnInitDialog() override;

protected:
    // The serial number after the factory date.
    void AppendPageItems(const PageState& s, SettingBatch& batch) const override;
};
