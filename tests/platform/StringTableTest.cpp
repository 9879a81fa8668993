/*
 * Tests the string table loader. LoadStringId(id, chinese) returns a row's text in the chosen
 * language, falls back to the other language when that field is empty, and returns an empty string
 * for an id with no row; HasStringId tells whether a row exists. The shipped resource
 * ":/strings.tsv" is also read raw and checked row by row: a '#' header line, then tab-separated
 * id, English and Chinese fields, ids sorted and unique within two ranges, and only four backslash
 * escapes. Every raw row is then compared with what the loader returns, so the file and the
 * program's texts cannot drift apart.
 */
#include "platform/StringTable.h"

#include "res/StringIds.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

using platform::HasStringId;
using platform::LoadStringId;

namespace {

// Builds expectations from UTF-8 literals, so texts with Chinese characters compare as Unicode and
// not as bytes.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Turns a QString into a std::string so gtest messages can print it.
std::string S(const QString& s)
{
    return s.toStdString();
}

// The table file exactly as the program ships it in its resources.
QByteArray ReadTableResource()
{
    HasStringId(0); // loads the table once, which also registers the program's resources
    // An unopenable resource yields an empty array, which the caller's ASSERT reports as a missing
    // resource.
    QFile file(":/strings.tsv");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

TEST(StringTable, StatusLinePrefixEndsInAColonInBothLanguages)
{
    // The English text once carried the GBK bytes of the full-width colon read as Latin-1 ("£º").
    EXPECT_EQ(LoadStringId(sid::CurrentPrinter, false), U("Current selected Printer:"));
    EXPECT_EQ(LoadStringId(sid::CurrentPrinter, true), U("当前选择机型："));
    EXPECT_TRUE(HasStringId(sid::CurrentPrinter));
}

TEST(StringTable, MessageBoxCaptionsAndButtons)
{
    // The ids here are plain numbers from the old table, with no named constants.
    struct Case {
        int id;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {139, "OK", "确定"},
        {140, "Cancel", "取消"},
        {141, "prompt", "提示"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadStringId(c.id, false), U(c.english)) << c.id;
        EXPECT_EQ(LoadStringId(c.id, true), U(c.chinese)) << c.id;
    }
}

TEST(StringTable, SingleLanguageTextsFallBackToTheOtherLanguage)
{
    // Chinese only: an English UI shows the Chinese text.
    EXPECT_EQ(LoadStringId(249, false), U("通信失败！"));
    EXPECT_EQ(LoadStringId(249, true), U("通信失败！"));
    // Mixed ASCII and Chinese text falls back unchanged as a whole.
    EXPECT_EQ(LoadStringId(260, false), U("MAC地址格式错误!"));
    // English only: a Chinese UI shows the English text.
    EXPECT_EQ(LoadStringId(169, true), U("Enter setup model failed!"));
    EXPECT_EQ(LoadStringId(222, true), U("Signal Line is normal!"));
}

TEST(StringTable, UnknownIdsAreEmpty)
{
    // 191 lies inside the table's range but has no row; 9000 lies between its two ranges.
    for (int id : {-1, 0, 100, 191, 289, 9000, 65535}) {
        // Neither language returns text for a missing row, so the fallback never makes up a
        // string.
        EXPECT_TRUE(LoadStringId(id, false).isEmpty()) << id;
        EXPECT_TRUE(LoadStringId(id, true).isEmpty()) << id;
        EXPECT_FALSE(HasStringId(id)) << id;
    }
}

TEST(StringTable, EscapesBlanksAndPlaceholdersSurviveLoading)
{
    const QString help = LoadStringId(182, false);
    EXPECT_TRUE(help.startsWith(U("Help:\r\nI: port operation \r\n\t1.port type list"))) << S(help.left(60));
    EXPECT_TRUE(help.endsWith(U("192.168.1.114.\r\n")));
    // A backslash left over would mean an escape that was not decoded.
    EXPECT_FALSE(help.contains('\\'));
    const QString helpZh = LoadStringId(182, true);
    EXPECT_TRUE(helpZh.contains(U("\r\n\t"))) << "Chinese help text lost its layout";
    EXPECT_FALSE(helpZh.contains('\\'));

    // Neither a trailing "\r\n", nor leading, trailing or doubled blanks, nor '|' separators are
    // trimmed or altered by the loader.
    EXPECT_EQ(LoadStringId(132, true), U("图片高度不能超过1365像素！\r\n"));
    EXPECT_EQ(LoadStringId(132, false), U("Bitmap height can not exceed 1365 pixed!"));
    EXPECT_EQ(LoadStringId(207, false), U("Please modify the red content to full-width characters "));
    EXPECT_EQ(LoadStringId(246, false), U("WIFI Param  Wrong!"));
    EXPECT_EQ(LoadStringId(266, true), U(" 标签纸宽范围240~384 "));
    EXPECT_EQ(LoadStringId(181, false), U("Bitmap File(*.BMP)|*.BMP||"));

    // Format strings stay usable as printf formats.
    EXPECT_EQ(QString::asprintf(LoadStringId(101, false).toUtf8().constData(), 2.0043), U("Kestrix V2.0043Production"));
    // Each result shows the loaded text still holds the conversion its argument needs: a double
    // for 101 and 196, a C string for 212.
    EXPECT_EQ(QString::asprintf(LoadStringId(101, true).toUtf8().constData(), 2.0043), U("KestrixV2.0043生产版"));
    EXPECT_EQ(QString::asprintf(LoadStringId(196, false).toUtf8().constData(), 2.1), U("Kestrix V2.10.exe"));
    EXPECT_EQ(QString::asprintf(LoadStringId(212, true).toUtf8().constData(), "V81"), U("V81系列"));
}

TEST(StringTable, EveryRowOfTheShippedFileIsWellFormed)
{
    const QByteArray raw = ReadTableResource();
    ASSERT_FALSE(raw.isEmpty()) << "resource :/strings.tsv missing";

    // hasError reports invalid bytes that the decoder would otherwise turn into replacement
    // characters without a word.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(raw);
    ASSERT_FALSE(decoder.hasError()) << "the table is not valid UTF-8";
    EXPECT_FALSE(text.contains('\r')) << "raw CR in the file: CR must be written as \\r";

    // A final newline leaves one empty last element; the blank-line check below allows exactly
    // that one.
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), 2);
    // The first line is a header, so the row loop starts at index 1, and n + 1 is the line number
    // shown in messages.
    EXPECT_TRUE(lines.first().startsWith('#')) << S(lines.first());

    QSet<int> seen;
    int previous = 0;
    int chineseOnly = 0;
    int rows = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.isEmpty()) {
            EXPECT_EQ(n, lines.size() - 1) << "blank line inside the table at line " << n + 1;
            continue;
        }
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + S(line.left(60)));
        const QStringList fields = line.split('\t');
        // An ASSERT here ends the whole test at the first malformed row, since the field indexing
        // below needs three fields.
        ASSERT_EQ(fields.size(), 3);

        bool ok = false;
        const int id = fields[0].toInt(&ok);
        ASSERT_TRUE(ok);
        // Rejects forms that toInt still accepts: "0101" parses as 101, whose plain text "101"
        // differs from the field.
        EXPECT_EQ(QString::number(id), fields[0]) << "id not written plainly";
        // The table the program has always had, then the program's own texts.
        const bool ownText = id >= 9001;
        EXPECT_TRUE((id >= 101 && id <= 288) || (ownText && id <= 9999)) << "id outside both ranges: " << id;
        EXPECT_FALSE(seen.contains(id)) << "duplicate id " << id;
        // previous starts at 0, so the first id must be positive; rows in strictly rising order
        // also cannot repeat, and the seen check gives the clearer message.
        EXPECT_GT(id, previous) << "rows not sorted by id";
        seen.insert(id);
        previous = id;
        ++rows;

        const QString& english = fields[1];
        const QString& chinese = fields[2];
        EXPECT_FALSE(english.isEmpty() && chinese.isEmpty()) << "row without text";
        // Only ids of the old table count towards the Chinese-only limit; the program's own texts
        // (9001 and up) may be Chinese only as often as they like.
        if (english.isEmpty() && !ownText)
            ++chineseOnly;

        // Only the four escapes the loader knows; anything else would be silently mangled.
        for (const QString& field : {english, chinese}) {
            for (qsizetype i = 0; i < field.size(); ++i) {
                if (field[i] != '\\')
                    continue;
                ASSERT_LT(i + 1, field.size()) << "dangling backslash";
                EXPECT_TRUE(QStringLiteral("nrt\\").contains(field[i + 1])) << "unknown escape \\" << S(QString(field[i + 1]));
                ++i;
            }
        }

        // What the program shows is the row's text, with the other language as fallback.
        EXPECT_TRUE(HasStringId(id));
        EXPECT_FALSE(LoadStringId(id, false).isEmpty());
        EXPECT_FALSE(LoadStringId(id, true).isEmpty());
        // Only fields without escapes are compared as they stand, since decoding changes a field's
        // text.
        if (!english.isEmpty() && !english.contains('\\')) {
            EXPECT_EQ(LoadStringId(id, false), english);
        }
        if (!chinese.isEmpty() && !chinese.contains('\\')) {
            EXPECT_EQ(LoadStringId(id, true), chinese);
        }
    }
    // Keeps an empty or cut-off table from passing because its loop had nothing to check.
    EXPECT_GT(rows, 50);
    EXPECT_LE(chineseOnly, 30) << "at most thirty ids of the old table exist in Chinese only";
}

TEST(StringTable, ProgramsOwnTextsLoadInBothLanguages)
{
    struct Case {
        int id;
        const char* english; // nullptr: Chinese only, so the English UI shows the Chinese text
        const char* chinese;
    };
    const Case cases[] = {
        {sid::SettingDataTooLong, "Setting data can not exceed %1 bytes!", "设置数据不能超过%1字节！"},
        {sid::TextTooLong, "Text length can not exceed %1 bytes: %2", "文本长度不能超过%1字节：%2"},
        {sid::CharacterWithoutGbk, "Character \"%1\" can not be sent to the printer!", "字符“%1”无法发送到打印机！"},
        {sid::FileNameTooLong, "File name is too long (at most %1 bytes)!", "文件名过长（最多%1字节）！"},
        {sid::PrinterMacFormatError, "Printer MAC address format error!", "打印机MAC地址格式错误!"},
        {sid::BitmapOverBuffer, "The bitmap does not fit the download buffer (%1 bytes)!",
         "图片数据超过下载缓冲区（%1字节），无法下载！"},
        {sid::SendFileReadFailed, nullptr, "文件读取失败"},
        {sid::SendDataNotHex, nullptr, "发送数据超出十六进制范围,无法以HEX格式发送！"},
        {sid::ComCreateFileFailed, nullptr, "COM口：%1 CreateFile 失败\n"},
        {sid::LptBaseNotDefault, nullptr, "并口基地址非0378."},
    };
    for (const Case& c : cases) {
        // A null English text means the English UI must show the Chinese one.
        EXPECT_EQ(LoadStringId(c.id, false), U(c.english ? c.english : c.chinese)) << c.id;
        EXPECT_EQ(LoadStringId(c.id, true), U(c.chinese)) << c.id;
    }
    // Their places are QString::arg places.
    EXPECT_EQ(LoadStringId(sid::TextTooLong, false).arg(255).arg(QStringLiteral("AB")),
              U("Text length can not exceed 255 bytes: AB"));
    // ComCreateFileFailed has Chinese text only, so the English lookup gives the Chinese text with
    // COM7 put in its place, ending in a real newline.
    EXPECT_EQ(LoadStringId(sid::ComCreateFileFailed, false).arg(QStringLiteral("COM7")), U("COM口：COM7 CreateFile 失败\n"));
}
