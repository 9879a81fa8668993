// Scan reports of the two WiFi modules read into list rows.
#include "parsers/ScanReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Columns = std::vector<std::string>;

// "line: c0|c1|c2|c3|c4" per row.
std::vector<std::string> Rows(std::string_view text, bool rn171)
{
    std::vector<std::string> out;
    for (const parsers::ScanRow& row : parsers::ParseScanReply(text, rn171)) {
        std::string line = std::to_string(row.line) + ":";
        for (int i = 0; i < 5; ++i)
            line += (i ? "|" : " ") + row.columns[i];
        out.push_back(line);
    }
    return out;
}

TEST(ScanReply, StandardReportKeepsLinesOfFiveFields)
{
    const std::vector<std::string> expected{"1: 1|office|00:11:22:33:44:55|WPA2PSK/AES|80",
                                            "2: 6|guest|00:11:22:33:44:66|OPEN/NONE|40"};
    struct Case {
        const char* name;
        std::string_view text;
    } cases[] = {
        {"CR LF", "AT+WSCAN\r\nCh,SSID,BSSID,Security,Indicator\r\n1,office,00:11:22:33:44:55,WPA2PSK/AES,80\r\n"
                  "6,guest,00:11:22:33:44:66,OPEN/NONE,40\r\n3,short,00:11:22:33:44:77,WPA2PSK/AES\r\n"},
        {"CR only, empty lines", "x Ch,SSID,BSSID,Security,Indicator\r\r\r1,office,00:11:22:33:44:55,WPA2PSK/AES,80"
                                 "\r\r6,guest,00:11:22:33:44:66,OPEN/NONE,40\r\r\r1,2,3\r"},
        {"LF only", "xIndicator\n1,office,00:11:22:33:44:55,WPA2PSK/AES,80\n\n\n"
                    "6,guest,00:11:22:33:44:66,OPEN/NONE,40\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(c.text, false), expected) << c.name;
}

TEST(ScanReply, KeywordAtTheStartOrMissingReadsTheWholeText)
{
    // At position 0 the keyword is not skipped: the heading line then counts as a line of its own.
    EXPECT_EQ(Rows("Indicator\n1,a,b,c,d\n", false), (std::vector<std::string>{"1: 1|a|b|c|d"}));
    EXPECT_EQ(Rows("1,a,b,c,d\n2,e,f,g,h", false), (std::vector<std::string>{"0: 1|a|b|c|d", "1: 2|e|f|g|h"}));
    EXPECT_TRUE(Rows("", false).empty());
    EXPECT_TRUE(Rows("", true).empty());
    // Six fields, four fields, a trailing comma (its empty last field is no field) are skipped.
    EXPECT_TRUE(Rows("xIndicator\n1,2,3,4,5,6\n1,2,3,4\n1,2,3,4,\n", false).empty());
}

TEST(ScanReply, Rn171ReportSkipsFirstAndLastLineAndNamesTheSecurity)
{
    const std::string_view text = "SCAN:Found 3\r\n"
                                  "01,01,-52,04,1104,28,c0,00:11:22:33:44:55,office\r\n"
                                  "02,06,-70,09,1104,28,c0,00:11:22:33:44:66,lab\r\n"
                                  "03,11,-80,12,1104,28,c0,00:11:22:33:44:77,guest\r\n"
                                  "END:\r\n";
    EXPECT_EQ(Rows(text, true), (std::vector<std::string>{"1: |office|00:11:22:33:44:55|WPA2|",
                                                          "2: |lab|00:11:22:33:44:66|企业不安全|",
                                                          "3: |guest|00:11:22:33:44:77|无效数据|"}));
    // Only first and last line: nothing; a nine-field first or last line is still skipped.
    EXPECT_TRUE(Rows("xFound 1\n1,2,3,4,5,6,7,8,9\n", true).empty());
    // The standard format is not read as RN171 and the other way round.
    EXPECT_TRUE(Rows(text, false).empty());
}

TEST(ScanReply, Rn171SecurityCodes)
{
    const struct {
        const char* field;
        const char* name;
    } cases[] = {{"0", "开放"},     {"x", "开放"},       {"", "开放"},        {"1", "WEP"},
                 {"2", "WPA1"},     {"3", "混合"},       {"04", "WPA2"},      {"5", "企业WEP"},
                 {"6", "企业WPA1"}, {"7", "企业WPA混合式"}, {"8", "企业WPA2"}, {"9", "企业不安全"},
                 {"10", "无效数据"}, {"-1", "无效数据"},   {"99999999999", "无效数据"}};
    for (const auto& c : cases) {
        const std::string text = std::string("xFound\nfirst\n1,2,3,") + c.field + ",5,6,7,bssid,name\nlast\n";
        const auto rows = parsers::ParseScanReply(text, true);
        ASSERT_EQ(rows.size(), 1u) << c.field;
        EXPECT_EQ(rows[0].columns[3], c.name) << c.field;
    }
}

} // namespace
