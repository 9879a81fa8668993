#pragma once
#include "pages/pos/CDialog_NetSet.h"
#include "pages/pos/CDialog_PosA8.h"

// The settings page of the 76 mm impact (dot-matrix) receipt printers POSB2II, POSB2III and POSB5
// (template 150, English and Chinese), told apart with the model combo at the top. Beside the POS
// settings it sets the cutter and its movement, single- or bi-directional printing and its
// alignment, the characters per line, the spacing after Chinese characters and the start and
// cutter offsets in millimetres. Its buttons exercise the paper path, the two-colour ribbon and the
// bi-directional alignment; its print test is a receipt of its own or the interface test. It holds
// the network sub-page for its whole life and never shows it.
class CDialog_PosB5 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 150;
    static const frame::PageTable kTable;
    static constexpr int kModelCombo = 1035;
    // The printer takes its first items slowly: the rest of the batch waits this long (the send
    // waits it before the write).
    static constexpr int kSettleMs = 3000;

    CDialog_PosB5();

    // Manufacturer 1-16 bytes, model 1-30, start offset 0-299 mm (167), Bluetooth name 1-20, PIN
    // 1-10, class exactly 6, cutter offset 0-299 mm (168), each only while its switch is on.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order with the settle pause after the paper
    // sensor, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's creation, then the model's picture.
    bool OnInitDialog() override;
    // The model combo on "POSB5" at the first call; the MAC edits take two characters at every
    // call; the frame's defaults with the model's.
    void InitOrDefault(int init) override;
    // With Default Settings checked the chosen model's defaults; in any case its picture.
    void OnSelchangeModel() override;
    // Each time the main window shows the page: the picture of the model chosen in the combo.
    void OnDialogShown() override;

    // 1202: 1B 09 1B 1A FF 1B 15 (the alignment item at FF), strings 103/104 in the page's box.
    void OnPrintBidPattern();
    // 1036: a fixed write on the selected port, nothing reported (1203 and 1204 are the frame's
    // paper-path writes).
    void OnTwoColourTest();

    // The start offset as the page reads it (the whole number the text begins with) and the
    // cutter offset (the decimal number it begins with), in millimetres.
    static float StartOffsetMm(const QString& text);
    static float CutterOffsetMm(const QString& text);

    // The network sub-page: constructed and destroyed with the page, never given a window.
    CDialog_NetSet m_netSetPage;

protected:
    // POSA8's (language by locale, no manufacturer in the neutral edition), with the model's
    // movement, hanzi spacing and model text, and "0" in both offsets whatever Default Settings says.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;
};
