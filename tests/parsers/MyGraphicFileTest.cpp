/*
 * Checks how CMyGraphicFile loads 1-bit BMP data built by testbmp. Load reads a path and LoadBytes
 * reads a buffer; both return 1 on success and 0 on failure. A loaded image has its width rounded
 * up to a multiple of 32 and its height to a multiple of 8. Its rows are stored top first in
 * m_pBits, m_nSize bytes in all, and every bit right of or below the image is set. Failed loads
 * set m_nError only for some causes and keep an image loaded earlier.
 */
#include "parsers/CMyGraphicFile.h"
#include "tests/parsers/BmpBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Only builds the path under HOME/graphic-test, or /tmp; the caller writes the file.
std::string TempFile(const char* name)
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") / "graphic-test";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Stored byte i of stored row r; the file's own padding bytes are 00, so a loader that kept them
// would show 00 where the image ends.
testbmp::Shape Pattern(int w, int h)
{
    testbmp::Shape s;
    s.width = w;
    s.height = h;
    // Bytes each stored row uses for w pixels: a width of 200 gives 25 and a width of 10 gives 2.
    const int used = (w + 7) / 8;
    // Row r, byte i holds 0x11 * (r + 1) + i, so every row and byte differs; row 0 starts at 0x11.
    s.pixel = [used](int r, int i) { return i < used ? static_cast<uint8_t>(0x11 * (r + 1) + i) : uint8_t{0}; };
    return s;
}

// Writes the bytes to a file and returns what Load returns.
int LoadFile(CMyGraphicFile& g, const std::vector<uint8_t>& bytes, const char* name = "image.bmp")
{
    const std::string path = TempFile(name);
    testbmp::Write(path, bytes);
    return g.Load(path.c_str());
}

} // namespace

TEST(CMyGraphicFile, PadsWidthTo32AndHeightTo8TopRowFirst)
{
    const testbmp::Shape shape = Pattern(200, 10);
    CMyGraphicFile g;
    ASSERT_EQ(LoadFile(g, testbmp::Make(shape)), 1);
    // A width of 200 rounds up to 224 (28 bytes per row) and a height of 10 to 16 rows, so m_nSize
    // is 16 * 28 = 448.
    EXPECT_EQ(g.m_nWidth, 224);
    EXPECT_EQ(g.m_nHeight, 16);
    EXPECT_EQ(g.m_nSize, 16 * 28);
    ASSERT_NE(g.m_pBits, nullptr);
    for (int row = 0; row < 16; ++row) {
        for (int i = 0; i < 28; ++i) {
            uint8_t want = 0xFF; // bytes 25..27 of the image rows, and rows 10..15
            if (row < 10 && i < 25)
                want = shape.pixel(9 - row, i); // the file's last stored row is row 0
            EXPECT_EQ(g.m_pBits[row * 28 + i], want) << "row " << row << " byte " << i;
        }
    }
}

// Widths that are already a multiple of 32 keep their size; 10 pads to 32, and 33 and 63 both pad
// to 64.
TEST(CMyGraphicFile, SetsOnlyTheBitsRightOfTheImage)
{
    const struct {
        int width;
        int height;
        int loadedWidth;
        int loadedHeight;
    } cases[] = {{384, 5, 384, 8}, {10, 3, 32, 8}, {33, 8, 64, 8}, {63, 1, 64, 8}, {4, 2, 32, 8}};
    for (const auto& c : cases) {
        const testbmp::Shape shape = Pattern(c.width, c.height);
        CMyGraphicFile g;
        const std::vector<uint8_t> file = testbmp::Make(shape);
        ASSERT_EQ(g.LoadBytes(file.data(), file.size()), 1) << c.width << " x " << c.height;
        EXPECT_EQ(g.m_nWidth, c.loadedWidth);
        EXPECT_EQ(g.m_nHeight, c.loadedHeight);
        const int rowBytes = c.loadedWidth / 8;
        for (int row = 0; row < c.loadedHeight; ++row) {
            for (int i = 0; i < rowBytes; ++i) {
                uint8_t want = 0xFF;
                if (row < c.height && i < (c.width + 7) / 8) {
                    want = shape.pixel(c.height - 1 - row, i);
                    // For a width of 10, byte 1 holds pixels 8 and 9 in its top two bits, so its
                    // low six bits are set: 0xFF >> 2 = 0x3F.
                    if (i == c.width / 8 && c.width % 8 != 0)
                        want |= static_cast<uint8_t>(0xFF >> (c.width % 8));
                }
                ASSERT_EQ(g.m_pBits[row * rowBytes + i], want)
                    << c.width << " x " << c.height << ", row " << row << " byte " << i;
            }
        }
    }
}

TEST(CMyGraphicFile, FailuresAndTheirErrorCodes)
{
    // The offsets patched below follow the BMP headers: 2 is bfSize, 18 the width, 22 the height
    // and 28 the bit count.
    const std::vector<uint8_t> good = testbmp::Make(Pattern(64, 16));
    auto withBits = [&](uint16_t bits) {
        std::vector<uint8_t> v = good;
        testbmp::Put16(v, 28, bits);
        return v;
    };
    // Only the bit-count cases set m_nError, to -4. The rest fail with it left at 0; they range
    // from a non-BMP signature to a length that disagrees with bfSize and a negative (top-down)
    // height.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int error; // m_nError after the load; 0 = left unchanged
    } cases[] = {
        {"8-bit", withBits(8), -4},
        {"24-bit", withBits(24), -4},
        {"PNG named .bmp", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"empty file", {}, 0},
        {"info header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), 0},
        {"one byte more than bfSize", [&] { auto v = good; v.push_back(0); return v; }(), 0},
        {"one byte less than bfSize", [&] { auto v = good; v.pop_back(); return v; }(), 0},
        {"bfSize of exactly 62", [&] { auto v = good; testbmp::Put32(v, 2, 62); return v; }(), 0},
        {"bfSize below 62", [&] { auto v = good; testbmp::Put32(v, 2, 10); return v; }(), 0},
        {"top-down", [&] { auto v = good; testbmp::Put32(v, 22, static_cast<uint32_t>(-16)); return v; }(), 0},
        {"zero width", [&] { auto v = good; testbmp::Put32(v, 18, 0); return v; }(), 0},
        {"huge height", [&] { auto v = good; testbmp::Put32(v, 22, 0x7FFFFFFF); return v; }(), 0},
        {"huge width", [&] { auto v = good; testbmp::Put32(v, 18, 0x7FFFFFFF); return v; }(), 0},
        {"3 pixels wide", testbmp::Make(Pattern(3, 16)), 0},
    };
    for (const auto& c : cases) {
        CMyGraphicFile g;
        EXPECT_EQ(LoadFile(g, c.bytes), 0) << c.what;
        EXPECT_EQ(g.m_nError, c.error) << c.what;
        // A failed load on a fresh object leaves no pixel buffer and a width of 0.
        EXPECT_EQ(g.m_pBits, nullptr) << c.what;
        EXPECT_EQ(g.m_nWidth, 0) << c.what;
    }

    CMyGraphicFile missing;
    EXPECT_EQ(missing.Load(TempFile("no-such-file.bmp").c_str()), 0);
    // A missing file and a null path both give -6.
    EXPECT_EQ(missing.m_nError, -6);
    CMyGraphicFile none;
    EXPECT_EQ(none.Load(nullptr), 0);
    EXPECT_EQ(none.m_nError, -6);
}

TEST(CMyGraphicFile, ReadOnlyFileCannotBeOpened)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens read-only files for writing";
    const std::string path = TempFile("read-only.bmp");
    testbmp::Write(path, testbmp::Make(Pattern(32, 8)));
    // With owner read permission only, Load fails with -6 just as for a missing file, so Load
    // needs more than read access.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    CMyGraphicFile g;
    EXPECT_EQ(g.Load(path.c_str()), 0);
    EXPECT_EQ(g.m_nError, -6);
}

TEST(CMyGraphicFile, FailedLoadKeepsTheEarlierImageWhole)
{
    CMyGraphicFile g;
    const std::vector<uint8_t> first = testbmp::Make(Pattern(200, 10));
    ASSERT_EQ(g.LoadBytes(first.data(), first.size()), 1);
    const std::vector<uint8_t> before(g.m_pBits, g.m_pBits + g.m_nSize);
    // The 1000 x 1000 file is cut in half and bfSize is patched to the cut length, so bfSize and
    // the length agree yet the pixel data is short.
    std::vector<uint8_t> bad = testbmp::Make(Pattern(1000, 1000));
    bad.resize(bad.size() / 2);
    testbmp::Put32(bad, 2, static_cast<uint32_t>(bad.size()));
    EXPECT_EQ(g.LoadBytes(bad.data(), bad.size()), 0);
    EXPECT_EQ(g.m_nWidth, 224);
    EXPECT_EQ(g.m_nHeight, 16);
    ASSERT_EQ(g.m_nSize, 16 * 28);
    EXPECT_EQ(std::vector<uint8_t>(g.m_pBits, g.m_pBits + g.m_nSize), before);
    // Free returns 0 and leaves m_pBits null.
    EXPECT_EQ(g.Free(), 0);
    EXPECT_EQ(g.m_pBits, nullptr);
}
