#pragma once
#include "automation/AutomationForm.h"
#include "pages/frame/CModelPage.h"

// The settings page of the portable receipt printer F23 (template 170, English and Chinese): the
// printer's serial interface, language with code page, font, paper sensor, print direction, black
// mark, the Bluetooth block (switched by 1050) with the module's master/slave role, the RF address
// in four two-digit fields, manufacturer and model, LCD backlight and auto power-off. Over COM and
// USB; the serial groups stay in place and are enabled for a COM entry only. Its print test prints
// three glyph and three letter lines of 42 bytes, then downloads the test bitmap into slot 0 and
// prints it. The F23i page is this page without the serial, role, RF and date controls
// (CDialog_PortableF23i).
class CDialog_PortableF23 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 170;
    static const frame::PageTable kTable;
    // The test bitmap that the print test downloads into slot 0 and prints.
    static constexpr const char* kTestBitmap = R"(C:\Temp\Test58MM.bmp)";
    // The RF address: its switch and its four fields, first byte first.
    static constexpr int kRfSwitch = 1048;
    static constexpr int kRfFields[4] = {1285, 1037, 1039, 1040};

    CDialog_PortableF23();

    // Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6; an RF address other than 8 bytes
    // refuses the Set alone, whatever the bypass flag says; manufacturer and model 1-16 bytes.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15. An RF address that is not four
    // hexadecimal pairs fails the build (string 229).
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the serial combos, the printer's details once a baud rate is chosen.
    void OnSelchangePortType() override;
    // Width test of 42-byte lines (three of each), the test bitmap downloaded and printed, the
    // port closed. No count, no cut.
    void OnPrintTest() override;
    // On the open port, from the GUI thread or the automation's: the test bitmap checked (its box
    // on failure) and built whole into slot 0, sent as a download (its result not reported),
    // 2000 ms, then FS P 0. A bitmap that fails its check or does not fit the download buffer sends
    // nothing and takes no pause (false). The test bitmap becomes the page's current bitmap; the
    // port stays open.
    bool DownloadAndPrintTestBitmap();
    // The production run's test on F23 prints the test bitmap too (F23i's form never asks for it).
    void PrintTestBitmap() override { DownloadAndPrintTestBitmap(); }

    // What the F23i page states: how it differs from F23. Every field holds F23's value.
    struct Variant {
        // The production run's form: F23's test prints the test bitmap and resets the feed
        // counter alone.
        const automation::AutomationForm& (*automationForm)() = &automation::F23Form;
        int modelType = 8;
        const char* testBitmap = kTestBitmap;
        int bitmapMaxWidth = 240;
        const char* btName = "F23 BT Printer";
        // The serial groups, the Bluetooth module's master/slave role (1042), the RF address and
        // the hidden factory date; without them the Bluetooth switch is 1042.
        bool serialRoleAndRf = true;
        const char* btSwitchLabel = "蓝牙设置:";
        const char* btAuthLabelEn = "Bluetooth PasswordEnable:";
        // English items of the auto power-off (their spelling differs between the templates).
        const char* powerOffEn[3] = {"10mins", "20mins", "30mins"};
        // The device class must hold exactly 6 bytes.
        bool classRule = true;
        // A pause before each chosen item (program milliseconds), waited before the one write.
        int itemPauseMs = 0;
        // The width test of the print test: 42-byte lines, no count, no pages (F23's OnPrintTest
        // adds the test bitmap).
        frame::PrintTestRecipe printTest{
            .countCheck = false, .widthType = 2, .lines = 3, .pages = frame::PrintTestRecipe::None};
    };
    // The table of the page of template `templateId` as `variant` has it. Callable during static
    // initialisation (a page's kTable).
    static frame::PageTable PortableTable(int templateId, const Variant& variant);

protected:
    CDialog_PortableF23(const frame::PageTable& table, const Variant& variant);
    // The language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
    // Also: with Default Settings the RF fields
    // take "00" "84" "00" "01" (without it they keep their texts).
    void InitOrDefault(int init) override;

private:
    // The RF fields joined, first byte first.
    static QString RfText(const PageState& s);

    const Variant m_variant;
};
