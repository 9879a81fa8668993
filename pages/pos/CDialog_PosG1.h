#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The settings page of the 80 mm receipt printer POSG1 (template 184, English and Chinese), reached
// over COM, USB or Ethernet. Beside the POS settings (no Bluetooth block) it sets the print width,
// speed, cutter, USB interface type and USB serial id source, serial number and factory date. Its
// print test has the interface test of the production line (box 1182), and it prints the self-test
// strip (1209) and the chosen code page's upper half (1210). It keeps POSA8's defaults by locale and
// edition and its manufacturer and model checks.
class CDialog_PosG1 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 184;
    static const frame::PageTable kTable;

    CDialog_PosG1();

    // Manufacturer 1-16 bytes, model 1-30, serial number 1-32 (string 216), each only while its
    // switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's, with the six MAC edits limited to 2 characters at every call.
    void InitOrDefault(int init) override;
    // The port list refreshed as its drop-down does and the selected entry's groups applied, then
    // the frame's self-test.
    void OnPrintSelfTest() override;
    // While code-page combo 1015 is on a code page (enabled or not): 1C 2E, 1B 74 n, the bytes 80-FF
    // and a line feed in one write. The port is closed in every case; no message.
    void OnPrintCodePage();

protected:
    void OnPageCommand(int id) override;
};
