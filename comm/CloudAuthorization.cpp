#include "comm/CloudAuthorization.h"

#include "parsers/AuthCacheLines.h"
#include "parsers/FileBytes.h"
#include "platform/Gbk.h"
#include "platform/OutsideFile.h"
#include "platform/OutsideFileWrite.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Longer lines are never written; a reader never matches them.
constexpr size_t kMaxLineBytes = parsers::kAuthCacheMostLineBytes;
// Each output of the library has its own buffer of this size, zeroed before the call.
constexpr size_t kOutputBuffer = 1024;

constexpr int kKindWifi = 0;
constexpr int kKindBluetooth = 1;
constexpr int kModeBluetooth = 0;
constexpr int kModeWifi = 2;

using AuthPrinterFn = int (*)(int mode, const char* mac, char* deviceIdOut, char* ticketOut);

QMutex g_folderLock;
QString g_testFolder;

struct LibraryCloser {
    void operator()(void* handle) const { ::dlclose(handle); }
};
using LibraryPtr = std::unique_ptr<void, LibraryCloser>;

void SetMessage(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

QString IdentifierMessage()
{
    return platform::LoadStringId(sid::PrinterMacFormatError);
}

QString InvalidRecordMessage()
{
    return platform::LoadStringId(sid::AuthRecordInvalid);
}

QString WriteFailedMessage(const QString& cachePath)
{
    return platform::LoadStringId(sid::AuthRecordSaveFailed).arg(cachePath);
}

QByteArray LocalPath(const QString& cachePath)
{
    return QFile::encodeName(platform::MapWindowsPath(cachePath));
}

// A value that can stand as a field of a cache line: not empty, no separator, no line end or other
// control character, and a GBK form (the file is written as the printer tools read it).
std::optional<QByteArray> FieldBytes(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    for (const QChar c : value) {
        if (c == QLatin1Char('|') || c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return platform::ToGbk(value);
}

QString ProgramFolder()
{
    {
        QMutexLocker lock(&g_folderLock);
        if (!g_testFolder.isEmpty())
            return g_testFolder;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

} // namespace

void SetCloudbindFolderForTests(const QString& folder)
{
    QMutexLocker lock(&g_folderLock);
    g_testFolder = folder;
}

bool CheckPrinterIdentifier(const QString& printerId, QString* message)
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{2}(?:[-: ]?[0-9A-Fa-f]{2}){5}")));
    if (re.match(printerId).hasMatch())
        return true;
    SetMessage(message, IdentifierMessage());
    return false;
}

bool LookupAuthorization(const QString& cachePath, const QString& printerId, QString* deviceId, QString* ticket,
                         QString* message)
{
    if (!CheckPrinterIdentifier(printerId, message))
        return false;
    const QByteArray id = printerId.toLatin1(); // hexadecimal digits and separators only
    const QByteArray local = LocalPath(cachePath);
    // A missing cache file is created empty; a FIFO or a folder of that name is left as it is.
    if (!local.isEmpty()) {
        const int created = ::open(local.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        if (created >= 0)
            ::close(created);
    }

    // Line by line, every line by its real length (zero bytes included), in bounded memory.
    const std::string_view wanted(id.constData(), static_cast<size_t>(id.size()));
    std::optional<parsers::AuthCacheRecord> record;
    const size_t limit = platform::OutsideFileLimit(platform::OutsideFile::AuthCache);
    const parsers::FileBytesResult result =
        parsers::ReadFileLines(local.constData(), limit, kMaxLineBytes, [&](std::string_view line) {
            record = parsers::FindAuthCacheRecord(line, wanted);
            return !record;
        });
    if (result != parsers::FileBytesResult::Ok) {
        if (const QString why = platform::OutsideFileRefusal(cachePath, result, limit); !why.isEmpty())
            SetMessage(message, why);
        return false;
    }
    if (!record)
        return false;
    if (deviceId)
        *deviceId = platform::FromGbk(QByteArray::fromStdString(record->deviceId));
    if (ticket)
        *ticket = platform::FromGbk(QByteArray::fromStdString(record->ticket));
    return true;
}

bool AppendAuthorization(const QString& cachePath, const QString& printerId, const QString& deviceId,
                         const QString& ticket, QString* message)
{
    if (!CheckPrinterIdentifier(printerId, message))
        return false;
    const std::optional<QByteArray> dev = FieldBytes(deviceId);
    const std::optional<QByteArray> tic = FieldBytes(ticket);
    if (!dev || !tic) {
        SetMessage(message, InvalidRecordMessage());
        return false;
    }
    const QByteArray line = printerId.toLatin1() + '|' + *dev + '|' + *tic + "\r\n";
    if (static_cast<size_t>(line.size()) > kMaxLineBytes) {
        SetMessage(message, InvalidRecordMessage());
        return false;
    }
    if (cachePath.isEmpty()) {
        SetMessage(message, WriteFailedMessage(cachePath));
        return false;
    }
    // Refused, and said so, whenever a lookup would refuse the file afterwards (no regular file,
    // or past the lookup's limit with this record): a record reported stored can always be found.
    QString refusal;
    if (!platform::AppendOutsideFile(QFile::decodeName(LocalPath(cachePath)), line,
                                     platform::OutsideFileLimit(platform::OutsideFile::AuthCache), &refusal, cachePath)) {
        SetMessage(message, refusal.isEmpty() ? WriteFailedMessage(cachePath) : refusal);
        return false;
    }
    return true;
}

bool AuthorizePrinter(const QString& printerId, QString* deviceId, QString* ticket, int kind, QString* message)
{
    if (!CheckPrinterIdentifier(printerId, message))
        return false;
    if (kind != kKindBluetooth && kind != kKindWifi)
        return false;

    // Only the copy next to the program is ever loaded: no search path takes part.
    const QString path = QDir(ProgramFolder()).absoluteFilePath(QString::fromLatin1(kCloudbindLibraryName));
    LibraryPtr library(::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL));
    if (!library)
        return false;
    const auto authPrinter = reinterpret_cast<AuthPrinterFn>(::dlsym(library.get(), "AuthPrinter"));
    if (!authPrinter)
        return false;

    std::vector<char> dev(kOutputBuffer, '\0');
    std::vector<char> tic(kOutputBuffer, '\0');
    const QByteArray id = printerId.toLatin1();
    const int result = authPrinter(kind == kKindBluetooth ? kModeBluetooth : kModeWifi, id.constData(), dev.data(),
                                   tic.data());
    // A text that fills its whole buffer has no terminator: not a text the library promises.
    const size_t devLen = ::strnlen(dev.data(), dev.size());
    const size_t ticLen = ::strnlen(tic.data(), tic.size());
    if (result == 0 || devLen == 0 || ticLen == 0 || devLen == dev.size() || ticLen == tic.size())
        return false;
    if (deviceId)
        *deviceId += platform::FromGbk(QByteArray(dev.data(), static_cast<qsizetype>(devLen)));
    if (ticket)
        *ticket += platform::FromGbk(QByteArray(tic.data(), static_cast<qsizetype>(ticLen)));
    return true;
}
