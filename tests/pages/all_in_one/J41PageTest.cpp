// The J41 and J46 pages (page objects of the main window that no tree item shows), created and
// driven by id: the state after creation, the network group that no port entry shows, the base
// address an LPT entry opens for good, Default Settings and the Bluetooth switch, a Set with
// nothing chosen, and the labels and items of both UI languages.
#include "tests/pages/PageTestSupport.h"

#include "pages/all_in_one/CDialog_J41_NEW.h"
#include "pages/all_in_one/CDialog_J46.h"
#include "tests/support/DeviceFixture.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

// The created page on a fake device tree: COM3 (a file), LPT1 (a file), USB1, NET.
class J41Page : public PageTest {
protected:
    void TearDown() override
    {
        page.reset();
        theApp.m_bProductionEdition = 1;
        theApp.m_bNeutralEdition = 0;
        PageTest::TearDown();
    }

    template <class Page = CDialog_J41_NEW>
    void Make()
    {
        PlugComFileAndUsb(tree);
        QFile lpt(tree.ScratchPath("lpt1-target"));
        ASSERT_TRUE(lpt.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice("lpt1", lpt.fileName()));
        page = MakeCreatedPage<Page>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "LPT1", "USB1", "NET"}));
    }
    bool Shown(int id) const { return page->GetDlgItem(id)->isVisibleTo(page.get()); }
    bool Enabled(int id) const { return page->GetDlgItem(id)->isEnabled(); }
    QString Text(int id) const { return page->EditCtrl(id)->text(); }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CModelPage> page;
};

const int kSettings[] = {1005, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1021, 1022, 1023,
                         1036, 1037, 1214, 1029, 1043, 1044, 1045, 1025, 1024, 1026};
const int kBluetoothSwitches[] = {1041, 1046, 1047, 1048};
const int kBluetoothEdits[] = {1035, 1038, 1039};

} // namespace

TEST_F(J41Page, StateAfterCreation)
{
    theApp.m_bProductionEdition = 0;
    Make();
    // Default Settings unchecked: every setting on "不设置", every text empty and closed.
    EXPECT_FALSE(page->IsChecked(1181));
    for (int id : kSettings)
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    for (int id : {2149, 2150, 1027, 1028}) {
        EXPECT_EQ(Text(id), "") << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // The Bluetooth block off.
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "关闭");
    for (int id : kBluetoothSwitches) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    for (int id : kBluetoothEdits)
        EXPECT_FALSE(Enabled(id)) << id;
    // The PC side 9600, NONE, 8, NONE; the base address "0", closed; DHCP closed; the MAC mode on
    // "自动MAC" with two-character MAC edits; the count "20"; the counter clear only in the
    // production edition.
    EXPECT_EQ(page->IndexOf(1001), 3);
    EXPECT_EQ(page->IndexOf(1002), 0);
    EXPECT_EQ(page->IndexOf(1003), 1);
    EXPECT_EQ(page->IndexOf(1004), 0);
    EXPECT_EQ(Text(1040), "0");
    EXPECT_FALSE(Enabled(1040));
    EXPECT_TRUE(Shown(1040));
    EXPECT_FALSE(Enabled(1020));
    EXPECT_EQ(page->ComboCtrl(1049)->currentText(), "自动MAC");
    EXPECT_EQ(page->EditCtrl(1050)->maxLength(), 2);
    EXPECT_EQ(Text(1076), "20");
    EXPECT_FALSE(Shown(1202));
    EXPECT_EQ(page->Table().modelType, 6);
    EXPECT_EQ(page->Table().bitmapMaxWidth, 576);
    // No automation panel, no self-test, no test logo.
    for (int absent : {2123, 2118, 2116, 1282, 1260, 1204, 1209})
        EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
    EXPECT_TRUE(page->m_port.m_testLogo.isEmpty());
}

TEST_F(J41Page, NoEntryShowsTheNetworkGroupAndAnLptEntryOpensTheBaseAddressForGood)
{
    Make();
    const struct {
        int entry;
        bool com;
        bool baseOpen; // an LPT entry was chosen before
    } cases[] = {{0, true, false}, {2, false, false}, {3, false, false}, {1, false, true}, {0, true, true},
                 {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Choose(*page, 1000, c.entry);
        for (int id : {1218, 1219, 1220, 1049, 1050, 1229, 1230})
            EXPECT_FALSE(Shown(id)) << id;
        for (int id : {1217, 1229, 1230})
            EXPECT_FALSE(Enabled(id)) << id;
        for (int id : {1001, 1002, 1003, 1004}) {
            EXPECT_EQ(Shown(id), c.com) << id;
            EXPECT_EQ(Enabled(id), c.com) << id;
        }
        EXPECT_EQ(Enabled(1005), c.com);
        EXPECT_FALSE(Enabled(1006)); // the baud rate is on "不设置"
        EXPECT_EQ(Enabled(1040), c.baseOpen);
    }
    // On COM with a baud rate chosen the details open.
    Choose(*page, 1000, 0);
    Choose(*page, 1005, 4);
    EXPECT_TRUE(Enabled(1006));
    Choose(*page, 1000, 2);
    EXPECT_FALSE(Enabled(1005));
    EXPECT_FALSE(Enabled(1006));
}

TEST_F(J41Page, DefaultSettingsAndTheBluetoothSwitch)
{
    const struct {
        const char* name;
        std::function<void()> make;
        const char* model;
        const char* speed;
    } pages[] = {
        {"J41", [this] { Make<CDialog_J41_NEW>(); }, "KX-J41", "150mm/s"},
        {"J46", [this] { Make<CDialog_J46>(); }, "KX-J46", "150mm/s"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        p.make();
        if (HasFatalFailure())
            return;
        Click(*page, 1181);
        EXPECT_EQ(Text(1028), p.model);
        EXPECT_EQ(page->ComboCtrl(1037)->currentText(), p.speed);
        EXPECT_EQ(Text(1027), "Verano");
        EXPECT_EQ(page->ComboCtrl(1010)->currentText(), "简体中文");
        EXPECT_FALSE(Enabled(1015));
        EXPECT_EQ(page->ComboCtrl(1021)->currentText(), "精芯机芯");
        EXPECT_EQ(page->ComboCtrl(1029)->currentText(), "开");
        EXPECT_EQ(Text(2149), "40");
        EXPECT_EQ(Text(2150), "2");
        EXPECT_TRUE(Enabled(2149));
        EXPECT_TRUE(Enabled(2150));
        // The Bluetooth block stays off until it is switched on.
        EXPECT_EQ(page->IndexOf(1042), 1);
        EXPECT_EQ(page->IndexOf(1046), 0);

        Choose(*page, 1042, 0); // "开启"
        EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
        EXPECT_EQ(page->IndexOf(1046), 1);
        EXPECT_EQ(page->IndexOf(1047), 1);
        EXPECT_EQ(page->IndexOf(1048), 0);
        EXPECT_EQ(Text(1035), "KCAL4 OC Yaazfcm");
        EXPECT_EQ(Text(1038), "5807");
        EXPECT_EQ(Text(1039), "602469"); // written, but closed with its switch
        EXPECT_FALSE(Enabled(1039));
        for (int id : kBluetoothSwitches)
            EXPECT_TRUE(Enabled(id)) << id;

        // Unchecked: everything back to "不设置" and empty texts; the block stays on.
        Click(*page, 1181);
        for (int id : kSettings)
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_EQ(Text(1028), "");
        EXPECT_EQ(page->IndexOf(1042), 0);
        for (int id : kBluetoothSwitches)
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        for (int id : kBluetoothEdits)
            EXPECT_EQ(Text(id), "") << id;
        page.reset();
    }
}

TEST_F(J41Page, NeutralEditionLeavesTheManufacturerOut)
{
    theApp.m_bNeutralEdition = 1;
    Make();
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1043), 0);
    EXPECT_EQ(Text(1027), "");
    EXPECT_FALSE(Enabled(1027));
    EXPECT_EQ(page->IndexOf(1044), 1);
}

TEST_F(J41Page, SetWithNothingChosenOpensNoPort)
{
    Make();
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({"没有选择设置项！"}));
    EXPECT_EQ(page->m_port.SessionId(), 0u);
}

TEST_F(J41Page, LabelsAndItemsOfBothUiLanguages)
{
    const QStringList notSetOffOn{"不设置", "关闭", "开启"};
    const struct {
        bool chinese;
        const char* language; // label of 1010
        QStringList nearEnd;  // items of 1024
        QStringList sensor;   // items of 1025
        QStringList offset;   // items of 1026
        const char* defaults; // caption of 1181
        const char* set;      // caption of 1030
        const char* setup;    // caption of the settings group
    } cases[] = {
        {true, "语言:", notSetOffOn, {"不设置", "低", "中", "高"}, {"不设置", "设置"}, "默认设置", "设置", "打印机设置"},
        {false, "Language:", {"NoSet", "close", "open"}, {"NoSet", "low", "mid", "hig"}, {"NoSet", "Set"},
         "Default Setting", "Setup", "Printer Setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chinese);
        const Locale ui(c.chinese, 2052);
        Make();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(page->LabelOf(1010)->text(), c.language);
        EXPECT_EQ(ComboItems(*page, 1024), c.nearEnd);
        EXPECT_EQ(ComboItems(*page, 1025), c.sensor);
        EXPECT_EQ(ComboItems(*page, 1026), c.offset);
        EXPECT_EQ(page->ButtonCtrl(1181)->text(), c.defaults);
        EXPECT_EQ(page->ButtonCtrl(1030)->text(), c.set);
        bool group = false;
        for (const QWidget* w : page->findChildren<QWidget*>())
            group = group || w->accessibleName() == c.setup;
        EXPECT_TRUE(group);
        // The other combos list the Chinese template's items in both languages; the MAC mode and
        // the count, which only the Chinese template has, keep their Chinese texts.
        EXPECT_EQ(ComboItems(*page, 1042), QStringList({"开启", "关闭"}));
        EXPECT_EQ(ComboItems(*page, 1021), QStringList({"不设置", "顶尖机芯", "维拉诺机芯", "精芯机芯"}));
        EXPECT_EQ(ComboItems(*page, 1046), QStringList({"不设置", "设置"}));
        EXPECT_EQ(ComboItems(*page, 1005).first(), "不设置");
        EXPECT_EQ(ComboItems(*page, 1049).first(), "自动MAC");
        EXPECT_EQ(page->LabelOf(1076)->text(), "次数:");
        EXPECT_EQ(ComboItems(*page, 1015).size(), 48);
        page.reset();
    }
}
