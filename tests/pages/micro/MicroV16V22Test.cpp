// The V16 and V22 pages: their batches (snapshot in, bytes out, golden transcripts), V16's speed
// and density pair behind its switch, V22's labels under both languages, and the print tests
// against a fake printer behind a pty presented as USB1. V16 is never listed, so it is driven
// through its class.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV16.h"
#include "pages/micro/CDialog_MicroV22.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

using V16 = CDialog_MicroV16;
using V22 = CDialog_MicroV22;

// Fixture for the V16 and V22 page tests: it holds the UI locale and the device tree that each
// test plugs ports into before it builds a page.
class MicroV16V22Page : public PageTest {
protected:
    // Held for the whole test, so pages built here get the Chinese layout and LCID 2052 unless a
    // test opens its own Locale in a nested scope, as the layout loops do.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batches ---

TEST_F(MicroV16V22Page, DefaultSettingsGiveTheGoldenBatchesOnEveryLocale)
{
    // V22 gives one batch over COM3 and another over USB1, and each stays the same across all
    // three locales in the loop.
    const QByteArray v22Com = ReadFixture("microv22_default_com.hex");
    const QByteArray v22Usb = ReadFixture("microv22_default_usb.hex");
    for (int lcid : {1033, 1028, 2052}) {
        SCOPED_TRACE(lcid);
        EXPECT_EQ(Hex(DefaultSettingsBatch<V22>({.lcid = lcid, .entry = 0, .entries = 2})), Hex(v22Com));
        EXPECT_EQ(Hex(DefaultSettingsBatch<V22>({.lcid = lcid, .entry = 1, .entries = 2, .portKind = PORT_USB})),
                  Hex(v22Usb));
    }
    // V16 is given no lcid, so it runs under the fixture's default locale with just the entry and
    // port kind set.
    EXPECT_EQ(Hex(DefaultSettingsBatch<V16>({.entry = 0, .entries = 2})), Hex(ReadFixture("microv16_default_com.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<V16>({.entry = 1, .entries = 2, .portKind = PORT_USB})),
              Hex(ReadFixture("microv16_default_usb.hex")));
}

// Each case is a snapshot of chosen indices (and sometimes combo texts) and the hex items it
// should give, with an empty string for no items at all.
TEST_F(MicroV16V22Page, EachV16SettingGoesOutAsItsItem)
{
    V16 page; // the batch needs no window
    // Builds a USB snapshot of the switch, speed and density indices. The expected bytes match the
    // speed index shifted left by six, ORed with the density index: (3,7) gives 0xC7, (2,3) gives
    // 0x83, (1,1) gives 0x41 and (0,0) gives 0x00.
    const auto speed = [](int switchIndex, int speedIndex, int densityIndex) {
        return Snapshot(PORT_USB, {{V16::kSpeedAndDensity, switchIndex}, {V16::kSpeed, speedIndex}, {V16::kDensity, densityIndex}});
    };
    // The last case lists its settings out of order and expects serial, font mode, dot, speed and
    // density, then direction. The order comes from the page, not the snapshot. A 16×17 dot has no
    // code of its own and sends the 12×24 item.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial 9600 over COM", Snapshot(PORT_COM, {{1005, 4}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BB"},
        {"font mode 汉字", Snapshot(PORT_USB, {{V16::kFontMode, 1}}), "1C26"},
        {"font mode 字符", Snapshot(PORT_USB, {{V16::kFontMode, 2}}), "1C2E"},
        {"dot 12×24", Snapshot(PORT_USB, {{V16::kCharDot, 1}}, {{V16::kCharDot, "12×24"}}), "1B2100"},
        {"dot 9×24", Snapshot(PORT_USB, {{V16::kCharDot, 2}}, {{V16::kCharDot, "9×24"}}), "1B2107"},
        {"dot 16×17 (no code of its own)", Snapshot(PORT_USB, {{V16::kCharDot, 3}}, {{V16::kCharDot, "16×17"}}), "1B2100"},
        {"speed 1, density 1", speed(1, 0, 0), "1BFD00"},
        {"speed 4, density 8", speed(1, 3, 7), "1BFDC7"},
        {"speed 3, density 4", speed(1, 2, 3), "1BFD83"},
        {"speed and density without their switch", speed(0, 3, 7), ""},
        {"direction forward", Snapshot(PORT_USB, {{V16::kDirection, 1}}), "1B6300"},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{V16::kDirection, 2}, {V16::kSpeedAndDensity, 1}, {V16::kSpeed, 1}, {V16::kDensity, 1},
                   {V16::kCharDot, 2}, {V16::kFontMode, 2}, {1005, 8}, {1008, 1}},
                  {{V16::kCharDot, "9×24"}}),
         "1B232F 1C2E 1B2107 1BFD41 1B6301"},
    });
}

// V22's paper width sends no item, and the serial baud rate sends nothing on an LPT port.
TEST_F(MicroV16V22Page, EachV22SettingGoesOutAsItsItem)
{
    V22 page;
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"language 中文", Snapshot(PORT_USB, {{V22::kLanguage, 1}}), "1C26"},
        {"language 英文", Snapshot(PORT_USB, {{V22::kLanguage, 2}}), "1C2E"},
        {"font 16×16", Snapshot(PORT_USB, {{V22::kFont, 1}}, {{V22::kFont, "16×16"}}), "1B2100"},
        {"font 12×12", Snapshot(PORT_USB, {{V22::kFont, 2}}, {{V22::kFont, "12×12"}}), "1B2101"},
        {"direction reverse", Snapshot(PORT_USB, {{V22::kDirection, 2}}), "1B6301"},
        {"paper width", Snapshot(PORT_USB, {{V22::kPaperWidth, 2}}), ""},
        {"serial not on LPT", Snapshot(PORT_LPT, {{1005, 4}}), ""},
    });
}

// --- Controls ---

TEST_F(MicroV16V22Page, V16SpeedAndDensityFollowTheirSwitch)
{
    // The switch is the only thing that enables the speed and density combos, and Default Settings
    // ticks it.
    PlugComFileAndUsb(tree);
    auto page = MakeCreatedPage<V16>();
    const auto greyed = [&] {
        return !page->GetDlgItem(V16::kSpeed)->isEnabled() && !page->GetDlgItem(V16::kDensity)->isEnabled();
    };
    const auto enabled = [&] {
        return page->GetDlgItem(V16::kSpeed)->isEnabled() && page->GetDlgItem(V16::kDensity)->isEnabled();
    };
    EXPECT_TRUE(greyed());
    Choose(*page, V16::kSpeedAndDensity, 1);
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(page->IsChosen(V16::kSpeedAndDensity));
    Choose(*page, V16::kSpeedAndDensity, 0);
    EXPECT_TRUE(greyed());
    EXPECT_FALSE(page->IsChosen(V16::kSpeedAndDensity));

    // Default Settings: "设置", speed "3", density "4"; unticked again: "不设置", greyed.
    Click(*page, 1181);
    EXPECT_TRUE(enabled());
    EXPECT_EQ(page->ComboCtrl(V16::kSpeed)->currentText(), "3");
    EXPECT_EQ(page->ComboCtrl(V16::kDensity)->currentText(), "4");
    // A changed speed counts the switch as chosen and is marked against its default.
    Choose(*page, V16::kSpeed, 0);
    EXPECT_TRUE(page->IsChosen(V16::kSpeedAndDensity));
    EXPECT_TRUE(Red(page->GetDlgItem(V16::kSpeed)));
    // Only the switch counts as chosen; the speed combo never does on its own, even when it
    // differs from its default.
    EXPECT_FALSE(page->IsChosen(V16::kSpeed));
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(V16::kSpeedAndDensity), 0);
    EXPECT_EQ(page->IndexOf(V16::kSpeed), 0);
    EXPECT_TRUE(greyed());
}

// V22 shares the micro pages' port panel: COM3, LPT1 and USB1, where only a COM entry enables the
// PC-side serial group.
TEST_F(MicroV16V22Page, V22LayoutsHaveTheirLabelsAndThePortPanelOfTheMicroPages)
{
    PlugComFileAndUsb(tree);
    tree.AddParport(0);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = MakeCreatedPage<V22>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "LPT1", "USB1"}));
        EXPECT_EQ(page->LabelOf(V22::kLanguage)->text(), chinese ? "语言:" : "Language:");
        EXPECT_EQ(ComboItems(*page, V22::kLanguage),
                  chinese ? QStringList({"不设置", "中文", "英文"}) : QStringList({"Not Set", "Chinese", "English"}));
        EXPECT_EQ(page->LabelOf(V22::kDirection)->text(), chinese ? "打印方向:" : "Print Direction:");
        EXPECT_EQ(page->LabelOf(1004)->text(), chinese ? "流控制:" : "Flow Control:");
        // The paper-width label is "纸宽" under both languages.
        EXPECT_EQ(page->LabelOf(V22::kPaperWidth)->text(), "纸宽");
        EXPECT_EQ(page->GetDlgItem(1076), nullptr);
        // A COM entry enables the PC side and 1005; the details wait for a baud rate.
        EXPECT_TRUE(page->GetDlgItem(1001)->isEnabled());
        EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());
        // Entry 1 is LPT1. It greys the PC side and the baud-rate combo but leaves them shown,
        // which the isHidden check confirms.
        Choose(*page, 1000, 1);
        EXPECT_FALSE(page->GetDlgItem(1001)->isEnabled());
        EXPECT_FALSE(page->GetDlgItem(1005)->isEnabled());
        EXPECT_FALSE(page->GetDlgItem(1001)->isHidden());
    }
}

// --- Print tests against a fake printer ---

namespace {

// Both fixtures share ComUsbPageTest through this template. The two empty subclasses only give
// gtest a distinct fixture name for each page.
template <class Page>
class MicroPrintTest : public ComUsbPageTest<Page> {};
class MicroV16Timed : public MicroPrintTest<V16> {};
class MicroV22Timed : public MicroPrintTest<V22> {};

} // namespace

// A count of "0" or one that is not a number still sends the width lines but no numbered pages. A
// count of "2" adds pages 1 and 2, neither of them cut.
TEST_F(MicroV16Timed, PrintTestSendsTenLinesAndTheCountsNumberedPagesWithoutCut)
{
    const QByteArray lines = WidthTestLines(32, 5); // ten writes of 34 bytes
    const struct {
        const char* count;
        QByteArray received;
    } cases[] = {{"0", lines}, {"x", lines}, {"2", lines + NumberedTestPage(1, false) + NumberedTestPage(2, false)}};
    MakePage(1);
    // A new V16 page starts with a count of 20.
    EXPECT_EQ(page->EditCtrl(V16::kCount)->text(), "20");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        usb.ClearRecords();
        Type(*page, V16::kCount, c.count);
        BoxRecorder boxes;
        // No box is expected for a successful print test. The empty count below is the only case
        // that opens one.
        Click(*page, 1208);
        ExpectReceived(usb, c.received);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }

    // An empty count opens nothing.
    usb.ClearRecords();
    Type(*page, V16::kCount, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::TestCountEmpty)}));
    // Nothing reaches the printer within a second: the empty count stops the test before the port
    // is written.
    EXPECT_FALSE(usb.WaitForReceived(1, 1000));
}

// With R-160 each line is 24 bytes plus CR LF, 26 bytes in all, over three glyph and three letter
// lines: 6 × 26 = 156 bytes.
TEST_F(MicroV22Timed, PrintTestWithR160SendsThreeGlyphAndThreeLetterLinesOf26Bytes)
{
    // The widths of the other papers are the V38 page's, through the same test.
    MakePage(1);
    // Paper-width index 1 is R-160, which matches the V38 table where index 1 gives 12 two-byte
    // glyphs per line.
    Choose(*page, V22::kPaperWidth, 1);
    BoxRecorder boxes;
    Click(*page, 1208);
    const QByteArray lines = WidthTestLines(24, 3);
    ASSERT_EQ(lines.size(), 6 * 26);
    ExpectReceived(usb, lines);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
    EXPECT_TRUE(com.Received().isEmpty());
}
