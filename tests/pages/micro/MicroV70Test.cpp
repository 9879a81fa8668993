// The V70 page: its batch (snapshot in, bytes out, golden transcripts), the code page that only the
// English language enables, the model name that marks only its switch, its bitmap limits, its
// labels under both languages, and the Set with its model-name check and the print test against
// fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV70.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Short names for the model name switch, its text edit and the print count edit, used throughout
// the file.
constexpr int kModelSwitch = CDialog_MicroV70::kModelSwitch;
constexpr int kModelText = CDialog_MicroV70::kModelText;
constexpr int kCount = CDialog_MicroV70::kCount;

// Batch tests need no window and no devices, so this fixture adds nothing to PageTest.
class MicroV70Batch : public PageTest {};

class MicroV70Page : public PageTest {
protected:
    // Every control test gets the COM3 and USB1 devices before its page is made.
    void SetUp() override
    {
        PageTest::SetUp();
        PlugComFileAndUsb(tree);
    }
    void TearDown() override
    {
        // The page is destroyed first, and the flag set back to 1, before the base teardown runs.
        page.reset();
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }
    // Make replaces any earlier page; the old one is reset before the ports are forgotten. It then
    // asserts that the new page lists exactly COM3 and USB1.
    void Make()
    {
        page.reset();
        ForgetPorts();
        page = std::make_unique<CDialog_MicroV70>();
        page->Create();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_MicroV70> page;
};

} // namespace

// --- The batch ---

TEST_F(MicroV70Batch, DefaultSettingsGiveTheGoldenBatches)
{
    const struct {
        int lcid;
        int entry;
        const char* fixture;
    } cases[] = {
        {2052, 0, "microv70_default_com_2052.hex"},
        {2052, 1, "microv70_default_usb_2052.hex"},
        {1033, 0, "microv70_default_com_1033.hex"}, // English: the code page goes out too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Entry 0 is built as COM and entry 1 as USB. Only the 1033 batch includes the code page
        // item, because only English enables it.
        const QByteArray batch = DefaultSettingsBatch<CDialog_MicroV70>(
            {.lcid = c.lcid, .entry = c.entry, .entries = 2, .portKind = c.entry == 0 ? PORT_COM : PORT_USB});
        EXPECT_EQ(Hex(batch), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(MicroV70Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_MicroV70 page; // the batch needs no window
    // Language index 2 with code page 5 marked disabled gives only the language item 1B 16 01. A
    // greyed code page sends nothing.
    PageState greyedCodePage = Snapshot(PORT_USB, {{1010, 2}, {1015, 5}});
    greyedCodePage[1015].enabled = false;
    // Code page index n goes out as n-1 here (12 gives 0B, 47 gives 2E). The model name goes out
    // as 1B 1C, a length byte, then the text: "V70-B" gives 05 and five bytes, "打印" gives 04 and
    // four bytes. With the switch off, the text sends nothing, and on LPT the serial combos send
    // nothing.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial 115200, NONE, 8, RTS/CTS, print ?",
         Snapshot(PORT_COM, {{1005, 8}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BF"},
        {"serial not on LPT", Snapshot(PORT_LPT, {{1005, 4}}), ""},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font 9×17", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"paper sensitivity high", Snapshot(PORT_USB, {{1012, 3}}), "1B2802"},
        {"density low", Snapshot(PORT_USB, {{1013, 1}}), "1B FD00"},
        {"instruction set of the others", Snapshot(PORT_USB, {{1014, 3}}), "1B1802"},
        {"code page while enabled", Snapshot(PORT_USB, {{1015, 12}}), "1B740B"}, // the first "reserve"
        {"the last code page", Snapshot(PORT_USB, {{1015, 47}}), "1B742E"},
        {"code page greyed by the language", greyedCodePage, "1B1601"},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"model name", Snapshot(PORT_USB, {{kModelSwitch, 1}}, {{kModelText, "V70-B"}}), "1B1C05 5637302D42"},
        {"model name empty", Snapshot(PORT_USB, {{kModelSwitch, 1}}), "1B1C00"},
        {"model text without its switch", Snapshot(PORT_USB, {}, {{kModelText, "V70"}}), ""},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{kModelSwitch, 1}, {1036, 1}, {1015, 2}, {1014, 1}, {1013, 3}, {1012, 2}, {1011, 1}, {1010, 1},
                   {1005, 1}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 0}},
                  {{1011, "12×24"}, {kModelText, "打印"}}),
         "1B2300 1B1600 1B2100 1B2801 1BFD02 1B1800 1B7401 1B6300 1B1C04 B4F2D3A1"},
    });
    // A model text beyond its length byte fails the build: nothing of it goes out.
    QString why;
    // 300 bytes cannot fit the single length byte (at most 255). The build fails and must give a
    // reason.
    EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{kModelSwitch, 1}}, {{kModelText, std::string(300, 'A').c_str()}}),
                       &why));
    EXPECT_FALSE(why.isEmpty());
}

// --- Controls ---

TEST_F(MicroV70Page, OnlyEnglishEnablesTheCodePageWhoseChoiceIsThenNotSent)
{
    Make();
    // Default Settings under 2052 puts the language on 简体中文, which greys the code page.
    Click(*page, 1181); // locale 2052: "简体中文"
    EXPECT_EQ(page->IndexOf(1010), 2);
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    Choose(*page, 1010, 1);
    ASSERT_TRUE(page->GetDlgItem(1015)->isEnabled());
    // With the language on index 1, code page 5 goes out as 1B 74 04.
    Choose(*page, 1015, 5);
    EXPECT_TRUE(Build(*page, page->TakeSnapshot())->contains(QByteArray::fromHex("1B7404")));
    ChooseText(*page, 1010, "简体中文");
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    // Switching back to 简体中文 greys the code page but keeps index 5 selected. The batch then has no
    // 1B 74 item at all.
    EXPECT_EQ(page->IndexOf(1015), 5);
    EXPECT_FALSE(Build(*page, page->TakeSnapshot())->contains(QByteArray::fromHex("1B74")));

    EXPECT_EQ(ComboItems(*page, 1015).size(), 48);
    // The list holds 48 entries. After OnDropdownSetWidth its drop width is 200.
    page->OnDropdownSetWidth(1015);
    EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 200);
}

TEST_F(MicroV70Page, EditingTheModelNameMarksNothingButItsSwitchIsMarked)
{
    Make();
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(kModelText)->text(), "V70");
    // Typing into the model text changes neither the changed nor the chosen sets, and does not
    // mark the edit red.
    Type(*page, kModelText, "V70X");
    EXPECT_TRUE(page->m_changedCtrls.empty());
    EXPECT_TRUE(page->m_chosenCtrls.empty());
    EXPECT_FALSE(Red(page->GetDlgItem(kModelText)));

    // Index 0 greys the text and marks the switch red. Index 1 enables the text, removes the red
    // mark and still counts the switch as chosen.
    Choose(*page, kModelSwitch, 0);
    EXPECT_FALSE(page->GetDlgItem(kModelText)->isEnabled());
    EXPECT_TRUE(Red(page->GetDlgItem(kModelSwitch)));
    Choose(*page, kModelSwitch, 1);
    EXPECT_TRUE(page->GetDlgItem(kModelText)->isEnabled());
    EXPECT_FALSE(Red(page->GetDlgItem(kModelSwitch)));
    EXPECT_TRUE(page->IsChosen(kModelSwitch));
    EXPECT_FALSE(page->IsChanged(kModelText));

    Click(*page, 1181); // unchecked: "不设置" and an empty, greyed text
    EXPECT_EQ(page->IndexOf(kModelSwitch), 0);
    EXPECT_EQ(page->EditCtrl(kModelText)->text(), "");
    EXPECT_FALSE(page->GetDlgItem(kModelText)->isEnabled());
}

TEST_F(MicroV70Page, BitmapsUpTo384By1365UnlessTheBypassFlagIsSet)
{
    Make();
    // The limits are inclusive: 384 wide and 1365 high pass, one past either fails, and the bypass
    // flag lets even both excesses through.
    const struct {
        int width;
        int height;
        bool skip;
        bool ok;
    } cases[] = {
        {384, 1365, false, true},
        {385, 8, false, false},
        {384, 1366, false, false},
        {385, 1366, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " skip " << c.skip);
        theApp.m_bSkipValidation = c.skip;
        testbmp::Shape shape;
        shape.width = c.width;
        shape.height = c.height;
        // Every pixel has the value 0x55, so only the size differs between cases.
        shape.pixel = [](int, int) { return uint8_t{0x55}; };
        // Each size gets its own scratch file, named from its width and height.
        const QString path = tree.ScratchPath(QStringLiteral("b%1x%2.bmp").arg(c.width).arg(c.height));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        EXPECT_EQ(page->CheckBitmapForDownload(path, false), c.ok);
    }
}

TEST_F(MicroV70Page, BothLayoutsHaveEveryControlWithTheirLabels)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        Make();
        // These ids exist on other micro pages but must be absent from this one in both layouts.
        for (int absent : {1017, 1019, 1029, 1039, 1217, 1282, 2123, 1016, 1027})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        for (int present : {1034, 1211, 1031, 1032, 1033, 1030, 1181, 1208})
            EXPECT_NE(page->GetDlgItem(present), nullptr) << present;
        // The count is there in both: the English layout keeps its Chinese label.
        ASSERT_NE(page->EditCtrl(kCount), nullptr);
        EXPECT_EQ(page->EditCtrl(kCount)->text(), "20");
        EXPECT_EQ(page->LabelOf(kCount)->text(), "次数:");
        EXPECT_EQ(page->LabelOf(1010)->text(), chinese ? "语言:" : "Language:");
        EXPECT_EQ(page->LabelOf(1015)->text(), chinese ? "代码页:" : "Code Page:");
        EXPECT_EQ(page->LabelOf(1012)->text(), chinese ? "纸灵敏度:" : "Paper Sensor:");
        EXPECT_EQ(page->ComboCtrl(1014)->itemText(2), chinese ? "KXMP指令集" : "KXMP");
        EXPECT_EQ(page->LabelOf(kModelSwitch)->text(), chinese ? "打印机型号:" : "Printer Mode:");
        EXPECT_EQ(ComboItems(*page, kModelSwitch), chinese ? QStringList({"不设置", "设置"}) : QStringList({"Not Set", "Set"}));
        EXPECT_EQ(page->LabelOf(1009)->text(), chinese ? "错误处理:" : "Error Hanldling:");
        EXPECT_EQ(page->ButtonCtrl(1181)->text(), chinese ? "默认设置" : "Default Settings");
        // The group box titles are collected so each caption is checked as present only under its
        // own language.
        QStringList captions;
        for (const QGroupBox* box : page->findChildren<QGroupBox*>())
            captions << box->title();
        for (const char* caption : {"打印机设置", "位图操作", "串口参数"})
            EXPECT_EQ(captions.contains(QString::fromUtf8(caption)), chinese) << caption;
        for (const char* caption : {"Printer Setup", "Bitmap Option", "Serial Port Parameters"})
            EXPECT_EQ(captions.contains(caption), !chinese) << caption;
    }
}

// --- Set and print test against fake printers ---

namespace {

// The Set tests clear theApp.m_bSkipValidation. TearDown sets it back to 1 before the base
// teardown.
class MicroV70Timed : public ComUsbPageTest<CDialog_MicroV70> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
};

} // namespace

TEST_F(MicroV70Timed, SetOverComSendsTheDefaultsAndReportsWhatThePrinterDid)
{
    MakePage(0);
    Click(*page, 1181);
    const struct {
        const char* name;
        bool error;
        int text;
    } cases[] = {{"silent printer", false, sid::SetCompleted}, {"ERROR reply", true, sid::SetFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ClearRules drops the ERROR reply left by the previous case, and ClearRecords empties
        // what was received.
        com.ClearRules();
        com.ClearRecords();
        if (c.error)
            com.ReplyToAny("ERROR");
        BoxRecorder boxes;
        Click(*page, 1030);
        // A silent printer gives SetCompleted and an ERROR reply gives SetFailed. In both cases
        // the golden defaults were already written to COM.
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(c.text)}));
        ExpectIdle(*page);
        ExpectReceived(com, ReadFixture("microv70_default_com_2052.hex"));
    }
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST_F(MicroV70Timed, ModelNameOutsideItsLengthStopsTheSetOnlyWithoutTheBypassFlag)
{
    const QString typeLength = platform::LoadStringId(sid::PrinterTypeLength);
    const QString done = platform::LoadStringId(sid::SetCompleted);
    const QString tooLong = QString(300, 'A');
    const struct {
        const char* name;
        bool skip;
        QString text;
        const char* sent; // hex; null: nothing sent and a refusal shown
        QString box;      // the refusal (empty: not compared)
    } cases[] = {
        {"empty, bypass flag set", true, "", "1B09 1B1C00 1B15", done},
        {"empty, flag clear", false, "", nullptr, typeLength},
        {"16 bytes, flag clear", false, "打印机型号V70-BC", "1B09 1B1C10 B4F2D3A1BBFAD0CDBAC5 5637302D4243 1B15", done},
        {"17 bytes, flag clear", false, "打印机型号V70-BCD", nullptr, typeLength},
        {"300 bytes, flag clear", false, tooLong, nullptr, typeLength},
        // Past its length byte the text fails the build, whatever the flag.
        {"300 bytes, bypass flag set", true, tooLong, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.m_bSkipValidation = c.skip;
        usb.ClearRecords();
        // Each case builds a fresh USB page, so no text or choice carries over between cases.
        MakePage(1);
        Choose(*page, kModelSwitch, 1);
        // Empty cases leave the edit as a new page has it, and the expected 1B 1C 00 shows that
        // text is empty.
        if (!c.text.isEmpty())
            page->SetWindowText(kModelText, c.text);
        BoxRecorder boxes;
        Click(*page, 1030);
        // Every case shows exactly one box, either SetCompleted or a refusal.
        ASSERT_EQ(boxes.Texts().size(), 1);
        ExpectIdle(*page);
        if (c.sent) {
            EXPECT_EQ(boxes.Texts()[0], c.box);
            ExpectReceived(usb, QByteArray::fromHex(c.sent));
        } else {
            // Refused cases must not report success. The 300-byte case with the flag set fails in
            // the build, so its box text is not compared.
            EXPECT_NE(boxes.Texts()[0], done);
            if (!c.box.isEmpty()) {
                EXPECT_EQ(boxes.Texts()[0], c.box);
            }
            ExpectReceived(usb, {});
        }
    }
    EXPECT_TRUE(com.Received().isEmpty());
}

TEST_F(MicroV70Timed, PrintTestPrintsTheLinesThenTheCountedPagesEachCut)
{
    // Ten lines of 32 columns, then the pages, each cut.
    const QByteArray lines = WidthTestLines(32, 5);
    const struct {
        const char* name;
        bool chinese;
        const char* count;
        QByteArray sent;
    } cases[] = {
        {"count 2", true, "2", lines + NumberedTestPage(1, true) + NumberedTestPage(2, true)},
        {"count 0", true, "0", lines},
        {"not a number", true, "x", lines},
        {"count 1 under the English layout", false, "1", lines + NumberedTestPage(1, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Locale ui(c.chinese, c.chinese ? 2052 : 1033);
        usb.ClearRecords();
        MakePage(1);
        Type(*page, kCount, c.count);
        BoxRecorder boxes;
        Click(*page, 1208);
        ExpectReceived(usb, c.sent);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }

    // An empty count is refused before the port is opened.
    usb.ClearRecords();
    // This reuses the last page, built under English with count 1. An empty count is refused with
    // TestCountEmpty, and neither port receives anything.
    Type(*page, kCount, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::TestCountEmpty)}));
    ExpectReceived(usb, {});
    EXPECT_TRUE(com.Received().isEmpty());
}
