#pragma once
#include "platform/MessageBox.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace testsupport {

// A modal dialog nobody intercepts would wait forever on an offscreen screen: it fails the test
// instead. The test main installs this; a test that answers dialogs puts it back when done.
inline void FailUnexpectedDialogs()
{
    platform::SetDialogHandler([](QDialog& dialog) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog.windowTitle().toStdString();
        return 0;
    });
}

} // namespace testsupport
