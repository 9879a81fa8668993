#include "tests/support/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Set before the program's static objects are built: plain data, nothing to construct.
char g_folder[4096];
bool g_made = false;

// The variables that point into the folder, and their folders in it. The first three are the ones
// a child must share with its parent exactly.
const struct {
    const char* variable;
    const char* folder;
} kFolders[] = {
    {"KESTRIX_PREFIX", "prefix"},   {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"},
    {"XDG_RUNTIME_DIR", "runtime"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_DATA_HOME", "data"},
    {"XDG_STATE_HOME", "state"},    {"TMPDIR", "tmp"},
};
constexpr int kSharedWithTheParent = 3;

[[noreturn]] void GiveUp(const char* what)
{
    std::fprintf(stderr, "kestrix tests: no folder of their own: %s: %s\n", what, std::strerror(errno));
    std::_Exit(1);
}

bool NamesItsFolder(const char* variable, const char* folder, const char* sub)
{
    const char* value = std::getenv(variable);
    char expected[sizeof g_folder + 32];
    std::snprintf(expected, sizeof expected, "%s/%s", folder, sub);
    return value && std::strcmp(value, expected) == 0;
}

// The folder a parent handed down, when a child may work in it: the parent made it (an existing
// folder, no link, of this user's, closed to everybody else) and the child's prefix, home and
// settings are still the parent's folders in it. Anything else (a variable left in an operator's
// shell, a child whose environment a test changed) gets a folder of its own.
bool IsParentsFolder(const char* folder)
{
    if (!folder || folder[0] != '/' || std::strlen(folder) + 32 >= sizeof g_folder)
        return false;
    struct stat st {};
    if (::lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return false;
    for (int i = 0; i < kSharedWithTheParent; ++i) {
        if (!NamesItsFolder(kFolders[i].variable, folder, kFolders[i].folder))
            return false;
    }
    return true;
}

void MakeOwnFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    if (!tmp || tmp[0] != '/' || std::strlen(tmp) + 64 >= sizeof g_folder)
        tmp = "/tmp";
    size_t length = std::strlen(tmp);
    while (length > 1 && tmp[length - 1] == '/')
        --length;
    std::snprintf(g_folder, sizeof g_folder, "%.*s/kestrix-test.XXXXXX", static_cast<int>(length), tmp);
    if (!::mkdtemp(g_folder))
        GiveUp(g_folder);
    g_made = true;
    for (const auto& f : kFolders) {
        char path[sizeof g_folder + 32];
        std::snprintf(path, sizeof path, "%s/%s", g_folder, f.folder);
        if (::mkdir(path, 0700) != 0)
            GiveUp(path);
        if (::setenv(f.variable, path, 1) != 0)
            GiveUp(f.variable);
    }
}

// Before any static object looks at the prefix (the day log among them) or at the settings: a
// test program started by hand, from an operator's shell or a debugger, keeps away from the
// operator's prefix, home and settings whatever the environment says (an empty KESTRIX_PREFIX
// is the operator's ~/.kestrix to the program). Under tests/isolate the folder lies in isolate's.
__attribute__((constructor(101))) void WorkInAFolderOfItsOwn()
{
    const char* parent = std::getenv(testsupport::kParentFolderVariable);
    if (IsParentsFolder(parent)) {
        std::snprintf(g_folder, sizeof g_folder, "%s", parent);
        g_made = false;
    } else {
        MakeOwnFolder();
    }
    // Only a child started on purpose takes the folder: nothing this process starts inherits it.
    ::unsetenv(testsupport::kParentFolderVariable);
}

// Owner's rights on every folder at and below `path` (links not followed), so a test's read-only
// folder does not keep its tree from going.
void OpenUp(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    ::chmod(path.constData(), (st.st_mode & 07777) | S_IRWXU);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            OpenUp(path + '/' + e->d_name);
    }
    ::closedir(dir);
}

bool Absent(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

} // namespace

namespace testsupport {

QString OwnFolder()
{
    return QFile::decodeName(g_folder);
}

QString OwnPrefix()
{
    return OwnFolder() + QStringLiteral("/prefix");
}

bool MadeOwnFolder()
{
    return g_made;
}

bool RemoveOwnTree(const QString& path)
{
    const QString own = QFileInfo(OwnFolder()).canonicalFilePath();
    if (own.isEmpty() || own == QStringLiteral("/")) {
        ADD_FAILURE() << "refused to remove " << path.toStdString() << ": the program's own folder is gone";
        return false;
    }
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QFileInfo info(absolute);
    // The folder it stands in, every link on the way resolved; where that folder does not exist,
    // nothing stands at the path, and the path itself says where it lies.
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    const QString target = (folder.isEmpty() ? info.path() : folder) + QLatin1Char('/') + info.fileName();
    const QString lexicalOwn = QDir::cleanPath(OwnFolder());
    const bool inside = path.size() > 0 && !info.fileName().isEmpty() &&
                        (folder.isEmpty() ? absolute.startsWith(lexicalOwn + QLatin1Char('/')) ||
                                                absolute.startsWith(own + QLatin1Char('/'))
                                          : target.startsWith(own + QLatin1Char('/')));
    if (!inside) {
        ADD_FAILURE() << "refused to remove " << path.toStdString() << " (" << target.toStdString()
                      << "): it is not inside the test program's own folder " << own.toStdString();
        return false;
    }
    if (folder.isEmpty())
        return true;
    const QByteArray local = QFile::encodeName(target);
    if (Absent(local))
        return true;
    const std::filesystem::path fsPath(local.toStdString());
    std::error_code error;
    std::filesystem::remove_all(fsPath, error);
    if (error) {
        OpenUp(local);
        std::filesystem::remove_all(fsPath, error);
    }
    return Absent(local);
}

void RemoveOwnFolderAtEnd()
{
    if (!g_made || g_folder[0] == '\0')
        return;
    const QByteArray folder(g_folder);
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(folder.toStdString()), error);
    if (error) {
        OpenUp(folder);
        std::filesystem::remove_all(std::filesystem::path(folder.toStdString()), error);
    }
}

} // namespace testsupport
