// The pages ZB14 (QV-Z62) and POSA1IV: the POSA8 page with the buzzer and black mark, their own
// defaults, and POSA1IV's English labels.
#include "tests/pages/PageTestSupport.h"

#include "pages/pos/CDialog_PosA1IV.h"
#include "pages/pos/CDialog_ZB14.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// One row per page: make builds the page through its CDialog_PosA8 base, the strings are what
// Default Settings and Bluetooth on should produce, and fixture names the recorded bytes of a
// default Set.
struct PageCase {
    const char* name;
    std::function<std::unique_ptr<CDialog_PosA8>()> make;
    const char* manufacturer;
    const char* model;
    const char* btName;
    const char* fixture; // Default Settings, COM, locale 2052
};

const PageCase kPages[] = {
    {"ZB14", [] { return std::unique_ptr<CDialog_PosA8>(new CDialog_ZB14); }, "BRAXEN", "QV-Z62", "QV-Z62 BT Printer",
     "zb14_default_com_2052.hex"},
    {"POSA1IV", [] { return std::unique_ptr<CDialog_PosA8>(new CDialog_PosA1IV); }, "Verano", "POSA1",
     "POSA1 BT Printer", "posa1iv_default_com_2052.hex"},
};

// Timed fixture: COM3 is a pty with a FakePrinter at the other end, so a Set writes real bytes
// that the printer records.
class ZB14PosA1IVTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The device is registered in SetUp, before any page exists; Make then checks that COM3 is
        // the first port entry.
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
    }

    std::unique_ptr<CDialog_PosA8> Make(const PageCase& c)
    {
        ForgetPorts();
        std::unique_ptr<CDialog_PosA8> page = c.make();
        page->Create();
        EXPECT_EQ(page->ComboCtrl(1000)->itemText(0), "COM3");
        return page;
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
};

} // namespace

TEST_F(ZB14PosA1IVTimed, DefaultSettingsSetSendsTheGoldenBatch)
{
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        // The records are cleared for each page, so the second page's batch is compared on its
        // own.
        printer.ClearRecords();
        auto page = Make(c);
        BoxRecorder boxes;
        Click(*page, 1181);
        Click(*page, 1030);
        const QByteArray golden = ReadFixture(c.fixture);
        // Waits until the printer has as many bytes as the fixture holds, within the 2000 timeout,
        // so a short read shows up as a failed comparison.
        EXPECT_TRUE(printer.WaitForReceived(static_cast<int>(golden.size()), 2000));
        EXPECT_EQ(Hex(printer.Received()), Hex(golden));
        // A single box reports the finished Set.
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    }
}

TEST_F(ZB14PosA1IVTimed, DefaultSettingsShowTheModelsDefaults)
{
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        auto page = Make(c);
        // The buzzer and the black mark are settings of these models.
        for (int id : {1018, 1019}) {
            EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
            // The buzzer 1018 and black mark 1019 are shown and enabled on a fresh page, both on
            // item 0.
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        }
        // Four items: not set and three languages.
        EXPECT_EQ(page->ComboCtrl(1010)->count(), 4); // no "维语"
        EXPECT_EQ(page->ComboCtrl(1010)->findText("维语"), -1);

        Click(*page, 1181);
        EXPECT_EQ(page->EditCtrl(1027)->text(), c.manufacturer);
        EXPECT_EQ(page->EditCtrl(1028)->text(), c.model);
        EXPECT_EQ(page->ComboCtrl(1018)->currentText(), "错误允许");
        EXPECT_EQ(page->ComboCtrl(1019)->currentText(), "关");
        EXPECT_EQ(page->ComboCtrl(1010)->currentText(), "简体中文");
        // Right after a default load no control counts as changed.
        EXPECT_TRUE(page->m_changedCtrls.empty());

        // Marked red once changed from the model's default.
        ChooseText(*page, 1018, "禁止");
        // Choosing an item other than the model default marks 1018 as changed.
        EXPECT_TRUE(page->IsChanged(1018));
        EXPECT_TRUE(page->IsChosen(1018));

        ChooseText(*page, 1042, "开启");
        // On these pages the Bluetooth name lands in 1029 and the PIN in 1035, not in the POSE4
        // page's 1035 and 1038.
        EXPECT_EQ(page->EditCtrl(1029)->text(), c.btName);
        EXPECT_EQ(page->EditCtrl(1035)->text(), "5807");

        // The neutral edition has no manufacturer.
        theApp.m_bNeutralEdition = 1;
        Click(*page, 1181);
        Click(*page, 1181);
        // In the neutral edition 1043 stays on item 0 and the manufacturer text is empty.
        EXPECT_EQ(page->IndexOf(1043), 0);
        EXPECT_EQ(page->EditCtrl(1027)->text(), "");
        theApp.m_bNeutralEdition = 0;
    }
}

TEST_F(ZB14PosA1IVTimed, ChosenSettingsGoOutAsTheirItems)
{
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        auto page = Make(c);
        const struct {
            int id;
            const char* item;
            const char* bytes;
        } cases[] = {
            {1010, "英文", "1B 16 00"},
            {1010, "简体中文", "1B 16 01"},
            {1010, "繁体中文", "1B 16 02"},
            {1018, "禁止", "1B 1F 00"},
            {1018, "错误允许", "1B 1F 01"},
            {1019, "关", "1B 22 00"},
            {1019, "开", "1B 22 01"},
        };
        for (const auto& item : cases) {
            SCOPED_TRACE(item.item);
            Click(*page, 1181);
            Click(*page, 1181); // everything back on "不设置"
            ChooseText(*page, item.id, QString::fromUtf8(item.item));
            // Build turns a snapshot of the page's values into batch bytes without any port; an
            // empty optional means the batch was refused. For 英文 the batch is 1B 09, then 1B 16
            // 00, then the factory date item 1B 3C 03 34 30 33, then 1B 15.
            const std::optional<QByteArray> bytes = Build(*page, page->TakeSnapshot());
            ASSERT_TRUE(bytes);
            // The factory date goes out with every Set.
            EXPECT_EQ(Hex(*bytes), std::string("1B 09 ") + item.bytes + " 1B 3C 03 34 30 33 1B 15");
        }
    }
}

TEST_F(ZB14PosA1IVTimed, DeviceButtonsArePosA8s)
{
    auto page = Make(kPages[0]);
    // Picks the eighth item of 1211; clicking 1033 and then 1203 sends the two commands compared
    // below.
    ChooseText(*page, 1211, "第八张");
    Click(*page, 1033);
    Click(*page, 1203);
    EXPECT_TRUE(printer.WaitForReceived(10, 2000));
    EXPECT_EQ(Hex(printer.Received()), "1C 50 07 1D 28 41 02 00 00 02");
    // Once both commands have gone out, the port type reads PORT_NONE again.
    EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
}

TEST_F(ZB14PosA1IVTimed, PosA1IVHasEnglishLabelsWhereItsEnglishTemplateHasThem)
{
    // Locale(false, 1033) gives a non-Chinese UI on system locale 1033, which selects the English
    // template.
    const Locale english(false, 1033);
    CDialog_PosA1IV page;
    page.Create();
    const auto items = [&](int id) {
        QStringList out;
        for (int i = 0; i < page.ComboCtrl(id)->count(); ++i)
            out << page.ComboCtrl(id)->itemText(i);
        return out;
    };
    EXPECT_EQ(items(1010), QStringList({"Not Set", "English", "Simplified Chinese", "Traditional Chinese"}));
    EXPECT_EQ(items(1013), QStringList({"Not Set", "Low", "Medium", "High"}));
    EXPECT_EQ(items(1014), QStringList({"Not Set", "ESC/POS", "KXMP", "Others"}));
    EXPECT_EQ(items(1016), QStringList({"Not Set", "0D Invalid", " 0D Valid"}));
    EXPECT_EQ(items(1018), QStringList({"Not set", "Prohibited", "Error allowed"}));
    EXPECT_EQ(items(1019), QStringList({"Not Set", "OFF", "ON"}));
    EXPECT_EQ(items(1036), QStringList({"Not Set", "Forward", "Reverse"}));
    EXPECT_EQ(items(1042), QStringList({"on", "off"}));
    EXPECT_EQ(items(1041), QStringList({"not set", "no", "yes"}));
    EXPECT_EQ(items(1043), QStringList({"not set", "set"}));
    EXPECT_EQ(items(1211).first(), "1st");
    EXPECT_EQ(items(1211).last(), "8th");
    EXPECT_EQ(page.ButtonCtrl(1202)->text(), "Clear paper walk And Cut");
    EXPECT_EQ(page.ButtonCtrl(1229)->text(), "Get Praram");
    EXPECT_EQ(page.ButtonCtrl(1230)->text(), "Set");
    // Controls the English template lacks keep their Chinese labels; its dead ones are left out.
    EXPECT_EQ(items(1017).first(), "自动MAC");
    EXPECT_EQ(page.ButtonCtrl(1203)->text(), "打印自检");
    EXPECT_NE(page.EditCtrl(1039), nullptr);
    EXPECT_EQ(page.GetDlgItem(1239), nullptr);
    EXPECT_EQ(page.GetDlgItem(1231), nullptr);

    // The English font items carry the same texts, so the font item goes out the same.
    ChooseText(page, 1011, "9×17");
    ChooseText(page, 1010, "Traditional Chinese");
    Choose(page, 1045, 0);
    const std::optional<QByteArray> bytes = Build(page, page.TakeSnapshot());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Hex(*bytes), "1B 09 1B 16 02 1B 21 01 1B 15");

    // ZB14 has its Chinese template only.
    CDialog_ZB14 zb14;
    zb14.Create();
    EXPECT_EQ(zb14.ComboCtrl(1010)->itemText(1), "英文");
    EXPECT_EQ(zb14.ButtonCtrl(1229)->text(), "获取网口参数");
}
