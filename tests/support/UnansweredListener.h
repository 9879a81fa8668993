#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace testsupport {

// A loopback address:port that never answers a connection attempt: a listener whose accept queue
// is kept full, so the kernel drops further handshakes and a connect waits for its deadline.
class UnansweredListener {
public:
    // ip must be in 127.0.0.0/8; port 0 picks one.
    explicit UnansweredListener(const QString& ip, uint16_t port = 0);
    ~UnansweredListener();
    UnansweredListener(const UnansweredListener&) = delete;
    UnansweredListener& operator=(const UnansweredListener&) = delete;

    bool Ok() const { return m_port != 0; }
    uint16_t Port() const { return m_port; }

private:
    int m_listen = -1;
    std::vector<int> m_fillers;
    uint16_t m_port = 0;
};

} // namespace testsupport
