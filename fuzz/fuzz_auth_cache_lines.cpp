#include "parsers/AuthCacheLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Whatever the file holds before it, a valid line of the identifier is found: the first one the
// bytes before it already hold, else this one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kId = "AA:BB:CC:DD:EE:02";
    const std::string file = std::string(before) + "\n" + "AA:BB:CC:DD:EE:02|dev2|tic2\r\n";

    const auto earlier = parsers::FindAuthCacheRecord(before, kId);
    const auto found = parsers::FindAuthCacheRecord(file, kId);
    if (!found)
        std::abort();
    const parsers::AuthCacheRecord expected = earlier ? *earlier : parsers::AuthCacheRecord{"dev2", "tic2"};
    if (found->deviceId != expected.deviceId || found->ticket != expected.ticket)
        std::abort();
    if (found->deviceId.find('\0') != std::string::npos || found->ticket.find('\0') != std::string::npos)
        std::abort();
    return 0;
}
