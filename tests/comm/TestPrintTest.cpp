// The ready-made print jobs against the fake printer: a COM port on a pty for the byte streams,
// loopback TCP where the port kind or the reply type matters.
#include "PortTestHelpers.h"

#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace porttest;
using testsupport::FakePrinter;

namespace {

// Drops the spaces before `QByteArray::fromHex`, so "1D 56" yields the two bytes 0x1D and 0x56.
// The spaces are there only to keep the expected streams readable.
QByteArray Hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// GBK of "打印测试通过".
const QByteArray kPassed = Hex("B4 F2 D3 A1 B2 E2 CA D4 CD A8 B9 FD");
// Follows each page when a job cuts after every page. It is also the first four bytes of the
// interface receipts' tail.
const QByteArray kCut = Hex("1D 56 42 00");

// Everything the printer got; fails when more than `expected` arrives.
void ExpectReceived(const FakePrinter& printer, const QByteArray& expected, const char* what = "")
{
    if (!expected.isEmpty()) {
        // Waits up to 2000 ms for the full expected count. An empty expectation skips this wait,
        // so a job that must send nothing costs only the 100 ms check below.
        EXPECT_TRUE(printer.WaitForReceived(static_cast<int>(expected.size()), 2000)) << what;
    }
    // The jobs return only after their writes: nothing more may follow.
    EXPECT_FALSE(printer.WaitForReceived(static_cast<int>(expected.size()) + 1, 100)) << what;
    // Compares as spaced hex text so a failure prints both byte streams in a readable form.
    EXPECT_EQ(printer.Received().toHex(' ').toStdString(), expected.toHex(' ').toStdString()) << what;
}

// A 1-bit BMP at a Windows path under the prefix.
void WriteBmpAt(const QString& windowsPath, const testbmp::Shape& shape)
{
    // Maps the Windows path to its local place under the prefix. The directory is created because
    // a folder such as C:\Temp need not exist locally.
    const QString local = platform::MapWindowsPath(windowsPath);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local).path()));
    // `QFile::encodeName` gives the file-system encoding of the local path, since the writer takes
    // a `std::string`.
    testbmp::Write(QFile::encodeName(local).toStdString(), testbmp::Make(shape));
}

testbmp::Shape Mono(int w, int h)
{
    testbmp::Shape s;
    s.width = w;
    s.height = h;
    // Byte i of row r is 0x21*r + i + 3, truncated to 8 bits, so every row differs and rows can be
    // told apart in a bitmap stream. For example, row 0 starts with 3 and row 1 with 0x24.
    s.pixel = [](int r, int i) { return static_cast<uint8_t>(0x21 * r + i + 3); };
    return s;
}

// Each test gets a fresh CommonUtils opened on the pty behind `m_com`, so every job below writes
// its bytes to that fake printer.
class TestPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins the UI to non-Chinese for the test, so any text the port picks by language stays
        // fixed. TearDown hands the choice back by passing `nullopt`.
        platform::SetChineseUiOverride(false);
        // The number 3 must match `m_com{3}`. `m_com` is a member, so its pty already exists when
        // SetUp opens the port.
        ASSERT_TRUE(m_port.OpenComPort(nullptr, 3, 115200, 0, 8, 0));
    }
    void TearDown() override
    {
        m_port.ClosePort();
        platform::SetChineseUiOverride(std::nullopt);
    }

    // `m_com.printer` records every byte that arrives; the tests clear it before each job.
    PtyPrinter m_com{3};
    CommonUtils m_port;
};

} // namespace

TEST_F(TestPrintTest, ReceiptTestPagesAndClosingPacket)
{
    // A test page is ten spaces, the page number in angle brackets, CR LF, then the English and
    // GBK texts. For example, `page(2)` begins "          <2>\r\n".
    const auto page = [](int i) {
        return QByteArray("          <") + QByteArray::number(i) + ">\r\nPrint Test OK..." + kPassed + "\r\n";
    };
    const QByteArray tail = Hex("1D 69 20");
    const QByteArray kick = Hex("1B 70 00 32 32 1B 70 01 32 32 0A");
    // Each row holds the four arguments of `PrintTestPages` in order and the exact stream
    // expected. The rows fix the order: pages (each followed by `kCut` when cutting), then `tail`,
    // then `kick`. A count of 0 or -3 prints no page but still sends the asked-for closing parts,
    // and all zeros sends nothing at all.
    const struct {
        int cutEach, tailMark, drawerKick, count;
        QByteArray expected;
    } cases[] = {
        {1, 0, 0, 2, page(1) + kCut + page(2) + kCut},
        {0, 1, 1, 0, tail + kick},
        {0, 0, 0, 0, {}},
        {0, 0, 1, 1, page(1) + kick},
        {0, 1, 0, 12, [&] { QByteArray a; for (int i = 1; i <= 12; ++i) a += page(i); return a + tail; }()},
        {1, 1, 1, -3, tail + kick},
    };
    for (const auto& c : cases) {
        m_com.printer.ClearRecords();
        // Seeding `m_reply` proves that the job clears it, rather than merely finding it empty.
        m_port.m_reply = "stale";
        m_port.PrintTestPages(c.cutEach, c.tailMark, c.drawerKick, c.count);
        ExpectReceived(m_com.printer, c.expected);
        EXPECT_TRUE(m_port.m_reply.isEmpty());
    }
    // Ties the two pieces to the literal closing packet: 3 plus 11 bytes.
    EXPECT_EQ(tail + kick, Hex("1D 69 20 1B 70 00 32 32 1B 70 01 32 32 0A")); // the 14-byte packet
}

TEST_F(TestPrintTest, TextPagesAndTestOkPages)
{
    m_port.PrintTextPages(QString::fromUtf8("Print test OK\r\n\n\n打印"), 1, 0, 1, 2);
    // The text goes out in GBK with its CR LF and bare LFs untouched, so "打印" becomes four bytes.
    // With the first flag set and a count of 2, each copy is followed by `kCut`.
    const QByteArray text = QByteArray("Print test OK\r\n\n\n") + Hex("B4 F2 D3 A1");
    ExpectReceived(m_com.printer, text + kCut + text + kCut + Hex("1B 70 00 32 32 1B 70 01 32 32 0A"));

    m_com.printer.ClearRecords();
    // The emoji has no GBK form. The job returns false, leaves a message in `m_reply` and writes
    // nothing.
    EXPECT_FALSE(m_port.PrintTextPages(QString::fromUtf8("no GBK: \u20AC\U0001F600"), 0, 1, 1, 1));
    EXPECT_FALSE(m_port.m_reply.isEmpty());
    ExpectReceived(m_com.printer, {}); // not even the closing packet

    const QByteArray okPage = QByteArray("\r\nPrint Test OK...") + kPassed + "\r\n";
    // 2 bytes of CR LF, 16 of "Print Test OK...", 12 of GBK and 2 of CR LF make 32.
    ASSERT_EQ(okPage.size(), 32);
    // This 9-byte closing follows the pages of `PrintTestOkPages` and is sent even when the count
    // is 0.
    const QByteArray closing = Hex("1D 69 20 1B 70 00 32 32 0A");
    const struct {
        int cutEach, count;
        QByteArray expected;
    } cases[] = {{0, 0, closing}, {1, 1, okPage + kCut + closing}, {0, 2, okPage + okPage + closing}};
    for (const auto& c : cases) {
        m_com.printer.ClearRecords();
        m_port.PrintTestOkPages(c.cutEach, 0, 0, c.count);
        ExpectReceived(m_com.printer, c.expected);
    }
}

TEST_F(TestPrintTest, InterfaceReceiptsAre44Bytes)
{
    // The tail is `kCut` followed by the 14-byte closing packet of the receipt test, 18 bytes in
    // all.
    const QByteArray tail = Hex("1D 56 42 00 1D 69 20 1B 70 00 32 32 1B 70 01 32 32 0A");
    const struct {
        std::function<void()> print;
        const char* text;
    } cases[] = {
        {[&] { m_port.PrintUsbTestOk(); }, "USB:Print Test OK...\r\n\r\n\r\n"},
        {[&] { m_port.PrintComTestOk(1, 2, 3); }, "COM:Print Test OK...\r\n\r\n\r\n"},
        {[&] { m_port.PrintNetTestOk(); }, "NET:Print Test OK...\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        m_com.printer.ClearRecords();
        c.print();
        const QByteArray want = QByteArray(c.text) + tail;
        // Each text is 26 bytes: a 4-byte prefix, 16 bytes of text and three CR LFs. Adding the
        // 18-byte tail gives 44. The arguments of `PrintComTestOk` do not change the bytes.
        ASSERT_EQ(want.size(), 44);
        ExpectReceived(m_com.printer, want, c.text);
    }
}

TEST_F(TestPrintTest, WidthTestLinesByWidthType)
{
    // Maps each width type to the columns of its lines. The out-of-range types 10 and -1 get 32,
    // the same as type 1.
    const struct {
        int widthType;
        int columns;
    } cases[] = {{0, 12}, {1, 32}, {2, 40}, {3, 24}, {4, 30}, {5, 40}, {6, 48}, {7, 66}, {8, 68}, {9, 64}, {10, 32}, {-1, 32}};
    // A logo is set, with its length matching its six bytes, to show that a serial port leaves it
    // out anyway.
    m_port.m_testLogo = Hex("1D 44 01 1D 44 00");
    m_port.m_testLogoLen = 6;
    for (const auto& c : cases) {
        m_com.printer.ClearRecords();
        // With arguments 2 and 1 the job sends two glyph lines, then one ASCII line.
        m_port.PrintWidthTest(c.widthType, 2, 1);
        QByteArray glyphs;
        // A two-byte glyph fills two columns, so columns/2 glyphs fill a line. For example, type
        // 3's 24 columns take 12 glyphs.
        for (int i = 0; i < c.columns / 2; ++i)
            glyphs += Hex("CB BC");
        const QByteArray glyphLine = glyphs + "\r\n";
        const QByteArray asciiLine = QByteArray(c.columns, 'a') + "\r\n";
        // A serial port never gets the logo.
        ExpectReceived(m_com.printer, glyphLine + glyphLine + asciiLine, std::to_string(c.widthType).c_str());
    }
    m_com.printer.ClearRecords();
    m_port.PrintWidthTest(0, 1, 1);
    // One glyph line for type 0 is six glyphs (12 columns), followed by 12 'a's.
    ExpectReceived(m_com.printer, Hex("CB BC CB BC CB BC CB BC CB BC CB BC 0D 0A") + "aaaaaaaaaaaa\r\n");
}

TEST_F(TestPrintTest, ReceiptCommandsAndRawSend)
{
    const struct {
        const char* what;
        std::function<void()> send;
        QByteArray expected;
    } cases[] = {
        {"self-test", [&] { EXPECT_TRUE(m_port.PrintSelfTest()); }, Hex("1D 28 41 02 00 00 02")},
        {"FS P", [&] { EXPECT_TRUE(m_port.SendFsP(0x103)); }, Hex("1C 50 03")},
        {"raw", [&] { const unsigned char d[] = {0x10, 0x04, 0x00, 0xFF}; m_port.SendRaw(d, 4, 0, 0); }, Hex("10 04 00 FF")},
        {"SELFTEST", [&] { EXPECT_TRUE(m_port.SendSelfTestText()); }, "SELFTEST\n"},
        {"GAPDETECT", [&] { EXPECT_TRUE(m_port.SendGapDetectText()); }, "GAPDETECT\n"},
        {"RUNMODESET", [&] { EXPECT_TRUE(m_port.SendRunModeSet(1)); }, "RUNMODESET 1\r\n"},
        {"CLS", [&] { EXPECT_TRUE(m_port.SendTsplCls()); }, "CLS\r\n"},
        {"PRINT", [&] { EXPECT_TRUE(m_port.SendTsplPrint()); }, "PRINT 1,1\r\n"},
    };
    for (const auto& c : cases) {
        m_com.printer.ClearRecords();
        c.send();
        ExpectReceived(m_com.printer, c.expected, c.what);
    }
}

TEST_F(TestPrintTest, LabelScripts)
{
    const struct {
        const char* what;
        std::function<bool()> send;
        QByteArray expected;
    } cases[] = {
        {"CPCL label", [&] { return m_port.PrintCpclTestLabel("Print test OK"); },
         "! 0 200 200 210 1\nTEXT 24 11 30 40 Print test OK\nFORM\nPRINT\n"},
        {"TSPL label", [&] { return m_port.PrintTsplTestLabel("Print test OK"); },
         "SIZE 40mm,30mm\r\nCLS\r\nTEXT 10,10,\"TSS24.BF2\",0,1,1,\"Print test OK\"\r\nCASHDRAWER 0,10,0\r\nPRINT 1\n"},
        {"PUTBMP 200", [&] { return m_port.SendTsplPutBmp("Test100.bmp", 1); },
         QByteArray("PUTBMP 0,200,\"Test100.bmp\"\r\n", 28) + QByteArray(1, '\0')},
        {"PUTBMP 440", [&] { return m_port.SendTsplPutBmp("TestH6x.bmp", 0); },
         QByteArray("PUTBMP 0,440,\"TestH6x.bmp\"\r\n") + QByteArray(1, '\0')},
        {"TEXT with its own CR LF", [&] { return m_port.SendTsplText(0, 8, 170, 1, 0, 0, 0, QString(25, 'a') + "\r\n") == 1; },
         "TEXT 8,170,\"TSS24.BF2\",0,1,1,\"" + QByteArray(25, 'a') + "\r\n\"\r\n"},
        {"TEXT of glyphs in TST24", [&] { return m_port.SendTsplText(0, 200, 0, QString::fromUtf8("思思")) == 1; },
         "TEXT 0,200,\"TST24.BF2\",0,1,1,\"" + Hex("CB BC CB BC") + "\"\r\n"},
    };
    for (const auto& c : cases) {
        m_com.printer.ClearRecords();
        EXPECT_TRUE(c.send()) << c.what;
        ExpectReceived(m_com.printer, c.expected, c.what);
    }
}

TEST_F(TestPrintTest, TextsInsideScriptCommandsAreRefused)
{
    // Quotes, CR, LF, control characters, DEL and U+0085 are each refused by all three jobs. Each
    // refusal sets `m_reply` and writes nothing.
    const QString bad[] = {"a\"b", "a\rb", "a\nb", QString("a") + QChar(0x01) + "b", "tab\there", QString(QChar(0x7F)),
                           QString("x") + QChar(0x85), "\r\n"};
    for (const QString& text : bad) {
        const std::string what = text.toStdString();
        m_com.printer.ClearRecords();
        m_port.m_reply.clear();
        EXPECT_FALSE(m_port.PrintCpclTestLabel(text)) << what;
        EXPECT_FALSE(m_port.PrintTsplTestLabel(text)) << what;
        EXPECT_FALSE(m_port.SendTsplPutBmp(text, 1)) << what;
        EXPECT_FALSE(m_port.m_reply.isEmpty()) << what;
        ExpectReceived(m_com.printer, {}, what.c_str());
    }
    // TEXT takes one CR LF at the end (the program's test lines); anywhere else it is refused.
    const struct {
        QString text;
        int result;
    } texts[] = {{"ab\r\n", 1}, {"ab\r\n\r\n", 0}, {"a\r\nb", 0}, {"ab\n", 0}, {"a\"b\r\n", 0}, {QString(), -1}};
    for (const auto& t : texts) {
        m_com.printer.ClearRecords();
        EXPECT_EQ(m_port.SendTsplText(1, 2, 1, t.text), t.result) << t.text.toStdString();
        const QByteArray sent = t.result == 1 ? "TEXT 1,2,\"TSS24.BF2\",0,1,1,\"" + t.text.toLatin1() + "\"\r\n" : "";
        ExpectReceived(m_com.printer, sent, t.text.toStdString().c_str());
    }
    // A character with no GBK form is never replaced.
    m_com.printer.ClearRecords();
    EXPECT_FALSE(m_port.SendTsplPutBmp(QString::fromUtf8("\U0001F600.bmp"), 1));
    ExpectReceived(m_com.printer, {});

    // PUTBMP holds a name of 123 bytes (62 two-byte characters are 124): longer is refused, not cut.
    EXPECT_TRUE(m_port.SendTsplPutBmp(QString(123, 'n'), 1));
    ExpectReceived(m_com.printer, "PUTBMP 0,200,\"" + QByteArray(123, 'n') + QByteArray("\"\r\n\0", 4), "123 bytes");
    for (const QString& name : {QString(124, 'n'), QString(62, QChar(0x56FE))}) {
        m_com.printer.ClearRecords();
        m_port.m_reply.clear();
        EXPECT_FALSE(m_port.SendTsplPutBmp(name, 0));
        EXPECT_EQ(m_port.m_reply, "File name is too long (at most 123 bytes)!");
        ExpectReceived(m_com.printer, {}, "over 123 bytes");
    }
}

TEST_F(TestPrintTest, TsplBitmapIsSentInBlocksOfTenRows)
{
    // 64 x 25 is loaded as 64 x 32: BITMAP commands for rows 0, 10, 20 and 30.
    const testbmp::Shape shape = Mono(64, 25);
    // `SendTsplTestBitmap` below finds the image at this same path.
    WriteBmpAt("C:\\Temp\\TestH34.bmp", shape);
    // BMP rows are stored bottom-up, so printed row y is stored row 24-y. Padding rows 25 to 31
    // come out as 0xFF, and each row is 8 bytes for 64 pixels.
    auto row = [&](int y) {
        QByteArray r;
        for (int i = 0; i < 8; ++i)
            r.append(char(y < 25 ? shape.pixel(24 - y, i) : 0xFF)); // stored bytes, not inverted
        return r;
    };
    QByteArray want;
    for (const auto& [first, count] : std::vector<std::pair<int, int>>{{0, 10}, {10, 10}, {20, 10}, {30, 2}}) {
        // For example, the last block is "BITMAP 0,30,8,2,1," followed by 16 bytes.
        want += "BITMAP 0," + QByteArray::number(first) + ",8," + QByteArray::number(count) + ",1,";
        for (int y = first; y < first + count; ++y)
            want += row(y);
    }
    EXPECT_TRUE(m_port.SendTsplTestBitmap());
    ExpectReceived(m_com.printer, want);

    // The same image by its local path.
    m_com.printer.ClearRecords();
    EXPECT_TRUE(m_port.SendTsplBitmap(platform::MapWindowsPath("C:\\Temp\\TestH34.bmp")));
    ExpectReceived(m_com.printer, want);

    // A file that does not load sends nothing.
    testbmp::Shape eightBit = Mono(64, 25);
    // An 8-bit image with a 256-entry palette is not loaded. Neither is a missing file or an empty
    // path, so none of these writes a byte.
    eightBit.bitCount = 8;
    eightBit.palette.assign(256, testbmp::kWhite);
    WriteBmpAt("C:\\Temp\\Eight.bmp", eightBit);
    for (const char* path : {"C:\\Temp\\Eight.bmp", "C:\\Temp\\Missing.bmp", ""}) {
        m_com.printer.ClearRecords();
        EXPECT_FALSE(m_port.SendTsplBitmap(path)) << path;
        ExpectReceived(m_com.printer, {}, path);
    }
}

// ---- Over TCP: the port kind and the reply types ----

class NetTestPrintTest : public ::testing::Test {
protected:
    // Declared first, so it is built before, and destroyed after, the printer and the port.
    ScaledTime time;
    FakePrinter printer;
    CommonUtils port;
    void Open(const char* ip)
    {
        // Asks for 9100 on a loopback address of its own. The port actually returned is the one
        // opened, and 0 stops the test.
        const uint16_t tcpPort = printer.ListenTcp(ip, 9100);
        ASSERT_NE(tcpPort, 0);
        ASSERT_TRUE(port.OpenNetPort(nullptr, ip, tcpPort));
    }
};

TEST_F(NetTestPrintTest, WidthTestSendsTheLogoExceptForTypes2And5)
{
    Open("127.0.0.81");
    WriteBmpAt("C:\\Temp\\Test80.bmp", Mono(40, 4));
    ASSERT_TRUE(port.LoadTestLogo("C:\\Temp\\Test80.bmp"));
    const QByteArray logo = port.m_testLogo;
    ASSERT_GT(logo.size(), 6);
    const struct {
        int widthType;
        bool logo;
    } cases[] = {{0, true}, {5, false}, {2, false}, {8, true}};
    for (const auto& c : cases) {
        printer.ClearRecords();
        // With 0 glyph lines and 1 ASCII line, the logo follows the single 'a' line on a network
        // port, except for types 2 and 5.
        port.PrintWidthTest(c.widthType, 0, 1);
        // Type 0 has 12 columns, type 8 has 68, and both types 2 and 5 have 40.
        const int columns = c.widthType == 0 ? 12 : c.widthType == 8 ? 68 : 40;
        ExpectReceived(printer, QByteArray(columns, 'a') + "\r\n" + (c.logo ? logo : QByteArray()),
                       std::to_string(c.widthType).c_str());
    }
    // No logo loaded: nothing after the lines.
    port.m_testLogo.clear();
    // Clearing both the bytes and the length leaves nothing to send after the lines.
    port.m_testLogoLen = 0;
    printer.ClearRecords();
    port.PrintWidthTest(0, 0, 1);
    ExpectReceived(printer, "aaaaaaaaaaaa\r\n");
}

TEST_F(NetTestPrintTest, WriteOnlyJobsDoNotReadTheAnswer)
{
    // A printer that answers everything with ERROR: the write-only jobs (reply type 23) never
    // read it, the others (0, 21) read and judge it.
    const struct {
        const char* ip;
        std::function<bool(CommonUtils&)> send;
        bool ok;
    } cases[] = {
        {"127.0.0.82", [](CommonUtils& p) { return p.SendFsP(1); }, true},
        {"127.0.0.83", [](CommonUtils& p) { return p.SendTsplCls(); }, true},
        {"127.0.0.84", [](CommonUtils& p) { return p.SendTsplText(0, 0, 1, "x") == 1; }, true},
        {"127.0.0.85", [](CommonUtils& p) { return p.SendTsplPrint(); }, false},
        {"127.0.0.86", [](CommonUtils& p) { return p.PrintSelfTest(); }, false},
        {"127.0.0.87", [](CommonUtils& p) { return p.SendRunModeSet(0); }, false},
        {"127.0.0.88", [](CommonUtils& p) { return p.SendTsplPutBmp("a.bmp", 1); }, false},
    };
    for (const auto& c : cases) {
        // A new printer and port per case, each on its own address, so no earlier answer waits
        // unread on the connection.
        FakePrinter errorPrinter;
        errorPrinter.ReplyToAny("ERROR");
        CommonUtils p;
        const uint16_t tcpPort = errorPrinter.ListenTcp(c.ip, 9100);
        ASSERT_NE(tcpPort, 0);
        ASSERT_TRUE(p.OpenNetPort(nullptr, c.ip, tcpPort));
        // A job that does not read the answer succeeds even though the printer replied ERROR,
        // while a job that reads it sees the error and fails.
        EXPECT_EQ(c.send(p), c.ok) << c.ip;
        p.ClosePort();
    }
}
