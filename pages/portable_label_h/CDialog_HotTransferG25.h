#pragma once
#include "comm/MyCommonUtils.h"
#include "pages/frame/CModelPage.h"
#include "platform/Event.h"

#include <QByteArray>
#include <QTimer>

#include <atomic>

// The settings page of the G25 thermal-transfer printer (template 264, English and Chinese; the
// Chinese template's controls under either language). Over COM and USB: the printer's serial
// parameters, language with code page, font, paper sensor, direction, density, instruction set,
// auto shutdown, black mark and its position, the Bluetooth block without a class, manufacturer,
// model, the network connection (protocol, client or server, address, port) and the factory date.
// Button 1301 talks to the printer over a USB entry through the page's second, asynchronous port
// object: on G25 it asks for the MAC address; on the Bluetooth and WiFi pages built on this one it
// runs the cloud registration (Registration). The main window constructs G25 and never lists it.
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

    static constexpr int kPrintMode = 1016;     // the thermal-transfer Bluetooth and WiFi pages'

    // What a page of this family states: how it differs from G25. Every field holds G25's value.
    struct Variant {
        int templateId = IDD;
        bool englishTemplate = true;     // else the Chinese template under both languages
        bool densities0To15 = true;      // density "0"-"15"; else "0"-"2"
        bool netSwitchDisabled = false;  // the template disables the network switch 1047
        const char* authCaption = "获取MAC地址"; // button 1301
        bool printMode = false;          // print mode 1016, sent as 1B 4F n after the 1B 17 item
        bool testPagesOnly = false;      // the print test prints the test pages alone
    };
    // The table of the page of `variant`. Callable during static initialisation (a page's kTable).
    static frame::PageTable ThermalTable(const Variant& variant);

    // The cloud registration over button 1301, as data: the Bluetooth and the WiFi variant.
    struct Registration {
        unsigned char request;     // the identifier request after 1B 09: 1B 29 or 1B 54
        const char* cacheFile;     // the authorization cache
        int kind;                  // AuthorizePrinter's kind
        bool writesTicket;         // the ticket is shown and written, else the device id
        unsigned char writeCode;   // the result's command: 1B FF or 1B 52
        const char* successText;
    };
    static const Registration kBluetooth;
    static const Registration kWifi;
    // The printer's reply to the identifier request: 23 characters, the identifier at 5-21.
    static constexpr int kReplyLength = 23;
    static constexpr int kMaxResultBytes = 200;

    static const Variant kVariant;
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
    // Button 1301. G25: asks the printer for its MAC address (1B 09 1B 29 1B 15); nothing is
    // read back, and the exchange port is closed once the request is reported written, or after
    // kExchangeWriteMs. With a registration: empties the reply and both results, opens the port
    // and sends the registration's identifier request; the reply comes byte by byte.
    void OnSetAuthCode();
    // A byte of the exchange port's current opening (registration pages only; none while the
    // registration job runs). A zero byte adds nothing. At kReplyLength characters edit 1040 shows
    // characters 5-23, the identifier is characters 5-21, the reply is emptied and the job runs.
    void OnAuthReplyByte(int value, AsyncPortBase* port, quint64 session);

    // The asynchronous port object of button 1301.
    MyCommonUtils m_exchange;
    // The exchange's texts: the reply collected since the request, the identifier cut from it,
    // and the device id and ticket of the last registration.
    QString m_strReply;
    QString m_strPrinterId;
    QString m_strDeviceId;
    QString m_strTicket;

protected:
    CDialog_HotTransferG25(const frame::PageTable& table, const Variant& variant,
                           const Registration* registration = nullptr);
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

    // The registration job behind the wait box, then its result in edit 2149 and its boxes.
    void RunRegistration();
    static int RegistrationWorker(CModelPage* page);
    // On the worker: the identifier check, the cache, the library, the result's command.
    void Register();
    // On the worker: hands `bytes` to the exchange port and waits up to kExchangeWriteMs for the
    // writer to report them all written.
    bool SendExchangeAndWait(const QByteArray& bytes);

    const Variant& m_variant;
    const Registration* m_registration; // null: G25's MAC request
    QTimer m_exchangeCloseTimer; // the closing of a request that is not reported written
    bool m_bCloseWhenWritten = false;
    // The registration job: whether it runs, the writer's last report to it, and what it gives the
    // GUI thread once it has ended.
    bool m_bRegistering = false;
    std::atomic<int> m_nWritten{-1};
    platform::Event m_writeReported;
    struct Outcome {
        bool haveResult = false;
        QString result;        // for edit 2149
        QString text;          // the box
        QString appendMessage; // the cache line that could not be written
    } m_outcome;
};
