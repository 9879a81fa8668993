#pragma once
#include "pages/frame/CModelPage.h"
#include "platform/Event.h"

#include <QByteArray>

#include <atomic>

// The settings page of the OEM4417 micro printer (template 293, English and Chinese): the
// printer's serial interface through its own twelve-byte serial frame (baud rates up to 460800,
// stop bits, busy on paper out), font, density, serial number and motor type. Over COM, LPT and
// USB; the PC serial group stays shown for every entry. Its print test asks the printer for its
// status on the page's job thread and prints the test text only when a status byte comes back.
class CDialog_MicroOEM4417 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 293;
    static const frame::PageTable kTable;
    // PC side: stop bits and busy on paper out, shown but never used by the open (one stop bit).
    static constexpr int kPcStopBits = 1337;
    static constexpr int kPcBusy = 1338;
    // Printer side, beside 1005-1008.
    static constexpr int kStopBits = 1339;
    static constexpr int kBusy = 1340;
    static constexpr int kFont = 1011;
    static constexpr int kDensity = 1014;
    static constexpr int kMotor = 1017;
    static constexpr int kSerialNoSwitch = 1341;
    static constexpr int kSerialNo = 1342;
    // How long the print test waits for the printer's status byte (program milliseconds).
    static constexpr int kStatusWaitMs = 500;

    CDialog_MicroOEM4417();
    ~CDialog_MicroOEM4417() override;

    // The page has no text input to check.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, font, density, serial number, 1B 8E motor type, 1B 15: the serial interface goes in
    // its own frame before the batch (SettingsPrelude).
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // 1B CD 08 E3 01, then the baud code, parity on, even parity, 8 data bits, 2 stop bits, the
    // flow item and busy on paper out, one byte each, from 1005-1008, 1339 and 1340.
    static QByteArray SerialFrame(const PageState& s);
    // Over COM with a baud rate chosen: the serial frame in its own write, judged by the reply.
    bool SettingsPrelude(const PageState& s) override;
    // A COM entry enables the PC serial combos (1337 and 1338 too) and 1005, its details (1339
    // and 1340 too) once a baud rate is chosen.
    void OnSelchangePortType() override;
    // Starts the print test on the job thread; Set and Print Test stay disabled until it ends.
    void OnPrintTest() override;
    // The page's port object's received bytes (queued): a first byte with any of its low seven
    // bits set signals the status event, when the bytes belong to the print test's status request.
    void OnPortReply(const QByteArray& bytes, CommonUtils* port, quint64 session);
    // The 405 bytes the print test prints.
    static QByteArray TestText();

private:
    // On the job thread: the status request 1D 61 16, the wait for the status event, the test text
    // or "通信失败".
    void PrintTestJob();

    platform::Event m_statusEvent{false, false}; // automatic reset
    // The open session of the status request: bytes of any other opening do not count.
    std::atomic<quint64> m_statusSession{0};
};
