// The test programs' own folders: where a program started by hand, or again by a test, works, what
// the harness removes, and the c:\Temp every test starts without.
#include "platform/WinPath.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ChildProgram;
using testsupport::OwnFolder;
using testsupport::RemoveOwnTree;

namespace {

// Set in a child of ChildrenWorkInTheirParentsFolderOnlyWhenHandedIt: the file it reports into.
constexpr char kReport[] = "KX_OWN_FOLDER_REPORT";

// Each environment variable the harness points into the own folder, paired with the subfolder it
// must name; the checks on this program and on its children both walk this table.
const char* const kVariables[][2] = {{"KESTRIX_PREFIX", "prefix"}, {"HOME", "home"},
                                     {"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"},
                                     {"XDG_CACHE_HOME", "cache"},   {"XDG_DATA_HOME", "data"},
                                     {"XDG_STATE_HOME", "state"},   {"TMPDIR", "tmp"}};

// Succeeds only if the file opened, with any earlier content dropped, and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList Entries(const QString& folder)
{
    // Hidden and system entries are included and '.' and '..' left out, sorted by name so that two
    // listings compare equal.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString ThisTest()
{
    // Valid only while a test runs; the "Suite.Name" text is what a child is started with to run
    // this same test again.
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("%1.%2").arg(self->test_suite_name(), self->name());
}

// A folder beside the program's own one (in the folder it was made in), so outside it; the test
// made it, and removes it and what it put there itself.
class FolderOutside {
public:
    FolderOutside()
    {
        // mkdtemp rewrites the six X's in place, so it needs this writable copy; the parent of
        // OwnFolder() puts the folder outside the own folder.
        QByteArray path = QFile::encodeName(QFileInfo(OwnFolder()).path()) + "/kestrix-outside.XXXXXX";
        // On failure m_path stays empty, which both the destructor and the test's ASSERT on Path()
        // check.
        if (::mkdtemp(path.data()))
            m_path = QFile::decodeName(path);
    }
    ~FolderOutside()
    {
        if (m_path.isEmpty())
            return;
        // Only direct entries are unlinked, one level deep, so rmdir fails if anything else was
        // left inside.
        for (const QString& name : Entries(m_path))
            ::unlink(QFile::encodeName(m_path + '/' + name).constData());
        ::rmdir(QFile::encodeName(m_path).constData());
    }
    FolderOutside(const FolderOutside&) = delete;
    FolderOutside& operator=(const FolderOutside&) = delete;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

TEST(OwnFolder, ProgramWorksInAFolderOfItsOwn)
{
    const QString own = OwnFolder();
    ASSERT_FALSE(own.isEmpty());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Mode bits 077 must all be clear, so no group or other user may read or enter the folder.
    EXPECT_EQ(st.st_mode & 077, 0u) << "others may enter the folder";
    EXPECT_EQ(st.st_uid, ::geteuid());
    // Each variable must name own/<folder>, and that folder must already exist.
    for (const auto& [variable, folder] : kVariables) {
        EXPECT_EQ(qEnvironmentVariable(variable), own + '/' + folder) << variable;
        EXPECT_TRUE(QFileInfo(own + '/' + folder).isDir()) << folder;
    }
    EXPECT_EQ(platform::PrefixRoot(), testsupport::OwnPrefix());
    EXPECT_EQ(QDir::homePath(), own + "/home");
    // What the test makes in its temporary folders lies in the own folder too.
    const QTemporaryDir scratch;
    // QTemporaryDir takes its base from TMPDIR, which the table above points at own/tmp.
    EXPECT_TRUE(scratch.path().startsWith(own + "/tmp/")) << scratch.path().toStdString();
}

// What RemoveOwnTree takes away and what it refuses: only what lies inside the program's own
// folder, however the path is written, and never through a link that leads out.
TEST(OwnFolder, RemoveOwnTreeRemovesOnlyInsideTheOwnFolder)
{
    // Every refused case aims at this outside victim, and after each case the loop checks that it
    // still stands.
    const FolderOutside outside;
    ASSERT_FALSE(outside.Path().isEmpty());
    const QString victim = outside.Path() + "/victim.txt";
    ASSERT_TRUE(WriteFile(victim, "the operator's"));
    const QTemporaryDir scratch;
    const QString in = scratch.path();
    ASSERT_TRUE(QDir().mkpath(in + "/tree/sub/locked"));
    ASSERT_TRUE(WriteFile(in + "/tree/sub/locked/f", "x"));
    // Mode 0500 leaves the folder readable and enterable but closed to writes, so its file f
    // cannot be unlinked while the mode stays as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(in + "/tree/sub/locked").constData(), 0500), 0);
    ASSERT_TRUE(WriteFile(in + "/file", "x"));
    // Two links lead from inside to the outside folder and a third straight to the victim, so a
    // path can start in the own folder by its text yet resolve outside it.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.Path()).constData(), QFile::encodeName(in + "/out").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.Path()).constData(),
                        QFile::encodeName(in + "/tree/sub/out").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(in + "/tree/victim").constData()), 0);

    const QString relativeOut = QDir::current().relativeFilePath(victim);
    // Makes sure the '..' case climbs at least four levels from the tree, which takes its path out
    // of the own folder.
    ASSERT_TRUE(QDir(in + "/tree").relativeFilePath(victim).startsWith("../../../../"));
    const struct {
        const char* name;
        QString path;
        bool refused;
        QString gone; // what no longer stands afterwards (empty: nothing checked)
    } cases[] = {
        {"a path outside", victim, true, {}},
        {"the same path relative to the working folder", relativeOut, true, {}},
        {"out through '..'", in + "/tree/" + QDir(in + "/tree").relativeFilePath(victim), true, {}},
        {"out through a link to a folder", in + "/out/victim.txt", true, {}},
        {"out through a link deeper down", in + "/tree/sub/out/victim.txt", true, {}},
        {"the own folder itself", OwnFolder(), true, {}},
        {"the root", "/", true, {}},
        {"no path", "", true, {}},
        {"a link that leads out: the link goes, not what it leads to", in + "/out", false, in + "/out"},
        {"a file", in + "/file", false, in + "/file"},
        {"a tree with a folder closed to writes, through '..' inside", in + "/tree/sub/../../tree", false,
         in + "/tree"},
        {"nothing there", in + "/missing/deeper", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray failures;
        bool removed = false;
        {
            // Refusals arrive as gtest failures; intercepting them on this thread gathers them in
            // failures instead of failing the test, so the loop can count them and read their
            // text.
            const ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            removed = RemoveOwnTree(c.path);
        }
        EXPECT_EQ(removed, !c.refused);
        // A refusal raises exactly one failure, and an accepted path raises none.
        EXPECT_EQ(failures.size(), c.refused ? 1 : 0);
        if (c.refused && failures.size() == 1) {
            const std::string message = failures.GetTestPartResult(0).message();
            EXPECT_NE(message.find("not inside the test program's own folder"), std::string::npos) << message;
        }
        if (!c.gone.isEmpty()) {
            struct stat st {};
            // lstat is used rather than stat, so a link that still stands is found even when its
            // target has gone.
            EXPECT_NE(::lstat(QFile::encodeName(c.gone).constData(), &st), 0) << c.gone.toStdString();
        }
        EXPECT_TRUE(QFileInfo(victim).isFile());
        EXPECT_TRUE(QFileInfo(OwnFolder()).isDir());
    }
    // Once all cases have run, the outside folder holds only the victim: nothing was removed or
    // added there through the links.
    EXPECT_EQ(Entries(outside.Path()), QStringList{"victim.txt"});
}

// A child that a test starts again works in its parent's folder; anything else that starts the
// program (an operator's shell whatever its prefix, home and settings say, a child whose folders a
// test changed, a folder handed down that is not the parent's) gets a folder of its own, which goes
// when the child ends.
TEST(OwnFolder, ChildrenWorkInTheirParentsFolderOnlyWhenHandedIt)
{
    // In the child run the test only writes what it sees, as key=value lines, into the file
    // kReport names, and returns; the parent reads that file back.
    if (qEnvironmentVariableIsSet(kReport)) {
        // made tells whether this process made a folder of its own, ctemp lists drive_c/Temp under
        // its prefix, and marker tells whether the parent-folder variable is still set.
        QByteArray report = "folder=" + QFile::encodeName(OwnFolder()) + "\nmade=" +
                            (testsupport::MadeOwnFolder() ? "1" : "0") + "\nctemp=" +
                            Entries(testsupport::OwnPrefix() + "/drive_c/Temp").join(',').toUtf8() + '\n';
        for (const auto& [variable, folder] : kVariables)
            report += QByteArray(variable) + '=' + qgetenv(variable) + '\n';
        report += QByteArray("marker=") + (qEnvironmentVariableIsSet(testsupport::kParentFolderVariable) ? "1" : "0");
        ASSERT_TRUE(WriteFile(qEnvironmentVariable(kReport), report));
        return;
    }
    const QString own = OwnFolder();
    const QTemporaryDir outputs;
    const QString operatorHome = outputs.filePath("operator-home");
    // An operator's prefix and settings with files in them; listing() snapshots these folders, so
    // a child that writes there fails the test.
    ASSERT_TRUE(QDir().mkpath(operatorHome + "/.kestrix/drive_c/Temp"));
    ASSERT_TRUE(QDir().mkpath(operatorHome + "/.config/Kestrix"));
    ASSERT_TRUE(WriteFile(operatorHome + "/.kestrix/drive_c/Temp/current_number.ini", "KEY_VALUE=41\r\n"));
    ASSERT_TRUE(WriteFile(operatorHome + "/.config/Kestrix/Kestrix.ini", "[Toolbox]\n"));
    // A folder shaped like a parent's that others may enter, and one of another user's.
    const QString open = outputs.filePath("open"), foreign = outputs.filePath("foreign");
    for (const QString& folder : {open, foreign}) {
        for (const char* sub : {"prefix", "home", "config"})
            ASSERT_TRUE(QDir().mkpath(folder + '/' + sub));
    }
    // The open folder has the layout of a parent's but mode 0777, so a child must not accept it.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0700), 0);
    // Only root can give it away (not one in a user namespace where that user has no number).
    const bool foreignMade = ::chown(QFile::encodeName(foreign).constData(), 4242, 4242) == 0;
    // Builds a child environment that names folder as its parent's folder, with prefix, home and
    // settings pointing at the subfolders kVariables uses.
    const auto handedDown = [](const QString& folder) {
        return ChildProgram::Environment{{testsupport::kParentFolderVariable, QFile::encodeName(folder)},
                                         {"KESTRIX_PREFIX", QFile::encodeName(folder + "/prefix")},
                                         {"HOME", QFile::encodeName(folder + "/home")},
                                         {"XDG_CONFIG_HOME", QFile::encodeName(folder + "/config")}};
    };
    // The parent's test as it stands: the child that shares the folder finds it.
    ASSERT_TRUE(QDir().mkpath(testsupport::OwnPrefix() + "/drive_c/Temp"));
    // The child that shares the folder must find this file as the only entry of its c:\Temp, and
    // every case afterwards checks that it stays the only one.
    ASSERT_TRUE(WriteFile(testsupport::OwnPrefix() + "/drive_c/Temp/parents.txt", "kept"));

    const QByteArray home = QFile::encodeName(operatorHome);
    const struct {
        const char* name;
        ChildProgram::Environment env;
        // parents: whether the child must end up in this process's own folder rather than in one
        // it makes.
        bool parents;
    } cases[] = {
        {"started again by a test", {}, true},
        {"operator's shell, prefix empty",
         {{testsupport::kParentFolderVariable, ""}, {"KESTRIX_PREFIX", ""}, {"HOME", home}, {"XDG_CONFIG_HOME", ""}},
         false},
        {"operator's shell, prefix and settings set",
         {{testsupport::kParentFolderVariable, ""}, {"KESTRIX_PREFIX", home + "/.kestrix"}, {"HOME", home},
          {"XDG_CONFIG_HOME", home + "/.config"}},
         false},
        {"the parent's folder, another home", {{"HOME", home}}, false},
        {"the parent's folder, another prefix", {{"KESTRIX_PREFIX", home + "/.kestrix"}}, false},
        {"the parent's folder, other settings", {{"XDG_CONFIG_HOME", home + "/.config"}}, false},
        {"a folder that does not exist", handedDown(own + "/missing"), false},
        {"a folder others may enter", handedDown(open), false},
        {"a link to the parent's folder", handedDown(outputs.filePath("link")), false},
        {"another user's folder", handedDown(foreign), false},
    };
    // The table only names this path; the link case hands down a symlink to the own folder, which
    // the child must not take as its parent's.
    ASSERT_TRUE(QFile::link(own, outputs.filePath("link")));
    const auto listing = [&] {
        QStringList all;
        for (const QString& f : {operatorHome + "/.kestrix/drive_c/Temp", operatorHome + "/.config/Kestrix",
                                 open + "/prefix", open + "/home", open + "/config"})
            all << f + ": " + Entries(f).join(',');
        return all;
    };
    const QStringList before = listing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without root the chown failed and the folder still belongs to this user, so that case
        // would not test what its name says and is skipped.
        if (std::string(c.name) == "another user's folder" && !foreignMade)
            continue;
        const QString report = outputs.filePath("report.txt");
        QFile::remove(report);
        ChildProgram::Environment env = c.env;
        // Every case gets kReport added, which sends the child down the reporting branch.
        env.emplace_back(kReport, QFile::encodeName(report));
        ChildProgram child(ThisTest(), env, outputs.filePath("child.txt"));
        ASSERT_TRUE(child.Started());
        ASSERT_EQ(child.Wait(), 0) << child.Output();
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << child.Output();
        QMap<QString, QString> seen;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Each line is split at its first '=', so a value that holds '=' stays whole.
            const qsizetype at = line.indexOf('=');
            seen[QString::fromUtf8(line.left(at))] = QFile::decodeName(line.mid(at + 1));
        }
        const QString folder = seen.value("folder");
        EXPECT_EQ(seen.value("marker"), "0") << "the child hands its folder on to whatever it starts";
        if (c.parents) {
            EXPECT_EQ(folder, own);
            EXPECT_EQ(seen.value("made"), "0");
            EXPECT_EQ(seen.value("ctemp"), "parents.txt");
        } else {
            EXPECT_NE(folder, own);
            // A child's own folder is made under the parent's own tmp folder, and each variable of
            // kVariables must point into it.
            EXPECT_TRUE(folder.startsWith(own + "/tmp/kestrix-test.")) << folder.toStdString();
            EXPECT_EQ(seen.value("made"), "1");
            EXPECT_EQ(seen.value("ctemp"), "");
            for (const auto& [variable, sub] : kVariables)
                EXPECT_EQ(seen.value(variable), folder + '/' + sub) << variable;
            EXPECT_FALSE(QFileInfo::exists(folder)) << "the child's own folder stays after it";
        }
        EXPECT_TRUE(QFileInfo(own).isDir());
        EXPECT_EQ(Entries(testsupport::OwnPrefix() + "/drive_c/Temp"), QStringList{"parents.txt"});
        // Whichever case ran, neither the operator's folders nor the open folder may have changed.
        EXPECT_EQ(listing(), before);
    }
}

// c:\Temp as a test left it is gone before the next one, in whatever case its name was written.
class CTempOfEarlierTests : public ::testing::TestWithParam<const char*> {};

// Each run first checks that no Temp folder, in any case, is left under drive_c, then leaves one
// behind with a write-closed subfolder and a file for the next run to find removed.
TEST_P(CTempOfEarlierTests, AreGone)
{
    const QString driveC = testsupport::OwnPrefix() + "/drive_c";
    // The case-blind filter catches both spellings, and MapWindowsPath checks the folder the
    // program itself would use.
    EXPECT_EQ(Entries(driveC).filter("temp", Qt::CaseInsensitive), QStringList());
    EXPECT_EQ(Entries(platform::MapWindowsPath("c:\\Temp")), QStringList());
    ASSERT_TRUE(QDir().mkpath(driveC + '/' + GetParam() + "/logo"));
    ASSERT_TRUE(WriteFile(driveC + '/' + GetParam() + "/logo.bmp", "BM"));
    // Mode 0500 on logo means the cleanup between tests must remove a folder whose entries cannot
    // be unlinked while the mode stays as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(driveC + '/' + GetParam() + "/logo").constData(), 0500), 0);
}

// With two names that differ only in case, the one that runs second checks that the first one's
// folder is gone.
INSTANTIATE_TEST_SUITE_P(Names, CTempOfEarlierTests, ::testing::Values("Temp", "TEMP"));

// Both run one after the other in one program, in either order, whatever runs this one.
TEST(OwnFolder, EachTestStartsWithoutTheCTempOfTheOnesBefore)
{
    const QTemporaryDir outputs;
    for (const char* order : {"0", "1"}) {
        SCOPED_TRACE(order);
        // Runs only the two parameterized tests, in a child with a folder of its own, shuffled or
        // not with a fixed seed and repeated twice, so each run after the first meets what the one
        // before left.
        ChildProgram child(QStringLiteral("Names/CTempOfEarlierTests.*"),
                           {{testsupport::kParentFolderVariable, ""},
                            {"GTEST_SHUFFLE", order},
                            {"GTEST_RANDOM_SEED", "7"},
                            {"GTEST_REPEAT", "2"}},
                           outputs.filePath("child.txt"));
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), 0) << child.Output();
        // The summary line appears after each repetition; the exit code catches a failure in any
        // of them.
        EXPECT_NE(child.Output().find("[  PASSED  ] 2 tests"), std::string::npos) << child.Output();
    }
}
