// The F64 page: its batch (snapshot in, bytes out, a golden transcript) with the greyed rows driven
// through the snapshot, its input checks with the RF-address length that stops a Set whatever the
// bypass flag says, its layouts under both languages, and the Set and print test against a fake
// printer behind a pty presented as COM3.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_receipt/CDialog_PortableF64.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

using Page = CDialog_PortableF64;
// Id of the RF-address switch, which is greyed on this page.
constexpr int kRfSwitch = Page::kRfSwitch;

// A snapshot with the RF address on and the four edits as given.
PageState WithRf(PageState s, std::initializer_list<const char*> edits)
{
    // Turns the switch on, then fills Page::kRfEdits in order from edits, leaving empty any edit
    // that has no value. For example, {"1"} gives "1", "", "", "".
    s[kRfSwitch].index = 1;
    auto text = edits.begin();
    for (int id : Page::kRfEdits)
        s[id].text = QString::fromUtf8(text != edits.end() ? *text++ : "");
    return s;
}

// Has no members: the page is built without a window and driven through snapshots.
class PortableF64Batch : public PageTest {};

class PortableF64Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // USB is plugged in too, yet Make expects COM3 alone, so this page lists serial ports
        // only.
        PlugComFileAndUsb(tree);
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    void Make()
    {
        page = MakeCreatedPage<Page>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3"})); // serial ports only
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<Page> page;
};

} // namespace

// --- The batch ---

TEST_F(PortableF64Batch, DefaultSettingsGiveTheGoldenBatch)
{
    // A single entry with no port kind given; the golden file is the COM transcript for 2052.
    const QByteArray batch = DefaultSettingsBatch<Page>({.lcid = 2052, .entry = 0, .entries = 1});
    EXPECT_EQ(Hex(batch), Hex(ReadFixture("portablef64_default_com_2052.hex")));
}

TEST_F(PortableF64Batch, EachSettingGoesOutAsItsItem)
{
    Page page; // the batch needs no window
    // Language 3 with the code page greyed sends only 1B1602 and no code-page item.
    PageState traditional = Snapshot(PORT_COM, {{1010, 3}, {1015, 5}});
    traditional[1015].enabled = false;
    PageState date = Snapshot(PORT_COM, {{Page::kDateSwitch, 1}});
    date[1275].date = QDate(2024, 12, 1);
    // For the black mark, index 1 sends 00 and index 3 sends 02. The font follows the text: 8×16
    // sends 04 and 6×12 sends 03. The RF row joins the four pairs into four bytes, and lower case
    // yields the same bytes as upper case. In the wire-order row, the items come out in the page's
    // fixed order, whatever order the snapshot lists them in.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"black-mark position 左边", Snapshot(PORT_COM, {{Page::kBlackMarkPosition, 1}}), "1B7800"},
        {"black-mark position 左右同时", Snapshot(PORT_COM, {{Page::kBlackMarkPosition, 3}}), "1B7802"},
        {"font 8×16(16×16)", Snapshot(PORT_COM, {{1011, 2}}, {{1011, "8×16(16×16)"}}), "1B2104"},
        {"font 6×12(12×12)", Snapshot(PORT_COM, {{1011, 1}}, {{1011, "6×12(12×12)"}}), "1B2103"},
        {"繁体中文 with the code page greyed", traditional, "1B1602"},
        {"a class of five characters", Snapshot(PORT_COM, {{1047, 1}}, {{1038, "60246"}}), "1B1405 3630323436"},
        {"serial number as typed", Snapshot(PORT_COM, {{Page::kSerialSwitch, 1}}, {{Page::kSerialText, "AB123"}}),
         "1B1D05 4142313233"},
        // The greyed rows, driven through the snapshot.
        {"master", Snapshot(PORT_COM, {{Page::kRole, 2}}), "1B1101"},
        {"RF address", WithRf(Snapshot(PORT_COM, {}), {"12", "34", "AB", "CD"}), "1CBD 1234ABCD"},
        {"RF address in lower case", WithRf(Snapshot(PORT_COM, {}), {"ab", "cd", "ef", "01"}), "1CBD ABCDEF01"},
        {"LCD backlight on", Snapshot(PORT_COM, {{Page::kLcdBacklight, 2}}), "1CBC01"},
        {"auto power-off 20 minutes", Snapshot(PORT_COM, {{Page::kAutoPowerOff, 3}}), "1B2602"},
        {"factory date December 2024", date, "1B3C03 343132"},
        {"in the wire order",
         WithRf(Snapshot(PORT_COM,
                         {{1018, 1}, {1020, 2}, {1049, 1}, {1054, 1}, {1053, 1}, {1044, 1}, {1043, 1}, {1047, 1},
                          {1046, 1}, {1045, 1}, {1042, 1}, {1041, 1}, {1019, 2}, {1015, 3}, {1036, 2}, {1012, 3},
                          {1011, 2}, {1010, 1}},
                         {{1011, "8×16(16×16)"}, {1027, "M"}, {1028, "N"}, {1029, "B"}, {1035, "P"}, {1038, "C"},
                          {1051, "S"}}),
                {"00", "84", "00", "01"}),
         "1B1600 1B2104 1B2802 1B6301 1B7402 1B2201 1B2700 1B1100 1B1301 42 1B1001 50 1B1401 43 1CBD 00840001 "
         "1B1B01 4D 1B1C01 4E 1CBC00 1B2600 1B3C03 303030 1B7801 1B1D01 53"},
    });
}

TEST_F(PortableF64Batch, TheRfAddressLengthStopsTheCheckAndBadDigitsFailTheBuild)
{
    Page page;
    const QString rf = platform::LoadStringId(sid::RfAddressInvalid);
    const QString cls = platform::LoadStringId(sid::BtDeviceTypeLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    // A message in always overrides those in collected. When the RF address has the wrong length,
    // the class and model messages found in the same check are dropped.
    const struct {
        const char* name;
        PageState s;
        QString collected;
        QString always;
    } cases[] = {
        {"class of five characters", Snapshot(PORT_COM, {{1047, 1}}, {{1038, "60246"}}), cls, ""},
        {"17-byte model", Snapshot(PORT_COM, {{1044, 1}}, {{1028, "F64F64F64F64F64F6"}}), model, ""},
        {"RF of eight characters", WithRf(Snapshot(PORT_COM, {}), {"12", "34", "AB", "CD"}), "", ""},
        {"RF switched off", Snapshot(PORT_COM, {}, {{1285, "1"}}), "", ""},
        // 229 alone: the class and model messages collected around it are dropped.
        {"RF edit of one character",
         WithRf(Snapshot(PORT_COM, {{1047, 1}, {1044, 1}}, {{1038, "1"}, {1028, ""}}), {"1", "34", "AB", "CD"}), "",
         rf},
        {"RF of nine characters", WithRf(Snapshot(PORT_COM, {}), {"123", "34", "AB", "CD"}), "", rf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.s);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_EQ(check.always, c.always);
    }

    // Eight characters that are no four hexadecimal pairs pass the check and fail the build.
    QString why;
    // "GG" passes the length check but fails the build, and the build reports the same RF message.
    EXPECT_FALSE(Build(page, WithRf(Snapshot(PORT_COM, {}), {"GG", "34", "AB", "CD"}), &why));
    EXPECT_EQ(why, rf);

    // The serial number has no check: one that does not fit the batch fails the build.
    const std::string serial(290, '7');
    why.clear();
    EXPECT_FALSE(Build(page, Snapshot(PORT_COM, {{Page::kSerialSwitch, 1}}, {{Page::kSerialText, serial.c_str()}}),
                       &why));
    EXPECT_FALSE(why.isEmpty());
}

// --- Controls ---

TEST_F(PortableF64Page, GreyedRowsStayGreyedAndDefaultSettingsFillsTheRfEdits)
{
    Make();
    // The greyed rows: role, RF switch and edits, LCD backlight, auto power-off and factory date.
    const int greyed[] = {Page::kRole, kRfSwitch, 1285, 1037, 1039, 1040, Page::kLcdBacklight, Page::kAutoPowerOff,
                          Page::kDateSwitch, 1275};
    EXPECT_EQ(page->IndexOf(1050), 0); // "开启"
    EXPECT_EQ(page->EditCtrl(1029)->text(), "");
    // Ticks, unticks and ticks 1181 again. The greyed rows stay disabled throughout, the listed
    // combos stay at index 0, and the name and class edits follow the tick. The loop ends ticked,
    // with the RF edits filled.
    for (bool tick : {true, false, true}) {
        SCOPED_TRACE(tick);
        Click(*page, 1181);
        for (int id : greyed)
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        for (int id : {Page::kRole, kRfSwitch, Page::kLcdBacklight, Page::kAutoPowerOff, Page::kDateSwitch,
                       Page::kBlackMarkPosition, Page::kSerialSwitch})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_EQ(page->EditCtrl(1029)->text(), tick ? "F64 BT Printer" : "");
        EXPECT_EQ(page->EditCtrl(1038)->text(), tick ? "602469" : "");
    }
    QStringList rf;
    for (int id : Page::kRfEdits)
        rf << page->EditCtrl(id)->text();
    EXPECT_EQ(rf, QStringList({"00", "84", "00", "01"}));

    // Without Default Settings the RF edits keep their texts.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1037)->text(), "84");

    // Its switch, once on, enables the edits and counts as chosen; back off keeps their texts.
    page->SetIndex(kRfSwitch, 1);
    page->OnSelchangeEnableGroup(kRfSwitch);
    for (int id : Page::kRfEdits)
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page->IsChosen(kRfSwitch));
    page->SetIndex(kRfSwitch, 0);
    page->OnSelchangeEnableGroup(kRfSwitch);
    // Switching off disables the edits but keeps their texts.
    EXPECT_FALSE(page->GetDlgItem(1285)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1285)->text(), "00");

    // Only "英文" enables the code page.
    Choose(*page, 1010, 3);
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    Choose(*page, 1010, 1);
    EXPECT_TRUE(page->GetDlgItem(1015)->isEnabled());
}

TEST_F(PortableF64Page, BothLayoutsHaveThePcSerialGroupAndTheSelfTest)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        Make();
        // Both layouts lack the port-type and panel controls that the F31 page has, and keep the
        // PC serial group 1197 with its four serial controls.
        for (int absent : {1005, 1076, 1282, 2123, 2117, 1202, 1217})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        for (int present : {1001, 1002, 1003, 1004, 1287, 1208, 1034, 1211})
            EXPECT_NE(page->GetDlgItem(present), nullptr) << present;
        EXPECT_NE(page->findChild<QGroupBox*>("1197"), nullptr);
        EXPECT_TRUE(page->GetDlgItem(1001)->isEnabled()); // COM3 is selected
        EXPECT_EQ(page->ButtonCtrl(2116)->text(), "打印自检");
        EXPECT_EQ(page->LabelOf(1001)->text(), chinese ? "波特率:" : "Baud Rate:");
        EXPECT_EQ(page->LabelOf(kRfSwitch)->text(), chinese ? "射频地址:" : "RF Address:");
        // Four black-mark choices, unlike the three on the F31 page.
        EXPECT_EQ(ComboItems(*page, Page::kBlackMarkPosition),
                  chinese ? QStringList({"不设置", "左边", "右边", "左右同时"})
                          : QStringList({"NoSet", "left", "right", "leftAndRight"}));
        EXPECT_EQ(ComboItems(*page, 1050), chinese ? QStringList({"开启", "关闭"}) : QStringList({"on", "off"}));
        EXPECT_EQ(page->ButtonCtrl(1287)->text(), chinese ? "清除走纸距离与切刀次数" : "Clear paper walk And Cut");
    }
}

TEST_F(PortableF64Page, WithoutSerialPortsTheComboShowsNoAvailablePorts)
{
    // With COM3 gone, the list falls back to the no-ports entry, even though USB stays plugged in.
    tree.RemoveDosDevice("com3");
    page = MakeCreatedPage<Page>();
    EXPECT_EQ(PortEntries(*page), QStringList({platform::LoadStringId(sid::NoPorts)}));
}

// --- Set and print test against a fake printer ---

namespace {

class PortableF64Timed : public ComUsbPageTest<Page> {
protected:
    void TearDown() override
    {
        // Sets the bypass flag back to 1 after each test, since the class test changes it.
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
    // The RF switch on with the four edits as given: the greyed row as a program drives it.
    void SetRf(const QStringList& edits)
    {
        // SetIndex followed by the handler, as in the controls test, so the edits are enabled
        // before their texts are set.
        page->SetIndex(kRfSwitch, 1);
        page->OnSelchangeEnableGroup(kRfSwitch);
        for (int i = 0; i < 4; ++i)
            page->SetWindowText(Page::kRfEdits[i], edits[i]);
    }
};

} // namespace

TEST_F(PortableF64Timed, AFiveCharacterClassStopsTheSetOnlyWithoutTheBypassFlag)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        // Without the bypass flag, the class-length message stops the Set before any session
        // starts. With the flag, the five-character class goes out as its item.
        theApp.m_bSkipValidation = skip;
        com.ClearRecords();
        MakePage(0);
        Choose(*page, 1047, 1);
        Type(*page, 1038, "60246");
        BoxRecorder boxes;
        Click(*page, 1030);
        ExpectIdle(*page);
        if (!skip) {
            EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BtDeviceTypeLength)}));
            EXPECT_EQ(page->m_port.SessionId(), 0u);
            EXPECT_FALSE(com.WaitForReceived(1, 1000));
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
            ExpectReceived(com, Envelope(QByteArray::fromHex("1B1405") + "60246"));
        }
    }
}

TEST_F(PortableF64Timed, TheRfAddressGoesOutOnEverySetAndABadOneSendsNothing)
{
    MakePage(0);
    SetRf({"12", "34", "AB", "CD"});
    // Two Sets on the same page both send the RF item, so it goes out on every Set and not once
    // only.
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(set);
        com.ClearRecords();
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
        ExpectReceived(com, Envelope(QByteArray::fromHex("1CBD1234ABCD")));
        ExpectIdle(*page);
    }

    const QString rf = platform::LoadStringId(sid::RfAddressInvalid);
    // With the bypass flag on, both a one-character edit and a "GG" pair still stop the Set with
    // the RF message, and no port is opened.
    theApp.m_bSkipValidation = 1;
    for (const QStringList& edits : {QStringList{"1", "34", "AB", "CD"}, QStringList{"GG", "34", "AB", "CD"}}) {
        SCOPED_TRACE(edits.join(' ').toStdString());
        com.ClearRecords();
        MakePage(0);
        SetRf(edits);
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({rf}));
        EXPECT_EQ(page->m_port.SessionId(), 0u); // no port opened
        EXPECT_FALSE(com.WaitForReceived(1, 1000));
        ExpectIdle(*page);
    }
}

TEST_F(PortableF64Timed, PrintTestSendsTenLinesOfTwelveColumnsAndNothingElse)
{
    MakePage(0);
    const QByteArray lines = WidthTestLines(12, 5);
    // Ten lines of 14 bytes each for 12 columns. No logo and no numbered pages follow.
    ASSERT_EQ(lines.size(), 10 * 14);
    Click(*page, 1208);
    ExpectReceived(com, lines);
    ExpectIdle(*page);
}
