/*
 * Opens a USB printer as both the read and write device of the async port base, starting its
 * threads only after the handles and port type are set. Close stops and releases them and clears
 * m_quiet.
 */
#include "comm/MyCommonUtils.h"

#include "platform/DeviceTree.h"
#include "platform/UsbPrinterPort.h"

MyCommonUtils::MyCommonUtils(QObject* parent)
    : AsyncPortBase(kReadSize, kReadWaitMs, parent)
{
}

MyCommonUtils::~MyCommonUtils()
{
    Close();
}

bool MyCommonUtils::OpenUsbPort(QObject* owner, const QString& path)
{
    // Threads still running on an earlier device are stopped and joined before anything is replaced.
    Close();
    m_pOwner = owner;
    // Reading is turned off only when the path holds both m_noReadVid and m_noReadPid.
    m_usbCanRead = path.contains(m_noReadVid) && path.contains(m_noReadPid) ? 0 : 1;
    std::shared_ptr<platform::PortDevice> usb = platform::UsbPrinterPort::Open(platform::DeviceTree::ResolveUsb(path));
    if (!usb)
        return false;
    m_hRead = usb;
    m_hWrite = usb;
    m_portType = PORT_USB;
    StartThreads();
    return true;
}

void MyCommonUtils::Close()
{
    StopAndRelease();
    m_quiet = 0;
}
