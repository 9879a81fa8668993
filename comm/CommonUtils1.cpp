/*
 * Opens a TCP connection for the asynchronous port base and closes it again; the base's threads
 * start only after the socket and port type are in place.
 */
#include "comm/CommonUtils1.h"

#include "platform/TcpConnection.h"

CommonUtils1::CommonUtils1(QObject* parent)
    : AsyncPortBase(kReadSize, kReadWaitMs, parent)
{
}

CommonUtils1::~CommonUtils1()
{
    ClosePort();
}

bool CommonUtils1::OpenNetPort(QObject* /*unused*/, const QString& ip, int port)
{
    ClosePort();
    std::unique_ptr<platform::TcpConnection> conn = platform::TcpConnection::Connect(ip, port, kConnectTimeoutMs);
    if (!conn)
        return false;
    m_socket = std::move(conn);
    m_portType = PORT_NET;
    // Comes last, so the threads find m_socket and m_portType already set.
    StartThreads();
    return true;
}

void CommonUtils1::ClosePort()
{
    StopAndRelease();
}
