// The POSA1V page: its batch and input checks (snapshot in, bytes or messages out), its port panel,
// Bluetooth block, panels and English labels driven by control id, and Set, print test and
// counter clear against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/pos/CDialog_PosA1IV.h"
#include "pages/pos/CDialog_PosA1V.h"
#include "pages/pos/CDialog_PosA4.h"
#include "pages/pos/CDialog_PosG1.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/pos/CDialog_ZB14.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

constexpr int kCom = 0; // port combo entries: COM3, USB1
constexpr int kUsb = 1;

// A fake device tree with COM3 (a file) and one USB printer.
class PosA1VPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        QFile target(tree.ScratchPath("com3-target"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice("com3", target.fileName()));
        tree.AddUsbPrinter(0, 0x0483, 0x5720);
    }

    std::unique_ptr<CDialog_PosA1V> PageWithComAndUsb()
    {
        auto page = std::make_unique<CDialog_PosA1V>();
        page->Create();
        EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

class PosA1VTimed : public ComUsbPageTest<CDialog_PosA1V> {
protected:
    void MakePage(int entry)
    {
        ComUsbPageTest::MakePage(entry);
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }
};

} // namespace

// --- The batch and the input checks ---

// The model defaults as the operator gets them (Default Settings on the page, the Bluetooth block
// switched on or not), built into the batch and compared with the golden transcripts.
TEST_F(PosA1VPage, DefaultSettingsGiveTheGoldenBatches)
{
    const auto bluetoothOn = [](CModelPage& page) { Choose(page, 1042, 0); };
    const struct {
        const char* name;
        DefaultsRun run; // entries COM3, USB1
        const char* fixture;
    } cases[] = {
        {"COM", {.entry = kCom, .entries = 2, .portKind = PORT_COM}, "posa1v_default_com_2052.hex"},
        {"USB", {.entry = kUsb, .entries = 2, .portKind = PORT_USB}, "posa1v_default_usb_2052.hex"},
        // The PIN enable and the PIN, no name: its switch stays "不设置" even with Default Settings.
        {"USB, Bluetooth on", {.entry = kUsb, .entries = 2, .portKind = PORT_USB, .after = bluetoothOn},
         "posa1v_default_bluetooth_usb_2052.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosA1V>(c.run)), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(PosA1VPage, EachSettingGoesOutAsItsItem)
{
    CDialog_PosA1V page; // the batch needs no window
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        // 115200, even parity, 7 data bits, XON/XOFF, print "?".
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), "1B2387"},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 8}}), ""},
        {"language English", Snapshot(PORT_USB, {{1010, 1}}), "1B1600"},
        // No "维语" here: every language is its index - 1.
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"language index 4", Snapshot(PORT_USB, {{1010, 4}}), "1B1603"},
        {"font 9×17 (model type 2)", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"font 12×24 (model type 2)", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "12×24"}}), "1B2100"},
        {"paper sensitivity high", Snapshot(PORT_USB, {{1012, 3}}), "1B2802"},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"density low", Snapshot(PORT_USB, {{1013, 1}}), "1BFD00"},
        {"instruction set others", Snapshot(PORT_USB, {{1014, 3}}), "1B1802"},
        {"PIN not required", Snapshot(PORT_USB, {{1041, 1}}), "1B2700"},
        {"Bluetooth name by 1045", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "N1"}}), "1B13024E31"},
        {"Bluetooth PIN by 1046", Snapshot(PORT_USB, {{1046, 1}}, {{1035, "1234"}}), "1B100431323334"},
        {"Bluetooth class by 1047", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "602469"}}), "1B1406363032343639"},
        // The date picker holds no date: year and month read as 0.
        {"factory date by 1048", Snapshot(PORT_USB, {{1048, 1}}), "1B3C03303030"},
        {"manufacturer", Snapshot(PORT_USB, {{1043, 1}}, {{1027, "M"}}), "1B1B014D"},
        {"model", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "打印机"}}), "1B1C06B4F2D3A1BBFA"},
        // POSA8's CR handling, buzzer and black mark are no settings of this page.
        {"no CR, buzzer or black mark", Snapshot(PORT_USB, {{1016, 2}, {1018, 2}, {1019, 1}}), ""},
        {"edits without their switch", Snapshot(PORT_USB, {}, {{1027, "X"}, {1029, "Z"}, {1035, "P"}}), ""},
    });

    // The code page goes out only while its combo is enabled (language "英文").
    PageState codePage = Snapshot(PORT_USB, {{1010, 1}, {1015, 5}});
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B16001B7404"))));
    codePage[1015].enabled = false;
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B1600"))));
}

TEST_F(PosA1VPage, EveryItemInTheWireOrder)
{
    CDialog_PosA1V page;
    PageState s = Snapshot(PORT_COM,
                           {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1}, {1012, 1},
                            {1013, 2}, {1014, 1}, {1015, 3}, {1036, 1}, {1041, 2}, {1045, 1}, {1046, 1}, {1047, 1},
                            {1048, 1}, {1043, 1}, {1044, 1}},
                           {{1011, "12×24"}, {1029, "N"}, {1035, "P"}, {1038, "C"}, {1027, "M"}, {1028, "T"}});
    s[1015].enabled = true;
    s[1275].date = QDate(2019, 12, 1);
    const QByteArray expected = Envelope(QByteArray::fromHex("1B2358"     // 1200, odd, 8 bits, RTS/CTS, ignore
                                                             "1B1600"     // language
                                                             "1B2100"     // font
                                                             "1B2800"     // sensitivity
                                                             "1B6300"     // direction, right after it
                                                             "1BFD01"     // density
                                                             "1B1800"     // instruction set
                                                             "1B7402"     // code page
                                                             "1B2701"     // PIN required
                                                             "1B13014E"   // name
                                                             "1B100150"   // PIN
                                                             "1B140143"   // class
                                                             "1B3C03393132" // factory date "912"
                                                             "1B1B014D"   // manufacturer
                                                             "1B1C0154")); // model
    EXPECT_EQ(Hex(*Build(page, s)), Hex(expected));
}

TEST_F(PosA1VPage, InputChecksFollowThisPagesSwitches)
{
    CDialog_PosA1V page;
    const QString name = platform::LoadStringId(sid::BtNameLength);
    const QString pin = platform::LoadStringId(sid::BtPasswordLength);
    const QString type = platform::LoadStringId(sid::BtDeviceTypeLength);
    const QString manufacturer = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"name switch on, empty", Snapshot(PORT_USB, {{1045, 1}}), name},
        {"name of 21 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "123456789012345678901"}}), name},
        {"name of 20 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "12345678901234567890"}}), ""},
        {"PIN of 11 bytes", Snapshot(PORT_USB, {{1046, 1}}, {{1035, "12345678901"}}), pin},
        {"class of 5", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "12345"}}), type},
        // 1048 is the factory date here, not the class switch; 1045-1047 off check nothing.
        {"date switch on, class edit short", Snapshot(PORT_USB, {{1048, 1}}, {{1038, "12345"}}), ""},
        {"switches off", Snapshot(PORT_USB, {}, {{1029, ""}, {1035, "12345678901"}, {1038, "1"}}), ""},
        {"manufacturer empty, model of 31", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}},
                                                      {{1028, "1234567890123456789012345678901"}}),
         manufacturer + model},
        {"name and PIN together", Snapshot(PORT_USB, {{1045, 1}, {1046, 1}}), name + pin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}

// --- The page driven by control id ---

TEST_F(PosA1VPage, PortListIsNeverLptOrNet)
{
    tree.AddParport(0);
    tree.AddUsbPrinter(1, 0x0483, 0x5720);

    // The same devices on the reference page: an LPT entry and "NET" are there to be left out.
    CDialog_PosA8 posa8;
    posa8.Create();
    EXPECT_EQ(PortEntries(posa8), QStringList({"COM3", "LPT1", "USB1", "USB2", "NET"}));

    CDialog_PosA1V page;
    page.Create();
    EXPECT_EQ(PortEntries(page), QStringList({"COM3", "USB1", "USB2"}));
    // Listed again by the drop-down: still no LPT and no "NET".
    Choose(page, 1000, 2);
    emit page.ComboCtrl(1000)->dropDown();
    EXPECT_EQ(PortEntries(page), QStringList({"COM3", "USB1", "USB2"}));
    EXPECT_EQ(page.ComboCtrl(1000)->currentText(), "USB2");

    // With a parallel port alone the page has no port to offer.
    tree.RemoveDosDevice("com3");
    tree.Remove("usb/lp0");
    tree.Remove("usb/lp1");
    emit page.ComboCtrl(1000)->dropDown();
    EXPECT_EQ(PortEntries(page), QStringList({platform::LoadStringId(sid::NoPorts)}));
}

TEST_F(PosA1VPage, PortKindEnablesTheSerialCombosAndShowsNoNetworkGroup)
{
    auto page = PageWithComAndUsb();
    // Controls of the reference page this page does not have.
    for (int id : {1217, 1218, 1219, 1220, 1017, 1050, 1056, 1229, 1230, 1231, 1016, 1018, 1019, 1203, 1040, 1049,
                   1209, 1210})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    EXPECT_EQ(page->findChild<QWidget*>("1240"), nullptr);
    QWidget* pcSerial = page->findChild<QWidget*>("1197");
    ASSERT_NE(pcSerial, nullptr);

    for (int entry : {kUsb, kCom, kUsb}) {
        SCOPED_TRACE(entry);
        Choose(*page, 1000, entry);
        const bool com = entry == kCom;
        for (int id : {1001, 1002, 1003, 1004, 1005})
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), com) << id;
        for (int id : {1006, 1007, 1008, 1009})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id; // 1005 on "不设置"
        // Nothing is shown or hidden.
        EXPECT_FALSE(pcSerial->isHidden());
        EXPECT_FALSE(page->GetDlgItem(1001)->isHidden());
    }
    Choose(*page, 1000, kCom);
    ChooseText(*page, 1005, "9600");
    for (int id : {1006, 1007, 1008, 1009})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1000, kUsb);
    for (int id : {1005, 1006, 1007, 1008, 1009})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
}

TEST_F(PosA1VPage, BluetoothBlockKeepsTheNameSwitchOffAndTheDateSwitchAlone)
{
    auto page = PageWithComAndUsb();
    const auto text = [&](int id) { return page->EditCtrl(id)->text(); };
    const auto enabled = [&](int id) { return page->GetDlgItem(id)->isEnabled(); };

    // At start: the block off, the date switch on "设置" with its picker.
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "关闭");
    for (int id : {1041, 1045, 1046, 1047}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    for (int id : {1029, 1035, 1038})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    EXPECT_TRUE(enabled(1048));
    EXPECT_TRUE(enabled(1275));

    // On, with Default Settings: PIN required and the PIN; name and class stay off and empty.
    Click(*page, 1181);
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    EXPECT_EQ(page->IndexOf(1045), 0);
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->IndexOf(1047), 0);
    EXPECT_EQ(text(1029), "");
    EXPECT_EQ(text(1035), "5807");
    EXPECT_EQ(text(1038), "");
    EXPECT_FALSE(enabled(1029));
    EXPECT_TRUE(enabled(1035));
    EXPECT_FALSE(enabled(1038));
    for (int id : {1041, 1045, 1046, 1047})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(page->m_changedCtrls.empty());

    // The name switch's own default is "不设置"; the typed name is compared with the model's name.
    Choose(*page, 1045, 1);
    EXPECT_TRUE(page->IsChanged(1045));
    EXPECT_TRUE(enabled(1029));
    Type(*page, 1029, "POSA1 BT");
    EXPECT_TRUE(page->IsChanged(1029));
    Type(*page, 1029, "POSA1 BT Printer");
    EXPECT_FALSE(page->IsChanged(1029));
    EXPECT_TRUE(page->IsChosen(1045));

    // The operator's date switch stays as it is whatever the block does.
    Choose(*page, 1048, 0);
    EXPECT_FALSE(enabled(1275));
    Choose(*page, 1042, 1);
    for (int id : {1041, 1045, 1046, 1047}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_TRUE(enabled(1048));
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_FALSE(enabled(1275));

    // Default Settings puts it back on "设置" and runs this page's switch again.
    Click(*page, 1181);
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1048), 1);
    EXPECT_TRUE(enabled(1275));
    EXPECT_EQ(page->IndexOf(1045), 0);
    EXPECT_EQ(text(1035), "5807");

    // Without Default Settings the block opens empty; the PIN default is the installation's setting.
    platform::SetSettingValue("Bluetooth/DefaultPin", "1234");
    Click(*page, 1181);
    Choose(*page, 1042, 1);
    Choose(*page, 1042, 0);
    for (int id : {1041, 1045, 1046, 1047})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    Click(*page, 1181);
    EXPECT_EQ(text(1035), "1234");
    platform::SetSettingValue("Bluetooth/DefaultPin", "5807");
}

TEST_F(PosA1VPage, AutomationPanelShowsTheKindsOfEachPosPage)
{
    ForgetPorts();
    const struct {
        const char* name;
        std::function<std::unique_ptr<CModelPage>()> make;
        std::vector<int> shown;
        std::vector<int> hidden;
        bool lptHandler;
        int count = 1039;
    } cases[] = {
        {"POSA8", [] { return std::unique_ptr<CModelPage>(new CDialog_PosA8); }, {1290, 1291, 1292}, {1293}, true},
        {"ZB14", [] { return std::unique_ptr<CModelPage>(new CDialog_ZB14); }, {1290, 1291, 1292}, {1293}, true},
        {"POSA1IV", [] { return std::unique_ptr<CModelPage>(new CDialog_PosA1IV); }, {1290, 1291, 1292}, {1293}, true},
        {"POSA1V", [] { return std::unique_ptr<CModelPage>(new CDialog_PosA1V); }, {1290, 1292}, {1291, 1293}, false},
        {"POSA4", [] { return std::unique_ptr<CModelPage>(new CDialog_PosA4); }, {1290, 1291}, {1292, 1293}, false},
        {"POSG1", [] { return std::unique_ptr<CModelPage>(new CDialog_PosG1); }, {1290, 1291, 1292}, {1293}, false,
         1076},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CModelPage> page = c.make();
        page->Create();
        for (int id : c.shown)
            EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        for (int id : c.hidden)
            EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
        // The POS pages tick no kind; their items are ticked.
        for (int id : {1290, 1291, 1292, 1293})
            EXPECT_FALSE(page->IsChecked(id)) << id;
        for (int id : {1296, 1305, 1294, 1295})
            EXPECT_TRUE(page->IsChecked(id)) << id;
        EXPECT_EQ(page->EditCtrl(c.count)->text(), "20");

        // Only the pages that route the parallel box untick the other kinds with it.
        page->SetCheck(1290, true);
        page->ButtonCtrl(1293)->click();
        EXPECT_EQ(page->IsChecked(1290), !c.lptHandler);
    }
}

TEST_F(PosA1VPage, EnglishUiHasTheEnglishItemsAndEveryChineseControl)
{
    const Locale english(false, 1033);
    auto page = PageWithComAndUsb();
    const auto items = [&](int id) {
        QStringList out;
        for (int i = 0; i < page->ComboCtrl(id)->count(); ++i)
            out << page->ComboCtrl(id)->itemText(i);
        return out;
    };
    EXPECT_EQ(items(1010), QStringList({"Not Set", "English", "Simplified Chinese", "Traditional Chinese"}));
    EXPECT_EQ(items(1036), QStringList({"Not Set", "Forward", "Reverse"}));
    EXPECT_EQ(items(1042), QStringList({"on", "off"}));
    for (int id : {1043, 1044, 1045, 1046, 1047, 1048})
        EXPECT_EQ(items(id), QStringList({"not set", "set"})) << id;
    EXPECT_EQ(page->ButtonCtrl(1202)->text(), "Clear paper walk And Cut");
    // What the English template lacks is there, in Chinese: the count and the automation panel.
    EXPECT_EQ(page->EditCtrl(1039)->text(), "20");
    EXPECT_EQ(page->ButtonCtrl(1292)->text(), "串口");

    // On an English Windows the defaults choose English and its code page.
    Choose(*page, 1000, kUsb);
    Click(*page, 1181);
    const std::optional<QByteArray> bytes = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(Hex(*bytes).find("1B 16 00 1B 21 00 1B 28 01 1B 63 00 1B FD 01 1B 18 01 1B 74 00 1B 3C") !=
                std::string::npos)
        << Hex(*bytes);
}

// --- Against the fake printers ---

TEST_F(PosA1VTimed, DefaultSettingsSetSendsTheGoldenBatch)
{
    const struct {
        const char* name;
        int entry;
        FakePrinter* printer;
        const char* fixture;
    } cases[] = {
        {"COM", kCom, &com, "posa1v_default_com_2052.hex"},
        {"USB", kUsb, &usb, "posa1v_default_usb_2052.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRecords();
        usb.ClearRecords();
        MakePage(c.entry);
        BoxRecorder boxes;
        Click(*page, 1181);
        Click(*page, 1030);
        ExpectReceived(*c.printer, ReadFixture(c.fixture));
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
        ExpectIdle(*page);
        EXPECT_TRUE((c.printer == &com ? usb : com).Received().isEmpty());
    }
}

TEST_F(PosA1VTimed, PrintTestAndCounterClearAreTheFrames)
{
    MakePage(kUsb);
    ASSERT_EQ(page->m_port.m_testLogoLen, 0); // no C:\Temp\Test58.bmp
    Type(*page, 1039, "2");
    Click(*page, 1208);
    QByteArray expected;
    for (int i = 0; i < 5; ++i)
        expected += QByteArray("\xCB\xBC").repeated(16) + "\r\n";
    for (int i = 0; i < 5; ++i)
        expected += QByteArray(32, 'a') + "\r\n";
    expected += QByteArray("\r\nPrint Test OK...\xB4\xF2\xD3\xA1\xB2\xE2\xCA\xD4\xCD\xA8\xB9\xFD\r\n").repeated(2) +
                QByteArray::fromHex("1D69201B700032320A");
    ExpectReceived(usb, expected);
    ExpectIdle(*page);

    // The paper-feed counter alone, answered like a Set.
    usb.ClearRecords();
    BoxRecorder boxes;
    Click(*page, 1202);
    ExpectReceived(usb, QByteArray::fromHex("1D6730001400"));
    EXPECT_EQ(boxes.Texts(), QStringList({"走纸距离与切刀次数清除完成！"}));
    ExpectIdle(*page);
}
