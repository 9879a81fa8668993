#pragma once
#include "platform/PortDevice.h"

#include <QString>

#include <memory>

namespace platform {

class StopSignal;

// A TCP connection to a printer (raw port 9100). The socket stays non-blocking; every wait is a
// poll() bounded by a scaled deadline and the stop signal, and sends never raise SIGPIPE.
class TcpConnection {
public:
    enum class ConnectError { None, BadAddress, NoSocket, NotConnected, Stopped };

    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Connects to the dotted IPv4 address `ip` (as inet_addr reads it) and `port`. An address that
    // does not parse fails at once. Otherwise the attempt takes until the connection stands or the
    // deadline of `timeoutMs` passes: a refused connection, too, fails only at the deadline.
    static std::unique_ptr<TcpConnection> Connect(const QString& ip, int port, int64_t timeoutMs,
                                                  const StopSignal* stop = nullptr,
                                                  ConnectError* error = nullptr);

    // Sends all bytes within `timeoutMs`; fewer bytes sent is TimedOut or Failed with the count.
    IoResult Send(const void* data, int len, int64_t timeoutMs, const StopSignal* stop) const;
    // One receive of at most `max` bytes: waits up to `timeoutMs` for data, then returns what is
    // there. Ok with 0 bytes: the peer closed the connection.
    IoResult Receive(void* buf, int max, int64_t timeoutMs, const StopSignal* stop) const;
    // Drops the bytes already waiting on the socket; returns their number.
    int DiscardPending() const;

    int Fd() const { return m_fd; }

private:
    explicit TcpConnection(int fd);
    int m_fd = -1;
};

} // namespace platform
