#pragma once
#include <string_view>

// Decimal numbers typed by the operator, shown in drop-downs or written in the day log. The text
// is ASCII-compatible bytes (UTF-8 or GBK): a byte of a multi-byte character ends the number.
namespace parsers {

// The decimal number at the start of a text, read the way atoi reads it: blanks (space, tab, CR,
// LF, VT, FF) skipped, then one optional sign, then the digits up to the first other character;
// 0 when no digit follows. A number beyond the int range is held at INT_MAX or INT_MIN.
// Callers that need fewer bits take the low 16 bits or the low byte themselves.
int LeadingDecimal(std::string_view text);

// The same for a number with a fraction ("2.5", ".5", "-3."): blanks and sign as above, then
// digits with at most one point. A whole part too long for a double gives HUGE_VAL (signed); a
// fraction too small for one gives 0.
double LeadingDecimalFraction(std::string_view text);

} // namespace parsers
