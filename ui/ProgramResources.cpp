#include "ui/ProgramResources.h"

#include "ui/CResourceFile.h"

#include <QFileInfo>

#include <optional>

namespace {

// False when the resource exists but cannot be loaded; `out` receives it when it was loaded and
// stays empty when there is none.
bool LoadResource(int id, const QString& module, std::optional<QByteArray>& out)
{
    CResourceFile file(module); // makes the program's resources available first
    if (!QFileInfo::exists(module + QString::number(id)))
        return true;
    if (!file.Open(id))
        return false;
    out = file.m_data;
    return true;
}

} // namespace

namespace ui {

bool LoadTxtResource(int id, QByteArray& text, const QString& module)
{
    std::optional<QByteArray> bytes;
    if (!LoadResource(id, module, bytes))
        return false;
    if (bytes) {
        // A text ends at its first zero byte.
        const qsizetype end = bytes->indexOf('\0');
        text = end < 0 ? *bytes : bytes->left(end);
    }
    return true;
}

bool LoadBinaryResource(int id, QByteArray& data, const QString& module)
{
    std::optional<QByteArray> bytes;
    if (!LoadResource(id, module, bytes))
        return false;
    if (bytes)
        data = *bytes;
    return true;
}

} // namespace ui
