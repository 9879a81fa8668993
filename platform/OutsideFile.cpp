/*
 * Reads files that come from outside the program through parsers::ReadFileBytes, with a byte limit
 * for each kind of file. It turns the reader's NotRegular and TooLarge results into texts for the
 * operator.
 */
#include "platform/OutsideFile.h"

#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QFile>

#include <string>

namespace platform {

namespace {
constexpr size_t kMiB = 1024 * 1024;
}

QString OutsideFileRefusal(const QString& shownName, parsers::FileBytesResult result, size_t limit)
{
    switch (result) {
    case parsers::FileBytesResult::NotRegular:
        return LoadStringId(sid::FileNotRegular).arg(shownName);
    case parsers::FileBytesResult::TooLarge:
        // The limit is shown in whole MiB with integer division: 16 MiB shows as 16, and a limit
        // just under 3 MiB shows as 2.
        return LoadStringId(sid::FileTooLarge).arg(shownName).arg(limit / kMiB);
    default:
        // Ok, missing and unreadable results give no text, so the caller's own message applies.
        return {};
    }
}

QString OutsideFileRefusal(const QString& shownName, parsers::FileBytesResult result, OutsideFile kind)
{
    return OutsideFileRefusal(shownName, result, OutsideFileLimit(kind));
}

std::optional<QByteArray> ReadOutsideFile(const QString& localPath, OutsideFile kind, QString* why,
                                          parsers::FileBytesResult* result)
{
    if (why)
        why->clear();
    std::string bytes;
    const size_t limit = OutsideFileLimit(kind);
    // encodeName turns the path into the local 8-bit file-system encoding that the byte reader
    // takes.
    const parsers::FileBytesResult read = parsers::ReadFileBytes(QFile::encodeName(localPath).constData(), limit, bytes);
    if (result)
        *result = read;
    if (read != parsers::FileBytesResult::Ok) {
        // The refusal names the path exactly as the caller passed it.
        if (why)
            *why = OutsideFileRefusal(localPath, read, limit);
        return std::nullopt;
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace platform
