// The K14 page: its batch (snapshot in, bytes out, golden transcripts), its defaults, the input and
// bitmap checks while they apply, the automation panel, and the Set and print test against fake
// printers behind ptys presented as COM3 and USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK14.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/FakePrinter.h"

#include <memory>

using namespace pagetest;

namespace {

// Swaps the first occurrence of one hex sequence for another, which may be a different length.
// When the sequence is absent, EXPECT_GE fails the test and the bytes come back unchanged, so the
// later comparison still shows the full mismatch.
QByteArray Replaced(QByteArray bytes, const char* fromHex, const char* toHex)
{
    const QByteArray from = QByteArray::fromHex(fromHex);
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << fromHex;
    // replace works in place on the by-value copy, so the caller's array is never touched.
    return at < 0 ? bytes : bytes.replace(at, from.size(), QByteArray::fromHex(toHex));
}

// Binds the shared KPage fixture to this dialog, so Make, Choose and the scratch tree below all
// refer to it.
class PortableK14Page : public KPage<CDialog_PortableK14> {};

} // namespace

// --- The batch ---

TEST_F(PortableK14Page, DefaultSettingsGiveTheGoldenBatches)
{
    // The USB transcript is read once because the two locale and paper cases below are built from
    // it by patching a single item.
    const QByteArray usb = ReadFixture("k14_default_usb_2052.hex");
    // 2052 and 1033 are the locale ids; COM and USB each have their own golden transcript because
    // the batch for each port entry is compared whole.
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK14>(2052, kKCom)), Hex(ReadFixture("k14_default_com_2052.hex")));
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK14>(2052, kKUsb)), Hex(usb));
    // English locale: the language English, so the code page follows it.
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK14>(1033, kKUsb)), Hex(Replaced(usb, "1B1601", "1B1600 1B7400")));
    // The 58 mm type back on "不设置": the hidden widths still bring the item, with 0F.
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK14>(2052, kKUsb, [](CModelPage& p) { Choose(p, 1022, 0); })),
              Hex(Replaced(usb, "1B4B00", "1B4B0F")));
}

TEST_F(PortableK14Page, EachSettingGoesOutAsItsItemInTheWireOrder)
{
    const CDialog_PortableK14 page; // the batch needs no window
    // Takes the snapshot by value and returns the changed copy, so it can wrap a Snapshot(...)
    // expression inside the case list.
    const auto dated = [](PageState s, QDate date) {
        s[1275].date = date;
        return s;
    };
    // Each case gives a name, a snapshot of control ids with chosen indices (and texts where
    // needed), and the hex of the items it must produce; an empty string means no item at all.
    // Arguments follow the index in two ways: paper sensitivity 33 goes out raw as 21 hex, while
    // density index 3 and label width index 4 go out as index minus one, 02 and 03.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial not over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"only 58 mm on label paper", Snapshot(PORT_USB, {{1022, 3}}), "1B4B02"},
        {"only the hidden 80 mm: the 58 mm byte, 0F", Snapshot(PORT_USB, {{1019, 3}}), "1B4B0F"},
        {"only the hidden 44 mm", Snapshot(PORT_USB, {{1023, 1}}), "1B4B0F"},
        {"label width 736点", Snapshot(PORT_USB, {{1017, 4}}), "1B4C03"},
        {"paper sensitivity 33", Snapshot(PORT_USB, {{1014, 33}}), "1B2821"},
        {"black-mark sensitivity 1", Snapshot(PORT_USB, {{1016, 1}}), "1B3D01"},
        {"black mark on", Snapshot(PORT_USB, {{1020, 2}}), "1B2201"},
        {"print mode logistics", Snapshot(PORT_USB, {{1021, 1}}), "1B3F00"},
        {"density high", Snapshot(PORT_USB, {{1013, 3}}), "1BFD02"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"code page while the language is not English", [] {
             // Language on 2 and code page on 3. The code page combo is then disabled, so only the
             // language item is expected.
             PageState s = Snapshot(PORT_USB, {{1010, 2}, {1015, 3}});
             s[1015].enabled = false;
             return s;
         }(), "1B1601"},
        {"factory date December 2029", dated(Snapshot(PORT_USB, {{1048, 1}}), QDate(2029, 12, 1)), "1B3C03393132"},
        {"factory date May 2030", dated(Snapshot(PORT_USB, {{1048, 1}}), QDate(2030, 5, 31)), "1B3C03303035"},
        {"in the wire order",
         dated(Snapshot(PORT_COM,
                        {{1048, 1}, {1044, 1}, {1054, 4}, {1043, 1}, {1047, 1}, {1046, 1}, {1045, 1}, {1041, 1},
                         {1021, 2}, {1020, 1}, {1017, 2}, {1022, 2}, {1036, 2}, {1016, 33}, {1014, 1}, {1013, 1},
                         {1011, 2}, {1015, 1}, {1010, 1}, {1005, 8}, {1006, 1}, {1007, 1}, {1008, 0}, {1009, 0}},
                        {{1011, "9×17"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"}, {1035, "P"}, {1038, "602469"}}),
               QDate(2024, 3, 15)),
         "1B2357 1B1600 1B7400 1B2101 1BFD00 1B2801 1B3D21 1B6301 1B4B01 1B4C01 1B2200 1B3F01 1B2700 "
         "1B13014E 1B100150 1B1406363032343639 1B1B024142 1B2603 1B1C024344 1B3C03343033"},
    });
}

// --- Defaults, marking, panel ---

TEST_F(PortableK14Page, StartsWithBluetoothOnTheDateSwitchOnAndEveryOtherSettingOnNotSet)
{
    auto page = Make();
    // Asserted first, so the per-id checks do not run on a page whose port list was not built from
    // the fake devices.
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    // Index 0 is the "不设置" entry in these combos, as the item lists checked below show for three
    // of them.
    for (int id : {1005, 1010, 1011, 1013, 1014, 1015, 1016, 1017, 1019, 1020, 1021, 1022, 1023, 1036, 1041, 1043,
                   1044, 1045, 1046, 1047, 1054})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(ComboItems(*page, 1017), QStringList({"不设置", "384点", "448点", "576点", "736点"}));
    EXPECT_EQ(ComboItems(*page, 1020), QStringList({"不设置", "关", "开"}));
    EXPECT_EQ(ComboItems(*page, 1013), QStringList({"不设置", "低", "中", "高"}));
    EXPECT_EQ(page->LabelOf(1020)->text(), "黑标模式:");
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    // The single 58 mm row is shown; 80 mm, 44 mm and the print mode are not.
    EXPECT_TRUE(page->GetDlgItem(1022)->isVisibleTo(page.get()));
    for (int id : {1019, 1023, 1021})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_EQ(page->ButtonCtrl(1202)->text(), "清除走纸距离与切刀次数");
    // The automation panel: USB alone shown and ticked, its steps ticked, the settings box disabled.
    for (int id : {1290, 1297, 1305, 1295, 1296})
        EXPECT_TRUE(page->IsChecked(id)) << id;
    for (int id : {1291, 1292, 1293})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_FALSE(page->GetDlgItem(1297)->isEnabled());
    EXPECT_EQ(page->ButtonCtrl(1295)->text(), "清走纸距离");
    EXPECT_EQ(page->ButtonCtrl(1296)->text(), "打印自检");
    EXPECT_EQ(page->ButtonCtrl(2117)->text(), "当日累计");
    // These two ids are not created on this page at all, while the K38 page builds both as
    // buttons.
    EXPECT_EQ(page->GetDlgItem(1294), nullptr);
    EXPECT_EQ(page->GetDlgItem(2116), nullptr);
    // USB disables the nine serial combos; COM enables them, the details once a baud is chosen.
    Choose(*page, 1000, kKUsb);
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1000, kKCom);
    for (int id : {1001, 1002, 1003, 1004, 1005})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // Only the first five serial combos come back with COM; 1006 waits for a baud choice.
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());
}

TEST_F(PortableK14Page, UntickedOnlyTheChosenSettingAndTheFactoryDateGoOut)
{
    // Only the 58 mm paper type is chosen here; the factory-date item still follows because 1048
    // starts on "设置".
    auto page = Make();
    Choose(*page, 1000, kKUsb);
    Choose(*page, 1022, 3);
    EXPECT_EQ(page->ComboCtrl(1022)->currentText(), "标签纸");
    // value_or("") turns a refused build into an empty batch, so the comparison fails instead of
    // dereferencing an empty optional.
    EXPECT_EQ(Hex(Build(*page, page->TakeSnapshot()).value_or("")),
              Hex(Envelope(QByteArray::fromHex("1B4B02" "1B3C03343033"))));
}

TEST_F(PortableK14Page, DefaultSettingsMarkChangesAgainstTheK14Defaults)
{
    auto page = Make();
    // The first click ticks Default Settings and loads the model's values; the second click,
    // further down, unticks it.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K14");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K14 BT Printer");
    EXPECT_EQ(page->ComboCtrl(1022)->currentText(), "普通纸");
    EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "中");
    Choose(*page, 1020, 2);
    Type(*page, 1029, "K38 BT Printer");
    // A control turns red while its value differs from the loaded defaults, and setting it back
    // clears the mark.
    EXPECT_TRUE(Red(page->GetDlgItem(1020)));
    EXPECT_TRUE(Red(page->GetDlgItem(1029)));
    Choose(*page, 1020, 1);
    Type(*page, 1029, "K14 BT Printer");
    EXPECT_FALSE(Red(page->GetDlgItem(1020)));
    EXPECT_FALSE(Red(page->GetDlgItem(1029)));
    // Unticked: every setting back on "不设置" but the date, the Bluetooth block still on.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1022), 0);
    EXPECT_EQ(page->IndexOf(1048), 1);
    // Index 0 of 1042 is "开启", so the Bluetooth block stays on after the reset.
    EXPECT_EQ(page->IndexOf(1042), 0);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "");
}

TEST_F(PortableK14Page, BitmapsWiderThan832DotsAreRefusedOnlyWhileTheChecksApplyColourAlways)
{
    auto page = Make();
    // skip is written to m_bSkipValidation before each case: the width limit applies only with the
    // flag at 0, while an 8-bit image is refused either way.
    const struct {
        int width;
        int bits;
        int skip;
        int refusal; // string id, 0: passes
    } cases[] = {
        {832, 1, 0, 0},
        {833, 1, 0, sid::BitmapTooWide},
        {833, 1, 1, 0},
        {64, 8, 1, sid::BitmapNotMonochrome},
        {64, 8, 0, sid::BitmapNotMonochrome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.bits << " " << c.skip);
        // Set on every pass because the flag is global application state and the previous case may
        // have changed it.
        theApp.m_bSkipValidation = c.skip;
        testbmp::Shape shape;
        shape.width = c.width;
        shape.bitCount = static_cast<uint16_t>(c.bits);
        if (c.bits == 8)
            shape.palette.assign(256, testbmp::kWhite);
        // Width and depth in the name give each case its own scratch file.
        const QString path = tree.ScratchPath(QStringLiteral("logo%1_%2.bmp").arg(c.width).arg(c.bits));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        // Created per case, so its recorded texts hold only the boxes raised by this one check.
        BoxRecorder boxes;
        EXPECT_EQ(page->CheckBitmapForDownload(path, true), c.refusal == 0);
        EXPECT_EQ(boxes.Texts(), c.refusal == 0 ? QStringList() : QStringList({platform::LoadStringId(c.refusal)}));
    }
}

// --- Set and print test against fake printers ---

namespace {

class PortableK14Timed : public KPageTimed<CDialog_PortableK14> {};

} // namespace

TEST_F(PortableK14Timed, SetOverComWritesTheDefaultsOnceAfterThePause)
{
    ExpectDefaultsSetOverCom("k14_default_com_2052.hex");
}

TEST_F(PortableK14Timed, ModelOf17BytesStopsTheSetOnlyWhileTheChecksApply)
{
    // With the checks on, 17 characters in the printer type is over the limit that 16 characters
    // pass in the K49 input checks, so the Set stops at the box.
    theApp.m_bSkipValidation = 0;
    Make(kKCom);
    // Choosing 1044 puts the printer-type text from 1028 into the batch.
    Choose(*page, 1044, 1);
    Type(*page, 1028, "ABCDEFGHIJKLMNOPQ");
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PrinterTypeLength)}));
        // No job is left running, and the fake COM printer receives nothing within 200 ms.
        ExpectIdle(*page);
        EXPECT_FALSE(com.WaitForReceived(1, 200));
    }
    // With the checks bypassed, as shipped, the text goes out as typed.
    theApp.m_bSkipValidation = 1;
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // The item is 1B1C, then the length byte 11 hex (17), then the text as typed, then the
    // factory-date item that 1048 adds by default.
    ExpectReceived(com, Envelope(QByteArray::fromHex("1B1C11") + "ABCDEFGHIJKLMNOPQ" + QByteArray::fromHex("1B3C03343033")));
}

TEST_F(PortableK14Timed, TextsThatDoNotFitTheBatchSendNothingWhateverTheBypassFlagSays)
{
    // m_bSkipValidation is left as it is here. The oversized texts make Build itself fail, and
    // that refusal must stop the Set whatever the flag holds.
    Make(kKCom);
    Choose(*page, 1043, 1);
    Type(*page, 1027, QString(200, 'M'));
    Choose(*page, 1044, 1);
    Type(*page, 1028, QString(200, 'K'));
    QString why;
    // why receives the refusal text that the Set path must show word for word.
    ASSERT_FALSE(Build(*page, page->TakeSnapshot(), &why).has_value());
    ASSERT_FALSE(why.isEmpty());
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({why}));
    ExpectIdle(*page);
    EXPECT_FALSE(com.WaitForReceived(1, 200));
}

TEST_F(PortableK14Timed, PrintTestSends34ByteLinesWithTheLogoOffComOnly)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test58.bmp)");
    // count is typed into the copies edit, and pages is how many numbered test pages must follow
    // the lines; a count that is not a number gives none.
    const struct {
        int entry;
        const char* count;
        int pages;
    } cases[] = {
        {kKUsb, "2", 2},
        {kKCom, "1", 1},  // no logo over COM
        {kKUsb, "abc", 0}, // not a number: lines and logo, no page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.count);
        ExpectPrintTest(c.entry, -1, 32, c.count, c.pages);
    }
    // Removed after the loop, so other tests never find the logo.
    QFile::remove(logoPath);
}
