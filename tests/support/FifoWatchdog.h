#pragma once
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace testsupport {

// A reader that waits on a FIFO is let go after a while (a writer comes and goes), so that a fault
// shows as a failed case instead of a test that never ends. Released() tells that it happened: a
// writer finds the FIFO open only while a reader holds it, which a reader that turns a FIFO away
// at once never does for seconds. An empty path watches nothing.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& path)
    {
        if (path.isEmpty())
            return;
        m_thread = std::thread([this, local = QFile::encodeName(path)] {
              std::unique_lock<std::mutex> hold(m_lock);
              while (!m_done) {
                  if (m_wake.wait_for(hold, std::chrono::seconds(3)) == std::cv_status::timeout && !m_done) {
                      const int fd = ::open(local.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                      if (fd >= 0) {
                          m_released = true;
                          ::close(fd);
                      }
                  }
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
    std::atomic<bool> m_released{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace testsupport
