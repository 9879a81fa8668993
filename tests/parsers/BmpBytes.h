#pragma once
// Small BMP files built byte by byte for the bitmap tests (shared by tests/parsers and tests/comm).
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace testbmp {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Shape {
    int32_t width = 8;
    int32_t height = 8;
    uint16_t bitCount = 1;
    std::vector<uint32_t> palette{kBlack, kWhite}; // 0x00RRGGBB, stored as B G R 0
    uint32_t clrUsed = 0;                          // biClrUsed as written
    uint32_t sizeImage = 0;                        // biSizeImage as written
    // Byte `i` of stored row `r` (rows bottom-up as the file keeps them, padding bytes included).
    std::function<uint8_t(int r, int i)> pixel = [](int, int) { return uint8_t{0}; };
};

inline void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}

inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int k = 0; k < 4; ++k)
        v[at + k] = static_cast<uint8_t>(x >> (8 * k));
}

// Bytes per stored row.
inline size_t Stride(const Shape& s)
{
    return static_cast<size_t>((static_cast<uint64_t>(s.width < 0 ? 0 : s.width) * s.bitCount + 31) / 32 * 4);
}

// A whole file: 14-byte header, 40-byte information header, palette, rows. bfSize is the file's length.
inline std::vector<uint8_t> Make(const Shape& s)
{
    const size_t stride = Stride(s);
    const size_t rows = static_cast<size_t>(s.height < 0 ? -static_cast<int64_t>(s.height) : s.height);
    const size_t offBits = 14 + 40 + 4 * s.palette.size();
    std::vector<uint8_t> v(offBits + stride * rows, 0);
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, static_cast<uint32_t>(v.size()));
    Put32(v, 10, static_cast<uint32_t>(offBits));
    Put32(v, 14, 40);
    Put32(v, 18, static_cast<uint32_t>(s.width));
    Put32(v, 22, static_cast<uint32_t>(s.height));
    Put16(v, 26, 1);
    Put16(v, 28, s.bitCount);
    Put32(v, 34, s.sizeImage);
    Put32(v, 46, s.clrUsed);
    for (size_t i = 0; i < s.palette.size(); ++i) {
        v[54 + 4 * i] = static_cast<uint8_t>(s.palette[i]);
        v[54 + 4 * i + 1] = static_cast<uint8_t>(s.palette[i] >> 8);
        v[54 + 4 * i + 2] = static_cast<uint8_t>(s.palette[i] >> 16);
    }
    for (size_t r = 0; r < rows; ++r)
        for (size_t i = 0; i < stride; ++i)
            v[offBits + r * stride + i] = s.pixel(static_cast<int>(r), static_cast<int>(i));
    return v;
}

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testbmp
