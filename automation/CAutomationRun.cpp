// The production loop of the automation panel and its steps.
#include "automation/CAutomationRun.h"

#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"
#include "core/CDayLog.h"
#include "parsers/DecimalText.h"
#include "platform/Clock.h"
#include "platform/DebugTrace.h"
#include "platform/Gbk.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QDateTime>
#include <QStringList>

namespace automation {
namespace {

const QByteArray kPaperStatusRequest("\x10\x04\x04", 3);
constexpr char kPaperOut = 0x72;
const QByteArray kProcessIdRequest("\x1D\x28\x48\x06\x00\x30\x30\x32\x33\x34\x35", 11);
const QByteArray kProcessIdAnswer("\x37\x22\x32\x33\x34\x35\x00", 7);
const QByteArray kCut("\x1D\x56\x42\x00", 4);

const QString kNewPrinter = QStringLiteral("======新的一台打印机！======");
const QString kStartLine = QStringLiteral("*********开始自动化调试********");
const QString kEndLine = QStringLiteral("********结束自动化调试********");

// "NET", "USB", "COM" or "LPT" for the failure code of a kind's test.
const char* KindName(int failure)
{
    switch (failure) {
    case CAutomationRun::kNetFailed: return "NET";
    case CAutomationRun::kComFailed: return "COM";
    case CAutomationRun::kLptFailed: return "LPT";
    default: return "USB";
    }
}

int Decimal(const QString& text)
{
    return parsers::LeadingDecimal(text.toStdString());
}

} // namespace

CAutomationRun::CAutomationRun(IAutomationPage& page, const AutomationForm& form, platform::RunStop& stop,
                               platform::RunStop& abandon)
    : m_page(page), m_port(page.AutomationPort()), m_form(form), m_stop(stop), m_abandon(abandon)
{
}

bool CAutomationRun::Stopped() const
{
    return m_stop.Requested();
}

void CAutomationRun::AddClockLine(const char* caption)
{
    const QTime t = platform::WallClock::Now().time();
    Add(QStringLiteral("%1: %2:%3:%4 ").arg(QString::fromUtf8(caption)).arg(t.hour()).arg(t.minute()).arg(t.second()));
}

bool CAutomationRun::WriteOnly(const QString& text, QString* reply)
{
    const std::optional<QByteArray> bytes = platform::ToGbk(text);
    if (!bytes)
        return false;
    return m_port.SendData(*bytes, REPLY_WRITE_ONLY, 0, reply, 0, 0, 0);
}

int CAutomationRun::StartAutomation()
{
    platform::ScopedRunStop scope(m_stop);
    DebugTrace("*****StartAutomation*****\r\n");
    Add(QStringLiteral("初始化数据中......\r\n"));
    // The kind boxes are read once; the panel keeps them locked while the run lasts.
    m_in = m_page.ReadAutomationInputs();
    m_downloadTicked =
        m_form.download.mode != AutomationForm::Download::Mode::None && m_page.IsAutomationChecked(m_form.download.box);
    m_settingsPending = true;
    m_testsArmed = false;
    m_takeStartTime = true;
    m_startTime = 0;
    m_downloadPending = true;
    m_downloadArmed = false;
    m_serials = m_page.AutomationSerialNumbers();
    bool started = true;
    if (m_serials) {
        QString line;
        started = m_serials->Open(line);
        if (!started)
            Add(line);
    }
    if (started) {
        Add(kNewPrinter);
        Progress(10);
        DebugTrace("*****step 1 listAllPort *****\r\n");
    }

    while (started) {
        // A printer that still needs its settings needs a serial number: with none left the run
        // ends, before the stop is looked at. A printer that took the last one is still tested.
        if (m_serials && m_settingsPending && !m_serials->HasNext())
            break;
        if (Stopped() || RunPass() == Pass::End)
            break;
        DebugTrace("*****step 1 listAllPort *****\r\n");
    }

    DebugTrace("*****StartAutomation END *****\r\n");
    m_port.ClosePort();
    Add(kEndLine);
    Progress(0);
    m_page.SelectLastAutomationLine();
    m_page.SetAutomationJob(false);
    if (m_serials)
        m_serials->Close();
    m_page.EnableAutomationUi(false);
    return 0;
}

CAutomationRun::Pass CAutomationRun::RunPass()
{
    const bool usb = m_in.usb, net = m_in.net, com = m_in.com, lpt = m_in.lpt;
    if (!usb && !net && !com && !lpt) {
        Add(QStringLiteral("请选择通信口！"));
        return Pass::End;
    }
    if (m_form.start.countRequired && m_in.count.isEmpty()) {
        Add(QStringLiteral("次数不能为空！"));
        return Pass::End;
    }
    if (net && m_form.detection.networkPort && m_in.ipBlank) {
        Add(QStringLiteral("IP地址为空！"));
        return Pass::End;
    }
    // The bitmap may become unusable during a run: it is looked at again on every pass.
    if (m_downloadTicked && !m_page.IsAutomationEnabled(m_form.download.button)) {
        Add(QStringLiteral("请选择位图图片！"));
        return Pass::End;
    }
    if ((m_downloadTicked || m_form.download.checkAlways) && !m_page.CheckCurrentBitmap()) {
        Add(QStringLiteral("选择的图片不可用！"));
        return Pass::End;
    }
    m_page.ClearEnterPressed();

    // Step 1: the printer on every ticked kind.
    if (!AutoDetectPorts(usb, net, com, lpt)) {
        platform::Clock::SleepMs(m_form.detection.missingPauseMs);
        return Pass::Next;
    }
    if (m_takeStartTime) {
        m_startTime = platform::WallClock::Now().toSecsSinceEpoch();
        AddClockLine("开始时间");
        m_takeStartTime = false;
    }
    m_strMissingKinds.clear();
    if (m_settingsPending)
        Progress(20);
    if (Stopped())
        return Pass::End;
    DebugTrace("*****step 2 Paperout & SetCommand *****\r\n");

    // Step 2: open, paper, settings.
    if (!AutoOpenPort(usb, net, com, lpt)) {
        if (m_form.detection.closeAfterPaperCheck)
            m_port.ClosePort();
        AddIfNew(QStringLiteral("检查缺纸,开端口失败!"));
        return Pass::Next;
    }
    if (m_form.detection.paperCheck && m_port.m_portType != PORT_LPT && PaperOut()) {
        AddIfNew(QStringLiteral("缺纸"));
        if (m_form.detection.paperOutPauseMs > 0)
            platform::Clock::SleepMs(m_form.detection.paperOutPauseMs);
        return Pass::Next;
    }
    if (m_form.detection.closeAfterPaperCheck)
        m_port.ClosePort();
    // A stop cuts the waits of a step short, so what the step found then says nothing about the
    // printer: it is neither acted on nor counted.
    if (Stopped())
        return Pass::End;
    if (m_form.download.first) {
        // The download on the printer's first pass, the settings on its second.
        if (m_settingsPending)
            Progress(30);
        if (Stopped())
            return Pass::End;
        if (m_downloadTicked && m_downloadPending) {
            if (const std::optional<Pass> left = RunDownloadStep())
                return *left;
        }
        if (!m_downloadArmed) {
            platform::Clock::SleepMs(m_form.download.gatePauseMs);
            m_downloadArmed = true;
            return Pass::Next;
        }
        if (Stopped())
            return Pass::End;
    }
    if (m_settingsPending) {
        if (const std::optional<Pass> left = RunSettingsStep())
            return *left;
    }
    if (Stopped())
        return Pass::End;
    if (!m_form.download.first && m_form.download.mode != AutomationForm::Download::Mode::None) {
        if (m_form.download.gate && !m_downloadArmed) {
            platform::Clock::SleepMs(m_form.download.gatePauseMs);
            m_downloadArmed = true;
            return Pass::Next;
        }
        const bool wanted =
            (m_form.download.mode == AutomationForm::Download::Mode::RunThread && m_form.download.always) ||
            m_downloadTicked;
        if (wanted && m_downloadPending) {
            if (const std::optional<Pass> left = RunDownloadStep())
                return *left;
        }
        if (Stopped())
            return Pass::End;
    }
    DebugTrace("*****step 3 listAllPort & Paperout *****\r\n");

    // Step 3: one pause per printer, then detect, open and check the paper once more.
    if (!m_testsArmed) {
        platform::Clock::SleepMs(m_form.tests.armPauseMs);
        m_testsArmed = true;
        return Pass::Next;
    }
    Progress(50);
    if (Stopped())
        return Pass::End;
    DebugTrace("*****step 4 PrintTest & ClearWalkPaperAndCutterNum & PrintTestSelf *****\r\n");

    // Step 4: the tests on every ticked kind. Once begun they run to their end, their own pauses
    // and read windows included, and the printer is counted and logged, whatever the operator's
    // Stop: a tested printer is never lost. The run then ends at the next stop test.
    int result = kOk;
    {
        const platform::ScopedRunStop stage(m_abandon);
        result = PrintTests(usb, net, com, lpt);
    }
    // The page is going: tests cut short say nothing about the printer.
    if (m_abandon.Requested())
        return Pass::End;
    CountAndLog(result, QString());
    return WaitForRemoval(result);
}

std::optional<CAutomationRun::Pass> CAutomationRun::RunSettingsStep()
{
    Progress(30);
    // The printer's serial number goes into the batch the page builds now; it is listed always.
    if (m_serials) {
        QString serial, line;
        if (!m_serials->ReadCurrent(serial, line)) {
            Add(line);
            return Pass::End;
        }
        Add(serial);
    }
    SettingBatch batch(SettingBatch::kSettingCapacity);
    QString why;
    // Built for the port SetCommands opens, whatever the page's port combo shows: the printer
    // serial item goes to a printer the run reaches over COM, and to no other.
    const int kind = PortKindToOpen(m_in.usb, m_in.net, m_in.com, m_in.lpt);
    const IAutomationPage::Settings prep = m_page.PrepareAutomationSettings(kind, batch, why);
    // A refusal of the checks ends the pass with the settings still pending: no printer is
    // tested, or counted as passed, before its settings were sent.
    if (prep == IAutomationPage::Settings::Refused)
        return Pass::Next;
    // A batch that cannot be built is not sent; the operator is told why (a serial number too long
    // for its item, say), and the step fails as a refused batch does.
    if (prep == IAutomationPage::Settings::BuildFailed && !why.isEmpty())
        AddIfNew(why);
    platform::Clock::SleepMs(m_form.settings.pauseMs);
    if (Stopped())
        return Pass::End;
    m_preparedBatch.reset();
    if (prep == IAutomationPage::Settings::Ready)
        m_preparedBatch = std::move(batch);
    // The serial number is counted as used before a byte of its batch can leave: whatever ends the
    // run from here on (a crash, a power cut, a fault of the counter file), no second printer gets
    // it. A number that cannot be counted is not sent.
    const bool reserved = m_serials && m_preparedBatch;
    if (reserved) {
        QString line;
        if (!m_serials->Reserve(line)) {
            Add(line);
            theDayLog.WriteLog(line);
            return Pass::End;
        }
    }
    const int set = SetCommands();
    // Given back only when no printer can have it (the same number goes out on the next pass);
    // anything in doubt uses it up: a gap in the numbers is harmless, a number twice is not.
    if (reserved) {
        QString line;
        if (m_batchFate == BatchFate::Reached)
            m_serials->Consume();
        else if (!m_serials->GiveBack(line)) {
            // A number skipped for good leaves its trace where a count that failed does.
            Add(line);
            theDayLog.WriteLog(line);
        }
    }
    // A stop before the batch was written cut the step short: what it found says nothing about
    // the printer, so it is neither acted on nor counted. Once written, the step runs to its
    // verdict, which stands; the stop takes effect after it.
    if ((Stopped() && m_batchFate == BatchFate::NotWritten) || m_abandon.Requested())
        return Pass::End;
    switch (set) {
    case kSetFailed: {
        IAutomationPage::Counts& counts = m_page.AutomationCounts();
        m_page.ShowFailureCount(++counts.runFailure);
        theDayLog.CountPrinter(false, false); // its record comes with the next printer counted
        AddIfNew(QStringLiteral("设置失败，重试"));
        return Stopped() ? Pass::End : Pass::Next;
    }
    case kSetOpenFailed:
        AddIfNew(QStringLiteral("设置开端口失败!"));
        return Pass::Next;
    default:
        Progress(40);
        Add(QStringLiteral("设置成功！"));
        m_settingsPending = false;
        if (Stopped())
            return Pass::End;
        return std::nullopt;
    }
}

std::optional<CAutomationRun::Pass> CAutomationRun::RunDownloadStep()
{
    QString failure;
    const bool onRunThread = m_form.download.mode == AutomationForm::Download::Mode::RunThread;
    const Download done = onRunThread ? DownloadOnRunThread(failure) : DownloadThroughWorker(failure);
    if (Stopped())
        return Pass::End;
    switch (done) {
    case Download::Retry:
        return Pass::Next;
    case Download::Failed:
        // A printer without its bitmap is not a passed one.
        CountAndLog(kDownloadFailed, failure);
        return WaitForRemoval(kDownloadFailed);
    default:
        return std::nullopt;
    }
}

CAutomationRun::Download CAutomationRun::DownloadThroughWorker(QString& failure)
{
    m_page.SetAutomationJob(true);
    platform::Clock::SleepMs(m_form.download.pauseMs);
    if (Stopped())
        return Download::Done;
    Add(QStringLiteral("开始下载位图！"));
    bool present = true;
    if (m_form.download.detectFirst) {
        const IAutomationPage::Inputs now = m_page.ReadAutomationInputs();
        present = AutoDetectPorts(now.usb, now.net, now.com, now.lpt);
    }
    // Built before the port opens, from the bitmap and the slot of this moment: a download that
    // cannot be built is a failed one, and nothing is written.
    QByteArray download;
    QString why;
    if (present && !m_page.PrepareCurrentBitmapDownload(download, why)) {
        m_downloadPending = false;
        failure = why;
        return Download::Failed;
    }
    // A late signal of an earlier job never ends this wait, whether or not a worker starts.
    m_bitmapDone.Reset();
    bool started = false;
    if (present) {
        if (!AutoOpenPort(m_in.usb, m_in.net, m_in.com, m_in.lpt)) {
            if (m_form.download.openRetry) {
                AddIfNew(QStringLiteral("设置开端口失败!"));
                return Download::Retry;
            }
        } else {
            if (m_in.net)
                m_strPortName = m_page.GetNetParams();
            m_page.StartBitmapJob(download, &m_bitmapDone);
            started = true;
        }
    }
    const bool signalled = m_bitmapDone.Wait(m_form.download.waitMs);
    m_downloadPending = false;
    if (!started) {
        failure = platform::LoadStringId(sid::BitmapDownloadFailed);
        return Download::Failed;
    }
    // The worker may still be writing: the port is used again only once it has ended.
    QString text;
    const bool ok = m_page.EndBitmapJob(text);
    if (ok && signalled)
        return Download::Done;
    failure = signalled && !text.isEmpty() ? text : platform::LoadStringId(sid::BitmapDownloadFailed);
    return Download::Failed;
}

CAutomationRun::Download CAutomationRun::DownloadOnRunThread(QString& failure)
{
    Add(QStringLiteral("开始下载位图！"));
    QByteArray download;
    QString why;
    Download done = Download::Retry;
    if (!m_page.PrepareCurrentBitmapDownload(download, why)) {
        m_downloadPending = false;
        failure = why;
        done = Download::Failed;
    } else if (AutoOpenPort(m_in.usb, m_in.net, m_in.com, m_in.lpt)) {
        const bool sent = m_port.SendSettingBatch(download, &m_strMessage, false);
        m_port.ClosePort();
        m_downloadPending = false;
        if (sent) {
            if (m_form.download.doneLine) {
                m_strMessage = platform::LoadStringId(sid::BitmapDownloadSuccess);
                Add(m_strMessage);
            }
            Add(QStringLiteral("位图下载成功！"));
            done = Download::Done;
        } else {
            failure = m_strMessage;
            done = Download::Failed;
        }
    }
    platform::Clock::SleepMs(m_form.download.afterMs);
    // A port that did not open: tried again on the next pass, after the gate of step 3.
    return done == Download::Retry ? Download::Done : done;
}

void CAutomationRun::CountAndLog(int result, const QString& failureText)
{
    IAutomationPage::Counts& counts = m_page.AutomationCounts();
    if (result == kOk) {
        m_page.ShowSuccessCount(++counts.runSuccess);
        Add(QStringLiteral("完成一台打印机调试"));
        Add(QStringLiteral("等待更换新设备......"));
    } else {
        const QString text =
            !failureText.isEmpty() ? failureText : QStringLiteral("%1口调试失败").arg(QLatin1String(KindName(result)));
        Add(text);
        theDayLog.WriteLog(text);
        m_page.ShowFailureCount(++counts.runFailure);
        Add(QStringLiteral("等待检查处理该设备......"));
    }
    Progress(100);
    AddClockLine("结束时间");
    Add(QStringLiteral("耗时: %1 秒").arg(platform::WallClock::Now().toSecsSinceEpoch() - m_startTime));
    if (m_in.lpt && !m_form.removal.enterPrompt.isEmpty())
        Add(m_form.removal.enterPrompt);
    m_takeStartTime = true;
    // The day's counts as they stand now, whichever page counted the printer before this one.
    theDayLog.CountPrinter(result == kOk, true);
}

CAutomationRun::Pass CAutomationRun::WaitForRemoval(int result)
{
    const bool usb = m_in.usb, net = m_in.net, com = m_in.com, lpt = m_in.lpt;
    if (m_form.removal.delayEdit != 0) {
        // Read when the pause begins: whole seconds, none for a text without a positive number.
        const int seconds = Decimal(m_page.AutomationText(m_form.removal.delayEdit));
        if (seconds > 0)
            platform::Clock::SleepMs(static_cast<int64_t>(seconds) * 1000);
    } else {
        platform::Clock::SleepMs(m_form.removal.waitMs);
    }
    DebugTrace("*****step 5 WaitPowerOff *****\r\n");

    // Step 5: after a pass the printer is removed; after a failure it is there again.
    for (;;) {
        if (Stopped())
            return Pass::End;
        platform::Clock::SleepMs(m_form.removal.pollMs);
        if (Stopped())
            return Pass::End;
        const bool present = AutoDetectPorts(usb, net, com, lpt);
        if ((result == kOk && !present) || (result != kOk && present) || (lpt && m_page.EnterPressed() == 1))
            break;
    }
    StartNewPrinter();
    return Pass::Next;
}

void CAutomationRun::StartNewPrinter()
{
    m_page.ClearAutomationList();
    Add(kStartLine);
    Add(kNewPrinter);
    Progress(10);
    m_page.SelectLastAutomationLine();
    m_strMissingKinds.clear();
    m_settingsPending = true;
    m_testsArmed = false;
    m_downloadPending = true;
    m_downloadArmed = false;
}

bool CAutomationRun::AutoDetectPorts(bool usb, bool net, bool com, bool lpt)
{
    m_nComCount = 0;
    m_nLptCount = 0;
    m_nNetCount = 0;
    m_usbPaths.clear();
    m_comNames.clear();

    QStringList list;
    m_port.ListAllPort(list, true, com, lpt, usb, net, 1);
    for (const QString& entry : list) {
        if (entry.indexOf(QLatin1String("usb"), 1) > 0 && entry.size() > 6)
            m_usbPaths[0] = entry;
        if (entry.startsWith(QLatin1String("COM")))
            m_comNames[m_nComCount++] = entry;
        if (entry.startsWith(QLatin1String("LPT")))
            ++m_nLptCount;
        // Without a network port the entry is never taken up: no connection is attempted.
        if (entry.startsWith(QLatin1String("NET")) && m_form.detection.networkPort) {
            // The probe's connection stays open: it is the port the steps then use.
            m_strPortName = m_in.ip;
            if (m_port.OpenNetPort(m_page.AutomationOwner(), m_strPortName, kTcpPort))
                ++m_nNetCount;
        }
    }

    const QString previous = m_strMissingKinds;
    m_strMissingKinds.clear();
    if (usb && m_usbPaths.empty() && m_in.usb)
        m_strMissingKinds += QStringLiteral("USB口  ");
    if (com && m_comNames.empty() && m_in.com)
        m_strMissingKinds += QStringLiteral("COM口  ");
    if (lpt && m_nLptCount == 0 && m_in.lpt)
        m_strMissingKinds += QStringLiteral("LPT口  ");
    if (net && m_nNetCount == 0 && m_in.net)
        m_strMissingKinds += QStringLiteral("NET口  ");
    if (m_strMissingKinds.isEmpty())
        return true;
    if (m_strMissingKinds != previous) {
        Add(QStringLiteral("未检测到:"));
        Add(m_strMissingKinds);
    }
    return false;
}

int CAutomationRun::PortKindToOpen(bool usb, bool net, bool com, bool lpt)
{
    return net ? PORT_NET : usb ? PORT_USB : com ? PORT_COM : lpt ? PORT_LPT : PORT_NONE;
}

bool CAutomationRun::AutoOpenPort(bool usb, bool net, bool com, bool lpt)
{
    QObject* owner = m_page.AutomationOwner();
    switch (PortKindToOpen(usb, net, com, lpt)) {
    case PORT_NET:
        m_strPortName = QStringLiteral("NET");
        return true;
    case PORT_USB:
        m_strPortName = m_usbPaths[0];
        return m_port.OpenUsbPort(owner, m_strPortName, false);
    case PORT_COM: {
        m_strPortName = m_comNames[0];
        // Read at every open: the operator may change them during a run, for the next printer.
        const IAutomationPage::PcSerial pc = m_page.ReadAutomationPcSerial();
        const bool open = m_port.OpenComPort(owner, Decimal(m_strPortName.mid(3)),
                                             static_cast<uint32_t>(Decimal(pc.baud)), pc.parity,
                                             Decimal(pc.dataBits), pc.flow);
        if (!m_form.detection.comOpenLogLine.isEmpty())
            theDayLog.WriteLog(m_form.detection.comOpenLogLine.arg(m_strPortName).arg(open ? 1 : 0));
        return open;
    }
    case PORT_LPT:
        m_strPortName = QStringLiteral("LPT1");
        return m_port.OpenLptPort(owner, m_strPortName, false);
    default:
        m_strPortName = platform::LoadStringId(sid::OpenPortFailed);
        return false;
    }
}

bool CAutomationRun::PaperOut()
{
    m_port.SendData(kPaperStatusRequest, m_form.detection.paperCheckReplyType, 0, &m_strMessage, 0, 1, 0);
    const bool oneByte = m_port.m_bytesRead == 1 && !m_port.m_recvBuf.isEmpty();
    if (!oneByte)
        return m_form.detection.paperOutUnlessOneByte;
    return m_port.m_recvBuf.at(0) == kPaperOut;
}

int CAutomationRun::SetCommands()
{
    m_batchFate = BatchFate::NotWritten;
    if (!m_form.settings.logLine.isEmpty())
        theDayLog.WriteLog(m_form.settings.logLine);
    if (m_form.settings.detectFirst) {
        const IAutomationPage::Inputs now = m_page.ReadAutomationInputs();
        if (!AutoDetectPorts(now.usb, now.net, now.com, now.lpt))
            return kSetOpenFailed;
    }
    if (!AutoOpenPort(m_in.usb, m_in.net, m_in.com, m_in.lpt))
        return kSetOpenFailed;
    if (m_in.net && m_form.settings.netParams) {
        m_strPortName = m_page.GetNetParams();
        m_strPortName = m_page.SetNetParams();
    }
    if (!m_form.settings.leadBanner.isEmpty())
        WriteOnly(m_form.settings.leadBanner, &m_strPortName);
    if (!m_preparedBatch) {
        // The page could not build its batch: nothing is sent.
        m_port.ClosePort();
        return kSetFailed;
    }
    bool sent = false;
    {
        // The batch's pause still ends at once on the run's stop, with nothing written. Once the
        // write may begin, the step runs to its verdict: the write, the delay and the reply window
        // end early only when the page goes away.
        const platform::ScopedRunStop toTheVerdict(m_abandon);
        sent = m_port.SendSettingBatch(*m_preparedBatch, &m_stop, &m_strMessage, true);
    }
    switch (m_port.LastSendFate()) {
    case CommonUtils::SendFate::NotWritten: m_batchFate = BatchFate::NotWritten; break;
    case CommonUtils::SendFate::Refused: m_batchFate = BatchFate::Refused; break;
    default: m_batchFate = BatchFate::Reached; break;
    }
    m_preparedBatch.reset();
    if (!sent) {
        // A printer that refused its batch may lack the test bitmap that the form's test prints.
        if (!m_form.settings.rejectedBatchBitmap.isEmpty() && !Stopped())
            DownloadTestBitmap();
        m_port.ClosePort();
        return kSetFailed;
    }
    if (m_in.lpt)
        platform::Clock::SleepMs(m_form.settings.lptPauseMs);
    platform::Clock::SleepMs(m_form.settings.acceptedMs);
    if (!m_form.settings.banner.isEmpty())
        WriteOnly(m_form.settings.banner, &m_strPortName);
    m_port.ClosePort();
    return kOk;
}

void CAutomationRun::DownloadTestBitmap()
{
    if (!platform::Clock::SleepMs(1000))
        return;
    // Checked (a refusal shown in the page's box) and built whole before anything is written.
    QByteArray download;
    if (m_page.PrepareBitmapDownload(m_form.settings.rejectedBatchBitmap, 0, download, true))
        m_port.SendSettingBatch(download, &m_strMessage, false);
    platform::Clock::SleepMs(2000);
}

int CAutomationRun::PrintTests(bool usb, bool net, bool com, bool lpt)
{
    Add(QStringLiteral("开始自动化项......"));
    // The first kind (the counts, the counter reset, the self-test) is the one tested last.
    const int first = lpt ? PORT_LPT : com ? PORT_COM : usb ? PORT_USB : PORT_NET;
    struct KindTest {
        bool ticked;
        int portType;
        int failure;
        int progressAfter;
    };
    const KindTest tests[] = {
        {net, PORT_NET, kNetFailed, 60},
        {usb, PORT_USB, kUsbFailed, 70},
        {com, PORT_COM, kComFailed, 80},
        {lpt, PORT_LPT, kLptFailed, 90},
    };
    for (const KindTest& t : tests) {
        if (t.ticked) {
            const char* name = KindName(t.failure);
            DebugTrace("*****PrintTests  %s*****\r\n", name);
            Add(QStringLiteral("                开始%1口调试").arg(QLatin1String(name)));
            const bool isUsb = t.portType == PORT_USB, isNet = t.portType == PORT_NET,
                       isCom = t.portType == PORT_COM, isLpt = t.portType == PORT_LPT, isFirst = first == t.portType;
            const bool passed = m_form.tests.portTest
                ? m_form.tests.portTest(*this, isUsb, isNet, isCom, isLpt, isFirst)
                : AutoPrintTestOnPort(isUsb, isNet, isCom, isLpt, isFirst);
            if (!passed)
                return t.failure;
        }
        Progress(t.progressAfter);
    }
    return kOk;
}

bool CAutomationRun::AutoPrintTestOnPort(bool usb, bool net, bool com, bool lpt, bool first)
{
    const AutomationForm::Tests& form = m_form.tests;
    const int widthType = TestWidthType();
    if (!AutoDetectPorts(usb, net, com, lpt) || !AutoOpenPort(usb, net, com, lpt))
        return false;
    const char* kind = usb ? "USB" : net ? "NET" : com ? "COM" : "LPT";
    const QString& ownBanner = usb ? form.kindBanners.usb
        : net                      ? form.kindBanners.net
        : com                      ? form.kindBanners.com
                                   : form.kindBanners.lpt;
    bool result = WriteOnly(ownBanner.isEmpty() ? form.kindBanner.arg(QLatin1String(kind)) : ownBanner,
                            &m_strPortName);
    const int count = Decimal(m_in.count);
    if (m_in.printTest) {
        Add(QStringLiteral("打印测试"));
        MarkTestStage("PrintAdvanceTest");
        m_port.PrintWidthTest(widthType, form.glyphLines, form.letterLines);
        if (form.pageTestBitmap)
            m_page.PrintTestBitmap();
        if (!form.logoCommand.isEmpty()) {
            MarkTestStage("DownloadAndPrint");
            m_port.SendData(form.logoCommand, REPLY_WRITE_ONLY, 0, &m_strPortName, 0, 0, 0);
        }
        if (!form.pagesPacket.isEmpty()) {
            MarkTestStage("PrintTestWithoutPrompt");
            m_port.SendData(form.pagesPacket, REPLY_WRITE_ONLY, 0, &m_strPortName, 0, 0, 0);
        } else if (form.testPages) {
            m_port.PrintTestPages(form.pageCut, form.pageFeedTail, form.pageDrawerKick, first ? count : 1);
            platform::Clock::SleepMs(first && form.afterPagesPerPageMs > 0
                                         ? static_cast<int64_t>(count) * form.afterPagesPerPageMs
                                         : form.afterPagesMs);
        }
        if (form.processIdCheck && !lpt && m_port.m_portType != PORT_NET) {
            MarkTestStage("查询打印任务完成");
            if (!ProcessIdCheck())
                return false; // the next open closes the port
        }
        MarkTestStage("PrintTestSuccess");
        // The last write of the test is its result: the cut, or the banner where no cut follows.
        result = WriteOnly(form.successBanner, &m_strPortName);
        if (form.cutAfterSuccess)
            result = m_port.SendData(kCut, REPLY_WRITE_ONLY, 0, &m_strPortName, 0, 0, 0);
        platform::Clock::SleepMs(form.afterSuccessMs);
    }
    if (first) {
        ClearWalkPaperAndCutterNum();
        PrintTestSelf();
        platform::Clock::SleepMs(static_cast<int64_t>(count) * form.perPageMs + form.firstKindPauseMs);
    }
    if (usb)
        platform::Clock::SleepMs(form.usbCloseWaitMs);
    m_port.ClosePort();
    platform::Clock::SleepMs(form.afterPortTestMs);
    return result;
}

int CAutomationRun::TestWidthType()
{
    const AutomationForm::Tests& form = m_form.tests;
    if (form.widthCombo == 0)
        return form.widthType;
    const int index = m_page.AutomationIndex(form.widthCombo);
    return index >= 0 && index < static_cast<int>(form.widthTypeByIndex.size())
        ? form.widthTypeByIndex[static_cast<size_t>(index)]
        : form.widthType;
}

void CAutomationRun::MarkTestStage(const char* stage)
{
    if (!m_form.tests.stageMarker.isEmpty())
        theDayLog.WriteLog(m_form.tests.stageMarker + QString::fromUtf8(stage));
}

bool CAutomationRun::ProcessIdCheck()
{
    // A printer that does not answer passes: the request only paces the test.
    m_port.SendData(kProcessIdRequest, REPLY_LONG_WRITE, 0, &m_strMessage, 0, 1, 0);
    return !(m_port.m_bytesRead == 7 && m_port.m_recvBuf.left(7) != kProcessIdAnswer);
}

bool CAutomationRun::ClearWalkPaperAndCutterNum()
{
    if (!m_in.clearCounters)
        return false;
    Add(m_form.tests.clearCountersLine);
    SettingBatch batch(SettingBatch::kSettingCapacity);
    if (m_form.tests.clearFeedCounterOnly)
        batch.AddResetFeedCounter();
    else
        batch.AddResetMaintenanceCounters();
    return m_port.SendSettingBatch(batch.bytes(), &m_strMessage, true);
}

void CAutomationRun::PrintTestSelf()
{
    if (!m_in.selfTest)
        return;
    Add(QStringLiteral("打印自检页"));
    m_port.PrintSelfTest();
    const AutomationForm::Tests& form = m_form.tests;
    if (!form.afterSelfTest.isEmpty())
        m_port.SendData(form.afterSelfTest, REPLY_LONG_WRITE, 0, &m_strMessage, 0, 1, 0);
    if (form.afterSelfTestMs > 0)
        platform::Clock::SleepMs(form.afterSelfTestMs);
}

} // namespace automation
