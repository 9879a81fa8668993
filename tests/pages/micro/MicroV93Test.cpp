// The V93 page: its batch (snapshot in, bytes out, golden transcripts), the Bluetooth block, its
// port panel with the PC serial group and the network panel taking turns, its labels under both
// languages, and the Set with its input checks, the print test and the feed-counter reset against
// fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/micro/CDialog_MicroV93.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

// The six MAC octet edits in the order they appear on the page; the port-panel test adds them to
// the network panel's ids, so each one must be visible and enabled when no port exists.
const int kMacEdits[] = {1050, 1051, 1052, 1054, 1055, 1056};
// The Bluetooth items of the block switched on with Default Settings: PIN use "是", the name, the
// PIN (`pin`); the class switch stays on "不设置".
QByteArray BluetoothItems(const char* pin)
{
    // The bytes before the name and before the PIN are fixed literals, so only the PIN text varies
    // between calls. The name literal is kept as its own string so that the escape before it
    // cannot take in any of its letters.
    return QByteArray::fromHex("1B2701") + "\x1B\x13\x10" "POSA1 BT Printer" + "\x1B\x10\x04" + pin;
}
// `golden` with `items` right after the instruction set 1B 18 01.
QByteArray InsertAfterInstructionSet(const QByteArray& golden, const QByteArray& items)
{
    // Only the first 1B 18 01 counts. The +3 steps past those three marker bytes, so `items` lands
    // directly behind the instruction set and the rest of `golden` follows unchanged.
    const qsizetype at = golden.indexOf(QByteArray::fromHex("1B1801")) + 3;
    return golden.left(at) + items + golden.mid(at);
}

class MicroV93Page : public PageTest {
protected:
    // m_bNeutralEdition is global application state that one test switches on, so it is reset here
    // before the base teardown; otherwise later tests would build batches without the
    // manufacturer.
    void TearDown() override
    {
        theApp.m_bNeutralEdition = 0;
        PageTest::TearDown();
    }
    // The page lists only the ports plugged into `tree` before this call. A test that plugs
    // nothing gets the single no-ports entry and, with it, the network panel.
    std::unique_ptr<CDialog_MicroV93> Make()
    {
        ForgetPorts();
        auto page = std::make_unique<CDialog_MicroV93>();
        page->Create();
        return page;
    }

    // Held for the fixture's lifetime, so pages speak Chinese with lcid 2052 unless a test makes
    // its own Locale, as the layout test does for each language.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

// Entry 0 COM3, entry 1 USB1 (no NET on a micro page).
QByteArray V93Defaults(int lcid, int entry, std::function<void(CModelPage&)> after = {})
{
    // Entry 0 is the COM port and any other entry is treated as USB. `after` receives the page,
    // which lets a test change controls, as the Bluetooth test does when it chooses 1042.
    return DefaultSettingsBatch<CDialog_MicroV93>(
        {.lcid = lcid, .entry = entry, .entries = 2, .portKind = entry == 0 ? PORT_COM : PORT_USB, .after = after});
}

} // namespace

// --- The batch ---

TEST_F(MicroV93Page, DefaultSettingsGiveTheGoldenBatches)
{
    // Comparing through Hex makes a mismatch print as readable bytes. The golden files are named
    // after the port and the lcid they were taken with.
    EXPECT_EQ(Hex(V93Defaults(2052, 1)), Hex(ReadFixture("microv93_default_usb_2052.hex")));
    EXPECT_EQ(Hex(V93Defaults(1033, 1)), Hex(ReadFixture("microv93_default_usb_1033.hex")));
    EXPECT_EQ(Hex(V93Defaults(2052, 0)), Hex(ReadFixture("microv93_default_com_2052.hex")));

    // The neutral edition leaves the manufacturer out.
    theApp.m_bNeutralEdition = 1;
    QByteArray neutral = ReadFixture("microv93_default_usb_2052.hex");
    // The 9 removed bytes are the three header bytes plus the six letters of "Verano". Everything
    // else in the neutral batch must match the ordinary golden file.
    neutral.remove(neutral.indexOf(QByteArray("\x1B\x1B\x06" "Verano")), 9);
    EXPECT_EQ(Hex(V93Defaults(2052, 1)), Hex(neutral));
}

TEST_F(MicroV93Page, EachSettingGoesOutAsItsItemInTheWireOrder)
{
    // This page is never given Create(): ExpectItems works on snapshots alone.
    CDialog_MicroV93 page; // the batch needs no window
    // Each case is a name, a control snapshot and the expected hex. An empty expectation means the
    // snapshot yields no item, for example serial settings on a USB port or a disabled code page.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial 115200, NONE, 8, RTS/CTS, print ?",
         Snapshot(PORT_COM, {{1005, 8}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BF"},
        {"serial not over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"font 9×17", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"paper near end open", Snapshot(PORT_USB, {{1017, 2}}), "1B3501"},
        {"buzzer off", Snapshot(PORT_USB, {{1018, 1}}), "1B1F00"},
        {"code page while disabled", [] {
             // The lambda runs in place so that a snapshot with one control marked disabled can
             // sit in the case list. The same index 3 that gives 1B7402 below then sends nothing.
             PageState s = Snapshot(PORT_USB, {{1015, 3}});
             s[1015].enabled = false;
             return s;
         }(), ""},
        {"code page 2", Snapshot(PORT_USB, {{1015, 3}}), "1B7402"},
        {"factory date", WithDate(Snapshot(PORT_USB, {{1045, 1}})), "1B3C03343033"},
        {"Bluetooth class only", Snapshot(PORT_USB, {{1048, 1}}, {{1038, "602469"}}), "1B1406363032343639"},
        // Bluetooth in the middle, paper near end last of the combos, the date before the model.
        {"in the wire order",
         WithDate(Snapshot(PORT_COM,
                  {{1044, 1}, {1045, 1}, {1043, 1}, {1017, 1}, {1036, 2}, {1019, 2}, {1018, 2}, {1016, 2}, {1015, 1},
                   {1047, 1}, {1046, 1}, {1041, 1}, {1014, 1}, {1013, 3}, {1012, 1}, {1011, 1}, {1010, 1}, {1005, 1},
                   {1006, 1}, {1007, 0}, {1008, 0}, {1009, 0}},
                  {{1011, "12×24"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"}, {1035, "P"}})),
         "1B2340 1B1600 1B2100 1B2800 1BFD02 1B1800 1B2700 1B13014E 1B100150 1B7400 1B2B01 1B1F01 1B2201 1B6301 "
         "1B3500 1B1B024142 1B3C03343033 1B1C024344"},
    });
}

TEST_F(MicroV93Page, BluetoothBlockLoadsItsDefaultsAndSwitchedOffKeepsItsTexts)
{
    const QByteArray golden = ReadFixture("microv93_default_usb_2052.hex");
    // At start 1042 stands on index 1 ("关闭"), so choosing index 0 switches the block on.
    const auto on = [](CModelPage& p) { Choose(p, 1042, 0); };
    EXPECT_EQ(Hex(V93Defaults(2052, 1, on)), Hex(InsertAfterInstructionSet(golden, BluetoothItems("5807"))));

    // The PIN is the installation's setting.
    platform::SetSettingValue("Bluetooth/DefaultPin", "2468");
    // The PIN item carries the value stored under Bluetooth/DefaultPin. The next line puts "5807"
    // back so later tests and the golden files keep their PIN.
    EXPECT_EQ(Hex(V93Defaults(2052, 1, on)), Hex(InsertAfterInstructionSet(golden, BluetoothItems("2468"))));
    platform::SetSettingValue("Bluetooth/DefaultPin", "5807");

    // Switched off again: the four combos on "不设置" and disabled with the edits, the texts kept,
    // nothing of the block sent.
    const auto onThenOff = [](CModelPage& p) {
        // Going on and then off must restore the combos to "不设置" and disable everything. The edits
        // keep their texts, yet the batch equals the golden one, so disabled controls contribute
        // nothing.
        Choose(p, 1042, 0);
        Choose(p, 1042, 1);
        for (int id : {1041, 1046, 1047, 1048}) {
            EXPECT_EQ(p.IndexOf(id), 0) << id;
            EXPECT_FALSE(p.GetDlgItem(id)->isEnabled()) << id;
        }
        const std::pair<int, const char*> texts[] = {{1029, "POSA1 BT Printer"}, {1035, "5807"}, {1038, "602469"}};
        for (const auto& [id, text] : texts) {
            EXPECT_EQ(p.EditCtrl(id)->text(), text) << id;
            EXPECT_FALSE(p.GetDlgItem(id)->isEnabled()) << id;
        }
    };
    EXPECT_EQ(Hex(V93Defaults(2052, 1, onThenOff)), Hex(golden));

    // Without Default Settings the block opens on "不设置" with empty texts.
    PlugComFileAndUsb(tree);
    // Without Default Settings the texts stay empty, and switching the block on enables only the
    // four combos. The edits stay disabled until something else enables them.
    auto page = Make();
    Choose(*page, 1042, 0);
    for (int id : {1041, 1046, 1047, 1048}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    for (int id : {1029, 1035, 1038}) {
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
}

// --- Port panel, defaults and layouts ---

TEST_F(MicroV93Page, PcSerialGroupShowsForComAndTheNetworkPanelNeverWithAPort)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    // findChild searches by object name, so the serial group and the panel are found by their ids
    // as strings.
    QWidget* pcSerial = page->findChild<QWidget*>("1197");
    QWidget* panel = page->findChild<QWidget*>("1240");
    ASSERT_TRUE(pcSerial && panel);
    // The sequence returns to entry 0 to show that leaving USB brings the serial group and the
    // enabled COM controls back. isVisibleTo is used because the page itself may never be shown.
    for (int entry : {0, 1, 0}) {
        SCOPED_TRACE(entry);
        Choose(*page, 1000, entry);
        EXPECT_EQ(pcSerial->isVisibleTo(page.get()), entry == 0);
        EXPECT_FALSE(panel->isVisibleTo(page.get()));
        EXPECT_FALSE(page->GetDlgItem(1217)->isVisibleTo(page.get()));
        EXPECT_EQ(page->GetDlgItem(1001)->isEnabled(), entry == 0);
        EXPECT_EQ(page->GetDlgItem(1005)->isEnabled(), entry == 0);
    }

}

TEST_F(MicroV93Page, WithoutAnyPortTheNetworkPanelTakesTheSerialGroupsPlace)
{
    // No COM, LPT or USB port: "No available ports!" alone, and the panel shown and enabled with
    // its MAC edits and the target address.
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({platform::LoadStringId(sid::NoPorts)}));
    EXPECT_FALSE(page->findChild<QWidget*>("1197")->isVisibleTo(page.get()));
    EXPECT_TRUE(page->findChild<QWidget*>("1240")->isVisibleTo(page.get()));
    // The three address controls, the read, write and random buttons, the target address 1217 and
    // the MAC edits must all be usable when no port exists.
    std::vector<int> panelIds{1217, 1218, 1219, 1220, 1229, 1230, 1231};
    panelIds.insert(panelIds.end(), std::begin(kMacEdits), std::end(kMacEdits));
    for (int id : panelIds) {
        EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");
    // Choosing the entry again leaves the paper-near-end switch and the MAC texts alone.
    Choose(*page, 1017, 2);
    // Choosing the only entry again must not re-run the defaults: the paper-near-end index, its
    // chosen mark and the typed MAC text all survive.
    page->SetWindowText(1050, "AA");
    Choose(*page, 1000, 0);
    EXPECT_EQ(page->IndexOf(1017), 2);
    EXPECT_EQ(page->EditCtrl(1050)->text(), "AA");
    EXPECT_TRUE(page->IsChosen(1017));
}

TEST_F(MicroV93Page, DefaultsFollowDefaultSettingsAndTheLanguageGatesTheCodePage)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    EXPECT_EQ(page->IndexOf(1042), 1); // Bluetooth "关闭" at start
    EXPECT_EQ(page->EditCtrl(1039)->text(), "20");
    for (int id : {1010, 1011, 1017, 1018, 1019, 1036, 1043, 1044, 1045})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->EditCtrl(1027)->text(), "");

    // 1181 is Default Settings. After it the language combo reflects lcid 2052 as index 2, and the
    // code page stays disabled until language index 1 is chosen.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1017)->currentText(), "关闭");
    EXPECT_EQ(page->ComboCtrl(1018)->currentText(), "错误允许");
    EXPECT_EQ(page->ComboCtrl(1019)->currentText(), "关");
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "KXMP指令集");
    EXPECT_EQ(page->IndexOf(1045), 0);
    EXPECT_FALSE(page->GetDlgItem(1275)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSA1");
    EXPECT_EQ(page->IndexOf(1010), 2); // locale 2052
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    Choose(*page, 1010, 1);
    EXPECT_TRUE(page->GetDlgItem(1015)->isEnabled());
    // Red marks a control whose choice was changed from its default. IsChosen reports the same
    // state for 1017.
    EXPECT_TRUE(Red(page->GetDlgItem(1010)));
    Choose(*page, 1017, 2);
    EXPECT_TRUE(Red(page->GetDlgItem(1017)));
    EXPECT_TRUE(page->IsChosen(1017));
}

TEST_F(MicroV93Page, BothLayoutsHaveEveryControlWithTheirLabels)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        // These ids exist on other pages but not on this one in either language, so GetDlgItem
        // must return null.
        for (int absent : {1020, 1203, 1040, 1049, 1282, 2123, 1076})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        // The count edit is in both layouts.
        EXPECT_EQ(page->EditCtrl(1039)->text(), "20");
        EXPECT_EQ(page->LabelOf(1039)->text(), "次数:");
        // The code-page row has a 220-pixel drop width and 48 entries in both languages; only the
        // texts differ.
        EXPECT_EQ(page->RowOf(1015)->dropWidth, 220);
        EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
        EXPECT_EQ(page->ComboCtrl(1015)->itemText(0), chinese ? "不设置" : "Not Set");
        const struct {
            int id;
            const char* chinese;
            const char* english;
        } labels[] = {
            {1010, "语言:", "Language:"},           {1012, "纸灵敏度:", "Paper Sensor:"},
            {1016, "回车指令:", "0D Instruction:"}, {1018, "蜂鸣器:", "Buzzer:"},
            {1017, "纸将尽:", "PaperEnd:"},         {1043, "制造商名称:", "Manufacturer:"},
            {1044, "打印机型号:", "Printer Type:"}, {1045, "出厂日期:", "Factory Date:"},
            {1042, "蓝牙设置:", "Bluetooth Open:"}, {1041, "蓝牙密码使能:", "Enable Bluetooth Password:"},
            {1048, "蓝牙设备类型:", "Bluetooth Type:"}, {1009, "错误处理:", "Error Hanldling:"},
            {1218, "IP地址:", "IP Address:"},       {1050, "MAC地址:", "MAC Address:"},
        };
        for (const auto& l : labels)
            EXPECT_EQ(page->LabelOf(l.id)->text(), chinese ? l.chinese : l.english) << l.id;
        const struct {
            int id;
            const char* chinese;
            const char* english;
        } buttons[] = {
            {1202, "清走纸距离与切刀次数", "Clear paper walk And Cut"}, {1208, "打印测试", "Print Test"},
            {1229, "获取网口参数", "Get Praram"}, {1231, "生成随机MAC", "Random MAC"},
            {1181, "默认设置", "Default Settings"},
        };
        for (const auto& b : buttons)
            EXPECT_EQ(page->ButtonCtrl(b.id)->text(), chinese ? b.chinese : b.english) << b.id;
        EXPECT_EQ(page->ComboCtrl(1017)->itemText(2), chinese ? "开启" : "Open");
        // The network panel is identified by its accessible name, which follows the language like
        // the labels do.
        EXPECT_EQ(page->findChild<QWidget*>("1240")->accessibleName(),
                  chinese ? "网口参数设置" : "Network port parameter settings");
    }
}

// --- Set, print test and counter reset against fake printers ---

namespace {

class MicroV93Timed : public ComUsbPageTest<CDialog_MicroV93> {
protected:
    void TearDown() override
    {
        // The default for these tests is to bypass input checks. One test turns them on, so they
        // are switched off again here before the ports are torn down.
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
    void Make(int entry)
    {
        MakePage(entry);
        // Every timed test expects COM3 as entry 0 and USB1 as entry 1, so Make(0) writes to `com`
        // and Make(1) writes to `usb`.
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }
};

} // namespace

TEST_F(MicroV93Timed, SetOverComSendsTheDefaults)
{
    Make(0);
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
    // The received bytes must equal the COM golden batch in full, and nothing may reach the USB
    // printer.
    ExpectReceived(com, ReadFixture("microv93_default_com_2052.hex"));
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(MicroV93Timed, InputChecksStopTheSetBeforeAnyPortUnlessBypassed)
{
    const struct {
        const char* name;
        bool bluetooth;
        std::vector<std::pair<int, int>> choose;
        std::vector<std::pair<int, const char*>> type;
        int text;
    } cases[] = {
        {"manufacturer of 17 bytes", false, {}, {{1027, "ABCDEFGHIJKLMNOPQ"}}, sid::ManufacturerLength},
        {"model of 17 bytes", false, {}, {{1028, "ABCDEFGHIJKLMNOPQ"}}, sid::PrinterTypeLength},
        {"empty model", false, {}, {{1028, ""}}, sid::PrinterTypeLength},
        {"Bluetooth name of 21 characters", true, {}, {{1029, "ABCDEFGHIJKLMNOPQRSTU"}}, sid::BtNameLength},
        {"PIN of 11 characters", true, {}, {{1035, "12345678901"}}, sid::BtPasswordLength},
        {"class of 5 characters", true, {{1048, 1}}, {{1038, "60246"}}, sid::BtDeviceTypeLength},
    };
    // A new page per case keeps one case's typed text and Bluetooth state out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        Click(*page, 1181);
        if (c.bluetooth)
            Choose(*page, 1042, 0);
        for (const auto& [id, index] : c.choose)
            Choose(*page, id, index);
        for (const auto& [id, text] : c.type)
            Type(*page, id, text);
        // Records are cleared after the defaults and typing, so the waits that follow see only
        // what the Set sends.
        usb.ClearRecords();

        // With checks on, the matching message appears and nothing reaches the printer within 200
        // ms.
        theApp.m_bSkipValidation = 0;
        {
            BoxRecorder boxes;
            Click(*page, 1030);
            EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(c.text)}));
            ExpectIdle(*page);
            EXPECT_FALSE(usb.WaitForReceived(1, 200));
        }
        // The same invalid input goes through once checks are bypassed, which proves that the
        // check alone stopped it.
        theApp.m_bSkipValidation = 1;
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
        EXPECT_TRUE(usb.WaitForReceived(2, 2000));
        ExpectIdle(*page);
    }

    // A model of 16 bytes passes.
    Make(1);
    Click(*page, 1181);
    Type(*page, 1028, "ABCDEFGHIJKLMNOP");
    theApp.m_bSkipValidation = 0;
    usb.ClearRecords();
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // The literal is split so that the hex escape cannot absorb the following "A", which is a hex
    // digit. A model of exactly 16 bytes passes the check.
    EXPECT_TRUE(usb.Received().contains(QByteArray("\x1B\x1C\x10" "ABCDEFGHIJKLMNOP")));
}

TEST_F(MicroV93Timed, PrintTestIsTheReceiptTestAndTheCountIsNeeded)
{
    Make(1);
    {
        BoxRecorder boxes;
        Click(*page, 1208);
        // No test bitmap: the same receipt test as POSA8's without its logo.
        ExpectReceived(usb, ReadFixture("posa8_print_test_usb_20.hex"));
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
    usb.ClearRecords();
    // An empty count stops the print test before anything is sent, with its own message box.
    page->SetWindowText(1039, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(MicroV93Timed, ClearPaperDistanceResetsTheFeedCounterOnly)
{
    Make(1);
    // Button 1202 must send exactly these six bytes to the USB printer and report the given
    // success or failure text according to the reply. The COM printer stays silent.
    ExpectReplyReported(*page, usb, 1202, "1D 67 30 00 14 00", "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
    EXPECT_TRUE(com.Received().isEmpty());
}
