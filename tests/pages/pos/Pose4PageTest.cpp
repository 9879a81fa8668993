// The POSE4 page driven by control id: the state InitOrDefault gives it, the language and speed
// lists of the system locale, the Bluetooth switch, the enable groups, the production-only counter
// clear, and the Set refusals that no bypass flag lifts.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_POSE4.h"
#include "tests/support/DeviceFixture.h"

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

// The six edits whose length the page caps at two characters; 1053, which falls between 1052 and
// 1054, belongs to the cloud group instead.
constexpr int kMacEdits[] = {1050, 1051, 1052, 1054, 1055, 1056};
// The cloud-print (3G) group, hidden and disabled on this page.
constexpr int kCloudGroup[] = {1049, 2149, 1053, 1221, 2150, 1022, 1058};

// Fixture for the single-page tests, where members build in order: the Chinese UI with system
// locale 2052 is in force first, then the fake device tree. The page is made only when a test
// calls MakePage.
class Pose4Page : public PageTest {
protected:
    // Destroys the page while the fake tree and locale still exist, then sets both global flags
    // back to 1, so a test that changed them does not carry its values into the next test.
    void TearDown() override
    {
        page.reset();
        theApp.m_bSkipValidation = 1;
        theApp.m_bProductionEdition = 1;
        PageTest::TearDown();
    }

    // A page on a fake device tree with COM3 (a file) and one USB printer: entries COM3, USB1, NET.
    void MakePage()
    {
        // The tree gets its devices before Create, because the port combo is filled when the page
        // is made; the LPT test shows that a device added first shows up in that list.
        PlugComFileAndUsb(tree);
        page = std::make_unique<CDialog_POSE4>();
        page->Create();
    }

    // Kept for the fixture's whole life so every page made here sees the Chinese UI and locale
    // 2052; the tests that need other locales make their own Locale inside their loops.
    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_POSE4> page;
};

} // namespace

TEST_F(Pose4Page, InitialStateHidesTheCloudGroupAndKeepsTheModelOnItsItem)
{
    MakePage();
    // 1181 is the Default Settings check box, and a fresh page starts with it cleared.
    EXPECT_FALSE(page->IsChecked(1181));
    // The model combo still holds item 3 although it is hidden and disabled.
    EXPECT_EQ(page->IndexOf(1059), 3);
    EXPECT_TRUE(page->GetDlgItem(1059)->isHidden());
    EXPECT_FALSE(page->GetDlgItem(1059)->isEnabled());
    for (int id : kCloudGroup) {
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // Each group's frame is the parent of its controls, so the frame's own visibility is read
    // through parentWidget: the 3G frame is hidden and the WiFi frame is shown.
    EXPECT_TRUE(page->GetDlgItem(1049)->parentWidget()->isHidden()); // the "3G设置" frame
    EXPECT_FALSE(page->GetDlgItem(1057)->parentWidget()->isHidden()); // "WIFI设置"
    // The hidden cloud fields keep their starting texts even though the group is off.
    EXPECT_EQ(page->IpCtrl(1221)->Text(), "192.168.1.114");
    EXPECT_EQ(page->EditCtrl(2150)->text(), "10");
    // The model hides print width, paper width and near-end with their labels, shows DHCP and voice.
    for (int id : {1017, 1023, 1025}) {
        EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_TRUE(page->LabelOf(id)->isHidden()) << id;
    }
    for (int id : {1020, 1026})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    // LabelOf pairs a control with a label whose object name is another id; these three checks pin
    // that pairing down.
    EXPECT_EQ(page->LabelOf(1017)->objectName(), "1314");
    EXPECT_EQ(page->LabelOf(1023)->objectName(), "1315");
    EXPECT_EQ(page->LabelOf(1020)->objectName(), "1318");
    // Without Default Settings only the factory date is on.
    for (int id : {1005, 1010, 1011, 1014, 1037, 1029, 1043, 1044, 1061, 1021, 1057, 1215, 1062, 1063})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    // 1045, the factory date switch, is the only combo here on item 1 without Default Settings,
    // and its date control 1275 is enabled to match.
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_TRUE(page->DateCtrl(1275)->isEnabled());
    // Every control behind a switch starts disabled: the manufacturer and model texts, the
    // self-test speed, the WiFi group under 1057 and the group under 1215.
    for (int id : {1027, 1028, 1060, 1264, 1265, 1222, 1066, 1068, 1070})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    // Panel values, the hidden LPT base address and the MAC edits of two characters.
    EXPECT_EQ(page->EditCtrl(1076)->text(), "20");
    EXPECT_EQ(page->EditCtrl(1072)->text(), "15");
    // The LPT base address edit holds 0 and stays hidden and disabled while the selected port is
    // not LPT.
    EXPECT_EQ(page->EditCtrl(1040)->text(), "0");
    EXPECT_TRUE(page->GetDlgItem(1040)->isHidden());
    EXPECT_FALSE(page->GetDlgItem(1040)->isEnabled());
    for (int id : kMacEdits)
        EXPECT_EQ(page->EditCtrl(id)->maxLength(), 2) << id;
    EXPECT_EQ(page->IndexOf(1024), 0); // "自动MAC"
    // The automation panel: USB, network and serial kinds, the delay and the download box.
    for (int id : {1290, 1291, 1292, 1072, 1324})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    EXPECT_TRUE(page->GetDlgItem(1293)->isHidden());
    EXPECT_EQ(SpokenName(page->GetDlgItem(1324)), "下载位图");
    EXPECT_EQ(page->LabelOf(1072)->text(), "延时(s)");
    // No self-test, no file send.
    for (int id : {1203, 1209, 1210})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
}

TEST_F(Pose4Page, LanguageAndSpeedListsFollowTheSystemLocaleNotTheUiLanguage)
{
    const QStringList speeds{"140mm/s", "160mm/s", "180mm/s", "200mm/s"};
    // The lists follow lcid alone: 2052 with a non-Chinese UI still gets Chinese texts, 1033 with
    // a Chinese UI gets English texts, and 1041 gets the same simplified-Chinese texts as 2052.
    const struct {
        int lcid;
        bool chineseUi;
        QStringList languages;
        const char* notSet;
        const char* defaultLanguage;
    } cases[] = {
        {2052, false, {"不设置", "英文", "简体中文", "繁体中文", "韩语"}, "不设置", "简体中文"},
        {1033, true, {"Not Set", "English", "Simplified Chinese", "Traditional Chinese", "Korean"}, "Not Set", "English"},
        {1028, true, {"不設置", "英文", "簡體中文", "繁體中文", "韓語"}, "不設置", "繁體中文"},
        {1041, true, {"不设置", "英文", "简体中文", "繁体中文", "韩语"}, "不设置", "简体中文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        const Locale system(c.chineseUi, c.lcid);
        ForgetPorts();
        CDialog_POSE4 p;
        p.Create();
        EXPECT_EQ(ComboItems(p, 1010), c.languages);
        EXPECT_EQ(ComboItems(p, 1037), QStringList{c.notSet} + speeds);
        // Turning Default Settings on selects the language that matches the system locale and
        // 160mm/s, the second speed item.
        Click(p, 1181);
        EXPECT_EQ(p.ComboCtrl(1010)->currentText(), c.defaultLanguage);
        EXPECT_EQ(p.ComboCtrl(1037)->currentText(), "160mm/s");
        // Among these four cases 1015 is enabled only under locale 1033.
        EXPECT_EQ(p.GetDlgItem(1015)->isEnabled(), c.lcid == 1033);
    }
}

TEST_F(Pose4Page, DefaultSettingsLoadTheModelDefaults)
{
    MakePage();
    // Default Settings sets every combo below; the check compares item texts rather than indexes,
    // so both the list and the choice are verified.
    Click(*page, 1181);
    const struct {
        int id;
        const char* item;
    } defaults[] = {
        {1005, "9600"}, {1010, "简体中文"}, {1011, "12×24"}, {1012, "中"}, {1013, "中"}, {1014, "ESC/POS指令集"},
        {1016, "0D指令无效"}, {1018, "不设置"}, {1019, "关"}, {1020, "不设置"}, {1036, "正向"}, {1037, "160mm/s"},
        {1214, "禁止"}, {1029, "开"}, {1026, "不设置"}, {1062, "不设置"}, {1063, "不设置"}, {1043, "设置"},
        {1044, "设置"}, {1061, "不设置"}, {1045, "设置"}, {1021, "来单检测开"}, {1057, "不设置"}, {1215, "不设置"},
        {1264, "TCP"}, {1265, "Client"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(page->ComboCtrl(d.id)->currentText(), d.item) << d.id;
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSE4");
    // DefaultText gives the model default of the hidden cloud-group field 2149, which is 10 only
    // while Default Settings is on.
    EXPECT_EQ(page->DefaultText(2149), "10");
    // The default load leaves the model combo on item 3.
    EXPECT_EQ(page->IndexOf(1059), 3);

    // Off again: no model text, the factory date still on.
    Click(*page, 1181);
    // Turning Default Settings off clears the model text and the default of 2149, but the factory
    // date switch stays on item 1.
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    EXPECT_EQ(page->IndexOf(1045), 1);
    EXPECT_EQ(page->DefaultText(2149), "");
}

TEST_F(Pose4Page, BluetoothOnFillsTheTextsAndLeavesTheSwitchesWhereTheOperatorHadThem)
{
    MakePage();
    Click(*page, 1181);
    // 1042 is the Bluetooth switch, with item 0 meaning on; while Default Settings is on, turning
    // it on fills the name 1035, the PIN 1038 and the class 1039.
    Choose(*page, 1042, 0); // "开启"
    EXPECT_EQ(page->EditCtrl(1035)->text(), "POSE4 BT Printer");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "5807");
    EXPECT_EQ(page->EditCtrl(1039)->text(), "602469");
    for (int id : {1041, 1046, 1047, 1048}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id; // not computed: 0 until an UpdateData(true)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    // Each text follows one switch: 1046 enables the name, 1047 the PIN and 1048 the class. All
    // four switches are on item 0, so all three texts are disabled.
    for (int id : {1035, 1038, 1039})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    // The operator's choices become the defaults at the next UpdateData(true); the class switch
    // always goes back to "不设置".
    Choose(*page, 1041, 2);
    Choose(*page, 1046, 1);
    Choose(*page, 1047, 1);
    Choose(*page, 1048, 1);
    // UpdateData(true) saves the current selections as the stored values that turning Bluetooth on
    // restores later.
    page->UpdateData(true);
    // Turning Bluetooth off shows every switch on item 0 and disables it, but the values saved
    // above are kept.
    Choose(*page, 1042, 1); // "关闭"
    for (int id : {1041, 1046, 1047, 1048}) {
        EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    Choose(*page, 1042, 0);
    // Turned back on, the switches take their saved values except 1048, which goes back to item 0.
    // So the class text stays disabled while the name and PIN texts are enabled.
    EXPECT_EQ(page->IndexOf(1041), 2);
    EXPECT_EQ(page->IndexOf(1046), 1);
    EXPECT_EQ(page->IndexOf(1047), 1);
    EXPECT_EQ(page->IndexOf(1048), 0);
    EXPECT_TRUE(page->GetDlgItem(1035)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1038)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1039)->isEnabled());

    // Without Default Settings the texts are emptied.
    Click(*page, 1181);
    // With Default Settings off, turning Bluetooth on leaves all three texts empty.
    Choose(*page, 1042, 0);
    for (int id : {1035, 1038, 1039})
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
}

TEST_F(Pose4Page, EnableGroupsSwitchTheirControlsAndKeepTheirTexts)
{
    MakePage();
    Click(*page, 1181);
    const struct {
        int switchId;
        std::vector<int> controls;
    } groups[] = {
        {1057, {1264, 1265, 1066, 1222}},
        {1215, {1068, 1070}},
    };
    // Item 1 of a switch enables its whole group and item 0 disables it; the switch is drawn red
    // only while it differs from its default.
    for (const auto& g : groups) {
        SCOPED_TRACE(g.switchId);
        Choose(*page, g.switchId, 1);
        for (int id : g.controls)
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_TRUE(page->IsChosen(g.switchId));
        EXPECT_TRUE(Red(page->GetDlgItem(g.switchId))); // against its default "不设置"
        // The WiFi group's last control, 1222, is the address control, so the text goes into its
        // edit 1066; for the other group it goes into 1070. The text must survive the group being
        // disabled.
        Type(*page, g.controls.back() == 1222 ? 1066 : g.controls.back(), "9100");
        Choose(*page, g.switchId, 0);
        for (int id : g.controls)
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_FALSE(Red(page->GetDlgItem(g.switchId)));
        EXPECT_EQ(page->EditCtrl(g.controls.back() == 1222 ? 1066 : g.controls.back())->text(), "9100");
    }

    // A default load puts the switches back and applies the groups again.
    Choose(*page, 1057, 1);
    Choose(*page, 1264, 1);
    // Loading the defaults puts 1057 and 1264 back on item 0 and applies the enable rule again, so
    // the whole WiFi group ends up disabled.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1057), 0);
    EXPECT_EQ(page->IndexOf(1264), 0);
    for (int id : {1264, 1265, 1066, 1222})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
}

TEST_F(Pose4Page, LptEntryEnablesTheHiddenBaseAddress)
{
    // A scratch file is registered as DOS device lpt1 before the page is made, so the port list
    // gains LPT1 between COM3 and USB1.
    QFile lpt(tree.ScratchPath("lpt1-target"));
    ASSERT_TRUE(lpt.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", lpt.fileName()));
    MakePage();
    ASSERT_EQ(ComboItems(*page, 1000), QStringList({"COM3", "LPT1", "USB1", "NET"}));
    // Choosing LPT1 enables the base address edit but leaves it hidden; choosing USB1 at index 2
    // disables it again.
    Choose(*page, 1000, 1);
    EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1040)->isHidden());
    Choose(*page, 1000, 2);
    EXPECT_FALSE(page->GetDlgItem(1040)->isEnabled());
}

TEST_F(Pose4Page, CounterClearIsShownOnlyInTheProductionEdition)
{
    for (int production : {0, 1}) {
        SCOPED_TRACE(production);
        // The flag is set before each page is created; TearDown sets it back to 1 afterwards.
        theApp.m_bProductionEdition = production;
        ForgetPorts();
        CDialog_POSE4 p;
        p.Create();
        // The counter clear button 1202 is hidden only when the production flag is 0.
        EXPECT_EQ(p.GetDlgItem(1202)->isHidden(), production == 0);
    }
}

TEST_F(Pose4Page, SetRefusalsHoldWithTheBypassFlagAndOpenNothing)
{
    MakePage();
    // The bypass flag is turned on, yet each Set below must still be refused with exactly one box.
    theApp.m_bSkipValidation = 1;
    const struct {
        const char* name;
        std::function<void()> choose;
        QString text;
    } cases[] = {
        {"WiFi client at 0.0.0.0",
         [&] {
             Choose(*page, 1057, 1);
             page->IpCtrl(1222)->SetText("0.0.0.0");
             Type(*page, 1066, "9100");
         },
         "请设置Wifi IP地址！"},
        {"self-test speed 70000",
         [&] {
             Choose(*page, 1061, 1);
             Type(*page, 1060, "70000");
         },
         [] {
             // The expected text comes from SettingBatch itself, so the test follows the batch's
             // own wording for the self-test speed 70000, which it refuses.
             SettingBatch b;
             b.AddSettingSelfTestSpeed(70000);
             return b.failureText();
         }()},
        // Last: it leaves the Bluetooth block on.
        {"PIN of five",
         [&] {
             Choose(*page, 1042, 0);
             Choose(*page, 1047, 1);
             Type(*page, 1038, "12345");
         },
         "蓝牙密码长度应在1-4个字符之间！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clicking twice loads the defaults and clears them again, which also undoes whatever the
        // previous case chose.
        Click(*page, 1181);
        Click(*page, 1181); // everything back on "不设置"
        c.choose();
        // BoxRecorder is created just before the Set click, so it records only the boxes that this
        // click shows.
        BoxRecorder boxes;
        // 1030 is the Set button.
        Click(*page, 1030);
        ASSERT_EQ(boxes.Texts(), QStringList({c.text}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        EXPECT_EQ(page->m_port.SessionId(), 0u); // the port was never opened
    }
}
