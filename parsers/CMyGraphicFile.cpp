#include "parsers/CMyGraphicFile.h"

#include "parsers/BmpFormat.h"
#include "parsers/FileBytes.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace parsers;

// Sequential reads over a file's bytes, as the loader reads the open file.
struct CMyGraphicFile::Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    // Copies up to `count` bytes into `out` (when not null); returns how many there were.
    size_t Read(uint8_t* out, uint64_t count)
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size - pos));
        if (out != nullptr && n > 0)
            std::memcpy(out, data + pos, n);
        pos += n;
        return n;
    }
};

namespace {
constexpr uint32_t kPixelOffset = 62; // file header, information header, two colour entries
}

CMyGraphicFile::~CMyGraphicFile()
{
    Free();
}

int CMyGraphicFile::Free()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_pBits = nullptr;
    return 0;
}

int CMyGraphicFile::Load(const char* path)
{
    std::vector<uint8_t> bytes;
    m_readResult = ReadFileBytes(path, true, kMaxFileSize, bytes);
    switch (m_readResult) {
    case FileBytesResult::Ok:
        return LoadBytes(bytes.data(), bytes.size());
    case FileBytesResult::CannotOpen:
        m_nError = kErrCannotOpen;
        return 0;
    default:
        return 0;
    }
}

uint32_t CMyGraphicFile::ReadHeader(Cursor& file, int32_t& width, int32_t& height)
{
    uint8_t fileHeader[kBmpFileHeaderSize];
    if (file.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader)
        return 0;
    const BmpFileHeader fh = DecodeBmpFileHeader(fileHeader);
    if (fh.bfType != kBmpSignature)
        return 0;
    uint8_t infoHeader[kBmpInfoHeaderSize];
    // A file that ends inside the information header has no size to go by.
    if (file.Read(infoHeader, sizeof infoHeader) != sizeof infoHeader)
        return 0;
    const BmpInfoHeader info = DecodeBmpInfoHeader(infoHeader);
    if (info.biBitCount != 1) {
        m_nError = kErrNotOneBit;
        return 0;
    }
    width = info.biWidth;
    height = info.biHeight;
    file.Read(nullptr, 8); // the two colour entries are not used
    return fh.bfSize - kPixelOffset; // wraps for a bfSize below 62; no file then matches it
}

int CMyGraphicFile::LoadBytes(const uint8_t* data, size_t size)
{
    if (data == nullptr || size > kMaxFileSize)
        return 0;
    Cursor file{data, size};
    int32_t w = 0;
    int32_t h = 0;
    const uint32_t expected = ReadHeader(file, w, h);
    if (expected == 0)
        return 0;
    if (w <= 0 || h <= 0) // top-down rows and empty images are not read
        return 0;

    const uint64_t h8 = (static_cast<uint64_t>(h) + 7) / 8 * 8;
    const uint64_t w32 = (static_cast<uint64_t>(w) + 31) / 32 * 32;
    const uint64_t rowBytes = w32 / 8;
    if (w32 > INT_MAX || h8 * rowBytes > INT_MAX)
        return 0;

    // The pixel data is everything after byte 62, asked for as width x height bytes (at least the
    // rows for any image 4 or more pixels wide); the file must hold exactly what bfSize says.
    const size_t pixelStart = file.pos;
    const size_t got = file.Read(nullptr, static_cast<uint64_t>(w) * static_cast<uint64_t>(h));
    if (got != expected)
        return 0;
    // Rows the file does not hold are never read (narrow images ask for less than their rows).
    if (rowBytes * static_cast<uint64_t>(h) > got)
        return 0;

    std::vector<uint8_t> bits(static_cast<size_t>(h8 * rowBytes), 0xFF);
    const uint8_t* rows = data + pixelStart;
    for (uint64_t r = 0; r < static_cast<uint64_t>(h); ++r) // stored bottom-up
        std::memcpy(bits.data() + (static_cast<uint64_t>(h) - 1 - r) * rowBytes, rows + r * rowBytes, rowBytes);

    if (w % 32 != 0) {
        const size_t firstPad = static_cast<size_t>(w / 8);
        for (uint64_t r = 0; r < static_cast<uint64_t>(h); ++r) {
            uint8_t* row = bits.data() + r * rowBytes;
            size_t i = firstPad;
            if (w % 8 != 0)
                row[i++] |= static_cast<uint8_t>(0xFF >> (w % 8));
            std::fill(row + i, row + rowBytes, 0xFF);
        }
    }

    m_bits = std::move(bits);
    m_pBits = m_bits.data();
    m_nWidth = static_cast<int>(w32);
    m_nHeight = static_cast<int>(h8);
    m_nSize = static_cast<int>(h8 * rowBytes);
    return 1;
}
