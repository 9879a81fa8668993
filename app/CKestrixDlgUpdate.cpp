// The main window's tray icon and the self-update it offers.
#include "app/CKestrixDlg.h"

#include "app/CCallback.h"
#include "app/UpdateInstaller.h"
#include "app/UpdateSignature.h"
#include "core/CKestrixApp.h"
#include "platform/GuiThread.h"
#include "platform/MessageBox.h"
#include "platform/OutsideFile.h"
#include "platform/OutsideFileWrite.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "platform/UrlDownload.h"
#include "res/StringIds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <locale.h>
#include <unistd.h>

namespace {

// The update server's address ("https://host[:port]"), set by the operator; with none the check fails.
const char kServerSetting[] = "Update/ServerUrl";
const char kSoftwareFolder[] = "/uploadfile/softwares/";
const char kVersionFileName[] = "version.txt";

// Sizes beyond any real file of the kind: a larger body is refused rather than held in memory.
constexpr int64_t kVersionFileLimit = platform::OutsideFileLimit(platform::OutsideFile::UpdateVersion);
constexpr int64_t kProgramFileLimit = platform::OutsideFileLimit(platform::OutsideFile::UpdateProgram);
constexpr int64_t kSignatureFileLimit = 4096;

// Menu 188.
struct MenuItem {
    int id;
    const char* english;
    const char* chinese;
};
const MenuItem kTrayMenu[] = {
    {CKestrixDlg::ID_CHECK_UPDATE, "Check Update", "检查更新"},
    {CKestrixDlg::ID_EXIT, "Exit", "退出"},
};

QString TwoDecimals(float version)
{
    return QString::asprintf("%.2f", static_cast<double>(version));
}

// String 196 with the version: the program file's name.
QString ProgramFileName(float version)
{
    QString name = platform::LoadStringId(sid::ProgramFileName);
    name.replace(QLatin1String("%.2f"), TwoDecimals(version));
    return name;
}

QString ArchiveName(float version)
{
    return QStringLiteral("Kestrix_V%1.rar").arg(TwoDecimals(version));
}

QString UpdateServerBase()
{
    QString base = platform::SettingValue(QString::fromLatin1(kServerSetting), QString()).toString().trimmed();
    while (base.endsWith('/'))
        base.chop(1);
    return base;
}

// The downloaded file whole; *opened false when it cannot be read or is refused (not a regular file,
// past the download's limit).
QByteArray ReadWholeFile(const QString& path, platform::OutsideFile kind, bool* opened)
{
    const std::optional<QByteArray> bytes = platform::ReadOutsideFile(path, kind);
    *opened = bytes.has_value();
    return bytes.value_or(QByteArray());
}

} // namespace

void CKestrixDlg::CreateTrayIcon()
{
    m_nid = new QSystemTrayIcon(QIcon(QStringLiteral(":/ICON/128")), this);
    m_trayMenu = new QMenu(this);
    const bool chinese = platform::IsChineseUi();
    for (const MenuItem& item : kTrayMenu) {
        QAction* action = m_trayMenu->addAction(QString::fromUtf8(chinese ? item.chinese : item.english));
        action->setData(item.id);
        if (item.id == ID_CHECK_UPDATE)
            connect(action, &QAction::triggered, this, &CKestrixDlg::OnCheckUpdate);
        else
            connect(action, &QAction::triggered, this, &CKestrixDlg::OnExit);
    }
    // The menu is opened here on a right click rather than by the tray itself, so that it can
    // stay shut while a worker or the update runs.
    connect(m_nid, &QSystemTrayIcon::activated, this, &CKestrixDlg::OnTrayNotify);
}

void CKestrixDlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger) {
        showNormal();
        raise();
        activateWindow();
        if (!m_bPageShown)
            SetTopmost(true);
    } else if (reason == QSystemTrayIcon::Context) {
        if (m_bUpdating || theApp.m_bBusy)
            return;
        activateWindow();
        m_trayMenu->popup(QCursor::pos());
    }
}

void CKestrixDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Hidden, the window lives only in the tray until the next left click; without a tray that
    // click would never come, so it stays in the task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_nid && m_nid->isVisible())
        hide();
}

void CKestrixDlg::closeEvent(QCloseEvent* event)
{
    if (m_bUpdating && event->spontaneous()) {
        event->ignore();
        return;
    }
    if (m_nCloseMode == 2 && !QProcess::startDetached(m_strNewExePath, {})) {
        // Nothing would run after us: stay, and leave no hand-over for a program that never started.
        m_nCloseMode = 0;
        QFile::remove(theApp.m_strHandOverPath);
        event->ignore();
        UpdateMessageBox(sid::UpdateDownloadFailed, platform::MB_OK);
        return;
    }
    QDialog::closeEvent(event);
}

void CKestrixDlg::OnExit()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CKestrixDlg::OnCheckUpdate()
{
    if (m_bUpdating)
        return; // one update at a time
    m_bCheckPhase = 1;
    showNormal();
    StartUpdateThread();
}

void CKestrixDlg::OnStartUpdateDownload()
{
    if (m_bUpdating)
        return;
    m_bCheckPhase = 0;
    StartUpdateThread();
}

void CKestrixDlg::StartUpdateThread()
{
    // The thread that posted the start has done all its window calls already: this join is short.
    if (m_updateThread.joinable())
        m_updateThread.join();
    m_bUpdating = 1;
    m_bUpdateThreadDone = false;
    m_updateThread = std::thread([this] {
        UpdateThreadProc(this);
        m_bUpdateThreadDone = true;
    });
}

bool CKestrixDlg::UpdateThreadRunning() const
{
    return !m_bUpdateThreadDone;
}

void CKestrixDlg::StopUpdateThread()
{
    if (!m_updateThread.joinable())
        return;
    m_bStopUpdate = true;
    // The thread may be waiting for a window call: keep answering them until it has returned.
    while (!m_bUpdateThreadDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    m_updateThread.join();
}

int CKestrixDlg::UpdateThreadProc(CKestrixDlg* dlg)
{
    dlg->UpdateWorker();
    return 0;
}

int CKestrixDlg::UpdateMessageBox(int stringId, unsigned style)
{
    return UpdateMessageText(platform::LoadStringId(stringId), style);
}

int CKestrixDlg::UpdateMessageText(const QString& text, unsigned style)
{
    if (m_bStopUpdate)
        return platform::IDCANCEL;
    return platform::XMessageBox(this, text, platform::LoadStringId(sid::Prompt), style, &theApp.m_msgBoxParams);
}

float CKestrixDlg::ReadVersionNumber(const QByteArray& versionFile)
{
    if (versionFile.size() < 9)
        return 0.0f;
    // atof in the C locale: the server writes a decimal point whatever the operator's locale.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const QByteArray rest = versionFile.mid(8); // stops at an embedded NUL, as a C string does
    return static_cast<float>(::strtod_l(rest.constData(), nullptr, cLocale));
}

bool CKestrixDlg::WriteHandOverFile()
{
    QString title;
    platform::RunOnGuiThread([&] { title = windowTitle(); });
    // Line 3, the pid, lets the new program end this one should it still be running.
    const QByteArray text = theApp.m_strExePath.toUtf8() + "\r\n" + title.toUtf8() + "\r\n" +
                            QByteArray::number(static_cast<qint64>(::getpid())) + "\r\n";
    QString refusal;
    const bool written = platform::ReplaceOutsideFile(theApp.m_strHandOverPath, text, &refusal);
    if (!refusal.isEmpty())
        UpdateMessageText(refusal, platform::MB_OK);
    return written;
}

void CKestrixDlg::UpdateWorker()
{
    const bool checkPhase = m_bCheckPhase != 0;
    const QString base = UpdateServerBase();
    QString file = theApp.m_strDataFolder;
    QString url;
    if (checkPhase) {
        url = base + QLatin1String(kSoftwareFolder) + QLatin1String(kVersionFileName);
        file += QLatin1String(kVersionFileName);
    } else {
        url = base + QLatin1String(kSoftwareFolder) + ArchiveName(m_fNewVersion);
        file += ProgramFileName(m_fNewVersion);
        platform::RunOnGuiThread([this] {
            m_progress->setValue(0);
            m_progress->show();
        });
    }
    m_bUpdating = 1;

    CCallback callback(this);
    platform::UrlDownload::Request request;
    request.url = url; // no server set: not an address, the download fails
    request.filePath = file;
    request.maxBytes = checkPhase ? kVersionFileLimit : kProgramFileLimit;
    request.progress = [&callback](int64_t now, int64_t total) { callback.OnProgress(now, total); };
    request.cancel = &m_bStopUpdate;
    const platform::UrlDownload::Result result = platform::UrlDownload::Fetch(request);

    bool startDownload = false;
    bool restart = false;
    if (!result.ok) {
        // A failed download leaves nothing behind; something in the file's place that is no
        // regular file is named first.
        if (!result.refusal.isEmpty())
            UpdateMessageText(result.refusal, platform::MB_OK);
        UpdateMessageBox(checkPhase ? sid::CheckUpdateFailed : sid::UpdateDownloadFailed, platform::MB_OK);
    } else if (checkPhase) {
        bool opened = false;
        const QByteArray text = ReadWholeFile(file, platform::OutsideFile::UpdateVersion, &opened);
        if (opened && !text.isEmpty()) { // otherwise the check ends silently, the file stays
            m_versionText = text;
            m_fNewVersion = ReadVersionNumber(text);
            if (m_fNewVersion > theApp.m_fVersion)
                startDownload = UpdateMessageBox(sid::NewVersionAvailable, platform::MB_OKCANCEL) == platform::IDOK;
            else
                UpdateMessageBox(sid::LatestVersion, platform::MB_OK);
            QFile::remove(file);
        }
    } else {
        // The download is read whole and removed at once: only the verified bytes are installed,
        // so nothing unverified is ever left where it could be started.
        bool opened = false;
        const QByteArray program = ReadWholeFile(file, platform::OutsideFile::UpdateProgram, &opened);
        QFile::remove(file);

        platform::UrlDownload::Request sigRequest;
        sigRequest.url = url + QLatin1String(".sig");
        sigRequest.maxBytes = kSignatureFileLimit;
        sigRequest.cancel = &m_bStopUpdate;
        const bool verified = opened && ReadVersionNumber(m_versionText) > theApp.m_fVersion &&
                              [&] {
                                  const platform::UrlDownload::Result sig = platform::UrlDownload::Fetch(sigRequest);
                                  return sig.ok && UpdateSignature::Verify(program, m_versionText, sig.body);
                              }();
        m_strNewExePath = theApp.m_strExeFolder + ProgramFileName(m_fNewVersion);
        const QString refusal = verified ? platform::ReplaceRefusal(m_strNewExePath) : QString();
        if (!refusal.isEmpty())
            UpdateMessageText(refusal, platform::MB_OK);
        if (!verified || !refusal.isEmpty() || !UpdateInstaller::InstallProgramFile(program, m_strNewExePath)) {
            UpdateMessageBox(sid::UpdateDownloadFailed, platform::MB_OK);
        } else if (UpdateMessageBox(sid::RestartAfterUpdate, platform::MB_OKCANCEL) == platform::IDOK) {
            WriteHandOverFile(); // not written: the new program simply leaves this file in place
            restart = true;
        }
    }

    platform::RunOnGuiThread([this] { m_progress->hide(); });
    m_bUpdating = 0;

    // Posted last, after every window call of this run, so the next step can join this thread.
    if (startDownload) {
        QMetaObject::invokeMethod(
            this, [this] {
                if (!m_bStopUpdate)
                    OnStartUpdateDownload();
            },
            Qt::QueuedConnection);
    }
    if (restart) {
        QMetaObject::invokeMethod(
            this, [this] {
                if (m_bStopUpdate)
                    return;
                m_nCloseMode = 2;
                close();
            },
            Qt::QueuedConnection);
    }
}
