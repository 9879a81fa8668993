/*
 * Checks that FindAuthCacheRecord, given the cache text and an identifier, still returns the
 * device id and ticket of that identifier's line when damaged lines come before it: NUL bytes,
 * control characters, a stray carriage return, or lines longer than 1022 bytes. Such lines are
 * skipped and never matched. A line of exactly 1022 bytes still matches, with or without its final
 * line feed.
 */
#include "parsers/AuthCacheLines.h"

#include <gtest/gtest.h>

using namespace parsers;

namespace {

const std::string kId = "AA:BB:CC:DD:EE:02";
const std::string kLine = "AA:BB:CC:DD:EE:02|dev2|tic2\r\n";

} // namespace

TEST(AuthCacheLines, DamagedOrOverLongLinesHideNothingAfterThem)
{
    // The explicit length of 25 keeps the embedded NUL and the bytes after it, which a plain C
    // string would cut off.
    const std::string nul("AA:BB:CC:DD:EE:01|x\0y|z\r\n", 25);
    // A line of 1022 bytes and its line feed fill one read; one byte more is too long.
    const std::string fitting = "AA:BB:CC:DD:EE:02|d|" + std::string(1022 - 20, 't');
    const struct {
        const char* what;
        std::string before;
    } cases[] = {
        {"a NUL inside a line", nul},
        {"a NUL alone", std::string("\0\0\0\n", 4)},
        {"zero bytes without a line end", std::string(2000, '\0') + "\n"},
        {"a control character", "AA:BB:CC:DD:EE:02|d\x01|t\n"},
        {"over-long line", std::string(5000, 'x') + "\n"},
        {"over-long line of the identifier", fitting + "t\n"},
        {"CR only", "AA:BB:CC:DD:EE:02|d|t\r\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto record = FindAuthCacheRecord(c.before + kLine, kId);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->deviceId, "dev2");
        EXPECT_EQ(record->ticket, "tic2");
    }
    // The damaged line itself is never a match.
    EXPECT_FALSE(FindAuthCacheRecord(nul, "AA:BB:CC:DD:EE:01").has_value());

    // The 20-byte prefix plus 1002 't's is 1022 bytes, so the ticket must come back whole, 1022 -
    // 20 bytes long, whether or not the line feed follows.
    for (const char* end : {"\n", ""}) {
        const auto record = FindAuthCacheRecord(fitting + end, kId);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->ticket.size(), 1022u - 20u);
    }
}
