// The F23 page: its batch (snapshot in, bytes out, golden transcripts), its input checks with the
// RF address that refuses a Set whatever the bypass flag says, its controls (the Bluetooth switch
// starting on "开启", the RF fields beside their switch, the hidden factory date, both layouts),
// and the Set, the RF address and the print test with its test bitmap against fake printers behind
// ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_receipt/CDialog_PortableF23.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Comes from the page class, which also provides kRfFields, the four RF edits in byte order.
constexpr int kRfSwitch = CDialog_PortableF23::kRfSwitch;
// On this page 1042 is the master-slave role and 1050 the Bluetooth switch; on F12, 1042 is the
// Bluetooth switch.
constexpr int kBtSwitch = 1050;
constexpr int kRole = 1042;

// Shorthand for the string-table lookup behind every expected message below.
QString Text(int id)
{
    return platform::LoadStringId(id);
}

// The RF fields as the operator types them, first byte first.
void TypeRf(CModelPage& page, const std::vector<const char*>& fields)
{
    // Types fields[i] into kRfFields[i], so a shorter list leaves the later fields as they were.
    for (size_t i = 0; i < fields.size(); ++i)
        Type(page, CDialog_PortableF23::kRfFields[i], QString::fromUtf8(fields[i]));
}

// Has no device tree: these tests only build batches from snapshots or from a page without a
// window.
class PortableF23Batch : public PageTest {};

class PortableF23Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Both COM3 and the USB printer are listed here, unlike F12, which keeps serial ports
        // only.
        PlugComFileAndUsb(tree);
    }
    void TearDown() override
    {
        // Tests change the two global flags, so once the page is gone they return to 1 and 0.
        page.reset();
        theApp.m_bSkipValidation = 1;
        theApp.m_bNeutralEdition = 0;
        PageTest::TearDown();
    }
    void Make()
    {
        // Make can run more than once in a test, once per layout in the layout test, so the
        // previous page is destroyed first.
        page.reset();
        ForgetPorts();
        page = std::make_unique<CDialog_PortableF23>();
        page->Create();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_PortableF23> page;
};

} // namespace

// --- The batch ---

TEST_F(PortableF23Batch, DefaultSettingsGiveTheGoldenBatches)
{
    const struct {
        int lcid;
        int entry;
        const char* fixture;
    } cases[] = {
        {2052, 1, "portablef23_default_usb_2052.hex"},
        {2052, 0, "portablef23_default_com_2052.hex"}, // the serial item after 1B 09
        {1033, 1, "portablef23_default_usb_1033.hex"}, // English: the code page after the direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // entries = 2 gives two port entries. Entry 0 is the serial one and entry 1 the USB one,
        // and the port kind follows the entry.
        const QByteArray batch = DefaultSettingsBatch<CDialog_PortableF23>(
            {.lcid = c.lcid, .entry = c.entry, .entries = 2, .portKind = c.entry == 0 ? PORT_COM : PORT_USB});
        EXPECT_EQ(Hex(batch), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(PortableF23Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_PortableF23 page; // the batch needs no window
    // Language index 2 with code page 5, whose control is disabled. Only the language item 1B1601
    // goes out, so a greyed code page is dropped.
    PageState greyedCodePage = Snapshot(PORT_USB, {{1010, 2}, {1015, 5}});
    greyedCodePage[1015].enabled = false;
    // The four RF edits, in byte order.
    const int f[4] = {1285, 1037, 1039, 1040};
    // Rows as on F12: a name, a snapshot and the expected hex. Code page index 47, the last of 48
    // items, goes out as 2E, one less, just as index 1 goes out as 00 in the wire-order row. RF
    // hex letters come out upper case whatever was typed. The wire-order row lists its indexes in
    // reverse, showing that the page, not the snapshot, fixes the output order.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"serial 9600, NONE, 8, RTS/CTS, print ?",
         Snapshot(PORT_COM, {{1005, 4}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BB"},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font 6×12", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "6×12(12×12)"}}), "1B2100"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "8×16(16×16)"}}), "1B2101"},
        {"paper sensor high", Snapshot(PORT_USB, {{1012, 3}}), "1B2802"},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"the last code page", Snapshot(PORT_USB, {{1015, 47}}), "1B742E"},
        {"code page greyed by the language", greyedCodePage, "1B1601"},
        {"black mark on", Snapshot(PORT_USB, {{1019, 2}}), "1B2201"},
        {"PIN not required", Snapshot(PORT_USB, {{1041, 1}}), "1B2700"},
        {"master mode", Snapshot(PORT_USB, {{kRole, 2}}), "1B1101"},
        {"class as typed", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "602469"}}), "1B1406 363032343639"},
        {"RF address", Snapshot(PORT_USB, {{kRfSwitch, 1}}, {{f[0], "00"}, {f[1], "84"}, {f[2], "00"}, {f[3], "01"}}),
         "1CBD 00840001"},
        {"RF address in either case", Snapshot(PORT_USB, {{kRfSwitch, 1}}, {{f[0], "aB"}, {f[1], "cd"}, {f[2], "EF"}, {f[3], "0f"}}),
         "1CBD ABCDEF0F"},
        {"RF fields without their switch", Snapshot(PORT_USB, {}, {{f[0], "00"}, {f[1], "84"}, {f[2], "00"}, {f[3], "01"}}), ""},
        {"LCD backlight off", Snapshot(PORT_USB, {{1053, 1}}), "1CBC00"},
        {"auto power-off 30 min", Snapshot(PORT_USB, {{1054, 4}}), "1B2603"},
        {"hidden factory date never goes out", Snapshot(PORT_USB, {{1049, 1}}), ""},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{1054, 2}, {1053, 2}, {1044, 1}, {1043, 1}, {kRfSwitch, 1}, {1047, 1}, {1046, 1}, {1045, 1},
                   {kRole, 1}, {1041, 2}, {1019, 1}, {1015, 1}, {1036, 1}, {1012, 1}, {1011, 1}, {1010, 1},
                   {1005, 1}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 0}},
                  {{1011, "8×16(16×16)"}, {1029, "B"}, {1035, "1"}, {1038, "2"}, {f[0], "01"}, {f[1], "02"},
                   {f[2], "03"}, {f[3], "04"}, {1027, "V"}, {1028, "打印"}}),
         "1B2300 1B1600 1B2101 1B2800 1B6300 1B7400 1B2200 1B2701 1B1100 1B130142 1B100131 1B140132 1CBD01020304 "
         "1B1B0156 1B1C04B4F2D3A1 1CBC01 1B2601"},
    });
}

TEST_F(PortableF23Batch, AnRfAddressThatIsNotFourHexPairsFailsTheBuild)
{
    CDialog_PortableF23 page;
    // The first field is bad in three ways: a non-hex letter second, an x second, an x first.
    for (const char* first : {"0G", "0x", "x1"}) {
        SCOPED_TRACE(first);
        QString why;
        // Build returns no batch and reports the RF message through why.
        EXPECT_FALSE(Build(page,
                           Snapshot(PORT_USB, {{kRfSwitch, 1}, {1010, 1}},
                                    {{1285, first}, {1037, "84"}, {1039, "00"}, {1040, "01"}}),
                           &why));
        EXPECT_EQ(why, Text(sid::RfAddressInvalid));
    }
}

TEST_F(PortableF23Batch, InputChecksInTheirOrderAndTheRfLengthAlone)
{
    CDialog_PortableF23 page;
    // The five length messages, in the order the page collects them.
    const QString all = Text(sid::BtNameLength) + Text(sid::BtPasswordLength) + Text(sid::BtDeviceTypeLength) +
                        Text(sid::ManufacturerLength) + Text(sid::PrinterTypeLength);
    // Every check fails here. The name has 21 characters, the PIN switch is set with an empty PIN,
    // the class has 5 characters, and the manufacturer switch is set with no text. The printer
    // type has 17 characters.
    PageState broken = Snapshot(PORT_USB, {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}},
                                {{1029, "123456789012345678901"}, {1038, "60246"}, {1028, "F23-0123456789012"}});
    CModelPage::InputCheck check = page.ValidateSettingInputs(broken);
    EXPECT_EQ(check.collected, all);
    // These collected messages are the kind the bypass flag can waive, as the class test further
    // on shows; always stays empty.
    EXPECT_TRUE(check.always.isEmpty());

    // The RF text of seven or nine bytes replaces what was collected.
    for (const char* last : {"1", "012"}) {
        SCOPED_TRACE(last);
        // 0084001 has seven characters and 008400012 nine. Either one empties collected and leaves
        // the RF message alone in always.
        PageState rf = broken;
        rf[kRfSwitch].index = 1;
        rf[1285].text = "00";
        rf[1037].text = "84";
        rf[1039].text = "00";
        rf[1040].text = last;
        check = page.ValidateSettingInputs(rf);
        EXPECT_TRUE(check.collected.isEmpty());
        EXPECT_EQ(check.always, Text(sid::RfAddressInvalid));
    }

    // Limits: class exactly 6, model 16, PIN 10, manufacturer 16 (GBK bytes).
    check = page.ValidateSettingInputs(Snapshot(PORT_USB, {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}},
                                                {{1029, "12345678901234567890"}, {1035, "1234567890"}, {1038, "602469"},
                                                 {1027, "制造商名称制造商"}, {1028, "0123456789ABCDEF"}}));
    // Every value sits exactly on its limit: a 20-character name, a 10-character PIN, a
    // 6-character class and a 16-character model. The manufacturer is eight Chinese characters, 16
    // bytes in GBK. Nothing is collected.
    EXPECT_EQ(check.collected, QString());
}

// --- Controls ---

TEST_F(PortableF23Page, OpensWithBluetoothOnTheRfFieldsGreyAndTheDateHidden)
{
    Make();
    // The Bluetooth switch opens on 开启, and its four switches open on Not Set but enabled.
    EXPECT_EQ(page->IndexOf(kBtSwitch), 0);
    EXPECT_EQ(ComboItems(*page, kBtSwitch), QStringList({"开启", "关闭"}));
    for (int id : {1041, 1045, 1046, 1047}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // The RF switch starts on Not Set, so its fields are greyed and empty.
    EXPECT_EQ(page->IndexOf(kRfSwitch), 0);
    for (int id : CDialog_PortableF23::kRfFields) {
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
    }
    for (int id : {1049, 1275})
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(page->GetDlgItem(1039)->metaObject()->className(), QStringLiteral("QLineEdit"));
    EXPECT_TRUE(page->GetDlgItem(1287)->isEnabled());

    // Default Settings: the fields take their defaults, the switch stays on "不设置".
    page->SetIndex(1049, 1);
    // The hidden factory date, set to 1 just above, is back on 0 after the defaults, as checked
    // below.
    Click(*page, 1181);
    const char* defaults[4] = {"00", "84", "00", "01"};
    // The defaults fill the RF fields with 00 84 00 01 but leave them greyed, because the RF
    // switch stays on Not Set.
    for (int i = 0; i < 4; ++i) {
        const int id = CDialog_PortableF23::kRfFields[i];
        EXPECT_EQ(page->EditCtrl(id)->text(), defaults[i]) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->IndexOf(kRfSwitch), 0);
    EXPECT_EQ(page->IndexOf(1049), 0);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F23 BT Printer");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "602469");
    // The class edit stays greyed because the defaults leave its switch 1047 on Not Set.
    EXPECT_FALSE(page->GetDlgItem(1038)->isEnabled());

    // The switch enables the fields and is marked against "不设置"; the fields keep their texts.
    Choose(*page, kRfSwitch, 1);
    EXPECT_TRUE(page->GetDlgItem(1285)->isEnabled());
    // The red mark shows the switch differs from Not Set.
    EXPECT_TRUE(Red(page->GetDlgItem(kRfSwitch)));
    EXPECT_TRUE(page->IsChosen(kRfSwitch));
    Type(*page, 1037, "A5");
    // Back on Not Set, the fields grey again but keep the typed A5, and the red mark goes.
    Choose(*page, kRfSwitch, 0);
    EXPECT_FALSE(page->GetDlgItem(1037)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1037)->text(), "A5");
    EXPECT_FALSE(Red(page->GetDlgItem(kRfSwitch)));

    // Unchecked: the switch back on "不设置", the fields as they are.
    Choose(*page, kRfSwitch, 1);
    // This second click unchecks Default Settings. The switch returns to Not Set while the field
    // texts stay.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(kRfSwitch), 0);
    EXPECT_EQ(page->EditCtrl(1037)->text(), "A5");
    EXPECT_FALSE(page->GetDlgItem(1037)->isEnabled());
}

TEST_F(PortableF23Page, SerialControlsFollowTheComEntry)
{
    Make();
    // USB1 greys every serial control; 1001 and 1005 stay visible whenever the page itself is
    // shown.
    Choose(*page, 1000, 1); // USB1
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1001, 1005})
        EXPECT_TRUE(page->GetDlgItem(id)->isVisible() || !page->isVisible()) << id;
    Choose(*page, 1000, 0); // COM3
    for (int id : {1001, 1002, 1003, 1004, 1005})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // 1006 depends on 1005: it stays greyed while 1005 is on Not Set and is enabled once 1005 has
    // a value.
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled()); // 1005 on "不设置"
    Choose(*page, 1005, 4);
    EXPECT_TRUE(page->GetDlgItem(1006)->isEnabled());
    // On COM3 the page already shows 9600 in 1001 and RTS/CTS in 1004.
    EXPECT_EQ(page->IndexOf(1001), 3); // "9600"
    EXPECT_EQ(page->IndexOf(1004), 2); // "RTS/CTS"
}

TEST_F(PortableF23Page, BluetoothOffSendsNoBluetoothItemButTheRole)
{
    Make();
    Choose(*page, 1000, 1);
    Click(*page, 1181);
    // With USB1 and the defaults loaded, switching Bluetooth off greys all seven Bluetooth
    // controls checked below.
    Choose(*page, kBtSwitch, 1);
    for (int id : {1041, 1045, 1046, 1047, 1029, 1035, 1038})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or(QByteArray());
    ASSERT_FALSE(batch.isEmpty());
    // The role sits outside the block. Its item 1B1100, the one kRole index 1 gives in the
    // wire-order row, still goes out, while the PIN-use, name, PIN and class items do not.
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B1100")));
    for (const char* item : {"1B27", "1B13", "1B10", "1B14"})
        EXPECT_FALSE(batch.contains(QByteArray::fromHex(item))) << item;
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F23 BT Printer"); // the edits keep their texts

    // Back on: the defaults of the block again.
    Choose(*page, kBtSwitch, 0);
    // Switching back on loads the block's defaults again: PIN use YES, name Set, class Not Set.
    EXPECT_EQ(page->IndexOf(1041), 2);
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_EQ(page->IndexOf(1047), 0);
}

TEST_F(PortableF23Page, NeutralEditionSendsNoManufacturer)
{
    // Set before the page is made and restored in TearDown.
    theApp.m_bNeutralEdition = 1;
    Make();
    Choose(*page, 1000, 1);
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1043), 0);
    EXPECT_EQ(page->EditCtrl(1027)->text(), "");
    // The batch has no manufacturer item 1B1B, but the printer type still goes out as 1B1C, a
    // length of 3 and F23.
    const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or(QByteArray());
    EXPECT_FALSE(batch.contains(QByteArray::fromHex("1B1B")));
    EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B1C03") + "F23"));
}

TEST_F(PortableF23Page, AClassOfFiveOrSevenBytesIsRefusedOnlyWhileTheBypassFlagIsClear)
{
    Make();
    Choose(*page, 1000, 1);
    Choose(*page, 1047, 1);
    // Five and seven bytes both miss the exact 6 the class needs.
    for (const char* typed : {"60246", "6024690"}) {
        for (int skip : {0, 1}) {
            SCOPED_TRACE(testing::Message() << typed << " skip " << skip);
            theApp.m_bSkipValidation = skip;
            Type(*page, 1038, typed);
            SettingBatch batch;
            QString message;
            // With the flag clear, the build fails with the class message. With the flag set, the
            // class goes out as 1B14, a length byte and the typed text.
            const bool built = page->BuildBatchFromControls(batch, message, true);
            EXPECT_EQ(built, skip == 1);
            if (skip) {
                EXPECT_TRUE(batch.bytes().contains(QByteArray::fromHex("1B14") + char(strlen(typed)) + typed));
            } else {
                EXPECT_EQ(message, Text(sid::BtDeviceTypeLength));
            }
        }
    }
}

TEST_F(PortableF23Page, BothLayoutsHaveEveryControlOfTheChineseTemplate)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        Make();
        for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1049, 1275, 1282, 1260, 1290, 1295,
                       1296, 1297, 1305, 2117, 2118, 2123, 1321, 1322, 1287, 1208, 1285, 1037, 1039, 1040})
            EXPECT_NE(page->GetDlgItem(id), nullptr) << id;
        // These must be either missing or hidden.
        for (int absent : {1202, 1203, 1076, 1217, 2116, 1291, 1292})
            EXPECT_TRUE(page->GetDlgItem(absent) == nullptr || page->GetDlgItem(absent)->isHidden()) << absent;
        EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
        // Widens the code-page drop-down to 200 for its 48 entries.
        page->OnDropdownSetWidth(1015);
        EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 200);
        EXPECT_TRUE(page->IsChecked(1290));
        EXPECT_TRUE(page->IsChecked(1297));
        EXPECT_FALSE(page->GetDlgItem(1297)->isEnabled());

        EXPECT_EQ(page->LabelOf(1010)->text(), chinese ? "语言:" : "Language:");
        EXPECT_EQ(page->LabelOf(kRole)->text(), chinese ? "主从模式:" : "Master-slave Mode:");
        EXPECT_EQ(ComboItems(*page, kRole), chinese ? QStringList({"不设置", "从模式", "主模式"})
                                                    : QStringList({"Not Set", "Slave Mode", "Master Mode"}));
        EXPECT_EQ(page->LabelOf(kBtSwitch)->text(), chinese ? "蓝牙设置:" : "Bluetooth Open:");
        EXPECT_EQ(ComboItems(*page, kBtSwitch), chinese ? QStringList({"开启", "关闭"}) : QStringList({"on", "off"}));
        EXPECT_EQ(page->LabelOf(1041)->text(), chinese ? "蓝牙密码使能:" : "Bluetooth PasswordEnable:");
        EXPECT_EQ(ComboItems(*page, 1041), chinese ? QStringList({"不设置", "否", "是"}) : QStringList({"Not Set", "NO", "YES"}));
        EXPECT_EQ(ComboItems(*page, 1045), chinese ? QStringList({"不设置", "设置"}) : QStringList({"Not Set", "Set"}));
        EXPECT_EQ(page->LabelOf(kRfSwitch)->text(), chinese ? "射频地址:" : "RF Address:");
        EXPECT_EQ(ComboItems(*page, kRfSwitch), chinese ? QStringList({"不设置", "设置"}) : QStringList({"not set", "set"}));
        EXPECT_EQ(ComboItems(*page, 1054).last(), chinese ? "30分钟" : "30mins");
        EXPECT_EQ(ComboItems(*page, 1053), chinese ? QStringList({"不设置", "关背光", "开背光"})
                                                   : QStringList({"not set", "off", "on"}));
        EXPECT_EQ(page->ButtonCtrl(1287)->text(), chinese ? "清除走纸距离与切刀次数" : "Clear paper walk And Cut");
        // The Chinese template's own controls keep their Chinese captions under English.
        EXPECT_EQ(page->LabelOf(1001)->text(), "波特率:");
        EXPECT_EQ(page->LabelOf(1049)->text(), "出厂日期:");
        // Of the group boxes only the bitmap box takes an English caption; the other three stay
        // Chinese in both layouts.
        QStringList captions;
        for (const QGroupBox* box : page->findChildren<QGroupBox*>())
            captions << box->title();
        for (const char* caption : {"打印机当前串口", "串口参数", "自动化调试"})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
        EXPECT_TRUE(captions.contains(chinese ? QStringLiteral("位图操作") : QStringLiteral("Bitmap Option")));
    }
}

// --- Set, RF address and print test against fake printers ---

namespace {

// Port combo entries passed to MakePage: COM3 first, then USB1.
constexpr int kCom = 0;
constexpr int kUsb = 1;

// ComUsbPageTest supplies the fake com and usb printers, the tree and the page; MakePage(entry)
// builds the page on that port.
class PortableF23Timed : public ComUsbPageTest<CDialog_PortableF23> {
protected:
    void TearDown() override
    {
        // Removes the test bitmap so the next test starts without it. The print test first checks
        // the case where the file is absent.
        theApp.m_bSkipValidation = 1;
        QFile::remove(platform::MapWindowsPath(QString::fromUtf8(CDialog_PortableF23::kTestBitmap)));
        ComUsbPageTest::TearDown();
    }
};

} // namespace

TEST_F(PortableF23Timed, SetOverComSendsTheGoldenBatchAndReportsCompleted)
{
    MakePage(kCom);
    // Set after Default Settings over COM sends the same bytes as the golden batch of the snapshot
    // test, and USB receives nothing.
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({Text(sid::SetCompleted)}));
    ExpectIdle(*page);
    ExpectReceived(com, ReadFixture("portablef23_default_com_2052.hex"));
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(PortableF23Timed, RfAddressGoesOutOnEverySetAndABadOneSendsNothing)
{
    MakePage(kUsb);
    {
        // Opened without Default Settings nothing is chosen, the Bluetooth switch on "开启" included.
        BoxRecorder boxes;
        // Without Default Settings, Set shows NoSettingItems and sends nothing, not even the
        // envelope.
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({Text(sid::NoSettingItems)}));
        ExpectReceived(usb, {});
    }
    Choose(*page, kRfSwitch, 1);
    TypeRf(*page, {"00", "84", "00", "01"});
    // Two Sets in a row both carry the RF item, so sending it once does not drop it.
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(set);
        usb.ClearRecords();
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({Text(sid::SetCompleted)}));
        ExpectReceived(usb, QByteArray::fromHex("1B09 1CBD00840001 1B15"));
        ExpectIdle(*page);
    }

    const struct {
        const char* name;
        std::vector<const char*> fields;
    } refused[] = {
        {"seven characters", {"00", "84", "00", "1"}},
        {"not hexadecimal", {"0G", "84", "00", "01"}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Even with the bypass flag set, the RF address is refused and nothing reaches the
        // printer.
        theApp.m_bSkipValidation = 1;
        usb.ClearRecords();
        TypeRf(*page, c.fields);
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({Text(sid::RfAddressInvalid)}));
        ExpectIdle(*page);
        ExpectReceived(usb, {});
    }
}

TEST_F(PortableF23Timed, PrintTestDownloadsTheTestBitmapIntoSlot0AndPrintsIt)
{
    const QByteArray lines = WidthTestLines(40, 3);
    ASSERT_EQ(lines.size(), 6 * 42);
    const QByteArray download = ReadFixture("portablef23_test_bitmap_download.hex");
    const QByteArray fsP = QByteArray::fromHex("1C5000");

    // Absent: its box, the lines, nothing more and no pause.
    for (int entry : {kCom, kUsb}) {
        // Without the test bitmap the width lines still print, then the BitmapInvalid box appears,
        // with no 2000 ms pause.
        SCOPED_TRACE(entry);
        FakePrinter& printer = entry == kCom ? com : usb;
        printer.ClearRecords();
        MakePage(entry);
        const PauseLog sleeps;
        BoxRecorder boxes;
        Click(*page, 1208);
        EXPECT_EQ(boxes.Texts(), QStringList({Text(sid::BitmapInvalid)}));
        ExpectReceived(printer, lines);
        EXPECT_EQ(PauseLog::Count(2000), 0);
        ExpectIdle(*page);
    }

    // Present: the lines, the download into slot 0, 2000 ms, FS P 0, on either port; a printer
    // answering ERROR to the download still gets the pause and FS P, and no box.
    WriteTestLogo(CDialog_PortableF23::kTestBitmap);
    const struct {
        const char* name;
        int entry;
        bool error;
    } cases[] = {{"USB", kUsb, false}, {"COM", kCom, false}, {"USB, ERROR", kUsb, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter& printer = c.entry == kCom ? com : usb;
        printer.ClearRules();
        printer.ClearRecords();
        // The ERROR rule matches the first four bytes of the download.
        if (c.error)
            printer.ReplyTo(download.left(4), "ERROR");
        MakePage(c.entry);
        const PauseLog sleeps;
        BoxRecorder boxes;
        Click(*page, 1208);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectReceived(printer, lines + download + fsP);
        EXPECT_EQ(PauseLog::Count(2000), 1);
        ExpectIdle(*page);
        // Clears the rule so the ERROR reply cannot reach the next case.
        printer.ClearRules();
    }
    // The print test leaves the page's bitmap path on the test bitmap.
    EXPECT_EQ(page->m_strBitmapPath, QString::fromUtf8(CDialog_PortableF23::kTestBitmap));
}

TEST_F(PortableF23Timed, DownloadAfterThePrintTestSendsTheBitmapOfTheSelectedSlot)
{
    // The bitmap is present from the start, so the print test succeeds and the download after it
    // has a slot 0 to follow.
    WriteTestLogo(CDialog_PortableF23::kTestBitmap);
    // Another picture for slot 2: 16 x 4, alternate dots.
    const QString other = tree.ScratchPath(QStringLiteral("slot2.bmp"));
    testbmp::Shape shape;
    shape.width = 16;
    shape.height = 4;
    shape.pixel = [](int, int) { return uint8_t{0x55}; };
    testbmp::Write(QFile::encodeName(other).toStdString(), testbmp::Make(shape));
    MakePage(kUsb);
    {
        BoxRecorder boxes;
        Click(*page, 1208);
        EXPECT_TRUE(boxes.boxes.empty());
    }
    ExpectReceived(usb, WidthTestLines(40, 3) + ReadFixture("portablef23_test_bitmap_download.hex") +
                            QByteArray::fromHex("1C5000"));
    usb.ClearRecords();
    // Puts slot 2 on 1211 (Save position). 1031 then takes its path from the FileChooser, and 1032
    // downloads it.
    Choose(*page, 1211, 2);
    FileChooser chooser({other});
    Click(*page, 1031);
    BoxRecorder boxes;
    Click(*page, 1032);
    EXPECT_EQ(boxes.Texts(), QStringList({Text(sid::BitmapDownloadSuccess)}));
    // 1B 09, the 16 x 4 picture into slot 2 (2 bytes wide, 4 rows of dots set where the file's are
    // clear), 1B 15.
    ExpectReceived(usb, QByteArray::fromHex("1B09 1BFE02 0200 0400 AAAA AAAA AAAA AAAA 1B15"));
    ExpectIdle(*page);
}

TEST_F(PortableF23Timed, ClearButtonResetsTheFeedCounterWithoutTheBatchEnvelope)
{
    MakePage(kUsb);
    // The clear bytes go out without the 1B09 and 1B15 envelope. The two Chinese texts are the
    // success and failure messages, checked against the printer's reply.
    ExpectReplyReported(*page, usb, 1287, "1D 67 30 00 14 00", "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
}

TEST_F(PortableF23Timed, DownloadAndPrintTestBitmapWorksFromAnotherThreadAndLeavesThePortOpen)
{
    MakePage(kUsb);
    // The port is opened on the GUI thread first; the call made off that thread must leave it
    // open.
    ASSERT_TRUE(page->OpenSelectedPort());
    const auto runOffGui = [this] {
        std::atomic<bool> done{false};
        bool sent = false;
        // The thread writes sent before done, and sent is read only after join.
        std::thread run([&] {
            sent = page->DownloadAndPrintTestBitmap();
            done = true;
        });
        // qWaitFor keeps the GUI event loop running for up to 10 seconds while waiting. This lets
        // the box the worker hands to the GUI thread be shown there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
        run.join();
        return sent;
    };

    // Refused (no file): its box on the GUI thread, nothing sent.
    {
        BoxRecorder boxes;
        EXPECT_FALSE(runOffGui());
        ASSERT_EQ(boxes.Texts(), QStringList({Text(sid::BitmapInvalid)}));
        EXPECT_TRUE(boxes.boxes[0].onGuiThread);
        ExpectReceived(usb, {});
    }

    WriteTestLogo(CDialog_PortableF23::kTestBitmap);
    BoxRecorder boxes;
    EXPECT_TRUE(runOffGui());
    EXPECT_TRUE(boxes.boxes.empty());
    // Off the GUI thread only the download and 1C5000 go out, without the width lines of the print
    // test.
    ExpectReceived(usb, ReadFixture("portablef23_test_bitmap_download.hex") + QByteArray::fromHex("1C5000"));
    // The port is still open as USB, so the test closes it itself.
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_USB);
    page->m_port.ClosePort();
}
