#pragma once
#include <cstddef>
#include <cstdint>

// The stored layout of a BMP file: a 14-byte file header, a 40-byte (or longer) information header,
// the colour table and the pixel rows. Every field is little-endian; nothing here trusts a value
// read from a file, the loaders check each one against the bytes really present.
namespace parsers {

struct BmpFileHeader {
    uint16_t bfType = 0; // "BM" reads as 0x4D42
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};

struct BmpInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // positive: rows stored bottom-up
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// One colour-table entry as stored: blue, green, red, unused.
struct RgbQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

constexpr uint16_t kBmpSignature = 0x4D42; // "BM"
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0; // uncompressed rows
// The largest bitmap file that is read. The largest 1-bit image any printer of the tree takes
// (8184 x 2304 dots of an NV bitmap) is under 2.5 MB; a larger file is refused before it is read.
constexpr size_t kMaxBmpFileBytes = 8 * 1024 * 1024;

inline uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// `p` must hold kBmpFileHeaderSize bytes.
inline BmpFileHeader DecodeBmpFileHeader(const uint8_t* p)
{
    BmpFileHeader h;
    h.bfType = ReadLe16(p);
    h.bfSize = ReadLe32(p + 2);
    h.bfReserved1 = ReadLe16(p + 6);
    h.bfReserved2 = ReadLe16(p + 8);
    h.bfOffBits = ReadLe32(p + 10);
    return h;
}

// `p` must hold kBmpInfoHeaderSize bytes.
inline BmpInfoHeader DecodeBmpInfoHeader(const uint8_t* p)
{
    BmpInfoHeader h;
    h.biSize = ReadLe32(p);
    h.biWidth = static_cast<int32_t>(ReadLe32(p + 4));
    h.biHeight = static_cast<int32_t>(ReadLe32(p + 8));
    h.biPlanes = ReadLe16(p + 12);
    h.biBitCount = ReadLe16(p + 14);
    h.biCompression = ReadLe32(p + 16);
    h.biSizeImage = ReadLe32(p + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(ReadLe32(p + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(ReadLe32(p + 28));
    h.biClrUsed = ReadLe32(p + 32);
    h.biClrImportant = ReadLe32(p + 36);
    return h;
}

} // namespace parsers
