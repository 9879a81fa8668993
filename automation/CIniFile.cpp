#include "automation/CIniFile.h"

#include "platform/Gbk.h"
#include "platform/WinPath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

constexpr int kMaxValueLength = 259;

// A counter file is a few short lines; anything much larger is not one, and reading it whole for
// every printer would stall the run.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Text that the profile functions could not have written: bytes without a code page 936 form
// (they decode to U+FFFD, which has none) or control characters other than tab and the line ends
// (a UTF-16 file, a binary file).
bool IsProfileText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QChar::ReplacementCharacter || (c < ' ' && c != '\t' && c != '\r' && c != '\n'))
            return false;
    }
    return true;
}

// Reads the whole file; 0, or the error code (ENOENT when it does not exist, EFBIG when it is
// larger than a counter file can be, CIniFile::kUnreadableText when its text is not a profile's).
// `mode` receives the file's permission bits.
int ReadLines(const QString& localPath, QStringList& lines, mode_t* mode = nullptr)
{
    lines.clear();
    const int fd = ::open(QFile::encodeName(localPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    if (mode)
        *mode = st.st_mode & 07777;
    QByteArray bytes;
    char buffer[4096];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        // The size is checked on what is read, not on the size the file gave when it was opened.
        if (bytes.size() > kMaxFileSize) {
            error = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (error)
        return error;
    // An editor may have put a UTF-8 byte-order mark in front; the profile's text follows it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = platform::FromGbk(bytes);
    if (!IsProfileText(text))
        return CIniFile::kUnreadableText;
    lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    for (QString& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return 0;
}

// The section's name when the line is a section header.
bool SectionOf(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

// The key of a "key=value" line, and its value.
bool KeyOf(const QString& line, QString& key, QString* value = nullptr)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines [begin, end) of the first section of that name; begin is -1 when it is missing.
void FindSection(const QStringList& lines, const QString& section, qsizetype& begin, qsizetype& end)
{
    begin = -1;
    end = lines.size();
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!SectionOf(lines[i], name))
            continue;
        if (begin >= 0) {
            end = i;
            return;
        }
        if (SameName(name, section))
            begin = i + 1;
    }
}

bool FitsOnOneLine(const QString& text)
{
    for (const QChar c : text) {
        if (c == '\r' || c == '\n')
            return false;
    }
    return true;
}

// Syncs the folder that holds the file, so that a rename in it survives a power cut.
int SyncFolder(const QByteArray& localPath)
{
    const qsizetype slash = localPath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : localPath.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

int WriteWhole(const QString& localPath, const QByteArray& bytes, mode_t mode)
{
    const QByteArray target = QFile::encodeName(localPath);
    QByteArray tmp = target + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return errno;
    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    for (qsizetype done = 0; done < bytes.size() && !error;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else
            done += n;
    }
    // The count in the file must survive a power cut: it decides which numbers are handed out next.
    // The data reach the disk before the rename, and the rename before a printer gets its number.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(tmp.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(tmp.constData());
        return error;
    }
    return SyncFolder(target);
}

} // namespace

CIniFile::CIniFile(const QString& path) : m_path(path)
{
}

QString CIniFile::GetValue(const QString& key, const QString& section, int* error) const
{
    QStringList lines;
    const int readError = ReadLines(platform::MapWindowsPath(m_path), lines);
    if (error)
        *error = readError == ENOENT ? 0 : readError;
    if (readError != 0)
        return QString();
    qsizetype begin = 0, end = 0;
    FindSection(lines, section.trimmed(), begin, end);
    QString k, value;
    for (qsizetype i = begin; begin >= 0 && i < end; ++i) {
        if (KeyOf(lines[i], k, &value) && SameName(k, key.trimmed()))
            return value.left(kMaxValueLength);
    }
    return QString();
}

int CIniFile::SetValue(const QString& key, const QString& value, const QString& section)
{
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    if (k.isEmpty() || k.contains('=') || k.startsWith('[') || !FitsOnOneLine(k) || !FitsOnOneLine(value) ||
        s.isEmpty() || s.contains(']') || !FitsOnOneLine(s))
        return EINVAL;

    const QString localPath = platform::MapWindowsPath(m_path);
    QStringList lines;
    mode_t mode = 0644; // a new file's
    const int readError = ReadLines(localPath, lines, &mode);
    if (readError != 0 && readError != ENOENT)
        return readError; // never replace a file that could not be read
    // A file its owner made read-only is kept as it is, by root too (root could open it anyway).
    if (readError == 0 && !(mode & S_IWUSR))
        return EACCES;

    const QString entry = k + '=' + value;
    qsizetype begin = 0, end = 0;
    FindSection(lines, s, begin, end);
    if (begin < 0) {
        lines << '[' + s + ']' << entry;
    } else {
        qsizetype at = -1;
        qsizetype lastKey = begin - 1;
        QString existing;
        for (qsizetype i = begin; i < end && at < 0; ++i) {
            if (!KeyOf(lines[i], existing))
                continue;
            lastKey = i;
            if (SameName(existing, k))
                at = i;
        }
        if (at >= 0)
            lines[at] = existing + '=' + value; // the key keeps the spelling it has in the file
        else
            lines.insert(lastKey + 1, entry);
    }

    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const std::optional<QByteArray> bytes = platform::ToGbk(text);
    if (!bytes)
        return EILSEQ;
    return WriteWhole(localPath, *bytes, mode);
}
