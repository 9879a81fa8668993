#pragma once
#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The network settings a printer shows on its configuration page.
struct PrinterNetworkSettings {
    std::string mac = "02-5A-C3-12-34-56";
    std::string ip = "10.20.30.40";
    std::string mask = "255.255.255.0";
    std::string gateway = "10.20.30.1";
};

// A printer's configuration web server on a loopback address: GET / serves the page with the
// MAC address, IP address, subnet mask and gateway in the printer's page format (blanks inside
// the fields, each value after "value=" right before its name="..."> marker); POST
// /setnetwork.htm is recorded, answered (200 unless scripted otherwise) and, when answered with
// 200, its form fields become the settings the page shows next. Every request is recorded.
class FakePrinterWebServer {
public:
    FakePrinterWebServer();
    ~FakePrinterWebServer();
    FakePrinterWebServer(const FakePrinterWebServer&) = delete;
    FakePrinterWebServer& operator=(const FakePrinterWebServer&) = delete;

    // Serves on address:port (127.0.0.0/8 only). A printer serves on port 80, which the program
    // always asks for; port 0 takes a free port. False with Error() when the address cannot be had;
    // PortDenied() then tells whether it was refused for want of privilege (not root, no capability).
    bool Start(const std::string& address, std::uint16_t port = 80);
    void Stop();
    const std::string& Error() const { return server_.Error(); }
    bool PortDenied() const { return denied_; }
    const std::string& Address() const { return server_.Address(); }
    std::uint16_t Port() const { return server_.Port(); }
    // The printer's address as the program formats it into "http://%s": the address, followed by
    // ":port" unless the port is 80.
    std::string HostText() const;

    void SetSettings(const PrinterNetworkSettings& settings);
    PrinterNetworkSettings Settings() const;
    // The page a printer with these settings serves.
    static std::string PageFor(const PrinterNetworkSettings& settings);
    // Replaces the answer to GET / (a page without the fields, an error status, a stall, an
    // answer that does not end...); std::nullopt brings the settings page back.
    void SetPageResponse(std::optional<HttpResponse> response);
    // The answer to POST /setnetwork.htm (e.g. a 302 to a result page).
    void SetPostResponse(HttpResponse response);

    std::vector<HttpRequest> Requests() const { return server_.Requests(); }
    std::vector<HttpRequest> Posts() const;
    bool WaitForPosts(std::size_t count, std::chrono::milliseconds timeout) const;
    // The fields of a form body "name=value&name=value", in order, as sent (not URL-decoded: the
    // printer's form carries plain address texts).
    static std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body);

    LocalHttpServer& Http() { return server_; }

private:
    HttpResponse Answer(const HttpRequest& request);

    LocalHttpServer server_;
    bool denied_ = false;
    mutable std::mutex mutex_;
    PrinterNetworkSettings settings_;
    std::optional<HttpResponse> pageResponse_;
    HttpResponse postResponse_;
};

} // namespace testsupport
