// The QV-K47 page: its batch (snapshot in, bytes out, golden transcripts), the K71 set in one
// layout with the template's e-ink group kept out of sight and out of the batch, the work-mode
// presets, the customer's defaults, and the Set and print test against a fake printer behind a pty
// presented as USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK49.h"
#include "pages/portable_label_k/CDialog_PortableK71.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/FakePrinter.h"

using namespace pagetest;

namespace {

using K49 = CDialog_PortableK49;

// The template's e-ink group: created, but hidden, disabled and never read into the batch.
constexpr int kEinkIds[] = {1018, 1039, 1040, 1051, 1052};

// The page lists the USB printer alone.
QByteArray K49Defaults(int lcid, std::function<void(CModelPage&)> after = {})
{
    // With one entry, entry 0 is the USB printer, and after runs once the defaults are in place.
    return DefaultSettingsBatch<K49>({.lcid = lcid, .entry = 0, .entries = 1, .portKind = PORT_USB, .after = after});
}

// A snapshot with the e-ink line filled in as the K71 page would send it.
PageState WithEink(PageState s)
{
    // Non-empty values on every e-ink field, so any batch that read them would show extra bytes.
    s[1018].index = 1;
    s[1039].text = "0";
    s[1040].text = "300";
    s[1051].text = "20";
    s[1052].text = "AB";
    return s;
}

class PortableK49Page : public KPage<K49> {
protected:
    // isVisibleTo(&page) asks whether the control would show with the page, so it answers without
    // showing a window.
    static bool Shown(const CModelPage& page, int id) { return page.GetDlgItem(id)->isVisibleTo(&page); }
};

} // namespace

// --- The batch ---

TEST_F(PortableK49Page, DefaultSettingsGiveTheGoldenBatchesAfterThePause)
{
    EXPECT_EQ(Hex(K49Defaults(2052)), Hex(ReadFixture("k49_default_usb_2052.hex")));
    EXPECT_EQ(Hex(K49Defaults(1033)), Hex(ReadFixture("k49_default_usb_1033.hex")));
    const K49 page;
    // The auto-shutdown item 1054 brings a 3000 pause before the batch; density alone brings none.
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1054, 1}})), 3000);
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1013, 2}})), 0);

    // The neutral edition leaves the manufacturer out.
    theApp.m_bNeutralEdition = 1;
    QByteArray neutral = ReadFixture("k49_default_usb_2052.hex");
    // The manufacturer item is nine bytes: three header bytes, then six text bytes.
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "BRAXEN")), 9);
    EXPECT_EQ(Hex(K49Defaults(2052)), Hex(neutral));
}

TEST_F(PortableK49Page, EachSettingGoesOutInThePagesWireOrderAndTheEinkLineNever)
{
    const K49 page; // the batch needs no window
    // The mark width goes out as its low byte: 300 is 012C hex, so 2C, and 40 is 28 hex.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"e-ink line set: not sent", WithEink(Snapshot(PORT_USB, {})), ""},
        {"work mode 国脉邮递 with its preset", Snapshot(PORT_USB, {{1049, 5}, {1050, CDialog_PortableK71::WorkModeOffset(5)}}),
         "1BA004 1BA111"},
        {"font 16×32（雅黑）", Snapshot(PORT_USB, {{1011, 5}}, {{1011, "16×32（雅黑）"}}), "1B2107"},
        {"58 mm 标签纸 alone", Snapshot(PORT_USB, {{1022, 3}}), "1B4B0F020F"},
        {"mark width 300: its low byte", Snapshot(PORT_USB, {{1053, 1}}, {{1037, "300"}}), "1B752C"},
        {"black-mark side 反面, left/right 左边", Snapshot(PORT_USB, {{1020, 2}, {1055, 2}}), "1B7301 1B1701"},
        {"everything, in the wire order",
         WithEink(WithDate(Snapshot(PORT_USB,
                                    {{1053, 1}, {1055, 2}, {1050, 1}, {1049, 1}, {1012, 2}, {1048, 1}, {1044, 1},
                                     {1054, 2}, {1043, 1}, {1047, 1}, {1046, 1}, {1045, 1}, {1041, 1}, {1024, 2},
                                     {1021, 1}, {1020, 2}, {1017, 2}, {1022, 3}, {1036, 2}, {1016, 1}, {1014, 33},
                                     {1013, 5}, {1011, 2}, {1015, 1}, {1010, 1}},
                                    {{1011, "9×17"}, {1037, "40"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"},
                                     {1035, "P"}, {1038, "602469"}}))),
         "1B1600 1B7400 1B2101 1BFD04 1B2821 1B3D01 1B6301 1B4B0F020F 1B4C01 1B7301 1B3F00 1B9101 1B2700 "
         "1B13014E 1B100150 1B1406363032343639 1B1B024142 1B2601 1B1C024344 1B3C03343033 1B2A01 1BA000 1BA100 "
         "1B1701 1B7528"},
    });
}

TEST_F(PortableK49Page, InputChecksBluetoothFirstAndNoEinkCheck)
{
    const K49 page;
    // Each case gives choices, texts and the refusal ids expected, in order. Each broken text is
    // one step past the kept one: 21 letters against 17 for the name, 17 against 16 for the
    // printer type, and five digits against six for the class. The first case has a broken e-ink
    // line and still expects no refusal.
    ExpectInputChecks(page, {
        {"all within, e-ink line broken", {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}, {1018, 1}},
         {{1029, "QV-K47 BT Printer"}, {1035, "5807"}, {1038, "602469"}, {1027, "BRAXEN"}, {1028, "ABCDEFGHIJKLMNOP"},
          {1039, "5"}, {1040, ""}, {1052, ""}},
         {}},
        {"every rule broken", {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}},
         {{1029, "ABCDEFGHIJKLMNOPQRSTU"}, {1035, "12345678901"}, {1038, "60246"}, {1027, ""},
          {1028, "ABCDEFGHIJKLMNOPQ"}},
         {sid::BtNameLength, sid::BtPasswordLength, sid::BtDeviceTypeLength, sid::ManufacturerLength,
          sid::PrinterTypeLength}},
    });
}

// --- Start-up, defaults and presets ---

TEST_F(PortableK49Page, StartsOnUsbInOneLayoutWithoutModelChooserLabelTestOrEinkGroup)
{
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
    for (int id : {1025, 1026, 1056, 1057, 1058, 1059, 1209, 1346, 1347, 1366, 1367, 1332, 1203})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    for (int id : kEinkIds) {
        // Asserted before the dereferences below, since these ids must exist even though they stay
        // out of sight.
        ASSERT_NE(page->GetDlgItem(id), nullptr) << id;
        EXPECT_FALSE(Shown(*page, id)) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->IndexOf(1018), 0);
    // With USB as the only port, the serial combos are both hidden and disabled.
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}) {
        EXPECT_FALSE(Shown(*page, id)) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "80mm");
    EXPECT_EQ(ComboItems(*page, 1304), QStringList({"80mm", "58mm"}));
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    EXPECT_EQ(ComboItems(*page, 1011).last(), "16×32（雅黑）");
    EXPECT_TRUE(Shown(*page, 1202)); // the production edition
    for (int id : {1023, 1335})
        EXPECT_FALSE(Shown(*page, id)) << id;
}

TEST_F(PortableK49Page, DefaultsAreTheCustomersAndTheNeutralEditionLeavesTheManufacturer)
{
    for (const bool neutral : {false, true}) {
        SCOPED_TRACE(neutral);
        // Set on each pass, so the second pass builds its page with the neutral edition on.
        theApp.m_bNeutralEdition = neutral;
        auto page = Make();
        Click(*page, 1181);
        EXPECT_EQ(page->ComboCtrl(1043)->currentText(), neutral ? "不设置" : "设置");
        EXPECT_EQ(page->EditCtrl(1027)->text(), neutral ? "" : "BRAXEN");
        EXPECT_EQ(page->EditCtrl(1028)->text(), "QV-K47");
        EXPECT_EQ(page->EditCtrl(1029)->text(), "QV-K47 BT Printer");
        EXPECT_EQ(page->EditCtrl(1037)->text(), "40");
        // nullptr in place of the English text, since this page has only the Chinese layout.
        ExpectShown(*page, true, {{1012, "禁止", nullptr}, {1055, "右边", nullptr}, {1024, "斑马", nullptr},
                                  {1011, "12×24", nullptr}, {1019, "普通纸", nullptr}, {1017, "576点(72mm)", nullptr}});
        // Unticked, everything goes back to "不设置" but the factory date.
        Click(*page, 1181);
        for (int id : {1012, 1055, 1024, 1043, 1044, 1045, 1053})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
        EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    }
}

TEST_F(PortableK49Page, BluetoothClassGoesOutOnlyAfterItsSwitchIsSetByHand)
{
    auto page = Make();
    Click(*page, 1181);
    // 1B14, the length byte 06, then the six characters of the 1038 text.
    const QByteArray classItem = QByteArray::fromHex("1B1406363032343639");
    // The defaults fill the class text but leave 1047 unset, so the item stays out until 1047 is
    // chosen by hand.
    EXPECT_FALSE(Build(*page, page->TakeSnapshot()).value_or("").contains(classItem));
    Choose(*page, 1047, 1);
    EXPECT_TRUE(Red(page->GetDlgItem(1047)));
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(classItem));
}

TEST_F(PortableK49Page, WorkModePresetsTheOffsetWithoutMarkingIt)
{
    auto page = Make();
    Click(*page, 1181);
    Choose(*page, 1049, 5); // "国脉邮递"
    EXPECT_EQ(page->ComboCtrl(1050)->currentText(), "9");
    EXPECT_TRUE(Shown(*page, 1335));
    EXPECT_TRUE(Red(page->GetDlgItem(1049)));
    EXPECT_FALSE(Red(page->GetDlgItem(1050)));
    // The preset fills the offset without counting it as chosen, yet the batch still carries its
    // item alongside the work mode.
    EXPECT_FALSE(page->IsChosen(1050));
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray::fromHex("1BA0041BA111")));
    Choose(*page, 1049, 2); // "通用快递": no preset
    // A mode without a preset puts the offset back on index 0.
    EXPECT_EQ(page->IndexOf(1050), 0);
    // Loading the defaults puts the work mode back on "不设置" and hides the note.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1049), 0);
    EXPECT_FALSE(Shown(*page, 1335));
}

TEST_F(PortableK49Page, BitmapsUpTo576DotsWide)
{
    auto page = Make();
    ExpectBitmapWidthLimit(*page, 576);
}

// --- Set and print test against a fake printer ---

namespace {

class PortableK49Timed : public KPageTimed<K49> {
protected:
    // Only USB1 is listed, so the timed helpers use the single USB entry.
    PortableK49Timed() { entries = {"USB1"}; }
};

} // namespace

TEST_F(PortableK49Timed, SetOverUsbWritesTheDefaultsAfterThePause)
{
    ExpectDefaultsSet(0, "k49_default_usb_2052.hex");
}

TEST_F(PortableK49Timed, PrintTestByPaperWidthSendsTheLinesTheLogoAndNumberedPages)
{
    // Both runs use entry 0, the USB printer: a count of "2" expects two numbered pages with
    // 32-column lines, and a count of "1" expects one page with 48-column lines.
    ExpectPrintTests({{0, 1, 32, "2", 2}, {0, -1, 48, "1", 1}});
}
