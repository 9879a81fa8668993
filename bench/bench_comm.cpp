// One send as a Set does it, 300 bytes out and a 10-byte reply expected, against the fake printer
// answering at once with 10 bytes. The raw round trip over the same transport (write the bytes,
// read the 10 back) is measured too: the difference is what the port object adds to the wire.
#include "comm/CommonUtils.h"
#include "platform/DeviceTree.h"
#include "tests/support/FakePrinter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// One batch of 300 bytes, the size of a Set's send.
const QByteArray kBatch(300, '\x1B');
const QByteArray kReply("0123456789");

// Sorts the samples and reports the values at index n/2 and n·9/10; with 2000 samples these are
// indexes 1000 and 1800. Nothing is reported when there are no samples.
void ReportMedian(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
}

template <typename Fn>
void Measure(benchmark::State& state, Fn&& once)
{
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!once()) {
            state.SkipWithError("round trip failed");
            return;
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    ReportMedian(state, us);
}

testsupport::FakePrinter* NewPrinter()
{
    // The caller owns the fake printer; the benchmarks hold it in a unique_ptr so it lives as long
    // as the run.
    auto* p = new testsupport::FakePrinter;
    p->ReplyToAny(kReply, 0, kBatch.size());
    return p;
}

bool RawRoundTrip(int fd)
{
    int done = 0;
    // Loops because write may take only part of the batch.
    while (done < kBatch.size()) {
        const ssize_t n = ::write(fd, kBatch.constData() + done, kBatch.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<int>(n);
    }
    char buf[16];
    int got = 0;
    while (got < 10) {
        pollfd p{fd, POLLIN, 0};
        // Each wait for reply bytes may last up to 1000 ms; a timeout, an error or end of file
        // fails the round trip.
        if (::poll(&p, 1, 1000) != 1)
            return false;
        // The 16-byte buffer lets a read that returns more than the 10 bytes still fit.
        const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n <= 0)
            return false;
        got += static_cast<int>(n);
    }
    return true;
}

void BM_SendData_Pty(benchmark::State& state)
{
    std::unique_ptr<testsupport::FakePrinter> printer(NewPrinter());
    const QString pty = printer->OpenPty();
    // The pty is linked as com3 so OpenComPort can find it as port 3.
    if (pty.isEmpty() || !printer->LinkDosDevice("com3")) {
        state.SkipWithError("no pty");
        return;
    }
    CommonUtils port;
    if (!port.OpenComPort(nullptr, 3, 115200, 0, 8, 0)) {
        state.SkipWithError("open failed");
        return;
    }
    QString message;
    // Passes only when SendData succeeds and read exactly the 10 reply bytes.
    Measure(state, [&] { return port.SendData(kBatch, 0, 0, &message, 0, 10, 0) && port.m_bytesRead == 10; });
}
BENCHMARK(BM_SendData_Pty)->Iterations(2000)->UseRealTime();

void BM_RawRoundTrip_Pty(benchmark::State& state)
{
    std::unique_ptr<testsupport::FakePrinter> printer(NewPrinter());
    const QByteArray pty = printer->OpenPty().toLocal8Bit();
    const int fd = ::open(pty.constData(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    Measure(state, [&] { return RawRoundTrip(fd); });
    ::close(fd);
}
BENCHMARK(BM_RawRoundTrip_Pty)->Iterations(2000)->UseRealTime();

void BM_SendData_Tcp(benchmark::State& state)
{
    std::unique_ptr<testsupport::FakePrinter> printer(NewPrinter());
    // Each TCP benchmark listens on its own loopback address; a returned port of 0 means listening
    // failed.
    const uint16_t tcpPort = printer->ListenTcp("127.0.0.61", 9100);
    CommonUtils port;
    if (!tcpPort || !port.OpenNetPort(nullptr, "127.0.0.61", tcpPort)) {
        state.SkipWithError("connect failed");
        return;
    }
    QString message;
    Measure(state, [&] { return port.SendData(kBatch, 0, 0, &message, 0, 10, 0) && port.m_bytesRead == 10; });
}
BENCHMARK(BM_SendData_Tcp)->Iterations(2000)->UseRealTime();

void BM_RawRoundTrip_Tcp(benchmark::State& state)
{
    std::unique_ptr<testsupport::FakePrinter> printer(NewPrinter());
    const uint16_t tcpPort = printer->ListenTcp("127.0.0.62", 9100);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(tcpPort);
    ::inet_pton(AF_INET, "127.0.0.62", &sa.sin_addr);
    if (!tcpPort || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        state.SkipWithError("connect failed");
        ::close(fd);
        return;
    }
    Measure(state, [&] { return RawRoundTrip(fd); });
    ::close(fd);
}
BENCHMARK(BM_RawRoundTrip_Tcp)->Iterations(2000)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The pty is linked into a prefix of the benchmark's own.
    QTemporaryDir prefix;
    // Set before QCoreApplication and the benchmarks start, so every device link lands in the
    // temporary directory, which is removed when main returns.
    qputenv("KESTRIX_PREFIX", prefix.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
