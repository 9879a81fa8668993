#include "parsers/DecimalText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using parsers::LeadingDecimal;
using parsers::LeadingDecimalFraction;

TEST(DecimalText, LeadingNumberAsAtoiReadsIt)
{
    const struct {
        std::string text;
        int value;
    } cases[] = {
        {"115200", 115200},
        {"12abc", 12},
        {"3.9", 3},
        {"", 0},
        {"abc", 0},
        {"x12", 0},
        {"  \t\r\n\v\f42", 42}, // the C blanks are skipped
        {"+7", 7},
        {"-7", -7},
        {"  -0012", -12},
        {"- 5", 0},  // a blank after the sign ends the number
        {"+-5", 0},  // one sign at most
        {"5 6", 5},
        {"\xB3\xC9" "12", 0},      // a GBK character is not a digit
        {"\xE3\x80\x80" "12", 0},  // nor is the ideographic space (UTF-8) a blank
        {"12\xEF\xBC\x93", 12},    // a full-width digit ends the number
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"00000000000000000000042", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(DecimalText, StopsAtTheEndOfItsView)
{
    const std::string text = "1234";
    EXPECT_EQ(LeadingDecimal(std::string_view(text).substr(0, 2)), 12);
    EXPECT_EQ(LeadingDecimal(std::string_view(text.data(), 0)), 0);
}

TEST(DecimalText, LeadingFraction)
{
    const std::string manyNines(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"2.5", 2.5},
        {" \t-2.5mm", -2.5},
        {"+.5", 0.5},
        {".", 0.0},
        {"3.", 3.0},
        {"1.2.3", 1.2}, // the second point ends the number
        {"", 0.0},
        {"mm", 0.0},
        {"- 1", 0.0},
        {manyNines, HUGE_VAL},
        {"-" + manyNines + ".5", -HUGE_VAL},
        {tiny, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDecimalFraction(c.text), c.value) << '"' << c.text.substr(0, 40) << '"';
}
