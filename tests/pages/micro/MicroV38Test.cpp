// The V38 page: its batch (snapshot in, bytes out, golden transcripts), its port panel, the
// code-table button's greying by the compatibility combo, its labels under both languages, and the
// Set and the print test against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV38.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Short names for the three control ids the V38 tests use most, taken from the page class.
constexpr int kCompatibility = CDialog_MicroV38::kCompatibility;
constexpr int kCodeTable = CDialog_MicroV38::kCodeTableButton;
constexpr int kPaperWidth = CDialog_MicroV38::kPaperWidth;

class MicroV38Page : public PageTest {
protected:
    // Forgets the ports of earlier pages, then builds and creates a fresh page so its controls
    // exist before the test queries them.
    std::unique_ptr<CDialog_MicroV38> Make()
    {
        ForgetPorts();
        auto page = std::make_unique<CDialog_MicroV38>();
        page->Create();
        return page;
    }

    // The Chinese layout and LCID 2052 hold for every test unless a nested Locale replaces them.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch ---

TEST_F(MicroV38Page, DefaultSettingsGiveTheGoldenBatchesOnEveryLocale)
{
    // COM3 and USB1 (no NET on a micro page).
    const QByteArray com = ReadFixture("microv38_default_com.hex");
    // The COM batch is the same under Simplified Chinese, Traditional Chinese and English. The USB
    // batch below is checked once, under the fixture's locale.
    for (int lcid : {2052, 1028, 1033}) {
        SCOPED_TRACE(lcid);
        EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_MicroV38>({.lcid = lcid, .entry = 0, .entries = 2})), Hex(com));
    }
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_MicroV38>({.entry = 1, .entries = 2, .portKind = PORT_USB})),
              Hex(ReadFixture("microv38_default_usb.hex")));
}

TEST_F(MicroV38Page, EachSettingGoesOutAsItsItem)
{
    CDialog_MicroV38 page; // the batch needs no window
    // Builds a COM snapshot of baud, parity, data bits, flow control and error handling. One item
    // carries all five, so the details go out only with a baud rate, as the "without a baud rate"
    // case shows.
    const auto serial = [](int baud, int parity, int bits, int flow, int error) {
        return Snapshot(PORT_COM, {{1005, baud}, {1006, parity}, {1007, bits}, {1008, flow}, {1009, error}});
    };
    // Serial settings give nothing on USB or LPT, and the paper width gives nothing at all. The
    // last case expects serial first and compatibility last, whatever order the snapshot lists
    // them in.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"115200, NONE, 8, RTS/CTS, print ?", serial(8, 0, 1, 1, 1), "1B23BF"},
        {"1200, ODD, 7, XON/XOFF, ignore", serial(1, 1, 0, 0, 0), "1B2340"},
        {"9600, EVEN, 8, RTS/CTS, ignore", serial(4, 2, 1, 1, 0), "1B231B"},
        {"serial details without a baud rate", serial(0, 1, 1, 1, 1), ""},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"serial not on LPT", Snapshot(PORT_LPT, {{1005, 4}}), ""},
        {"language Simplified Chinese", Snapshot(PORT_USB, {{1010, 2}}), "1B1601"},
        {"language GB Traditional", Snapshot(PORT_USB, {{1010, 4}}), "1B1603"},
        {"font 12×12", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "12×12"}}), "1B2103"},
        {"font 16×16", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "16×16"}}), "1B2104"},
        {"direction forward", Snapshot(PORT_USB, {{1013, 1}}), "1B6300"},
        {"instruction set KXMP", Snapshot(PORT_USB, {{1015, 1}}), "1B1801"},
        {"instruction set of the other makers", Snapshot(PORT_USB, {{1015, 2}}), "1B1802"},
        {"compatibility open", Snapshot(PORT_USB, {{kCompatibility, 2}}), "1B3B01"},
        // The paper width only sets the print test's lines.
        {"paper width", Snapshot(PORT_USB, {{kPaperWidth, 2}}), ""},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{kCompatibility, 1}, {1015, 2}, {1013, 2}, {1011, 2}, {1010, 3}, {1005, 2}, {1006, 0}, {1007, 1},
                   {1008, 0}, {1009, 1}},
                  {{1011, "12×12"}}),
         "1B23B1 1B1602 1B2103 1B6301 1B1802 1B3B00"},
    });
}

// --- Port panel and defaults ---

TEST_F(MicroV38Page, PortListHoldsComLptAndUsbWithThePcSerialGroupAlwaysShown)
{
    // One COM port, one USB printer and a parallel port give three entries in that order.
    PlugComFileAndUsb(tree);
    tree.AddParport(0);
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "LPT1", "USB1"}));
    // No widget named "1197" is built on this page.
    EXPECT_EQ(page->findChild<QWidget*>("1197"), nullptr);
    const int pcSerial[] = {1001, 1002, 1003, 1004, 1005};
    const int details[] = {1006, 1007, 1008, 1009};
    // Entries 1 and 2 (LPT1, USB1) grey the PC serial group and its details but keep the group
    // shown.
    for (int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        Choose(*page, 1000, entry);
        for (int id : pcSerial) {
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
            EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        }
        for (int id : details)
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    Choose(*page, 1000, 0);
    for (int id : pcSerial)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : details)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id; // no baud rate chosen yet
    Choose(*page, 1005, 8);
    for (int id : details)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page->IsChosen(1005));
    // The PC side starts on 9600, NONE, 8, RTS/CTS.
    EXPECT_EQ(page->IndexOf(1001), 3);
    EXPECT_EQ(page->IndexOf(1002), 0);
    EXPECT_EQ(page->IndexOf(1003), 1);
    EXPECT_EQ(page->IndexOf(1004), 2);
}

TEST_F(MicroV38Page, OnlyAUsbPrinterGivesUsb1WithTheFirstRunSerialPreset)
{
    // With only a USB printer the port list holds USB1 alone, while the serial combos still carry
    // their first-run preset of 8 bits and RTS/CTS.
    tree.AddUsbPrinter(0, 0x0483, 0x5720);
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
    EXPECT_EQ(page->IndexOf(1005), 0);
    EXPECT_EQ(page->ComboCtrl(1007)->currentText(), "8");
    EXPECT_EQ(page->ComboCtrl(1008)->currentText(), "RTS/CTS");
    // Default Settings over USB loads no printer serial item.
    Click(*page, 1181);
    // Over USB the defaults leave the printer baud rate on "Not Set" but put the language combo on
    // entry 1.
    EXPECT_EQ(page->IndexOf(1005), 0);
    EXPECT_EQ(page->IndexOf(1010), 1);
}

// With no ports the list holds one entry, the NoPorts text.
TEST_F(MicroV38Page, WithoutPortsSetShowsNoPortsAndNothingChosenShowsNoSettingItems)
{
    auto page = Make();
    const QString noPorts = platform::LoadStringId(sid::NoPorts);
    ASSERT_EQ(PortEntries(*page), QStringList({noPorts}));

    BoxRecorder boxes;
    // The first Set is refused for having no items before any port is looked at. Once Default
    // Settings supplies items, the second Set fails on the port. The recorder keeps both texts in
    // order.
    Click(*page, 1030); // Default Settings unchecked, every combo on "不设置"
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    Click(*page, 1181);
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems), noPorts}));
    ExpectIdle(*page);
}

TEST_F(MicroV38Page, InstructionSetStaysEnabledWhateverTheLanguage)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    // The page reports code page 0 in its ids.
    EXPECT_EQ(page->Ids().codePage, 0);
    EXPECT_TRUE(page->GetDlgItem(1015)->isEnabled());
    Choose(*page, 1010, 2);
    EXPECT_TRUE(page->GetDlgItem(1015)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1010));
    Click(*page, 1181);
    Choose(*page, 1010, 3);
    EXPECT_TRUE(page->GetDlgItem(1015)->isEnabled());
    // After Default Settings the changed language combo is marked against its default, and the
    // instruction set stays enabled.
    EXPECT_TRUE(Red(page->GetDlgItem(1010)));
}

// Only compatibility index 2 ("open") enables the code-table button; indices 0 and 1 grey it.
TEST_F(MicroV38Page, CodeTableButtonFollowsTheCompatibilityOpenEntry)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    QWidget* button = page->GetDlgItem(kCodeTable);
    EXPECT_FALSE(button->isEnabled());
    const struct {
        int index;
        bool enabled;
    } steps[] = {{2, true}, {1, false}, {2, true}, {0, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        Choose(*page, kCompatibility, s.index);
        EXPECT_EQ(button->isEnabled(), s.enabled);
    }
    // The sequence ends on index 0, so the combo counts as not chosen.
    EXPECT_FALSE(page->IsChosen(kCompatibility));

    // Default Settings puts the combo on "关闭": greyed again.
    Choose(*page, kCompatibility, 2);
    Click(*page, 1181);
    // Default Settings puts compatibility on index 1, which greys the button. Choosing 2 again
    // enables it and marks the combo, since it now differs from the default.
    EXPECT_EQ(page->IndexOf(kCompatibility), 1);
    EXPECT_FALSE(button->isEnabled());
    Choose(*page, kCompatibility, 2);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(Red(page->GetDlgItem(kCompatibility)));
    Click(*page, 1181); // unchecked: "不设置"
    EXPECT_FALSE(button->isEnabled());
}

// Both layouts leave out the same template controls, give the paper-width combo three entries and
// give its label one text in both languages.
TEST_F(MicroV38Page, BothLayoutsHaveEveryControlWithTheirLabels)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        for (int absent : {1017, 1029, 1035, 1039, 1076, 1217, 1282, 2123, 1211})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        EXPECT_EQ(page->ComboCtrl(kPaperWidth)->count(), 3);
        EXPECT_EQ(page->LabelOf(kPaperWidth)->text(), "纸宽");
        EXPECT_EQ(page->LabelOf(1002)->text(), chinese ? "校验:" : "Verify:");
        EXPECT_EQ(page->LabelOf(1004)->text(), chinese ? "流控制:" : "Flow control:");
        EXPECT_EQ(page->LabelOf(1008)->text(), chinese ? "流控制:" : "Flow Control:");
        EXPECT_EQ(page->LabelOf(1009)->text(), chinese ? "错误处理:" : "Error Hanldling:");
        EXPECT_EQ(page->ComboCtrl(1009)->itemText(1), chinese ? "打印\"?\"" : "Print\"?\"");
        EXPECT_EQ(page->ComboCtrl(1005)->itemText(0), chinese ? "不设置" : "Not Set");
        EXPECT_EQ(page->ComboCtrl(1015)->itemText(2), chinese ? "其他公司指令集" : "Others");
        EXPECT_EQ(page->LabelOf(kCompatibility)->text(), chinese ? "针打-6兼容:" : "Stylus-6 Compatible:");
        EXPECT_EQ(page->ButtonCtrl(kCodeTable)->text(), chinese ? "码表下载" : "Download Code Table");
    }
}

// --- Set and print test against fake printers ---

namespace {

// Pages here see the fake COM3 and USB1 printers and nothing else; Make checks that before each
// test goes on.
class MicroV38Timed : public ComUsbPageTest<CDialog_MicroV38> {
protected:
    void Make(int entry)
    {
        MakePage(entry);
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }
};

} // namespace

// Each case resets the fake COM printer's rules, stall and record, so a reply or stall from one
// case cannot leak into the next.
TEST_F(MicroV38Timed, SetOverComSendsTheDefaultsAndReportsWhatThePrinterDid)
{
    Make(0);
    Click(*page, 1181); // nothing changed after it: the defaults go out
    const QByteArray golden = ReadFixture("microv38_default_com.hex");
    const QString done = platform::LoadStringId(sid::SetCompleted);
    const QString failed = platform::LoadStringId(sid::SetFailed);
    const struct {
        const char* name;
        std::function<void()> script;
        QString text;
    } cases[] = {
        {"silent printer", [] {}, done},
        {"ERROR reply", [this] { com.ReplyToAny("ERROR"); }, failed},
        {"write stalls", [this] { com.SetStalled(true); }, failed},
        {"the next Set", [] {}, done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRules();
        com.SetStalled(false);
        com.ClearRecords();
        c.script();
        BoxRecorder boxes;
        Click(*page, 1030);
        ASSERT_EQ(boxes.Texts(), QStringList({c.text}));
        // Every Set result box carries the Prompt caption, whether it reports success or failure.
        EXPECT_EQ(boxes.boxes[0].request.caption, platform::LoadStringId(sid::Prompt));
        ExpectIdle(*page);
        // The stall is lifted right after the box so the next case and teardown are not left on a
        // blocked pty.
        com.SetStalled(false);
        // The stalled case skips the comparison, since its write did not finish. "The next Set"
        // that follows checks that the whole golden batch goes out again.
        if (std::string(c.name) != "write stalls")
            ExpectReceived(com, golden);
    }
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(MicroV38Timed, PrintTestSendsThreeGlyphAndThreeLetterLinesOfThePaperWidth)
{
    // Each glyph line repeats one two-byte glyph and each letter line has the same byte width in
    // 'a', both ending in CR LF. With 15 glyphs that is 30 + 2 = 32 bytes a line.
    const auto lines = [](int glyphs) {
        const QByteArray glyphLine = QByteArray("\xCB\xBC").repeated(glyphs) + "\r\n";
        const QByteArray letterLine = QByteArray(2 * glyphs, 'a') + "\r\n";
        return glyphLine.repeated(3) + letterLine.repeated(3);
    };
    const struct {
        const char* name;
        bool chinese;
        int width;
        int glyphs;
    } cases[] = {
        {"D-150", true, 0, 6},
        {"R-160", true, 1, 12},
        {"V-164", true, 2, 15},
        {"V-164 under the English layout", false, 2, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Locale ui(c.chinese, c.chinese ? 2052 : 1033);
        usb.ClearRecords();
        // The page is rebuilt inside the loop so each case's Locale holds while the page is
        // created.
        Make(1);
        Choose(*page, kPaperWidth, c.width);
        BoxRecorder boxes;
        Click(*page, 1208);
        ExpectReceived(usb, lines(c.glyphs));
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
    // Six lines of 32 bytes for V-164, and of 26 bytes for R-160, the same size as the V22 page's
    // R-160 test.
    ASSERT_EQ(lines(15).size(), 6 * 32);
    ASSERT_EQ(lines(12).size(), 6 * 26);
    EXPECT_TRUE(com.Received().isEmpty());
}
