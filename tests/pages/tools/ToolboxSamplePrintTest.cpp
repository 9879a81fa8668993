// The toolbox's customer sample printouts: the stored samples' sizes and fixed bytes, what each
// button sends on the tool port or LPT1, and how a port that does not open is reported.
#include "tests/pages/tools/ToolboxPrintoutSupport.h"

#include "platform/Gbk.h"

#include <QRegularExpression>

using namespace pagetest;
using testsupport::FakePrinter;
using toolboxtest::Gbk;

namespace {

// An empty subclass, so these timed tests get their own suite name while sharing PrintoutTest's
// scaled time, locale and fake devices.
class ToolboxSamplePrintTimed : public toolboxtest::PrintoutTest {};

// Returns the bytes the page stores for a button id; a button whose printout is built in code,
// such as 2119, gets an empty array.
QByteArray Sample(int button)
{
    return CDialog_Special::StoredSample(button);
}

} // namespace

// A plain TEST with no fixture, because it only reads the stored samples and never opens a port or
// the page.
TEST(ToolboxSamples, StoredSamplesHaveTheirSizesAndFixedBytes)
{
    const struct {
        int button;
        qsizetype size;
    } sizes[] = {{2116, 95}, {2118, 221}, {2146, 672}, {2148, 297}, {2154, 495}, {1231, 516}, {2131, 147}};
    for (const auto& s : sizes)
        EXPECT_EQ(Sample(s.button).size(), s.size) << s.button;
    EXPECT_TRUE(Sample(2119).isEmpty()); // written out in the code, not stored

    // Breath analyser: brand, serial, date, time and result lines.
    const QByteArray qingmiao = Sample(2116);
    EXPECT_TRUE(qingmiao.startsWith(Gbk("青 苗 ")));
    EXPECT_TRUE(qingmiao.endsWith(Gbk("\r\n\r\n测试结果:   0 毫克/100毫升")));
    // The regex runs on the GBK-decoded text, so its captions and digit counts are matched as
    // characters rather than bytes, in the stored order with a blank line between entries.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^青 苗 \\S+\r\n\r\n序列号: \\d{8}\r\n\r\n日期: \\d\\d/\\d\\d/\\d\\d\r\n\r\n"
                                                  "时间: \\d\\d:\\d\\d\r\n\r\n测试结果:  "))
                    .match(platform::FromGbk(qingmiao))
                    .hasMatch());

    // Spirolux: framed 24-column lines, the printer's own label codes, the result, 12 stars.
    const QList<QByteArray> spirolux = Sample(2118).split('\n');
    // Ten pieces: the sample begins with "\r\n", so piece 0 is a lone "\r", and the last piece,
    // the stars, has no line end.
    ASSERT_EQ(spirolux.size(), 10);
    EXPECT_EQ(spirolux[0], "\r");
    EXPECT_TRUE(spirolux[1].startsWith("* Spirolux 9053"));
    for (int i = 2; i <= 8; ++i) {
        // 25 bytes are the 24 framed columns plus the '\r' left by splitting on '\n'.
        EXPECT_EQ(spirolux[i].size(), 25) << i;
        EXPECT_TRUE(spirolux[i].startsWith('*') && spirolux[i].endsWith("*\r")) << i;
    }
    // The label codes are compared as raw bytes, not through Gbk(), so no text conversion touches
    // them.
    EXPECT_TRUE(spirolux[3].startsWith(QByteArray::fromHex("2ae3e4e23a20")));
    EXPECT_TRUE(spirolux[4].startsWith(QByteArray::fromHex("2ae8e93a20")));
    EXPECT_TRUE(spirolux[5].startsWith(QByteArray::fromHex("2aeaeb3a20")));
    EXPECT_EQ(spirolux[6], QByteArray(24, '*') + '\r');
    EXPECT_TRUE(spirolux[7].startsWith(QByteArray::fromHex("2aecedeeef") + " (BAC):"));
    EXPECT_TRUE(spirolux[8].startsWith("*    0 mg/100ml"));
    EXPECT_EQ(spirolux[9], QByteArray(12, '*'));

    // Lottery ticket: set-up, 13 positioned lines, the barcode tail.
    const QByteArray ticket = Sample(1231);
    // Both sides go through Hex() so a mismatch prints readable bytes. The expected prefix is 60
    // plus 10 hex digits, which is 30 plus 5, or 35 bytes.
    EXPECT_EQ(Hex(ticket.left(35)), Hex(QByteArray::fromHex("1b401d61001b6335011b63330a1b6334001d28460400010020011d284604"
                                                            "0002002001")));
    const QByteArray linePrefix = QByteArray::fromHex("1b2420001b21");
    EXPECT_EQ(ticket.count(linePrefix), 13);
    EXPECT_EQ(ticket.count(QByteArray::fromHex("1b2129")), 5); // the numbers and four empty large lines
    // Of the last 56 bytes, the first 26 are 24 fixed bytes plus "{C", and the final 7 are checked
    // below, leaving 23 bytes of barcode data unpinned.
    const QByteArray tail = ticket.right(56);
    EXPECT_EQ(Hex(tail.left(26)), Hex(QByteArray::fromHex("1b3310202020" "1c2e" "1d4800" "1d6870" "1d7702" "1d5128"
                                                            "1d6b4919") + "{C"));
    EXPECT_EQ(Hex(tail.right(7)), "00 0D 0A 20 20 20 0C");
    const QString code = platform::FromGbk(ticket);
    // Only the first match in the decoded ticket counts, and it must be 24 characters long
    // including its dashes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("[0-9A-Z]+(-[0-9A-Z]+)+")).match(code).captured().size() == 24);

    // Sign-in receipt: captions and the digit counts.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^操作员：\\d{12}\r\n终端号:\\d{8}\r\n商户号:\\d{15}\r\n商户名称：\\S*星河商贸\r\n"
                                                  "签到日期: \\d{4}-\\d\\d-\\d\\d\r\n签到时间：\\d\\d:\\d\\d:\\d\\d\r\n"
                                                  "流水号：\\d{10}$"))
                    .match(platform::FromGbk(Sample(2131)))
                    .hasMatch());

    // Breath-test reprint.
    const QByteArray reprint = Sample(2146);
    // Each rule is 24 underscores plus CRLF, 26 bytes; the seven counted include the opening and
    // closing ones.
    const QByteArray rule = QByteArray(24, '_') + "\r\n";
    EXPECT_TRUE(reprint.startsWith("\x18\r\n" + rule));
    EXPECT_TRUE(reprint.endsWith(rule + QByteArray("\r\n").repeated(8)));
    for (const char* line : {"TEST RECORD - REPRINT\r\n", "Temp   Date   Time 100ml\r\n", "Subject Test: Auto\r\n",
                             "Exhale Volume: 01.2 Lit.\r\n", "Exhale Time:   05.0 Sec.\r\n", "Operator Name, I.D.\r\n"})
        EXPECT_TRUE(reprint.contains(line)) << line;
    EXPECT_EQ(reprint.count(rule), 7);

    // Sulphur analyser: full-width text without line ends.
    const QByteArray sulphur = Sample(2148);
    EXPECT_TRUE(sulphur.startsWith("\x1b\x2f"));
    EXPECT_TRUE(sulphur.contains(Gbk("电话样号样重硫重全硫干基水份") + Gbk("＿").repeated(34) +
                                 Gbk("０１２３４５６７８９：；＝％") + Gbk("＿").repeated(26)));
    EXPECT_TRUE(sulphur.endsWith(Gbk("化验室") + Gbk("　").repeated(12) + QByteArray(1, '\0')));
    // With no '\n' anywhere, the sample sends its full-width text as one unbroken stream ending in
    // a single NUL byte.
    EXPECT_FALSE(sulphur.contains('\n'));

    // Serum report.
    const QByteArray serum = Sample(2154);
    EXPECT_EQ(Hex(serum.left(23)), Hex(QByteArray::fromHex("1b401b63001b57021b262010207e2010001b252022000d")));
    EXPECT_TRUE(serum.contains(QByteArray::fromHex("1c261c26") + Gbk("血清测试报告") + QByteArray::fromHex("0d1c2e1b5703") +
                               "2011-10-21 00:52\nNo. 05-001\nPID:0000\nK    =   0.00 mmol/L\x5c\n"
                               "Na   = 135.00 mmol/L\x5c\n"));
    EXPECT_TRUE(serum.contains("Li   =   0.00 mmol/L\npH   = "));
    // The reference ranges end their lines with '\r', while the results above use '\n'.
    EXPECT_TRUE(serum.contains(Gbk("正常值范围\n") + QByteArray::fromHex("1c2e1c2e1b5702") + "K   =  3.50-  5.50mmol/L\rNa  =135.00-145.00mmol/L\r"));
    EXPECT_TRUE(serum.endsWith("TCO2= 20.00- 29.00mmol/L\r\n- - - - - - - - - - -\n\n\n\n\n\n"));
}

TEST_F(ToolboxSamplePrintTimed, SamplesOnTheToolPortAreSentWhole)
{
    FakePrinter& com3 = Com(3);
    MakePage();
    Choose(*page, Page::kBaud, 2); // 38400 for the buttons at the list's baud rate
    const struct {
        int button;
        QByteArray expected;
    } cases[] = {
        {2116, Sample(2116)},
        {2118, Sample(2118)},
        {2119, QByteArray::fromHex("b20e0988520007000000000702470085")},
        {1231, Sample(1231) + QByteArray::fromHex("1d5601")},
        {2145, QByteArray::fromHex("1d29") + Gbk("\n\n传感器测试成功!\nSensor test OK!\n\n") + QByteArray::fromHex("1d2a")},
        {2146, Sample(2146)},
        {2147, QByteArray::fromHex("1b401b380024202f301b3806321b380032330a1b4a0824202d2e1b380632202f202830310a1b4a081b"
                                   "38062b2c2d2e21282828232a222020220a1b4a101b3800292a2b2c1b3806320a1b4a081b38002420"
                                   "25261b3806321b380027280a1b4a101b66000a202122230a1b4a60")},
        {2155, "Print Test..." + QByteArray::fromHex("0d0a0d0a0d0a1d69201d5642001b700032321b7001323200")},
    };
    // Sizes run parallel to cases, so a wrong table fails on the size before any sending. For
    // example, 1231 is its 516 stored bytes plus the 3 appended bytes, 519, and 2119 is 32 hex
    // digits, 16 bytes.
    const qsizetype sizes[] = {95, 221, 16, 519, 39, 672, 108, 37};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].expected.size(), sizes[i]) << cases[i].button;
        // An empty pause list means the exchange recorded no pause, and the default empty texts
        // mean no message box appeared.
        ExpectPrintout(com3, cases[i].button, cases[i].expected, {});
    }
}

TEST_F(ToolboxSamplePrintTimed, LptSamplesGoToLptOneWithAPauseAfter)
{
    FakePrinter& lpt1 = Lpt1();
    // The page is left on COM3 to show that these two buttons write to LPT1 regardless of the
    // chosen port; each expects a single pause of 100 after sending.
    MakePage("COM3"); // LPT1 whatever the toolbox shows
    for (int button : {2148, 2154})
        ExpectPrintout(lpt1, button, Sample(button), {100});
}

TEST_F(ToolboxSamplePrintTimed, PortsThatDoNotOpenAreReported)
{
    // Com() and Lpt1() are never called here, so neither a pty nor the FIFO device exists and
    // every open fails.
    MakePage("COM5"); // nothing behind it, and no LPT1
    BoxRecorder boxes;
    const struct {
        int button;
        QStringList texts;
    } cases[] = {
        {2116, {"端口打开失败"}},
        {1231, {"端口打开失败"}},
        {2145, {"Open port failed!", "端口打开失败"}},
        {2155, {"Open port failed!", "端口打开失败"}},
        {2148, {"打开并口失败！"}},
        {2154, {"打开并口失败！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // One recorder serves all clicks, so it is cleared each time to compare only the boxes of
        // the current button; 2145 and 2155 show the English box before the Chinese one.
        boxes.boxes.clear();
        ClickAndWait(c.button);
        EXPECT_EQ(boxes.Texts(), c.texts);
    }
}
