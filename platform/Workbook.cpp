#include "platform/Workbook.h"

#include <QFile>

#include <freexl.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace platform {
namespace {

// The reader takes some damaged files down with it (a record length that points into the middle of
// another record can make freexl_open read through a wild pointer). A file is therefore opened
// once in a child process first, and only a file the child could open is opened here: a damaged
// workbook is refused, never the end of the program. The child runs the reader alone (glibc keeps
// malloc and stdio usable after fork) and leaves with _exit, so nothing of the program runs twice.
int TryOpenInChild(const QByteArray& path)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return FREEXL_INSUFFICIENT_MEMORY;
    if (pid == 0) {
        const void* handle = nullptr;
        const int result = freexl_open(path.constData(), &handle);
        ::_exit(result <= 0 && result > -128 ? -result : 127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return FREEXL_CRAFTED_FILE;
    }
    if (!WIFEXITED(status))
        return FREEXL_CRAFTED_FILE; // the reader crashed on it
    return -WEXITSTATUS(status);
}

} // namespace

Workbook::~Workbook()
{
    Close();
}

Workbook::Workbook(Workbook&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_lastError(other.m_lastError)
{
}

Workbook& Workbook::operator=(Workbook&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_lastError = other.m_lastError;
    }
    return *this;
}

bool Workbook::Open(const QString& path)
{
    Close();
    const QByteArray local = QFile::encodeName(path);
    m_lastError = TryOpenInChild(local);
    if (m_lastError != FREEXL_OK)
        return false;
    const void* handle = nullptr;
    m_lastError = freexl_open(local.constData(), &handle);
    if (m_lastError != FREEXL_OK) {
        // A failed open may still have allocated its handle.
        if (handle)
            freexl_close(handle);
        return false;
    }
    m_handle = handle;
    return true;
}

void Workbook::Close()
{
    if (m_handle)
        freexl_close(std::exchange(m_handle, nullptr));
}

} // namespace platform
