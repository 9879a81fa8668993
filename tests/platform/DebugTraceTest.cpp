/*
 * DebugTrace returns false for a null format or an output cut to its largest buffer, and true for
 * 3000 characters.
 */
#include "platform/DebugTrace.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugTrace, FormatsLongTextsWholeAndRefusesNull)
{
    EXPECT_FALSE(DebugTrace(nullptr));
    const std::string long3000(3000, 'x');
    EXPECT_TRUE(DebugTrace("%s", long3000.c_str()));
    const std::string tooLong(600000, 'y'); // beyond the largest buffer: traced cut
    EXPECT_FALSE(DebugTrace("%s", tooLong.c_str()));
    DoNothing();
}
