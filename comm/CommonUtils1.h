#pragma once
#include "comm/AsyncPortBase.h"

// The asynchronous port of the WiFi module page: a TCP connection it opens itself, or a parallel
// port or USB device that the page installs (m_hWrite, and m_hRead for a USB device that may be
// read: the same device), together with m_portType and m_pOwner, before calling StartThreads.
// The page hands writes over with Send. Its reader asks for 1024 bytes and waits up to 3000 ms.
class CommonUtils1 : public AsyncPortBase {
    Q_OBJECT
public:
    explicit CommonUtils1(QObject* parent = nullptr);
    ~CommonUtils1() override;

    // Closes what the object held, then connects to ip:port (dotted IPv4 text) within 3 s and starts
    // the threads. `unused` is not looked at: the page stores m_pOwner itself. False leaves the
    // object closed.
    bool OpenNetPort(QObject* unused, const QString& ip, int port);
    bool OpenNetPort(const QString& ip, int port) { return OpenNetPort(nullptr, ip, port); }

    // Stops and joins the threads and releases everything (also run by the destructor).
    void ClosePort();

    static constexpr int kReadSize = 1024;
    static constexpr int kReadWaitMs = 3000;
};
