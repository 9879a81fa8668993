#pragma once
#include "pages/micro/CMicroV16V22Page.h"

// The settings page of the V16 micro printer (template 181, English and Chinese): the printer's
// serial interface, font mode (the Chinese character mode), character dot size, print speed with
// density behind one switch, and print direction. The main window constructs it but lists it
// nowhere. Its print test is the receipt test: five glyph and five letter lines of 32 columns,
// then the count's "Print Test OK" pages without a cut.
class CDialog_MicroV16 : public CMicroV16V22Page {
    Q_OBJECT
public:
    static constexpr int IDD = 181;
    static const frame::PageTable kTable;
    static constexpr int kFontMode = 1252;
    static constexpr int kCharDot = 1253;
    static constexpr int kSpeedAndDensity = 1251; // "设置" enables and sends 1249 and 1250
    static constexpr int kSpeed = 1249;
    static constexpr int kDensity = 1250;
    static constexpr int kDirection = 1246;
    static constexpr int kCount = 1076;

    CDialog_MicroV16();

protected:
    // 1B FD with 64 x the speed index + the density index, while the switch is on "设置".
    void AppendSpeedAndDensity(const PageState& s, SettingBatch& batch) const override;
};
