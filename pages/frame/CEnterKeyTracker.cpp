#include "pages/frame/CEnterKeyTracker.h"

#include "pages/frame/CModelPage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

void CEnterKeyTracker::Install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    static QPointer<CEnterKeyTracker> tracker;
    if (!tracker)
        tracker = new CEnterKeyTracker(app);
    app->removeEventFilter(tracker);
    app->installEventFilter(tracker);
}

bool CEnterKeyTracker::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
        return false;
    // The page whose window holds the receiver; a message box is a window of its own.
    CModelPage* page = nullptr;
    for (auto* w = qobject_cast<QWidget*>(watched); w && !page; w = w->isWindow() ? nullptr : w->parentWidget())
        page = qobject_cast<CModelPage*>(w);
    if (!page)
        return false;
    if (press) {
        page->OnEnterKeyPress();
        return false;
    }
    // The release is handled once and goes no further: a key event that its receiver leaves
    // unaccepted travels on to the parents, and each of them would pass through here again.
    page->OnEnterKeyRelease();
    return true;
}
