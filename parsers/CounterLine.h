#pragma once
#include <optional>
#include <string>
#include <string_view>

// Counter records of the day log: a line "[time stamp] *成功:12,失败:3" (code page 936 bytes).
namespace parsers {

// The text behind the time stamp of the last counter line in a day-log file's bytes (lines end at
// LF, a CR before it is dropped; a counter line's text after the first "] " begins with '*').
std::optional<std::string> FindLastCounterLine(std::string_view fileBytes);

// Splits a counter record at its first ',' and reads the decimal numbers behind the six-byte
// prefixes "*成功:" and ",失败:" (GBK) as LeadingDecimal reads them. An empty or unmatched text
// gives 0 and 0.
void SplitCounterLine(std::string_view record, int& successes, int& failures);

} // namespace parsers
