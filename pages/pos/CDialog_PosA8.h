#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

#include <array>
#include <vector>

// The settings page of the 58 mm receipt printer POSA8 (template 286, Chinese only): the reference
// page of the model-page frame. The POS pages ZB14 and POSA1IV are this page's table made for
// another variant (PosTable) and run its operations; the other POS pages build their own tables
// from the rows, batch runs, defaults and checks this page shares with the other families
// (pages/frame/SharedSettings.h).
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

    // What a POS page built on this one states: how it differs from POSA8. Every field holds
    // POSA8's value.
    struct Variant {
        const char* manufacturer = "Verano";     // default texts with Default Settings checked
        const char* model = "POSA1";
        const char* btName = "POSA1 BT Printer"; // Bluetooth name default
        bool uyghur = true;                      // language item "维语"
        bool buzzerAndBlackMark = false;         // 1018 and 1019 shown and changeable
        int buzzerWith = 0;                      // their defaults with Default Settings checked
        int blackMarkWith = 0;
        bool englishTemplate = false;            // English labels and items (those of template 153)
        frame::EnterKey enterKey = frame::EnterKey::BoxAndFlag;
        const char* testBitmap = R"(C:\Temp\Test58.bmp)";
        // The switches of the factory date and of the Bluetooth name, PIN and class (those three
        // also in the page's FrameIds), and the automation panel.
        int dateSwitch = 1045;
        int btNameSwitch = 1046, btPinSwitch = 1047, btClassSwitch = 1048;
        frame::AutomationPanelOptions automation{};
        // The production form the page runs (null: Start and Stop not built). POSA8 names the
        // reference form in its own table.
        const automation::AutomationForm& (*automationForm)() = nullptr;
    };
    // The table of the POS page of template `templateId`: this page's controls, defaults and
    // panels as `variant` has them. Callable during static initialisation (a page's kTable).
    static frame::PageTable PosTable(int templateId, const Variant& variant);

protected:
    explicit CDialog_PosA8(const frame::PageTable& table);
    // The six MAC edits take two characters each.
    void LimitMacEdits();
    // Language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
