/*
 * A production toolbox page whose buttons each run one exchange with the device on a serial or
 * parallel port. On a click, OnPageCommand passes the id first to the printout handler and
 * otherwise to RunExchange. RunExchange copies the port, baud and interval choices into m_at, runs
 * the routine on the page's job thread, closes both ports after it and disables the toolbox
 * controls until the job ends. Instruction files are read as joined text by ReadJoinedText and
 * decoded into bytes by HexBlock or HexPairs through HexTextToInt. The bytes are then written to
 * m_hToolPort or m_hLinePort. Messages from the job thread go through Say.
 */
#include "pages/tools/CDialog_Special.h"

#include "core/CKestrixApp.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/MacEdits.h"
#include "parsers/FileBytes.h"
#include "parsers/HexText.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/GuiThread.h"
#include "platform/OutsideFile.h"
#include "platform/OutsideFileWrite.h"
#include "platform/Settings.h"
#include "platform/UiLanguage.h"
#include "ui/CResourceFile.h"

#include <QFile>
#include <QLabel>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

using namespace frame;

namespace {

// Missing fills %1 with the file's name.
constexpr char kFileMissing[] = "未找到文件\"%1\"";
constexpr char kLineOpenFailed[] = "打开串口失败！";
constexpr char kComOpenFailed[] = "串口打开失败!";
constexpr char kOpenPortFailed[] = "Open port failed!";
constexpr char kSendFailed[] = "发送失败";
// A file longer than the toolbox takes (%1: its name, %2: the limit in MB).
constexpr char kFileTooLargeZh[] = "文件\"%1\"过大（超过%2MB），未发送";
constexpr char kFileTooLargeEn[] = "File \"%1\" is too large (over %2 MB): nothing was sent.";
// The control ids of the VID/PID group. OnInitDialog keeps them out of m_toolboxControls, so
// EnableToolbox never changes them while an exchange runs.
constexpr int kVidPidIds[] = {2156, 2157, 2158, 2161, 1336, 1337, 1232};
// The DHCP group's id. OnInitDialog passes it to ShowGroup to hide the whole group.
constexpr int kDhcpGroup = -100;

QString Missing(const char* file)
{
    return QString::fromUtf8(kFileMissing).arg(QString::fromUtf8(file));
}

// "1" ... "499", the byte interval in milliseconds.
std::vector<const char*> IntervalItems()
{
    // The strings live in a function-local static, built once, so the c_str pointers handed out
    // stay valid for the program's life. Pointers into a local vector would dangle once the
    // function returned.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int ms = 1; ms <= 499; ++ms)
            t.push_back(std::to_string(ms));
        return t;
    }();
    // Each call returns a fresh vector of 499 pointers into the same strings; index 0 is "1".
    std::vector<const char*> items;
    for (const std::string& t : texts)
        items.push_back(t.c_str());
    return items;
}

// The toolbox port list. Indices 0-2 are the LPT entries and index 3 is "COM1".
// OnSendThreeCharFile and OpenComByIndex depend on this order: index - 2 is the COM number.
const std::vector<const char*> kPorts13 = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4",
                                           "COM5", "COM6", "COM7", "COM8", "COM9", "COM10"};
// The list of combo 2114, where index 3 is also "COM1".
const std::vector<const char*> kPorts12 = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3",
                                           "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"};
const std::vector<const char*> kBauds = {"9600", "19200", "38400", "57600", "115200"};
// Parallel to kBauds. OpenToolPortAtBaud maps 2101's index through it, so both lists must keep the
// same length and order.
const uint32_t kBaudByIndex[] = {9600, 19200, 38400, 57600, 115200};

// A button of one of the page's exchanges.
ControlRow Built(int id, const char* caption)
{
    // Every exchange button is routed with On::Page, so OnPageCommand receives its id.
    return Button(id, caption, On::Page);
}

PageTable SpecialTable()
{
    // The frame's blocks are all dropped; only its port combo and PC baud are pointed at the
    // VID/PID group's 2158 and 2161.
    FrameIds ids;
    ids.WithoutEveryBlock();
    ids.portCombo = 2158;
    ids.pcBaud = 2161;
    // Controls flagged Disabled here stay disabled after exchanges because OnInitDialog skips
    // them. The byte-interval row, its send button 1229 and OK/Cancel start hidden.
    return PageTable{
        .templateId = CDialog_Special::IDD,
        .ports = PortsAll,
        .englishTemplate = false,
        .pcSerialPreset = {0, 0, 0, 0}, // "9600"
        .ids = ids,
        .groups =
            {
                {0, "端口", nullptr, 0, {{Combo(2100, nullptr, kPorts13), Combo(2101, nullptr, kBauds)}}, {}},
                {0,
                 "BindKit",
                 nullptr,
                 0,
                 {
                     {Built(2102, "LCDCS"), Built(2103, "N311N312"), Built(2104, "F70N548")},
                     {Built(2105, "F70N549"), Built(2106, "N906"), Built(2107, "N-131")},
                     {Built(2108, "Q-622624"), Built(2109, "Q-641648"), Built(2110, "N462(1.00)")},
                     {Built(2111, "Q-617"), Built(2122, "UTF-8"), Built(2129, "V97")},
                 },
                 {}},
                {0,
                 "N-603",
                 nullptr,
                 0,
                 {
                     {Static(-1, "主/从:"), Radio(2112, "主设备"), Radio(2113, "从设备")},
                     {Edit(1027, "绑定地址:")},
                     {Edit(1029, "密码:"), Built(1203, "设置")},
                     {Combo(2114, nullptr, kPorts12), Built(1202, "测试")},
                     {Static(-2, "注:请先设置打印机再进行打印测试")},
                 },
                 {}},
                {0,
                 "F12RF",
                 nullptr,
                 1,
                 {
                     {Edit(1028, "射频地址："), Edit(1035), Edit(1038), Edit(1039)},
                     {Built(1204, "设置"), Built(2121, "读取"), Static(-3, "版本："), Static(2120, "")},
                     {Built(2116, "青苗酒检仪"), Built(2118, "9053酒检仪"), Built(2119, "澳洲酒检仪")},
                     {Built(2123, "松岚4号酒检仪"), Built(2128, "深圳恒锐"), Built(2146, "松岚4号酒检仪II")},
                     {Static(-4, "此处设置的是打印机或酒检仪射频主板的射频地址，请用串口线连接后设置，"
                                 "提示\"设置成功\"即完成；\"青苗酒检仪\"、\"9053酒检仪\"、\"澳洲酒检仪\""
                                 "三个射频打印测试各对应一种射频主板。")},
                 },
                 {}},
                {0, "N-869", nullptr, 1, {{Built(2124, "未加协议打印"), Built(2125, "加协议打印")}}, {}},
                {0,
                 "N-745",
                 nullptr,
                 1,
                 {{Built(2126, "未加协议打印"), Built(2127, "加协议打印"), Built(2130, "开钱箱")}},
                 {}},
                {0, "F70 N-602", nullptr, 1, {{Built(2134, "打印测试数据"), Built(2135, " 擦除FLASH")}}, {}},
                GroupRow{0,
                         "Moth设置和测试",
                         nullptr,
                         0,
                         {
                             {Static(-5, "波特率设置:"), Built(2141, "115200波特率设置")},
                             {Edit(2150, "打印机密码:"), Built(2153, "打印机密码设置")},
                             {Edit(1040, "蓝牙名称:"), Built(2142, "蓝牙名称设置")},
                             {Edit(2149, "位图下载:"), Built(2143, "选择位图"),
                              Built(2144, "下载位图").With(Disabled)},
                             {Built(2151, "Moth UTF-8"), Built(2152, "位图打印")},
                             {Static(-6, "按走纸键上电至状态灯闪")},
                             {Static(-7, "进入设置模式方可操作!")},
                             {Static(-8, "蓝牙设置不稳定可能失败")},
                             {Static(-9, "失败后请再次尝试!")},
                             {Static(-10, "重启打印机退出设置模式")},
                         },
                         {}}.Wide(2),
                GroupRow{0,
                         "C-488",
                         nullptr,
                         0,
                         {{Edit(1030, "切纸偏移量："), Built(1230, "设置")}, {Built(1231, "运票打印测试")}},
                         {}}.Wide(2),
                GroupRow{kDhcpGroup,
                         "DHCP设置",
                         nullptr,
                         0,
                         {{Built(2115, "DHCP使能").With(Hidden), Built(2117, "DHCP关闭").With(Hidden)}},
                         {}}.Wide(2),
                GroupRow{0,
                         "VID/PID",
                         nullptr,
                         0,
                         {
                             {Combo(2158, "端口", {}, On::PortType), Combo(2161, nullptr, kBauds)},
                             {Combo(2156, "VID", {"不设置", "设置"}, On::Page), Edit(1336).With(Disabled)},
                             {Combo(2157, "PID", {"不设置", "设置"}, On::Page), Edit(1337).With(Disabled)},
                             {Built(1232, "设置")},
                         },
                         {}}.Wide(2),
                {0,
                 nullptr,
                 nullptr,
                 Bottom,
                 {
                     {Built(2131, "星河商贸"), Built(2132, "F12条码测试").With(Hidden), Built(2133, "F12条码测试"),
                      Built(2136, "F12繁体字库测试")},
                     {Built(2137, "N-276测试数据打印"), Built(2138, "无效数据打印").With(Hidden),
                      Built(2139, "N-273测试数据打印(并口)")},
                     {Built(2140, "N-314测试数据打印"), Built(2145, "Q-681测试数据打印"),
                      Built(2147, "N-352测试数据打印"), Built(2148, "N-858测试数据打印(并口)"),
                      Built(2154, "N-357测试数据打印")},
                     {Built(2155, "C-471打印测试"), Built(1265, "设置VE-DIVA(耗时20s)")},
                     {Combo(1000, "每字节间隔", IntervalItems()).With(Hidden), Static(-11, "毫秒").With(Hidden),
                      Built(1229, "发送").With(Hidden)},
                     {Button(1, "OK").With(Hidden | Disabled), Button(2, "Cancel").With(Hidden | Disabled)},
                 },
                 {}},
            },
    };
}

// The table is built on the first call and kept. Every page constructed afterwards gets a
// reference to the same table.
const PageTable& ToolboxTable()
{
    static const PageTable table = SpecialTable();
    return table;
}

} // namespace

// The page's tool and line ports are its own; only the VID/PID exchange uses the frame's port
// table.
CDialog_Special::CDialog_Special()
    : CModelPage(ToolboxTable())
    , m_hVidPidEvent(std::make_unique<platform::Event>(true, false))
{
    // The queued connection runs OnPortReply in the page's thread, whichever thread the data
    // arrives on.
    connect(&m_port, &CommonUtils::PortDataReceived, this, &CDialog_Special::OnPortReply, Qt::QueuedConnection);
}

CDialog_Special::~CDialog_Special()
{
    // A running exchange uses the two ports and the inputs: it ends before they go.
    StopJob();
}

bool CDialog_Special::OnInitDialog()
{
    // The base class sets up the controls first; the defaults below need them to exist.
    CModelPage::OnInitDialog();
    SetIndex(kPort, 3); // "COM1"
    SetIndex(kBaud, 0);
    SetWindowText(1027, QStringLiteral("19:2D:96:31:CF:BD"));
    frame::FitWholeMacAddress(EditCtrl(1027));
    // The stored setting is used when present, else this fixed default.
    SetWindowText(kBindPassword,
                  platform::SettingValue(QStringLiteral("Toolbox/BindPassword"), QStringLiteral("46190352")).toString());
    SetWindowText(1040, QStringLiteral("POSA1IV SB"));
    SetCheck(2112, true);
    SetWindowText(1030, QStringLiteral("150"));
    SetIndex(2114, 3); // "COM1"
    SetWindowText(1028, QStringLiteral("00"));
    SetWindowText(1035, QStringLiteral("84"));
    SetWindowText(1038, QStringLiteral("00"));
    SetWindowText(1039, QStringLiteral("01"));
    SetIndex(kInterval, 0);
    SetIndex(2161, 0);
    SetIndex(2156, 0);
    SetIndex(2157, 0);
    // With the group hidden, its two already-hidden buttons 2115 and 2117 cannot be reached until
    // ShowGroup shows it.
    ShowGroup(kDhcpGroup, false);
    // Lets the long RF help text wrap inside its group.
    if (QLabel* help = StaticCtrl(-4))
        help->setWordWrap(true);
    // The baud rate follows the entry the drop-down leaves chosen as well.
    if (CPageCombo* ports = ComboCtrl(2158))
        connect(ports, &CPageCombo::dropDown, this, [this] { OnSelchangePortType(); });

    // The list rebuilt here holds every button, combo, edit and radio except those disabled in the
    // table and the VID/PID ids. Leaving out table-disabled controls (2144, 1336, 1337, OK,
    // Cancel) keeps EnableToolbox(true) from switching them on after an exchange.
    m_toolboxControls.clear();
    for (int id : ControlIds()) {
        const ControlRow* row = RowOf(id);
        const bool operable = row->kind == Kind::Button || row->kind == Kind::Combo || row->kind == Kind::Edit ||
                              row->kind == Kind::Radio;
        if (!operable || (row->flags & Disabled) || std::find(std::begin(kVidPidIds), std::end(kVidPidIds), id) !=
                                                        std::end(kVidPidIds))
            continue;
        m_toolboxControls.push_back(id);
    }
    return true;
}

void CDialog_Special::OnSelchangePortType()
{
    // The VID/PID group's baud rate counts for a COM port only.
    EnableControl(2161, SelectedPortKind() == PORT_COM);
}

// --- Hex text ---

int CDialog_Special::HexTextToInt(const QString& text)
{
    // Worked example "1G": '1' gives 1, then 'G' stops reading and counts as 0, so value is 0x10.
    // Eight characters at most keep the value within 32 bits; "FFFFFFFF" becomes a negative int.
    uint32_t value = 0;
    bool reading = true;
    for (qsizetype i = 0; i < text.size() && i < 8; ++i) {
        const char16_t c = text[i].unicode();
        // A non-ASCII character, or any value above 15 from HexDigitValue, counts as no digit.
        int digit = reading && c < 0x80 ? parsers::HexDigitValue(static_cast<char>(c)) : 16;
        if (digit > 15) {
            reading = false;
            digit = 0;
        }
        // After reading stops, each remaining character still shifts the value one place, so every
        // character keeps its place: "G1" gives 0.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<int>(value);
}

QString CDialog_Special::ReadJoinedText(const QString& path, const char* name, qsizetype count, QString& joined)
{
    // Cleared first, so every failure returns with `joined` empty.
    joined.clear();
    std::string text;
    // A negative count is taken as 0. The file limit and the character count both go to the
    // reader.
    switch (parsers::ReadJoinedLines(QFile::encodeName(path).constData(), kMaxInstructionFileBytes,
                                     static_cast<size_t>(std::max<qsizetype>(count, 0)), text)) {
    case parsers::FileBytesResult::Ok:
        // One character per byte, so that the slices fall on the file's own positions.
        joined = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        return {};
    case parsers::FileBytesResult::TooLarge:
        // The limit is shown in whole MB; the integer division rounds down.
        return QString::fromUtf8(platform::IsChineseUi() ? kFileTooLargeZh : kFileTooLargeEn)
            .arg(QString::fromUtf8(name))
            .arg(kMaxInstructionFileBytes / (1024 * 1024));
    case parsers::FileBytesResult::NotRegular:
        return platform::OutsideFileRefusal(QString::fromUtf8(name), parsers::FileBytesResult::NotRegular,
                                            platform::OutsideFile::Instructions);
    case parsers::FileBytesResult::CannotOpen:
    // Open and read failures fall through to the not-found message, as does any result not listed.
    case parsers::FileBytesResult::ReadFailed: break;
    }
    return Missing(name);
}

QByteArray CDialog_Special::HexBlock(const QString& joined, int step, int size)
{
    // Worked example, step 3 and size 2 on "41 42": k=0 slices "41" to 0x41, k=1 slices "42" at
    // position 3 to 0x42. Bytes whose slice starts past the text stay 0, and a one-character slice
    // "4" gives 0x04.
    QByteArray block(size, '\0');
    for (int k = 0; k < size && static_cast<qsizetype>(k) * step < joined.size(); ++k)
        block[k] = static_cast<char>(HexTextToInt(joined.mid(static_cast<qsizetype>(k) * step, 2)) & 0xFF);
    return block;
}

QByteArray CDialog_Special::HexPairs(const QString& joined, int max)
{
    // A trailing odd character is dropped: "414" gives one byte, 0x41.
    const qsizetype count = std::min<qsizetype>(joined.size() / 2, max);
    QByteArray bytes(count, '\0');
    for (qsizetype k = 0; k < count; ++k)
        bytes[k] = static_cast<char>(HexTextToInt(joined.mid(k * 2, 2)) & 0xFF);
    return bytes;
}

// --- Exchanges ---

bool CDialog_Special::RunExchange(std::function<void()> body)
{
    // A second click while a job runs is refused before anything is read.
    if (IsJobRunning())
        return false;
    // The choices are copied on the GUI thread here, so the job thread reads only m_at and never
    // the controls. A missing combo gives empty text.
    m_at.portIndex = IndexOf(kPort);
    m_at.portText = ComboCtrl(kPort) ? ComboCtrl(kPort)->currentText() : QString();
    m_at.baudIndex = IndexOf(kBaud);
    m_at.baudText = ComboCtrl(kBaud) ? ComboCtrl(kBaud)->currentText() : QString();
    m_at.intervalText = ComboCtrl(kInterval) ? ComboCtrl(kInterval)->currentText() : QString();
    PageJob job;
    job.leavesPortFree = true;
    // Both ports are closed after the body on the job thread, whichever way it returned. This
    // covers every early return in the routines.
    job.run = [this, body = std::move(body)] {
        body();
        m_hToolPort.Close();
        m_hLinePort.Close();
    };
    // The controls are disabled only after StartJob succeeded, so a refused start leaves them
    // enabled. The finished handler enables them again.
    job.finished = [this] { EnableToolbox(true); };
    if (!StartJob(std::move(job)))
        return false;
    EnableToolbox(false);
    return true;
}

void CDialog_Special::EnableToolbox(bool enable)
{
    for (int id : m_toolboxControls)
        EnableControl(id, enable);
}

void CDialog_Special::Say(const QString& text)
{
    // From the job thread the message box goes through RunForJob instead of being shown directly.
    if (platform::IsGuiThread())
        ShowPlainMessage(text);
    else
        RunForJob([this, &text] { ShowPlainMessage(text); });
}

void CDialog_Special::OnPageCommand(int id)
{
    // Printout buttons are claimed first; only ids the printout handler declines reach the switch.
    if (OnPrintoutCommand(id))
        return;
    switch (id) {
    case 2123: RunExchange([this] { OnSendResourceHexData(); }); break;
    case 2129: RunExchange([this] { OnSendThreeCharFile(); }); break;
    case 2137:
    case 2138:
    case 2139:
    // The four instruction-file buttons share one routine, which looks up the file by id.
    case 2140: RunExchange([this, id] { OnSendInstructionFile(id); }); break;
    case 1229: RunExchange([this] { OnSendFileBytewise(); }); break;
    case 2110: RunExchange([this] { OnSendBinaryResource(); }); break;
    // The VID/PID switches and their set button are handled here directly, without RunExchange.
    case 2156:
    case 2157: OnSelchangeVidPidSwitch(id); break;
    case 1232: OnSetVidPid(); break;
    case 1203:
        // The binding's inputs are read at the click and captured by value, so the job sees them
        // as they were then.
        RunExchange([this, in = BindInputs{IsChecked(2112), EditText(1027), EditText(kBindPassword)}] {
            OnBindBluetooth(in);
        });
        break;
    case 1202:
        RunExchange([this, port = ComboCtrl(2114) ? ComboCtrl(2114)->currentText() : QString()] { OnBindTest(port); });
        break;
    case 2141: RunExchange([this] { OnMothSetBaud(); }); break;
    case 2153: RunExchange([this, text = EditText(2150)] { OnMothSetPassword(text); }); break;
    case 2142: RunExchange([this, name = EditText(1040)] { OnMothSetName(name); }); break;
    case 2143: RunExchange([this] { OnChooseMothBitmap(); }); break;
    case 2144: RunExchange([this] { OnMothDownloadBitmap(); }); break;
    case 2151: RunExchange([this] { OnMothUtf8Test(); }); break;
    case 2152: RunExchange([this] { OnMothPrintBitmap(); }); break;
    case 1265: RunExchange([this] { OnSetWifiLink(); }); break;
    case 1204: RunExchange([this, edits = RfAddressTexts()] { OnSetRfAddress(edits); }); break;
    case 2121: RunExchange([this] { OnReadRfAddress(); }); break;
    case 1230: RunExchange([this, text = EditText(1030)] { OnSetCutOffset(text); }); break;
    case 2115: RunExchange([this] { OnDhcp(true); }); break;
    case 2117: RunExchange([this] { OnDhcp(false); }); break;
    default: break;
    }
}

// --- Port routines ---

int CDialog_Special::OpenToolPortWith(uint32_t baud, const CToolPort::Timeouts& timeouts, const char* message)
{
    // Returns 1 or 0. A refused line setting closes the port without any message.
    if (!m_hToolPort.Open(m_at.portText)) {
        if (message)
            Say(QString::fromUtf8(message));
        return 0;
    }
    m_hToolPort.SetTimeouts(timeouts);
    if (!m_hToolPort.SetLine(baud)) {
        m_hToolPort.Close();
        return 0;
    }
    return 1;
}

int CDialog_Special::OpenToolPort()
{
    if (!m_hToolPort.Open(m_at.portText))
        return 0;
    // A port whose line state cannot be read is closed and reported as not opened.
    if (!m_hToolPort.GetLineState()) {
        m_hToolPort.Close();
        return 0;
    }
    m_hToolPort.SetLine(9600); // its result does not count
    return 1;
}

int CDialog_Special::OpenToolPortAtBaud()
{
    const int i = m_at.baudIndex;
    // Worked example: index 4 gives 115200; an index outside 0-4 falls back to 9600.
    const uint32_t baud = i >= 0 && i < static_cast<int>(std::size(kBaudByIndex)) ? kBaudByIndex[i] : 9600;
    return OpenToolPortWith(baud, {1000, 1000, 1000, 1000, 1000}, kOpenPortFailed);
}

int CDialog_Special::OpenToolPortFast()
{
    return OpenToolPortWith(115200, {1000, 1000, 1000, 1000, 1000}, nullptr);
}

int CDialog_Special::OpenModulePort()
{
    // Differs from OpenToolPortAtBaud only in its fixed 9600 and two shorter time-out fields.
    return OpenToolPortWith(9600, {1000, 25, 50, 1000, 1000}, kOpenPortFailed);
}

int CDialog_Special::WriteToolPort(const void* data, int length)
{
    return m_hToolPort.Write(data, length);
}

int CDialog_Special::ReadToolPort(void* buffer, int length)
{
    return m_hToolPort.Read(buffer, length);
}

bool CDialog_Special::OpenLinePortByText()
{
    if (m_hLinePort.Open(m_at.portText))
        return true;
    Say(QString::fromUtf8(kLineOpenFailed));
    return false;
}

int CDialog_Special::OpenComByIndex(int index)
{
    // Worked example: index 3 opens "COM1" and index 12 "COM10". The result is that of
    // ApplyBaudFromList.
    if (!m_hLinePort.Open(QStringLiteral("COM%1").arg(index - 2))) {
        Say(QString::fromUtf8(kComOpenFailed));
        return 0;
    }
    // Reads return at once with what has arrived.
    m_hLinePort.SetTimeouts({0, 0, 0, 50, 2000});
    return ApplyBaudFromList();
}

int CDialog_Special::ApplyBaudFromList()
{
    // Negative values become 0, and 0 becomes 9600: "115200" gives 115200, and a text giving no
    // number gives 9600.
    uint32_t baud = static_cast<uint32_t>(std::max(0, DecimalValue(m_at.baudText)));
    if (baud == 0)
        baud = 9600;
    if (!m_hLinePort.SetLine(baud)) {
        Say(QStringLiteral("配置串口失败"));
        return 0;
    }
    return 1;
}

bool CDialog_Special::OpenFixedLpt1()
{
    if (m_hLinePort.Open(QStringLiteral("LPT1:")))
        return true;
    Say(QStringLiteral("打开并口失败！"));
    return false;
}

bool CDialog_Special::OpenFixedCom1()
{
    if (m_hLinePort.Open(QStringLiteral("COM1")))
        return true;
    Say(QString::fromUtf8(kComOpenFailed));
    return false;
}

int CDialog_Special::WriteLinePort(const void* data, int length)
{
    // Turns WriteAll's success into 1 or 0.
    return m_hLinePort.WriteAll(data, length) ? 1 : 0;
}

// --- Buttons ---

bool CDialog_Special::WriteHexResource(const QString& path, QString* refusal)
{
    // Reads resource 201 from the ":/TXT/" prefix. When it is missing, the result is false and
    // *refusal is left unchanged, so the caller shows its own message.
    CResourceFile resource(QStringLiteral(":/TXT/"));
    if (!resource.Open(201))
        return false;
    return platform::ReplaceOutsideFile(path, resource.m_data, refusal);
}

void CDialog_Special::OnSendResourceHexData()
{
    // Rewritten on every click: an edited "4.txt" is never sent, nor an old one that could not be
    // replaced.
    const QString path = theApp.m_strDataFolder + QStringLiteral("4.txt");
    QString refusal;
    if (!WriteHexResource(path, &refusal)) {
        Say(refusal.isEmpty() ? QStringLiteral("写入文件\"4.txt\"失败") : refusal);
        return;
    }
    QString joined;
    // Three characters per byte: a hex pair and a separator.
    const QString unread = ReadJoinedText(path, "4.txt", 3 * kHexResourceBytes, joined);
    if (!unread.isEmpty()) {
        Say(unread);
        return;
    }
    const QByteArray block = HexBlock(joined, 3, kHexResourceBytes);
    if (!OpenToolPort()) {
        Say(QStringLiteral("端口打开失败"));
        return;
    }
    WriteToolPort(block.constData(), static_cast<int>(block.size()));
    CloseToolPort();
}

void CDialog_Special::OnSendThreeCharFile()
{
    QString joined;
    // A relative path, resolved against the process's working directory, unlike "4.txt" in the
    // data folder.
    const QString unread = ReadJoinedText(QStringLiteral("vqp97.txt"), "vqp97.txt", 3 * kV97Bytes, joined);
    if (!unread.isEmpty()) {
        Say(unread);
        return;
    }
    const QByteArray block = HexBlock(joined, 3, kV97Bytes);
    // Indices 0-2 are the LPT entries, opened by their text. From 3 on, the COM port is opened by
    // number with 2101's baud.
    if (m_at.portIndex < 3) {
        if (!OpenLinePortByText())
            return;
    } else {
        OpenComByIndex(m_at.portIndex); // goes on: a port that did not open sends nothing
    }
    WriteLinePort(block.constData(), static_cast<int>(block.size()));
    // When the sleep is cut short, the routine returns at once and RunExchange closes the port.
    if (!platform::Clock::SleepMs(100))
        return;
    CloseLinePort();
    // The pause keeps the job running, so the controls stay disabled for these 3 seconds.
    platform::Clock::SleepMs(3000);
}

void CDialog_Special::OnSendInstructionFile(int button)
{
    struct File {
        int button;
        const char* name;
        int size;
        bool slowLine; // at 300 baud, and only on a port with line settings
    };
    // Each entry gives a button, its file (read relative to the working directory) and the exact
    // block size sent.
    static const File kFiles[] = {
        {2137, "0719365024有效指令.txt", kValidBytes, true},
        {2138, "0719365024无效指令.txt", kInvalidBytes, true},
        {2139, "N-273测试指令.txt", kN273Bytes, false},
        {2140, "N-314发送指令.txt", kN314Bytes, false},
    };
    const File* file = nullptr;
    for (const File& f : kFiles)
        if (f.button == button)
            file = &f;
    // An unknown id returns before any port is opened.
    if (!file || !OpenLinePortByText())
        return;
    if (file->slowLine) {
        // The 300 baud line needs readable line settings; without them the port is closed and
        // nothing is sent.
        if (!m_hLinePort.GetLineState()) {
            CloseLinePort();
            return;
        }
        m_hLinePort.SetLine(300);
    }
    QString joined;
    // Two characters per byte, since these files hold pairs without separators. The port is
    // already open, so a read failure closes it before the message.
    const QString unread = ReadJoinedText(QString::fromUtf8(file->name), file->name, 2 * file->size, joined);
    if (!unread.isEmpty()) {
        CloseLinePort();
        Say(unread);
        return;
    }
    const QByteArray block = HexBlock(joined, 2, file->size);
    WriteLinePort(block.constData(), static_cast<int>(block.size()));
    platform::Clock::SleepMs(100);
    CloseLinePort();
}

void CDialog_Special::OnSendFileBytewise()
{
    QString joined;
    const QString unread = ReadJoinedText(QStringLiteral("N-194052.txt"), "N-194052.txt", 2 * kBytewiseMax, joined);
    if (!unread.isEmpty()) {
        Say(unread);
        return;
    }
    // At most kBytewiseMax bytes; any text past them is ignored.
    const QByteArray bytes = HexPairs(joined, kBytewiseMax);
    if (!OpenLinePortByText())
        return;
    const int interval = DecimalValue(m_at.intervalText);
    // The button is switched through RunForJob because controls are changed on the GUI thread
    // only.
    RunForJob([this] { EnableControl(1229, false); });
    bool written = true;
    for (const char byte : bytes) {
        // A line that has failed takes nothing more.
        if (!WriteLinePort(&byte, 1)) {
            written = false;
            break;
        }
        // Returning here skips the close and the re-enabling; RunExchange still closes the port
        // and the finished handler enables the toolbox.
        if (!platform::Clock::SleepMs(interval))
            return; // the page is going
    }
    CloseLinePort();
    RunForJob([this] { EnableControl(1229, true); });
    Say(written ? QStringLiteral("完成") : QString::fromUtf8(kSendFailed));
}

void CDialog_Special::OnSendBinaryResource()
{
    // The tool port opens first, so it is closed on every later exit.
    if (!OpenToolPort())
        return;
    CResourceFile resource; // ":/binary/"
    if (!resource.Open(177)) {
        CloseToolPort();
        return;
    }
    QByteArray data(kBinaryBytes, '\0');
    // Only the bytes actually read are written, so a resource shorter than kBinaryBytes sends
    // fewer bytes.
    const uint32_t read = resource.Read(data.data(), kBinaryBytes);
    WriteToolPort(data.constData(), static_cast<int>(read));
    CloseToolPort();
}
