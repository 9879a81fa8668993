#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_k/KSeriesItems.h"

#include <iterator>
#include <vector>

// The settings page of the portable receipt/label printers K60 and K603 (template 284, Chinese
// only): the reference page of the K series. Its item lists (kseries::, KSeriesItems.h), its table
// (KTable) and its operations serve the other K pages; the K37 page is this page made for one model
// without the label presets (Variant).
class CDialog_PortableK60 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 284;

    // Controls of the K pages beyond the frame's.
    static constexpr int kModel = 1025;         // model chooser (pages of more than one model)
    static constexpr int kWorkMode = 1049;      // work-mode preset
    static constexpr int kWorkModeNote = 1335;  // "工作模式设置需要等待20秒", shown while a preset is chosen
    static constexpr int kOffset = 1050;        // offset step
    static constexpr int kCpclCompat = 1024;
    static constexpr int kPaperWidth = kseries::kPaperWidth; // paper width of the print test
    static constexpr int kCount = kseries::kCount;           // print-test count
    // The auto power-off item waits this long on the worker before it is appended.
    static constexpr int kPowerOffPauseMs = kseries::kPowerOffPauseMs;
    // The printer keeps the model name in 16 bytes.
    static constexpr int kModelNameBytes = kseries::kModelNameBytes;

    // One printer model of a page: the model chooser's item and its default texts.
    struct Model {
        const char* item;
        const char* modelName; // 1028 with Default Settings
        const char* btName;    // 1029 with Default Settings
    };
    // What a K page built on this one states: how it differs from K60. Every field holds K60's value.
    struct Variant {
        int templateId = IDD;
        bool englishTemplate = false;
        // More than one model: the model chooser 1025 ("机型选择") selects the default texts.
        std::vector<Model> models{{"K60", "KX-K60", "K60 BT Printer"}, {"K603", "KX-K603", "K603 BT Printer"}};
        // CPCL compatibility 1024, work mode 1049 with its note 1335, offset 1050.
        bool labelPresets = true;
        // The black-mark position 1020 and the 44 mm paper type 1023 shown, with "正面" and "普通纸"
        // as their defaults; else hidden on "不设置" (1023 then always sends 0F).
        bool blackMarkAnd44mm = false;
        // The fonts after "不设置", and the model type the font item is built with.
        std::vector<const char*> fonts{std::begin(kseries::kFonts), std::end(kseries::kFonts)};
        int fontModelType = 24;
        // The print test's paper widths (combo 1304).
        std::vector<const char*> testWidths{"80mm", "58mm"};
    };
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_PortableK60();

    // The table of the K page of `variant`: its controls, model defaults, panels and print test.
    // Callable during static initialisation (a page's kTable).
    static frame::PageTable KTable(const Variant& variant);

    // Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6, manufacturer 1-16, model name 1-16.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the K series' wire order (the auto power-off after its pause),
    // 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details while a baud rate is chosen.
    void OnSelchangePortType() override;

protected:
    CDialog_PortableK60(const frame::PageTable& table, const Variant& variant);
    // The model chosen in 1025 (the page's only model without a chooser).
    const Model& SelectedModel() const;
    // Language by the system locale, no manufacturer in the neutral edition, the model name of
    // the selected model.
    void ModelDefaults(bool withDefaults) override;
    // The work-mode preset 1049: its note shown while one is chosen.
    void OnPageCommand(int id) override;
    void InitOrDefault(int init) override;
    // The Bluetooth name default is the selected model's.
    void BtBlockDefaults(bool withDefaults) override;

private:
    void ShowWorkModeNote();

    const Variant& m_variant;
};
