// The H45/H47 page and the QV-K42 page (the same page with its own default texts): the batch by
// model kind (golden transcripts, items), the two input lists that ignore the bypass flag, the
// serial number's count-up, the controls by kind, and against fake printers behind ptys (COM3,
// USB1) and a FIFO (LPT1): the print tests of both kinds, the stored TSPL labels, the self-test,
// calibration, run-mode and counter-reset buttons.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "comm/TsplSamples.h"
#include "pages/frame/CPageCombo.h"
#include "pages/portable_label_h/CDialog_PortableH45.h"
#include "pages/portable_label_h/CDialog_PortableK44.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"

#include <QLineEdit>

using namespace pagetest;
using frame::On;

namespace {

using H45 = CDialog_PortableH45;
using K44 = CDialog_PortableK44;
using Lines = testsupport::TestParallelLines::State;

// Expected ahead of the command bytes in the button tests over COM and over LPT, never over USB.
// The tests compare these bytes literally and do not interpret them.
const QByteArray kSignalCheck = QByteArray::fromHex("1D6733001403");
// These are the indices chosen on combo 1040. kLabel and kReceipt are passed to Kind, Make and
// Choose, so the tests never spell the raw index.
constexpr int kLabel = hseries::kLabelKind;
constexpr int kReceipt = hseries::kReceiptKind;

// The kind chosen by the operator after Default Settings was ticked.
std::function<void(CModelPage&)> Kind(int kind)
{
    // The lambda captures kind by value, so the returned step stays valid after Kind returns.
    // HDefaults runs it as its last argument.
    return [kind](CModelPage& page) { Choose(page, 1040, kind); };
}

// H45 lists COM3 and USB1: no "NET".
template <class Page>
QByteArray Defaults(int entry, int kind)
{
    // Both pages go through this one template. The H45 and K44 batches are built by identical
    // steps and can differ only in what each page class writes.
    return HDefaults<Page>(2052, entry, 2, Kind(kind));
}

// The untimed fixture. Its tests build batches, inspect controls or run input checks, and talk to
// no fake printer.
class PortableH45Page : public HPage<H45> {};
// The timed fixture owns the fake printers com and usb. Make builds a fresh page on every call, so
// a loop over cases starts each case from the page's start state.
class PortableH45Timed : public HPageTimed<H45> {
protected:
    // The page on `entry` in `kind`.
    void Make(int entry, int kind)
    {
        // The base Make creates *page, so it must run before the kind is chosen on that new page.
        HPageTimed<H45>::Make(entry);
        Choose(*page, 1040, kind);
    }
};

} // namespace

// --- The batch ---

TEST_F(PortableH45Page, DefaultSettingsGiveTheGoldenBatchesOfEachKind)
{
    const QByteArray label = ReadFixture("h45_label_com_2052.hex");
    const QByteArray receipt = ReadFixture("h45_receipt_com_2052.hex");
    // Comparing Hex strings rather than raw bytes makes a failing expectation print a readable
    // diff.
    EXPECT_EQ(Hex(Defaults<H45>(kHCom, kLabel)), Hex(label));
    EXPECT_EQ(Hex(Defaults<H45>(kHCom, kReceipt)), Hex(receipt));
    // Over USB the serial item stays out.
    const QByteArray usb = ReadFixture("h45_receipt_usb_2052.hex");
    EXPECT_EQ(Hex(Defaults<H45>(kHUsb, kReceipt)), Hex(usb));
    // Cutting the three bytes at offset 2 out of the COM receipt batch gives the USB batch
    // exactly. This ties the two fixtures together and pins where the serial item sits.
    EXPECT_EQ(Hex(QByteArray(receipt).remove(2, 3)), Hex(usb));
    // The label kind: print mode "标签模式(CPCL,TSPL)", no print width, the label size set.
    EXPECT_TRUE(label.contains(QByteArray::fromHex("1B3F01")));
    EXPECT_FALSE(label.contains(QByteArray::fromHex("1B20")));
    EXPECT_TRUE(label.contains(QByteArray::fromHex("1B680102 40")));
}

TEST_F(PortableH45Page, TheQvK42PageWritesItsOwnTextsAndNoMakerInTheNeutralEdition)
{
    const QByteArray k44 = ReadFixture("k44_label_usb_2052.hex");
    // The K44 batch is read over USB in the label kind, the same entry and kind as the H45 batch
    // rebuilt below.
    EXPECT_EQ(Hex(Defaults<K44>(kHUsb, kLabel)), Hex(k44));
    EXPECT_TRUE(k44.contains(QByteArray("\x1B\x1B\x06" "BRAXEN")));
    EXPECT_TRUE(k44.contains(QByteArray("\x1B\x1C\x06" "QV-K42")));
    // The same page as H45 but for the texts.
    QByteArray h45 = Defaults<H45>(kHUsb, kLabel);
    // Only the maker text and the model text differ. The model item's length byte drops from 07 to
    // 06 because the replacement model text is one character shorter.
    h45.replace(QByteArray("\x1B\x1B\x06" "Verano"), QByteArray("\x1B\x1B\x06" "BRAXEN"));
    h45.replace(QByteArray("\x1B\x1C\x07" "H45/H47"), QByteArray("\x1B\x1C\x06" "QV-K42"));
    EXPECT_EQ(Hex(h45), Hex(k44));

    // With the neutral edition flag set, the page leaves the maker item out of its batch.
    theApp.m_bNeutralEdition = 1;
    QByteArray neutral = k44;
    // Nine bytes are the three-byte item prefix plus the six text bytes. Removing them deletes the
    // whole maker item and nothing else.
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "BRAXEN")), 9);
    EXPECT_EQ(Hex(Defaults<K44>(kHUsb, kLabel)), Hex(neutral));
}

TEST_F(PortableH45Page, EachSettingGoesOutInThePagesWireOrder)
{
    // ExpectItems works from snapshots alone, so a const page with no shown window is enough.
    const H45 page; // the batch needs no window
    // This sets the kind on a copy of the snapshot. The first print-width cases show that the same
    // control emits nothing in the label kind and an item in the receipt kind.
    const auto in = [](int kind, PageState s) {
        s[1040].index = kind;
        return s;
    };
    // Each case gives a snapshot and the hex it must produce; an empty string means no bytes at
    // all. In the last case the snapshot lists its controls in a different order from the expected
    // bytes, so the output follows the page's own wire order, not the snapshot's.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"print width in the label kind: left out", in(kLabel, Snapshot(PORT_USB, {{1061, 1}})), ""},
        {"print width in the receipt kind", in(kReceipt, Snapshot(PORT_USB, {{1061, 3}})), "1B2002"},
        {"font 12×24（雅黑）", Snapshot(PORT_USB, {{1011, 4}}, {{1011, "12×24（雅黑）"}}), "1B2108"},
        {"font 16×32（雅黑）", Snapshot(PORT_USB, {{1011, 5}}, {{1011, "16×32（雅黑）"}}), "1B2107"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"hidden controls never go out",
         Snapshot(PORT_USB, {{1014, 1}, {1016, 1}, {1017, 1}, {1025, 1}, {1026, 1}, {1029, 1}, {1214, 1}, {1057, 1}},
                  {{1058, "5"}}),
         ""},
        {"everything, in the wire order",
         in(kReceipt,
            WithDate(Snapshot(PORT_COM,
                              {{1021, 1}, {1069, 1}, {1067, 1}, {1065, 1}, {1045, 1}, {1044, 1}, {1043, 1},
                               {1048, 1}, {1047, 1}, {1046, 1}, {1041, 2}, {1059, 4}, {1036, 2}, {1216, 1},
                               {1019, 2}, {1018, 1}, {1060, 2}, {1061, 2}, {1015, 3}, {1013, 5}, {1012, 3},
                               {1011, 2}, {1010, 1}, {1005, 1}},
                              {{2149, "SN1"}, {1070, "4"}, {1068, "5"}, {1066, "6"}, {1028, "M"}, {1027, "V"},
                               {1039, "602469"}, {1038, "1234"}, {1035, "BT"}, {1011, "9×17"}}))),
         "1B2320 1B1600 1B2101 1B2802 1BFD04 1B7402 1B2001 1B9001 1B1F00 1B2201 1B3F00 1B6301 1B1E03 1B2701"
         " 1B1302 4254 1B1004 31323334 1B1406 363032343639 1B1B01 56 1B1C01 4D 1B3C03 343033 1B68000006"
         " 1B68010005 1B68020004 1B1D03 534E31"},
    });
}

TEST_F(PortableH45Page, InputListsStopTheSetWhateverTheBypassFlagSays)
{
    // ValidateSettingInputs reads only the snapshot, so these checks need no fake printer.
    const H45 page;
    const QString width = platform::LoadStringId(sid::LabelWidthRange);
    const QString height = platform::LoadStringId(sid::LabelHeightRange);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const QString serial = QStringLiteral("序列号为1到32位！");
    struct Case {
        const char* name;
        PageState s;
        QString always;
    };
    // The bounds traced by these cases are as follows. Width 576 passes and 577 fails. Height 240
    // passes while 239 and 2000 fail. A serial of 32 bytes passes, but an empty one or one of 33
    // bytes fails. A 20-character model yields no message alone, yet it is reported ahead of the
    // serial message when the serial also fails. A width text is not checked while its switch 1067
    // is off.
    const Case cases[] = {
        {"all within", Snapshot(PORT_USB, {{1067, 1}, {1069, 1}, {1021, 1}}, {{1068, "576"}, {1070, "240"}, {2149, "A"}}),
         ""},
        {"width 300", Snapshot(PORT_USB, {{1067, 1}}, {{1068, "300"}}), width},
        {"height 2000", Snapshot(PORT_USB, {{1069, 1}}, {{1070, "2000"}}), height},
        {"both", Snapshot(PORT_USB, {{1067, 1}, {1069, 1}}, {{1068, "577"}, {1070, "239"}}), width + height},
        {"width off: not checked", Snapshot(PORT_USB, {}, {{1068, "1"}}), ""},
        {"a model of 20 characters alone", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "ABCDEFGHIJKLMNOPQRST"}}), ""},
        {"empty serial", Snapshot(PORT_USB, {{1021, 1}, {1067, 1}}, {{2149, ""}, {1068, "1"}}), serial},
        {"serial of 33 bytes with a long model",
         Snapshot(PORT_USB, {{1021, 1}, {1044, 1}}, {{2149, "123456789012345678901234567890123"},
                                                     {1028, "ABCDEFGHIJKLMNOPQRST"}}),
         model + serial},
        {"serial of 32 bytes", Snapshot(PORT_USB, {{1021, 1}}, {{2149, "12345678901234567890123456789012"}}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "always" carries the messages that stop the set regardless of m_bSkipValidation.
        // "collected" would carry messages that are shown only when collected.
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.s);
        EXPECT_EQ(check.always, c.always);
        EXPECT_EQ(check.collected, ""); // the text checks alone never show
    }
}

TEST_F(PortableH45Page, SerialNumberCountsUpItsLastFourDigitsOnly)
{
    // The worked cases show the rule. Four trailing digits count up and wrap: LOT9999 becomes
    // LOT0000. Only the last four digits change: 12345 becomes 12346, and A00099 carries into
    // A00100. Fewer than four trailing digits (SN12, SN12A34), trailing letters, or an empty
    // string return the text unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"LOT9999", "LOT0000"}, {"LOT0041", "LOT0042"}, {"SN12", "SN12"},     {"SN12AB", "SN12AB"},
        {"12345", "12346"},     {"A00099", "A00100"},   {"SN12A34", "SN12A34"}, {"", ""},
    };
    for (const auto& [before, after] : cases)
        EXPECT_EQ(H45::NextSerialNumber(QString::fromLatin1(before)), QString::fromLatin1(after)) << before;
}

// --- The page ---

TEST_F(PortableH45Page, StartsAsAReceiptPrinterWithoutNetAndTheControlsFollowTheKind)
{
    // The recorder is made before the page. The expected list at the end then holds exactly the
    // two kind changes below, with nothing from creating the page or from the serial switch.
    ModelPictureRecorder pictures;
    const auto page = Make();
    // This page lists no network entry, unlike the H55 page.
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->ComboCtrl(1040)->currentText(), "票据");
    EXPECT_EQ(page->ComboCtrl(1062)->currentText(), "正式模式");
    EXPECT_EQ(page->ComboCtrl(1020)->currentText(), "40mm x 30mm");
    EXPECT_TRUE(page->IsChecked(1331));
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(page->IndexOf(1021), 0);
    EXPECT_FALSE(page->IsChecked(1305)); // the settings step is not ticked

    // isVisibleTo(page) asks whether the control would be shown with the page, so the check works
    // without the page being on screen.
    const auto shown = [&page](int id) { return page->GetDlgItem(id)->isVisibleTo(page.get()); };
    for (int id : {1040, 1020, 1062, 1037, 1204, 1205, 1202, 1208, 1032, 1021, 2149, 1331, 1302, 1294, 1300})
        EXPECT_TRUE(shown(id)) << id;
    // GetDlgItem may return null for controls this page does not create. The && lets an absent
    // control count as hidden instead of dereferencing null.
    for (int id : {1240, 1229, 1230, 1071, 1072, 1075, 1073, 1074, 1203, 1209, 1289, 1057, 1058, 1014, 1016, 1017,
                   1025, 1026, 1029, 1214, 1299, 1301, 1324, 1063})
        EXPECT_FALSE(page->GetDlgItem(id) && shown(id)) << id;
    EXPECT_EQ(page->RowOf(1062)->on, On::None);
    for (int id : {1068, 1070})
        EXPECT_EQ(page->RowOf(id)->on, On::None) << id;

    const auto enabled = [&page](int id) { return page->GetDlgItem(id)->isEnabled(); };
    // The label kind enables 1020 and 1037 and disables 1061, 1211, 1031 and 1033. The receipt
    // kind does the reverse.
    const auto expectKind = [&](bool label) {
        for (int id : {1020, 1037})
            EXPECT_EQ(enabled(id), label) << id;
        for (int id : {1061, 1211, 1031, 1033})
            EXPECT_EQ(enabled(id), !label) << id;
    };
    expectKind(false);
    EXPECT_FALSE(enabled(2149));
    // Index 1 on 1021 enables both the serial edit 2149 and the count-up box 1331. Going back to
    // index 0 disables 1331 but leaves the typed serial text in place.
    Choose(*page, 1021, 1);
    EXPECT_TRUE(enabled(2149));
    EXPECT_TRUE(enabled(1331));
    Type(*page, 2149, "LOT0001");
    Choose(*page, 1021, 0);
    EXPECT_FALSE(enabled(1331));
    EXPECT_EQ(page->EditCtrl(2149)->text(), "LOT0001"); // kept

    Choose(*page, 1040, kLabel);
    expectKind(true);
    Choose(*page, 1040, kReceipt);
    expectKind(false);
    // No picture exists for a kind: the main window's picture is cleared each time.
    EXPECT_EQ(pictures.pictures, QStringList({"标签", "票据"}));
}

TEST_F(PortableH45Page, TheReceiptKindLeavesTheLabelTextsAsTheyWere)
{
    const auto page = Make();
    // Default Settings in the receipt kind sets the label switches to index 0 while their edits
    // stay as they started.
    Click(*page, 1181); // receipt: the label switches off, the texts empty as they started
    for (int id : {1065, 1067, 1069})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->ComboCtrl(1216)->currentText(), "票据模式(ESCPOS)");
    // Switching to the label kind with Default Settings ticked fills the label edits and the model
    // texts with the label defaults.
    Choose(*page, 1040, kLabel);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1066, "24"}, {1068, "576"}, {1070, "1040"}, {1027, "Verano"}, {1028, "H45/H47"}})
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
    EXPECT_EQ(page->ComboCtrl(1216)->currentText(), "标签模式(CPCL,TSPL)");
    // An operator's edit survives the switch back to receipts. Only the switches return to index
    // 0, and the label texts are not cleared.
    Type(*page, 1066, "30");
    Choose(*page, 1040, kReceipt);
    for (int id : {1065, 1067, 1069})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->EditCtrl(1066)->text(), "30");
    EXPECT_EQ(page->EditCtrl(1068)->text(), "576");
    // Bluetooth with Default Settings: the page's name, no module combo.
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "H45/H47 BT Printer");
    EXPECT_EQ(page->GetDlgItem(1063), nullptr);
}

// --- Against fake printers ---

TEST_F(PortableH45Timed, AnInputListStopsTheSetWithTheFlagSetAndNothingIsSent)
{
    // The fixture runs with m_bSkipValidation set. Each case proves that an input list still stops
    // the Set before any port is opened.
    ASSERT_EQ(theApp.m_bSkipValidation.load(), 1);
    struct Case {
        const char* name;
        int switchId;
        int edit;
        const char* text;
        QString message;
    };
    const Case cases[] = {
        {"width 300", 1067, 1068, "300", platform::LoadStringId(sid::LabelWidthRange)},
        {"height 2000", 1069, 1070, "2000", platform::LoadStringId(sid::LabelHeightRange)},
        {"empty serial", 1021, 2149, "", QStringLiteral("序列号为1到32位！")},
        {"33-byte serial", 1021, 2149, "123456789012345678901234567890123", QStringLiteral("序列号为1到32位！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records are cleared before each new page, so bytes left from an earlier case cannot
        // satisfy or spoil this case's expectations.
        usb.ClearRecords();
        Make(kHUsb, kReceipt);
        Choose(*page, c.switchId, 1);
        Type(*page, c.edit, QString::fromLatin1(c.text));
        BoxRecorder boxes;
        Click(*page, 1030);
        // Exactly one box shows, and its text is the range message, not a Set result.
        EXPECT_EQ(boxes.Texts(), QStringList({c.message}));
        // Nothing may reach the USB printer within the wait, which shows the port was not written.
        EXPECT_FALSE(usb.WaitForReceived(1, 200));
        ExpectIdle(*page);
    }
    // A model of 20 characters alone goes out.
    usb.ClearRecords();
    Make(kHUsb, kReceipt);
    Choose(*page, 1044, 1);
    Type(*page, 1028, "ABCDEFGHIJKLMNOPQRST");
    BoxRecorder boxes;
    Click(*page, 1030);
    // The model item's length byte 14 hex is 20, the length of the model text. The batch opens
    // with 1B09 and ends with 1B15, as every accepted set below does.
    ExpectReceived(usb, QByteArray::fromHex("1B09 1B1C14") + "ABCDEFGHIJKLMNOPQRST" +
                            QByteArray::fromHex("1B3C03343033 1B15"));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
}

TEST_F(PortableH45Timed, AnAcceptedSetCountsTheSerialUpForTheNextSetOnly)
{
    // Count-up happens only after a Set the printer accepts. The cases below show failures and an
    // unticked 1331 leaving the text alone.
    Make(kHUsb, kReceipt);
    Choose(*page, 1021, 1);
    Type(*page, 2149, "LOT0041");
    // Each call clears the records, presses Set, checks the exact bytes with `sent` as the serial
    // (07 is its seven characters), and returns the boxes shown.
    const auto set = [this](const char* sent) {
        usb.ClearRecords();
        BoxRecorder boxes;
        Click(*page, 1030);
        ExpectReceived(usb, QByteArray::fromHex("1B09 1B3C03343033 1B1D07") + sent + QByteArray::fromHex("1B15"));
        ExpectIdle(*page);
        return boxes.Texts();
    };
    EXPECT_EQ(set("LOT0041"), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // The Set sends LOT0041 and only then is the edit advanced to LOT0042, ready for the next Set.
    EXPECT_EQ(page->EditCtrl(2149)->text(), "LOT0042");

    // A printer that answers "ERROR": nothing changes.
    usb.ReplyToAny("ERROR");
    EXPECT_EQ(set("LOT0042"), QStringList({platform::LoadStringId(sid::SetFailed)}));
    EXPECT_EQ(page->EditCtrl(2149)->text(), "LOT0042");
    usb.ClearRules();

    // Count-up unticked: the text stays.
    Click(*page, 1331);
    set("LOT0042");
    EXPECT_EQ(page->EditCtrl(2149)->text(), "LOT0042");
    Click(*page, 1331);

    // A write that never completes: nothing changes.
    usb.SetStalled(true);
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetFailed)}));
    }
    usb.SetStalled(false);
    EXPECT_EQ(page->EditCtrl(2149)->text(), "LOT0042");
    ExpectIdle(*page);
}

TEST_F(PortableH45Timed, LabelTestSendsClsAndTheStoredLabelChosenByItsSize)
{
    const QByteArray small = TsplSample40x30();
    const QByteArray large = TsplSample76x130();
    // The sizes, line counts and sample lines are asserted so that any change to the stored TSPL
    // labels fails here first, before the byte comparisons below.
    ASSERT_EQ(small.size(), 1826);
    ASSERT_EQ(large.size(), 79277);
    EXPECT_TRUE(small.startsWith("SIZE 40 mm,30 mm\r\nCLS\r\nBAR 10,20,280,40\r\n"));
    EXPECT_TRUE(small.endsWith("PRINT 1,1\r\n"));
    EXPECT_EQ(large.count("BITMAP 0,"), 104);
    EXPECT_TRUE(large.contains("BITMAP 0,1030,74,9,1,"));

    for (int entry : {kHCom, kHUsb}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(entry, kLabel);
        // A count of 20 is set, yet exactly one copy of the sample is expected.
        page->SetWindowText(1076, "20"); // one label whatever the count
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        // Over COM the signal check precedes CLS; over USB, CLS comes first.
        ExpectReceived(PrinterOf(entry), (entry == kHCom ? kSignalCheck : QByteArray()) + "CLS\r\n" + small);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
    // The large label in one write, under the ordinary write time-out.
    const ScaledTime real(1.0);
    usb.ClearRecords();
    Make(kHUsb, kLabel);
    // Index 1 on 1020 selects the large sample in place of the small one.
    Choose(*page, 1020, 1);
    Click(*page, 1208);
    ExpectReceived(usb, "CLS\r\n" + large);
    ExpectIdle(*page);
}

TEST_F(PortableH45Timed, ReceiptTestHasNoLogoOverComAndTheLogoOverUsb)
{
    // The logo file must exist for the page to load m_testLogo. The file is removed at the end so
    // later tests start without it.
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
    for (int entry : {kHCom, kHUsb}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(entry, kReceipt);
        page->SetWindowText(1076, "2");
        Click(*page, 1208);
        // The logo sits between the lines and the pages over USB only.
        ASSERT_FALSE(page->m_port.m_testLogo.isEmpty());
        ExpectReceived(PrinterOf(entry), HReceiptTestBytes(entry, 48, page->m_port.m_testLogo, 2));
        ExpectIdle(*page);
    }
    QFile::remove(logoPath);
}

TEST_F(PortableH45Timed, ClearPaperDistanceByKind)
{
    const char* ok = "走纸距离与切刀次数清除完成！";
    const char* failed = "走纸距离与切刀次数清除失败！";
    Make(kHCom, kLabel);
    // The label kind and the receipt kind send different byte sequences for the same button 1202.
    // Both report through the same success and failure texts.
    ExpectReplyReported(*page, com, 1202, "52 45 43 4F 52 44 43 4C 53 0D 0A", ok, failed);
    Make(kHCom, kReceipt);
    ExpectReplyReported(*page, com, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00", ok, failed);
}

TEST_F(PortableH45Timed, SelfTestCalibrationAndRunModeSendTheirCommandsByKind)
{
    struct Case {
        const char* name;
        int kind;
        int button;
        QByteArray sent;
    };
    const Case cases[] = {
        {"self-test, label", kLabel, 1204, "SELFTEST\n"},
        {"self-test, receipt", kReceipt, 1204, QByteArray::fromHex("1D284102000002")},
        {"calibration, label", kLabel, 1205, "GAPDETECT\n"},
        {"calibration, receipt: nothing", kReceipt, 1205, ""},
        {"run mode 正式模式", kLabel, 1037, "RUNMODESET 0\r\n"},
    };
    for (const Case& c : cases) {
        for (int entry : {kHCom, kHUsb}) {
            SCOPED_TRACE(std::string(c.name) + (entry == kHCom ? " COM" : " USB"));
            com.ClearRecords();
            usb.ClearRecords();
            Make(entry, c.kind);
            BoxRecorder boxes; // none expected
            Click(*page, c.button);
            ExpectReceived(PrinterOf(entry), (entry == kHCom ? kSignalCheck : QByteArray()) + c.sent);
            EXPECT_TRUE(boxes.boxes.empty());
            ExpectIdle(*page);
        }
    }
    usb.ClearRecords();
    Make(kHUsb, kLabel);
    // Index 1 on 1062 changes the number in the run-mode command from 0 to 1.
    Choose(*page, 1062, 1);
    Click(*page, 1037);
    ExpectReceived(usb, "RUNMODESET 1\r\n");
}

namespace {
// The LPT fixture drives the page against a FIFO printer, with status lines set through
// SetStatuses.
class PortableH45LptTimed : public LptPageTest<H45> {};
} // namespace

TEST_F(PortableH45LptTimed, TheSignalLinesDecideOverLpt)
{
    MakePage();
    Choose(*page, 1040, kLabel);
    // A paper-end line that never answers: its text, nothing printed.
    SetStatuses({Lines::Lines(true, false, false)});
    {
        BoxRecorder boxes;
        Click(*page, 1204);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PaperEndLineFailed)}));
    }
    // Only the signal check reached the printer before the failure text was shown.
    ExpectReceived(printer, kSignalCheck);
    ExpectIdle(*page);

    // Busy, paper end, error: the check passes and the port is opened again for the label.
    printer.ClearRecords();
    // Three status sets are queued. They are consumed in turn as the check proceeds, and the label
    // follows without any box.
    SetStatuses({Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, true)});
    BoxRecorder boxes; // none expected
    Click(*page, 1208);
    ExpectReceived(printer, kSignalCheck + "CLS\r\n" + TsplSample40x30());
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}
