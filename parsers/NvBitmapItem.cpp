#include "parsers/NvBitmapItem.h"

#include "parsers/CBmpFile.h"

namespace parsers {

namespace {
// AND masks for the last byte of a row with 0 to 7 bits beyond the image.
constexpr uint8_t kSpareMask[8] = {0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80};
} // namespace

NvBitmapItemResult BuildNvBitmapItem(const CBmpFile& bmp, int slot, std::vector<uint8_t>& out)
{
    out.clear();
    if (!bmp.m_bLoaded || bmp.m_pInfo == nullptr || bmp.m_pPixels == nullptr)
        return NvBitmapItemResult::NotLoaded;
    // The loader admits only positive sizes.
    const uint64_t width = static_cast<uint32_t>(bmp.m_pInfo->biWidth);
    const uint64_t h = static_cast<uint32_t>(bmp.m_pInfo->biHeight);
    const uint64_t w = (width + 7) / 8;
    const uint64_t stride = (width + 31) / 32 * 4; // a stored 1-bit row
    if (w > 0xFFFF || h > 0xFFFF)
        return NvBitmapItemResult::FieldOverflow;
    if (stride * h > bmp.PixelBytes())
        return NvBitmapItemResult::RowsMissing;

    const bool invert = bmp.m_pPalette != nullptr && bmp.m_pPalette[0].rgbBlue == 0 &&
                        bmp.m_pPalette[0].rgbGreen == 0 && bmp.m_pPalette[0].rgbRed == 0;
    const uint8_t flip = invert ? 0xFF : 0x00;
    const uint8_t lastMask = kSpareMask[8 * w - width];

    out.resize(static_cast<size_t>(7 + w * h));
    uint8_t* item = out.data();
    item[0] = 0x1B;
    item[1] = 0xFE;
    item[2] = static_cast<uint8_t>(slot & 0xFF);
    item[3] = static_cast<uint8_t>(w & 0xFF);
    item[4] = static_cast<uint8_t>(w >> 8);
    item[5] = static_cast<uint8_t>(h & 0xFF);
    item[6] = static_cast<uint8_t>(h >> 8);
    // Stored rows run bottom-up: the last stored row is the item's first.
    for (uint64_t r = 0; r < h; ++r) {
        const uint8_t* src = bmp.m_pPixels + r * stride;
        uint8_t* dst = item + 7 + (h - 1 - r) * w;
        for (uint64_t i = 0; i < w; ++i)
            dst[i] = static_cast<uint8_t>(src[i] ^ flip);
        dst[w - 1] &= lastMask;
    }
    return NvBitmapItemResult::Ok;
}

} // namespace parsers
