/*
 * Drives a printer's Wi-Fi module from a table-built page. Mode, TCP link, station and
 * access-point settings go out as one setting envelope through the frame's
 * SendSettingsFromControls, which calls ValidateSettingInputs and BuildSettings on a snapshot of
 * the controls. A separate terminal connection, m_terminal, is opened by the Open Port button; its
 * bytes arrive one at a time in OnPortReply on the GUI thread and are kept in m_received while
 * m_bCapture is set. Two timers watch that capture: the open watch looks for an RN171 module in
 * the greeting, and the scan watch parses a scan reply into the network list. A scan is a page job
 * that needs the terminal open, reopens it, sends the request and waits 10 s before its watch
 * starts.
 */
#include "pages/tools/CDialog_WiFi.h"

#include "comm/ScriptText.h"
#include "parsers/ScanReply.h"
#include "platform/Clock.h"
#include "platform/DeviceTree.h"
#include "platform/ParallelPort.h"
#include "platform/SerialPort.h"
#include "platform/UsbPrinterPort.h"
#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include "core/CKestrixApp.h"

#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <mutex>

using namespace frame;

namespace {

// Port panel
constexpr int kPortCombo = 1000;
constexpr int kOpenTerminal = 1209;
constexpr int kTargetIp = 1217;
constexpr int kPcBaud = 1014, kPcParity = 1015, kPcDataBits = 1016, kPcFlow = 1017;
// Wi-Fi mode
constexpr int kWifiMode = 1002;
constexpr int kSetModeButton = 1203;
// TCP connection
constexpr int kProtocol = 1007;
constexpr int kTcpPort = 1029;
constexpr int kPeerIp = 1222;
constexpr int kTimeoutSwitch = 1011;
constexpr int kTimeout = 1033;
// Station: the network list, the network joined, the station's name and IP mode
constexpr int kNetworkList = 1282;
constexpr int kScan = 1266;
constexpr int kNetworkName = 1031;
constexpr int kNetworkKey = 1032;
constexpr int kConnectAuth = 1003;
constexpr int kConnectEncryption = 1005;
constexpr int kPickedSecurity = 1035;
constexpr int kStationNameSwitch = 1009;
constexpr int kStationName = 1030;
constexpr int kIpMode = 1006;
constexpr int kStationIp = 1223, kStationMask = 1224, kStationGateway = 1221;
// Access point
constexpr int kApNameSwitch = 1010;
constexpr int kApName = 1027;
constexpr int kApAuth = 1001;
constexpr int kApKey = 1028;
constexpr int kApNetSwitch = 1012;
constexpr int kApIp = 1219, kApMask = 1220;
// Buttons
constexpr int kSetParamsButton = 1208;
constexpr int kDefaultButton = 1181;

// Name and key bounds that ValidateSettingInputs checks through LengthOutside. The name and key
// edits are also held to 20 characters by LimitText.
constexpr int kNameMostBytes = 20;
constexpr int kKeyLeastBytes = 8;
constexpr int kKeyMostBytes = 20;
constexpr int kEditMostChars = 20;

// The NET entry's terminal connects to this TCP port on the target address.
constexpr int kTerminalNetPort = 9100;
// The open watch ticks every second, the close watch every 100 ms. Five quiet ticks end a watch,
// so a close with no incoming bytes reports after about 500 ms.
constexpr int kOpenWatchMs = 1000;
constexpr int kCloseWatchMs = 100;
constexpr int kScanWatchMs = 1000;
constexpr int kScanReplyWaitMs = 10000;
// Watcher ticks without growth before the fifth one ends the watch.
constexpr int kQuietTicksBeforeEnd = 4;
// A scan report holds a few hundred networks of under 100 bytes each. A printer that sends past
// these bounds is not sending a report: the capture stops, the watch ends at its next tick and the
// list keeps the first rows.
constexpr qsizetype kCaptureMostBytes = 128 * 1024;
// Rows past this count are not inserted, and the scan is reported as too long.
constexpr int kScanMostRows = 1000;
// The scan request: a setting batch of the single item 1B 43.
const char kScanRequest[] = {0x1B, 0x09, 0x1B, 0x43, 0x1B, 0x15};

// Names looked for inside a picked network's security text. kAuths also fills the join Auth combo,
// so index 0 of that combo is OPEN.
const char* const kAuths[] = {"OPEN", "SHARED", "WPAPSK", "WPA2PSK"};
const char* const kEncryptions[] = {"NONE", "WEP-H", "WEP-A", "TKIP", "AES"};

FrameIds WifiIds()
{
    // No settings roles: only the port panel (port combo, NET target, PC serial combos), whose
    // serial group stays in place while the frame enables its combos for a COM entry.
    FrameIds ids;
    ids.WithoutEveryBlock();
    ids.portCombo = kPortCombo;
    ids.targetIp = kTargetIp;
    ids.pcBaud = kPcBaud;
    ids.pcParity = kPcParity;
    ids.pcDataBits = kPcDataBits;
    ids.pcFlow = kPcFlow;
    ids.pcSerialGroup = 0;
    return ids;
}

PageTable WifiTable()
{
    // Item 0 of each switch combo is "not set" and item 1 is "Set"; the page treats only index 1
    // as on.
    const std::vector<const char*> switchItems{kNotSet, "设置"};
    const std::vector<const char*> switchItemsEn{kNotSetEn, "Set"};

    GroupRow port{0,
                  nullptr,
                  nullptr,
                  0,
                  {
                      {Combo(kPortCombo, "端口:", {}, On::PortType).En("Port:")},
                      {Button(kOpenTerminal, "打开端口(5秒左右)", On::Page).En("Open Port(5s)")},
                  },
                  {}};
    GroupRow net{0, "网口参数", "IP Address Set", 0, {{IpAddress(kTargetIp, "IP地址:").En("IP Address:")}}, {}};
    GroupRow serial{0,
                    "串口参数",
                    "Current COM port",
                    0,
                    {
                        {Combo(kPcBaud, "波特率:", Items(kBaudRates)).En("Baud Rate:")},
                        {Combo(kPcParity, "校验:", {"NONE", "ODD", "EVEN"}).En("Verify:")},
                        {Combo(kPcDataBits, "数据位:", {"7", "8"}).En("Data Bits:")},
                        {Combo(kPcFlow, "流控制:", {"NONE", "XON/XOFF", "RTS/CTS"}).En("Flow control:")},
                    },
                    {}};
    GroupRow mode{0,
                  "Wifi模式设置",
                  "Wifi Mode Set",
                  0,
                  {
                      {Combo(kWifiMode, "Wi-Fi模式:", {"STA(CLIENT)", "AP(SOFT AP)"}, On::Page)
                           .En("Wi-Fi Mode:", {"STA", "AP"})},
                      {Button(kSetModeButton, "设置Wi-Fi模式", On::Page).En("Set Wi-Fi Mode")},
                  },
                  {}};
    GroupRow tcp{0,
                 "TCP连接",
                 "TCP/UDP Connection",
                 0,
                 {
                     {Combo(kProtocol, "协议类型:", {kNotSet, "TCP SERVER", "TCP CLIENT"}, On::Page)
                          .En("Protocol Type:", {kNotSetEn, "TCP SERVER", "TCP CLIENT"})},
                     {Edit(kTcpPort, "端口(小于65535):").En("port:").With(Digits)},
                     {IpAddress(kPeerIp, "IP地址:").En("IP Address:")},
                     {Combo(kTimeoutSwitch, "TCP超时时间(t≤600s)：", {"不设置", "设置"}, On::Page)
                          .En("TCP Timeout Value(t=600s):", {"不设置", "设置"}),
                      Edit(kTimeout).With(Digits)},
                 },
                 {}};
    GroupRow connect{0,
                     "连接路由",
                     "Connect WiFi",
                     0,
                     {
                         {Edit(kNetworkName, "名称:").En("SSID:")},
                         {Edit(kNetworkKey, "密码:").En("key:")},
                         {Combo(kConnectAuth, "Auth:", Items(kAuths), On::Page).En("Auth:", Items(kAuths))},
                         {Combo(kConnectEncryption, "Encry:", {}).En("Encry:")},
                         // The security text of the network picked in the list.
                         {Edit(kPickedSecurity).With(Hidden)},
                     },
                     {}};
    // Column 1 (SSID) and column 3 (Security) are the ones OnApListItemChanged copies into the
    // join fields.
    GroupRow station{0,
                     "STA(CLIENT)模式",
                     "STA Mode",
                     1,
                     {
                         {Report(kNetworkList,
                                 {{"Ch", 0}, {"SSID", 120}, {"BSSID", 110}, {"Security", 150}, {"Indicator", 0}},
                                 On::Page)},
                         {Button(kScan, "搜索路由(耗时30秒左右)", On::Page).En("Scanf AP(need 10s)")},
                         {Combo(kStationNameSwitch, "名称(长度小于20):", switchItems, On::Page)
                              .En("SSID(length less than<10):", switchItemsEn),
                          Edit(kStationName)},
                         {Combo(kIpMode, "IP模式:", {kNotSet, "DHCP", "static"}, On::Page)
                              .En("IP Mode:", {kNotSetEn, "DHCP", "static"})},
                         {IpAddress(kStationIp, "IP 地址:").En("IP Address:")},
                         {IpAddress(kStationMask, "子网掩码:").En("Net Mask:")},
                         {IpAddress(kStationGateway, "网关:").En("Gateway:")},
                     },
                     {connect}};
    GroupRow accessPoint{0,
                         "AP(SOFT AP)模式",
                         "AP Mode",
                         1,
                         {
                             {Combo(kApNameSwitch, "名称(长度小于20):", switchItems, On::Page).En("SSID:", switchItemsEn),
                              Edit(kApName)},
                             {Combo(kApAuth, "加密方式:", {kNotSet, "OPEN", "WPA2PSK"}, On::Page)
                                  .En("auth:", {kNotSetEn, "OPEN", "WPA2PSK"})},
                             {Edit(kApKey, "密码(长度大于8，小于20):").En("key(length less than 64 and more than 8):")},
                             {Combo(kApNetSwitch, "网络参数:", switchItems, On::Page).En("Net Param:", switchItemsEn)},
                             {IpAddress(kApIp, "IP地址:").En("IP Address:")},
                             {IpAddress(kApMask, "子网掩码:").En("Mask:")},
                         },
                         {}};
    GroupRow buttons{0,
                     nullptr,
                     nullptr,
                     1,
                     {
                         {Button(kSetParamsButton, "设置", On::Page).En("Set"),
                          Button(kDefaultButton, "还原默认", On::Page).En("Default ")},
                     },
                     {}};

    return {
        .templateId = CDialog_WiFi::IDD,
        .ports = PortsAll,
        .englishTemplate = true,
        .ids = WifiIds(),
        .groups = {port, net, serial, mode, tcp, station, accessPoint, buttons},
    };
}

// Does nothing when no address control has that id.
void SetAddress(CModelPage& page, int id, const char* dotted)
{
    if (CIpAddressCtrl* ip = page.IpCtrl(id))
        ip->SetText(QString::fromLatin1(dotted));
}

// The first of `names` that `text` contains; the text itself when it contains none.
QString FirstContained(const QString& text, const char* const* names, size_t count)
{
    // Names are tried in array order, so "WPA2PSK" alone yields WPA2PSK, while a text holding both
    // WPAPSK and WPA2PSK yields WPAPSK.
    for (size_t i = 0; i < count; ++i)
        if (text.contains(QLatin1String(names[i])))
            return QLatin1String(names[i]);
    return text;
}

} // namespace

const PageTable CDialog_WiFi::kTable = WifiTable();

CDialog_WiFi::CDialog_WiFi()
    : CModelPage(kTable)
{
    // Only the terminal's received bytes are handled; its sent and closed notifications are not.
    connect(&m_terminal, &AsyncPortBase::PortDataReceived, this, &CDialog_WiFi::OnPortReply, Qt::QueuedConnection);
}

// The page job is stopped before the terminal connection is closed.
CDialog_WiFi::~CDialog_WiFi()
{
    StopJob();
    m_terminal.ClosePort();
}

// Each opening starts from the standard module with the terminal closed; only an open watch that
// sees RN171 changes the module type again.
bool CDialog_WiFi::OnInitDialog()
{
    m_nModuleType = kStandardModule;
    m_bTerminalOpen = 0;
    InitPortCombo(1);
    OnSelchangePortType();
    InitOrDefault(1);
    return true;
}

// The int argument is ignored: the frame defaults are applied with 1 both at opening and for the
// Default button.
void CDialog_WiFi::InitOrDefault(int)
{
    // The frame's first defaults: port entry 0, the printer's default address in 1217, the PC
    // serial combos on 9600, NONE, 8, RTS/CTS.
    CModelPage::InitOrDefault(1);
    EnableControl(kTargetIp, false);
    for (int id : {kPcBaud, kPcParity, kPcDataBits, kPcFlow})
        EnableControl(id, true);
    SetIndex(kWifiMode, 1); // AP
    SetIndex(kProtocol, 0);
    EnableControl(kProtocol, true);
    SetIndex(kTimeoutSwitch, 0);
    EnableControl(kTimeoutSwitch, true);
    SetWindowText(kTcpPort, QStringLiteral("9100"));
    EnableControl(kTcpPort, false);
    SetAddress(*this, kPeerIp, "192.168.1.1");
    EnableControl(kPeerIp, false);
    EnableControl(kTimeout, false);
    // Resets every station and AP control for the AP mode selected above.
    OnSelchangeWifiMode();
}

void CDialog_WiFi::OnSelchangeWifiMode()
{
    const bool sta = IndexOf(kWifiMode) == 0;
    EnableControl(kScan, sta);
    ClearReport(kNetworkList);
    EnableControl(kNetworkList, sta);

    for (int id : {kStationNameSwitch, kIpMode, kApNameSwitch, kApAuth, kApNetSwitch})
        SetIndex(id, 0);
    for (int id : {kStationName, kStationIp, kStationMask, kStationGateway, kApName, kApKey, kApIp, kApMask})
        EnableControl(id, false);

    SetWindowText(kNetworkName, {});
    SetWindowText(kNetworkKey, {});
    SetIndex(kConnectAuth, 0); // OPEN
    OnSelchangeConnectAuth();
    for (int id : {kStationName, kApName, kApKey})
        SetWindowText(id, {});

    for (int id : {kStationNameSwitch, kIpMode, kConnectAuth, kConnectEncryption, kNetworkName, kNetworkKey})
        EnableControl(id, sta);
    for (int id : {kApNameSwitch, kApAuth, kApNetSwitch})
        EnableControl(id, !sta);

    SetAddress(*this, kApIp, "192.168.1.1");
    SetAddress(*this, kApMask, "255.255.255.0");
    SetAddress(*this, kStationGateway, "192.168.1.1");
    SetAddress(*this, kStationIp, "192.168.1.1");
    SetAddress(*this, kStationMask, "255.255.255.0");

    for (int id : {kStationName, kApKey, kApName})
        LimitText(id, kEditMostChars);

    // The RN171 module is not given the joined network's security nor a station name.
    if (m_nModuleType == kRn171Module) {
        for (int id : {kConnectAuth, kConnectEncryption, kStationNameSwitch})
            EnableControl(id, false);
    }
    // The security of the network last picked in the list (1035) stays.
}

// Refills the encryption combo for the chosen auth: OPEN gets None, WEP-H and WEP-A; SHARED gets
// WEP-H and WEP-A; the WPA entries get TKIP and AES. With no selection (-1) the old items stay,
// and item 0 is selected in every case.
void CDialog_WiFi::OnSelchangeConnectAuth()
{
    CPageCombo* encryption = ComboCtrl(kConnectEncryption);
    if (!encryption)
        return;
    const int auth = IndexOf(kConnectAuth);
    if (auth >= 0) {
        encryption->clear();
        if (auth == 0)
            encryption->addItems({QStringLiteral("None"), QStringLiteral("WEP-H"), QStringLiteral("WEP-A")});
        else if (auth == 1)
            encryption->addItems({QStringLiteral("WEP-H"), QStringLiteral("WEP-A")});
        else
            encryption->addItems({QStringLiteral("TKIP"), QStringLiteral("AES")});
    }
    SetIndex(kConnectEncryption, 0);
}

void CDialog_WiFi::OnPageCommand(int id)
{
    // Read before the switch, so each combo case sees the new selection; the button cases do not
    // use it.
    const int index = IndexOf(id);
    switch (id) {
    case kWifiMode:
        OnSelchangeWifiMode();
        break;
    case kConnectAuth:
        OnSelchangeConnectAuth();
        break;
    // The switches enable what they switch and mark nothing.
    case kApAuth:
        // Index 2 is WPA2PSK, the only AP auth that takes a key.
        EnableControl(kApKey, index == 2);
        break;
    case kIpMode:
        // Only static (index 2) takes typed addresses; DHCP and "not set" disable them.
        for (int ip : {kStationIp, kStationMask, kStationGateway})
            EnableControl(ip, index == 2);
        break;
    case kProtocol:
        // TCP CLIENT (index 2) also needs the peer address; both protocols need the port.
        EnableControl(kPeerIp, index == 2);
        EnableControl(kTcpPort, index > 0);
        break;
    case kStationNameSwitch:
        EnableControl(kStationName, index == 1);
        break;
    case kApNameSwitch:
        EnableControl(kApName, index == 1);
        break;
    case kTimeoutSwitch:
        EnableControl(kTimeout, index == 1);
        break;
    case kApNetSwitch:
        EnableControl(kApIp, index == 1);
        EnableControl(kApMask, index == 1);
        break;
    case kSetModeButton:
    case kSetParamsButton:
        // A Set with nothing chosen still sends the envelope.
        m_nSetKind = id == kSetModeButton ? kSetMode : kSetParams;
        SendSettingsFromControls(false);
        break;
    case kDefaultButton:
        InitOrDefault(0);
        break;
    case kOpenTerminal:
        OnOpenTerminal();
        break;
    case kScan:
        OnScanAp();
        break;
    case kNetworkList:
        OnApListItemChanged();
        break;
    default:
        break;
    }
}

// Reads only the snapshot and does not check whether a control is enabled. Each failed rule
// appends the same WifiParamWrong text, so the text appears once per failure.
CModelPage::InputCheck CDialog_WiFi::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    const QString wrong = platform::LoadStringId(sid::WifiParamWrong);
    if (s.index(kProtocol) > 0) {
        // The port the protocol sends: 1-65534 (its caption's bound).
        const QString port = s.text(kTcpPort);
        // A text longer than five characters reads as 0 and fails. For example, "9100" passes,
        // while "0" and "65535" fail.
        const int value = port.size() <= 5 ? DecimalValue(port) : 0;
        if (port.isEmpty() || value <= 0 || value >= 65535)
            check.collected += wrong;
    }
    if (s.index(kStationNameSwitch) > 0 && LengthOutside(s.text(kStationName), 1, kNameMostBytes))
        check.collected += wrong;
    if (s.index(kApNameSwitch) > 0 && LengthOutside(s.text(kApName), 1, kNameMostBytes))
        check.collected += wrong;
    if (s.index(kApAuth) > 0 && LengthOutside(s.text(kApKey), kKeyLeastBytes, kKeyMostBytes))
        check.collected += wrong;
    // The joined network is checked only when a name is typed. Its key must then lie within 8 to
    // 20, so an empty key is refused.
    if (const QString name = s.text(kNetworkName); !name.isEmpty()) {
        if (LengthOutside(name, 0, kNameMostBytes) ||
            LengthOutside(s.text(kNetworkKey), kKeyLeastBytes, kKeyMostBytes))
            check.collected += wrong;
    }
    return check;
}

// With no network picked, returns the combo texts as "auth,encryption". Otherwise the picked text
// is split at its last slash and each half is mapped to the first known name it contains.
// "WPA2PSK/AES" gives "WPA2PSK,AES"; a text without a slash gives two empty halves, joined as ",".
QString CDialog_WiFi::SecurityPair(const PageState& s)
{
    const QString picked = s.text(kPickedSecurity);
    if (picked.isEmpty())
        return s.text(kConnectAuth) + QLatin1Char(',') + s.text(kConnectEncryption);
    const int slash = picked.lastIndexOf(QLatin1Char('/'));
    const QString auth = slash >= 0 ? picked.left(slash) : QString();
    const QString encryption = slash >= 0 ? picked.mid(slash + 1) : QString();
    return FirstContained(auth, kAuths, std::size(kAuths)) + QLatin1Char(',') +
           FirstContained(encryption, kEncryptions, std::size(kEncryptions));
}

// The 1B 09 … 1B 15 envelope holds either the single mode item 1B 46 n, with n = 0 for STA and 1
// for AP, or the parameter items.
bool CDialog_WiFi::BuildSettings(const PageState& s, SettingBatch& b, QString& message) const
{
    b.Raw({0x1B, 0x09});
    if (m_nSetKind == kSetMode) {
        b.Raw({0x1B, 0x46, static_cast<uint8_t>(std::max(0, s.index(kWifiMode)))});
    } else if (!AppendParams(s, b, message)) {
        return false;
    }
    b.Raw({0x1B, 0x15});
    return b.ok();
}

bool CDialog_WiFi::AppendParams(const PageState& s, SettingBatch& b, QString& message) const
{
    // Every text but the addresses ends up inside an AT command of the module: one that would end
    // or split the command is refused and nothing is sent.
    const auto plain = [&](const QString& text) {
        if (IsPlainScriptText(text))
            return true;
        message = platform::LoadStringId(sid::WifiParamWrong);
        return false;
    };
    const QLatin1Char comma(',');

    if (s.enabled(kProtocol) && s.index(kProtocol) > 0) {
        QString text = s.text(kProtocol).replace(QLatin1Char(' '), comma) + comma + s.text(kTcpPort);
        text += s.enabled(kPeerIp) ? comma + DottedAddress(s.text(kPeerIp)) : QStringLiteral(",192.168.1.100");
        if (!plain(text) || !b.TextItem(0x47, text))
            return false;
    }
    const QString name = s.text(kNetworkName);
    const QString key = s.text(kNetworkKey);
    // The network is joined only while the key edit is enabled and a name is typed; the key item
    // follows only when a key is typed.
    if (s.enabled(kNetworkKey) && !name.isEmpty()) {
        if (!plain(name) || !b.AddSettingWifiEsc44Utf8(name))
            return false;
        if (!key.isEmpty()) {
            // The picked security text is refused as a whole, not only the names found in it.
            const bool pair = m_nModuleType != kRn171Module;
            // Other modules get "auth,encryption,key", for example "WPA2PSK,AES,secret"; the RN171
            // gets the key alone.
            const QString text = pair ? SecurityPair(s) + comma + key : key;
            if ((pair && !plain(s.text(kPickedSecurity))) || !plain(text) || !b.AddSettingWifiEsc45(text))
                return false;
        }
    }
    // The timeout item 0x56 goes out only when its switch is on and its edit is enabled.
    if (s.enabled(kTimeoutSwitch) && s.index(kTimeoutSwitch) == 1 && s.enabled(kTimeout)) {
        if (!plain(s.text(kTimeout)) || !b.TextItem(0x56, s.text(kTimeout)))
            return false;
    }
    if (m_nModuleType != kRn171Module && s.enabled(kStationNameSwitch) && s.index(kStationNameSwitch) == 1 &&
        s.enabled(kStationName)) {
        if (!plain(s.text(kStationName)) || !b.TextItem(0x41, s.text(kStationName)))
            return false;
    }
    // DHCP sends IP mode 0 with no text; static sends mode 1 with the address text.
    if (s.enabled(kIpMode) && s.index(kIpMode) == 1) {
        b.AddSettingWifiIpMode(0, {});
    } else if (s.enabled(kIpMode) && s.index(kIpMode) == 2) {
        // The text carries its own length first (addresses only: always below 80 hex).
        const QString text = QStringLiteral("static,") + DottedAddress(s.text(kStationIp)) + comma +
                             DottedAddress(s.text(kStationMask)) + comma + DottedAddress(s.text(kStationGateway));
        b.AddSettingWifiIpMode(1, QChar(static_cast<char16_t>(text.size())) + text);
    }
    if (s.enabled(kApNameSwitch) && s.index(kApNameSwitch) == 1) {
        // An AP name "Shop" gives "11BGN,Shop,CH1".
        const QString text = QStringLiteral("11BGN,") + s.text(kApName) + QStringLiteral(",CH1");
        if (!plain(text) || !b.TextItem(0x48, text))
            return false;
    }
    if (s.enabled(kApAuth) && s.index(kApAuth) > 0) {
        // OPEN (index 1) gives "OPEN,NONE"; WPA2PSK gives "WPA2PSK,AES," followed by the key.
        const QString text = s.text(kApAuth) + (s.index(kApAuth) == 1 ? QStringLiteral(",NONE")
                                                                      : QStringLiteral(",AES,") + s.text(kApKey));
        if (!plain(text) || !b.TextItem(0x49, text))
            return false;
    }
    if (s.enabled(kApNetSwitch) && s.index(kApNetSwitch) == 1)
        b.TextItem(0x4A, DottedAddress(s.text(kApIp)) + comma + DottedAddress(s.text(kApMask)));
    return b.ok();
}

// A missing selection or the "no ports" line shows that text and returns 0. Otherwise any earlier
// terminal connection is closed first and the selected kind is opened. Returns 1 on success; on
// failure it shows the open-failure text and returns 0.
int CDialog_WiFi::OpenTerminalPort()
{
    const PortEntry* entry = SelectedPortEntry();
    const QString noPorts = platform::LoadStringId(sid::NoPorts);
    if (!entry || entry->text == noPorts) {
        ShowPageMessage(noPorts);
        return 0;
    }
    m_terminal.ClosePort();
    m_terminal.m_pOwner = this;

    bool opened = false;
    switch (entry->kind) {
    case PORT_COM: {
        const QString name = QStringLiteral("COM%1").arg(entry->comNumber);
        std::shared_ptr<platform::SerialPort> serial =
            platform::SerialPort::Open(platform::DeviceTree::ResolveSerial(name));
        if (serial && serial->GetState()) {
            const CPageCombo* baud = ComboCtrl(kPcBaud);
            const CPageCombo* dataBits = ComboCtrl(kPcDataBits);
            // Baud and data bits are parsed from the combo texts, parity and flow are taken by
            // index, and all are applied while holding m_terminal.m_csCom.
            std::lock_guard<std::mutex> lock(m_terminal.m_csCom);
            opened = serial->SetState(static_cast<uint32_t>(DecimalValue(baud ? baud->currentText() : QString())),
                                      DecimalValue(dataBits ? dataBits->currentText() : QString()),
                                      IndexOf(kPcParity), IndexOf(kPcFlow));
        }
        // Only an opened port is handed to the terminal; otherwise the local serial object is
        // dropped at the end of the case.
        if (opened) {
            // The COM thread receives every byte and performs the writes, as on the other ports.
            m_terminal.m_hCom = std::move(serial);
            m_terminal.m_portType = PORT_COM;
            m_terminal.StartThreads();
        }
        break;
    }
    case PORT_LPT:
        if (std::shared_ptr<platform::ParallelPort> lpt =
                platform::ParallelPort::Open(platform::DeviceTree::ResolveParallel(entry->text + QLatin1Char(':')))) {
            m_terminal.m_hWrite = std::move(lpt);
            m_terminal.m_portType = PORT_LPT;
            m_terminal.StartThreads(); // a writer only
            opened = true;
        }
        break;
    case PORT_USB: {
        const QString& path = entry->device;
        // A device whose path holds both the no-read VID and the no-read PID is marked as not
        // readable (0).
        m_terminal.m_usbCanRead =
            path.contains(m_terminal.m_noReadVid) && path.contains(m_terminal.m_noReadPid) ? 0 : 1;
        if (std::shared_ptr<platform::UsbPrinterPort> usb =
                platform::UsbPrinterPort::Open(platform::DeviceTree::ResolveUsb(path))) {
            // One USB handle serves both reading and writing.
            m_terminal.m_hRead = usb;
            m_terminal.m_hWrite = usb;
            m_terminal.m_portType = PORT_USB;
            m_terminal.StartThreads();
            opened = true;
        }
        break;
    }
    case PORT_NET: {
        const CIpAddressCtrl* ip = IpCtrl(kTargetIp);
        opened = m_terminal.OpenNetPort(DottedAddress(ip ? ip->Text() : QString()), kTerminalNetPort);
        break;
    }
    default:
        // Any other port kind returns 0 without a message.
        return 0;
    }
    if (!opened) {
        ShowPageMessage(platform::LoadStringId(sid::OpenPortFailed));
        return 0;
    }
    return 1;
}

// Toggles the terminal. Opening clears the capture, checks the inputs and opens the port; closing
// closes it and restores the caption. Both start the open watch, which reports the state once the
// watch ends.
void CDialog_WiFi::OnOpenTerminal()
{
    m_nQuietTicks = 0;
    m_bCaptureFull = 0;
    if (!m_bTerminalOpen) {
        m_received.clear();
        m_bCapture = 1;
        // The page's input checks refuse as the Set does; the longest length stays from earlier
        // openings.
        const InputCheck check = ValidateSettingInputs(TakeSnapshot());
        // The always part is shown even when the application flag skips validation.
        const QString refusal = check.always + (theApp.m_bSkipValidation.load() ? QString() : check.collected);
        if (!refusal.isEmpty())
            ShowPageMessage(refusal);
        else if (OpenTerminalPort())
            m_bTerminalOpen = 1;
        // The watch starts even when the check refused or the open failed, and then reports the
        // port as closed.
        SetTimer(kTimerOpenWatch, kOpenWatchMs);
    } else {
        SetWindowText(kOpenTerminal, platform::LoadStringId(sid::OpenPortFiveSeconds));
        m_terminal.ClosePort();
        m_bTerminalOpen = 0;
        SetTimer(kTimerOpenWatch, kCloseWatchMs);
    }
}

void CDialog_WiFi::OnPortReply(int value, AsyncPortBase*, quint64 session)
{
    // A byte of an earlier opening, or one that arrives while no watcher runs, is dropped.
    if (!m_terminal.IsCurrentSession(session) || !m_bCapture)
        return;
    // Once the bound is reached, capture stops and the watcher ends at its next tick.
    if (m_received.size() >= kCaptureMostBytes) {
        m_bCapture = 0;
        m_bCaptureFull = 1;
        return;
    }
    m_received.append(static_cast<char>(value & 0xFF));
}

// Returns the text up to the first zero byte when there is one. For a full capture "a\nb\nc" it
// returns "a\nb\n"; with no line end at all, lastIndexOf gives -1 and the text is empty.
QString CDialog_WiFi::ReceivedText() const
{
    const qsizetype zero = m_received.indexOf('\0');
    if (zero >= 0)
        return QString::fromUtf8(m_received.left(zero));
    // A capture cut at its bound ends inside a line: only whole lines are read.
    if (m_bCaptureFull) {
        const qsizetype lineEnd = std::max(m_received.lastIndexOf('\n'), m_received.lastIndexOf('\r'));
        return QString::fromUtf8(m_received.left(lineEnd + 1));
    }
    return QString::fromUtf8(m_received);
}

void CDialog_WiFi::OnTimer(int id)
{
    // Other timer ids go to the frame.
    if (id != kTimerOpenWatch && id != kTimerScanWatch) {
        CModelPage::OnTimer(id);
        return;
    }
    // A watch ends once the received text stops growing for five ticks, or at once when the
    // capture reached its bound.
    if (!m_bCaptureFull) {
        // A tick with growth records the new length but does not reset m_nQuietTicks, so quiet
        // ticks add up over the whole watch.
        if (m_received.size() > m_nLongest) {
            m_nLongest = static_cast<int>(m_received.size());
            return;
        }
        if (m_nQuietTicks < kQuietTicksBeforeEnd) {
            ++m_nQuietTicks;
            return;
        }
    }
    m_bCapture = 0;
    KillTimer(id);
    const QString text = ReceivedText();
    if (id == kTimerOpenWatch) {
        // "RN171" anywhere in the greeting switches the module type until the next OnInitDialog.
        if (text.contains(QLatin1String("RN171"))) {
            m_nModuleType = kRn171Module;
            for (int control : {kConnectAuth, kConnectEncryption, kStationNameSwitch})
                EnableControl(control, false);
        }
        // The caption names what the button will now do: close when open, open when closed.
        SetWindowText(kOpenTerminal, platform::LoadStringId(m_bTerminalOpen ? sid::ClosePortCaption
                                                                            : sid::OpenPortFiveSeconds));
        ShowPlainMessage(platform::LoadStringId(m_bTerminalOpen ? sid::OpenPortFiveSeconds : sid::ClosePortCaption));
        return;
    }
    // Re-enables scan and mode, then shows the row count, or the too-long text with the count when
    // the capture hit its bound or the row limit stopped the list.
    const bool allListed = ParseScanReply(text);
    EnableControl(kScan, true);
    EnableControl(kWifiMode, true);
    const int rows = ReportRowCount(kNetworkList);
    if (m_bCaptureFull || !allListed)
        ShowPlainMessage(platform::LoadStringId(sid::ScanReplyTooLong).arg(rows));
    else
        ShowPlainMessage(QStringLiteral("Search for %1 wifi!").arg(rows));
}

// Parses with the RN171 format when that module was detected, and inserts each row at its parser
// line. Returns false once the list holds kScanMostRows rows, leaving the rest out.
bool CDialog_WiFi::ParseScanReply(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::vector<parsers::ScanRow> rows = parsers::ParseScanReply(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), m_nModuleType == kRn171Module);
    for (const parsers::ScanRow& row : rows) {
        if (ReportRowCount(kNetworkList) >= kScanMostRows)
            return false;
        QStringList columns;
        for (const std::string& column : row.columns)
            columns << QString::fromStdString(column);
        InsertReportRow(kNetworkList, row.line, columns);
    }
    return true;
}

// The button stays disabled while the job runs and is enabled again if the job cannot start.
void CDialog_WiFi::OnScanAp()
{
    EnableControl(kScan, false);
    PageJob job;
    job.run = [this] { ScanApJob(); };
    job.leavesPortFree = true; // the scan uses the terminal connection only
    if (!StartJob(std::move(job)))
        EnableControl(kScan, true);
}

// Runs off the GUI thread, so every control and terminal access goes through RunForJob.
void CDialog_WiFi::ScanApJob()
{
    bool open = false;
    RunForJob([&] { open = m_bTerminalOpen != 0; });
    if (!open) {
        RunForJob([this] {
            ShowPlainMessage(platform::LoadStringId(sid::OpenPortFailed));
            EnableControl(kScan, true);
        });
        return;
    }
    // The connection is opened anew; the scan goes on whatever the result.
    RunForJob([this] {
        // The result is not checked; the scan request is sent whatever it is.
        OpenTerminalPort();
        EnableControl(kScan, false);
        ShowPlainMessage(platform::LoadStringId(sid::StartSearch));
    });
    // The terminal state is reset on the GUI thread, where the received bytes are appended.
    const bool sent = RunForJob([this] {
        ClearReport(kNetworkList);
        SetIndex(kIpMode, 0);
        for (int id : {kStationIp, kStationMask, kStationGateway})
            EnableControl(id, false);
        m_nLongest = 0;
        m_nQuietTicks = 0;
        m_bCapture = 1;
        m_bCaptureFull = 0;
        m_received.clear();
        SetWindowText(kNetworkName, {});
        EnableControl(kNetworkKey, true);
        m_terminal.Send(kScanRequest, static_cast<int>(sizeof kScanRequest));
    });
    // Waits 10 s for the reply to arrive before the scan watch judges it. A failed RunForJob or
    // SleepMs ends the job without starting the watch.
    if (!sent || !platform::Clock::SleepMs(kScanReplyWaitMs))
        return;
    RunForJob([this] {
        SetTimer(kTimerScanWatch, kScanWatchMs);
        EnableControl(kScan, true);
    });
}

// Copies the selected row's SSID and security into the join name and the hidden security edit. The
// auth and encryption combos are disabled because SecurityPair then takes those values from the
// picked text.
void CDialog_WiFi::OnApListItemChanged()
{
    const QTableWidget* list = ReportCtrl(kNetworkList);
    const int row = list ? list->currentRow() : -1;
    if (row < 0)
        return;
    SetWindowText(kNetworkName, ReportText(kNetworkList, row, 1));
    SetWindowText(kPickedSecurity, ReportText(kNetworkList, row, 3));
    EnableControl(kNetworkKey, true);
    EnableControl(kConnectAuth, false);
    EnableControl(kConnectEncryption, false);
}
