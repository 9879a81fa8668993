/*
 * Recognises the counter record of the day log by its exact byte form. ParseCounterRecord checks
 * the fixed success and failure labels and reads two decimal counts with ReadCount.
 * IsCounterRecordLine adds the time-stamp pattern in front of that. FindLastCounterLine scans the
 * log backwards for the last line ending in LF CR LF that passes both checks, and SplitCounterLine
 * turns a record's text into two ints.
 */
#include "parsers/CounterLine.h"

#include <climits>

namespace parsers {

namespace {

constexpr std::string_view kSuccesses = "*\xB3\xC9\xB9\xA6:"; // "*成功:"
constexpr std::string_view kFailures = ",\xCA\xA7\xB0\xDC:";  // ",失败:"
// Each '0' here stands for any digit; every other character must match as it is.
constexpr std::string_view kStampForm = "[0000-00-00 00:00:00] ";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads one or more decimal digits at `at` into `value`, moving `at` past them; false for none or
// for a number past INT_MAX.
bool ReadCount(std::string_view text, size_t& at, int& value)
{
    const size_t start = at;
    long long n = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        n = n * 10 + (text[at] - '0');
        // Checked after each digit, so "2147483648" is refused.
        if (n > INT_MAX)
            return false;
    }
    value = static_cast<int>(n);
    return at > start;
}

bool IsStamp(std::string_view line)
{
    if (line.size() < kStampForm.size())
        return false;
    for (size_t i = 0; i < kStampForm.size(); ++i) {
        if (kStampForm[i] == '0' ? !IsDigit(line[i]) : line[i] != kStampForm[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<CounterCounts> ParseCounterRecord(std::string_view text)
{
    CounterCounts counts;
    size_t at = kSuccesses.size();
    if (text.substr(0, at) != kSuccesses || !ReadCount(text, at, counts.successes))
        return std::nullopt;
    if (text.substr(at, kFailures.size()) != kFailures)
        return std::nullopt;
    at += kFailures.size();
    // at != text.size() refuses any text after the failure count, such as a trailing CR.
    if (!ReadCount(text, at, counts.failures) || at != text.size())
        return std::nullopt;
    return counts;
}

bool IsCounterRecordLine(std::string_view line)
{
    return IsStamp(line) && ParseCounterRecord(line.substr(kStampForm.size())).has_value();
}

std::optional<std::string> FindLastCounterLine(std::string_view bytes)
{
    // Backwards from the end: the last record line whose LF is followed by exactly CR LF.
    constexpr std::string_view kEnd = "\n\r\n";
    size_t end = bytes.size();
    while (end >= kEnd.size()) {
        const size_t found = bytes.rfind(kEnd, end - kEnd.size());
        if (found == std::string_view::npos)
            break;
        // The line runs from just after the previous LF, or from the start of the bytes, up to
        // this LF.
        const size_t lineStart = found == 0 ? 0 : bytes.rfind('\n', found - 1);
        const size_t from = lineStart == std::string_view::npos || found == 0 ? 0 : lineStart + 1;
        const std::string_view line = bytes.substr(from, found - from);
        if (IsCounterRecordLine(line))
            return std::string(line.substr(kStampForm.size()));
        // The next rfind then starts at found - 1, so each LF CR LF is looked at once, newest
        // first.
        end = found + kEnd.size() - 1; // the next search ends before this LF
        if (found == 0)
            break;
    }
    return std::nullopt;
}

void SplitCounterLine(std::string_view record, int& successes, int& failures)
{
    const std::optional<CounterCounts> counts = ParseCounterRecord(record);
    successes = counts ? counts->successes : 0;
    failures = counts ? counts->failures : 0;
}

} // namespace parsers
