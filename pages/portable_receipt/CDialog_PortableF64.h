#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the portable receipt printer F64 (template 266, English and Chinese), over
// COM only: language with code page, font, paper sensor, print direction, black mark and its
// position, the Bluetooth block with its switch 1050, manufacturer, model name and serial number.
// The master/slave role, the RF address, the LCD backlight, the auto power-off and the factory date
// stand greyed and the page never enables them; their items and checks are complete all the same.
// No automation panel, no logo, no count: the print test is five glyph and five letter lines of 12
// columns. The PC serial group and the self-test of the Chinese template are there under either
// language.
class CDialog_PortableF64 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 266;
    static constexpr int kRole = 1042;
    static constexpr int kRfSwitch = 1048;
    static constexpr int kRfEdits[] = {1285, 1037, 1039, 1040};
    static constexpr int kBlackMarkPosition = 1020;
    static constexpr int kLcdBacklight = 1053;
    static constexpr int kAutoPowerOff = 1054;
    static constexpr int kDateSwitch = 1049;
    static constexpr int kSerialSwitch = 1018;
    static constexpr int kSerialText = 1051;
    static const frame::PageTable kTable;

    CDialog_PortableF64();

    // The Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6; then, with the RF address on, the
    // four RF edits must give 8 characters, else string 229 alone and whatever the bypass flag
    // says; then manufacturer and model 1-16 bytes. Each rule only while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, language, font, paper sensor, direction, code page (while enabled), black mark, PIN
    // use, role, Bluetooth name, PIN, class, RF address, manufacturer, model, LCD backlight, auto
    // power-off, factory date, black-mark position, serial number, 1B 15. An RF address that is not
    // four hexadecimal bytes fails the build (string 229).
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos.
    void OnSelchangePortType() override;
    // The frame's; with Default Settings checked the RF edits then hold "00", "84", "00", "01".
    void InitOrDefault(int init) override;

    // The RF address as the four edits give it, joined in their order.
    static QString RfAddressText(const PageState& s);

protected:
    // The language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
