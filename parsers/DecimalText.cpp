#include "parsers/DecimalText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace parsers {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Passes the blanks and the one sign in front of a number, as the C library's readers do; true
// for a minus sign.
bool SkipBlanksAndSign(std::string_view text, size_t& i)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

} // namespace

int LeadingDecimal(std::string_view text)
{
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    // One past INT_MAX is INT_MIN's magnitude; more digits change nothing once it is reached.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value < kLimit ? value : INT_MAX);
}

double LeadingDecimalFraction(std::string_view text)
{
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    std::string digits = "0"; // a text may begin with its point (".5")
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point)
            point = true;
        else if (!IsDigit(c))
            break;
        digits += c;
    }
    double v = 0.0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
        // Hundreds of digits: before the point no item can carry them, behind it they are 0.
        const std::string whole = digits.substr(0, digits.find('.'));
        v = whole.find_first_not_of('0') != std::string::npos ? HUGE_VAL : 0.0;
    }
    return negative ? -v : v;
}

} // namespace parsers
