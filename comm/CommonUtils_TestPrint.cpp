// Ready-made print jobs: receipt tests, interface receipts, width test, self-test, CPCL/TSPL label
// scripts and their pieces, raw send. Each sends at once on the open port; none uses the batch.
#include "comm/CommonUtils.h"

#include "comm/ScriptText.h"

#include "parsers/CMyGraphicFile.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// Reply types (SendData): 0 read and judge, 21 long-running command, 23 write only, 25 raster.

const QByteArray kCut("\x1D\x56\x42\x00", 4);
const QByteArray kTailMark("\x1D\x69\x20", 3);
const QByteArray kDrawerKick("\x1B\x70\x00\x32\x32\x1B\x70\x01\x32\x32\x0A", 11);
const QByteArray kSelfTest("\x1D\x28\x41\x02\x00\x00\x02", 7);
const QByteArray kTestOkClosing("\x1D\x69\x20\x1B\x70\x00\x32\x32\x0A", 9);
// cut, tail mark, then both drawer pulses and a line feed
const QByteArray kInterfaceTail = kCut + kTailMark + kDrawerKick;

const char* const kTsplTestBitmap = "C:\\Temp\\TestH34.bmp";

// The program's own texts: every character has a GBK form.
QByteArray FixedGbk(const QString& text)
{
    return platform::ToGbk(text).value_or(QByteArray());
}

QString NoGbkMessage(const QString& text)
{
    const QString bad = platform::FirstCharWithoutGbk(text);
    return platform::LoadStringId(sid::CharacterWithoutGbk).arg(bad.isEmpty() ? text : bad);
}

QString ScriptTextMessage()
{
    return platform::LoadStringId(sid::LabelTextNotPlain);
}

// The GBK bytes of a text placed inside a script command; nothing, and `reply` says why, when
// `checked` (the text, or the part of it that is the operator's) is not plain or the text has no
// GBK form.
std::optional<QByteArray> ScriptTextBytes(const QString& text, QString& reply, const QString& checked)
{
    if (!IsPlainScriptText(checked)) {
        reply = ScriptTextMessage();
        return std::nullopt;
    }
    std::optional<QByteArray> gbk = platform::ToGbk(text);
    if (!gbk)
        reply = NoGbkMessage(text);
    return gbk;
}

std::optional<QByteArray> ScriptTextBytes(const QString& text, QString& reply)
{
    return ScriptTextBytes(text, reply, text);
}

// Windows path -> local file name for the 1-bit loader.
QByteArray LocalPath(const QString& path)
{
    return QFile::encodeName(platform::MapWindowsPath(path));
}

// Characters per line of the width test by width type.
int WidthTestColumns(int widthType)
{
    switch (widthType) {
    case 0:
        return 12;
    case 2:
        return 40;
    case 3:
        return 24;
    case 4:
        return 30;
    case 5:
        return 40;
    case 6:
        return 48;
    case 7:
        return 66;
    case 8:
        return 68;
    case 9:
        return 64;
    default:
        return 32;
    }
}

// Sends `count` receipt pages (each cut when asked) one write each, then the tail mark and the
// drawer kick together when either is asked.
template <typename PageBytes>
void SendReceiptPages(CommonUtils& port, PageBytes pageBytes, int cutEach, int tailMark, int drawerKick, int count)
{
    for (int i = 1; i <= count; ++i) {
        QByteArray page = pageBytes(i);
        if (cutEach)
            page += kCut;
        port.SendData(page, REPLY_WRITE_ONLY, 0, &port.m_reply, 0, 0, 0);
    }
    port.m_reply.clear();
    QByteArray closing;
    if (tailMark)
        closing += kTailMark;
    if (drawerKick)
        closing += kDrawerKick;
    if (!closing.isEmpty())
        port.SendData(closing, REPLY_WRITE_ONLY, 0, &port.m_reply, 0, 0, 0);
}

} // namespace

// --- Receipt tests ---

void CommonUtils::PrintTestPages(int cutEach, int tailMark, int drawerKick, int count)
{
    SendReceiptPages(
        *this, [](int i) { return FixedGbk(QStringLiteral("          <%1>\r\nPrint Test OK...打印测试通过\r\n").arg(i)); },
        cutEach, tailMark, drawerKick, count);
}

bool CommonUtils::PrintTextPages(const QString& text, int cutEach, int tailMark, int drawerKick, int count)
{
    const std::optional<QByteArray> gbk = platform::ToGbk(text);
    if (!gbk) {
        m_reply = NoGbkMessage(text);
        return false;
    }
    SendReceiptPages(*this, [&gbk](int) { return *gbk; }, cutEach, tailMark, drawerKick, count);
    return true;
}

void CommonUtils::PrintTestOkPages(int cutEach, int /*reserved1*/, int /*reserved2*/, int count)
{
    for (int i = 1; i <= count; ++i) {
        QByteArray page = FixedGbk(QStringLiteral("\r\nPrint Test OK...打印测试通过\r\n"));
        if (cutEach)
            page += kCut;
        SendData(page, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0);
    }
    m_reply.clear();
    SendData(kTestOkClosing, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0);
}

void CommonUtils::PrintUsbTestOk(int, int, int)
{
    SendData(QByteArray("USB:Print Test OK...\r\n\r\n\r\n") + kInterfaceTail, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

void CommonUtils::PrintComTestOk(int, int, int)
{
    SendData(QByteArray("COM:Print Test OK...\r\n\r\n\r\n") + kInterfaceTail, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

void CommonUtils::PrintNetTestOk(int, int, int)
{
    SendData(QByteArray("NET:Print Test OK...\r\n\r\n\r\n") + kInterfaceTail, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

void CommonUtils::PrintWidthTest(int widthType, int glyphLines, int asciiLines)
{
    const int c = WidthTestColumns(widthType);
    // "思" (CB BC) from the first byte; for an odd count the line end takes the last pair's second byte.
    QByteArray glyphLine;
    for (int pair = 0; pair < (c - 1) / 2 + 1; ++pair)
        glyphLine.append("\xCB\xBC", 2);
    glyphLine.truncate(c);
    glyphLine.append("\r\n", 2);
    for (int i = 0; i < glyphLines; ++i)
        SendData(glyphLine, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0);

    const QByteArray asciiLine = QByteArray(c, 'a') + QByteArray("\r\n", 2);
    for (int i = 0; i < asciiLines; ++i)
        SendData(asciiLine, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0);

    if (widthType == 2 || widthType == 5)
        return;
    const int logoLen = std::min<int>(m_testLogoLen, static_cast<int>(m_testLogo.size()));
    if (logoLen > 0 && m_portType != PORT_COM)
        SendData(m_testLogo.left(logoLen), REPLY_SERIAL_LONG_WRITE, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::PrintSelfTest()
{
    return SendData(kSelfTest, REPLY_LONG_WRITE, 0, &m_reply, 0, 0, 0);
}

void CommonUtils::SendRaw(const unsigned char* data, int len, int expectedReplyLen, int errTextId)
{
    SendData(data, len, REPLY_DEFAULT, errTextId, &m_reply, 0, expectedReplyLen, 0);
}

// --- Label scripts ---

bool CommonUtils::PrintCpclTestLabel(const QString& text)
{
    const std::optional<QByteArray> gbk = ScriptTextBytes(text, m_reply);
    if (!gbk)
        return false;
    const QByteArray script = "! 0 200 200 210 1\nTEXT 24 11 30 40 " + *gbk + "\nFORM\nPRINT\n";
    return SendData(script, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::PrintTsplTestLabel(const QString& text)
{
    const std::optional<QByteArray> gbk = ScriptTextBytes(text, m_reply);
    if (!gbk)
        return false;
    const QByteArray script = "SIZE 40mm,30mm\r\nCLS\r\nTEXT 10,10,\"TSS24.BF2\",0,1,1,\"" + *gbk +
                              "\"\r\nCASHDRAWER 0,10,0\r\nPRINT 1\n";
    return SendData(script, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::SendTsplCls()
{
    return SendData(QByteArray("CLS\r\n"), REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::SendTsplPutBmp(const QString& name, int position)
{
    const std::optional<QByteArray> gbk = ScriptTextBytes(name, m_reply);
    if (!gbk)
        return false;
    // The command's text holds no longer name: refused, never cut.
    if (gbk->size() > kMaxTsplPutBmpName) {
        m_reply = platform::LoadStringId(sid::FileNameTooLong).arg(kMaxTsplPutBmpName);
        return false;
    }
    QByteArray command(position == 1 ? "PUTBMP 0,200," : "PUTBMP 0,440,");
    command += '"' + *gbk + '"';
    command.append("\r\n", 2);
    command.append('\0'); // the printers have always been sent the text's terminator too
    return SendData(command, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::SendTsplPrint(int /*reserved*/)
{
    return SendData(QByteArray("PRINT 1,1\r\n"), REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

int CommonUtils::SendTsplText(int /*reserved1*/, int x, int y, int fontFlag, int /*reserved2*/, int /*reserved3*/,
                              int /*reserved4*/, const QString& text)
{
    if (text.isNull())
        return -1;
    // The program's test lines carry their own CR LF inside the quotes; anything else that would
    // end the quoted text or the command is refused.
    const QString body = text.endsWith(QLatin1String("\r\n")) ? text.chopped(2) : text;
    const std::optional<QByteArray> gbk = ScriptTextBytes(text, m_reply, body);
    if (!gbk)
        return 0;
    const QByteArray font = fontFlag != 0 ? "TSS24.BF2" : "TST24.BF2";
    const QByteArray command = "TEXT " + QByteArray::number(x) + ',' + QByteArray::number(y) + ",\"" + font +
                               "\",0,1,1,\"" + *gbk + "\"\r\n";
    return SendData(command, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0) ? 1 : 0;
}

int CommonUtils::SendTsplText(int x, int y, int fontFlag, const QString& text)
{
    return SendTsplText(0, x, y, fontFlag, 0, 0, 0, text);
}

bool CommonUtils::SendTsplBitmap(const QString& path)
{
    CMyGraphicFile image;
    if (path.isEmpty() || !image.Load(LocalPath(path).constData()))
        return false;
    const int widthBytes = image.m_nWidth / 8;
    const int rows = image.m_nHeight;
    bool allSent = true;
    for (int first = 0; first < rows; first += 10) {
        const int band = std::min(rows - first, 10);
        const QByteArray command = "BITMAP 0," + QByteArray::number(first) + ',' + QByteArray::number(widthBytes) +
                                   ',' + QByteArray::number(band) + ",1,";
        allSent = SendData(command, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0) && allSent;
        // The rows as stored (not inverted).
        const QByteArray block(reinterpret_cast<const char*>(image.m_pBits) + static_cast<qsizetype>(first) * widthBytes,
                               static_cast<qsizetype>(band) * widthBytes);
        allSent = SendData(block, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0) && allSent;
    }
    return allSent;
}

bool CommonUtils::SendTsplTestBitmap(int /*reserved*/)
{
    return SendTsplBitmap(QString::fromLatin1(kTsplTestBitmap));
}

bool CommonUtils::SendSelfTestText()
{
    return SendData(QByteArray("SELFTEST\n"), REPLY_LONG_WRITE, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::SendGapDetectText()
{
    return SendData(QByteArray("GAPDETECT\n"), REPLY_LONG_WRITE, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::SendRunModeSet(int mode)
{
    const QByteArray command = "RUNMODESET " + QByteArray::number(mode) + "\r\n";
    return SendData(command, REPLY_LONG_WRITE, 0, &m_reply, 0, 0, 0);
}
