#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

class IAutomationPage;

namespace automation {

// One form of the production loop, as data: its pauses, the banners it prints, the width of its
// test lines and which steps run. CAutomationRun runs every form; a form that differs only states
// other values here (and, where a step works otherwise, a hook), never a loop of its own.
struct AutomationForm {
    // Pauses in program milliseconds.
    int missingPauseMs = 500;     // after a detection that missed a ticked kind
    int armPauseMs = 2000;        // once per printer before its print tests
    int removalPollMs = 2000;     // between the polls while waiting for removal
    int lptSettingsPauseMs = 1000; // after the batch when the parallel kind is ticked
    int afterPortTestMs = 2000;   // after each port's test, once its port is closed
    int perPageMs = 500;          // count times this on the first kind
    int settingsPauseMs = 0;      // once the page's checks passed, before the settings are sent
    int removalWaitMs = 0;        // after the counter line, before the wait for removal
    int afterCutMs = 0;           // after the cut of a kind's print test

    // Test lines: CommonUtils::PrintWidthTest(widthType, glyphLines, letterLines) (32 columns: five
    // lines of sixteen glyphs CB BC and five of 32 "a", then the test logo unless the port is serial).
    int widthType = 1;
    int glyphLines = 5;
    int letterLines = 5;

    // Steps.
    bool paperCheck = true;      // 10 04 04 after each open (never on the parallel port)
    bool netParams = true;       // read and write the printer's web page before the batch (NET ticked)
    bool processIdCheck = true;  // GS ( H "2345" on kinds other than the parallel and the network port
    // The page has a network printer to reach (a target address): without one the address is not
    // asked for and a "NET" entry of the port list never counts as present.
    bool networkPort = true;

    // Added to the status list after the time line when the parallel kind is ticked (empty: none).
    QString enterPrompt;

    // Texts printed on the printer (code page 936 on the wire).
    QString settingsBanner = QStringLiteral("-----------设置成功！----------\n\n\n\n\n\n");
    // %1: "USB", "NET", "COM" or "LPT".
    QString kindBanner = QStringLiteral("---------开始%1口调试----------\n\n\n\n\n\n");
    QString successBanner = QStringLiteral("---------打印测试成功---------\n\n");
};

// The reference form (the POS receipt page POSA8 and the pages of its form).
const AutomationForm& ReferenceForm();
// The reference form of a page without a network port (POSA1V): no address, no network step.
const AutomationForm& NoNetworkForm();
// The form of the 80 mm POS pages (POSG1, POSG4): longer pauses, lines of 48 columns, wider banners.
const AutomationForm& GForm();

} // namespace automation
