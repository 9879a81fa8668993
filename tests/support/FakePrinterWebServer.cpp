/*
 * Stands in for a printer's configuration web server on top of a LocalHttpServer whose handler,
 * installed once in the constructor, sends every request to Answer on the server thread. Tests set
 * the settings and the scripted page and POST answers through the setters. Answer reads and
 * updates the same state under mutex_, so the page served after an accepted POST shows the posted
 * values. Posts and WaitForPosts read the server's request record, which holds every request,
 * including those Answer turns away with 404.
 */
#include "tests/support/FakePrinterWebServer.h"

#include <cerrno>
#include <cstring>
#include <thread>

namespace testsupport {

FakePrinterWebServer::FakePrinterWebServer() : postResponse_(HttpResponse::Ok("<html><body>OK</body></html>", "text/html"))
{
    // The handler captures this and runs on the server thread, so it may be called any time after
    // Start until Stop joins that thread.
    server_.SetHandler([this](const HttpRequest& request) { return Answer(request); });
}

FakePrinterWebServer::~FakePrinterWebServer()
{
    // mutex_, settings_ and the scripted responses are declared after server_ and are destroyed
    // before it, so the thread is joined here while the handler's state still exists.
    Stop();
}

bool FakePrinterWebServer::Start(const std::string& address, std::uint16_t port)
{
    // Cleared on every attempt, so a later successful Start does not report an earlier refusal.
    denied_ = false;
    if (server_.Start(address, port))
        return true;
    const std::string error = server_.Error();
    // The server's bind error ends with strerror(errno), so a refused privileged port shows up as
    // the EACCES text inside that message.
    denied_ = error.find(std::strerror(EACCES)) != std::string::npos;
    return false;
}

void FakePrinterWebServer::Stop()
{
    server_.Stop();
}

std::string FakePrinterWebServer::HostText() const
{
    return Port() == 80 ? Address() : Address() + ":" + std::to_string(Port());
}

void FakePrinterWebServer::SetSettings(const PrinterNetworkSettings& settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

PrinterNetworkSettings FakePrinterWebServer::Settings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

std::string FakePrinterWebServer::PageFor(const PrinterNetworkSettings& s)
{
    const auto field = [](const char* label, const std::string& value, const char* name) {
        return std::string("<tr><td>") + label + "</td><td><input type=\"text\" maxlength=17 value= " + value +
               "  name = \"" + name + "\" ></td></tr>\r\n";
    };
    return "<html>\r\n<head><meta http-equiv=\"Content-Type\" content=\"text/html\">"
           "<title>Printer Network Settings</title></head>\r\n"
           "<body>\r\n<form action=\"setnetwork.htm\" method=\"post\">\r\n<table border=0>\r\n" +
           field("MAC Address:", s.mac, "MacAddress") + field("IP Address:", s.ip, "IpAddress") +
           field("Subnet Mask:", s.mask, "SubnetMask") + field("Gateway:", s.gateway, "Gateway") +
           "</table>\r\n<input type=\"submit\" name=\"setup\" value=\"setup\">\r\n</form>\r\n</body>\r\n</html>\r\n";
}

void FakePrinterWebServer::SetPageResponse(std::optional<HttpResponse> response)
{
    std::lock_guard lock(mutex_);
    pageResponse_ = std::move(response);
}

void FakePrinterWebServer::SetPostResponse(HttpResponse response)
{
    std::lock_guard lock(mutex_);
    postResponse_ = std::move(response);
}

std::vector<HttpRequest> FakePrinterWebServer::Posts() const
{
    std::vector<HttpRequest> posts;
    for (auto& request : server_.Requests()) {
        if (request.method == "POST")
            posts.push_back(std::move(request));
    }
    return posts;
}

bool FakePrinterWebServer::WaitForPosts(std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (Posts().size() >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Checks the count before the deadline, so even a zero timeout looks once.
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // test-side polling, real time
    }
}

std::vector<std::pair<std::string, std::string>> FakePrinterWebServer::FormFields(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // Using <= lets a body that ends in '&' or is empty still go around once; that empty piece is
    // skipped, so "a=1&&b" gives (a,"1"),(b,"") and "" gives no fields.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                fields.emplace_back(pair, std::string());
            else
                fields.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return fields;
}

HttpResponse FakePrinterWebServer::Answer(const HttpRequest& request)
{
    std::lock_guard lock(mutex_);
    if (request.method == "GET" && (request.path == "/" || request.path == "/index.htm")) {
        if (pageResponse_)
            return *pageResponse_;
        // The page is built from settings_ while the lock is held, so it never mixes values from
        // before and after a POST.
        return HttpResponse::Ok(PageFor(settings_), "text/html");
    }
    if (request.method == "POST" && request.path == "/setnetwork.htm") {
        // Settings change only when the scripted answer is a plain 200. A 302, an error status, a
        // stall or a close records the POST but leaves the page as it was. Unknown field names are
        // ignored.
        if (postResponse_.action == HttpResponse::Action::Answer && postResponse_.status == 200) {
            for (const auto& [name, value] : FormFields(request.body)) {
                if (name == "MacAddress")
                    settings_.mac = value;
                else if (name == "IpAddress")
                    settings_.ip = value;
                else if (name == "SubnetMask")
                    settings_.mask = value;
                else if (name == "Gateway")
                    settings_.gateway = value;
            }
        }
        return postResponse_;
    }
    return HttpResponse::Status(404, "<html><body>404 Not Found</body></html>");
}

} // namespace testsupport
