// The F31/F36 page: its batch (snapshot in, bytes out, golden transcripts), its input checks, the
// model list that picks the model and Bluetooth names, the Bluetooth switch, its layouts under both
// languages, and the Set, the print test and the device buttons against fake printers behind ptys
// presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_receipt/CDialog_PortableF31.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

using Page = CDialog_PortableF31;
// Page constants for the model-list combo and the print-test count edit.
constexpr int kModelList = Page::kModelList;
constexpr int kCount = Page::kCount;

// Has no members: its tests construct the page without a window and drive it through snapshots.
class PortableF31Batch : public PageTest {};

class PortableF31Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // COM and USB are plugged in before any page exists, so Make's assertion fixes entry 0 as
        // COM3 and entry 1 as USB1.
        PlugComFileAndUsb(tree);
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    void Make()
    {
        // MakeCreatedPage constructs and creates the page. The assertion checks that both ports
        // are listed in that order.
        page = MakeCreatedPage<Page>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<Page> page;
};

} // namespace

// --- The batch ---

TEST_F(PortableF31Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // Each case pairs a language and a port entry with its golden file. Entry 0 is COM and entry 1
    // is USB, out of two entries.
    const struct {
        int lcid;
        int entry;
        const char* fixture;
    } cases[] = {
        {1033, 1, "portablef31_default_usb_1033.hex"}, // English: the code page goes out too
        {2052, 0, "portablef31_default_com_2052.hex"}, // the serial item, no code page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QByteArray batch = DefaultSettingsBatch<Page>(
            {.lcid = c.lcid, .entry = c.entry, .entries = 2, .portKind = c.entry == 0 ? PORT_COM : PORT_USB});
        EXPECT_EQ(Hex(batch), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(PortableF31Batch, EachSettingGoesOutAsItsItem)
{
    Page page; // the batch needs no window
    PageState greyedCodePage = Snapshot(PORT_USB, {{1010, 2}, {1015, 5}});
    // Language 2 with code page 5, but with the code-page combo greyed: only the language item
    // 1B1601 goes out, with no code-page item.
    greyedCodePage[1015].enabled = false;
    PageState date = Snapshot(PORT_USB, {{Page::kDateSwitch, 1}});
    // Any date with the switch on; the case below expects the bytes this date yields.
    date[1275].date = QDate(2025, 11, 3);
    // Each row gives a name, a snapshot and the expected hex; an empty hex means no bytes at all.
    // The serial row shows that the serial settings become a single item over COM. The same kind
    // of setting over USB produces nothing.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial 115200, NONE, 8, RTS/CTS, print ?",
         Snapshot(PORT_COM, {{1005, 8}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BF"},
        {"no serial item over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"font 9×17 on model type 10", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"code page greyed by the language", greyedCodePage, "1B1601"},
        {"black-mark position Right", Snapshot(PORT_USB, {{Page::kBlackMarkPosition, 1}}), "1B1700"},
        {"black-mark position Left", Snapshot(PORT_USB, {{Page::kBlackMarkPosition, 2}}), "1B1701"},
        {"auto shutdown 30 minutes", Snapshot(PORT_USB, {{Page::kAutoShutdown, 4}}), "1B2603"},
        {"factory date November 2025", date, "1B3C03 353131"},
        {"the texts as typed", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}},
                                        {{1027, "打印"}, {1028, "F36"}, {1029, "BT"}, {1035, "1234"}}),
         "1B1B04 B4F2D3A1 1B1C03 463336 1B1302 4254 1B1004 31323334"},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{1046, 1}, {1045, 1}, {1044, 1}, {1043, 1}, {1041, 1}, {1020, 2}, {1019, 2}, {1054, 2}, {1015, 2},
                   {1014, 3}, {1013, 3}, {1036, 2}, {1012, 3}, {1011, 1}, {1010, 1}, {1005, 1}},
                  {{1011, "12×24"}, {1027, "M"}, {1028, "N"}, {1029, "B"}, {1035, "P"}}),
         "1B2320 1B1600 1B2100 1B2802 1B6301 1BFD02 1B1802 1B7401 1B2601 1B2201 1B1701 1B2700 "
         "1B1B01 4D 1B1C01 4E 1B1301 42 1B1001 50"},
    });
}

// Checks that each input rule adds its message to collected, concatenated in the page's order, and
// that nothing lands in always.
TEST_F(PortableF31Batch, InputChecksCollectTheirStringsInTheirOrder)
{
    Page page;
    const QString maker = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const QString name = platform::LoadStringId(sid::BtNameLength);
    const QString pin = platform::LoadStringId(sid::BtPasswordLength);
    const struct {
        const char* name;
        PageState s;
        QString collected;
    } cases[] = {
        {"16-byte model", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "F31F31F31F31F31F"}}), ""},
        {"17-byte model", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "F31F31F31F31F31F3"}}), model},
        {"model of nine Chinese characters", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "打印机打印机打印机"}}), model},
        {"switched off", Snapshot(PORT_USB, {}, {{1028, ""}, {1029, ""}}), ""},
        {"every rule broken, in the page's order",
         Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}},
                  {{1027, ""}, {1028, ""}, {1029, "123456789012345678901"}, {1035, "12345678901"}}),
         maker + model + name + pin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.s);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}

// --- Controls ---

TEST_F(PortableF31Page, StartsOnF31WithTheBluetoothBlockOnAndOnlyTheFactoryDateSet)
{
    // With no default applied, every listed combo starts at index 0, the Bluetooth switch is on
    // and the factory-date switch alone is at 1.
    Make();
    EXPECT_EQ(page->ComboCtrl(kModelList)->currentText(), "F31");
    EXPECT_FALSE(page->IsChecked(1181));
    EXPECT_EQ(page->IndexOf(1042), 0); // "开启"
    for (int id : {1010, 1011, 1012, 1013, 1014, 1015, 1019, 1020, 1036, 1041, 1043, 1044, 1045, 1046, 1054, 1005})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(Page::kDateSwitch), 1);
    EXPECT_TRUE(page->GetDlgItem(1275)->isEnabled());
    for (int id : {1041, 1045, 1046})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(page->EditCtrl(1029)->text(), "");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "");
    EXPECT_EQ(page->EditCtrl(kCount)->text(), "1");
    // The serial detail combos start disabled.
    for (int id : {1006, 1007, 1008, 1009})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    // The automation panel: the USB box alone, every step ticked.
    EXPECT_TRUE(page->IsChecked(1290));
    for (int id : {1291, 1292, 1293})
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
    for (int id : {1294, 1295, 1296, 1305})
        EXPECT_TRUE(page->IsChecked(id)) << id;

    // The black-mark position has no default even with Default Settings.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(Page::kBlackMarkPosition), 0);
    EXPECT_EQ(page->IndexOf(Page::kDateSwitch), 1);
}

TEST_F(PortableF31Page, TheModelListPicksTheNamesOnlyWithDefaultSettings)
{
    Make();
    // With 1181 ticked, the model list fills both name edits from the chosen model.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "F31");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F31 BT Printer");

    Choose(*page, kModelList, 1);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "F36");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F36 BT Printer");
    // The new names are the defaults the marking compares with.
    EXPECT_TRUE(page->m_changedCtrls.empty());
    Type(*page, 1029, "F31 BT Printer");
    EXPECT_TRUE(Red(page->GetDlgItem(1029)));
    Type(*page, 1029, "F36 BT Printer");
    EXPECT_FALSE(Red(page->GetDlgItem(1029)));
    const QByteArray batch = *Build(*page, page->TakeSnapshot());
    // The byte after each item code matches the text length: 03 for "F36" and 0E (14) for "F36 BT
    // Printer".
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B1C03") + "F36"));
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B130E") + "F36 BT Printer"));

    // Without Default Settings the choice changes nothing.
    Click(*page, 1181);
    page->SetWindowText(1029, "Mine");
    Choose(*page, kModelList, 0);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "Mine");
}

TEST_F(PortableF31Page, BluetoothOffSendsNoneOfItsItems)
{
    Make();
    Click(*page, 1181);
    // With the defaults, the batch holds a 1B2701 item.
    ASSERT_TRUE(Build(*page, page->TakeSnapshot())->contains(QByteArray::fromHex("1B2701")));
    // Turning Bluetooth off disables its controls and drops every 1B27, 1B13 and 1B10 item. The
    // model item 1B1C03 with F31 still goes out.
    Choose(*page, 1042, 1); // "关闭"
    for (int id : {1041, 1045, 1046, 1029, 1035})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    const QByteArray batch = *Build(*page, page->TakeSnapshot());
    for (const char* item : {"1B27", "1B13", "1B10"})
        EXPECT_FALSE(batch.contains(QByteArray::fromHex(item))) << item;
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B1C03") + "F31"));
}

TEST_F(PortableF31Page, BothLayoutsHaveTheChineseTemplatesControls)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        // Make runs once per language. The captions for the model list, the self-test, the count
        // and the 2117 button stay Chinese in both layouts.
        Make();
        // No class, network, hex or parallel-only controls.
        for (int absent : {1047, 1038, 1217, 1240, 1202, 1203})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        // The model list, the self-test, the count and the panel keep their Chinese captions.
        EXPECT_EQ(page->LabelOf(kModelList)->text(), "机型:");
        EXPECT_EQ(ComboItems(*page, kModelList), QStringList({"F31", "F36"}));
        EXPECT_EQ(page->ButtonCtrl(2116)->text(), "打印自检");
        EXPECT_EQ(page->LabelOf(kCount)->text(), "次数:");
        EXPECT_EQ(page->ButtonCtrl(2117)->text(), "当日累计");
        EXPECT_NE(page->GetDlgItem(1282), nullptr);
        EXPECT_EQ(page->LabelOf(1010)->text(), chinese ? "语言:" : "Language:");
        EXPECT_EQ(page->LabelOf(Page::kAutoShutdown)->text(), chinese ? "自动关机模式:" : "Auto Shutdown:");
        EXPECT_EQ(ComboItems(*page, Page::kBlackMarkPosition),
                  chinese ? QStringList({"不设置", "右边", "左边"}) : QStringList({"Not Set", "Right", "Left"}));
        EXPECT_EQ(ComboItems(*page, 1042), chinese ? QStringList({"开启", "关闭"}) : QStringList({"on", "off"}));
        EXPECT_EQ(page->ButtonCtrl(1287)->text(), chinese ? "清除走纸距离与切刀次数" : "Clear paper walk And Cut");
        EXPECT_EQ(page->ButtonCtrl(1181)->text(), chinese ? "默认设置" : "Default Settings");
        // The code-page combo holds 48 entries, and its dropdown handler sets the dropped width to
        // 200.
        EXPECT_EQ(ComboItems(*page, 1015).size(), 48);
        page->OnDropdownSetWidth(1015);
        EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 200);
    }
}

// --- Set, print test and device buttons against fake printers ---

namespace {

class PortableF31Timed : public ComUsbPageTest<Page> {
protected:
    void TearDown() override
    {
        // Sets the bypass flag back to 1 after each test, since some tests here change it.
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
};

} // namespace

TEST_F(PortableF31Timed, SetOverComSendsTheGoldenBatchAndReportsCompletion)
{
    // English texts with LCID 2052, so the COM golden for 2052 applies and the completion box
    // reads in English.
    const Locale english(false, 2052);
    MakePage(0);
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({"Set Completed!"}));
    ExpectIdle(*page);
    ExpectReceived(com, ReadFixture("portablef31_default_com_2052.hex"));
    // The batch goes out over COM only.
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PortableF31Timed, ASeventeenByteModelStopsTheSetOnlyWithoutTheBypassFlag)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        // Runs once with the bypass flag off and once with it on, clearing the USB records before
        // each run.
        theApp.m_bSkipValidation = skip;
        usb.ClearRecords();
        // Entry 1 is USB1.
        MakePage(1);
        Choose(*page, 1044, 1);
        Type(*page, 1028, "F31F31F31F31F31F3");
        BoxRecorder boxes;
        Click(*page, 1030);
        ExpectIdle(*page);
        if (!skip) {
            EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::PrinterTypeLength)}));
            // With the flag off, the failed check stops the Set before any port session starts,
            // and nothing reaches the printer within 1000 ms.
            EXPECT_EQ(page->m_port.SessionId(), 0u); // no port opened
            EXPECT_FALSE(usb.WaitForReceived(1, 1000));
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
            // The factory date is on "设置" whatever Default Settings says.
            ExpectReceived(usb, Envelope(QByteArray::fromHex("1B1C11") + "F31F31F31F31F31F3" +
                                         QByteArray::fromHex("1B3C03") + "403"));
        }
    }
}

TEST_F(PortableF31Timed, PrintTestOfThreeSendsTheLinesTheLogoExceptOverComAndNumberedPages)
{
    // The page reads its test logo when it is constructed.
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
    // Ten lines of 50 bytes each, two more than the 48 columns.
    const QByteArray lines = WidthTestLines(48, 5);
    ASSERT_EQ(lines.size(), 10 * 50);
    QByteArray pages;
    // The three numbered pages, 1 to 3, follow the lines on either port.
    for (int n = 1; n <= 3; ++n)
        pages += NumberedTestPage(n, false);
    // USB runs first, then COM. Only the USB transcript carries the logo between the lines and the
    // pages.
    for (int entry : {1, 0}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        MakePage(entry);
        const QByteArray logo = page->m_port.m_testLogo;
        // The logo read at construction must be longer than 6 bytes, so the comparison really
        // tests its presence.
        ASSERT_GT(logo.size(), 6);
        Type(*page, kCount, "3");
        Click(*page, 1208);
        ExpectReceived(entry == 1 ? usb : com, lines + (entry == 1 ? logo : QByteArray()) + pages);
        ExpectIdle(*page);
    }
    // The logo file is removed after both runs; the page from the COM run stays in use below.
    QFile::remove(logoPath);

    // An empty count opens nothing.
    Type(*page, kCount, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
}

TEST_F(PortableF31Timed, CounterClearAndSelfTest)
{
    MakePage(0);
    // Clicking 1287 must send this request, and the two message texts are the boxes expected for a
    // reply and for a failure.
    ExpectReplyReported(*page, com, 1287, "1D 67 30 00 14 00", "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
    // The records are cleared so that the self-test check sees only its own bytes.
    com.ClearRecords();
    Click(*page, 2116);
    ExpectReceived(com, QByteArray::fromHex("1D284102000002"));
    ExpectIdle(*page);
}
