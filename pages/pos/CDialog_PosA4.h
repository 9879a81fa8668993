#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The settings page of the 58 mm receipt printer POSA4 (template 199, English and Chinese), reached
// over USB or Ethernet only: the POSA8 page without the serial parameters, the Bluetooth block, the
// self-test and the hex/file send, with a USB interface type, a DHCP switch and a printer serial
// number. Its network group is always in place, with the MAC mode on combo 1001; its factory-date
// switch is 1046; its batch has its own order and model type 0.
class CDialog_PosA4 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 199;
    static const frame::PageTable kTable;

    CDialog_PosA4();

    // Manufacturer 1-16 bytes, model 1-30 and serial number 1-32 (code page 936 bytes), each only
    // while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in this page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The NET entry enables the target address and the network group's controls (the MAC edits
    // whatever the MAC mode), a USB entry disables them; nothing is shown or hidden.
    void OnSelchangePortType() override;
};
