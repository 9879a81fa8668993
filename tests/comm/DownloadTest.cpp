// File download (1B 85), TSPL DOWNLOAD and KILL, and the vector-font upgrade, against the fake
// printer on a pty on scaled time.
#include "PortTestHelpers.h"

#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

#include <QTest>

using namespace porttest;

namespace {

class DownloadTest : public ::testing::Test {
protected:
    // Forces the non-Chinese UI so the English refusal texts the cases compare against are the
    // ones produced; TearDown hands the choice back by clearing the override.
    void SetUp() override { platform::SetChineseUiOverride(false); }
    void TearDown() override { platform::SetChineseUiOverride(std::nullopt); }

    // Writes `bytes` into the temporary directory and returns the path; a failed open is only
    // recorded as a test failure, and the path is still returned.
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // What the printer got, once `bytes` bytes have come.
    static QByteArray Got(PtyPrinter& com, int bytes)
    {
        EXPECT_TRUE(com.printer.WaitForReceived(bytes, 2000));
        // Waiting a little longer lets any bytes past `bytes` arrive too, so a send that writes
        // extra shows up in the comparison.
        QTest::qWait(30);
        return com.printer.Received();
    }

    // Constructed before the tests run, so every fixture test runs at kScale; its destructor sets
    // the scale back to 1.0.
    ScaledTime time;
    QTemporaryDir m_dir;
};

// Byte i is (i*31 + 7) cut to 8 bits, e.g. 7, 38, 69, ..., and byte 9 is 286 mod 256 = 30; because
// 31 is odd the pattern repeats only every 256 bytes, so a dropped or shifted byte breaks the
// comparison.
QByteArray Pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(i * 31 + 7);
    return b;
}

TEST_F(DownloadTest, FileDownloadCommandBytes)
{
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 115200, 0, 8, 0));
    const QString path = File("a.bmp", "xyz");
    QString reply = QStringLiteral("stale");
    EXPECT_TRUE(port.DownloadFileCmd(path, "A.BMP", 2, &reply));
    EXPECT_TRUE(reply.isEmpty()); // no answer within the read window: success
    // 16 bytes: 1B 85, the 2 passed in, the name length 5, "A.BMP", the file size 3 as four
    // big-endian bytes, then the three file bytes.
    EXPECT_EQ(Got(com, 16), QByteArray("\x1B\x85\x02\x05" "A.BMP" "\x00\x00\x00\x03" "xyz", 16));

    // Refused before anything is sent.
    const QString name256(256, QLatin1Char('n'));
    // Empty and missing paths leave the reply untouched, while over-long names set it; the limit
    // counts GBK bytes, so 128 characters of 2 GBK bytes each (256) are refused just as 256 ASCII
    // bytes are.
    struct Case {
        const char* what;
        QString path;
        QString name;
        QString reply;
    } refused[] = {
        {"empty path", "", "A.BMP", "stale"},
        {"missing file", m_dir.filePath("none.bmp"), "A.BMP", "stale"},
        {"name over 255 bytes", path, name256, "File name is too long (at most 255 bytes)!"},
        {"name over 255 GBK bytes", path, QString(128, QChar(0x4E2D)), "File name is too long (at most 255 bytes)!"},
    };
    // Clears what the first send left, so the empty check after the loop sees only bytes from the
    // refused cases; the 50 ms wait gives late bytes time to show.
    com.printer.ClearRecords();
    for (const Case& c : refused) {
        reply = QStringLiteral("stale");
        EXPECT_FALSE(port.DownloadFileCmd(c.path, c.name, 2, &reply)) << c.what;
        EXPECT_EQ(reply, c.reply) << c.what;
    }
    QTest::qWait(50);
    EXPECT_TRUE(com.printer.Received().isEmpty());
}

TEST_F(DownloadTest, TsplNamesAreQuotedWholeOrRefused)
{
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 115200, 0, 8, 0));
    const QString path = File("f.bin", "abc");
    // Shared by every case whose name holds a quote, CR, LF or another control character.
    const QString badText = QStringLiteral("File name can not contain quotes, line breaks or control characters!");

    enum Op { Kill, Download };
    struct Case {
        const char* what;
        Op op;
        int flash;
        QString name;
        // A case is expected to succeed exactly when this holds bytes.
        QByteArray sent; // empty: refused
        QString reply;   // Kill: m_reply; Download: the reply text
    } cases[] = {
        {"kill flash", Kill, 1, "A.BMP", "KILL F,\"A.BMP\"\r\n", ""},
        {"kill memory", Kill, 0, "A.BMP", "KILL \"A.BMP\"\r\n", ""},
        {"kill 61 bytes", Kill, 1, QString(61, 'k'), "KILL F,\"" + QByteArray(61, 'k') + "\"\r\n", ""},
        {"kill GBK name", Kill, 0, QStringLiteral("图"), "KILL \"\xCD\xBC\"\r\n", ""},
        {"kill quote", Kill, 1, "A\".BMP", "", badText},
        {"kill CR", Kill, 1, "A\r.BMP", "", badText},
        {"kill LF", Kill, 0, "A.BMP\n", "", badText},
        {"kill control", Kill, 0, QString("A") + QChar(0x1B), "", badText},
        {"kill 62 bytes", Kill, 1, QString(62, 'k'), "", "File name is too long (at most 61 bytes)!"},
        {"kill 31 GBK characters", Kill, 1, QString(31, QChar(0x56FE)), "", "File name is too long (at most 61 bytes)!"},
        {"kill no GBK form", Kill, 1, QStringLiteral("\U0001F600"), "", "File name has characters the printer can not take!"},
        {"download flash", Download, 1, "F.BIN", "DOWNLOAD F,\"F.BIN\",3,abc", platform::LoadStringId(sid::BitmapDownloadFailed)},
        {"download memory", Download, 0, "F.BIN", "DOWNLOAD \"F.BIN\",3,abc", platform::LoadStringId(sid::BitmapDownloadFailed)},
        {"download 125 bytes", Download, 0, QString(125, 'd'), "DOWNLOAD \"" + QByteArray(125, 'd') + "\",3,abc",
         platform::LoadStringId(sid::BitmapDownloadFailed)},
        {"download 126 bytes", Download, 0, QString(126, 'd'), "", "File name is too long (at most 125 bytes)!"},
        {"download quote", Download, 1, "\"", "", badText},
        {"download LF", Download, 1, "F\n", "", badText},
    };
    for (const Case& c : cases) {
        com.printer.ClearRecords();
        // Both replies are reset to "stale" before each case, so an expected empty string proves
        // the call cleared it.
        port.m_reply = QStringLiteral("stale");
        QString reply = QStringLiteral("stale");
        const bool ok = c.op == Kill ? port.SendTsplKill(c.name, c.flash) : port.SendTsplDownload(c.flash, path, c.name, &reply);
        EXPECT_EQ(ok, !c.sent.isEmpty()) << c.what;
        EXPECT_EQ(c.op == Kill ? port.m_reply : reply, c.reply) << c.what;
        // A refused case must send nothing; the 30 ms wait lets a stray write arrive before the
        // check.
        if (c.sent.isEmpty()) {
            QTest::qWait(30);
            EXPECT_TRUE(com.printer.Received().isEmpty()) << c.what;
        } else {
            EXPECT_EQ(Got(com, static_cast<int>(c.sent.size())), c.sent) << c.what;
        }
    }
    // An empty or missing file makes SendTsplDownload fail without writing the reply at all.
    QString reply = QStringLiteral("stale");
    EXPECT_FALSE(port.SendTsplDownload(1, "", "F.BIN", &reply));
    EXPECT_FALSE(port.SendTsplDownload(1, m_dir.filePath("none"), "F.BIN", &reply));
    EXPECT_EQ(reply, "stale");
}

TEST_F(DownloadTest, TsplDownloadReportsAFailedWrite)
{
    // At 0.02 the 60000 program ms time-out passes in 1200 ms of real time.
    ScaledTime fast(0.02); // the write time-out of text 150 is 60 s
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 115200, 0, 8, 0));
    // The stalled printer stops reading, so the write cannot finish and runs into that time-out.
    com.printer.SetStalled(true);
    QString reply;
    EXPECT_FALSE(port.SendTsplDownload(1, File("f.bin", Pattern(300)), "F.BIN", 0, &reply));
    EXPECT_EQ(reply, platform::LoadStringId(sid::BitmapDownloadFailed));
    com.printer.SetStalled(false);
}

// In the table, 4096-byte chunks are followed by the remainder, and the percents are (k+1)*100
// over the number of whole 4096-byte chunks, truncated. For 30004 bytes that is 7 whole chunks
// plus 1332, giving 14, 28, ..., 100 and then 114. With no whole chunk (104 bytes) the single
// chunk is 100.
TEST_F(DownloadTest, VectorFontChunkPlans)
{
    struct Chunk {
        int length;
        int errTextId;
        int expected;
        int percent;
    };
    struct Case {
        int fontSize;
        std::vector<Chunk> chunks;
    } cases[] = {
        {10000, {{4096, 286, 0, 50}, {4096, 286, 0, 100}, {1812, 286, 1, 150}}},
        {30000,
         {{4096, 286, 0, 14}, {4096, 286, 0, 28}, {4096, 286, 0, 42}, {4096, 286, 0, 57}, {4096, 286, 0, 71},
          {4096, 286, 0, 85}, {4096, 286, 1, 100}, {1332, 286, 1, 114}}},
        {40000,
         {{4096, 286, 0, 11}, {4096, 286, 0, 22}, {4096, 286, 0, 33}, {4096, 286, 0, 44}, {4096, 286, 0, 55},
          {4096, 286, 0, 66}, {4096, 286, 1, 77}, {4096, 287, 0, 88}, {4096, 286, 0, 100}, {3140, 286, 1, 111}}},
        {100, {{104, 286, 1, 100}}},
        {4092, {{4096, 286, 1, 100}}},
        {4093, {{4096, 286, 0, 100}, {1, 286, 1, 200}}},
    };
    for (const Case& c : cases) {
        // The planned stream is the font plus the 4 header bytes the upgrade sends before it.
        const QList<CommonUtils::VectorFontChunk> plan = CommonUtils::PlanVectorFontChunks(c.fontSize + 4);
        ASSERT_EQ(plan.size(), static_cast<qsizetype>(c.chunks.size())) << c.fontSize;
        int offset = 0;
        for (size_t k = 0; k < c.chunks.size(); ++k) {
            const auto& p = plan[static_cast<qsizetype>(k)];
            const Chunk& want = c.chunks[k];
            // Each chunk must start where the previous one ended, starting at 0.
            EXPECT_EQ(p.offset, offset) << c.fontSize << " chunk " << k;
            EXPECT_EQ(p.length, want.length) << c.fontSize << " chunk " << k;
            EXPECT_EQ(p.errTextId, want.errTextId) << c.fontSize << " chunk " << k;
            EXPECT_EQ(p.expectedReplyLen, want.expected) << c.fontSize << " chunk " << k;
            EXPECT_EQ(p.percent, want.percent) << c.fontSize << " chunk " << k;
            offset += p.length;
        }
        // The chunks must together cover the whole stream, with no gap and no overlap.
        EXPECT_EQ(offset, c.fontSize + 4);
    }
}

TEST_F(DownloadTest, VectorFontUpgradeSendsTheWholeStream)
{
    // 100 bytes is planned as one chunk and 10000 as three, as in the plan table.
    for (const int size : {100, 10000}) {
        PtyPrinter com(3);
        CommonUtils port;
        ASSERT_TRUE(port.OpenComPort(nullptr, 3, 115200, 0, 8, 0));
        const QByteArray font = Pattern(size);
        QString result;
        EXPECT_TRUE(port.UpgradeVectorFont(File("font.bin", font), &result)) << size;
        EXPECT_EQ(result, platform::LoadStringId(sid::FontUpgradeSuccess)) << size;
        // The percent ends at 100 for both sizes, although the last chunk of the 10000-byte plan
        // is marked 150.
        EXPECT_EQ(port.m_nUpgradePercent, 100) << size;
        // The printer gets the 4 bytes 1B 09 1B FF followed by the font unchanged.
        EXPECT_EQ(Got(com, size + 4), QByteArray("\x1B\x09\x1B\xFF", 4) + font) << size;
    }
}

TEST_F(DownloadTest, VectorFontUpgradeFailures)
{
    PtyPrinter com(3);
    CommonUtils port;
    ASSERT_TRUE(port.OpenComPort(nullptr, 3, 115200, 0, 8, 0));
    // An empty path, a missing file and an empty file all count as an open failure.
    for (const QString& path : {QString(), m_dir.filePath("missing.bin"), File("empty.bin", {})}) {
        QString result;
        // 42 is a marker: if it is still there, the upgrade never began reporting progress.
        port.m_nUpgradePercent = 42;
        EXPECT_FALSE(port.UpgradeVectorFont(path, &result));
        EXPECT_EQ(result, platform::LoadStringId(sid::FileOpenFailed));
        EXPECT_EQ(port.m_nUpgradePercent, 42); // nothing started
    }
    QTest::qWait(30);
    EXPECT_TRUE(com.printer.Received().isEmpty());

    // A stalled printer: the first chunk fails after its 1 s write time-out and the upgrade stops.
    com.printer.SetStalled(true);
    QString result;
    EXPECT_FALSE(port.UpgradeVectorFont(File("font.bin", Pattern(10000)), &result));
    EXPECT_EQ(result, platform::LoadStringId(sid::FontUpgradeFailed));
    EXPECT_EQ(port.m_nUpgradePercent, 100);
    com.printer.SetStalled(false);
}

} // namespace
