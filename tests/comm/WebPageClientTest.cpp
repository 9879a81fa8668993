/*
 * Tests CommonUtils::HttpGet and HttpPost against fake printer web servers on loopback addresses,
 * checking the page text, the request headers and their order, the day-log entries each call
 * writes, and how much clock time each call takes. SetUp speeds the platform clock to 0.02 so that
 * the clients' pauses and time-outs pass quickly in real time, and TearDown puts it back to 1.0.
 * Most tests start the fixture's printer on kPrinterAddress and compare only the log entries added
 * since a snapshot. RefusingPort gives an address and port where connections are refused, and
 * Fields parses a page the way the panel does.
 */
#include "tests/support/DayLogCapture.h"

#include "comm/CommonUtils.h"
#include "platform/Clock.h"
#include "tests/support/FakePrinterWebServer.h"

#include <QString>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <string>

using platform::Clock;
using testsupport::FakePrinterWebServer;
using testsupport::HttpResponse;
using testsupport::PrinterNetworkSettings;

namespace {

// Each fake printer of this file has an address of its own (port 80 is per address).
constexpr char kPrinterAddress[] = "127.0.0.61";
constexpr char kPort80Address[] = "127.0.0.62";
// Serves as the unreachable side: RefusingPort binds here for refused connections and for the
// proxy that must not be used.
constexpr char kDeadAddress[] = "127.0.0.63";
// Each case of AnswersThatDoNotEndAreBrokenOff starts a fresh server on one of these, so the
// fixture's printer never sees those exchanges.
constexpr char kStreamingAddress[] = "127.0.0.64";
constexpr char kTricklingAddress[] = "127.0.0.65";

// What HttpGet and HttpPost allow a device's answer: its body and its whole time.
constexpr qsizetype kMaxPageBytes = qsizetype{1} << 20;
// Used only to bound call times: a GET may take this plus its 2000 ms pause, a POST this plus its
// 1000 ms pause.
constexpr int64_t kExchangeMs = 10000;

// The markers carry no blanks, but the served page has blanks inside them, so the lookups match
// only after Fields strips the spaces.
const char* const kMacKey = "name=\"MacAddress\">";
const char* const kIpKey = "name=\"IpAddress\">";
const char* const kMaskKey = "name=\"SubnetMask\">";
const char* const kGatewayKey = "name=\"Gateway\">";
// Both GET and POST must send this exact string.
const std::string kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; )";

// Converts the fake server's std::string values so they compare against QString results.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Names of the request's headers, in the order sent, among those named.
std::vector<std::string> OrderOf(const testsupport::HttpRequest& request, const std::vector<std::string>& names)
{
    // The outer loop walks the headers as sent, so the result follows wire order; a header sent
    // twice appears twice.
    std::vector<std::string> order;
    for (const auto& [name, value] : request.headers) {
        for (const auto& wanted : names) {
            if (name == wanted)
                order.push_back(name);
        }
    }
    return order;
}

// A port on `address` that refuses connections: bound, never listening.
class RefusingPort {
public:
    // Binding to port 0 lets the kernel pick the port, and getsockname reads it back. If any step
    // fails, m_port stays 0, which callers assert against. With no listen(), a connect to the port
    // is refused.
    explicit RefusingPort(const char* address)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        socklen_t length = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            m_port = ntohs(addr.sin_port);
    }
    // Closing the descriptor frees the port once the test is done with it.
    ~RefusingPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class WebPageClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 0.02, 50000 scaled ms is 1000 ms of real time, so a 2000 ms pause costs 40 ms.
        Clock::SetScale(0.02);
        ASSERT_TRUE(m_log.IsOpen());
    }
    // Restores real time so that later suites and later tests start unscaled.
    void TearDown() override { Clock::SetScale(1.0); }

    void StartPrinter(const PrinterNetworkSettings& settings = {})
    {
        // The settings must be in place before Start so that the first page already shows them.
        m_printer.SetSettings(settings);
        ASSERT_TRUE(m_printer.Start(kPrinterAddress, 0)) << m_printer.Error();
        m_host = Q(m_printer.HostText());
    }
    // The panel's reading of the page: the blanks go, then the four fields are looked up.
    static QStringList Fields(QString page)
    {
        // The served markers contain blanks (see the GET test), so the keys match only once every
        // space is gone.
        page.remove(QLatin1Char(' '));
        return {CommonUtils::GetHtmlFieldValue(page, kMacKey), CommonUtils::GetHtmlFieldValue(page, kIpKey),
                CommonUtils::GetHtmlFieldValue(page, kMaskKey), CommonUtils::GetHtmlFieldValue(page, kGatewayKey)};
    }

    testsupport::DayLogCapture m_log;
    FakePrinterWebServer m_printer;
    QString m_host;
};

} // namespace

TEST_F(WebPageClientTest, GetReadsThePrinterPageAndItsFourFields)
{
    PrinterNetworkSettings settings;
    settings.mac = "00-1A-2B-3C-4D-5E";
    settings.ip = "10.0.0.77";
    settings.mask = "255.255.0.0";
    settings.gateway = "10.0.0.1";
    StartPrinter(settings);
    const QString url = "http://" + m_host;

    const auto start = Clock::Now();
    // Elapsed time is measured around the call alone, so it includes the client's pause after the
    // answer.
    const QString page = CommonUtils::HttpGet(url);
    const int64_t elapsed = Clock::ElapsedMs(start);

    // HttpGet joins lines, so neither CR nor LF may survive in the page.
    EXPECT_FALSE(page.contains(QLatin1Char('\n')) || page.contains(QLatin1Char('\r')));
    EXPECT_TRUE(page.contains(QStringLiteral("name = \"MacAddress\" >"))) << "blanks inside the markers are served";
    EXPECT_EQ(Fields(page), (QStringList{"00-1A-2B-3C-4D-5E", "10.0.0.77", "255.255.0.0", "10.0.0.1"}));
    // This is scaled time: at 0.02, 2000 ms is at least 40 ms of real time.
    EXPECT_GE(elapsed, 2000) << "the pause after the answer";

    const auto requests = m_printer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& get = requests[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/");
    EXPECT_EQ(get.Header("User-Agent").value_or(""), kUserAgent);
    EXPECT_EQ(get.Header("Accept").value_or(""), "*/*");
    EXPECT_EQ(get.Header("Accept-Encoding").value_or(""), "gzip,deflate");
    EXPECT_EQ(get.Header("Accept-Language").value_or(""), "zh-cn");
    // Only the four named headers are compared, in send order; other headers may sit between them.
    EXPECT_EQ(OrderOf(get, {"User-Agent", "Accept", "Accept-Encoding", "Accept-Language"}),
              (std::vector<std::string>{"User-Agent", "Accept", "Accept-Encoding", "Accept-Language"}));

    // URL, status, then the MAC value that the field lookup wrote.
    EXPECT_EQ(m_log.RawEntries(), (QList<QByteArray>{url.toLatin1(), "HTTP_STATUS_OK!", "00-1A-2B-3C-4D-5E"}));
}

TEST_F(WebPageClientTest, GetOfAPrinterOnPort80UsesTheAddressAlone)
{
    FakePrinterWebServer printer;
    // Port 80 may need privilege; PortDenied separates that from other start failures, and only
    // that case skips.
    if (!printer.Start(kPort80Address, 80)) {
        if (printer.PortDenied())
            GTEST_SKIP() << "cannot serve on port 80 here: " << printer.Error();
        FAIL() << printer.Error();
    }
    // With the default port, HostText carries no ":80".
    ASSERT_EQ(printer.HostText(), kPort80Address);
    const QString page = CommonUtils::HttpGet(QStringLiteral("http://%1").arg(kPort80Address));
    const PrinterNetworkSettings shown = printer.Settings();
    EXPECT_EQ(Fields(page), (QStringList{Q(shown.mac), Q(shown.ip), Q(shown.mask), Q(shown.gateway)}));
}

TEST_F(WebPageClientTest, APrinterIsNeverReachedThroughAProxy)
{
    StartPrinter();
    RefusingPort refusing(kDeadAddress);
    // The proxy points at the refusing port, so any request sent through it fails and the page
    // would come back empty.
    const std::string proxy = "http://" + std::string(kDeadAddress) + ":" + std::to_string(refusing.Port());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, proxy.c_str(), 1);
    const QString page = CommonUtils::HttpGet("http://" + m_host);
    const bool posted = CommonUtils::HttpPost("setup=setup", "http://" + m_host + "/setnetwork.htm");
    // The variables are removed before the checks so that later tests do not inherit the proxy.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    EXPECT_FALSE(page.isEmpty());
    EXPECT_TRUE(posted);
    // Both calls reached the printer directly: one GET and one POST.
    EXPECT_EQ(m_printer.Requests().size(), 2u);
}

TEST_F(WebPageClientTest, GetDecodesThePageFromCodePage936AndJoinsItsLines)
{
    StartPrinter();
    // "打印机" in GBK, lines ended by CR LF and by LF alone.
    m_printer.SetPageResponse(HttpResponse::Ok("<title>\xB4\xF2\xD3\xA1\xBB\xFA</title>\r\nvalue=1.2.3.4\n"
                                               "name=\"IpAddress\">\r\n",
                                               "text/html"));
    const QString page = CommonUtils::HttpGet("http://" + m_host);
    // The CR LF and the lone LF are both removed, and the GBK title decodes to Unicode.
    EXPECT_EQ(page, QString::fromUtf8("<title>打印机</title>value=1.2.3.4name=\"IpAddress\">"));
    EXPECT_EQ(CommonUtils::GetHtmlFieldValue(page, kIpKey), "1.2.3.4");
}

TEST_F(WebPageClientTest, GetFailuresGiveAnEmptyPage)
{
    StartPrinter();
    RefusingPort refusing(kDeadAddress);
    ASSERT_NE(refusing.Port(), 0);
    // A case with no page targets the refusing port instead of the printer; atLeastMs is the least
    // scaled time the call must take.
    const struct {
        const char* what;
        std::optional<HttpResponse> page; // nothing: no printer at all (connection refused)
        QByteArray logged;
        int64_t atLeastMs;
    } cases[] = {
        {"refused", std::nullopt, "InternetException!", 0},
        {"status 404", HttpResponse::Status(404, "value=1name=\"IpAddress\">"), "HTTP_STATUS_FAILURE!", 2000},
        {"status 302", [] {
             auto r = HttpResponse::Status(302, "moved");
             r.headers.emplace_back("Location", "/other.htm");
             return r;
         }(), "HTTP_STATUS_FAILURE!", 2000},
        {"stalled", HttpResponse::Stalled(), "InternetException!", 2000},        // the receive time-out
        {"closed unanswered", HttpResponse::Closed(), "InternetException!", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The refused case needs a URL at the dead address, because the printer itself is always
        // listening.
        const QString url = c.page ? "http://" + m_host : QStringLiteral("http://%1:%2").arg(kDeadAddress).arg(refusing.Port());
        // For the refused case, nullopt puts back the printer's default page; that case's request
        // never reaches the printer anyway.
        m_printer.SetPageResponse(c.page);
        // Snapshot of the log, so that only the entries this case adds are compared.
        const QList<QByteArray> before = m_log.RawEntries();
        const auto start = Clock::Now();
        EXPECT_EQ(CommonUtils::HttpGet(url), QString());
        const int64_t elapsed = Clock::ElapsedMs(start);
        EXPECT_GE(elapsed, c.atLeastMs);
        // 50000 scaled ms is one second of real time at scale 0.02.
        EXPECT_LT(elapsed, c.atLeastMs + 50000) << "1 s of real time at most";
        // Each failure logs exactly two entries: the URL, then the failure label.
        EXPECT_EQ(m_log.RawEntries().mid(before.size()), (QList<QByteArray>{url.toLatin1(), c.logged}));
    }
    // Only the page was asked for: the redirect was not followed.
    for (const auto& request : m_printer.Requests())
        EXPECT_EQ(request.target, "/");
}

TEST_F(WebPageClientTest, APageWithoutTheMarkersGivesEmptyFields)
{
    StartPrinter();
    m_printer.SetPageResponse(HttpResponse::Ok("<html><body>Printer busy, value=1</body></html>", "text/html"));
    const QString page = CommonUtils::HttpGet("http://" + m_host);
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(Fields(page), (QStringList{"", "", "", ""}));
    // The MAC lookup still logs, and writes an empty entry when there is no marker.
    EXPECT_EQ(m_log.RawEntries().last(), QByteArray()) << "the missing MAC is logged as an empty value";
}

TEST_F(WebPageClientTest, PostSendsTheFormAndSucceedsOnlyOnStatus200)
{
    StartPrinter();
    const QString url = "http://" + m_host + "/setnetwork.htm";
    const QString body = "MacAddress=02-5A-C3-0A-1B-2C&IpAddress=10.9.8.7&SubnetMask=255.255.255.0&Gateway=10.9.8.1"
                         "&setup=setup";

    auto start = Clock::Now();
    EXPECT_TRUE(CommonUtils::HttpPost(body, url));
    // Scaled time again: the POST pauses 1000 ms before it returns, even on success.
    EXPECT_GE(Clock::ElapsedMs(start), 1000) << "the pause before returning";

    auto posts = m_printer.Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].target, "/setnetwork.htm");
    EXPECT_EQ(posts[0].body, body.toStdString());
    EXPECT_EQ(posts[0].Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(posts[0].Header("Accept").value_or(""), "*/*");
    EXPECT_EQ(posts[0].Header("User-Agent").value_or(""), kUserAgent);
    EXPECT_EQ(posts[0].Header("Accept-Encoding").value_or(""), "gzip,deflate");
    EXPECT_EQ(OrderOf(posts[0], {"Content-Type", "Accept", "User-Agent", "Accept-Encoding"}),
              (std::vector<std::string>{"Content-Type", "Accept", "User-Agent", "Accept-Encoding"}));
    // The POST sends no Expect header and, unlike the GET, no Accept-Language.
    EXPECT_FALSE(posts[0].Header("Expect").has_value());
    EXPECT_FALSE(posts[0].Header("Accept-Language").has_value());
    // The fake printer parsed the form and took the new IP.
    EXPECT_EQ(m_printer.Settings().ip, "10.9.8.7") << "the printer took the form";
    // A successful POST logs only its URL, with no status label, unlike the GET.
    EXPECT_EQ(m_log.RawEntries(), (QList<QByteArray>{url.toLatin1()}));

    // A printer that answers with a redirect: no success, and the redirect is not followed.
    auto redirect = HttpResponse::Status(302);
    redirect.headers.emplace_back("Location", "/");
    m_printer.SetPostResponse(redirect);
    start = Clock::Now();
    EXPECT_FALSE(CommonUtils::HttpPost(body, url));
    EXPECT_GE(Clock::ElapsedMs(start), 1000);
    EXPECT_EQ(m_printer.Requests().size(), 2u);
    // mid(1) skips the first POST's URL entry, leaving only this exchange's entries.
    EXPECT_EQ(m_log.RawEntries().mid(1), (QList<QByteArray>{url.toLatin1(), "HTTP_STATUS_FAILURE!"}));
}

TEST_F(WebPageClientTest, PostFailuresGiveFalseAfterThePause)
{
    StartPrinter();
    RefusingPort refusing(kDeadAddress);
    ASSERT_NE(refusing.Port(), 0);
    const QString printerUrl = "http://" + m_host + "/setnetwork.htm";
    const struct {
        const char* what;
        QString url;
        std::optional<HttpResponse> answer;
        QByteArray logged;
        int64_t atLeastMs;
    } cases[] = {
        {"refused", QStringLiteral("http://%1:%2/setnetwork.htm").arg(kDeadAddress).arg(refusing.Port()), std::nullopt,
         "InternetException!", 1000},
        {"no address", QStringLiteral("http:///setnetwork.htm"), std::nullopt, "InternetException!", 1000},
        {"status 500", printerUrl, HttpResponse::Status(500), "HTTP_STATUS_FAILURE!", 1000},
        {"stalled", printerUrl, HttpResponse::Stalled(), "InternetException!", 3000}, // receive time-out + pause
        {"closed unanswered", printerUrl, HttpResponse::Closed(), "InternetException!", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without an answer never reach the printer, so its POST response is left as it was.
        if (c.answer)
            m_printer.SetPostResponse(*c.answer);
        const QList<QByteArray> before = m_log.RawEntries();
        const auto start = Clock::Now();
        EXPECT_FALSE(CommonUtils::HttpPost("setup=setup", c.url));
        const int64_t elapsed = Clock::ElapsedMs(start);
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_LT(elapsed, c.atLeastMs + 50000) << "1 s of real time at most";
        // These URLs are ASCII, so toUtf8 gives the same bytes as the toLatin1 used elsewhere.
        EXPECT_EQ(m_log.RawEntries().mid(before.size()), (QList<QByteArray>{c.url.toUtf8(), c.logged}));
    }
}

TEST_F(WebPageClientTest, PostedTextGoesOutInCodePage936)
{
    StartPrinter();
    // A page that posts the MAC-format error text unchecked sends it as the program's other texts.
    EXPECT_TRUE(CommonUtils::HttpPost(QString::fromUtf8("MacAddress=MAC地址格式错误!&setup=setup"),
                                      "http://" + m_host + "/setnetwork.htm"));
    ASSERT_EQ(m_printer.Posts().size(), 1u);
    // The expected body is the code page 936 form of the text; a UTF-8 body would fail this byte
    // comparison.
    EXPECT_EQ(m_printer.Posts()[0].body, "MacAddress=MAC\xB5\xD8\xD6\xB7\xB8\xF1\xCA\xBD\xB4\xED\xCE\xF3!&setup=setup");
}

TEST_F(WebPageClientTest, APageUpToTheBodyCapReadsWholeALongerOneIsBrokenOff)
{
    // The limit on an exchange's whole time is not what this checks: at full time a megabyte over
    // loopback cannot run into it on a loaded machine.
    Clock::SetScale(1.0);
    StartPrinter();
    const QString url = "http://" + m_host;
    // Sizes 1,048,576 and 1,048,577: the first must arrive whole, the second crosses the cap by
    // one byte.
    for (const qsizetype size : {kMaxPageBytes, kMaxPageBytes + 1}) {
        SCOPED_TRACE(size);
        const bool fits = size <= kMaxPageBytes;
        m_printer.SetPageResponse(HttpResponse::Ok(std::string(static_cast<std::size_t>(size), 'a'), "text/html"));
        const QList<QByteArray> before = m_log.RawEntries();
        const QString page = CommonUtils::HttpGet(url);
        if (fits)
            EXPECT_EQ(page.size(), size);
        else
            EXPECT_LE(page.size(), kMaxPageBytes) << "what came before the cap stays";
        QList<QByteArray> logged{url.toLatin1(), "HTTP_STATUS_OK!"};
        // An oversized body still logs the OK status first, then the break-off as an exception.
        if (!fits)
            logged.append("InternetException!");
        EXPECT_EQ(m_log.RawEntries().mid(before.size()), logged);
    }
}

// Devices whose answer does not end: one streams its body as fast as it can, one trickles a byte
// at a time (well within the silence limit) into its body or into its headers. Each exchange is
// broken off at the body cap or at the limit on its whole time, the call returns, and the same
// printer's page reads afterwards.
TEST_F(WebPageClientTest, AnswersThatDoNotEndAreBrokenOff)
{
    // At this scale a trickle of one byte per 500 ms stays 75 ms of real time below the silence limit.
    Clock::SetScale(0.05);
    // The trickle interval: 500 scaled ms, expressed in milliseconds for Trickling.
    const auto every = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Scaled(500));
    HttpResponse trickledHead = HttpResponse::Trickling(every);
    // The status line goes out at once, then header lines trickle in and never end, so the headers
    // never finish.
    trickledHead.raw = "HTTP/1.1 200 OK\r\n";
    trickledHead.stream->chunk = "X-Wait: 1\r\n";
    const struct {
        const char* what;
        const char* address;
        HttpResponse answer;
    } cases[] = {
        {"streamed body", kStreamingAddress, HttpResponse::Streaming()},
        {"trickled body", kTricklingAddress, HttpResponse::Trickling(every)},
        {"trickled headers", kTricklingAddress, trickledHead},
    };
    // Far beyond the limits on scaled time, yet a few seconds of real time short of the streams' own end.
    constexpr int64_t kSlackMs = 40000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs a fresh server on its own address, so a server left busy by one case
        // cannot affect the next.
        FakePrinterWebServer printer;
        ASSERT_TRUE(printer.Start(c.address, 0)) << printer.Error();
        const QString url = "http://" + Q(printer.HostText());
        const QString postUrl = url + "/setnetwork.htm";
        printer.SetPageResponse(c.answer);
        printer.SetPostResponse(c.answer);

        QList<QByteArray> before = m_log.RawEntries();
        auto start = Clock::Now();
        const QString page = CommonUtils::HttpGet(url);
        // The bound is 10000 + 2000 pause + 40000 slack = 52000 scaled ms, which is 2.6 s of real
        // time at 0.05.
        EXPECT_LT(Clock::ElapsedMs(start), kExchangeMs + 2000 + kSlackMs);
        EXPECT_LE(page.size(), kMaxPageBytes);
        const QList<QByteArray> afterGet = m_log.RawEntries().mid(before.size());
        ASSERT_FALSE(afterGet.isEmpty());
        EXPECT_EQ(afterGet.first(), url.toLatin1());
        // Entries in between, such as a status label before the break-off, may vary; only the
        // first and last are fixed.
        EXPECT_EQ(afterGet.last(), "InternetException!");

        before = m_log.RawEntries();
        start = Clock::Now();
        EXPECT_FALSE(CommonUtils::HttpPost("setup=setup", postUrl));
        // For the POST, the pause is 1000 ms instead of 2000 ms.
        EXPECT_LT(Clock::ElapsedMs(start), kExchangeMs + 1000 + kSlackMs);
        EXPECT_EQ(m_log.RawEntries().mid(before.size()), (QList<QByteArray>{postUrl.toLatin1(), "InternetException!"}));

        // nullopt goes back to the default page, which shows that the server still answers after
        // the broken-off exchanges.
        printer.SetPageResponse(std::nullopt);
        const PrinterNetworkSettings shown = printer.Settings();
        EXPECT_EQ(Fields(CommonUtils::HttpGet(url)),
                  (QStringList{Q(shown.mac), Q(shown.ip), Q(shown.mask), Q(shown.gateway)}));
    }
}
