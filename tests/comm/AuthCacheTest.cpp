// The authorization cache: reading lines as the pages look them up, appending, and the identifier
// and field checks that keep the file readable.
#include "comm/CloudAuthorization.h"

#include "platform/OutsideFile.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "tests/support/OutsideFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks LookupAuthorization, AppendAuthorization and CheckPrinterIdentifier on cache files named
// by Windows-style paths. platform::MapWindowsPath maps these to local files for both the code and
// the test's own reads and writes. A cache line is identifier|device id|ticket. A lookup matches
// the identifier byte for byte, returns the first valid line and never changes the file. An append
// writes CR LF lines and refuses anything a later lookup could not read back. SetUp removes both
// cache files and forces English messages, so each test starts from a missing file; TearDown
// clears that override.
const QString kCache = QStringLiteral("d:\\BT.txt");
const QString kId = QStringLiteral("AA:BB:CC:DD:EE:01");

// A missing or unreadable file reads as <missing>, which keeps it apart from an existing empty
// file.
QByteArray ReadCache(const QString& path = kCache)
{
    QFile f(platform::MapWindowsPath(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncate replaces whatever an earlier case left in the file.
void WriteCache(const QByteArray& bytes)
{
    QFile f(platform::MapWindowsPath(kCache));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class AuthCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetChineseUiOverride(false);
        QFile::remove(platform::MapWindowsPath(kCache));
        QFile::remove(platform::MapWindowsPath(QStringLiteral("d:\\WIFI.txt")));
    }
    void TearDown() override { platform::SetChineseUiOverride(std::nullopt); }
};

TEST_F(AuthCacheTest, LookupReadsTheFirstLineOfExactlyThreeFieldsWithoutLineEnd)
{
    // The line is longer than the 1023 bytes an append may write at most. The record at its end
    // must not be taken as the start of a line.
    const QByteArray longLine = QByteArray(1023, 'X') + "AA:BB:CC:DD:EE:01|DX|TX\n";
    // A power cut leaves zero bytes in a line: the lines after it are still read.
    const QByteArray zeroByte("AA:BB:CC:DD:EE:01|x\0y|z\r\nAA:BB:CC:DD:EE:02|dev2|tic2\r\n", 54);
    struct Case {
        const char* what;
        QByteArray file;
        QString id;
        bool found;
        QString dev;
        QString ticket;
    } cases[] = {
        {"LF", "AA:BB:CC:DD:EE:01|D1|T1\n", kId, true, "D1", "T1"},
        {"CR LF", "AA:BB:CC:DD:EE:01|D1|T1#QVPRINT\r\n", kId, true, "D1", "T1#QVPRINT"},
        {"last line without end", "00:00:00:00:00:00|D0|T0\r\nAA:BB:CC:DD:EE:01|D3|T3", kId, true, "D3", "T3"},
        {"case differs", "AA:BB:CC:DD:EE:01|D1|T1\n", "aa:bb:cc:dd:ee:01", false, "", ""},
        {"other separators", "AA:BB:CC:DD:EE:01|D1|T1\n", "AA-BB-CC-DD-EE-01", false, "", ""},
        {"two fields", "AA:BB:CC:DD:EE:01|D1\n", kId, false, "", ""},
        {"four fields", "AA:BB:CC:DD:EE:01|D1|T1|X\n", kId, false, "", ""},
        {"empty ticket", "AA:BB:CC:DD:EE:01|D1|\r\n", kId, false, "", ""},
        {"longer identifier", "AA:BB:CC:DD:EE:011|D1|T1\n", kId, false, "", ""},
        {"duplicates: the earlier wins", "AA:BB:CC:DD:EE:01|D1|T1\r\nAA:BB:CC:DD:EE:01|D2|T2\r\n", kId, true, "D1", "T1"},
        {"after skipped lines", "\n|AA:BB:CC:DD:EE:01|D|T\nAA:BB:CC:DD:EE:01|D1\nAA:BB:CC:DD:EE:01|D5|T5\n", kId, true,
         "D5", "T5"},
        {"tail of an over-long line", longLine, kId, false, "", ""},
        {"after a line with a zero byte", zeroByte, "AA:BB:CC:DD:EE:02", true, "dev2", "tic2"},
        {"the line with a zero byte", zeroByte, kId, false, "", ""},
        {"empty file", "", kId, false, "", ""},
    };
    for (const Case& c : cases) {
        WriteCache(c.file);
        // Both outputs start as untouched, so a failed lookup is seen to leave them alone.
        QString dev = QStringLiteral("untouched");
        QString ticket = QStringLiteral("untouched");
        EXPECT_EQ(LookupAuthorization(kCache, c.id, &dev, &ticket), c.found) << c.what;
        EXPECT_EQ(dev, c.found ? c.dev : QStringLiteral("untouched")) << c.what;
        EXPECT_EQ(ticket, c.found ? c.ticket : QStringLiteral("untouched")) << c.what;
        EXPECT_EQ(ReadCache(), c.file) << c.what; // a lookup never changes the file
    }
}

TEST_F(AuthCacheTest, LookupCreatesAMissingFileAndFailsWhereItCannot)
{
    QString dev;
    QString ticket;
    // A missing cache is created empty and the lookup fails. A folder that does not exist cannot
    // hold the file, so that lookup fails too.
    EXPECT_FALSE(LookupAuthorization(kCache, kId, &dev, &ticket));
    EXPECT_EQ(ReadCache(), QByteArray()); // created empty
    EXPECT_FALSE(LookupAuthorization(QStringLiteral("q:\\no such folder\\BT.txt"), kId, &dev, &ticket));
}

TEST_F(AuthCacheTest, AppendWritesCrLfLinesThatLookupFinds)
{
    const QString wifi = QStringLiteral("d:\\WIFI.txt");
    QString message = QStringLiteral("untouched");
    EXPECT_TRUE(AppendAuthorization(wifi, kId, "D1", "T1#QVPRINT", &message));
    EXPECT_TRUE(AppendAuthorization(wifi, kId, "D2", "T2", &message));
    // An identifier with no separators is stored as given, not rewritten in the colon form.
    EXPECT_TRUE(AppendAuthorization(wifi, "aabbccddee02", "D3", "T3", &message));
    EXPECT_EQ(message, QStringLiteral("untouched"));
    EXPECT_EQ(ReadCache(wifi), "AA:BB:CC:DD:EE:01|D1|T1#QVPRINT\r\nAA:BB:CC:DD:EE:01|D2|T2\r\naabbccddee02|D3|T3\r\n");

    QString dev;
    QString ticket;
    // Of the two records for kId, the first is returned.
    ASSERT_TRUE(LookupAuthorization(wifi, kId, &dev, &ticket));
    EXPECT_EQ(dev, "D1");
    EXPECT_EQ(ticket, "T1#QVPRINT");
    ASSERT_TRUE(LookupAuthorization(wifi, "aabbccddee02", &dev, &ticket));
    EXPECT_EQ(ticket, "T3");
}

// A cache whose last line has no line end (a hand edit, an append cut short) or ends in CR alone:
// the new record starts a line of its own, and the record before it keeps its bytes and is still
// found. Within the lookup's limit with the line end it adds, or refused.
TEST_F(AuthCacheTest, AppendStartsItsRecordOnALineOfItsOwn)
{
    const QByteArray earlier = "AA:BB:CC:DD:EE:0A|devA|ticA";
    const QByteArray record = "AA:BB:CC:DD:EE:01|dev1|tic1\r\n";
    const qsizetype limit = static_cast<qsizetype>(platform::OutsideFileLimit(platform::OutsideFile::AuthCache));
    // Sized so that the file, a two-byte line end and the record end exactly at the limit. With xx
    // instead of CR LF, the append must add its own CR LF and would go two bytes over, so it is
    // refused and the file is unchanged.
    const QByteArray nearLimit(limit - record.size() - 2, 'x');
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after; // the whole file afterwards
        bool stored;
        bool earlierFound;
    } cases[] = {
        {"no line end", earlier, earlier + "\r\n" + record, true, true},
        {"CR only", earlier + "\r", earlier + "\r\n" + record, true, true},
        {"LF", earlier + "\n", earlier + "\n" + record, true, true},
        {"CR LF", earlier + "\r\n", earlier + "\r\n" + record, true, true},
        {"empty file", "", record, true, false},
        {"up to the limit after a line end", nearLimit + "\r\n", nearLimit + "\r\n" + record, true, false},
        {"past the limit with the line end it adds", nearLimit + "xx", nearLimit + "xx", false, false},
    };
    for (const Case& c : cases) {
        WriteCache(c.before);
        QString message;
        EXPECT_EQ(AppendAuthorization(kCache, kId, "dev1", "tic1", &message), c.stored) << c.what;
        const QByteArray after = ReadCache();
        EXPECT_TRUE(after == c.after) << c.what << ": " << after.right(80).toStdString();
        if (!c.stored) {
            EXPECT_FALSE(message.isEmpty()) << c.what;
            continue;
        }
        if (c.after.size() > 4096)
            continue; // the records of the small files are looked up below
        QString dev;
        QString ticket;
        EXPECT_TRUE(LookupAuthorization(kCache, kId, &dev, &ticket)) << c.what;
        EXPECT_EQ(dev, "dev1") << c.what;
        EXPECT_EQ(ticket, "tic1") << c.what;
        if (c.earlierFound) {
            EXPECT_TRUE(LookupAuthorization(kCache, "AA:BB:CC:DD:EE:0A", &dev, &ticket)) << c.what;
            EXPECT_EQ(dev, "devA") << c.what;
            EXPECT_EQ(ticket, "ticA") << c.what;
        }
    }
}

TEST_F(AuthCacheTest, AppendRefusesFieldsThatWouldCorruptTheFile)
{
    // 1023 minus CR LF, 17 identifier bytes, two separators and the two-byte device id D1 leaves
    // 1000 ticket bytes.
    const QString longest = QString(1023 - 2 - 17 - 2 - 2, QLatin1Char('t')); // the line with CR LF fills 1023 bytes
    struct Case {
        const char* what;
        QString dev;
        QString ticket;
        bool ok;
    } cases[] = {
        {"separator", "D|1", "T", false},
        {"CR", "D1", "T\r", false},
        {"LF", "D1\n", "T", false},
        {"control character", "D1", QString("T") + QChar(0x01), false},
        {"DEL", "D1", QString("T") + QChar(0x7F), false},
        {"empty device id", "", "T", false},
        {"empty ticket", "D1", "", false},
        {"no GBK form", "D1", QStringLiteral("T\U0001F600"), false},
        {"one byte too long", "D1", longest + "t", false},
        {"longest line", "D1", longest, true},
    };
    for (const Case& c : cases) {
        QFile::remove(platform::MapWindowsPath(kCache));
        QString message;
        EXPECT_EQ(AppendAuthorization(kCache, kId, c.dev, c.ticket, &message), c.ok) << c.what;
        if (c.ok) {
            EXPECT_TRUE(message.isEmpty()) << c.what;
            QString dev;
            QString ticket;
            EXPECT_TRUE(LookupAuthorization(kCache, kId, &dev, &ticket)) << c.what;
            EXPECT_EQ(ticket, c.ticket) << c.what;
        } else {
            // Every refused field gets the same message, and no file is created.
            EXPECT_EQ(message, "Authorization record is invalid, not saved!") << c.what;
            EXPECT_EQ(ReadCache(), "<missing>") << c.what;
        }
    }
}

TEST_F(AuthCacheTest, FailedAppendIsReported)
{
    // The device is a node of the full device made in the test's own folder, never the machine's
    // /dev/full: an append that no longer refused it would write into this node and nothing else.
    const QString device = QStringLiteral("d:\\full.node");
    // The node lives in the test's folder under the mapped path, so a failed refusal can harm
    // nothing outside.
    const QString node = platform::MapWindowsPath(device);
    QFile::remove(node);
    // Makes a device node with the full device's numbers 1 and 7. A non-empty result is the reason
    // it could not be made, and the device rows are then skipped.
    const QString noDeviceNode = testsupport::MakeDeviceNode(node, 1, 7);
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        {"q:\\no such folder\\BT.txt", "Failed to save the authorization record to q:\\no such folder\\BT.txt!"},
        // A device is refused before a byte is written: a lookup would never read it.
        {device, "\"d:\\full.node\" is not a regular file."},
        {"", "Failed to save the authorization record to !"},
    };
    for (const Case& c : cases) {
        // Without a node, only the device row is left out; the other rows still run.
        if (c.path == device && !noDeviceNode.isEmpty())
            continue;
        QString message;
        EXPECT_FALSE(AppendAuthorization(c.path, kId, "D1", "T1", &message)) << c.path.toStdString();
        EXPECT_EQ(message, c.message);
    }
    if (!noDeviceNode.isEmpty())
        GTEST_SKIP() << "the rows with a device left out: " << noDeviceNode.toStdString();
    // The same refusal under the Chinese interface gives the translated message.
    platform::SetChineseUiOverride(true);
    QString message;
    EXPECT_FALSE(AppendAuthorization(device, kId, "D1", "T1", &message));
    EXPECT_EQ(message, QStringLiteral("\"d:\\full.node\"不是普通文件。"));
    // The node must still stand afterwards, neither removed nor replaced by a regular file.
    EXPECT_TRUE(testsupport::DeviceNodeStands(node, 1, 7));
    QFile::remove(node);
}

TEST_F(AuthCacheTest, OnlySixHexPairsAreIdentifiers)
{
    // Pairs may be joined by a colon, a hyphen, a space or nothing, mixed and in either letter
    // case. There is at most one separator, only between whole pairs, and leading or trailing
    // characters fail.
    struct Case {
        QString id;
        bool ok;
    } cases[] = {
        {"AA:BB:CC:DD:EE:FF", true},
        {"aa-bb-cc-dd-ee-ff", true},
        {"AABBCCDDEEFF", true},
        {"AA BB CC DD EE FF", true},
        {"00:1b-2C 3d4E:5f", true},
        {"", false},
        {"AA:BB:CC:DD:EE", false},
        {"AA:BB:CC:DD:EE:FF:00", false},
        {"AA::BB:CC:DD:EE:FF", false},
        {"AAB:BCC:DDE:EFF", false},
        {"GG:BB:CC:DD:EE:FF", false},
        {" AA:BB:CC:DD:EE:FF", false},
        {"AA:BB:CC:DD:EE:FF\n", false},
        {"AA|BB:CC:DD:EE:FF", false},
        {"AA:BB:CC:DD:EE:FF|X|Y", false},
    };
    // Its only line has four fields, so a lookup finds nothing; no call below may change the file.
    WriteCache("AA:BB:CC:DD:EE:FF|X|Y|Z\n");
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(CheckPrinterIdentifier(c.id, &message), c.ok) << c.id.toStdString();
        // A message is set exactly when the check fails.
        EXPECT_EQ(message.isEmpty(), c.ok) << c.id.toStdString();
        if (c.ok)
            continue;
        EXPECT_EQ(message, "Printer MAC address format error!");
        QString dev;
        QString ticket;
        message.clear();
        // Lookup and append reject a bad identifier with the same message before they touch the
        // file.
        EXPECT_FALSE(LookupAuthorization(kCache, c.id, &dev, &ticket, &message)) << c.id.toStdString();
        EXPECT_EQ(message, "Printer MAC address format error!");
        message.clear();
        EXPECT_FALSE(AppendAuthorization(kCache, c.id, "D1", "T1", &message)) << c.id.toStdString();
        EXPECT_EQ(message, "Printer MAC address format error!");
    }
    // No refused append has written anything.
    EXPECT_EQ(ReadCache(), "AA:BB:CC:DD:EE:FF|X|Y|Z\n");
    platform::SetChineseUiOverride(true);
    QString message;
    EXPECT_FALSE(CheckPrinterIdentifier("AA", &message));
    EXPECT_EQ(message, QStringLiteral("打印机MAC地址格式错误!"));
}

} // namespace
