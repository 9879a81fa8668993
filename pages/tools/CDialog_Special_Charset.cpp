// The toolbox's character-set and pattern test printouts: fixed sequences for particular customer
// builds and boards on the tool port or the line port, and the UTF-8 test on COM1, the one of them
// that reads a reply.
#include "pages/tools/CDialog_Special.h"

#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/ModemLines.h"
#include "platform/Settings.h"

#include <cmath>
#include <initializer_list>

namespace {

// The fixed texts are all GBK.
QByteArray Gbk(const char* utf8)
{
    // A text with any character outside GBK gives an empty array, so that piece of the printout is
    // sent as nothing.
    return platform::ToGbk(QString::fromUtf8(utf8)).value_or(QByteArray());
}


// Each of the eight table rows becomes one 10-byte command, its four bytes placed between fixed
// command bytes. A 6-byte trailer follows, 86 bytes in all.
QByteArray LcdColourBands()
{
    static const uint8_t bands[8][4] = {{0x80, 0x00, 0x00, 0x1D}, {0x90, 0x1E, 0x20, 0x3B}, {0xA0, 0x3C, 0x00, 0x59},
                                        {0xB0, 0x5A, 0x00, 0x77}, {0xC0, 0x78, 0x00, 0x95}, {0xD0, 0x96, 0x00, 0xB3},
                                        {0xE0, 0xB4, 0x00, 0xD1}, {0xF0, 0xD2, 0x00, 0xEF}};
    QByteArray out;
    for (const auto& b : bands)
        out += QByteArray::fromHex("1b71") + char(b[0]) + QByteArray::fromHex("0000") + char(b[1]) +
               QByteArray::fromHex("013f") + char(b[2]) + char(b[3]);
    return out + QByteArray::fromHex("1b7a003200be");
}

// 16 column bytes, sent after a command that declares 15: the printers of this build take them so.
const uint8_t kGlyphA[16] = {0x00, 0x08, 0x08, 0x09, 0xEA, 0xBC, 0xA8, 0xA8,
                             0xA8, 0xA8, 0xBF, 0xE8, 0x08, 0x08, 0x08, 0x00};
const uint8_t kGlyphB[16] = {0x00, 0x00, 0x10, 0x20, 0x4F, 0xFA, 0x4A, 0x4A,
                             0x2A, 0x4A, 0xFA, 0x4F, 0x40, 0x40, 0x00, 0x00};

// Twelve copies of the 4-byte column command, each followed by the 16 glyph bytes, then a carriage
// return: 12 × 20 + 1 = 241 bytes.
QByteArray GlyphRow(const uint8_t (&glyph)[16])
{
    QByteArray row;
    for (int i = 0; i < 12; ++i) {
        row += QByteArray::fromHex("1b4b0f00");
        row.append(reinterpret_cast<const char*>(glyph), 16);
    }
    return row + '\r';
}

// A damped sine: d falls from 40, s swings within +-d; every value is sent as its low byte.
QByteArray CurveTest()
{
    QByteArray out;
    int d = 0;
    for (int i = 0; i < 100; ++i) {
        d = static_cast<int>(40.0 * std::exp(-0.01 * i));
        // i / 10 is integer division, so the sine steps once every ten points while d falls at
        // each point. For i = 15, d = int(40 × e^-0.15) = 34 and s = int(sin 1 × 34) = 28, which
        // gives 78, 22, 28, 84, 16, 34. Casts truncate toward zero: at i = 40, d = 26 and s = -19,
        // which goes out as the byte 237.
        const int s = static_cast<int>(std::sin(static_cast<double>(i / 10)) * d);
        out += QByteArray::fromHex("1b2705");
        for (const int v : {50 + s, 50 - s, s, 50 + d, 50 - d, d})
            out.append(static_cast<char>(v & 0xFF));
    }
    // After the loop d keeps the last point's value, int(40 × e^-0.99) = 14, so the closing pair
    // is 64 and 36.
    out.append(static_cast<char>((50 + d) & 0xFF));
    out.append(static_cast<char>((50 - d) & 0xFF));
    return out + "\r\n\r\n1233445779\r\n\r\n\r\n";
}

QByteArray AlarmEvents()
{
    // Every event carries the same stamp: ten events, then one without a line end, then eight.
    const QByteArray stamp = "P1 12/04/97 03:01AM ";
    QByteArray out;
    for (const char* event : {"FIRE", "FIRE RST", "KEY INPUT ERR", "LOG 50% FULL", "LOW BATTERY", "MISSED ARM",
                              "PANIC", "PARTIAL", "PNC RST", "RESET"})
        out += stamp + event + "\r\n";
    out += stamp + "RESTRICTED USE\"NO WORD\" "; // no line end: the next event follows on the line
    for (const char* event : {"RF RST", "RPM RST", "TAMPER", "TEST ENTRY", "TEST EXIT", "TRBL RST", "TROUBLE",
                              "UNTESTED"})
        out += stamp + event + "\r\n";
    return out;
}

// Only ASCII digits pass: full-width digits such as '１' fall outside '0'..'9', and any length
// other than six fails.
bool IsSixDigits(const QString& text)
{
    if (text.size() != 6)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// On a bad setting the user is told which setting to fill, and false comes back with digits
// untouched, so callers stop before opening any port.
bool CDialog_Special::PrinterPassword(QByteArray& digits)
{
    const QString value = platform::SettingValue(QStringLiteral("Toolbox/PrinterPassword")).toString();
    if (!IsSixDigits(value)) {
        Say(QStringLiteral("请先在设置 Toolbox/PrinterPassword 中填写6位数字的打印机密码"));
        return false;
    }
    // Six ASCII digits give exactly six bytes.
    digits = value.toLatin1();
    return true;
}

void CDialog_Special::OnPatternPrint(int button)
{
    std::vector<QByteArray> writes;
    switch (button) {
    case 2102:
        writes = {LcdColourBands(), Gbk("彩 色 液 晶 终 端 测 试 O K") + QByteArray::fromHex("1b7a004620d2") +
                                        Gbk("国 标 一 二 级 汉 字")};
        break;
    case 2103:
        writes = {QByteArray::fromHex("1b38") + QByteArray("123568").repeated(4) + Gbk("０１２３４５ＡＢＣＤＥ") +
                      Gbk("国国国用热敏汉字打印机"),
                  Gbk("话积极斤时毫时微几藕节旧斤日分万秒斤分个毫日亿万斤秒 ") + Gbk("用热敏汉字打印机") + "END"};
        break;
    case 2104:
        // Fourteen starts from 0x20 to 0xF0, each giving fifteen one-byte writes, so the last code
        // of each sixteen (0x2F, 0x3F … 0xFF) is not sent: 210 writes before the spaces.
        for (int high = 0x20; high <= 0xF0; high += 0x10)
            for (int code = high; code < high + 0x0F; ++code)
                writes.push_back(QByteArray(1, static_cast<char>(code)));
        writes.push_back("   ");
        break;
    case 2106:
        // Ten writes of the same 13 bytes.
        writes.assign(10, QByteArray::fromHex("cfcecdcccbcac9c8c7c6c5c4f5"));
        break;
    case 2107:
        writes = {QByteArray::fromHex("1b40"), QByteArray::fromHex("1c26"), Gbk("热敏打印机检测接口程序"),
                  QByteArray::fromHex("1c2e"), QByteArray::fromHex("1b3100")};
        for (int pass = 0; pass < 10; ++pass)
            writes.push_back(GlyphRow(kGlyphA) + GlyphRow(kGlyphB));
        break;
    case 2108: writes = {CurveTest()}; break;
    case 2109: writes = {AlarmEvents()}; break;
    case 2111:
        for (int code = 0x80; code <= 0xFF; ++code)
            writes.push_back(QByteArray(1, static_cast<char>(code)) + "\r\n");
        break;
    // An unknown button returns before any port is opened.
    default: return;
    }
    if (!OpenToolPort())
        return;
    for (const QByteArray& w : writes)
        WriteToolPort(w.constData(), static_cast<int>(w.size()));
    CloseToolPort();
}

void CDialog_Special::OnLineCharsetPrint(int button)
{
    QByteArray password;
    // The password is fetched first, so a bad setting stops button 2105 before the port is opened.
    if (button == 2105 && !PrinterPassword(password))
        return;
    if (!OpenLinePortByText())
        return;
    // A write and the pause after it.
    const auto send = [this](const QByteArray& bytes, int pauseMs) {
        WriteLinePort(bytes.constData(), static_cast<int>(bytes.size()));
        // False only when the pause is cut short, which callers take as the page going; a zero
        // pause never sleeps.
        return pauseMs == 0 || platform::Clock::SleepMs(pauseMs);
    };
    // Only buttons 2134 and 2136 check the line state and set 9600 baud; without a line state they
    // close the port and print nothing.
    const bool lineTest = button == 2134 || button == 2136;
    if (lineTest) {
        if (!m_hLinePort.GetLineState()) {
            CloseLinePort();
            return;
        }
        m_hLinePort.SetLine(9600);
    }
    switch (button) {
    case 2105: {
        QByteArray all = QByteArray::fromHex("1bfb") + password + QByteArray::fromHex("000d0a1c2e");
        // The 224 codes 0x20 through 0xFF follow the password command in the same single write.
        for (int code = 0x20; code <= 0xFF; ++code)
            all.append(static_cast<char>(code));
        send(all + "\r\r", 0);
        break;
    }
    case 2134: {
        QByteArray codes;
        for (int code = 0x20; code <= 0x7F; ++code)
            codes.append(static_cast<char>(code));
        // 96 codes, 0x20 through 0x7F; the closing text goes only if the 500 ms pause ran its full
        // length.
        if (send(codes, 500))
            send("\r\n\r\nF70 Print test OK!\r\n", 0);
        break;
    }
    case 2135: send(QByteArray::fromHex("1b7e"), 500); break;
    case 2136: {
        // Big5, the printer's traditional font: fixed bytes, not a conversion.
        QByteArray first, last;
        // 31 two-byte codes each: 0xA1 with 0x41..0x5F, then 0xF9 with 0xE0..0xFE.
        for (int low = 0x41; low <= 0x5F; ++low)
            first += QByteArray::fromHex("a1") + char(low);
        for (int low = 0xE0; low <= 0xFE; ++low)
            last += QByteArray::fromHex("f9") + char(low);
        const QByteArray done = QByteArray::fromHex("a2d4a2b0a2b1c163c5e9a672ae77b4fab8d5a7b9a6a8"); // "Ｆ１２繁體字庫測試完成"
        // The first pause that is cut short ends the sequence.
        for (const QByteArray& w : {first, last, QByteArray("\r\n"), done, QByteArray("\r\n")})
            if (!send(w, 100))
                break;
        break;
    }
    default: break;
    }
    CloseLinePort();
}

QByteArray CDialog_Special::ArabicForms()
{
    QString forms;
    // Code points U+FE70 to U+FEFF, the Arabic Presentation Forms-B block: 144 characters, three
    // UTF-8 bytes each, 432 bytes. After the last one c becomes 0xFF00, so the loop ends.
    for (char16_t c = 0xFE70; c <= 0xFEFF; ++c)
        forms += QChar(c);
    return forms.toUtf8();
}

QByteArray CDialog_Special::ArabicTestLine()
{
    const char16_t before[] = {0xFE8D, 0xFE91, 0xFEF4, 0xFEF2};
    const char16_t after[] = {0xFE91, 0xFE96};
    QByteArray line = QString::fromUtf16(before, 4).toUtf8();
    // The literal is split so that \x01 does not swallow the digits as one hex escape. The
    // explicit length 3 + 4 + 3 = 10 keeps the final NUL, which a plain C-string append would
    // drop.
    line.append("\x1B\x48\x01" "1234" "\x1B\x48\x00", 10);
    line.append(QString::fromUtf16(after, 2).toUtf8());
    return line;
}

void CDialog_Special::OnUtf8Test()
{
    QByteArray password;
    // The password is checked before COM1 is opened.
    if (!PrinterPassword(password) || !OpenFixedCom1())
        return;
    constexpr uint32_t kAnyLine = platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON |
                                  platform::ModemLines::MS_RING_ON | platform::ModemLines::MS_RLSD_ON;
    const std::optional<uint32_t> lines = m_hLinePort.ModemStatus();
    // No reading at all, or none of CTS, DSR, ring or carrier on, counts as the printer being off
    // line.
    if (!lines || (*lines & kAnyLine) == 0) {
        Say(QStringLiteral("错误，打印机未联机!"));
        CloseLinePort();
        return;
    }
    // The NUL is appended as its own byte: 2 + 6 + 1 = 9 bytes.
    const QByteArray command = QByteArray::fromHex("1bfb") + password + QByteArray(1, '\0');
    WriteLinePort(command.constData(), static_cast<int>(command.size()));
    char reply[500];
    int got = 0;
    // Up to 100 reads 50 ms apart, about five seconds, until any byte arrives.
    for (int i = 0; i < 100 && got <= 0; ++i) {
        if (!platform::Clock::SleepMs(50))
            return; // the page is going
        got = m_hLinePort.Read(reply, sizeof reply);
    }
    if (got > 0) {
        // The forms go only on a reply that starts with 'O'; any reply at all still gets the test
        // line.
        if (reply[0] == 'O') {
            const QByteArray bytes = ArabicForms();
            WriteLinePort(bytes.constData(), static_cast<int>(bytes.size()));
        }
        for (const QByteArray& w : {QByteArray("\r\n"), ArabicTestLine(), QByteArray("\r\n\r\n")}) {
            if (!platform::Clock::SleepMs(200))
                return;
            WriteLinePort(w.constData(), static_cast<int>(w.size()));
        }
    }
    // With no reply nothing is printed, yet the completion message is still shown.
    CloseLinePort();
    Say(QStringLiteral("结束"));
}
