#pragma once
#include "parsers/BmpFormat.h"
#include "parsers/CMyFile.h"
#include "parsers/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loader of a 1-bit BMP into a padded top-down bit image: the width raised to a multiple of 32,
// the height to a multiple of 8, every added bit 1. Within a row the first pixel is the most
// significant bit of the first byte; bit values are the file's (the colour table is not read).
//
// The pixel rows are taken to start right after a 40-byte information header and two colour
// entries (byte 62), and the file must hold exactly bfSize bytes. The header is not trusted: a
// top-down or empty image, or rows that the file does not hold, fail the load; a failed load
// leaves the image of an earlier load as it was.
class CMyGraphicFile : public CMyFile {
public:
    static constexpr int kErrCannotOpen = -6;
    static constexpr int kErrNotOneBit = -4;
    static constexpr size_t kMaxFileSize = parsers::kMaxBmpFileBytes; // past it no printer takes the image

    CMyGraphicFile() = default;
    CMyGraphicFile(const CMyGraphicFile&) = delete; // m_pBits points into this object's buffer
    CMyGraphicFile& operator=(const CMyGraphicFile&) = delete;
    ~CMyGraphicFile() override;

    int Free() override;
    // The file is opened for reading and writing, as the printers' tool always has: a missing or
    // read-only file fails with m_nError -6.
    int Load(const char* path) override;
    // The same for a file's bytes already in memory (Load reads the file and comes here).
    int LoadBytes(const uint8_t* data, size_t size);

    int m_nWidth = 0;         // after Load: image width rounded up to a multiple of 32
    int m_nHeight = 0;        // after Load: image height rounded up to a multiple of 8
    int m_nError = 0;         // -6 cannot be opened, -4 not 1 bit per pixel; other failures leave it
    uint8_t* m_pBits = nullptr; // m_nHeight rows of m_nWidth / 8 bytes, top row first
    int m_nSize = 0;          // m_nHeight x (m_nWidth / 8)
    // How the file of the last Load was read (not a regular file, too large, ...).
    parsers::FileBytesResult m_readResult = parsers::FileBytesResult::Ok;

private:
    struct Cursor;
    // The expected byte count of the pixel data (bfSize - 62), or 0; width and height of the header.
    uint32_t ReadHeader(Cursor& file, int32_t& width, int32_t& height);

    std::vector<uint8_t> m_bits;
};
