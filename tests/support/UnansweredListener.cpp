/*
 * Builds a loopback TCP address that takes no connections. The constructor binds a listener with a
 * backlog of 0, then opens non-blocking client sockets to it until one fails to finish its
 * handshake within 200 ms. The connected clients stay open in m_fillers so the queue stays full.
 * m_port is set only after such a failed handshake, so Ok() is false when the address is not
 * 127.x.x.x, when any call fails, or when all eight connects succeed. The destructor closes the
 * fillers and then the listener.
 */
#include "tests/support/UnansweredListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

UnansweredListener::UnansweredListener(const QString& ip, uint16_t port)
{
    in_addr addr{};
    const QByteArray text = ip.toLatin1();
    if (::inet_pton(AF_INET, text.constData(), &addr) != 1 || (ntohl(addr.s_addr) >> 24) != 127)
        return;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return;
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = addr;
    sa.sin_port = htons(port);
    socklen_t len = sizeof sa;
    // getsockname writes the kernel's chosen port back into sa when port was 0, so the filler
    // connects below aim at the real port.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(m_listen, 0) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return;
    // Fill the accept queue until a handshake no longer completes.
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        if (r == 0 || errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (r == 0 || ::poll(&p, 1, 200) == 1) {
                m_fillers.push_back(fd);
                continue;
            }
        }
        ::close(fd);
        // Reached only when a connect neither completed nor became writable in time, which is the
        // proof that the queue is full.
        m_port = ntohs(sa.sin_port);
        return;
    }
}

UnansweredListener::~UnansweredListener()
{
    for (int fd : m_fillers)
        ::close(fd);
    if (m_listen >= 0)
        ::close(m_listen);
}

} // namespace testsupport
