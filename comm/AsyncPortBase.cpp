#include "comm/AsyncPortBase.h"

#include "platform/Clock.h"
#include "platform/ModemLines.h"
#include "platform/PortDevice.h"
#include "platform/StopSignal.h"
#include "platform/TcpConnection.h"

#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

std::atomic<quint64> AsyncPortBase::s_nextSession{0};
std::atomic<uint32_t> AsyncPortBase::s_nextRunId{0};

namespace {

// The writers wait for their device without a time-out of their own; the stop signal ends them.
constexpr int64_t kNoTimeoutMs = std::numeric_limits<int32_t>::max();

enum class ComWake { Stop, Data, Write, Hangup, Slice };

// The COM thread's wait: its device, its stop signal and its write request at once, for at most
// `sliceMs` program ms (the modem lines have no event of their own, so they are looked at after
// every slice).
ComWake WaitCom(int deviceFd, const platform::StopSignal& stop, const platform::StopSignal& request, int64_t sliceMs)
{
    if (stop.IsSet())
        return ComWake::Stop;
    if (request.IsSet())
        return ComWake::Write;
    pollfd fds[3] = {{deviceFd, POLLIN, 0}, {stop.Fd(), POLLIN, 0}, {request.Fd(), POLLIN, 0}};
    auto slice = platform::Clock::Scaled(sliceMs);
    if (stop.Fd() < 0 || request.Fd() < 0) // no eventfd: look at the flags at least every 10 ms
        slice = std::min<std::chrono::nanoseconds>(slice, std::chrono::milliseconds(10));
    const auto ns = slice.count();
    const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    const int r = ::ppoll(fds, 3, &ts, nullptr);
    if (stop.IsSet())
        return ComWake::Stop;
    if (request.IsSet())
        return ComWake::Write;
    if (r > 0 && (fds[0].revents & POLLIN))
        return ComWake::Data;
    if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        return ComWake::Hangup;
    return ComWake::Slice;
}

// Bits of the modem lines whose changes are reported, in the order they are reported.
constexpr uint32_t kReportedLines[] = {
    platform::ModemLines::MS_CTS_ON,
    platform::ModemLines::MS_DSR_ON,
    platform::ModemLines::MS_RLSD_ON,
};

} // namespace

AsyncPortBase::AsyncPortBase(int readSize, int readWaitMs, QObject* parent)
    : QObject(parent)
    , m_noReadVid(QStringLiteral("vid_067b"))
    , m_noReadPid(QStringLiteral("pid_2305"))
    , m_readSize(readSize)
    , m_readWaitMs(readWaitMs)
{
}

AsyncPortBase::~AsyncPortBase()
{
    // The derived classes close in their destructors; this only guards against a thread that
    // would outlive the object.
    StopThreads();
}

int AsyncPortBase::SendLength() const
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_sendBuf ? static_cast<int>(m_sendBuf->size()) : 0;
}

void AsyncPortBase::StartThreads()
{
    StopThreads();
    const quint64 session = ++s_nextSession;
    m_sessionId.store(session);
    const int type = m_portType.load();

    auto start = [&](std::thread& thread, std::atomic<uint32_t>& runId, auto&& body) {
        uint32_t id = ++s_nextRunId;
        if (id == 0) // 0 means "stop": skip it when the count wraps
            id = ++s_nextRunId;
        runId.store(id);
        try {
            thread = std::thread(body, id);
        } catch (const std::system_error&) {
            runId.store(0); // a thread that could not be created is simply missing
        }
    };

    if (type == PORT_COM) {
        m_hComStopEvent = std::make_unique<platform::StopSignal>();
        m_hComWriteEvent = std::make_unique<platform::StopSignal>();
        if (!m_hCom)
            return;
        start(m_pComThread, m_comRunId, [this, session, dev = m_hCom, stop = m_hComStopEvent.get(),
                                          request = m_hComWriteEvent.get()](uint32_t id) {
            ComThreadProc(id, session, dev, stop, request);
        });
        return;
    }

    m_hWriterStopEvent = std::make_unique<platform::StopSignal>();
    m_hWriterWriteEvent = std::make_unique<platform::StopSignal>();
    start(m_pWriterThread, m_writerRunId, [this, session, dev = m_hWrite, sock = m_socket,
                                            stop = m_hWriterStopEvent.get(), request = m_hWriterWriteEvent.get()](uint32_t id) {
        WriterThreadProc(id, session, dev, sock, stop, request);
    });

    if (type == PORT_LPT || (type == PORT_USB && m_usbCanRead == 0))
        return;

    m_hReaderStopEvent = std::make_unique<platform::StopSignal>();
    start(m_pReaderThread, m_readerRunId, [this, session, dev = m_hRead, sock = m_socket,
                                            stop = m_hReaderStopEvent.get()](uint32_t id) {
        ReaderThreadProc(id, session, dev, sock, stop);
    });
}

void AsyncPortBase::StopThreads()
{
    m_comRunId = 0;
    m_writerRunId = 0;
    m_readerRunId = 0;
    for (platform::StopSignal* stop : {m_hComStopEvent.get(), m_hWriterStopEvent.get(), m_hReaderStopEvent.get()}) {
        if (stop)
            stop->Set();
    }
    // Every wait of the threads watches its stop signal, so these return promptly.
    for (std::thread* t : {&m_pComThread, &m_pWriterThread, &m_pReaderThread}) {
        if (t->joinable())
            t->join();
    }
    m_hComStopEvent.reset();
    m_hComWriteEvent.reset();
    m_hWriterStopEvent.reset();
    m_hWriterWriteEvent.reset();
    m_hReaderStopEvent.reset();
}

void AsyncPortBase::StopAndRelease()
{
    StopThreads();
    m_hCom.reset();
    m_hWrite.reset();
    m_hRead.reset();
    m_socket.reset();
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_sendBuf.reset();
    }
    m_portType = PORT_NONE;
    m_usbCanRead = 0;
    m_sessionId.store(0);
}

void AsyncPortBase::Send(const QByteArray& data)
{
    Send(data.constData(), static_cast<int>(data.size()));
}

void AsyncPortBase::Send(const void* data, int len)
{
    if (!data || len < 0)
        len = 0;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_sendBuf = std::make_shared<const QByteArray>(static_cast<const char*>(data), len);
        platform::StopSignal* request = m_portType == PORT_COM ? m_hComWriteEvent.get() : m_hWriterWriteEvent.get();
        if (request)
            request->Set();
    }
}

std::shared_ptr<const QByteArray> AsyncPortBase::TakeSendBuffer(platform::StopSignal* request)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    // Reset under the lock: a hand-over that comes while this one is written sets it again.
    request->Reset();
    return m_sendBuf;
}

int AsyncPortBase::WriteChunks(platform::PortDevice& device, const QByteArray& data, platform::StopSignal* stop)
{
    int total = 0;
    const int len = static_cast<int>(data.size());
    while (total < len) {
        const int chunk = std::min(kWriteChunk, len - total);
        const platform::IoResult r = device.Write(data.constData() + total, chunk, kNoTimeoutMs, stop);
        if (r.status == platform::IoResult::Stopped)
            return -1;
        total += r.count;
        m_bytesWritten = static_cast<uint32_t>(r.count);
        if (r.status != platform::IoResult::Ok || r.count == 0)
            break;
    }
    return total;
}

void AsyncPortBase::Deliver(uint32_t runId, const std::atomic<uint32_t>& member, quint64 session,
                            const unsigned char* bytes, int count, bool signExtend)
{
    for (int i = 0; i < count; ++i) {
        if (member.load() != runId)
            return;
        const int value = signExtend ? static_cast<int>(static_cast<signed char>(bytes[i])) : static_cast<int>(bytes[i]);
        emit PortDataReceived(value, this, session);
    }
}

void AsyncPortBase::WriterThreadProc(uint32_t runId, quint64 session, std::shared_ptr<platform::PortDevice> device,
                                     std::shared_ptr<platform::TcpConnection> socket, platform::StopSignal* stop,
                                     platform::StopSignal* request)
{
    while (m_writerRunId.load() == runId) {
        // Without an eventfd the request flag is looked at in short slices.
        const int requestFd = request->Fd();
        const auto deadline = requestFd < 0 ? platform::Clock::Now() + std::chrono::milliseconds(10)
                                            : platform::Clock::TimePoint::max();
        const platform::WaitResult w = platform::WaitFd(requestFd, POLLIN, deadline, stop);
        if (w == platform::WaitResult::Stopped || stop->IsSet())
            break;
        if (!request->IsSet())
            continue;
        const std::shared_ptr<const QByteArray> data = TakeSendBuffer(request);
        if (!data)
            continue;
        if (socket) {
            // One send; its errors are not reported and TCP writes are not notified.
            const platform::IoResult r = socket->Send(data->constData(), static_cast<int>(data->size()),
                                                      kSocketTimeoutMs, stop);
            if (r.status == platform::IoResult::Stopped)
                break;
            m_bytesWritten = static_cast<uint32_t>(r.count);
            continue;
        }
        if (!device)
            continue;
        const int total = WriteChunks(*device, *data, stop);
        if (total < 0)
            break;
        if (total > 0 && !Quiet() && m_writerRunId.load() == runId)
            emit PortDataSent(total, this, session);
    }
    uint32_t expected = runId;
    m_writerRunId.compare_exchange_strong(expected, 0);
}

void AsyncPortBase::ReaderThreadProc(uint32_t runId, quint64 session, std::shared_ptr<platform::PortDevice> device,
                                     std::shared_ptr<platform::TcpConnection> socket, platform::StopSignal* stop)
{
    std::vector<unsigned char> buf(static_cast<size_t>(m_readSize) + 1, 0);
    while (m_readerRunId.load() == runId) {
        platform::IoResult r;
        if (socket) {
            r = socket->Receive(buf.data(), m_readSize, kSocketTimeoutMs, stop);
            if (r.status == platform::IoResult::Ok && r.count == 0) {
                if (m_readerRunId.load() == runId)
                    emit PortClosed(this, session);
                break; // the peer has gone: the reader ends, the writer runs on until the close
            }
        } else if (device) {
            // Returns as soon as bytes are there, or after the wait when none came.
            r = device->Read(buf.data(), m_readSize, m_readWaitMs, 0, stop);
        } else {
            break;
        }
        if (r.status == platform::IoResult::Stopped)
            break;
        if (r.status == platform::IoResult::Ok && r.count > 0) {
            m_bytesRead = static_cast<uint32_t>(r.count);
            Deliver(runId, m_readerRunId, session, buf.data(), r.count, true);
            continue;
        }
        // A failed read (a device gone, a reset connection) fails again at once: the next round
        // comes after one read wait instead of spinning.
        if (r.status == platform::IoResult::Failed || r.status == platform::IoResult::Ok) {
            if (!platform::StopSignal::Sleep(stop, m_readWaitMs))
                break;
        }
    }
    uint32_t expected = runId;
    m_readerRunId.compare_exchange_strong(expected, 0);
}

void AsyncPortBase::ComThreadProc(uint32_t runId, quint64 session, std::shared_ptr<platform::PortDevice> device,
                                  platform::StopSignal* stop, platform::StopSignal* request)
{
    const int fd = device->Fd();
    auto readLines = [&]() -> std::optional<uint32_t> {
        const auto lines = platform::ModemLines::Current();
        return lines ? lines->Read(fd, device->DevicePath()) : std::nullopt;
    };
    {
        std::lock_guard<std::mutex> lock(m_csCom);
        ::tcflush(fd, TCIOFLUSH);
    }
    std::optional<uint32_t> lines = readLines();
    std::vector<unsigned char> buf(static_cast<size_t>(m_readSize), 0);

    while (m_comRunId.load() == runId) {
        const ComWake wake = WaitCom(fd, *stop, *request, kLinePollMs);
        if (wake == ComWake::Stop)
            break;
        if (wake == ComWake::Data) {
            for (;;) {
                platform::IoResult r;
                {
                    std::lock_guard<std::mutex> lock(m_csCom);
                    r = device->Read(buf.data(), static_cast<int>(buf.size()), 0, 0, stop);
                }
                if (r.status == platform::IoResult::Stopped || r.count <= 0)
                    break;
                m_bytesRead = static_cast<uint32_t>(r.count);
                Deliver(runId, m_comRunId, session, buf.data(), r.count, false);
            }
        } else if (wake == ComWake::Hangup) {
            // The line is gone (a hung-up terminal): it stays readable with nothing to read.
            if (!platform::StopSignal::Sleep(stop, kLinePollMs))
                break;
        } else if (wake == ComWake::Write) {
            const std::shared_ptr<const QByteArray> data = TakeSendBuffer(request);
            if (data) {
                int total = 0;
                {
                    std::lock_guard<std::mutex> lock(m_csCom);
                    // Unread input and unsent output are discarded before each write.
                    ::tcflush(fd, TCIOFLUSH);
                    total = WriteChunks(*device, *data, stop);
                }
                if (total < 0)
                    break;
                if (total > 0 && !Quiet() && m_comRunId.load() == runId)
                    emit PortDataSent(total, this, session);
            }
        }
        const std::optional<uint32_t> now = readLines();
        if (lines && now) {
            for (const uint32_t line : kReportedLines) {
                if (((*lines ^ *now) & line) && m_comRunId.load() == runId)
                    emit PortLineChanged(this, session);
            }
        }
        if (now)
            lines = now;
    }
    uint32_t expected = runId;
    m_comRunId.compare_exchange_strong(expected, 0);
}
