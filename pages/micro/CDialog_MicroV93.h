#pragma once
#include "pages/frame/CModelPage.h"

#include <vector>

// The settings page of the V93 panel-mount thermal printer (template 268, English and Chinese) with
// a Bluetooth module: the POS receipt settings, the paper-near-end switch 1017, maker, model and
// factory date, and the Bluetooth block, whose items go out in the middle of the batch. Over COM,
// LPT and USB; the PC serial group shows for a COM entry, and with no port found the network panel
// (1217 and group 1240, no MAC-mode combo, "生成随机MAC" 1231) takes its place. Button 1202 resets
// the feed counter alone; the print test is the receipt test of 32 columns.
class CDialog_MicroV93 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 268;
    static const frame::PageTable kTable;
    static constexpr int kPaperNearEnd = 1017;

    CDialog_MicroV93();

    // Manufacturer and model 1-16 bytes, Bluetooth name 1-20, PIN 1-10, class exactly 6, each only
    // while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the serial item (COM only), language, font, paper sensitivity, density, instruction
    // set, the Bluetooth items, code page (while enabled), CR, buzzer, black mark, direction, paper
    // near end, the page's own items (AppendPageItems), manufacturer, factory date, model, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

protected:
    // The table of a page built on this one (template `templateId`): this page's controls with
    // `moreSettings` under the paper-near-end switch, and `printTest`. Callable during static
    // initialisation.
    static frame::PageTable MicroV93Table(int templateId, std::vector<std::vector<frame::ControlRow>> moreSettings,
                                          const frame::PrintTestRecipe& printTest);
    explicit CDialog_MicroV93(const frame::PageTable& table);
    // The items a page built on this one sends between the paper-near-end item and the
    // manufacturer; none here.
    virtual void AppendPageItems(const PageState& s, SettingBatch& batch) const;
    // Language by the system locale; no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
};
