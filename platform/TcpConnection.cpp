/*
 * Wraps a non-blocking IPv4 TCP socket whose connect, send and receive each wait through WaitFd,
 * with a deadline from the scaled clock and an optional stop signal. Results come back as
 * IoResult, where EndedBy turns a wait that was not Ready into TimedOut, Stopped or Failed. The
 * destructor closes the socket, so a connection ends with its owner.
 */
#include "platform/TcpConnection.h"

#include "platform/RunStop.h"
#include "platform/StopSignal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

TcpConnection::TcpConnection(int fd)
    : m_fd(fd)
{
}

TcpConnection::~TcpConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(const QString& ip, int port, int64_t timeoutMs,
                                                      const StopSignal* stop, ConnectError* error)
{
    auto fail = [&](ConnectError e) {
        if (error)
            *error = e;
        return nullptr;
    };
    const QByteArray text = ip.toLatin1();
    const in_addr_t addr = ::inet_addr(text.constData());
    // inet_addr accepts only numeric IPv4 text, so a host name is rejected here as BadAddress
    // before any socket is made.
    if (addr == INADDR_NONE || ip.isEmpty() || port < 0 || port > 65535)
        return fail(ConnectError::BadAddress);

    // The deadline is taken before the socket is made, so the connect wait and the closing wait
    // below share one budget.
    const auto deadline = Clock::DeadlineAfter(timeoutMs);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return fail(ConnectError::NoSocket);
    std::unique_ptr<TcpConnection> conn(new TcpConnection(fd));

    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = addr;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (r < 0 && errno == EINTR);
    bool connected = r == 0;
    // A non-blocking connect normally returns EINPROGRESS; the outcome is then read from SO_ERROR
    // once the socket turns writable. A wait that times out or errors leaves connected false.
    bool failed = r < 0 && errno != EINPROGRESS;
    if (!connected && !failed) {
        const WaitResult w = WaitFd(fd, POLLOUT, deadline, stop);
        if (w == WaitResult::Stopped)
            return fail(ConnectError::Stopped);
        if (w == WaitResult::Ready) {
            int soError = 0;
            socklen_t len = sizeof soError;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0;
        }
    }
    if (connected) {
        if (error)
            *error = ConnectError::None;
        return conn;
    }
    // A refused or failed attempt still ends at the deadline, like one that gets no answer.
    conn.reset();
    // For example, with a 3000 ms timeout and a refusal after 10 ms, the socket is closed and
    // NotConnected comes back at about 3000 ms, unless the stop ends the wait first.
    if (WaitFd(-1, 0, deadline, stop) == WaitResult::Stopped)
        return fail(ConnectError::Stopped);
    return fail(ConnectError::NotConnected);
}

IoResult TcpConnection::Send(const void* data, int len, int64_t timeoutMs, const StopSignal* stop) const
{
    // A run's Stop does not cut a send half way: only the connection's own stop (its close) does.
    const RunStopShield whole;
    IoResult result;
    const auto deadline = Clock::DeadlineAfter(timeoutMs);
    const auto* p = static_cast<const unsigned char*>(data);
    while (result.count < len) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of SIGPIPE. Sending 10000
        // bytes where 6000 go out before the deadline gives TimedOut with count 6000.
        const ssize_t n = ::send(m_fd, p + result.count, static_cast<size_t>(len - result.count), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            result.count += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            result.status = IoResult::Failed;
            result.error = errno;
            return result;
        }
        const WaitResult w = WaitFd(m_fd, POLLOUT, deadline, stop);
        if (result.EndedBy(w))
            return result;
    }
    result.status = IoResult::Ok;
    return result;
}

IoResult TcpConnection::Receive(void* buf, int max, int64_t timeoutMs, const StopSignal* stop) const
{
    IoResult result;
    if (max <= 0) {
        result.status = IoResult::Ok;
        return result;
    }
    const auto deadline = Clock::DeadlineAfter(timeoutMs);
    for (;;) {
        // Returns after the first recv that yields anything: a short read is Ok with fewer than
        // max bytes, and 0 means the peer closed the connection.
        const ssize_t n = ::recv(m_fd, buf, static_cast<size_t>(max), MSG_DONTWAIT);
        if (n >= 0) {
            result.status = IoResult::Ok;
            result.count = static_cast<int>(n);
            return result;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            result.status = IoResult::Failed;
            result.error = errno;
            return result;
        }
        const WaitResult w = WaitFd(m_fd, POLLIN, deadline, stop);
        if (result.EndedBy(w))
            return result;
    }
}

int TcpConnection::DiscardPending() const
{
    int dropped = 0;
    char scratch[4096];
    for (;;) {
        // Drains until recv would block, the peer has closed or an error occurs, and returns the
        // total thrown away; it never waits.
        const ssize_t n = ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) {
            dropped += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return dropped;
    }
}

} // namespace platform
