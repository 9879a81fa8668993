#pragma once
#include "pages/micro/CDialog_MicroV49.h"

// The settings page of the V60/V64/V27/V33/V41/V44/V53A micro printers, which share one firmware
// (template 131, English and Chinese): the V49 page's settings and handlers without the mechanism
// and the font type, plus the choice between the thermal mode and six dot-matrix compatible widths
// (1018, which puts the font on "6x8" and greys it), the paper near-end function (1020), the
// printer's self-test (1202) and the character-table editor (1036) in both layouts.
class CDialog_MicroV60_V64 : public CDialog_MicroV49 {
    Q_OBJECT
public:
    static constexpr int IDD = 131;
    static const frame::PageTable kTable;
    // The font item that only a dot-matrix width selects (Chinese list only).
    static constexpr int kFont6x8 = 4;
    static constexpr int kSelfTest = 1202;
    // The statics beside the code-table button: its label and the note on the firmware.
    static constexpr int kCodeTableLabel = -2;
    static constexpr int kFirmwareNote = -1;

    CDialog_MicroV60_V64();

    // The V49 batch with 1B 37 compatibility after the power level and 1B 35 paper near-end after
    // the paper test, without 1B 19 and 1B 50.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The V49 page's, with the font's own handler.
    bool OnInitDialog() override;
    // The frame's; the font is usable again unless a dot-matrix width stays chosen.
    void InitOrDefault(int init) override;

protected:
    // 1018: the font follows the width: "6x8" and greyed for a dot-matrix width, "不设置" and
    // usable for "不设置" and "热敏机型".
    void OnPageCommand(int id) override;

private:
    // An operator choice of the font: "6x8" is refused ("不可选") and the font goes back to
    // "不设置" without being marked; any other item is marked.
    void OnSelchangeFont();
};
