/*
 * Serves HTTP/1.1 on a loopback address from one thread that polls a wake pipe, the listening
 * socket and every open connection. Each connection carries exactly one request. ReadFrom gathers
 * bytes, and TryCompleteRequest parses them once they are whole and gets the answer from
 * ResponseFor, which records the request and asks the handler or the per-path table. At the
 * response's due time the loop serializes it into the connection's output, sends it, keeps feeding
 * a stream through QueueChunk if there is one, and then shuts the connection down. Scripting and
 * the request record are shared with test threads under mutex_. Stop sets stopping_ and writes to
 * the wake pipe to end the loop.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// When no blank line has arrived within this many bytes, TryCompleteRequest drops the connection.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// A Content-Length above this makes the request malformed, not merely large.
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Compares byte by byte; the unsigned char cast keeps std::tolower defined for bytes above
    // 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trimmed(std::string_view text)
{
    // Strips only spaces and tabs at both ends; an all-blank value becomes empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Any status not listed still gets a phrase, e.g. 418 gives "HTTP/1.1 418 Status".
    default: return "Status";
    }
}

std::string Serialize(const HttpResponse& response, bool headRequest)
{
    // Raw bytes go out untouched, even for HEAD, and without the added Content-Length and
    // Connection headers.
    if (response.raw)
        return *response.raw;
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // A streamed body ends where the connection closes.
    if (!response.stream)
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    // For HEAD the Content-Length of the full body is still sent; only the body is left out.
    if (!headRequest)
        out += response.body;
    return out;
}

void CloseFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        // Resetting to -1 makes a second Stop, or the destructor after Stop, close nothing twice.
        fd = -1;
    }
}

} // namespace

std::optional<std::string> HttpRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

// Status stays at its default of 200; Content-Type is the only header added.
HttpResponse HttpResponse::Ok(std::string body, std::string contentType)
{
    HttpResponse response;
    response.body = std::move(body);
    response.headers.emplace_back("Content-Type", std::move(contentType));
    return response;
}

// No Content-Type header is added, unlike Ok.
HttpResponse HttpResponse::Status(int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

HttpResponse HttpResponse::Stalled()
{
    HttpResponse response;
    response.action = Action::Stall;
    return response;
}

HttpResponse HttpResponse::Closed()
{
    HttpResponse response;
    response.action = Action::Close;
    return response;
}

// One 64 KiB chunk of 'x' with no pause; with the Stream defaults it ends after 64 MiB or 5 s,
// whichever comes first.
HttpResponse HttpResponse::Streaming()
{
    HttpResponse response = Ok({});
    response.stream = Stream{std::string(64 * 1024, 'x')};
    return response;
}

// A one-byte chunk, so, e.g., every 100 ms over the default 5 s sends about 50 bytes before the
// server closes.
HttpResponse HttpResponse::Trickling(std::chrono::milliseconds every)
{
    HttpResponse response = Ok({});
    response.stream = Stream{"x", every};
    return response;
}

// Touched only by the server thread, so it needs no lock. in holds received bytes until the
// request is whole, and out holds bytes not yet sent.
struct LocalHttpServer::Connection {
    int fd = -1;
    std::string in;
    std::string out;
    // Makes sure 100 Continue goes out at most once, however many reads the body takes.
    bool continueSent = false;
    // Once set, input is no longer parsed, only drained.
    bool requestRead = false;
    bool stalled = false;
    // Set when the last bytes of the answer are queued; the loop then shuts the connection down
    // once out is empty.
    bool closeWhenSent = false;
    bool peerClosed = false; // the client will send no more; an answer due may still go out
    std::optional<Clock::time_point> dueAt; // when the scripted action is carried out
    // While a stream goes on: when its next chunk is due, and what is left of it.
    std::optional<Clock::time_point> nextChunkAt;
    // Stream limits, set when the response head is queued.
    Clock::time_point streamEnd;
    std::size_t streamLeft = 0;
    // A copy of the scripted answer, taken when the request is whole, so later scripting does not
    // change an answer already due.
    HttpResponse response;
    bool headRequest = false;
};

LocalHttpServer::~LocalHttpServer()
{
    Stop();
}

bool LocalHttpServer::Start(const std::string& address, std::uint16_t port)
{
    // One serving thread at a time; a second Start while serving is refused and leaves the first
    // one running.
    if (thread_.joinable()) {
        error_ = "already serving";
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        error_ = "not an IPv4 address: " + address;
        return false;
    }
    if ((ntohl(addr.sin_addr.s_addr) >> 24) != 127) {
        error_ = "tests serve on loopback only, not " + address;
        return false;
    }
    // Nonblocking, so the accept and recv loops in Serve stop at EAGAIN instead of blocking the
    // thread.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // errno comes from whichever call failed. Its strerror text ends the message, which
    // FakePrinterWebServer scans for EACCES.
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        error_ = "bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        CloseFd(listenFd_);
        return false;
    }
    // Reads back the bound port, which is the only way to learn the one chosen for port 0.
    socklen_t length = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
    // The wake pipe lets Stop break the thread out of a poll that may have no timeout.
    if (::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        CloseFd(listenFd_);
        return false;
    }
    address_ = address;
    port_ = ntohs(addr.sin_port);
    // Reset so the server can serve again after a Stop.
    stopping_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void LocalHttpServer::Stop()
{
    if (thread_.joinable()) {
        // Set before the wake byte is written, so the thread sees it as soon as poll returns.
        stopping_ = true;
        const char wake = 0;
        [[maybe_unused]] const auto written = ::write(wakeFds_[1], &wake, 1);
        thread_.join();
    }
    // The descriptors are closed only after the join, so the thread never uses a closed
    // descriptor.
    CloseFd(listenFd_);
    CloseFd(wakeFds_[0]);
    CloseFd(wakeFds_[1]);
}

std::string LocalHttpServer::BaseUrl() const
{
    return "http://" + address_ + ":" + std::to_string(port_);
}

void LocalHttpServer::SetResponse(const std::string& path, HttpResponse response)
{
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

void LocalHttpServer::SetHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void LocalHttpServer::SetDefaultResponse(HttpResponse response)
{
    std::lock_guard lock(mutex_);
    defaultResponse_ = std::move(response);
}

std::vector<HttpRequest> LocalHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LocalHttpServer::RequestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool LocalHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // ResponseFor notifies on each recorded request; the result is false if fewer than count
    // requests have arrived when the timeout ends.
    return received_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void LocalHttpServer::ClearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

HttpResponse LocalHttpServer::ResponseFor(const HttpRequest& request)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before answering, so stalled and closed requests are counted too.
        requests_.push_back(request);
        received_.notify_all();
        if (!handler_) {
            if (const auto it = responses_.find(request.path); it != responses_.end())
                return it->second;
            // Used only when no handler is set: the per-path answer first, then the default, then
            // a 404.
            return defaultResponse_ ? *defaultResponse_ : HttpResponse::Status(404, "not found");
        }
        // The handler is copied under the lock and called outside it, so a handler may call
        // Requests or other locked members without deadlocking on this non-recursive mutex.
        handler = handler_;
    }
    // Called unlocked: a handler may look at the server.
    return handler(request);
}

// Reads what has arrived; false on a connection error.
bool LocalHttpServer::ReadFrom(Connection& connection)
{
    char buffer[16 * 1024];
    // The socket is nonblocking, so the loop empties everything queued and stops at EAGAIN.
    for (;;) {
        const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            // After the request, whatever else comes is read and dropped.
            if (!connection.requestRead)
                connection.in.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        // The peer has finished sending; returning true lets an answer that is due still go out.
        if (n == 0) {
            connection.peerClosed = true;
            return true;
        }
        // Any other error drops the connection.
        return false;
    }
}

// Parses the request once it is whole; false when it can never be (malformed or too large).
bool LocalHttpServer::TryCompleteRequest(Connection& connection)
{
    const auto headerEnd = connection.in.find("\r\n\r\n");
    // An incomplete head is kept while it fits, e.g. 70000 bytes without a blank line returns
    // false.
    if (headerEnd == std::string::npos)
        return connection.in.size() <= kMaxHeaderBytes;

    HttpRequest request;
    std::string_view head(connection.in.data(), headerEnd);
    // With no header lines the request line runs to the end of the head.
    const auto lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace == std::string_view::npos ? 0 : firstSpace + 1);
    // Needs at least two spaces, so "GET /" with no version is malformed; the version itself is
    // not checked.
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos)
        return false;
    request.method = std::string(requestLine.substr(0, firstSpace));
    request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    const auto question = request.target.find('?');
    // substr with npos takes the whole target when there is no '?'.
    request.path = request.target.substr(0, question);
    if (question != std::string::npos)
        request.query = request.target.substr(question + 1);

    std::size_t contentLength = 0;
    bool expectsContinue = false;
    // pos always sits on the CR LF before the next header line, e.g. after the request line "GET /
    // HTTP/1.1" it is 14 and the first header starts at 16.
    std::size_t pos = lineEnd;
    while (pos < head.size()) {
        pos += 2; // the CR LF ending the previous line
        auto next = head.find("\r\n", pos);
        if (next == std::string_view::npos)
            next = head.size();
        const std::string_view line = head.substr(pos, next - pos);
        pos = next;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        std::string name(line.substr(0, colon));
        std::string value = Trimmed(line.substr(colon + 1));
        if (EqualsIgnoringCase(name, "Content-Length")) {
            char* end = nullptr;
            const unsigned long long length = std::strtoull(value.c_str(), &end, 10);
            // Empty values, trailing text such as "12abc", and values over the limit all fail the
            // request.
            if (value.empty() || *end != '\0' || length > kMaxBodyBytes)
                return false;
            contentLength = static_cast<std::size_t>(length);
        } else if (EqualsIgnoringCase(name, "Expect") && EqualsIgnoringCase(value, "100-continue")) {
            expectsContinue = true;
        }
        request.headers.emplace_back(std::move(name), std::move(value));
    }

    const std::size_t bodyStart = headerEnd + 4;
    // Until the body is whole, wait; a client that sent Expect: 100-continue gets one 100
    // Continue, which the loop sends from out.
    if (connection.in.size() - bodyStart < contentLength) {
        if (expectsContinue && !connection.continueSent) {
            connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
            connection.continueSent = true;
        }
        return true;
    }
    request.body = connection.in.substr(bodyStart, contentLength);
    request.receivedAt = Clock::now();
    // Bytes after Content-Length are discarded with the buffer.
    connection.in.clear();
    connection.requestRead = true;
    connection.headRequest = request.method == "HEAD";
    // Runs the handler on this thread, so no other connection is served until it returns.
    connection.response = ResponseFor(request);
    // A stall gets no due time, so no answer is ever scheduled for it.
    if (connection.response.action == HttpResponse::Action::Stall)
        connection.stalled = true;
    else
        connection.dueAt = Clock::now() + connection.response.delay;
    return true;
}

// Queues the stream's next chunk, or ends the stream once it has lasted its time or sent its bytes.
void LocalHttpServer::QueueChunk(Connection& connection)
{
    const HttpResponse::Stream& stream = *connection.response.stream;
    const auto now = Clock::now();
    // Called only when out is empty and the chunk is due. For example, with maxBytes 10 and a
    // 4-byte chunk it sends 4, 4 and 2, and the next call sees 0 left and ends the stream.
    if (now >= connection.streamEnd || connection.streamLeft == 0 || stream.chunk.empty()) {
        connection.nextChunkAt.reset();
        connection.closeWhenSent = true;
        return;
    }
    const std::size_t size = std::min(stream.chunk.size(), connection.streamLeft);
    connection.out.append(stream.chunk, 0, size);
    connection.streamLeft -= size;
    connection.nextChunkAt = now + stream.every;
}

void LocalHttpServer::Serve()
{
    std::list<Connection> connections;
    while (!stopping_) {
        // The poll set is rebuilt every round in list order. The first two entries are always the
        // wake pipe and the listening socket.
        std::vector<pollfd> fds;
        fds.push_back({wakeFds_[0], POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        // -1 lets poll wait without limit when nothing is due.
        int timeoutMs = -1;
        const auto now = Clock::now();
        for (const auto& connection : connections) {
            short events = connection.peerClosed ? 0 : POLLIN;
            if (!connection.out.empty())
                events |= POLLOUT;
            // A closed peer would report POLLHUP on every round: leave it out until there is something to send.
            fds.push_back({events != 0 ? connection.fd : -1, events, 0});
            // A stream's next chunk waits for the previous one to be sent: POLLOUT tells when.
            for (const auto& due : {connection.dueAt, connection.out.empty() ? connection.nextChunkAt : std::nullopt}) {
                if (!due)
                    continue;
                // Rounding up keeps poll from waking just before the due time and spinning; a due
                // time already past clamps to 0.
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
                const int waitMs = static_cast<int>(std::max<long long>(0, wait));
                timeoutMs = timeoutMs < 0 ? waitMs : std::min(timeoutMs, waitMs);
            }
        }
        // Any poll error other than EINTR ends serving.
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        if (stopping_)
            break;

        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                // Accepts until the backlog is empty; new connections go to the end of the list.
                const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                connections.emplace_back().fd = fd;
            }
        }

        // Connection poll entries start at index 2. They keep list order because accepts only
        // append.
        std::size_t index = 2;
        for (auto it = connections.begin(); it != connections.end(); ++index) {
            Connection& connection = *it;
            // Connections accepted in this round have no poll entry yet.
            const short revents = index < fds.size() && fds[index].fd == connection.fd ? fds[index].revents : 0;
            bool keep = true;
            // POLLHUP and POLLERR also go through recv, which then reports the close or the error.
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                keep = ReadFrom(connection);
                if (keep && !connection.requestRead)
                    keep = TryCompleteRequest(connection);
                // Gone before its request was whole, while stalled or streaming: nobody is left to answer.
                if (keep && connection.peerClosed && !connection.dueAt && connection.out.empty())
                    keep = false;
            }
            if (keep && connection.dueAt && Clock::now() >= *connection.dueAt) {
                connection.dueAt.reset();
                // A scripted close drops the connection without sending anything.
                if (connection.response.action == HttpResponse::Action::Close) {
                    keep = false;
                } else {
                    connection.out += Serialize(connection.response, connection.headRequest);
                    // The head goes first; the first chunk follows as soon as out has drained. A
                    // HEAD request to a stream just closes after the head.
                    if (connection.response.stream && !connection.headRequest) {
                        connection.nextChunkAt = Clock::now();
                        connection.streamEnd = Clock::now() + connection.response.stream->maxTime;
                        connection.streamLeft = connection.response.stream->maxBytes;
                    } else {
                        connection.closeWhenSent = true;
                    }
                }
            }
            if (keep && connection.nextChunkAt && connection.out.empty() && Clock::now() >= *connection.nextChunkAt)
                QueueChunk(connection);
            if (keep && !connection.out.empty()) {
                // One send per round; what is left waits for POLLOUT. MSG_NOSIGNAL turns a
                // vanished client into an error instead of SIGPIPE.
                const ssize_t n = ::send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
                if (n > 0)
                    connection.out.erase(0, static_cast<std::size_t>(n));
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    keep = false;
            }
            if (keep && connection.closeWhenSent && connection.out.empty()) {
                ::shutdown(connection.fd, SHUT_WR);
                keep = false;
            }
            if (keep) {
                ++it;
            } else {
                ::close(connection.fd);
                // erase returns the next connection; index still advances in the loop header, so
                // it stays in step with the poll entries.
                it = connections.erase(it);
            }
        }
    }
    // Connections still open when the server stops are closed without an answer.
    for (auto& connection : connections)
        ::close(connection.fd);
}

} // namespace testsupport
