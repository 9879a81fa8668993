#pragma once
#include "parsers/BmpFormat.h"
#include "parsers/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reader of a BMP file for the bitmap check and the NV bitmap download: the file header as read and
// one block holding the rest of the file (information header, colour table, pixel rows).
//
// The header is not trusted: a file loads only when its information header, colour table and (for
// uncompressed images) every pixel row lie inside the file, and its width and height are positive
// (rows stored bottom-up). Anything else fails cleanly with m_bLoaded false and no block.
class CBmpFile {
public:
    // Files beyond this are not bitmaps any printer takes.
    static constexpr size_t kMaxFileSize = parsers::kMaxBmpFileBytes;

    CBmpFile() = default;
    CBmpFile(const CBmpFile&) = delete; // the pointers below point into this object's own block
    CBmpFile& operator=(const CBmpFile&) = delete;

    // Loads the file at a local path; the result is also in m_bLoaded.
    bool Load(const std::string& path);
    // The same for a file's bytes already in memory (Load reads the file and comes here).
    bool LoadBytes(const uint8_t* data, size_t size);

    // Colour-table entries: biClrUsed when not 0, else 2, 16 or 256 for 1, 4 or 8 bits per pixel,
    // else 0. 0 while nothing is loaded.
    int GetColorCount() const;
    // Bytes from m_pPixels to the end of the block (0 while nothing is loaded).
    size_t PixelBytes() const;

    const parsers::RgbQuad* m_pPalette = nullptr; // the colour table; null when the bitmap has none
    const uint8_t* m_pPixels = nullptr;           // the pixel rows, right after the colour table
    bool m_bLoaded = false;
    parsers::BmpFileHeader m_fileHeader{};        // the file header as read
    // The information header, with biClrUsed set to the colour count when the file gives 0 and
    // biSizeImage to width x height when the file gives 0. Null while nothing is loaded.
    const parsers::BmpInfoHeader* m_pInfo = nullptr;
    uint32_t m_nBlockSize = 0; // file length - 14; 0 before the first load and after a failed one
    std::string m_strPath;     // path of the file last loaded
    // How the file last loaded was read (Ok also for a file that was read but is no bitmap).
    parsers::FileBytesResult m_readResult = parsers::FileBytesResult::Ok;

private:
    void Reset();
    static uint64_t ColorsOf(const parsers::BmpInfoHeader& info);

    std::vector<uint8_t> m_block;
    parsers::BmpInfoHeader m_info{};
    std::vector<parsers::RgbQuad> m_palette;
};
