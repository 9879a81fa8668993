#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"

#include <array>
#include <vector>

// The settings page of the 58 mm receipt printer POSA8 (template 286, Chinese only): the reference
// page of the model-page frame. The POS pages ZB14 and POSA1IV are this page's table made for
// another variant (PosTable) and run its operations; the other POS pages build their own tables
// from its shared rows and keep its defaults and checks.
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
    // What the POS pages share with this one, with this page's defaults: the printer's serial
    // parameters (group 1198, 1005-1009) and the setting rows 1010 (without "维语"), 1011-1016,
    // 1019 (no default) and 1036.
    static frame::GroupRow PrinterSerialGroup(int place);
    static frame::ControlRow PosSetting(int id);
    // The Bluetooth block: on/off `onOff`, PIN use 1041, and the name, PIN and class switches with
    // the edits they enable.
    static frame::GroupRow BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits,
                                          int onOff = 1042);
    // `groups` with the English labels that the English templates of the 80 mm POS pages (POSG1,
    // POSC1) give the frame's panels and the POS rows shared with this page (whose English items
    // are theirs too, but for 1009).
    static std::vector<frame::GroupRow> WithPosEnglish(std::vector<frame::GroupRow> groups);

    // Runs of a batch that POS pages share, each in its wire order.
    // Language 1010 and font 1011. Combo index i is language i - 1, but the fifth item (index 4),
    // a page's extra language, is `fifthLanguage` (Korean 4, Uyghur 5); the default 3 is i - 1.
    static void AppendLanguageAndFont(const PageState& s, SettingBatch& batch, int modelType, int fifthLanguage = 3);
    // 1B 09, the printer's serial parameters 1005-1009 (on a COM entry only), language and font.
    static void AppendHead(const PageState& s, SettingBatch& batch, int modelType, int fifthLanguage = 3);
    // Paper sensitivity 1012, density 1013, instruction set 1014, code page 1015 (while enabled)
    // and CR handling 1016.
    static void AppendSensitivityToCr(const PageState& s, SettingBatch& batch);
    // AppendHead, AppendSensitivityToCr, then print width 1017, buzzer 1018 and black mark 1019.
    static void AppendUpToBlackMark(const PageState& s, SettingBatch& batch, int modelType, int fifthLanguage = 3);
    // The Bluetooth PIN use, name, PIN and class by the ids of `ids` (on model type 12, AT texts).
    static void AppendBluetooth(const PageState& s, SettingBatch& batch, int modelType, const frame::FrameIds& ids);
    // Manufacturer 1027, factory date 1275 and model 1028, each while its switch (1043, 1045, 1044) is
    // past "不设置".
    static void AppendMakerDateModel(const PageState& s, SettingBatch& batch);
    // This page's batch without its closing 1B 15: AppendHead, sensitivity, density, instruction
    // set, the Bluetooth items of `ids`, code page (while enabled), CR, buzzer, black mark,
    // direction, then AppendMakerDateModel.
    static void AppendUpToModel(const PageState& s, SettingBatch& batch, int modelType, const frame::FrameIds& ids,
                                int fifthLanguage = 3);

    // The defaults of the POS pages that tables cannot hold, for pages of other families too: the
    // language 1010 by the system locale; in the neutral edition no manufacturer (1043, 1027).
    static void LocaleAndEditionDefaults(CModelPage& page, bool withDefaults);
    // Checks that POS pages share with pages of other families.
    // Manufacturer 1027 1-16 bytes and model 1028 1-`modelMost` bytes while their switches 1043 and
    // 1044 are on "设置" (strings 135 and 136).
    static void CheckManufacturerAndModel(const PageState& s, InputCheck& check, int modelMost = 30);
    // Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6, each only while its switch (of `ids`)
    // is on "设置" (strings 171, 176, 190).
    static void CheckBluetoothTexts(const PageState& s, const frame::FrameIds& ids, InputCheck& check);

protected:
    explicit CDialog_PosA8(const frame::PageTable& table);
    // The text is empty or longer than `most` code-page-936 bytes.
    static bool LengthOutside(const QString& text, int most);
    // The printer serial number `editId` 1-32 bytes while its switch (1045 unless given) is on
    // "设置" (string 216).
    static void CheckSerialNumber(const PageState& s, int editId, InputCheck& check, int switchId = 1045);
    // The six MAC edits take two characters each.
    void LimitMacEdits();
    // Language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
