// The POSA4 page driven by control id: its port panel (USB and NET only, the network group always
// in place), its start state and model defaults, the marking of its own settings, its drop-down
// widths, its controls and their English labels.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosA4.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// What the NET entry enables and a USB entry disables: the target address, the MAC edits, the
// printer's addresses and the read and write buttons.
const int kNetControls[] = {1217, 1050, 1051, 1052, 1054, 1055, 1056, 1218, 1219, 1220, 1229, 1230};
const int kMacEdits[] = {1050, 1051, 1052, 1054, 1055, 1056};

class PosA4Page : public PageTest {
protected:
    // A page on a fake device tree with one USB printer: entries USB1, NET.
    std::unique_ptr<CDialog_PosA4> PageWithUsb()
    {
        if (!usbPlugged)
            tree.AddUsbPrinter(0, 0x0483, 0x5720);
        usbPlugged = true;
        ForgetPorts();
        auto page = std::make_unique<CDialog_PosA4>();
        page->Create();
        EXPECT_EQ(PortEntries(*page), QStringList({"USB1", "NET"}));
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    bool usbPlugged = false;
};

// Each case brings its own device tree.
class PosA4Ports : public PageTest {
protected:
    const Locale locale{true, 2052};
};

} // namespace

TEST_F(PosA4Ports, PortComboListsUsbPrintersAndNetOnly)
{
    FakePrinter usb1, usb2;
    const QString usb1Pty = usb1.OpenPty();
    const QString usb2Pty = usb2.OpenPty();
    const struct {
        const char* name;
        bool comAndLpt;
        int usbPrinters;
        QStringList entries;
    } cases[] = {
        {"COM, LPT and two USB printers", true, 2, {"USB1", "USB2", "NET"}},
        {"one USB printer", false, 1, {"USB1", "NET"}},
        // NET is always listed, so the "No available ports!" line never is.
        {"COM and LPT only", true, 0, {"NET"}},
        {"no device at all", false, 0, {"NET"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPorts();
        DeviceFixture tree;
        if (c.comAndLpt) {
            for (const char* name : {"com1", "lpt1"}) {
                QFile f(tree.ScratchPath(name));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_TRUE(tree.AddDosDevice(name, f.fileName()));
            }
            tree.AddSerial("ttyUSB0");
            tree.AddParport(0);
        }
        if (c.usbPrinters > 0)
            tree.AddUsbPrinter(0, 0x0483, 0x5720, usb1Pty);
        if (c.usbPrinters > 1)
            tree.AddUsbPrinter(1, 0x0483, 0x5721, usb2Pty);

        CDialog_PosA4 page;
        page.Create();
        ASSERT_EQ(PortEntries(page), c.entries);
        EXPECT_EQ(page.m_nComCount, 0);
        EXPECT_EQ(page.m_nLptCount, 0);
        EXPECT_EQ(page.m_nUsbCount, c.usbPrinters);
        for (int i = 0; i < c.entries.size(); ++i) {
            page.SetIndex(1000, i);
            EXPECT_EQ(page.SelectedPortKind(), i < c.usbPrinters ? PORT_USB : PORT_NET) << i;
        }
        // The dropped-down list is listed again and offers the same kinds.
        page.OnDropdownPortType();
        EXPECT_EQ(PortEntries(page), c.entries);
    }

    // USB2 opens the second printer listed.
    ForgetPorts();
    DeviceFixture tree;
    tree.AddUsbPrinter(0, 0x0483, 0x5720, usb1Pty);
    tree.AddUsbPrinter(1, 0x0483, 0x5721, usb2Pty);
    CDialog_PosA4 page;
    page.Create();
    Choose(page, 1000, 1);
    ASSERT_TRUE(page.OpenSelectedPort());
    EXPECT_EQ(page.m_port.m_portType.load(), PORT_USB);
    page.m_port.SendFsP(3);
    EXPECT_TRUE(usb2.WaitForReceived(3, 2000));
    EXPECT_EQ(Hex(usb2.Received()), "1C 50 03");
    EXPECT_TRUE(usb1.Received().isEmpty());
    page.m_port.ClosePort();
}

TEST_F(PosA4Page, NetEntryEnablesTheNetworkControlsUsbDisablesThemAndNothingHides)
{
    auto page = PageWithUsb();
    QWidget* group = page->findChild<QWidget*>("1240");
    ASSERT_NE(group, nullptr);
    const auto expectNet = [&](bool enabled) {
        for (int id : kNetControls)
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), enabled) << id;
        EXPECT_FALSE(group->isHidden()); // the network group is always shown
        EXPECT_TRUE(page->GetDlgItem(1001)->isEnabled()); // the MAC mode, whatever the port
    };
    expectNet(false); // USB1 at start

    Choose(*page, 1000, 1); // NET
    expectNet(true);
    // "自动MAC" disables the MAC edits; only a change of the MAC mode does.
    Choose(*page, 1001, 0);
    for (int id : kMacEdits)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1000, 0); // USB1
    expectNet(false);
    // NET enables the MAC edits whatever the MAC mode, and keeps both the mode and the octets.
    Choose(*page, 1000, 1);
    expectNet(true);
    EXPECT_EQ(page->IndexOf(1001), 0);
    Choose(*page, 1001, 4); // "自定义"
    Type(*page, 1050, "AB");
    Choose(*page, 1000, 0);
    Choose(*page, 1000, 1);
    EXPECT_EQ(page->IndexOf(1001), 4);
    EXPECT_EQ(page->EditCtrl(1050)->text(), "AB");
    EXPECT_TRUE(page->IsChosen(1001)); // the MAC mode is marked like a setting

    // A page whose only entry is NET starts with the network controls enabled, the MAC edits
    // disabled by the defaults that follow.
    tree.Remove("usb/lp0");
    ForgetPorts();
    CDialog_PosA4 netOnly;
    netOnly.Create();
    ASSERT_EQ(PortEntries(netOnly), QStringList({"NET"}));
    for (int id : kNetControls) {
        const bool macEdit = std::find(std::begin(kMacEdits), std::end(kMacEdits), id) != std::end(kMacEdits);
        EXPECT_EQ(netOnly.GetDlgItem(id)->isEnabled(), !macEdit) << id;
    }
}

TEST_F(PosA4Page, StartStateSetsNothingButTheFactoryDate)
{
    const struct {
        const char* name;
        bool chinese;
        int lcid;
        const char* refusal;
    } cases[] = {
        {"Chinese", true, 2052, "没有选择设置项！"},
        {"English", false, 1033, "No setting items!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Locale caseLocale(c.chinese, c.lcid);
        auto page = PageWithUsb();
        EXPECT_FALSE(page->IsChecked(1181));
        for (int id : {1010, 1011, 1012, 1013, 1014, 1015, 1016, 1018, 1019, 1020, 1036, 1037, 1043, 1044, 1045})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_EQ(page->IndexOf(1046), 1); // the factory date goes out with every Set
        EXPECT_TRUE(page->DateCtrl(1275)->isEnabled());
        EXPECT_EQ(page->DateCtrl(1275)->date(), QDate(2024, 3, 15));
        for (int id : {1015, 1027, 1028, 1029, 1032, 2118})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_TRUE(page->GetDlgItem(2116)->isEnabled()); // the day log can always be looked at
        EXPECT_TRUE(page->GetDlgItem(2123)->isEnabled()); // the page runs the reference form
        for (int id : kMacEdits)
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->IndexOf(1001), 0); // "自动MAC"
        EXPECT_EQ(page->EditCtrl(1029)->text(), "");
        EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");
        EXPECT_EQ(page->EditCtrl(1039)->text(), "20");
        for (int id : {1208, 1202, 1031, 1033, 1181, 1030})
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;

        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({c.refusal}));
        EXPECT_EQ(page->m_port.SessionId(), 0u); // never opened
    }
}

TEST_F(PosA4Page, DefaultSettingsLoadTheModelDefaultsByLocaleAndEdition)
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
        {"neutral edition", 2052, true, 2, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Locale caseLocale(true, c.lcid);
        theApp.m_bNeutralEdition = c.neutral ? 1 : 0;
        auto page = PageWithUsb();
        Click(*page, 1181);
        EXPECT_EQ(page->IndexOf(1010), c.language);
        EXPECT_EQ(page->GetDlgItem(1015)->isEnabled(), c.codePageEnabled);
        EXPECT_EQ(page->IndexOf(1043), c.manufacturerSwitch);
        EXPECT_EQ(page->EditCtrl(1027)->text(), c.manufacturer);
        EXPECT_EQ(page->GetDlgItem(1027)->isEnabled(), c.manufacturerSwitch == 1);
        const struct {
            int id;
            const char* item;
        } items[] = {
            {1015, "CP437 [U.S.A., Standard Europe]"}, {1011, "12×24"}, {1012, "中"}, {1013, "中"},
            {1014, "ESC/POS指令集"}, {1016, "0D指令无效"}, {1018, "禁止"}, {1019, "关"}, {1036, "正向"},
            {1037, "不设置"}, {1020, "不设置"}, {1044, "设置"}, {1045, "不设置"}, {1046, "设置"},
        };
        for (const auto& item : items)
            EXPECT_EQ(page->ComboCtrl(item.id)->currentText(), QString::fromUtf8(item.item)) << item.id;
        EXPECT_EQ(page->EditCtrl(1028)->text(), "POSA1");
        EXPECT_EQ(page->EditCtrl(1029)->text(), "");
        EXPECT_FALSE(page->GetDlgItem(1029)->isEnabled());
        EXPECT_TRUE(page->GetDlgItem(1275)->isEnabled());
        EXPECT_TRUE(page->m_chosenCtrls.empty());
        EXPECT_TRUE(page->m_changedCtrls.empty());

        // Unchecking brings back "Not Set", the factory date still on "设置".
        Click(*page, 1181);
        for (int id : {1010, 1011, 1014, 1018, 1019, 1036, 1043, 1044})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_EQ(page->IndexOf(1046), 1);
        EXPECT_EQ(page->EditCtrl(1027)->text(), "");
    }
    theApp.m_bNeutralEdition = 0;
}

TEST_F(PosA4Page, SerialNumberIsEmptiedByEveryDefaultAndItsEditMarksNothing)
{
    auto page = PageWithUsb();
    Click(*page, 1181);
    Choose(*page, 1045, 1);
    EXPECT_TRUE(page->GetDlgItem(1029)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1045));
    EXPECT_TRUE(page->IsChanged(1045));
    EXPECT_TRUE(Red(page->GetDlgItem(1045)));

    // The edit has no change handler: typing colours nothing and changes neither list.
    const std::vector<QWidget*> chosen = page->m_chosenCtrls;
    const std::vector<QWidget*> changed = page->m_changedCtrls;
    Type(*page, 1029, "SN0001");
    EXPECT_FALSE(page->IsChanged(1029));
    EXPECT_FALSE(Red(page->GetDlgItem(1029)));
    EXPECT_EQ(page->m_chosenCtrls, chosen);
    EXPECT_EQ(page->m_changedCtrls, changed);

    // Every InitOrDefault empties it, with Default Settings checked or not.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "");
    Choose(*page, 1045, 1);
    Type(*page, 1029, "SN0002");
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "");
    EXPECT_EQ(page->IndexOf(1045), 0);
    EXPECT_FALSE(page->GetDlgItem(1029)->isEnabled());

    // The factory-date switch 1046 enables the date picker and is marked against its default.
    Choose(*page, 1046, 0);
    EXPECT_FALSE(page->GetDlgItem(1275)->isEnabled());
    EXPECT_TRUE(page->IsChanged(1046));
    Choose(*page, 1046, 1);
    EXPECT_TRUE(page->GetDlgItem(1275)->isEnabled());
    EXPECT_FALSE(page->IsChanged(1046));
}

TEST_F(PosA4Page, BuzzerAndCodePageListsDropDownWide)
{
    auto page = PageWithUsb();
    Choose(*page, 1010, 1); // "英文" enables the code page
    page->resize(200, 200);
    const struct {
        int id;
        int width;
    } cases[] = {{1018, 200}, {1015, 220}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CPageCombo* combo = page->ComboCtrl(c.id);
        combo->setFixedWidth(80);
        combo->showPopup();
        EXPECT_EQ(combo->DroppedWidth(), c.width);
        EXPECT_GE(combo->view()->minimumWidth(), c.width);
        combo->hidePopup();
    }
    EXPECT_EQ(ComboItems(*page, 1018), QStringList({"不设置", "禁止", "错误允许", "切刀允许", "错误、切刀允许"}));
    EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
}

TEST_F(PosA4Page, ControlsAreThoseOfTheChineseTemplate)
{
    auto page = PageWithUsb();
    // No PC or printer serial parameters, no Bluetooth block, no self-test, no hex or file send.
    for (int id : {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1017, 1035, 1038, 1041, 1042, 1047, 1048, 1203,
                   1040, 1049, 1209, 1210, 1231, 1239})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    for (const char* group : {"1197", "1198"})
        EXPECT_EQ(page->findChild<QWidget*>(group), nullptr) << group;
    EXPECT_EQ(ComboItems(*page, 1001), QStringList({"自动MAC", "留前一项", "留前两项", "留前三项", "自定义"}));
    EXPECT_EQ(ComboItems(*page, 1037), QStringList({"不设置", "打印机", "虚拟串口"}));
    EXPECT_EQ(ComboItems(*page, 1020), QStringList({"不设置", "关", "开"}));
    EXPECT_EQ(page->LabelOf(1045)->text(), "打印机序列号:");
    EXPECT_EQ(page->LabelOf(1046)->text(), "出厂日期:");
    EXPECT_EQ(page->ButtonCtrl(1229)->text(), "获取网口参数");

    // The automation panel offers the USB and network kinds.
    for (int id : {1290, 1291})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    for (int id : {1292, 1293})
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;

    // The count takes digits only.
    Type(*page, 1039, "3a5");
    EXPECT_EQ(page->EditCtrl(1039)->text(), "35");

    // The Enter key shows the "123" box, then sets the automation's flag.
    BoxRecorder boxes;
    page->OnEnterKeyPress();
    page->OnEnterKeyRelease();
    EXPECT_EQ(boxes.Texts(), QStringList({"123"}));
    EXPECT_EQ(page->EnterPressed(), 1);
}

TEST_F(PosA4Page, EnglishUiHasTheEnglishTemplatesLabelsAndEveryChineseControl)
{
    const Locale english(false, 1033);
    auto page = PageWithUsb();
    const struct {
        int id;
        const char* label;
        QStringList items;
    } combos[] = {
        {1000, "Port Type:", {"USB1", "NET"}},
        {1010, "Language:", {"Not Set", "English", "Simplified Chinese", "Traditional Chinese"}},
        {1011, "Font:", {"Not Set", "12×24", "9×17"}},
        {1012, "Paper Sensor:", {"Not Set", "Low", "Medium", "High"}},
        {1013, "Print Density:", {"Not Set", "Low", "Medium", "High"}},
        {1014, "Instruction Set:", {"Not Set", "ESC/POS", "KXMP", "Others"}},
        {1016, "0D Instruction:", {"Not Set", "0D Invalid", " 0D Valid"}},
        {1018, "Buzzer:", {"Not set", "Prohibited", "Error allowed", "Cutter allows", "Cutter/Error allowed"}},
        {1019, "Black Mark Check:", {"Not Set", "OFF", "ON"}},
        {1036, "Print Direction:", {"Not Set", "Forward", "Reverse"}},
        {1037, "USB Interface Type:", {"Not Set", "Printer", "Virtual Serial Port"}},
        {1043, "Manufacturer:", {"Not Set", "Set"}},
        {1044, "Printer Type:", {"Not Set", "Set"}},
        {1045, "Printer Serial Number:", {"Not Set", "Set"}},
        {1211, "Save position:", {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"}},
        // Controls the English template lacks keep their Chinese labels and items.
        {1020, "DHCP设置:", {"不设置", "关", "开"}},
        {1046, "出厂日期:", {"不设置", "设置"}},
    };
    for (const auto& c : combos) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(page->LabelOf(c.id), nullptr);
        EXPECT_EQ(page->LabelOf(c.id)->text(), c.label);
        EXPECT_EQ(ComboItems(*page, c.id), c.items);
    }
    EXPECT_EQ(page->LabelOf(1015)->text(), "Code Page:");
    EXPECT_EQ(page->ComboCtrl(1015)->itemText(0), "Not Set");
    EXPECT_EQ(ComboItems(*page, 1001).first(), "自动MAC");
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {1030, "Set"}, {1208, "Print Test"}, {1181, "Default Settings"}, {1202, "Clear paper walk and Cut "},
        {1031, "Browse"}, {1032, "Download"}, {1033, "Print"}, {1229, "Get Praram"}, {1230, "Set"},
        {1290, "U口"}, {1291, "网口"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(page->ButtonCtrl(b.id)->text(), b.text) << b.id;
    for (const auto& [id, label] :
         {std::pair{1218, "IP Address:"}, {1219, "Subnet Mask:"}, {1220, "Gateway:"}, {1039, "次数:"}})
        EXPECT_EQ(page->LabelOf(id)->text(), label) << id;
    QStringList groups;
    for (const QGroupBox* box : page->findChildren<QGroupBox*>())
        groups << box->title();
    for (const char* title :
         {"Port", "IP Address", "Network port parameter settings", "Printer Setup", "Bitmap Option"})
        EXPECT_TRUE(groups.contains(title)) << title;
    // The English template's dead controls are left out.
    EXPECT_EQ(page->GetDlgItem(1231), nullptr);
    EXPECT_EQ(page->GetDlgItem(1239), nullptr);
}
