// The POSC1/POSC3 page: its batch and input checks (snapshot in, bytes or messages out), its model
// combo with the model's defaults and picture, its port panel and labels driven by control id, and
// its print test against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "core/IMainWindowServices.h"
#include "pages/pos/CDialog_PosC1.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

constexpr int kCom = 0; // port combo entries: COM3, USB1
constexpr int kUsb = 1;
constexpr int kModel = CDialog_PosC1::kModelCombo;

// A fake device tree with COM3 (a file), one USB printer and a parallel port, which the page
// never lists.
class PosC1Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        QFile target(tree.ScratchPath("com3-target"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice("com3", target.fileName()));
        tree.AddUsbPrinter(0, 0x0483, 0x5720);
        tree.AddParport(0);
    }

    std::unique_ptr<CDialog_PosC1> PageWithComAndUsb()
    {
        auto page = std::make_unique<CDialog_PosC1>();
        page->Create();
        EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch and the input checks ---

// The model defaults as the operator gets them (Default Settings on the page, the model chosen
// after it), built into the batch and compared with the golden transcripts.
TEST_F(PosC1Page, DefaultSettingsGiveTheGoldenBatches)
{
    const auto posc3 = [](CModelPage& page) { Choose(page, kModel, 1); };
    const struct {
        const char* name;
        DefaultsRun run; // entries COM3, USB1
        const char* fixture;
    } cases[] = {
        {"POSC1 over COM", {.entry = kCom, .entries = 2, .portKind = PORT_COM}, "posc1_default_com_2052.hex"},
        {"POSC3 over USB", {.entry = kUsb, .entries = 2, .portKind = PORT_USB, .after = posc3},
         "posc3_default_usb_2052.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosC1>(c.run)), Hex(ReadFixture(c.fixture)));
    }

    // On an English system the language is "英文", which enables the code page: CP437 goes out
    // after the instruction set.
    QByteArray english = ReadFixture("posc1_default_com_2052.hex");
    english.replace(QByteArray::fromHex("1B1601"), QByteArray::fromHex("1B1600"));
    english.replace(QByteArray::fromHex("1B18001B2B00"), QByteArray::fromHex("1B18001B74001B2B00"));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosC1>({.lcid = 1033, .entry = kCom, .entries = 2})), Hex(english));
}

TEST_F(PosC1Page, EachSettingGoesOutAsItsItem)
{
    CDialog_PosC1 page; // the batch needs no window
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 0}}), "1B2307"},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font 9×17", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"instruction set KXMP", Snapshot(PORT_USB, {{1014, 2}}), "1B1801"},
        {"CR valid", Snapshot(PORT_USB, {{1016, 2}}), "1B2B01"},
        {"print width 64 mm", Snapshot(PORT_USB, {{1017, 2}}), "1B2001"},
        {"buzzer on cut and error", Snapshot(PORT_USB, {{1018, 4}}), "1B1F03"},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"reprint allowed", Snapshot(PORT_USB, {{1214, 2}}), "1B2A01"},
        {"paper near-end on", Snapshot(PORT_USB, {{1021, 2}}), "1B3501"},
        {"edits without their switch", Snapshot(PORT_USB, {}, {{1027, "X"}, {1028, "Y"}}), ""},
        // The model combo is no setting.
        {"model POSC3", Snapshot(PORT_USB, {{kModel, 1}}), ""},
    });

    // The code page goes out only while its combo is enabled.
    PageState codePage = Snapshot(PORT_USB, {{1015, 5}});
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B7404"))));
    codePage[1015].enabled = false;
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope({})));
}

TEST_F(PosC1Page, EveryItemInTheWireOrder)
{
    CDialog_PosC1 page;
    const PageState s = Snapshot(PORT_COM,
                                 {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1},
                                  {1012, 1}, {1013, 3}, {1014, 2}, {1015, 3}, {1016, 2}, {1017, 1}, {1018, 2},
                                  {1036, 2}, {1214, 1}, {1021, 1}, {1043, 1}, {1044, 1}},
                                 {{1011, "12×24"}, {1027, "M"}, {1028, "T"}});
    const QByteArray expected = Envelope(QByteArray::fromHex("1B2358"   // 1200, odd, 8 bits, RTS/CTS, ignore
                                                             "1B1600"   // language
                                                             "1B2100"   // font
                                                             "1B2800"   // sensitivity
                                                             "1BFD02"   // density
                                                             "1B1801"   // instruction set
                                                             "1B7402"   // code page
                                                             "1B2B01"   // CR handling
                                                             "1B2000"   // print width
                                                             "1B1F01"   // buzzer
                                                             "1B6301"   // direction
                                                             "1B2A00"   // reprint after paper out
                                                             "1B3500"   // paper near-end
                                                             "1B1B014D" // manufacturer
                                                             "1B1C0154")); // model
    EXPECT_EQ(Hex(*Build(page, s)), Hex(expected));
}

TEST_F(PosC1Page, InputChecksCollectTheManufacturerAndModelMessages)
{
    CDialog_PosC1 page;
    const QString manufacturer = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"switches off", Snapshot(PORT_USB, {}, {{1027, ""}, {1028, ""}}), ""},
        {"manufacturer of 16 bytes", Snapshot(PORT_USB, {{1043, 1}}, {{1027, "1234567890123456"}}), ""},
        {"both refused, in order", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}}, {{1027, "12345678901234567"}, {1028, ""}}),
         manufacturer + model},
        {"model of 31 bytes", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "1234567890123456789012345678901"}}), model},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}

// --- The model combo ---

TEST_F(PosC1Page, ModelChangeWithDefaultSettingsLoadsTheModelsDefaultsAndPicture)
{
    const ModelPictureRecorder mainWindow;
    auto page = PageWithComAndUsb();
    EXPECT_EQ(page->IndexOf(kModel), 0);
    Click(*page, 1181);
    ASSERT_TRUE(page->IsChecked(1181));
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSC1");
    EXPECT_EQ(page->IndexOf(1018), 1);
    EXPECT_EQ(page->IndexOf(1021), 1);
    Choose(*page, 1011, 2); // "9×17": chosen and changed
    ASSERT_TRUE(page->IsChosen(1011));
    ASSERT_TRUE(Red(page->GetDlgItem(1011)));

    Choose(*page, kModel, 1);
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Corvane");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSC3");
    EXPECT_EQ(page->IndexOf(1018), 2); // "错误允许"
    EXPECT_EQ(page->IndexOf(1021), 2); // "开启"
    EXPECT_EQ(page->IndexOf(1011), 1); // back on its default
    EXPECT_FALSE(page->IsChosen(1011));
    EXPECT_FALSE(page->IsChanged(1011));
    EXPECT_FALSE(Red(page->GetDlgItem(1011)));
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSC3"}));

    // Each time the main window shows the page, the picture of the chosen model.
    page->OnDialogShown();
    Choose(*page, kModel, 0);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSC1");
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSC3", "POSC3", "POSC1"}));
}

TEST_F(PosC1Page, ModelChangeWithoutDefaultSettingsChangesOnlyThePicture)
{
    ModelPictureRecorder mainWindow;
    auto page = PageWithComAndUsb();
    ASSERT_FALSE(page->IsChecked(1181));
    Choose(*page, 1011, 2);
    const PageState before = page->TakeSnapshot();
    Choose(*page, kModel, 1);
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSC3"}));
    const PageState after = page->TakeSnapshot();
    for (int id : page->ControlIds()) {
        if (id == kModel)
            continue;
        SCOPED_TRACE(id);
        EXPECT_EQ(after.index(id), before.index(id));
        EXPECT_EQ(after.text(id), before.text(id));
    }
    EXPECT_TRUE(page->IsChosen(1011));
    EXPECT_EQ(page->IndexOf(1018), 0);
    EXPECT_TRUE(page->EditCtrl(1027)->text().isEmpty());

    // Without a main window there is nothing to show the picture on.
    theApp.m_pMainWnd = nullptr;
    Choose(*page, kModel, 0);
    page->OnDialogShown();
    theApp.m_pMainWnd = &mainWindow;
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSC3"}));
}

TEST_F(PosC1Page, NeutralEditionNamesNoMakerButKeepsTheModel)
{
    theApp.m_bNeutralEdition = 1;
    auto page = PageWithComAndUsb();
    Click(*page, 1181);
    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        Choose(*page, kModel, model);
        EXPECT_EQ(page->IndexOf(1043), 0);
        EXPECT_TRUE(page->EditCtrl(1027)->text().isEmpty());
        EXPECT_EQ(page->IndexOf(1044), 1);
        EXPECT_EQ(page->EditCtrl(1028)->text(), model == 0 ? "POSC1" : "POSC3");
    }
    theApp.m_bNeutralEdition = 0;
}

// --- Port panel, labels, Enter ---

TEST_F(PosC1Page, SerialControlsAreEnabledForComOnly)
{
    auto page = PageWithComAndUsb();
    const int pcSerial[] = {1001, 1002, 1003, 1004};
    const int details[] = {1006, 1007, 1008, 1009};
    QWidget* pcGroup = page->findChild<QWidget*>("1197");
    ASSERT_NE(pcGroup, nullptr);

    Choose(*page, 1000, kUsb);
    for (int id : pcSerial)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page->GetDlgItem(1005)->isEnabled());
    for (int id : details)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(pcGroup->isHidden()); // enabled or not, never hidden

    Choose(*page, 1000, kCom);
    for (int id : pcSerial)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page->GetDlgItem(1005)->isEnabled());
    ASSERT_EQ(page->IndexOf(1005), 0); // "不设置": the details wait for a baud rate
    for (int id : details)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1005, 4);
    Choose(*page, 1000, kCom);
    for (int id : details)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(pcGroup->isHidden());
}

TEST_F(PosC1Page, FirstRunPresetsThePrinterSerialItemsOnAUsbEntry)
{
    tree.RemoveDosDevice("com3"); // the USB printer is the first entry
    ForgetPorts();
    auto page = std::make_unique<CDialog_PosC1>();
    page->Create();
    ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
    EXPECT_EQ(page->IndexOf(1005), 0); // "不设置"
    EXPECT_EQ(page->IndexOf(1006), 0); // "NONE"
    EXPECT_EQ(page->IndexOf(1007), 1); // "8"
    EXPECT_EQ(page->IndexOf(1008), 1); // "RTS/CTS"
    EXPECT_EQ(page->IndexOf(1009), 0); // untouched: the serial defaults load over COM only
    EXPECT_EQ(page->IndexOf(1001), 3); // the PC side: "9600", "NONE", "8", "RTS/CTS"
    EXPECT_EQ(page->IndexOf(1002), 0);
    EXPECT_EQ(page->IndexOf(1003), 1);
    EXPECT_EQ(page->IndexOf(1004), 2);
}

TEST_F(PosC1Page, PanelsCountAndEnterKey)
{
    auto page = PageWithComAndUsb();
    for (int id : {1217, 1029, 1038, 1041, 1042, 1045, 1046, 1047, 1048, 1275, 1019, 1202, 1203, 1209, 1210, 1229,
                   1230, 1039, 1040, 1049})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    for (int id : {1290, 1292})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    for (int id : {1291, 1293})
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(page->EditCtrl(1076)->text(), "20");
    EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);

    // The Enter key sets the automation's flag; no box.
    BoxRecorder boxes;
    page->OnEnterKeyPress();
    page->OnEnterKeyRelease();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(page->EnterPressed(), 1);
}

TEST_F(PosC1Page, EnglishUiHasTheEnglishTemplatesLabelsAndEveryChineseControl)
{
    const Locale english(false, 1033);
    auto page = PageWithComAndUsb();
    EXPECT_EQ(page->LabelOf(kModel)->text(), "Model:");
    EXPECT_EQ(page->LabelOf(1009)->text(), "Error Hanldling:");
    EXPECT_EQ(page->ComboCtrl(1009)->itemText(1), "Print\"?\"");
    EXPECT_EQ(page->ComboCtrl(1016)->itemText(2), " 0D Valid");
    EXPECT_EQ(page->LabelOf(1214)->text(), "RePrint After Lack Paper:");
    EXPECT_EQ(page->LabelOf(1021)->text(), "Paper Will Do:");
    EXPECT_EQ(page->ComboCtrl(1018)->itemText(4), "Cutter/Error allowed");
    EXPECT_EQ(page->ButtonCtrl(1208)->text(), "Print Test");
    // The count and the automation panel, which only the Chinese template has, keep its labels.
    EXPECT_EQ(page->LabelOf(1076)->text(), "次数:");
    EXPECT_EQ(page->ButtonCtrl(2116)->text(), "当日累计");
}

// --- Print test against fake printers ---

namespace {

using PosC1Timed = ComUsbPageTest<CDialog_PosC1>;

} // namespace

TEST_F(PosC1Timed, PrintTestOfTwoSendsTheLinesTheLogoExceptOverComAndCutPages)
{
    // The page reads its test logo when it is constructed.
    const QString logoPath = platform::MapWindowsPath(R"(C:\Temp\Test80.bmp)");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logoPath).path()));
    testbmp::Shape shape;
    shape.width = 64;
    shape.height = 8;
    shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 11 + i * 5 + 3); };
    testbmp::Write(QFile::encodeName(logoPath).toStdString(), testbmp::Make(shape));

    // The 80 mm test lines and pages, as POSG1 prints them.
    const QByteArray lines = ReadFixture("posg1_print_test_lines.hex");
    const QByteArray pages = ReadFixture("posg1_print_test_pages_2.hex");
    ASSERT_EQ(lines.size(), 10 * 50);
    for (int entry : {kUsb, kCom}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        ForgetPorts();
        page = std::make_unique<CDialog_PosC1>();
        page->Create();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
        Choose(*page, 1000, entry);
        const QByteArray logo = page->m_port.m_testLogo;
        ASSERT_GT(logo.size(), 6);
        Type(*page, 1076, "2");
        Click(*page, 1208);
        ExpectReceived(entry == kUsb ? usb : com, lines + (entry == kUsb ? logo : QByteArray()) + pages);
        EXPECT_TRUE((entry == kUsb ? com : usb).Received().isEmpty());
        ExpectIdle(*page);
    }
    QFile::remove(logoPath);
}
