#pragma once
#include "pages/pos/CDialog_PosA8.h"

#include <array>

// The settings page of the 80 mm receipt printer POSE4 (template 291, Chinese only). Beside the POS
// settings it sets print speed, DHCP, bill and take-paper detection, voice, a self-test print
// speed, the Korean language, the printer's WiFi connection (TCP or UDP, client or server) and the
// parameters of a WiFi access point; its cloud-print (3G) group is kept hidden. Its print test can
// run the production line's interface test or check the parallel signal lines first, and its
// counter clear resets the feed and cutter counters (production edition only).
//
// The pages ZB36 and POSF3 derive from it: they state their table through Variant and extend the
// model lists (LoadModelLists) and the take-paper items (AppendTakePaper); every other operation is
// this page's.
class CDialog_POSE4 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 291;
    static const frame::PageTable kTable;
    // The model combo, hidden here, and the item it stays on.
    static constexpr int kModelCombo = 1059;
    static constexpr int kModelIndex = 3;
    // The print speeds of that model (after the Not Set item).
    static constexpr const char* kModelSpeeds[] = {"140mm/s", "160mm/s", "180mm/s", "200mm/s"};

    CDialog_POSE4();

    // What a page built on this one states: how it differs from POSE4. Every field holds POSE4's
    // value.
    struct Variant {
        const char* manufacturer = "Verano"; // default texts with Default Settings checked
        const char* model = "POSE4";
        const char* btName = "POSE4 BT Printer";
        bool cloudGroup = false; // the 3G group (1049, 2149, 1053, 1221, 2150, 1022, 1058) shown and enabled
        bool takePaper = true;   // take-paper detection 1062 and its sensitivity 1063
    };
    // The table of the page of template `templateId` (callable during static initialisation).
    static frame::PageTable Pose4Table(int templateId, const Variant& variant);

    // Every check holds whatever the bypass flag says (InputCheck::always), in this order:
    // manufacturer 1-16 bytes, model 1-30, self-test speed given, Bluetooth name 1-20, PIN 1-4,
    // class 6, heartbeat 0-255, cloud port given, device id of 1-9 digits, WiFi port not 0, AP name
    // of plain characters and 1-20 bytes, AP password 1-20 bytes; each only while its switch is
    // not on "不设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15. Fails with "请设置3G IP地址！" for a
    // cloud address and string 263 for a WiFi client address whose first field is 0, and with
    // string 262 for a WiFi port that is empty or 0.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

    // "15" into the automation delay 1072 and "0" into the LPT base address 1040, then the frame's.
    bool OnInitDialog() override;
    // The frame's, with the cloud address's start value, the model combo on its item, the model
    // lists (LoadModelLists) between the defaults and the controls, the MAC edits limited to two
    // characters, and the cloud port "10".
    void InitOrDefault(int init) override;
    // Runs only from InitOrDefault here (the combo is hidden and disabled): the model lists.
    void OnSelchangeModel() override;
    // "关闭" as the frame. "开启": the default name, PIN and class texts (with Default Settings
    // checked), the PIN use, name and PIN switches on the indexes of the last UpdateData(true), the
    // class switch on "不设置" with its edit disabled.
    void OnSelchangeBtSwitch() override;
    // The frame's; an LPT entry also enables the (hidden) LPT base address 1040.
    void OnSelchangePortType() override;

protected:
    explicit CDialog_POSE4(const frame::PageTable& table);

    // POSA8's (language by locale, no manufacturer in the neutral edition), the heartbeat's default
    // text, then the model lists (LoadModelLists), which come after the defaults and before the
    // controls are loaded.
    void ModelDefaults(bool withDefaults) override;
    // The page's part of OnSelchangeModel: language 1010 and speed 1037 rebuilt in the texts of the
    // system locale, 1017, 1023, 1025 hidden and 1020, 1026 shown, the default model text, and the
    // rebuilt combos put on their defaults.
    virtual void LoadModelLists();
    // Empties the language and speed combos and gives them, in the texts of the system locale, the
    // Not Set item and the languages English, Simplified and Traditional Chinese, then Korean when
    // `korean`; then the speed items `speeds`.
    void FillModelLists(bool korean, const std::vector<const char*>& speeds);
    // The model combo's item after the first InitOrDefault.
    virtual int FirstModelIndex() const { return kModelIndex; }
    // The Bluetooth name that OnSelchangeBtSwitch loads while Default Settings is checked.
    virtual QString DefaultBtName() const;
    // Orders 20 and 21 of the batch: take-paper detection (1B 55 n, the page's own bytes) and its
    // sensitivity.
    virtual void AppendTakePaper(const PageState& s, SettingBatch& batch) const;
};
