// The POSQ6 and POSQ7 pages driven by control id: the state InitOrDefault gives them, the parallel
// base address that an LPT entry opens for good, the Enter key, the English labels and POSQ7's
// serial-number steps.
#include "tests/pages/PageTestSupport.h"

#include "pages/pos/CDialog_PosQ6.h"
#include "pages/pos/CDialog_PosQ7.h"
#include "tests/support/DeviceFixture.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

constexpr int kMacEdits[] = {1050, 1051, 1052, 1054, 1055, 1056};

class PosQ6Page : public PageTest {
protected:
    void TearDown() override
    {
        theApp.m_bProductionEdition = 1;
        PageTest::TearDown();
    }

    // COM3 (a file), LPT1 (a file) and one USB printer: entries COM3, LPT1, USB1, NET.
    void PlugPorts()
    {
        QFile lpt(tree.ScratchPath("lpt1-target"));
        ASSERT_TRUE(lpt.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice("lpt1", lpt.fileName()));
        PlugComFileAndUsb(tree);
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

TEST_F(PosQ6Page, InitialStateOfBothPages)
{
    PlugPorts();
    CDialog_PosQ6 q6;
    CDialog_PosQ7 q7;
    const struct {
        const char* name;
        CModelPage& page;
        int macMode;
        bool lptBaseShown;
        int selfTest;
    } cases[] = {
        {"POSQ6", q6, 1021, true, 1204},
        {"POSQ7", q7, 1024, false, 1209},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModelPage& page = c.page;
        page.Create();
        ASSERT_EQ(ComboItems(page, 1000), QStringList({"COM3", "LPT1", "USB1", "NET"}));
        // The PC side: "9600", "NONE", "8" and flow control "NONE".
        EXPECT_EQ(page.ComboCtrl(1001)->currentText(), "9600");
        for (int id : {1002, 1004})
            EXPECT_EQ(page.ComboCtrl(id)->currentText(), "NONE") << id;
        EXPECT_EQ(page.ComboCtrl(1003)->currentText(), "8");
        // Panel values; the base address reads "0" and waits for an LPT entry.
        EXPECT_EQ(page.EditCtrl(1076)->text(), "20");
        EXPECT_EQ(page.EditCtrl(CDialog_PosQ6::kDelay)->text(), "15");
        EXPECT_EQ(page.EditCtrl(1040)->text(), "0");
        EXPECT_FALSE(page.GetDlgItem(1040)->isEnabled());
        EXPECT_EQ(page.GetDlgItem(1040)->isHidden(), !c.lptBaseShown);
        // The MAC mode "自动MAC" with the edits of two characters.
        EXPECT_EQ(page.IndexOf(c.macMode), 0);
        for (int id : kMacEdits)
            EXPECT_EQ(page.EditCtrl(id)->maxLength(), 2) << id;
        // Without Default Settings only the factory date is on; Bluetooth is off.
        for (int id : {1005, 1010, 1017, 1020, 1029, 1037, 1214, 1043, 1044})
            EXPECT_EQ(page.IndexOf(id), 0) << id;
        EXPECT_EQ(page.IndexOf(1045), 1);
        EXPECT_EQ(page.IndexOf(1042), 1);
        // The automation panel: the four kinds, the delay and the download box; Start built for
        // the page's form, Stop until a run starts.
        for (int id : {1290, 1291, 1292, 1293, 2149, 1324})
            EXPECT_FALSE(page.GetDlgItem(id)->isHidden()) << id;
        EXPECT_TRUE(page.GetDlgItem(2123)->isEnabled());
        EXPECT_FALSE(page.GetDlgItem(2118)->isEnabled());
        EXPECT_NE(page.GetDlgItem(c.selfTest), nullptr);
        // No send-file panel, no frame self-test.
        for (int id : {1049, 1203, 1210})
            EXPECT_EQ(page.GetDlgItem(id), nullptr) << id;
    }
    // POSQ7's two buzzer values; POSQ6's four.
    EXPECT_EQ(ComboItems(q7, 1018), QStringList({"不设置", "禁止", "错误允许"}));
    EXPECT_EQ(ComboItems(q6, 1018).size(), 5);
}

TEST_F(PosQ6Page, DefaultSettingsLoadTheModelDefaults)
{
    PlugPorts();
    CDialog_PosQ7 page;
    page.Create();
    Click(page, 1181);
    const struct {
        int id;
        const char* text;
    } expected[] = {
        {1005, "9600"}, {1006, "NONE"}, {1007, "8"},       {1008, "RTS/CTS"},    {1009, "打印\"?\""},
        {1037, "200mm/s"}, {1029, "开"}, {1020, "不设置"},  {1017, "72mm/576Dot"}, {1018, "禁止"},
        {1021, "来单检测开"}, {1022, "吉瑞普"}, {1023, "80票据纸"}, {1010, "简体中文"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(page.ComboCtrl(e.id)->currentText(), QString::fromUtf8(e.text)) << e.id;
    EXPECT_EQ(page.EditCtrl(1027)->text(), "Verano");
    EXPECT_EQ(page.EditCtrl(1028)->text(), "POSQ2");
    // Bluetooth on: the page's name, PIN and class.
    Choose(page, 1042, 0);
    EXPECT_EQ(page.EditCtrl(1035)->text(), "KCAL4 OC Yaazfcm");
    EXPECT_EQ(page.EditCtrl(1038)->text(), "5807");
    EXPECT_EQ(page.EditCtrl(1039)->text(), "602469");
}

TEST_F(PosQ6Page, LptEntryEnablesTheBaseAddressForGood)
{
    PlugPorts();
    CDialog_PosQ6 q6;
    CDialog_PosQ7 q7;
    for (CModelPage* page : {static_cast<CModelPage*>(&q6), static_cast<CModelPage*>(&q7)}) {
        page->Create();
        const bool hidden = page->GetDlgItem(1040)->isHidden();
        Choose(*page, 1000, 1);
        ASSERT_EQ(page->SelectedPortKind(), PORT_LPT);
        EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled());
        for (int entry : {0, 2, 3, 1, 0}) {
            Choose(*page, 1000, entry);
            EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled()) << entry;
            EXPECT_EQ(page->GetDlgItem(1040)->isHidden(), hidden);
        }
    }
    EXPECT_FALSE(q6.GetDlgItem(1040)->isHidden());
    EXPECT_TRUE(q7.GetDlgItem(1040)->isHidden());
}

TEST_F(PosQ6Page, CounterClearIsShownOnlyInTheProductionEdition)
{
    for (int production : {0, 1}) {
        SCOPED_TRACE(production);
        theApp.m_bProductionEdition = production;
        ForgetPorts();
        CDialog_PosQ6 p;
        p.Create();
        EXPECT_EQ(p.GetDlgItem(1202)->isHidden(), production == 0);
    }
}

TEST_F(PosQ6Page, EnterSetsTheAutomationFlagWithoutABox)
{
    CDialog_PosQ6 q6;
    CDialog_PosQ7 q7;
    for (CModelPage* page : {static_cast<CModelPage*>(&q6), static_cast<CModelPage*>(&q7)}) {
        page->Create();
        BoxRecorder boxes;
        page->OnEnterKeyPress();
        page->OnEnterKeyRelease();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(page->EnterPressed(), 1);
    }
}

TEST_F(PosQ6Page, EnglishUiHasTheEnglishTemplatesLabelsAndEveryChineseControl)
{
    const Locale english(false, 1033);
    CDialog_PosQ6 page;
    page.Create();
    EXPECT_EQ(page.LabelOf(1017)->text(), "Print Width:");
    EXPECT_EQ(page.LabelOf(1029)->text(), "Cutter Enable:");
    EXPECT_EQ(page.LabelOf(1214)->text(), "RePrint After Lack Paper:");
    EXPECT_EQ(ComboItems(page, 1037), QStringList({"Not Set", "150mm/s", "200mm/s", "220mm/s", "250mm/"}));
    EXPECT_EQ(ComboItems(page, 1029), QStringList({"Not Set", "OFF", "ON"}));
    EXPECT_EQ(page.ButtonCtrl(1202)->text(), "Clear Walk Paper Distance,Cutter Number");
    // The controls the English template lacks keep their Chinese labels.
    EXPECT_EQ(page.LabelOf(1020)->text(), "DHCP设置:");
    EXPECT_EQ(page.ButtonCtrl(1204)->text(), "打印自检");
    EXPECT_EQ(page.ButtonCtrl(1182)->text(), "接口测试");
    // Its own button and label are left out.
    EXPECT_EQ(page.GetDlgItem(1231), nullptr);
    EXPECT_EQ(page.GetDlgItem(1239), nullptr);

    // POSQ7 has no English template.
    CDialog_PosQ7 q7;
    q7.Create();
    EXPECT_EQ(q7.LabelOf(1017)->text(), "打印宽度:");
}

TEST_F(PosQ6Page, SerialNumberStepsUpAndDown)
{
    const struct {
        const char* from;
        const char* up;
    } upCases[] = {{"0129", "0130"}, {"999", "1000"}, {"A9", "B0"}, {"", ""}, {"SN0009", "SN0010"}, {"9", "10"}};
    for (const auto& c : upCases)
        EXPECT_EQ(CDialog_PosQ7::Incremented(c.from), c.up) << c.from;
    const struct {
        const char* from;
        const char* down;
    } downCases[] = {{"0130", "0129"}, {"100", "099"}, {"000", "000"}, {"", ""}, {"B0", "A9"}, {"B00", "A99"}};
    for (const auto& c : downCases)
        EXPECT_EQ(CDialog_PosQ7::Decremented(c.from), c.down) << c.from;

    // The buttons step the edit.
    CDialog_PosQ7 page;
    page.Create();
    Type(page, CDialog_PosQ7::kSerialNumber, "999");
    Click(page, CDialog_PosQ7::kPlus);
    EXPECT_EQ(page.EditCtrl(CDialog_PosQ7::kSerialNumber)->text(), "1000");
    Type(page, CDialog_PosQ7::kSerialNumber, "000");
    Click(page, CDialog_PosQ7::kMinus);
    EXPECT_EQ(page.EditCtrl(CDialog_PosQ7::kSerialNumber)->text(), "000");
}

TEST_F(PosQ6Page, StepUpAndStepDownExcludeEachOther)
{
    CDialog_PosQ7 page;
    page.Create();
    const int up = CDialog_PosQ7::kStepUp;
    const int down = CDialog_PosQ7::kStepDown;
    Click(page, up);
    EXPECT_TRUE(page.IsChecked(up));
    Click(page, down);
    EXPECT_TRUE(page.IsChecked(down));
    EXPECT_FALSE(page.IsChecked(up));
    Click(page, up);
    EXPECT_TRUE(page.IsChecked(up));
    EXPECT_FALSE(page.IsChecked(down));
    // A click on the checked box unchecks it and leaves the other unchecked.
    Click(page, up);
    EXPECT_FALSE(page.IsChecked(up));
    EXPECT_FALSE(page.IsChecked(down));
}
