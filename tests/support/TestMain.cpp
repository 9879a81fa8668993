#include "platform/DeviceTree.h"
#include "platform/MessageBox.h"

#include "tests/support/UnexpectedDialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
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
