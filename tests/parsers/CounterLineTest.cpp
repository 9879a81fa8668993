/*
 * Checks how FindLastCounterLine picks the last counter record out of day log text, and how
 * SplitCounterLine turns that record's text into success and failure counts. A record is an entry
 * whose text is "*", the success word, a colon, a count, a comma, the failure word, a colon, a
 * count and its own LF, followed by the entry's CR LF. FindLastCounterLine returns that text
 * without the LF, or no value. SplitCounterLine gives 0 and 0 for anything but that exact text.
 */
#include "parsers/CounterLine.h"

#include <gtest/gtest.h>

#include <string>

using namespace parsers;

// GBK bytes of the counter record texts.
#define OK_GBK "\xB3\xC9\xB9\xA6"   // 成功
#define FAIL_GBK "\xCA\xA7\xB0\xDC" // 失败

namespace {

// The stamp form a record needs; a missing stamp or one of another form is not read.
const std::string kStamp = "[2024-01-05 09:01:00] ";

// An entry as the day log writes it: the time stamp, the text, CR LF.
std::string Entry(const std::string& text)
{
    return kStamp + text + "\r\n";
}

// A record as the counts write it: its text and its own LF in an entry.
std::string Record(int successes, int failures)
{
    // Record(57, 3) ends in the record's LF and then the entry's CR LF, so a whole record ends in
    // "\n\r\n".
    return Entry("*" OK_GBK ":" + std::to_string(successes) + "," FAIL_GBK ":" + std::to_string(failures) + "\n");
}

} // namespace

// Behind a day at 57 and 3, only a whole record of the form the counts write is read; every other
// line, and every part of a record, leaves the day's counts at 57 and 3.
TEST(CounterLine, OnlyAWholeRecordIsRead)
{
    const std::string day = Record(57, 3);
    const std::string next = Record(58, 3);
    struct Case {
        std::string what;
        std::string behind; // what stands in the log behind the day's record
        int successes;
        int failures;
    };
    // The day's 57 and 3 remain the answer whenever the text behind them is not a whole record. A
    // missing or doubled CR, extra text, a sign, a blank, an empty number or 2147483648 all fall
    // back. INT_MAX and leading zeros are read.
    std::vector<Case> cases = {
        {"a whole record", next, 58, 3},
        {"a whole record, then other lines", next + Entry("COM3") + Entry("COM4"), 58, 3},
        {"a record that is not the last line", next + Entry("******SetCommands"), 58, 3},
        {"the settings batch's line", Entry("******SetCommands"), 57, 3},
        {"the run's start line", Entry("*********\xBF\xAA\xCA\xBC\xD7\xD4\xB6\xAF\xBB\xAF\xB5\xF7\xCA\xD4********"), 57, 3},
        {"the run's end line", Entry("********\xBD\xE1\xCA\xF8\xD7\xD4\xB6\xAF\xBB\xAF\xB5\xF7\xCA\xD4********"), 57, 3},
        {"a lone '*'", Entry("*"), 57, 3},
        {"a record without its own LF", Entry("*" OK_GBK ":58," FAIL_GBK ":3"), 57, 3},
        {"text behind the numbers", Entry("*" OK_GBK ":58," FAIL_GBK ":3 COM3\n"), 57, 3},
        {"text behind the record's LF", Entry("*" OK_GBK ":58," FAIL_GBK ":3\nCOM3"), 57, 3},
        {"a CR before the record's LF", Entry("*" OK_GBK ":58," FAIL_GBK ":3\r\n"), 57, 3},
        {"two CRs behind the record's LF", next.substr(0, next.size() - 1) + "\r\n", 57, 3},
        {"text before the '*'", Entry("COM3 *" OK_GBK ":58," FAIL_GBK ":3\n"), 57, 3},
        {"no time stamp", "*" OK_GBK ":58," FAIL_GBK ":3\n\r\n", 57, 3},
        {"a time stamp of another form", "[t] *" OK_GBK ":58," FAIL_GBK ":3\n\r\n", 57, 3},
        {"a sign", Entry("*" OK_GBK ":+58," FAIL_GBK ":3\n"), 57, 3},
        {"a minus sign", Entry("*" OK_GBK ":58," FAIL_GBK ":-3\n"), 57, 3},
        {"a blank before a number", Entry("*" OK_GBK ": 58," FAIL_GBK ":3\n"), 57, 3},
        {"a blank behind a number", Entry("*" OK_GBK ":58 ," FAIL_GBK ":3\n"), 57, 3},
        {"no digits", Entry("*" OK_GBK ":," FAIL_GBK ":3\n"), 57, 3},
        {"a number past INT_MAX", Entry("*" OK_GBK ":2147483648," FAIL_GBK ":3\n"), 57, 3},
        {"INT_MAX", Entry("*" OK_GBK ":2147483647," FAIL_GBK ":3\n"), 2147483647, 3},
        {"leading zeros", Entry("*" OK_GBK ":058," FAIL_GBK ":03\n"), 58, 3},
    };
    // Cuts the next record at every length from 0 bytes up to one byte short, so no prefix of a
    // record may count as one.
    for (size_t k = 0; k < next.size(); ++k)
        cases.push_back({"the next record cut after byte " + std::to_string(k), next.substr(0, k), 57, 3});
    for (const Case& c : cases) {
        const auto record = FindLastCounterLine(day + c.behind);
        ASSERT_TRUE(record.has_value()) << c.what;
        // Starts at -1 so a SplitCounterLine that left either count untouched would fail.
        int successes = -1, failures = -1;
        SplitCounterLine(*record, successes, failures);
        EXPECT_EQ(successes, c.successes) << c.what;
        EXPECT_EQ(failures, c.failures) << c.what;
    }
    // Empty text and a log holding only a line of another kind give no value at all.
    EXPECT_FALSE(FindLastCounterLine("").has_value());
    EXPECT_FALSE(FindLastCounterLine(Entry("******SetCommands")).has_value());
    // Dropping only the final LF of the entry's CR LF is enough to lose the only record.
    EXPECT_FALSE(FindLastCounterLine(day.substr(0, day.size() - 1)).has_value());
    // The returned text has neither the time stamp nor the record's LF.
    EXPECT_EQ(FindLastCounterLine(day).value(), "*" OK_GBK ":57," FAIL_GBK ":3");
}

TEST(CounterLine, SplitsOnlyARecordsText)
{
    // Only the exact record text is split. A record still holding its LF, a missing failure part,
    // letters, a lone "*" or a count too large for int all give 0 and 0.
    const struct {
        std::string record;
        int ok;
        int fail;
    } cases[] = {
        {"*" OK_GBK ":12," FAIL_GBK ":3", 12, 3},
        {"*" OK_GBK ":0," FAIL_GBK ":0", 0, 0},
        {"", 0, 0},
        {"*" OK_GBK ":7", 0, 0},
        {"*" OK_GBK ":x," FAIL_GBK ":9z", 0, 0},
        {"*" OK_GBK ":12," FAIL_GBK ":3\n", 0, 0},
        {"*", 0, 0},
        {"*" OK_GBK ":99999999999," FAIL_GBK ":1", 0, 0},
    };
    for (const auto& c : cases) {
        int ok = -1;
        int fail = -1;
        SplitCounterLine(c.record, ok, fail);
        EXPECT_EQ(ok, c.ok) << c.record;
        EXPECT_EQ(fail, c.fail) << c.record;
    }
}
