/*
 * Exercises the platform layer: Windows paths mapped into a prefix folder, GBK conversion, a clock
 * whose scale shrinks sleeps, a settable wall clock, Windows-like events, calls passed to the GUI
 * thread, message boxes routed to a handler, and locale ids. Tests that change global state, such
 * as the clock scale, overrides, the handler or the GUI-call shutdown, set it back at their end.
 * OwnPrefix points the prefix variable at a fresh temporary folder for as long as it lives.
 */
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Gbk.h"
#include "platform/GuiThread.h"
#include "platform/MessageBox.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform;

namespace {

// A prefix of the test's own for as long as it lives: the program's skeleton made in it afresh,
// whatever the tests before it put into the shared one.
class OwnPrefix {
public:
    // The old value is read before the body sets the new one, and the destructor writes it back,
    // so later tests see the shared prefix again.
    OwnPrefix() : m_saved(qgetenv("KESTRIX_PREFIX"))
    {
        qputenv("KESTRIX_PREFIX", QFile::encodeName(m_dir.filePath("prefix")));
    }
    ~OwnPrefix() { qputenv("KESTRIX_PREFIX", m_saved); }
    OwnPrefix(const OwnPrefix&) = delete;
    OwnPrefix& operator=(const OwnPrefix&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace

TEST(WinPath, MapsWindowsPathsUnderThePrefix)
{
    const OwnPrefix prefix;
    const QString root = PrefixRoot();
    // Temp is made first because a name written in another case is matched only against names that
    // exist; the missing folders keep the case they were written in.
    ASSERT_TRUE(QDir().mkpath(root + "/drive_c/Temp"));
    struct Case {
        const char* windows;
        QString local;
    } cases[] = {
        {"c:\\Temp\\Kestrix_20240105.txt", root + "/drive_c/Temp/Kestrix_20240105.txt"},
        {"C:\\TEMP\\Test58.bmp", root + "/drive_c/Temp/Test58.bmp"}, // existing names match in any case
        {"C:/Temp/current_number.ini", root + "/drive_c/Temp/current_number.ini"},
        {"d:\\BT.txt", root + "/drive_d/BT.txt"},
        {"D:\\WIFI.txt", root + "/drive_d/WIFI.txt"},
        {"c:\\ProgramData\\Kestrix\\", root + "/drive_c/ProgramData/Kestrix/"},
        {"c:\\Missing\\Sub\\file.txt", root + "/drive_c/Missing/Sub/file.txt"},
        {"\\drivers\\x.sys", root + "/drive_c/drivers/x.sys"},
        {"c:\\Temp\\..\\Temp\\a.txt", root + "/drive_c/Temp/a.txt"},
        {"\\\\.\\COM10", "\\\\.\\COM10"},
        {"\\\\server\\share\\f", "\\\\server\\share\\f"},
        {"/usr/bin/kestrix", "/usr/bin/kestrix"},
        {"relative\\file.hex", "relative/file.hex"},
    };
    // Drive-letter and leading-backslash paths go under drive_<letter>, '..' is resolved, UNC,
    // device and Unix paths pass unchanged, and a relative path only has its backslashes turned.
    for (const Case& c : cases)
        EXPECT_EQ(MapWindowsPath(QString::fromUtf8(c.windows)), c.local) << c.windows;
}

TEST(WinPath, PrefixSkeletonHasNoTempFolder)
{
    const OwnPrefix prefix;
    const QString root = PrefixRoot();
    EXPECT_TRUE(QDir(root + "/drive_c/ProgramData").exists());
    EXPECT_TRUE(QDir(root + "/drive_d").exists());
    EXPECT_TRUE(QDir(root + "/dosdevices").exists());
    // A fresh prefix has ProgramData, drive_d and dosdevices but no Temp, so c:\Temp exists only
    // once something makes it.
    EXPECT_FALSE(QDir(root + "/drive_c/Temp").exists());
    EXPECT_EQ(CommonAppDataFolder(), root + "/drive_c/ProgramData");
}

TEST(Gbk, EncodesDecodesAndRefuses)
{
    EXPECT_EQ(ToGbk(QString::fromUtf8("思")).value(), QByteArray("\xCB\xBC"));
    EXPECT_EQ(ToGbk(QString::fromUtf8("×")).value(), QByteArray("\xA1\xC1"));
    EXPECT_EQ(ToGbk(QString::fromUtf8("COM3 成功")).value(), QByteArray("COM3 \xB3\xC9\xB9\xA6"));
    // ToGbk returns no value, rather than a replacement character, when any character lacks a GBK
    // form.
    EXPECT_FALSE(ToGbk(QString::fromUtf8("emoji \xF0\x9F\x98\x80")).has_value());
    EXPECT_FALSE(ToGbk(QString::fromUtf8("\xEA\xB0\x80")).has_value()); // Hangul syllable: no GBK form
    EXPECT_FALSE(ToGbk(QStringLiteral("a") + QChar(0xDE00)).has_value()); // half a surrogate pair, not '?'
    // GbkLength counts bytes, one per ASCII character and two for the multiplication sign, so
    // "12×24" gives 6, and -1 when something cannot be encoded.
    EXPECT_EQ(GbkLength(QString::fromUtf8("12×24")), 6);
    EXPECT_EQ(GbkLength(QString::fromUtf8("\xF0\x9F\x98\x80")), -1);
    EXPECT_EQ(FromGbk(QByteArray("\xB3\xC9\xB9\xA6:12")), QString::fromUtf8("成功:12"));
    EXPECT_EQ(FromGbk(QByteArray("A\xB3")), QString::fromUtf8("A\xEF\xBF\xBD")); // truncated pair
}

TEST(Gbk, FirstCharacterWithoutGbkForm)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair in UTF-16
    const QString hangul = QString::fromUtf8("\xEA\xB0\x80");
    const struct {
        QString text;
        QString first; // empty: every character has a GBK form
    } cases[] = {
        {QString::fromUtf8("COM3 成功 12×24"), QString()},
        {QString(), QString()},
        {emoji, emoji},
        {QString::fromUtf8("打印") + hangul + emoji, hangul},
        {QStringLiteral("ab") + emoji + hangul, emoji},
        {QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"), QString(QChar(0xD83D))}, // lone high surrogate
        {QString(QChar(0xDE00)) + emoji, QString(QChar(0xDE00))},                            // lone low surrogate
    };
    // A surrogate pair is returned whole, and a lone surrogate by itself.
    for (const auto& c : cases)
        EXPECT_EQ(FirstCharWithoutGbk(c.text), c.first) << c.text.toStdString();
}

TEST(Clock, ScaleShrinksSleepsAndDeadlines)
{
    // At scale 0.02 a 3000 ms sleep takes about 60 ms of real time, while ElapsedMs reports scaled
    // time near 3000.
    Clock::SetScale(0.02);
    const auto start = Clock::Now();
    Clock::SleepMs(3000); // 60 ms real
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now() - start).count();
    EXPECT_GE(real, 55);
    EXPECT_LT(real, 1000);
    EXPECT_GE(Clock::ElapsedMs(start), 2900);
    EXPECT_EQ(Clock::ScaledMs(3000), 60);
    Clock::SetScale(1.0);
}

TEST(WallClock, SetRunsOnFromTheGivenTime)
{
    const QDateTime at(QDate(2024, 1, 5), QTime(9, 3, 7));
    // The wall clock then runs on from the given time, and Reset returns it to system time,
    // checked only by the year.
    WallClock::Set(at);
    const QDateTime now = WallClock::Now();
    EXPECT_GE(now, at);
    EXPECT_LT(at.msecsTo(now), 1000);
    WallClock::Reset();
    EXPECT_GT(WallClock::Now().date().year(), 2020);
}

TEST(Event, ManualAndAutomaticResetAndWaitAny)
{
    Clock::SetScale(0.02);
    Event manual(true, false);
    Event automatic(false, false);
    EXPECT_FALSE(manual.Wait(500)); // times out after 10 ms real
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0)); // stays set
    automatic.Set();
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0)); // consumed
    manual.Reset();

    std::thread setter([&] {
        Clock::SleepMs(2500);
        automatic.Set();
    });
    // WaitAny returns the index of the event that was set, here 1 after about 50 ms real, or -1 on
    // timeout, since automatic was already consumed.
    EXPECT_EQ(Event::WaitAny({&manual, &automatic}, 50000), 1);
    setter.join();
    EXPECT_EQ(Event::WaitAny({&manual, &automatic}, 100), -1);
    Clock::SetScale(1.0);
}

TEST(GuiThread, RunsOnTheGuiThreadFromWorkersAndInline)
{
    ASSERT_TRUE(IsGuiThread());
    QThread* gui = QThread::currentThread();
    QThread* seen = nullptr;
    // On the GUI thread the call runs inline, and the result is true.
    EXPECT_TRUE(RunOnGuiThread([&] { seen = QThread::currentThread(); }));
    EXPECT_EQ(seen, gui);

    seen = nullptr;
    std::atomic<bool> workerDone{false};
    bool workerWasGui = true;
    bool ran = false;
    std::thread worker([&] {
        workerWasGui = IsGuiThread();
        ran = RunOnGuiThread([&] { seen = QThread::currentThread(); });
        workerDone = true;
    });
    // The worker's call can only run while the GUI thread processes events, so joining straight
    // away would hang.
    while (!workerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_FALSE(workerWasGui);
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, gui);
}

TEST(GuiThread, ShutdownReleasesAWaitingWorkerWithoutRunningIt)
{
    // The GUI thread joins a worker that waits for it: the shutdown must free the worker.
    std::atomic<bool> waiting{false};
    // ran starts true, so the EXPECT_FALSE below shows that RunOnGuiThread itself returned false.
    bool ran = true;
    bool called = false;
    std::thread worker([&] {
        waiting = true;
        ran = RunOnGuiThread([&] { called = true; });
    });
    while (!waiting)
        std::this_thread::yield();
    // Gives the worker time to post its call and block before the shutdown.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ShutdownGuiCalls();
    worker.join(); // would hang without the shutdown: no event loop runs here
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents(); // the queued call must now be dropped
    EXPECT_FALSE(called);
    // After the shutdown, even a call from the GUI thread is refused until ResumeGuiCalls.
    EXPECT_FALSE(RunOnGuiThread([] {}));
    ResumeGuiCalls();
}

TEST(MessageBox, HandlerSeesKitCaptionsFromAnyThread)
{
    std::vector<MessageBoxRequest> seen;
    // The handler stands in for the dialog and answers IDOK, recording each request, the custom
    // captions included.
    SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return IDOK;
    });
    MsgBoxParams params;
    params.bUseUserDefinedButtonCaptions = true;
    params.szOkCaption = QString::fromUtf8("确定");
    params.szCancelCaption = QString::fromUtf8("取消");
    EXPECT_EQ(XMessageBox(nullptr, "Set Completed!", "prompt", MB_OKCANCEL, &params), IDOK);

    std::atomic<bool> done{false};
    int fromWorker = 0;
    std::thread worker([&] {
        fromWorker = MessageBox(nullptr, "set failed!", "prompt");
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(fromWorker, IDOK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].okCaption, QString::fromUtf8("确定"));
    EXPECT_EQ(seen[0].cancelCaption, QString::fromUtf8("取消"));
    EXPECT_EQ(seen[0].style, unsigned(MB_OKCANCEL));
    EXPECT_EQ(seen[1].text, "set failed!");
    // A plain MessageBox carries no user-defined captions.
    EXPECT_TRUE(seen[1].okCaption.isEmpty());
    SetMessageBoxHandler({});
}

TEST(UiLanguage, LocaleIdsAndOverrides)
{
    const struct {
        const char* name;
        int lcid;
    } cases[] = {{"en_US.UTF-8", 1033}, {"en_GB", 2057}, {"zh_CN.UTF-8", 2052}, {"zh_TW", 1028},
                 {"zh_HK", 3076},       {"ja_JP", 1041}, {"C", 1033},           {"xx_YY", 1033}};
    for (const auto& c : cases)
        EXPECT_EQ(LcidOfLocaleName(c.name), c.lcid) << c.name;
    SetSystemLcidOverride(2052);
    EXPECT_EQ(SystemLcid(), 2052);
    SetSystemLcidOverride(std::nullopt);
    EXPECT_EQ(SystemLcid(), 1033); // tests run under C.UTF-8
    SetChineseUiOverride(true);
    EXPECT_TRUE(IsChineseUi());
    SetChineseUiOverride(std::nullopt);
    EXPECT_FALSE(IsChineseUi());
}
