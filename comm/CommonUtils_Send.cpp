// Sending, judging the reply, and the I/O thread that performs the reads and writes.
#include "comm/CommonUtils.h"

#include "comm/SettingBatch.h"
#include "platform/Clock.h"
#include "platform/PortDevice.h"
#include "platform/RunStop.h"
#include "platform/StopSignal.h"
#include "platform/StringTable.h"
#include "platform/TcpConnection.h"
#include "res/StringIds.h"

#include <atomic>
#include <cstring>

namespace {

constexpr int kNetReadMax = 10;
constexpr int kZeroReadPauseMs = 100;
constexpr int kMaxZeroReads = 10;
constexpr int kMaxReadRetries = 5;

int WriteTimeoutFor(int errTextId, int replyType, int portType)
{
    if (errTextId == sid::BitmapDownloadFailed || errTextId == sid::SendFailure)
        return 60000;
    if (errTextId == sid::FontUpgradeFailed)
        return 1000;
    if (errTextId == sid::FontUpgradeSuccess)
        return 100000;
    if (replyType == REPLY_LONG_WRITE)
        return portType == PORT_LPT ? 3000 : 10000;
    if (replyType == REPLY_SERIAL_LONG_WRITE && portType == PORT_COM)
        return 15000;
    return 3000;
}

std::atomic<CommonUtils::ReplyWaitObserver> g_replyWaitObserver{nullptr};

bool IsSetupExchange(int errTextId)
{
    return errTextId == sid::EnterSetupFailed || errTextId == sid::ExitSetupFailed;
}

// Counts one failed read for the whole process; true when it may be retried at once.
bool CountFailedRead()
{
    int c = g_readRetryCount.load();
    for (;;) {
        const int next = c < kMaxReadRetries ? c + 1 : 0;
        if (g_readRetryCount.compare_exchange_weak(c, next))
            return c < kMaxReadRetries;
    }
}

} // namespace

bool CommonUtils::SendData(const QByteArray& data, int replyType, int errTextId, QString* message, int reserved1,
                           int expectedReplyLen, int delayMs, int reserved2)
{
    return SendData(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()), replyType,
                    errTextId, message, reserved1, expectedReplyLen, delayMs, reserved2);
}

bool CommonUtils::SendData(const unsigned char* data, int len, int replyType, int errTextId, QString* message,
                           int /*reserved1*/, int expectedReplyLen, int delayMs, int /*reserved2*/)
{
    QString scratch;
    if (!message)
        message = &scratch;
    if (errTextId != 0)
        *message = platform::LoadStringId(errTextId);
    if (!data || len < 0)
        len = 0;
    m_lastSendFate = SendFate::NotWritten;
    if (platform::RunStopRequested())
        return false;

    const int portType = m_portType;
    const int writeTimeout = WriteTimeoutFor(errTextId, replyType, portType);
    const int expected = expectedReplyLen >= 1 && expectedReplyLen <= 9 ? 10 : expectedReplyLen;
    quint64 seq = 0;
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        seq = ++m_requestSeq;
        m_errTextId = errTextId;
        m_bytesWritten = 0;
        m_bytesRead = 0;
        m_writeDone = 0;
        m_readDone = 0;
        m_writeError = 0;
        m_writeNothingTaken = false;
        m_readTimedOut = 0;
        m_writeTimeoutMs = writeTimeout;
        // The I/O thread works on its own copy, so a send given up on never touches the caller's bytes.
        m_writeData = QByteArray(reinterpret_cast<const char*>(data), len);
        m_writeLen = len;
        m_expectedReplyLen = expected;
        m_readEvent = false;
        m_writeEvent = true;
    }
    m_ioCond.notify_all();

    // A write that has begun is waited for whole, Stop or not: no batch goes out half.
    switch (WaitForIo(m_writeDone, m_writeError, writeTimeout, IoStop::UnbegunWrite)) {
    case IoWait::Done:
        break;
    case IoWait::Stopped:
        return false; // withdrawn before the I/O thread took it: nothing was sent
    default:
        // Only a write the device refused outright is known to have sent nothing; one that timed
        // out, or whose end the sender did not see, may have sent any part of the bytes.
        if (!WriteRefusedWhole())
            m_lastSendFate = SendFate::Unknown;
        AbandonRequest(seq, true);
        return false;
    }
    m_lastSendFate = SendFate::Unknown;

    if (portType == PORT_NET) {
        if (delayMs > 0 && !platform::Clock::SleepMs(delayMs))
            return false;
        if (replyType == REPLY_WRITE_ONLY) {
            m_lastSendFate = SendFate::Accepted;
            return true; // the message keeps the text loaded above
        }
    } else {
        const bool noRead = (expected == 0 && !IsSetupExchange(errTextId)) || portType == PORT_LPT
            || (portType == PORT_USB && m_usbCanRead == 0);
        if (noRead) {
            message->clear();
            m_lastSendFate = SendFate::Accepted;
            return true;
        }
        if (delayMs > 0 && !platform::Clock::SleepMs(delayMs))
            return false;
    }

    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        // The reply is judged on this read's bytes only.
        if (expected > 10)
            m_recvBuf = QByteArray(expected + 1, '\0');
        else
            m_recvBuf.fill('\0');
        m_readEvent = true;
    }
    m_ioCond.notify_all();
    if (const ReplyWaitObserver observer = g_replyWaitObserver.load())
        observer(*this);

    switch (WaitForIo(m_readDone, m_readTimedOut, m_readTimeoutMs, IoStop::ReadWindow)) {
    case IoWait::Stopped:
        AbandonRequest(seq, false);
        return false;
    case IoWait::TimedOut:
        AbandonRequest(seq, false);
        m_readTimedOut = 1;
        break;
    default:
        break;
    }
    if (m_readTimedOut) {
        message->clear();
        m_lastSendFate = SendFate::Accepted;
        return true;
    }
    if (!CheckReply(replyType)) {
        *message = platform::LoadStringId(sid::SetFailed);
        m_lastSendFate = SendFate::Refused;
        return false;
    }
    message->clear();
    m_lastSendFate = SendFate::Accepted;
    return true;
}

void CommonUtils::SetReplyWaitObserver(ReplyWaitObserver observer)
{
    g_replyWaitObserver.store(observer);
}

bool CommonUtils::WriteRefusedWhole()
{
    std::lock_guard<std::mutex> lock(m_ioLock);
    return m_writeError.load() && m_writeNothingTaken;
}

bool CommonUtils::CheckReply(int replyType, int, int, int)
{
    const int textLen = static_cast<int>(::strnlen(m_recvBuf.constData(), static_cast<size_t>(m_recvBuf.size())));
    if (textLen == 0)
        return (replyType & 0xFF) == REPLY_DEFAULT;
    return !QByteArrayView(m_recvBuf.constData(), textLen).contains("ERROR");
}

bool CommonUtils::SendSettingBatch(const QByteArray& batch, QString* message, bool exitSetup)
{
    return exitSetup ? SendData(batch, REPLY_DEFAULT, sid::ExitSetupFailed, message, 0, 100, 1000)
                     : SendData(batch, REPLY_DEFAULT, sid::BitmapDownloadFailed, message, 0, 100, 200);
}

bool CommonUtils::SendSettingBatch(const SettingBatch& batch, const platform::RunStop* stop, QString* message,
                                   bool exitSetup)
{
    // The batch's pause travels with it and is waited here, with the port open: a build never sleeps.
    const int pause = batch.pauseMs();
    bool waited = !(stop && stop->Requested());
    if (waited && pause > 0)
        waited = stop ? stop->Sleep(pause) : platform::Clock::SleepMs(pause);
    if (!waited) {
        m_lastSendFate = SendFate::NotWritten;
        if (message)
            *message = platform::LoadStringId(exitSetup ? sid::ExitSetupFailed : sid::BitmapDownloadFailed);
        return false;
    }
    return SendSettingBatch(batch.bytes(), message, exitSetup);
}

CommonUtils::IoWait CommonUtils::WaitForIo(const std::atomic<int>& done, const std::atomic<int>& failed, int timeoutMs,
                                           IoStop stopping)
{
    // The sender allows 102 hundredths of the time-out; the I/O thread gives up at the time-out.
    const auto deadline = platform::Clock::DeadlineAfter(static_cast<int64_t>(timeoutMs / 100) * 102);
    platform::RunStop* stop = platform::CurrentRunStop();
    const platform::RunStop::Wake wake(stop, m_ioLock, m_ioCond);
    std::unique_lock<std::mutex> lock(m_ioLock);
    // Looked at under the lock: the I/O thread takes a write (clears m_writeEvent) under it too.
    const auto stopped = [&] {
        return stop && stop->Requested() && (stopping == IoStop::ReadWindow || m_writeEvent);
    };
    const bool seen = m_ioCond.wait_until(lock, deadline, [&] {
        return failed.load() || done.load() || m_ioStopped || stopped();
    });
    if (!seen)
        return IoWait::TimedOut;
    if (!failed.load() && !done.load() && !m_ioStopped) {
        if (stopping == IoStop::UnbegunWrite) {
            // Withdrawn in the same hold of the lock, so the I/O thread can no longer take it.
            ++m_requestSeq;
            m_writeEvent = false;
        }
        return IoWait::Stopped;
    }
    if (failed.load() || !done.load())
        return IoWait::Failed;
    return IoWait::Done;
}

void CommonUtils::AbandonRequest(quint64 seq, bool write)
{
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        if (seq != m_requestSeq)
            return;
        ++m_requestSeq;
        m_readEvent = false;
        m_writeEvent = false;
        // A write the sender reported as failed must not let the thread serve the next send: it
        // ends whether the write still completes later or never started.
        if (write)
            m_writeGivenUp = true;
    }
    m_ioCond.notify_all();
}

void CommonUtils::IoThreadProc()
{
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        m_bytesWritten = 0;
    }
    m_threadRunning = 1;
    int zeroReads = 0; // reads in a row that returned no byte
    for (;;) {
        IoJob job;
        bool read = false;
        {
            std::unique_lock<std::mutex> lock(m_ioLock);
            m_ioCond.wait(lock, [&] { return m_ioStopped || m_writeGivenUp || m_readEvent || m_writeEvent; });
            if (m_ioStopped || m_writeGivenUp) {
                m_threadRunning = 0;
                return;
            }
            read = m_readEvent;
            if (read)
                m_readEvent = false;
            else
                m_writeEvent = false;
            job.seq = m_requestSeq;
            job.portType = m_portType;
            job.data = m_writeData;
            job.len = m_writeLen;
            job.expected = m_expectedReplyLen;
            job.writeTimeoutMs = m_writeTimeoutMs;
            job.readTimeoutMs = m_readTimeoutMs;
            job.errTextId = m_errTextId;
            job.discardInput = job.portType == PORT_COM || (job.portType == PORT_USB && m_usbCanRead != 0);
        }
        if (job.portType == PORT_NET) {
            if (read)
                DoNetRead(job);
            else if (!DoNetWrite(job))
                return; // a failed write ends the thread; later sends fail until the port is reopened
        } else {
            if (read)
                DoRead(job, zeroReads);
            else if (!DoWrite(job))
                return;
        }
        if (m_hStopEvent->IsSet()) {
            m_threadRunning = 0;
            return;
        }
    }
}

bool CommonUtils::PublishWrite(const IoJob& job, bool ok, int count, bool nothingTaken)
{
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        if (job.seq == m_requestSeq) {
            m_bytesWritten = static_cast<uint32_t>(count);
            m_writeNothingTaken = !ok && nothingTaken;
            (ok ? m_writeDone : m_writeError) = 1;
        }
    }
    m_ioCond.notify_all();
    return ok;
}

bool CommonUtils::DoWrite(const IoJob& job)
{
    platform::IoResult r;
    {
        std::lock_guard<std::mutex> io(m_csIo);
        if (!m_hPort) {
            r.status = platform::IoResult::Failed;
        } else {
            // As on TCP: what is still waiting is the tail of an earlier reply (it came after that
            // send's read ended) and must not be judged as the answer to this write.
            if (job.discardInput)
                m_hPort->DiscardInput();
            r = m_hPort->Write(job.data.constData(), job.len, job.writeTimeoutMs, m_hStopEvent.get());
        }
    }
    if (r.status == platform::IoResult::Stopped)
        return false;
    return PublishWrite(job, r.status == platform::IoResult::Ok && r.count == job.len, r.count,
                        r.status == platform::IoResult::Failed && r.count == 0);
}

bool CommonUtils::DoNetWrite(const IoJob& job)
{
    platform::IoResult r;
    {
        std::lock_guard<std::mutex> io(m_csIo);
        // What is still waiting on the socket is the tail of an earlier reply: it must not be
        // judged as the answer to this send.
        m_socket->DiscardPending();
        r = m_socket->Send(job.data.constData(), job.len, std::min(job.writeTimeoutMs, kSocketTimeoutMs),
                           m_hStopEvent.get());
    }
    if (r.status == platform::IoResult::Stopped)
        return false;
    return PublishWrite(job, r.status == platform::IoResult::Ok && r.count == job.len && r.count != 0, r.count,
                        r.status == platform::IoResult::Failed && r.count == 0);
}

void CommonUtils::PublishRead(const IoJob& job, const QByteArray& bytes, int count)
{
    // Decided before the sender can return: a page clears the mute flag right after its exchange.
    const bool notify = job.portType != PORT_NET && g_bMuteReceiveNotify.load() != 1 && !IsSetupExchange(job.errTextId);
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        if (job.seq == m_requestSeq) {
            std::memcpy(m_recvBuf.data(), bytes.constData(), static_cast<size_t>(std::min<qsizetype>(count, m_recvBuf.size())));
            m_bytesRead = count;
            m_readDone = 1;
        }
    }
    // The sender returns first; the page gets its copy of the bytes afterwards, queued.
    m_ioCond.notify_all();
    if (notify)
        emit PortDataReceived(bytes.left(count), this, m_sessionId.load());
}

void CommonUtils::PublishNoReply(const IoJob& job, int bytesRead)
{
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        if (job.seq == m_requestSeq) {
            m_bytesRead = bytesRead;
            m_readTimedOut = 1;
        }
    }
    m_ioCond.notify_all();
}

void CommonUtils::DoRead(const IoJob& job, int& zeroReads)
{
    const auto window = platform::Clock::DeadlineAfter(job.readTimeoutMs);
    const int want = std::max(0, job.expected);
    QByteArray buf(want, '\0');
    for (;;) {
        platform::IoResult r;
        {
            std::lock_guard<std::mutex> io(m_csIo);
            if (!m_hPort)
                r.status = platform::IoResult::Failed;
            else
                r = m_hPort->Read(buf.data(), want, platform::Clock::RemainingMs(window), kReadIntervalMs,
                                  m_hStopEvent.get());
        }
        if (r.status == platform::IoResult::Stopped)
            return;
        if (r.status == platform::IoResult::Ok && r.count > 0) {
            zeroReads = 0;
            PublishRead(job, buf, r.count);
            return;
        }
        if (r.status == platform::IoResult::Ok) {
            // Nothing came although the device is readable (end of input, or nothing was asked for).
            if (zeroReads < kMaxZeroReads) {
                ++zeroReads;
                if (!platform::StopSignal::Sleep(m_hStopEvent.get(), kZeroReadPauseMs))
                    return;
                if (platform::Clock::Now() < window)
                    continue;
            } else {
                zeroReads = 0;
            }
            PublishNoReply(job, 0);
            return;
        }
        // A failed read is retried at once while the process-wide count allows it; the read
        // window bounds the retries, so nothing is read after the sender has stopped waiting.
        if (CountFailedRead() && r.status == platform::IoResult::Failed && platform::Clock::Now() < window)
            continue;
        PublishNoReply(job, 0);
        return;
    }
}

void CommonUtils::DoNetRead(const IoJob& job)
{
    QByteArray buf(kNetReadMax, '\0');
    platform::IoResult r;
    {
        std::lock_guard<std::mutex> io(m_csIo);
        r = m_socket->Receive(buf.data(), kNetReadMax, kSocketTimeoutMs, m_hStopEvent.get());
    }
    switch (r.status) {
    case platform::IoResult::Stopped:
        return;
    case platform::IoResult::Ok:
        if (r.count > 0)
            PublishRead(job, buf, r.count);
        else
            PublishNoReply(job, 0); // the printer closed the connection
        return;
    case platform::IoResult::TimedOut:
        PublishNoReply(job, -1); // no reply
        return;
    case platform::IoResult::Failed: {
        // A socket error is a read that returned nothing: the empty reply is judged.
        {
            std::lock_guard<std::mutex> lock(m_ioLock);
            if (job.seq == m_requestSeq) {
                m_bytesRead = -1;
                m_readDone = 1;
            }
        }
        m_ioCond.notify_all();
        return;
    }
    }
}
