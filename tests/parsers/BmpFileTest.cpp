/*
 * Tests CBmpFile loading BMP files built by testbmp::Make, either from a path with Load or from
 * memory with LoadBytes. A load keeps everything after the 14-byte file header as one block, and
 * m_pInfo, m_pPalette and m_pPixels point into that block. The colour count comes from biClrUsed
 * when it is non-zero, and otherwise from the bit count. Any damaged header makes the load fail
 * and resets every field, even after an earlier good load.
 */
#include "parsers/CBmpFile.h"
#include "tests/parsers/BmpBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>

namespace {

// Files go under $HOME/bmpfile-test, or under /tmp/bmpfile-test when HOME is unset; the folder is
// created if missing and reused by every test.
std::string TempFile(const char* name)
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") / "bmpfile-test";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

testbmp::Shape OneBit(int w, int h)
{
    testbmp::Shape s;
    s.width = w;
    s.height = h;
    // Bytes r*7+i, truncated to 8 bits, differ from row to row, so the pixel comparison depends on
    // each row being read at its own offset.
    s.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 7 + i); };
    return s;
}

} // namespace

TEST(CBmpFile, LoadsAOneBitFileAndPointsIntoItsBlock)
{
    const std::vector<uint8_t> bytes = testbmp::Make(OneBit(384, 100));
    const std::string path = TempFile("logo.bmp");
    testbmp::Write(path, bytes);

    CBmpFile bmp;
    ASSERT_TRUE(bmp.Load(path));
    EXPECT_TRUE(bmp.m_bLoaded);
    EXPECT_EQ(bmp.m_strPath, path);
    EXPECT_EQ(bmp.m_fileHeader.bfType, 0x4D42);
    EXPECT_EQ(bmp.m_fileHeader.bfSize, bytes.size());
    // The block is the file minus its 14-byte file header.
    EXPECT_EQ(bmp.m_nBlockSize, bytes.size() - 14);
    ASSERT_NE(bmp.m_pInfo, nullptr);
    EXPECT_EQ(bmp.m_pInfo->biWidth, 384);
    EXPECT_EQ(bmp.m_pInfo->biHeight, 100);
    EXPECT_EQ(bmp.m_pInfo->biClrUsed, 2u);          // set from the bit count
    EXPECT_EQ(bmp.m_pInfo->biSizeImage, 384u * 100); // width x height when the file gives 0
    EXPECT_EQ(bmp.GetColorCount(), 2);
    ASSERT_NE(bmp.m_pPalette, nullptr);
    EXPECT_EQ(bmp.m_pPalette[1].rgbRed, 0xFF);
    EXPECT_EQ(bmp.m_pPalette[0].rgbRed, 0x00);
    ASSERT_NE(bmp.m_pPixels, nullptr);
    // Stride (384*1+31)/32*4 = 48 bytes times 100 rows gives 4800; the pixels start at 14+40+2*4 =
    // 62.
    EXPECT_EQ(bmp.PixelBytes(), 48u * 100);
    EXPECT_EQ(0, std::memcmp(bmp.m_pPixels, bytes.data() + 62, 48 * 100));
}

TEST(CBmpFile, ColourCountFollowsClrUsedThenBitCount)
{
    // With clrUsed 0 the bit count decides: 2, 16 or 256 colours for 1, 4 and 8 bits, and none for
    // 16, 24 or 32 bits. A non-zero clrUsed wins, as in {4, 2} and {24, 3}.
    const struct {
        uint16_t bits;
        uint32_t clrUsed;
        size_t paletteEntries;
        int colours;
        bool hasPalette;
    } cases[] = {
        {1, 0, 2, 2, true},     {4, 0, 16, 16, true},  {4, 2, 2, 2, true},    {8, 0, 256, 256, true},
        {24, 0, 0, 0, false},   {32, 0, 0, 0, false},  {16, 0, 0, 0, false},  {24, 3, 3, 3, true},
    };
    for (const auto& c : cases) {
        testbmp::Shape s = OneBit(16, 4);
        s.bitCount = c.bits;
        s.clrUsed = c.clrUsed;
        s.palette.assign(c.paletteEntries, testbmp::kWhite);
        const std::vector<uint8_t> bytes = testbmp::Make(s);
        CBmpFile bmp;
        ASSERT_TRUE(bmp.LoadBytes(bytes.data(), bytes.size())) << c.bits << " bits, clrUsed " << c.clrUsed;
        EXPECT_EQ(bmp.GetColorCount(), c.colours) << c.bits << " bits, clrUsed " << c.clrUsed;
        EXPECT_EQ(bmp.m_pPalette != nullptr, c.hasPalette) << c.bits << " bits";
        EXPECT_NE(bmp.m_pPixels, nullptr);
        // Each case writes exactly paletteEntries entries, so the pixel bytes are the file minus
        // 54 header bytes and 4 bytes per entry.
        EXPECT_EQ(bmp.PixelBytes(), bytes.size() - 54 - 4 * c.paletteEntries);
    }
}

TEST(CBmpFile, UntrustedHeadersAreRefusedCleanly)
{
    const std::vector<uint8_t> good = testbmp::Make(OneBit(32, 4));
    // Each case damages a copy of a 32x4 one-bit file at the offsets Make writes: 14 biSize, 18
    // width, 22 height, 28 bit count, 46 biClrUsed. A negative height, which would mark the rows
    // as top-down, is refused as well.
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"empty file", [](std::vector<uint8_t>& v) { v.clear(); }},
        {"file header only", [](std::vector<uint8_t>& v) { v.resize(14); }},
        {"not BM (a PNG)", [](std::vector<uint8_t>& v) { v[0] = 0x89; v[1] = 'P'; }},
        {"info header cut", [](std::vector<uint8_t>& v) { v.resize(40); }},
        {"biSize beyond the file", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 14, 0x7FFFFFF0); }},
        {"biSize below 40", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 14, 12); }},
        {"colour table beyond the file", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 46, 0x40000000); }},
        {"colour count that wraps", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 46, 0xFFFFFFFF); }},
        {"rows beyond the file", [](std::vector<uint8_t>& v) { v.resize(v.size() - 1); }},
        {"absurd height", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 22, 0x7FFFFFFF); }},
        {"absurd width", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 18, 0x7FFFFFFF); }},
        {"absurd bit count", [](std::vector<uint8_t>& v) { testbmp::Put16(v, 28, 0xFFFF); }},
        {"top-down", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 22, static_cast<uint32_t>(-4)); }},
        {"zero width", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 18, 0); }},
        {"zero height", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 22, 0); }},
        {"negative width", [](std::vector<uint8_t>& v) { testbmp::Put32(v, 18, 0x80000000); }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        CBmpFile bmp;
        // A good load first gives the object pointers that the failed load must then clear.
        ASSERT_TRUE(bmp.LoadBytes(good.data(), good.size()));
        EXPECT_FALSE(bmp.LoadBytes(bytes.data(), bytes.size())) << c.what;
        // A failed load leaves nothing that points at the earlier file.
        EXPECT_FALSE(bmp.m_bLoaded) << c.what;
        EXPECT_EQ(bmp.m_pInfo, nullptr) << c.what;
        EXPECT_EQ(bmp.m_pPixels, nullptr) << c.what;
        EXPECT_EQ(bmp.m_pPalette, nullptr) << c.what;
        EXPECT_EQ(bmp.m_nBlockSize, 0u) << c.what;
        EXPECT_EQ(bmp.GetColorCount(), 0) << c.what;
    }
}

TEST(CBmpFile, CompressedRowsAreLeftToTheirReader)
{
    // A run-length 8-bit file holds fewer bytes than its rows would: it still loads (the check
    // reports it as not monochrome), with the pixel bytes that are there.
    testbmp::Shape s = OneBit(64, 64);
    s.bitCount = 8;
    s.palette.assign(256, testbmp::kBlack);
    std::vector<uint8_t> bytes = testbmp::Make(s);
    testbmp::Put32(bytes, 30, 1); // BI_RLE8
    // This keeps the headers, the 1024-byte palette of 256 entries and just 10 pixel bytes, far
    // fewer than the 64*64 = 4096 that uncompressed rows need.
    bytes.resize(14 + 40 + 1024 + 10);
    CBmpFile bmp;
    ASSERT_TRUE(bmp.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(bmp.GetColorCount(), 256);
    EXPECT_EQ(bmp.PixelBytes(), 10u);
}

TEST(CBmpFile, MissingOrUnreadableFilesDoNotLoad)
{
    CBmpFile bmp;
    EXPECT_FALSE(bmp.Load(TempFile("does-not-exist.bmp")));
    EXPECT_FALSE(bmp.m_bLoaded);
    // The path is recorded even when opening fails.
    EXPECT_EQ(bmp.m_strPath, TempFile("does-not-exist.bmp"));
    const std::string dir = TempFile("a-folder.bmp");
    // A folder by that name exists but cannot be read as a file, so Load fails on it too.
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(bmp.Load(dir));
}
