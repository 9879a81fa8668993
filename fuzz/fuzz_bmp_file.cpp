#include "parsers/CBmpFile.h"
#include "parsers/NvBitmapItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// A bitmap file as the bitmap check and the NV bitmap download read it. The first input byte picks
// the slot; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int slot = data[0] & 7;
    CBmpFile bmp;
    if (!bmp.LoadBytes(data + 1, size - 1)) {
        Check(!bmp.m_bLoaded && bmp.m_pInfo == nullptr && bmp.m_pPixels == nullptr && bmp.GetColorCount() == 0);
        return 0;
    }
    Check(bmp.m_pInfo->biWidth > 0 && bmp.m_pInfo->biHeight > 0);
    Check(bmp.m_nBlockSize == size - 1 - 14);
    // Every colour entry and pixel byte the reader points at must be readable.
    unsigned sum = 0;
    const int colours = bmp.GetColorCount();
    Check(colours >= 0);
    if (bmp.m_pPalette != nullptr)
        for (int i = 0; i < colours; ++i)
            sum += bmp.m_pPalette[i].rgbRed;
    for (size_t i = 0; i < bmp.PixelBytes(); ++i)
        sum += bmp.m_pPixels[i];

    std::vector<uint8_t> item;
    if (parsers::BuildNvBitmapItem(bmp, slot, item) == parsers::NvBitmapItemResult::Ok) {
        const size_t w = item[3] | (item[4] << 8);
        const size_t h = item[5] | (item[6] << 8);
        Check(item.size() == 7 + w * h);
        Check(w == (static_cast<size_t>(bmp.m_pInfo->biWidth) + 7) / 8);
        Check(h == static_cast<size_t>(bmp.m_pInfo->biHeight));
    } else {
        Check(item.empty());
    }
    return static_cast<int>(sum & 0);
}
