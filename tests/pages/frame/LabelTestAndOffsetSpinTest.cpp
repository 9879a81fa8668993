// The operations the label pages share with other pages, on a page of their controls alone: the
// cut-offset spin on its edit, the waybill sample and the box script, the customer label test
// against a fake printer behind a pty presented as COM3 (the status reply, the mute flag, what is
// printed and the pauses between the jobs) and the sensor test's command and result.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "ui/CSpinButton.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

using namespace pagetest;
using namespace frame;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// The offset edit's id comes from the page class, so the table row below and the test's
// SetWindowText and EditCtrl calls name the same edit.
constexpr int kOffset = CModelPage::kCutOffsetEdit;
// The spin's id also appears as its object name: the test finds it with findChild by the decimal
// text "1289", so the number and that string must stay in step.
constexpr int kSpin = 1289;
constexpr int kLabelTest = 1209;
constexpr int kSensorTest = 1203;
// The label test sends these bytes first. Each test tells the fake printer what to answer to them,
// and ExpectReceived checks that they lead everything the printer got.
const QByteArray kStatusQuery = QByteArray::fromHex("100401");

// A page that offers COM and NET and whose groups are only the port type, the target IP and one
// group holding the offset row and the two test buttons.
class LabelOpsPage : public CModelPage {
public:
    static const PageTable& Table()
    {
        // Built once by a lambda so the FrameIds can be trimmed before the table is made. The
        // function-local static lives for the whole run, so every LabelOpsPage is built from the
        // same table.
        static const PageTable table = [] {
            FrameIds ids;
            ids.WithoutBluetooth().WithoutPcSerial().WithoutNetworkPanel().WithoutHexAndFileSend();
            ids.WithoutAutomationPanel().WithoutBitmapPanel();
            // The third timed test writes its unreachable address into this id, so it must stay
            // the IP edit the port code reads.
            ids.targetIp = 1217;
            return PageTable{
                .templateId = 4,
                .ports = PortsCom | PortsNet,
                .ids = ids,
                .groups = {PortTypeGroup(0),
                           TargetIpGroup(0),
                           {0,
                            nullptr,
                            nullptr,
                            0,
                            {
                                {Switch(1057, "切纸偏移量(mm):", kOffset, 1, 0), TextSetting(kOffset, 1057).Number(),
                                 Spin(kSpin)},
                                {Button(kLabelTest, "星柜标签纸打印测试", On::CustomerLabelTest)},
                                {Button(kSensorTest, "纸将尽和取纸传感器测试", On::SensorTest)},
                            },
                            {}}},
            };
        }();
        return table;
    }
    LabelOpsPage()
        : CModelPage(Table())
    {
    }
    // The page has no settings of its own. Validation returns an empty check, and BuildSettings
    // puts four fixed raw bytes in the batch and returns what Raw returns.
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

// Holds the 2052 locale for the whole test, so the page is created with its Chinese texts.
class OffsetSpin : public PageTest {
protected:
    const Locale locale{true, 2052};
};

} // namespace

TEST_F(OffsetSpin, UpAddsHalfAMillimetreDownTakesItAwayOtherStepsChangeNothing)
{
    LabelOpsPage page;
    page.Create();
    auto* spin = page.findChild<CSpinButton*>("1289");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->accessibleDescription(), "1289");
    // Each case gives the edit's text, the delta passed to Step and the text expected after it. A
    // delta of -1 adds 0.5 and +1 takes 0.5 away, and any other delta leaves the text as it was.
    // Text that does not start with a number counts as 0, so "" becomes "0.5". A leading number is
    // kept, so "12abc" becomes "12.5". The result always has one decimal, so "-0.2" with -1 gives
    // "0.3".
    const struct {
        const char* text;
        int delta;
        const char* after;
    } cases[] = {
        {"1.5", -1, "2.0"}, {"1.5", 1, "1.0"},   {"1.5", 2, "1.5"},   {"1.5", 0, "1.5"},  {"1.5", -2, "1.5"},
        {"", -1, "0.5"},    {"", 1, "-0.5"},     {"x", -1, "0.5"},    {"-0.2", -1, "0.3"}, {"0", 1, "-0.5"},
        {"2.7", 1, "2.2"}, {"12abc", -1, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.delta));
        // Each case writes the edit afresh, so no case depends on the text an earlier one left.
        page.SetWindowText(kOffset, QString::fromUtf8(c.text));
        spin->Step(c.delta);
        EXPECT_EQ(page.EditCtrl(kOffset)->text(), QString::fromUtf8(c.after));
    }

    // The arrows as a standard up-down control reports them: up -1, down +1.
    page.SetWindowText(kOffset, "1.5");
    QSignalSpy steps(spin, &CSpinButton::deltaPos);
    const QList<QToolButton*> arrows = spin->findChildren<QToolButton*>();
    // Exactly two tool buttons are expected, the two arrows. findChildren gives no promised order,
    // so the up arrow is picked by its arrowType further down.
    ASSERT_EQ(arrows.size(), 2);
    for (QToolButton* arrow : arrows)
        QTest::mouseClick(arrow, Qt::LeftButton);
    ASSERT_EQ(steps.size(), 2);
    // Whichever order the two clicks came in, one reported +1 and the other -1. The text is
    // therefore back at 1.5 before the up click.
    EXPECT_EQ(steps[0][0].toInt() + steps[1][0].toInt(), 0);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(steps.last()[0].toInt(), CSpinButton::kUp);
    // The trace is 1.5 + 0.5 - 0.5 from the pair, then + 0.5 from the up click, giving 2.0.
    EXPECT_EQ(page.EditCtrl(kOffset)->text(), "2.0");
}

TEST(WaybillSample, IsOneCourierLabelOfTheGivenFormAndTheBoxScriptIsFixed)
{
    const QByteArray sample = CModelPage::WaybillSample();
    ASSERT_EQ(sample.size(), 9431);
    EXPECT_TRUE(sample.startsWith("! 0 200 200 1208 1\r\nPAGE-WIDTH 568\r\n"));
    EXPECT_TRUE(sample.endsWith("GAP-SENSE\r\nFORM\r\nPRINT\r\n"));
    int barcodes = 0;
    int graphics = 0;
    // Splitting on LF and testing each line's start counts the lines that begin with "B " and
    // those that begin with "EG ". Two of each are expected.
    for (const QByteArray& line : sample.split('\n')) {
        barcodes += line.startsWith("B ");
        graphics += line.startsWith("EG ");
    }
    EXPECT_EQ(barcodes, 2);
    EXPECT_EQ(graphics, 2);
    for (const char* command : {"\r\nLINE ", "\r\nTEXT ", "\r\nSETBOLD "})
        EXPECT_TRUE(sample.contains(command)) << command;
    // Every line ends CR LF, and the texts are GBK (a Chinese text decodes).
    EXPECT_EQ(sample.count("\r\n"), sample.count('\n'));
    EXPECT_TRUE(sample.contains(QByteArray::fromHex("D1F9C0FD"))); // "样例"

    const QByteArray box = CModelPage::BoxScript();
    // 162 bytes: eleven CR-LF lines, matched byte for byte on the next line.
    EXPECT_EQ(box.size(), 162);
    EXPECT_EQ(box, QByteArray("! 0 200 200 100 9\r\nPAGE-WIDTH 576\r\nLINE 0 0 0 80 1\r\nLINE 544 0 544 80 1\r\n"
                              "LINE 0 0 544 0 1\r\nLINE 0 80 544 80 1\r\nLINE 0 0 544 80 1\r\nLINE 544 0 0 80 1\r\n"
                              "FORM\r\nPRINT\r\n"));
}

namespace {

// SetUp registers the pty as com3 before the page is created, so the page's port combo lists COM3.
// TearDown drops the page before PageTest::TearDown, so the page ends while the fixture's
// environment still stands.
class CustomerLabelTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
        page = std::make_unique<LabelOpsPage>();
        page->Create();
        // COM3 for the pty and NET, the two kinds that PortsCom | PortsNet allow.
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "NET"}));
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    // Lives for the whole test, so every pause the page takes runs on the scaled clock.
    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<LabelOpsPage> page;
};

} // namespace

TEST_F(CustomerLabelTimed, AReadyPrinterGetsTwoWaybillsAndTheBoxWithThePausesBetween)
{
    // A single 12 (hex) is the answer the page treats as ready. The next test shows that two
    // bytes, a different byte or no answer all fail.
    printer.ReplyTo(kStatusQuery, QByteArray::fromHex("12"));
    // Spies on the page's own port so the test can show that the status reply was kept from the
    // pages.
    QSignalSpy notified(&page->m_port, &CommonUtils::PortDataReceived);
    BoxRecorder boxes; // none expected
    QElapsedTimer clock;
    clock.start();
    Click(*page, kLabelTest);
    // 1000 ms and 4000 ms of program time lie between the jobs (1/20 scale: 250 ms in all).
    EXPECT_GE(clock.elapsed(), 240);
    const QByteArray sample = CModelPage::WaybillSample();
    // Everything arrives as one stream in order: the query, the waybill twice, then the box
    // script.
    ExpectReceived(printer, kStatusQuery + sample + sample + CModelPage::BoxScript());
    EXPECT_TRUE(boxes.boxes.empty());
    // The mute flag is back at 0 once the job has ended, so other pages hear their printers again.
    EXPECT_EQ(g_bMuteReceiveNotify.load(), 0);
    ExpectIdle(*page);
    // The status reply went to the test alone: no page was told of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(notified.size(), 0);
}

TEST_F(CustomerLabelTimed, AnyOtherAnswerShowsCommunicationFailedAndPrintsNothing)
{
    const QString failed = platform::LoadStringId(sid::CommunicationFailed);
    ASSERT_EQ(failed, "通信失败！");
    const struct {
        const char* name;
        QByteArray reply; // empty: silent
    } cases[] = {
        {"two bytes, the first 12", QByteArray::fromHex("1212")},
        {"paper out", QByteArray::fromHex("08")},
        {"silence", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules and records are cleared for each case, so a reply set by one case cannot answer
        // the next one.
        printer.ClearRules();
        printer.ClearRecords();
        if (!c.reply.isEmpty())
            printer.ReplyTo(kStatusQuery, c.reply);
        BoxRecorder boxes;
        Click(*page, kLabelTest);
        EXPECT_EQ(boxes.Texts(), QStringList({failed}));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        // Only the status query reached the printer. The failure stops the test before any label
        // is sent.
        ExpectReceived(printer, kStatusQuery);
        EXPECT_EQ(g_bMuteReceiveNotify.load(), 0);
        ExpectIdle(*page);
    }

    // Afterwards the pages hear their printers again, and the next test works normally.
    printer.ClearRules();
    printer.ClearRecords();
    // A plain query through the page's own port shows that notification works again after the
    // failures: exactly one PortDataReceived is expected.
    printer.ReplyTo(QByteArray::fromHex("1B76"), QByteArray::fromHex("00"));
    QSignalSpy notified(&page->m_port, &CommonUtils::PortDataReceived);
    ASSERT_TRUE(page->OpenSelectedPort());
    page->m_port.SendData(QByteArray::fromHex("1B76"), REPLY_DEFAULT, 0, nullptr, 0, 1, 0);
    page->m_port.ClosePort(); // the I/O thread has told of the reply by then
    EXPECT_EQ(notified.size(), 1);
    printer.ClearRules();
    printer.ClearRecords();
    printer.ReplyTo(kStatusQuery, QByteArray::fromHex("12"));
    BoxRecorder none;
    Click(*page, kLabelTest);
    EXPECT_TRUE(none.boxes.empty());
    // 3 query bytes + 2 × 9431 waybill bytes + 162 box bytes = 19187 bytes, waited for for up to
    // 2000 ms.
    EXPECT_TRUE(printer.WaitForReceived(3 + 2 * 9431 + 162, 2000));
}

TEST_F(CustomerLabelTimed, APortThatDoesNotOpenStopsBeforeTheFlagIsRaised)
{
    // Item 1 of the port-type combo 1000 is NET, the second entry after COM3.
    Choose(*page, 1000, 1); // NET
    page->SetWindowText(1217, "127.0.5.9"); // nobody listens there
    std::vector<int> flagAtBox;
    BoxRecorder boxes;
    // Records the mute flag at the moment each message box appears. The single 0 expected shows
    // that the open failure is reported while the flag is still down.
    boxes.onBox = [&flagAtBox](const BoxRecorder::Box&) { flagAtBox.push_back(g_bMuteReceiveNotify.load()); };
    Click(*page, kLabelTest);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::OpenPortFailed)}));
    EXPECT_EQ(flagAtBox, std::vector<int>({0}));
    // The COM printer gets nothing, since the job went to NET and stopped there.
    EXPECT_EQ(printer.Received(), QByteArray());
    ExpectIdle(*page);
}

TEST_F(CustomerLabelTimed, SensorTestSendsGsParenIAloneAndReportsThePrintersAnswer)
{
    // The 11 bytes of the test without a setting envelope; 103 on silence, 104 on "ERROR".
    ExpectReplyReported(*page, printer, kSensorTest, "1D 28 49 06 00 30 30 31 32 33 34", "设置完成！", "设置失败！");
}
