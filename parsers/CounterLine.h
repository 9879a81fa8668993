#pragma once
#include <optional>
#include <string>
#include <string_view>

// Counter records of the day log (code page 936 bytes). The program writes a record as a line of
// its own: "[YYYY-MM-DD hh:mm:ss] *成功:12,失败:3" and the record's own line feed, then the CR LF
// that ends every entry. Only that whole form is a record: any other line, a record cut short
// anywhere (a full disk, a size limit) or one with text behind it counts nothing, so a reader never
// takes a part of a record, or text that only begins with '*', for the day's counts.
namespace parsers {

struct CounterCounts {
    int successes = 0;
    int failures = 0;
};

// The counts of a record's text behind its time stamp, "*成功:12,失败:3": decimal digits only, no
// sign or blank, each at most INT_MAX. Nothing for any other text.
std::optional<CounterCounts> ParseCounterRecord(std::string_view text);

// Whether `line` (the bytes before an LF, without it) is the first line of a record: a time stamp
// "[YYYY-MM-DD hh:mm:ss] " followed by a record's text.
bool IsCounterRecordLine(std::string_view line);

// The text behind the time stamp of the last whole record in a day-log file's bytes: a record line,
// its LF, then exactly CR LF. Nothing when the bytes hold none.
std::optional<std::string> FindLastCounterLine(std::string_view fileBytes);

// The counts of a record's text as ParseCounterRecord reads it; 0 and 0 for a text that is no
// record (empty, cut short, or with anything else in it).
void SplitCounterLine(std::string_view record, int& successes, int& failures);

} // namespace parsers
