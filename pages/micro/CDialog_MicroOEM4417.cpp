#include "pages/micro/CDialog_MicroOEM4417.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <utility>

using namespace frame;

namespace {

using Page = CDialog_MicroOEM4417;

constexpr const char* kBauds[] = {"4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800"};
constexpr const char* kStopItems[] = {"1", "2"};
constexpr const char* kBusyItems[] = {"Not Blocked", "Blocked"};

FrameIds Oem4417Ids()
{
    FrameIds ids;
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel().WithoutBitmapPanel();
    // The PC serial group has no id: it stays shown whatever the port. There is no language, code
    // page or count.
    ids.pcSerialGroup = 0;
    ids.language = 0;
    ids.codePage = 0;
    ids.countEdit = 0;
    ids.printerSerial = {1006, 1007, 1008, Page::kStopBits, Page::kBusy};
    return ids;
}

PageTable Oem4417Table()
{
    SerialGroupOptions serial = MicroSerial();
    serial.bauds = Items(kBauds);
    serial.baudWith = 3; // "19200"

    GroupRow pc = PcSerialGroup(0, serial);
    pc.rows.push_back({Combo(Page::kPcStopBits, "停止位:", Items(kStopItems)).En("Stop:")});
    pc.rows.push_back({Combo(Page::kPcBusy, "缺纸时置忙串口:", Items(kBusyItems)).En("Host TX On Paper Out :")});

    // No error handling 1009: stop bits and busy on paper out instead, loaded with the baud rate's
    // details, without a handler.
    GroupRow printer = WithoutControls({PrinterSerialGroup(0, serial)}, {1009}).front();
    printer.rows.push_back(
        {SerialSetting(Page::kStopBits, "停止位:", Items(kStopItems), 0, 0, On::None).En("Stop:")});
    printer.rows.push_back({SerialSetting(Page::kBusy, "缺纸时置忙串口:", Items(kBusyItems), 0, 0, On::None)
                                .En("Host TX On Paper Out :")});

    // Defaults: item index with Default Settings checked, then without.
    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        std::move(pc),
        std::move(printer),
        {0,
         "打印机设置",
         "Printer Set",
         1,
         {
             {Setting(Page::kFont, "字符字体:", {"不设置", "12x24", "8x16"}, 1, 0).En("Font:", {"Not Set", "12x24", "8x16"})},
             {Setting(Page::kDensity, "打印浓度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)
                  .En("Print Density:", WithNotSet(kNotSetEn, kLowMidHighEn))},
             // Any item past the first turns the serial number on (the English list is the density's).
             {Setting(Page::kSerialNoSwitch, "序列号:", Items(kSwitchItems), 0, 0, On::EnableGroup)
                  .En("Serial No:", WithNotSet(kNotSetEn, kLowMidHighEn)),
              Edit(Page::kSerialNo).With(Disabled)},
             {Setting(Page::kMotor, "电机类型:", {"不设置", "瑞宝", "元本"}, 0, 0).En("Motor Type:", {"Not Set", "RB", "YB"})},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             DefaultsAndSetRow(),
             {Button(1208, "打印测试", On::PrintTest).En("Print Test")},
         },
         {}},
    };

    return {
        .templateId = Page::IDD,
        .modelType = 26,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .pcSerialPreset = {2, 0, 1, 2}, // "19200", "NONE", "8", "RTS/CTS"
        .firstRunSerialPreset = true,
        .ids = Oem4417Ids(),
        .groups = std::move(groups),
        .enableGroups = {{.switchId = Page::kSerialNoSwitch, .controls = {Page::kSerialNo}, .emptyEditsAtZero = true}},
    };
}

} // namespace

const PageTable CDialog_MicroOEM4417::kTable = Oem4417Table();

CDialog_MicroOEM4417::CDialog_MicroOEM4417()
    : CModelPage(kTable)
{
    connect(&m_port, &CommonUtils::PortDataReceived, this, &CDialog_MicroOEM4417::OnPortReply, Qt::QueuedConnection);
}

CDialog_MicroOEM4417::~CDialog_MicroOEM4417()
{
    // The print test uses the status event and the page's port: it ends before they go.
    StopJob();
}

CModelPage::InputCheck CDialog_MicroOEM4417::ValidateSettingInputs(const PageState&) const
{
    return {};
}

bool CDialog_MicroOEM4417::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    if (s.index(kFont) > 0)
        b.AddSettingFont(s.text(kFont), 0, m_modelType);
    if (const int v = s.index(kDensity); v > 0)
        b.AddSettingDensity(v - 1);
    if (s.index(kSerialNoSwitch) > 0)
        b.AddSettingSerialNumber(s.text(kSerialNo));
    if (const int v = s.index(kMotor); v > 0)
        b.Raw({0x1B, 0x8E, static_cast<uint8_t>(v - 1)});
    b.Raw({0x1B, 0x15});
    return b.ok();
}

QByteArray CDialog_MicroOEM4417::SerialFrame(const PageState& s)
{
    const auto flag = [](bool on) { return static_cast<char>(on ? 1 : 0); };
    const int parity = s.index(1006); // NONE, ODD, EVEN
    QByteArray frame("\x1B\xCD\x08\xE3\x01", 5);
    frame += static_cast<char>(s.index(1005) - 1);
    frame += flag(parity != 0);
    frame += flag(parity == 2);
    frame += flag(s.index(1007) == 1);     // 8 data bits
    frame += flag(s.index(kStopBits) == 1); // 2 stop bits
    frame += static_cast<char>(s.index(1008)); // XON/XOFF 0, RTS/CTS 1
    frame += flag(s.index(kBusy) == 1);     // blocked
    return frame;
}

bool CDialog_MicroOEM4417::SettingsPrelude(const PageState& s)
{
    if (s.index(1005) <= 0 || m_port.m_portType.load() != PORT_COM)
        return true;
    QString reply;
    return m_port.SendData(SerialFrame(s), REPLY_DEFAULT, sid::SerialPortSetFailed, &reply, 0, 10, 0);
}

void CDialog_MicroOEM4417::OnSelchangePortType()
{
    EnableSerialParamsForCom();
    const bool com = SelectedPortKind() == PORT_COM;
    EnableControl(kPcStopBits, com);
    EnableControl(kPcBusy, com);
}

void CDialog_MicroOEM4417::OnPrintTest()
{
    // The test holds the page's port until it ends: a second test or a Set cannot start meanwhile.
    const auto enableButtons = [this](bool enable) {
        EnableControl(Ids().setButton, enable);
        EnableControl(1208, enable);
    };
    PageJob job;
    job.run = [this] { PrintTestJob(); };
    job.finished = [enableButtons] { enableButtons(true); };
    job.refusal = platform::LoadStringId(sid::PageTestRunning);
    if (StartJob(std::move(job)))
        enableButtons(false);
}

void CDialog_MicroOEM4417::PrintTestJob()
{
    // Only the answer to this test's own request counts: the event is cleared before it goes out,
    // and the bytes must come from the opening that sent it.
    m_statusSession = 0;
    m_statusEvent.Reset();
    if (JobOpenSelectedPort()) {
        m_statusSession = m_port.SessionId();
        static const unsigned char kStatusRequest[] = {0x1D, 0x61, 0x16};
        m_port.SendRaw(kStatusRequest, sizeof kStatusRequest, 10, 0);
        m_port.ClosePort();
    }
    if (!m_statusEvent.Wait(kStatusWaitMs)) {
        RunForJob([this] { ShowPlainMessage(platform::LoadStringId(sid::CommunicationFailedPlain)); });
        return;
    }
    if (!JobOpenSelectedPort())
        return;
    const QByteArray text = TestText();
    m_port.SendRaw(reinterpret_cast<const unsigned char*>(text.constData()), static_cast<int>(text.size()), 0,
                   sid::BitmapDownloadFailed);
    m_port.ClosePort();
}

void CDialog_MicroOEM4417::OnPortReply(const QByteArray& bytes, CommonUtils* port, quint64 session)
{
    if (port != &m_port || bytes.isEmpty() || session == 0 || session != m_statusSession.load())
        return;
    if ((static_cast<uint8_t>(bytes.front()) & 0x7F) != 0)
        m_statusEvent.Set();
}

QByteArray CDialog_MicroOEM4417::TestText()
{
    QByteArray text("\x1B\x21\x04Text test:\n\n\x1B\x21\x01");
    for (char c : {'A', 'B', 'C'})
        text += QByteArray(74, c);
    text += "\n\n";
    text += QByteArray(74, '1');
    text += QByteArray(74, '2');
    text += QByteArray(15, '\n');
    return text;
}
