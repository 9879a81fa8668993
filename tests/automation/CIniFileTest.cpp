// The counter file's INI: what the program writes reads back byte-exact, a hand-written file is
// read in the Windows profile dialect, and a file that cannot be written is reported, never lost.
#include "automation/CIniFile.h"
#include "tests/automation/CounterFileFixture.h"
#include "tests/support/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kIni = QStringLiteral("C:/Temp/current_number.ini");

using CIniFileTest = CounterFileFixture;

} // namespace

TEST_F(CIniFileTest, WritesSectionsAndKeysAsCrLfLinesInCodePage936)
{
    CIniFile ini(kIni);
    EXPECT_EQ(ini.GetValue("KEY_NAME"), ""); // no file yet
    EXPECT_EQ(ini.SetValue("KEY_NAME", "a.xls"), 0);
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "1"), 0);
    EXPECT_EQ(ini.SetValue("a.xls", "1", "SECTION_WORKBOOKS"), 0);
    EXPECT_EQ(Bytes(), "[SECTION_DATABASE]\r\nKEY_NAME=a.xls\r\nKEY_VALUE=1\r\n[SECTION_WORKBOOKS]\r\na.xls=1\r\n");

    // A key of the first section goes after that section's last key; a known key is replaced in place.
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "12"), 0);
    EXPECT_EQ(ini.SetValue("KEY_OTHER", "x"), 0);
    EXPECT_EQ(ini.SetValue("KEY_NAME", QString::fromUtf8("序列号.xls")), 0);
    EXPECT_EQ(Bytes(), "[SECTION_DATABASE]\r\nKEY_NAME=\xD0\xF2\xC1\xD0\xBA\xC5.xls\r\nKEY_VALUE=12\r\nKEY_OTHER=x\r\n"
                       "[SECTION_WORKBOOKS]\r\na.xls=1\r\n");
    EXPECT_EQ(ini.GetValue("KEY_NAME"), QString::fromUtf8("序列号.xls"));
    EXPECT_EQ(ini.GetValue("a.xls", "SECTION_WORKBOOKS"), "1");
    EXPECT_EQ(ini.GetValue("a.xls"), ""); // keys belong to their section
    EXPECT_EQ(QDir(Temp()).entryList(QDir::Files), QStringList{"current_number.ini"}); // no temporary left
}

TEST_F(CIniFileTest, ReadsAHandWrittenFileInTheWindowsDialect)
{
    Write("; written by hand\n[other]\nKEY_VALUE=9\n\n[ section_database ]\n  key_name =  b.xls  \r\n"
          "Key_Value= 7\nKEY_VALUE=8\n[SECTION_DATABASE]\nKEY_VALUE=10\n");
    CIniFile ini(kIni);
    EXPECT_EQ(ini.GetValue("KEY_NAME"), "b.xls");
    EXPECT_EQ(ini.GetValue("KEY_VALUE"), "7"); // the first of equal sections and keys counts
    EXPECT_EQ(ini.GetValue("KEY_VALUE", "OTHER"), "9");
    EXPECT_EQ(ini.GetValue("KEY_MISSING"), "");
    EXPECT_EQ(ini.GetValue("KEY_VALUE", "SECTION_MISSING"), "");

    // Writing keeps every other line and the key's own spelling.
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "8"), 0);
    EXPECT_EQ(Bytes(), "; written by hand\r\n[other]\r\nKEY_VALUE=9\r\n\r\n[ section_database ]\r\n  key_name =  b.xls  \r\n"
                       "Key_Value=8\r\nKEY_VALUE=8\r\n[SECTION_DATABASE]\r\nKEY_VALUE=10\r\n");

    Write("[SECTION_DATABASE]\r\nKEY_VALUE=" + QByteArray(300, '7') + "\r\n");
    EXPECT_EQ(ini.GetValue("KEY_VALUE"), QString(259, '7'));

    // Lines end at CR LF, LF or a lone CR, mixed; a rewrite ends them all with CR LF.
    Write("[SECTION_DATABASE]\rKEY_NAME=c.xls\r\rKEY_VALUE=3\nKEY_OTHER=x\r\n[other]\rKEY_VALUE=9");
    EXPECT_EQ(ini.GetValue("KEY_NAME"), "c.xls");
    EXPECT_EQ(ini.GetValue("KEY_VALUE"), "3");
    EXPECT_EQ(ini.GetValue("KEY_OTHER"), "x");
    EXPECT_EQ(ini.GetValue("KEY_VALUE", "OTHER"), "9");
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "4"), 0);
    EXPECT_EQ(Bytes(), "[SECTION_DATABASE]\r\nKEY_NAME=c.xls\r\n\r\nKEY_VALUE=4\r\nKEY_OTHER=x\r\n[other]\r\nKEY_VALUE=9\r\n");
}

TEST_F(CIniFileTest, FailuresAreReportedAndLeaveTheFileAsItWas)
{
    CIniFile ini(kIni);
    ASSERT_EQ(ini.SetValue("KEY_VALUE", "3"), 0);
    const QByteArray before = Bytes();
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "3\r\nKEY_NAME=x"), EINVAL);
    EXPECT_EQ(ini.SetValue("KEY=NAME", "x"), EINVAL);
    EXPECT_EQ(ini.SetValue("KEY_NAME", QString::fromUtf8("\xF0\x9F\x98\x80.xls")), EILSEQ);
    EXPECT_EQ(Bytes(), before);

    // A folder in the file's place: nothing reads, nothing replaces it (also as root).
    ASSERT_TRUE(QFile::remove(Local()));
    ASSERT_TRUE(QDir().mkpath(Local()));
    int error = 0;
    EXPECT_EQ(ini.GetValue("KEY_VALUE", CIniFile::kSectionDatabase, &error), "");
    EXPECT_EQ(error, CIniFile::kNotRegularFile);
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "4"), CIniFile::kNotRegularFile);
    EXPECT_TRUE(QFileInfo(Local()).isDir());
    EXPECT_EQ(QDir(Temp()).entryList(QDir::Files), QStringList());

    // Several values go in one rewrite, or none of them.
    ASSERT_TRUE(testsupport::RemoveOwnTree(Local()));
    EXPECT_EQ(ini.SetValues({{"KEY_VALUE", "5"}, {"a.xls", "5", "SECTION_WORKBOOKS"}}), 0);
    EXPECT_EQ(Bytes(), "[SECTION_DATABASE]\r\nKEY_VALUE=5\r\n[SECTION_WORKBOOKS]\r\na.xls=5\r\n");
    EXPECT_EQ(ini.SetValues({{"KEY_VALUE", "6"}, {"a.xls", "6\n", "SECTION_WORKBOOKS"}}), EINVAL);
    EXPECT_EQ(Bytes(), "[SECTION_DATABASE]\r\nKEY_VALUE=5\r\n[SECTION_WORKBOOKS]\r\na.xls=5\r\n");

    // No c:\Temp: the file cannot be made.
    ASSERT_TRUE(testsupport::RemoveOwnTree(Temp()));
    EXPECT_EQ(ini.SetValue("KEY_VALUE", "4"), ENOENT);
    EXPECT_FALSE(QDir(Temp()).exists());
}

TEST_F(CIniFileTest, RewriteKeepsTheFilesOwnerAndGroup)
{
    CIniFile ini(kIni);
    ASSERT_EQ(ini.SetValue("KEY_VALUE", "1"), 0);
    const QByteArray local = QFile::encodeName(Local());
    // Root may give the file to anyone: a user and group that are not the program's. Root of an
    // unprivileged user namespace may not (those IDs are not in it), nor may an ordinary user.
    if (::chown(local.constData(), 4242, 4343) != 0)
        GTEST_SKIP() << "this process may not give the file an owner and group of another user's: "
                     << std::strerror(errno);
    ASSERT_EQ(::chmod(local.constData(), 0660), 0);
    ASSERT_EQ(ini.SetValue("KEY_VALUE", "2"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(local.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(ini.GetValue("KEY_VALUE"), "2");
}
