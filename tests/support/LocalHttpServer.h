#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct HttpRequest {
    std::string method;
    std::string target; // path and query exactly as sent
    std::string path;   // target up to the first '?'
    std::string query;  // what follows the '?', empty when there is none
    HttpHeaders headers; // in the order received, names as sent
    std::string body;
    std::chrono::steady_clock::time_point receivedAt; // when the request was whole

    // The first header of that name (case-insensitive), if any.
    std::optional<std::string> Header(std::string_view name) const;
};

// What the server does with a request once it has read it whole.
struct HttpResponse {
    enum class Action {
        Answer, // send the response after the delay, then close
        Stall,  // never answer; keep the connection open until the client gives up or the server stops
        Close,  // close the connection after the delay without a word
    };
    Action action = Action::Answer;
    int status = 200;
    HttpHeaders headers; // Content-Length and "Connection: close" are added
    std::string body;
    std::chrono::milliseconds delay{0};
    // When set, these bytes are sent as they stand instead of a response built from the fields above.
    std::optional<std::string> raw;

    // An answer that does not end: after the response (its head without Content-Length, or `raw`)
    // `chunk` goes out again and again until the client goes away. The server ends it by itself,
    // closing the connection, once `maxBytes` went out or `maxTime` (real time) has passed.
    struct Stream {
        std::string chunk;
        std::chrono::milliseconds every{0}; // pause after each chunk; 0: as fast as the client reads
        std::size_t maxBytes = std::size_t{64} << 20;
        std::chrono::milliseconds maxTime{5000};
    };
    std::optional<Stream> stream;

    static HttpResponse Ok(std::string body, std::string contentType = "text/plain");
    static HttpResponse Status(int status, std::string body = {});
    static HttpResponse Stalled();
    static HttpResponse Closed();
    // Status 200 with a body sent as fast as the client takes it, for as long as the stream lasts.
    static HttpResponse Streaming();
    // Status 200 with a body of one byte every `every`, for as long as the stream lasts.
    static HttpResponse Trickling(std::chrono::milliseconds every);
};

// A small HTTP/1.1 server on a loopback address for tests: one connection per request, a
// response scripted per path (or by a handler), every request recorded. It serves from one
// thread of its own, which Stop() and the destructor join.
class LocalHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    LocalHttpServer() = default;
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Binds address:port (port 0 takes a free one) and starts serving. Only 127.0.0.0/8 is
    // accepted. False, with Error() telling why, when the address cannot be had.
    bool Start(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    void Stop();

    const std::string& Error() const { return error_; }
    const std::string& Address() const { return address_; }
    std::uint16_t Port() const { return port_; }
    // "http://address:port"
    std::string BaseUrl() const;

    // The response to requests whose path (without the query) is `path`.
    void SetResponse(const std::string& path, HttpResponse response);
    // Answers every request when set, ahead of the per-path responses. Runs on the server thread.
    void SetHandler(Handler handler);
    // The response to a path nobody scripted; 404 unless set.
    void SetDefaultResponse(HttpResponse response);

    std::vector<HttpRequest> Requests() const;
    std::size_t RequestCount() const;
    // Waits until at least `count` requests have been received.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void ClearRequests();

private:
    struct Connection;

    void Serve();
    bool ReadFrom(Connection& connection);
    bool TryCompleteRequest(Connection& connection);
    static void QueueChunk(Connection& connection);
    HttpResponse ResponseFor(const HttpRequest& request);

    std::string address_;
    std::uint16_t port_ = 0;
    std::string error_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    std::map<std::string, HttpResponse> responses_;
    std::optional<HttpResponse> defaultResponse_;
    Handler handler_;
    std::vector<HttpRequest> requests_;
};

} // namespace testsupport
