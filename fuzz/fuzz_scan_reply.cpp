/*
 * Passes the same arbitrary bytes to the scan-reply parser with its flag off and on; only a crash
 * counts.
 */
#include "parsers/ScanReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    parsers::ParseScanReply(bytes, false);
    parsers::ParseScanReply(bytes, true);
    return 0;
}
