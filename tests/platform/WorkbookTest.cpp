#include "platform/Clock.h"
#include "platform/Workbook.h"
#include "platform/WorkbookColumn.h"
#include "tests/support/TestWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <freexl.h>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using testsupport::WorkbookSheet;

namespace {

const QString kSerial = QString::fromUtf8("序列号");

class WorkbookTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

// The cells of the column from the current row to its end, empty ones as nothing.
QList<std::optional<QString>> ReadAll(WorkbookColumn& column)
{
    QList<std::optional<QString>> cells;
    for (; !column.AtEnd(); column.MoveNext())
        cells.append(column.Read());
    return cells;
}

} // namespace

TEST_F(WorkbookTest, ReadsTheNamedColumnOfTheNamedSheetByCellType)
{
    // The column is the second one, on the second sheet; the first sheet has the same heading.
    const WorkbookSheet other{"Other", {{kSerial}, {1}, {2}}};
    const WorkbookSheet sheet1{"Sheet1",
                               {{"名称", kSerial, "x"},
                                {"a", 8620.0},
                                {"b", 12.5},
                                {"c", "A1.05"},
                                {"d", "SN-0042"},
                                {"e", QJsonValue()}, // empty inside the column
                                {"f", 123456789012345.0},
                                {"g", -3},
                                {"h", 0.1},
                                {"i", QJsonValue(), "after the column's last cell"},
                                {}}};
    ASSERT_TRUE(testsupport::WriteWorkbook(Path("a.xls"), {other, sheet1}));

    Workbook book;
    ASSERT_TRUE(book.Open(Path("a.xls")));
    WorkbookColumn column;
    ASSERT_EQ(column.Open(book, "Sheet1", kSerial), WorkbookColumn::OpenResult::Ok);
    EXPECT_EQ(column.CurrentRow(), 1u);
    const QList<std::optional<QString>> expected = {
        "8620", "12.5", "A1.05", "SN-0042", std::nullopt, "123456789012345", "-3", "0.1",
    };
    EXPECT_EQ(ReadAll(column), expected);
    EXPECT_FALSE(column.Read().has_value());
    column.MoveNext(); // stays at the end
    EXPECT_TRUE(column.AtEnd());
}

TEST_F(WorkbookTest, HeadingOnlyOrEmptyColumnIsAtItsEndAtOnce)
{
    ASSERT_TRUE(testsupport::WriteWorkbook(Path("h.xls"), {{"Sheet1", {{"x", kSerial}, {1}, {2}}}}));
    Workbook book;
    ASSERT_TRUE(book.Open(Path("h.xls")));
    WorkbookColumn column;
    ASSERT_EQ(column.Open(book, "Sheet1", kSerial), WorkbookColumn::OpenResult::Ok);
    EXPECT_TRUE(column.AtEnd());
}

TEST_F(WorkbookTest, MissingSheetOrColumnIsRefused)
{
    ASSERT_TRUE(testsupport::WriteWorkbook(Path("n.xls"),
                                           {{"Sheet2", {{kSerial}, {1}}}, {"Sheet1", {{"序列", "序列号 ", 7}, {1, 2, 3}}}}));
    Workbook book;
    ASSERT_TRUE(book.Open(Path("n.xls")));
    WorkbookColumn column;
    EXPECT_EQ(column.Open(book, "Sheet3", kSerial), WorkbookColumn::OpenResult::NoSheet);
    EXPECT_EQ(column.Open(book, "Sheet1", kSerial), WorkbookColumn::OpenResult::NoColumn);
    EXPECT_TRUE(column.AtEnd());
    EXPECT_EQ(column.Open(book, "Sheet2", kSerial), WorkbookColumn::OpenResult::Ok);

    ASSERT_TRUE(testsupport::WriteWorkbook(Path("e.xls"), {{"Sheet1", {}}}));
    ASSERT_TRUE(book.Open(Path("e.xls")));
    EXPECT_EQ(column.Open(book, "Sheet1", kSerial), WorkbookColumn::OpenResult::NoColumn);
}

TEST_F(WorkbookTest, FilesThatAreNoWorkbookDoNotOpen)
{
    ASSERT_TRUE(testsupport::WriteSerialWorkbook(Path("cut.xls"), {7001, 7002}));
    ASSERT_TRUE(testsupport::TruncateFile(Path("cut.xls"), 3000));
    ASSERT_TRUE(testsupport::WriteRandomBytes(Path("random.xls"), 5632, 7));
    ASSERT_TRUE(testsupport::WriteXlsxPackage(Path("package.xls")));
    ASSERT_TRUE(testsupport::WriteRandomBytes(Path("empty.xls"), 0, 1));
    for (const char* name : {"cut.xls", "random.xls", "package.xls", "empty.xls", "missing.xls"}) {
        Workbook book;
        EXPECT_FALSE(book.Open(Path(name))) << name;
        EXPECT_FALSE(book.IsOpen()) << name;
        EXPECT_NE(book.LastError(), 0) << name;
        WorkbookColumn column;
        EXPECT_EQ(column.Open(book, "Sheet1", kSerial), WorkbookColumn::OpenResult::NoSheet) << name;
    }
}

TEST_F(WorkbookTest, DamagedWorkbookIsRefusedWithoutTakingTheProgramDown)
{
    // The length of the sheet's left-margin record (26 00 08 00) made 0x53, which points into
    // the middle of the records after it: FreeXL 1.0.6 crashes inside freexl_open on this file.
    ASSERT_TRUE(testsupport::WriteSerialWorkbook(Path("damaged.xls"), {7001, 7002}));
    QFile file(Path("damaged.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(QByteArray("\x26\x00\x08\x00", 4));
    ASSERT_GT(at, 0);
    bytes[at + 2] = 0x53;
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    Workbook book;
    EXPECT_FALSE(book.Open(Path("damaged.xls")));
    EXPECT_FALSE(book.IsOpen());
    // A sound file opens after it.
    ASSERT_TRUE(testsupport::WriteSerialWorkbook(Path("sound.xls"), {7001}));
    EXPECT_TRUE(book.Open(Path("sound.xls")));
}

TEST_F(WorkbookTest, ColumnEndsWhenItsWorkbookIsClosedOrMoved)
{
    ASSERT_TRUE(testsupport::WriteSerialWorkbook(Path("a.xls"), {7001, 7002}));
    Workbook book;
    ASSERT_TRUE(book.Open(Path("a.xls")));
    WorkbookColumn column;
    ASSERT_EQ(column.Open(book, "Sheet1", kSerial), WorkbookColumn::OpenResult::Ok);
    EXPECT_EQ(column.Read(), "7001");

    // The workbook moves to its reader's owner: the old object reads nothing any more.
    Workbook moved = std::move(book);
    EXPECT_FALSE(book.IsOpen());
    EXPECT_TRUE(column.AtEnd());
    ASSERT_EQ(column.Open(moved, "Sheet1", kSerial), WorkbookColumn::OpenResult::Ok);
    column.MoveNext();
    EXPECT_EQ(column.Read(), "7002");
    moved.Close();
    EXPECT_TRUE(column.AtEnd());
    EXPECT_FALSE(column.Read().has_value());
}

TEST_F(WorkbookTest, FilesThatAreNotRegularFilesAreRefusedAtOnce)
{
    // A FIFO would keep a reader waiting for a writer forever. Should Open wait on it, this test
    // becomes its writer once a deadline has passed, so that the fault fails the test, not hangs it.
    const QString fifo = Path("x.xls");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false, unblocked = false;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        if (returned.wait_until(lock, platform::Clock::DeadlineAfter(60000), [&] { return done; }))
            return;
        unblocked = true;
        lock.unlock();
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    });
    Workbook book;
    const bool opened = book.Open(fifo);
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    writer.join();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(unblocked) << "Open waited on the FIFO";
    EXPECT_EQ(book.LastError(), Workbook::kErrorNotAFile);

    EXPECT_FALSE(book.Open(m_dir.path()));
    EXPECT_EQ(book.LastError(), Workbook::kErrorNotAFile);
}

TEST_F(WorkbookTest, WorkbookThatNeedsGigabytesIsRefusedAtTheMemoryLimit)
{
    // Eight sheets of 65536 x 256 cells in a few kilobytes: the reader would set up 134 million
    // cells. It stops at its memory limit; this program never holds them.
    ASSERT_TRUE(testsupport::WriteFullSizeWorkbook(Path("huge.xls"), 8));
    Workbook book;
    EXPECT_FALSE(book.Open(Path("huge.xls")));
    EXPECT_EQ(book.LastError(), Workbook::kErrorMemoryLimit);
}

TEST_F(WorkbookTest, ReaderThatPassesItsLimitsIsEnded)
{
    // Readers in place of the real one: one that never answers (the deadline ends it; the clock
    // is shrunk for it alone), one that answers without end, one that dies, one that answers
    // nonsense, none at all.
    const struct {
        const char* what;
        const char* script;
        double scale;
        int error;
    } cases[] = {
        {"never answers", "exec sleep 100000", 0.01, Workbook::kErrorTimeLimit},
        {"floods", "exec cat /dev/zero 2>/dev/null", 1.0, Workbook::kErrorMemoryLimit},
        {"dies", "kill -SEGV $$", 1.0, FREEXL_CRAFTED_FILE},
        {"nonsense", "printf 'abcdefgh'", 1.0, FREEXL_CRAFTED_FILE},
        {"missing", nullptr, 1.0, Workbook::kErrorNoReader},
    };
    ASSERT_TRUE(testsupport::WriteSerialWorkbook(Path("a.xls"), {7001}));
    const double scale = platform::Clock::Scale();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reader = Path(c.what);
        if (c.script) {
            QFile file(reader);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(reader).constData(), 0755), 0);
        }
        Workbook::SetReaderProgram(reader);
        platform::Clock::SetScale(c.scale);
        Workbook book;
        EXPECT_FALSE(book.Open(Path("a.xls")));
        platform::Clock::SetScale(scale);
        EXPECT_EQ(book.LastError(), c.error);
    }
    Workbook::SetReaderProgram(QString());
    Workbook book;
    EXPECT_TRUE(book.Open(Path("a.xls")));
}
