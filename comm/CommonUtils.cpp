/*
 * Defines the process-wide mute flag and read-retry count, builds the port object with its default
 * address, the unread USB device's ids and the MAC error text, closes the port on destruction, and
 * numbers open sessions from one counter shared by every port object.
 */
#include "comm/CommonUtils.h"

#include "platform/PortDevice.h"
#include "platform/StopSignal.h"
#include "platform/StringTable.h"
#include "platform/TcpConnection.h"
#include "res/StringIds.h"

std::atomic<int> g_bMuteReceiveNotify{0};
std::atomic<int> g_readRetryCount{0};

std::atomic<quint64> CommonUtils::s_nextSession{0};

CommonUtils::CommonUtils(QObject* parent)
    : QObject(parent)
    , m_recvBuf(kInitialRecvBuf, '\0')
    , m_defaultIp(QStringLiteral("192.168.1.114"))
    , m_strMacFormatError(platform::LoadStringId(sid::MacFormatError))
    , m_noReadVid(QStringLiteral("vid_067b"))
    , m_noReadPid(QStringLiteral("pid_2305"))
{
}

CommonUtils::~CommonUtils()
{
    ClosePort();
    // A thread that ended by itself after a failed write is still to be joined.
    StopIoThread();
}

void CommonUtils::BeginSession()
{
    // Pre-increment makes the first session 1, so a session id is never 0, which IsCurrentSession
    // reserves for none; the shared atomic counter keeps ids distinct across port objects.
    m_sessionId.store(++s_nextSession);
}
