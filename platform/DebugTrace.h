#pragma once
#include <QLoggingCategory>

// Developer traces: category "kestrix.trace", off unless enabled with QT_LOGGING_RULES="kestrix.trace=true".
Q_DECLARE_LOGGING_CATEGORY(lcKestrixTrace)

// printf-style trace. FALSE for a null format or a text that never fitted the largest buffer
// (it is then traced cut to that buffer); TRUE when the whole text was traced.
bool DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The empty handler for commands and notifications that are consumed without any action.
void DoNothing();
