#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/PageTable.h"

#include <vector>

// The settings page of the all-in-one terminal J41 as a receipt printer (template 277, English and
// Chinese, model type 6): printer serial interface, language, font, code page, print width, speed
// and direction, buzzer, cutter, black mark, print mechanism, paper near-end sensor, cut offset,
// Bluetooth module, manufacturer, model and factory date. It has the bitmap panel (576 dots wide),
// the print test with the production line's interface test (box 1182) and the signal-line check
// of the parallel base address 1040, and the counter clear (production edition). Its network
// group is never shown: NET opens the address of the disabled IP control 1217. No automation panel
// and no test logo.
//
// The main window keeps the page as one of its page objects, but no tree item shows it, so its
// window is only created by whoever asks for it. The J46 page is this one for another model.
class CDialog_J41_NEW : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 277;
    static const frame::PageTable kTable;
    // The parallel-port base address of the signal-line check (hexadecimal), beside the port combo.
    static constexpr int kLptBase = 1040;

    CDialog_J41_NEW();

    // What a page built on J41's settings states: how it differs from J41. Every field holds J41's
    // value.
    struct Variant {
        int templateId = IDD;
        const char* model = "KX-J41"; // default model text with Default Settings checked
        // The print-speed list after "不设置" (the last item as the template spells it) and its
        // default item with Default Settings checked ("150mm/s").
        std::vector<const char*> speeds{"100mm/s", "120mm/s", "150mm/s", "175mm/"};
        int speedWith = 3;
    };
    // The table of a page with J41's settings as `variant` has them. Callable during static
    // initialisation (a page's kTable).
    static frame::PageTable J41Table(const Variant& variant);

    // Manufacturer 1-16 bytes, model 1-16, Bluetooth name 1-20, PIN 1-10, class exactly 6, each
    // only while its switch is on "设置"; shown and stopping the Set only while the bypass flag is
    // clear.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's, then "0" into the base address 1040.
    bool OnInitDialog() override;
    // The PC serial group for a COM entry only; the network group, its buttons and the target
    // address never; an LPT entry also enables the base address 1040, which nothing disables again.
    void OnSelchangePortType() override;

protected:
    explicit CDialog_J41_NEW(const frame::PageTable& table);
    // Language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
