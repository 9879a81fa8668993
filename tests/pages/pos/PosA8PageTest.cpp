// The POSA8 page driven by control id: the port panel, change marking and defaults, the
// automation panel's widgets, the Enter key and the page's accessibility.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "core/CDayLog.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/FrameTables.h"
#include "pages/pos/CDialog_PosA8.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Base fixture for most tests here: the 2052 locale and the fake device tree live as long as the
// test, so every page a test builds sees both the Chinese strings the assertions compare against
// and the devices the test plugged in.
class PosA8Page : public PageTest {
protected:
    // A page on a fake device tree with COM3 (a file) and one USB printer: entries COM3, USB1, NET.
    std::unique_ptr<CDialog_PosA8> PageWithComAndUsb()
    {
        // The devices are plugged before Create because the page builds its port list when it is
        // created; Entries right after Create already shows them.
        PlugComFileAndUsb(tree);
        auto page = std::make_unique<CDialog_PosA8>();
        page->Create();
        return page;
    }

    // LCID 2052 selects the Chinese texts the tests expect, such as "没有可用端口！"; a test can override
    // it with its own Locale object for a narrower scope.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

// Opening ports, on scaled time.
class PosA8PortsTimed : public PosA8Page {
protected:
    // Held as a member so the scaled time lasts from setup through teardown of every port-opening
    // test in this fixture.
    const ScaledTime time;
};

// A page of another family: COM ports only, the port combo and the PC serial group.
class ComOnlyPage : public CModelPage {
public:
    // The table is a function-local static, built once on the first call and shared by every
    // ComOnlyPage; CModelPage is handed a reference, so the table must outlive each page, which a
    // static does.
    static const frame::PageTable& Table()
    {
        static const frame::PageTable table = {
            .templateId = 1,
            .ports = frame::PortsCom,
            .groups = {frame::PortTypeGroup(0), frame::PcSerialGroup(0)},
        };
        return table;
    }
    // The constructor only passes the static table to CModelPage; the groups and port kinds come
    // from that table alone.
    ComOnlyPage()
        : CModelPage(Table())
    {
    }
    // Returns an empty check, so input validation never stops this page.
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    // Ignores the page state and returns whatever Raw reports after adding four fixed bytes, so a
    // build on this page never depends on the controls.
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

// Reads the texts of port combo 1000 in row order into a fresh list, so a test can compare the
// list before and after the ports are listed again.
QStringList Entries(CModelPage& page)
{
    QStringList out;
    for (int i = 0; i < page.ComboCtrl(1000)->count(); ++i)
        out << page.ComboCtrl(1000)->itemText(i);
    return out;
}

// Groups are found by an object name equal to their id number; a missing group counts as not shown
// rather than failing, and isHidden is used so the answer does not depend on the page window
// itself being visible.
bool Shown(CModelPage& page, int groupId)
{
    QWidget* group = page.findChild<QWidget*>(QString::number(groupId));
    return group && !group->isHidden();
}

} // namespace

TEST_F(PosA8Page, PortComboListsEveryKindAndShowsItsParameters)
{
    // Both fake printers are declared before the page, so they are destroyed after it and still
    // exist while the page holds the port.
    FakePrinter usb1, usb2;
    for (const char* com : {"com1", "com2"}) {
        // Each COM port is a scratch file opened for writing and registered under a DOS device
        // name; ASSERT ends the test if the file cannot be made.
        QFile f(tree.ScratchPath(com));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice(com, f.fileName()));
    }
    QFile lpt(tree.ScratchPath("lpt1"));
    ASSERT_TRUE(lpt.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", lpt.fileName()));
    // Two USB printers at indexes 0 and 1 that differ only in product id, each backed by its own
    // fake printer's pty so the test can tell which one received data.
    tree.AddUsbPrinter(0, 0x0483, 0x5720, usb1.OpenPty());
    tree.AddUsbPrinter(1, 0x0483, 0x5721, usb2.OpenPty());

    CDialog_PosA8 page;
    page.Create();
    // The list runs COM ports, then LPT, then USB, then the single NET line at the end.
    ASSERT_EQ(Entries(page), QStringList({"COM1", "COM2", "LPT1", "USB1", "USB2", "NET"}));
    // Each entry keeps what it opens.
    const struct {
        int kind;
        const char* device;
        int comNumber;
    } entries[] = {
        {PORT_COM, "", 1},
        {PORT_COM, "", 2},
        {PORT_LPT, "LPT1", 0},
        {PORT_USB, "usb:vid_0483&pid_5720:/dev/usb/lp0", 0},
        {PORT_USB, "usb:vid_0483&pid_5721:/dev/usb/lp1", 0},
        {PORT_NET, "", 0},
    };
    // The sizes must match before the indexed loop, which would otherwise read past m_portEntries.
    ASSERT_EQ(page.m_portEntries.size(), std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.m_portEntries[i].kind, entries[i].kind);
        // Each stored text equals the combo text at the same row, so the entry list and the combo
        // rows stay index-aligned.
        EXPECT_EQ(page.m_portEntries[i].text, Entries(page)[static_cast<int>(i)]);
        EXPECT_EQ(page.m_portEntries[i].device, entries[i].device);
        EXPECT_EQ(page.m_portEntries[i].comNumber, entries[i].comNumber);
    }

    // The cases visit COM1, LPT1, USB2, NET and then COM2, so the last one checks that leaving NET
    // enables the serial group again.
    const struct {
        int entry;
        int kind;
        bool serial; // PC serial group shown, 1001-1005 enabled
        bool net;    // network group shown, 1217 enabled
    } cases[] = {
        {0, PORT_COM, true, false}, {2, PORT_LPT, false, false}, {4, PORT_USB, false, false},
        {5, PORT_NET, false, true}, {1, PORT_COM, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Choose(page, 1000, c.entry);
        EXPECT_EQ(page.SelectedPortKind(), c.kind);
        // 1197 is the PC serial group and 1240 the network group.
        EXPECT_EQ(Shown(page, 1197), c.serial);
        EXPECT_EQ(Shown(page, 1240), c.net);
        for (int id : {1001, 1002, 1003, 1004, 1005})
            EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), c.serial) << id;
        EXPECT_EQ(page.GetDlgItem(1217)->isEnabled(), c.net);
        for (int id : {1218, 1219, 1220})
            EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), c.net) << id;
        // The printer serial details need a printer baud rate as well.
        for (int id : {1006, 1007, 1008, 1009})
            EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    }

    // NET resets the MAC mode and empties and disables the MAC edits.
    Choose(page, 1000, 5);
    // The MAC edit gets text while NET is selected; choosing index 3 on 1017 then enables it.
    page.SetWindowText(1050, "aa");
    Choose(page, 1017, 3);
    EXPECT_TRUE(page.GetDlgItem(1050)->isEnabled());
    EXPECT_EQ(page.EditCtrl(1050)->text(), "AA"); // upper-case edit
    // Passing through USB2 and back to NET runs the NET selection again, which puts 1017 back on
    // index 0 and clears and disables every MAC edit.
    Choose(page, 1000, 4);
    Choose(page, 1000, 5);
    EXPECT_EQ(page.IndexOf(1017), 0);
    for (int id : {1050, 1051, 1052, 1054, 1055, 1056}) {
        EXPECT_TRUE(page.EditCtrl(id)->text().isEmpty()) << id;
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    }

    // USB2 opens the second listed device.
    Choose(page, 1000, 4);
    // Entry 4 is USB2; opening it lets the test prove which device path the entry carries.
    ASSERT_TRUE(page.OpenSelectedPort());
    EXPECT_EQ(page.m_port.m_portType.load(), PORT_USB);
    QString message;
    // Three bytes are sent through the opened port; only usb2 should get them, which shows the
    // entry's lp1 path was used rather than lp0.
    page.m_port.SendData(QByteArray("\x10\x04\x01", 3), 23, 0, &message, 0, 0, 0);
    // Waits up to 2000 ms for the three bytes on the second printer.
    EXPECT_TRUE(usb2.WaitForReceived(3, 2000));
    EXPECT_TRUE(usb1.Received().isEmpty());
    // Closes the port the test opened so the pty is not held when the page goes away.
    page.m_port.ClosePort();
}

TEST_F(PosA8Page, ReopeningTheListKeepsTheEntryWhileItIsListed)
{
    // These USB printers have no pty behind them; this test only looks at the listed names.
    tree.AddUsbPrinter(0, 0x0483, 0x5720);
    tree.AddUsbPrinter(1, 0x0483, 0x5721);
    QFile com(tree.ScratchPath("com2"));
    ASSERT_TRUE(com.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tree.AddDosDevice("com2", com.fileName()));
    CDialog_PosA8 page;
    page.Create();
    ASSERT_EQ(Entries(page), QStringList({"COM2", "USB1", "USB2", "NET"}));

    Choose(page, 1000, 3); // NET
    // Removing lp0 takes away the first printer, so the remaining one is listed as USB1.
    tree.Remove("usb/lp0");
    // Opening the drop-down lists the ports again; closing it right away keeps the popup out of
    // later steps.
    page.ComboCtrl(1000)->showPopup(); // the drop-down lists the ports again
    page.ComboCtrl(1000)->hidePopup();
    EXPECT_EQ(Entries(page), QStringList({"COM2", "USB1", "NET"}));
    // NET is still listed, so the selection stays on it by its text even though its row moved from
    // 3 to 2.
    EXPECT_EQ(page.ComboCtrl(1000)->currentText(), "NET");

    Choose(page, 1000, 1); // USB1, now the former second printer
    tree.Remove("usb/lp1");
    tree.RemoveDosDevice("com2");
    // Calling the drop-down handler directly lists the ports again, as opening the popup does.
    page.OnDropdownPortType();
    EXPECT_EQ(Entries(page), QStringList({"NET"}));
    // With USB1 gone the kept selection cannot be found, so the combo falls back to row 0, which
    // is NET, the only line left.
    EXPECT_EQ(page.IndexOf(1000), 0);
}

TEST_F(PosA8PortsTimed, ComTwelveOpensPortTwelveWithThePcSerialSettings)
{
    FakePrinter printer;
    // The COM12 device points at the fake printer's pty, so opening it reaches a real endpoint.
    ASSERT_TRUE(tree.AddDosDevice("com12", printer.OpenPty()));
    CDialog_PosA8 page;
    page.Create();
    ASSERT_EQ(page.ComboCtrl(1000)->itemText(0), "COM12");
    // Before any choice the PC serial combos show 9600, NONE, 8 and RTS/CTS.
    EXPECT_EQ(page.ComboCtrl(1001)->currentText(), "9600");
    EXPECT_EQ(page.ComboCtrl(1002)->currentText(), "NONE");
    EXPECT_EQ(page.ComboCtrl(1003)->currentText(), "8");
    EXPECT_EQ(page.ComboCtrl(1004)->currentText(), "RTS/CTS");
    ChooseText(page, 1001, "115200");
    ASSERT_TRUE(page.OpenSelectedPort());
    EXPECT_EQ(page.m_port.m_portType.load(), PORT_COM);
    // Opening copies the chosen baud and data bits into m_nPcBaud and m_nPcDataBits.
    EXPECT_EQ(page.m_nPcBaud, 115200);
    EXPECT_EQ(page.m_nPcDataBits, 8);
    page.m_port.ClosePort();
}

TEST_F(PosA8PortsTimed, OpenFailuresAndAnEmptyListSayWhy)
{
    // One recorder spans both blocks, so it collects the boxes from both pages in the order they
    // appear.
    BoxRecorder boxes;
    {
        // Nothing listens on 127.0.0.61:9100.
        CDialog_PosA8 page;
        page.Create();
        ASSERT_EQ(Entries(page), QStringList({"NET"}));
        page.IpCtrl(1217)->SetText("127.0.0.61");
        // The failed connection shows the first box, "端口打开失败！".
        EXPECT_FALSE(page.OpenSelectedPort());
    }
    {
        // A page that offers COM ports only, on a machine that has none.
        ForgetPorts();
        ComOnlyPage page;
        page.Create();
        // With no port available the combo is not left empty: it holds a single line carrying the
        // "no port" text.
        EXPECT_EQ(Entries(page), QStringList({"没有可用端口！"}));
        EXPECT_EQ(page.SelectedPortKind(), PORT_NET); // the index rule reads the line as NET
        ASSERT_EQ(page.m_portEntries.size(), 1u);
        // The stored entry says PORT_NONE even though SelectedPortKind reads NET, so opening goes
        // by the entry.
        EXPECT_EQ(page.m_portEntries[0].kind, PORT_NONE);
        // The refusal shows the second box, "没有可用端口！".
        EXPECT_FALSE(page.OpenSelectedPort());
    }
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.Texts(), QStringList({"端口打开失败！", "没有可用端口！"}));
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.request.caption, "提示");
}

TEST_F(PosA8Page, InitialStateFollowsTheDefaultsWithoutDefaultSettings)
{
    auto page = PageWithComAndUsb();
    // 1181 is the Default Settings check; it starts unchecked.
    EXPECT_FALSE(page->IsChecked(1181));
    for (int id : {1005, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1018, 1019, 1036, 1043, 1044, 1041, 1046, 1047, 1048})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(1045), 1); // the factory date goes out with every Set
    EXPECT_EQ(page->IndexOf(1042), 1); // Bluetooth "关闭"
    EXPECT_TRUE(page->DateCtrl(1275)->isEnabled());
    EXPECT_EQ(page->DateCtrl(1275)->date(), QDate(2024, 3, 15));
    for (int id : {1015, 1027, 1028, 1041, 1046, 1047, 1048, 1029, 1035, 1038, 1006, 1007, 1008, 1009})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    // The IP control starts on its fixed default address.
    EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");
    // The test-count edit and m_strTestCount both hold 20 from the start, without any UpdateData
    // call.
    EXPECT_EQ(page->EditCtrl(1039)->text(), "20");
    EXPECT_EQ(page->m_strTestCount, "20");
    EXPECT_TRUE(page->GetDlgItem(1018)->isHidden());
    EXPECT_TRUE(page->GetDlgItem(1019)->isHidden());
    EXPECT_TRUE(page->LabelOf(1018)->isHidden());
    // Nothing is chosen or changed at the start, even though 1045 already sits on index 1.
    EXPECT_TRUE(page->m_chosenCtrls.empty());
    EXPECT_TRUE(page->m_changedCtrls.empty());
    // The device buttons and the day total work from the start; the download waits for a bitmap,
    // the network buttons for the NET entry; Start is there (the page runs the reference form),
    // Stop only during a run.
    for (int id : {1208, 1203, 1202, 1209, 1210, 1031, 1033, 2116, 2123})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1032, 1229, 1230, 2118})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    // In the COM3, USB1, NET list from PageWithComAndUsb, entry 2 is NET.
    Choose(*page, 1000, 2); // NET
    EXPECT_TRUE(page->GetDlgItem(1229)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1230)->isEnabled());
}

TEST_F(PosA8Page, DefaultSettingsLoadTheModelDefaultsByLocaleAndEdition)
{
    const struct {
        const char* name;
        int lcid;
        bool neutral;
        int language;
        bool codePageEnabled;
        int manufacturerSwitch;
        const char* manufacturer;
    } cases[] = {
        {"en_US", 1033, false, 1, true, 1, "Verano"},
        {"zh_TW", 1028, false, 3, false, 1, "Verano"},
        {"zh_CN", 2052, false, 2, false, 1, "Verano"},
        {"en_GB", 2057, false, 2, false, 1, "Verano"},
        {"neutral edition", 2052, true, 2, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the remembered ports so each iteration's page lists COM3, USB1 and NET afresh.
        ForgetPorts();
        // This locale overrides the fixture's for one iteration and goes away at the end of the
        // loop body.
        const Locale caseLocale(true, c.lcid);
        // The neutral edition flag is set on the application before the page is made, and the
        // loop's end puts it back to 0 for the later checks and tests.
        theApp.m_bNeutralEdition = c.neutral ? 1 : 0;
        auto page = PageWithComAndUsb();
        // Checking Default Settings loads the model defaults for the current locale and edition.
        Click(*page, 1181);
        EXPECT_EQ(page->IndexOf(1010), c.language);
        // Only the case whose language lands on index 1 enables the code page, the same rule the
        // marking test checks on 1010.
        EXPECT_EQ(page->GetDlgItem(1015)->isEnabled(), c.codePageEnabled);
        EXPECT_EQ(page->ComboCtrl(1015)->currentText(), "CP437 [U.S.A., Standard Europe]");
        EXPECT_EQ(page->IndexOf(1043), c.manufacturerSwitch);
        EXPECT_EQ(page->EditCtrl(1027)->text(), c.manufacturer);
        // The manufacturer edit is enabled exactly when its switch 1043 is on index 1.
        EXPECT_EQ(page->GetDlgItem(1027)->isEnabled(), c.manufacturerSwitch == 1);
        EXPECT_EQ(page->EditCtrl(1028)->text(), "POSA1");
        EXPECT_EQ(page->ComboCtrl(1005)->currentText(), "9600");
        EXPECT_EQ(page->ComboCtrl(1009)->currentText(), "打印\"?\"");
        for (int id : {1006, 1007, 1008, 1009})
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->ComboCtrl(1011)->currentText(), "12×24");
        EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "KXMP指令集");
        // Loading the defaults leaves both lists empty: the defaults are the reference, not
        // changes.
        EXPECT_TRUE(page->m_chosenCtrls.empty());
        EXPECT_TRUE(page->m_changedCtrls.empty());

        // Unchecking brings back "Not Set", the serial details disabled.
        Click(*page, 1181);
        // Unchecking puts every combo back on index 0, "Not Set", and clears the texts.
        EXPECT_EQ(page->IndexOf(1010), 0);
        EXPECT_EQ(page->IndexOf(1005), 0);
        EXPECT_EQ(page->EditCtrl(1027)->text(), "");
        for (int id : {1006, 1007, 1008, 1009})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    theApp.m_bNeutralEdition = 0;

    // The printer serial parameters are loaded only while a COM entry is selected.
    ForgetPorts();
    auto page = PageWithComAndUsb();
    // With USB1 selected, loading the defaults leaves the printer baud on index 0 while the other
    // defaults, such as the font on index 1, still load.
    Choose(*page, 1000, 1); // USB1
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1005), 0);
    EXPECT_EQ(page->IndexOf(1011), 1);
}

TEST_F(PosA8Page, MarkingWithoutDefaultSettingsTracksOnlyTheChosenList)
{
    auto page = PageWithComAndUsb();
    // Without Default Settings a non-zero choice joins the chosen list only; nothing is counted as
    // changed and nothing turns red.
    Choose(*page, 1011, 1); // "12×24"
    EXPECT_TRUE(page->IsChosen(1011));
    EXPECT_FALSE(page->IsChanged(1011));
    EXPECT_FALSE(Red(page->GetDlgItem(1011)));
    Choose(*page, 1011, 0);
    EXPECT_FALSE(page->IsChosen(1011));

    // A serial detail never enters the chosen list itself; it counts the baud combo.
    Choose(*page, 1005, 4);
    for (int id : {1006, 1007, 1008, 1009})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1005, 0);
    // Putting the baud back on index 0 takes it out of the chosen list and disables the details
    // again.
    EXPECT_FALSE(page->IsChosen(1005));
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());

    // "英文" enables the code page; any other language disables it.
    Choose(*page, 1010, 1);
    EXPECT_TRUE(page->GetDlgItem(1015)->isEnabled());
    Choose(*page, 1015, 3);
    EXPECT_TRUE(page->IsChosen(1015));
    Choose(*page, 1010, 2);
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());

    // A switch enables its edit; typing counts the switch.
    Choose(*page, 1044, 1);
    EXPECT_TRUE(page->GetDlgItem(1028)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1044));
    Choose(*page, 1044, 0);
    EXPECT_FALSE(page->GetDlgItem(1028)->isEnabled());
    EXPECT_FALSE(page->IsChosen(1044));
    EXPECT_TRUE(page->m_changedCtrls.empty()); // not kept while Default Settings is unchecked
}

TEST_F(PosA8Page, MarkingWithDefaultSettingsColoursWhatDiffersFromTheModel)
{
    auto page = PageWithComAndUsb();
    Click(*page, 1181);

    // Density "中" -> "高" -> "中".
    Choose(*page, 1013, 3);
    EXPECT_TRUE(page->IsChanged(1013));
    EXPECT_TRUE(page->IsChosen(1013));
    EXPECT_TRUE(Red(page->GetDlgItem(1013)));
    Choose(*page, 1013, 2);
    EXPECT_FALSE(page->IsChanged(1013));
    EXPECT_FALSE(Red(page->GetDlgItem(1013)));

    // Typing in the manufacturer edit: red as soon as it differs; the switch counts as chosen.
    Type(*page, 1027, "Veran");
    EXPECT_TRUE(page->IsChanged(1027));
    EXPECT_TRUE(Red(page->GetDlgItem(1027)));
    EXPECT_TRUE(page->IsChosen(1043));
    // keyClicks adds one character after the typed text, which makes it equal to the default again
    // and clears the mark.
    QTest::keyClicks(page->EditCtrl(1027), "o");
    EXPECT_FALSE(page->IsChanged(1027));
    EXPECT_FALSE(Red(page->GetDlgItem(1027)));

    // Parity: 1006 never chosen, but it makes the baud combo (on 9600) chosen; changed and red.
    EXPECT_FALSE(page->IsChosen(1005));
    Choose(*page, 1006, 2);
    EXPECT_FALSE(page->IsChosen(1006));
    EXPECT_TRUE(page->IsChanged(1006));
    EXPECT_TRUE(page->IsChosen(1005));

    // Default Settings again empties both lists and the colours.
    Click(*page, 1181);
    Click(*page, 1181);
    EXPECT_TRUE(page->m_chosenCtrls.empty());
    EXPECT_TRUE(page->m_changedCtrls.empty());
    EXPECT_FALSE(Red(page->GetDlgItem(1006)));
    EXPECT_EQ(page->IndexOf(1006), 0);
}

TEST_F(PosA8Page, BluetoothSwitchFillsTheBlockDefaults)
{
    auto page = PageWithComAndUsb();
    Click(*page, 1181);
    // Turning Bluetooth on with Default Settings checked fills the whole block with the model's
    // values.
    Choose(*page, 1042, 0); // "开启"
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "POSA1 BT Printer");
    EXPECT_EQ(page->IndexOf(1047), 1);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "5807");
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_EQ(page->EditCtrl(1038)->text(), "602469");
    // 1038 holds its text but stays disabled because its switch 1048 is on index 0.
    EXPECT_FALSE(page->GetDlgItem(1038)->isEnabled());
    for (int id : {1041, 1046, 1047, 1048, 1029, 1035})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page->m_chosenCtrls.empty()); // the switch changes neither list

    // Turning Bluetooth off puts the block's switches on index 0 and disables the switches and
    // their edits.
    Choose(*page, 1042, 1); // "关闭"
    for (int id : {1041, 1046, 1047, 1048}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    for (int id : {1029, 1035, 1038})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    // Without Default Settings the block opens empty; the PIN default is the installation's setting.
    platform::SetSettingValue("Bluetooth/DefaultPin", "1234");
    // With Default Settings unchecked, turning Bluetooth on leaves the block on index 0 and the
    // PIN edit empty.
    Click(*page, 1181);
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->IndexOf(1041), 0);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "");
    // Checking Default Settings again loads the PIN from the installation's setting, here "1234".
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "1234");
    platform::SetSettingValue("Bluetooth/DefaultPin", "5807");
}

TEST_F(PosA8Page, SavingTheControlsMakesTheBluetoothSwitchesTheirDefaults)
{
    auto page = PageWithComAndUsb();
    Click(*page, 1181);
    Choose(*page, 1042, 0);
    Choose(*page, 1046, 0); // default "设置"
    EXPECT_TRUE(page->IsChanged(1046));
    page->UpdateData(true); // as the print test and the automation start do
    // After UpdateData the default index of 1046 is the current 0, so index 1 now counts as a
    // change and index 0 no longer does.
    EXPECT_EQ(page->DefaultIndex(1046), 0);
    Choose(*page, 1046, 1);
    EXPECT_TRUE(page->IsChanged(1046));
    Choose(*page, 1046, 0);
    EXPECT_FALSE(page->IsChanged(1046));
}

TEST_F(PosA8Page, CodePageListDropsDown220PixelsWide)
{
    auto page = PageWithComAndUsb();
    Choose(*page, 1010, 1);
    // The page and the combo are made narrow so the 220 pixels cannot come from the combo's own
    // width.
    page->resize(200, 200);
    page->ComboCtrl(1015)->setFixedWidth(80);
    page->ComboCtrl(1015)->showPopup();
    EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 220);
    // The popup view itself is widened to at least the dropped width.
    EXPECT_GE(page->ComboCtrl(1015)->view()->minimumWidth(), 220);
    page->ComboCtrl(1015)->hidePopup();
    // "不设置" and the printer's 47 code-page names as it spells them, trailing blanks and all.
    EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
    EXPECT_EQ(page->ComboCtrl(1015)->itemText(8), "CP866 Cyrilliec #2 ");
    EXPECT_EQ(page->ComboCtrl(1015)->itemText(47), "CP856");
}

TEST_F(PosA8Page, AutomationPanelIsResetByTheDefaultsAndLockedWhileRunning)
{
    auto page = PageWithComAndUsb();
    // The four automation checks start checked, 1296 is disabled and 1293 hidden; the counters
    // read zero.
    for (int id : {1296, 1305, 1294, 1295})
        EXPECT_TRUE(page->IsChecked(id)) << id;
    EXPECT_FALSE(page->GetDlgItem(1296)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1293)->isHidden());
    EXPECT_EQ(page->StaticCtrl(1321)->text(), "成功0台");
    EXPECT_EQ(page->StaticCtrl(1322)->text(), "失败0台");

    page->SetCheck(1305, false);
    page->AddAutomationLine("a", false);
    page->AddAutomationLine("b", false);
    page->AddAutomationLine("b", true); // the same failure twice shows once
    page->SetAutomationProgress(40);
    page->SetWindowText(1321, "成功3台");
    ASSERT_EQ(page->ListCtrl(1282)->count(), 2);
    EXPECT_EQ(page->ProgressCtrl(1260)->value(), 40);
    // Default Settings also resets the automation panel: 1305 is checked again, the list and
    // progress are emptied and the success count reads zero.
    Click(*page, 1181);
    EXPECT_TRUE(page->IsChecked(1305));
    EXPECT_EQ(page->ListCtrl(1282)->count(), 0);
    EXPECT_EQ(page->ProgressCtrl(1260)->value(), 0);
    EXPECT_EQ(page->StaticCtrl(1321)->text(), "成功0台");

    // During a run the automation checks, the test count, the IP control and Default Settings are
    // all disabled.
    page->EnableAutomationUi(true);
    for (int id : {1290, 1291, 1292, 1305, 1294, 1295, 1039, 1217, 1181})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    page->EnableAutomationUi(false);
    // After the run they come back, except that this list leaves out the IP control, which follows
    // the port kind.
    for (int id : {1290, 1291, 1292, 1305, 1294, 1295, 1039, 1181})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;

    // The parallel kind is used alone.
    page->SetCheck(1290, true);
    page->SetCheck(1293, true);
    page->OnCheckLptPort();
    for (int id : {1290, 1291, 1292}) {
        EXPECT_FALSE(page->IsChecked(id)) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // Ending a run does not enable 1290 again while 1293 is still checked.
    page->EnableAutomationUi(false);
    EXPECT_FALSE(page->GetDlgItem(1290)->isEnabled());
    // Unchecking 1293 enables 1290 again but leaves it unchecked.
    page->SetCheck(1293, false);
    page->OnCheckLptPort();
    EXPECT_TRUE(page->GetDlgItem(1290)->isEnabled());
    EXPECT_FALSE(page->IsChecked(1290));
}

TEST_F(PosA8Page, DayCountsComeBackFromTheDayLogAtARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("daylog.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two star-marked lines carry the counts 7 and 2, then 12 and 3; the last line carries no
    // counts.
    file.write("[2024-03-15 08:00:00] *\xB3\xC9\xB9\xA6:7,\xCA\xA7\xB0\xDC:2\n\r\n"
               "[2024-03-15 09:00:00] *\xB3\xC9\xB9\xA6:12,\xCA\xA7\xB0\xDC:3\n\r\n"
               "[2024-03-15 09:00:01] COM\xBF\xDA\xB5\xF7\xCA\xD4\xCA\xA7\xB0\xDC\r\n");
    file.close();
    // The page is made while the global path still points at the test file, and the path is put
    // back before the checks.
    const QByteArray saved = theDayLog.m_pszPath;
    theDayLog.m_pszPath = QFile::encodeName(path);
    const CDayLog::DayCounts restored = theDayLog.RestoreDayCounts();
    CDialog_PosA8 page;
    theDayLog.m_pszPath = saved;
    // The later counted line wins: 12 and 3, not the sums 19 and 5, and the line without counts is
    // skipped.
    EXPECT_EQ(restored, (CDayLog::DayCounts{12, 3}));
    // The page's own success counter starts at 0 whatever the day log held.
    EXPECT_EQ(page.AutomationCounts().runSuccess.load(), 0);
    EXPECT_EQ(page.EnterPressed(), 0);
}

TEST_F(PosA8Page, EnterReleaseAfterAPressOnThePageShowsTheBoxThenSetsTheFlag)
{
    // The application swallows Enter presses before any window sees them; the page's tracker,
    // installed later, still sees them.
    const SwallowEnterPresses swallow;
    auto page = PageWithComAndUsb();

    BoxRecorder boxes;
    int flagWhileBoxUp = -1;
    // The callback records the flag at the moment the box appears, so 0 there and 1 afterwards
    // show the box comes before the flag.
    boxes.onBox = [&](const BoxRecorder::Box&) { flagWhileBoxUp = page->EnterPressed(); };
    QWidget* edit = page->GetDlgItem(1039);
    QTest::keyPress(edit, Qt::Key_Return);
    QTest::keyRelease(edit, Qt::Key_Return);
    // Pressing and releasing Enter on edit 1039 shows one box, "123", under the application's
    // name.
    ASSERT_EQ(boxes.Texts(), QStringList({"123"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
    EXPECT_EQ(flagWhileBoxUp, 0);
    EXPECT_EQ(page->EnterPressed(), 1);

    // The release of an Enter that went to a message box (which closed it) opens no new box.
    page->ClearEnterPressed();
    QMessageBox other(page.get());
    // The press goes to the other message box and only the release reaches the edit, so no new box
    // and no flag follow.
    QTest::keyPress(&other, Qt::Key_Return);
    QTest::keyRelease(edit, Qt::Key_Return);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(page->EnterPressed(), 0);
}

TEST_F(PosA8Page, EveryControlCarriesItsLabelAndId)
{
    auto page = PageWithComAndUsb();
    const std::vector<int> ids = page->ControlIds();
    // The page carries 82 controls, each with its id as its accessible description and a spoken
    // name.
    EXPECT_EQ(ids.size(), 82u);
    for (int id : ids) {
        QWidget* w = page->GetDlgItem(id);
        EXPECT_EQ(w->accessibleDescription(), QString::number(id));
        EXPECT_FALSE(SpokenName(w).isEmpty()) << id;
        // Where a control has a label, the label is its buddy and the control's accessible name is
        // the label text.
        if (QLabel* label = page->LabelOf(id)) {
            EXPECT_EQ(label->buddy(), w) << id;
            EXPECT_EQ(w->accessibleName(), label->text()) << id;
        }
    }
    EXPECT_EQ(page->GetDlgItem(1011)->accessibleName(), "字体:");
    EXPECT_EQ(SpokenName(page->GetDlgItem(1030)), "设置");
    EXPECT_EQ(page->GetDlgItem(1027)->accessibleName(), "制造商名称:"); // the edit of its row
    EXPECT_EQ(SpokenName(page->GetDlgItem(1049)), "选择文件");
    EXPECT_EQ(page->GetDlgItem(1052)->accessibleName(), "网口参数设置");
    // A label's object name is its own id, here 1232 for the label of 1001.
    EXPECT_EQ(page->LabelOf(1001)->objectName(), "1232");
}

TEST_F(PosA8Page, SettingBatchForTheAutomationIsBuiltFromTheControlsOnTheGuiThread)
{
    auto page = PageWithComAndUsb();
    {
        // Nothing chosen: the Set button refuses, the production loop sets what the controls say.
        BoxRecorder boxes;
        // With nothing chosen the Set button shows "没有选择设置项！" and sends nothing.
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({"没有选择设置项！"}));
        SettingBatch batch;
        QString message;
        // The production path builds a batch anyway and succeeds without a message.
        EXPECT_TRUE(page->PrepareSettingBatch(batch, message));
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(Hex(batch.bytes()), "1B 09 1B 3C 03 34 30 33 1B 15"); // the factory date alone
    }

    // Checking Default Settings gives the batch real content to compare.
    Click(*page, 1181);
    // Building from a snapshot on the GUI thread gives the reference bytes.
    const std::optional<QByteArray> direct = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(direct);

    SettingBatch fromThread;
    QString message;
    std::atomic<bool> done{false};
    bool ok = false;
    // PrepareSettingBatch is called from a plain thread; qWaitFor keeps the GUI event loop turning
    // meanwhile, which the build on the GUI thread needs, and join comes only after done is set.
    std::thread loop([&] {
        ok = page->PrepareSettingBatch(fromThread, message);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    loop.join();
    EXPECT_TRUE(ok);
    // The batch from the thread must match the direct build byte for byte.
    EXPECT_EQ(Hex(fromThread.bytes()), Hex(*direct));
}
