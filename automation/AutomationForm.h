#pragma once
#include "automation/LabelTest.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace automation {

class CAutomationRun;

// One form of the production loop, as data, grouped by the loop's steps: what a run requires and
// locks, how it finds, opens and checks the printer, how it sends the settings, downloads a bitmap,
// prints the tests and waits for the next printer. CAutomationRun runs every form, each step from
// its own group; a form that differs only states other values here, never a loop of its own.
// Pauses are in program milliseconds.
struct AutomationForm {
    // The run as a whole: what each pass requires, what the panel locks while it lasts.
    struct Start {
        bool countRequired = true; // an empty count ends the run ("次数不能为空！")
        // Controls locked while the run lasts, besides the reference panel's.
        std::vector<int> lockedControls{};
    };

    // Steps 1 and 2: the printer on every ticked kind, the port opened, its paper asked for.
    struct Detection {
        int missingPauseMs = 500; // after a detection that missed a ticked kind
        // The page has a network printer to reach (a target address): without one the address is
        // not asked for and a "NET" entry of the port list never counts as present.
        bool networkPort = true;
        // A day-log line after every opening of a serial port (%1 the name, %2 1 or 0; empty: none).
        QString comOpenLogLine{};
        bool paperCheck = true;       // 10 04 04 after each open (never on the parallel port)
        int paperCheckReplyType = 0;  // its reply type; its result is never used
        // Any answer but exactly one byte counts as paper out too (no answer included).
        bool paperOutUnlessOneByte = false;
        int paperOutPauseMs = 0; // after a paper-out
        bool closeAfterPaperCheck = false; // the port closed once the paper is found present
    };

    // The settings step, once per printer.
    struct Settings {
        int pauseMs = 0;        // once the page's checks passed, before the settings are sent
        bool netParams = true;  // read and write the printer's web page before the batch (NET ticked)
        QString logLine{};      // a day-log line at the step's start (empty: none)
        bool detectFirst = false; // the printer detected again (boxes read afresh) before the open
        QString leadBanner{};   // written before the batch (empty: none)
        // A test bitmap (Windows path) that a rejected batch is followed by: it is downloaded into
        // NV slot 0, the slot the form's logo command prints (empty: none).
        QString rejectedBatchBitmap{};
        int lptPauseMs = 1000;  // after an accepted batch when the parallel kind is ticked
        int acceptedMs = 0;     // after an accepted batch (and the pause above), before the banner
        // Printed after an accepted batch (code page 936 on the wire; empty: none).
        QString banner = QStringLiteral("-----------设置成功！----------\n\n\n\n\n\n");
    };

    // The operator's bitmap downloaded into every printer (the bitmap-download form).
    struct Download {
        enum class Mode {
            None,
            PageWorker, // the page's worker sends it on the port the run opened; the run waits for it
            RunThread,  // the run sends it itself
        };
        Mode mode = Mode::None;
        int box = 1324;               // "下载位图", read once when the run starts
        // The run thread's download on every printer, whatever the box says (else only while the
        // box was ticked).
        bool always = false;
        // After a run-thread download that went out, string 151 listed before "位图下载成功！".
        bool doneLine = false;
        int button = 1032;            // enabled only while a usable bitmap is chosen
        bool checkAlways = false;     // the bitmap is checked at every pass, ticked or not
        bool gate = false;            // one more pass per printer: a pause before the download
        bool first = false;           // the download on the first pass, the settings on the second
        int gatePauseMs = 2000;       // the pause of that pass (gate, or first)
        bool detectFirst = false;     // the printer detected again (boxes read afresh) before it
        bool openRetry = false;       // a port that does not open: "设置开端口失败!", tried next pass
        int pauseMs = 0;              // before "开始下载位图！"
        int waitMs = 60000;           // at most for the page's worker
        int afterMs = 0;              // after the run thread's own download (tried or not)
    };

    // Steps 3 and 4: one pause per printer, then the print test on every ticked kind.
    struct Tests {
        int armPauseMs = 2000; // once per printer before its print tests
        // Printed first on each kind; %1: "USB", "NET", "COM" or "LPT".
        QString kindBanner = QStringLiteral("---------开始%1口调试----------\n\n\n\n\n\n");
        // A kind's own banner, printed in place of kindBanner where it is not empty.
        struct KindBanners {
            QString usb{}, net{}, com{}, lpt{};
        };
        KindBanners kindBanners{};
        // Test lines: CommonUtils::PrintWidthTest(widthType, glyphLines, letterLines) (32 columns:
        // five lines of sixteen glyphs CB BC and five of 32 "a", then the test logo unless the port
        // is serial). With a widthCombo, the width type is the entry of widthTypeByIndex at the
        // combo's selection when a kind's test begins (widthType when the selection is outside it).
        int widthType = 1;
        int glyphLines = 5;
        int letterLines = 5;
        int widthCombo = 0;
        std::vector<int> widthTypeByIndex{};
        // After the test lines, the page's own test bitmap (IAutomationPage::PrintTestBitmap).
        bool pageTestBitmap = false;
        // A command written after the test lines, and one packet written in place of the pages
        // (reply type 23 each; empty: the pages).
        QByteArray logoCommand{};
        QByteArray pagesPacket{};
        // The test pages and the pause after them (false: the test goes from the lines to the
        // success banner).
        bool testPages = true;
        // CommonUtils::PrintTestPages: cut after each page, feed tail, drawer kick.
        bool pageCut = true;
        bool pageFeedTail = true;
        bool pageDrawerKick = true;
        // After the pages: count times afterPagesPerPageMs on the first kind where it is set,
        // afterPagesMs on the other kinds and where it is not.
        int afterPagesPerPageMs = 0;
        int afterPagesMs = 0;
        bool processIdCheck = true; // GS ( H "2345" on kinds other than the parallel and the network port
        QString successBanner = QStringLiteral("---------打印测试成功---------\n\n");
        // The cut after the success banner, whose write is then the kind's result (without it, the
        // banner's write is).
        bool cutAfterSuccess = true;
        int afterSuccessMs = 0; // after the success banner and its cut
        // Added to the status list on the first kind before the counter reset.
        QString clearCountersLine = QStringLiteral("清切刀走纸");
        // The counter reset clears the line-feed counter alone (not the cutter's as well).
        bool clearFeedCounterOnly = false;
        // With the self-test: written after its request with reply type 21 and one reply byte, the
        // result unused (empty: nothing); then afterSelfTestMs.
        QByteArray afterSelfTest{};
        int afterSelfTestMs = 0;
        int perPageMs = 500;        // count times this on the first kind
        int firstKindPauseMs = 0;   // on the first kind after the self-test, besides count times perPageMs
        int usbCloseWaitMs = 0;     // on the USB test, before its port is closed
        int afterPortTestMs = 2000; // after each port's test, once its port is closed
        // Day-log lines that mark the stages of a kind's print test: this prefix and the stage's
        // name (empty: none).
        QString stageMarker{};
        // The test on one kind, in place of the reference test (CAutomationRun::AutoPrintTestOnPort)
        // where it is set: true when the kind passed.
        using PortTest = bool (*)(CAutomationRun& run, bool usb, bool net, bool com, bool lpt, bool first);
        PortTest portTest = nullptr;
    };

    // The label pages' test on one kind (LabelPortTest). The receipt test takes the kind banner
    // (none on the parallel port, whose result is then 0), the test lines, the test pages, the
    // success banner and its pause from `tests`, as do the pauses after the extras and the port.
    struct Label {
        enum class Test {
            None,    // nothing printed, the kind fails
            Receipt, // the receipt test
            Label,   // the page's label
        };
        // What each item of the mode combo runs, by its index (no selection, or another index: None).
        int modeCombo = 1040;
        std::vector<Test> modes{};
        enum class Kind {
            Text,         // `text`, then labelPauseMs
            Sample40x30,  // CLS and the stored 40 x 30 mm job in one write, whose result decides
            Sample76x130, // the same with the 76 x 130 mm job
            Picture,      // C:\Temp\Test100.bmp into the printer's memory, the lines, PUTBMP, PRINT
        };
        // The page's label by the selection of labelCombo (the last entry for any other index);
        // without a combo the first entry.
        int labelCombo = 0;
        std::vector<Kind> labels{};
        TsplTestLabel text{};
        // The picture label's line at 0,0 (%1: the kind; none on the parallel port) and its last line
        // at 0,700, whose send decides.
        QString pictureKindLine{};
        QString pictureSuccessLine{};
        int labelPauseMs = 3000;
        // On the first kind, after the test: what the receipt test and the label are followed by.
        enum class Extra {
            SelfTestLine, // "打印自检页" and "SELFTEST\r\n" (with the self-test box)
            SelfTestText, // "打印自检页" and CommonUtils::SendSelfTestText, which decides (the box)
            SelfTest,     // CAutomationRun::PrintTestSelf
            CounterReset, // CAutomationRun::ClearWalkPaperAndCutterNum, which decides (the box)
        };
        std::vector<Extra> receiptExtras{};
        std::vector<Extra> labelExtras{};
        // Debug output at the end of every kind's test (empty: none).
        const char* endTrace = nullptr;
    };

    // Step 5: after the count, the wait for the printer's removal (or its return after a failure).
    struct Removal {
        // Added to the status list after the time line when the parallel kind is ticked (empty: none).
        QString enterPrompt{};
        int waitMs = 0;     // after the counter line, before the wait
        int delayEdit = 0;  // the edit whose seconds are slept there instead (0: waitMs)
        int pollMs = 2000;  // between the polls
    };

    Start start{};
    Detection detection{};
    Settings settings{};
    Download download{};
    Tests tests{};
    Label label{};
    Removal removal{};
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
// The forms of the portable K-series pages: USB alone, no network, a pause before the settings
// and after the accepted batch, 15000 ms before the removal wait, no cut after the success banner
// and a form feed after the self-test. The K60 form (K60, K71, F66, K52, K49, K37, K38): lines of
// 48 columns, banners of 54 and 46 bytes. K14: lines of 32 columns, narrower banners, no pauses
// before the settings and the tests, pages cut without the feed tail and drawer kick, nothing after
// the self-test. K83: banners of 71 and 67 bytes, lines by the paper width of 1304, the paper check
// with reply type 21, 1000 ms after the success banner, 5000 ms after the self-test instead of the
// form feed and the count's pause. K85: K83's banners, lines by 1304, no pause before the tests.
// K86: as K85 with 68-column lines always.
const AutomationForm& K60Form();
const AutomationForm& K14Form();
const AutomationForm& K83Form();
const AutomationForm& K85Form();
const AutomationForm& K86Form();
// The forms of the portable F-series pages: no pause before the settings or the tests, banners of
// 53 bytes for the network, serial and parallel kinds. F12 and F23i: the short test (no count,
// three lines of 42 bytes, no pages, no completion query, nothing after the self-test). F23: that
// test with the page's test bitmap after the lines and the line-feed counter reset alone. F31: the
// K60 test with a 55-byte USB banner, 2000 ms after the pages and nothing after the self-test.
// F70: the K14 test with its 37-byte settings banner.
const AutomationForm& F12Form();
const AutomationForm& F23Form();
const AutomationForm& F31Form();
const AutomationForm& F70Form();
// The forms of the H-series label pages: the settings without a pause or banner and 100 ms after
// the accepted batch, the print-mode combo 1040 locked during the run, the label pages' test on
// each kind (by 1040: "标签" the page's label, "票据" the receipt test with 36-byte banners), 15000
// ms before the removal wait, 1000 ms polls, the Enter prompt with the parallel kind. H34: its text
// label with the drawer pulse, the self-test text on the first kind. H45 (also QV-K42): a paper
// check that takes only a one-byte answer, the run thread's download while 1324 is ticked, lines
// of 24 glyphs, the stored job by the label size 1020, the extras by the test. H08: its text label,
// the counter reset on the first kind. H26: H08's with its own picture and the download. H55:
// banners of 67 bytes, lines by the paper width of 1304, the picture label or the stored 40 x 30
// job by the label job 1265, the counter reset and 5000 ms on the first kind. H61: H55's test by
// its instruction set in 1040 (the three receipt sets the receipt test, CPCL none, TSPL the picture
// label).
const AutomationForm& H34Form();
const AutomationForm& H45Form();
const AutomationForm& H08Form();
const AutomationForm& H26Form();
const AutomationForm& H55Form();
const AutomationForm& H61Form();

} // namespace automation
