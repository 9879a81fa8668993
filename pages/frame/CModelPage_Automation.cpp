// The automation panel: Start and Stop with the run the page owns, the panel's widgets (reset, lock
// and unlock, the parallel-port box) and the page operations the production loop calls from its
// own thread.
#include "pages/frame/CModelPage.h"

#include "automation/CAutomationRun.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "platform/GuiThread.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QCoreApplication>
#include <QEvent>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

void CModelPage::ResetAutomationPanel()
{
    const frame::FrameIds& ids = Ids();
    EnableControl(ids.autoStart, true);
    EnableControl(ids.autoStop, false);
    for (int id : ids.autoTickedKinds)
        SetCheck(id, true);
    SetCheck(ids.autoSettingsItem, true);
    for (int id : ids.autoItems)
        SetCheck(id, true);
    SetWindowText(ids.autoSuccessText, QStringLiteral("成功0台"));
    SetWindowText(ids.autoFailureText, QStringLiteral("失败0台"));
    if (QProgressBar* bar = ProgressCtrl(ids.autoProgress)) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    if (QListWidget* list = ListCtrl(ids.autoList))
        list->clear();
}

void CModelPage::OnCheckLptPort()
{
    // The parallel kind is always used alone.
    const frame::FrameIds& ids = Ids();
    const bool lpt = IsChecked(ids.autoLpt);
    for (int id : ids.autoKinds) {
        if (lpt)
            SetCheck(id, false);
        EnableControl(id, !lpt);
    }
}

void CModelPage::EnableAutomationUi(bool running)
{
    RunForAutomation([this, running] {
        EnsureCreated(); // the panel's controls, whether or not the page was shown
        const frame::FrameIds& ids = Ids();
        EnableControl(ids.autoStart, !running);
        EnableControl(ids.autoStop, running);
        const bool lpt = IsChecked(ids.autoLpt);
        for (int id : ids.autoKinds)
            EnableControl(id, !running && !lpt);
        EnableControl(ids.autoLpt, !running);
        for (int id : ids.autoItems)
            EnableControl(id, !running);
        EnableControl(ids.countEdit, !running);
        EnableControl(ids.targetIp, !running);
        EnableControl(ids.defaultSettings, !running);
        // The form is callable, so only a table that supplies one adds the locked controls of its
        // start section.
        if (m_table.automationForm) {
            for (int id : m_table.automationForm().start.lockedControls)
                EnableControl(id, !running);
        }
    });
}

void CModelPage::AddAutomationLine(const QString& line, bool onlyWhenNew)
{
    RunForAutomation([this, &line, onlyWhenNew] {
        EnsureCreated();
        QListWidget* list = ListCtrl(Ids().autoList);
        if (!list)
            return;
        // With onlyWhenNew, a line equal to the current last row is dropped: with rows "A","B",
        // adding "B" leaves two rows, while adding "A" makes a third.
        if (onlyWhenNew && list->count() > 0 && list->item(list->count() - 1)->text() == line)
            return;
        list->addItem(line);
    });
}

void CModelPage::ClearAutomationList()
{
    RunForAutomation([this] {
        EnsureCreated();
        if (QListWidget* list = ListCtrl(Ids().autoList))
            list->clear();
    });
}

// Nothing here clamps position; QProgressBar leaves its value unchanged when given one outside its
// range (0 to 100 after ResetAutomationPanel), so 150 leaves the bar where it was.
void CModelPage::SetAutomationProgress(int position)
{
    RunForAutomation([this, position] {
        EnsureCreated();
        if (QProgressBar* bar = ProgressCtrl(Ids().autoProgress))
            bar->setValue(position);
    });
}

void CModelPage::SelectLastAutomationLine()
{
    RunForAutomation([this] {
        EnsureCreated();
        if (QListWidget* list = ListCtrl(Ids().autoList); list && list->count() > 0)
            list->setCurrentRow(list->count() - 1);
    });
}

void CModelPage::ShowSuccessCount(int count)
{
    RunForAutomation([this, count] { SetWindowText(Ids().autoSuccessText, QStringLiteral("成功%1台").arg(count)); });
}

void CModelPage::ShowFailureCount(int count)
{
    RunForAutomation([this, count] { SetWindowText(Ids().autoFailureText, QStringLiteral("失败%1台").arg(count)); });
}

// The whole panel is read in one GUI-thread call, so the run gets a consistent snapshot; fields
// stay at their defaults when the call is skipped.
IAutomationPage::Inputs CModelPage::ReadAutomationInputs()
{
    Inputs in;
    RunForAutomation([this, &in] {
        EnsureCreated();
        const frame::FrameIds& ids = Ids();
        // The kinds and items are read by position: a table with only two kinds reports net as
        // unticked instead of reading past the end.
        const auto kind = [&](size_t i) { return i < ids.autoKinds.size() && IsChecked(ids.autoKinds[i]); };
        const auto item = [&](size_t i) { return i < ids.autoItems.size() && IsChecked(ids.autoItems[i]); };
        in.usb = kind(0);
        in.com = kind(1);
        in.net = kind(2);
        in.lpt = IsChecked(ids.autoLpt);
        in.printTest = item(0);
        in.clearCounters = item(1);
        in.selfTest = item(2);
        // The count comes from the member that UpdateData last filled, not from the edit.
        // OnStartAutomation calls UpdateData(true) before the run starts.
        in.count = m_strTestCount;
        if (const CIpAddressCtrl* ip = IpCtrl(ids.targetIp)) {
            in.ip = CommonUtils::GetIpAddressText(*ip);
            in.ipBlank = ip->IsBlank();
        }
    });
    return in;
}

IAutomationPage::PcSerial CModelPage::ReadAutomationPcSerial()
{
    PcSerial pc;
    RunForAutomation([this, &pc] {
        EnsureCreated();
        const frame::FrameIds& ids = Ids();
        if (const CPageCombo* baud = ComboCtrl(ids.pcBaud))
            pc.baud = baud->currentText();
        if (const CPageCombo* bits = ComboCtrl(ids.pcDataBits))
            pc.dataBits = bits->currentText();
        // IndexOf gives -1 when nothing is selected; it is sent as index 0.
        pc.parity = std::max(0, IndexOf(ids.pcParity));
        pc.flow = std::max(0, IndexOf(ids.pcFlow));
    });
    return pc;
}

bool CModelPage::PrepareBitmapDownload(const QString& path, int slot, QByteArray& batch, bool showBox)
{
    bool ok = false;
    RunForAutomation([&] {
        EnsureCreated();
        // The path is recorded even when the check fails, so CheckCurrentBitmap later checks the
        // same file.
        m_strBitmapPath = path;
        if (!CheckBitmapForDownload(path, showBox))
            return;
        QString why;
        ok = BuildBitmapDownload(path, slot, batch, why);
        if (!ok && showBox)
            ShowPageMessage(why);
    });
    return ok;
}

// These id-based queries return their preset value (false, false, an empty text, -1) while the
// page is closing, because RunForAutomation then skips the body.
bool CModelPage::IsAutomationChecked(int id)
{
    bool checked = false;
    RunForAutomation([&] { checked = IsChecked(id); });
    return checked;
}

bool CModelPage::IsAutomationEnabled(int id)
{
    bool enabled = false;
    RunForAutomation([&] {
        const QWidget* w = GetDlgItem(id);
        enabled = w && w->isEnabled();
    });
    return enabled;
}

QString CModelPage::AutomationText(int id)
{
    QString text;
    RunForAutomation([&] {
        if (const QLineEdit* edit = EditCtrl(id))
            text = edit->text();
    });
    return text;
}

int CModelPage::AutomationIndex(int id)
{
    int index = -1;
    RunForAutomation([&] { index = IndexOf(id); });
    return index;
}

bool CModelPage::CheckCurrentBitmap()
{
    bool ok = false;
    RunForAutomation([&] { ok = CheckBitmapForDownload(m_strBitmapPath, false); });
    return ok;
}

bool CModelPage::PrepareCurrentBitmapDownload(QByteArray& batch, QString& why)
{
    bool ok = false;
    RunForAutomation([&] {
        // The bitmap chosen for the slot selected at this moment, as the page's Download takes it.
        const int slot = IndexOf(Ids().bitmapSlot);
        // The slot is looked up exactly as IndexOf gives it and is clamped only for the build.
        // With no selection (-1) and no entry for -1, the last chosen path goes to slot 0.
        const auto it = m_bitmapPaths.find(slot);
        const QString path = it == m_bitmapPaths.end() ? m_strBitmapPath : it->second;
        ok = BuildBitmapDownload(path, std::max(0, slot), batch, why);
    });
    return ok;
}

void CModelPage::StartBitmapJob(const QByteArray& download, platform::Event* done)
{
    RunForAutomation([&] {
        // The event and the job flag are set before the worker starts.
        m_hAutomationJobDone = done;
        m_bAutomationJob = true;
        m_jobBatch = SettingBatch(static_cast<int>(download.size()));
        m_jobBatch.Raw(download);
        StartWorker(0);
    });
}

// This runs on the caller's thread, not the GUI thread. Any final message other than the success
// string, such as an error text, returns false and is passed back in text.
bool CModelPage::EndBitmapJob(QString& text)
{
    // The worker's own write time-out bounds this wait.
    JoinWorker();
    m_hAutomationJobDone = nullptr;
    text = m_strMessage;
    return m_strMessage == platform::LoadStringId(sid::BitmapDownloadSuccess);
}

// Every GUI access made for the run goes through here. Once m_bAutomationClosing is set, fn is
// skipped and each caller keeps its preset result.
bool CModelPage::RunForAutomation(const std::function<void()>& fn)
{
    return platform::RunOnGuiThread([this, &fn] {
        if (!m_bAutomationClosing.load())
            fn();
    });
}

void CModelPage::OnStartAutomation()
{
    // A second Start while a run is going returns here, so no second run thread is made.
    if (!m_table.automationForm || m_bAutomationRunning.load())
        return;
    // Assigning to a std::thread that is still joinable calls std::terminate, so a finished run's
    // thread must be joined before the new one is stored.
    if (m_pAutomationThread.joinable())
        m_pAutomationThread.join(); // the last run has passed its end sequence
    ClearAutomationList();
    AddAutomationLine(QStringLiteral("*********开始自动化调试********"), false);
    UpdateData(true);
    EnableAutomationUi(true);

    // Each run gets fresh stop and abandon objects. The old ones are only replaced after their
    // thread has been joined.
    m_hStopEvent = std::make_unique<platform::RunStop>();
    m_hAbandonEvent = std::make_unique<platform::RunStop>();
    // The flag is set before the thread exists, so RefusedDuringRun and a repeated Start see the
    // run at once. The thread clears it under m_runEndLock and then notifies m_runEnd, which wakes
    // StopAutomation's wait.
    m_bAutomationRunning = true;
    try {
        m_pAutomationThread = StartRunThread([this, stop = m_hStopEvent.get(), abandon = m_hAbandonEvent.get(),
                                              form = m_table.automationForm] {
            automation::CAutomationRun run(*this, form(), *stop, *abandon);
            run.StartAutomation();
            {
                std::lock_guard<std::mutex> lock(m_runEndLock);
                m_bAutomationRunning = false;
            }
            m_runEnd.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread: nothing else would give the panel back, nor what Start prepared for the run
        // (the serial numbers' workbook and the counter file's hold).
        m_bAutomationRunning = false;
        if (SerialNumbers* serials = AutomationSerialNumbers())
            serials->Close();
        // The end line mirrors the start line, so the list reads as a finished run.
        AddAutomationLine(QStringLiteral("********结束自动化调试********"), false);
        EnableAutomationUi(false);
    }
}

// std::thread's constructor throws std::system_error when no thread can be started;
// OnStartAutomation catches that.
std::thread CModelPage::StartRunThread(std::function<void()> body)
{
    return std::thread(std::move(body));
}

// This only requests the stop and does not wait. Before the first Start there is no stop object,
// so it does nothing.
void CModelPage::OnStopAutomation()
{
    if (m_hStopEvent)
        m_hStopEvent->Request();
}

void CModelPage::StopAutomation()
{
    // There is nothing to end when no run was started, or when the last one has already been
    // joined.
    if (!m_pAutomationThread.joinable())
        return;
    // The closing flag goes first, so that any GUI call the run makes from now on does nothing
    // instead of touching a page that is being torn down.
    m_bAutomationClosing = true;
    // The page going away cuts even the print tests short.
    if (m_hAbandonEvent)
        m_hAbandonEvent->Request();
    if (m_hStopEvent)
        m_hStopEvent->Request();
    // A Stop leaves a write under way whole; the page going away does not wait for it (up to its
    // time-out): the write on the run thread ends now, and the run closes its port as it ends.
    if (m_bAutomationRunning.load())
        m_port.AbortPendingIo();
    // The run may be waiting for a call on this (the GUI) thread: run those calls, which now do
    // nothing, until the run has ended.
    RunGuiCallsWhile(m_bAutomationRunning, m_runEndLock, m_runEnd);
    // This is reached only after m_bAutomationRunning has turned false, so the join waits only for
    // the thread's last lines.
    m_pAutomationThread.join();
    // The flag is cleared so that a later run's GUI calls take effect again.
    m_bAutomationClosing = false;
}

// Returns true, after showing the running message, when a page command must not act because a run
// holds the printer.
bool CModelPage::RefusedDuringRun()
{
    if (!m_bAutomationRunning.load())
        return false;
    ShowPageMessage(platform::LoadStringId(sid::AutomationRunning));
    return true;
}
