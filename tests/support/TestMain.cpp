#include "platform/DeviceTree.h"
#include "platform/MessageBox.h"

#include "tests/support/OwnFolder.h"
#include "tests/support/UnexpectedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// c:\Temp is where the program leaves its bitmaps, counter file and day log, and its tests too:
// each test starts as the first one of the program did, without it (a skeleton prefix has none),
// whatever the tests before it left there. The program's day log copes: it follows the file at
// its name. A child that works in its parent's folder finds the parent's test as it stands.
class EachTestWithoutCTemp : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QString driveC = testsupport::OwnPrefix() + QStringLiteral("/drive_c");
        // The program matches an existing name in any case.
        for (const QString& name : QDir(driveC).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot)) {
            if (name.compare(QLatin1String("Temp"), Qt::CaseInsensitive) == 0 &&
                !testsupport::RemoveOwnTree(driveC + QLatin1Char('/') + name))
                ADD_FAILURE() << "c:\\Temp of an earlier test stays: " << name.toStdString();
        }
    }
};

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
    if (testsupport::MadeOwnFolder())
        ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestWithoutCTemp);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    const int status = RunTests(argc, argv);
    testsupport::RemoveOwnFolderAtEnd();
    return status;
}
