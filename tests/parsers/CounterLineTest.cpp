#include "parsers/CounterLine.h"

#include <gtest/gtest.h>

using namespace parsers;

// GBK bytes of the counter record texts.
#define OK_GBK "\xB3\xC9\xB9\xA6"   // 成功
#define FAIL_GBK "\xCA\xA7\xB0\xDC" // 失败

TEST(CounterLine, FindsTheLastCounterRecord)
{
    const std::string file = "[2024-01-05 09:00:00] =============\xD6\xD8\xC6\xF4\xB3\xCC\xD0\xF2=============\r\n"
                             "[2024-01-05 09:01:00] *" OK_GBK ":1," FAIL_GBK ":0\r\n"
                             "[2024-01-05 09:02:00] COM3\r\n"
                             "[2024-01-05 09:03:00] *" OK_GBK ":12," FAIL_GBK ":3\r\n"
                             "[2024-01-05 09:04:00] text with a * inside\n";
    EXPECT_EQ(FindLastCounterLine(file).value(), "*" OK_GBK ":12," FAIL_GBK ":3");
    EXPECT_FALSE(FindLastCounterLine("[2024-01-05 09:00:00] restart\r\n[x] COM3\r\n").has_value());
    EXPECT_FALSE(FindLastCounterLine("").has_value());
    EXPECT_EQ(FindLastCounterLine("[t] *last without line end").value(), "*last without line end");
}

TEST(CounterLine, SplitsCounts)
{
    const struct {
        std::string record;
        int ok;
        int fail;
    } cases[] = {
        {"*" OK_GBK ":12," FAIL_GBK ":3", 12, 3},
        {"", 0, 0},
        {"*" OK_GBK ":7", 7, 0},
        {"*" OK_GBK ":x," FAIL_GBK ":9z", 0, 9},
        {"*", 0, 0},
        {"*" OK_GBK ":99999999999," FAIL_GBK ":1", 2147483647, 1},
    };
    for (const auto& c : cases) {
        int ok = -1;
        int fail = -1;
        SplitCounterLine(c.record, ok, fail);
        EXPECT_EQ(ok, c.ok) << c.record;
        EXPECT_EQ(fail, c.fail) << c.record;
    }
}
