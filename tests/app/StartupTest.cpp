/*
 * Exercises the application's start-up steps against real files and processes: choosing the data
 * folder, building the per-edition paths and extracting the welcome animation, setting message-box
 * button captions, finishing an update hand-over, and showing the main window. Most tests work on
 * the shared theApp object and reset the fields they change (edition flag, language override,
 * clock scale, day-log path) before returning, since later tests read the same object. The
 * HandOver fixture copies the system sleep binary into the mapped install folder as an old
 * version, so a started copy runs for 30 seconds and can be checked or ended by its pid.
 */
#include "app/CKestrixDlg.h"
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "platform/Clock.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/OwnFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare the same.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first so longer earlier content cannot survive; succeeds only if every byte was
// written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(Startup, DataFolderFallsBackToTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The program folder ends in a slash, and every fallback row below compares against it
    // exactly.
    const QString exe = root + "/bin/";
    ASSERT_TRUE(QDir().mkpath(root + "/existing/Kestrix"));
    ASSERT_TRUE(QDir().mkpath(root + "/fresh"));
    ASSERT_TRUE(QDir().mkpath(root + "/blocked"));
    // A plain file named Kestrix makes creating that subfolder impossible, which forces the
    // fallback.
    ASSERT_TRUE(WriteFile(root + "/blocked/Kestrix", "a file, not a folder"));

    // Each row pairs an application-data folder with the expected result; e.g. root/fresh has no
    // Kestrix yet, so the resolver creates it and returns root/fresh/Kestrix/ with a trailing
    // slash.
    const struct {
        QString appData;
        QString expected;
    } cases[] = {
        {root + "/existing", root + "/existing/Kestrix/"},
        {root + "/fresh", root + "/fresh/Kestrix/"},   // created
        {root + "/blocked", exe},                      // a file of that name
        {root + "/missing/deeper", exe},               // only one level is created
        {QString(), exe},                              // no application-data folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKestrixApp::ResolveDataFolder(c.appData, exe), c.expected) << c.appData.toStdString();
    // Checks the side effect of the fresh row: the folder really exists afterwards.
    EXPECT_TRUE(QFileInfo(root + "/fresh/Kestrix").isDir());
    // Confirms no parent folders were made for the deeper path.
    EXPECT_FALSE(QFileInfo::exists(root + "/missing"));
}

TEST(Startup, PathsAndWelcomeAnimationOfEachEdition)
{
    // The expected data folder is the Kestrix subfolder of the common application-data location,
    // with a trailing slash.
    const QString dataFolder = platform::CommonAppDataFolder() + "/Kestrix/";
    // Per edition: the animation name that must appear, the other edition's name that must not,
    // and the resource number whose bytes must be extracted.
    const struct {
        int neutral;
        QString written;
        QString notWritten;
        int resource;
    } cases[] = {
        {0, "example.swf", "example_neuter.swf", 187},
        {1, "example_neuter.swf", "example.swf", 197},
    };
    for (const auto& c : cases) {
        // Clears the data folder so a file left by the other edition's row cannot break the
        // notWritten check.
        testsupport::RemoveOwnTree(dataFolder);
        theApp.m_bNeutralEdition = c.neutral;
        theApp.InitPaths();
        // The executable path must equal the resolved /proc/self/exe link, that is the running
        // test binary.
        EXPECT_EQ(theApp.m_strExePath, QFileInfo("/proc/self/exe").symLinkTarget());
        EXPECT_TRUE(theApp.m_strExeFolder.endsWith('/'));
        EXPECT_EQ(theApp.m_strDataFolder, dataFolder);
        EXPECT_EQ(theApp.m_strSwfPath, dataFolder + c.written);
        EXPECT_EQ(theApp.m_strHandOverPath, dataFolder + "tempFile.txt");
        EXPECT_TRUE(theApp.m_strDriverPath.isEmpty());

        // A stale file longer than the resource proves extraction truncates: leftover tail bytes
        // would make the comparison below fail.
        ASSERT_TRUE(WriteFile(theApp.m_strSwfPath, "stale file of an earlier start, longer than the resource itself"));
        theApp.ExtractResources();
        // Reads the expected bytes straight from the Qt resource :/SWF/<number>.
        const QByteArray resource = ReadFile(QString(":/SWF/%1").arg(c.resource));
        ASSERT_FALSE(resource.isEmpty());
        EXPECT_EQ(ReadFile(dataFolder + c.written), resource);
        EXPECT_FALSE(QFileInfo::exists(dataFolder + c.notWritten));
    }
    // Restores the default edition for later tests sharing theApp.
    theApp.m_bNeutralEdition = 0;
}

TEST(Startup, ExtractResourceToFileReportsTheResourceNotTheWrite)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/out.bin";
    // An unknown resource number fails and writes nothing.
    EXPECT_FALSE(ExtractResourceToFile(file, "SWF", 999));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Succeeds even though the folder does not exist: the result reports only whether the resource
    // was found, not whether the write worked.
    EXPECT_TRUE(ExtractResourceToFile(dir.path() + "/no/such/folder/out.bin", "SWF", 187));
    EXPECT_TRUE(ExtractResourceToFile(file, "SWF", 187));
    EXPECT_EQ(ReadFile(file), ReadFile(":/SWF/187"));
    EXPECT_TRUE(ReadFile(file).startsWith("FWS"));
}

TEST(Startup, MessageBoxButtonCaptionsFollowTheLanguage)
{
    // Runs the English and the Chinese case in turn through the language override.
    for (const bool chinese : {false, true}) {
        platform::SetChineseUiOverride(chinese);
        // Resets the parameters so the flag and captions must be set again by
        // InitMessageBoxCaptions rather than left from the previous row.
        theApp.m_msgBoxParams = platform::MsgBoxParams{};
        theApp.InitMessageBoxCaptions();
        EXPECT_TRUE(theApp.m_msgBoxParams.bUseUserDefinedButtonCaptions);
        EXPECT_EQ(theApp.m_msgBoxParams.szOkCaption, chinese ? QString("确定") : QString("OK"));
        EXPECT_EQ(theApp.m_msgBoxParams.szCancelCaption, chinese ? QString("取消") : QString("Cancel"));
    }
    // Clearing the override hands language detection back to the platform for later tests.
    platform::SetChineseUiOverride(std::nullopt);
}

// The update hand-over with real files and processes in the test's own prefix.
class HandOver : public ::testing::Test {
protected:
    // Which executable the hand-over file names: the copied old version, a path with no file, or
    // the running test binary.
    enum class Path { Old, Missing, Running };
    // What runs during the hand-over: nothing, the old copy, the old copy with SIGTERM ignored, or
    // sleep under its own name.
    enum class Process { None, OldCopy, OldCopyIgnoringTerm, OtherProgram };

    void SetUp() override { Prepare(); }
    void TearDown() override { Cleanup(); }

    // Also called at the start of each table row after Cleanup removed the folder, so every row
    // starts with a fresh old copy.
    void Prepare()
    {
        theApp.m_bNeutralEdition = 0;
        theApp.InitPaths();
        m_folder = platform::MapWindowsPath("c:\\Program Files\\Kestrix");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_sleep = QStandardPaths::findExecutable("sleep");
        ASSERT_FALSE(m_sleep.isEmpty());
        m_old = m_folder + "/Kestrix V2.00.exe";
        // An existing copy from an earlier Prepare also counts, since QFile::copy does not
        // overwrite.
        ASSERT_TRUE(QFile::copy(m_sleep, m_old) || QFileInfo::exists(m_old));
        // Makes the copy executable so execl can start it.
        ASSERT_EQ(::chmod(QFile::encodeName(m_old).constData(), 0755), 0);
    }

    // Kills and reaps any child still running so no process outlives the row, then removes the
    // folder and resets the clock scale to 1.
    void Cleanup()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        testsupport::RemoveOwnTree(m_folder);
        platform::Clock::SetScale(1.0);
    }

    // Starts `exe` and waits until the child runs it (not the forked copy of this test).
    pid_t Start(const QString& exe, bool ignoreTerm)
    {
        const QByteArray path = QFile::encodeName(exe);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (ignoreTerm)
                ::signal(SIGTERM, SIG_IGN); // stays ignored across exec
            ::execl(path.constData(), path.constData(), "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Polls up to 200 times at 10 ms, about two seconds, until /proc shows the child running
        // exe; until then the pid would still show the forked test binary. Returns the pid even if
        // the wait runs out.
        for (int i = 0; i < 200; ++i) {
            if (QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget() == QFileInfo(exe).canonicalFilePath())
                break;
            ::usleep(10000);
        }
        return pid;
    }

    QString m_folder;
    QString m_sleep;
    QString m_old;
    pid_t m_pid = -1;
};

TEST_F(HandOver, Cases)
{
    const struct {
        const char* name;
        Path path;
        int lines;           // lines written: path, title, pid
        Process process;     // what runs while the new start reads the file
        const char* pidText; // line 3; null: the started process's pid
        bool oldFileRemains;
        int endedBy;         // 0: the process is still running afterwards
        double clockScale;   // the SIGKILL case waits out the scaled second
    } cases[] = {
        {"one line", Path::Old, 1, Process::None, nullptr, false, 0, 1.0},
        {"missing path", Path::Missing, 3, Process::OldCopy, nullptr, true, 0, 1.0},
        {"path of the running program", Path::Running, 3, Process::None, "self", true, 0, 1.0},
        {"old instance still running", Path::Old, 3, Process::OldCopy, nullptr, false, SIGTERM, 1.0},
        {"old instance ignoring SIGTERM", Path::Old, 3, Process::OldCopyIgnoringTerm, nullptr, false, SIGKILL, 0.05},
        {"pid of another program", Path::Old, 3, Process::OtherProgram, nullptr, false, 0, 1.0},
        {"older two-line form", Path::Old, 2, Process::OldCopy, nullptr, false, 0, 1.0},
        {"pid that is no process id", Path::Old, 3, Process::OldCopy, "-1", false, 0, 1.0},
        {"pid with trailing text", Path::Old, 3, Process::OldCopy, "12x", false, 0, 1.0},
    };
    for (const auto& c : cases) {
        // Names the row in any failure message.
        SCOPED_TRACE(c.name);
        Prepare();
        platform::Clock::SetScale(c.clockScale);
        if (c.process == Process::OldCopy || c.process == Process::OldCopyIgnoringTerm)
            m_pid = Start(m_old, c.process == Process::OldCopyIgnoringTerm);
        else if (c.process == Process::OtherProgram)
            m_pid = Start(m_sleep, false);

        const QString named = c.path == Path::Old       ? m_old
                              : c.path == Path::Missing ? m_folder + "/Kestrix V1.99.exe"
                                                        : theApp.m_strExePath;
        // Builds the file line by line with CRLF endings; e.g. two lines give path and title
        // without a pid, the older form.
        QByteArray text = named.toUtf8() + "\r\n";
        if (c.lines >= 2)
            text += "KestrixV2.0000生产版\r\n";
        if (c.lines >= 3) {
            // The third line is the started child's pid, this test's own pid for the self row, or
            // the row's literal text such as -1 or 12x.
            const QByteArray pid = !c.pidText                  ? QByteArray::number(m_pid)
                                   : QByteArray(c.pidText) == "self" ? QByteArray::number(::getpid())
                                                                     : QByteArray(c.pidText);
            text += pid + "\r\n";
        }
        ASSERT_TRUE(WriteFile(theApp.m_strHandOverPath, text));

        theApp.FinishUpdateHandOver();

        // Every row expects the hand-over file gone and the named path recorded as the old
        // executable.
        EXPECT_FALSE(QFileInfo::exists(theApp.m_strHandOverPath));
        EXPECT_EQ(theApp.m_strOldExePath, named);
        // The old copy is deleted only when the file named it and the row does not expect it to
        // remain.
        EXPECT_EQ(QFileInfo::exists(m_old), c.path != Path::Old || c.oldFileRemains);
        // The running executable must survive every row, including the one that names it.
        EXPECT_TRUE(QFileInfo::exists(theApp.m_strExePath));
        if (m_pid > 0) {
            int status = 0;
            if (c.endedBy == 0) {
                // WNOHANG returns 0 while the child is still alive.
                EXPECT_EQ(::waitpid(m_pid, &status, WNOHANG), 0) << "the process was ended";
            } else {
                ASSERT_EQ(::waitpid(m_pid, &status, 0), m_pid);
                EXPECT_TRUE(WIFSIGNALED(status));
                EXPECT_EQ(WTERMSIG(status), c.endedBy);
                // Already reaped here, so Cleanup does not signal that pid again.
                m_pid = -1;
            }
        }
        Cleanup();
    }
}

TEST_F(HandOver, UnreadableFileIsOnlyDeleted)
{
    // An empty file has no path line at all.
    ASSERT_TRUE(WriteFile(theApp.m_strHandOverPath, ""));
    // Cleared so the check below shows the hand-over recorded nothing.
    theApp.m_strOldExePath.clear();
    theApp.FinishUpdateHandOver();
    EXPECT_FALSE(QFileInfo::exists(theApp.m_strHandOverPath));
    EXPECT_TRUE(QFileInfo::exists(m_old));
    EXPECT_TRUE(theApp.m_strOldExePath.isEmpty());
    theApp.FinishUpdateHandOver(); // no file: nothing happens
    EXPECT_TRUE(QFileInfo::exists(m_old));
}

// Another program can leave anything under today's day-log name: a FIFO nobody writes must not keep
// the main window from appearing (it restores the day's counts from the log as it is built).
TEST(Startup, MainWindowAppearsWithAFifoAsTodaysDayLog)
{
    const QString path = CDayLog().Path(); // today's name; nothing made while c:\Temp is missing
    ASSERT_TRUE(QDir().mkpath(platform::MapWindowsPath("c:\\Temp")));
    QFile::remove(path);
    // Replaces today's log with a FIFO nobody writes, so opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    // Released() turning true means a start-up read blocked on the FIFO, as the final check's
    // message states.
    const testsupport::FifoWatchdog watchdog(path);

    // This test program's own day log stands for the program's: it is today's FIFO.
    const QByteArray savedPath = theDayLog.m_pszPath;
    {
        const CDayLog startLog; // as the program builds it before anything else
        // A log object built while the FIFO is in place must not have opened it.
        EXPECT_FALSE(startLog.IsOpen());
        // Only the path is taken over; the global log's other state stays as it was.
        theDayLog.m_pszPath = startLog.m_pszPath;
    }

    // Closes the main window as soon as it shows (the program's own loop runs it).
    bool shown = false;
    // A 10 ms timer runs inside InitInstance's event loop and closes each visible main dialog, so
    // InitInstance can return.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dlg = qobject_cast<CKestrixDlg*>(w); dlg && dlg->isVisible()) {
                shown = true;
                dlg->close();
            }
        }
    });
    closer.start(10);
    theApp.InitInstance();
    closer.stop();
    // Restores the test program's own log path once InitInstance has returned.
    theDayLog.m_pszPath = savedPath;

    EXPECT_TRUE(shown);
    EXPECT_FALSE(watchdog.Released()) << "the start waited on the FIFO";
    EXPECT_TRUE(QFileInfo(path).exists());
}
