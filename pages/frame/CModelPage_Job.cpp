// The page's job thread: one page operation at a time off the GUI thread, without the wait box.
#include "pages/frame/CModelPage.h"

#include "platform/GuiThread.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <system_error>
#include <utility>

bool CModelPage::StartJob(PageJob job)
{
    if (m_bJobRunning.load())
        return false;
    if (m_jobThread.joinable())
        m_jobThread.join(); // the last job has passed its end
    m_jobStop = std::make_unique<platform::RunStop>();
    m_jobPort = job.port ? job.port : (job.leavesPortFree ? nullptr : &m_port);
    m_bJobHoldsPort = !job.leavesPortFree;
    m_jobRefusal = job.refusal;
    m_bJobRunning = true;
    try {
        m_jobThread = std::thread([this, stop = m_jobStop.get(), job = std::move(job)] {
            {
                // Every sleep, event wait and port wait of the job ends once the job is stopped.
                const platform::ScopedRunStop stopWith(*stop);
                job.run();
            }
            const auto end = [this] {
                {
                    std::lock_guard<std::mutex> lock(m_jobEndLock);
                    m_bJobHoldsPort = false;
                    m_bJobRunning = false;
                }
                m_jobEnd.notify_all();
            };
            // Ended on the GUI thread, so that what `finished` enables can start the next job at
            // once; while the page is going the thread ends it itself.
            const bool ended = RunForJob([&] {
                end();
                if (job.finished)
                    job.finished();
            });
            if (!ended)
                end();
        });
    } catch (const std::system_error&) {
        m_bJobHoldsPort = false;
        m_bJobRunning = false;
        return false;
    }
    return true;
}

void CModelPage::StopJob()
{
    if (!m_jobThread.joinable())
        return;
    m_bJobClosing = true;
    if (m_jobStop)
        m_jobStop->Request();
    // A write the printer has stopped taking is not cut by the stop alone: release it.
    if (m_bJobRunning.load() && m_jobPort)
        m_jobPort->AbortPendingIo();
    // The job may be waiting for a call on this (the GUI) thread: run those calls, which now do
    // nothing, until the job has ended.
    RunGuiCallsWhile(m_bJobRunning, m_jobEndLock, m_jobEnd);
    m_jobThread.join();
    m_bJobClosing = false;
}

void CModelPage::RunGuiCallsWhile(const std::atomic<bool>& running, std::mutex& lock, std::condition_variable& ended)
{
    while (running.load()) {
        if (platform::IsGuiThread())
            QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        std::unique_lock<std::mutex> hold(lock);
        ended.wait_for(hold, std::chrono::milliseconds(2), [&running] { return !running.load(); });
    }
}

bool CModelPage::RunForJob(const std::function<void()>& fn)
{
    bool ran = false;
    platform::RunOnGuiThread([this, &fn, &ran] {
        if (m_bJobClosing.load())
            return;
        fn();
        ran = true;
    });
    return ran;
}

bool CModelPage::JobOpenSelectedPort()
{
    bool opened = false;
    RunForJob([this, &opened] {
        m_bJobOpening = true;
        opened = OpenSelectedPort();
        m_bJobOpening = false;
    });
    return opened;
}

bool CModelPage::RefusedWhileJobHoldsPort()
{
    if (!m_bJobHoldsPort.load() || m_bJobOpening)
        return false;
    ShowPageMessage(m_jobRefusal.isEmpty() ? platform::LoadStringId(sid::AutomationRunning) : m_jobRefusal);
    return true;
}
