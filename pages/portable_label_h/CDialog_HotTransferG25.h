#pragma once
#include "comm/MyCommonUtils.h"
#include "pages/frame/CModelPage.h"

#include <QByteArray>
#include <QTimer>

// The settings page of the G25 thermal-transfer printer (template 264, English and Chinese; the
// Chinese template's controls under either language). Over COM and USB: the printer's serial
// parameters, language with code page, font, paper sensor, direction, density, instruction set,
// auto shutdown, black mark and its position, the Bluetooth block without a class, manufacturer,
// model, the network connection (protocol, client or server, address, port) and the factory date.
// Button 1301 asks the printer for its MAC address over a USB entry through the page's second,
// asynchronous port object. The main window constructs the page and never lists it.
class CDialog_HotTransferG25 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 264;

    // Controls beyond the frame's.
    static constexpr int kCount = 1076;        // print-test count
    static constexpr int kAutoShutdown = 1054;
    static constexpr int kBlackMarkPosition = 1020;
    static constexpr int kNetSwitch = 1047;    // network connection "不设置" / "设置"
    static constexpr int kNetProtocol = 1049;  // TCP, UDP
    static constexpr int kNetMode = 1050;      // Client, Server
    static constexpr int kNetAddress = 1217;   // the server's address (client mode)
    static constexpr int kNetPort = 1037;
    static constexpr int kDateSwitch = 1048;
    static constexpr int kAuthButton = 1301;   // the exchange over the asynchronous port
    static constexpr int kReplyEdit = 1040;
    static constexpr int kResultEdit = 2149;
    // How long the exchange port may take to report a request written before it is closed anyway
    // (program ms): a device that stalls the write does not keep it open.
    static constexpr int kExchangeWriteMs = 3000;

    static const frame::PageTable kTable;

    CDialog_HotTransferG25();
    ~CDialog_HotTransferG25() override;

    // Manufacturer and model 1-16 bytes, Bluetooth name 1-20 and PIN 1-10 (each while its switch
    // is on "设置"), and a port for a network connection that is switched on.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the serial item (COM only), language, font, paper sensor, direction, density,
    // instruction set, code page (while enabled), auto shutdown, black mark, its position, PIN use,
    // manufacturer, model, Bluetooth name, PIN, network connection, factory date, 1B 15. A client
    // connection without an address or a connection without a port fails the build with its text.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details while a baud rate is chosen.
    void OnSelchangePortType() override;

    // Opens the selected port entry for the exchange: a USB entry through the exchange port
    // object. No ports: string 179; any other entry, or a device that does not open: string 105.
    // 1 on success, 0 after the message.
    int OpenSelectedPortReceiving();
    // Button 1301: asks the printer for its MAC address (1B 09 1B 29 1B 15). Nothing is read back;
    // the exchange port is closed once the request is reported written, or after
    // kExchangeWriteMs.
    virtual void OnSetAuthCode();

    // The asynchronous port object of button 1301.
    MyCommonUtils m_exchange;

protected:
    explicit CDialog_HotTransferG25(const frame::PageTable& table);
    // Language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

    // The network connection item of 1047 (protocol 1049, mode 1050, address 1217, port 1037) while
    // 1047 is on "设置"; false with the operator's text in `message` when it cannot be built.
    static bool AppendNetworkItem(const PageState& s, SettingBatch& batch, QString& message);

    // Hands `bytes` to the open exchange port and closes the port once the writer reports the
    // hand-over (or after kExchangeWriteMs without a report). The GUI thread does not wait.
    void SendAndCloseExchange(const QByteArray& bytes);

private:
    void OnExchangeWritten(int count, AsyncPortBase* port, quint64 session);
    void CloseExchange();

    QTimer m_exchangeCloseTimer; // the closing of a request that is not reported written
    bool m_bCloseWhenWritten = false;
};
