/*
 * Builds a printer setting job, or a bare command, as bytes in one buffer that never grows past
 * its capacity. Each public appender encodes its item through a few private helpers (Byte, Word,
 * GsParenF, TextItem, PaperList, NetworkParams), and every appended byte goes through Put, the one
 * place that checks the room left and the sticky failure. Text is converted to GBK by Gbk under a
 * byte limit. Bluetooth AT texts must also pass IsPlainScriptText. Numbers typed as text go
 * through the parsers' leading-decimal readers. Fail records only the first refusal, so ok(),
 * failure() and failureText() describe the item that broke the build.
 */
#include "comm/SettingBatch.h"

#include "comm/ScriptText.h"

#include "parsers/DecimalText.h"
#include "parsers/HexText.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t GS = 0x1D;

// Keeps the low eight bits of any value, negatives in two's complement: Low(300) is 0x2C and
// Low(-1) is 0xFF.
uint8_t Low(long long v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

QByteArray Bytes(std::initializer_list<uint8_t> bytes)
{
    // Keeps the bytes in the order given: Bytes({ESC, 0x20, 3}) gives 1B 20 03.
    QByteArray out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (uint8_t b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

// A paper-list combo index: 0F for "Not Set" (index below 1), else the index - 1.
uint8_t PaperIndex(int x)
{
    // Example: index 3 becomes 02, while index 0 or any negative index becomes 0F.
    return x < 1 ? 0x0F : Low(x - 1);
}

// Keeps a message box readable when the offending text is long.
QString Elided(const QString& text)
{
    constexpr int kShown = 20;
    // A 25-character text is shown as its first 20 characters followed by "..."; a text of 20 or
    // fewer characters is shown whole.
    return text.size() > kShown ? text.left(kShown) + "..." : text;
}

// A text-derived number that does not fit the int the item is computed in.
bool FitsInt(double v)
{
    // The bounds lie one past INT_MIN and INT_MAX, so a value that truncates into int range
    // passes: 2147483647.9 truncates to INT_MAX. Infinities and NaN fail the isfinite test.
    return std::isfinite(v) && v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0;
}

} // namespace

// A negative capacity becomes 0, and then every non-empty item fails with Overflow.
SettingBatch::SettingBatch(int capacity) : m_capacity(std::max(0, capacity))
{
    m_batch.reserve(m_capacity);
}

QString SettingBatch::failureText() const
{
    return failureText(platform::IsChineseUi());
}

QString SettingBatch::failureText(bool chinese) const
{
    switch (m_failure) {
    case Failure::None:
        return {};
    case Failure::Overflow:
        // Overflow reports the batch's capacity, not the size of the item. TextTooLong fills in
        // the limit first and the text second.
        return platform::LoadStringId(sid::SettingDataTooLong, chinese).arg(m_capacity);
    case Failure::TextTooLong:
        return platform::LoadStringId(sid::TextTooLong, chinese).arg(m_failureLimit).arg(m_failureDetail);
    case Failure::NoGbkForm:
        return platform::LoadStringId(sid::CharacterWithoutGbk, chinese).arg(m_failureDetail);
    case Failure::AtTextRefused:
        return platform::LoadStringId(sid::BtParamNotPlain, chinese);
    case Failure::ValueOutOfRange:
        return platform::LoadStringId(sid::SettingValueOutOfRange, chinese).arg(m_failureDetail);
    case Failure::RfAddress:
        return platform::LoadStringId(sid::RfAddressInvalid, chinese);
    }
    // Reached only for a Failure value outside the enumerators, since every named one returns
    // inside the switch.
    return {};
}

bool SettingBatch::Fail(Failure why, const QString& detail)
{
    // Only the first failure and its detail are kept, so the message names the item that broke the
    // build and not a later one refused because the build had already failed. It returns false so
    // callers can write return Fail(...).
    if (m_failure == Failure::None) {
        m_failure = why;
        m_failureDetail = detail;
    }
    return false;
}

// Every item goes in whole or not at all, and never past the capacity.
bool SettingBatch::Put(const QByteArray& item)
{
    // Once the build has failed, nothing more is appended after the failing item.
    if (!ok())
        return false;
    // Compares against the room left rather than computing size plus item, so no sum can overflow.
    // With capacity 300 and 298 bytes held, a three-byte item fails and a two-byte one fits
    // exactly. An empty item always fits.
    if (item.size() > m_capacity - m_batch.size())
        return Fail(Failure::Overflow);
    m_batch.append(item);
    return true;
}

bool SettingBatch::Raw(std::initializer_list<uint8_t> bytes)
{
    return Put(Bytes(bytes));
}

bool SettingBatch::Raw(const QByteArray& bytes)
{
    return Put(bytes);
}

bool SettingBatch::AddPause(int ms)
{
    if (!ok())
        return false;
    // A negative pause adds nothing, and pauses accumulate: AddPause(100) then AddPause(50) gives
    // pauseMs() 150.
    m_pauseMs += std::max(0, ms);
    return true;
}

bool SettingBatch::Byte(uint8_t code, int n)
{
    // Three bytes, 1B code n, keeping only the low byte of n: 300 goes out as 2C.
    return Put(Bytes({ESC, code, Low(n)}));
}

bool SettingBatch::Word(std::initializer_list<uint8_t> prefix, int value)
{
    QByteArray item = Bytes(prefix);
    // High byte first: 640 gives 02 80 and 0xFFFF gives FF FF. No range check is made here, so
    // AddSettingSelfTestSpeed checks its own value before calling.
    item.append(static_cast<char>(Low(value / 256)));
    item.append(static_cast<char>(Low(value)));
    return Put(item);
}

// Every GS ( F item goes through here: a count its 16-bit field cannot hold fails the build, never
// cut to its low 16 bits.
bool SettingBatch::GsParenF(int a, long long n, const QString& shown)
{
    // The detail is the caller's text when one is given, so the operator sees what they typed
    // rather than the computed count.
    if (n < 0 || n > 0xFFFF)
        return Fail(Failure::ValueOutOfRange, shown.isEmpty() ? QString::number(n) : shown);
    // Low byte first, unlike Word: a count of 300 ends the nine-byte item with 2C 01.
    return Put(Bytes({GS, 0x28, 0x46, 0x04, 0x00, Low(a), 0x00, Low(n), Low(n / 256)}));
}

bool SettingBatch::Gbk(const QString& text, QByteArray& out, int maxBytes)
{
    if (!ok())
        return false;
    // ToGbk yields nothing when any character lacks a GBK form. The detail is then that first
    // character, or the elided whole text if no single character is named.
    const auto gbk = platform::ToGbk(text);
    if (!gbk) {
        const QString bad = platform::FirstCharWithoutGbk(text);
        return Fail(Failure::NoGbkForm, bad.isEmpty() ? Elided(text) : bad);
    }
    // The limit counts GBK bytes, not characters: a Chinese character takes two bytes, so 128 of
    // them (256 bytes) already exceed the default 255.
    if (gbk->size() > maxBytes) {
        Fail(Failure::TextTooLong, Elided(text));
        // Because ok() held on entry, this Fail records the failure. The limit is stored only when
        // TextTooLong is the recorded failure, so failureText pairs the limit with this text.
        if (m_failure == Failure::TextTooLong)
            m_failureLimit = maxBytes;
        return false;
    }
    out = *gbk;
    return true;
}

bool SettingBatch::TextItem(uint8_t code, const QString& text)
{
    QByteArray gbk;
    if (!Gbk(text, gbk))
        return false;
    // The length byte is the GBK length, at most 255 after Gbk's check, so Low never cuts it.
    QByteArray item = Bytes({ESC, code, Low(gbk.size())});
    item.append(gbk);
    return Put(item);
}

// The text lands between "=" and CR LF of an AT command: a quote or a line break would end or
// split the command, so such texts are refused rather than sent.
bool SettingBatch::AtText(const char* command, const QString& text)
{
    if (!ok())
        return false;
    // The check runs on the QString before the GBK conversion. A refused text leaves the buffer
    // unchanged and fails as AtTextRefused, not NoGbkForm.
    if (!IsPlainScriptText(text))
        return Fail(Failure::AtTextRefused);
    QByteArray gbk;
    if (!Gbk(text, gbk))
        return false;
    // The command is plain ASCII with no length byte: AT+NAME= with text P1 gives AT+NAME=P1
    // followed by CR LF.
    QByteArray item(command);
    item.append(gbk);
    item.append("\r\n");
    if (!Put(item))
        return false;
    // lastAtText is set only once the item is in the buffer, and it holds the original text rather
    // than its GBK bytes.
    m_reply = QString::fromLatin1(command) + text + QStringLiteral("\r\n");
    return true;
}

bool SettingBatch::PaperList(uint8_t code, std::initializer_list<int> values)
{
    // ESC and the code, then one byte per combo index in argument order, with no count byte: {1,
    // 0, 4} gives 1B code 00 0F 03.
    QByteArray item = Bytes({ESC, code});
    for (int v : values)
        item.append(static_cast<char>(PaperIndex(v)));
    return Put(item);
}

int SettingBatch::DecimalValue(const QString& text)
{
    // toStdString gives UTF-8, and the result is whatever leading integer parsers::LeadingDecimal
    // reads from it.
    return parsers::LeadingDecimal(text.toStdString());
}

double SettingBatch::DecimalNumber(const QString& text)
{
    return parsers::LeadingDecimalFraction(text.toStdString());
}

// --- Single-byte items -----------------------------------------------------------------------

bool SettingBatch::AddSettingBlackMarkPosition(int n, int, int) { return Byte(0x17, n); }
// Each of these is 1B, its code and the value's low byte; the reserved and modelType arguments are
// not read.
bool SettingBatch::AddSettingCommandSet(int n, int, int) { return Byte(0x18, n); }
bool SettingBatch::AddSettingBidiAdjust(int n, int, int) { return Byte(0x1A, n); }
bool SettingBatch::AddSettingPrintSpeed(int n, int, int) { return Byte(0x1E, n); }
// The same 1B 1E item as AddSettingPrintSpeed, with a one-argument signature;
// AddSettingPaperWidthMode likewise shares 1B 20 with AddSettingPrintWidth.
bool SettingBatch::AddSettingPrintSpeed1(int n) { return Byte(0x1E, n); }
bool SettingBatch::AddSettingBuzzer(int n, int, int) { return Byte(0x1F, n); }
bool SettingBatch::AddSettingPrintWidth(int n, int, int) { return Byte(0x20, n); }
bool SettingBatch::AddSettingPaperWidthMode(int n) { return Byte(0x20, n); }
bool SettingBatch::AddSettingBlackMark(int n, int, int) { return Byte(0x22, n); }
bool SettingBatch::AddSettingAutoPowerOff(int n, int, int) { return Byte(0x26, n); }
bool SettingBatch::AddSettingPaperSensitivity(int n, int, int) { return Byte(0x28, n); }
bool SettingBatch::AddSettingKeepAlive(int n, int, int)
{
    // One byte: a value it cannot hold is refused rather than cut to its low bits.
    if (n < 0 || n > 0xFF)
        return Fail(Failure::ValueOutOfRange, QString::number(n));
    return Byte(0x29, n);
}
bool SettingBatch::AddSettingReprintAfterPaperOut(int n, int, int) { return Byte(0x2A, n); }
bool SettingBatch::AddSettingCrCommand(int n, int, int) { return Byte(0x2B, n); }
bool SettingBatch::AddSettingAutoFeedParamA(int n, int, int) { return Byte(0x2D, n); }
bool SettingBatch::AddSettingAutoFeedParamB(int n, int, int) { return Byte(0x2E, n); }
bool SettingBatch::AddSettingFixHMagnification(int n, int, int) { return Byte(0x2F, n); }
bool SettingBatch::AddSettingFixVMagnification(int n, int, int) { return Byte(0x30, n); }
bool SettingBatch::AddSettingFixPrintDirection(int n, int, int) { return Byte(0x32, n); }
bool SettingBatch::AddSettingPilotLamp(int n, int, int) { return Byte(0x33, n); }
bool SettingBatch::AddSettingTestPaper(int n, int, int) { return Byte(0x34, n); }
bool SettingBatch::AddSettingPaperNearEnd(int n, int, int) { return Byte(0x35, n); }
bool SettingBatch::AddSettingPowerLevel(int n, int, int) { return Byte(0x36, n); }
bool SettingBatch::AddSettingAutoFeed(int n, int, int) { return Byte(0x38, n); }
bool SettingBatch::AddSettingCharColumns(int n, int, int) { return Byte(0x39, n); }
bool SettingBatch::AddSettingUsbMode(int n, int, int) { return Byte(0x3A, n); }
bool SettingBatch::AddSettingBlackMarkSensitivity(int n, int, int) { return Byte(0x3D, n); }
bool SettingBatch::AddSettingBtModule(int n, int, int) { return Byte(0x3E, n); }
bool SettingBatch::AddSettingPrintMode(int n, int, int) { return Byte(0x3F, n); }
bool SettingBatch::AddSettingReceiptDetect(int n, int, int) { return Byte(0x54, n); }
bool SettingBatch::AddSettingUniBiPrint(int n, int, int) { return Byte(0x55, n); }
bool SettingBatch::AddSettingTakePaperSensitivity(int n, int, int) { return Byte(0x57, n); }
bool SettingBatch::AddSettingPaperNearEndSensitivity(int n, int, int) { return Byte(0x58, n); }
bool SettingBatch::AddSettingPrintDirection(int n, int, int) { return Byte(0x63, n); }
bool SettingBatch::AddSettingDhcp(int n, int, int) { return Byte(0x64, n); }
bool SettingBatch::AddSettingVoice(int n) { return Byte(0x6F, n); }
bool SettingBatch::AddSettingGapSearchAtPowerOn(int n) { return Byte(0x70, n); }
bool SettingBatch::AddSettingAutoCalibrate(int n) { return Byte(0x71, n); }
bool SettingBatch::AddSettingHeadModel(int n, int, int) { return Byte(0x72, n); }
bool SettingBatch::AddSettingBlackMarkSide(int n, int, int) { return Byte(0x73, n); }
bool SettingBatch::AddSettingCodePage(int n, int, int) { return Byte(0x74, n); }
bool SettingBatch::AddSettingPrintKeyCopies(int n, int, int) { return Byte(0x7F, n); }
bool SettingBatch::AddSettingLabelSensitivity(int n, int, int) { return Byte(0x80, n); }
bool SettingBatch::AddSettingZeroWasteFirstTicket(int n, int, int) { return Byte(0x90, n); }
bool SettingBatch::AddSettingCpclCompat(int n, int, int) { return Byte(0x91, n); }
bool SettingBatch::AddSettingWorkMode(int n, int, int) { return Byte(0xA0, n); }
bool SettingBatch::AddSettingOffsetStep(int n, int, int) { return Byte(0xA1, n); }
bool SettingBatch::AddSettingDensity(int n, int, int) { return Byte(0xFD, n); }
// This item starts with FS rather than ESC, so it cannot go through Byte.
bool SettingBatch::AddSettingLcdBacklight(int n, int, int) { return Put(Bytes({FS, 0xBC, Low(n)})); }

// --- Single-byte items with a value rule --------------------------------------------------------

// These combos have no "Not Set" item of their own meaning: the page passes the index itself.
bool SettingBatch::AddSettingKeyFunction(int n, int, int) { return Byte(0x7E, n - 1); }
// As above, index 1 goes out as 00, and index 0 becomes FF through Low(-1).
bool SettingBatch::AddSettingCoverOpenAlarm(int n, int, int) { return Byte(0x7D, n - 1); }
bool SettingBatch::AddSettingAfterPrintAction(int n, int, int) { return Byte(0x7C, n - 1); }
bool SettingBatch::AddSettingBootLcdText(int n, int, int) { return Byte(0x5F, n - 1); }
// Only a positive index is decremented: 3 gives 02, 0 stays 00 and -1 goes out as FF.
bool SettingBatch::AddSettingLabelWidth(int n, int, int) { return Byte(0x4C, n > 0 ? n - 1 : n); }
// Only the low byte of the parsed number is sent: the text "300" gives 2C.
bool SettingBatch::AddSettingMarkWidth(const QString& text, int, int) { return Byte(0x75, DecimalValue(text)); }
bool SettingBatch::AddSettingStartPosition(const QString& text, int, int) { return Byte(0x4F, DecimalValue(text)); }

bool SettingBatch::AddSettingCutterMechanism(int cutter, int mechanism, int, int)
{
    // The cutter goes in the high nibble and the mechanism in the low one: cutter 2 and mechanism
    // 3 give 0x23. A value outside 1-3 contributes 0.
    const int c = (cutter >= 1 && cutter <= 3) ? cutter * 0x10 : 0;
    const int m = (mechanism >= 1 && mechanism <= 3) ? mechanism : 0;
    return Byte(0x19, c | m);
}

bool SettingBatch::AddSettingSerialParams(int baud, int parity, int dataBits, int flow, int errorMode, int, int)
{
    // The baud index has three bits; a wider one would set the flow and data-bit flags instead.
    if (baud < 0 || baud > 7)
        return Fail(Failure::ValueOutOfRange, QString::number(baud));
    // Bit 3 is flow, bit 4 data bits, bit 5 or 6 parity (parity 2 sets neither), bit 7 error mode.
    // Baud 5, flow 1, dataBits 1, parity 1 and errorMode 0 give 05|08|10|40 = 5D.
    int f = baud;
    if (flow == 1)
        f |= 0x08;
    if (dataBits == 1)
        f |= 0x10;
    if (parity == 0)
        f |= 0x20;
    else if (parity == 1)
        f |= 0x40;
    if (errorMode == 1)
        f |= 0x80;
    return Byte(0x23, f);
}

bool SettingBatch::AddSettingPaperWidth(int choice, int, int)
{
    static const int kDots[] = {240, 352, 464, 640};
    // Choices 1-4 give dot counts: choice 3 is 464, sent as 01 D0. Any other choice sends FF FF.
    const int dots = (choice >= 1 && choice <= 4) ? kDots[choice - 1] : 0xFFFF;
    return Word({ESC, 0x5D}, dots);
}

bool SettingBatch::AddSettingVolume(int level)
{
    // Level 3 sends 08. A level outside 1-5 fails before the table is read.
    static const uint8_t kVolume[] = {0x00, 0x04, 0x08, 0x0C, 0x0F};
    if (level < 1 || level > 5)
        return Fail(Failure::ValueOutOfRange, QString::number(level));
    return Byte(0x6B, kVolume[level - 1]);
}

bool SettingBatch::AddSettingPromptTone(int choice, int, int)
{
    if (choice < 1 || choice > 6)
        return Fail(Failure::ValueOutOfRange, QString::number(choice));
    // Choices run prompt by prompt, two tones each: choice 1 gives 00 00, choice 4 gives 01 01 and
    // choice 6 gives 02 01.
    const int w = (choice - 1) / 2; // the prompt
    const int t = (choice - 1) % 2; // its tone
    return Put(Bytes({ESC, 0x5E, Low(w), Low(t)}));
}

bool SettingBatch::AddSettingChineseMode(int n, int, int)
{
    // Any n other than 0 sends 1C 2E.
    return Put(n == 0 ? Bytes({FS, 0x26}) : Bytes({FS, 0x2E}));
}

// --- 16-bit items ----------------------------------------------------------------------------

bool SettingBatch::AddSettingSelfTestSpeed(int n, int, int)
{
    if (n < 0 || n > 0xFFFF)
        return Fail(Failure::ValueOutOfRange, QString::number(n));
    // Word checks no range, so the range is checked here first.
    return Word({ESC, 0x75}, n);
}
bool SettingBatch::AddSettingLabelGap(const QString& text, int, int)
{
    // The parsed number goes out high byte first with no range check: the text "300" gives 1B 68
    // 00 01 2C.
    return Word({ESC, 0x68, 0x00}, DecimalValue(text));
}
bool SettingBatch::AddSettingLabelPaperWidth(const QString& text, int, int)
{
    return Word({ESC, 0x68, 0x01}, DecimalValue(text));
}
bool SettingBatch::AddSettingLabelPaperHeight(const QString& text, int, int)
{
    return Word({ESC, 0x68, 0x02}, DecimalValue(text));
}
bool SettingBatch::AddSettingDetectLength(const QString& text, int, int)
{
    return Word({ESC, 0x6A}, DecimalValue(text));
}

bool SettingBatch::AddSettingReferencePoint(const QString& textX, const QString& textY, int, int)
{
    const int x = DecimalValue(textX);
    const int y = DecimalValue(textY);
    // Two values, each high byte first: x 400 and y 10 give 01 90 00 0A.
    return Put(Bytes({ESC, 0x69, Low(x / 256), Low(x), Low(y / 256), Low(y)}));
}

bool SettingBatch::AddSettingPrintStartPosition(const QString& text, int, int)
{
    // If the count is out of range, the operator sees the elided text, not the parsed count.
    return GsParenF(1, DecimalValue(text), Elided(text));
}

// Millimetres in eighths of a millimetre (8 dots per mm), computed as the printer's tools always
// did: the text's number in single precision, the product in double, truncated.
bool SettingBatch::MillimetreItem(const QString& textMm, double offset)
{
    const double mm = DecimalNumber(textMm);
    // "2.5" gives 20, sent as 14 00; the offset form gives 284, sent as 1C 01. A number beyond
    // float range skips the cast and stays huge, and NaN fails the FLT_MAX test as well; both then
    // fail FitsInt.
    const double n = std::fabs(mm) <= FLT_MAX ? static_cast<double>(static_cast<float>(mm)) * 8.0 + offset : mm;
    // Passing here keeps n within int range, so the truncation to long long has a value to hold;
    // GsParenF then narrows the range to 0-65535.
    if (!FitsInt(n))
        return Fail(Failure::ValueOutOfRange, Elided(textMm));
    return GsParenF(2, static_cast<long long>(std::trunc(n)), Elided(textMm));
}

bool SettingBatch::AddSettingCutPosition(const QString& textMm, int, int) { return MillimetreItem(textMm, 0.0); }
bool SettingBatch::AddSettingCutPositionOffset(const QString& textMm, int, int)
{
    return MillimetreItem(textMm, 264.0);
}

// A negative n fails in GsParenF rather than wrapping around.
bool SettingBatch::AddSettingMarkOffset(int n, int, int) { return GsParenF(2, n); }

bool SettingBatch::AddSettingGsParenF(float mm, int a, int)
{
    // The offset goes out as a count of printer units; a negative offset is refused even where its
    // count would truncate to 0.
    const double n = static_cast<double>(mm) * 5.68;
    if (!FitsInt(n) || n < 0.0)
        return Fail(Failure::ValueOutOfRange, QString::number(mm));
    return GsParenF(a, static_cast<long long>(std::trunc(n)), QString::number(mm));
}

// --- Text items --------------------------------------------------------------------------------

bool SettingBatch::AddSettingManufacturer(const QString& text, int, int) { return TextItem(0x1B, text); }
bool SettingBatch::AddSettingModelName(const QString& text, int, int) { return TextItem(0x1C, text); }
bool SettingBatch::AddSettingSerialNumber(const QString& text, int, int) { return TextItem(0x1D, text); }
// Three signatures for the same 1B 1D item.
bool SettingBatch::AddSettingSerialNumber1(const QString& text) { return TextItem(0x1D, text); }
bool SettingBatch::AddSettingSerialNumber2(const QString& text, int) { return TextItem(0x1D, text); }
bool SettingBatch::AddSettingFactoryDate(const QString& text, int, int) { return TextItem(0x3C, text); }
bool SettingBatch::AddSettingAssetNumber(const QString& text, int, int) { return TextItem(0x2E, text); }
bool SettingBatch::AddSettingWifiEsc44(const QString& text, int, int) { return TextItem(0x44, text); }
bool SettingBatch::AddSettingWifiEsc45(const QString& text, int, int) { return TextItem(0x45, text); }

bool SettingBatch::AddSettingWifiEsc44Utf8(const QString& text)
{
    if (!ok())
        return false;
    // Counts UTF-8 bytes with no GBK step: 100 Chinese characters take 300 bytes and fail.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kMaxTextBytes)
        return Fail(Failure::TextTooLong, Elided(text)); // the limit shown is the length byte's
    QByteArray item = Bytes({ESC, 0x44, Low(utf8.size())});
    item.append(utf8);
    return Put(item);
}

bool SettingBatch::AddSettingApParams(const QString& text, int, int)
{
    // The length byte counts the closing CR too, so the text itself has one byte less.
    QByteArray gbk;
    // With 254 GBK bytes the length byte is 255. A longer text fails as TextTooLong, reporting the
    // limit 254.
    if (!Gbk(text, gbk, kMaxTextBytes - 1))
        return false;
    QByteArray item = Bytes({ESC, 0x45, Low(gbk.size() + 1)});
    item.append(gbk);
    item.append('\r');
    return Put(item);
}

// --- Bluetooth ---------------------------------------------------------------------------------

namespace {
constexpr int kAtModelType = 12; // its Bluetooth module takes AT commands
}

bool SettingBatch::AddSettingBtPassword(const QString& text, int, int modelType)
{
    // Model type 12 sends an ASCII AT line whose text is checked for quotes and control
    // characters. Every other type sends the length-prefixed ESC item.
    return modelType == kAtModelType ? AtText("AT+PASSWORD=", text) : TextItem(0x10, text);
}

bool SettingBatch::AddSettingBtName(const QString& text, int, int modelType)
{
    return modelType == kAtModelType ? AtText("AT+NAME=", text) : TextItem(0x13, text);
}

bool SettingBatch::AddSettingBtClass(const QString& text, int, int modelType)
{
    return modelType == kAtModelType ? AtText("AT+CLASS=", text) : TextItem(0x14, text);
}

bool SettingBatch::AddSettingBtRole(int n, int, int modelType)
{
    // For model type 12 the number becomes decimal text: role 1 gives AT+ROLE=1 followed by CR LF.
    // Other types get its low byte.
    return modelType == kAtModelType ? AtText("AT+ROLE=", QString::number(n)) : Byte(0x11, n);
}

bool SettingBatch::AddSettingBtAuth(int n, int, int modelType)
{
    return modelType == kAtModelType ? AtText("AT+AUTH=", QString::number(n)) : Byte(0x27, n);
}

// --- Language and font -------------------------------------------------------------------------

bool SettingBatch::AddSettingLanguage(int n, int, int modelType)
{
    // Types other than 7 and 12 take the index as one byte. For those two, 0 sends 1C 2E, while 1
    // and 2 send 1C 26 followed by ESC ! with D2 or D4.
    if (modelType != 7 && modelType != 12)
        return Byte(0x16, n);
    switch (n) {
    case 0:
        return Put(Bytes({FS, 0x2E}));
    case 1:
        return Put(Bytes({FS, 0x26, ESC, 0x21, 0xD2}));
    case 2:
        return Put(Bytes({FS, 0x26, ESC, 0x21, 0xD4}));
    default:
        // Returns true without appending, or false if the build had already failed, so the sticky
        // failure still shows.
        return ok(); // these models have no further language: nothing to send
    }
}

bool SettingBatch::AddSettingFont(const QString& text, int, int modelType)
{
    struct Font {
        const char* name;
        int n;
    };
    static const Font kBasic[] = {{"12×24", 0}, {"24×24", 0}, {"9×17", 1}, {"16×24", 2}, {"6×12", 3}, {"12×12", 3},
                                  {"8×16", 4},  {"16×16", 4}, {"7×9", 5},  {"9×9", 6},   {"9×24", 7}};
    static const Font kType17[] = {{"12×12", 1}};
    static const Font kYahei[] = {{"12×24", 0}, {"9×17", 1}, {"8×16", 4}, {"16×32（雅黑）", 7}, {"12×24（雅黑）", 8}};
    static const Font kType26[] = {{"12x24", 0}, {"8x16", 2}};
    static const Font kOther[] = {{"8×16", 1}, {"16×16", 1}, {"9×17", 1}, {"7×9", 1}, {"9×24", 1}};

    // Compares the whole text to each name in table order and returns the first match's number; a
    // text that matches no name gives 0. Every table uses the multiplication sign except kType26,
    // which uses the letter x, so a text matches only the table written with the same character.
    auto lookup = [&text](const auto& table) {
        for (const Font& f : table) {
            if (text == QString::fromUtf8(f.name))
                return f.n;
        }
        return 0;
    };
    int n = 0;
    // Types 0, 13, 16 and 22 share one table, and 20 and 24 another. Every unlisted type falls to
    // kOther, where each listed font maps to 1 and any other text to 0.
    switch (modelType) {
    case 0:
    case 13:
    case 16:
    case 22:
        n = lookup(kBasic);
        break;
    case 17:
        n = lookup(kType17);
        break;
    case 20:
    case 24:
        n = lookup(kYahei);
        break;
    case 26:
        n = lookup(kType26);
        break;
    default:
        n = lookup(kOther);
        break;
    }
    return Byte(0x21, n);
}

// --- Paper lists -------------------------------------------------------------------------------

namespace {
constexpr int kShortListModelType = 20; // its printers know fewer paper types
}

// Each argument is a combo index mapped by PaperIndex.
bool SettingBatch::AddSettingPaperTypes3(int a, int b, int c, int, int) { return PaperList(0x4B, {a, b, c}); }
bool SettingBatch::AddSettingPaperTypes4(int a, int b, int c, int d, int, int)
{
    return PaperList(0x4B, {a, b, c, d});
}

bool SettingBatch::AddSettingPaperTypes5(int a, int b, int c, int d, int e, int, int modelType)
{
    // Model type 20 sends only the first three indexes, dropping d and e.
    return modelType == kShortListModelType ? PaperList(0x4B, {a, b, c}) : PaperList(0x4B, {a, b, c, d, e});
}

bool SettingBatch::AddSettingPaperSensitivities5(int a, int b, int c, int d, int e, int, int modelType)
{
    // For sensitivities, model type 20 keeps four values and drops only e.
    return modelType == kShortListModelType ? PaperList(0x67, {a, b, c, d}) : PaperList(0x67, {a, b, c, d, e});
}

bool SettingBatch::AddSettingPaperTypesMarked(int which, int a, int b, int c, int, int)
{
    // A which outside 1-3 sends a, b and c as raw low bytes, without the combo mapping.
    if (which < 1 || which > 3)
        return Put(Bytes({ESC, 0x4B, Low(a), Low(b), Low(c)}));
    const int values[] = {a, b, c};
    QByteArray item = Bytes({ESC, 0x4B});
    for (int i = 0; i < 3; ++i) {
        // A marked index 2 gives (2|0x10)-1 = 0x11, while an unmarked 2 gives 01. A marked index
        // below 1 still gives 0F.
        const int x = values[i];
        if (i + 1 == which) // bit 4 marks the paper type in use
            item.append(static_cast<char>(x < 1 ? 0x0F : Low((x | 0x10) - 1)));
        else
            item.append(static_cast<char>(PaperIndex(x)));
    }
    return Put(item);
}

// --- Network and device items ------------------------------------------------------------------

bool SettingBatch::NetworkParams(int protocol, int mode, int ip1, int ip2, int ip3, int ip4, int port, bool withCr)
{
    // One formatted text gives both the length byte and the bytes, so they always agree.
    char text[128];
    // A nonzero ip1 writes the four parts joined by dots. With ip1 0 the address is a single
    // space, so protocol 1, mode 2 and port 80 give "1,2, ,80", which is 8 bytes. The longest
    // text, seven 11-character ints and six separators, is 83 bytes, so it fits the buffer and len
    // is what was written.
    const int len = ip1 != 0 ? std::snprintf(text, sizeof text, "%d,%d,%d.%d.%d.%d,%d", protocol, mode, ip1, ip2,
                                             ip3, ip4, port)
                             : std::snprintf(text, sizeof text, "%d,%d, ,%d", protocol, mode, port);
    // With the CR, the length byte counts the CR too: the example above gives 08 without it and 09
    // with it.
    QByteArray item = Bytes({ESC, 0x51, Low(len + (withCr ? 1 : 0))});
    item.append(text, len);
    if (withCr)
        item.append('\r');
    return Put(item);
}

bool SettingBatch::AddSettingNetworkParams(int protocol, int mode, int ip1, int ip2, int ip3, int ip4, int port, int,
                                           int)
{
    return NetworkParams(protocol, mode, ip1, ip2, ip3, ip4, port, false);
}

bool SettingBatch::AddSettingNetworkParamsCr(int protocol, int mode, int ip1, int ip2, int ip3, int ip4, int port,
                                             int, int)
{
    return NetworkParams(protocol, mode, ip1, ip2, ip3, ip4, port, true);
}

bool SettingBatch::AddSettingCloudServer(int a, int b, int c, int d, int port, int, int)
{
    // The field holds a TCP port, two bytes high first: a port it cannot hold is refused.
    if (port < 0 || port > 0xFFFF)
        return Fail(Failure::ValueOutOfRange, QString::number(port));
    // Port high byte first: 9100 gives 23 8C.
    return Put(Bytes({ESC, 0x31, Low(a), Low(b), Low(c), Low(d), Low(port >> 8), Low(port)}));
}

// Shares the 1B 31 code with AddSettingCloudServer, but carries only two value bytes.
bool SettingBatch::AddSettingFixLineSpacing(int a, int b, int, int) { return Put(Bytes({ESC, 0x31, Low(a), Low(b)})); }

bool SettingBatch::AddSettingDeviceId(uint32_t id, int, int)
{
    // Most significant byte first: 0x01020304 gives 01 02 03 04.
    return Put(Bytes({ESC, 0x30, Low(id >> 24), Low(id >> 16), Low(id >> 8), Low(id)}));
}

bool SettingBatch::AddSettingWifiIpMode(int mode, const QString& text, int, int)
{
    // Only mode 1 is followed by the GBK text, which has no length byte. Other modes send three
    // bytes.
    QByteArray item = Bytes({ESC, 0x42, Low(mode)});
    if (mode == 1) {
        QByteArray gbk;
        if (!Gbk(text, gbk))
            return false;
        item.append(gbk);
    }
    return Put(item);
}

bool SettingBatch::AddSettingRfAddress(const QString& text, int, int)
{
    if (!ok())
        return false;
    const QByteArray utf8 = text.toUtf8(); // anything beyond ASCII is no hexadecimal digit anyway
    std::string address;
    // Any result other than four bytes fails with RfAddress, and nothing is appended.
    if (parsers::HexTextToBytes(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), address) != 4)
        return Fail(Failure::RfAddress);
    QByteArray item = Bytes({FS, 0xBD});
    item.append(address.data(), static_cast<qsizetype>(address.size()));
    return Put(item);
}

bool SettingBatch::AddSettingDateTime(int)
{
    // Converted to local time. Every field in the format is two digits, so the text is always 17
    // Latin-1 characters.
    const QDateTime now = platform::WallClock::Now().toLocalTime();
    QByteArray item = Bytes({ESC, 0x25, 0x11});
    item.append(now.toString(QStringLiteral("HH:mm dd-MM-yy ss")).toLatin1());
    return Put(item);
}

bool SettingBatch::AddSettingEpaper(int a, int b, int c, const QString& text, int, int)
{
    // The row is one byte and each coordinate two base-255 digits: a value they cannot hold would
    // put the text on another row or place, so it is refused rather than cut.
    if (a < 0 || a > kEpaperMaxRow)
        return Fail(Failure::ValueOutOfRange, QString::number(a));
    // 65024 is the largest value whose two base-255 digits are each at most 254: it gives FE FE,
    // while 300 gives 01 2D.
    for (const int v : {b, c}) {
        if (v < 0 || v > kEpaperMaxCoordinate)
            return Fail(Failure::ValueOutOfRange, QString::number(v));
    }
    QByteArray gbk;
    if (!Gbk(text, gbk))
        return false;
    // The printer reads the coordinates in base 255.
    QByteArray item =
        Bytes({ESC, 0x8A, Low(a), Low(b / 255), Low(b % 255), Low(c / 255), Low(c % 255), Low(gbk.size())});
    item.append(gbk);
    return Put(item);
}

// --- Fixed sequences ---------------------------------------------------------------------------

bool SettingBatch::AddResetMaintenanceCounters(int, int)
{
    // Two GS g 0 commands in one 12-byte item, so they go in together or not at all.
    return Put(Bytes({GS, 0x67, 0x30, 0x00, 0x14, 0x00, GS, 0x67, 0x30, 0x00, 0x32, 0x00}));
}

bool SettingBatch::AddResetFeedCounter(int, int) { return Put(Bytes({GS, 0x67, 0x30, 0x00, 0x14, 0x00})); }

bool SettingBatch::AddCutTest50(int, int)
{
    QByteArray item;
    // Fifty four-byte commands make one 200-byte item, which fits the 300-byte setting capacity
    // only when the batch holds at most 100 bytes before it.
    for (int i = 0; i < 50; ++i)
        item.append(Bytes({GS, 0x56, 0x42, 0x60}));
    return Put(item);
}

bool SettingBatch::AddGsParenI(int, int)
{
    // The two-byte length 06 00 counts the six bytes that follow it.
    return Put(Bytes({GS, 0x28, 0x49, 0x06, 0x00, 0x30, 0x30, 0x31, 0x32, 0x33, 0x34}));
}

// ASCII text ending in CR LF, with no ESC prefix and no length byte.
bool SettingBatch::AddRecordClear(int, int) { return Put(QByteArray("RECORDCLS\r\n")); }

// -12 gives "-12" and 0 gives "0".
bool SettingBatch::AppendDecimal(int n) { return Put(QByteArray::number(n)); }
