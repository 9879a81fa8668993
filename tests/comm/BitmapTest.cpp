// The bitmap check, the NV bitmap item and the test-logo raster, from BMP files written by the tests.
#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedSkip = theApp.m_bSkipValidation.load();
        platform::SetChineseUiOverride(false);
    }
    void TearDown() override
    {
        theApp.m_bSkipValidation = m_savedSkip;
        platform::SetChineseUiOverride(std::nullopt);
    }

    QString Write(const QString& name, const std::vector<uint8_t>& bytes)
    {
        const QString path = m_dir.filePath(name);
        testbmp::Write(QFile::encodeName(path).toStdString(), bytes);
        return path;
    }

    QTemporaryDir m_dir;
    CommonUtils m_port;
    int m_savedSkip = 1;
};

testbmp::Shape Mono(int w, int h, uint32_t entry0 = testbmp::kBlack)
{
    testbmp::Shape s;
    s.width = w;
    s.height = h;
    s.palette = {entry0, entry0 == testbmp::kBlack ? testbmp::kWhite : testbmp::kBlack};
    s.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 13 + i * 7 + 1); };
    return s;
}

// The item as the printer must get it, worked out row by row from the stored bytes.
QByteArray ExpectedItem(const testbmp::Shape& s, int slot, bool invert)
{
    const int w = (s.width + 7) / 8;
    QByteArray item;
    item.append("\x1B\xFE", 2);
    item.append(char(slot));
    item.append(char(w & 0xFF)).append(char(w >> 8));
    item.append(char(s.height & 0xFF)).append(char(s.height >> 8));
    const int spare = 8 * w - s.width;
    for (int row = 0; row < s.height; ++row) {
        const int stored = s.height - 1 - row; // bottom-up in the file
        for (int i = 0; i < w; ++i) {
            uint8_t b = s.pixel(stored, i);
            if (invert)
                b = static_cast<uint8_t>(~b);
            if (i == w - 1)
                b &= static_cast<uint8_t>(0xFF << spare);
            item.append(char(b));
        }
    }
    return item;
}

QByteArray Hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

} // namespace

TEST_F(BitmapTest, CheckBitmapFileMessages)
{
    testbmp::Shape fourBit = Mono(8, 8);
    fourBit.bitCount = 4;
    fourBit.palette.assign(16, testbmp::kWhite);
    testbmp::Shape fourBitTwoColours = fourBit;
    fourBitTwoColours.clrUsed = 2;
    fourBitTwoColours.palette.resize(2);
    std::vector<uint8_t> notBm = testbmp::Make(Mono(8, 8));
    notBm[0] = 0x89;
    testbmp::Shape topDown = Mono(8, 8);
    topDown.height = -8;

    const QString kInvalid = "Bitmap is invalid!";
    const QString kMono = "Please select a monochrome bitMap!";
    const QString kWide = "Bitmap width can not exceed 384 pixed!";
    const QString kHigh = "Bitmap height can not exceed 1365 pixed!";
    const struct {
        const char* what;
        QString path;
        int maxWidth;
        int skip;
        bool ok;
        QString message; // "untouched" when the message must stay as it was
    } cases[] = {
        {"empty path", QString(), 384, 0, false, "untouched"},
        {"missing file", m_dir.filePath("missing.bmp"), 384, 0, false, kInvalid},
        {"not BM", Write("png.bmp", notBm), 384, 0, false, kInvalid},
        {"top-down", Write("topdown.bmp", testbmp::Make(topDown)), 384, 0, false, kInvalid},
        {"4-bit, 16 colours", Write("four.bmp", testbmp::Make(fourBit)), 384, 0, false, kMono},
        {"4-bit, biClrUsed 2", Write("four2.bmp", testbmp::Make(fourBitTwoColours)), 384, 0, true, "untouched"},
        {"384 x 1365", Write("max.bmp", testbmp::Make(Mono(384, 1365))), 384, 0, true, "untouched"},
        {"385 wide", Write("wide.bmp", testbmp::Make(Mono(385, 10))), 384, 0, false, kWide},
        {"1366 high", Write("high.bmp", testbmp::Make(Mono(8, 1366))), 384, 0, false, kHigh},
        {"both too large: width first", Write("both.bmp", testbmp::Make(Mono(400, 1400))), 384, 0, false, kWide},
        {"576 limit names 384", Write("w600.bmp", testbmp::Make(Mono(600, 8))), 576, 0, false, kWide},
        {"1000 wide, validation skipped", Write("w1000.bmp", testbmp::Make(Mono(1000, 8))), 384, 1, true, "untouched"},
        {"not two colours, validation skipped", Write("four.bmp", testbmp::Make(fourBit)), 384, 1, false, kMono},
    };
    for (const auto& c : cases) {
        theApp.m_bSkipValidation = c.skip;
        QString message = "untouched";
        EXPECT_EQ(m_port.CheckBitmapFile(c.path, c.maxWidth, 1365, message), c.ok) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }

    platform::SetChineseUiOverride(true);
    theApp.m_bSkipValidation = 0;
    QString message;
    EXPECT_FALSE(m_port.CheckBitmapFile(m_dir.filePath("four.bmp"), 384, 1365, message));
    EXPECT_EQ(message, QString::fromUtf8("请使用单色位图！\r\n"));
}

TEST_F(BitmapTest, NvItemOf384x100IsByteExact)
{
    const testbmp::Shape shape = Mono(384, 100);
    const QString path = Write("logo384.bmp", testbmp::Make(shape));
    SettingBatch batch(SettingBatch::kBitmapCapacity);
    ASSERT_TRUE(batch.Raw({0x1B, 0x09}));
    QString message;
    ASSERT_TRUE(m_port.AddBitmapDownload(batch, path, 2, message));
    ASSERT_TRUE(batch.Raw({0x1B, 0x15}));
    EXPECT_TRUE(batch.ok());
    EXPECT_EQ(message, "Bitmap download failed!"); // the page puts its own result text after the send

    const QByteArray& bytes = batch.bytes();
    ASSERT_EQ(bytes.size(), 2 + 7 + 4800 + 2);
    EXPECT_EQ(bytes.left(9), Hex("1B 09 1B FE 02 30 00 64 00"));
    EXPECT_EQ(bytes.mid(2, 7 + 4800), ExpectedItem(shape, 2, true));
    // Spot check against the stored bytes themselves: the item's first row is the file's last.
    const std::vector<uint8_t> file = testbmp::Make(shape);
    const size_t lastStoredRow = 62 + 99 * 48;
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(static_cast<uint8_t>(bytes[9 + i]), static_cast<uint8_t>(~file[lastStoredRow + i])) << i;
    EXPECT_EQ(bytes.right(2), Hex("1B 15"));
}

TEST_F(BitmapTest, NvItemRowsInversionAndSpareBits)
{
    const struct {
        int width;
        int height;
        uint32_t entry0;
        int slot;
    } cases[] = {
        {10, 4, testbmp::kBlack, 0},  // w = 2, last byte ANDed with C0
        {10, 4, testbmp::kWhite, 7},  // copied as stored
        {16, 3, testbmp::kWhite, 1},  // no spare bits
        {17, 2, testbmp::kBlack, 3},  // 7 spare bits: 80
        {1, 1, testbmp::kBlack, 0x105}, // slot: its low byte
        {0x0102 * 8, 2, 0x000001, 4}, // entry 0 not quite black: copied; w = 0x0102 shows the byte order
    };
    for (const auto& c : cases) {
        const testbmp::Shape shape = Mono(c.width, c.height, c.entry0);
        const QString path = Write("item.bmp", testbmp::Make(shape));
        SettingBatch batch(SettingBatch::kBitmapCapacity);
        QString message;
        ASSERT_TRUE(m_port.AddBitmapDownload(batch, path, c.slot, message)) << c.width;
        EXPECT_EQ(batch.bytes(), ExpectedItem(shape, c.slot & 0xFF, c.entry0 == testbmp::kBlack))
            << c.width << " x " << c.height;
    }
}

TEST_F(BitmapTest, NvItemRefusalsAppendNothing)
{
    // The validation flag does not matter: every refusal holds either way.
    for (int skip : {0, 1}) {
        theApp.m_bSkipValidation = skip;
        // A compressed 1-bit file whose data is shorter than its rows.
        testbmp::Shape shortRle = Mono(64, 64);
        std::vector<uint8_t> rle = testbmp::Make(shortRle);
        testbmp::Put32(rle, 30, 2);
        rle.resize(rle.size() - 100);
        const struct {
            const char* what;
            QString path;
            bool batchOk; // false: the whole build has failed and nothing is sent
            QString message;
        } cases[] = {
            {"empty path", QString(), true, "untouched"},
            {"missing file", m_dir.filePath("nothing.bmp"), false, "Bitmap download failed!"},
            {"rows not in the file", Write("rle.bmp", rle), false, "Bitmap download failed!"},
            // 600 x 1365: 75 x 1365 + 7 = 102382 bytes, past the 100000-byte buffer.
            {"item past the buffer", Write("big.bmp", testbmp::Make(Mono(600, 1365))), false,
             "Bitmap download failed!"},
            // Small enough for the buffer, but the row length or height needs 17 bits.
            {"65536 bytes per row", Write("wide.bmp", testbmp::Make(Mono(65536 * 8, 1))), false,
             "Bitmap download failed!"},
            {"65536 rows", Write("tall.bmp", testbmp::Make(Mono(8, 65536))), false, "Bitmap download failed!"},
        };
        for (const auto& c : cases) {
            SettingBatch batch(SettingBatch::kBitmapCapacity);
            ASSERT_TRUE(batch.Raw({0x1B, 0x09}));
            QString message = "untouched";
            EXPECT_FALSE(m_port.AddBitmapDownload(batch, c.path, 0, message)) << c.what;
            EXPECT_EQ(batch.bytes(), Hex("1B 09")) << c.what;
            EXPECT_EQ(batch.ok(), c.batchOk) << c.what;
            EXPECT_EQ(message, c.message) << c.what;
        }
    }
}

TEST_F(BitmapTest, LargestReceiptBitmapFillsTheBufferExactly)
{
    // 576 x 1365 gives 7 + 72 x 1365 = 98287 bytes.
    const QString path = Write("max576.bmp", testbmp::Make(Mono(576, 1365)));
    SettingBatch exact(7 + 72 * 1365);
    QString message;
    EXPECT_TRUE(m_port.AddBitmapDownload(exact, path, 0, message));
    EXPECT_EQ(exact.size(), 98287);
    EXPECT_TRUE(exact.ok());
    SettingBatch oneShort(7 + 72 * 1365 - 1);
    EXPECT_FALSE(m_port.AddBitmapDownload(oneShort, path, 0, message));
    EXPECT_FALSE(oneShort.ok());
    EXPECT_EQ(oneShort.size(), 0);
}

TEST_F(BitmapTest, TestLogoRasterLeavesOutBlankStoredRows)
{
    // 64 x 4 image (loaded as 64 x 8, n = 8): the top image row is all 00 in storage. (In a
    // narrower image no row is blank: the added bits right of it are 1.)
    testbmp::Shape shape = Mono(64, 4);
    shape.pixel = [](int r, int i) { return r == 3 ? uint8_t{0} : static_cast<uint8_t>(0x10 * r + i + 1); };
    const QString windowsPath = "C:\\Temp\\Test58.bmp";
    const QString local = platform::MapWindowsPath(windowsPath);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local).path()));
    testbmp::Write(QFile::encodeName(local).toStdString(), testbmp::Make(shape));

    ASSERT_TRUE(m_port.LoadTestLogo(windowsPath));
    QByteArray want = Hex("1D 44 01");
    for (int row = 1; row < 8; ++row) { // row 0 is left out
        want += Hex("15 01 16 08");
        for (int i = 0; i < 8; ++i) {
            uint8_t stored = 0xFF; // bits right of the image and rows below it are 1
            if (row < 4)
                stored = shape.pixel(3 - row, i);
            want.append(char(~stored));
        }
    }
    want += Hex("1D 44 00");
    EXPECT_EQ(m_port.m_testLogo, want);
    EXPECT_EQ(m_port.m_testLogoLen, 3 + 7 * (4 + 8) + 3);
}

TEST_F(BitmapTest, TestLogoStaysWhenTheFileDoesNotLoad)
{
    testbmp::Shape eightBit = Mono(32, 8);
    eightBit.bitCount = 8;
    eightBit.palette.assign(256, testbmp::kWhite);
    const QString cases[] = {
        QString(),
        m_dir.filePath("missing.bmp"),
        Write("eight.bmp", testbmp::Make(eightBit)),
        // 2048 dots: 256 bytes per row do not fit the raster's one-byte length.
        Write("wide.bmp", testbmp::Make(Mono(2041, 8))),
    };
    for (const QString& path : cases) {
        m_port.m_testLogo = "keep";
        m_port.m_testLogoLen = 4;
        EXPECT_FALSE(m_port.LoadTestLogo(path)) << path.toStdString();
        EXPECT_EQ(m_port.m_testLogo, "keep");
        EXPECT_EQ(m_port.m_testLogoLen, 4);
    }
    // 2016 dots (252 bytes per row) still fit.
    ASSERT_TRUE(m_port.LoadTestLogo(Write("w2016.bmp", testbmp::Make(Mono(2016, 8)))));
    EXPECT_EQ(static_cast<uint8_t>(m_port.m_testLogo[6]), 252);
}
