// Every reader of a file that the operator or another program can put in place, against what such
// a place can hold: a FIFO nobody writes, a link to an endless device, a dangling link, a folder,
// and sparse files one byte past the reader's limit and exactly at it.
#include "tests/pages/PageTestSupport.h"

#include "tests/support/FifoWatchdog.h"
#include "tests/support/OutsideFixtures.h"
#include "tests/support/OwnFolder.h"

#include "comm/CloudAuthorization.h"
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "pages/micro/CMyModalDialog.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/tools/CDialog_Special.h"
#include "parsers/CMyGraphicFile.h"
#include "platform/Gbk.h"
#include "platform/OutsideFile.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pagetest;

namespace {

using namespace testsupport;

// What a reader did with the file.
struct Outcome {
    bool read = false; // the file's bytes were taken
    QString message;   // the text the operator was shown (or the reader's message out)
};

class OutsideFilesTimed : public ComUsbPageTest<CDialog_PosA8> {
protected:
    void TearDown() override
    {
        theApp.m_strHandOverPath.clear();
        ComUsbPageTest::TearDown();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(OutsideFilesTimed, EveryReaderRefusesWhatIsNoRegularFileOrPastItsLimit)
{
    MakePage(0); // COM3
    const QString counterLine = QStringLiteral("*成功:5,失败:1");
    const QByteArray counterRecord = "\r\n[2024-01-05 09:03:07] " + platform::ToGbk(counterLine).value() + "\n\r\n";
    const QString id = QStringLiteral("AABBCCDDEEFF");
    const QString dayLogPath = CDayLog().Path(); // today's file, not made while c:\Temp is missing
    ASSERT_TRUE(QDir().mkpath(platform::MapWindowsPath(QStringLiteral("c:\\Temp"))));

    struct Reader {
        const char* name;
        size_t limit;
        QString path;               // where the file is put; empty: in the test's folder
        QString shown;              // the name a refusal gives; empty: the path
        QByteArray tail;            // the end of a sparse file
        bool says;                  // a refusal is told to the operator
        QString missing;            // what a missing file shows
        bool readsPastLimit = false; // reads the end only, whatever the length
        std::function<Outcome(const QString& path)> run;
        std::function<QString(const QString& path)> larger = nullptr; // the reader's own "too large" text
    };
    const std::vector<Reader> readers = {
        {"day log, last counter line", platform::OutsideFileLimit(platform::OutsideFile::DayLog), dayLogPath, QString(),
         counterRecord, false, QString(), true,
         [&](const QString&) {
             CDayLog log; // as at start-up: the file of today's date
             QString line;
             log.ReadLastCounterLine(line);
             return Outcome{line == counterLine, QString()};
         }},
        {"day log, Daily Total viewer", platform::OutsideFileLimit(platform::OutsideFile::DayLog), dayLogPath, QString(),
         QByteArray(), true, QString(), false,
         [&](const QString& path) {
             struct stat before {};
             const bool existed = ::stat(QFile::encodeName(path).constData(), &before) == 0;
             CDayLog log;
             // The restart line written at start-up is taken back, so that the file is as placed.
             if (log.IsOpen() && existed) {
                 EXPECT_EQ(::ftruncate(log.m_hFile, before.st_size), 0);
             }
             QString why;
             const bool read = log.ReadAll(&why);
             return Outcome{read && log.m_dwSize == platform::OutsideFileLimit(platform::OutsideFile::DayLog), why};
         }},
        {"authorization cache", platform::OutsideFileLimit(platform::OutsideFile::AuthCache), QString(), QString(),
         ("\n" + id + "|device|ticket\r\n").toLatin1(), true, QString(), false,
         [&](const QString& path) {
             QString dev;
             QString ticket;
             QString message;
             const bool found = LookupAuthorization(path, id, &dev, &ticket, &message);
             return Outcome{found && dev == "device" && ticket == "ticket", message};
         }},
        {"send-file button", platform::OutsideFileLimit(platform::OutsideFile::SendFile), QString(), QString(), QByteArray(), true,
         QStringLiteral("文件打开失败"), false,
         [&](const QString& path) {
             BoxRecorder boxes;
             com.ClearRecords();
             page->SetWindowText(1040, QString());
             page->m_strSendFilePath = path;
             Click(*page, 1210);
             ExpectIdle(*page);
             const QStringList texts = boxes.Texts();
             const bool sent = texts.value(0) == QStringLiteral("发送成功!");
             const bool all = sent && com.WaitForReceived(
                 static_cast<int>(platform::OutsideFileLimit(platform::OutsideFile::SendFile)), 60000);
             com.ClearRecords();
             return Outcome{all, sent ? QString() : texts.value(0)};
         }},
        {"logo and NV bitmap", platform::OutsideFileLimit(platform::OutsideFile::Bitmap), QString(), QString(),
         QByteArray(), true,
         QStringLiteral("图片不可用！"), false,
         [&](const QString& path) {
             QString message;
             page->m_port.CheckBitmapFile(path, 384, 1365, message);
             const bool read = page->m_port.m_bmp.m_readResult == parsers::FileBytesResult::Ok;
             return Outcome{read, read ? QString() : message};
         }},
        {"test bitmap", platform::OutsideFileLimit(platform::OutsideFile::Bitmap), QString(), QString(), QByteArray(),
         false,
         QString(), false,
         [&](const QString& path) {
             CMyGraphicFile image;
             image.Load(QFile::encodeName(path).constData());
             return Outcome{image.m_readResult == parsers::FileBytesResult::Ok, QString()};
         }},
        {"code table", platform::OutsideFileLimit(platform::OutsideFile::CodeTable), QString(), QString(),
         "\nshort row\r\n",
         true, QString(), false,
         [&](const QString& path) {
             BoxRecorder boxes;
             FileChooser chooser({path});
             CMyModalDialog editor(*page);
             editor.OnLoadFile();
             const QStringList texts = boxes.Texts();
             // The file is read and refused for its first row.
             const bool read = !texts.isEmpty() && texts[0].startsWith(QStringLiteral("请检查码表文件"));
             return Outcome{read, read ? QString() : texts.value(0)};
         }},
        {"label file download", platform::OutsideFileLimit(platform::OutsideFile::PrinterFile), QString(), QString(),
         QByteArray(), true, QString(), false,
         [&](const QString& path) {
             QByteArray request;
             QString why;
             const bool read = CommonUtils::BuildTsplDownload(0, path, QStringLiteral("A.BMP"), request, &why);
             return Outcome{read, why};
         }},
        {"stored file download", platform::OutsideFileLimit(platform::OutsideFile::PrinterFile), QString(), QString(),
         QByteArray(), true, QString(), false,
         [&](const QString& path) {
             QByteArray request;
             QString why;
             const bool read = CommonUtils::BuildDownloadFileCmd(path, QStringLiteral("A.BIN"), 0, request, &why);
             return Outcome{read, why};
         }},
        {"vector font", platform::OutsideFileLimit(platform::OutsideFile::Font), QString(), QString(), QByteArray(),
         true,
         QStringLiteral("文件打开失败!"), false,
         [&](const QString& path) {
             CommonUtils port; // no port open: a font that is read fails at its first write
             QString result;
             port.UpgradeVectorFont(path, &result);
             const bool read = result == QStringLiteral("矢量字体升级失败!");
             return Outcome{read, read ? QString() : result};
         }},
        {"toolbox instruction file", platform::OutsideFileLimit(platform::OutsideFile::Instructions), QString(),
         QStringLiteral("file.txt"), QByteArray(), true, QStringLiteral("未找到文件\"file.txt\""), false,
         [&](const QString& path) {
             QString joined;
             const QString unread = CDialog_Special::ReadJoinedText(path, "file.txt", 16, joined);
             return Outcome{unread.isEmpty() && joined.size() == 16, unread};
         },
         [](const QString&) { return QStringLiteral("文件\"file.txt\"过大（超过16MB），未发送"); }},
        {"update hand-over file", platform::OutsideFileLimit(platform::OutsideFile::HandOver), QString(), QString(),
         "x\r\n",
         false, QString(), false,
         [&](const QString& path) {
             theApp.m_strHandOverPath = path;
             theApp.m_strOldExePath = QStringLiteral("unread");
             theApp.FinishUpdateHandOver();
             return Outcome{theApp.m_strOldExePath != QStringLiteral("unread"), QString()};
         }},
    };

    const QString noDeviceNode = DeviceNodeRefusal(dir.path());
    for (const Reader& r : readers) {
        for (const Fixture f : {Fixture::Fifo, Fixture::DeviceLink, Fixture::Dangling, Fixture::Folder,
                                Fixture::OverLimit, Fixture::AtLimit}) {
            if (f == Fixture::DeviceLink && !noDeviceNode.isEmpty())
                continue;
            SCOPED_TRACE(std::string(r.name) + ", " + Name(f));
            const QString path = r.path.isEmpty() ? dir.filePath(QStringLiteral("outside.file")) : r.path;
            ASSERT_TRUE(Place(f, path, r.limit, r.tail));
            const testsupport::FifoWatchdog watchdog(path);
            QElapsedTimer timer;
            timer.start();
            const Outcome outcome = r.run(path);
            const qint64 ms = timer.elapsed();

            const bool read = f == Fixture::AtLimit || (f == Fixture::OverLimit && r.readsPastLimit);
            EXPECT_EQ(outcome.read, read);
            QString expected;
            if (!read && r.says) {
                const QString shown = r.shown.isEmpty() ? path : r.shown;
                expected = f == Fixture::Dangling  ? r.missing
                           : f == Fixture::OverLimit ? (r.larger ? r.larger(shown) : Larger(shown, r.limit))
                                                     : NotRegular(shown);
            } else if (f == Fixture::Dangling) {
                expected = r.missing;
            }
            if (!read) {
                EXPECT_EQ(outcome.message, expected);
            }
            // No wait on a FIFO (the watchdog let a waiting reader go) or on a device.
            EXPECT_FALSE(watchdog.Released()) << "waited on the FIFO";
            EXPECT_LT(ms, 30000) << "waited for ever";
            // Nothing reaches the printer from a refused file.
            if (!read) {
                EXPECT_TRUE(com.Received().isEmpty());
            }
        }
        testsupport::RemoveOwnTree(dir.path());
        QDir().mkpath(dir.path());
    }
    ::unlink(QFile::encodeName(dayLogPath).constData());
    ::unlink(QFile::encodeName(NodeBeside(dayLogPath)).constData());
    if (!noDeviceNode.isEmpty())
        GTEST_SKIP() << "rows with a " << Name(Fixture::DeviceLink) << " left out: " << noDeviceNode.toStdString();
}
