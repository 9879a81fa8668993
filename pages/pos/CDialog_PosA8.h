#pragma once
#include "pages/frame/CModelPage.h"

#include <vector>

// The settings page of the 58 mm receipt printer POSA8 (template 286, Chinese only): the reference
// page of the model-page frame. The pages ZB14 and POSA1IV are this page with other defaults and
// run its operations.
class CDialog_PosA8 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 286;
    static const frame::PageTable kTable;

    CDialog_PosA8();

    // Manufacturer 1-16 bytes, model 1-30, Bluetooth name 1-20, PIN 1-10, class exactly 6 (code
    // page 936 bytes), each only while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

    // What the pages that run this page's operations change in its tables.
    struct Table {
        const char* manufacturer = "Verano"; // default texts with Default Settings checked
        const char* model = "POSA1";
        bool uyghur = true;                  // language item "维语"
        bool buzzerAndBlackMark = false;     // 1018 and 1019 shown and changeable
        int buzzerWith = 0;                  // their defaults with Default Settings checked
        int blackMarkWith = 0;
    };
    // The page's control groups, with the English labels and items of template 153 where it has them.
    static std::vector<frame::GroupRow> Groups(const Table& table);

protected:
    explicit CDialog_PosA8(const frame::PageTable& table);
    // Language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
