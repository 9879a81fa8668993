/*
 * Splits arbitrary bytes into success and failure counts, first from the last counter record
 * found, then from the whole input; only a crash counts.
 */
#include "parsers/CounterLine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int successes = 0;
    int failures = 0;
    if (const auto record = parsers::FindLastCounterLine(bytes))
        parsers::SplitCounterLine(*record, successes, failures);
    parsers::SplitCounterLine(bytes, successes, failures);
    return 0;
}
