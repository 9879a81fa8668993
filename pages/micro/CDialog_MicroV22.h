#pragma once
#include "pages/micro/CMicroV16V22Page.h"

// The settings page of the V22 micro printer (template 182, English and Chinese), a reduced V16:
// the printer's serial interface, the language (sent as the Chinese character mode; "英文" with
// Default Settings whatever the system's locale), font and print direction. Its print test prints
// three glyph lines and three letter lines as wide as the paper chosen in 1304, and nothing else.
class CDialog_MicroV22 : public CMicroV16V22Page {
    Q_OBJECT
public:
    static constexpr int IDD = 182;
    static const frame::PageTable kTable;
    static constexpr int kLanguage = 1010;
    static constexpr int kFont = 1011;
    static constexpr int kDirection = 1036;
    static constexpr int kPaperWidth = 1304;

    CDialog_MicroV22();
};
