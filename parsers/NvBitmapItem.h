#pragma once
#include <cstdint>
#include <vector>

class CBmpFile;

namespace parsers {

enum class NvBitmapItemResult {
    Ok,
    NotLoaded,     // no bitmap loaded
    FieldOverflow, // bytes per row or rows beyond the item's 16-bit fields
    RowsMissing,   // the file does not hold every row as one bit per pixel
};

// The NV bitmap item of a loaded bitmap, its rows taken as one bit per pixel:
//   1B FE n wL wH hL hH, then h rows of w = (width + 7) / 8 bytes, top row first,
// each byte inverted when colour entry 0 is black (so a set bit prints a dot), and the bits of a
// row's last byte beyond the width cleared. `out` is replaced; it is empty unless Ok.
NvBitmapItemResult BuildNvBitmapItem(const CBmpFile& bmp, int slot, std::vector<uint8_t>& out);

} // namespace parsers
