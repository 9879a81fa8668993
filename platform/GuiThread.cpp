/*
 * Moves work onto the thread of the QCoreApplication. RunOnGuiThread queues a lambda and blocks on
 * its Call record until the lambda finishes. g_pending lists the Calls still being waited on so
 * that ShutdownGuiCalls can wake their waiters. After shutdown, a waiter whose lambda has not
 * started gives up and marks the Call abandoned, so the lambda does nothing if it runs later.
 */
#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace platform {
namespace {

struct Call {
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    bool abandoned = false;
};

std::atomic<bool> g_shutdown{false};
std::mutex g_pendingMutex;
std::set<std::shared_ptr<Call>> g_pending;

void HookAboutToQuit()
{
    static std::once_flag once;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    std::call_once(once, [app] {
        // Connected directly and only once, so shutdown begins as soon as aboutToQuit is emitted.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { ShutdownGuiCalls(); }, Qt::DirectConnection);
    });
}

} // namespace

bool IsGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object every thread counts as the GUI thread, so work runs inline.
    return !app || QThread::currentThread() == app->thread();
}

bool RunOnGuiThread(const std::function<void()>& fn)
{
    if (g_shutdown.load())
        return false;
    if (IsGuiThread()) {
        fn();
        return true;
    }
    HookAboutToQuit();
    auto call = std::make_shared<Call>();
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        g_pending.insert(call);
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call, fn] {
            {
                std::lock_guard<std::mutex> lock(call->mutex);
                if (call->abandoned)
                    return;
                call->started = true;
            }
            fn();
            {
                std::lock_guard<std::mutex> lock(call->mutex);
                call->finished = true;
            }
            call->done.notify_all();
        },
        Qt::QueuedConnection);

    bool ran = false;
    {
        std::unique_lock<std::mutex> lock(call->mutex);
        // Once started, fn runs to its end on the GUI thread: it may use our stack, so wait for it.
        call->done.wait(lock, [&] { return call->finished || (g_shutdown.load() && !call->started); });
        ran = call->finished;
        if (!ran)
            call->abandoned = true;
    }
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    g_pending.erase(call);
    return ran;
}

void PostToGuiThread(std::function<void()> fn)
{
    if (g_shutdown.load())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application, fn runs inline on the caller's thread.
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        app, [fn = std::move(fn)] {
            // Checked again on delivery, so work queued before shutdown is also dropped.
            if (!g_shutdown.load())
                fn();
        },
        Qt::QueuedConnection);
}

void ShutdownGuiCalls()
{
    g_shutdown.store(true);
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    // Taking and releasing each Call's lock before notifying means a waiter between its predicate
    // check and its wait cannot miss the wake-up.
    for (const auto& call : g_pending) {
        { std::lock_guard<std::mutex> callLock(call->mutex); }
        call->done.notify_all();
    }
}

bool GuiCallsShutDown()
{
    return g_shutdown.load();
}

void ResumeGuiCalls()
{
    g_shutdown.store(false);
}

} // namespace platform
