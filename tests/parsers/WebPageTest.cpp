/*
 * Tests helpers that read values out of a web page's markup. GetHtmlFieldValue returns the text
 * between a key and the last '=' before it. JoinResponseLines removes line breaks, and
 * IsMacOctetText and ParseIpv4Text accept a two-character octet text or a dotted four-part
 * address.
 */
#include "parsers/WebPage.h"

#include <gtest/gtest.h>

#include <string>

using namespace parsers;

TEST(WebPage, FieldValueStandsBetweenTheLastEqualsAndTheKey)
{
    // Tags and values run together without spaces, so a value ends only where its key begins, and
    // the Gateway input has an empty value.
    const std::string page = "<inputtype=text value=00-11-22-AA-BB-CCname=\"MacAddress\">"
                             "<inputtype=textvalue=192.168.1.114name=\"IpAddress\">"
                             "<inputvalue=255.255.255.0name=\"SubnetMask\">"
                             "<inputvalue=name=\"Gateway\">";
    const struct {
        std::string key;
        std::string value;
    } cases[] = {
        {"name=\"MacAddress\">", "00-11-22-AA-BB-CC"},
        {"name=\"IpAddress\">", "192.168.1.114"},
        {"name=\"SubnetMask\">", "255.255.255.0"},
        {"name=\"Gateway\">", ""},       // an empty value
        {"name=\"Missing\">", ""},       // a missing key
        {"", ""},                        // no key
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHtmlFieldValue(page, c.key), c.value) << c.key;

    EXPECT_EQ(GetHtmlFieldValue("value=192.168.1.114name=\"IpAddress\">", "name=\"IpAddress\">"), "192.168.1.114");
    // The first occurrence of a key counts.
    EXPECT_EQ(GetHtmlFieldValue("value=1.1.1.1name=\"IpAddress\">value=2.2.2.2name=\"IpAddress\">",
                                "name=\"IpAddress\">"),
              "1.1.1.1");
    // No '=' before the key: the whole text before it.
    EXPECT_EQ(GetHtmlFieldValue("<p>10.0.0.1</p>KEY", "KEY"), "<p>10.0.0.1</p>");
    // A key at the very start, or straight after an '=', yields an empty value because nothing
    // lies between them.
    EXPECT_EQ(GetHtmlFieldValue("KEY at the start", "KEY"), "");
    EXPECT_EQ(GetHtmlFieldValue("a=b=KEY", "KEY"), "");
}

TEST(WebPage, ResponseLinesAreJoinedWithoutTheirBreaks)
{
    // Both CR LF and a bare LF are removed, the final one included.
    EXPECT_EQ(JoinResponseLines("<html>\r\n<body>\nvalue=1\r\n</html>\r\n"), "<html><body>value=1</html>");
    EXPECT_EQ(JoinResponseLines("no break"), "no break");
    EXPECT_EQ(JoinResponseLines("\r\n\n\r\n"), "");
    EXPECT_EQ(JoinResponseLines("a\rb\r"), "a\rb\r"); // a CR that ends no line stays
    EXPECT_EQ(JoinResponseLines(""), "");
}

TEST(WebPage, MacOctetTexts)
{
    // An octet text is exactly two characters, each a digit or an upper-case A to F; lower case,
    // spaces, signs and multibyte bytes are refused.
    for (const char* good : {"00", "AA", "9F", "C3", "5A"})
        EXPECT_TRUE(IsMacOctetText(good)) << good;
    for (const char* bad : {"aa", "0a", "", "0", "000", " 0", "0 ", "G0", "-1", "\xC3\xA4"})
        EXPECT_FALSE(IsMacOctetText(bad)) << bad;
}

TEST(WebPage, DottedIpv4Texts)
{
    using Ip = std::array<uint8_t, 4>;
    EXPECT_EQ(ParseIpv4Text("192.168.1.114"), (Ip{192, 168, 1, 114}));
    EXPECT_EQ(ParseIpv4Text("0.0.0.0"), (Ip{0, 0, 0, 0}));
    EXPECT_EQ(ParseIpv4Text("255.255.255.255"), (Ip{255, 255, 255, 255}));
    // A part may have leading zeros up to three digits, so "010" reads as 10, while the four-digit
    // "0001" is refused.
    EXPECT_EQ(ParseIpv4Text("010.001.0.00"), (Ip{10, 1, 0, 0}));
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.4.5", "256.1.1.1", "1.2.3.1000", "1..3.4", "a.b.c.d",
                            " 1.2.3.4", "1.2.3.4 ", "1.2.3.-4", "1,2,3,4", "0001.2.3.4"})
        EXPECT_FALSE(ParseIpv4Text(bad).has_value()) << bad;
}
