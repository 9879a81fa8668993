// The two process-wide objects, defined in one translation unit so that the day log is built
// before the application object and destroyed after it.
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"

CDayLog theDayLog;
CKestrixApp theApp;
