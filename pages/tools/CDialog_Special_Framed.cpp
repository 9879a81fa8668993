// The toolbox's printouts for customer boards that frame the print data, the cash drawer, a
// receipt under a stored logo, CODE128 barcodes and the RF print link that acknowledges each
// packet; all on the line port opened by the entry's text.
#include "pages/tools/CDialog_Special.h"

#include "platform/Clock.h"
#include "platform/Gbk.h"

#include <QApplication>
#include <QMetaObject>

#include <cstring>
#include <vector>

namespace {

constexpr char kDone[] = "完成";
constexpr char kSendFailed[] = "发送失败";

QByteArray Gbk(const char* utf8)
{
    return platform::ToGbk(QString::fromUtf8(utf8)).value_or(QByteArray());
}

QByteArray TestTextA()
{
    return Gbk("\n0123456789\n打印测试成功!\nPrint test OK!\n\n");
}

std::vector<QByteArray> TestTextB()
{
    return {"\n0123456789\n", QByteArray::fromHex("1c26"), Gbk("打印测试成功!\n"), QByteArray::fromHex("1c2e"),
            "Print test OK!\n\n"};
}

// The CODE128 test: record n prints the number n, then a 9-byte barcode.
QByteArray BarcodeRecord(int n)
{
    static const char* const kData[20] = {
        "{B123ABCD", "{Babc9876", "{BVW12ABa", "{BAa1Bb2C", "{A0123456", "{AABCDEFG", "{Cbcccccc",
        "{C\x00\x01\x02\x03\x04\x05\x06", "{C\x07\x08\x09\x0A\x0B\x0C\x0D", "{C\x0E\x0F\x10\x11\x12\x16\x14",
        "{C\x15\x16\x17\x18\x19\x1A\x1B", "{BHIJKLMN", "{BOPQRSTU", "{BVWXYZ[a", "{Bbcdefgh", "{Bijklmno",
        "{Bpqrstuv", "{Bwxyz123", "{B1AaC90b", "{BcdH8Je0"};
    return QByteArray::number(n) + '\n' + QByteArray::fromHex("1d6b4909") + QByteArray(kData[n - 1], 9);
}

// The wait cursor for the life of the object. Set and restored through the GUI thread's queue,
// so the pair stays balanced even when the page goes in the middle.
class QueuedWaitCursor {
public:
    QueuedWaitCursor()
    {
        QMetaObject::invokeMethod(qApp, [] { QApplication::setOverrideCursor(Qt::WaitCursor); }, Qt::QueuedConnection);
    }
    ~QueuedWaitCursor()
    {
        QMetaObject::invokeMethod(qApp, [] { QApplication::restoreOverrideCursor(); }, Qt::QueuedConnection);
    }
    QueuedWaitCursor(const QueuedWaitCursor&) = delete;
    QueuedWaitCursor& operator=(const QueuedWaitCursor&) = delete;
};

} // namespace

bool CDialog_Special::OnPrintoutCommand(int id)
{
    switch (id) {
    case 2102:
    case 2103:
    case 2104:
    case 2106:
    case 2107:
    case 2108:
    case 2109:
    case 2111: RunExchange([this, id] { OnPatternPrint(id); }); return true;
    case 2105:
    case 2134:
    case 2135:
    case 2136: RunExchange([this, id] { OnLineCharsetPrint(id); }); return true;
    case 2122: RunExchange([this] { OnUtf8Test(); }); return true;
    case 1231:
    case 2116:
    case 2118:
    case 2119:
    case 2145:
    case 2146:
    case 2147:
    case 2148:
    case 2154:
    case 2155: RunExchange([this, id] { OnSamplePrint(id); }); return true;
    case 2124:
    case 2125:
    case 2126:
    case 2127:
    case 2130:
    case 2131:
    case 2133: RunExchange([this, id] { OnFramedPrint(id); }); return true;
    case 2128:
    case 2132: RunExchange([this] { OnRfPrintTest(); }); return true;
    default: return false;
    }
}

void CDialog_Special::OnFramedPrint(int button)
{
    // The frame-adding and drawer buttons take the first three entries as parallel ports and open
    // the others as COM ports at the list's baud rate, going on when that fails: their completion
    // text then says the data did not go out.
    const bool byIndex = button == 2125 || button == 2130;
    if (byIndex && m_at.portIndex >= 3)
        OpenComByIndex(m_at.portIndex);
    else if (!OpenLinePortByText())
        return;

    bool sent = true;
    bool going = false; // the page is going: nothing more, no message
    const auto send = [&](const QByteArray& bytes, int pauseMs) {
        if (going)
            return;
        sent = WriteLinePort(bytes.constData(), static_cast<int>(bytes.size())) && sent;
        if (pauseMs > 0 && !platform::Clock::SleepMs(pauseMs))
            going = true;
    };
    const auto framed = [&](const char* start, const std::vector<QByteArray>& body, const char* end) {
        send(QByteArray::fromHex(start), 100);
        for (size_t i = 0; i < body.size(); ++i)
            send(body[i], i + 1 == body.size() ? 100 : 0);
        send(QByteArray::fromHex(end), 100);
    };
    bool report = true;
    switch (button) {
    case 2124: send(TestTextA(), 0); break;
    case 2125: framed("1b807e", {TestTextA()}, "1b8011"); break;
    case 2126:
        for (const QByteArray& w : TestTextB())
            send(w, 0);
        break;
    case 2127: framed("1b8071", TestTextB(), "1b8000"); break;
    case 2130: send(QByteArray::fromHex("1b7000f1c800"), 100); break;
    case 2131:
        report = false;
        send(QByteArray::fromHex("1c5000"), 500);
        send(StoredSample(2131), 0);
        break;
    case 2133:
        report = false;
        if (!m_hLinePort.GetLineState())
            break; // a parallel port: nothing to print barcodes on
        m_hLinePort.SetLine(9600);
        send(QByteArray::fromHex("1d4832"), 0);
        for (int n = 1; n <= 20; ++n)
            send(BarcodeRecord(n), 100);
        break;
    default: report = false; break;
    }
    CloseLinePort();
    if (report && !going)
        Say(QString::fromUtf8(sent ? kDone : kSendFailed));
}

void CDialog_Special::OnRfPrintTest()
{
    const QueuedWaitCursor wait;
    if (!OpenLinePortByText())
        return;
    struct Packet {
        QByteArray bytes;
        uint8_t ack;
        const char* error;
    };
    const Packet packets[] = {
        {QByteArray::fromHex("1cbf") + QByteArray(18, '\xD5'), 0x11, "错误1"},
        {"ABCDEFGHIJLKMNOPQR\r\n", 0x11, "错误2"},
        {Gbk("F12射频打印测试成功\r\n"), 0x11, "错误3"},
        {QByteArray::fromHex("01f0") + QByteArray(18, '\xD4'), 0xFC, "错误4"},
    };
    for (const Packet& p : packets) {
        WriteLinePort(p.bytes.constData(), static_cast<int>(p.bytes.size()));
        // Each packet is judged on its own reply.
        char reply[100];
        std::memset(reply, 0, sizeof reply);
        int got = 0;
        for (int i = 0; i < 49 && got <= 0; ++i) {
            got = m_hLinePort.Read(reply, sizeof reply);
            if (got <= 0 && !platform::Clock::SleepMs(300))
                return; // the page is going
        }
        const bool acknowledged = got > 0 && static_cast<uint8_t>(reply[0]) == p.ack;
        if (!acknowledged)
            Say(QString::fromUtf8(p.error));
        else if (p.ack == 0xFC)
            Say(QString::fromUtf8(kDone));
    }
    CloseLinePort();
}
