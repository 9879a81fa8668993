// The suite runs without a network: tests/isolate gives every test a network namespace with only
// loopback up, so a test that reaches for a printer on the factory network by mistake (the pages'
// default 192.168.1.114:9100) fails at once instead of configuring a real printer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A non-blocking connect: its first answer is either the kernel's refusal or "in progress".
int ConnectErrno(const char* ip, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, ip, &addr.sin_addr);
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int err = rc == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// The run's wrapper says "0" where the kernel refused it a namespace.
bool NamespaceRefused()
{
    const char* flag = std::getenv("KX_NET_ISOLATED");
    return flag && std::strcmp(flag, "0") == 0;
}

std::vector<std::string> InterfaceNames()
{
    std::vector<std::string> names;
    if (struct if_nameindex* list = ::if_nameindex()) {
        for (const struct if_nameindex* i = list; i->if_index != 0; ++i)
            names.emplace_back(i->if_name);
        ::if_freenameindex(list);
    }
    return names;
}

} // namespace

TEST(NetworkIsolation, TheFactoryPrinterAddressIsUnreachableAtOnceWhileLoopbackWorks)
{
    if (NamespaceRefused())
        GTEST_SKIP() << "the kernel refused this run a network namespace (see scripts/test)";
    // Nothing is sent anywhere unless loopback is the only interface.
    ASSERT_EQ(InterfaceNames(), std::vector<std::string>{"lo"}) << "the test runs on the machine's network";
    EXPECT_EQ(ConnectErrno("192.168.1.114", 9100), ENETUNREACH);
    EXPECT_EQ(ConnectErrno("10.0.0.1", 9100), ENETUNREACH);

    // Loopback is up: a listener on 127.0.0.5 accepts.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.5", &addr.sin_addr);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int err = ConnectErrno("127.0.0.5", ntohs(addr.sin_port));
    EXPECT_TRUE(err == 0 || err == EINPROGRESS) << std::strerror(err);
    ::close(listener);
}
