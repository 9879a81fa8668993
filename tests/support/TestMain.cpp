#include "platform/DeviceTree.h"
#include "platform/MessageBox.h"

#include "tests/support/UnexpectedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The folder made below; empty when the program runs with a prefix of its own already. A plain
// array: it is set before the program's static objects are built.
char g_ownFolders[4096];

// Started by hand (in a debugger, say) rather than through tests/isolate, a test program still
// keeps away from the operator's prefix, home and settings: they go into a folder of its own for
// the run, made before any static object (the day log among them) looks at the prefix. A child
// that the program starts again inherits them.
__attribute__((constructor(101))) void UseOwnFoldersWhenNotIsolated()
{
    if (std::getenv("KESTRIX_PREFIX"))
        return;
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(g_ownFolders, sizeof g_ownFolders, "%s/kestrix-test.XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!::mkdtemp(g_ownFolders)) {
        std::perror("kestrix tests: no folder of their own");
        std::_Exit(1);
    }
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"KESTRIX_PREFIX", "/prefix"}, {"HOME", "/home"}, {"XDG_CONFIG_HOME", "/config"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto& f : folders) {
        char path[sizeof g_ownFolders + 16];
        std::snprintf(path, sizeof path, "%s%s", g_ownFolders, f.folder);
        if (::mkdir(path, 0700) != 0 || ::setenv(f.variable, path, 1) != 0) {
            std::perror("kestrix tests: no folder of their own");
            std::_Exit(1);
        }
    }
}

int RunTests(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // No test sees the machine's own ports: device discovery starts on an empty tree, and tests
    // that need devices build a fake one (DeviceFixture).
    QTemporaryDir noDevices;
    platform::DeviceTree::SetRoot(noDevices.path());
    // A box nobody intercepts would wait forever on an offscreen screen: fail loudly instead.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box: " << r.caption.toStdString() << ": " << r.text.toStdString();
        return platform::IDCANCEL;
    });
    testsupport::FailUnexpectedDialogs();
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    const int status = RunTests(argc, argv);
    if (g_ownFolders[0] != '\0')
        QDir(QString::fromLocal8Bit(g_ownFolders)).removeRecursively();
    return status;
}
