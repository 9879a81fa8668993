// The K83 page: its batch (snapshot in, bytes out, golden transcripts), its five paper widths with
// their types and gaps, its defaults, marking and automation panel, and the Set and the print test
// by paper width against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK83.h"
#include "tests/support/FakePrinter.h"

#include <QListWidget>

#include <memory>
#include <tuple>
#include <utility>

using namespace pagetest;

namespace {

// An empty subclass gives the batch, default and panel tests their own fixture name over the KPage
// helpers for CDialog_PortableK83.
class PortableK83Page : public KPage<CDialog_PortableK83> {};

} // namespace

// --- The batch ---

TEST_F(PortableK83Page, DefaultSettingsGiveTheGoldenBatches)
{
    // The USB golden is kept, because the neutral-edition expectation below is cut out of it.
    const QByteArray usb = ReadFixture("k83_default_usb_1033.hex");
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK83>(1033, kKUsb)), Hex(usb));
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK83>(1033, kKCom)), Hex(ReadFixture("k83_default_com_1033.hex")));

    // The neutral edition leaves the manufacturer out.
    theApp.m_bNeutralEdition = 1;
    QByteArray neutral = usb;
    // The manufacturer item is the 3-byte header 1B 1B 06 plus the 6 bytes of "Verano", so
    // removing 9 bytes from where it starts drops exactly that item and leaves the rest of the
    // golden batch in order.
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "Verano")), 9);
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK83>(1033, kKUsb)), Hex(neutral));
}

TEST_F(PortableK83Page, EachSettingGoesOutAsItsItemInTheWireOrder)
{
    // A const page is enough: ExpectItems and PauseOf only turn snapshots into bytes and never
    // show the dialog.
    const CDialog_PortableK83 page; // the batch needs no window
    // Pins control 1275 to a fixed date, so the wire-order case does not depend on the day the
    // test runs.
    const auto dated = [](PageState s) {
        s[1275].date = QDate(2024, 3, 15);
        return s;
    };
    // Each case is a name, a snapshot and the expected items as hex; an empty string means nothing
    // goes out. For example, a baud rate chosen while USB is the port is dropped, because serial
    // items are only sent over COM.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial not over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"19200, EVEN, 7, XON/XOFF, ignore", Snapshot(PORT_COM, {{1005, 5}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 0}}),
         "1B2304"},
        {"only 80 mm on label paper", Snapshot(PORT_USB, {{1019, 3}}), "1B4B0F0F020F0F"},
        {"112 mm black mark, 44 mm plain", Snapshot(PORT_USB, {{1025, 2}, {1023, 1}}), "1B4B010F0F0F00"},
        {"only the 44 mm gap on 10", Snapshot(PORT_USB, {{1049, 10}}), "1B670F0F0F0F09"},
        {"100 mm gap 1, 58 mm gap 7", Snapshot(PORT_USB, {{1037, 1}, {1040, 7}}), "1B670F000F060F"},
        {"paper sensitivity 33", Snapshot(PORT_USB, {{1014, 33}}), "1B2821"},
        {"black-mark sensitivity 1", Snapshot(PORT_USB, {{1016, 1}}), "1B3D01"},
        {"black-mark position reverse", Snapshot(PORT_USB, {{1020, 2}}), "1B1701"},
        {"label width 1536 dots", Snapshot(PORT_USB, {{1017, 4}}), "1B4C03"},
        {"print mode logistics", Snapshot(PORT_USB, {{1021, 1}}), "1B3F00"},
        {"density 5", Snapshot(PORT_USB, {{1013, 5}}), "1BFD04"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"简体中文 with a code page still showing", [] {
             // The code page is chosen but disabled, so only the language item 1B1601 goes out and
             // the code-page item is left out.
             PageState s = Snapshot(PORT_USB, {{1010, 2}, {1015, 3}});
             s[1015].enabled = false;
             return s;
         }(), "1B1601"},
        {"in the wire order",
         dated(Snapshot(PORT_COM,
                        {{1048, 1}, {1044, 1}, {1054, 3}, {1043, 1}, {1047, 1}, {1046, 1}, {1045, 1}, {1041, 1},
                         {1021, 2}, {1020, 1}, {1017, 2}, {1049, 2}, {1026, 3}, {1022, 3}, {1024, 2}, {1036, 2},
                         {1016, 33}, {1014, 1}, {1013, 1}, {1011, 2}, {1015, 1}, {1010, 1}, {1005, 8}, {1006, 1},
                         {1007, 1}, {1008, 0}, {1009, 0}},
                        {{1011, "9×17"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"}, {1035, "P"}, {1038, "602469"}})),
         "1B2357 1B1600 1B7400 1B2101 1BFD00 1B2801 1B3D21 1B6301 1B4B0F010F020F 1B67020F0F0F01 1B4C01 1B1700 "
         "1B3F01 1B2700 1B13014E 1B100150 1B1406363032343639 1B1B024142 1B2602 1B1C024344 1B3C03343033"},
    });
    // Only the auto power-off waits, 3000 ms before the batch is written.
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1054, 1}})), 3000);
    // Other settings (a gap and the density) add no pause; only the auto power-off item gives the
    // 3000 ms wait.
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1026, 4}, {1013, 2}})), 0);
}

// --- Defaults, marking, panel ---

TEST_F(PortableK83Page, StartsWithBluetoothOnTheDateSwitchOnAndEveryOtherSettingOnNotSet)
{
    // The page offers exactly the two ptys of the fixture, COM3 first.
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(ComboItems(*page, 1304), QStringList({"112mm", "100mm", "80mm", "58mm", "44mm"}));
    // The print-test width starts on its second item, 100 mm.
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "100mm");
    // Item 0 of each of these combos is "不设置", so none of them is chosen when the page opens.
    for (int id : {1005, 1010, 1011, 1013, 1014, 1015, 1016, 1017, 1020, 1021, 1025, 1024, 1019, 1022, 1023, 1026,
                   1037, 1039, 1040, 1049, 1036, 1041, 1043, 1044, 1045, 1046, 1047, 1054})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(ComboItems(*page, 1011), QStringList({"不设置", "12×24", "9×17", "8×16"}));
    EXPECT_EQ(ComboItems(*page, 1026), QStringList({"不设置", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(ComboItems(*page, 1017),
              QStringList({"不设置", "576点(72mm)", "704点(88mm)", "960点(120mm)", "1536点(192mm)"}));
    EXPECT_EQ(ComboItems(*page, 1020), QStringList({"不设置", "正面", "反面"}));
    // The code-page row gets a 200-pixel drop-down list.
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    // Five paper types and five gaps, all shown, 112 mm first.
    const std::tuple<int, int, const char*> widths[] = {
        {1025, 1026, "112mm:"}, {1024, 1037, "100mm:"}, {1019, 1039, "80mm:"}, {1022, 1040, "58mm:"}, {1023, 1049, "44mm:"},
    };
    // Each width's paper-type combo and gap combo carry the same label, in the order 112 mm down
    // to 44 mm.
    for (const auto& [type, gap, label] : widths) {
        EXPECT_TRUE(page->GetDlgItem(type)->isVisibleTo(page.get())) << type;
        EXPECT_TRUE(page->GetDlgItem(gap)->isVisibleTo(page.get())) << gap;
        EXPECT_EQ(page->LabelOf(type)->text(), label);
        EXPECT_EQ(page->LabelOf(gap)->text(), label);
    }
    for (int id : {1020, 1021})
        EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_EQ(page->ButtonCtrl(1202)->text(), "清除走纸距离与切刀次数");
    // The automation panel: USB alone shown and ticked, its steps ticked, the settings box disabled.
    for (int id : {1290, 1296, 1294, 1295, 1305})
        EXPECT_TRUE(page->IsChecked(id)) << id;
    // Only the USB choice of the automation panel is shown; these three are hidden.
    for (int id : {1291, 1292, 1293})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    // The settings step stays ticked but cannot be unticked.
    EXPECT_FALSE(page->GetDlgItem(1296)->isEnabled());
    EXPECT_EQ(page->ButtonCtrl(1296)->text(), "设置");
    EXPECT_EQ(page->ButtonCtrl(2116)->text(), "当日累计");
}

TEST_F(PortableK83Page, DefaultSettingsLoadK83sValuesMarkAgainstThemAndResetThePanelEachTime)
{
    auto page = Make();
    // An automation panel that has been used.
    page->SetCheck(1305, false);
    page->SetWindowText(1321, "成功7台");
    page->ListCtrl(1282)->addItem("line");
    Choose(*page, 1304, 4);
    // The width of the print test is not a setting, so choosing it does not mark it as chosen.
    EXPECT_FALSE(page->IsChosen(1304));

    // Ticking the defaults box loads the K83 values and also clears the panel: its tick, its
    // counter text, its list and the width.
    Click(*page, 1181);
    EXPECT_TRUE(page->IsChecked(1305));
    EXPECT_EQ(page->StaticCtrl(1321)->text(), "成功0台");
    EXPECT_EQ(page->ListCtrl(1282)->count(), 0);
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "100mm");
    const std::pair<int, const char*> defaults[] = {
        {1025, "普通纸"}, {1023, "普通纸"},   {1026, "4"},           {1049, "4"},        {1013, "2"},
        {1020, "正面"},   {1021, "标准模式"}, {1017, "576点(72mm)"}, {1010, "简体中文"},
    };
    for (const auto& [id, shown] : defaults)
        EXPECT_EQ(page->ComboCtrl(id)->currentText(), shown) << id;
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K83");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K83 BT Printer");
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");

    Choose(*page, 1040, 7);
    Choose(*page, 1024, 3);
    Choose(*page, 1304, 0);
    // The red mark shows a value that differs from the loaded default; the width combo is never
    // marked.
    EXPECT_TRUE(Red(page->GetDlgItem(1040)));
    EXPECT_TRUE(Red(page->GetDlgItem(1024)));
    EXPECT_FALSE(Red(page->GetDlgItem(1304)));
    Choose(*page, 1040, 4);
    // Gap 1040 back on item 4, the default gap "4", so the red mark clears.
    EXPECT_FALSE(Red(page->GetDlgItem(1040)));
    // The width of the print test is not a setting: it never goes out.
    const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or("");
    // Each type or gap byte is the combo item minus one, in the order 112, 100, 80, 58, 44 mm,
    // with 0F for not set. For example, 100 mm on item 3 gives 02, and gap item 4 gives 03.
    // Nothing from combo 1304 appears.
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B4B00020000001B670303030303")));

    // Unticked: every setting back on "不设置" but the date; the Bluetooth switch stays on.
    Click(*page, 1181);
    // Unticking clears every setting, but the factory date stays on item 1 ("设置") and the
    // Bluetooth switch stays on item 0 ("开启").
    EXPECT_EQ(page->IndexOf(1024), 0);
    EXPECT_EQ(page->IndexOf(1040), 0);
    EXPECT_EQ(page->IndexOf(1048), 1);
    EXPECT_EQ(page->IndexOf(1042), 0);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
}

TEST_F(PortableK83Page, UntickedOnlyTheChosenPaperTypeAndTheFactoryDateGoOut)
{
    auto page = Make();
    Choose(*page, 1000, kKUsb);
    // Item 3 of the 80 mm type is label paper; it becomes 02 in the third position of the 1B4B
    // item.
    Choose(*page, 1019, 3);
    EXPECT_EQ(page->ComboCtrl(1019)->currentText(), "标签纸");
    // With the defaults unticked, only that type item and the factory-date item go out, inside the
    // usual envelope.
    EXPECT_EQ(Hex(Build(*page, page->TakeSnapshot()).value_or("")),
              Hex(Envelope(QByteArray::fromHex("1B4B0F0F020F0F" "1B3C03343033"))));
}

TEST_F(PortableK83Page, BitmapsWiderThan832DotsAreRefusedWhileTheChecksApply)
{
    auto page = Make();
    // 832 dots is the widest bitmap K83 accepts.
    ExpectBitmapWidthLimit(*page, 832);
}

// --- Set and print test against fake printers ---

namespace {

// The timed fixture puts fake printers behind the COM3 and USB1 ptys, so Set and the print test
// really write bytes.
class PortableK83Timed : public KPageTimed<CDialog_PortableK83> {};

} // namespace

TEST_F(PortableK83Timed, SetOverComWritesTheDefaultsOnceAfterThePause)
{
    // The English locale object applies for the whole test, while the COM defaults are written.
    const Locale english{true, 1033};
    ExpectDefaultsSetOverCom("k83_default_com_1033.hex");
}

TEST_F(PortableK83Timed, UnchangedPageWithoutDefaultsHasNothingToSend)
{
    Make(kKCom);
    // The factory date counts as not chosen even though it shows "设置", so Set finds no item to
    // send.
    EXPECT_EQ(page->IndexOf(1048), 1); // the factory date shows "设置" and still counts as nothing chosen
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    ExpectIdle(*page);
    // No byte may reach the COM printer within 200 ms.
    EXPECT_FALSE(com.WaitForReceived(1, 200));
}

TEST_F(PortableK83Timed, PrintTestLinesFollowThePaperWidthWithTheLogoOffComOnly)
{
    // The logo file is removed again at the end of the test.
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test100.bmp)");
    const struct {
        int entry;
        // Column counts are two less than the line length in bytes noted on each case, for example
        // 68 columns for 70-byte lines on 112 mm.
        int width; // item of 1304 (-1: untouched)
        int columns;
        const char* count;
        int pages;
    } cases[] = {
        {kKUsb, 0, 68, "1", 1}, // "112mm": 70-byte lines
        {kKUsb, 1, 66, "2", 2}, // "100mm": 68
        {kKUsb, 2, 48, "1", 1}, // "80mm": 50
        {kKUsb, 3, 32, "1", 1}, // "58mm": 34
        {kKUsb, 4, 12, "1", 1}, // "44mm": 14
        {kKCom, 4, 12, "1", 1}, // no logo over COM
        {kKUsb, -1, 66, "0", 0}, // "100mm" as the page starts; lines and logo, no page
    };
    for (const auto& c : cases) {
        // The trace names the port entry, the width item and the count for each failing case.
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.width << " " << c.count);
        ExpectPrintTest(c.entry, c.width, c.columns, c.count, c.pages);
    }
    // Removes the logo written at the start so later tests do not see it.
    QFile::remove(logoPath);
}
