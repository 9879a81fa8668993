// The H61 page: its batch (snapshot in, bytes out, the golden transcript), the serial number's two
// sources, its start state, the two instruction-set combos and the bitmap panel's two modes, and
// against fake printers behind ptys presented as COM3 and USB1 and a TCP listener on loopback: the
// Set, the printer's clock, the slot download and print, the print tests, the self-test page, the
// calibration, the label scripts and the counter reset.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/LabelFiles.h"
#include "pages/portable_label_h/CDialog_PortableH61.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

using namespace pagetest;
using frame::On;
using testsupport::FakePrinter;

namespace {

using H61 = CDialog_PortableH61;
using Lines = testsupport::TestParallelLines::State;

class PortableH61Page : public HPage<H61> {
protected:
    bool Shown(const H61& page, int id) const { return page.GetDlgItem(id)->isVisibleTo(&page); }
};

class PortableH61Timed : public HPageTimed<H61> {
protected:
    // A two-colour bitmap file of `width` x `height` with a pattern; its path.
    QString WriteBmp(const QString& name, const testbmp::Shape& shape)
    {
        const QString path = files.filePath(name);
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        return path;
    }
    QTemporaryDir files;
};

constexpr int kFileControls[] = {1292, 1291, 2149, 1204, 2123, 2150, 2116, 1290};

} // namespace

// --- The batch ---

TEST_F(PortableH61Page, DefaultSettingsGiveTheGoldenBatch)
{
    const QByteArray golden = ReadFixture("h61_default_1033.hex");
    // No serial item exists on this page: COM and USB send the same.
    EXPECT_EQ(Hex(HDefaults<H61>(1033, kHCom)), Hex(golden));
    EXPECT_EQ(Hex(HDefaults<H61>(1033, kHUsb)), Hex(golden));

    // Simplified Chinese, and with it no code page.
    QByteArray chinese = golden;
    chinese.replace(QByteArray::fromHex("1B1600"), QByteArray::fromHex("1B1601"));
    chinese.replace(QByteArray::fromHex("1B7400"), QByteArray());
    EXPECT_EQ(Hex(HDefaults<H61>(2052, kHUsb)), Hex(chinese));

    // The neutral edition leaves the manufacturer out.
    theApp.m_bNeutralEdition = 1;
    QByteArray neutral = golden;
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "Verano")), 9);
    EXPECT_EQ(Hex(HDefaults<H61>(1033, kHUsb)), Hex(neutral));
}

TEST_F(PortableH61Page, EachItemCarriesItsValue)
{
    const H61 page; // the batch needs no window
    PageState codePageDisabled = Snapshot(PORT_USB, {{1015, 1}});
    codePageDisabled[1015].enabled = false;
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"density 3 and the factory date", WithDate(Snapshot(PORT_USB, {{1013, 3}, {1045, 1}})),
         "1BFD02 1B3C03 343033"},
        {"sensitivity 1: the item itself", Snapshot(PORT_USB, {{1012, 1}}), "1B2801"},
        {"sensitivity 33", Snapshot(PORT_USB, {{1012, 33}}), "1B2821"},
        {"volume 1级", Snapshot(PORT_USB, {{1019, 1}}), "1B6B00"},
        {"volume 5级", Snapshot(PORT_USB, {{1019, 5}}), "1B6B0F"},
        {"receipt width 108mm", Snapshot(PORT_USB, {{1264, 1}}), "1B2005"},
        {"receipt width 100mm", Snapshot(PORT_USB, {{1264, 2}}), "1B2000"},
        {"receipt width 40mm", Snapshot(PORT_USB, {{1264, 6}}), "1B2004"},
        {"instruction set CPCL", Snapshot(PORT_USB, {{1014, 4}}), "1B1803"},
        {"code page disabled by the language", codePageDisabled, ""},
        {"cutter 关", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"paper type 标签纸 three times", Snapshot(PORT_USB, {{1061, 3}}), "1B4B020202"},
        {"module 无", Snapshot(PORT_USB, {{1063, 3}}, {{1063, "无"}}), "1B3E00"},
        {"speed 60mm/s", Snapshot(PORT_USB, {{1298, 1}}), "1B1E00"},
        {"gap abc", Snapshot(PORT_USB, {{1065, 1}}, {{1066, "abc"}}), "1B680000 00"},
        {"gap empty with its switch on", Snapshot(PORT_USB, {{1065, 1}}, {{1066, ""}}), ""},
        {"detection length empty", Snapshot(PORT_USB, {{1073, 1}}, {{1074, ""}}), ""},
        {"reference point with X alone", Snapshot(PORT_USB, {{1071, 1}}, {{1072, "5"}, {1075, ""}}), ""},
        {"reference point", Snapshot(PORT_USB, {{1071, 1}}, {{1072, "5"}, {1075, "300"}}), "1B69000501 2C"},
        {"mark print offset 300, low byte first", Snapshot(PORT_USB, {{1077, 1}}, {{1078, "300"}}),
         "1D28460400 01002C01"},
        {"start position 300: its low byte", Snapshot(PORT_USB, {{1049, 1}}, {{1053, "300"}}), "1B4F2C"},
        {"hidden combos without items never go out",
         Snapshot(PORT_USB, {{1017, 1}, {1018, 1}, {1025, 1}, {1062, 1}, {1026, 1}, {1057, 1}}, {{1058, "5"}}), ""},
        {"serial switch on: no number for the automation's build", Snapshot(PORT_USB, {{1046, 1}}, {{1059, "8620"}}),
         ""},
    });

    // A mark print offset the item cannot carry fails the build: nothing is sent.
    QString why;
    EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1077, 1}}, {{1078, "70000"}}), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(PortableH61Page, SerialNumberComesFromTheEditForASetAndFromTheAutomationForItsRun)
{
    H61 page;
    const PageState on = Snapshot(PORT_USB, {{1046, 1}}, {{1059, "8620"}});
    const PageState off = Snapshot(PORT_USB, {}, {{1059, "8620"}});
    // The operator's Set (job kind 1): the edit while the switch is on and the edit holds a number.
    page.m_nJobKind = 1;
    page.m_strSerialNumber = "777";
    EXPECT_EQ(Hex(Build(page, on).value_or("?")), Hex(Envelope(QByteArray::fromHex("1B1D04") + "8620")));
    EXPECT_EQ(Hex(Build(page, off).value_or("?")), Hex(Envelope({})));
    EXPECT_EQ(Hex(Build(page, Snapshot(PORT_USB, {{1046, 1}}, {{1059, ""}})).value_or("?")), Hex(Envelope({})));
    // The automation's build (job kind 0): its own number whatever the switch says; none when empty.
    page.m_nJobKind = 0;
    for (const PageState& s : {on, off})
        EXPECT_EQ(Hex(Build(page, s).value_or("?")), Hex(Envelope(QByteArray::fromHex("1B1D03") + "777")));
    page.m_strSerialNumber.clear();
    EXPECT_EQ(Hex(Build(page, on).value_or("?")), Hex(Envelope({})));
}

TEST_F(PortableH61Page, InputCheckCollectsTheMakerAndModelLengths)
{
    const H61 page;
    ExpectInputChecks(page, {
        {"all within", {{1043, 1}, {1044, 1}}, {{1027, "Verano"}, {1028, "H61"}}, {}},
        {"model of 17 bytes, empty manufacturer", {{1043, 1}, {1044, 1}}, {{1027, ""}, {1028, "ABCDEFGHIJKLMNOPQ"}},
         {sid::ManufacturerLength, sid::PrinterTypeLength}},
        {"switches off: nothing checked", {}, {{1027, ""}, {1028, ""}}, {}},
    });
}

// --- The page ---

TEST_F(PortableH61Page, StartsUnsetInTheNamedFileModeWithThePortParametersHidden)
{
    const auto page = Make();
    for (int id : {1010, 1011, 1012, 1013, 1014, 1015, 1020, 1036, 1061, 1005, 1019, 1264, 1298, 1297, 1296, 1295,
                   1043, 1044, 1046, 1049, 1065, 1067, 1069, 1071, 1073, 1077})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_FALSE(page->IsChecked(1181));
    EXPECT_EQ(page->ComboCtrl(1040)->currentText(), "TSPL指令集");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "100mm");
    for (int id : {1006, 1007, 1008, 1041})
        EXPECT_EQ(page->ComboCtrl(id)->currentText(), "FLASH") << id;
    EXPECT_EQ(page->ComboCtrl(1009)->currentText(), "快速格式化");
    EXPECT_EQ(page->m_printerOp, H61::PrinterOp::SetSettings);

    // The named-file mode: the file controls, not the slot combo; the label switches enabled.
    for (int id : kFileControls)
        EXPECT_TRUE(Shown(*page, id)) << id;
    EXPECT_FALSE(Shown(*page, 1211));
    EXPECT_FALSE(page->LabelOf(1211)->isVisibleTo(page.get()));
    EXPECT_TRUE(page->GetDlgItem(1049)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1077)->isEnabled());

    // The port parameters stay hidden with what the first InitOrDefault put there.
    for (int id : {1001, 1002, 1003, 1004, 1217, 1218, 1215, 1050, 1229, 1230, 1016, 1017, 1021, 1026, 1037, 1063,
                   1064, 1214, 1029, 1062, 1231, 1203, 1209, 1289, 1301})
        EXPECT_FALSE(Shown(*page, id)) << id;
    EXPECT_EQ(page->ComboCtrl(1001)->currentText(), "9600");
    EXPECT_EQ(page->ComboCtrl(1002)->currentText(), "NONE");
    EXPECT_EQ(page->ComboCtrl(1003)->currentText(), "8");
    EXPECT_EQ(page->ComboCtrl(1004)->currentText(), "NONE");
    EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");
    for (int id : {1050, 1051, 1052, 1054, 1055, 1056}) {
        EXPECT_EQ(page->EditCtrl(id)->maxLength(), 2) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    Choose(*page, 1000, kHCom); // does nothing
    EXPECT_FALSE(Shown(*page, 1001));

    // Hidden controls bound to the shared operations.
    EXPECT_EQ(page->RowOf(1203)->on, On::SensorTest);
    EXPECT_EQ(page->RowOf(1209)->on, On::CustomerLabelTest);
    EXPECT_EQ(page->RowOf(1289)->on, On::OffsetSpin);
    EXPECT_EQ(page->RowOf(1071)->on, On::EnableGroup);
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 220);
    // Start is the page's own (the workbook first), Stop the run's.
    EXPECT_EQ(page->RowOf(2124)->on, On::Page);
    EXPECT_EQ(page->RowOf(2118)->on, On::StopAutomation);
    EXPECT_TRUE(page->GetDlgItem(2124)->isEnabled());
    for (int id : {1208, 1210, 1212, 1205, 1206, 1207, 1204, 2123, 2116, 2129, 1265, 1327, 2119, 2125, 2126, 2127})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1299, 1300})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1305, 1306, 1302, 1303})
        EXPECT_TRUE(page->IsChecked(id)) << id;
}

TEST_F(PortableH61Page, DefaultSettingsFillTheLabelTextsAndTheHiddenCombos)
{
    const auto page = Make();
    Click(*page, 1181);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1053, "4"}, {1066, "24"}, {1068, "800"}, {1070, "1440"}, {1072, "0"}, {1075, "0"}, {1074, "30"},
             {1078, "56"}, {1027, "Verano"}, {1028, "H61"}, {1058, "0"}})
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "TSPL指令集");
    for (int id : {1017, 1018, 1025, 1062})
        EXPECT_EQ(page->IndexOf(id), 1) << id;
    EXPECT_EQ(page->IndexOf(1026), 0);
    EXPECT_EQ(page->StaticCtrl(1396)->text(), "mm");

    // Unticked again: the texts empty, the cut offset still "0".
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1066)->text(), "");
    EXPECT_EQ(page->EditCtrl(1058)->text(), "0");
    EXPECT_EQ(page->IndexOf(1045), 1);
}

TEST_F(PortableH61Page, InstructionSetSettingFollowsDefaultSettingsAndEnablesTheSensors)
{
    const auto page = Make();
    // Unticked: the choice stays and the sensors follow it.
    Choose(*page, 1014, 1);
    for (int id : H61::kSensors)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1014, 4);
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "CPCL/CPCLU指令集");
    EXPECT_FALSE(page->GetDlgItem(1021)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1014));

    // Ticked: any choice reloads the defaults, 1014 back on TSPL.
    Click(*page, 1181);
    Choose(*page, 1013, 1);
    Choose(*page, 1014, 4);
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "TSPL指令集");
    EXPECT_EQ(page->IndexOf(1013), 3);
    EXPECT_FALSE(Red(page->GetDlgItem(1014)));
}

TEST_F(PortableH61Page, CommandLanguageReloadsTheControlsAndSwitchesTheBitmapPanel)
{
    const ModelPictureRecorder pictures;
    const auto page = Make();
    Choose(*page, 1013, 2);
    Choose(*page, 1065, 1);
    Type(*page, 1066, "24");

    ChooseText(*page, 1040, "ESC/POS指令集");
    // Unticked: every combo back on "不设置" but the factory date.
    EXPECT_EQ(page->IndexOf(1013), 0);
    EXPECT_EQ(page->IndexOf(1065), 0);
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_EQ(pictures.pictures, QStringList({"ESC/POS指令集"}));
    // The slot mode: the slot combo and its label, no file controls, the label switches disabled.
    EXPECT_TRUE(Shown(*page, 1211));
    EXPECT_TRUE(page->LabelOf(1211)->isVisibleTo(page.get()));
    for (int id : kFileControls)
        EXPECT_FALSE(Shown(*page, id)) << id;
    EXPECT_FALSE(page->GetDlgItem(1049)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1077)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1021)->isEnabled());
    // Disabled, still sent.
    page->SetIndex(1049, 1);
    page->SetWindowText(1053, "4");
    const PageState s = page->TakeSnapshot();
    EXPECT_TRUE(Build(*page, s).value_or("").contains(QByteArray::fromHex("1B4F04")));

    ChooseText(*page, 1040, "CPCL/CPCLU指令集");
    EXPECT_FALSE(page->GetDlgItem(1021)->isEnabled());
    EXPECT_TRUE(Shown(*page, 1211));

    // Ticked: the defaults again.
    Click(*page, 1181);
    ChooseText(*page, 1040, "TSPL指令集");
    EXPECT_EQ(page->IndexOf(1013), 3);
    EXPECT_EQ(page->EditCtrl(1066)->text(), "24");
    EXPECT_FALSE(Shown(*page, 1211));
    for (int id : kFileControls)
        EXPECT_TRUE(Shown(*page, id)) << id;
    EXPECT_TRUE(page->GetDlgItem(1049)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1077)->isEnabled());
}

TEST_F(PortableH61Page, DownloadNameIsTheFilesBaseCutAtSevenBytesOnACharacterBoundary)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {R"(C:\Temp\CompanyLogo.bmp)", "Company.BMP"},
        {"/tmp/a.b.bmp", "a.BMP"},
        {"logo.BMP", "logo.BMP"},
        {R"(D:\pics\noext)", "noext.BMP"},
        {"/tmp/x/标志图片文件.bmp", "标志图.BMP"},  // 6 bytes: a fourth character would make 8
        {"/tmp/abcd标志.bmp", "abcd标.BMP"},      // 6 bytes, not half of 志
        {"/tmp/abc标志图.bmp", "abc标志.BMP"},     // exactly 7
        {"/tmp/.hidden.bmp", ".BMP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::BitmapDownloadName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST_F(PortableH61Page, BrowsingPutsTheDownloadNameIntoItsEditWhateverTheCheckSays)
{
    const auto page = Make();
    BoxRecorder boxes;
    FileChooser chooser({"/nowhere/CompanyLogo.bmp"});
    Click(*page, 1031);
    EXPECT_EQ(boxes.boxes.size(), 1u); // not a readable bitmap
    EXPECT_EQ(page->EditCtrl(1292)->text(), "Company.BMP");
    EXPECT_EQ(page->m_strDownloadName, "Company.BMP");
    // Cancelled: nothing changes.
    page->SetWindowText(1292, "MINE.BMP");
    Click(*page, 1031);
    EXPECT_EQ(page->EditCtrl(1292)->text(), "MINE.BMP");
}

TEST_F(PortableH61Page, TestPictureOfTheProductionRunBecomesThePanelsFileAndBothNames)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test100.bmp)");
    const auto page = Make();
    // From the run's thread, which waits for the GUI thread.
    std::atomic<bool> done{false};
    std::thread run([&] {
        page->UseTestPicture(QStringLiteral(R"(C:\Temp\Test100.bmp)"), QStringLiteral("Test100.bmp"));
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    run.join();
    EXPECT_EQ(page->m_strBitmapPath, R"(C:\Temp\Test100.bmp)");
    const QLabel* preview = page->StaticCtrl(page->Ids().bitmapPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->pixmap().isNull());
    for (int id : {1292, 2149})
        EXPECT_EQ(page->EditCtrl(id)->text(), "Test100.bmp") << id;
    EXPECT_EQ(page->m_strDownloadName, "Test100.bmp");
    EXPECT_EQ(page->m_strPrintName, "Test100.bmp");
    QFile::remove(logoPath);
}

// --- Against fake printers ---

TEST_F(PortableH61Timed, SetSendsTheSerialNumberOfTheEditAndReports)
{
    Make(kHUsb);
    Choose(*page, 1046, 1);
    Type(*page, 1059, "8620");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // The factory date is on from the start.
    ExpectReceived(usb, Envelope(QByteArray::fromHex("1B3C03") + "403" + QByteArray::fromHex("1B1D04") + "8620"));
    ExpectIdle(*page);

    // Nothing chosen: 210 and nothing opened.
    Make(kHUsb);
    usb.ClearRecords();
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::NoSettingItems));
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
}

TEST_F(PortableH61Timed, DefaultSettingsReachAPrinterOnComAsTheGoldenBatch)
{
    const Locale english(true, 1033);
    Make(kHCom);
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectReceived(com, ReadFixture("h61_default_1033.hex"));
    ExpectIdle(*page);
}

TEST_F(PortableH61Timed, SetOverNetReachesThePrinterAtTheHiddenAddressControl)
{
    FakePrinter net;
    ASSERT_EQ(net.ListenTcp("127.0.61.1", 9100), 9100);
    Make(kHNet);
    page->IpCtrl(1217)->SetText("127.0.61.1"); // the test's own printer in the default's place
    Choose(*page, 1013, 3);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectReceived(net, Envelope(QByteArray::fromHex("1BFD02 1B3C03") + "403"));
    ExpectIdle(*page);
}

TEST_F(PortableH61Timed, ClockItemHoldsTheWallClockAndOnlyAFailureIsShown)
{
    const QByteArray clock = Envelope(QByteArray::fromHex("1B2511") + "10:00 15-03-24 00");
    Make(kHCom);
    {
        // A silent printer: no box.
        BoxRecorder boxes;
        Click(*page, 2128);
        ExpectReceived(com, clock);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(page->m_printerOp, H61::PrinterOp::SetClock);
        ExpectIdle(*page);
    }
    {
        com.ClearRecords();
        com.ReplyToAny("ERROR");
        BoxRecorder boxes;
        Click(*page, 2128);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetFailed)}));
        ExpectIdle(*page);
        com.ClearRules();
    }
    {
        com.ClearRecords();
        com.SetStalled(true);
        BoxRecorder boxes;
        Click(*page, 2128);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::ExitSetupFailed)}));
        ExpectIdle(*page);
        com.SetStalled(false);
    }
    // A Set after the clock is a settings job again.
    com.ClearRecords();
    Choose(*page, 1013, 3);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    EXPECT_EQ(page->m_printerOp, H61::PrinterOp::SetSettings);
}

TEST_F(PortableH61Timed, ReceiptSetsUseTheSlotsAndCpclNeitherDownloadsNorPrints)
{
    Make(kHCom);
    ChooseText(*page, 1040, "ESC/POS指令集");
    testbmp::Shape logo;
    logo.width = 384;
    logo.height = 100;
    logo.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 7 + i * 13 + 1); };
    const QString path = WriteBmp("logo.bmp", logo);
    BoxRecorder boxes;
    FileChooser chooser({path});
    Click(*page, 1031);
    EXPECT_EQ(page->EditCtrl(1292)->text(), "logo.BMP");
    ASSERT_TRUE(page->GetDlgItem(1032)->isEnabled());
    Click(*page, 1032);
    // 1B 09, 1B FE slot 0, 48 bytes x 100 rows top row first, inverted (colour 0 is black), 1B 15.
    QByteArray expected = QByteArray::fromHex("1B09" "1BFE00" "3000" "6400");
    for (int row = 0; row < 100; ++row)
        for (int i = 0; i < 48; ++i)
            expected.append(static_cast<char>(~logo.pixel(99 - row, i)));
    expected.append(QByteArray::fromHex("1B15"));
    ExpectReceived(com, expected);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapDownloadSuccess)}));
    ExpectIdle(*page);

    // Print: FS p of the slot.
    com.ClearRecords();
    ChooseText(*page, 1211, "第三张");
    Click(*page, 1033);
    ExpectReceived(com, QByteArray::fromHex("1C5002"));
    ExpectIdle(*page);

    // CPCL: the print sends nothing; the download is refused before any port opens.
    com.ClearRecords();
    ChooseText(*page, 1040, "CPCL/CPCLU指令集");
    Click(*page, 1033);
    EXPECT_FALSE(com.WaitForReceived(1, 300));
    ExpectIdle(*page);
    ChooseText(*page, 1211, "第一张");
    ASSERT_TRUE(page->GetDlgItem(1032)->isEnabled());
    const quint64 session = page->m_port.SessionId();
    Click(*page, 1032);
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::BitmapDownloadFailed));
    EXPECT_EQ(page->m_port.SessionId(), session); // never opened
    EXPECT_FALSE(com.WaitForReceived(1, 300));
    ExpectIdle(*page);
}

// --- The tests ---

namespace {

const QByteArray kSignalCheck = QByteArray::fromHex("1D6733001403");

// The TSPL picture label after its download: CLS, the eleven lines, the picture and PRINT.
QByteArray PictureLabel()
{
    QByteArray bytes = "CLS\r\n";
    const QByteArray glyphs = platform::ToGbk(QString(33, QChar(u'思'))).value_or(QByteArray()) + "\r\n";
    const QByteArray letters = QByteArray(66, 'a') + "\r\n";
    for (int y = 0; y <= 400; y += 40)
        bytes += "TEXT 0," + QByteArray::number(y) + ",\"TSS24.BF2\",0,1,1,\"" + (y < 200 ? glyphs : letters) +
                 "\"\r\n";
    bytes += QByteArray("PUTBMP 0,440,\"TestH6x.bmp\"\r\n\0", 29);
    return bytes + "PRINT 1,1\r\n";
}

// The program's text script `id` as the printer gets it: up to its zero byte.
QByteArray Script(const char* file)
{
    QFile f(QStringLiteral(":/TXT/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    return bytes.left(bytes.indexOf('\0'));
}

} // namespace

TEST_F(PortableH61Timed, ReceiptPrintTestWritesLinesAsWideAsThePaperTheLogoOffComAndTheCountsPages)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\TestH6x.bmp)");
    for (int entry : {kHCom, kHUsb}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(entry);
        ChooseText(*page, 1040, "ESC/POS指令集");
        ChooseText(*page, 1304, "58mm");
        page->SetWindowText(1076, "3");
        Click(*page, 1208);
        QByteArray expected = WidthTestLines(32, 5);
        ASSERT_EQ(expected.size(), 10 * 34);
        if (entry == kHUsb)
            expected += page->m_port.m_testLogo;
        expected += CutTestPagesWithTail(3);
        ExpectReceived(PrinterOf(entry), expected);
        ExpectIdle(*page);
    }
    // The wider papers.
    for (const auto& [item, columns] : {std::pair{"100mm", 66}, std::pair{"80mm", 48}}) {
        // Only the start of the print before was waited for: the printer takes the rest of it
        // before the records start again, however late its thread gets its turn.
        ASSERT_TRUE(usb.WaitUntilAnswered(30000));
        usb.ClearRecords();
        ChooseText(*page, 1304, item);
        page->SetWindowText(1076, "1");
        Click(*page, 1208);
        ASSERT_TRUE(usb.WaitForReceived(10 * (columns + 2), 5000));
        EXPECT_TRUE(usb.Received().startsWith(WidthTestLines(columns, 5))) << item;
        ExpectIdle(*page);
    }
    QFile::remove(logoPath);

    // No count: the plain box's text, nothing opened, whatever the set.
    for (const char* set : {"ESC/POS指令集", "TSPL指令集", "CPCL/CPCLU指令集"}) {
        SCOPED_TRACE(set);
        ChooseText(*page, 1040, set);
        ExpectEmptyCountRefused(*page);
    }
}

TEST_F(PortableH61Timed, TsplPrintTestSendsThePictureLabelWhateverTheCountAndKeepsTheTestFileInThePanel)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\TestH6x.bmp)");
    QFile file(logoPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    const QByteArray download = "DOWNLOAD \"TestH6x.bmp\"," + QByteArray::number(bmp.size()) + "," + bmp;
    Make(kHUsb);
    ChooseText(*page, 1040, "TSPL指令集");
    for (const char* count : {"1", "20"}) {
        SCOPED_TRACE(count);
        usb.ClearRecords();
        page->SetWindowText(1076, count);
        Click(*page, 1208);
        ExpectReceived(usb, download + PictureLabel());
        ExpectIdle(*page);
    }
    // The panel shows the test file and names it.
    EXPECT_EQ(page->m_strBitmapPath, R"(C:\Temp\TestH6x.bmp)");
    const QLabel* preview = page->StaticCtrl(page->Ids().bitmapPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->pixmap().isNull());
    EXPECT_EQ(page->EditCtrl(1292)->text(), frame::BitmapDownloadName(R"(C:\Temp\TestH6x.bmp)"));

    // Without the file: no download, the rest as before.
    QFile::remove(logoPath);
    usb.ClearRecords();
    Click(*page, 1208);
    ExpectReceived(usb, PictureLabel());
    ExpectIdle(*page);
}

TEST_F(PortableH61Timed, CpclPrintsItsLabelAndHasNoSelfTestOrCalibration)
{
    Make(kHUsb);
    ChooseText(*page, 1040, "CPCL/CPCLU指令集");
    EXPECT_FALSE(page->GetDlgItem(1210)->isEnabled());
    Click(*page, 1208);
    ExpectReceived(usb, "! 0 200 200 210 1\nTEXT 24 11 30 40 Print test OK\nFORM\nPRINT\n");
    ExpectIdle(*page);

    usb.ClearRecords();
    Click(*page, 1212);
    EXPECT_EQ(page->m_port.SessionId(), 0u); // closed again
    EXPECT_FALSE(usb.WaitForReceived(1, 300));
    ExpectIdle(*page);
}

TEST_F(PortableH61Timed, SelfTestPageAndCalibrationByInstructionSet)
{
    struct Case {
        int entry;
        const char* set;
        int button;
        QByteArray sent;
    };
    const Case cases[] = {
        {kHUsb, "ESC/POS指令集", 1210, QByteArray::fromHex("1D284102000002")},
        {kHCom, "ESC/POS指令集", 1210, kSignalCheck + QByteArray::fromHex("1D284102000002")},
        {kHUsb, "TSPL指令集", 1210, "SELFTEST\n"},
        {kHCom, "TSPL指令集", 1210, kSignalCheck + "SELFTEST\n"},
        {kHUsb, "TSPL指令集", 1212, QByteArray("PAPER \"l\", 0\r\nGAPDETECT\r\n\0", 26)},
        {kHUsb, "ESC/POS指令集", 1212, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.button << " " << c.entry);
        com.ClearRecords();
        usb.ClearRecords();
        Make(c.entry);
        ChooseText(*page, 1040, c.set);
        BoxRecorder boxes;
        Click(*page, c.button);
        if (c.sent.isEmpty())
            EXPECT_FALSE(PrinterOf(c.entry).WaitForReceived(1, 300));
        else
            ExpectReceived(PrinterOf(c.entry), c.sent);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
}

TEST_F(PortableH61Timed, LabelScriptsGoInOneWriteAndThePlainPaperScriptNeverConverts)
{
    Make(kHUsb);
    BoxRecorder boxes;
    // 30 mm: the TSPL program as it is stored.
    Click(*page, 1207);
    const QByteArray program = Script("285");
    ASSERT_EQ(program.size(), 387);
    ExpectReceived(usb, program);

    // 110 mm: the hex text converted.
    usb.ClearRecords();
    Click(*page, 1205);
    ASSERT_TRUE(usb.WaitForReceived(19546, 10000));
    const QByteArray job = usb.Received();
    EXPECT_EQ(job.size(), 19546);
    EXPECT_TRUE(job.startsWith("BTASK \"KX730158264\"\nDIRECTION 0\nPAPER \"l\", 0\nSIZE 856 dot, 1449 dot\nCLS\n"
                               "CBITMAP 0,0,107,472,0,5418,"));
    EXPECT_TRUE(job.endsWith("\nLPRINT\nETASK\n"));
    EXPECT_EQ(Script("286").size(), 63659);
    EXPECT_TRUE(boxes.boxes.empty());

    // Plain paper and a script that does not exist: opened, nothing sent, closed.
    for (const auto& [what, run] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"plain paper", [&] { Click(*page, 1206); }},
             {"no such script", [&] { page->OnResourceLabelTest(9999, false); }}}) {
        SCOPED_TRACE(what);
        usb.ClearRecords();
        run();
        EXPECT_EQ(boxes.Texts().last(), "数据转换返回长度有误");
        EXPECT_EQ(page->m_port.SessionId(), 0u); // closed again
        EXPECT_FALSE(usb.WaitForReceived(1, 300));
        ExpectIdle(*page);
    }
    EXPECT_EQ(Script("287"), platform::ToGbk(QStringLiteral("你好")).value_or(QByteArray()));

    // A stalled write.
    usb.SetStalled(true);
    Click(*page, 1207);
    EXPECT_EQ(boxes.Texts().last(), "第1次发送失败");
    ExpectIdle(*page);
    usb.SetStalled(false);
}

TEST_F(PortableH61Timed, ClearPaperDistanceResetsBothCounters)
{
    Make(kHCom);
    ExpectReplyReported(*page, com, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00",
                        "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
}

namespace {
class PortableH61LptTimed : public LptPageTest<H61> {};
} // namespace

TEST_F(PortableH61LptTimed, SelfTestPageStopsAtAPaperEndLineThatNeverAnswers)
{
    MakePage();
    ChooseText(*page, 1040, "ESC/POS指令集");
    SetStatuses({Lines::Lines(true, false, false)}); // busy, and the paper end never comes
    BoxRecorder boxes;
    Click(*page, 1210);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PaperEndLineFailed)}));
    ExpectReceived(printer, kSignalCheck);
    ExpectIdle(*page);
}
