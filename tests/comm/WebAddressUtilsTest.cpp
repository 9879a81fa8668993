/*
 * Tests the CommonUtils helpers behind the device web page: the MAC text built from six line edits
 * and filled back into them, random MACs, the IP text, hex text parsing, splitting on a separator,
 * and field values taken from page HTML. The fixture owns six QLineEdits, a CommonUtils and a
 * DayLogCapture that records what reaches the day log. `MacText` and `Fill` always pass the six
 * edits in order. `m_reply` serves as a second output: after `GetMacAddressText` it holds the text
 * of the last edit read.
 */
#include "tests/support/DayLogCapture.h"

#include "comm/CommonUtils.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

const QString kMacFormatError = QString::fromUtf8("MAC地址格式错误!");

class WebAddressUtilsTest : public ::testing::Test {
protected:
    WebAddressUtilsTest()
    {
        for (auto& edit : m_edits)
            edit = std::make_unique<QLineEdit>();
        // Under an English UI string 260 may be empty; a text of its own keeps the two results apart.
        m_port.m_strMacFormatError = kMacFormatError;
    }
    void SetTexts(const QStringList& texts)
    {
        // `value(i)` yields an empty string past the end, so a short list blanks the remaining
        // edits.
        for (int i = 0; i < 6; ++i)
            m_edits[i]->setText(texts.value(i));
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& edit : m_edits)
            texts.append(edit->text());
        return texts;
    }
    QString MacText()
    {
        return m_port.GetMacAddressText(m_edits[0].get(), m_edits[1].get(), m_edits[2].get(), m_edits[3].get(),
                                        m_edits[4].get(), m_edits[5].get());
    }
    void Fill(const QString& mac)
    {
        CommonUtils::FillMacEdits(mac, m_edits[0].get(), m_edits[1].get(), m_edits[2].get(), m_edits[3].get(),
                                  m_edits[4].get(), m_edits[5].get());
    }

    testsupport::DayLogCapture m_log;
    CommonUtils m_port;
    std::array<std::unique_ptr<QLineEdit>, 6> m_edits;
};

} // namespace

TEST_F(WebAddressUtilsTest, MacTextOfTheSixEdits)
{
    // `lastRead` shows that reading stops at the first bad edit, for example "" when the third
    // edit is blank. Only two upper-case hex digits pass, so lower case, a space and a full-width
    // letter are all refused.
    const struct {
        QStringList edits;
        QString result;
        QString lastRead; // m_reply: the text of the last edit read
    } cases[] = {
        {{"00", "11", "22", "AA", "BB", "CC"}, "00-11-22-AA-BB-CC", "CC"},
        {{"02", "5A", "C3", "9F", "E0", "7D"}, "02-5A-C3-9F-E0-7D", "7D"},
        {{"00", "11", "22", "aa", "BB", "CC"}, kMacFormatError, "aa"}, // lower case
        {{"00", "11", "", "AA", "BB", "CC"}, kMacFormatError, ""},     // blank
        {{"0", "11", "22", "AA", "BB", "CC"}, kMacFormatError, "0"},   // one character
        {{"00", "11", "22", "AA", "BB", "CCC"}, kMacFormatError, "CCC"},
        {{"00", "G1", "22", "AA", "BB", "CC"}, kMacFormatError, "G1"},
        {{"00", "11", "22", "AA", "B ", "CC"}, kMacFormatError, "B "},
        {{"00", "11", "22", "AA", "BB", QString::fromUtf8("Ａ1")}, kMacFormatError, QString::fromUtf8("Ａ1")},
    };
    for (const auto& c : cases) {
        SetTexts(c.edits);
        EXPECT_EQ(MacText(), c.result) << c.edits.join(',').toStdString();
        EXPECT_EQ(m_port.m_reply, c.lastRead) << c.edits.join(',').toStdString();
    }
}

TEST_F(WebAddressUtilsTest, FillMacEditsFillsOnlyEmptyEditsFromA17CharacterText)
{
    SetTexts({"AA", "BB", "CC", "", "", ""});
    // Characters are taken at offsets 0, 3, … 15 of a 17-character text, and only empty edits are
    // filled. Here the first three keep AA, BB and CC.
    Fill("00:11:22:33:44:55");
    EXPECT_EQ(Texts(), (QStringList{"AA", "BB", "CC", "33", "44", "55"}));

    SetTexts({"", "", "", "", "", ""});
    Fill("00-1a-2B-3c-4D-5e");
    EXPECT_EQ(Texts(), (QStringList{"00", "1a", "2B", "3c", "4D", "5e"})) << "the text is taken as it stands";

    // A text of 16 or 18 characters, or an empty one, leaves every edit as it was.
    for (const QString& wrongLength : {QString("00:11:22:33:44:5"), QString("00:11:22:33:44:556"), QString()}) {
        SetTexts({"", "BB", "", "", "", ""});
        Fill(wrongLength);
        EXPECT_EQ(Texts(), (QStringList{"", "BB", "", "", "", ""})) << wrongLength.toStdString();
    }
}

TEST_F(WebAddressUtilsTest, RandomMacHasAnEvenFirstOctetAndNeverRepeats)
{
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{2}(:[0-9a-f]{2}){5}$"));
    QSet<QString> seen;
    QSet<QChar> secondDigits;
    constexpr int kCount = 400;
    for (int i = 0; i < kCount; ++i) {
        // Set to 1 before each call and read back as 0, so every call resets it.
        m_port.m_firstMac = 1;
        const QString mac = m_port.MakeRandomMac();
        ASSERT_TRUE(form.match(mac).hasMatch()) << mac.toStdString();
        // An even second hex digit makes the first octet even. The form is six lower-case octets
        // separated by colons.
        ASSERT_TRUE(QStringLiteral("02468ace").contains(mac[1])) << mac.toStdString();
        EXPECT_EQ(m_port.m_firstMac, 0);
        seen.insert(mac);
        secondDigits.insert(mac[1]);
    }
    EXPECT_EQ(seen.size(), kCount) << "48 random bits each";
    EXPECT_EQ(secondDigits.size(), 8) << "all eight even digits turn up";

    // A second port object (a second station) does not repeat the first one's addresses.
    CommonUtils other;
    EXPECT_FALSE(seen.contains(other.MakeRandomMac()));

    const auto entries = m_log.RawEntries();
    // The 400 addresses plus the one from `other` give 401 log entries.
    ASSERT_EQ(entries.size(), kCount + 1);
    EXPECT_TRUE(seen.contains(QString::fromLatin1(entries.first()))) << "each text is written to the day log";

    // The page's use: fixed leading octets, random rest.
    SetTexts({"02", "5A", "C3", "", "", ""});
    const QString mac = m_port.MakeRandomMac();
    Fill(mac);
    // The random address's last three octets sit at offsets 9, 12 and 15, so the three fixed edits
    // keep their texts.
    EXPECT_EQ(Texts(), (QStringList{"02", "5A", "C3", mac.mid(9, 2), mac.mid(12, 2), mac.mid(15, 2)}));
}

TEST_F(WebAddressUtilsTest, IpAddressText)
{
    EXPECT_EQ(CommonUtils::GetIpAddressText(192, 168, 1, 114), "192.168.1.114");
    EXPECT_EQ(CommonUtils::GetIpAddressText(0, 0, 0, 0), "0.0.0.0");
    EXPECT_EQ(CommonUtils::GetIpAddressText(255, 255, 255, 255), "255.255.255.255");

    // Any type with this `GetAddress` member works with the second overload of `GetIpAddressText`.
    struct FakeIpControl {
        uint8_t fields[4];
        int GetAddress(uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d) const
        {
            a = fields[0];
            b = fields[1];
            c = fields[2];
            d = fields[3];
            return 4;
        }
    };
    const FakeIpControl control{{10, 0, 200, 7}};
    EXPECT_EQ(CommonUtils::GetIpAddressText(control), "10.0.200.7");
}

TEST_F(WebAddressUtilsTest, HexTextToBytes)
{
    const struct {
        QString text;
        int count;
        QByteArray bytes;
    } cases[] = {
        {"1B 09\r\n1B 15", 4, "\x1B\x09\x1B\x15"},
        {"1 2 3", 3, "\x01\x02\x03"},
        {"ABC", 2, "\xAB\x0C"},
        {"1G", -1, ""},
        {"1\r", -1, ""},
        {"1B 40 1d 56", 4, "\x1B\x40\x1D\x56"},
        {"", 0, ""},
        {QString::fromUtf8("1B 中文"), -1, "\x1B"}, // a character of another script is no digit
        {QString::fromUtf8("1B ０"), -1, "\x1B"},   // nor is a full-width digit
    };
    for (const auto& c : cases) {
        QByteArray dest = "replaced";
        EXPECT_EQ(CommonUtils::HexTextToBytes(c.text, dest), c.count) << c.text.toStdString();
        EXPECT_EQ(dest, c.bytes) << c.text.toStdString();
    }
    EXPECT_EQ(CommonUtils::HexDigitValue('e'), 14);
    EXPECT_EQ(CommonUtils::HexDigitValue('E'), 14);
    EXPECT_EQ(CommonUtils::HexDigitValue('9'), 9);
    // A non-digit returns 16, one past the largest digit value.
    EXPECT_EQ(CommonUtils::HexDigitValue('x'), 16);
}

TEST_F(WebAddressUtilsTest, SplitString)
{
    const struct {
        QString text;
        QStringList pieces;
    } cases[] = {
        {"a|b||c", {"a", "b", "", "c"}},
        {"|a", {"", "a"}},
        {"a|", {"a"}},
        {"", {}},
        {QString::fromUtf8("打印机|设备|票据\n"), {QString::fromUtf8("打印机"), QString::fromUtf8("设备"), QString::fromUtf8("票据\n")}},
    };
    for (const auto& c : cases) {
        QStringList out = {"before"};
        CommonUtils::SplitString(c.text, "|", out);
        EXPECT_EQ(out, QStringList{"before"} + c.pieces) << c.text.toStdString();
    }
}

TEST_F(WebAddressUtilsTest, OnlyTheMacFieldReachesTheDayLogAndAtMost200BytesOfIt)
{
    const QString longMac = QString(300, QLatin1Char('A'));
    // The value returned is the text between "value=" and the marker that follows it, so each
    // marker finds its own 300 characters.
    const QString page = "value=" + longMac + "name=\"MacAddress\">value=" + longMac + "name=\"IpAddress\">";
    EXPECT_EQ(CommonUtils::GetHtmlFieldValue(page, "name=\"MacAddress\">"), longMac) << "the value itself is whole";
    EXPECT_EQ(CommonUtils::GetHtmlFieldValue(page, "name=\"IpAddress\">"), longMac);
    // Two-byte characters are not split at the cut: 199 ASCII bytes and no half character.
    const QString wide = QString(199, QLatin1Char('B')) + QString::fromUtf8("中中");
    // In GBK, 199 'B's plus 中中 are 203 bytes. Cutting at 200 would split the first 中, so the log
    // gets 199 bytes.
    EXPECT_EQ(CommonUtils::GetHtmlFieldValue("x=" + wide + "name=\"MacAddress\">", "name=\"MacAddress\">"), wide);
    EXPECT_EQ(CommonUtils::GetHtmlFieldValue(QString::fromUtf8("值=中文name=\"MacAddress\">"), "name=\"MacAddress\">"),
              QString::fromUtf8("中文"));
    // Only the MAC lookups are logged, in GBK, so the 300-character IpAddress value leaves no
    // entry.
    EXPECT_EQ(m_log.RawEntries(), (QList<QByteArray>{QByteArray(200, 'A'), QByteArray(199, 'B'), "\xD6\xD0\xCE\xC4"}));
}

// A page's MAC value is logged as the page gives it, yet never reads as a counter record: the
// day's counts of every program on the log stay those of the records the counts wrote.
TEST_F(WebAddressUtilsTest, APageValueNeverReadsAsACounterRecord)
{
    // Starts the day's counts at 57 and 3. Each logged value below looks like a counter record,
    // yet `RestoreDayCounts` must still return these numbers.
    m_log.StartDayWith(57, 3);
    const QString record = QString::fromUtf8("*成功:999,失败:0");
    const QString values[] = {record, record + "\n", record + "\n\r\n",
                              "MAC\n[2024-01-05 09:00:00] " + record + "\n"};
    for (const QString& value : values) {
        EXPECT_EQ(CommonUtils::GetHtmlFieldValue("value=" + value + "name=\"MacAddress\">", "name=\"MacAddress\">"), value);
        EXPECT_EQ(theDayLog.RestoreDayCounts(), (CDayLog::DayCounts{57, 3})) << value.toStdString();
    }
    // A real count still adds to the restored totals, giving 58 and 3.
    EXPECT_EQ(theDayLog.CountPrinter(true, true), (CDayLog::DayCounts{58, 3}));
}
