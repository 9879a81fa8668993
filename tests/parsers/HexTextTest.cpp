#include "parsers/HexText.h"

#include <gtest/gtest.h>

#include <string>

using parsers::HexDigitValue;
using parsers::HexTextToBytes;

TEST(HexText, DigitValues)
{
    const std::string digits = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(HexDigitValue(digits[i]), i) << digits[i];
        EXPECT_EQ(HexDigitValue(static_cast<char>(std::tolower(digits[i]))), i) << digits[i];
    }
    for (const char c : {'G', 'g', ' ', '\r', '\n', '\0', '/', ':', '@', '`', 'x', '\x80', '\xFF'})
        EXPECT_EQ(HexDigitValue(c), 16) << static_cast<int>(static_cast<unsigned char>(c));
}

TEST(HexText, BytesOfTexts)
{
    const struct {
        std::string text;
        int count;
        std::string bytes; // what stays in the output, also after a bad character
    } cases[] = {
        {"1B 09\r\n1B 15", 4, "\x1B\x09\x1B\x15"},
        {"1 2 3", 3, "\x01\x02\x03"},
        {"ABC", 2, "\xAB\x0C"},
        {"1G", -1, ""},
        {"1\r", -1, ""},                  // CR right behind a digit is taken as its low digit
        {"", 0, ""},
        {"   \r\n ", 0, ""},
        {"1b40", 2, "\x1B\x40"},          // lower case and no blanks
        {"ff FF 00", 3, std::string("\xFF\xFF\x00", 3)},
        {"A", 1, "\x0A"},                 // a last lone digit
        {"A  B", 2, "\x0A\x0B"},          // the blank behind a lone digit is passed over, the next skipped
        {"12 3\r\n45", -1, "\x12"},       // so is a CR behind a lone digit
        {"12 03\r\n45", 3, "\x12\x03\x45"},
        {"1B 0G 1B", -1, "\x1B"},         // the bytes before the bad pair stay
        {"1B\t09", -1, "\x1B"},           // a tab is not a blank
        {"1B 09 \xE4\xB8\xAD", -1, "\x1B\x09"},
        {std::string("1B\0", 3), -1, "\x1B"},
    };
    for (const auto& c : cases) {
        std::string out = "left over";
        EXPECT_EQ(HexTextToBytes(c.text, out), c.count) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
        EXPECT_LE(out.size(), c.text.size() / 2 + 1) << c.text;
    }
}
