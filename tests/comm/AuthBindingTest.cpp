// AuthorizePrinter against stand-ins of libCloudbind.so built by the tests (tests/comm/stub),
// copied into a folder of the test's own that stands in for the program's folder.
#include "comm/CloudAuthorization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Tests AuthorizePrinter with the library copied into a temporary folder that
// SetCloudbindFolderForTests names as the load location. Each case therefore decides whether a
// library is there and which build it is. That library appends one mode|identifier line per call
// to calls.txt in the same folder, which Calls reads back. StillLoaded uses dlopen with
// RTLD_NOLOAD to show the library was unloaded after each call.
const QString kId = QStringLiteral("AA:BB:CC:DD:EE:01");

class AuthBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        SetCloudbindFolderForTests(m_folder.path());
    }
    void TearDown() override { SetCloudbindFolderForTests({}); }

    QString LibraryPath() const { return m_folder.filePath(kCloudbindLibraryName); }
    // Removes the library and calls.txt first, so each case starts with no calls recorded; a null
    // stub leaves the folder without a library.
    void Install(const char* stub)
    {
        QFile::remove(LibraryPath());
        QFile::remove(m_folder.filePath("calls.txt"));
        if (stub) {
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(stub), LibraryPath()));
        }
    }
    // "mode|identifier" per call the library received.
    QByteArray Calls() const
    {
        QFile f(m_folder.filePath("calls.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool StillLoaded() const
    {
        // RTLD_NOLOAD returns a handle only if the library is already loaded, without loading it;
        // the reference this takes is dropped again at once.
        void* h = ::dlopen(QFile::encodeName(LibraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            ::dlclose(h);
        return h != nullptr;
    }

    QTemporaryDir m_folder;
};

TEST_F(AuthBindingTest, ResultFollowsTheLibraryAndBothOutputs)
{
    struct Case {
        const char* what;
        const char* stub; // null: no library in the folder
        int kind;
        bool ok;
        // Kind 1 reaches the library as mode 0 and kind 0 as mode 2. Unsupported kinds and a
        // missing symbol never make a call.
        QByteArray calls;
    } cases[] = {
        {"missing library", nullptr, 1, false, ""},
        {"missing symbol", KX_CLOUDBIND_STUB_NO_SYMBOL, 1, false, ""},
        {"result 0", KX_CLOUDBIND_STUB_FAILURE, 0, false, "2|AA:BB:CC:DD:EE:01\n"},
        {"result 1 with an empty ticket", KX_CLOUDBIND_STUB_EMPTY_TICKET, 1, false, "0|AA:BB:CC:DD:EE:01\n"},
        {"unsupported kind", KX_CLOUDBIND_STUB_SUCCESS, 2, false, ""},
        {"unsupported kind -1", KX_CLOUDBIND_STUB_SUCCESS, -1, false, ""},
        {"Bluetooth", KX_CLOUDBIND_STUB_SUCCESS, 1, true, "0|AA:BB:CC:DD:EE:01\n"},
        {"WiFi", KX_CLOUDBIND_STUB_SUCCESS, 0, true, "2|AA:BB:CC:DD:EE:01\n"},
    };
    for (const Case& c : cases) {
        Install(c.stub);
        QString dev;
        QString ticket;
        QString message = QStringLiteral("untouched");
        EXPECT_EQ(AuthorizePrinter(kId, &dev, &ticket, c.kind, &message), c.ok) << c.what;
        EXPECT_EQ(dev, c.ok ? QStringLiteral("DEV-AA:BB:CC:DD:EE:01") : QString()) << c.what;
        EXPECT_EQ(ticket, c.ok ? QStringLiteral("TICKET#QVPRINT") : QString()) << c.what;
        EXPECT_EQ(message, "untouched") << c.what; // failures other than the identifier: the page's own text
        EXPECT_EQ(Calls(), c.calls) << c.what;
        EXPECT_FALSE(StillLoaded()) << c.what; // loaded for the call only
    }
}

TEST_F(AuthBindingTest, RefusedIdentifierNeverReachesTheLibrary)
{
    Install(KX_CLOUDBIND_STUB_SUCCESS);
    // An empty identifier, five pairs, and extra text after the pairs are each refused with a
    // message, and the library is never called.
    for (const QString& id : {QString(), QStringLiteral("AA:BB:CC:DD:EE"), QStringLiteral("AA:BB:CC:DD:EE:01|X")}) {
        QString dev;
        QString ticket;
        QString message;
        EXPECT_FALSE(AuthorizePrinter(id, &dev, &ticket, 1, &message)) << id.toStdString();
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(dev.isEmpty());
        EXPECT_TRUE(ticket.isEmpty());
    }
    EXPECT_EQ(Calls(), QByteArray());
}

TEST_F(AuthBindingTest, OnlyTheCopyInTheProgramFolderIsLoaded)
{
    // A library of that name in the working directory is never picked up.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(KX_CLOUDBIND_STUB_SUCCESS, elsewhere.filePath(kCloudbindLibraryName)));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    Install(nullptr);
    QString dev;
    QString ticket;
    EXPECT_FALSE(AuthorizePrinter(kId, &dev, &ticket, 1));
    // Restores the working directory before the last check.
    QDir::setCurrent(cwd);
    QFile calls(elsewhere.filePath("calls.txt"));
    // No calls.txt in the other folder shows that its copy was never loaded.
    EXPECT_FALSE(calls.exists());
}

} // namespace
