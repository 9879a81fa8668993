// Serial numbers from a workbook without a run: the count each workbook file name keeps in the
// counter file, what Start refuses, and the rows read in order.
#include "automation/CIniFile.h"
#include "automation/WorkbookSerialNumbers.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "tests/automation/CounterFileFixture.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestWorkbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using automation::WorkbookSerialNumbers;

namespace {

class WorkbookSerialNumbersTest : public CounterFileFixture {
protected:
    static QString Counter(const char* key, const char* section = CIniFile::kSectionDatabase)
    {
        return CIniFile(WorkbookSerialNumbers::kCounterFile).GetValue(key, section);
    }
    QString Book(const QString& name, const QJsonArray& cells)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(testsupport::WriteSerialWorkbook(path, cells));
        return path;
    }

    // One run that hands out `accepted` numbers: the numbers read, in order.
    QStringList Run(WorkbookSerialNumbers& source, const QString& path, int accepted)
    {
        QString message, line, serial;
        EXPECT_TRUE(source.Prepare(path, message)) << message.toStdString();
        EXPECT_TRUE(source.Open(line)) << line.toStdString();
        QStringList read;
        for (int i = 0; i < accepted && source.HasNext(); ++i) {
            EXPECT_TRUE(source.ReadCurrent(serial, line));
            read << serial;
            EXPECT_TRUE(source.Reserve(line)) << line.toStdString();
            source.Consume();
        }
        source.Close();
        return read;
    }

    QTemporaryDir m_dir;
    QString m_text; // the page's serial-number text
    WorkbookSerialNumbers m_source{[this](const QString& t) { m_text = t; }};
};

} // namespace

TEST_F(WorkbookSerialNumbersTest, EveryWorkbookNameKeepsItsOwnCount)
{
    const QString a = Book("a.xls", {7001, 7002, 7003, 7004});
    const QString b = Book("b.xls", {"B1", "B2"});
    const QString aElsewhere = Book("other/a.xls", {9001, 9002, 9003, 9004});

    EXPECT_EQ(Run(m_source, a, 1), QStringList{"7001"});
    EXPECT_EQ(m_text, "7001");
    QFile ini(platform::MapWindowsPath(WorkbookSerialNumbers::kCounterFile));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=1\r\n[SECTION_WORKBOOKS]\r\na.xls=1\r\n");
    ini.close();

    EXPECT_EQ(Run(m_source, a, 1), QStringList{"7002"});      // the same workbook again
    EXPECT_EQ(Run(m_source, b, 1), QStringList{"B1"});        // another one starts at its first row
    EXPECT_EQ(Counter("KEY_VALUE"), "1");
    EXPECT_EQ(Run(m_source, a, 1), QStringList{"7003"});      // a.xls goes on with its own count
    EXPECT_EQ(Run(m_source, aElsewhere, 1), QStringList{"9004"}); // by name, from any folder
    EXPECT_EQ(Run(m_source, b, 5), QStringList{"B2"});        // the rows end
    EXPECT_EQ(Counter("KEY_NAME"), "b.xls");
    EXPECT_EQ(Counter("KEY_VALUE"), "2");
    EXPECT_EQ(Counter("a.xls", WorkbookSerialNumbers::kSectionWorkbooks), "4");

    // A new workbook stopped before any acceptance keeps 0 and starts at its first row next time.
    const QString c = Book("c.xls", {1, 2});
    EXPECT_EQ(Run(m_source, c, 0), QStringList{});
    EXPECT_EQ(Counter("KEY_VALUE"), "0");
    EXPECT_EQ(Run(m_source, c, 1), QStringList{"1"});
}

TEST_F(WorkbookSerialNumbersTest, CountKeysKeepNamesApart)
{
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"a.xls", "a.xls"},
        {"FileList.xls", "%46ile%4Cist.xls"},
        {"filelist.xls", "filelist.xls"},
        {"序列号.xls", "%E5%BA%8F%E5%88%97%E5%8F%B7.xls"},
        {"a=b;[c] %.xls", "a%3Db%3B%5Bc%5D%20%25.xls"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkbookSerialNumbers::CountKey(QString::fromUtf8(c.name)), c.key) << c.name;

    // Names that differ only in case count apart.
    const QString lower = Book("x.xls", {1, 2, 3});
    const QString upper = Book("X.xls", {4, 5, 6});
    EXPECT_EQ(Run(m_source, lower, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(Run(m_source, upper, 1), QStringList{"4"});
    EXPECT_EQ(Run(m_source, lower, 1), QStringList{"3"});
}

TEST_F(WorkbookSerialNumbersTest, StartIsRefusedWhenTheCountCannotBeReadOrKept)
{
    const QString a = Book("a.xls", {7001});
    QString message;
    CIniFile ini(WorkbookSerialNumbers::kCounterFile);
    ASSERT_EQ(ini.SetValue("KEY_NAME", "a.xls"), 0);
    for (const char* bad : {"abc", "-1", "1.5", "99999999999"}) {
        ASSERT_EQ(ini.SetValue("KEY_VALUE", bad), 0);
        EXPECT_FALSE(m_source.Prepare(a, message)) << bad;
        EXPECT_TRUE(message.contains(bad)) << message.toStdString();
    }
    ASSERT_EQ(ini.SetValue("KEY_VALUE", ""), 0); // empty: none used
    EXPECT_TRUE(m_source.Prepare(a, message));

    // A file that is no workbook.
    ASSERT_TRUE(testsupport::WriteXlsxPackage(m_dir.filePath("p.xls")));
    EXPECT_FALSE(m_source.Prepare(m_dir.filePath("p.xls"), message));
    EXPECT_TRUE(message.contains("p.xls")) << message.toStdString();

    // No c:\Temp.
    ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
    message.clear();
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_TRUE(message.contains("current_number.ini")) << message.toStdString();
}

TEST_F(WorkbookSerialNumbersTest, CountUnderKeyValueOnlyIsNotLostWhenAnotherWorkbookIsChosen)
{
    // A counter file without the per-workbook section: good.xls has given out two rows.
    const QByteArray older = "[SECTION_DATABASE]\r\nKEY_NAME=good.xls\r\nKEY_VALUE=2\r\n";
    const QString good = Book("good.xls", {7001, 7002, 7003, 7004});
    ASSERT_TRUE(testsupport::WriteRandomBytes(m_dir.filePath("zero.xls"), 0, 1));
    QString message;

    // A workbook that is refused leaves the counter file as it was.
    Write(older);
    EXPECT_FALSE(m_source.Prepare(m_dir.filePath("zero.xls"), message));
    EXPECT_EQ(Bytes(), older);
    EXPECT_EQ(Run(m_source, good, 1), QStringList{"7003"});

    // A workbook that opens first carries good.xls's count into its own key.
    Write(older);
    EXPECT_EQ(Run(m_source, Book("b.xls", {1, 2}), 1), QStringList{"1"});
    EXPECT_EQ(Counter("good.xls", WorkbookSerialNumbers::kSectionWorkbooks), "2");
    EXPECT_EQ(Run(m_source, good, 1), QStringList{"7003"});

    // Another program went on with good.xls under KEY_VALUE alone: its later count wins.
    ASSERT_EQ(CIniFile(WorkbookSerialNumbers::kCounterFile).SetValue("KEY_VALUE", "3"), 0);
    EXPECT_EQ(Counter("good.xls", WorkbookSerialNumbers::kSectionWorkbooks), "3");
    EXPECT_EQ(Run(m_source, Book("b.xls", {1, 2}), 1), QStringList{"2"});
    EXPECT_EQ(Run(m_source, good, 1), QStringList{"7004"});
}

TEST_F(WorkbookSerialNumbersTest, CounterFilesThatCannotBeKeptAreRefusedAndLeftAsTheyAre)
{
    platform::SetChineseUiOverride(false);
    const QString a = Book("a.xls", {7001, 7002, 7003});
    const QByteArray counter = "[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=2\r\n";
    QByteArray utf16("\xFF\xFE", 2);
    for (const char c : counter)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QByteArray large = counter;
    large += QByteArray(1024 * 1024, ';');
    const struct {
        const char* what;
        QByteArray bytes;
        mode_t mode;
        const char* message; // empty: accepted, and the third row is handed out
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + counter, 0644, ""},
        {"mode kept", counter, 0600, ""},
        {"UTF-16", utf16, 0644, "The text of the counter file C:/Temp/current_number.ini cannot be read"},
        {"binary", counter + QByteArray("\x01\x02\0", 3), 0644, "cannot be read"},
        // The program's own rights decide, not the owner's bit: root may write such a file.
        {"read-only", counter, 0444, ::geteuid() == 0 ? "" : "cannot be written by this program"},
        {"larger than 1 MiB", large, 0644, "is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Local());
        Write(c.bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(Local()).constData(), c.mode), 0);
        QString message;
        if (*c.message) {
            ASSERT_NO_FATAL_FAILURE(PlantLeftover());
            const auto before = Folder();
            EXPECT_FALSE(m_source.Prepare(a, message));
            EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
            // Nothing in the folder changed: no lock file, the leftover kept, the file as it was.
            EXPECT_EQ(Bytes(), c.bytes);
            EXPECT_EQ(Folder(), before);
        } else {
            EXPECT_EQ(Run(m_source, a, 1), QStringList{"7003"});
            EXPECT_EQ(Counter("KEY_VALUE"), "3");
        }
        EXPECT_EQ(Mode(), c.mode);
    }
    platform::SetChineseUiOverride(std::nullopt);
}

TEST_F(WorkbookSerialNumbersTest, RunStepsFailWithTheirLines)
{
    QString message, line, serial;
    ASSERT_TRUE(testsupport::WriteWorkbook(m_dir.filePath("n.xls"), {{"Sheet2", {{"序列号"}, {1}}}}));
    ASSERT_TRUE(m_source.Prepare(m_dir.filePath("n.xls"), message));
    EXPECT_FALSE(m_source.Open(line));
    EXPECT_EQ(line, "======序列号表格式不正确！======");
    m_source.Close();

    // An empty cell before the last one: the read fails and the row stays unused.
    ASSERT_TRUE(m_source.Prepare(Book("e.xls", {1, QJsonValue(), 3}), message));
    ASSERT_TRUE(m_source.Open(line));
    ASSERT_TRUE(m_source.ReadCurrent(serial, line));
    ASSERT_TRUE(m_source.Reserve(line));
    m_source.Consume();
    EXPECT_TRUE(m_source.HasNext());
    EXPECT_FALSE(m_source.ReadCurrent(serial, line));
    EXPECT_EQ(line, "=====读取序列号失败！======");
    EXPECT_EQ(m_source.UsedRows(), 1u);

    // The counter file turned into a folder: the next number cannot be counted, so it is not
    // handed out.
    const QString local = platform::MapWindowsPath(WorkbookSerialNumbers::kCounterFile);
    ASSERT_TRUE(QFile::remove(local));
    ASSERT_TRUE(QDir().mkpath(local));
    line.clear();
    EXPECT_FALSE(m_source.Reserve(line));
    EXPECT_TRUE(line.contains("C:/Temp/current_number.ini")) << line.toStdString();
    EXPECT_EQ(m_source.UsedRows(), 1u);
    m_source.Close();
    EXPECT_FALSE(m_source.HasNext());
}

TEST_F(WorkbookSerialNumbersTest, NumberGoesBackOnlyWhileTheCountCanBeGivenBack)
{
    const QString a = Book("a.xls", {7001, 7002, 7003});
    QString message, line, serial;
    ASSERT_TRUE(m_source.Prepare(a, message)) << message.toStdString();
    ASSERT_TRUE(m_source.Open(line));

    // Counted before it is sent, in one rewrite of both keys; given back, it is current again.
    ASSERT_TRUE(m_source.ReadCurrent(serial, line));
    ASSERT_TRUE(m_source.Reserve(line));
    EXPECT_EQ(Bytes(), "[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=1\r\n[SECTION_WORKBOOKS]\r\na.xls=1\r\n");
    EXPECT_TRUE(m_source.GiveBack(line));
    EXPECT_EQ(Counter("KEY_VALUE"), "0");
    EXPECT_EQ(Counter("a.xls", WorkbookSerialNumbers::kSectionWorkbooks), "0");
    ASSERT_TRUE(m_source.ReadCurrent(serial, line));
    EXPECT_EQ(serial, "7001");

    // A count that cannot be given back: the number stays used, the next one is current.
    ASSERT_TRUE(m_source.Reserve(line));
    const WriteRightDenied denied(&TheFile);
    line.clear();
    EXPECT_FALSE(m_source.GiveBack(line));
    EXPECT_TRUE(line.contains("7001")) << line.toStdString();
    EXPECT_EQ(Counter("KEY_VALUE"), "1");
    EXPECT_EQ(m_source.UsedRows(), 1u);
    ASSERT_TRUE(m_source.ReadCurrent(serial, line));
    EXPECT_EQ(serial, "7002");
    m_source.Close();
}

TEST_F(WorkbookSerialNumbersTest, OneRunAtATimeHoldsTheCounterFile)
{
    platform::SetChineseUiOverride(false);
    const QString a = Book("a.xls", {7001, 7002});
    WorkbookSerialNumbers other{nullptr};
    QString message, line;
    ASSERT_TRUE(m_source.Prepare(a, message)) << message.toStdString();
    const QByteArray before = Bytes();

    // From Start's preparation to the end of the run, another run's Start is refused, its file
    // untouched.
    EXPECT_FALSE(other.Prepare(a, message));
    EXPECT_TRUE(message.contains("C:/Temp/current_number.ini is in use")) << message.toStdString();
    ASSERT_TRUE(m_source.Open(line));
    EXPECT_FALSE(other.Prepare(a, message));
    EXPECT_EQ(Bytes(), before);
    m_source.Close();
    EXPECT_TRUE(other.Prepare(a, message)) << message.toStdString();

    // A refused Start lets go at once.
    EXPECT_FALSE(m_source.Prepare(a, message));
    other.Close();
    ASSERT_TRUE(QFile::remove(Local()));
    ASSERT_TRUE(QDir().mkpath(Local()));
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_TRUE(message.contains("not a regular file")) << message.toStdString();
    EXPECT_FALSE(other.Prepare(a, message));
    EXPECT_FALSE(message.contains("in use")) << message.toStdString();
    platform::SetChineseUiOverride(std::nullopt);
}

namespace {

// What a row of the refusal table does to the counter file or its folder, before Start and again
// before the rewrite that counts a number.
enum class Change {
    None,
    // A second name of the file (a hard link) in the test's folder.
    SecondName,
    // Writable by anyone, in a folder anyone may write in, but of a group the program is not in:
    // a rewrite could not give its new file that group.
    ForeignGroup,
    // Another user's file, writable by anyone, in a folder of yet another user that anyone may
    // write in but only a file's owner or the folder's may replace a file in (the sticky bit).
    Sticky,
};

struct RefusalRow {
    const char* name;
    WriteRightDenied::Denied denied; // null: the system's answers
    bool ordinaryUser;               // run as an ordinary user's program (AsOrdinaryUser)
    Change change;
    const char* message; // in Start's box
    const char* reason;  // in the line of the refused rewrite, beside the file's name
};

void PrintTo(const RefusalRow& row, std::ostream* os)
{
    *os << row.name;
}

// A table of rows, each run in the interface language the row sets, given back after it.
template <class Row>
class WorkbookSerialNumbersTable : public WorkbookSerialNumbersTest, public ::testing::WithParamInterface<Row> {
protected:
    void TearDown() override
    {
        platform::SetChineseUiOverride(std::nullopt);
        WorkbookSerialNumbersTest::TearDown();
    }
};

class WorkbookSerialNumbersRefusalTest : public WorkbookSerialNumbersTable<RefusalRow> {
protected:
    QByteArray SecondName() const { return QFile::encodeName(m_dir.filePath("second-name.ini")); }
    void Make(Change change) const
    {
        const QByteArray local = QFile::encodeName(Local());
        const QByteArray folder = QFile::encodeName(Temp());
        switch (change) {
        case Change::None:
            break;
        case Change::SecondName:
            ASSERT_EQ(::link(local.constData(), SecondName().constData()), 0);
            break;
        case Change::ForeignGroup:
            ASSERT_EQ(::chown(local.constData(), static_cast<uid_t>(-1), ForeignGroup()), 0);
            ASSERT_EQ(::chmod(local.constData(), 0666), 0);
            break;
        case Change::Sticky:
            ASSERT_EQ(::chown(local.constData(), ForeignUser(), static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(::chmod(local.constData(), 0666), 0);
            ASSERT_EQ(::chown(folder.constData(), ForeignUser(), static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
            break;
        }
    }
};

const RefusalRow kRefusalRows[] = {
    {"FileNotWritable", &CounterFileFixture::TheFile, false, Change::None,
     "The counter file C:/Temp/current_number.ini cannot be written by this program", ""},
    {"FolderNotWritable", &CounterFileFixture::TheFolder, false, Change::None, "cannot be written by this program",
     ""},
    {"SecondName", nullptr, false, Change::SecondName,
     "The counter file C:/Temp/current_number.ini has more than one name (a hard link)",
     "(a file with more than one name (a hard link))"},
    {"GroupNotKept", nullptr, true, Change::ForeignGroup,
     "The counter file C:/Temp/current_number.ini belongs to a group this program is not a member of",
     "(a file of a group this program is not a member of, which it cannot keep)"},
    {"AnotherUsersFileInAStickyFolder", nullptr, true, Change::Sticky,
     "The counter file C:/Temp/current_number.ini is another user's file in a folder with the sticky bit, where "
     "only its owner or the folder's owner may replace it, so this program cannot replace it; the automation was "
     "not started.",
     "(another user's file in a folder where only its owner or the folder's owner may replace it)"},
};

} // namespace

TEST_P(WorkbookSerialNumbersRefusalTest, CounterFileThisProgramMayNotReplaceIsRefusedAtStartAndAtEveryRewrite)
{
    const RefusalRow& row = GetParam();
    const QString a = Book("a.xls", {7001, 7002, 7003});
    const QByteArray local = QFile::encodeName(Local());
    Write("[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=1\r\n");
    // An ordinary user's rows need a file of another user and group than the program's.
    if (row.ordinaryUser && ::chown(local.constData(), ForeignUser(), ForeignGroup()) != 0)
        GTEST_SKIP() << "this process may not give a file to another user or group: " << std::strerror(errno);
    ASSERT_EQ(::chown(local.constData(), ::geteuid(), ::getegid()), 0);
    platform::SetChineseUiOverride(false);
    ASSERT_NO_FATAL_FAILURE(Make(row.change));
    ASSERT_NO_FATAL_FAILURE(PlantLeftover());
    const auto before = Folder();
    // A step as the row's program: false when this process may not drop to it.
    const auto asRow = [&](const std::function<void()>& step) {
        if (row.ordinaryUser)
            return AsOrdinaryUser(step);
        std::optional<WriteRightDenied> denied;
        if (row.denied)
            denied.emplace(row.denied);
        step();
        return true;
    };
    QString message, line, serial;
    if (!asRow([&] { EXPECT_FALSE(m_source.Prepare(a, message)); }))
        GTEST_SKIP() << "this process may not drop to an ordinary user's groups and rights";
    EXPECT_TRUE(message.contains(row.message)) << message.toStdString();
    // Refused before anything in the folder changed: no lock file made, the leftover of a killed
    // rewrite still there, the file's bytes, bits and group as they were.
    EXPECT_EQ(Folder(), before);

    // Refused with the hold let go: once the file may be replaced, the run goes on.
    ::unlink(SecondName().constData());
    ASSERT_TRUE(m_source.Prepare(a, message)) << message.toStdString();
    ASSERT_TRUE(m_source.Open(line));
    ASSERT_TRUE(m_source.ReadCurrent(serial, line));
    EXPECT_EQ(serial, "7002");
    // The same at the rewrite that counts the number: it is not counted, so not handed out.
    ASSERT_NO_FATAL_FAILURE(Make(row.change));
    line.clear();
    ASSERT_TRUE(asRow([&] {
        EXPECT_FALSE(m_source.Reserve(line));
        EXPECT_EQ(Counter("KEY_VALUE"), "1");
        EXPECT_EQ(m_source.UsedRows(), 1u);
    }));
    EXPECT_TRUE(line.contains("C:/Temp/current_number.ini")) << line.toStdString();
    EXPECT_TRUE(line.contains(row.reason)) << line.toStdString();
    m_source.Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkbookSerialNumbersRefusalTest, ::testing::ValuesIn(kRefusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

namespace {

// The groups of the group table: the counter file's, the program's own where it is not the file's,
// and the folder's where it is not the file's. The file and its folder are another user's, so the
// program reaches them by their bits and groups alone.
constexpr gid_t kFileGroup = 4300;
constexpr gid_t kProgramGroup = 4301;
constexpr gid_t kOtherGroup = 4302;

struct GroupRow {
    const char* name;
    gid_t folderGroup;
    bool setGroupId;    // the folder has the set-group-ID bit
    gid_t programGroup; // the program's effective group
    bool supplementary; // the file's group is the program's one supplementary group (else it has none)
    bool grpid;         // the folder is an ext4 file system mounted with grpid: new files take its group
    bool kept;          // Start and the rewrite keep the file's group; else both refuse the file
};

void PrintTo(const GroupRow& row, std::ostream* os)
{
    *os << row.name;
}

const GroupRow kGroupRows[] = {
    {"MemberThroughASupplementaryGroup", kOtherGroup, false, kProgramGroup, true, false, true},
    {"SetGroupIdFolderOfTheFilesGroup", kFileGroup, true, kProgramGroup, false, false, true},
    {"TheFilesGroupAsTheProgramsOwn", kOtherGroup, false, kFileGroup, false, false, true},
    {"GrpidFolderOfTheFilesGroup", kFileGroup, false, kProgramGroup, false, true, true},
    {"NotAMemberFolderOfTheFilesGroup", kFileGroup, false, kProgramGroup, false, false, false},
    {"NotAMemberFolderOfAnotherGroup", kOtherGroup, false, kProgramGroup, false, false, false},
    {"SetGroupIdFolderOfAnotherGroup", kOtherGroup, true, kProgramGroup, false, false, false},
    {"GrpidFolderOfAnotherGroup", kOtherGroup, false, kProgramGroup, false, true, false},
};

std::string Failed(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Makes an ext4 file system in the file `image`: "" or why it could not.
std::string MakeExt4Image(const QString& image)
{
    QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"));
    if (mkfs.isEmpty())
        mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"), {"/usr/sbin", "/sbin"});
    if (mkfs.isEmpty())
        return "mkfs.ext4 (e2fsprogs) is not installed";
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(8 * 1024 * 1024))
        return "cannot make the image file " + image.toStdString();
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(mkfs, {"-q", "-F", image});
    // mkfs.ext4's own pace is outside the program's clocks: waited for without a deadline.
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return "mkfs.ext4 failed: " + process.readAll().toStdString();
    return std::string();
}

// Attaches `image` to a free loop device and mounts it at `at` with grpid. The device lets go of
// the image once it is unmounted (or at once, when the mount fails). "" or why it could not.
std::string MountWithGrpid(const QByteArray& image, const QByteArray& at)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0)
        return Failed("/dev/loop-control");
    const int file = ::open(image.constData(), O_RDWR | O_CLOEXEC);
    std::string why = file < 0 ? Failed("the image") : std::string();
    // Another program may take the free device first: then the next one.
    for (int attempt = 0; attempt < 16 && file >= 0; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            why = Failed("LOOP_CTL_GET_FREE");
            break;
        }
        const QByteArray device = "/dev/loop" + QByteArray::number(number);
        const int loop = ::open(device.constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0) {
            why = Failed(device.constData());
            break;
        }
        loop_config config{};
        config.fd = static_cast<__u32>(file);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
            const bool taken = errno == EBUSY;
            why = Failed("LOOP_CONFIGURE");
            ::close(loop);
            if (taken)
                continue;
            break;
        }
        why = ::mount(device.constData(), at.constData(), "ext4", MS_NOSUID | MS_NODEV | MS_NOEXEC, "grpid") == 0
                  ? std::string()
                  : Failed("mount -o grpid");
        ::close(loop);
        break;
    }
    if (file >= 0)
        ::close(file);
    ::close(control);
    return why;
}

// Runs `step` on a thread in a mount namespace of its own, where the ext4 file system in `image`
// is mounted over the folder `at` with grpid (its root, without lost+found, in the folder's place):
// no other thread or program sees the mount, and it goes with the namespace. Threads that `step`
// starts share the namespace. "" when the step ran, else why no such mount could be made.
std::string OnGrpidMount(const QByteArray& image, const QByteArray& at, const std::function<void()>& step)
{
    std::string why;
    std::thread thread([&] {
        if (::unshare(CLONE_NEWNS) != 0) {
            why = Failed("unshare(CLONE_NEWNS)");
            return;
        }
        // The namespace's copies of the machine's mounts share no mount made here back.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = Failed("making / private");
            return;
        }
        why = MountWithGrpid(image, at);
        if (!why.empty())
            return;
        ::rmdir((at + "/lost+found").constData());
        step();
        ::umount2(at.constData(), MNT_DETACH);
    });
    thread.join();
    return why;
}

class WorkbookSerialNumbersGroupTest : public WorkbookSerialNumbersTable<GroupRow> {
protected:
    static gid_t GroupOf(const QByteArray& path)
    {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
    }
    // The row in the folder as it stands (the test's own, or the mounted file system); `skip`
    // says why it could not run.
    void RunRow(const GroupRow& row, const QString& book, std::string& skip);
};

void WorkbookSerialNumbersGroupTest::RunRow(const GroupRow& row, const QString& book, std::string& skip)
{
    const QByteArray folder = QFile::encodeName(Temp());
    const QByteArray local = QFile::encodeName(Local());
    ASSERT_EQ(::chown(folder.constData(), ForeignUser(), row.folderGroup), 0);
    ASSERT_EQ(::chmod(folder.constData(), row.setGroupId ? 02777 : 0777), 0);
    Write("[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=1\r\n");
    if (!row.grpid && !row.setGroupId && GroupOf(local) == row.folderGroup) {
        skip = "the test's folder is on a file system that gives new files the folder's group (mounted with "
               "grpid?); this row needs one that gives them their maker's";
        return;
    }
    ASSERT_EQ(::chown(local.constData(), ForeignUser(), kFileGroup), 0);
    ASSERT_EQ(::chmod(local.constData(), 0666), 0);
    struct stat dirBefore {};
    ASSERT_EQ(::stat(folder.constData(), &dirBefore), 0);
    const auto before = Folder();

    QString message, line, serial;
    int rewrite = -1;
    const std::vector<gid_t> groups = row.supplementary ? std::vector<gid_t>{kFileGroup} : std::vector<gid_t>{};
    const bool ran = AsOrdinaryUser(
        [&] {
            if (!row.kept) {
                EXPECT_FALSE(m_source.Prepare(book, message));
                rewrite = CIniFile(WorkbookSerialNumbers::kCounterFile).SetValue("KEY_VALUE", "2");
                return;
            }
            // Start rewrites the file once, the number counted once more: both keep its group.
            ASSERT_TRUE(m_source.Prepare(book, message)) << message.toStdString();
            EXPECT_EQ(GroupOf(local), kFileGroup);
            ASSERT_TRUE(m_source.Open(line));
            ASSERT_TRUE(m_source.ReadCurrent(serial, line));
            EXPECT_EQ(serial, "7002");
            EXPECT_TRUE(m_source.Reserve(line)) << line.toStdString();
            m_source.Close();
        },
        row.programGroup, groups);
    if (!ran) {
        skip = "this process may not drop to an ordinary user's groups and rights";
        return;
    }
    // The folder keeps its owner, group and bits, whatever was asked of the system about it.
    struct stat dirAfter {};
    ASSERT_EQ(::stat(folder.constData(), &dirAfter), 0);
    EXPECT_EQ(dirAfter.st_mode, dirBefore.st_mode);
    EXPECT_EQ(dirAfter.st_uid, dirBefore.st_uid);
    EXPECT_EQ(dirAfter.st_gid, dirBefore.st_gid);
    if (!row.kept) {
        EXPECT_TRUE(message.contains("The counter file C:/Temp/current_number.ini belongs to a group this program is "
                                     "not a member of"))
            << message.toStdString();
        EXPECT_EQ(rewrite, CIniFile::kGroupNotKept);
        EXPECT_EQ(Folder(), before);
        return;
    }
    struct stat st {};
    ASSERT_EQ(::stat(local.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, kFileGroup);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(Counter("KEY_VALUE"), "2");
    // Nothing beside the file but its lock: no temporary file, nothing of the system's answer.
    EXPECT_EQ(QDir(Temp())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .join(' ')
                  .toStdString(),
              "current_number.ini current_number.ini.lock");
}

} // namespace

// A rewrite makes a new file beside the counter file and gives it the file's group: Start and
// every rewrite accept the file wherever the system would let an ordinary user's program do that,
// and refuse it, the folder as it was, wherever it would not.
TEST_P(WorkbookSerialNumbersGroupTest, GroupIsKeptWhereTheSystemKeepsItElseTheFileIsRefused)
{
    const GroupRow& row = GetParam();
    platform::SetChineseUiOverride(false);
    const QString book = Book("a.xls", {7001, 7002, 7003});
    if (::chown(QFile::encodeName(Temp()).constData(), ForeignUser(), kFileGroup) != 0)
        GTEST_SKIP() << "this process may not give a folder to another user or group: " << std::strerror(errno);
    std::string skip;
    if (row.grpid) {
        const QString image = m_dir.filePath("grpid.ext4");
        skip = MakeExt4Image(image);
        if (skip.empty()) {
            // The row's own reason is kept apart: the mount's answer must not write over it.
            const std::string mount = OnGrpidMount(QFile::encodeName(image), QFile::encodeName(Temp()),
                                                   [&] { RunRow(row, book, skip); });
            if (!mount.empty())
                skip = "no ext4 file system can be mounted with grpid here: " + mount;
        }
    } else {
        RunRow(row, book, skip);
    }
    if (!skip.empty())
        GTEST_SKIP() << skip;
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkbookSerialNumbersGroupTest, ::testing::ValuesIn(kGroupRows),
                         [](const ::testing::TestParamInfo<GroupRow>& info) { return std::string(info.param.name); });

TEST_F(WorkbookSerialNumbersTest, FileThisProgramMayNotWriteIsRefusedByTheSystemsAnswer)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file here; the refusal is shown with the program's ask answered "
                        "in the system's place (WorkbookSerialNumbersRefusalTest)";
    platform::SetChineseUiOverride(false);
    const QString a = Book("a.xls", {7001});
    Write("[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=0\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(Local()).constData(), 0444), 0);
    QString message;
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_TRUE(message.contains("cannot be written by this program")) << message.toStdString();
    // Writable by the owner but not in a folder this program may not write in.
    ASSERT_EQ(::chmod(QFile::encodeName(Local()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Temp()).constData(), 0555), 0);
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_TRUE(message.contains("cannot be written by this program")) << message.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(Temp()).constData(), 0755), 0);
    platform::SetChineseUiOverride(std::nullopt);
}

TEST_F(WorkbookSerialNumbersTest, LeftoversOfAKilledRewriteAreRemovedAtStartWhileTheHoldIsTaken)
{
    const QString a = Book("a.xls", {7001});
    Write("[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=0\r\n");
    const QStringList leftovers = {"current_number.ini.rewrite-a1B2c3", "current_number.ini.rewrite-ZZZZZZ"};
    // Names that only look alike, and a folder of a leftover's name: not the rewrite's own.
    const QStringList others = {"current_number.ini.rewrite-abc", "current_number.ini.rewrite-abcdefg",
                                "current_number.ini.backup", "other.ini.rewrite-a1B2c3",
                                "current_number.ini.rewrite-a.b_c"};
    for (const QString& name : leftovers + others) {
        QFile f(Temp() + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(Temp() + "/current_number.ini.rewrite-Folder"));
    const auto present = [&] {
        QStringList out = QDir(Temp()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        out.removeAll("current_number.ini");
        out.removeAll("current_number.ini.lock");
        out.sort();
        return out;
    };
    QStringList all = leftovers + others + QStringList{"current_number.ini.rewrite-Folder"};
    all.sort();

    // Another run holds the file: it may be rewriting, so nothing of its is touched.
    const int other = ::open(QFile::encodeName(Local() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    QString message;
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_EQ(present(), all);
    ::close(other);

    ASSERT_TRUE(m_source.Prepare(a, message)) << message.toStdString();
    QStringList kept = others + QStringList{"current_number.ini.rewrite-Folder"};
    kept.sort();
    EXPECT_EQ(present(), kept);
    m_source.Close();
}

TEST_F(WorkbookSerialNumbersTest, HoldIsTheTargetsThroughALinkAndASecondNameIsRefused)
{
    platform::SetChineseUiOverride(false);
    const QString a = Book("a.xls", {7001, 7002});
    const QString target = m_dir.filePath("share/current_number.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=0\r\n");
    }
    const QByteArray local = QFile::encodeName(Local());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), local.constData()), 0);
    // Another program on the target's own name.
    const QByteArray targetLock = QFile::encodeName(target + ".lock");
    const auto otherTakes = [&] {
        const int fd = ::open(targetLock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };

    // Through the link, the hold is the target's: whichever takes it first, the other is refused.
    const int other = otherTakes();
    ASSERT_GE(other, 0);
    QString message, line;
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_TRUE(message.contains("is in use")) << message.toStdString();
    ::close(other);
    ASSERT_TRUE(m_source.Prepare(a, message)) << message.toStdString();
    EXPECT_EQ(otherTakes(), -1);
    m_source.Close();

    // A second name of the file (a hard link): refused, the file and both names as they were.
    ASSERT_EQ(::unlink(local.constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), local.constData()), 0);
    const QByteArray before = Bytes();
    EXPECT_FALSE(m_source.Prepare(a, message));
    EXPECT_TRUE(message.contains("has more than one name")) << message.toStdString();
    EXPECT_EQ(Bytes(), before);
    struct stat st {};
    ASSERT_EQ(::stat(local.constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    platform::SetChineseUiOverride(std::nullopt);
}
