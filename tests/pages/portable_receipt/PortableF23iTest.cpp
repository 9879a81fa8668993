// The F23i page: the F23 page without serial, role, RF and date controls, over USB only. Its
// default batch (golden) with a 3000 ms pause before each item and one write, the class sent as
// typed, its controls in both layouts, and the Set and the print test against a fake printer
// behind a pty presented as USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_receipt/CDialog_PortableF23i.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

// Id of the Bluetooth switch combo. A fresh page shows its index 0, and a snapshot with index 1
// adds no item to the batch.
constexpr int kBtSwitch = 1042;

// Keeps a Chinese (2052) Locale, a DeviceFixture and the page alive for each test. Make builds a
// fresh created page whenever a test needs controls.
class PortableF23iPage : public PageTest {
protected:
    void TearDown() override
    {
        // The page is destroyed before the bypass flag is reset and before the base teardown runs.
        page.reset();
        // Sets the global bypass flag to 1 so that any test that changes it leaves the next test
        // with the flag at 1.
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }
    void Make()
    {
        // The old page is dropped and ForgetPorts is called before a new page is constructed, so
        // each Make starts from its own page.
        page.reset();
        ForgetPorts();
        page = std::make_unique<CDialog_PortableF23i>();
        // Create must run before controls are looked up: GetDlgItem, LabelOf and Click all need
        // the created window.
        page->Create();
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_PortableF23i> page;
};

} // namespace

TEST_F(PortableF23iPage, DefaultSettingsGiveTwelveItemsEachAfterThreeSeconds)
{
    // One golden file is checked twice: against the batch built from the defaults (one USB entry)
    // and against the batch built from the controls after clicking 1181.
    const QByteArray golden = ReadFixture("portablef23i_default_usb_2052.hex");
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PortableF23i>(
                  {.lcid = 2052, .entry = 0, .entries = 1, .portKind = PORT_USB})),
              Hex(golden));

    const Locale again(true, 2052); // the kit's run has put its own back
    // COM and USB devices are both plugged in, but this page lists only USB1.
    PlugComFileAndUsb(tree);
    Make();
    Click(*page, 1181);
    SettingBatch batch;
    QString message;
    ASSERT_TRUE(page->BuildBatchFromControls(batch, message, true));
    EXPECT_EQ(Hex(batch.bytes()), Hex(golden));
    // Twelve items at 3000 ms each make a 36000 ms pause, and the batch is still written once.
    EXPECT_EQ(batch.pauseMs(), 12 * 3000);
}

TEST_F(PortableF23iPage, EachSettingGoesOutAsItsItemAndTheClassAsTyped)
{
    // Never created: ExpectItems works only from snapshots, so no window is needed.
    CDialog_PortableF23i page;
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"the Bluetooth switch off is no role item", Snapshot(PORT_USB, {{kBtSwitch, 1}}), ""},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "8×16(16×16)"}}), "1B2101"},
        {"class of five", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "60246"}}), "1B1405 3630323436"},
        {"class of eight", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "60246912"}}), "1B1408 3630323436393132"},
        {"auto power-off 10 min", Snapshot(PORT_USB, {{1054, 2}}), "1B2601"},
    });
    // The class switch is on with the one-character class "1", and the model switch is on with an
    // empty model. Only the model-length message is collected, so this page applies no length rule
    // to the class.
    PageState s = Snapshot(PORT_USB, {{1047, 1}, {1044, 1}}, {{1038, "1"}, {1028, ""}});
    const CModelPage::InputCheck check = page.ValidateSettingInputs(s);
    EXPECT_EQ(check.collected, platform::LoadStringId(sid::PrinterTypeLength)); // no class rule
    EXPECT_TRUE(check.always.isEmpty());

    // One pause per chosen item, none without one.
    SettingBatch two;
    QString why;
    // Two chosen items (1010 and 1053) give 2 × 3000 = 6000 ms.
    ASSERT_TRUE(page.BuildSettings(Snapshot(PORT_USB, {{1010, 1}, {1053, 1}}), two, why));
    EXPECT_EQ(two.pauseMs(), 6000);
    SettingBatch none;
    ASSERT_TRUE(page.BuildSettings(Snapshot(PORT_USB, {}), none, why));
    EXPECT_EQ(none.pauseMs(), 0);
}

TEST_F(PortableF23iPage, NoSerialRoleRfOrDateControlsAndOnlyUsbPorts)
{
    // A serial device is added, yet with no USB device plugged in, the port list holds only the
    // no-ports entry.
    tree.AddSerial(QStringLiteral("ttyS0"));
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        Make();
        EXPECT_EQ(PortEntries(*page), QStringList({platform::LoadStringId(sid::NoPorts)}));
        for (int absent : {1001, 1004, 1005, 1009, 1048, 1049, 1050, 1275, 1285, 1037, 1039, 1040, 1202})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        for (int present : {1282, 2117, 1290, 1297, 1287, 1208, 1030, 1181})
            EXPECT_NE(page->GetDlgItem(present), nullptr) << present;
        // The switch starts at index 0, which is why the four Bluetooth controls below are
        // enabled.
        EXPECT_EQ(page->IndexOf(kBtSwitch), 0);
        for (int id : {1041, 1045, 1046, 1047})
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->LabelOf(kBtSwitch)->text(), chinese ? "蓝牙设置 :" : "Bluetooth Open:");
        EXPECT_EQ(page->LabelOf(1041)->text(), chinese ? "蓝牙密码使能:" : "Enable Bluetooth Password:");
        EXPECT_EQ(ComboItems(*page, 1054).last(), chinese ? "30分钟" : "30min");
        // Clicking 1181 fills in the Bluetooth name and the model name in both languages.
        Click(*page, 1181);
        EXPECT_EQ(page->EditCtrl(1029)->text(), "F23I BT Printer");
        EXPECT_EQ(page->EditCtrl(1028)->text(), "F23");
    }
}

namespace {

// Provides the page, the com and usb fake printers and MakePage(entry), which selects a port
// entry.
class PortableF23iTimed : public ComUsbPageTest<CDialog_PortableF23i> {};

} // namespace

TEST_F(PortableF23iTimed, SetWritesTheWholeBatchOnceAfterTheItemsPauses)
{
    // USB1 is the only entry, so entry 0 is the USB port.
    MakePage(0);
    ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
    ExpectReceived(usb, ReadFixture("portablef23i_default_usb_2052.hex"));
    // The batch goes to USB alone; the COM fake receives nothing.
    EXPECT_TRUE(com.Received().isEmpty());
}

TEST_F(PortableF23iTimed, PrintTestPrintsTenLinesAndNoBitmap)
{
    // Written before MakePage so the page finds the logo when it is built, as the m_testLogo check
    // confirms.
    const QString logo = WriteTestLogo(R"(C:\Temp\Test58.bmp)");
    MakePage(0);
    ASSERT_FALSE(page->m_port.m_testLogo.isEmpty());
    BoxRecorder boxes;
    Click(*page, 1208);
    const QByteArray lines = WidthTestLines(40, 5);
    // Each of the ten lines is 42 bytes, two more than the 40 columns.
    ASSERT_EQ(lines.size(), 10 * 42);
    // Only the lines arrive: the loaded logo is not sent over this page's print test.
    ExpectReceived(usb, lines);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
    // Removed after the run so that later tests do not find a logo.
    QFile::remove(logo);
}
