#pragma once
#include "pages/frame/CModelPage.h"

#include <vector>

// The settings page of the V70 micro printer (template 173, English and Chinese): the receipt
// printer's setting set (serial interface, language with code page, font, paper sensitivity,
// density, instruction set, print direction), the printer model name and the bitmap panel with
// its eight slots. Over COM, LPT and USB; the PC serial group stays shown for every entry. Its
// print test prints five glyph and five letter lines of 32 columns and the "Print Test OK" pages,
// each cut. The V74/V76 page is this page with more settings (CDialog_MicroV74).
class CDialog_MicroV70 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 173;
    static constexpr int kModelSwitch = 1044;
    static constexpr int kModelText = 1028;
    static constexpr int kCount = 1076;
    static const frame::PageTable kTable;

    CDialog_MicroV70();

    // The model name 1028 holds 1 to 16 GBK bytes while 1044 is on "设置" (string 136), a message
    // that stops the Set only while the bypass flag is clear.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the serial item (COM only), language to print direction (AppendPrinterSetup), the
    // model name, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details once a baud rate is chosen.
    void OnSelchangePortType() override;

    // What a page built on this one states: how it differs from V70. Every field holds V70's value.
    struct Variant {
        int modelType = 14;
        int modelSwitch = kModelSwitch; // the model name's switch and edit
        int modelText = kModelText;
        const char* modelSwitchEn = "Printer Mode:";
        std::vector<const char*> switchItemsEn{"Not Set", "Set"};
        const char* model = "V70";    // the model text with Default Settings checked
        frame::On modelTextHandler = frame::On::None; // V70's model edit marks nothing
        // The model switch and edit stand in a group of their own with this caption (null: at the
        // end of the printer-setup group).
        const char* modelGroup = nullptr;
        const char* modelGroupEn = nullptr;
        // Rows after the print direction in the printer-setup group, and groups of the page's own
        // standing before the model's group.
        std::vector<std::vector<frame::ControlRow>> moreSetupRows{};
        std::vector<frame::GroupRow> moreGroups{};
        std::vector<frame::EnableGroup> enableGroups{};
        // The "Print Test OK" pages end with the tail mark and the drawer kick.
        bool feedAndDrawer = false;
    };
    // The table of the page of template `templateId`: this page's controls, defaults and panels as
    // `variant` has them. Callable during static initialisation (a page's kTable).
    static frame::PageTable MicroTable(int templateId, const Variant& variant);

protected:
    CDialog_MicroV70(const frame::PageTable& table, int modelSwitch, int modelText);
    // The model text is empty or longer than 16 GBK bytes while its switch is on "设置".
    bool ModelTextOutside(const PageState& s) const;
    // 1B 09, the printer's serial parameters 1005-1009 (on a COM entry only), language 1010, font
    // 1011, paper sensitivity 1012, density 1013, instruction set 1014, code page 1015 (while it is
    // enabled) and print direction 1036.
    void AppendPrinterSetup(const PageState& s, SettingBatch& batch) const;
    // The model name while its switch is past "不设置", then 1B 15.
    bool AppendModelAndEnd(const PageState& s, SettingBatch& batch) const;
    // The language by the system locale.
    void ModelDefaults(bool withDefaults) override;

    const int m_modelSwitch;
    const int m_modelText;
};
