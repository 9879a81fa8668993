// The printer's web page (read and write its network settings) and the small address and text
// helpers the pages use with it.
#include "comm/CommonUtils.h"

#include "core/CDayLog.h"
#include "parsers/HexText.h"
#include "parsers/SplitText.h"
#include "parsers/WebPage.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/HttpClient.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kUserAgent[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; )";
constexpr char kAccept[] = "Accept: */*";
constexpr char kAcceptEncoding[] = "Accept-Encoding: gzip,deflate";
constexpr char kAcceptLanguage[] = "Accept-Language: zh-cn";
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

constexpr int64_t kGetPauseMs = 2000;
constexpr int64_t kPostPauseMs = 1000;

// A value taken from a printer's page reaches the day log with at most this many bytes.
constexpr int kLoggedValueBytes = 200;

const QString kMacAddressKey = QStringLiteral("name=\"MacAddress\">");

void Log(const char* text)
{
    theDayLog.WriteLog(text, static_cast<int>(std::char_traits<char>::length(text)));
}

// Writes a value read from a printer's page, cut to kLoggedValueBytes GBK bytes without splitting
// a character. A value that has no GBK form (the page held bytes that are not GBK) is not logged.
void LogPageValue(const QString& value)
{
    const auto gbk = platform::ToGbk(value.left(kLoggedValueBytes));
    if (!gbk)
        return;
    int length = 0;
    while (length < gbk->size()) {
        const auto c = static_cast<unsigned char>(gbk->at(length));
        const int width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (length + width > kLoggedValueBytes)
            break;
        length += width;
    }
    theDayLog.WriteLog(gbk->constData(), std::min<int>(length, static_cast<int>(gbk->size())));
}

std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

QString CommonUtils::HttpGet(const QString& url)
{
    platform::HttpClient::Request request;
    request.url = url;
    request.headers = {kUserAgent, kAccept, kAcceptEncoding, kAcceptLanguage};
    request.timeouts = {2000, 2000, 2000, 10000};
    request.bodyOnlyForStatus = 200;

    theDayLog.WriteLog(url);
    const platform::HttpClient::Result result = platform::HttpClient::Perform(request);
    if (!result.transportOk && result.status != 200) {
        Log("InternetException!");
        return {};
    }
    platform::Clock::SleepMs(kGetPauseMs);
    if (result.status != 200) {
        Log("HTTP_STATUS_FAILURE!");
        return {};
    }
    Log("HTTP_STATUS_OK!");
    const std::string page = parsers::JoinResponseLines(View(result.body));
    if (!result.transportOk)
        Log("InternetException!"); // broken off while the page was read: what came stays
    return platform::FromGbk(QByteArray(page.data(), static_cast<qsizetype>(page.size())));
}

bool CommonUtils::HttpPost(const QString& body, const QString& url)
{
    theDayLog.WriteLog(url);
    bool ok = false;
    // The form goes out in code page 936, as every text of the program does; a text without a GBK
    // form is not sent.
    if (const auto data = platform::ToGbk(body)) {
        platform::HttpClient::Request request;
        request.url = url;
        request.post = true;
        request.body = *data;
        request.headers = {kFormContentType, kAccept, kUserAgent, kAcceptEncoding};
        request.timeouts = {3000, 2000, 2000, 10000};
        request.bodyOnlyForStatus = 200;
        const platform::HttpClient::Result result = platform::HttpClient::Perform(request);
        if (!result.transportOk)
            Log("InternetException!");
        else if (result.status != 200)
            Log("HTTP_STATUS_FAILURE!");
        else
            ok = true;
    }
    platform::Clock::SleepMs(kPostPauseMs);
    return ok;
}

QString CommonUtils::GetHtmlFieldValue(const QString& html, const QString& key)
{
    QString value;
    if (!key.isEmpty()) {
        const QByteArray page = html.toUtf8();
        const QByteArray marker = key.toUtf8();
        const std::string_view found = parsers::GetHtmlFieldValue(View(page), View(marker));
        value = QString::fromUtf8(found.data(), static_cast<qsizetype>(found.size()));
    }
    if (key == kMacAddressKey)
        LogPageValue(value);
    return value;
}

QString CommonUtils::GetIpAddressText(int field1, int field2, int field3, int field4)
{
    return QString::asprintf("%d.%d.%d.%d", field1, field2, field3, field4);
}

QString CommonUtils::GetMacAddressText(QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3, QLineEdit* edit4,
                                       QLineEdit* edit5, QLineEdit* edit6)
{
    QStringList octets;
    for (QLineEdit* edit : {edit1, edit2, edit3, edit4, edit5, edit6}) {
        m_reply = edit->text();
        if (!parsers::IsMacOctetText(View(m_reply.toUtf8())))
            return m_strMacFormatError;
        octets.append(m_reply);
    }
    return octets.join(QLatin1Char('-'));
}

void CommonUtils::FillMacEdits(const QString& mac, QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3,
                               QLineEdit* edit4, QLineEdit* edit5, QLineEdit* edit6)
{
    if (mac.size() != 17)
        return;
    int offset = 0;
    for (QLineEdit* edit : {edit1, edit2, edit3, edit4, edit5, edit6}) {
        if (edit->text().isEmpty())
            edit->setText(mac.mid(offset, 2));
        offset += 3;
    }
}

QString CommonUtils::MakeRandomMac()
{
    m_firstMac = 0;
    // Seeded afresh from the system's entropy on every call: stations started in the same second
    // must not write the same addresses into their printers.
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    std::mt19937 generator(seed);
    unsigned d[12];
    for (unsigned& digit : d)
        digit = generator() % 16;
    d[1] &= ~1u; // an even first octet: an individual address, not a group address
    char text[18] = {};
    std::snprintf(text, sizeof text, "%x%x:%x%x:%x%x:%x%x:%x%x:%x%x", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7],
                  d[8], d[9], d[10], d[11]);
    const QString mac = QString::fromLatin1(text);
    theDayLog.WriteLog(mac);
    return mac;
}

int CommonUtils::HexTextToBytes(const QString& text, QByteArray& dest)
{
    const QByteArray bytes = text.toUtf8();
    std::string out;
    const int count = parsers::HexTextToBytes(View(bytes), out);
    dest = QByteArray(out.data(), static_cast<qsizetype>(out.size()));
    return count;
}

int CommonUtils::HexDigitValue(char c)
{
    return parsers::HexDigitValue(c);
}

void CommonUtils::SplitString(const QString& text, const QString& separator, QStringList& out)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArray sep = separator.toUtf8();
    std::vector<std::string> pieces;
    parsers::SplitString(View(bytes), View(sep), pieces);
    for (const std::string& piece : pieces)
        out.append(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
}
