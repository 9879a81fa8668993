// The Set flow: checks and batch on the GUI thread, the worker that sends it behind the wait box.
#include "pages/frame/CModelPage.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/GuiThread.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "ui/CDialog_Wait.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace {
constexpr int kJobSettings = 1;
} // namespace

void CModelPage::OnSetSettings()
{
    SendSettingsFromControls(true);
}

void CModelPage::SendSettingsFromControls(bool needChoice)
{
    // The operator's Set runs behind the wait box and reports in a box, whatever the automation did.
    m_bAutomationJob = false;
    // The whole batch before the port: a batch that cannot be built opens and sends nothing.
    SettingBatch batch(SettingBatch::kSettingCapacity);
    PageState built;
    if (!BuildBatchFromControls(batch, m_strMessage, needChoice, nullptr, &built)) {
        ShowPageMessage(m_strMessage);
        return;
    }
    if (!OpenSelectedPort())
        return;
    m_jobBatch = std::move(batch);
    m_jobState = std::move(built);
    StartWorker(kJobSettings);
}

bool CModelPage::PrepareSettingBatch(SettingBatch& batch, QString& message)
{
    // The production loop always sets: a Set without choices is no refusal there.
    bool ok = false;
    platform::RunOnGuiThread([&] {
        EnsureCreated(); // the batch is read from the controls
        ok = BuildBatchFromControls(batch, message, false);
    });
    return ok;
}

IAutomationPage::Settings CModelPage::PrepareAutomationSettings(int portKind, SettingBatch& batch, QString& message)
{
    Settings result = Settings::BuildFailed;
    RunForAutomation([&] {
        EnsureCreated();
        // The controls as they stand, for the port the run opens: the combo's entry is not the
        // printer's port during a run.
        PageState s = TakeSnapshot();
        s.portKind = portKind;
        bool refused = false;
        if (BuildBatchFromState(s, batch, message, false, &refused)) {
            result = Settings::Ready;
        } else if (refused) {
            // As the page's Set shows it; the run goes on once the operator has closed the box.
            ShowPageMessage(message);
            result = Settings::Refused;
        }
    });
    return result;
}

bool CModelPage::BuildBatchFromControls(SettingBatch& batch, QString& message, bool needChoice, bool* refused,
                                        PageState* built)
{
    const PageState s = TakeSnapshot();
    if (built)
        *built = s;
    return BuildBatchFromState(s, batch, message, needChoice, refused);
}

bool CModelPage::BuildBatchFromState(const PageState& s, SettingBatch& batch, QString& message, bool needChoice,
                                     bool* refused)
{
    // The input checks: collected messages stop the Set only while the bypass flag is clear.
    const InputCheck check = ValidateSettingInputs(s);
    message = check.always + (theApp.m_bSkipValidation.load() ? QString() : check.collected);
    if (refused)
        *refused = !message.isEmpty();
    if (!message.isEmpty())
        return false;

    // Nothing to send: with Default Settings checked only when the operator undid every choice
    // that differed from the defaults; without it when nothing was chosen at all.
    if (needChoice) {
        const bool c = IsChecked(Ids().defaultSettings);
        const bool nothing = c ? (m_chosenCtrls.empty() && !m_changedCtrls.empty())
                               : (m_chosenCtrls.empty() && m_changedCtrls.empty());
        if (nothing) {
            message = platform::LoadStringId(sid::NoSettingItems);
            return false;
        }
    }

    QString why;
    if (BuildSettings(s, batch, why))
        return true;
    message = !why.isEmpty() ? why : batch.failureText();
    if (message.isEmpty())
        message = platform::LoadStringId(sid::SetFailed);
    return false;
}

void CModelPage::StartWorker(int kind)
{
    m_nJobKind = kind;
    if (m_bAutomationJob.load()) {
        // The automation's loop waits for m_hAutomationJobDone: no wait box, and the worker reports.
        JoinWorker();
        m_pWaitDlg = nullptr;
        m_worker = std::thread(&CModelPage::WorkerThreadProc, this);
        return;
    }
    RunBehindWaitBox(&CModelPage::WorkerThreadProc);
}

void CModelPage::RunBehindWaitBox(int (*threadProc)(CModelPage*))
{
    JoinWorker();
    m_bSettingsJobOk = false; // set by a settings job that succeeds
    m_worker = std::thread(threadProc, this);

    // The worker's timer 2 ends this box; the queued call that sets it can only run inside the
    // box's modal loop, after m_pWaitDlg is set. The page may be destroyed inside that loop: its
    // destructor stops the worker and ends the box, and nothing of the page is touched after.
    const QPointer<CModelPage> alive(this);
    {
        CDialog_Wait wait(nullptr);
        m_pWaitDlg = &wait;
        wait.exec();
        if (!alive) {
            theApp.m_bBusy = 0;
            return;
        }
        m_pWaitDlg = nullptr;
    }
    // The worker has closed the port and only waits its 100 ms before it ends.
    JoinWorker();
    if (m_nJobKind == kJobSettings && m_bSettingsJobOk)
        AfterSettingsAccepted();
    ReportJobResult();
}

bool CModelPage::RunTaskBehindWaitBox(std::function<void()> task)
{
    JoinWorker();
    const QPointer<CModelPage> alive(this);
    {
        CDialog_Wait wait(nullptr);
        m_pWaitDlg = &wait;
        // The end of the task closes the box from the worker through a queued call, which runs in the
        // box's modal loop; a page destroyed inside that loop ends the box and joins the worker itself.
        m_worker = std::thread([task = std::move(task), &wait] {
            task();
            QMetaObject::invokeMethod(&wait, &CDialog_Wait::reject, Qt::QueuedConnection);
        });
        wait.exec();
        if (!alive)
            return false;
        m_pWaitDlg = nullptr;
    }
    JoinWorker();
    return true;
}

int CModelPage::WorkerThreadProc(CModelPage* page)
{
    // The mode the job was started in, whatever the flag becomes meanwhile.
    const bool automation = page->m_bAutomationJob.load();
    page->SettingsWorker();
    if (automation)
        page->ReportAutomationJobResult();
    return 0;
}

void CModelPage::BeginWorkerJob(bool progressTimers, int progressTimer)
{
    // Widgets and timers belong to the GUI thread: the worker asks for them with queued calls,
    // which are dropped if the page is gone.
    if (progressTimers) {
        QMetaObject::invokeMethod(
            this,
            [this, progressTimer] {
                SetTimer(kTimerFirstTick, 0);
                SetTimer(progressTimer, kProgressPeriodMs);
            },
            Qt::QueuedConnection);
    }
    theApp.m_bBusy = 1;
}

void CModelPage::EndWorkerJob(int progressTimer)
{
    m_port.ClosePort();
    QMetaObject::invokeMethod(
        this,
        [this, progressTimer] {
            KillTimer(progressTimer);
            SetTimer(kTimerCloseWait, 0);
        },
        Qt::QueuedConnection);
    platform::Clock::SleepMs(kResultDelayMs);
}

void CModelPage::SettingsWorker()
{
    // The page's destruction ends every wait of the job (the batch's pause, the reply window).
    const platform::ScopedRunStop stopWith(m_workerStop);
    BeginWorkerJob(m_table.waitBoxProgress);
    m_strMessage.clear();

    QString reply;
    if (m_nJobKind == kJobSettings) {
        m_bSettingsJobOk = false;
        const bool ok = SettingsPrelude(m_jobState) && m_port.SendSettingBatch(m_jobBatch, &m_workerStop, &reply, true);
        m_bSettingsJobOk = ok;
        m_strMessage = platform::LoadStringId(ok ? sid::SetCompleted : sid::SetFailed);
    } else {
        const bool ok = m_port.SendSettingBatch(m_jobBatch, &m_workerStop, &reply, false);
        m_strMessage = platform::LoadStringId(ok ? sid::BitmapDownloadSuccess : sid::BitmapDownloadFailed);
    }
    m_jobBatch = SettingBatch(0);
    EndWorkerJob();
}

bool CModelPage::SettingsPrelude(const PageState&)
{
    return true;
}

void CModelPage::AfterSettingsAccepted()
{
}

void CModelPage::ReportJobResult()
{
    // Shown after the wait box has closed; the busy flag stays set until it is dismissed.
    if (!m_strMessage.isEmpty())
        ShowPageMessage(m_strMessage);
    theApp.m_bBusy = 0;
}

void CModelPage::ReportAutomationJobResult()
{
    // The line is in the list and the busy flag clear before the automation's loop goes on.
    if (!m_strMessage.isEmpty())
        AddAutomationLine(m_strMessage, false);
    theApp.m_bBusy = 0;
    if (m_hAutomationJobDone)
        m_hAutomationJobDone->Set();
}

void CModelPage::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CModelPage::OnTimer(int id)
{
    switch (id) {
    case kTimerFirstTick:
        KillTimer(kTimerFirstTick);
        [[fallthrough]];
    case kTimerProgress:
        if (m_pWaitDlg)
            m_pWaitDlg->OnProgress(static_cast<quintptr>(m_nJobKind), 0);
        break;
    case kTimerCloseWait:
        KillTimer(kTimerCloseWait);
        if (m_pWaitDlg) {
            m_pWaitDlg->reject();
            m_pWaitDlg = nullptr;
        }
        break;
    default:
        break;
    }
}
