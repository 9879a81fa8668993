/*
 * Builds the test-mode page from a table: the frame's port panel, a printer-mode combo with its
 * Set button and, in the Chinese template only, two all-black print buttons. OnPageCommand sends
 * each control id to its handler. The mode combo enables Set, and Set sends a one-byte mode
 * setting through SendFixedCommand. Each all-black button loads a hex TXT resource, opens the
 * selected port, sends the bytes in one write and closes the port. OnInitDialog lists the ports,
 * applies the frame defaults and leaves the mode on its "not set" entry.
 */
#include "pages/tools/CDialog_TestSet.h"

#include "pages/frame/CPageCombo.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "res/StringIds.h"
#include "ui/ProgramResources.h"

using namespace frame;

namespace {

constexpr int kPortCombo = 1000;
constexpr int kTargetIp = 1217;

constexpr char kLoadFailed[] = "加载文件资源失败";
constexpr char kOpenFailed[] = "打开端口失败";
constexpr char kConvertFailed[] = "数据转换返回长度有误";
constexpr char kSendFailed[] = "第%1次发送失败";

FrameIds TestSetIds()
{
    // Only the port panel: the PC serial group stays shown while the frame enables its combos for
    // a COM entry and the target address for the NET entry.
    FrameIds ids;
    ids.WithoutEveryBlock();
    ids.portCombo = kPortCombo;
    ids.targetIp = kTargetIp;
    ids.pcBaud = 1001;
    ids.pcParity = 1002;
    ids.pcDataBits = 1003;
    ids.pcFlow = 1004;
    ids.pcSerialGroup = 0;
    return ids;
}

PageTable TestSetTable()
{
    GroupRow mode{0,
                  nullptr,
                  nullptr,
                  1,
                  {
                      {Combo(CDialog_TestSet::kTestMode, "打印机工作模式:",
                             {kNotSet, "正常程序", "例行测试(5分钟一次)", "可靠性(20分钟一次）", "走纸寿命", "切刀寿命",
                              "例行测试(2分钟一次)", "标签剥离测试", "传感器电压测试", "热转印模式"},
                             On::Page)
                           .En("Printer Mode:",
                               {kNotSetEn, "正常程序", "例行测试(5分钟一次)", "可靠性(20分钟一次）", "走纸寿命", "切刀寿命",
                                "例行测试(2分钟一次)", "传感器电压测试"}),
                       Button(CDialog_TestSet::kSetTestMode, "设置", On::Page).En("Set").With(Disabled)},
                  },
                  {}};
    // The English template has no all-black print.
    GroupRow allBlack{0,
                      "全黑打印",
                      nullptr,
                      1,
                      {{Button(CDialog_TestSet::kAllBlack58, "58纸宽全黑打印", On::Page),
                        Button(CDialog_TestSet::kAllBlack80, "80纸宽全黑打印", On::Page)}},
                      {},
                      0,
                      ChineseOnly};
    return {
        .templateId = CDialog_TestSet::IDD,
        .ports = PortsAll,
        .englishTemplate = true,
        .ids = TestSetIds(),
        .groups = WithEnglish({PortTypeGroup(0), TargetIpGroup(0), PcSerialGroup(0, {.english = true}), mode, allBlack},
                              {}, {{"IP地址", "IP??"}}),
    };
}

} // namespace

const PageTable CDialog_TestSet::kTable = TestSetTable();

CDialog_TestSet::CDialog_TestSet()
    : CModelPage(kTable)
{
}

bool CDialog_TestSet::OnInitDialog()
{
    // The port list is always listed afresh.
    InitPortCombo(1);
    // Runs the port-type change once so the panel's combos and address match the freshly listed
    // entry.
    OnSelchangePortType();
    CModelPage::InitOrDefault(1);
    // The mode is set back to "not set" after the frame defaults, so Set starts disabled.
    SetIndex(kTestMode, 0);
    OnSelchangeTestMode();
    return true;
}

void CDialog_TestSet::OnSelchangeTestMode()
{
    EnableControl(kSetTestMode, IndexOf(kTestMode) > 0);
}

void CDialog_TestSet::OnSetTestMode()
{
    // Index 0 is "not set" and gives -1, which sends nothing. Index 3 gives mode byte 2, sent as
    // 1B 09 1B 0A 02 1B 15.
    const int mode = IndexOf(kTestMode) - 1;
    if (mode < 0)
        return;
    SendFixedCommand(QByteArray("\x1B\x09\x1B\x0A", 4) + char(mode) + QByteArray("\x1B\x15", 2), sid::SetCompleted,
                     sid::SetFailed);
}

void CDialog_TestSet::OnSendTestPage(int resource)
{
    // Cleared first so a failed load leaves no earlier script behind.
    m_strScript.clear();
    if (!ui::LoadTxtResource(resource, m_strScript)) {
        ShowPlainMessage(QString::fromUtf8(kLoadFailed));
        return;
    }
    // The port is opened only after the resource has loaded, so a missing resource never opens it.
    if (!OpenSelectedPort()) {
        ShowPlainMessage(QString::fromUtf8(kOpenFailed));
        return;
    }
    QByteArray bytes;
    // The resource text is read as Latin-1 hex. A result of fewer than one byte counts as a
    // conversion failure, and the port is still closed below.
    if (CommonUtils::HexTextToBytes(QString::fromLatin1(m_strScript), bytes) < 1) {
        ShowPlainMessage(QString::fromUtf8(kConvertFailed));
    } else {
        QString text;
        // m_nScriptReplyType gives this write its long timeout; the reply text itself is not used.
        if (!m_port.SendData(bytes, m_nScriptReplyType, 0, &text, 0, 0, 0))
            ShowPlainMessage(QString::fromUtf8(kSendFailed).arg(1));
    }
    m_port.ClosePort();
}

// Ids not listed here do nothing.
void CDialog_TestSet::OnPageCommand(int id)
{
    switch (id) {
    case kTestMode:
        OnSelchangeTestMode();
        break;
    case kSetTestMode:
        OnSetTestMode();
        break;
    case kAllBlack58:
        OnSendTestPage(kAllBlackScript58);
        break;
    case kAllBlack80:
        OnSendTestPage(kAllBlackScript80);
        break;
    default:
        break;
    }
}
