/*
 * Routes every message box, file dialog and program-owned modal dialog either to a handler
 * installed through the Set functions or to the real Qt widget. The three handlers live in globals
 * behind one mutex. The getters copy a handler under the lock and the caller runs that copy after
 * the lock is released. Message boxes and file dialogs run inside RunOnGuiThread, with both the
 * handler and the real widget running there. ExecDialog runs on the calling thread. Without a
 * QApplication, the real paths return IDCANCEL or an empty path and show nothing.
 */
#include "platform/MessageBox.h"

#include "platform/GuiThread.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

namespace platform {
namespace {

// Held only while a handler is copied or replaced, never while one runs, so a handler may call a
// Set function without deadlocking.
std::mutex g_handlerMutex;
MessageBoxHandler g_boxHandler;
FileDialogHandler g_fileHandler;
DialogHandler g_dialogHandler;

// Returns a copy, so a concurrent SetMessageBoxHandler cannot destroy the function while the
// caller runs it.
MessageBoxHandler BoxHandler()
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    return g_boxHandler;
}

FileDialogHandler FileHandler()
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    return g_fileHandler;
}

DialogHandler ModalHandler()
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    return g_dialogHandler;
}

int ShowRealBox(QWidget* parent, const MessageBoxRequest& r, int x, int y)
{
    // The cast fails under a bare QCoreApplication or with no application at all, and no widget
    // can be made then.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL; // no GUI: nobody can answer
    QMessageBox box(parent);
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    // The high nibble picks the icon. For example, style 0x34 gives 0x30, a warning icon. Any
    // other value, 0 included, shows no icon.
    switch (r.style & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* yes = nullptr;
    // The low nibble picks the buttons. Any value other than MB_OKCANCEL or MB_YESNO, such as 0x2,
    // gets a single Ok.
    switch (r.style & 0xF) {
    case MB_OKCANCEL:
        ok = box.addButton(QMessageBox::Ok);
        cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(static_cast<QPushButton*>(ok));
        box.setEscapeButton(cancel);
        break;
    case MB_YESNO:
        yes = box.addButton(QMessageBox::Yes);
        // No stays in `cancel` so that a cancel caption can be kept off it below. No escape button
        // is set here.
        cancel = box.addButton(QMessageBox::No);
        box.setDefaultButton(static_cast<QPushButton*>(yes));
        break;
    default:
        ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(static_cast<QPushButton*>(ok));
        // Escape in the single-Ok box clicks Ok, so it returns IDOK.
        box.setEscapeButton(ok);
        break;
    }
    // The Ok caption never reaches Yes. The cancel caption is applied only in the OK/Cancel box,
    // because in a yes/no box `cancel` holds No.
    if (ok && !r.okCaption.isEmpty())
        ok->setText(r.okCaption);
    if (cancel && !r.cancelCaption.isEmpty() && (r.style & 0xF) == MB_OKCANCEL)
        cancel->setText(r.cancelCaption);
    // A negative coordinate on either axis leaves the placement to Qt.
    if (x >= 0 && y >= 0)
        box.move(x, y);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Any answer other than Yes, including closing the window with no button clicked, is IDNO. In
    // the other boxes only Ok gives IDOK.
    if ((r.style & 0xF) == MB_YESNO)
        return clicked == yes ? IDYES : IDNO;
    if (clicked == ok)
        return IDOK;
    return IDCANCEL;
}

int Show(QWidget* parent, const MessageBoxRequest& request, int x, int y)
{
    // Stays IDCANCEL when RunOnGuiThread does not run the lambda.
    int result = IDCANCEL;
    RunOnGuiThread([&] {
        // A handler replaces the whole real path, the missing-GUI check included, and it gets
        // neither the parent nor the position.
        if (const MessageBoxHandler handler = BoxHandler())
            result = handler(request);
        else
            result = ShowRealBox(parent, request, x, y);
    });
    return result;
}

QString AskFile(QWidget* parent, const FileDialogRequest& request)
{
    QString chosen;
    RunOnGuiThread([&] {
        if (const FileDialogHandler handler = FileHandler()) {
            // For example, a handler returning /tmp/log with defaultSuffix "txt" yields
            // /tmp/log.txt, while /tmp/log.csv is left unchanged.
            chosen = handler(request);
            // As the dialog would: the suffix comes before any question about the file.
            if (!chosen.isEmpty() && !request.defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
                chosen += QLatin1Char('.') + request.defaultSuffix;
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Without a QApplication neither branch runs, so the caller sees an empty path, as on
            // cancel.
            QFileDialog dialog(parent, request.caption, request.directory, request.filter);
            dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // Only the open dialog demands an existing file. The save dialog accepts a new name.
            if (!request.save)
                dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setDefaultSuffix(request.defaultSuffix);
            // An accepted dialog with no selection counts as a cancel.
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                chosen = dialog.selectedFiles().constFirst();
        }
    });
    return chosen;
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_boxHandler = std::move(handler);
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned style)
{
    return Show(parent, MessageBoxRequest{text, caption, style, {}, {}}, -1, -1);
}

int XMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned style, const MsgBoxParams* params)
{
    MessageBoxRequest request{text, caption, style, {}, {}};
    int x = -1;
    int y = -1;
    if (params) {
        if (params->bUseUserDefinedButtonCaptions) {
            // Captions longer than 260 characters are cut to their first 260. The position below
            // is taken whether or not captions are used.
            request.okCaption = params->szOkCaption.left(260);
            request.cancelCaption = params->szCancelCaption.left(260);
        }
        x = params->x;
        y = params->y;
    }
    return Show(parent, request, x, y);
}

void SetFileDialogHandler(FileDialogHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_fileHandler = std::move(handler);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        const QString& defaultSuffix)
{
    return AskFile(parent, FileDialogRequest{false, caption, directory, filter, defaultSuffix});
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        const QString& defaultSuffix)
{
    return AskFile(parent, FileDialogRequest{true, caption, directory, filter, defaultSuffix});
}

void SetDialogHandler(DialogHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_dialogHandler = std::move(handler);
}

// Unlike Show and AskFile, this does not move to the GUI thread. A handler takes the place of
// exec() entirely.
int ExecDialog(QDialog& dialog)
{
    if (const DialogHandler handler = ModalHandler())
        return handler(dialog);
    return dialog.exec();
}

} // namespace platform
