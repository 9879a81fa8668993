// The production run of the H-series label pages: the settings without a banner, the test of each
// kind by the print-mode combo (the page's TSPL label or the receipt test), the extras of the first
// kind, the paper check of H45, the bitmap step of H45 and H26, the pause and polls of the removal
// wait, and the print-mode combo locked during a run.
#include "tests/automation/PortableAutomationTest.h"

#include "automation/AutomationForm.h"
#include "comm/TsplSamples.h"
#include "pages/portable_label_h/CDialog_PortableH08.h"
#include "pages/portable_label_h/CDialog_PortableH26.h"
#include "pages/portable_label_h/CDialog_PortableH34.h"
#include "pages/portable_label_h/CDialog_PortableH45.h"
#include "pages/portable_label_h/CDialog_PortableH55.h"
#include "pages/portable_label_h/CDialog_PortableK44.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"

#include <QDir>
#include <QFileInfo>

using namespace automationtest;
using namespace portableautomation;

namespace {

// Dialog control ids on the H pages, used with Type, SetCheck, SetIndex and Click; kHStart is also
// each page table's autoStart id, as the forms test at the end checks.
constexpr int kHStart = 2124, kHUsb = 1294, kHNet = 1299, kHCom = 1300, kMode = 1040, kHCount = 1076,
              kPrintTestBox = 1306, kClearBox = 1302, kSelfTestBox = 1303, kDownloadBox = 1324, kSlot = 1211,
              kLabelSize = 1020;
// kLabelMode and kReceiptMode are indices of the kMode combo; kLabelJob and kPaperWidth are
// further control ids, picked by index.
constexpr int kLabelMode = 0, kReceiptMode = 1, kLabelJob = 1265, kPaperWidth = 1304;
// The H34 streams end in this CRLF form, while the H45 and K44 streams end in kSelfTestText with a
// bare LF, so endsWith checks tell the two apart byte for byte.
const QByteArray kSelfTestLine("SELFTEST\r\n");
const QByteArray kSelfTestText("SELFTEST\n");
// Compared against whole listed lines in the H26 download test, so it must match the listed text
// exactly, punctuation included.
const QString kStartDownload = QStringLiteral("开始下载位图！");

// A 32 x 8 picture, byte i of row r being 16 r + i.
testbmp::Shape Picture()
{
    testbmp::Shape s;
    s.width = 32;
    s.height = 8;
    // Values are 16 r + i, so row 7 byte 3 gives 115, the largest byte PictureBitmap emits.
    s.pixel = [](int r, int i) { return static_cast<uint8_t>(16 * r + i); };
    return s;
}

// Its BITMAP command and rows as a label carries them: the rows as the file stores them, the
// bottom row first.
QByteArray PictureBitmap()
{
    // 4 and 8 match the inner loop's bytes per row and the row count, so the result is the 17-byte
    // header plus 32 row bytes, 49 in all.
    QByteArray bitmap("BITMAP 0,0,4,8,1,");
    // Runs r from 7 down to 0, so the bytes after the header start 112, 113, 114, 115, then
    // 96..99, and end 0, 1, 2, 3.
    for (int r = 7; r >= 0; --r)
        for (int i = 0; i < 4; ++i)
            bitmap += static_cast<char>(16 * r + i);
    return bitmap;
}

QByteArray TextLine(int x, int y, const char* text)
{
    // For example, TextLine(8, 200, "ab") gives TEXT 8,200,"TSS24.BF2",0,1,1,"ab" and CRLF; the
    // text goes through Gbk so the bytes match what the page sends.
    return "TEXT " + QByteArray::number(x) + ',' + QByteArray::number(y) + ",\"TSS24.BF2\",0,1,1,\"" + Gbk(text) +
           "\"\r\n";
}

// The 36-byte banners of the receipt test.
QByteArray KindBanner(const char* kind)
{
    // The kind's name is put between 开始 and 口调试, so "USB" gives 开始USB口调试, the same words as the
    // listed kind line; the H34 receipt test pins the result at 36 bytes.
    return Banner(11, (std::string("开始") + kind + "口调试").c_str(), 11, 1);
}
// Shares KindBanner's first three arguments and differs only in the last one; it closes a passing
// receipt test before the self-test line.
const QByteArray kSuccessBanner = Banner(11, "打印测试成功", 11, 2);

QByteArray TestPage(int n)
{
    // The number goes through QString, then UTF-8, then Gbk, and kCut follows each page, so
    // TestPage(1) + TestPage(2) + TestPage(3) is the exact run for a count of 3.
    return Gbk(QStringLiteral("          <%1>\r\nPrint Test OK...打印测试通过\r\n").arg(n).toUtf8().constData()) + kCut;
}

class PortableHAutomationTimed : public AutomationRunTest {
protected:
    // Matches the autoStart id of every H page table, as the forms test at the end checks.
    PortableHAutomationTimed() { startButton = kHStart; }
    void TearDown() override
    {
        // Removes every picture a test wrote, including pictures from cases that failed early, so
        // later tests and cases start without them.
        for (const QString& path : written)
            QFile::remove(path);
        AutomationRunTest::TearDown();
    }
    // Writes the picture at the program's path of `windowsPath`.
    void WritePicture(const char* windowsPath)
    {
        const QString path = platform::MapWindowsPath(QString::fromUtf8(windowsPath));
        // A failing ASSERT here only returns from this helper, so callers that must stop wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // encodeName turns the mapped path into the local 8-bit file name that the std::string
        // writer opens.
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(Picture()));
        // Kept for TearDown; tests that read back the file's bytes, or replace it, use
        // written.last() or takeLast().
        written << path;
    }
    // The page's count, its kind boxes and its print mode.
    void Prepare(const char* count, std::initializer_list<int> kinds, int mode)
    {
        Type(*page, kHCount, count);
        // Only ticks boxes and never unticks them, so a kind stays ticked if a page was already
        // ticked.
        for (int id : kinds)
            page->SetCheck(id, true);
        page->SetIndex(kMode, mode);
    }
    // Once Start was clicked: one printer run to its count, until the removal wait polls.
    void WaitForTheRemovalWait()
    {
        // The three waits run in order: the removal wait's line is listed, the counter line is
        // logged, then the 15000 ms pause is followed by a 1000 ms poll, which shows the removal
        // wait is polling.
        ASSERT_TRUE(WaitForLine(QStringLiteral("等待更换新设备......"), 60000));
        ASSERT_TRUE(WaitFor([&] { return !CounterLines(log).isEmpty(); }));
        ASSERT_TRUE(WaitFor([&] { return InOrder(SleepRecord::Sleeps(), {15000, 1000}); }, 30000));
    }
    // The printer's second pass: what follows its second paper check.
    static QByteArray SecondPass(const QByteArray& received)
    {
        // Given P + batch + P + test, where P is the paper request, it returns test. The first
        // pass sends only the settings batch, so the second pass's bytes hold the kind's printout.
        const qsizetype first = received.indexOf(kPaperRequest);
        return received.mid(received.indexOf(kPaperRequest, first + 1) + kPaperRequest.size());
    }

    // Held as a member so it lives through the whole test; the tests read the static
    // SleepRecord::Sleeps() and clear it between cases.
    const SleepRecord sleeps;
    QStringList written;
};

} // namespace

TEST_F(PortableHAutomationTimed, H34LabelPassOnUsbWithItsTranscriptPausesAndRemoval)
{
    WritePicture(R"(C:\Temp\TestH34.bmp)");
    PlugUsb();
    MakePage<CDialog_PortableH34>();
    Prepare("2", {kHUsb}, kLabelMode);
    // Taken before Start so the expected batch reflects the page's settings as prepared.
    const QByteArray batch = PageBatch();
    // Makes listedAt record when lines are listed; the removal check below reads the times of
    // kBegin.
    RecordWhenListed();
    Click(*page, kHStart);
    ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());

    const QStringList lines = Lines();
    // Index 3 and the last two lines are left unchecked; the size check keeps the mid slices in
    // range.
    ASSERT_EQ(lines.size(), 12) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.mid(0, 3), QStringList({kBegin, kInit, kNewPrinter}));
    EXPECT_EQ(lines.mid(4, 6), QStringList({QStringLiteral("设置成功！"), QStringLiteral("开始自动化项......"),
                                            QStringLiteral("                开始USB口调试"),
                                            QStringLiteral("打印自检页"), QStringLiteral("完成一台打印机调试"),
                                            QStringLiteral("等待更换新设备......")}));
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    // Pass 1: the batch's reply wait, 100 ms after it, step 3. Pass 2: the label's 3000 ms, the
    // count's 2 x 500 ms, 2000 ms after the port's test, 15000 ms, then polls of 1000 ms.
    const QList<int64_t> slept = Lasting(SleepRecord::Sleeps());
    EXPECT_EQ(slept.mid(0, 8), QList<int64_t>({1000, 100, 2000, 3000, 1000, 2000, 15000, 1000})) << Listed(slept);
    const QByteArray received = usb.Received();
    EXPECT_EQ(Hex(received), Hex(ReadFixture("../automation/h34_usb_label_pass.hex")));
    // The second paper request opens the second pass; everything before it is the first pass's
    // batch.
    EXPECT_TRUE(received.startsWith(kPaperRequest + batch + kPaperRequest));
    // The listed success text stays in the log and is never sent to the printer.
    EXPECT_FALSE(received.contains(Gbk("设置成功！")));
    // The label ends with its CASHDRAWER and PRINT lines, then the self-test line, because USB is
    // the first and only kind here.
    EXPECT_TRUE(received.endsWith(Gbk("\nCASHDRAWER 0,10,0\r\nPRINT 1\r\n") + kSelfTestLine));

    // Removed during the polls: noticed by the next one.
    const auto removedAt = platform::Clock::Now();
    tree.Remove("usb/lp0");
    ASSERT_TRUE(WaitForNextPrinterMissing(QStringLiteral("USB口  ")));
    // Two begins: the printer just tested, and the next run that starts once the removal is
    // noticed.
    ASSERT_EQ(listedAt[kBegin].size(), 2);
    // Within one scaled 1000 ms poll, plus thread-switch slack, of the removal.
    EXPECT_LT(listedAt[kBegin][1] - removedAt, platform::Clock::Scaled(1000) + kThreadSwitchAllowance);
    StopAndWait();
    // Stopping re-enables the print-mode combo, which stays locked during a run.
    EXPECT_TRUE(page->GetDlgItem(kMode)->isEnabled());
}

TEST_F(PortableHAutomationTimed, H34ReceiptTestPrintsTheBannersLinesLogoAndPagesOrTheBannerAlone)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test58.bmp)");
    written << logoPath;
    // Each pass builds its own printer, device and page and clears the sleeps, so the second pass
    // sees nothing of the first.
    for (const bool printTest : {true, false}) {
        SCOPED_TRACE(printTest ? "打印测试 ticked" : "打印测试 unticked");
        SleepRecord::Clear();
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_PortableH34>();
        Prepare("3", {kHUsb}, kReceiptMode);
        page->SetCheck(kPrintTestBox, printTest);
        Click(*page, kHStart);
        ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
        StopAndWait();
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
        const QByteArray test = SecondPass(printer.Received());
        // The page's logo buffer holds more than the logo; only the first m_testLogoLen bytes are
        // the logo as sent.
        const QByteArray logo = page->m_port.m_testLogo.left(page->m_port.m_testLogoLen);
        // An empty logo would let the startsWith check below pass without testing the logo at all.
        ASSERT_FALSE(logo.isEmpty());
        if (printTest) {
            QByteArray lines;
            for (int i = 0; i < 5; ++i)
                lines += GlyphLine(16);
            // Letter lines are twice as wide as glyph lines, 32 against 16, the same ratio the H55
            // test uses for each paper width.
            for (int i = 0; i < 5; ++i)
                lines += LetterLine(32);
            EXPECT_EQ(KindBanner("USB").size(), 36);
            EXPECT_EQ(kSuccessBanner.size(), 36);
            EXPECT_TRUE(test.startsWith(KindBanner("USB") + lines + logo + TestPage(1) + TestPage(2) + TestPage(3)))
                << Hex(test.left(200));
            // A count of 3 prints exactly pages 1 to 3.
            EXPECT_FALSE(test.contains(Gbk("          <4>")));
            EXPECT_TRUE(test.endsWith(kSuccessBanner + kSelfTestLine)) << Hex(test.right(60));
            // The success banner's 2000 ms, the count's 1500 ms, 2000 ms after the port.
            EXPECT_TRUE(InOrder(Lasting(SleepRecord::Sleeps()), {2000, 2000, 1500, 2000, 15000}));
        } else {
            // Without the print test, the kind banner and the self-test line make up the whole
            // second pass.
            EXPECT_EQ(Hex(test), Hex(KindBanner("USB") + kSelfTestLine));
        }
        // The page is destroyed before its device goes, and the next pass adds a fresh device
        // under the same name.
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PortableHAutomationTimed, H08AndH26PrintTheirLabelsAndResetTheCountersOnTheFirstKind)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* picture;
    };
    const Case cases[] = {
        {"H08", [this] { MakePage<CDialog_PortableH08>(); }, R"(C:\Temp\TestH08.bmp)"},
        {"H26", [this] { MakePage<CDialog_PortableH26>(); }, R"(C:\Temp\TestH26.bmp)"},
    };
    // 34 letters against 17 glyphs on the lines below, each line followed by CRLF inside the
    // quoted text.
    const char* letters = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    const char* glyphs = "思思思思思思思思思思思思思思思思思\r\n";
    // Lines step down 40 dots from y 200 to 440; only the success line starts at x 0.
    const QByteArray label = "CLS\r\n" + PictureBitmap() + TextLine(8, 200, letters) + TextLine(8, 240, letters) +
                             TextLine(8, 280, letters) + TextLine(8, 320, glyphs) + TextLine(8, 360, glyphs) +
                             TextLine(8, 400, glyphs) + TextLine(0, 440, "-----------打印测试成功-----------\r\n") +
                             "PRINT 1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepRecord::Clear();
        // Each case writes its picture at its own path; a failure ends the test instead of
        // printing without a picture.
        ASSERT_NO_FATAL_FAILURE(WritePicture(c.picture));
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        c.make();
        Prepare("1", {kHUsb}, kLabelMode);
        Click(*page, kHStart);
        ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
        StopAndWait();
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
        // 清走纸距离 is listed on these pages, while 打印自检页 is not, unlike the H34 run.
        EXPECT_TRUE(Lines().contains(QStringLiteral("清走纸距离")));
        EXPECT_FALSE(Lines().contains(QStringLiteral("打印自检页")));
        // The counter reset's reply wait, the count's 500 ms, 2000 ms after the port.
        EXPECT_TRUE(InOrder(Lasting(SleepRecord::Sleeps()), {3000, 1000, 500, 2000, 15000}))
            << Listed(SleepRecord::Sleeps());
        // The picture label, then kCounterReset as the first kind's extra step, with no self-test
        // line.
        EXPECT_EQ(Hex(SecondPass(printer.Received())), Hex(label + kCounterReset));
        page.reset();
        tree.Remove("usb/lp0");
        // Another picture for the next page.
        QFile::remove(written.takeLast());
    }
}

TEST_F(PortableHAutomationTimed, H45AndK44PrintTheStoredLabelOfTheirSizeAndTheSelfTestText)
{
    const QByteArray small = TsplSample40x30();
    const QByteArray large = TsplSample76x130();
    // Pinning the sizes makes a changed sample fail here rather than only as a stream mismatch
    // below.
    ASSERT_EQ(small.size(), 1826);
    ASSERT_EQ(large.size(), 79277);
    struct Case {
        const char* name;
        std::function<void()> make;
        int size;
        QByteArray sample;
    };
    const Case cases[] = {
        {"H45 40mm x 30mm", [this] { MakePage<CDialog_PortableH45>(); }, 0, small},
        {"H45 76mm x 130mm", [this] { MakePage<CDialog_PortableH45>(); }, 1, large},
        {"K44 76mm x 130mm", [this] { MakePage<CDialog_PortableK44>(); }, 1, large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        // Answers the paper check; a printer that never answers is treated as out of paper, as the
        // silent-printer test shows.
        printer.ReplyTo(kPaperRequest, QByteArray("\x12", 1));
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        c.make();
        Prepare("1", {kHUsb}, kLabelMode);
        page->SetIndex(kLabelSize, c.size);
        Click(*page, kHStart);
        ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
        StopAndWait();
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
        // CLS, the sample of the chosen size, then the LF-only self-test text.
        EXPECT_EQ(Hex(SecondPass(printer.Received())), Hex("CLS\r\n" + c.sample + kSelfTestText));
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PortableHAutomationTimed, H45PassesUsbAndSerialByTheSampleAndTheSelfTextAndAStalledSampleFailsUsb)
{
    ModemLinesGuard guard;
    FakePrinter com;
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    // Reports CTS and DSR as on for the serial port's pty for as long as the guard lives.
    guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
    com.ReplyTo(kPaperRequest, QByteArray("\x12", 1));
    usb.ReplyTo(kPaperRequest, QByteArray("\x12", 1));
    PlugUsb();
    MakePage<CDialog_PortableH45>();
    Prepare("1", {kHUsb, kHCom}, kLabelMode);
    Click(*page, kHStart);
    ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
    StopAndWait();
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    // USB tested first, by its sample alone; serial, the first kind, with the self-test text.
    const QByteArray sample = TsplSample40x30();
    // USB ends with the sample alone, with no self-test text.
    EXPECT_TRUE(usb.Received().endsWith("CLS\r\n" + sample));
    EXPECT_TRUE(com.Received().endsWith("CLS\r\n" + sample + kSelfTestText));
    const QStringList lines = Lines();
    EXPECT_LT(lines.indexOf(QStringLiteral("                开始USB口调试")),
              lines.indexOf(QStringLiteral("                开始COM口调试")));

    // The large sample's write blocks on USB: that kind fails, serial is not tested.
    usb.ClearRecords();
    com.ClearRecords();
    page->SetIndex(kLabelSize, 1);
    // Stalls once on the label's CLS, so the large sample's write never completes on USB.
    usb.AddRule({.match = QByteArray("CLS\r\n"), .action = FakePrinter::Rule::Stall, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    Click(*page, kHStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("USB口调试失败"), 60000));
    // Releases the stalled port before stopping the run.
    usb.SetStalled(false);
    StopAndWait();
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    // A failed kind ends that printer's tests, so the serial port never gets a label.
    EXPECT_FALSE(com.Received().contains("CLS\r\n"));
    EXPECT_TRUE(log.Entries().contains(QStringLiteral("USB口调试失败")));
}

TEST_F(PortableHAutomationTimed, H55AtDefaultPrintsThePictureLabelAndItsPanelKeepsTheTestFile)
{
    const char* picture = R"(C:\Temp\Test100.bmp)";
    ASSERT_NO_FATAL_FAILURE(WritePicture(picture));
    // Reads back the exact bytes written, because the DOWNLOAD command carries them with their
    // size.
    QFile file(written.last());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    PlugUsb();
    MakePage<CDialog_PortableH55>();
    Prepare("3", {kHUsb}, kLabelMode);
    page->SetIndex(kLabelJob, 0); // "默认"
    Click(*page, kHStart);
    ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
    StopAndWait();
    EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    EXPECT_TRUE(Lines().contains(QStringLiteral("清走纸距离")));
    // Into the printer's memory under its name, then the label (golden), then the counter reset.
    const QByteArray download = "DOWNLOAD \"Test100.bmp\"," + QByteArray::number(bmp.size()) + "," + bmp;
    const QByteArray label = ReadFixture("../automation/h55_usb_picture_label.hex");
    // Guards the golden fixture: its label carries 13 TEXT commands.
    EXPECT_EQ(label.count("TEXT "), 13);
    EXPECT_EQ(Hex(SecondPass(usb.Received())), Hex(download + label + kCounterReset));
    // 1000 ms after the download, 3000 after the label, the counter reset's reply wait, 5000 ms
    // whatever the count, 2000 after the port.
    EXPECT_TRUE(InOrder(Lasting(SleepRecord::Sleeps()), {1000, 3000, 1000, 5000, 2000, 15000}))
        << Listed(SleepRecord::Sleeps());
    // A count of 3 would give 3 x 500 = 1500 ms on the H34 receipt test; H55 waits 5000 ms
    // whatever the count, so no 1500 appears.
    EXPECT_FALSE(SleepRecord::Sleeps().contains(1500)) << Listed(SleepRecord::Sleeps());
    // The panel's file and the names its own download and print use.
    EXPECT_EQ(page->m_strBitmapPath, QString::fromUtf8(picture));
    const auto& h55 = static_cast<const CDialog_PortableH55&>(*page);
    EXPECT_EQ(h55.m_strDownloadName, QStringLiteral("Test100.bmp"));
    EXPECT_EQ(h55.m_strPrintName, QStringLiteral("Test100.bmp"));
    for (int id : {1292, 2149})
        EXPECT_EQ(page->EditCtrl(id)->text(), QStringLiteral("Test100.bmp")) << id;
}

TEST_F(PortableHAutomationTimed, H55PrintsTheStoredLabelAt40x30AndReceiptLinesAsWideAsThePaper)
{
    struct Case {
        const char* name;
        int mode;
        int paper; // 1304 (-1: none chosen)
        int glyphs;
    };
    const Case cases[] = {
        {"40mm x 30mm", kLabelMode, 0, 0},     {"票据 100mm", kReceiptMode, 0, 33},
        {"票据 80mm", kReceiptMode, 1, 24},     {"票据 58mm", kReceiptMode, 2, 16},
        {"票据 no width", kReceiptMode, -1, 16},
    };
    // The H55 banners take other arguments than the H34 ones and come to 67 bytes each.
    const QByteArray kind = Banner(25, "开始USB口调试", 23, 6), success = Banner(26, "打印测试成功", 27, 2);
    EXPECT_EQ(kind.size(), 67);
    EXPECT_EQ(success.size(), 67);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_PortableH55>();
        Prepare("1", {kHUsb}, c.mode);
        // Index 1 is the stored label rather than the default picture job.
        page->SetIndex(kLabelJob, 1);
        // An index of -1 leaves the paper combo with no choice.
        page->ComboCtrl(kPaperWidth)->setCurrentIndex(c.paper);
        Click(*page, kHStart);
        ASSERT_NO_FATAL_FAILURE(WaitForTheRemovalWait());
        StopAndWait();
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
        const QByteArray test = SecondPass(printer.Received());
        if (c.mode == kLabelMode) {
            // The stored 40 x 30 sample is followed by the counter reset, with no self-test text.
            EXPECT_EQ(Hex(test), Hex("CLS\r\n" + TsplSample40x30() + kCounterReset));
        } else {
            EXPECT_TRUE(test.startsWith(kind + GlyphLine(c.glyphs))) << Hex(test.left(120));
            EXPECT_EQ(test.count(GlyphLine(c.glyphs)), 5);
            // Letter lines are twice the glyph width, so at 80 mm 24 glyphs give 48 letters.
            EXPECT_EQ(test.count(LetterLine(2 * c.glyphs)), 5);
            EXPECT_TRUE(test.endsWith(success + kCounterReset));
        }
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PortableHAutomationTimed, RefusedBatchIsCountedOnceListedAndSentAgain)
{
    // Fails only the first write that contains these bytes, the start of the batch; the retry goes
    // through.
    usb.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    PlugUsb();
    MakePage<CDialog_PortableH34>();
    Prepare("1", {kHUsb}, kLabelMode);
    const QByteArray batch = PageBatch();
    Click(*page, kHStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置成功！"), 60000));
    StopAndWait();
    // One refusal gives one retry line, one failure on the page tally and one in the day's counts.
    EXPECT_EQ(Lines().count(QStringLiteral("设置失败，重试")), 1);
    EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
    EXPECT_EQ(theDayLog.DayCountsNow().failures, 1);
    // Each try of the batch comes after its own paper check.
    EXPECT_TRUE(usb.Received().startsWith(kPaperRequest + batch + kPaperRequest + batch)) << Hex(usb.Received());
}

TEST_F(PortableHAutomationTimed, H34NetworkKindReadsAndWritesTheWebPageBeforeEveryBatch)
{
    MakePage<CDialog_PortableH34>();
    // The web page is served on port 80 of this loopback address; without it the test cannot run.
    if (!PlugNet("127.0.0.184"))
        GTEST_SKIP() << "no port 80 on 127.0.0.184: " << web.Error();
    net.AddRule({.match = QByteArray("\x1B\x15", 2), .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
                 .minBytes = 1, .once = true});
    Prepare("1", {kHNet}, kLabelMode);
    Click(*page, kHStart);
    ASSERT_TRUE(WaitForLine(QStringLiteral("设置成功！"), 60000));
    StopAndWait();
    // Each batch after a GET and a POST.
    const auto requests = web.Requests();
    // Two batches, the refused one and its retry, each after one GET and one POST, give 4
    // requests.
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].method, i % 2 ? "POST" : "GET") << i;
    EXPECT_EQ(net.Received().count("\x1B\x15"), 2);
}

TEST_F(PortableHAutomationTimed, H45PrinterThatDoesNotAnswerThePaperCheckIsOutOfPaper)
{
    PlugUsb(); // silent
    MakePage<CDialog_PortableH45>();
    Prepare("1", {kHUsb}, kLabelMode);
    Click(*page, kHStart);
    // Three paper checks show the pass repeating after the printer stays silent.
    ASSERT_TRUE(WaitFor([&] { return usb.Received().count(kPaperRequest) >= 3; }, 30000));
    StopAndWait();
    // Out of paper is listed once, though the check repeats.
    EXPECT_EQ(Lines().count(QStringLiteral("缺纸")), 1);
    EXPECT_FALSE(Lines().contains(QStringLiteral("设置成功！")));
    // Nothing but paper checks, each pass 100 ms after the last.
    EXPECT_EQ(usb.Received().count(kPaperRequest) * kPaperRequest.size(), usb.Received().size());
    EXPECT_GE(SleepRecord::Sleeps().count(100), 2);
}

TEST_F(PortableHAutomationTimed, H26DownloadsTheBitmapOnlyWhileTheBoxIsTicked)
{
    const char* bitmap = R"(C:\Temp\logo.bmp)";
    ASSERT_NO_FATAL_FAILURE(WritePicture(bitmap));
    struct Case {
        const char* name;
        bool ticked;
        bool fails;
    };
    const Case cases[] = {{"ticked", true, false}, {"ticked, refused", true, true}, {"untouched", false, false}};
    // The bytes that open the bitmap download; the refused case fails the first write that
    // contains them.
    const QByteArray downloadHead("\x1B\x09\x1B\xFE", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        if (c.fails)
            printer.AddRule({.match = downloadHead, .action = FakePrinter::Rule::Error, .reply = {}, .delayMs = 0,
                             .minBytes = 1, .once = true});
        tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        MakePage<CDialog_PortableH26>();
        // Slot index 2 is chosen before the path, and the preview enables button 1032, which the
        // assert below checks.
        page->SetIndex(kSlot, 2);
        page->m_strBitmapPath = QString::fromUtf8(bitmap);
        page->ShowBitmapPreview(page->m_strBitmapPath, true);
        ASSERT_TRUE(page->ButtonCtrl(1032)->isEnabled());
        page->SetCheck(kDownloadBox, c.ticked);
        Prepare("1", {kHUsb}, kLabelMode);
        Click(*page, kHStart);
        // A failed download leaves the printer waiting to be checked instead of waiting for a new
        // device.
        const QString verdict = c.fails ? QStringLiteral("等待检查处理该设备......") : QStringLiteral("等待更换新设备......");
        ASSERT_TRUE(WaitForLine(verdict, 60000));
        StopAndWait();
        const QStringList lines = Lines();
        const QByteArray received = printer.Received();
        if (!c.ticked) {
            EXPECT_FALSE(lines.contains(kStartDownload));
            EXPECT_FALSE(received.contains(downloadHead));
        } else if (!c.fails) {
            const qsizetype at = lines.indexOf(kStartDownload);
            // A position above 0 keeps at - 1 in range for the slice below.
            ASSERT_GT(at, 0);
            // Listed in order: the settings success, the start of the download, the string table's
            // success text, then 位图下载成功！.
            EXPECT_EQ(lines.mid(at - 1, 4), QStringList({QStringLiteral("设置成功！"), kStartDownload,
                                                         platform::LoadStringId(sid::BitmapDownloadSuccess),
                                                         QStringLiteral("位图下载成功！")}));
            EXPECT_EQ(received.count(downloadHead), 1);
            EXPECT_TRUE(InOrder(SleepRecord::Sleeps(), {500, 2000})); // after the download, then step 3
        } else {
            EXPECT_EQ(Text(1322), QStringLiteral("失败1台"));
            // The send's failure text, listed and logged.
            const QString failure = lines.value(lines.indexOf(verdict) - 1);
            EXPECT_NE(failure, kStartDownload);
            EXPECT_TRUE(log.Entries().contains(failure)) << failure.toStdString();
            EXPECT_FALSE(lines.contains(QStringLiteral("位图下载成功！")));
            // A failed download stops the printer before the automation items start.
            EXPECT_FALSE(lines.contains(QStringLiteral("开始自动化项......")));
        }
        page.reset();
        tree.Remove("usb/lp0");
    }
}

TEST_F(PortableHAutomationTimed, NoPrintModeFailsEveryPrinterWithNothingPrintedAndTheModeIsLockedDuringTheRun)
{
    WritePicture(R"(C:\Temp\TestH34.bmp)");
    PlugUsb();
    MakePage<CDialog_PortableH34>();
    Prepare("1", {kHUsb}, kLabelMode);
    // An index of -1 leaves no print mode selected.
    page->ComboCtrl(kMode)->setCurrentIndex(-1);
    Click(*page, kHStart);
    // Checked right after the click: the combo is locked as soon as the run starts.
    EXPECT_FALSE(page->GetDlgItem(kMode)->isEnabled());
    ASSERT_TRUE(WaitForLine(QStringLiteral("USB口调试失败"), 60000));
    // Two counter lines show the same printer was failed and tried again.
    ASSERT_TRUE(WaitFor([&] { return CounterLines(log).size() >= 2; }, 60000)); // the same printer again
    StopAndWait();
    EXPECT_TRUE(page->GetDlgItem(kMode)->isEnabled());
    EXPECT_EQ(Text(1321), QStringLiteral("成功0台"));
    EXPECT_GE(page->AutomationCounts().runFailure.load(), 2);
    // Paper checks and the batch only.
    QByteArray received = usb.Received();
    // Removing every paper check and every batch must leave nothing, so no test print was sent.
    received.replace(kPaperRequest, {});
    const QByteArray batch = PageBatch();
    received.replace(batch, {});
    EXPECT_TRUE(received.isEmpty()) << Hex(received);
}

TEST_F(PortableHAutomationTimed, StopInThePauseBeforeTheRemovalWaitAndClosingDuringTheTests)
{
    PlugUsb();
    MakePage<CDialog_PortableH08>();
    Prepare("1", {kHUsb}, kReceiptMode);
    Click(*page, kHStart);
    // Waits until the 15000 ms pause before the removal wait has begun.
    ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().contains(15000); }, 60000));
    ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());

    Click(*page, kHStart);
    // The second run is allowed to reach the tests before the page is destroyed.
    ASSERT_TRUE(WaitForLine(QStringLiteral("打印测试"), 60000));
    // Real elapsed time, not the scaled clock, so closing must end the run within one actual
    // second.
    QElapsedTimer real;
    real.start();
    page.reset();
    EXPECT_LT(real.elapsed(), 1000);
}

TEST(PortableHAutomationForms, EveryLabelPageRunsItsFormWithStartAndStop)
{
    using Form = const automation::AutomationForm& (*)();
    struct Row {
        const char* page;
        const frame::PageTable& table;
        Form form;
    };
    const Row rows[] = {
        {"H34", CDialog_PortableH34::kTable, &automation::H34Form},
        {"H45", CDialog_PortableH45::kTable, &automation::H45Form},
        {"K44", CDialog_PortableK44::kTable, &automation::H45Form},
        {"H08", CDialog_PortableH08::kTable, &automation::H08Form},
        {"H26", CDialog_PortableH26::kTable, &automation::H26Form},
        {"H55", CDialog_PortableH55::kTable, &automation::H55Form},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        ExpectRunsForm(r.table, r.form);
        EXPECT_EQ(r.table.ids.autoStart, kHStart);
        // Control 1301 has no handler on any H page.
        EXPECT_EQ(HandlerIn(r.table, 1301), frame::On::None);
    }
}
