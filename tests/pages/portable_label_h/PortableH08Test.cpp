// The H08 page: its batch for each model kind (snapshot in, bytes out, golden transcripts), the
// kind's defaults and sensors, the print mode's paper combos, and against fake printers behind
// ptys presented as COM3 and USB1 (and a FIFO as LPT1): the label test, the receipt test and the
// counter reset.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "pages/portable_label_h/CDialog_PortableH08.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"

using namespace pagetest;
using frame::On;

namespace {

using H08 = CDialog_PortableH08;
using Lines = testsupport::TestParallelLines::State;

const QByteArray kSignalCheck = QByteArray::fromHex("1D6733001403");
const int kLabelSwitches[] = {1065, 1067, 1069, 1071, 1073};

class PortableH08Page : public HPage<H08> {};
class PortableH08Timed : public HPageTimed<H08> {};

// The label kind chosen by the operator.
void ChooseLabelKind(CModelPage& page)
{
    Choose(page, 1040, hseries::kLabelKind);
}

} // namespace

// --- The batch ---

TEST_F(PortableH08Page, DefaultSettingsGiveTheGoldenBatchOfEachKind)
{
    // The page starts on the receipt kind.
    EXPECT_EQ(Hex(HDefaults<H08>(2052, kHCom)), Hex(ReadFixture("h08_default_receipt_com_2052.hex")));
    EXPECT_EQ(Hex(HDefaults<H08>(2052, kHCom, 3, ChooseLabelKind)),
              Hex(ReadFixture("h08_default_label_com_2052.hex")));
    EXPECT_EQ(Hex(HDefaults<H08>(1033, kHUsb, 3, ChooseLabelKind)),
              Hex(ReadFixture("h08_default_label_usb_1033.hex")));
    // A Japanese system takes Simplified Chinese.
    EXPECT_TRUE(HDefaults<H08>(1041, kHUsb).contains(QByteArray::fromHex("1B1601 1B2100")));
}

TEST_F(PortableH08Page, EachSettingGoesOutInThePagesWireOrder)
{
    const H08 page; // the batch needs no window
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"label mode: 1059 not set, 1060 black mark, 1061 plain",
         Snapshot(PORT_USB, {{1216, 2}, {1059, 0}, {1060, 2}, {1061, 1}}), "1B4B0F1100 1B3F01"},
        {"receipt mode with its paper not set", Snapshot(PORT_USB, {{1216, 1}, {1060, 3}}), "1B4B0F020F 1B3F00"},
        {"paper types without a print mode: nothing", Snapshot(PORT_USB, {{1059, 1}, {1060, 3}}), ""},
        {"module 无", Snapshot(PORT_USB, {{1063, 3}}, {{1063, "无"}}), "1B3E00"},
        {"module FSC816", Snapshot(PORT_USB, {{1063, 1}}, {{1063, "FSC816"}}), "1B3E05"},
        {"start position 300: its low byte", Snapshot(PORT_USB, {{1049, 1}}, {{1053, "300"}}), "1B4F2C"},
        {"label width 200点(25mm)", Snapshot(PORT_USB, {{1062, 4}}), "1B4C03"},
        {"cutter 关", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"paper sensitivity 33", Snapshot(PORT_USB, {{1012, 33}}), "1B2820"},
        {"hidden cut offset and never-sent combos",
         Snapshot(PORT_USB, {{1057, 1}, {1014, 1}, {1017, 1}, {1018, 1}, {1025, 1}}, {{1058, "5"}}), ""},
        {"everything, in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1073, 1}, {1071, 1}, {1069, 1}, {1067, 1}, {1065, 1}, {1049, 1}, {1045, 1}, {1044, 1},
                            {1043, 1}, {1063, 2}, {1048, 1}, {1047, 1}, {1046, 1}, {1041, 1}, {1029, 2}, {1214, 2},
                            {1037, 3}, {1036, 2}, {1024, 3}, {1023, 2}, {1022, 1}, {1021, 1}, {1216, 1}, {1059, 2},
                            {1060, 1}, {1061, 3}, {1020, 3}, {1019, 2}, {1064, 2}, {1016, 2}, {1015, 2}, {1062, 2},
                            {1013, 1}, {1012, 1}, {1011, 3}, {1010, 5}, {1005, 8}},
                           {{1074, "1"}, {1072, "2"}, {1075, "3"}, {1070, "4"}, {1068, "5"}, {1066, "6"},
                            {1053, "7"}, {1028, "M"}, {1027, "V"}, {1063, "I482E"}, {1039, "602469"},
                            {1038, "1234"}, {1035, "BT"}, {1011, "8×16"}})),
         "1B2327 1B1604 1B2104 1B2800 1BFD00 1B4C01 1B7401 1B2B01 1B1701 1B2201 1B3D02 1B4B110002 1B3F00"
         " 1B3500 1B5800 1B5401 1B5702 1B6301 1B1E02 1B2A01 1B1910 1B2700 1B1302 4254 1B1004 31323334"
         " 1B1406 363032343639 1B3E06 1B1B01 56 1B1C01 4D 1B3C03 343033 1B4F07 1B68000006 1B68010005"
         " 1B68020004 1B690002 0003 1B6A0001"},
    });
}

TEST_F(PortableH08Page, TextsThatDoNotFitTheBatchFailItsBuild)
{
    // As shipped the length checks do not stop a Set: two long texts make a batch over its
    // buffer, which fails whole (the frame then sends nothing and shows why).
    const H08 page;
    const QByteArray maker(200, 'M');
    const QByteArray model(200, 'H');
    QString why;
    const PageState s =
        Snapshot(PORT_USB, {{1043, 1}, {1044, 1}}, {{1027, maker.constData()}, {1028, model.constData()}});
    EXPECT_FALSE(Build(page, s, &why).has_value());
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(PortableH08Page, InputCheckCollectsTheTextLengthsWithAModelOfSixteenBytes)
{
    const H08 page;
    ExpectInputChecks(page, {
        {"all within", {{1043, 1}, {1044, 1}}, {{1027, "Verano"}, {1028, "H08"}}, {}},
        {"model of 17 bytes, Bluetooth name of 21",
         {{1044, 1}, {1046, 1}},
         {{1028, "ABCDEFGHIJKLMNOPQ"}, {1035, "ABCDEFGHIJKLMNOPQRSTU"}},
         {sid::PrinterTypeLength, sid::BtNameLength}},
    });
}

// --- The page ---

TEST_F(PortableH08Page, StartsOnTheReceiptKindWithBluetoothOnAndTheTemplatesHiddenControlsBound)
{
    const auto page = Make();
    EXPECT_EQ(page->ComboCtrl(1040)->currentText(), "票据");
    EXPECT_FALSE(page->IsChecked(1181));
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    for (int id : {1005, 1010, 1012, 1062, 1216, 1021, 1063, 1043, 1044, 1049, 1065, 1067, 1069, 1071, 1073})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(1045), 1);
    // Bluetooth on, its switches enabled on "不设置".
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    for (int id : {1041, 1046, 1047, 1048, 1063})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : H08::kSensors)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // No print mode: none of its paper combos is enabled.
    for (int id : {1059, 1060, 1061})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    const auto shown = [&page](int id) { return page->GetDlgItem(id)->isVisibleTo(page.get()); };
    for (int id : {1016, 1037, 1214, 1029, 1057, 1058, 1061, 1014, 1017, 1018, 1025, 1026, 1203, 1209, 1289, 1301})
        EXPECT_FALSE(shown(id)) << id;
    for (int id : {1040, 1202, 1208, 1302, 1299, 1216, 1059, 1060, 1021, 1022, 1023, 1024, 1062, 1064, 1020})
        EXPECT_TRUE(shown(id)) << id;
    EXPECT_EQ(page->RowOf(1203)->on, On::SensorTest);
    EXPECT_EQ(page->RowOf(1209)->on, On::CustomerLabelTest);
    EXPECT_EQ(page->RowOf(1289)->on, On::OffsetSpin);
    EXPECT_EQ(page->RowOf(1202)->on, On::ClearCounters);
    EXPECT_EQ(page->RowOf(1202)->flags & frame::ProductionOnly, frame::ProductionOnly);
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 220);
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));

    // The print mode enables its own paper combo and marks the change.
    Choose(*page, 1216, 2);
    EXPECT_TRUE(page->GetDlgItem(1060)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1059)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1216));
    Choose(*page, 1216, 1);
    EXPECT_TRUE(page->GetDlgItem(1059)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1060)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1061)->isEnabled());
}

TEST_F(PortableH08Page, AKindChangeWithDefaultSettingsLoadsTheKindsDefaultsAndKeepsTheLabelTexts)
{
    const ModelPictureRecorder pictures;
    const auto page = Make();
    Click(*page, 1181);
    ChooseLabelKind(*page);
    const std::pair<int, const char*> labelTexts[] = {{1066, "16"}, {1068, "448"}, {1070, "240"},
                                                      {1072, "0"},  {1075, "0"},   {1074, "800"}};
    for (const auto& [id, text] : labelTexts)
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
    for (int id : kLabelSwitches)
        EXPECT_EQ(page->IndexOf(id), 1) << id;
    EXPECT_EQ(page->ComboCtrl(1012)->currentText(), "15");
    EXPECT_EQ(page->ComboCtrl(1216)->currentText(), "标签模式(TSPL)");
    EXPECT_EQ(page->ComboCtrl(1060)->currentText(), "标签纸");
    EXPECT_TRUE(page->GetDlgItem(1060)->isEnabled());
    for (int id : H08::kSensors) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // The Bluetooth block is loaded with the rest, the module on "I482E".
    EXPECT_EQ(page->EditCtrl(1035)->text(), "H08 BT Printer");
    EXPECT_EQ(page->ComboCtrl(1063)->currentText(), "I482E");

    // To the receipt kind: the label switches off, the operator's texts kept in their disabled edits.
    Type(*page, 1068, "400");
    Choose(*page, 1040, hseries::kReceiptKind);
    for (int id : kLabelSwitches)
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->EditCtrl(1068)->text(), "400");
    EXPECT_FALSE(page->GetDlgItem(1068)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1066)->text(), "16");
    EXPECT_EQ(page->ComboCtrl(1012)->currentText(), "8");
    EXPECT_EQ(page->ComboCtrl(1216)->currentText(), "票据模式(ESCPOS)");
    EXPECT_EQ(page->ComboCtrl(1060)->currentText(), "普通纸");
    const std::pair<int, const char*> sensors[] = {{1021, "关"}, {1022, "中"}, {1023, "关"}, {1024, "中"}};
    for (const auto& [id, text] : sensors) {
        EXPECT_EQ(page->ComboCtrl(id)->currentText(), text) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // Back to the label kind: the defaults written again.
    ChooseLabelKind(*page);
    EXPECT_EQ(page->EditCtrl(1068)->text(), "448");
    // Neither kind has a picture: the main window is asked for each and shows none.
    EXPECT_EQ(pictures.pictures, QStringList({"标签", "票据", "标签"}));
}

TEST_F(PortableH08Page, WithoutDefaultSettingsAKindChangeReloadsNothingAndTheDateStillGoesOut)
{
    const auto page = Make();
    Choose(*page, 1065, 1);
    Type(*page, 1066, "24");
    Choose(*page, 1013, 2);
    ChooseLabelKind(*page);
    EXPECT_EQ(page->IndexOf(1065), 1);
    EXPECT_EQ(page->EditCtrl(1066)->text(), "24");
    EXPECT_EQ(page->IndexOf(1216), 0);
    for (int id : H08::kSensors)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    // The factory date is on "设置" without Default Settings too: March of a year ending in 4.
    EXPECT_EQ(Hex(Build(*page, page->TakeSnapshot()).value_or(QByteArray())),
              Hex(Envelope(QByteArray::fromHex("1BFD01 1B3C03343033 1B68000018"))));
}

// --- Against fake printers ---

TEST_F(PortableH08Timed, TheLabelTestPrintsOneLabelAfterTheSignalCheckWhateverTheCount)
{
    WriteTestLogo(R"(C:\Temp\TestH08.bmp)");
    Make(kHCom);
    ChooseLabelKind(*page);
    page->SetWindowText(1076, "20");
    BoxRecorder boxes; // none expected
    Click(*page, 1208);
    ExpectReceived(com, kSignalCheck + ReadFixture("h08_print_test_label.hex"));
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);

    // An empty count opens nothing.
    com.ClearRecords();
    page->SetWindowText(1076, "");
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_FALSE(com.WaitForReceived(1, 200));
}

TEST_F(PortableH08Timed, TheReceiptTestOverComChecksTheLinesFirstAndSendsNoLogo)
{
    WriteTestLogo(R"(C:\Temp\Test58.bmp)");
    for (int entry : {kHCom, kHUsb}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(entry);
        page->SetWindowText(1076, "2");
        Click(*page, 1208);
        // No logo over COM: the pages follow the lines at once; over USB the logo comes first.
        ASSERT_FALSE(page->m_port.m_testLogo.isEmpty());
        ExpectReceived(PrinterOf(entry), HReceiptTestBytes(entry, 32, page->m_port.m_testLogo, 2));
        ExpectIdle(*page);
    }
}

TEST_F(PortableH08Timed, CounterResetSendsItsTwelveBytesAndReportsTheAnswer)
{
    Make(kHCom);
    ExpectReplyReported(*page, com, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00",
                        "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
}

namespace {
class PortableH08LptTimed : public LptPageTest<H08> {};
} // namespace

TEST_F(PortableH08LptTimed, AnErrorLineThatNeverAnswersShowsItsTextAndPrintsNothing)
{
    MakePage();
    for (int kind : {hseries::kReceiptKind, hseries::kLabelKind}) {
        SCOPED_TRACE(kind);
        printer.ClearRecords();
        Choose(*page, 1040, kind);
        // Busy and Paper End come, Error never does.
        SetStatuses(
            {Lines::Lines(true, false, false), Lines::Lines(false, true, false), Lines::Lines(false, false, false)});
        BoxRecorder boxes;
        Click(*page, 1208);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::ErrorLineFailed)}));
        ExpectReceived(printer, kSignalCheck);
        ExpectIdle(*page);
    }
}
