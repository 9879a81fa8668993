#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the V49 thermal micro printer (template 212, English and Chinese): besides
// serial interface, language, code page, font, sensor, direction, density and instruction set it
// sets the power-consumption level, the paper test, the emulated mechanism, the font type, the
// automatic feed after printing (wait time and distance), the fixed magnifications, line spacing
// and print direction, and the pilot lamp. Over COM, LPT and USB; the PC serial group stays shown.
//
// Its two layouts differ in function: the Chinese one sets the font type with 1036; the English
// one has the button "Download Code Table" in its place (the character-table editor) and three
// combos (1018, 1020, 1037) that are shown but never sent.
//
// The V60/V64 page runs this page's handlers, checks, print test and port routine.
class CDialog_MicroV49 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 212;
    static const frame::PageTable kTable;

    static constexpr int kLanguage = 1010;
    static constexpr int kFont = 1011;
    static constexpr int kCodePage = 1016;
    static constexpr int kPowerLevel = 1017;
    static constexpr int kCompatibility = 1018; // V49: English layout only, never sent
    static constexpr int kPaperNearEnd = 1020;  // V49: English layout only, never sent
    static constexpr int kAutoFeed = 1021;
    static constexpr int kLineSpacingSwitch = 1024;
    static constexpr int kFixDirection = 1025;
    static constexpr int kWaitTime = 1027;
    static constexpr int kFeedDistance = 1028;
    static constexpr int kLineSpacing = 1029;
    static constexpr int kMovement = 1035;
    static constexpr int kFontType = 1036;       // Chinese layout: the font-type combo
    static constexpr int kCodeTableButton = 1036; // English layout: the character-table editor
    static constexpr int kEnglishFontType = 1037; // English layout only, never sent
    static constexpr int kCount = 1076;

    CDialog_MicroV49();

    // The V49 table under another template id: the base of the V60/V64 table.
    static frame::PageTable MicroV49Table(int templateId);

    // The wait time (0-100) and feed distance (0-50) while auto feed is "开启", the line spacing
    // (0-160) while the fixed line spacing is "开启"; all collected (the bypass flag lets them pass).
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, serial (COM only), language, font, sensor, direction, density, instruction set, code
    // page (while enabled), power level, paper test, 1B 19 movement, 1B 50 font type, auto feed,
    // magnifications, line spacing, fixed direction, pilot lamp, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details once a baud rate is chosen.
    void OnSelchangePortType() override;
    // The frame's, with the auto-feed edits disabled.
    bool OnInitDialog() override;

protected:
    explicit CDialog_MicroV49(const frame::PageTable& table);

    // The printer language by the system locale; the edits' texts "10", "10", "0" whether
    // Default Settings is checked or not.
    void ModelDefaults(bool withDefaults) override;

    // The items both pages send, in their order: from 1B 09 to the code page, the power level and
    // the paper test, then from the auto feed to 1B 15.
    void AppendHead(const PageState& s, SettingBatch& b) const;
    static void AppendPowerLevel(const PageState& s, SettingBatch& b);
    static void AppendTestPaper(const PageState& s, SettingBatch& b);
    static void AppendTail(const PageState& s, SettingBatch& b);
};
