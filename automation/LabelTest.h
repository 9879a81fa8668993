#pragma once
#include <vector>

class CommonUtils;

namespace automation {

class CAutomationRun;

// A TSPL test label as the label pages print it, each piece one write: the SIZE line (none when
// empty), CLS, the picture as BITMAP commands (nothing when it cannot be loaded), the TEXT lines in
// font "TSS24.BF2" (the program's texts end in CR LF inside the quotes), the closing text.
struct TsplText {
    int x;
    int y;
    const char* text; // UTF-8
};
struct TsplTestLabel {
    const char* size = nullptr;    // "SIZE 40mm,30mm\r\n"
    const char* picture = nullptr; // Windows path of the picture
    std::vector<TsplText> texts;
    const char* closing = nullptr; // "\nCASHDRAWER 0,10,0\r\nPRINT 1\r\n"
    int closingReplyType = 23;     // REPLY_WRITE_ONLY; 0: a reply is looked for
};
// Sends `label` on the open port; the result of the closing write.
bool SendTsplTestLabel(CommonUtils& port, const TsplTestLabel& label);
// The lines of the picture labels from `y` on, 40 dots apart, in "TSS24.BF2": five of 33 "思" and
// six of 66 "a", each text ending in CR LF.
void SendTsplTestLines(CommonUtils& port, int y);

// The print test of the label pages on one kind (the form's tests.portTest): the test the form's
// mode table gives for the print-mode combo's selection (a receipt test, the page's label, or
// none), then on the first kind the form's extras and their pause; the port closed and the form's
// pause after it. False when the kind was not found, its port did not open, no test was chosen or
// the test's deciding write failed.
bool LabelPortTest(CAutomationRun& run, bool usb, bool net, bool com, bool lpt, bool first);

} // namespace automation
