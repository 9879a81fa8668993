#pragma once
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Whoever waits in an open of the FIFO at a path is let go after a while, so that a fault shows as
// a failed case instead of a test that never ends: a waiting reader gets a writer that comes and
// goes, a waiting writer a reader that takes what it writes until it closes. Released() tells that
// one of them was there. Nothing else counts: the path must be a FIFO (links followed), and a
// party is seen only while it holds the FIFO open, which a program that turns a FIFO away at once
// does for microseconds, not for the seconds between two looks. An empty path watches nothing.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& path)
    {
        if (path.isEmpty())
            return;
        m_thread = std::thread([this, local = QFile::encodeName(path)] {
            std::unique_lock<std::mutex> hold(m_lock);
            while (!m_done) {
                if (m_wake.wait_for(hold, std::chrono::seconds(3)) == std::cv_status::timeout && !m_done)
                    Release(local);
            }
        });
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Released() const { return m_released; }

private:
    void Release(const QByteArray& local)
    {
        struct stat st {};
        if (::stat(local.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
            return;
        // A write end opens without waiting only while a reader holds the FIFO.
        const int writer = ::open(local.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            m_released = true;
            ::close(writer);
        }
        // A read end always opens; it finds the FIFO empty but not ended (EAGAIN) only while a
        // writer holds it.
        const int reader = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0)
            return;
        char piece[4096];
        ssize_t n = ::read(reader, piece, sizeof piece);
        if (n > 0 || (n < 0 && errno == EAGAIN)) {
            m_released = true;
            // Read until the writer closes: closed early, its next write would raise SIGPIPE.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (n != 0 && std::chrono::steady_clock::now() < until) {
                pollfd p{reader, POLLIN, 0};
                ::poll(&p, 1, 100);
                n = ::read(reader, piece, sizeof piece);
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    break;
            }
        }
        ::close(reader);
    }

    std::atomic<bool> m_released{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace testsupport
