#include "core/CKestrixApp.h"

CKestrixApp::CKestrixApp() = default;
