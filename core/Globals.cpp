// The process-wide objects, defined in one translation unit so that the day log is built
// before the application object and destroyed after it.
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "core/IMainWindowServices.h"

CDayLog theDayLog;
CKestrixApp theApp;
std::atomic<int> g_nBoardVersion{1};
