// The H34 page: its batch (snapshot in, bytes out, golden transcripts), its defaults and its
// Bluetooth block, the controls its template keeps out of sight, and against fake printers behind
// ptys presented as COM3 and USB1 (and a FIFO as LPT1): the Set, the TSPL test label run as the
// page's job, and the factory reset.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "pages/frame/CPageCombo.h"
#include "pages/portable_label_h/CDialog_PortableH34.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"

#include <QElapsedTimer>
#include <QFile>

using namespace pagetest;
using frame::On;

namespace {

using H34 = CDialog_PortableH34;
using Lines = testsupport::TestParallelLines::State;

const QByteArray kSignalCheck = QByteArray::fromHex("1D6733001403");

class PortableH34Page : public HPage<H34> {};
class PortableH34Timed : public HPageTimed<H34> {};

} // namespace

// --- The batch ---

TEST_F(PortableH34Page, DefaultSettingsGiveTheGoldenBatches)
{
    const QByteArray com = ReadFixture("h34_default_com_2052.hex");
    const QByteArray usb = ReadFixture("h34_default_usb_2052.hex");
    EXPECT_EQ(Hex(HDefaults<H34>(2052, kHCom)), Hex(com));
    // Over USB the serial item stays out; nothing else differs.
    EXPECT_EQ(Hex(HDefaults<H34>(2052, kHUsb)), Hex(usb));
    EXPECT_EQ(Hex(QByteArray(com).remove(2, 3)), Hex(usb));

    // English: the language item says so and the code page goes out after the work mode.
    QByteArray english = usb;
    english.replace(QByteArray::fromHex("1B1601"), QByteArray::fromHex("1B1600"));
    english.replace(QByteArray::fromHex("1B9100"), QByteArray::fromHex("1B9100 1B7400"));
    EXPECT_EQ(Hex(HDefaults<H34>(1033, kHUsb)), Hex(english));
    // Traditional Chinese under 1028 (BIG5).
    EXPECT_TRUE(HDefaults<H34>(1028, kHUsb).contains(QByteArray::fromHex("1B1602")));

    // The neutral edition leaves the manufacturer out.
    theApp.m_bNeutralEdition = 1;
    QByteArray neutral = usb;
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "Verano")), 9);
    EXPECT_EQ(Hex(HDefaults<H34>(2052, kHUsb)), Hex(neutral));
}

TEST_F(PortableH34Page, EachSettingGoesOutInThePagesWireOrder)
{
    const H34 page; // the batch needs no window
    PageState codePageDisabled = Snapshot(PORT_USB, {{1015, 1}});
    codePageDisabled[1015].enabled = false;
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"code page with 英文", Snapshot(PORT_USB, {{1010, 1}, {1015, 1}}), "1B1600 1B7400"},
        {"code page disabled by the language", codePageDisabled, ""},
        {"baud rate over USB: left out", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"baud rate over COM", Snapshot(PORT_COM, {{1005, 4}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BB"},
        {"module 无", Snapshot(PORT_USB, {{1063, 3}}, {{1063, "无"}}), "1B3E00"},
        {"module FSC816", Snapshot(PORT_USB, {{1063, 1}}, {{1063, "FSC816"}}), "1B3E05"},
        {"module I482E", Snapshot(PORT_USB, {{1063, 2}}, {{1063, "I482E"}}), "1B3E06"},
        {"gap abc", Snapshot(PORT_USB, {{1065, 1}}, {{1066, "abc"}}), "1B680000 00"},
        {"start position 300: its low byte", Snapshot(PORT_USB, {{1049, 1}}, {{1053, "300"}}), "1B4F2C"},
        {"paper width 70000: its low 16 bits", Snapshot(PORT_USB, {{1067, 1}}, {{1068, "70000"}}), "1B6801 1170"},
        {"work mode 茗小栈模式", Snapshot(PORT_USB, {{1077, 2}}), "1B9101"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"hidden combos never go out",
         Snapshot(PORT_USB, {{1012, 1}, {1014, 1}, {1016, 1}, {1019, 1}, {1036, 1}, {1216, 1}, {1057, 1}},
                  {{1058, "5"}}),
         ""},
        {"everything, in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1073, 1}, {1071, 1}, {1069, 1}, {1067, 1}, {1065, 1}, {1049, 1}, {1045, 1}, {1044, 1},
                            {1043, 1}, {1063, 1}, {1048, 1}, {1047, 1}, {1046, 1}, {1041, 2}, {1018, 1}, {1015, 3},
                            {1077, 1}, {1013, 5}, {1011, 2}, {1010, 1}, {1005, 1}},
                           {{1074, "1"}, {1072, "2"}, {1075, "3"}, {1070, "4"}, {1068, "5"}, {1066, "6"},
                            {1053, "7"}, {1028, "M"}, {1027, "V"}, {1063, "FSC816"}, {1039, "602469"},
                            {1038, "1234"}, {1035, "BT"}, {1011, "9×17"}})),
         "1B2320 1B1600 1B2101 1BFD04 1B9100 1B7402 1B1F00 1B2701 1B1302 4254 1B1004 31323334 1B1406 363032343639"
         " 1B3E05 1B1B01 56 1B1C01 4D 1B3C03 343033 1B4F07 1B68000006 1B68010005 1B68020004 1B690002 0003"
         " 1B6A0001"},
    });
}

TEST_F(PortableH34Page, InputCheckCollectsTheTextLengthsWithAModelOfSixteenBytes)
{
    const H34 page;
    ExpectInputChecks(page, {
        {"all within", {{1043, 1}, {1044, 1}}, {{1027, "Verano"}, {1028, "H34"}}, {}},
        {"model of 17 bytes", {{1044, 1}}, {{1028, "ABCDEFGHIJKLMNOPQ"}}, {sid::PrinterTypeLength}},
        {"empty manufacturer, long Bluetooth name, short PIN, class of 5",
         {{1043, 1}, {1046, 1}, {1047, 1}, {1048, 1}},
         {{1027, ""}, {1035, "ABCDEFGHIJKLMNOPQRSTU"}, {1038, ""}, {1039, "60246"}},
         {sid::ManufacturerLength, sid::BtNameLength, sid::BtPasswordLength, sid::BtDeviceTypeLength}},
        {"switches off: nothing checked", {}, {{1028, ""}, {1035, ""}}, {}},
    });
}

// --- The page ---

TEST_F(PortableH34Page, StartsUnsetButForTheFactoryDateWithTheTemplatesHiddenControlsBound)
{
    const auto page = Make();
    for (int id : {1005, 1010, 1011, 1013, 1077, 1015, 1018, 1063, 1043, 1044, 1049, 1065, 1067, 1069, 1071, 1073})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_FALSE(page->IsChecked(1181));
    // The model kind stays hidden on "标签".
    EXPECT_EQ(page->ComboCtrl(1040)->currentText(), "标签");

    const auto shown = [&page](int id) { return page->GetDlgItem(id)->isVisibleTo(page.get()); };
    for (int id : {1040, 1216, 1059, 1060, 1061, 1203, 1209, 1289, 1057, 1058, 1032, 1301, 1302, 1012, 1014, 1016,
                   1017, 1019, 1020, 1025, 1026, 1029, 1036, 1037, 1062, 1064, 1214})
        EXPECT_FALSE(shown(id)) << id;
    for (int id : {1202, 1208, 1076, 1063, 1077, 1294, 1299, 1300, 1306, 1303, 1305, 1066, 1072, 1075, 1074})
        EXPECT_TRUE(shown(id)) << id;
    for (int unit : {1391, 1392, 1393, 1394, 1395, 1396})
        EXPECT_EQ(page->StaticCtrl(unit)->text(), "Dot") << unit;

    // The hidden buttons and the spin run the shared operations.
    EXPECT_EQ(page->RowOf(1203)->on, On::SensorTest);
    EXPECT_EQ(page->RowOf(1209)->on, On::CustomerLabelTest);
    EXPECT_EQ(page->RowOf(1289)->on, On::OffsetSpin);
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 220);
    EXPECT_EQ(page->RowOf(1202)->flags & frame::ProductionOnly, frame::ProductionOnly);
    // The automation panel: the settings box always disabled, Start and Stop not built yet.
    EXPECT_FALSE(page->GetDlgItem(1305)->isEnabled());
    for (int id : {1305, 1306, 1303})
        EXPECT_TRUE(page->IsChecked(id)) << id;
}

TEST_F(PortableH34Page, ReferencePointEnablesBothEditsAndDefaultsFillTheLabelRows)
{
    const auto page = Make();
    EXPECT_FALSE(page->GetDlgItem(1072)->isEnabled());
    Choose(*page, 1071, 1);
    EXPECT_TRUE(page->GetDlgItem(1072)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1075)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1071));
    Type(*page, 1072, "5");
    Choose(*page, 1071, 0);
    EXPECT_FALSE(page->GetDlgItem(1075)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1072)->text(), "5"); // kept

    Click(*page, 1181);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1053, "136"}, {1066, "16"}, {1068, "320"}, {1070, "240"}, {1072, "0"}, {1075, "0"}, {1074, "800"},
             {1027, "Verano"}, {1028, "H34"}})
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
    EXPECT_EQ(page->ComboCtrl(1077)->currentText(), "通用模式");
    EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "3");
    EXPECT_EQ(page->ComboCtrl(1018)->currentText(), "错误允许");
    EXPECT_EQ(page->IndexOf(1063), 0);
    // A change from the model default is red; back to it, not.
    Type(*page, 1066, "24");
    EXPECT_TRUE(Red(page->GetDlgItem(1066)));
    Type(*page, 1066, "16");
    EXPECT_FALSE(Red(page->GetDlgItem(1066)));
}

TEST_F(PortableH34Page, BluetoothBlockTakesTheModuleAlongAndFillsTextsOnlyWithDefaultSettings)
{
    const auto page = Make();
    const int switches[] = {1041, 1046, 1047, 1048};
    EXPECT_EQ(page->IndexOf(1042), 1); // "关闭"
    EXPECT_FALSE(page->GetDlgItem(1063)->isEnabled());

    // On with Default Settings unticked: the switches enabled, on "不设置", no texts.
    Choose(*page, 1042, 0);
    EXPECT_TRUE(page->GetDlgItem(1063)->isEnabled());
    for (int id : switches) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    for (int id : {1035, 1038, 1039}) {
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }

    // With Default Settings: "是", the name and PIN set, the class text without its switch.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->IndexOf(1047), 1);
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "H34 BT Printer");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "5807");
    EXPECT_EQ(page->EditCtrl(1039)->text(), "602469");
    EXPECT_TRUE(page->GetDlgItem(1063)->isEnabled());

    // Off: everything greyed, the switches back on "不设置".
    Choose(*page, 1042, 1);
    EXPECT_FALSE(page->GetDlgItem(1063)->isEnabled());
    for (int id : switches) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
}

TEST_F(PortableH34Page, AValidPicturePreviewsButTheDownloadButtonStaysHiddenAndDisabled)
{
    const auto page = Make();
    testbmp::Shape shape;
    shape.width = 64;
    const QString path = tree.ScratchPath("logo.bmp");
    testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
    FileChooser chooser({path});
    Click(*page, 1031);
    EXPECT_FALSE(page->m_hPreview.isNull());
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1032)->isVisibleTo(page.get()));
}

// --- Against fake printers ---

TEST_F(PortableH34Timed, SetAtStartHasNothingToSendThenOneChangeGoesWithTheFactoryDate)
{
    Make(kHCom);
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    }
    EXPECT_FALSE(com.WaitForReceived(1, 200));
    Choose(*page, 1013, 2);
    BoxRecorder boxes;
    Click(*page, 1030);
    ExpectReceived(com, QByteArray::fromHex("1B09 1BFD01 1B3C03343033 1B15"));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
}

TEST_F(PortableH34Timed, PrintTestSendsOneLabelAfterTheSignalCheckOverComAndWithoutItOverUsb)
{
    const QString picture = WriteTestLogo(R"(C:\Temp\TestH34.bmp)");
    const QByteArray label = ReadFixture("h34_print_test_label.hex");
    for (int entry : {kHCom, kHUsb}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(entry);
        page->SetWindowText(1076, "20"); // one label whatever the count
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        EXPECT_FALSE(page->GetDlgItem(1208)->isEnabled());
        EXPECT_TRUE(page->GetDlgItem(1030)->isEnabled()); // only the test's button is greyed
        // The job opens the port through the GUI thread: it runs while the events are served.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsJobRunning(); }, 5000));
        ExpectReceived(PrinterOf(entry), entry == kHCom ? kSignalCheck + label : label);
        EXPECT_TRUE(page->GetDlgItem(1208)->isEnabled());
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
    // The golden is the page's label with the picture's one band of eight rows.
    EXPECT_EQ(label.left(16), "SIZE 40mm,30mm\r\n");
    EXPECT_TRUE(label.contains("BITMAP 0,0,8,8,1,"));
    EXPECT_TRUE(label.endsWith("\nCASHDRAWER 0,10,0\r\nPRINT 1\r\n"));

    // Without the picture the label goes without BITMAP lines.
    QFile::remove(picture);
    usb.ClearRecords();
    Make(kHUsb);
    Click(*page, 1208);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsJobRunning(); }, 5000));
    ExpectReceived(usb, TsplLabelBytes(H34::kTestLabel, {}));
}

TEST_F(PortableH34Timed, AnEmptyCountOpensNothing)
{
    Make(kHUsb);
    page->SetWindowText(1076, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_FALSE(page->IsJobRunning());
    EXPECT_TRUE(page->GetDlgItem(1208)->isEnabled());
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableH34Timed, ASetWhileTheTestHoldsThePortIsRefusedAndNothingInterleaves)
{
    WriteTestLogo(R"(C:\Temp\TestH34.bmp)");
    Make(kHUsb);
    Choose(*page, 1013, 2);
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_TRUE(page->IsJobRunning());
    Click(*page, 1030);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsJobRunning(); }, 5000));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PageTestRunning)}));
    ExpectReceived(usb, ReadFixture("h34_print_test_label.hex"));
    ExpectIdle(*page);
}

TEST_F(PortableH34Timed, DestroyingThePageDuringTheTestReturnsAtOnce)
{
    // Real time: the label's first write would wait 3 s for the stalled printer.
    const ScaledTime real(1.0);
    Make(kHUsb);
    usb.SetStalled(true);
    Click(*page, 1208);
    ASSERT_TRUE(page->IsJobRunning());
    QTest::qWait(300); // the label is under way
    QElapsedTimer clock;
    clock.start();
    page.reset();
    EXPECT_LT(clock.elapsed(), 2500);
    usb.SetStalled(false);
}

TEST_F(PortableH34Timed, FactoryResetSendsItsFiveBytesAndReportsTheAnswer)
{
    Make(kHCom);
    ExpectReplyReported(*page, com, 1202, "1B 09 1B 92 FF", "恢复出厂设置成功!", "恢复出厂设置失败!");
    // A write that never completes: the failure, the port closed.
    com.SetStalled(true);
    BoxRecorder boxes;
    Click(*page, 1202);
    EXPECT_EQ(boxes.Texts(), QStringList({"恢复出厂设置失败!"}));
    ExpectIdle(*page);
    com.SetStalled(false);
}

TEST_F(PortableH34Timed, FactoryResetShowsItsChineseTextUnderAnEnglishUi)
{
    const Locale english{false, 1033};
    Make(kHCom);
    BoxRecorder boxes;
    Click(*page, 1202);
    EXPECT_EQ(boxes.Texts(), QStringList({"恢复出厂设置成功!"}));
}

namespace {
class PortableH34LptTimed : public LptPageTest<H34> {};
} // namespace

TEST_F(PortableH34LptTimed, APaperEndLineThatNeverAnswersShowsItsTextAndPrintsNothing)
{
    MakePage();
    SetStatuses({Lines::Lines(true, false, false)}); // busy, and the paper end never comes
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->IsJobRunning(); }, 20000));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PaperEndLineFailed)}));
    ExpectReceived(printer, kSignalCheck);
    EXPECT_TRUE(page->GetDlgItem(1208)->isEnabled());
    ExpectIdle(*page);
}
