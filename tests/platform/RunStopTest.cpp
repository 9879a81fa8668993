// The run stop: every wait of a run thread ends within 100 ms of program time once the stop is
// requested, and nothing changes for a thread whose stop is not requested (or that has none).
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/HttpClient.h"
#include "platform/PortDevice.h"
#include "platform/RunStop.h"
#include "platform/StopSignal.h"
#include "platform/TcpConnection.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/RunStopTiming.h"
#include "tests/support/UnansweredListener.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using testsupport::kStopLatencyMs;

namespace {

// Far longer than any test may take: a wait that ends did so because of the stop.
constexpr int64_t kLongMs = 60000;

class PipeDevice : public PortDevice {
public:
    explicit PipeDevice(int fd) : PortDevice(fd, QStringLiteral("pipe")) {}
};

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
};

} // namespace

TEST(RunStopTimed, EveryWaitOfTheRunThreadEndsSoonAfterTheRequest)
{
    // Real time (scale 1): the bound is the operator's, 100 ms of program time.
    Clock::SetScale(1.0);
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    const PipeDevice reader(::dup(pipe.read));
    testsupport::UnansweredListener unanswered(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(unanswered.Ok());
    testsupport::FakePrinter silent; // no rule: takes every connection and answers nothing
    const uint16_t silentPort = silent.ListenTcp(QStringLiteral("127.0.0.23"));
    ASSERT_NE(silentPort, 0);
    const StopSignal portStop; // the port's own stop, never set here

    const struct {
        const char* wait;
        std::function<bool()> run; // true when the stop ended it
    } cases[] = {
        {"Clock::SleepMs", [] { return !Clock::SleepMs(kLongMs); }},
        {"StopSignal::Sleep without a port stop", [] { return !StopSignal::Sleep(nullptr, kLongMs); }},
        {"StopSignal::Sleep with a port stop", [&] { return !StopSignal::Sleep(&portStop, kLongMs); }},
        {"Event::Wait with a limit", [] { Event e(true); return !e.Wait(kLongMs); }},
        {"Event::Wait without a limit", [] { Event e(true); return !e.Wait(-1); }},
        {"Event::WaitAny", [] { Event a, b; return Event::WaitAny({&a, &b}, kLongMs) == -1; }},
        {"WaitFd on a silent descriptor",
         [&] { return WaitFd(pipe.read, POLLIN, Clock::DeadlineAfter(kLongMs), &portStop) == WaitResult::Stopped; }},
        {"a read window of a port",
         [&] {
             char buf[8];
             return reader.Read(buf, sizeof buf, kLongMs, 0, &portStop).status == IoResult::Stopped;
         }},
        {"a TCP connect that gets no answer",
         [&] {
             TcpConnection::ConnectError error = TcpConnection::ConnectError::None;
             const auto c = TcpConnection::Connect(QStringLiteral("127.0.0.1"), unanswered.Port(), kLongMs, nullptr, &error);
             return !c && error == TcpConnection::ConnectError::Stopped;
         }},
        {"a TCP receive that gets nothing",
         [&] {
             std::unique_ptr<TcpConnection> c;
             {
                 const RunStopShield connectWhole; // only the receive is under test
                 c = TcpConnection::Connect(QStringLiteral("127.0.0.23"), silentPort, 3000);
             }
             char buf[8];
             return c && c->Receive(buf, sizeof buf, kLongMs, nullptr).status == IoResult::Stopped;
         }},
        {"an HTTP exchange that gets no answer",
         [&] {
             HttpClient::Request request;
             request.url = QStringLiteral("http://127.0.0.23:%1/").arg(silentPort);
             request.timeouts = {kLongMs, kLongMs, kLongMs, 0};
             return !HttpClient::Perform(request).transportOk;
         }},
    };
    for (const auto& c : cases) {
        const testsupport::StopTiming t = testsupport::StopDuring(c.run);
        EXPECT_TRUE(t.endedByStop) << c.wait;
        EXPECT_LE(t.latencyMs, kStopLatencyMs) << c.wait;
        EXPECT_LT(t.totalMs, kLongMs / 2) << c.wait;
    }
}

TEST(RunStopTimed, WithoutARequestEveryWaitRunsItsFullTime)
{
    Clock::SetScale(0.02); // 3000 ms of program time in 60 ms
    RunStop idle;
    RunStop other; // requested, but installed on no thread that waits here
    other.Request();
    const ScopedRunStop scope(idle);
    Pipe pipe;
    const PipeDevice reader(::dup(pipe.read));

    const struct {
        const char* wait;
        std::function<bool()> run; // true when it ran to its end as without a stop
    } cases[] = {
        {"Clock::SleepMs", [] { return Clock::SleepMs(3000); }},
        {"Event::Wait", [] { Event e(true); return !e.Wait(3000); }},
        {"WaitFd", [&] { return WaitFd(pipe.read, POLLIN, Clock::DeadlineAfter(3000), nullptr) == WaitResult::TimedOut; }},
        {"a read window of a port",
         [&] {
             char buf[8];
             return reader.Read(buf, sizeof buf, 3000, 0, nullptr).status == IoResult::TimedOut;
         }},
    };
    for (const auto& c : cases) {
        const auto start = Clock::Now();
        EXPECT_TRUE(c.run()) << c.wait;
        EXPECT_GE(Clock::ElapsedMs(start), 2900) << c.wait;
    }
    Clock::SetScale(1.0);
}

TEST(RunStopTimed, AnEventSetBeforeTheStopIsStillSeen)
{
    RunStop stop;
    const ScopedRunStop scope(stop);
    Event e(true, true);
    stop.Request();
    EXPECT_TRUE(e.Wait(kLongMs)); // signalled, not stopped: the stop takes nothing away
    EXPECT_FALSE(Clock::SleepMs(0));
    EXPECT_FALSE(Clock::SleepMs(kLongMs));
}

TEST(RunStop, InstalledPerThreadAndRestoredAfterTheScope)
{
    EXPECT_EQ(CurrentRunStop(), nullptr);
    EXPECT_FALSE(RunStopRequested());
    RunStop outer;
    RunStop inner;
    {
        const ScopedRunStop a(outer);
        EXPECT_EQ(CurrentRunStop(), &outer);
        {
            const ScopedRunStop b(inner);
            EXPECT_EQ(CurrentRunStop(), &inner);
            std::thread([] { EXPECT_EQ(CurrentRunStop(), nullptr); }).join();
            {
                const RunStopShield shield;
                EXPECT_EQ(CurrentRunStop(), nullptr);
            }
            EXPECT_EQ(CurrentRunStop(), &inner);
        }
        EXPECT_EQ(CurrentRunStop(), &outer);
        inner.Request();
        EXPECT_FALSE(RunStopRequested());
        outer.Request();
        outer.Request(); // twice is harmless
        EXPECT_TRUE(RunStopRequested());
    }
    EXPECT_EQ(CurrentRunStop(), nullptr);
}

TEST(RunStopTimed, AWriteUnderWayIsNotCut)
{
    // The stop is requested before the write; the pipe is full, so the write must wait for the
    // reader, which drains it a little later. All bytes arrive.
    Pipe pipe;
    ASSERT_GE(pipe.write, 0);
    const PipeDevice writer(::dup(pipe.write));
    const std::string data(256 * 1024, 'x');
    RunStop stop;
    stop.Request();
    size_t drained = 0;
    std::thread drain([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char buf[65536];
        const auto giveUp = Clock::DeadlineAfter(10000);
        while (drained < data.size() && Clock::Now() < giveUp) {
            const ssize_t n = ::read(pipe.read, buf, sizeof buf);
            if (n > 0)
                drained += static_cast<size_t>(n);
            else
                WaitFd(pipe.read, POLLIN, Clock::DeadlineAfter(1000), nullptr);
        }
    });
    IoResult r;
    {
        const ScopedRunStop scope(stop);
        r = writer.Write(data.data(), static_cast<int>(data.size()), kLongMs, nullptr);
    }
    drain.join();
    EXPECT_EQ(r.status, IoResult::Ok);
    EXPECT_EQ(r.count, static_cast<int>(data.size()));
    EXPECT_EQ(drained, data.size());
}
