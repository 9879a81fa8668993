#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the V38 impact micro printer (template 197, English and Chinese): the
// printer's serial interface, language, font, print direction, instruction set and the
// "针打-6兼容" compatibility mode, whose "开启" enables the code-table download 1036. Over COM, LPT
// and USB; the PC serial group stays shown for every entry. Its print test prints three glyph
// lines and three letter lines as wide as the paper chosen in 1304, and nothing else.
class CDialog_MicroV38 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 197;
    static const frame::PageTable kTable;
    static constexpr int kCompatibility = 1018;
    static constexpr int kCodeTableButton = 1036;
    static constexpr int kPaperWidth = 1304;

    CDialog_MicroV38();

    // The page has no text input to check.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the serial item (COM only), language, font, direction, instruction set (as its index),
    // 1B 3B compatibility, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details once a baud rate is chosen.
    void OnSelchangePortType() override;
};
