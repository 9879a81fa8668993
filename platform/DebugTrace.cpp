/*
 * Formats a printf-style text into a heap buffer that doubles until the text fits, then writes it
 * to the trace logging category.
 */
#include "platform/DebugTrace.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

// Warning is the default level, so these debug messages appear only when logging rules enable the
// category.
Q_LOGGING_CATEGORY(lcKestrixTrace, "kestrix.trace", QtWarningMsg)

bool DebugTrace(const char* format, ...)
{
    if (!format)
        return false;
    // 1024 characters first, doubled up to ten sizes (524288).
    size_t size = 1024;
    std::unique_ptr<char[]> buffer;
    bool fitted = false;
    for (int attempt = 0; attempt < 10; ++attempt, size *= 2) {
        buffer.reset(new (std::nothrow) char[size + 1]);
        if (!buffer)
            return false;
        va_list args;
        // The argument list is restarted on each attempt because vsnprintf uses it up.
        va_start(args, format);
        const int n = std::vsnprintf(buffer.get(), size + 1, format, args);
        va_end(args);
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) <= size) {
            fitted = true;
            break;
        }
        // Text longer than 524288 characters is logged cut to that length, and the call returns
        // false.
        if (attempt == 9)
            break;
    }
    qCDebug(lcKestrixTrace, "%s", buffer.get());
    return fitted;
}

void DoNothing() {}
