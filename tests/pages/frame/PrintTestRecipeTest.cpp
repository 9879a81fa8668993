// The frame's print-test body run from a page's recipe: the width test by width type or by the
// paper-width combo, the logo except over COM, the pages and their closing, the count check, the
// signal-line check, and the interface test's options. Fake printers behind ptys presented as COM3
// and USB1, and a TCP listener on 127.0.0.73:9100.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/FrameTables.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <memory>

using namespace pagetest;
using frame::PrintTestRecipe;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// A Windows-style path. SetUp maps it to a local file with MapWindowsPath and writes a bitmap
// there, and the table's testBitmap names the same path.
const char* const kLogo = R"(C:\Temp\TestRecipe.bmp)";
const char* const kNetPrinter = "127.0.0.73";

// Port combo entries.
constexpr int kCom = 0;
// Entries of the port combo 1000 in their order: COM3, then USB1, then NET.
constexpr int kUsb = 1;

// Takes its table from outside, so each case can build a page on its own recipe.
class RecipePage : public CModelPage {
public:
    explicit RecipePage(const frame::PageTable& table)
        : CModelPage(table)
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

// One group holds the print-test button 1208, the count edit 1039, the interface-test box 1182,
// the paper-width combo 1304 and the base-address edit 1040.
frame::PageTable RecipeTable(const PrintTestRecipe& recipe)
{
    using frame::On;
    return {
        .templateId = 3,
        .ports = frame::PortsCom | frame::PortsUsb | frame::PortsNet,
        .testBitmap = kLogo,
        .printTest = recipe,
        .groups = {frame::PortTypeGroup(0),
                   frame::TargetIpGroup(0),
                   frame::PcSerialGroup(0),
                   {0,
                    nullptr,
                    nullptr,
                    1,
                    {
                        {frame::Button(1208, "打印测试", On::PrintTest), frame::Edit(1039, "次数:"),
                         frame::Check(1182, "接口测试")},
                        {frame::Combo(1304, "纸宽", {"112mm", "100mm", "80mm", "58mm", "44mm"})},
                        {frame::Edit(1040, "并口基地址")},
                    },
                    {}}},
    };
}

const QByteArray kGlyph("\xCB\xBC");
const QByteArray kCut = QByteArray::fromHex("1D564200");
const QByteArray kTestOk = QByteArray("Print Test OK...") + QByteArray::fromHex("B4F2D3A1B2E2CAD4CDA8B9FD");

// `lines` lines of `columns` glyph bytes, then as many of `columns` letters, each with CR LF.
QByteArray WidthLines(int columns, int lines)
{
    // kGlyph is two bytes, so columns / 2 copies of it fill `columns` bytes. For example,
    // WidthLines(4, 2) is two lines of two glyphs followed by two lines of "aaaa", each ending CR
    // LF: 24 bytes in all.
    return (kGlyph.repeated(columns / 2) + "\r\n").repeated(lines) + (QByteArray(columns, 'a') + "\r\n").repeated(lines);
}

// What the pages step sends for `count` pages.
QByteArray Pages(PrintTestRecipe::Pages kind, bool cut, bool feed, bool drawer, int count)
{
    QByteArray out;
    // With None the loop never runs. A TestPages page starts with ten spaces and its number in
    // angle brackets; a TestOkPages page starts with a bare CR LF. When cut is set, kCut follows
    // every page.
    for (int i = 1; i <= count && kind != PrintTestRecipe::None; ++i) {
        out += kind == PrintTestRecipe::TestPages ? QByteArray(10, ' ') + "<" + QByteArray::number(i) + ">\r\n" + kTestOk + "\r\n"
                                                  : "\r\n" + kTestOk + "\r\n";
        if (cut)
            out += kCut;
    }
    // The closing bytes come even when count is 0. TestOkPages always has its tail, while
    // TestPages adds feed and drawer bytes only when those flags are set.
    if (kind == PrintTestRecipe::TestOkPages)
        out += QByteArray::fromHex("1D69201B700032320A");
    if (kind == PrintTestRecipe::TestPages) {
        if (feed)
            out += QByteArray::fromHex("1D6920");
        if (drawer)
            out += QByteArray::fromHex("1B700032321B700132320A");
    }
    return out;
}

class PrintTestRecipeTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
        // The USB printer is a second pty, listed after COM3 in the port combo.
        tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.OpenPty());
        logoPath = platform::MapWindowsPath(kLogo);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(logoPath).path()));
        testbmp::Shape shape;
        shape.width = 32;
        shape.height = 8;
        // The pixel values are fixed by row and index, so the bitmap file is the same on every
        // run.
        shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 5 + i * 3 + 1); };
        testbmp::Write(QFile::encodeName(logoPath).toStdString(), testbmp::Make(shape));
    }
    void TearDown() override
    {
        // The page goes before the table it was built from, and the logo file is removed last.
        page.reset();
        table.reset();
        QFile::remove(logoPath);
        PageTest::TearDown();
    }

    void MakePage(const PrintTestRecipe& recipe, int entry)
    {
        // The old page is dropped before its table is replaced, so no page ever outlives the table
        // it was made from.
        page.reset();
        table = std::make_unique<frame::PageTable>(RecipeTable(recipe));
        page = std::make_unique<RecipePage>(*table);
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 3); // COM3, USB1, NET
        Choose(*page, 1000, entry);
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter com;
    FakePrinter usb;
    QString logoPath;
    std::unique_ptr<frame::PageTable> table;
    std::unique_ptr<RecipePage> page;
};

} // namespace

TEST_F(PrintTestRecipeTimed, LinesLogoAndPagesFollowTheRecipe)
{
    using R = PrintTestRecipe;
    // The width type comes from the paper combo, and cut, feed and drawer all follow the same
    // flag.
    const auto byCombo = [](R::Pages pages, bool cut) {
        R r;
        r.widthType = R::kByWidthCombo;
        r.pages = pages;
        r.cut = r.feed = r.drawer = cut;
        return r;
    };
    const auto withType = [](int widthType, int lines, R::Pages pages) {
        R r;
        r.widthType = widthType;
        r.lines = lines;
        r.pages = pages;
        return r;
    };
    // Each paper item gives its columns: 112mm gives 68, 100mm 66, 80mm 48, 58mm 32 and 44mm 12.
    // Width type 6 also gives 48 and type 1 gives 32. Type 2 gives 40 columns and no logo. Zero
    // lines means no width test and no logo, and COM never gets the logo.
    const struct {
        const char* name;
        R recipe;
        int entry;
        int paper; // item of combo 1304
        const char* count;
        int columns; // of the width test (0: none)
        int lines;
        bool logo;
        int pages;
    } cases[] = {
        {"112mm", byCombo(R::TestPages, true), kUsb, 0, "1", 68, 5, true, 1},
        {"100mm", byCombo(R::TestOkPages, false), kUsb, 1, "2", 66, 5, true, 2},
        {"80mm", byCombo(R::TestPages, true), kUsb, 2, "2", 48, 5, true, 2},
        {"58mm", byCombo(R::TestPages, false), kUsb, 3, "1", 32, 5, true, 1},
        {"44mm", byCombo(R::TestPages, true), kUsb, 4, "1", 12, 5, true, 1},
        {"80mm over COM: no logo", byCombo(R::TestPages, true), kCom, 2, "1", 48, 5, false, 1},
        // Width types 2 and 5 print no logo.
        {"width type 2", withType(2, 5, R::TestPages), kUsb, 0, "3", 40, 5, false, 3},
        {"three lines", withType(6, 3, R::TestOkPages), kUsb, 0, "1", 48, 3, true, 1},
        {"count 0: no pages", byCombo(R::TestPages, true), kUsb, 2, "0", 48, 5, true, 0},
        {"no pages step", withType(1, 5, R::None), kUsb, 0, "4", 32, 5, true, 0},
        {"no lines: no logo either", withType(6, 0, R::TestPages), kUsb, 0, "2", 0, 0, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRecords();
        usb.ClearRecords();
        MakePage(c.recipe, c.entry);
        Choose(*page, 1304, c.paper);
        Type(*page, 1039, c.count);
        BoxRecorder boxes; // none expected
        Click(*page, 1208);
        // The expected stream is the width lines, then the logo bytes the port itself holds in
        // m_testLogo, then the pages with their closing.
        QByteArray expected = c.columns ? WidthLines(c.columns, c.lines) : QByteArray();
        if (c.logo)
            expected += page->m_port.m_testLogo;
        expected += Pages(c.recipe.pages, c.recipe.cut, c.recipe.feed, c.recipe.drawer, c.pages);
        ExpectReceived(c.entry == kUsb ? usb : com, expected);
        // The printer that was not chosen receives nothing.
        EXPECT_TRUE((c.entry == kUsb ? com : usb).Received().isEmpty());
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
}

TEST_F(PrintTestRecipeTimed, CountCheckComesBeforeEitherTest)
{
    PrintTestRecipe recipe;
    recipe.interfaceTestBox = 1182;
    for (bool interfaceTest : {false, true}) {
        SCOPED_TRACE(interfaceTest);
        MakePage(recipe, kUsb);
        page->SetCheck(1182, interfaceTest);
        Type(*page, 1039, "");
        BoxRecorder boxes;
        Click(*page, 1208);
        // An empty count is refused with a box captioned by the application name. SessionId
        // staying 0 shows that no port was opened, with or without the interface test.
        ASSERT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
        EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
        EXPECT_EQ(page->m_port.SessionId(), 0u);
    }

    // Without the check an empty count runs the test, with no pages.
    recipe.countCheck = false;
    MakePage(recipe, kUsb);
    Type(*page, 1039, "");
    Click(*page, 1208);
    // The default recipe gives 32 columns and 5 lines, and the logo over USB. A zero count still
    // brings the pages step's closing.
    ExpectReceived(usb, WidthLines(32, 5) + page->m_port.m_testLogo + Pages(recipe.pages, false, false, false, 0));
}

TEST_F(PrintTestRecipeTimed, SignalLineCheckGoesFirstOnCom)
{
    const struct {
        const char* name;
        PrintTestRecipe::SignalCheck check;
        int entry;
        const char* first; // the check's command, before the lines
    } cases[] = {
        {"long, COM", PrintTestRecipe::LongWithBase, kCom, "1D673301C801"},
        {"short, COM", PrintTestRecipe::Short, kCom, "1D6733001403"},
        {"none on USB", PrintTestRecipe::LongWithBase, kUsb, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRecords();
        usb.ClearRecords();
        PrintTestRecipe recipe;
        recipe.signalCheck = c.check;
        recipe.pages = PrintTestRecipe::None;
        MakePage(recipe, c.entry);
        // Fills the base-address edit the signal check reads. On COM the check's command goes
        // before the width lines; USB gets no check but does get the logo.
        page->SetWindowText(1040, "378");
        Click(*page, 1208);
        ExpectReceived(c.entry == kCom ? com : usb,
                       QByteArray::fromHex(c.first) + WidthLines(32, 5) +
                           (c.entry == kUsb ? page->m_port.m_testLogo : QByteArray()));
        ExpectIdle(*page);
    }
}

TEST_F(PrintTestRecipeTimed, InterfaceTestCanLeaveAMissingUsbPrinterUnreported)
{
    FakePrinter net;
    ASSERT_EQ(net.ListenTcp(kNetPrinter, 9100), 9100);
    // With usb/lp0 removed, the rebuilt page's combo holds only COM3 and NET.
    tree.Remove("usb/lp0");
    PrintTestRecipe recipe;
    recipe.interfaceTestBox = 1182;
    recipe.interfacePauseMs = 100;
    for (bool report : {false, true}) {
        SCOPED_TRACE(report);
        com.ClearRecords();
        net.ClearRecords();
        recipe.reportUsbFailure = report;
        page.reset();
        // Called before the new page is created, whose combo is then checked to have two entries.
        ForgetPorts();
        table = std::make_unique<frame::PageTable>(RecipeTable(recipe));
        page = std::make_unique<RecipePage>(*table);
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 2); // COM3, NET
        page->IpCtrl(1217)->SetText(kNetPrinter);
        Click(*page, 1182);
        BoxRecorder boxes;
        Click(*page, 1208);
        // The missing USB printer is reported only when reportUsbFailure is set. COM and NET each
        // get their receipt either way.
        EXPECT_EQ(boxes.Texts(), report ? QStringList({"网口参数设置失败！"}) : QStringList());
        ExpectReceived(com, InterfaceReceipt("COM"));
        ExpectReceived(net, InterfaceReceipt("NET"));
        EXPECT_TRUE(usb.Received().isEmpty());
        ExpectIdle(*page);
    }
}

TEST(PaperWidth, ItemsGiveTheirWidthTypes)
{
    const struct {
        const char* item;
        int widthType;
    } cases[] = {{"112mm", 8}, {"100mm", 7}, {"80mm", 6}, {"58mm", 1}, {"44mm", 0}, {"D-150", 1}, {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CModelPage::WidthTypeForPaper(QString::fromUtf8(c.item)), c.widthType) << c.item;
}
