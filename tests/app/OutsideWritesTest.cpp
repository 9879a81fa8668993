// Every file the program writes, appends to or reads as its settings, against what another program
// can leave in its place: a FIFO, a link to an endless device, a dangling link, a folder, and a
// sparse file one byte past the limit of whoever reads it next. A dangling link is followed: the
// file is made where it points, as a missing file is made. The device is a node the test makes
// beside the file, so a writer that no longer refuses it replaces that node, nothing of the machine.
#include "tests/pages/PageTestSupport.h"
#include "tests/pages/tools/ToolboxTestSupport.h"

#include "tests/support/FifoWatchdog.h"
#include "tests/support/OutsideFixtures.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/LocalHttpServer.h"

#include "cloudbind/CloudbindSettings.h"
#include "comm/CloudAuthorization.h"
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "pages/micro/CMyModalDialog.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/tools/CDialog_Special.h"
#include "platform/OutsideFile.h"
#include "platform/Settings.h"
#include "platform/UrlDownload.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pagetest;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

using namespace testsupport;

QByteArray Local(const QString& path)
{
    return QFile::encodeName(path);
}

// What stands at `path` (links not followed): its type and size.
struct Standing {
    mode_t type = 0;
    off_t size = -1;
    bool operator==(const Standing&) const = default;
};

Standing Look(const QString& path)
{
    struct stat st {};
    if (::lstat(Local(path).constData(), &st) != 0)
        return {};
    return {static_cast<mode_t>(st.st_mode & S_IFMT), S_ISDIR(st.st_mode) ? 0 : st.st_size};
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a writer did.
struct Outcome {
    bool done = false; // it reported the file written (a reader: read)
    QString message;   // what the operator was told (a reader of the library: empty)
};

class OutsideWritesTimed : public ComUsbPageTest<CDialog_PosA8> {
protected:
    void SetUp() override
    {
        ComUsbPageTest::SetUp();
        m_savedData = theApp.m_strDataFolder;
        theApp.m_strDataFolder = dir.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        theApp.m_strDataFolder = m_savedData;
        ComUsbPageTest::TearDown();
    }
    QTemporaryDir dir;

private:
    QString m_savedData;
};

} // namespace

TEST_F(OutsideWritesTimed, EveryWriterAndSettingsReaderRefusesWhatIsNoRegularFileOrPastItsLimit)
{
    MakePage(0); // COM3
    LocalHttpServer server;
    ASSERT_TRUE(server.Start("127.0.0.1", 0)) << server.Error();
    server.SetResponse("/version.txt", HttpResponse::Ok("Version:9.99"));
    const QString id = QStringLiteral("AABBCCDDEEFF");
    const QString dayLogPath = CDayLog().Path();
    ASSERT_TRUE(QDir().mkpath(platform::MapWindowsPath(QStringLiteral("c:\\Temp"))));
    const QString cloudbindPath = QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME")) + "/Kestrix/Cloudbind.conf";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cloudbindPath).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(platform::SettingsFilePath()).absolutePath()));

    struct Writer {
        const char* name;
        QString path;           // empty: a file in the test's folder
        size_t limit;           // over it the file is refused, or (0) replaced whatever its length
        size_t fixtureLimit;    // the length the "over the limit" file passes by a byte
        bool says;              // a refusal is told to the operator
        bool reads;             // a reader: a dangling link is a missing file, nothing is made
        QByteArray written;     // what the file holds after a write (empty: anything but nothing)
        std::function<Outcome(const QString& path)> run;
    };
    const std::vector<Writer> writers = {
        {"code table Save File", QString(), 0, 1 * kMiB, true, false, QByteArray(),
         [&](const QString& path) {
             BoxRecorder boxes;
             FileChooser chooser({path});
             CMyModalDialog editor(*page);
             editor.OnSaveFile();
             return Outcome{boxes.Texts().isEmpty(), boxes.Texts().join('|')};
         }},
        {"toolbox 4.txt", dir.filePath(QStringLiteral("4.txt")), 0, 1 * kMiB, true, false, QByteArray(),
         [&](const QString&) {
             BoxRecorder boxes;
             auto tools = MakeCreatedPage<CDialog_Special>();
             Click(*tools, 2123);
             // The button runs as a job on a thread of its own.
             EXPECT_TRUE(toolboxtest::WaitUntil([&] { return !tools->IsJobRunning(); }));
             // Written, it is sent next: no printer is on the tool port.
             const bool done = boxes.Texts() == QStringList{QStringLiteral("端口打开失败")};
             return Outcome{done, done ? QString() : boxes.Texts().join('|')};
         }},
        {"update download", dir.filePath(QStringLiteral("version.txt")), 0, 1 * kMiB, true, false,
         QByteArray("Version:9.99"),
         [&](const QString& path) {
             platform::UrlDownload::Request request;
             request.url = QString::fromStdString(server.BaseUrl()) + "/version.txt";
             request.filePath = path;
             const platform::UrlDownload::Result result = platform::UrlDownload::Fetch(request);
             return Outcome{result.ok, result.refusal};
         }},
        {"authorization cache append", QString(), platform::OutsideFileLimit(platform::OutsideFile::AuthCache),
         platform::OutsideFileLimit(platform::OutsideFile::AuthCache) - 10, true, false,
         ("AABBCCDDEEFF|device|ticket\r\n"),
         [&](const QString& path) {
             QString message;
             const bool done = AppendAuthorization(path, id, "device", "ticket", &message);
             // Whatever is reported stored is found again.
             QString dev;
             QString ticket;
             if (done) {
                 EXPECT_TRUE(LookupAuthorization(path, id, &dev, &ticket));
             }
             return Outcome{done, message};
         }},
        {"day log append", dayLogPath, 0, platform::OutsideFileLimit(platform::OutsideFile::DayLog), true, false,
         QByteArray(),
         [&](const QString&) {
             CDayLog log; // as at start-up: today's file
             const bool done = log.WriteLog("line", 4);
             QString why;
             if (!done)
                 log.ReadAll(&why); // what the Daily Total viewer tells
             return Outcome{done, why};
         }},
        {"program resource", dir.filePath(QStringLiteral("example.swf")), 0, 1 * kMiB, false, false, QByteArray(),
         [&](const QString& path) {
             ExtractResourceToFile(path, QStringLiteral("SWF"), 187);
             return Outcome{QFileInfo(path).isFile() && QFileInfo(path).size() > 0, QString()};
         }},
        {"settings", platform::SettingsFilePath(), 1 * kMiB, 1 * kMiB, true, false, QByteArray(),
         [&](const QString& path) {
             // Told again only after the file was fine meanwhile.
             const QString aside = path + ".aside";
             EXPECT_TRUE(QFile::rename(path, aside));
             platform::SettingValue(QStringLiteral("Bluetooth/DefaultPin"));
             EXPECT_TRUE(QFile::rename(aside, path));
             BoxRecorder boxes;
             platform::SetSettingValue(QStringLiteral("Test/Key"), QStringLiteral("written"));
             const QVariant value = platform::SettingValue(QStringLiteral("Test/Key"), QStringLiteral("shipped"));
             platform::SettingValue(QStringLiteral("Bluetooth/DefaultPin"));
             return Outcome{value.toString() == QStringLiteral("written"), boxes.Texts().join('|')};
         }},
        {"Cloudbind.conf", cloudbindPath, 1 * kMiB, 1 * kMiB, false, true, QByteArray(),
         [&](const QString&) { return Outcome{!cloudbind::CloudbindSettings::Load().configRefused, QString()}; }},
    };

    const QString noDeviceNode = DeviceNodeRefusal(dir.path());
    for (const Writer& w : writers) {
        for (const Fixture f : {Fixture::Fifo, Fixture::DeviceLink, Fixture::Dangling, Fixture::Folder, Fixture::OverLimit}) {
            if (f == Fixture::DeviceLink && !noDeviceNode.isEmpty())
                continue;
            SCOPED_TRACE(std::string(w.name) + ", " + Name(f));
            const QString path = w.path.isEmpty() ? dir.filePath(QStringLiteral("outside.file")) : w.path;
            ASSERT_TRUE(Place(f, path, w.fixtureLimit));
            const Standing before = Look(path);
            const testsupport::FifoWatchdog watchdog(path);
            QElapsedTimer timer;
            timer.start();
            const Outcome outcome = w.run(path);
            const qint64 ms = timer.elapsed();
            // No wait on a FIFO: a writer that waited would have been let go by the watchdog.
            EXPECT_FALSE(watchdog.Released()) << "waited on the FIFO";
            EXPECT_LT(ms, 30000) << "waited for ever";

            const bool overLimitRefused = f == Fixture::OverLimit && w.limit > 0;
            const bool done = f == Fixture::Dangling || (f == Fixture::OverLimit && !overLimitRefused);
            EXPECT_EQ(outcome.done, done);
            QString expected;
            if (!done && w.says)
                expected = overLimitRefused ? Larger(path, w.limit) : NotRegular(path);
            EXPECT_EQ(outcome.message, expected);

            if (!done) {
                // Nothing was written into or put in the place of what stands there.
                EXPECT_TRUE(Look(path) == before);
                if (f == Fixture::DeviceLink) {
                    // Nor in the place of the device the link leads to.
                    EXPECT_TRUE(DeviceNodeStands(NodeBeside(path))) << "the device node was replaced";
                }
            } else if (f == Fixture::Dangling) {
                // The link stays and leads to the new file (a reader made nothing).
                EXPECT_EQ(Look(path).type, static_cast<mode_t>(S_IFLNK));
                const QString target = path + ".missing";
                EXPECT_EQ(QFileInfo::exists(target), !w.reads);
                if (!w.reads) {
                    const QByteArray bytes = Contents(target);
                    EXPECT_FALSE(bytes.isEmpty());
                    if (!w.written.isEmpty()) {
                        EXPECT_TRUE(bytes.endsWith(w.written)) << bytes.right(64).toStdString();
                    }
                }
            } else if (!w.written.isEmpty()) {
                EXPECT_EQ(Contents(path), w.written);
            }
            testsupport::RemoveOwnTree(path);
            ::unlink(Local(path).constData());
            ::unlink((Local(path) + ".missing").constData());
            ::unlink(Local(NodeBeside(path)).constData());
        }
    }
    platform::SettingValue(QStringLiteral("Bluetooth/DefaultPin")); // no file: fine again
    if (!noDeviceNode.isEmpty())
        GTEST_SKIP() << "rows with a " << Name(Fixture::DeviceLink) << " left out: " << noDeviceNode.toStdString();
}
