#include "platform/Workbook.h"

#include <QFile>

#include <freexl.h>

#include <utility>

namespace platform {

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
    const void* handle = nullptr;
    m_lastError = freexl_open(QFile::encodeName(path).constData(), &handle);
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
