// The pages built on POSE4: the customer page ZB36 (QV-Z68), without the take-paper settings, with
// its 3G group in use, the template's language and speed lists and the customer's texts; and the
// page of the POSE7/POSF3/POSF5/POSF6/POSF8 series, whose model combo changes the lists, the
// visible settings and the defaults, with a volume for the voice model.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosF3.h"
#include "pages/pos/CDialog_ZB36.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// ZB36's 3G group: the heartbeat, cloud-print and device-id switches and what each enables.
constexpr int kThreeGSwitches[] = {1049, 1053, 1022};
// Field order follows the switches: 1049 enables 2149, 1053 enables 1221 and 2150, and 1022
// enables 1058.
constexpr int kThreeGFields[] = {2149, 1221, 2150, 1058};

// POSF3's model combo and volume.
constexpr int kModel = 1059;
constexpr int kVolume = 1062;
// Index 5 of the model combo; the volume is shown and sent only on this model.
constexpr int kVoiceModel = 5; // "POSE7UEdvt"
// What model 2 hides: print width, paper width, paper near-end, voice and DHCP.
constexpr int kHiddenOnModel2[] = {1017, 1023, 1025, 1026, 1020};

// The control and its label are shown.
bool Shown(CModelPage& page, int id)
{
    // GetDlgItem and LabelOf must return non-null for id here; true only when both the control and
    // its label are visible.
    return !page.GetDlgItem(id)->isHidden() && !page.LabelOf(id)->isHidden();
}

// The page on a fake device tree with COM3 (a file) and one USB printer.
template <class Page>
class VariantPage : public PageTest {
protected:
    // Only the neutral-edition flag is reset here, because the ZB36 defaults test leaves it at 1.
    void TearDown() override
    {
        theApp.m_bNeutralEdition = 0;
        PageTest::TearDown();
    }

    std::unique_ptr<Page> Make()
    {
        // Devices go into the tree before Create so that the port combo lists them.
        PlugComFileAndUsb(tree);
        auto page = std::make_unique<Page>();
        page->Create();
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

// The page on COM3, a pty with the fake printer behind it.
template <class Page>
class VariantSetTimed : public PageTest {
protected:
    // The pty is registered before the page is created so that COM3 is its first port entry; the
    // ASSERT stops the test before its body if it is not.
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
        page = std::make_unique<Page>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->itemText(0), "COM3");
    }
    void TearDown() override
    {
        // The page is destroyed before the base teardown, while the tree and printer are still
        // alive.
        page.reset();
        PageTest::TearDown();
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<Page> page;
};

// TEST_F needs a plain class name, so each template use gets its own named fixture.
class ZB36Page : public VariantPage<CDialog_ZB36> {};
class ZB36SetTimed : public VariantSetTimed<CDialog_ZB36> {};
class PosF3Page : public VariantPage<CDialog_PosF3> {};
class PosF3SetTimed : public VariantSetTimed<CDialog_PosF3> {};

} // namespace

TEST_F(ZB36Page, TemplateHasNoTakePaperAndShowsThe3GGroup)
{
    auto page = Make();
    // 1062 and 1063, which the POSE4 page has, do not exist in this template.
    EXPECT_EQ(page->GetDlgItem(1062), nullptr);
    EXPECT_EQ(page->GetDlgItem(1063), nullptr);
    for (int id : kThreeGSwitches) {
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    }
    // Each field waits for its switch; the cloud address and port have their starting texts.
    for (int id : kThreeGFields) {
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->IpCtrl(1221)->Text(), "192.168.1.114");
    EXPECT_EQ(page->EditCtrl(2150)->text(), "10");
    // Each switch on item 1 enables only its own fields, in the pairing that kThreeGFields lists.
    Choose(*page, 1053, 1);
    EXPECT_TRUE(page->GetDlgItem(1221)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(2150)->isEnabled());
    Choose(*page, 1049, 1);
    EXPECT_TRUE(page->GetDlgItem(2149)->isEnabled());
    Choose(*page, 1022, 1);
    EXPECT_TRUE(page->GetDlgItem(1058)->isEnabled());

    // The model combo stays hidden; print width, paper width and DHCP are settings here, and the
    // paper near-end and voice combos stay as the template has them.
    EXPECT_TRUE(page->GetDlgItem(1059)->isHidden());
    EXPECT_FALSE(page->GetDlgItem(1059)->isEnabled());
    for (int id : {1017, 1023, 1020, 1025, 1026}) {
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_FALSE(page->LabelOf(id)->isHidden()) << id;
    }
}

TEST_F(ZB36Page, LanguageAndSpeedListsAreTheTemplatesInEveryLocale)
{
    for (const int lcid : {2052, 1033, 1028}) {
        SCOPED_TRACE(lcid);
        const Locale system(true, lcid);
        auto page = Make();
        const QStringList languages{"不设置", "英文", "简体中文", "繁体中文", "韩语"};
        // In this template the last speed item is spelled 250mm/, and the list is compared
        // exactly.
        const QStringList speeds{"不设置", "150mm/s", "200mm/s", "220mm/s", "250mm/"};
        EXPECT_EQ(ComboItems(*page, 1010), languages);
        EXPECT_EQ(ComboItems(*page, 1037), speeds);
        // Loading the defaults does not rebuild either list.
        Click(*page, 1181);
        EXPECT_EQ(ComboItems(*page, 1010), languages);
        EXPECT_EQ(ComboItems(*page, 1037), speeds);
        // The language default follows the system locale and indexes that list.
        EXPECT_EQ(page->IndexOf(1010), lcid == 1033 ? 1 : lcid == 1028 ? 3 : 2);
    }
}

TEST_F(ZB36Page, DefaultSettingsLoadTheCustomersDefaults)
{
    auto page = Make();
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1027)->text(), "BRAXEN");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "QV-Z68");
    EXPECT_EQ(page->ComboCtrl(1037)->currentText(), "200mm/s");
    EXPECT_EQ(page->ComboCtrl(1017)->currentText(), "72mm/576Dot");
    EXPECT_EQ(page->ComboCtrl(1023)->currentText(), "80票据纸");
    EXPECT_EQ(page->ComboCtrl(1010)->currentText(), "简体中文");
    EXPECT_EQ(page->IndexOf(1045), 1); // the factory date goes out with every Set
    for (int id : kThreeGSwitches)
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    // Right after the default load no control counts as changed.
    EXPECT_TRUE(page->m_changedCtrls.empty());

    ChooseText(*page, 1037, "250mm/");
    // 250mm/ differs from the default 200mm/s, so 1037 is marked changed and drawn red.
    EXPECT_TRUE(page->IsChanged(1037));
    EXPECT_TRUE(Red(page->GetDlgItem(1037)));

    // Bluetooth on: the customer's name, the shipped PIN and class; the switches stay where the
    // operator left them.
    ChooseText(*page, 1042, "开启");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "QV-Z68 BT Printer");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "5807");
    EXPECT_EQ(page->EditCtrl(1039)->text(), "602469");
    for (int id : {1041, 1046, 1047, 1048})
        EXPECT_EQ(page->IndexOf(id), 0) << id;

    // Without Default Settings the customer's texts and the model's defaults are gone.
    Click(*page, 1181);
    // Turning the defaults off clears both texts and puts the four combos that held model defaults
    // back on item 0.
    EXPECT_EQ(page->EditCtrl(1027)->text(), "");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    for (int id : {1017, 1023, 1037, 1010})
        EXPECT_EQ(page->IndexOf(id), 0) << id;

    // The neutral edition has no manufacturer.
    theApp.m_bNeutralEdition = 1;
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1043), 0);
    EXPECT_EQ(page->EditCtrl(1027)->text(), "");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "QV-Z68");
}

TEST_F(ZB36Page, ChosenSettingsGoOutAsTheirItems)
{
    auto page = Make();
    // items is the hex between the envelope's 1B 09 and 1B 15, and fromHex skips the spaces. Speed
    // is item index minus one: 250mm/ at index 4 gives 1B1E03, and 150mm/s at index 1 gives
    // 1B1E00.
    const struct {
        const char* name;
        std::function<void(CDialog_ZB36&)> choose;
        const char* items; // between 1B 09 and 1B 15 (no factory date)
    } cases[] = {
        {"speed as the template spells it", [](CDialog_ZB36& p) { ChooseText(p, 1037, "250mm/"); }, "1B1E03"},
        {"speed 150 mm/s", [](CDialog_ZB36& p) { ChooseText(p, 1037, "150mm/s"); }, "1B1E00"},
        {"Korean", [](CDialog_ZB36& p) { ChooseText(p, 1010, "韩语"); }, "1B1604"},
        {"paper width 58 mm", [](CDialog_ZB36& p) { ChooseText(p, 1023, "58票据纸"); }, "1B2002"},
        {"print width and paper width, the paper width last",
         [](CDialog_ZB36& p) {
             // Both widths share the 1B 20 item: print width 64mm/512Dot gives 1B2001 and paper
             // width 80 gives 1B2000. The paper width goes out last even though it is chosen
             // first.
             ChooseText(p, 1023, "80票据纸");
             ChooseText(p, 1017, "64mm/512Dot");
         },
         "1B2001 1B2000"},
        {"heartbeat",
         [](CDialog_ZB36& p) {
             Choose(p, 1049, 1);
             // 255 goes out as the single byte FF after 1B 29.
             Type(p, 2149, "255");
         },
         "1B29FF"},
        {"cloud server with the starting port text",
         [](CDialog_ZB36& p) {
             Choose(p, 1053, 1);
             p.IpCtrl(1221)->SetText("10.1.2.3");
         },
         "1B310A010203000A"},
        {"cloud server port 9100",
         [](CDialog_ZB36& p) {
             Choose(p, 1053, 1);
             p.IpCtrl(1221)->SetText("192.168.1.114");
             Type(p, 2150, "9100");
         },
         "1B31C0A80172238C"},
        {"device id",
         [](CDialog_ZB36& p) {
             Choose(p, 1022, 1);
             // 123456789 is 0x075BCD15, sent as four bytes with the high byte first.
             Type(p, 1058, "123456789");
         },
         "1B30075BCD15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(*page, 1181);
        Click(*page, 1181); // everything back on "不设置"
        // 1045 on item 0 keeps the factory date out of every case.
        Choose(*page, 1045, 0);
        c.choose(*page);
        // None of these inputs fails the check, so the Build below has bytes to compare.
        EXPECT_EQ(page->ValidateSettingInputs(page->TakeSnapshot()).always, "");
        const std::optional<QByteArray> bytes = Build(*page, page->TakeSnapshot());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Hex(*bytes), Hex(Envelope(QByteArray::fromHex(c.items))));
    }
}

TEST_F(ZB36Page, The3GInputsAreCheckedWhateverTheBypassFlag)
{
    // The bypass flag is on from the start, yet each bad 3G input must appear in always, and
    // nothing in collected.
    ASSERT_EQ(theApp.m_bSkipValidation.load(), 1);
    auto page = Make();
    const QString heartbeat = "云打印的时间间隔设置失败！小于255秒！";
    const QString cloud = "设置云打印机IP地址和端口失败！";
    const QString deviceId = "云打印机设备ID为1-9位数字！";
    const struct {
        const char* name;
        int switchId;
        int edit;
        const char* text;
        QString message;
    } cases[] = {
        {"heartbeat 300", 1049, 2149, "300", heartbeat},
        {"heartbeat empty", 1049, 2149, "", heartbeat},
        {"cloud port empty", 1053, 2150, "", cloud},
        {"device id of 10 digits", 1022, 1058, "1234567890", deviceId},
        {"device id with a letter", 1022, 1058, "12a", deviceId},
        {"device id empty", 1022, 1058, "", deviceId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(*page, 1181);
        Click(*page, 1181);
        Choose(*page, c.switchId, 1);
        Type(*page, c.edit, QString::fromUtf8(c.text));
        const CModelPage::InputCheck check = page->ValidateSettingInputs(page->TakeSnapshot());
        EXPECT_EQ(check.always, c.message);
        EXPECT_EQ(check.collected, "");
    }
}

TEST_F(ZB36Page, A3GAddressWithFirstFieldZeroFailsTheBuild)
{
    auto page = Make();
    Choose(*page, 1053, 1);
    page->IpCtrl(1221)->SetText("0.0.0.0");
    QString why;
    EXPECT_FALSE(Build(*page, page->TakeSnapshot(), &why));
    EXPECT_EQ(why, "请设置3G IP地址！\r\n");
    // Switched off, the address is not read.
    Choose(*page, 1053, 0);
    // With 1053 off the same address is ignored and the build goes through.
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()));
}

TEST_F(ZB36SetTimed, DefaultSettingsOverComSendTheGoldenBatch)
{
    BoxRecorder boxes;
    Click(*page, 1181);
    Click(*page, 1030);
    // One default Set over COM must match the recorded fixture byte for byte.
    ExpectReceived(printer, ReadFixture("zb36_default_com_2052.hex"));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    ExpectIdle(*page);
}

TEST_F(ZB36SetTimed, RefusedSetsSendNothing)
{
    // All three cases share one printer, so the check after the loop shows that none of them wrote
    // a byte.
    const struct {
        const char* name;
        std::function<void(CDialog_ZB36&)> choose;
        QString message;
    } cases[] = {
        {"3G address 0.0.0.0",
         [](CDialog_ZB36& p) {
             Choose(p, 1053, 1);
             p.IpCtrl(1221)->SetText("0.0.0.0");
         },
         "请设置3G IP地址！\r\n"},
        {"self-test speed beyond two bytes",
         [](CDialog_ZB36& p) {
             Choose(p, 1061, 1);
             Type(p, 1060, "70000");
         },
         [] {
             SettingBatch refused;
             refused.AddSettingSelfTestSpeed(70000);
             return refused.failureText();
         }()},
        {"heartbeat 300",
         [](CDialog_ZB36& p) {
             Choose(p, 1049, 1);
             Type(p, 2149, "300");
         },
         "云打印的时间间隔设置失败！小于255秒！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(*page, 1181);
        Click(*page, 1181);
        c.choose(*page);
        BoxRecorder boxes;
        Click(*page, 1030);
        // The self-test text is computed, so this guards against comparing against an empty
        // message.
        EXPECT_FALSE(c.message.isEmpty());
        EXPECT_EQ(boxes.Texts(), QStringList({c.message}));
        ExpectIdle(*page);
    }
    ExpectReceived(printer, {});
}

TEST_F(PosF3Page, FreshPageIsOnTheFirstModelWithTheTemplatesLists)
{
    auto page = Make();
    // Nine models, and the fresh page sits on the first one.
    EXPECT_EQ(ComboItems(*page, kModel),
              QStringList({"POSF3US/POSF5US", "POSF3E/POSF5E", "POSF3USd/POSF5USd", "POSF3UEd/POSF5UEd",
                           "POSF6UEd/POSF8UEd", "POSE7UEdvt", "POSE7UBTMM", "POSE7UEd", "POSE7Ed"}));
    EXPECT_EQ(page->IndexOf(kModel), 0);
    EXPECT_TRUE(Shown(*page, kModel));
    EXPECT_TRUE(page->GetDlgItem(kModel)->isEnabled());

    // Until the operator changes the model the lists are the template's.
    EXPECT_EQ(ComboItems(*page, 1010), QStringList({"不设置", "英文", "简体中文", "繁体中文", "韩语"}));
    EXPECT_EQ(ComboItems(*page, 1037), QStringList({"不设置", "150mm/s", "200mm/s", "220mm/s", "250mm/"}));
    EXPECT_EQ(ComboItems(*page, 1017), QStringList({"不设置", "72mm/576Dot", "64mm/512Dot", "48mm/384Dot"}));

    // Model 0 has no DHCP; the paper width, hidden in the template, is shown on "不设置".
    EXPECT_FALSE(Shown(*page, 1020));
    EXPECT_TRUE(Shown(*page, 1023));
    EXPECT_EQ(page->IndexOf(1023), 0);
    for (int id : {1017, 1025, 1026})
        EXPECT_TRUE(Shown(*page, id)) << id;
    EXPECT_FALSE(Shown(*page, kVolume));
    // The volume 1062 exists but is hidden on model 0, and 1063 is absent from this template.
    EXPECT_EQ(page->GetDlgItem(1063), nullptr);
    for (int id : {1049, 1053, 1022}) {
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
}

TEST_F(PosF3Page, EachModelHasItsListsVisibilityAndTexts)
{
    // Models 0 and 1 use the fast list, which ends in 250mm/s spelled in full, while models 2 to 8
    // use the slow list; in every case the language list has Korean unless korean is false.
    const QStringList slowSpeeds{"不设置", "140mm/s", "160mm/s", "180mm/s", "200mm/s"};
    const QStringList fastSpeeds{"不设置", "150mm/s", "200mm/s", "220mm/s", "250mm/s"};
    const struct {
        int model;
        const char* modelText;
        const char* btName;
        bool korean;
        bool slow;
        bool dhcp;
        bool printSettings; // print width, paper width, paper near-end, voice
        bool volume;
    } cases[] = {
        {0, "POSF3/POSF5", "POSF3 BT Printer", true, false, false, true, false},
        {1, "POSF3/POSF5", "POSF3 BT Printer", true, false, true, true, false},
        {2, "POSF3d/POSF5d", "POSF3 BT Printer", false, true, false, false, false},
        {3, "POSF3d/POSF5d", "POSF3 BT Printer", true, true, true, true, false},
        {4, "POSF6/POSF8", "POSF6/8 BT Printer", true, true, true, true, false},
        {5, "POSE7", "POSE7 BT Printer", true, true, true, true, true},
        {6, "POSE7", "POSE7 BT Printer", true, true, true, true, false},
        {7, "POSE7", "POSE7 BT Printer", true, true, true, true, false},
        {8, "POSE7", "POSE7 BT Printer", true, true, true, true, false},
    };
    auto page = Make();
    // Default Settings is on before the loop, so each model change loads that model's defaults
    // again.
    Click(*page, 1181);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Choose(*page, kModel, c.model);
        QStringList languages{"不设置", "英文", "简体中文", "繁体中文"};
        if (c.korean)
            languages << "韩语";
        EXPECT_EQ(ComboItems(*page, 1010), languages);
        EXPECT_EQ(ComboItems(*page, 1037), c.slow ? slowSpeeds : fastSpeeds);
        EXPECT_EQ(Shown(*page, 1020), c.dhcp);
        for (int id : {1017, 1023, 1025, 1026})
            EXPECT_EQ(Shown(*page, id), c.printSettings) << id;
        EXPECT_EQ(Shown(*page, kVolume), c.volume);

        // Default Settings is checked: the model's defaults are loaded again.
        EXPECT_EQ(page->EditCtrl(1028)->text(), c.modelText);
        EXPECT_EQ(page->ComboCtrl(1037)->currentText(), c.slow ? "160mm/s" : "200mm/s");
        EXPECT_EQ(page->ComboCtrl(1010)->currentText(), "简体中文");
        // Model 2 hides print width, so its default stays on 不设置.
        EXPECT_EQ(page->ComboCtrl(1017)->currentText(), c.model == 2 ? "不设置" : "72mm/576Dot");
        EXPECT_EQ(page->IndexOf(1023), 0);
        // From model 5 on, the voice default is 关.
        EXPECT_EQ(page->ComboCtrl(1026)->currentText(), c.model >= 5 ? "关" : "不设置");
        EXPECT_TRUE(page->m_changedCtrls.empty());

        // Bluetooth on: the model's name (18 characters for POSF6/8, within the 1-20 limit).
        ChooseText(*page, 1042, "开启");
        EXPECT_EQ(page->EditCtrl(1035)->text(), c.btName);
        // 1046 on item 1 enables the name text, so the check below also covers the name's length.
        Choose(*page, 1046, 1);
        const CModelPage::InputCheck check = page->ValidateSettingInputs(page->TakeSnapshot());
        EXPECT_EQ(check.always + check.collected, "");
        // Bluetooth is turned off so the next model starts from the same state.
        ChooseText(*page, 1042, "关闭");
    }
}

TEST_F(PosF3Page, ModelListsFollowTheSystemLocale)
{
    const struct {
        int lcid;
        QStringList languages;
        const char* notSet;
    } cases[] = {
        {1033, {"Not Set", "English", "Simplified Chinese", "Traditional Chinese", "Korean"}, "Not Set"},
        {1028, {"不設置", "英文", "簡體中文", "繁體中文", "韓語"}, "不設置"},
        {2052, {"不设置", "英文", "简体中文", "繁体中文", "韩语"}, "不设置"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        // The texts follow the system locale, not the UI language.
        const Locale system(true, c.lcid);
        auto page = Make();
        // Model 3 takes the slow list, and its texts come from the system locale.
        Choose(*page, kModel, 3);
        EXPECT_EQ(ComboItems(*page, 1010), c.languages);
        EXPECT_EQ(ComboItems(*page, 1037), QStringList({c.notSet, "140mm/s", "160mm/s", "180mm/s", "200mm/s"}));
    }
}

TEST_F(PosF3Page, ModelChangeWithoutDefaultSettingsResetsOnlyTheLists)
{
    auto page = Make();
    ChooseText(*page, 1010, "英文");
    ChooseText(*page, 1037, "220mm/s");
    ChooseText(*page, 1013, "高");
    ChooseText(*page, 1017, "48mm/384Dot");
    // Without Default Settings a model change rebuilds only the language and speed lists and puts
    // both on item 0; other choices stay and the model text stays empty.
    Choose(*page, kModel, 4);
    EXPECT_EQ(page->IndexOf(1010), 0);
    EXPECT_EQ(page->IndexOf(1037), 0);
    EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "高");
    EXPECT_EQ(page->ComboCtrl(1017)->currentText(), "48mm/384Dot");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    EXPECT_FALSE(page->IsChecked(1181));
}

TEST_F(PosF3Page, VolumeFollowsTheVoiceOnTheVoiceModel)
{
    auto page = Make();
    Click(*page, 1181);
    Choose(*page, kModel, kVoiceModel);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSE7");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "POSE7 BT Printer"); // written while Bluetooth is off
    EXPECT_TRUE(Shown(*page, kVolume));
    EXPECT_EQ(page->ComboCtrl(kVolume)->currentText(), "10");
    // The volume default is 10, and the volume is disabled while the voice is 关.
    EXPECT_FALSE(page->GetDlgItem(kVolume)->isEnabled());
    EXPECT_EQ(page->ComboCtrl(1026)->currentText(), "关");

    // Default voice "关": the voice goes out, the volume does not.
    Choose(*page, 1045, 0);
    // value_or("") turns a refused build into empty bytes, so find simply fails. 1B 6F 00 is
    // followed directly by 1B 1B, so no 1B 6B volume item sits between them.
    EXPECT_NE(Hex(Build(*page, page->TakeSnapshot()).value_or("")).find("1B 6F 00 1B 1B"), std::string::npos);

    ChooseText(*page, 1026, "开");
    EXPECT_TRUE(page->GetDlgItem(kVolume)->isEnabled());
    EXPECT_TRUE(page->IsChanged(1026));
    // Volume 15 goes out as 0F, so the batch carries 1B 6F 01 and then 1B 6B 0F.
    ChooseText(*page, kVolume, "15");
    EXPECT_TRUE(page->IsChanged(kVolume));
    EXPECT_NE(Hex(Build(*page, page->TakeSnapshot()).value_or("")).find("1B 6F 01 1B 6B 0F 1B 1B"),
              std::string::npos);
    ChooseText(*page, 1026, "关");
    EXPECT_FALSE(page->GetDlgItem(kVolume)->isEnabled());
}

TEST_F(PosF3Page, BatchItemsOfThisPage)
{
    CDialog_PosF3 page; // the batch needs no window
    // Each Snapshot holds a port type and control-to-index pairs. Volume index n goes out as n
    // minus 1, so 16 gives 0F and 1 gives 00; index 0 sends no volume, and a volume goes out only
    // on model 5 with voice item 2.
    ExpectItems(page, {
        {"print width 48 mm", Snapshot(PORT_USB, {{1017, 3}}), "1B2002"},
        {"Korean", Snapshot(PORT_USB, {{1010, 4}}), "1B1604"},
        {"voice on, volume 0", Snapshot(PORT_USB, {{kModel, 5}, {1026, 2}, {kVolume, 1}}), "1B6F01 1B6B00"},
        {"voice on, volume 15", Snapshot(PORT_USB, {{kModel, 5}, {1026, 2}, {kVolume, 16}}), "1B6F01 1B6B0F"},
        {"volume not set", Snapshot(PORT_USB, {{kModel, 5}, {1026, 2}, {kVolume, 0}}), "1B6F01"},
        {"voice off", Snapshot(PORT_USB, {{kModel, 5}, {1026, 1}, {kVolume, 11}}), "1B6F00"},
        {"volume on another model", Snapshot(PORT_USB, {{kModel, 4}, {1026, 2}, {kVolume, 11}}), "1B6F01"},
        // The volume comes after the voice, before the Bluetooth items.
        {"voice, volume and Bluetooth auth",
         Snapshot(PORT_USB, {{kModel, 5}, {1026, 2}, {kVolume, 3}, {1041, 2}}), "1B6F01 1B6B02 1B2701"},
    });
}

TEST_F(PosF3Page, Model2SendsNoneOfItsHiddenSettingsAfterADefaultLoad)
{
    auto page = Make();
    Click(*page, 1181);
    Choose(*page, kModel, 2);
    for (int id : kHiddenOnModel2)
        EXPECT_FALSE(Shown(*page, id)) << id;
    Choose(*page, 1045, 0);
    const std::optional<QByteArray> bytes = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(bytes);
    const std::string hex = Hex(*bytes);
    // None of these four item prefixes may appear, even though the defaults were loaded before the
    // switch to model 2.
    for (const char* item : {"1B 20", "1B 35", "1B 6F", "1B 64"})
        EXPECT_EQ(hex.find(item), std::string::npos) << item;
    EXPECT_NE(hex.find("1B 1E 01"), std::string::npos); // "160mm/s"
}

TEST_F(PosF3SetTimed, DefaultSettingsOverComSendTheGoldenBatches)
{
    BoxRecorder boxes;
    Click(*page, 1181);
    Click(*page, 1030);
    ExpectReceived(printer, ReadFixture("posf3_default_com_2052.hex"));

    // The records are cleared so the second batch is compared on its own, while the boxes collect
    // the reports of both Sets.
    printer.ClearRecords();
    Choose(*page, kModel, kVoiceModel);
    ChooseText(*page, 1026, "开");
    Click(*page, 1030);
    ExpectReceived(printer, ReadFixture("posf3_e7uedvt_voice_com_2052.hex"));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！", "设置完成！"}));
    ExpectIdle(*page);
}
