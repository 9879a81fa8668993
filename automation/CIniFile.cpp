#include "automation/CIniFile.h"

#include "parsers/FileBytes.h"
#include "platform/Gbk.h"
#include "platform/WinPath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>


namespace {

constexpr int kMaxValueLength = 259;

// What a rewrite's temporary file is called: the file's name, this mark and mkstemp's six
// letters or digits. Only names of this form are ever removed as leftovers.
constexpr char kTemporaryMark[] = ".rewrite-";
constexpr int kTemporaryLetters = 6;

bool SystemAccessCheck(const char* path, int mode)
{
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS) == 0;
}

std::atomic<CIniFile::AccessCheck> g_accessCheck{&SystemAccessCheck};

// The folder that holds `localPath`.
QByteArray FolderOf(const QByteArray& localPath)
{
    const qsizetype slash = localPath.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : localPath.left(slash);
}

// Whether this program holds the capability `cap` (CAP_CHOWN, CAP_FOWNER) in its effective set.
bool HasCapability(int cap)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, caps) != 0)
        return false;
    return (caps[CAP_TO_INDEX(cap)].effective & CAP_TO_MASK(cap)) != 0;
}

// Whether the rename of a rewrite may replace the file whose details are `st` in its folder `dir`:
// in a folder with the sticky bit, only the file's owner, the folder's owner or a program with
// CAP_FOWNER may, whatever the folder's write bits say.
bool MayReplaceIn(const struct stat& st, const struct stat& dir)
{
    const uid_t self = ::geteuid();
    return !(dir.st_mode & S_ISVTX) || st.st_uid == self || dir.st_uid == self || HasCapability(CAP_FOWNER);
}

// Whether this program is a member of the group `gid` (its effective group or a supplementary one).
bool InGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether a new file made in `folder` gets the group `gid`, as the system answers it: an unnamed
// file is made there and looked at. It never appears in the folder and goes with its descriptor,
// so the folder is left as it was. Where no unnamed file can be made there (a file system without
// them), the answer is no, and the folder is left as it was too.
bool NewFileGetsGroup(const QByteArray& folder, gid_t gid)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool got = ::fstat(fd, &st) == 0 && st.st_gid == gid;
    ::close(fd);
    return got;
}

// Whether a rewrite can give its new file (made in `folder`, whose details are `dir`) the group
// `gid` of the file it replaces, as the system decides a change of a file's group by its owner: to
// a group the owner is a member of, with CAP_CHOWN to any, and the group the file has already (a
// folder with the set-group-ID bit gives new files its own). The owner is no refusal: it is kept
// where this program may give it, else the file becomes this program's. A folder of the file's
// group may give new files its group without that bit (a file system mounted with grpid or
// bsdgroups does): the system is asked then.
bool GroupKept(const QByteArray& folder, gid_t gid, const struct stat& dir)
{
    if (((dir.st_mode & S_ISGID) && dir.st_gid == gid) || InGroup(gid) || HasCapability(CAP_CHOWN))
        return true;
    return dir.st_gid == gid && NewFileGetsGroup(folder, gid);
}

// Whether a rewrite may replace the file `target` whose details are `st` (null: there is none
// yet): one name only, the file and its folder writable by this program, the file one this
// program may replace in that folder, and the file's group one its new file can be given. 0, or
// the refusal.
int RewriteRefusal(const QByteArray& target, const struct stat* st)
{
    if (st && st->st_nlink > 1)
        return CIniFile::kHardLinked;
    const CIniFile::AccessCheck mayAccess = g_accessCheck.load();
    if (st && !mayAccess(target.constData(), W_OK))
        return CIniFile::kNotWritable;
    const QByteArray folder = FolderOf(target);
    struct stat dir {};
    if (!mayAccess(folder.constData(), W_OK | X_OK)) {
        // A folder that is not there is not one without rights: its own error says so.
        return ::stat(folder.constData(), &dir) != 0 ? errno : CIniFile::kNotWritable;
    }
    if (st) {
        if (::stat(folder.constData(), &dir) != 0)
            return errno;
        if (!MayReplaceIn(*st, dir))
            return CIniFile::kNotReplaceable;
        if (!GroupKept(folder, st->st_gid, dir))
            return CIniFile::kGroupNotKept;
    }
    return 0;
}

// A counter file is a few short lines; anything much larger is not one, and reading it whole for
// every printer would stall the run.
constexpr size_t kMaxFileSize = 1024 * 1024;

// Text that the profile functions could not have written: bytes that do not decode in the file's
// encoding (they become U+FFFD, which a counter file never holds) or control characters other than
// tab and the line ends (a UTF-16 file, a binary file).
bool IsProfileText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QChar::ReplacementCharacter || (c < ' ' && c != '\t' && c != '\r' && c != '\n'))
            return false;
    }
    return true;
}

// Why `path` could not be opened: a link whose target is missing and a path that is no regular
// file (a socket refuses to open) get their own codes.
int OpenError(const QByteArray& path, int error)
{
    struct stat st {};
    if (error == ENOENT && ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return CIniFile::kDanglingLink;
    if (error != ENOENT && ::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return CIniFile::kNotRegularFile;
    return error;
}

// The path whose bytes a rewrite replaces: a symbolic link's final target (the link stays a
// link), else the path itself. 0, kDanglingLink, or the error code of following the link.
int RewriteTarget(const QByteArray& path, QByteArray& target)
{
    target = path;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return 0;
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return errno == ENOENT ? CIniFile::kDanglingLink : errno;
    target = resolved;
    return 0;
}

// The lines of `text`, each ended by CR LF, LF or a lone CR (the end of the last line is optional).
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// How the file's text is stored.
enum class Encoding { Gbk, Utf8WithMark };

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Reads the whole file; 0, or the error code (ENOENT when it does not exist, kDanglingLink,
// kNotRegularFile, EFBIG when it is larger than a counter file can be, CIniFile::kUnreadableText
// when its text is not a profile's). `info` receives what the file is (its bits, owner, names),
// `encoding` how its text is stored.
int ReadLines(const QString& localPath, QStringList& lines, struct stat* info = nullptr,
              Encoding* encoding = nullptr)
{
    lines.clear();
    const QByteArray path = QFile::encodeName(localPath);
    // Through the bounded reader of outside files: opened without waiting (a FIFO or a device would
    // hold a blocking open up for good), and what it is and how long, looked at before a byte is
    // read; the limit holds on what is read, whatever the length said.
    int fd = -1;
    size_t length = 0;
    switch (parsers::OpenRegularFile(path.constData(), false, kMaxFileSize, fd, length)) {
    case parsers::FileBytesResult::Ok:
        break;
    case parsers::FileBytesResult::NotRegular:
        return CIniFile::kNotRegularFile;
    case parsers::FileBytesResult::TooLarge:
        return EFBIG;
    default:
        return OpenError(path, errno);
    }
    if (info && ::fstat(fd, info) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    std::string read;
    const parsers::FileBytesResult result = parsers::ReadOpenFile(fd, kMaxFileSize, read);
    ::close(fd);
    if (result == parsers::FileBytesResult::TooLarge)
        return EFBIG;
    if (result != parsers::FileBytesResult::Ok)
        return EIO;
    const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
    // An editor may have put a UTF-8 byte-order mark in front: the text after it is UTF-8 (a
    // profile function reads such a file so too).
    const bool utf8 = bytes.startsWith(kUtf8Mark);
    if (encoding)
        *encoding = utf8 ? Encoding::Utf8WithMark : Encoding::Gbk;
    const QString text = utf8 ? QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3) : platform::FromGbk(bytes);
    if (!IsProfileText(text))
        return CIniFile::kUnreadableText;
    lines = SplitLines(text);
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
    const int fd = ::open(FolderOf(localPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

// Gives the temporary file `fd` the owner and group of the file it replaces: the group always
// (another user of it must keep its access; RewriteRefusal has refused a group that cannot be
// given), the owner where this program may give it.
int KeepOwnership(int fd, const struct stat& st)
{
    if (::fchown(fd, st.st_uid, st.st_gid) == 0)
        return 0;
    if (errno != EPERM)
        return errno;
    return ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0 ? 0 : errno;
}

// Writes `bytes` as the whole file `target` (a regular file's path, never a link's) with the
// permission bits `mode`, and the owner and group of `old` when it replaces a file.
int WriteWhole(const QByteArray& target, const QByteArray& bytes, mode_t mode, const struct stat* old)
{
    // The temporary file goes beside the target, so that the rename stays on its file system.
    QByteArray tmp = target + kTemporaryMark + QByteArray(kTemporaryLetters, 'X');
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return errno;
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    int error = old ? KeepOwnership(fd, *old) : 0;
    if (!error && ::fchmod(fd, mode) != 0)
        error = errno;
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

bool ValidEntry(const CIniFile::Entry& e)
{
    const QString k = e.key.trimmed();
    const QString s = e.section.trimmed();
    return !k.isEmpty() && !k.contains('=') && !k.startsWith('[') && FitsOnOneLine(k) && FitsOnOneLine(e.value) &&
           !s.isEmpty() && !s.contains(']') && FitsOnOneLine(s);
}

// Puts one value into the lines of a file.
void Put(QStringList& lines, const CIniFile::Entry& e)
{
    const QString k = e.key.trimmed();
    const QString s = e.section.trimmed();
    const QString entry = k + '=' + e.value;
    qsizetype begin = 0, end = 0;
    FindSection(lines, s, begin, end);
    if (begin < 0) {
        lines << '[' + s + ']' << entry;
        return;
    }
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
        lines[at] = existing + '=' + e.value; // the key keeps the spelling it has in the file
    else
        lines.insert(lastKey + 1, entry);
}

// Whether `name` is what a rewrite of the file called `file` names its temporary file.
bool IsTemporaryName(const char* name, const QByteArray& file)
{
    const QByteArray prefix = file + kTemporaryMark;
    if (std::strncmp(name, prefix.constData(), static_cast<size_t>(prefix.size())) != 0)
        return false;
    const char* letters = name + prefix.size();
    if (std::strlen(letters) != kTemporaryLetters)
        return false;
    for (const char* c = letters; *c; ++c) {
        const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

} // namespace

void CIniFile::SetAccessCheck(AccessCheck check)
{
    g_accessCheck = check ? check : &SystemAccessCheck;
}

void CIniFile::Lock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd); // the flock ends with its last descriptor
    m_fd = -1;
}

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
    return SetValues({{key, value, section}});
}

// What a rewrite of the file at the Windows path `path` starts from, and whether it may go on:
// the file it replaces (a link's target), its lines, its details (`exists` false when there is
// none yet) and its encoding. 0, or why the rewrite is refused. Start's check is this same reading,
// so that it refuses whatever the first rewrite would.
int ReadForRewrite(const QString& path, QByteArray& target, QStringList& lines, struct stat& st, bool& exists,
                   Encoding& encoding)
{
    // The file read and the file replaced are the same: a link's target.
    if (const int error = RewriteTarget(QFile::encodeName(platform::MapWindowsPath(path)), target))
        return error;
    const int readError = ReadLines(QFile::decodeName(target), lines, &st, &encoding);
    if (readError != 0 && readError != ENOENT)
        return readError; // never replace a file that could not be read
    exists = readError == 0;
    // A file this program may not write is not replaced through its folder either; one of two
    // names is not split from the other; a group that its new file cannot be given is not lost.
    return RewriteRefusal(target, exists ? &st : nullptr);
}

int CIniFile::SetValues(const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        if (!ValidEntry(e))
            return EINVAL;
    }
    QByteArray target;
    QStringList lines;
    struct stat st {};
    bool exists = false;
    Encoding encoding = Encoding::Gbk;
    if (const int refusal = ReadForRewrite(m_path, target, lines, st, exists, encoding))
        return refusal;
    const mode_t mode = exists ? st.st_mode & 07777 : 0644; // a new file's
    const struct stat* old = exists ? &st : nullptr;

    for (const Entry& e : entries)
        Put(lines, e);
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    if (encoding == Encoding::Utf8WithMark)
        return WriteWhole(target, kUtf8Mark + text.toUtf8(), mode, old);
    const std::optional<QByteArray> bytes = platform::ToGbk(text);
    if (!bytes)
        return EILSEQ;
    return WriteWhole(target, *bytes, mode, old);
}

int CIniFile::TakeLock(Lock& lock) const
{
    lock.Release();
    QByteArray target;
    if (const int error = RewriteTarget(QFile::encodeName(platform::MapWindowsPath(m_path)), target))
        return error;
    // Nothing is made beside what cannot be a counter file (a link to a device, say).
    struct stat st {};
    if (::stat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return kNotRegularFile;
    // A lock keyed by one of two names would not hold the other.
    if (st.st_nlink > 1)
        return kHardLinked;
    // The lock file is never removed: a holder that goes away leaves it for the next one, and an
    // flock cannot outlive the process that took it.
    const int fd = ::open((target + ".lock").constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno == EWOULDBLOCK ? kInUse : errno;
        ::close(fd);
        return error;
    }
    lock.m_fd = fd;
    return 0;
}

int CIniFile::CheckRewritable() const
{
    QByteArray target;
    QStringList lines;
    struct stat st {};
    bool exists = false;
    Encoding encoding = Encoding::Gbk;
    return ReadForRewrite(m_path, target, lines, st, exists, encoding);
}

void CIniFile::RemoveLeftovers() const
{
    QByteArray target;
    if (RewriteTarget(QFile::encodeName(platform::MapWindowsPath(m_path)), target) != 0)
        return;
    const QByteArray folder = FolderOf(target);
    const QByteArray file = target.mid(target.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, file))
            continue;
        // A leftover is a regular file; anything else of that name is not this program's.
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}
