#pragma once
// The counter file C:/Temp/current_number.ini under the test's own prefix: its folder exists for
// each test and is gone after it; the file's bytes and permission bits as they stand on disk. And
// a watchdog for tests that put a FIFO in the file's place.
#include "platform/WinPath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class CounterFileFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Temp())); }
    void TearDown() override { QDir(Temp()).removeRecursively(); }

    static QString Temp() { return platform::PrefixRoot() + "/drive_c/Temp"; }
    static QString Local() { return platform::MapWindowsPath(QStringLiteral("C:/Temp/current_number.ini")); }
    static QByteArray Bytes()
    {
        QFile f(Local());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void Write(const QByteArray& bytes)
    {
        QFile f(Local());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static mode_t Mode()
    {
        struct stat st {};
        return ::stat(QFile::encodeName(Local()).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

// Opens `fifo` for writing (and closes it) when it is still there after 10 s of real time, so that
// a reader blocked on it gets to its end; nothing when the path is empty.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo)
    {
        if (fifo.isEmpty())
            return;
        m_thread = std::thread([this, path = QFile::encodeName(fifo)] {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_over; }))
                return;
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_over = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};
