/*
 * Hands every event the application sees to CKestrixApp::PreTranslateMessage, which consumes it
 * when it returns true.
 */
#include "app/CAppKeyFilter.h"

#include "core/CKestrixApp.h"

bool CAppKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    return theApp.PreTranslateMessage(watched, event);
}
