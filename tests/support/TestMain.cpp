#include "platform/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // A box nobody intercepts would wait forever on an offscreen screen: fail loudly instead.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box: " << r.caption.toStdString() << ": " << r.text.toStdString();
        return platform::IDCANCEL;
    });
    return RUN_ALL_TESTS();
}
