#pragma once
#include "comm/AsyncPortBase.h"

#include <atomic>

// The asynchronous port of the cloud-registration and thermal-transfer pages: a USB printer
// device, written by the writer and, unless it is a device that must not be read, read by the
// reader (256 bytes a read, 50 ms wait). While m_quiet is 1 no PortDataSent is emitted.
class MyCommonUtils : public AsyncPortBase {
    Q_OBJECT
public:
    explicit MyCommonUtils(QObject* parent = nullptr);
    ~MyCommonUtils() override;

    // Closes what the object held, then opens the USB entry as listed
    // ("usb:vid_xxxx&pid_yyyy:/dev/usb/lpN") once for the reader and the writer and starts the
    // threads. m_usbCanRead is 0 when the entry holds both "vid_067b" and "pid_2305".
    // False when the device cannot be opened (the object is then closed).
    bool OpenUsbPort(QObject* owner, const QString& path);

    // Stops and joins the threads, releases everything and clears m_quiet (also run by the destructor).
    void Close();

    std::atomic<int> m_quiet{0};

    static constexpr int kReadSize = 256;
    static constexpr int kReadWaitMs = 50;

protected:
    bool Quiet() const override { return m_quiet.load() != 0; }
};
