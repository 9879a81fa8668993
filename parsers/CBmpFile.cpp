/*
 * Checks a BMP image held in memory and keeps everything after its 14-byte file header in one
 * owned block, with the colour table copied out and pointers set into the block. Load reads the
 * file and passes the bytes to LoadBytes, which starts with Reset, so a refused image leaves
 * nothing loaded. The block, the header copy, the palette and the pointers are set only after
 * every check passes.
 */
#include "parsers/CBmpFile.h"

#include "parsers/FileBytes.h"

using namespace parsers;

void CBmpFile::Reset()
{
    m_pPalette = nullptr;
    m_pPixels = nullptr;
    m_pInfo = nullptr;
    m_bLoaded = false;
    m_nBlockSize = 0;
    m_block.clear();
    m_palette.clear();
    m_info = {};
}

bool CBmpFile::Load(const std::string& path)
{
    m_strPath = path;
    std::vector<uint8_t> bytes;
    m_readResult = ReadFileBytes(path.c_str(), false, kMaxFileSize, bytes);
    if (m_readResult != FileBytesResult::Ok) {
        Reset();
        // Reset leaves the file header alone, so it is cleared here; a failed read keeps no header
        // from an earlier file.
        m_fileHeader = {};
        return false;
    }
    return LoadBytes(bytes.data(), bytes.size());
}

uint64_t CBmpFile::ColorsOf(const BmpInfoHeader& info)
{
    if (info.biClrUsed != 0)
        return info.biClrUsed;
    switch (info.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

bool CBmpFile::LoadBytes(const uint8_t* data, size_t size)
{
    Reset();
    m_fileHeader = {};
    // The size limit also keeps the block length within the uint32_t stored in m_nBlockSize.
    if (data == nullptr || size < kBmpFileHeaderSize || size > kMaxFileSize)
        return false;
    m_fileHeader = DecodeBmpFileHeader(data);
    if (m_fileHeader.bfType != kBmpSignature)
        return false;

    const uint64_t blockSize = size - kBmpFileHeaderSize;
    const uint8_t* block = data + kBmpFileHeaderSize;
    if (blockSize < kBmpInfoHeaderSize)
        return false;
    BmpInfoHeader info = DecodeBmpInfoHeader(block);
    // The header's own length, the colour table and the rows must all lie inside the file.
    if (info.biSize < kBmpInfoHeaderSize || info.biSize > blockSize)
        return false;
    if (info.biWidth <= 0 || info.biHeight <= 0) // zero sizes, and top-down rows, are not read
        return false;
    const uint64_t colors = ColorsOf(info);
    // Each colour entry takes 4 bytes after the header: a 1-bit image with a 40-byte header has 2
    // colours, so its pixels start at block byte 48, which is file byte 62.
    const uint64_t paletteEnd = info.biSize + 4 * colors;
    if (paletteEnd > blockSize)
        return false;
    if (info.biCompression == kBiRgb) {
        // Rows are padded to 4 bytes: 10 pixels at 1 bit give (10 + 31) / 32 * 4 = 4 bytes.
        // Compressed images skip this check.
        const uint64_t rowBytes = (static_cast<uint64_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
        if (rowBytes * static_cast<uint64_t>(info.biHeight) > blockSize - paletteEnd)
            return false;
    }

    if (info.biClrUsed == 0)
        info.biClrUsed = static_cast<uint32_t>(colors);
    if (info.biSizeImage == 0)
        info.biSizeImage = static_cast<uint32_t>(info.biWidth) * static_cast<uint32_t>(info.biHeight);

    m_block.assign(block, block + blockSize);
    m_nBlockSize = static_cast<uint32_t>(blockSize);
    m_info = info;
    m_pInfo = &m_info;
    m_palette.resize(static_cast<size_t>(colors));
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const uint8_t* q = m_block.data() + info.biSize + 4 * i;
        m_palette[i] = RgbQuad{q[0], q[1], q[2], q[3]};
    }
    m_pPalette = m_palette.empty() ? nullptr : m_palette.data();
    m_pPixels = m_block.data() + paletteEnd;
    m_bLoaded = true;
    return true;
}

int CBmpFile::GetColorCount() const
{
    if (m_pInfo == nullptr)
        return 0;
    // After a load biClrUsed holds the count (bounded by the block, so it fits an int).
    return static_cast<int>(ColorsOf(*m_pInfo));
}

size_t CBmpFile::PixelBytes() const
{
    if (m_pPixels == nullptr)
        return 0;
    return static_cast<size_t>(m_block.data() + m_block.size() - m_pPixels);
}
