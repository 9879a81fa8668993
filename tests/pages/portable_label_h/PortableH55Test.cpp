// The H55/H58/H63 page: its batch for each model kind (snapshot in, bytes out, golden
// transcripts), its start state, the Bluetooth block that always takes its defaults, the kind and
// print-mode switches, and against fake printers behind ptys presented as COM3 and USB1: the
// charging-circuit test, the counter reset and the print tests of both kinds.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "comm/TsplSamples.h"
#include "pages/frame/CPageCombo.h"
#include "pages/portable_label_h/CDialog_PortableH55.h"
#include "tests/support/FakePrinter.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

using namespace pagetest;
using frame::On;

namespace {

using H55 = CDialog_PortableH55;

// These controls make up the named-file arrangement. They are shown in the label kind and hidden
// in the receipt kind, where the slot combo 1211 takes their place.
constexpr int kFileControls[] = {1292, 1291, 2149, 1204, 2123, 2150, 2116, 1290};
// These label edits are emptied when Default Settings load the receipt kind.
constexpr int kLabelTexts[] = {1066, 1068, 1070, 1072, 1075, 1074};

class PortableH55Page : public HPage<H55> {
protected:
    // Visibility is measured relative to the page, so the check works without showing the window.
    static bool Shown(const H55& page, int id) { return page.GetDlgItem(id)->isVisibleTo(&page); }
};
class PortableH55Timed : public HPageTimed<H55> {
protected:
    // The bitmap is written inside the fixture's QTemporaryDir, which deletes it when the fixture
    // is destroyed.
    QString WriteBmp(const QString& name) { return WriteSmallBmp(files, name); }
    QTemporaryDir files;
};

void ChooseReceiptKind(CModelPage& page)
{
    // This is passed to HDefaults as the step that chooses the kind, and it is also called
    // directly by the tests.
    Choose(page, 1040, hseries::kReceiptKind);
}

// The golden batch with `from` replaced by `to` (empty: removed).
QByteArray Replaced(QByteArray bytes, const char* from, const char* to)
{
    // QByteArray::replace changes every occurrence of `from`. A sequence repeated in the golden
    // batch is replaced each time, and an empty `to` deletes it.
    return bytes.replace(QByteArray::fromHex(from), QByteArray::fromHex(to));
}

} // namespace

// --- The batch ---

TEST_F(PortableH55Page, DefaultSettingsGiveTheGoldenBatchOfEachKind)
{
    const QByteArray golden = ReadFixture("h55_default_label_usb_1033.hex");
    // The English-UI USB batch is the base. The COM and Simplified-Chinese batches below are
    // derived from it by replacements, so only their differences are spelled out.
    EXPECT_EQ(Hex(HDefaults<H55>(1033, kHUsb)), Hex(golden));
    // Over COM the printer's serial item follows 1B 09: 9600, RTS/CTS, 8 bits, NONE, print "?".
    EXPECT_EQ(Hex(HDefaults<H55>(1033, kHCom)), Hex(Replaced(golden, "1B09", "1B09 1B23BB")));
    // Simplified Chinese, and with it no code page.
    EXPECT_EQ(Hex(HDefaults<H55>(2052, kHUsb)), Hex(Replaced(Replaced(golden, "1B1600", "1B1601"), "1B7400", "")));
    EXPECT_EQ(Hex(HDefaults<H55>(1033, kHUsb, 3, ChooseReceiptKind)),
              Hex(ReadFixture("h55_default_receipt_usb_1033.hex")));
}

TEST_F(PortableH55Page, EachItemCarriesItsValueInThePagesWireOrder)
{
    const H55 page; // the batch needs no window
    // Several cases trace numbers. Start position 300 is 12C hex, and only its low byte 2C is
    // sent. The reference point sends 300 high byte first as 012C. The mark offset sends the same
    // 300 low byte first as 2C01. A gap text of "abc" is sent as 0. The reference-point item needs
    // both of its texts or it is left out.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"paper sensitivity 1: the item itself", Snapshot(PORT_USB, {{1012, 1}}), "1B2801"},
        {"volume 5级", Snapshot(PORT_USB, {{1019, 5}}), "1B6B0F"},
        {"receipt width 108mm", Snapshot(PORT_USB, {{1264, 1}}), "1B2005"},
        {"receipt mode, 1059 black mark, the others not set",
         Snapshot(PORT_USB, {{1216, 1}, {1059, 2}}), "1B4B110F0F 1B3F00"},
        {"paper types without a print mode: nothing", Snapshot(PORT_USB, {{1059, 1}, {1060, 3}}), ""},
        {"gap abc: sent as 0", Snapshot(PORT_USB, {{1065, 1}}, {{1066, "abc"}}), "1B68000000"},
        {"empty gap: no item", Snapshot(PORT_USB, {{1065, 1}}), ""},
        {"start position 300: its low byte", Snapshot(PORT_USB, {{1049, 1}}, {{1053, "300"}}), "1B4F2C"},
        {"reference point with one text: no item", Snapshot(PORT_USB, {{1071, 1}}, {{1072, "8"}}), ""},
        {"reference point with both", Snapshot(PORT_USB, {{1071, 1}}, {{1072, "8"}, {1075, "300"}}),
         "1B6900 08 012C"},
        {"mark print offset 300: low byte first", Snapshot(PORT_USB, {{1077, 1}}, {{1078, "300"}}),
         "1D28460400 0100 2C01"},
        {"DHCP 开", Snapshot(PORT_USB, {{1329, 2}}), "1B6401"},
        {"label width 464点(58mm)", Snapshot(PORT_USB, {{1062, 4}}), "1B4C03"},
        {"both speed items, the operator's 1298 last", Snapshot(PORT_USB, {{1298, 4}, {1037, 3}}), "1B1E02 1B1E03"},
        {"hidden cut offset and never-sent combos",
         Snapshot(PORT_USB, {{1057, 1}, {1014, 1}, {1017, 1}, {1018, 1}, {1025, 1}, {1026, 1}, {1304, 2}, {1265, 1}},
                  {{1058, "5"}}),
         ""},
        {"everything, in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1005, 8}, {1010, 5}, {1011, 3}, {1012, 33}, {1013, 1}, {1062, 2}, {1015, 2}, {1016, 2},
                            {1064, 2}, {1329, 1}, {1020, 3}, {1216, 2}, {1059, 1}, {1060, 2}, {1061, 3}, {1021, 1},
                            {1022, 2}, {1023, 2}, {1024, 3}, {1036, 2}, {1037, 3}, {1214, 2}, {1029, 1}, {1041, 1},
                            {1046, 1}, {1047, 1}, {1048, 1}, {1063, 1}, {1043, 1}, {1044, 1}, {1045, 1}, {1077, 1},
                            {1049, 1}, {1065, 1}, {1067, 1}, {1069, 1}, {1071, 1}, {1073, 1}, {1019, 1}, {1264, 6},
                            {1298, 1}, {1297, 2}, {1296, 1}, {1295, 2}},
                           {{1011, "8×16"}, {1035, "BT"}, {1038, "1234"}, {1039, "602469"}, {1063, "FSC816"},
                            {1027, "V"}, {1028, "M"}, {1078, "1"}, {1053, "2"}, {1066, "3"}, {1068, "4"},
                            {1070, "5"}, {1072, "6"}, {1075, "7"}, {1074, "8"}})),
         "1B2327 1B1604 1B2104 1B2821 1BFD00 1B4C01 1B7401 1B2B01 1B1701 1B6400 1B3D02 1B4B001102 1B3F01"
         " 1B3500 1B5801 1B5401 1B5702 1B6301 1B1E02 1B2A01 1B1900 1B2700 1B1302 4254 1B1004 31323334"
         " 1B1406 363032343639 1B3E05 1B1B01 56 1B1C01 4D 1B3C03 343033 1D284604000100 0100 1B4F02"
         " 1B68000003 1B68010004 1B68020005 1B6900060007 1B6A0008 1B6B00 1B2004 1B1E00 1B7101 1B7000 1B6F01"},
    });
}

TEST_F(PortableH55Page, InputCheckCollectsTheTextLengthsWithAModelOfSixteenBytes)
{
    // A 17-byte model, an 11-digit PIN and a 5-character class each add their own message id, in
    // that order. A 3-byte model, "602469" and the maker text all pass.
    const H55 page;
    ExpectInputChecks(page, {
        {"all within", {{1043, 1}, {1044, 1}, {1048, 1}}, {{1027, "Verano"}, {1028, "H6X"}, {1039, "602469"}}, {}},
        {"model of 17 bytes, PIN of 11, class of 5",
         {{1044, 1}, {1047, 1}, {1048, 1}},
         {{1028, "ABCDEFGHIJKLMNOPQ"}, {1038, "12345678901"}, {1039, "60246"}},
         {sid::PrinterTypeLength, sid::BtPasswordLength, sid::BtDeviceTypeLength}},
    });
}

// --- The page ---

TEST_F(PortableH55Page, StartsOnTheLabelKindWithNamedFilesBluetoothOnAndTheHiddenControlsBound)
{
    // A fresh page starts in the label kind with Default Settings unticked.
    const auto page = Make();
    EXPECT_EQ(page->ComboCtrl(1040)->currentText(), "标签");
    EXPECT_FALSE(page->IsChecked(1181));
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    for (int id : {1005, 1010, 1012, 1062, 1216, 1329, 1019, 1264, 1298, 1296, 1043, 1044, 1049, 1077, 1065, 1071})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "100mm");
    EXPECT_EQ(page->ComboCtrl(1265)->currentText(), "默认");
    EXPECT_EQ(page->ComboCtrl(1215)->currentText(), "自动MAC");
    EXPECT_EQ(page->EditCtrl(1058)->text(), "0");
    // Bluetooth on, its switches enabled on "不设置".
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    for (int id : {1041, 1046, 1047, 1048})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;

    // The named-file arrangement of the template: no slot combo.
    for (int id : kFileControls)
        EXPECT_TRUE(Shown(*page, id)) << id;
    // In the label kind, both the slot combo and its label are hidden, not just the combo.
    EXPECT_FALSE(Shown(*page, 1211));
    EXPECT_FALSE(page->LabelOf(1211)->isVisibleTo(page.get()));
    for (int id : {1016, 1064, 1021, 1022, 1023, 1024, 1037, 1214, 1029, 1063, 1061, 1014, 1017, 1018, 1025, 1026,
                   1057, 1058, 1203, 1209, 1289, 1301})
        EXPECT_FALSE(Shown(*page, id)) << id;
    for (int id : {1040, 1202, 1205, 1208, 1304, 1265, 1329, 1216, 1059, 1060, 1294, 1299, 1300, 1302, 1303, 1306})
        EXPECT_TRUE(Shown(*page, id)) << id;
    // Hidden rows still carry their On binding, so the buttons behind them keep their actions.
    EXPECT_EQ(page->RowOf(1203)->on, On::SensorTest);
    EXPECT_EQ(page->RowOf(1209)->on, On::CustomerLabelTest);
    EXPECT_EQ(page->RowOf(1289)->on, On::OffsetSpin);
    EXPECT_EQ(page->RowOf(1202)->on, On::ClearCounters);
    // The counter-reset row is marked ProductionOnly.
    EXPECT_EQ(page->RowOf(1202)->flags & frame::ProductionOnly, frame::ProductionOnly);
    EXPECT_EQ(page->RowOf(1050)->maxLength, 2);
    // Unlike the H45 page, this page lists a network entry.
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
    // Chinese under an English UI too: the template has no English layout.
    EXPECT_FALSE(H55::kTable.englishTemplate);
}

TEST_F(PortableH55Page, ASetWithNothingChosenIsRefusedAndOneChoiceBringsTheFactoryDateAlong)
{
    const auto page = Make();
    // USB1 is chosen, but the refusal happens before any port is opened, so the page stays idle.
    Choose(*page, 1000, 1); // USB1: nothing is opened for a refused Set
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    ExpectIdle(*page);

    // One chosen item is enough for a Set. The batch then carries that item plus the date item,
    // wrapped by Envelope.
    Choose(*page, 1013, 3);
    EXPECT_EQ(Hex(Build(*page, page->TakeSnapshot()).value_or(QByteArray())),
              Hex(Envelope(QByteArray::fromHex("1BFD02 1B3C03343033"))));
}

TEST_F(PortableH55Page, TheBluetoothBlockTakesItsDefaultsWhateverItsSwitchShows)
{
    const auto page = Make();
    // Switching Bluetooth off resets its four switches to index 0 and disables them.
    ChooseText(*page, 1042, "关闭");
    for (int id : {1041, 1046, 1047, 1048}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // Default Settings switches the block on again and fills it, the class switch off.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "关闭");
    for (int id : {1041, 1046, 1047, 1048})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "H6X BT Printer");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "5807");
    EXPECT_EQ(page->EditCtrl(1039)->text(), "602469");
    EXPECT_TRUE(page->GetDlgItem(1035)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1039)->isEnabled());
    const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or(QByteArray());
    // The length byte 0E is 14, the length of the Bluetooth name. The 04 before the PIN matches
    // its four digits.
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B2701 1B130E") + "H6X BT Printer" +
                               QByteArray::fromHex("1B1004") + "5807"));
}

TEST_F(PortableH55Page, TheKindSwitchesTheBitmapPanelAndReloadsEveryDefault)
{
    const ModelPictureRecorder pictures;
    const auto page = Make();
    // Index 2 on 1013 is set here so the test can show that the kind change reloads it to index 0
    // even with 1181 unticked.
    Choose(*page, 1013, 2); // reloaded to "不设置" by the kind change, 1181 not ticked
    ChooseReceiptKind(*page);
    EXPECT_EQ(page->IndexOf(1013), 0);
    EXPECT_TRUE(Shown(*page, 1211));
    EXPECT_TRUE(page->LabelOf(1211)->isVisibleTo(page.get()));
    for (int id : kFileControls)
        EXPECT_FALSE(Shown(*page, id)) << id;
    for (int id : {1049, 1077})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    // The sensor switches are enabled only in the receipt kind.
    for (int id : H55::kSensors)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;

    Choose(*page, 1040, hseries::kLabelKind);
    EXPECT_FALSE(Shown(*page, 1211));
    for (int id : kFileControls)
        EXPECT_TRUE(Shown(*page, id)) << id;
    for (int id : {1049, 1077})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : H55::kSensors)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(pictures.pictures, QStringList({"票据", "标签"}));

    // With Default Settings: each kind's defaults, the label texts emptied for receipts.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1053)->text(), "8");
    EXPECT_EQ(page->ComboCtrl(1216)->currentText(), "标签模式(TSPL)");
    EXPECT_FALSE(page->GetDlgItem(1059)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1060)->isEnabled());
    ChooseReceiptKind(*page);
    EXPECT_TRUE(page->IsChecked(1181));
    EXPECT_EQ(page->IndexOf(1049), 0);
    EXPECT_EQ(page->IndexOf(1077), 0);
    EXPECT_EQ(page->EditCtrl(1053)->text(), "118");
    EXPECT_EQ(page->EditCtrl(1078)->text(), "88");
    for (int id : kLabelTexts)
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
    for (int id : {1065, 1067, 1069, 1071, 1073})
        EXPECT_EQ(page->IndexOf(id), 1) << id;
    EXPECT_EQ(page->ComboCtrl(1216)->currentText(), "票据模式(ESCPOS)");
    for (int id : {1059, 1060, 1061})
        EXPECT_EQ(page->ComboCtrl(id)->currentText(), "普通纸") << id;
    EXPECT_EQ(page->ComboCtrl(1296)->currentText(), "关闭");
    for (int id : H55::kSensors)
        EXPECT_EQ(page->IndexOf(id), 0) << id;
}

TEST_F(PortableH55Page, ThePrintModeEnablesItsPaperAndDefaultsPutTheTestCombosBack)
{
    const auto page = Make();
    // Index 1 on 1216 enables paper 1059 and disables 1060. Index 2 reverses this, with 1061 also
    // disabled.
    Choose(*page, 1216, 1);
    EXPECT_TRUE(page->GetDlgItem(1059)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1060)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1216));
    Choose(*page, 1216, 2);
    EXPECT_FALSE(page->GetDlgItem(1059)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1060)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1061)->isEnabled());

    ChooseText(*page, 1304, "58mm");
    ChooseText(*page, 1265, "40mm x 30mm");
    // Choosing a test combo does not count as a chosen setting.
    EXPECT_FALSE(page->IsChosen(1304));
    // Default Settings puts both test combos back to their start texts.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "100mm");
    EXPECT_EQ(page->ComboCtrl(1265)->currentText(), "默认");
}

// --- Against fake printers ---

TEST_F(PortableH55Timed, ChargingTestSendsItsNineBytesReportsTheAnswerAndClosesThePort)
{
    Make(kHUsb);
    // The nine bytes are sent, the answer is reported, and the port is closed.
    ExpectReplyReported(*page, usb, 1205, "1B 40 1D 28 41 02 00 00 02", "测试充电电路成功！", "测试充电电路失败！");

    // The texts exist in Chinese only: an English UI shows them in Chinese.
    {
        // The English locale lasts only for this block. The box text stays Chinese because no
        // English text exists.
        const Locale english(false, 1033);
        BoxRecorder boxes;
        Click(*page, 1205);
        EXPECT_EQ(boxes.Texts(), QStringList({"测试充电电路成功！"}));
        ExpectIdle(*page);
    }

    // A write that never goes out is a failure, the port closed all the same.
    Make(kHCom);
    // A stalled write is reported as a failure, and ExpectIdle shows the port was still closed.
    // Stalling is lifted afterwards for later tests.
    com.SetStalled(true);
    BoxRecorder boxes;
    Click(*page, 1205);
    EXPECT_EQ(boxes.Texts(), QStringList({"测试充电电路失败！"}));
    ExpectIdle(*page);
    com.SetStalled(false);
}

TEST_F(PortableH55Timed, CounterResetSendsItsTwelveBytesAndReportsTheAnswer)
{
    Make(kHUsb);
    ExpectReplyReported(*page, usb, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00",
                        "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
}

TEST_F(PortableH55Timed, ReceiptTestWritesLinesAsWideAsThePaperTheLogoOffComAndTheCountsPages)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\TestH6x.bmp)");
    for (int entry : {kHCom, kHUsb}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(entry);
        ChooseReceiptKind(*page);
        ChooseText(*page, 1304, "58mm");
        page->SetWindowText(1076, "2");
        Click(*page, 1208);
        QByteArray expected = WidthTestLines(32, 5);
        // The asserted size pins the helper's output for 58 mm paper at ten lines of 34 bytes
        // each.
        ASSERT_EQ(expected.size(), 10 * 34);
        if (entry == kHUsb)
            expected += page->m_port.m_testLogo;
        expected += CutTestPagesWithTail(2);
        ExpectReceived(PrinterOf(entry), expected);
        ExpectIdle(*page);
    }
    QFile::remove(logoPath);
}

TEST_F(PortableH55Timed, StoredLabelTestSendsTheSampleWhateverTheCount)
{
    Make(kHUsb);
    ChooseText(*page, 1265, "40mm x 30mm");
    const QByteArray sample = TsplSample40x30();
    ASSERT_EQ(sample.size(), 1826);
    for (const char* count : {"1", "20"}) {
        SCOPED_TRACE(count);
        usb.ClearRecords();
        // The same sample is expected for counts 1 and 20, with no CLS prefix added before it.
        page->SetWindowText(1076, count);
        Click(*page, 1208);
        ExpectReceived(usb, sample);
        ExpectIdle(*page);
    }
}

TEST_F(PortableH55Timed, PictureLabelTestDownloadsTheTestFileAndKeepsItsNameForThePanel)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\TestH6x.bmp)");
    const QByteArray golden = ReadFixture("h55_print_test_picture_label.hex");
    Make(kHUsb);
    page->SetWindowText(1076, "20");
    Click(*page, 1208);
    // The golden transcript includes the download of the logo file. The names kept afterwards fill
    // the panel's edits 1292 and 2149.
    ExpectReceived(usb, golden);
    ExpectIdle(*page);
    EXPECT_EQ(page->m_strBitmapPath, R"(C:\Temp\TestH6x.bmp)");
    EXPECT_EQ(page->m_strDownloadName, "TestH6x.bmp");
    EXPECT_EQ(page->m_strPrintName, "TestH6x.bmp");
    EXPECT_EQ(page->EditCtrl(1292)->text(), "TestH6x.bmp");
    EXPECT_EQ(page->EditCtrl(2149)->text(), "TestH6x.bmp");

    // Without the file: no download request, the rest as before.
    QFile::remove(logoPath);
    usb.ClearRecords();
    Click(*page, 1208);
    // Without the file, the expected bytes are the golden transcript from its first CLS onward.
    // Everything before CLS was the download request.
    ExpectReceived(usb, golden.mid(golden.indexOf("CLS\r\n")));
    ExpectIdle(*page);

    // No count: the plain box's text and nothing opened, in either kind.
    for (int kind : {hseries::kLabelKind, hseries::kReceiptKind}) {
        SCOPED_TRACE(kind);
        Choose(*page, 1040, kind);
        ExpectEmptyCountRefused(*page);
    }
}

// --- The bitmap panel ---

TEST_F(PortableH55Page, BrowsingDerivesTheDownloadNameWhateverTheCheckSays)
{
    const auto page = Make();
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {R"(D:\pics\CompanyLogo.bmp)", "Company.BMP"}, {R"(D:\a.b.bmp)", "a.BMP"}, {R"(D:\x.bmp)", "x.BMP"},
        {"/nowhere/pics/CompanyLogo.bmp", "Company.BMP"}, {"/nowhere/a.b.bmp", "a.BMP"}, {"/nowhere/x.bmp", "x.BMP"},
    };
    for (const auto& c : cases) {
        // The boxes for unreadable files are caught here so they do not block the test.
        BoxRecorder boxes; // none of them is a readable bitmap
        // The worked cases show the rule. The download name is the file name up to its first dot,
        // cut to seven characters, with ".BMP" appended: CompanyLogo becomes Company.BMP and
        // a.b.bmp becomes a.BMP. Windows and slash paths give the same result.
        FileChooser chooser({QString::fromUtf8(c.path)});
        Click(*page, 1031);
        EXPECT_EQ(page->EditCtrl(1292)->text(), c.name) << c.path;
        EXPECT_EQ(page->m_strDownloadName, c.name) << c.path;
    }
}

TEST_F(PortableH55Timed, LabelKindDownloadsANamedFileUnderTheNameTheEditShows)
{
    Make(kHUsb);
    const QString path = WriteBmp("CompanyLogo.bmp");
    const QByteArray bmp = FileBytes(path);
    {
        BoxRecorder boxes;
        FileChooser chooser({path});
        Click(*page, 1031);
    }
    ASSERT_EQ(page->EditCtrl(1292)->text(), "Company.BMP");
    for (bool flash : {true, false}) {
        SCOPED_TRACE(flash);
        usb.ClearRecords();
        Type(*page, 1292, "LOGO.BMP");
        // With 1291 ticked, the request carries "F,". The file size is sent in decimal between the
        // name and the raw bytes.
        page->SetCheck(1291, flash);
        BoxRecorder boxes;
        Click(*page, 1032);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapDownloadSuccess)}));
        ExpectReceived(usb, QByteArray(flash ? "DOWNLOAD F,\"LOGO.BMP\"," : "DOWNLOAD \"LOGO.BMP\",") +
                                QByteArray::number(bmp.size()) + "," + bmp);
        ExpectIdle(*page);
    }
    // Twelve bytes: the message, nothing opened, no result box.
    usb.ClearRecords();
    Type(*page, 1292, "ABCDEFGH.BMP");
    BoxRecorder boxes;
    // An unchanged SessionId afterwards shows no port session was started for the refused name.
    const quint64 session = page->m_port.SessionId();
    Click(*page, 1032);
    // Twelve characters exceed the limit that the message states, so nothing is sent.
    EXPECT_EQ(boxes.Texts(), QStringList({"位图名称加后缀不能大于11个字符"}));
    EXPECT_EQ(page->m_port.SessionId(), session);
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableH55Timed, LabelKindFileButtonsAndStoredPrintSendTheirRequests)
{
    Make(kHUsb);
    const struct {
        const char* what;
        std::function<void(H55&)> setup;
        int button;
        QByteArray sent;
        QStringList boxes;
    } cases[] = {
        {"print LOGO.BMP", [](H55& p) { Type(p, 2149, "LOGO.BMP"); }, 1033,
         "CLS\r\n" + QByteArray("PUTBMP 0,200,\"LOGO.BMP\"\r\n\0", 26) + "PRINT 1,1\r\n", {}},
        {"move", [](H55&) {}, 1204, QByteArray::fromHex("4D4F56450D0A"), {"移动完成"}},
        {"list", [](H55&) {}, 2123, QByteArray::fromHex("46494C45530D0A"), {}},
        {"delete A.BMP from FLASH",
         [](H55& p) {
             Type(p, 2150, "A.BMP");
             p.SetCheck(1290, true);
         },
         2116, "KILL F,\"A.BMP\"\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        usb.ClearRecords();
        c.setup(*page);
        BoxRecorder boxes;
        Click(*page, c.button);
        ExpectReceived(usb, c.sent);
        EXPECT_EQ(boxes.Texts(), c.boxes);
        ExpectIdle(*page);
    }
    // The page keeps the last print and delete names used by the buttons.
    EXPECT_EQ(page->m_strPrintName, "LOGO.BMP");
    EXPECT_EQ(page->m_strDeleteName, "A.BMP");

    // An empty print name: nothing shown, no port opened, nothing written.
    usb.ClearRecords();
    // With an empty name, button 1033 returns silently: no box is shown and the session is
    // unchanged.
    page->SetWindowText(2149, "");
    BoxRecorder boxes;
    const quint64 session = page->m_port.SessionId();
    Click(*page, 1033);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(page->m_port.SessionId(), session);
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableH55Timed, ReceiptKindPrintsAndDownloadsNumberedSlots)
{
    Make(kHUsb);
    ChooseReceiptKind(*page);
    // The slot is chosen by its text, and the print command for that slot is a single three-byte
    // request.
    ChooseText(*page, 1211, "第三张");
    Click(*page, 1033);
    ExpectReceived(usb, QByteArray::fromHex("1C5002"));
    ExpectIdle(*page);

    // The slot download is the frame's NV bitmap batch.
    usb.ClearRecords();
    const QString path = WriteBmp("slot.bmp");
    {
        BoxRecorder boxes;
        FileChooser chooser({path});
        Click(*page, 1031);
    }
    QByteArray batch;
    QString why;
    // The expected batch comes from the page's own BuildBitmapDownload for the same file. The test
    // therefore checks that the download button sends that batch unchanged.
    ASSERT_TRUE(page->BuildBitmapDownload(path, 2, batch, why));
    BoxRecorder boxes;
    Click(*page, 1032);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapDownloadSuccess)}));
    ExpectReceived(usb, batch);
    ExpectIdle(*page);
}
