#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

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
    int firstKindPauseMs = 0;     // on the first kind after the self-test, besides count times perPageMs

    // Test lines: CommonUtils::PrintWidthTest(widthType, glyphLines, letterLines) (32 columns: five
    // lines of sixteen glyphs CB BC and five of 32 "a", then the test logo unless the port is serial).
    int widthType = 1;
    int glyphLines = 5;
    int letterLines = 5;

    // Steps.
    bool paperCheck = true;      // 10 04 04 after each open (never on the parallel port)
    bool netParams = true;       // read and write the printer's web page before the batch (NET ticked)
    bool processIdCheck = true;  // GS ( H "2345" on kinds other than the parallel and the network port
    bool countRequired = true;   // an empty count ends the run ("次数不能为空！")
    // The page has a network printer to reach (a target address): without one the address is not
    // asked for and a "NET" entry of the port list never counts as present.
    bool networkPort = true;

    // Added to the status list after the time line when the parallel kind is ticked (empty: none).
    QString enterPrompt;
    // Added to the status list on the first kind before the counter reset.
    QString clearCountersLine = QStringLiteral("清切刀走纸");
    // Day-log lines that mark the stages of a kind's print test: this prefix and the stage's name
    // (empty: none).
    QString testStageMarker;

    // A kind's print test, where a form prints other data than the test logo and the test pages
    // (empty: the logo, the pages): a command written after the test lines, and one packet written
    // in place of the pages (reply type 23 each).
    QByteArray logoCommand;
    QByteArray pagesPacket;

    // A test bitmap (Windows path) that a rejected settings batch is followed by: it is downloaded
    // into NV slot 0, the slot the form's logo command prints (empty: none).
    QString rejectedBatchBitmap;

    // The operator's bitmap downloaded into every printer (the bitmap-download form).
    enum class Download {
        None,
        PageWorker, // the page's worker sends it on the port the run opened; the run waits for it
        RunThread,  // the run sends it itself, on every printer whatever the download box says
    };
    Download download = Download::None;
    int downloadBox = 1324;          // "下载位图", read once when the run starts
    int downloadButton = 1032;       // enabled only while a usable bitmap is chosen
    bool bitmapCheckAlways = false;  // the bitmap is checked at every pass, ticked or not
    bool downloadGate = false;       // one more pass per printer: a 2000 ms gate before the download
    bool downloadFirst = false;      // the download on the first pass, the settings on the second
    bool downloadDetectFirst = false; // the printer detected again (boxes read afresh) before it
    bool downloadOpenRetry = false;  // a port that does not open: "设置开端口失败!", tried next pass
    int downloadPauseMs = 0;         // before "开始下载位图！"
    int downloadWaitMs = 60000;      // at most for the page's worker
    int downloadAfterMs = 0;         // after the run thread's own download (tried or not)
    // The edit whose seconds are slept after the counter line (0: removalWaitMs instead).
    int delayEdit = 0;
    // Controls locked while the run lasts, besides the reference panel's.
    std::vector<int> lockedControls;

    // After the test pages: count times this on the first kind, else afterPagesMs.
    int afterPagesPerPageMs = 0;
    int afterPagesMs = 0;
    int usbCloseWaitMs = 0;          // on the USB test, before its port is closed
    bool closeAfterPaperCheck = false; // the port closed once the paper is found present
    // The settings step of POSQ7: a day-log line, the printer detected first, a banner written
    // before the batch, a pause after an accepted one and no banner after it.
    QString settingsLogLine;
    bool settingsDetectFirst = false;
    QString settingsLeadBanner;
    int settingsAcceptedMs = 0;
    // A day-log line after every opening of a serial port (%1 the name, %2 1 or 0; empty: none).
    QString comOpenLogLine;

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
// The form of the 76 mm impact page (POSB5): no count, the NV bitmap 0 and a cut-and-drawer packet
// in place of the logo and the pages, lines of 40 columns, narrower banners, the test bitmap put
// into slot 0 after a rejected batch, the print test's stages marked in the day log.
const AutomationForm& PosB5Form();
// The form of the 80 mm page POSC1: the G form's test data and removal wait without the network
// and without its long pauses before the settings and the tests.
const AutomationForm& PosC1Form();
// The bitmap-download form: the page's worker downloads the operator's bitmap into every printer
// on a pass of its own (POSE4, ZB36, POSF3: delay edit 1072; POSQ6 with 3000 ms before it and a
// retried open, delay edit 2149); POSQ7 downloads first, detects before it and has its own
// settings step and port test; POSQ9 downloads on the run thread with the G form's test.
const AutomationForm& PosE4Form();
const AutomationForm& PosQ6Form();
const AutomationForm& PosQ7Form();
const AutomationForm& PosQ9Form();

} // namespace automation
