#pragma once
#include "pages/micro/CDialog_MicroV70.h"

// The settings page of the V74 and V76 micro printers (template 172, English and Chinese): the V70
// page with the black-mark setting, a group for the V76 (cutter, paper-near-end and paper-taken
// sensors with their sensitivities, power level) and a group for the V74III, which holds the model
// name under other ids. The paper-near-end sensor's "开" enables the three combos after it. Its
// print test ends with the tail mark and the drawer kick.
class CDialog_MicroV74 : public CDialog_MicroV70 {
    Q_OBJECT
public:
    static constexpr int IDD = 172;
    static constexpr int kBlackMark = 1019;
    static constexpr int kCutter = 1029;
    static constexpr int kNearEnd = 1021;
    static constexpr int kNearEndSensitivity = 1022;
    static constexpr int kPaperTaken = 1023;
    static constexpr int kPaperTakenSensitivity = 1024;
    static constexpr int kPowerLevel = 1017;
    static constexpr int kModelSwitch = 1016;
    static constexpr int kModelText = 1027;
    static const frame::PageTable kTable;

    CDialog_MicroV74();

    // The model name 1027 holds 1 to 16 GBK bytes while 1016 is on "设置" (string 136): the message
    // stops the Set whatever the bypass flag says.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // V70's items up to the print direction, then black mark, power level, cutter, the
    // paper-near-end and paper-taken items (greyed or not), the model name, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
};
