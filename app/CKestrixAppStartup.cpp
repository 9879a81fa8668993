// The behaviour of the application object: start-up, the update hand-over and the key filter.
#include "core/CKestrixApp.h"

#include "app/CAppKeyFilter.h"
#include "app/CKestrixDlg.h"
#include "app/UpdateInstaller.h"
#include "platform/Clock.h"
#include "platform/OutsideFile.h"
#include "platform/OutsideFileWrite.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

#include <cerrno>
#include <optional>
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kDeleteAttempts = 20;
constexpr int kDeleteRetryMs = 100;
constexpr int kTerminateGraceMs = 1000;

bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Waits up to `ms` program milliseconds for the process behind `pidfd` to end.
bool WaitForExit(int pidfd, int64_t ms)
{
    const auto deadline = platform::Clock::DeadlineAfter(ms);
    for (;;) {
        pollfd p{pidfd, POLLIN, 0};
        const int64_t left = platform::Clock::RemainingMs(deadline);
        const int rc = ::poll(&p, 1, static_cast<int>(left > 0 ? platform::Clock::ScaledMs(left) : 0));
        if (rc > 0)
            return true;
        if (rc == 0 || (rc < 0 && errno != EINTR))
            return false;
    }
}

// Ends the old program's process when `pid` is still running the file `oldExe`: SIGTERM, then
// SIGKILL when it has not ended within a second. A process of another program, our own process
// and any pid that is not a plain positive number are left alone. The process is held through a
// pidfd from the identity check to the signal, so a pid reused meanwhile is never hit.
void EndOldInstance(const QString& pidText, const QString& oldExe)
{
    bool ok = false;
    const qlonglong value = pidText.trimmed().toLongLong(&ok);
    if (!ok || value <= 0 || value > 0x7FFFFFFF || value == ::getpid())
        return;
    const auto pid = static_cast<pid_t>(value);

    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return; // gone already
    if (SameFile(QStringLiteral("/proc/%1/exe").arg(pid), oldExe)) {
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0);
        if (!WaitForExit(pidfd, kTerminateGraceMs)) {
            ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
            WaitForExit(pidfd, kTerminateGraceMs);
        }
    }
    ::close(pidfd);
}

// Reads the next line of the hand-over file's bytes from `pos` without its line end; false at the
// end of the file.
bool ReadLine(const QByteArray& file, qsizetype& pos, QString& line)
{
    if (pos >= file.size())
        return false;
    qsizetype end = file.indexOf('\n', pos);
    end = end < 0 ? file.size() : end + 1;
    QByteArray bytes = file.mid(pos, end - pos);
    pos = end;
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}

} // namespace

bool ExtractResourceToFile(const QString& path, const QString& type, int id)
{
    QFile resource(QStringLiteral(":/%1/%2").arg(type).arg(id));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    // Never opens what stands there: in the data folder another program can leave a FIFO.
    platform::ReplaceOutsideFile(path, resource.readAll());
    return true;
}

QString CKestrixApp::ResolveDataFolder(const QString& appDataFolder, const QString& exeFolder)
{
    if (appDataFolder.isEmpty())
        return exeFolder;
    const QString folder = appDataFolder + QStringLiteral("/Kestrix");
    const QFileInfo info(folder);
    if (info.isDir())
        return folder + '/';
    // A file of that name, or a folder that cannot be made, leaves the program folder.
    if (info.exists() || !QDir().mkdir(folder))
        return exeFolder;
    return folder + '/';
}

void CKestrixApp::InitPaths()
{
    m_strExePath = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    m_strExeFolder = m_strExePath.left(m_strExePath.lastIndexOf('/') + 1);
    m_strDataFolder = ResolveDataFolder(platform::CommonAppDataFolder(), m_strExeFolder);
    m_strSwfPath = m_strDataFolder + (m_bNeutralEdition ? QStringLiteral("example_neuter.swf") : QStringLiteral("example.swf"));
    // m_strDriverPath stays empty: parallel ports go through ppdev, no port-I/O driver is written.
    m_strHandOverPath = m_strDataFolder + QStringLiteral("tempFile.txt");
}

void CKestrixApp::ExtractResources()
{
    if (QFileInfo::exists(m_strSwfPath))
        QFile::remove(m_strSwfPath);
    ExtractResourceToFile(m_strSwfPath, QStringLiteral("SWF"), m_bNeutralEdition ? 197 : 187);
}

void CKestrixApp::FinishUpdateHandOver()
{
    if (!QFileInfo::exists(m_strHandOverPath))
        return;
    // Another program can leave anything there: a FIFO, a device or a huge file is only removed.
    if (const std::optional<QByteArray> file = platform::ReadOutsideFile(m_strHandOverPath, platform::OutsideFile::HandOver)) {
        qsizetype pos = 0;
        QString oldExe;
        if (ReadLine(*file, pos, oldExe)) {
            m_strOldExePath = oldExe;
            if (!oldExe.isEmpty() && QFileInfo(oldExe).isFile()) {
                QString title;
                QString pid;
                // Line 2 is the old window's title, line 3 its process; a file of the older
                // two-line form has no process to end.
                if (ReadLine(*file, pos, title) && ReadLine(*file, pos, pid))
                    EndOldInstance(pid, oldExe);
                // The running program's own file is never deleted, whatever the file names.
                if (!SameFile(oldExe, m_strExePath)) {
                    // The launcher link moves to this program before the file it named goes.
                    UpdateInstaller::RetargetLauncher(QFileInfo(oldExe).absolutePath() + '/', oldExe, m_strExePath);
                    for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
                        if (QFile::remove(oldExe) || !QFileInfo::exists(oldExe))
                            break;
                        platform::Clock::SleepMs(kDeleteRetryMs);
                    }
                }
            }
        }
    }
    QFile::remove(m_strHandOverPath);
}

void CKestrixApp::InitMessageBoxCaptions()
{
    m_msgBoxParams.bUseUserDefinedButtonCaptions = true;
    m_msgBoxParams.szOkCaption = platform::LoadStringId(sid::Ok).left(260);
    m_msgBoxParams.szCancelCaption = platform::LoadStringId(sid::Cancel).left(260);
}

bool CKestrixApp::PreTranslateMessage(QObject* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter &&
        key != Qt::Key_Escape)
        return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget)
        return false;
    // Message boxes, file dialogs and pop-ups (combo lists, menus) keep these keys.
    const QWidget* window = widget->window();
    if (qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window) ||
        window->windowType() == Qt::Popup)
        return false;
    return true;
}

bool CKestrixApp::InitInstance()
{
    InitPaths();
    ExtractResources();
    m_bSwfPresent = QFileInfo::exists(m_strSwfPath) ? 1 : 0;
    FinishUpdateHandOver();
    InitMessageBoxCaptions();

    CAppKeyFilter keyFilter;
    qApp->installEventFilter(&keyFilter);
    {
        CKestrixDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    qApp->removeEventFilter(&keyFilter);
    return false;
}

int CKestrixApp::ExitInstance()
{
    return 0;
}
