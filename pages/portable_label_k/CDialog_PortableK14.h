#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_k/KSeriesItems.h"

#include <vector>

// The settings page of the portable receipt/label printer K14 (template 257, Chinese only) and the
// base of the K pages built on it (K38, ...): the serial, language, code-page, font and density
// settings, the sensitivities, label width, black mark, print mode, auto power-off, Bluetooth,
// manufacturer, model and factory date; bitmaps up to 832 dots wide; the K series' input check.
// A page built on it states its differences (Variant) and its own batch.
class CDialog_PortableK14 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 257;
    static constexpr int kCount = kseries::kCount; // print-test count

    // What a page built on this one states. K14's values are in kVariant.
    struct Variant {
        int templateId = IDD;
        int modelType = 0; // the appenders' variant (font table, paper lists)
        bool englishTemplate = false;
        const char* testBitmap = nullptr;
        const char* modelName = nullptr; // 1028 with Default Settings
        const char* btName = nullptr;    // 1029 with Default Settings
        int bitmapMaxWidth = 832;
        int testWidthType = 1; // the print test's lines (CommonUtils::PrintWidthTest)
        // The print test's paper-width combo beside the button (none while its id is 0), for a
        // width type by its item (PrintTestRecipe::kByWidthCombo).
        frame::ControlRow testWidth{};
        // The fonts after "不设置".
        std::vector<const char*> fonts{"12×24", "9×17", "8×16"};
        frame::AutomationPanelOptions panel{};
        // The production-loop form that Start runs.
        const automation::AutomationForm& (*automationForm)() = nullptr;
        // The settings whose items or visibility are the page's own: density 1013, label width
        // 1017, black mark 1020, print mode 1021; and the rows of the paper-type group.
        frame::ControlRow density, labelWidth, blackMark, printMode;
        std::vector<std::vector<frame::ControlRow>> paperTypes{};
        // The rows of the paper-gap group "纸缝隙" after the paper types (none when empty).
        std::vector<std::vector<frame::ControlRow>> paperGaps{};
    };
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK14();

    // The table of the page of `variant`: its controls, model defaults, panels and print test.
    // Callable during static initialisation (a page's kTable).
    static frame::PageTable KTable(const Variant& variant);
    // K14's automation panel: USB only (shown and ticked), settings 1297, print test 1305,
    // clearing the paper distance 1295, self-test 1296, the day total 2117, Start and Stop; the
    // hidden parallel box without a handler.
    static frame::AutomationPanelOptions K14AutomationPanel();

    // Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6, manufacturer 1-16, model name 1-16.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the head of the K series, the paper type, label width, black mark (1B 22), print
    // mode, the tail of the K series with the auto power-off after its pause, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details while a baud rate is chosen.
    void OnSelchangePortType() override;

protected:
    explicit CDialog_PortableK14(const frame::PageTable& table);
    // Language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
