#pragma once
#include "comm/CommonUtils.h" // PortType

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class PortDevice;
class StopSignal;
class TcpConnection;
} // namespace platform

// The one design behind the two asynchronous port classes (CommonUtils1, MyCommonUtils): instead
// of answering a sender, free-running threads hold a live connection. A writer sends whatever the
// page hands over; a reader passes every received byte to the page on its own; for a serial port
// one COM thread does both and also reports modem-line changes. Nothing is judged here: the pages
// interpret the bytes.
//
// Every notification is a signal emitted on a port thread and carries this object and the open
// session it belongs to. Connect with a receiver on the page's thread (queued), never directly:
// the port threads never wait for the page. A page drops notifications of an earlier session
// (IsCurrentSession), so bytes of two opens are never mixed.
class AsyncPortBase : public QObject {
    Q_OBJECT
public:
    ~AsyncPortBase() override;
    AsyncPortBase(const AsyncPortBase&) = delete;
    AsyncPortBase& operator=(const AsyncPortBase&) = delete;

    // Starts the threads that m_portType calls for, over the devices installed in m_hCom, m_hRead
    // and m_hWrite or the connection in m_socket, and begins a new session. Threads of an earlier
    // start are stopped and joined first. COM: the COM thread. Any other port: the writer, and a
    // reader unless the port is parallel or a USB device that must not be read (m_usbCanRead 0).
    void StartThreads();

    // Hands a write over to the writer (or the COM thread on a serial port): a copy of the bytes
    // replaces the pending buffer. A write in progress keeps its own buffer until it ends.
    void Send(const void* data, int len);
    void Send(const QByteArray& data);

    // Open-session number: every StartThreads begins a new one; 0 while closed.
    quint64 SessionId() const { return m_sessionId.load(); }
    bool IsCurrentSession(quint64 session) const { return session != 0 && session == m_sessionId.load(); }

signals:
    // One received byte. From the reader it is sign-extended (80-FF arrive as -128..-1), from the
    // COM thread it is 0..255. One signal per byte, in the order received.
    void PortDataReceived(int value, AsyncPortBase* port, quint64 session);
    // Bytes written by one hand-over, when more than 0 (never for TCP writes, never while quiet).
    void PortDataSent(int count, AsyncPortBase* port, quint64 session);
    // The TCP peer closed the connection (once; the reader then ends).
    void PortClosed(AsyncPortBase* port, quint64 session);
    // COM thread: one of CTS, DSR and RLSD changed state (one signal per changed line).
    void PortLineChanged(AsyncPortBase* port, quint64 session);

public:
    // --- Data. A page that installs its own devices (CommonUtils1 on a parallel or USB port)
    // sets them, m_portType and m_pOwner, then calls StartThreads. A USB device is opened once:
    // m_hRead and m_hWrite then hold the same device. The threads keep their own references, so
    // the members are touched only on the owner's thread. ---
    std::shared_ptr<platform::PortDevice> m_hCom;   // serial device served by the COM thread
    std::shared_ptr<platform::PortDevice> m_hRead;  // device the reader reads from
    std::shared_ptr<platform::PortDevice> m_hWrite; // device the writer writes to
    std::shared_ptr<platform::TcpConnection> m_socket; // TCP connection; null when none
    std::unique_ptr<platform::StopSignal> m_hComStopEvent;
    std::unique_ptr<platform::StopSignal> m_hReaderStopEvent;
    std::unique_ptr<platform::StopSignal> m_hWriterStopEvent;
    // Write requests of the COM thread and of the writer: pollable flags (eventfd), so a thread
    // waits on its device, its stop signal and its write request at once.
    std::unique_ptr<platform::StopSignal> m_hComWriteEvent;
    std::unique_ptr<platform::StopSignal> m_hWriterWriteEvent;
    std::atomic<int> m_portType{PORT_NONE};
    std::atomic<uint32_t> m_bytesWritten{0}; // bytes of the last write call
    std::atomic<uint32_t> m_bytesRead{0};    // bytes of the last read call
    std::mutex m_csCom;                      // taken by the COM thread around each read and write
    // While a thread's member holds the id it was started with, it runs; 0 stops it.
    std::atomic<uint32_t> m_writerRunId{0};
    std::atomic<uint32_t> m_readerRunId{0};
    std::atomic<uint32_t> m_comRunId{0};
    QString m_noReadVid; // "vid_067b"
    QString m_noReadPid; // "pid_2305": a USB device whose entry holds both gets no reader
    int m_usbCanRead = 1;
    std::thread m_pReaderThread;
    std::thread m_pWriterThread;
    std::thread m_pComThread;
    QPointer<QObject> m_pOwner; // the page the notifications are meant for

    // Largest piece handed to the device in one write.
    static constexpr int kWriteChunk = 4096;
    // How often the COM thread looks at the modem lines (program ms).
    static constexpr int kLinePollMs = 50;
    // TCP send and receive time-out (program ms).
    static constexpr int kSocketTimeoutMs = 2000;
    static constexpr int kConnectTimeoutMs = 3000;

    // The pending write: the bytes and their count. Guarded by m_sendLock.
    int SendLength() const;

protected:
    // readSize: bytes asked for by one read; readWaitMs: how long one read waits for its first byte.
    AsyncPortBase(int readSize, int readWaitMs, QObject* parent);

    // Stops and joins the threads, then releases the devices, the connection and the buffer and
    // returns to PORT_NONE with m_usbCanRead 0.
    void StopAndRelease();

    // While true, no PortDataSent is emitted (MyCommonUtils only).
    virtual bool Quiet() const { return false; }

    // Thread entries. Each gets what it works with as arguments, never reading the members that
    // the owner may replace.
    void WriterThreadProc(uint32_t runId, quint64 session, std::shared_ptr<platform::PortDevice> device,
                          std::shared_ptr<platform::TcpConnection> socket, platform::StopSignal* stop,
                          platform::StopSignal* request);
    void ReaderThreadProc(uint32_t runId, quint64 session, std::shared_ptr<platform::PortDevice> device,
                          std::shared_ptr<platform::TcpConnection> socket, platform::StopSignal* stop);
    void ComThreadProc(uint32_t runId, quint64 session, std::shared_ptr<platform::PortDevice> device,
                       platform::StopSignal* stop, platform::StopSignal* request);

private:
    void StopThreads();
    // Takes the pending buffer; null when none.
    std::shared_ptr<const QByteArray> TakeSendBuffer(platform::StopSignal* request);
    // Writes `data` in chunks; the bytes written before a chunk failed or wrote nothing.
    // -1 when the stop signal ended it.
    int WriteChunks(platform::PortDevice& device, const QByteArray& data, platform::StopSignal* stop);
    void Deliver(uint32_t runId, const std::atomic<uint32_t>& member, quint64 session, const unsigned char* bytes,
                 int count, bool signExtend);

    const int m_readSize;
    const int m_readWaitMs;
    mutable std::mutex m_sendLock;
    std::shared_ptr<const QByteArray> m_sendBuf; // the bytes of the pending write
    std::atomic<quint64> m_sessionId{0};
    static std::atomic<quint64> s_nextSession;
    static std::atomic<uint32_t> s_nextRunId;
};
