#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The settings page of the 58 mm receipt printer POSA1V (template 156, English and Chinese): the
// POSA8 page over COM and USB only, without the network panels, the CR, buzzer and black-mark
// settings, the self-test and the hex/file send. Its Bluetooth name, PIN and class switches are
// 1045-1047 and its factory-date switch 1048; its batch has its own order and model type 2.
class CDialog_PosA1V : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 156;
    static const frame::PageTable kTable;

    CDialog_PosA1V();

    // 1B 09, the chosen items in this page's wire order (the print direction right after the paper
    // sensitivity), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // Enables the PC serial combos and the printer's baud rate for a COM entry only, its details
    // also only while a baud rate is chosen; shows and hides nothing (the page has no network
    // group to take turns with the PC serial group).
    void OnSelchangePortType() override;
    // The frame's switch, except that the name switch stays on "不设置" even with Default Settings
    // checked and only the edits whose switch is on "设置" take their default texts.
    void OnSelchangeBtSwitch() override;
};
