/*
 * Checks byte for byte what each SettingBatch appender puts into a batch, and how the batch fails.
 * Most tests hand a table of cases to ExpectItems, which builds every case in its own empty batch
 * and compares the bytes as spaced upper-case hex. The later tests cover the failures: overflow,
 * over-long text, characters with no GBK form, refused AT text, bad RF addresses and values out of
 * range. Once a failure is recorded, later appends are refused and the first failure and its text
 * are kept. Several tests set theApp.m_bSkipValidation to show that the 300-byte capacity and the
 * range refusals hold whatever the flag says.
 */
#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Append = std::function<bool(SettingBatch&)>;

// One table row: a label for the failure message, an appender to run on a fresh batch, and the
// expected hex.
struct Case {
    const char* what;
    // Returns the appender's own result, and ExpectItems requires it to be true.
    Append append;
    const char* hex; // the bytes the item must put into an empty batch
};

// Formats bytes as "1B 09 FF": two upper-case hex digits per byte, with a single space between
// bytes and none at either end.
std::string Hex(const QByteArray& bytes)
{
    std::string out;
    // Four chars is enough for the longest piece, " %02X", which is three characters plus the
    // terminator.
    char buf[4];
    for (char c : bytes) {
        // The cast to unsigned char keeps bytes above 0x7F from sign-extending, so 0xFF prints as
        // "FF" and not "FFFFFFFF". The leading space is left out only while nothing has been
        // written yet.
        std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

// Hex of a C string's bytes as they are, with no conversion, so expected GBK bytes can be written
// as escapes inside ordinary text.
std::string HexOfText(const char* text)
{
    return Hex(QByteArray(text));
}

// Each case gets a new default-capacity batch, so no case can see another's bytes or failure. The
// label is streamed onto every failed expectation.
void ExpectItems(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SettingBatch b;
        EXPECT_TRUE(c.append(b)) << c.what;
        // The batch's ok() flag must agree with the appender's return value.
        EXPECT_TRUE(b.ok()) << c.what;
        EXPECT_EQ(Hex(b.bytes()), c.hex) << c.what;
    }
}

// A text of `n` GBK bytes.
QString TextOfBytes(int n)
{
    // 'A' is a single byte in GBK, so n characters give exactly n bytes. The length-limit tests
    // rely on this to land on the limit and one past it.
    return QString(n, QChar('A'));
}

} // namespace

// Raw bytes and setting items append in call order with nothing put between them.
TEST(SettingBatch, EnvelopeAndItemsFollowEachOther)
{
    SettingBatch empty;
    EXPECT_TRUE(empty.Raw({0x1B, 0x09}));
    EXPECT_TRUE(empty.Raw({0x1B, 0x15}));
    // Two raw commands of two bytes each, in order, with no framing added.
    EXPECT_EQ(Hex(empty.bytes()), "1B 09 1B 15");

    SettingBatch b;
    b.Raw({0x1B, 0x09});
    b.AddSettingDensity(3, 0, 1);
    b.AddSettingCodePage(0x2E);
    b.AddSettingPrintDirection(1, 5, 0); // one page passes 5 as the reserved argument
    // 2 raw bytes plus three 3-byte items gives 11.
    EXPECT_EQ(b.size(), 11);
    EXPECT_EQ(Hex(b.bytes()), "1B 09 1B FD 03 1B 74 2E 1B 63 01");
    // A default-constructed batch holds 300 bytes.
    EXPECT_EQ(b.capacity(), 300);
}

// Each item is a fixed two-byte command followed by its argument as one byte. Extra arguments (the
// 0 and 20 given to print speed, for example) do not change the output.
TEST(SettingBatch, SingleByteItemsPassTheirValueThrough)
{
    // The density row passes 0x1FF and expects FF, showing that this item keeps only the low 8
    // bits. The keep-alive item, in contrast, refuses values above 255 (see the later test).
    ExpectItems({
        {"black-mark position", [](SettingBatch& b) { return b.AddSettingBlackMarkPosition(2, 0, 0); }, "1B 17 02"},
        {"command set", [](SettingBatch& b) { return b.AddSettingCommandSet(1); }, "1B 18 01"},
        {"bidi adjust", [](SettingBatch& b) { return b.AddSettingBidiAdjust(7); }, "1B 1A 07"},
        {"print speed", [](SettingBatch& b) { return b.AddSettingPrintSpeed(4, 0, 20); }, "1B 1E 04"},
        {"print speed 1", [](SettingBatch& b) { return b.AddSettingPrintSpeed1(4); }, "1B 1E 04"},
        {"buzzer", [](SettingBatch& b) { return b.AddSettingBuzzer(1); }, "1B 1F 01"},
        {"print width", [](SettingBatch& b) { return b.AddSettingPrintWidth(6); }, "1B 20 06"},
        {"paper width mode", [](SettingBatch& b) { return b.AddSettingPaperWidthMode(2); }, "1B 20 02"},
        {"black mark", [](SettingBatch& b) { return b.AddSettingBlackMark(1); }, "1B 22 01"},
        {"auto power-off", [](SettingBatch& b) { return b.AddSettingAutoPowerOff(3); }, "1B 26 03"},
        {"paper sensitivity", [](SettingBatch& b) { return b.AddSettingPaperSensitivity(2); }, "1B 28 02"},
        {"keep-alive", [](SettingBatch& b) { return b.AddSettingKeepAlive(30); }, "1B 29 1E"},
        {"reprint", [](SettingBatch& b) { return b.AddSettingReprintAfterPaperOut(1); }, "1B 2A 01"},
        {"CR command", [](SettingBatch& b) { return b.AddSettingCrCommand(0); }, "1B 2B 00"},
        {"feed param A", [](SettingBatch& b) { return b.AddSettingAutoFeedParamA(5); }, "1B 2D 05"},
        {"feed param B", [](SettingBatch& b) { return b.AddSettingAutoFeedParamB(6); }, "1B 2E 06"},
        {"fix H magnification", [](SettingBatch& b) { return b.AddSettingFixHMagnification(1); }, "1B 2F 01"},
        {"fix V magnification", [](SettingBatch& b) { return b.AddSettingFixVMagnification(2); }, "1B 30 02"},
        {"fix print direction", [](SettingBatch& b) { return b.AddSettingFixPrintDirection(1); }, "1B 32 01"},
        {"pilot lamp", [](SettingBatch& b) { return b.AddSettingPilotLamp(1); }, "1B 33 01"},
        {"test paper", [](SettingBatch& b) { return b.AddSettingTestPaper(1); }, "1B 34 01"},
        {"paper near end", [](SettingBatch& b) { return b.AddSettingPaperNearEnd(1); }, "1B 35 01"},
        {"power level", [](SettingBatch& b) { return b.AddSettingPowerLevel(2); }, "1B 36 02"},
        {"auto feed", [](SettingBatch& b) { return b.AddSettingAutoFeed(1); }, "1B 38 01"},
        {"char columns", [](SettingBatch& b) { return b.AddSettingCharColumns(1); }, "1B 39 01"},
        {"USB mode", [](SettingBatch& b) { return b.AddSettingUsbMode(1); }, "1B 3A 01"},
        {"black-mark sensitivity", [](SettingBatch& b) { return b.AddSettingBlackMarkSensitivity(3); }, "1B 3D 03"},
        {"BT module", [](SettingBatch& b) { return b.AddSettingBtModule(1); }, "1B 3E 01"},
        {"print mode", [](SettingBatch& b) { return b.AddSettingPrintMode(1); }, "1B 3F 01"},
        {"receipt detect", [](SettingBatch& b) { return b.AddSettingReceiptDetect(1); }, "1B 54 01"},
        {"uni/bi print", [](SettingBatch& b) { return b.AddSettingUniBiPrint(1); }, "1B 55 01"},
        {"take-paper sensitivity", [](SettingBatch& b) { return b.AddSettingTakePaperSensitivity(2); }, "1B 57 02"},
        {"near-end sensitivity", [](SettingBatch& b) { return b.AddSettingPaperNearEndSensitivity(2); }, "1B 58 02"},
        {"print direction", [](SettingBatch& b) { return b.AddSettingPrintDirection(1); }, "1B 63 01"},
        {"DHCP", [](SettingBatch& b) { return b.AddSettingDhcp(1); }, "1B 64 01"},
        {"voice", [](SettingBatch& b) { return b.AddSettingVoice(1); }, "1B 6F 01"},
        {"gap search", [](SettingBatch& b) { return b.AddSettingGapSearchAtPowerOn(1); }, "1B 70 01"},
        {"auto calibrate", [](SettingBatch& b) { return b.AddSettingAutoCalibrate(0); }, "1B 71 00"},
        {"head model", [](SettingBatch& b) { return b.AddSettingHeadModel(2); }, "1B 72 02"},
        {"black-mark side", [](SettingBatch& b) { return b.AddSettingBlackMarkSide(1); }, "1B 73 01"},
        {"code page", [](SettingBatch& b) { return b.AddSettingCodePage(46); }, "1B 74 2E"},
        {"print-key copies", [](SettingBatch& b) { return b.AddSettingPrintKeyCopies(3); }, "1B 7F 03"},
        {"label sensitivity", [](SettingBatch& b) { return b.AddSettingLabelSensitivity(2); }, "1B 80 02"},
        {"zero waste", [](SettingBatch& b) { return b.AddSettingZeroWasteFirstTicket(1); }, "1B 90 01"},
        {"CPCL compat", [](SettingBatch& b) { return b.AddSettingCpclCompat(1); }, "1B 91 01"},
        {"work mode", [](SettingBatch& b) { return b.AddSettingWorkMode(2); }, "1B A0 02"},
        {"offset step", [](SettingBatch& b) { return b.AddSettingOffsetStep(8); }, "1B A1 08"},
        {"density", [](SettingBatch& b) { return b.AddSettingDensity(0x1FF); }, "1B FD FF"}, // low 8 bits
        {"LCD backlight", [](SettingBatch& b) { return b.AddSettingLcdBacklight(1); }, "1C BC 01"},
    });
}

// Items whose byte is computed from the argument, not copied from it. The expected bytes here are
// the rules as fixed by the tests.
TEST(SettingBatch, ValueRules)
{
    // Label width 0 and 1 both give 00, and the start position parses the digits out of "  12mm"
    // to give 0C (12). "-1" gives FF, and mark width "300" keeps only 2C, its low byte.
    ExpectItems({
        // Serial-interface byte: 9600 none 8 RTS/CTS ignore, and 115200 even 7 XON/XOFF print "?".
        {"serial 3B", [](SettingBatch& b) { return b.AddSettingSerialParams(3, 0, 1, 1, 0, 0, 0); }, "1B 23 3B"},
        {"serial 87", [](SettingBatch& b) { return b.AddSettingSerialParams(7, 2, 0, 0, 1); }, "1B 23 87"},
        {"serial odd", [](SettingBatch& b) { return b.AddSettingSerialParams(0, 1, 0, 0, 0); }, "1B 23 40"},
        {"key function", [](SettingBatch& b) { return b.AddSettingKeyFunction(2, 0, 0); }, "1B 7E 01"},
        {"cover alarm", [](SettingBatch& b) { return b.AddSettingCoverOpenAlarm(1); }, "1B 7D 00"},
        {"after print", [](SettingBatch& b) { return b.AddSettingAfterPrintAction(3); }, "1B 7C 02"},
        {"boot LCD text", [](SettingBatch& b) { return b.AddSettingBootLcdText(2); }, "1B 5F 01"},
        {"label width 0", [](SettingBatch& b) { return b.AddSettingLabelWidth(0); }, "1B 4C 00"},
        {"label width 1", [](SettingBatch& b) { return b.AddSettingLabelWidth(1); }, "1B 4C 00"},
        {"label width 5", [](SettingBatch& b) { return b.AddSettingLabelWidth(5); }, "1B 4C 04"},
        {"mark width 300", [](SettingBatch& b) { return b.AddSettingMarkWidth("300"); }, "1B 75 2C"},
        {"start position", [](SettingBatch& b) { return b.AddSettingStartPosition("  12mm"); }, "1B 4F 0C"},
        {"start position -1", [](SettingBatch& b) { return b.AddSettingStartPosition("-1"); }, "1B 4F FF"},
        {"cutter 1 mech 2", [](SettingBatch& b) { return b.AddSettingCutterMechanism(1, 2); }, "1B 19 12"},
        {"cutter 3 mech 0", [](SettingBatch& b) { return b.AddSettingCutterMechanism(3, 0, 0, 0); }, "1B 19 30"},
        {"cutter 4 mech 4", [](SettingBatch& b) { return b.AddSettingCutterMechanism(4, 4); }, "1B 19 00"},
        {"paper width 0", [](SettingBatch& b) { return b.AddSettingPaperWidth(0); }, "1B 5D FF FF"},
        {"paper width 1", [](SettingBatch& b) { return b.AddSettingPaperWidth(1); }, "1B 5D 00 F0"},
        {"paper width 2", [](SettingBatch& b) { return b.AddSettingPaperWidth(2); }, "1B 5D 01 60"},
        {"paper width 3", [](SettingBatch& b) { return b.AddSettingPaperWidth(3); }, "1B 5D 01 D0"},
        {"paper width 4", [](SettingBatch& b) { return b.AddSettingPaperWidth(4); }, "1B 5D 02 80"},
        {"paper width 5", [](SettingBatch& b) { return b.AddSettingPaperWidth(5); }, "1B 5D FF FF"},
        {"volume 1", [](SettingBatch& b) { return b.AddSettingVolume(1); }, "1B 6B 00"},
        {"volume 4", [](SettingBatch& b) { return b.AddSettingVolume(4); }, "1B 6B 0C"},
        {"volume 5", [](SettingBatch& b) { return b.AddSettingVolume(5); }, "1B 6B 0F"},
        {"prompt tone 1", [](SettingBatch& b) { return b.AddSettingPromptTone(1); }, "1B 5E 00 00"},
        {"prompt tone 4", [](SettingBatch& b) { return b.AddSettingPromptTone(4); }, "1B 5E 01 01"},
        {"prompt tone 5", [](SettingBatch& b) { return b.AddSettingPromptTone(5); }, "1B 5E 02 00"},
        {"Chinese mode 0", [](SettingBatch& b) { return b.AddSettingChineseMode(0); }, "1C 26"},
        {"Chinese mode 1", [](SettingBatch& b) { return b.AddSettingChineseMode(1); }, "1C 2E"},
    });
}

// Multi-byte numbers. The ESC items put the high byte first (300 gives 01 2C). The GS ( F items
// give the count low byte first: print start 300 gives 2C 01, and mark offset 260 (0x104) gives 04
// 01.
TEST(SettingBatch, SixteenBitItems)
{
    // Worked counts. Cut position is mm x 8, so 10 mm gives 80 (0x50). Cut offset is mm x 8 + 264,
    // so "0" gives 264 (08 01), "2.5" gives 284 (1C 01) and ".5" gives 268 (0C 01). Text with no
    // usable digits, or a value too small to count, gives 264 as well. GS ( F is mm x 5.68 with
    // the fraction dropped: 10 gives 56 (0x38), 12.7 gives 72 (0x48), 20 gives 113 (0x71), and
    // 11538 gives 65535.84, which becomes 65535.
    ExpectItems({
        {"self-test speed", [](SettingBatch& b) { return b.AddSettingSelfTestSpeed(300, 0, 0); }, "1B 75 01 2C"},
        {"label gap", [](SettingBatch& b) { return b.AddSettingLabelGap("24"); }, "1B 68 00 00 18"},
        {"label gap no digits", [](SettingBatch& b) { return b.AddSettingLabelGap("abc"); }, "1B 68 00 00 00"},
        {"label paper width", [](SettingBatch& b) { return b.AddSettingLabelPaperWidth("384"); }, "1B 68 01 01 80"},
        {"label paper height", [](SettingBatch& b) { return b.AddSettingLabelPaperHeight("520"); }, "1B 68 02 02 08"},
        {"reference point", [](SettingBatch& b) { return b.AddSettingReferencePoint("16", "8"); }, "1B 69 00 10 00 08"},
        {"detect length", [](SettingBatch& b) { return b.AddSettingDetectLength("1000"); }, "1B 6A 03 E8"},
        {"print start position", [](SettingBatch& b) { return b.AddSettingPrintStartPosition("300"); },
         "1D 28 46 04 00 01 00 2C 01"},
        {"cut position 10 mm", [](SettingBatch& b) { return b.AddSettingCutPosition("10"); }, "1D 28 46 04 00 02 00 50 00"},
        {"cut offset 0", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("0"); }, "1D 28 46 04 00 02 00 08 01"},
        {"cut offset 2.5", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("2.5"); },
         "1D 28 46 04 00 02 00 1C 01"},
        {"cut offset .5", [](SettingBatch& b) { return b.AddSettingCutPositionOffset(".5"); },
         "1D 28 46 04 00 02 00 0C 01"},
        {"cut offset tiny", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("0." + QString(400, '0') + "1"); },
         "1D 28 46 04 00 02 00 08 01"},
        {"cut offset no digits", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("x"); },
         "1D 28 46 04 00 02 00 08 01"},
        {"cut offset -33 mm (0 units)", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("-33"); },
         "1D 28 46 04 00 02 00 00 00"},
        {"cut offset 8158.875 mm (65535 units)", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("8158.875"); },
         "1D 28 46 04 00 02 00 FF FF"},
        {"mark offset", [](SettingBatch& b) { return b.AddSettingMarkOffset(260); }, "1D 28 46 04 00 02 00 04 01"},
        {"GS ( F 10.0 mm", [](SettingBatch& b) { return b.AddSettingGsParenF(10.0f, 2); }, "1D 28 46 04 00 02 00 38 00"},
        {"GS ( F 20 mm start", [](SettingBatch& b) { return b.AddSettingGsParenF(20.0f, 1, 0); },
         "1D 28 46 04 00 01 00 71 00"},
        {"GS ( F 0 mm", [](SettingBatch& b) { return b.AddSettingGsParenF(0.0f, 1); }, "1D 28 46 04 00 01 00 00 00"},
        {"GS ( F 12.7 mm", [](SettingBatch& b) { return b.AddSettingGsParenF(12.7f, 2); }, "1D 28 46 04 00 02 00 48 00"},
        {"GS ( F 11538 mm (65535 units)", [](SettingBatch& b) { return b.AddSettingGsParenF(11538.0f, 2); },
         "1D 28 46 04 00 02 00 FF FF"},
    });
}

// Text items are the command, one length byte counting the encoded GBK bytes (not characters),
// then those bytes.
TEST(SettingBatch, TextItemsCarryGbkLengthAndBytes)
{
    const QString printer = QString::fromUtf8("打印机"); // B4 F2 D3 A1 BB FA in GBK
    // "打印机" is three characters but six GBK bytes, so its length byte is 06. An empty WiFi text
    // gives only the command and a zero length byte. AP params count the trailing 0D in the
    // length: "ap,pw" is 5 bytes plus CR, giving 06.
    ExpectItems({
        {"manufacturer", [](SettingBatch& b) { return b.AddSettingManufacturer("Verano"); },
         "1B 1B 06 56 65 72 61 6E 6F"},
        {"model name GBK", [&](SettingBatch& b) { return b.AddSettingModelName(printer); },
         "1B 1C 06 B4 F2 D3 A1 BB FA"},
        {"serial number", [](SettingBatch& b) { return b.AddSettingSerialNumber("A1", 0, 0); }, "1B 1D 02 41 31"},
        {"serial number 1", [](SettingBatch& b) { return b.AddSettingSerialNumber1("A1"); }, "1B 1D 02 41 31"},
        {"serial number 2", [](SettingBatch& b) { return b.AddSettingSerialNumber2("A1", 0); }, "1B 1D 02 41 31"},
        {"factory date", [](SettingBatch& b) { return b.AddSettingFactoryDate("6B2"); }, "1B 3C 03 36 42 32"},
        {"asset number GBK", [&](SettingBatch& b) { return b.AddSettingAssetNumber(printer); },
         "1B 2E 06 B4 F2 D3 A1 BB FA"},
        {"WiFi 44", [](SettingBatch& b) { return b.AddSettingWifiEsc44("ab"); }, "1B 44 02 61 62"},
        {"WiFi 45", [](SettingBatch& b) { return b.AddSettingWifiEsc45(""); }, "1B 45 00"},
        {"AP params", [](SettingBatch& b) { return b.AddSettingApParams("ap,pw"); }, "1B 45 06 61 70 2C 70 77 0D"},
        // Texts in length-prefixed items may hold quotes: the length byte delimits them.
        {"quote in ESC item", [](SettingBatch& b) { return b.AddSettingBtName("a\"b", 0, 1); }, "1B 13 03 61 22 62"},
    });
}

// For model type 12 the Bluetooth items go out as ASCII "AT+KEY=value" ending in CR LF. The other
// model types shown use a short ESC command instead.
TEST(SettingBatch, BluetoothItemsByModelType)
{
    ExpectItems({
        {"name type 12", [](SettingBatch& b) { return b.AddSettingBtName("BT", 0, 12); },
         "41 54 2B 4E 41 4D 45 3D 42 54 0D 0A"},
        {"name type 1", [](SettingBatch& b) { return b.AddSettingBtName("BT", 0, 1); }, "1B 13 02 42 54"},
        {"auth type 12", [](SettingBatch& b) { return b.AddSettingBtAuth(1, 0, 12); },
         "41 54 2B 41 55 54 48 3D 31 0D 0A"},
        {"auth type 10", [](SettingBatch& b) { return b.AddSettingBtAuth(1, 0, 10); }, "1B 27 01"},
        {"role type 12", [](SettingBatch& b) { return b.AddSettingBtRole(0, 0, 12); },
         "41 54 2B 52 4F 4C 45 3D 30 0D 0A"},
        {"role type 7", [](SettingBatch& b) { return b.AddSettingBtRole(1, 0, 7); }, "1B 11 01"},
        {"class type 12", [](SettingBatch& b) { return b.AddSettingBtClass("001F00", 0, 12); },
         "41 54 2B 43 4C 41 53 53 3D 30 30 31 46 30 30 0D 0A"},
        {"class type 0", [](SettingBatch& b) { return b.AddSettingBtClass("001F00", 0, 0); }, "1B 14 06 30 30 31 46 30 30"},
        {"password type 0", [](SettingBatch& b) { return b.AddSettingBtPassword("1234", 0, 5); }, "1B 10 04 31 32 33 34"},
    });

    // The PIN's AT text (14 bytes around the PIN, no terminator) stays readable as the last AT text.
    SettingBatch b;
    // 12 bytes of "AT+PASSWORD=", the 4-digit PIN and CR LF make 18.
    EXPECT_TRUE(b.AddSettingBtPassword("1234", 0, 12));
    EXPECT_EQ(b.size(), 18);
    EXPECT_EQ(b.bytes(), QByteArray("AT+PASSWORD=1234\r\n"));
    // lastAtText keeps the most recent AT command as text, terminator included.
    EXPECT_EQ(b.lastAtText(), QString("AT+PASSWORD=1234\r\n"));
}

// Any AT-form text holding a double quote, CR, LF, tab or a C0 or C1 control character such as
// 0x01, 0x7F or 0x85 is refused. All three AT appenders are checked against every such text.
TEST(SettingBatch, AtTextsRefuseQuotesLineBreaksAndControls)
{
    const QString refused[] = {"a\"b", "ab\r", "a\nb", "a\tb", QString("a") + QChar(0x01), QString("a") + QChar(0x7F),
                               QString("a") + QChar(0x85)};
    for (const QString& text : refused) {
        // These are pointers to members sharing one signature (text, then two ints), so a single
        // loop can drive all three appenders.
        for (auto append : {&SettingBatch::AddSettingBtName, &SettingBatch::AddSettingBtPassword,
                            &SettingBatch::AddSettingBtClass}) {
            SettingBatch b;
            // A prefix is written first so the test can show that the refusal leaves earlier bytes
            // alone and adds nothing.
            b.Raw({0x1B, 0x09});
            // Calls through the member pointer with model type 12, the AT form.
            EXPECT_FALSE((b.*append)(text, 0, 12)) << text.toStdString();
            EXPECT_FALSE(b.ok());
            EXPECT_EQ(b.failure(), SettingBatch::Failure::AtTextRefused);
            EXPECT_EQ(Hex(b.bytes()), "1B 09"); // nothing of the refused command went in
            // A refused AT command is not recorded as the last AT text.
            EXPECT_TRUE(b.lastAtText().isEmpty());
        }
    }
    // Chinese text is fine inside an AT command: it goes out in GBK.
    SettingBatch b;
    EXPECT_TRUE(b.AddSettingBtName(QString::fromUtf8("打印"), 0, 12));
    // The hanzi are encoded to GBK inside the AT text and are not refused as controls.
    EXPECT_EQ(Hex(b.bytes()), HexOfText("AT+NAME=\xB4\xF2\xD3\xA1\r\n"));
}

// Language output depends on model type. For types 7 and 12, n picks one of the 1C sequences, and
// n 3 writes nothing yet still succeeds. Types 1 and 0 send n as one byte after 1B 16.
TEST(SettingBatch, LanguageByModelType)
{
    ExpectItems({
        {"type 7 n 0", [](SettingBatch& b) { return b.AddSettingLanguage(0, 0, 7); }, "1C 2E"},
        {"type 7 n 1", [](SettingBatch& b) { return b.AddSettingLanguage(1, 0, 7); }, "1C 26 1B 21 D2"},
        {"type 12 n 2", [](SettingBatch& b) { return b.AddSettingLanguage(2, 0, 12); }, "1C 26 1B 21 D4"},
        {"type 7 n 3", [](SettingBatch& b) { return b.AddSettingLanguage(3, 0, 7); }, ""},
        {"type 1 n 3", [](SettingBatch& b) { return b.AddSettingLanguage(3, 0, 1); }, "1B 16 03"},
        {"type 0 n 0", [](SettingBatch& b) { return b.AddSettingLanguage(0, 0, 0); }, "1B 16 00"},
    });
}

TEST(SettingBatch, FontTablesByModelType)
{
    // Each row is a font label, a model type and the n expected in ESC ! n. The same label can map
    // to a different n under another model type.
    const struct {
        const char* text;
        int modelType;
        int n;
    } cases[] = {
        {"9×17", 0, 1},          {"9×17", 17, 0},         {"9×17", 5, 1},          {"16×24", 5, 0},
        {"12×24", 13, 0},        {"24×24", 16, 0},        {"16×24", 22, 2},        {"6×12", 0, 3},
        {"12×12", 0, 3},         {"8×16", 0, 4},          {"16×16", 0, 4},         {"7×9", 0, 5},
        {"9×9", 0, 6},           {"9×24", 0, 7},          {"unknown", 0, 0},       {"12×12", 17, 1},
        {"12×24", 20, 0},        {"9×17", 24, 1},         {"8×16", 20, 4},         {"16×32（雅黑）", 20, 7},
        {"12×24（雅黑）", 24, 8}, {"16×16", 24, 0},        {"12x24", 26, 0},        {"8x16", 26, 2},
        {"8×16", 26, 0},         {"8×16", 1, 1},          {"16×16", 14, 1},        {"7×9", 15, 1},
        {"9×24", 10, 1},         {"12×24", 7, 0},         {"6×12", 6, 0},
    };
    // The font text is matched as UTF-8 as written. The table includes ASCII "x" beside "×" and
    // full-width brackets, each mapped as its row says.
    for (const auto& c : cases) {
        SettingBatch b;
        EXPECT_TRUE(b.AddSettingFont(QString::fromUtf8(c.text), 0, c.modelType));
        // The expected bytes are 1B 21 plus n, built through Hex so both sides format alike.
        EXPECT_EQ(Hex(b.bytes()), Hex(QByteArray("\x1B\x21") + char(c.n))) << c.text << " type " << c.modelType;
    }
}

// Paper-type and sensitivity lists. Model type 20 writes fewer trailing entries than the default:
// "types 5 type 20" stops after three list bytes, and "sensitivities type 20" stops after four.
TEST(SettingBatch, PaperLists)
{
    ExpectItems({
        {"types 3", [](SettingBatch& b) { return b.AddSettingPaperTypes3(0, 1, 3); }, "1B 4B 0F 00 02"},
        {"types 4", [](SettingBatch& b) { return b.AddSettingPaperTypes4(1, 2, 0, 4, 0, 0); }, "1B 4B 00 01 0F 03"},
        {"types 5", [](SettingBatch& b) { return b.AddSettingPaperTypes5(1, 2, 3, 4, 5, 0, 0); }, "1B 4B 00 01 02 03 04"},
        {"types 5 type 20", [](SettingBatch& b) { return b.AddSettingPaperTypes5(1, 2, 3, 4, 5, 0, 20); },
         "1B 4B 00 01 02"},
        {"marked 2", [](SettingBatch& b) { return b.AddSettingPaperTypesMarked(2, 1, 2, 0); }, "1B 4B 00 11 0F"},
        {"marked 1 of 0", [](SettingBatch& b) { return b.AddSettingPaperTypesMarked(1, 0, 2, 3); }, "1B 4B 0F 01 02"},
        {"marked 3", [](SettingBatch& b) { return b.AddSettingPaperTypesMarked(3, 1, 1, 15, 0, 0); }, "1B 4B 00 00 1E"},
        {"marked 4", [](SettingBatch& b) { return b.AddSettingPaperTypesMarked(4, 1, 2, 0); }, "1B 4B 01 02 00"},
        {"sensitivities", [](SettingBatch& b) { return b.AddSettingPaperSensitivities5(1, 2, 3, 0, 5, 0, 0); },
         "1B 67 00 01 02 0F 04"},
        {"sensitivities type 20", [](SettingBatch& b) { return b.AddSettingPaperSensitivities5(1, 2, 3, 0, 5, 0, 20); },
         "1B 67 00 01 02 0F"},
    });
}

TEST(SettingBatch, NetworkAndDeviceItems)
{
    // RF addresses are read as hex pairs, with spaces and line breaks skipped and a lone digit
    // taken as one byte. AppendDecimal writes the number as ASCII text, sign included.
    ExpectItems({
        {"network", [](SettingBatch& b) { return b.AddSettingNetworkParams(1, 0, 192, 168, 1, 114, 9100); },
         "1B 51 16 31 2C 30 2C 31 39 32 2E 31 36 38 2E 31 2E 31 31 34 2C 39 31 30 30"},
        {"network blank", [](SettingBatch& b) { return b.AddSettingNetworkParams(1, 0, 0, 168, 1, 114, 9100, 0, 0); },
         "1B 51 0A 31 2C 30 2C 20 2C 39 31 30 30"},
        {"network CR", [](SettingBatch& b) { return b.AddSettingNetworkParamsCr(1, 0, 0, 0, 0, 0, 9100); },
         "1B 51 0B 31 2C 30 2C 20 2C 39 31 30 30 0D"},
        // A two-digit protocol still gives a length byte that matches the bytes.
        {"network protocol 10", [](SettingBatch& b) { return b.AddSettingNetworkParams(10, 0, 0, 0, 0, 0, 1); },
         "1B 51 08 31 30 2C 30 2C 20 2C 31"},
        {"cloud server", [](SettingBatch& b) { return b.AddSettingCloudServer(192, 168, 0, 1, 8080); },
         "1B 31 C0 A8 00 01 1F 90"},
        {"fix line spacing", [](SettingBatch& b) { return b.AddSettingFixLineSpacing(1, 30); }, "1B 31 01 1E"},
        {"device id 258", [](SettingBatch& b) { return b.AddSettingDeviceId(258); }, "1B 30 00 00 01 02"},
        {"device id max", [](SettingBatch& b) { return b.AddSettingDeviceId(0xFEDCBA98u, 0, 0); }, "1B 30 FE DC BA 98"},
        {"WiFi IP mode 0", [](SettingBatch& b) { return b.AddSettingWifiIpMode(0, "1.2.3.4"); }, "1B 42 00"},
        {"WiFi IP mode 1", [](SettingBatch& b) { return b.AddSettingWifiIpMode(1, "1.2"); }, "1B 42 01 31 2E 32"},
        {"e-paper base 255", [](SettingBatch& b) { return b.AddSettingEpaper(1, 300, 255, "ab"); },
         "1B 8A 01 01 2D 01 00 02 61 62"},
        {"RF address", [](SettingBatch& b) { return b.AddSettingRfAddress("12 34 56 78"); }, "1C BD 12 34 56 78"},
        {"RF address packed", [](SettingBatch& b) { return b.AddSettingRfAddress("ab\r\ncdEF01"); }, "1C BD AB CD EF 01"},
        {"RF address lone digits", [](SettingBatch& b) { return b.AddSettingRfAddress("1 2 3 4"); }, "1C BD 01 02 03 04"},
        {"decimal", [](SettingBatch& b) { return b.AppendDecimal(-305); }, "2D 33 30 35"},
    });
}

// Three bytes, five bytes, a non-hex digit, empty text and a lone half byte before CR all fail
// with the RF address error. The fixed message is the same for every one of them.
TEST(SettingBatch, RfAddressOtherThanFourBytesFailsTheBuild)
{
    // Every bad input gets a fresh batch with a two-byte prefix, which must be left untouched.
    for (const char* text : {"12 34 56", "12 34 56 78 9A", "12 34 56 7G", "", "12 34 56 7\r"}) {
        SettingBatch b;
        b.Raw({0x1B, 0x09});
        EXPECT_FALSE(b.AddSettingRfAddress(text, 0, 0)) << text;
        EXPECT_EQ(b.failure(), SettingBatch::Failure::RfAddress) << text;
        EXPECT_EQ(Hex(b.bytes()), "1B 09") << text;
        // failureText(false) gives the English message and failureText(true) the Chinese one.
        EXPECT_EQ(b.failureText(false), QString("RF Address length is invalid!"));
        EXPECT_EQ(b.failureText(true), QString::fromUtf8("射频地址长度不正确！"));
    }
}

// The date-time item is built from the wall clock, which is pinned here so the text is known.
TEST(SettingBatch, DateTimeFromTheWallClock)
{
    platform::WallClock::Set(QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7)));
    SettingBatch b;
    EXPECT_TRUE(b.AddSettingDateTime(0));
    // The clock is put back before any expectation runs, so a failure below cannot leave the fixed
    // time in place for later tests.
    platform::WallClock::Reset();
    // A 17-character text (length byte 0x11) follows 1B 25. With the 3-byte head that gives the 20
    // bytes checked next.
    EXPECT_EQ(Hex(b.bytes()), Hex(QByteArray("\x1B\x25\x11") + "09:05 03-02-26 07"));
    EXPECT_EQ(b.size(), 20);
}

TEST(SettingBatch, FixedSequences)
{
    // The cut test is 50 copies of the same four bytes, and the loop adds a space only before
    // every copy after the first.
    std::string cut50;
    for (int i = 0; i < 50; ++i)
        cut50 += i ? " 1D 56 42 60" : "1D 56 42 60";
    ExpectItems({
        {"reset counters", [](SettingBatch& b) { return b.AddResetMaintenanceCounters(); },
         "1D 67 30 00 14 00 1D 67 30 00 32 00"},
        {"reset feed", [](SettingBatch& b) { return b.AddResetFeedCounter(0, 0); }, "1D 67 30 00 14 00"},
        {"cut test", [](SettingBatch& b) { return b.AddCutTest50(); }, cut50.c_str()},
        {"GS ( I", [](SettingBatch& b) { return b.AddGsParenI(); }, "1D 28 49 06 00 30 30 31 32 33 34"},
        {"record clear", [](SettingBatch& b) { return b.AddRecordClear(); }, "52 45 43 4F 52 44 43 4C 53 0D 0A"},
    });
}

// The capacity holds whatever the validation-bypass flag says.
TEST(SettingBatch, OverflowFailsTheBuildAndSticks)
{
    // Runs once with the bypass flag set and once with it clear. The 300-byte limit must not
    // change between the two.
    for (int skip : {1, 0}) {
        theApp.m_bSkipValidation = skip;
        SettingBatch b;
        EXPECT_TRUE(b.Raw(QByteArray(297, '\0')));
        // 297 raw bytes plus the 3-byte density item fills the batch to exactly 300, which is
        // still allowed.
        EXPECT_TRUE(b.AddSettingDensity(1)); // exactly 300 bytes
        EXPECT_TRUE(b.ok());
        // One byte more overflows. The byte is refused and the size stays at 300.
        EXPECT_FALSE(b.Raw({0x1B}));
        EXPECT_FALSE(b.ok());
        EXPECT_EQ(b.failure(), SettingBatch::Failure::Overflow);
        EXPECT_EQ(b.size(), 300);
        EXPECT_EQ(b.failureText(false), QString("Setting data can not exceed 300 bytes!"));
        EXPECT_EQ(b.failureText(true), QString::fromUtf8("设置数据不能超过300字节！"));

        // An item that does not fit goes in not at all, and nothing later goes in either.
        SettingBatch c;
        // 298 bytes plus the 4-byte self-test speed item would make 302. The item is refused
        // whole, not cut down to fit the 2 bytes left.
        c.Raw(QByteArray(298, '\0'));
        EXPECT_FALSE(c.AddSettingSelfTestSpeed(300));
        EXPECT_EQ(c.size(), 298);
        EXPECT_FALSE(c.Raw({0x1B, 0x15}));
        // After the overflow even items that would fit are refused. That includes the language
        // case that writes no bytes at all.
        EXPECT_FALSE(c.AddSettingChineseMode(0));
        EXPECT_FALSE(c.AddSettingLanguage(3, 0, 7));
        EXPECT_EQ(c.size(), 298);
        EXPECT_FALSE(c.ok());
    }
    // Leaves the flag set to 1 whatever it held before the test.
    theApp.m_bSkipValidation = 1;

    // A batch built with kBitmapCapacity holds exactly 100000 bytes. The overflow message quotes
    // that capacity, not 300.
    SettingBatch bitmap(SettingBatch::kBitmapCapacity);
    EXPECT_TRUE(bitmap.Raw(QByteArray(100000, '\x55')));
    EXPECT_FALSE(bitmap.Raw({0x00}));
    EXPECT_EQ(bitmap.failureText(false), QString("Setting data can not exceed 100000 bytes!"));
}

// Each text item has a byte limit: 255 for most, and 254 for AP params, whose trailing CR is
// counted in the same length byte.
TEST(SettingBatch, TextLengthLimit)
{
    const struct {
        const char* what;
        std::function<bool(SettingBatch&, const QString&)> append;
        int maxBytes;
    } cases[] = {
        {"manufacturer", [](SettingBatch& b, const QString& t) { return b.AddSettingManufacturer(t); }, 255},
        {"BT name ESC", [](SettingBatch& b, const QString& t) { return b.AddSettingBtName(t, 0, 1); }, 255},
        {"BT name AT", [](SettingBatch& b, const QString& t) { return b.AddSettingBtName(t, 0, 12); }, 255},
        {"WiFi IP", [](SettingBatch& b, const QString& t) { return b.AddSettingWifiIpMode(1, t); }, 255},
        {"e-paper", [](SettingBatch& b, const QString& t) { return b.AddSettingEpaper(0, 0, 0, t); }, 255},
        {"AP params", [](SettingBatch& b, const QString& t) { return b.AddSettingApParams(t); }, 254},
    };
    for (const auto& c : cases) {
        // A capacity of 1000 keeps the 300-byte limit from firing before the text limit does.
        SettingBatch fits(1000);
        EXPECT_TRUE(c.append(fits, TextOfBytes(c.maxBytes))) << c.what;
        SettingBatch tooLong(1000);
        // One byte over the limit fails with TextTooLong and leaves the batch empty.
        EXPECT_FALSE(c.append(tooLong, TextOfBytes(c.maxBytes + 1))) << c.what;
        EXPECT_EQ(tooLong.failure(), SettingBatch::Failure::TextTooLong) << c.what;
        EXPECT_EQ(tooLong.size(), 0) << c.what;
        // The message quotes the limit and the first 20 characters of the text, followed by "...".
        EXPECT_EQ(tooLong.failureText(false),
                  QString("Text length can not exceed %1 bytes: AAAAAAAAAAAAAAAAAAAA...").arg(c.maxBytes))
            << c.what;
    }
    // The length byte of a full-length item, and the limit counted in GBK bytes (two per hanzi).
    SettingBatch b(1000);
    // 255 one-byte characters give a length byte of 0xFF.
    EXPECT_TRUE(b.AddSettingModelName(TextOfBytes(255)));
    EXPECT_EQ(static_cast<unsigned char>(b.bytes()[2]), 0xFF);
    SettingBatch ap(1000);
    // 254 bytes of text plus CR also give 0xFF.
    EXPECT_TRUE(ap.AddSettingApParams(TextOfBytes(254)));
    EXPECT_EQ(static_cast<unsigned char>(ap.bytes()[2]), 0xFF);
    SettingBatch hanzi(1000);
    // The limit counts GBK bytes: 128 hanzi at two bytes each is 256, one over 255.
    EXPECT_FALSE(hanzi.AddSettingManufacturer(QString(128, QChar(0x6253)))); // 打 x 128 = 256 bytes
    EXPECT_TRUE(hanzi.failureText(false).startsWith("Text length can not exceed 255 bytes: "));
    EXPECT_TRUE(hanzi.failureText(true).startsWith(QString::fromUtf8("文本长度不能超过255字节：")));
}

// A character that has no GBK encoding fails the whole item and names the character in both
// messages.
TEST(SettingBatch, CharacterWithoutGbkFormFailsTheBuild)
{
    const QString emoji = QString::fromUtf8("😀");
    SettingBatch b;
    b.Raw({0x1B, 0x09});
    // The valid hanzi before the emoji are not written either, so the batch keeps only its 2-byte
    // prefix.
    EXPECT_FALSE(b.AddSettingModelName(QString::fromUtf8("打印机") + emoji + "X"));
    EXPECT_EQ(b.failure(), SettingBatch::Failure::NoGbkForm);
    EXPECT_EQ(Hex(b.bytes()), "1B 09");
    EXPECT_EQ(b.failureText(false), QString("Character \"%1\" can not be sent to the printer!").arg(emoji));
    EXPECT_EQ(b.failureText(true), QString::fromUtf8("字符“%1”无法发送到打印机！").arg(emoji));
    // The failure sticks, so a later valid item is refused and the size stays at 2.
    EXPECT_FALSE(b.AddSettingDensity(1));
    EXPECT_EQ(b.size(), 2);

    SettingBatch at;
    // In AT form an unencodable character reports NoGbkForm, not AtTextRefused.
    EXPECT_FALSE(at.AddSettingBtPassword(emoji, 0, 12));
    EXPECT_EQ(at.failure(), SettingBatch::Failure::NoGbkForm);
    EXPECT_EQ(at.size(), 0);
}

// Inputs the item's field cannot hold fail with ValueOutOfRange and leave a fresh batch empty.
// Volume accepts only 1 to 5, the serial baud index only 0 to 7, and the prompt tone refuses 0 and
// 7.
TEST(SettingBatch, ValuesTheItemCannotCarryFailTheBuild)
{
    const struct {
        const char* what;
        Append append;
    } cases[] = {
        {"baud 8", [](SettingBatch& b) { return b.AddSettingSerialParams(8, 0, 1, 1, 0); }},
        {"baud -1", [](SettingBatch& b) { return b.AddSettingSerialParams(-1, 0, 1, 1, 0); }},
        {"volume 0", [](SettingBatch& b) { return b.AddSettingVolume(0); }},
        {"volume 6", [](SettingBatch& b) { return b.AddSettingVolume(6); }},
        {"prompt tone 0", [](SettingBatch& b) { return b.AddSettingPromptTone(0); }},
        {"prompt tone 7", [](SettingBatch& b) { return b.AddSettingPromptTone(7); }},
        {"GS ( F NaN", [](SettingBatch& b) { return b.AddSettingGsParenF(std::nanf(""), 2); }},
        {"GS ( F huge", [](SettingBatch& b) { return b.AddSettingGsParenF(std::numeric_limits<float>::max(), 2); }},
        // Offsets whose units (mm x 5.68) leave 0-65535 are refused, not cut to their low 16 bits.
        {"GS ( F 20000 mm", [](SettingBatch& b) { return b.AddSettingGsParenF(20000.0f, 1); }},
        {"GS ( F 11538.1 mm (65536 units)", [](SettingBatch& b) { return b.AddSettingGsParenF(11538.1f, 2); }},
        {"GS ( F -1 mm", [](SettingBatch& b) { return b.AddSettingGsParenF(-1.0f, 2); }},
        {"cut offset huge", [](SettingBatch& b) { return b.AddSettingCutPositionOffset(QString(60, '9')); }},
        {"cut position 400 digits", [](SettingBatch& b) { return b.AddSettingCutPosition(QString(400, '9')); }},
        // Millimetre counts outside 0-65535 are refused as well.
        {"cut offset -40 mm", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("-40"); }},
        {"cut offset 8159 mm (65536 units)", [](SettingBatch& b) { return b.AddSettingCutPositionOffset("8159"); }},
        {"cut position -1 mm", [](SettingBatch& b) { return b.AddSettingCutPosition("-1"); }},
        {"cut position 8192 mm", [](SettingBatch& b) { return b.AddSettingCutPosition("8192"); }},
    };
    for (const auto& c : cases) {
        SettingBatch b;
        EXPECT_FALSE(c.append(b)) << c.what;
        EXPECT_EQ(b.failure(), SettingBatch::Failure::ValueOutOfRange) << c.what;
        EXPECT_EQ(b.size(), 0) << c.what;
    }
    SettingBatch b;
    // The return value is ignored. Only the message matters here, and it quotes the value 9 as
    // given.
    b.AddSettingVolume(9);
    EXPECT_EQ(b.failureText(false), QString("Setting value 9 is out of range!"));
    EXPECT_EQ(b.failureText(true), QString::fromUtf8("设置值9超出范围！"));
}

// Values one past a field's width are refused, not reduced to their low bytes. The largest and
// smallest values still fit exactly.
TEST(SettingBatch, NumbersTooWideForTheirFieldAreRefusedNotCut)
{
    // The edges still go out whole.
    ExpectItems({
        {"keep-alive 0", [](SettingBatch& b) { return b.AddSettingKeepAlive(0); }, "1B 29 00"},
        {"keep-alive 255", [](SettingBatch& b) { return b.AddSettingKeepAlive(255); }, "1B 29 FF"},
        {"self-test speed 65535", [](SettingBatch& b) { return b.AddSettingSelfTestSpeed(65535); }, "1B 75 FF FF"},
        {"cloud port 0", [](SettingBatch& b) { return b.AddSettingCloudServer(10, 0, 0, 2, 0); },
         "1B 31 0A 00 00 02 00 00"},
        {"cloud port 65535", [](SettingBatch& b) { return b.AddSettingCloudServer(10, 0, 0, 2, 65535); },
         "1B 31 0A 00 00 02 FF FF"},
    });

    // The detail is the value as passed by the caller, which the Chinese message must quote.
    const struct {
        const char* what;
        Append append;
        const char* detail; // the value the operator is told about
    } cases[] = {
        {"keep-alive 256", [](SettingBatch& b) { return b.AddSettingKeepAlive(256); }, "256"},
        {"keep-alive 300", [](SettingBatch& b) { return b.AddSettingKeepAlive(300, 0, 6); }, "300"},
        {"keep-alive -1", [](SettingBatch& b) { return b.AddSettingKeepAlive(-1); }, "-1"},
        {"self-test speed 65536", [](SettingBatch& b) { return b.AddSettingSelfTestSpeed(65536); }, "65536"},
        {"self-test speed 70000", [](SettingBatch& b) { return b.AddSettingSelfTestSpeed(70000, 0, 6); }, "70000"},
        {"self-test speed -1", [](SettingBatch& b) { return b.AddSettingSelfTestSpeed(-1); }, "-1"},
        {"cloud port 65536", [](SettingBatch& b) { return b.AddSettingCloudServer(10, 0, 0, 2, 65536); }, "65536"},
        {"cloud port -1", [](SettingBatch& b) { return b.AddSettingCloudServer(10, 0, 0, 2, -1); }, "-1"},
    };
    // The batch knows nothing of the bypass flag: the refusal holds either way.
    const int savedFlag = theApp.m_bSkipValidation.load();
    for (int flag : {0, 1}) {
        theApp.m_bSkipValidation = flag;
        for (const auto& c : cases) {
            // The trace names the case and the flag on every failure inside the loop.
            SCOPED_TRACE(std::string(c.what) + (flag ? ", bypass on" : ", bypass off"));
            SettingBatch b;
            // A prefix of two bytes is added first, so the test can show the refused item adds
            // nothing after it.
            ASSERT_TRUE(b.Raw({0x1B, 0x09}));
            EXPECT_FALSE(c.append(b));
            EXPECT_EQ(b.failure(), SettingBatch::Failure::ValueOutOfRange);
            EXPECT_EQ(b.failureText(true), QString::fromUtf8("设置值%1超出范围！").arg(c.detail));
            EXPECT_EQ(Hex(b.bytes()), "1B 09"); // nothing of the item, and nothing after it
            // A later raw append must also fail, showing the failure sticks after a refusal.
            EXPECT_FALSE(b.Raw({0x1B, 0x15}));
        }
    }
    theApp.m_bSkipValidation = savedFlag;
}

// Every appender of GS ( F, fed what makes the counts 0, 65535, -1, 65536 and 70000: the edges go
// out whole; the others fail the build with the operator's value in the text, nothing of the item
// in the batch and nothing after it (so nothing is ever opened or sent for it), whatever the
// bypass flag says.
TEST(SettingBatch, EveryGsParenFAppenderRefusesACountItsFieldCannotHold)
{
    using AppendInput = std::function<bool(SettingBatch&, const QString&)>;
    // For each GS ( F appender, the five inputs are chosen to give counts of 0, 65535, -1, 65536
    // and 70000 in that order.
    const struct {
        const char* what;
        AppendInput append;
        // The function byte that follows "1D 28 46 04 00" in the output.
        const char* function; // the a byte
        const char* inputs[5]; // counts 0, 65535, -1, 65536, 70000
    } appenders[] = {
        {"print start position (dots)",
         [](SettingBatch& b, const QString& in) { return b.AddSettingPrintStartPosition(in); },
         "01",
         {"0", "65535", "-1", "65536", "70000"}},
        {"mark offset (dots)", [](SettingBatch& b, const QString& in) { return b.AddSettingMarkOffset(in.toInt()); },
         "02",
         {"0", "65535", "-1", "65536", "70000"}},
        {"cut position (mm x 8)", [](SettingBatch& b, const QString& in) { return b.AddSettingCutPosition(in); },
         "02",
         {"0", "8191.875", "-0.125", "8192", "8750"}},
        {"cut position offset (mm x 8 + 264)",
         [](SettingBatch& b, const QString& in) { return b.AddSettingCutPositionOffset(in); },
         "02",
         {"-33", "8158.875", "-33.125", "8159", "8717"}},
        {"GS ( F (mm x 5.68)", [](SettingBatch& b, const QString& in) { return b.AddSettingGsParenF(in.toFloat(), 1); },
         "01",
         {"0", "11538", "-0.2", "11538.1", "12324"}},
    };
    const int savedFlag = theApp.m_bSkipValidation.load();
    // Each appender is checked with the bypass flag set and again with it clear. The results must
    // match.
    for (int flag : {1, 0}) {
        theApp.m_bSkipValidation = flag;
        for (const auto& appender : appenders) {
            SCOPED_TRACE(std::string(appender.what) + (flag ? ", bypass on" : ", bypass off"));
            // The expected head: command, length 04 00, the function byte, then 00. The two count
            // bytes follow it.
            const std::string head = std::string("1D 28 46 04 00 ") + appender.function + " 00 ";
            const std::string zero = head + "00 00", max = head + "FF FF";
            // The inner lambdas capture appender and the strings by reference. This holds only
            // because ExpectItems runs them at once, within this loop iteration.
            ExpectItems({
                {"count 0", [&](SettingBatch& b) { return appender.append(b, appender.inputs[0]); }, zero.c_str()},
                {"count 65535", [&](SettingBatch& b) { return appender.append(b, appender.inputs[1]); }, max.c_str()},
            });
            // Inputs 2 to 4 give counts -1, 65536 and 70000. Each must be refused with the input
            // text quoted, leaving the prefix alone and sticking for the next append.
            for (int i = 2; i < 5; ++i) {
                const QString input = QString::fromLatin1(appender.inputs[i]);
                SCOPED_TRACE(input.toStdString());
                SettingBatch b;
                ASSERT_TRUE(b.Raw({0x1B, 0x09}));
                EXPECT_FALSE(appender.append(b, input));
                EXPECT_EQ(b.failure(), SettingBatch::Failure::ValueOutOfRange);
                EXPECT_EQ(b.failureText(true), QString::fromUtf8("设置值%1超出范围！").arg(input));
                EXPECT_EQ(Hex(b.bytes()), "1B 09");
                EXPECT_FALSE(b.Raw({0x1B, 0x15}));
            }
        }
    }
    theApp.m_bSkipValidation = savedFlag;
}

// Before anything fails, failureText is empty. After several failures, only the first one's kind
// and text remain.
TEST(SettingBatch, FirstFailureIsKept)
{
    SettingBatch b;
    EXPECT_TRUE(b.failureText(false).isEmpty());
    EXPECT_FALSE(b.AddSettingBtName("a\"", 0, 12));
    // An RF address failure and an overflow come later, but neither replaces the first failure.
    EXPECT_FALSE(b.AddSettingRfAddress("1"));
    EXPECT_FALSE(b.Raw(QByteArray(400, '\0')));
    EXPECT_EQ(b.failure(), SettingBatch::Failure::AtTextRefused);
    EXPECT_EQ(b.failureText(true), QString::fromUtf8("蓝牙参数不能包含引号、换行符或控制字符！"));
    EXPECT_EQ(b.failureText(false),
              QString("Bluetooth parameter can not contain quotes, line breaks or control characters!"));
    // The refused AT command wrote nothing, and nothing after it did either.
    EXPECT_EQ(b.size(), 0);
}

// Pauses add up as a total wait and put no bytes into the batch. The bytes stay in the order they
// were appended.
TEST(SettingBatch, PausesAddUpAndWriteNothing)
{
    SettingBatch b;
    EXPECT_EQ(b.pauseMs(), 0);
    b.Raw({0x1B, 0x09});
    EXPECT_TRUE(b.AddPause(3000));
    EXPECT_TRUE(b.AddPause(500));
    // A negative pause is accepted but adds nothing, which is why the total is 3000 + 500 = 3500.
    EXPECT_TRUE(b.AddPause(-20)); // no negative wait
    b.Raw({0x1B, 0x15});
    EXPECT_EQ(b.pauseMs(), 3500);
    EXPECT_EQ(b.bytes(), QByteArrayLiteral("\x1B\x09\x1B\x15"));

    // A failed build adds no pause either.
    SettingBatch failed;
    // Volume 0 is refused, which fails the build before the pause is asked for.
    failed.AddSettingVolume(0);
    // On a failed batch AddPause returns false and the total wait stays 0.
    EXPECT_FALSE(failed.AddPause(100));
    EXPECT_EQ(failed.pauseMs(), 0);
}
