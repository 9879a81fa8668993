// The K60 page: its batch (snapshot in, bytes out, golden transcripts), its defaults by model,
// the work-mode note, the marking, and the Set and print test against fake printers behind ptys
// presented as COM3 and USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK60.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QPalette>

#include <memory>

using namespace pagetest;

namespace {

// Port entry indices of the K page list: 0 is COM3 and 1 is USB1, as the note below and the port
// assertions in the tests show.
constexpr int kCom = kKCom;
constexpr int kUsb = kKUsb;

// Entry 0 COM3, entry 1 USB1 (a K page lists no parallel port and no NET).
QByteArray K60Defaults(int lcid, int entry, std::function<void(CModelPage&)> after = {})
{
    // Builds the Default Settings batch for the UI language id and port entry given; `after` runs
    // on the page before the batch is taken, so a test can change a control first, as the
    // Bluetooth-off test does.
    return KDefaults<CDialog_PortableK60>(lcid, entry, std::move(after));
}

class PortableK60Page : public KPage<CDialog_PortableK60> {};

} // namespace

// --- The batch ---

TEST_F(PortableK60Page, DefaultSettingsGiveTheGoldenBatches)
{
    // Three goldens are compared: the Chinese UI (2052) over COM and over USB, and the English UI
    // (1033) over USB. The bytes therefore depend on both the port and the language.
    EXPECT_EQ(Hex(K60Defaults(2052, kCom)), Hex(ReadFixture("k60_default_com_2052.hex")));
    EXPECT_EQ(Hex(K60Defaults(2052, kUsb)), Hex(ReadFixture("k60_default_usb_2052.hex")));
    EXPECT_EQ(Hex(K60Defaults(1033, kUsb)), Hex(ReadFixture("k60_default_usb_1033.hex")));

    // The neutral edition leaves the manufacturer out.
    theApp.m_bNeutralEdition = 1;
    // The neutral batch is built from the USB golden, because it should differ from it by a single
    // item.
    QByteArray neutral = ReadFixture("k60_default_usb_2052.hex");
    // The manufacturer item is 9 bytes long: the three header bytes 1B 1B 06 and the six bytes of
    // the name. Removing exactly those bytes must give the neutral batch.
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "Verano")), 9);
    EXPECT_EQ(Hex(K60Defaults(2052, kUsb)), Hex(neutral));
}

TEST_F(PortableK60Page, AutoPowerOffWaitsBeforeTheBatchAndNothingElseDoes)
{
    const CDialog_PortableK60 page;
    // Only the auto power-off switch (1054) differs between the two snapshots. Index 1 makes the
    // batch wait 3000 ms before it goes out, and index 0 gives no pause, with density chosen in
    // both.
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1054, 1}, {1013, 2}})), 3000);
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1054, 0}, {1013, 2}})), 0);
}

TEST_F(PortableK60Page, EachSettingGoesOutAsItsItemInTheWireOrder)
{
    const CDialog_PortableK60 page; // the batch needs no window
    // Each case is a name, a snapshot and the expected items in hex; the spaces are only for
    // reading. Most chosen indexes go out one lower: density 5 sends 04, work mode 31 sends 1E,
    // CPCL 3 sends 02 and offset 20 sends 13. The sensitivities send the index itself, so 33 goes
    // out as 21 and 16 as 10.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial not over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"only 80 mm on label paper", Snapshot(PORT_USB, {{1019, 3}}), "1B4B020F0F"},
        {"only 58 mm; 44 mm hidden stays 0F", Snapshot(PORT_USB, {{1022, 2}, {1023, 1}}), "1B4B0F010F"},
        {"paper sensitivity 16", Snapshot(PORT_USB, {{1014, 16}}), "1B2810"},
        {"black-mark sensitivity 33", Snapshot(PORT_USB, {{1016, 33}}), "1B3D21"},
        {"font 12×24（雅黑）", Snapshot(PORT_USB, {{1011, 4}}, {{1011, "12×24（雅黑）"}}), "1B2108"},
        {"font 16×32（雅黑）", Snapshot(PORT_USB, {{1011, 5}}, {{1011, "16×32（雅黑）"}}), "1B2107"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"label width 1536点(192mm)", Snapshot(PORT_USB, {{1017, 4}}), "1B4C03"},
        {"offset 10", Snapshot(PORT_USB, {{1050, 20}}), "1BA113"},
        {"work mode 方舟速递", Snapshot(PORT_USB, {{1049, 31}}), "1BA01E"},
        {"CPCL 斑马", Snapshot(PORT_USB, {{1024, 1}}), "1B9100"},
        {"CPCL 昊通", Snapshot(PORT_USB, {{1024, 3}}), "1B9102"},
        {"black-mark position hidden: never sent", Snapshot(PORT_USB, {{1020, 2}}), ""},
        {"code page while the language is not English", [] {
             // With the language at index 2 the code page combo is disabled. Only the language
             // item 1B1601 goes out, even though the code page still holds index 3.
             PageState s = Snapshot(PORT_USB, {{1010, 2}, {1015, 3}});
             s[1015].enabled = false;
             return s;
         }(), "1B1601"},
        {"auto power-off 30 minutes", Snapshot(PORT_USB, {{1054, 4}}), "1B2603"},
        {"in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1050, 1}, {1049, 1}, {1048, 1}, {1044, 1}, {1054, 2}, {1043, 1}, {1047, 1}, {1046, 1},
                            {1045, 1}, {1041, 1}, {1024, 2}, {1021, 1}, {1017, 2}, {1022, 3}, {1036, 2}, {1016, 1},
                            {1014, 33}, {1013, 5}, {1011, 2}, {1015, 1}, {1010, 1}, {1005, 1}, {1006, 1}, {1007, 0},
                            {1008, 0}, {1009, 0}},
                           {{1011, "9×17"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"}, {1035, "P"}, {1038, "602469"}})),
         "1B2340 1B1600 1B7400 1B2101 1BFD04 1B2821 1B3D01 1B6301 1B4B0F020F 1B4C01 1B3F00 1B9101 1B2700 "
         "1B13014E 1B100150 1B1406363032343639 1B1B024142 1B2601 1B1C024344 1B3C03343033 1BA000 1BA100"},
    });
}

TEST_F(PortableK60Page, InputChecksFollowTheKSeriesLimits)
{
    const CDialog_PortableK60 page;
    // Each case lists switch indexes, edit texts and the message ids expected, in the order the
    // page reports them; an empty list means every check passes. The model text allows 16 bytes,
    // so 17 letters fail, but only while its switch (1044) is on.
    ExpectInputChecks(page, {
        {"all within", {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}},
         {{1029, "K60 BT Printer"}, {1035, "5807"}, {1038, "602469"}, {1027, "Verano"}, {1028, "ABCDEFGHIJKLMNOP"}},
         {}},
        {"model of 17 bytes", {{1044, 1}}, {{1028, "ABCDEFGHIJKLMNOPQ"}}, {sid::PrinterTypeLength}},
        {"switched off: not checked", {}, {{1028, "ABCDEFGHIJKLMNOPQ"}, {1029, ""}}, {}},
        // Bluetooth first, then manufacturer and model, as the operator reads them.
        {"every rule broken", {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}},
         {{1029, "ABCDEFGHIJKLMNOPQRSTU"}, {1035, "12345678901"}, {1038, "60246"}, {1027, ""}, {1028, ""}},
         {sid::BtNameLength, sid::BtPasswordLength, sid::BtDeviceTypeLength, sid::ManufacturerLength,
          sid::PrinterTypeLength}},
    });
}

// --- Defaults, model, note and marking ---

TEST_F(PortableK60Page, StartsWithBluetoothOnAndEverySettingOnNotSet)
{
    auto page = Make();
    // ASSERT stops the test here, because the later checks choose ports by these two entry
    // indices.
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->ComboCtrl(1025)->currentText(), "K60");
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "80mm");
    // Every setting combo starts at index 0, the not-set entry, so an untouched page has nothing
    // to send.
    for (int id : {1005, 1010, 1011, 1013, 1014, 1015, 1016, 1017, 1019, 1020, 1021, 1022, 1023, 1024, 1036, 1041,
                   1043, 1044, 1045, 1046, 1047, 1049, 1050, 1054, 1012})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    for (int id : {1041, 1045, 1046, 1047})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1027, 1028, 1029, 1035, 1038})
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
    // Hidden and disabled settings, the PC serial side and the code page.
    for (int id : {1020, 1023, 1335})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_FALSE(page->GetDlgItem(1012)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    // The code page row opens a wider drop-down (200) for its 48 entries.
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
    EXPECT_EQ(page->ComboCtrl(1049)->count(), 32);
    EXPECT_EQ(page->ComboCtrl(1050)->count(), 21);
    EXPECT_EQ(page->ComboCtrl(1050)->itemText(20), "10");
    EXPECT_EQ(page->ComboCtrl(1024)->count(), 4);
    // USB disables the nine serial combos; COM enables them, the details once a baud is chosen.
    Choose(*page, 1000, kUsb);
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1000, kCom);
    for (int id : {1001, 1002, 1003, 1004, 1005})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());
    // The automation panel: USB alone shown and ticked, the settings box disabled.
    EXPECT_TRUE(page->IsChecked(1290));
    for (int id : {1291, 1292, 1293})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_FALSE(page->GetDlgItem(1296)->isEnabled());
    EXPECT_EQ(page->ButtonCtrl(1294)->text(), "清走纸距离");
}

TEST_F(PortableK60Page, UnchangedPageWithoutDefaultsHasNothingToSendUntilASettingIsChosen)
{
    auto page = Make();
    Choose(*page, 1000, kUsb);
    {
        BoxRecorder boxes;
        // Set (1030) with nothing chosen shows only the no-setting-items message and leaves the
        // page idle.
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
        ExpectIdle(*page);
    }
    // Once a setting is chosen the factory date goes with it.
    Choose(*page, 1013, 3);
    EXPECT_TRUE(page->IsChosen(1013));
    // Density index 3 goes out as 1BFD02, followed by the factory-date item 1B3C03 with its three
    // bytes. Envelope is applied to the expected items, so the comparison also covers whatever the
    // batch adds around them.
    EXPECT_EQ(Hex(Build(*page, page->TakeSnapshot()).value_or("")), Hex(Envelope(QByteArray::fromHex("1BFD02" "1B3C03343033"))));
}

TEST_F(PortableK60Page, ModelChooserLoadsTheModelsTextsOnlyWithDefaultSettings)
{
    auto page = Make();
    // Not ticked: nothing changes.
    Choose(*page, 1025, 1);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "");
    EXPECT_EQ(page->IndexOf(1044), 0);

    Choose(*page, 1025, 0);
    // Ticking the box loads the K60 texts. The edits changed next are marked red because they now
    // differ from those defaults.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K60");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K60 BT Printer");
    Type(*page, 1028, "X");
    Choose(*page, 1013, 5);
    EXPECT_TRUE(Red(page->GetDlgItem(1028)));
    EXPECT_TRUE(Red(page->GetDlgItem(1013)));

    // While the box is ticked, a model change reloads that model's defaults. The new texts appear,
    // density returns to "2" and the red marks are cleared.
    Choose(*page, 1025, 1);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K603");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K603 BT Printer");
    EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "2");
    EXPECT_FALSE(Red(page->GetDlgItem(1028)));
    EXPECT_FALSE(Red(page->GetDlgItem(1013)));
    // The marking compares with the new model's texts.
    Type(*page, 1029, "K60 BT Printer");
    EXPECT_TRUE(Red(page->GetDlgItem(1029)));
    Type(*page, 1029, "K603 BT Printer");
    EXPECT_FALSE(Red(page->GetDlgItem(1029)));
    // The model item carries its own length: 07 is the seven bytes of "KX-K603".
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray("\x1B\x1C\x07" "KX-K603")));
}

TEST_F(PortableK60Page, WorkModeNoteFollowsTheWorkModeInDarkRed)
{
    auto page = Make();
    QLabel* note = page->StaticCtrl(1335);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "工作模式设置需要等待20秒");
    // The note is drawn in dark red (182, 12, 12) and stays hidden until a work mode is chosen.
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(182, 12, 12));
    EXPECT_FALSE(note->isVisibleTo(page.get()));

    Click(*page, 1181);
    Choose(*page, 1049, 31);
    EXPECT_TRUE(note->isVisibleTo(page.get()));
    EXPECT_TRUE(page->IsChosen(1049));
    EXPECT_TRUE(Red(page->GetDlgItem(1049)));
    Choose(*page, 1049, 0);
    EXPECT_FALSE(note->isVisibleTo(page.get()));
    EXPECT_FALSE(page->IsChosen(1049));
    EXPECT_FALSE(Red(page->GetDlgItem(1049)));

    // Loading the defaults puts the work mode back on "不设置" and hides the note.
    Choose(*page, 1049, 2);
    EXPECT_TRUE(note->isVisibleTo(page.get()));
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1049), 0);
    EXPECT_FALSE(note->isVisibleTo(page.get()));
}

TEST_F(PortableK60Page, BluetoothOffSendsNothingOfTheBlock)
{
    // Bluetooth (1042) is switched to index 1, off, before the defaults batch is taken.
    const QByteArray all = K60Defaults(2052, kUsb, [](CModelPage& p) { Choose(p, 1042, 1); });
    QByteArray expected = ReadFixture("k60_default_usb_2052.hex");
    // PIN use, name and PIN.
    expected.remove(expected.indexOf(QByteArray::fromHex("1B2701")), 3 + 17 + 7);
    EXPECT_EQ(Hex(all), Hex(expected));
}

TEST_F(PortableK60Page, EnterKeySetsNoFlag)
{
    const SwallowEnterPresses swallow;
    BoxRecorder boxes;
    auto page = Make();
    QWidget* edit = page->GetDlgItem(1076);
    QTest::keyPress(edit, Qt::Key_Return);
    QTest::keyRelease(edit, Qt::Key_Return);
    EXPECT_TRUE(boxes.boxes.empty());
    // A Return press in the count edit (1076) must show no message box and leave EnterPressed at
    // 0.
    EXPECT_EQ(page->EnterPressed(), 0);
}

// --- Set and print test against fake printers ---

namespace {

class PortableK60Timed : public KPageTimed<CDialog_PortableK60> {};

} // namespace

TEST_F(PortableK60Timed, SetOverComWritesTheDefaultsOnceAfterThePause)
{
    // The helper sets the defaults over COM and compares what the fake printer receives with the
    // COM golden.
    ExpectDefaultsSetOverCom("k60_default_com_2052.hex");
}

TEST_F(PortableK60Timed, PrintTestLinesFollowThePaperWidthWithTheLogoOnUsbOnly)
{
    // Per the case comments, width index 0 ("80mm") prints 48-character lines and index 1 ("58mm")
    // prints 32-character lines. The last field follows the count text, so count "0" prints the
    // lines and the logo but no page.
    ExpectPrintTests({
        {kUsb, 0, 48, "1", 1}, // "80mm": 50-byte lines
        {kUsb, 1, 32, "2", 2}, // "58mm": 34-byte lines
        {kCom, 0, 48, "1", 1}, // no logo over COM
        {kUsb, 0, 48, "0", 0}, // lines and logo, no page
    });
}

TEST_F(PortableK60Timed, EmptyCountSendsNothing)
{
    Make(kUsb);
    // An empty count (1076) stops the print test (1208) with its message before anything reaches
    // the USB printer; the 200 ms wait confirms that nothing arrived.
    page->SetWindowText(1076, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}
