#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/PageTable.h"

// The settings page of the portable receipt printer F66 (template 282, Chinese only) on the K
// pages' panels: boot LCD text, paper width, the three prompt tones, four paper types by width and
// the black-mark sensitivity beside the K series' language, font, Bluetooth and maker settings. Its
// template hides the label rows (label sensor, label width, print mode, mark width and offset); the
// same code sends them on the K52 page, which shows them (Variant).
class CDialog_PortableF66 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 282;

    // Controls beyond the frame's and the K pages'.
    static constexpr int kLabelSensor = 1014;
    static constexpr int kLabelWidth = 1017;
    static constexpr int kPrintMode = 1021;
    static constexpr int kMarkWidthSwitch = 1049;
    static constexpr int kMarkWidth = 1037;
    static constexpr int kMarkWidthUnit = 1338;
    static constexpr int kMarkOffsetSwitch = 1050;
    static constexpr int kMarkOffset = 1039;
    static constexpr int kMarkOffsetUnit = 1339;
    static constexpr int kBootLcdText = 1055;
    static constexpr int kPrinterPaperWidth = 1056;
    static constexpr int kPowerOnTone = 1057;
    static constexpr int kPowerOffTone = 1058;
    static constexpr int kAlarmTone = 1059;
    static constexpr int kPaperTypes[] = {1019, 1022, 1023, 1024}; // 80, 58, 44 and 30 mm

    // What a page built on this one states: how it differs from F66. Every field holds F66's value.
    struct Variant {
        int templateId = IDD;
        const char* modelName = "F66"; // 1028 with Default Settings
        const char* btName = "F66 BT Printer";
        // The label rows shown, with "标签纸" as a fourth paper type and their defaults on: label
        // sensor "16", label width "576点(72mm)", print mode "标准模式", mark width and offset on.
        // Else hidden on "不设置", so their items never go out.
        bool labelRows = false;
        int densityWith = 3; // "3"
    };
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableF66();

    // The table of the page of `variant`. Callable during static initialisation (a page's kTable).
    static frame::PageTable F66Table(const Variant& variant);

    // Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6, manufacturer and model 1-16; the mark
    // texts have no rule.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the K series' head up to the print direction, the paper types, the mark width, boot
    // text, paper width, tones, mark offset, label width and print mode, the K series' tail, 1B 15.
    // A mark offset beyond its two bytes fails the build.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details while a baud rate is chosen.
    void OnSelchangePortType() override;

protected:
    explicit CDialog_PortableF66(const frame::PageTable& table);
    // Language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
