// The V74/V76 page: its batch (golden transcripts, the added items), the paper-near-end sensor that
// greys the three combos after it, the model name marked against "V74III", the two added groups
// under both languages, and the model-name check that always stops the Set and the print test with
// its feed and drawer packet against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV74.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

using V = CDialog_MicroV74;

// Batch tests only turn snapshots into bytes, so this fixture adds nothing to PageTest and plugs
// no devices.
class MicroV74Batch : public PageTest {};

class MicroV74Page : public PageTest {
protected:
    // Destroys any earlier page before ForgetPorts and Create, so each call yields a page built
    // after the port list was forgotten; ASSERT_EQ leaves only Make on failure, so the calling
    // test is marked failed but keeps running.
    void Make()
    {
        page.reset();
        ForgetPorts();
        page = std::make_unique<CDialog_MicroV74>();
        page->Create();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }
    // The COM and USB devices are plugged once per test, before any Make, so every page a test
    // rebuilds sees the same COM3 and USB1 entries.
    void SetUp() override
    {
        PageTest::SetUp();
        PlugComFileAndUsb(tree);
    }
    void TearDown() override
    {
        // The page is destroyed before the base teardown, while the plugged devices and the locale
        // still exist.
        page.reset();
        PageTest::TearDown();
    }

    // Held for the whole fixture, so captions and combo items are the Chinese ones unless a test
    // sets its own Locale.
    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_MicroV74> page;
};

} // namespace

// --- The batch ---

TEST_F(MicroV74Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // Entry 1 with USB and entry 0 with COM each have their own golden file; both sides go through
    // Hex so a mismatch prints readable bytes.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_MicroV74>({.entry = 1, .entries = 2, .portKind = PORT_USB})),
              Hex(ReadFixture("microv74_default_usb_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_MicroV74>({.entry = 0, .entries = 2, .portKind = PORT_COM})),
              Hex(ReadFixture("microv74_default_com_2052.hex")));
}

TEST_F(MicroV74Batch, EachAddedSettingGoesOutAsItsItem)
{
    CDialog_MicroV74 page; // the batch needs no window
    // Builds a USB snapshot with exactly one combo chosen, so each row checks a single item in
    // isolation.
    const auto one = [](int id, int index) { return Snapshot(PORT_USB, {{id, index}}); };
    // Greyed by the sensor's "关", the three combos still go out as chosen.
    PageState greyed = Snapshot(PORT_USB, {{V::kNearEnd, 1}, {V::kNearEndSensitivity, 3}, {V::kPaperTaken, 2},
                                           {V::kPaperTakenSensitivity, 1}});
    // Only the enabled flags change, so the expected bytes show the build still sends these three
    // when greyed.
    for (int id : {V::kNearEndSensitivity, V::kPaperTaken, V::kPaperTakenSensitivity})
        greyed[id].enabled = false;
    // Power level index 1 ("0级") goes out as 04, while indexes 2 to 5 go out as 00 to 03; cutter
    // "关" is 00 and "开" is 10; the sensitivities send index minus one; the last row lists its ids
    // in reverse, yet the bytes keep the page's fixed order, with the shared items first and the
    // model name last.
    ExpectItems(page, {
        {"black mark on", one(V::kBlackMark, 2), "1B2201"},
        {"power level 0级", one(V::kPowerLevel, 1), "1B3604"},
        {"power level 1级(最低)", one(V::kPowerLevel, 2), "1B3600"},
        {"power level 2级", one(V::kPowerLevel, 3), "1B3601"},
        {"power level 4级", one(V::kPowerLevel, 5), "1B3603"},
        {"cutter 开", one(V::kCutter, 2), "1B1910"},
        {"cutter 关", one(V::kCutter, 1), "1B1900"},
        {"paper-near-end sensor on", one(V::kNearEnd, 2), "1B3501"},
        {"paper-near-end sensitivity high", one(V::kNearEndSensitivity, 3), "1B5802"},
        {"paper-taken sensor on", one(V::kPaperTaken, 2), "1B5401"},
        {"paper-taken sensitivity low", one(V::kPaperTakenSensitivity, 1), "1B5700"},
        {"greyed combos", greyed, "1B3500 1B5802 1B5401 1B5700"},
        {"model name", Snapshot(PORT_USB, {{V::kModelSwitch, 1}}, {{V::kModelText, "V76"}}), "1B1C03 563736"},
        // V70's model ids mean nothing here.
        {"V70's model switch", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "V70"}}), ""},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{V::kModelSwitch, 1}, {V::kPaperTakenSensitivity, 3}, {V::kPaperTaken, 1},
                   {V::kNearEndSensitivity, 2}, {V::kNearEnd, 2}, {V::kCutter, 2}, {V::kPowerLevel, 4},
                   {V::kBlackMark, 1}, {1036, 2}, {1014, 2}, {1010, 2}, {1005, 4}, {1006, 0}, {1007, 1}, {1008, 1},
                   {1009, 1}},
                  {{V::kModelText, "V74III"}}),
         "1B23BB 1B1601 1B1801 1B6301 1B2200 1B3602 1B1910 1B3501 1B5801 1B5400 1B5702 1B1C06 563734494949"},
    });
}

// --- Controls ---

TEST_F(MicroV74Page, NearEndSensorOnlyAtOnEnablesItsThreeCombosWhoseChoicesStillGoOut)
{
    Make();
    // The three combos whose enabled state follows the near-end sensor.
    const int grouped[] = {V::kNearEndSensitivity, V::kPaperTaken, V::kPaperTakenSensitivity};
    // Checks all three at once, tagging any failure with the control id.
    const auto enabled = [&](bool expected) {
        for (int id : grouped)
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), expected) << id;
    };
    enabled(true); // the template creates them enabled, with 1021 on "不设置"
    // Index 2 ("on" in the batch rows) keeps the three enabled.
    Choose(*page, V::kNearEnd, 2);
    enabled(true);
    // Non-default choices are made first, so the greying below can be seen to keep them.
    Choose(*page, V::kNearEndSensitivity, 1);
    Choose(*page, V::kPaperTaken, 2);
    Choose(*page, V::kPaperTakenSensitivity, 3);
    // Index 1 ("关") greys the three.
    Choose(*page, V::kNearEnd, 1);
    enabled(false);
    // The sensor itself still counts as chosen at "关", so its item goes out.
    EXPECT_TRUE(page->IsChosen(V::kNearEnd));
    // Greyed at indexes 1, 2 and 3, the three still send 00, 01 and 02 after the sensor's 00.
    EXPECT_EQ(Hex(*Build(*page, page->TakeSnapshot())),
              Hex(Envelope(QByteArray::fromHex("1B3500 1B5800 1B5401 1B5702"))));
    // Index 0 ("不设置") does not re-enable them: only index 2 does.
    Choose(*page, V::kNearEnd, 0);
    enabled(false);

    // Default Settings puts 1021 on "关" and leaves the three as the operator's choice left them.
    Click(*page, 1181);
    // The first click turns Default Settings on and sets the sensor to "关"; the three were already
    // greyed.
    EXPECT_EQ(page->IndexOf(V::kNearEnd), 1);
    enabled(false);
    Choose(*page, V::kNearEnd, 2);
    enabled(true);
    // Leaving the default value marks the sensor red.
    EXPECT_TRUE(Red(page->GetDlgItem(V::kNearEnd)));
    // Turning Default Settings off and on again puts the sensor back on "关", yet the three stay
    // enabled: loading the default does not grey them.
    Click(*page, 1181);
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(V::kNearEnd), 1);
    enabled(true);
}

TEST_F(MicroV74Page, EditingTheModelNameWithDefaultSettingsIsMarkedAgainstV74III)
{
    Make();
    // With Default Settings on, the model text shows "V74III", unmarked, and its switch counts as
    // not chosen.
    Click(*page, 1181);
    QWidget* text = page->GetDlgItem(V::kModelText);
    EXPECT_EQ(page->EditCtrl(V::kModelText)->text(), "V74III");
    EXPECT_FALSE(Red(text));
    EXPECT_FALSE(page->IsChosen(V::kModelSwitch));

    // Any other text is marked red and makes the switch count as chosen, while the switch itself
    // is not marked.
    Type(*page, V::kModelText, "V74II");
    EXPECT_TRUE(Red(text));
    EXPECT_TRUE(page->IsChosen(V::kModelSwitch));
    EXPECT_FALSE(Red(page->GetDlgItem(V::kModelSwitch)));
    // Typing the default back clears the red, but the switch stays chosen.
    Type(*page, V::kModelText, "V74III");
    EXPECT_FALSE(Red(text));
    EXPECT_TRUE(page->IsChosen(V::kModelSwitch));

    // Without Default Settings the text is only counted through its switch.
    Click(*page, 1181);
    Choose(*page, V::kModelSwitch, 1);
    Type(*page, V::kModelText, "V76");
    EXPECT_FALSE(Red(text));
    // With Default Settings off nothing is recorded as changed, and the switch counts as chosen
    // only because it was picked.
    EXPECT_TRUE(page->m_changedCtrls.empty());
    EXPECT_TRUE(page->IsChosen(V::kModelSwitch));
}

TEST_F(MicroV74Page, BothLayoutsShowTheAddedGroupsWithTheirCaptions)
{
    // One pass per layout; each Locale lives only for its pass and Make rebuilds the page under
    // it.
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        Make();
        // The V70 model ids and 1039 are never created on this page.
        for (int absent : {1044, 1028, 1039})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        // Asserted first, so the next line never dereferences a null edit.
        ASSERT_NE(page->EditCtrl(V::kCount), nullptr);
        EXPECT_EQ(page->EditCtrl(V::kCount)->text(), "20");
        QStringList captions;
        // Collects every group title so a failure can print all of them.
        for (const QGroupBox* box : page->findChildren<QGroupBox*>())
            captions << box->title();
        EXPECT_TRUE(captions.contains(chinese ? "V76适用设置项" : "V76")) << captions.join("|").toStdString();
        EXPECT_TRUE(captions.contains(chinese ? "V74III适用设置项" : "V74III?????")) << captions.join("|").toStdString();
        // The V76 group holds 1029, 1021 to 1024 and 1017; the V74III group the model name.
        const auto groupOf = [&](int id) {
            const QGroupBox* box = nullptr;
            for (QWidget* w = page->GetDlgItem(id); w && !box; w = w->parentWidget())
                box = qobject_cast<QGroupBox*>(w);
            return box ? box->title() : QString();
        };
        for (int id : {V::kCutter, V::kNearEnd, V::kNearEndSensitivity, V::kPaperTaken, V::kPaperTakenSensitivity,
                       V::kPowerLevel})
            EXPECT_EQ(groupOf(id), chinese ? "V76适用设置项" : "V76") << id;
        for (int id : {V::kModelSwitch, V::kModelText})
            EXPECT_EQ(groupOf(id), chinese ? "V74III适用设置项" : "V74III?????") << id;
        // The black mark combo stays in the general printer group, not in either added group.
        EXPECT_EQ(groupOf(V::kBlackMark), chinese ? "打印机设置" : "Printer Setup");

        EXPECT_EQ(page->LabelOf(V::kBlackMark)->text(), chinese ? "黑标检测:" : "Black Mark Check:");
        EXPECT_EQ(page->LabelOf(V::kNearEndSensitivity)->text(), chinese ? "纸将尽灵敏度:" : "Paper Run Out Sensitive:");
        EXPECT_EQ(page->LabelOf(V::kPaperTaken)->text(), chinese ? "取纸传感器:" : "Task Paper Sensor:");
        EXPECT_EQ(page->LabelOf(V::kModelSwitch)->text(), chinese ? "打印机型号:" : "Print Type:");
        // The English lists are not a translation of the Chinese ones item for item, so each
        // layout is checked as it stands.
        EXPECT_EQ(ComboItems(*page, V::kPowerLevel),
                  chinese ? QStringList({"不设置", "0级", "1级(最低)", "2级", "3级", "4级"})
                          : QStringList({"NoSet", "0", "1", "2", "3", "4"}));
        EXPECT_EQ(ComboItems(*page, V::kPaperTakenSensitivity),
                  chinese ? QStringList({"不设置", "低", "中", "高"}) : QStringList({"NoSet", "low", "mid", "height"}));
        EXPECT_EQ(ComboItems(*page, V::kCutter),
                  chinese ? QStringList({"不设置", "关", "开"}) : QStringList({"NoSet", "close", "open"}));
    }
}

// --- Set and print test against fake printers ---

namespace {

// Runs the page against the fake printers behind COM3 and USB1.
class MicroV74Timed : public ComUsbPageTest<CDialog_MicroV74> {
protected:
    void TearDown() override
    {
        // The length test changes this flag per case; setting it back to 1 before the base
        // teardown gives later tests the same starting value.
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
};

} // namespace

TEST_F(MicroV74Timed, ModelNameOutsideItsLengthAlwaysStopsTheSetWithItsMessageAlone)
{
    const QString typeLength = platform::LoadStringId(sid::PrinterTypeLength);
    // Covers both flag values with an empty text and a 17-byte text, showing the bypass flag does
    // not lift the length check; five Chinese characters count two bytes each, so 10 + 7 = 17.
    const struct {
        const char* name;
        bool skip;
        const char* text;
    } cases[] = {
        {"empty, bypass flag set", true, ""},
        {"17 bytes, bypass flag set", true, "打印机型号V74IIIA"},
        {"empty, flag clear", false, ""},
        {"17 bytes, flag clear", false, "V74III-V76-ABCDEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.m_bSkipValidation = c.skip;
        // Entry 0 is COM3, rebuilt per case so each starts from a fresh page.
        MakePage(0);
        Click(*page, 1181);
        Type(*page, V::kModelText, QString::fromUtf8(c.text));
        // Two attempts show the refusal leaves the page idle and repeatable, with the length
        // message as the only box each time.
        for (int attempt : {1, 2}) {
            SCOPED_TRACE(attempt);
            BoxRecorder boxes;
            Click(*page, 1030);
            EXPECT_EQ(boxes.Texts(), QStringList({typeLength}));
            ExpectIdle(*page);
        }
    }
    // Sixteen bytes go out.
    MakePage(0);
    Click(*page, 1181);
    // 10 + 6 = 16 bytes, the longest text accepted.
    Type(*page, V::kModelText, "打印机型号V74III");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
    // The golden COM batch with only its model-name item swapped for the longer one; every other
    // byte stays the same.
    QByteArray golden = ReadFixture("microv74_default_com_2052.hex");
    golden.replace(QByteArray::fromHex("1B1C06563734494949"),
                   QByteArray::fromHex("1B1C10 B4F2D3A1BBFAD0CDBAC5 563734494949"));
    ExpectReceived(com, golden);
    // The Set goes only to the selected COM entry.
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(MicroV74Timed, PrintTestEndsWithTheFeedAndDrawerPacketWhateverTheCount)
{
    const QByteArray lines = WidthTestLines(32, 5);
    const QByteArray page1 = NumberedTestPage(1, true);
    // QByteArray::fromHex skips the spaces, and the size check catches a mistyped digit pair.
    const QByteArray packet = QByteArray::fromHex("1D6920 1B7000 3232 1B7001 3232 0A");
    ASSERT_EQ(packet.size(), 14);
    const struct {
        const char* count;
        QByteArray sent;
    } cases[] = {{"1", lines + page1 + packet}, {"0", lines + packet}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The USB printer lives across cases, so its records are cleared before each one.
        usb.ClearRecords();
        // Entry 1 is USB1; the page is rebuilt per case.
        MakePage(1);
        Type(*page, V::kCount, c.count);
        BoxRecorder boxes;
        Click(*page, 1208);
        ExpectReceived(usb, c.sent);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
    // Nothing of either print test reaches COM3.
    EXPECT_TRUE(com.Received().isEmpty());
}
