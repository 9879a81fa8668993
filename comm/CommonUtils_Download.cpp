// File transfers into the printer's memory: the maker's file-download command, TSPL DOWNLOAD and
// KILL, and the vector-font upgrade in 4096-byte writes.
#include "comm/CommonUtils.h"

#include "comm/ScriptText.h"

#include "parsers/FileBytes.h"
#include "platform/Gbk.h"
#include "platform/OutsideFile.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Longest name of 1B 85: its length byte. (DOWNLOAD has a 126-byte name text, KILL a 64-byte text
// that also holds both quotes and the terminator: CommonUtils::kMaxTsplDownloadName, kMaxTsplKillName.)
constexpr int kMaxDownloadCmdName = 255;

constexpr int kFontChunk = 4096;
const QByteArray kFontHeader("\x1B\x09\x1B\xFF", 4);

// The file at `path` whole; nothing when it cannot be read, *why (when given) then says why a file
// there was refused (not a regular file, past the kind's limit) and is left as it was otherwise.
std::optional<std::vector<uint8_t>> ReadWholeFile(const QString& path, platform::OutsideFile kind, QString* why)
{
    std::vector<uint8_t> bytes;
    const QByteArray local = QFile::encodeName(platform::MapWindowsPath(path));
    const size_t limit = platform::OutsideFileLimit(kind);
    const parsers::FileBytesResult result = parsers::ReadFileBytes(local.constData(), false, limit, bytes);
    if (result != parsers::FileBytesResult::Ok) {
        if (const QString refusal = platform::OutsideFileRefusal(path, result, limit); why && !refusal.isEmpty())
            *why = refusal;
        return std::nullopt;
    }
    return bytes;
}

// A file and its name, both ready to go into a download command.
struct DownloadSource {
    std::vector<uint8_t> file;
    QByteArray name;
};

// Reads the file at `path` whole and the name as CommonUtils::PrinterFileName gives it. Nothing for an empty path
// or an unreadable file (*why untouched), a refused file or a refused name (*why says why).
std::optional<DownloadSource> ReadDownloadSource(const QString& path, const QString& name, int maxNameBytes,
                                                 bool quoted, QString* why)
{
    if (path.isEmpty())
        return std::nullopt;
    std::optional<std::vector<uint8_t>> file = ReadWholeFile(path, platform::OutsideFile::PrinterFile, why);
    if (!file)
        return std::nullopt;
    std::optional<QByteArray> nameBytes = CommonUtils::PrinterFileName(name, maxNameBytes, quoted, why);
    if (!nameBytes)
        return std::nullopt;
    return DownloadSource{std::move(*file), std::move(*nameBytes)};
}

} // namespace

std::optional<QByteArray> CommonUtils::PrinterFileName(const QString& name, int maxBytes, bool quoted, QString* why)
{
    // Quoted, a quote, CR, LF or other control character would end the name early and start a
    // command nobody asked for.
    QString scratch;
    if (!why)
        why = &scratch;
    if (quoted && !IsPlainScriptText(name)) {
        *why = platform::LoadStringId(sid::FileNameNotPlain);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = platform::ToGbk(name);
    if (!bytes) {
        *why = platform::LoadStringId(sid::FileNameWithoutGbk);
        return std::nullopt;
    }
    if (bytes->size() > maxBytes) {
        *why = platform::LoadStringId(sid::FileNameTooLong).arg(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

bool CommonUtils::BuildDownloadFileCmd(const QString& path, const QString& name, int type, QByteArray& request,
                                       QString* why)
{
    const std::optional<DownloadSource> src = ReadDownloadSource(path, name, kMaxDownloadCmdName, false, why);
    if (!src)
        return false;
    const auto size = static_cast<uint32_t>(src->file.size());
    request.clear();
    request.reserve(8 + src->name.size() + static_cast<qsizetype>(size));
    request.append('\x1B').append('\x85').append(static_cast<char>(type & 0xFF));
    request.append(static_cast<char>(src->name.size()));
    request.append(src->name);
    for (int shift = 24; shift >= 0; shift -= 8)
        request.append(static_cast<char>((size >> shift) & 0xFF));
    request.append(reinterpret_cast<const char*>(src->file.data()), static_cast<qsizetype>(size));
    return true;
}

bool CommonUtils::DownloadFileCmd(const QString& path, const QString& name, int type, QString* reply)
{
    QString scratch;
    if (!reply)
        reply = &scratch;
    QByteArray cmd;
    if (!BuildDownloadFileCmd(path, name, type, cmd, reply))
        return false;
    return SendData(cmd, REPLY_DEFAULT, sid::BitmapDownloadFailed, reply, 0, 10, 4000);
}

bool CommonUtils::SendTsplDownload(int toFlash, const QString& path, const QString& name, QString* reply)
{
    return SendTsplDownload(toFlash, path, name, 0, reply, 0);
}

bool CommonUtils::SendTsplDownload(int toFlash, const QString& path, const QString& name, int /*reserved1*/,
                                   QString* reply, int /*reserved2*/)
{
    QString scratch;
    if (!reply)
        reply = &scratch;
    QByteArray cmd;
    if (!BuildTsplDownload(toFlash, path, name, cmd, reply))
        return false;
    return SendTsplDownloadRequest(cmd, reply);
}

bool CommonUtils::BuildTsplDownload(int toFlash, const QString& path, const QString& name, QByteArray& request,
                                    QString* why)
{
    const std::optional<DownloadSource> src = ReadDownloadSource(path, name, kMaxTsplDownloadName, true, why);
    if (!src)
        return false;
    request = toFlash ? "DOWNLOAD F," : "DOWNLOAD ";
    request.append('"').append(src->name).append("\",");
    request.append(QByteArray::number(static_cast<qulonglong>(src->file.size()))).append(',');
    request.append(reinterpret_cast<const char*>(src->file.data()), static_cast<qsizetype>(src->file.size()));
    return true;
}

bool CommonUtils::SendTsplDownloadRequest(const QByteArray& request, QString* reply)
{
    QString scratch;
    if (!reply)
        reply = &scratch;
    const bool sent = SendData(request, REPLY_DEFAULT, sid::BitmapDownloadFailed, reply, 0, 0, 0);
    *reply = platform::LoadStringId(sid::BitmapDownloadFailed);
    return sent;
}

bool CommonUtils::SendTsplKill(const QString& name, int toFlash)
{
    const std::optional<QByteArray> nameBytes = PrinterFileName(name, kMaxTsplKillName, true, &m_reply);
    if (!nameBytes)
        return false;
    QByteArray cmd(toFlash ? "KILL F," : "KILL ");
    cmd.append('"').append(*nameBytes).append('"').append("\r\n");
    return SendData(cmd, REPLY_DEFAULT, 0, &m_reply, 0, 0, 0);
}

QList<CommonUtils::VectorFontChunk> CommonUtils::PlanVectorFontChunks(int streamLength)
{
    QList<VectorFontChunk> plan;
    // A stream shorter than one chunk counts as one chunk for the progress.
    const int chunks = std::max(1, streamLength / kFontChunk);
    for (int k = 0, offset = 0; offset < streamLength; ++k, offset += kFontChunk) {
        VectorFontChunk c;
        const int remaining = streamLength - offset;
        c.offset = offset;
        c.length = std::min(remaining, kFontChunk);
        const bool last = remaining <= kFontChunk;
        c.errTextId = k == 7 && remaining > kFontChunk ? sid::FontUpgradeSuccess : sid::FontUpgradeFailed;
        c.expectedReplyLen = k == 6 || last ? 1 : 0;
        c.percent = std::max(1, static_cast<int>(static_cast<int64_t>(k + 1) * 100 / chunks));
        plan.append(c);
    }
    return plan;
}

bool CommonUtils::UpgradeVectorFont(const QString& path, QString* result, int /*reserved*/)
{
    QString scratch;
    if (!result)
        result = &scratch;
    QString refusal;
    const std::optional<std::vector<uint8_t>> file =
        path.isEmpty() ? std::nullopt : ReadWholeFile(path, platform::OutsideFile::Font, &refusal);
    if (!file || file->empty()) {
        *result = refusal.isEmpty() ? platform::LoadStringId(sid::FileOpenFailed) : refusal;
        return false;
    }
    QByteArray stream = kFontHeader;
    stream.append(reinterpret_cast<const char*>(file->data()), static_cast<qsizetype>(file->size()));

    m_nUpgradePercent = 0;
    bool sent = false;
    for (const VectorFontChunk& c : PlanVectorFontChunks(static_cast<int>(stream.size()))) {
        sent = SendData(reinterpret_cast<const unsigned char*>(stream.constData()) + c.offset, c.length, REPLY_DEFAULT,
                        c.errTextId, result, 0, c.expectedReplyLen, 0);
        if (!sent)
            break; // the printer keeps a partial font
        m_nUpgradePercent = c.percent;
    }
    m_nUpgradePercent = 100;
    *result = platform::LoadStringId(sent ? sid::FontUpgradeSuccess : sid::FontUpgradeFailed);
    return sent;
}
