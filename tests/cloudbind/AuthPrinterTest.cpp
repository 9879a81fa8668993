/*
 * Tests AuthPrinter, which takes a printer type, an identifier text and two caller buffers,
 * fetches a token, asks the platform for a device id and ticket, authorizes the device, and on
 * success fills the buffers and returns 1, else returns 0. The fixture points both service bases
 * at a LocalHttpServer through environment variables, scripts its answer for each path and records
 * every request, so tests check order, targets, bodies and timing. HOME and XDG_CONFIG_HOME are
 * moved into a fresh temporary folder and restored in TearDown. Looping tests call ResetScript
 * before each case, since it restores the successful script, clears recorded requests and refills
 * the canaries that failure cases compare against.
 */
#include "cloudbind/Cloudbind.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/OwnFolder.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

constexpr const char* kTokenPath = "/api/wx_access_token";
constexpr const char* kQrCodePath = "/device/getqrcode";
constexpr const char* kAuthorizePath = "/device/authorize_device";

// The token service answers this text followed by CRLF in ResetScript, so every passing call
// depends on the trailing line break being trimmed.
constexpr const char* kToken = "tok_9.Z-x";
constexpr const char* kDeviceId = "gh_3a9f_0123456789abcdef";
constexpr const char* kQrTicket = "http://we.qq.com/d/AQDxZ3";

// The errcode is spliced in raw, so callers pass "0" for a JSON number or a quoted string such as
// "\"0\"" for a JSON text.
std::string QrCodeAnswer(const std::string& deviceId, const std::string& qrTicket, const std::string& errcode = "0")
{
    return R"({"base_resp":{"errcode":)" + errcode + R"(,"errmsg":"ok"},"deviceid":")" + deviceId +
           R"(","qrticket":")" + qrTicket + R"("})";
}

// The response's device_id differs from kDeviceId on purpose: the tests expect the buffers to hold
// the id from getqrcode, not this one.
std::string AuthorizeAnswer(const std::string& errcode = "0")
{
    return R"({"resp":[{"base_info":{"device_type":"gh_3a9f","device_id":"x"},"errcode":)" + errcode +
           R"(,"errmsg":"ok"}]})";
}

// The authorization body as the platform must receive it, byte for byte.
std::string ExpectedBody(const std::string& mac, const std::string& protocol, bool withProductId)
{
    // Key order, spacing and the string-typed numbers all matter because the test compares the
    // body with EXPECT_EQ; product_id is appended after op_type only for the type that pairs a
    // product.
    return std::string(R"({"device_num":"1","device_list":[{"id":")") + kDeviceId + R"(","mac":")" + mac +
           R"(","connect_protocol":")" + protocol +
           R"(","auth_key":"","close_strategy":"1","conn_strategy":"1","crypt_method":"0","auth_ver":"0",)"
           R"("manu_mac_pos":"-1","ser_mac_pos":"-2","ble_simple_protocol":"0"}],"op_type":"1")" +
           (withProductId ? R"(,"product_id":"64093")" : "") + "}";
}

// A loopback port that refuses connections: bound, never listening, held for the test's length.
class RefusingPort {
public:
    // Binding to port 0 (sin_port stays zero from value-initialization) lets the kernel pick a
    // free port, which getsockname then reads back; with no listen() call, connects to it are
    // refused.
    RefusingPort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        // If socket, bind or getsockname fails, port_ stays 0 and ok() reports false, which SetUp
        // turns into a failed assertion.
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            port_ = ntohs(addr.sin_port);
    }
    ~RefusingPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Has the same form as LocalHttpServer::BaseUrl, so tests can swap it into either service
    // variable.
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool ok() const { return port_ != 0; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

class AuthPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test early but TearDown still runs, which is why TearDown
        // checks folder_ before removing anything.
        ASSERT_TRUE(server_.Start()) << server_.Error();
        ASSERT_TRUE(refusing_.ok());
        // Own settings folders, so a test never reads or writes anybody's real configuration.
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/cloudbind-test.XXXXXX";
        // mkdtemp replaces the XXXXXX suffix in place, so folder holds the real path afterwards;
        // the home and config subfolders are not created here, only named.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        // Both values are saved before setenv overwrites them, so TearDown can put back the old
        // value or unset a variable that was absent.
        Remember("HOME");
        Remember("XDG_CONFIG_HOME");
        ::setenv("HOME", (folder_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        ResetScript();
    }

    void TearDown() override
    {
        server_.Stop();
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // These variables are not saved by Remember; they are cleared after every test, whatever
        // value the process had before.
        for (const char* name : {"CLOUDBIND_TOKEN_BASE", "CLOUDBIND_PLATFORM_BASE", "CLOUDBIND_TIMEOUT_MS"})
            ::unsetenv(name);
        if (!folder_.empty())
            testsupport::RemoveOwnTree(QFile::decodeName(folder_.c_str()));
    }

    // Both services on the local server, answering a successful registration; fresh canaries.
    void ResetScript()
    {
        ::setenv("CLOUDBIND_TOKEN_BASE", server_.BaseUrl().c_str(), 1);
        ::setenv("CLOUDBIND_PLATFORM_BASE", server_.BaseUrl().c_str(), 1);
        ::unsetenv("CLOUDBIND_TIMEOUT_MS");
        // The token body ends in CRLF so that every successful case also checks the trimming of
        // trailing whitespace.
        server_.SetResponse(kTokenPath, HttpResponse::Ok(std::string(kToken) + "\r\n"));
        server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(kDeviceId, kQrTicket), "application/json"));
        server_.SetResponse(kAuthorizePath, HttpResponse::Ok(AuthorizeAnswer(), "application/json"));
        server_.ClearRequests();
        // Every byte of both buffers gets a non-zero pattern (period 23 for the id, 19 for the
        // ticket) with no terminator, so any write, even a single NUL, makes the arrays differ
        // from their canaries.
        for (std::size_t i = 0; i < deviceId_.size(); ++i) {
            deviceId_[i] = static_cast<char>(0x41 + i % 23);
            ticket_[i] = static_cast<char>(0x61 + i % 19);
        }
        deviceIdCanary_ = deviceId_;
        ticketCanary_ = ticket_;
    }

    // The buffers are 1024 bytes each; the tests show AuthPrinter accepts texts up to 1023
    // characters plus the NUL terminator.
    int Call(int type, const char* mac) { return AuthPrinter(type, mac, deviceId_.data(), ticket_.data()); }

    // Compares whole arrays, so a write anywhere in either buffer counts, even one that leaves the
    // C string unchanged.
    bool BuffersUntouched() const { return deviceId_ == deviceIdCanary_ && ticket_ == ticketCanary_; }

    void WriteConfigFile(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        // The temporary ofstream is flushed and closed at the end of the statement, before
        // AuthPrinter reads the file.
        std::ofstream(file) << text;
    }

    void Remember(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    LocalHttpServer server_;
    RefusingPort refusing_;
    std::filesystem::path folder_;
    // Holds each remembered name with its old value, or nullopt when the variable was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::array<char, 1024> deviceId_{};
    std::array<char, 1024> ticket_{};
    std::array<char, 1024> deviceIdCanary_{};
    std::array<char, 1024> ticketCanary_{};
};

// Type 2 is the only case that sends a product_id in the authorization body; types 0, 1 and 7 all
// query product 58214, and 0 and 1 differ only in the protocol text.
TEST_F(AuthPrinterTest, RegistersTheTypesProductWithItsProtocol)
{
    const struct {
        int type;
        const char* productId;
        const char* protocol;
        bool productPair;
    } cases[] = {
        {0, "58214", "1|2", false},
        {1, "58214", "3", false},
        {2, "64093", "4", true},
        {7, "58214", "4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ResetScript();
        const auto started = std::chrono::steady_clock::now();
        // The identifier with colons must reach the platform as "A1B2C3D4E5F6", as ExpectedBody is
        // given below.
        ASSERT_EQ(Call(c.type, "A1:B2:C3:D4:E5:F6"), 1);
        const auto returned = std::chrono::steady_clock::now();

        const auto requests = server_.Requests();
        // Exactly three requests, in order: token, getqrcode, authorize_device; a retry or an
        // extra call would fail here.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, kTokenPath);
        EXPECT_EQ(requests[1].method, "GET");
        EXPECT_EQ(requests[1].target,
                  std::string(kQrCodePath) + "?access_token=" + kToken + "&product_id=" + c.productId);
        EXPECT_EQ(requests[2].method, "POST");
        EXPECT_EQ(requests[2].target, std::string(kAuthorizePath) + "?access_token=" + kToken);
        EXPECT_EQ(requests[2].body, ExpectedBody("A1B2C3D4E5F6", c.protocol, c.productPair));
        // The body must go out without a Content-Type header and without an Expect header.
        EXPECT_FALSE(requests[2].Header("Content-Type").has_value());
        EXPECT_FALSE(requests[2].Header("Expect").has_value());
        // A pause follows each platform call.
        EXPECT_GE(requests[2].receivedAt - requests[1].receivedAt, 100ms);
        // The pause after authorize_device comes before AuthPrinter returns, so the two 100 ms
        // waits add up to at least 200 ms from the start.
        EXPECT_GE(returned - requests[2].receivedAt, 100ms);
        EXPECT_GE(returned - started, 200ms);

        EXPECT_STREQ(deviceId_.data(), kDeviceId);
        // The ticket gets the 8-character suffix "#QVPRINT" appended; the device id is copied
        // unchanged.
        EXPECT_STREQ(ticket_.data(), (std::string(kQrTicket) + "#QVPRINT").c_str());
    }
}

TEST_F(AuthPrinterTest, SendsTheIdentifierWithoutSeparators)
{
    const struct {
        const char* mac;
        const char* sent;
    } cases[] = {
        {"A1:B2:C3:D4:E5:F6", "A1B2C3D4E5F6"},
        {"a1-b2-c3-d4-e5-f6", "a1b2c3d4e5f6"},
        {"A1 B2 C3 D4 E5 F6", "A1B2C3D4E5F6"},
        {" A1-B2:C3 D4--E5::F6 ", "A1B2C3D4E5F6"},
        {"A1B2C3D4E5F6", "A1B2C3D4E5F6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        ResetScript();
        ASSERT_EQ(Call(2, c.mac), 1);
        const auto requests = server_.Requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[2].body, ExpectedBody(c.sent, "4", true));
    }
}

TEST_F(AuthPrinterTest, AcceptsErrorCodeZeroAsNumberOrText)
{
    const struct {
        const char* qrCode;
        const char* authorize;
    } cases[] = {{"0", "0"}, {R"("0")", "0"}, {"0", R"("0")"}, {R"("0")", R"("0")"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qrCode) + " " + c.authorize);
        ResetScript();
        server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(kDeviceId, kQrTicket, c.qrCode)));
        server_.SetResponse(kAuthorizePath, HttpResponse::Ok(AuthorizeAnswer(c.authorize)));
        EXPECT_EQ(Call(0, "A1:B2:C3:D4:E5:F6"), 1);
        EXPECT_STREQ(deviceId_.data(), kDeviceId);
    }
}

TEST_F(AuthPrinterTest, TakesTheLargestTextsTheBuffersHold)
{
    // 1023 characters plus the NUL exactly fill a 1024-byte buffer.
    const std::string deviceId(1023, 'd');
    // The ticket leaves room for the suffix: 1015 + 8 = 1023 characters, plus the NUL makes 1024.
    const std::string qrTicket(1023 - 8, 't');
    server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(deviceId, qrTicket)));
    ASSERT_EQ(Call(0, "A1:B2:C3:D4:E5:F6"), 1);
    EXPECT_EQ(std::string(deviceId_.data()), deviceId);
    EXPECT_EQ(std::string(ticket_.data()), qrTicket + "#QVPRINT");
}

TEST_F(AuthPrinterTest, TokenIsTrimmedAtTheEndAndPercentEncodedInTheAddresses)
{
    const struct {
        std::string body;
        std::optional<std::string> sent; // the token in the platform addresses; none: the call fails there
    } cases[] = {
        {"abc\n", "abc"},
        {"abc \t\r\n", "abc"},
        {std::string(512, 'k'), std::string(512, 'k')},
        // Base64 and every other printable character reach the platform, encoded.
        {"ab+/cd==\r\n", "ab%2B%2Fcd%3D%3D"},
        {"abc&product_id=1", "abc%26product_id%3D1"},
        {"abc%20", "abc%2520"},
        {"abc/../x?y#z", "abc%2F..%2Fx%3Fy%23z"},
        {"~!\"$'()*,;:@[]\\^`{|}", "~%21%22%24%27%28%29%2A%2C%3B%3A%40%5B%5D%5C%5E%60%7B%7C%7D"},
        {std::string(513, 'k'), std::nullopt},
        {"", std::nullopt},
        {"\r\n", std::nullopt},
        {" abc", std::nullopt},
        {"ab c", std::nullopt},
        {"ab\tc", std::nullopt},
        {"ab\r\nc", std::nullopt},
        {"ab\x01", std::nullopt},
        {"ab\x7F", std::nullopt},
        {"ab\xC2\xA0", std::nullopt},
        {std::string("ab\0c", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ResetScript();
        server_.SetResponse(kTokenPath, HttpResponse::Ok(c.body));
        const int result = Call(2, "A1:B2:C3:D4:E5:F6");
        const auto requests = server_.Requests();
        if (c.sent) {
            EXPECT_EQ(result, 1);
            ASSERT_EQ(requests.size(), 3u);
            EXPECT_EQ(requests[1].target, std::string(kQrCodePath) + "?access_token=" + *c.sent + "&product_id=64093");
            EXPECT_EQ(requests[2].target, std::string(kAuthorizePath) + "?access_token=" + *c.sent);
        } else {
            EXPECT_EQ(result, 0);
            // A rejected token stops the call after the token request, before any platform
            // request.
            EXPECT_EQ(requests.size(), 1u);
            EXPECT_TRUE(BuffersUntouched());
        }
    }
}

TEST_F(AuthPrinterTest, EveryFailureReturnsZeroAndLeavesTheBuffersAlone)
{
    // 1024 characters leave no room for the NUL, so the id no longer fits the buffer.
    const std::string oversizedId(1024, 'd');
    // 1016 + 8 suffix characters = 1024, one more than the ticket buffer can hold with its NUL.
    const std::string oversizedTicket(1024 - 8, 't');
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* mac;
        // The count shows where the call stopped: 0 when the token service is unreachable, 1 after
        // the token, 2 after getqrcode, 3 after authorize_device.
        std::size_t requests; // what the server saw
    } cases[] = {
        {"getqrcode error code not 0",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(kDeviceId, kQrTicket, "40001"))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"getqrcode error code text not 0",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(kDeviceId, kQrTicket, R"("-1")"))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"getqrcode without base_resp",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(R"({"deviceid":"d","qrticket":"t"})")); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"getqrcode without error code",
         [&] {
             server_.SetResponse(kQrCodePath, HttpResponse::Ok(R"({"base_resp":{},"deviceid":"d","qrticket":"t"})"));
         },
         "A1:B2:C3:D4:E5:F6", 2},
        {"no deviceid",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(R"({"base_resp":{"errcode":0},"qrticket":"t"})")); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"deviceid not a text",
         [&] {
             server_.SetResponse(kQrCodePath,
                                 HttpResponse::Ok(R"({"base_resp":{"errcode":0},"deviceid":17,"qrticket":"t"})"));
         },
         "A1:B2:C3:D4:E5:F6", 2},
        {"empty deviceid", [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer("", kQrTicket))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"deviceid with a NUL inside",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer("gh\\u0000x", kQrTicket))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"no qrticket",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(R"({"base_resp":{"errcode":0},"deviceid":"d"})")); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"getqrcode body not JSON",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok("<html>busy</html>")); }, "A1:B2:C3:D4:E5:F6", 2},
        {"getqrcode answer not an object",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(R"(["base_resp"])")); }, "A1:B2:C3:D4:E5:F6", 2},
        {"getqrcode status 500",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Status(500, QrCodeAnswer(kDeviceId, kQrTicket))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"oversized device id",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(oversizedId, kQrTicket))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"oversized ticket",
         [&] { server_.SetResponse(kQrCodePath, HttpResponse::Ok(QrCodeAnswer(kDeviceId, oversizedTicket))); },
         "A1:B2:C3:D4:E5:F6", 2},
        {"authorize body not JSON", [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok("ok")); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"no resp", [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok(R"({"errcode":0})")); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"empty resp", [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok(R"({"resp":[]})")); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"resp not an array",
         [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok(R"({"resp":{"errcode":0}})")); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"resp error code not 0",
         [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok(AuthorizeAnswer("100002"))); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"resp error code text not 0",
         [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok(AuthorizeAnswer(R"("100002")"))); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"resp first element without error code",
         [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Ok(R"({"resp":[{},{"errcode":0}]})")); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"authorize status 500",
         [&] { server_.SetResponse(kAuthorizePath, HttpResponse::Status(500, AuthorizeAnswer())); },
         "A1:B2:C3:D4:E5:F6", 3},
        {"empty identifier", [] {}, "", 1},
        {"no identifier", [] {}, nullptr, 1},
        {"identifier not valid text", [] {}, "A1:B2:\xFF\xFE:D4:E5:F6", 2},
        {"token service status 404", [&] { server_.SetResponse(kTokenPath, HttpResponse::Status(404, kToken)); },
         "A1:B2:C3:D4:E5:F6", 1},
        {"token service closes without answer", [&] { server_.SetResponse(kTokenPath, HttpResponse::Closed()); },
         "A1:B2:C3:D4:E5:F6", 1},
        {"token service refuses the connection",
         [&] { ::setenv("CLOUDBIND_TOKEN_BASE", refusing_.BaseUrl().c_str(), 1); }, "A1:B2:C3:D4:E5:F6", 0},
        {"platform refuses the connection",
         [&] { ::setenv("CLOUDBIND_PLATFORM_BASE", refusing_.BaseUrl().c_str(), 1); }, "A1:B2:C3:D4:E5:F6", 1},
        {"getqrcode stalls",
         [&] {
             ::setenv("CLOUDBIND_TIMEOUT_MS", "300", 1);
             // With a 300 ms timeout, a stalled answer must end the call well inside the 5 s bound
             // checked below.
             server_.SetResponse(kQrCodePath, HttpResponse::Stalled());
         },
         "A1:B2:C3:D4:E5:F6", 2},
        {"authorize_device stalls",
         [&] {
             ::setenv("CLOUDBIND_TIMEOUT_MS", "300", 1);
             server_.SetResponse(kAuthorizePath, HttpResponse::Stalled());
         },
         "A1:B2:C3:D4:E5:F6", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        c.arrange();
        const auto started = std::chrono::steady_clock::now();
        // Type 2 is used throughout, so the call takes the product-pair path.
        EXPECT_EQ(Call(2, c.mac), 0);
        // Each failure, timeouts included, must return within 5 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_TRUE(BuffersUntouched());
        EXPECT_EQ(server_.RequestCount(), c.requests);
    }
}

TEST_F(AuthPrinterTest, ServicesComeFromTheEnvironmentElseTheConfigFile)
{
    // The file is looked for under XDG_CONFIG_HOME first and under HOME's .config folder when
    // XDG_CONFIG_HOME is unset.
    const auto xdgFile = folder_ / "config" / "Kestrix" / "Cloudbind.conf";
    const auto homeFile = folder_ / "home" / ".config" / "Kestrix" / "Cloudbind.conf";
    const std::string server = server_.BaseUrl();
    const std::string refused = refusing_.BaseUrl();

    // Only the file: both keys, with a comment, blanks around "=" and a trailing "/".
    ::unsetenv("CLOUDBIND_TOKEN_BASE");
    ::unsetenv("CLOUDBIND_PLATFORM_BASE");
    // The trailing "/" on the platform base must not give a doubled slash in the request path, or
    // the script would not match and the call would fail.
    WriteConfigFile(xdgFile, "# services\nCLOUDBIND_TOKEN_BASE = " + server + "\nCLOUDBIND_PLATFORM_BASE=" + server +
                                 "/\n");
    EXPECT_EQ(Call(0, "A1:B2:C3:D4:E5:F6"), 1);
    EXPECT_EQ(server_.RequestCount(), 3u);

    // The environment wins over the file, key by key.
    ResetScript();
    // The environment still points the token base at the server (from ResetScript) while the file
    // names the refusing port; success shows the variable won for that key while the platform base
    // came from the file.
    WriteConfigFile(xdgFile, "CLOUDBIND_TOKEN_BASE=" + refused + "\nCLOUDBIND_PLATFORM_BASE=" + server + "\n");
    ::unsetenv("CLOUDBIND_PLATFORM_BASE");
    EXPECT_EQ(Call(0, "A1:B2:C3:D4:E5:F6"), 1);

    // Without XDG_CONFIG_HOME the file is read below the home folder.
    ResetScript();
    std::filesystem::remove(xdgFile);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("CLOUDBIND_TOKEN_BASE");
    ::unsetenv("CLOUDBIND_PLATFORM_BASE");
    WriteConfigFile(homeFile, "CLOUDBIND_TOKEN_BASE=" + server + "\nCLOUDBIND_PLATFORM_BASE=" + server + "\n");
    // Here no environment variable is set, so both bases come from the file under the home folder.
    EXPECT_EQ(Call(0, "A1:B2:C3:D4:E5:F6"), 1);
    EXPECT_EQ(server_.RequestCount(), 3u);
}

TEST_F(AuthPrinterTest, UnsetOrUnusableTokenServiceSendsNothing)
{
    const struct {
        const char* name;
        // The XDG configuration folder has no file in these cases, so unsetting the variable
        // leaves no token base at all.
        std::optional<std::string> tokenBase; // none: unset everywhere
    } cases[] = {
        {"unset", std::nullopt},
        {"not http", "ftp://127.0.0.1:21"},
        {"a file", "file:///etc/hostname"},
        {"no host", "http://"},
        {"blank inside", "http://127.0.0.1 :80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        if (c.tokenBase)
            ::setenv("CLOUDBIND_TOKEN_BASE", c.tokenBase->c_str(), 1);
        else
            ::unsetenv("CLOUDBIND_TOKEN_BASE");
        EXPECT_EQ(Call(0, "A1:B2:C3:D4:E5:F6"), 0);
        EXPECT_TRUE(BuffersUntouched());
        // Not even the platform is contacted: the call stops before the first request.
        EXPECT_EQ(server_.RequestCount(), 0u);
    }
}

TEST_F(AuthPrinterTest, NoNullBufferIsWritten)
{
    // A null buffer for either output makes the call return 0, and the other buffer stays
    // untouched.
    EXPECT_EQ(AuthPrinter(0, "A1:B2:C3:D4:E5:F6", nullptr, ticket_.data()), 0);
    EXPECT_EQ(AuthPrinter(0, "A1:B2:C3:D4:E5:F6", deviceId_.data(), nullptr), 0);
    EXPECT_TRUE(BuffersUntouched());
}

} // namespace
