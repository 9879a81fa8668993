// The self-update against a local update server: check, signed download, install and hand-over.
#include "app/CKestrixDlg.h"
#include "app/UpdateInstaller.h"
#include "app/UpdateSignature.h"
#include "core/CKestrixApp.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/OwnFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::HttpResponse;

namespace {

// The three paths the update code fetches from the server's base URL. The tests expect them to be
// requested in this order: version file, program file, signature.
const char kVersionPath[] = "/uploadfile/softwares/version.txt";
const char kArchivePath[] = "/uploadfile/softwares/Kestrix_V2.00.rar";
const char kSignaturePath[] = "/uploadfile/softwares/Kestrix_V2.00.rar.sig";
// After its first eight characters this reads as 2.0044, one step above the running version
// 2.0043. The first test's case list spells out the reading rules.
const char kNewerVersion[] = "xxxxxxxx2.0044";

// A file that cannot be opened reads as an empty array. So a missing file compares equal to an
// empty one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. An existing file is truncated first.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A program file that leaves a mark beside itself when it is started, padded so that it arrives
// in many pieces.
QByteArray NewProgram()
{
    // `$0` is the path the script was started by, so the mark lands beside the script. The
    // hand-over test waits for `newExe + ".started"` to see that the new program was launched by
    // that path.
    return QByteArray("#!/bin/sh\ntouch \"$0.started\"\nexit 0\n") + QByteArray(300 * 1024, '#') + '\n';
}

// Each instance is a fresh libsodium signing key pair. A fixture's `m_key` and a test's `stranger`
// therefore never share a key.
struct KeyPair {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    KeyPair() { crypto_sign_keypair(pk, sk); }
    QByteArray Public() const { return QByteArray(reinterpret_cast<const char*>(pk), sizeof pk); }
    // The signed message is the program bytes followed directly by the version text. A signature
    // therefore binds both, which is why signing with an empty or a different version text must be
    // refused.
    std::string Sign(const QByteArray& archive, const QByteArray& versionText) const
    {
        const QByteArray message = archive + versionText;
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()), sk);
        // The signature is returned as raw bytes whose length is `sizeof sig`. It may hold NUL
        // bytes, so it is carried as an `std::string` and never as C text.
        return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
    }
};

// Which update string a box showed, 0 for any other text.
int UpdateStringOf(const QString& text)
{
    // The box text is matched exactly against each loaded string. The first id whose text matches
    // wins, and a text matching none yields 0.
    for (int id : {sid::RestartAfterUpdate, sid::ProgramFileName, sid::NewVersionAvailable, sid::LatestVersion,
                   sid::UpdateDownloadFailed, sid::CheckUpdateFailed}) {
        if (text == platform::LoadStringId(id))
            return id;
    }
    return 0;
}

// Records the progress bar's showing and hiding with the phase it happened in, and its values.
class ProgressWatch : public QObject {
public:
    // The watch must be built before the update starts, or it misses the first value (0) and the
    // first Show. It holds the dialog by reference, so it must not outlive it.
    explicit ProgressWatch(CKestrixDlg& dlg) : m_dlg(dlg)
    {
        dlg.m_progress->installEventFilter(this);
        connect(dlg.m_progress, &QProgressBar::valueChanged, this, [this](int v) { values.push_back(v); });
    }
    // Returning false lets the bar still handle its own Show and Hide. The check phase is read at
    // the moment of each change.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            events.push_back({event->type() == QEvent::Show, m_dlg.m_bCheckPhase});
        return false;
    }
    struct Change {
        bool shown;
        // A copy of `m_bCheckPhase` when the change happened. 0 means the download phase.
        int checkPhase;
    };
    std::vector<Change> events;
    std::vector<int> values;

private:
    // Read in `eventFilter` to tag each change with the dialog's phase.
    CKestrixDlg& m_dlg;
};

class Update : public ::testing::Test {
protected:
    // The order matters. libsodium must be initialised before any signing or verifying. The server
    // must be running before its base URL can be stored as the update setting.
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        // The update code now verifies against this fixture's key, so `m_key.Sign` produces
        // accepted signatures. `TearDown` passes an empty key to return to the built-in one.
        UpdateSignature::SetUpdatePublicKeyForTest(m_key.Public());
        ASSERT_TRUE(m_server.Start("127.0.0.93", 0)) << m_server.Error();
        // Stored with a trailing slash here. `FailuresShowTheirStringAndLeaveNoFile` stores it
        // without one and still reaches the download, so both forms work.
        platform::SetSettingValue("Update/ServerUrl", QString::fromStdString(m_server.BaseUrl()) + "/");

        // The app object is shared by all tests. Its paths are saved here and restored in
        // `TearDown`.
        m_savedExePath = theApp.m_strExePath;
        m_savedExeFolder = theApp.m_strExeFolder;
        theApp.InitPaths();
        theApp.InitMessageBoxCaptions();
        theApp.m_bBusy = 0;
        m_exeFolder = platform::MapWindowsPath("c:\\Program Files\\Kestrix") + "/";
        ASSERT_TRUE(QDir().mkpath(m_exeFolder));
        theApp.m_strExeFolder = m_exeFolder;
        // The running program's file carries the version in its name. StrayProgramFiles leaves
        // this file out.
        theApp.m_strExePath = m_exeFolder + "kestrix-2.0043";
        ASSERT_TRUE(WriteFile(theApp.m_strExePath, "#!/bin/sh\n"));
        // A relative link named "kestrix" points at the running program. The hand-over test shows
        // what happens to such a link later.
        ASSERT_EQ(::symlink("kestrix-2.0043", QFile::encodeName(m_exeFolder + "kestrix").constData()), 0);

        // Every box is recorded by update string id and must carry the Prompt caption and the Ok
        // button text. Only the new-version and restart questions may offer OK/Cancel, judged by
        // the low four style bits. The `m_onBox` hook runs before the answer, so it sees the state
        // at the moment of the question. Ids without an entry in `m_answers` get IDOK.
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            const int id = UpdateStringOf(r.text);
            m_boxes.push_back(id);
            EXPECT_EQ(r.caption, platform::LoadStringId(sid::Prompt));
            EXPECT_EQ(r.okCaption, platform::LoadStringId(sid::Ok));
            EXPECT_EQ((r.style & 0xF) == platform::MB_OKCANCEL,
                      id == sid::RestartAfterUpdate || id == sid::NewVersionAvailable)
                << id;
            if (m_onBox)
                m_onBox(id);
            const auto answer = m_answers.find(id);
            return answer == m_answers.end() ? platform::IDOK : answer->second;
        });
    }

    void TearDown() override
    {
        // From here on any box fails the test. This catches a box raised after the test body, for
        // example by an update thread still finishing.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
            ADD_FAILURE() << "unexpected message box: " << r.caption.toStdString() << ": " << r.text.toStdString();
            return platform::IDCANCEL;
        });
        // An empty key restores the built-in update key for later tests.
        UpdateSignature::SetUpdatePublicKeyForTest({});
        platform::SetSettingValue("Update/ServerUrl", QString());
        m_server.Stop();
        testsupport::RemoveOwnTree(m_exeFolder);
        // The hand-over file lives outside the program folder, so removing the folder does not
        // remove it.
        QFile::remove(theApp.m_strHandOverPath);
        theApp.m_strExePath = m_savedExePath;
        theApp.m_strExeFolder = m_savedExeFolder;
    }

    // Serves a version file, the program file and a signature file (none when null).
    void Serve(const QByteArray& versionText, const QByteArray& program, const std::string* signature)
    {
        m_server.SetResponse(kVersionPath, HttpResponse::Ok(versionText.toStdString()));
        m_server.SetResponse(kArchivePath, HttpResponse::Ok(program.toStdString(), "application/octet-stream"));
        if (signature)
            m_server.SetResponse(kSignaturePath, HttpResponse::Ok(*signature, "application/octet-stream"));
    }

    // "Check Update" from the tray menu, then everything that follows until no update thread runs.
    void CheckUpdate(CKestrixDlg& dlg)
    {
        // If several actions carry ID_CHECK_UPDATE, the last one wins. An ASSERT here ends only
        // this helper, not the calling test.
        QAction* check = nullptr;
        for (QAction* action : dlg.m_trayMenu->actions()) {
            if (action->data().toInt() == CKestrixDlg::ID_CHECK_UPDATE)
                check = action;
        }
        ASSERT_NE(check, nullptr);
        check->trigger();
        ASSERT_TRUE(Settle(dlg));
    }

    // True once five polls in a row find no update thread. A thread started by a box answer
    // between polls, such as the download after OK to the new-version question, resets the count.
    // The helper gives up after 20 s.
    static bool Settle(CKestrixDlg& dlg)
    {
        QElapsedTimer timer;
        timer.start();
        int idle = 0;
        while (timer.elapsed() < 20000) {
            // Events are processed on the GUI thread so queued box requests and progress updates
            // are delivered. Without that the update thread could wait on them forever.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            idle = dlg.UpdateThreadRunning() ? 0 : idle + 1;
            if (idle >= 5)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    // Paths in the order the server received them.
    std::vector<std::string> RequestedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& r : m_server.Requests())
            paths.push_back(r.path);
        return paths;
    }

    // What the program folder holds besides the running program and its link.
    QStringList StrayProgramFiles() const
    {
        QStringList names = QDir(m_exeFolder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll("kestrix-2.0043");
        names.removeAll("kestrix");
        names.removeIf([](const QString& name) { return name.endsWith(".started"); }); // a started test program's mark
        return names;
    }

    QStringList DataFolderUpdateFiles() const
    {
        // `filter` with a regular expression keeps any name that contains one of the three parts
        // anywhere in it.
        QStringList names = QDir(theApp.m_strDataFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        return names.filter(QRegularExpression("version\\.txt|Kestrix|tempFile"));
    }

    KeyPair m_key;
    testsupport::LocalHttpServer m_server;
    QString m_exeFolder;
    QString m_savedExePath;
    QString m_savedExeFolder;
    std::vector<int> m_boxes;
    // Box answer by update string id. Ids not listed are answered IDOK.
    std::map<int, int> m_answers;
    // Called with each box's id before it is answered. Tests reset it to null afterwards, because
    // it captures their locals.
    std::function<void(int)> m_onBox;
};

} // namespace

TEST_F(Update, TheVersionFileIsReadAfterItsFirstEightCharacters)
{
    // Worked numbers: "2.00429" reads as 2.00429, which is below 2.0043, so the box says latest
    // version. "2.0044" alone is shorter than nine characters and reads as 0.
    const struct {
        const char* file;
        std::vector<int> boxes; // NewVersionAvailable is answered with Cancel
    } cases[] = {
        {kNewerVersion, {sid::NewVersionAvailable}},
        {"12345678  2.0044\r\n", {sid::NewVersionAvailable}}, // leading blanks skipped
        {"xxxxxxxx2.0044beta", {sid::NewVersionAvailable}},   // the number ends at the first other character
        {"xxxxxxxx2.0043", {sid::LatestVersion}},             // the running version
        {"xxxxxxxx2.00429", {sid::LatestVersion}},
        {"xxxxxxxxletters", {sid::LatestVersion}},
        {"xxxxxxxx", {sid::LatestVersion}},                   // shorter than 9 characters: 0
        {"2.0044", {sid::LatestVersion}},
        {"", {}},                          // nothing to read: the check ends without a word
    };
    // With Cancel on the new-version question no download starts, so only the version file may be
    // requested.
    m_answers[sid::NewVersionAvailable] = platform::IDCANCEL;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_boxes.clear();
        m_server.ClearRequests();
        Serve(c.file, NewProgram(), nullptr);
        // A fresh dialog per case, so no phase or update state carries over between cases.
        CKestrixDlg dlg{std::vector<PageMember>{}};
        ProgressWatch progress(dlg);
        CheckUpdate(dlg);

        EXPECT_EQ(m_boxes, c.boxes);
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{kVersionPath});
        const auto request = m_server.Requests().at(0);
        // The version request must ask that no cached copy be used.
        EXPECT_EQ(request.Header("Cache-Control").value_or(""), "no-cache");
        EXPECT_TRUE(progress.events.empty()) << "the progress bar showed during the check";
        EXPECT_EQ(dlg.m_bUpdating, 0);
        // The version file is deleted after it was read; an empty one stays.
        EXPECT_EQ(QFileInfo::exists(theApp.m_strDataFolder + "version.txt"), std::string(c.file).empty());
        // Removes the empty file a case keeps, so the next case starts without one.
        QFile::remove(theApp.m_strDataFolder + "version.txt");
    }
}

TEST_F(Update, FailuresShowTheirStringAndLeaveNoFile)
{
    enum class Fault { NoServerSet, VersionMissing, ConnectionClosed, ArchiveMissing, ArchiveCut };
    const struct {
        const char* name;
        Fault fault;
        int message;
    } cases[] = {
        {"no update server set", Fault::NoServerSet, sid::CheckUpdateFailed},
        {"version file missing", Fault::VersionMissing, sid::CheckUpdateFailed},
        {"server closes without an answer", Fault::ConnectionClosed, sid::CheckUpdateFailed},
        {"program file missing", Fault::ArchiveMissing, sid::UpdateDownloadFailed},
        {"program file cut short", Fault::ArchiveCut, sid::UpdateDownloadFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // Each case starts from a fully working server and then breaks exactly one thing.
        Serve(kNewerVersion, NewProgram(), nullptr);
        const QString url = QString::fromStdString(m_server.BaseUrl());
        // Without a trailing slash, and empty for the no-server case.
        platform::SetSettingValue("Update/ServerUrl", c.fault == Fault::NoServerSet ? QString() : url);
        if (c.fault == Fault::VersionMissing)
            m_server.SetResponse(kVersionPath, HttpResponse::Status(404));
        if (c.fault == Fault::ConnectionClosed)
            m_server.SetResponse(kVersionPath, HttpResponse::Closed());
        if (c.fault == Fault::ArchiveMissing)
            m_server.SetResponse(kArchivePath, HttpResponse::Status(404));
        if (c.fault == Fault::ArchiveCut) {
            HttpResponse cut;
            // The response promises 100000 bytes, sends a few and closes. A short body must count
            // as a failed download, not as a program file.
            cut.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n#!/bin/sh\n";
            m_server.SetResponse(kArchivePath, cut);
        }
        CKestrixDlg dlg{std::vector<PageMember>{}};
        CheckUpdate(dlg);

        // Download faults come after the new-version question, which the default IDOK answers.
        // Check faults show only their own box.
        const std::vector<int> expected = c.message == sid::UpdateDownloadFailed
                                              ? std::vector<int>{sid::NewVersionAvailable, sid::UpdateDownloadFailed}
                                              : std::vector<int>{sid::CheckUpdateFailed};
        EXPECT_EQ(m_boxes, expected);
        // No failure may leave a version file, a partial program file or a temporary file behind.
        EXPECT_TRUE(DataFolderUpdateFiles().isEmpty()) << DataFolderUpdateFiles().join(", ").toStdString();
        EXPECT_TRUE(StrayProgramFiles().isEmpty()) << StrayProgramFiles().join(", ").toStdString();
        EXPECT_FALSE(dlg.m_progress->isVisible());
        EXPECT_EQ(dlg.m_bUpdating, 0);
    }
}

TEST_F(Update, AnUnverifiedProgramIsRefusedAndLeavesNoFile)
{
    const QByteArray program = NewProgram();
    KeyPair stranger;
    QByteArray tampered = program;
    // Byte 20 lies inside the script's first lines, so the served program no longer matches what
    // `good` was signed over.
    tampered[20] = 'X';
    const std::string good = m_key.Sign(program, kNewerVersion);
    const struct {
        const char* name;
        QByteArray served;     // the program file the server sends
        bool hasSignature;
        std::string signature;
    } cases[] = {
        {"no signature file", program, false, {}},
        {"empty signature file", program, true, {}},
        {"signature over the program file alone", program, true, m_key.Sign(program, {})},
        {"signature with another version file", program, true, m_key.Sign(program, "xxxxxxxx2.0099")},
        {"signature of another key", program, true, stranger.Sign(program, kNewerVersion)},
        {"signature cut short", program, true, good.substr(0, 63)},
        {"signature with a byte more", program, true, good + '\0'},
        {"program file changed after signing", tampered, true, good},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_server.ClearRequests();
        // Set before Serve, which leaves the signature path alone when there is none. Without
        // this, the previous case's signature would still be served.
        m_server.SetResponse(kSignaturePath, HttpResponse::Status(404));
        Serve(kNewerVersion, c.served, c.hasSignature ? &c.signature : nullptr);
        CKestrixDlg dlg{std::vector<PageMember>{}};
        CheckUpdate(dlg);

        EXPECT_EQ(m_boxes, (std::vector<int>{sid::NewVersionAvailable, sid::UpdateDownloadFailed}));
        // The signature is fetched after the program file, and in every case here the program is
        // still refused.
        EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{kVersionPath, kArchivePath, kSignaturePath}));
        EXPECT_TRUE(StrayProgramFiles().isEmpty()) << StrayProgramFiles().join(", ").toStdString();
        EXPECT_TRUE(DataFolderUpdateFiles().isEmpty()) << DataFolderUpdateFiles().join(", ").toStdString();
        // 0 means no hand-over was started.
        EXPECT_EQ(dlg.m_nCloseMode, 0);
    }
}

TEST_F(Update, ASignedVersionNotAboveTheRunningOneIsNeverInstalled)
{
    // Whatever brought the download phase about, the signed version file decides.
    const QByteArray program = NewProgram();
    for (const char* versionText : {"xxxxxxxx2.0043", "xxxxxxxx2.0042", "xxxxxxxxnan"}) {
        SCOPED_TRACE(versionText);
        m_boxes.clear();
        const std::string signature = m_key.Sign(program, versionText);
        Serve(versionText, program, &signature);
        CKestrixDlg dlg{std::vector<PageMember>{}};
        // The dialog is set up as if the check had found 2.0044, skipping the check phase. The
        // version text signed and served still says no newer version, and it decides.
        dlg.m_versionText = versionText;
        dlg.m_fNewVersion = 2.0044f;
        dlg.OnStartUpdateDownload();
        ASSERT_TRUE(Settle(dlg));
        // There is no new-version question, because the check phase was skipped.
        EXPECT_EQ(m_boxes, std::vector<int>{sid::UpdateDownloadFailed});
        EXPECT_TRUE(StrayProgramFiles().isEmpty()) << StrayProgramFiles().join(", ").toStdString();
        EXPECT_TRUE(DataFolderUpdateFiles().isEmpty()) << DataFolderUpdateFiles().join(", ").toStdString();
    }
}

TEST_F(Update, AStalledServerEndsOnTheScaledLimitAndClosingAbandonsTheDownload)
{
    // Program time runs 50 times faster: 60 s × 0.02 = 1.2 s of real time.
    platform::Clock::SetScale(0.02); // the 60 s silence limit passes in 1.2 s
    Serve(kNewerVersion, NewProgram(), nullptr);
    m_server.SetResponse(kVersionPath, HttpResponse::Stalled());
    {
        CKestrixDlg dlg{std::vector<PageMember>{}};
        QElapsedTimer timer;
        timer.start();
        CheckUpdate(dlg);
        // 1200 ms less 50 ms of slack for timer resolution.
        EXPECT_GE(timer.elapsed(), 1200 - 50);
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(m_boxes, std::vector<int>{sid::CheckUpdateFailed});
    }

    // Closing the window while the program file comes in ends the update at once, without a box.
    m_boxes.clear();
    Serve(kNewerVersion, NewProgram(), nullptr);
    // The version file answers, so the question comes and is answered OK. Then the program file
    // stalls.
    m_server.SetResponse(kArchivePath, HttpResponse::Stalled());
    QElapsedTimer timer;
    {
        CKestrixDlg dlg{std::vector<PageMember>{}};
        m_server.ClearRequests();
        // This waits for two requests, version then program file, so the download is under way
        // before the dialog goes.
        dlg.OnCheckUpdate();
        QElapsedTimer waited;
        waited.start();
        while (m_server.RequestCount() < 2 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(RequestedPaths(), (std::vector<std::string>{kVersionPath, kArchivePath}));
        EXPECT_TRUE(dlg.UpdateThreadRunning());
        EXPECT_FALSE(dlg.m_bCheckPhase);
        // Timed from here across the dialog's destruction at the end of the block. That
        // destruction must abandon the stalled download in under a second, without a failure box.
        timer.start();
    }
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(m_boxes, std::vector<int>{sid::NewVersionAvailable});
    EXPECT_TRUE(DataFolderUpdateFiles().isEmpty()) << DataFolderUpdateFiles().join(", ").toStdString();
    EXPECT_TRUE(StrayProgramFiles().isEmpty()) << StrayProgramFiles().join(", ").toStdString();
    // Restores normal program time for later tests.
    platform::Clock::SetScale(1.0);
}

TEST_F(Update, TheBuiltInKeyAcceptsNoTestSignature)
{
    // With the built-in key, a signature from a test key must not verify. Setting the test key
    // again shows the same signature is otherwise good.
    UpdateSignature::SetUpdatePublicKeyForTest({});
    const QByteArray program = NewProgram();
    EXPECT_FALSE(UpdateSignature::Verify(program, kNewerVersion, QByteArray::fromStdString(m_key.Sign(program, kNewerVersion))));
    UpdateSignature::SetUpdatePublicKeyForTest(m_key.Public());
    EXPECT_TRUE(UpdateSignature::Verify(program, kNewerVersion, QByteArray::fromStdString(m_key.Sign(program, kNewerVersion))));
}

TEST_F(Update, AVerifiedProgramIsPlacedAndHandedOverOnlyAfterOk)
{
    const QByteArray program = NewProgram();
    const std::string signature = m_key.Sign(program, kNewerVersion);
    // The file name of the new program, with a space, as named outside the Chinese UI.
    const QString newExe = m_exeFolder + "Kestrix V2.00.exe";
    // Cancel first, then OK, with the same served files. Each round starts by removing the
    // previous round's program file and mark.
    for (const int answer : {platform::IDCANCEL, platform::IDOK}) {
        SCOPED_TRACE(answer == platform::IDOK ? "OK" : "Cancel");
        m_boxes.clear();
        m_server.ClearRequests();
        QFile::remove(newExe);
        QFile::remove(newExe + ".started");
        Serve(kNewerVersion, program, &signature);
        m_answers[sid::RestartAfterUpdate] = answer;

        CKestrixDlg dlg{std::vector<PageMember>{}};
        // A non-ASCII title, which the hand-over file must carry as UTF-8.
        dlg.setWindowTitle(QString::fromUtf8("KestrixV2.0043生产版"));
        ProgressWatch progress(dlg);
        bool barAtRestartQuestion = false;
        // Starts true so that a restart question that never comes fails the check below.
        bool handOverBeforeAnswer = true;
        bool placedBeforeQuestion = false;
        // Taken at the restart question. By then the program must already be placed and the bar
        // full at 100, and no hand-over file may exist yet.
        m_onBox = [&](int id) {
            if (id != sid::RestartAfterUpdate)
                return;
            barAtRestartQuestion = dlg.m_progress->isVisible() && dlg.m_progress->value() == 100;
            handOverBeforeAnswer = QFileInfo::exists(theApp.m_strHandOverPath);
            placedBeforeQuestion = ReadFile(newExe) == program;
        };
        CheckUpdate(dlg);
        m_onBox = nullptr;

        EXPECT_EQ(m_boxes, (std::vector<int>{sid::NewVersionAvailable, sid::RestartAfterUpdate}));
        EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{kVersionPath, kArchivePath, kSignaturePath}));
        EXPECT_TRUE(placedBeforeQuestion);
        EXPECT_FALSE(handOverBeforeAnswer);
        EXPECT_TRUE(barAtRestartQuestion);
        EXPECT_EQ(ReadFile(newExe), program);
        // The placed program must be executable for the hand-over to start it.
        EXPECT_TRUE(QFileInfo(newExe).isExecutable());
        EXPECT_EQ(StrayProgramFiles(), QStringList{"Kestrix V2.00.exe"});
        EXPECT_TRUE(QFileInfo::exists(theApp.m_strExePath)); // the running program stays until the hand-over

        // The bar showed once, in the download phase, went up to 100 and is hidden again.
        ASSERT_EQ(progress.events.size(), 2u);
        EXPECT_TRUE(progress.events[0].shown);
        EXPECT_EQ(progress.events[0].checkPhase, 0);
        EXPECT_FALSE(progress.events[1].shown);
        ASSERT_FALSE(progress.values.empty());
        EXPECT_EQ(progress.values.front(), 0);
        EXPECT_EQ(progress.values.back(), 100);
        // Progress never goes back: `is_sorted` checks the values are non-decreasing.
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));

        if (answer == platform::IDCANCEL) {
            EXPECT_FALSE(QFileInfo::exists(theApp.m_strHandOverPath));
            EXPECT_EQ(dlg.m_nCloseMode, 0);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_FALSE(QFileInfo::exists(newExe + ".started"));
        } else {
            // Three lines, each ended by CRLF: the running program's path, the window title, then
            // the process id.
            const QByteArray expected = theApp.m_strExePath.toUtf8() + "\r\n" +
                                        QString::fromUtf8("KestrixV2.0043生产版").toUtf8() + "\r\n" +
                                        QByteArray::number(::getpid()) + "\r\n";
            EXPECT_EQ(ReadFile(theApp.m_strHandOverPath), expected);
            // After OK, close mode 2 and a hidden window mean the hand-over is under way.
            EXPECT_EQ(dlg.m_nCloseMode, 2);
            EXPECT_FALSE(dlg.isVisible()) << "the window did not close";
            // The new program was started by its absolute path.
            QElapsedTimer timer;
            timer.start();
            // The new program runs as a separate process, so its mark is polled for up to 10 s.
            while (!QFileInfo::exists(newExe + ".started") && timer.elapsed() < 10000)
                QThread::msleep(10);
            EXPECT_TRUE(QFileInfo::exists(newExe + ".started"));
            QFile::remove(theApp.m_strHandOverPath);
        }
    }
}

TEST_F(Update, AProgramFolderThatCannotBeWrittenGivesDownloadFailed)
{
    const QByteArray program = NewProgram();
    const std::string signature = m_key.Sign(program, kNewerVersion);
    Serve(kNewerVersion, program, &signature);
    // A folder below a plain file can be made by nobody, root included.
    ASSERT_TRUE(WriteFile(m_exeFolder + "plain", "not a folder"));
    theApp.m_strExeFolder = m_exeFolder + "plain/bin/";

    CKestrixDlg dlg{std::vector<PageMember>{}};
    CheckUpdate(dlg);

    EXPECT_EQ(m_boxes, (std::vector<int>{sid::NewVersionAvailable, sid::UpdateDownloadFailed}));
    EXPECT_FALSE(QFileInfo::exists(theApp.m_strHandOverPath));
    EXPECT_TRUE(DataFolderUpdateFiles().isEmpty()) << DataFolderUpdateFiles().join(", ").toStdString();
    // Only the blocking file remains, so no partial program file was written anywhere.
    EXPECT_EQ(StrayProgramFiles(), QStringList{"plain"});
    EXPECT_EQ(dlg.m_nCloseMode, 0);
}

TEST_F(Update, TheProgramFileIsNamedInTheUiLanguage)
{
    const QByteArray program = NewProgram();
    const std::string signature = m_key.Sign(program, kNewerVersion);
    Serve(kNewerVersion, program, &signature);
    m_answers[sid::RestartAfterUpdate] = platform::IDCANCEL;
    // Captions are loaded again so the box captions match the Chinese strings the handler compares
    // them with.
    platform::SetChineseUiOverride(true);
    theApp.InitMessageBoxCaptions();
    {
        CKestrixDlg dlg{std::vector<PageMember>{}};
        CheckUpdate(dlg);
        // In the Chinese UI the name has no space.
        EXPECT_EQ(dlg.m_strNewExePath, m_exeFolder + "KestrixV2.00.exe");
    }
    // Back to the default UI language and captions before the remaining checks and later tests.
    platform::SetChineseUiOverride(std::nullopt);
    theApp.InitMessageBoxCaptions();
    EXPECT_EQ(m_boxes, (std::vector<int>{sid::NewVersionAvailable, sid::RestartAfterUpdate}));
    EXPECT_EQ(StrayProgramFiles(), QStringList{"KestrixV2.00.exe"});
}

// The hand-over at the next start moves the launcher link before the old program file goes.
TEST(UpdateLauncher, HandOverRetargetsTheLinkToTheOldProgramOnly)
{
    // Not a fixture test: no server and no box handler. The app's paths are saved and restored by
    // hand.
    enum class Link { ToOld, ToOther, PlainFile, None };
    const struct {
        const char* name;
        Link link;
        QString expectedTarget; // empty: not a link afterwards
    } cases[] = {
        {"link to the old program", Link::ToOld, "Kestrix V2.00.exe"},
        {"link to another program", Link::ToOther, "kestrix-other"},
        {"plain file of that name", Link::PlainFile, ""},
        {"no link", Link::None, ""},
    };
    const QString savedExe = theApp.m_strExePath;
    const QString savedFolder = theApp.m_strExeFolder;
    theApp.InitPaths();
    const QString folder = platform::MapWindowsPath("c:\\Program Files\\Kestrix") + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder holding the old, the other and the new program.
        ASSERT_TRUE(testsupport::RemoveOwnTree(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString oldExe = folder + "kestrix-2.0043";
        const QByteArray link = QFile::encodeName(folder + "kestrix");
        ASSERT_TRUE(WriteFile(oldExe, "old"));
        ASSERT_TRUE(WriteFile(folder + "kestrix-other", "other"));
        ASSERT_TRUE(WriteFile(folder + "Kestrix V2.00.exe", "new"));
        // The link targets are relative names, as the fixture's link is.
        const char* linkTarget = c.link == Link::ToOld ? "kestrix-2.0043" : c.link == Link::ToOther ? "kestrix-other" : nullptr;
        ASSERT_TRUE(!linkTarget || ::symlink(linkTarget, link.constData()) == 0);
        ASSERT_TRUE(c.link != Link::PlainFile || WriteFile(folder + "kestrix", "launcher"));
        // The new program is now the running one. The hand-over file names the old one, with no
        // process id line.
        theApp.m_strExePath = folder + "Kestrix V2.00.exe";
        theApp.m_strExeFolder = folder;
        ASSERT_TRUE(WriteFile(theApp.m_strHandOverPath, oldExe.toUtf8() + "\r\nKestrixV2.0043\r\n"));

        theApp.FinishUpdateHandOver();

        // The old program file goes in every case, whatever "kestrix" is.
        EXPECT_FALSE(QFileInfo::exists(oldExe));
        // A link stays a link and a non-link stays one. Only a link that pointed at the old
        // program moves to the new one, and none is created when there was none.
        EXPECT_EQ(QFileInfo(folder + "kestrix").symLinkTarget().isEmpty(), c.expectedTarget.isEmpty());
        if (!c.expectedTarget.isEmpty()) {
            // `symLinkTarget` gives the absolute target, so it is compared with the folder plus
            // the name.
            EXPECT_EQ(QFile::symLinkTarget(folder + "kestrix"), folder + c.expectedTarget);
            // Read through the link, the contents show which program it reaches.
            EXPECT_EQ(ReadFile(folder + "kestrix"), c.expectedTarget == "kestrix-other" ? "other" : "new");
        }
        if (c.link == Link::PlainFile) {
            EXPECT_EQ(ReadFile(folder + "kestrix"), "launcher");
        }
        // No temporary link is left behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).filter(".new-"),
                  QStringList());
    }
    // Removes the last case's folder before the app's paths are restored.
    testsupport::RemoveOwnTree(folder);
    theApp.m_strExePath = savedExe;
    theApp.m_strExeFolder = savedFolder;
}
