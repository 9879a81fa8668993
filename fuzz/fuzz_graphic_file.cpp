/*
 * Loads arbitrary bytes as a 1-bit bitmap and aborts wherever the loader's result breaks the shape
 * it promises.
 */
#include "parsers/CMyGraphicFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// A 1-bit bitmap file as the test logo and the TSPL bitmap read it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMyGraphicFile image;
    if (!image.LoadBytes(data, size)) {
        Check(image.m_pBits == nullptr && image.m_nSize == 0);
        Check(image.m_nError == 0 || image.m_nError == CMyGraphicFile::kErrNotOneBit);
        return 0;
    }
    // A loaded image has a width padded to 32 pixels and a height padded to 8 rows, at one bit per
    // pixel: 64×16 gives 16 × (64 / 8) = 128 bytes.
    Check(image.m_nWidth > 0 && image.m_nWidth % 32 == 0);
    Check(image.m_nHeight > 0 && image.m_nHeight % 8 == 0);
    Check(image.m_nSize == image.m_nHeight * (image.m_nWidth / 8));
    // Reading every byte lets a sanitizer catch a buffer shorter than m_nSize; the sum is used so
    // the reads stay, while the result is always 0.
    unsigned sum = 0;
    for (int i = 0; i < image.m_nSize; ++i)
        sum += image.m_pBits[i];
    return static_cast<int>(sum & 0);
}
