#pragma once
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every modal box of the program goes through here, so tests can intercept all of them.
namespace platform {

// Styles and results keep the values the program's callers use.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Parameter block of the message-box kit: user-defined button captions and a position.
struct MsgBoxParams {
    int nTimeoutSeconds = 0;
    int x = -1;
    int y = -1;
    bool bUseUserDefinedButtonCaptions = false;
    QString szOkCaption;     // at most 260 characters
    QString szCancelCaption; // at most 260 characters
};

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned style = MB_OK;
    QString okCaption;     // empty: the toolkit's own
    QString cancelCaption; // empty: the toolkit's own
};
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// A handler replaces the real box (tests). Pass an empty function to restore the real one.
void SetMessageBoxHandler(MessageBoxHandler handler);

// The plain message box. Callable from any thread: off the GUI thread it runs there and waits;
// after shutdown it returns IDCANCEL without showing anything.
int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned style = MB_OK);

// The message-box kit: like MessageBox, with button captions and position from `params`.
int XMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned style, const MsgBoxParams* params);

struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString directory;
    QString filter;
    // Added to a chosen name without an extension, before the save dialog asks whether to
    // replace an existing file (empty: none).
    QString defaultSuffix;
};
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// The chosen file's path, or an empty text when the operator cancels. `defaultSuffix` is added to
// a typed name without an extension.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        const QString& defaultSuffix = QString());
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        const QString& defaultSuffix = QString());

// The program's own modal dialogs (a viewer, a form) run through here. A handler replaces the modal
// loop (tests): it gets the dialog, ready to be shown, may show and drive it, and returns the
// result the loop would have. Pass an empty function to restore the real loop.
using DialogHandler = std::function<int(QDialog&)>;
void SetDialogHandler(DialogHandler handler);

// Runs `dialog` modally (on the GUI thread, where it was made) and returns its QDialog result.
int ExecDialog(QDialog& dialog);

} // namespace platform
