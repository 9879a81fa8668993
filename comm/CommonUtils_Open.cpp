// Opening and closing the port object's connection.
#include "comm/CommonUtils.h"

#include "core/CDayLog.h"
#include "platform/DeviceTree.h"
#include "platform/ParallelPort.h"
#include "platform/SerialPort.h"
#include "platform/StopSignal.h"
#include "platform/StringTable.h"
#include "platform/TcpConnection.h"
#include "platform/UsbPrinterPort.h"
#include "res/StringIds.h"

QString CommonUtils::PortDeviceName(int port)
{
    // From 10 on the system knows the port only in the device namespace.
    return port < 10 ? QStringLiteral("COM%1").arg(port) : QStringLiteral("\\\\.\\COM%1").arg(port);
}

bool CommonUtils::OpenComPort(QObject* owner, int port, uint32_t baudRate, int parity, int byteSize, int flow,
                              int /*reserved1*/, int /*reserved2*/)
{
    m_pOwner = owner;
    ClosePort();

    const QString name = PortDeviceName(port);
    auto serial = platform::SerialPort::Open(platform::DeviceTree::ResolveSerial(name));
    if (!serial) {
        m_reply = platform::LoadStringId(sid::ComCreateFileFailed).arg(name);
        theDayLog.WriteLog(m_reply);
        return false;
    }
    if (!serial->GetState()) {
        m_reply = platform::LoadStringId(sid::ComGetStateFailed).arg(name);
        theDayLog.WriteLog(m_reply);
        return false; // the device closes with `serial`
    }
    // As with the driver's own settings call, a setting the line refuses is not a failure.
    serial->SetState(baudRate, byteSize, parity, flow);
    m_hPort = std::move(serial);
    m_portType = PORT_COM;
    StartIoThread();
    BeginSession();
    return true;
}

bool CommonUtils::OpenUsbPort(QObject* owner, const QString& path, bool sync)
{
    m_pOwner = owner;
    ClosePort();

    m_usbCanRead = path.contains(m_noReadVid) && path.contains(m_noReadPid) ? 0 : 1;
    auto usb = platform::UsbPrinterPort::Open(platform::DeviceTree::ResolveUsb(path));
    if (!usb)
        return false;
    m_hPort = std::move(usb);
    m_portType = PORT_USB;
    if (!sync)
        StartIoThread();
    BeginSession();
    return true;
}

bool CommonUtils::OpenLptPort(QObject* owner, const QString& name, bool sync)
{
    m_pOwner = owner;
    ClosePort();

    bool isSerial = false;
    auto lpt = platform::ParallelPort::Open(platform::DeviceTree::ResolveParallel(name + QLatin1Char(':')), &isSerial);
    if (!lpt) // missing, in use, or a serial device under a parallel name
        return false;
    m_hPort = std::move(lpt);
    m_portType = PORT_LPT;
    if (!sync)
        StartIoThread();
    BeginSession();
    return true;
}

bool CommonUtils::OpenNetPort(QObject* owner, const QString& ip, int port)
{
    m_pOwner = owner;
    ClosePort();

    auto conn = platform::TcpConnection::Connect(ip, port, kConnectTimeoutMs);
    if (!conn)
        return false;
    m_socket = std::move(conn);
    m_portType = PORT_NET;
    StartIoThread();
    BeginSession();
    return true;
}

int CommonUtils::StartIoThread()
{
    {
        // Under the lock: AbortPendingIo may look at the signal from another thread.
        std::lock_guard<std::mutex> lock(m_ioLock);
        m_hStopEvent = std::make_unique<platform::StopSignal>();
        m_readEvent = false;
        m_writeEvent = false;
        m_ioStopped = false;
        m_writeGivenUp = false;
        ++m_requestSeq; // a sender still waiting on the old thread cannot reach the new one
    }
    m_threadRunning = 1;
    m_pThread = std::thread(&CommonUtils::IoThreadProc, this);
    return 1;
}

void CommonUtils::AbortPendingIo()
{
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        // The I/O thread's device waits (a write included) watch this signal; the sender's wait
        // watches m_ioStopped. Nothing is closed here, so no descriptor can go twice.
        if (m_hStopEvent)
            m_hStopEvent->Set();
        m_ioStopped = true;
        m_readEvent = false;
        m_writeEvent = false;
    }
    m_ioCond.notify_all();
}

void CommonUtils::StopIoThread()
{
    m_threadRunning = 0;
    AbortPendingIo();
    // Every wait of the thread watches the stop signal, so this returns promptly.
    if (m_pThread.joinable())
        m_pThread.join();
}

void CommonUtils::ClosePort()
{
    if (m_portType == PORT_NONE)
        return;
    StopIoThread();
    {
        std::lock_guard<std::mutex> lock(m_ioLock);
        m_hStopEvent.reset();
    }
    m_hPort.reset();
    m_socket.reset();
    m_usbCanRead = 0;
    m_portType = PORT_NONE;
    m_sessionId.store(0);
}
