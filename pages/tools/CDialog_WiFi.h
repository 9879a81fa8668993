#pragma once
#include "comm/CommonUtils1.h"
#include "pages/frame/CModelPage.h"

// The WiFi module page (template 198, English and Chinese): it configures the WiFi module built
// into a printer by sending the printer a setting batch whose items carry the module's working
// mode ("Set Wi-Fi Mode", 1203) or its parameters ("Set", 1208): the TCP connection, the network
// it joins with that network's security, the TCP time-out, the station name and IP mode, and the
// name, security and address of the access point the module opens itself. The printer passes the
// items on to its module as AT commands.
//
// The page has the port panel of the frame (its PC serial combos at 1014-1017) and none of the
// settings, marking, bitmap, print-test or automation blocks; its switch combos only enable the
// controls they switch. The Wi-Fi mode decides which half is sent: the station controls are
// enabled in STA mode only, the access-point controls in AP mode only.
class CDialog_WiFi : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 198;
    static const frame::PageTable kTable;

    // What a Set sends.
    enum SetKind : int { kSetMode = 0, kSetParams = 1 };
    // The printer's WiFi module.
    enum ModuleType : int { kStandardModule = 0, kRn171Module = 1 };

    CDialog_WiFi();
    // Stops the scan (it works on the page's members) and closes the terminal connection.
    ~CDialog_WiFi() override;

    bool OnInitDialog() override;
    // The page's defaults, the port panel's included (at start and by "Default", 1181), then the
    // Wi-Fi mode's controls.
    void InitOrDefault(int init) override;
    // The Wi-Fi mode 1002 (STA 0, AP 1): the switches back on index 0, the network fields emptied,
    // the station or the access-point controls enabled, the addresses reset.
    void OnSelchangeWifiMode();
    // The encryption items of the authentication chosen in 1003, the first one selected.
    void OnSelchangeConnectAuth();

    // In this order, each failed check appends string 246 once: the TCP port 1029 (while a protocol
    // is chosen) is a number of 1-65534; the station name 1030 (switch 1009) and the access-point
    // name 1027 (switch 1010) have 1-20 bytes; the access-point key 1028 (while 1001 is past "Not
    // Set") 8-20 bytes; a network name 1031 has at most 20 bytes and its key 1032 8-20 bytes.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the items of the stored set kind, 1B 15. A text the module's AT commands cannot carry
    // (a quote, CR, LF or another control character) fails the build with string 246.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

    // The security pair of the joined network for the standard module: from the security text of
    // the network picked in the list (1035, "auth/encryption"), else from 1003 and 1005.
    static QString SecurityPair(const PageState& s);

    int m_nSetKind = kSetParams;
    // Set to the RN171 module by the terminal connection when the printer names it; nothing else
    // resets it.
    int m_nModuleType = kStandardModule;
    // The terminal connection to the printer (open and closed by the operator).
    CommonUtils1 m_terminal;
    int m_bTerminalOpen = 0;

    // Timers of the terminal connection: the scan watcher and the open watcher.
    enum : int { kTimerScanWatch = 3, kTimerOpenWatch = 4 };

    // Opens the terminal connection on the entry of the port combo; 1 on success, else 0 with
    // the reason shown.
    int OpenTerminalPort();
    // 1209: opens or closes the terminal connection; the open watcher then reports the result
    // and recognises the module from what the printer sent meanwhile.
    void OnOpenTerminal();
    // A byte from the terminal connection, collected while a watcher captures.
    void OnPortReply(int value, AsyncPortBase* port, quint64 session);
    // 1266: the scan for networks, on the page's job thread.
    void OnScanAp();
    void OnTimer(int id) override;
    // Adds a list row for every network of a scan report, read in the module type's format; false
    // when the list reached its bound before every network was listed.
    bool ParseScanReply(const QString& text);
    // The operator picked a network in the list.
    void OnApListItemChanged();

    // Terminal state (GUI thread only).
    QByteArray m_received; // what the printer sent while capturing, one byte per byte
    int m_nLongest = 0;    // the longest m_received a watcher tick has seen
    int m_nQuietTicks = 0; // watcher ticks without growth
    int m_bCapture = 0;
    int m_bCaptureFull = 0; // the capture stopped at its bound: the printer sent more than a report

protected:
    void OnPageCommand(int id) override;

private:
    void ScanApJob();
    // The received text up to its first zero byte, decoded as UTF-8.
    QString ReceivedText() const;
    bool AppendParams(const PageState& s, SettingBatch& b, QString& message) const;
};
