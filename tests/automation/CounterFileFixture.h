#pragma once
// The counter file C:/Temp/current_number.ini under the test's own prefix: its folder exists for
// each test and is gone after it; the file's bytes and permission bits as they stand on disk.
#include "automation/CIniFile.h"
#include "platform/WinPath.h"
#include "tests/support/FifoWatchdog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FifoWatchdog;

// This program's right to write the counter file or its folder taken away, as the program asks
// for it: root may write anything, so the test answers in the system's place while this lives.
// `denied(path, mode)` says which asks are refused; every other ask gets the system's answer.
class WriteRightDenied {
public:
    using Denied = bool (*)(const QByteArray& path, int mode);
    explicit WriteRightDenied(Denied denied)
    {
        s_denied = denied;
        CIniFile::SetAccessCheck(&Check);
    }
    ~WriteRightDenied() { CIniFile::SetAccessCheck(nullptr); }
    WriteRightDenied(const WriteRightDenied&) = delete;
    WriteRightDenied& operator=(const WriteRightDenied&) = delete;

private:
    static bool Check(const char* path, int mode)
    {
        return !s_denied(QByteArray(path), mode) && ::faccessat(AT_FDCWD, path, mode, AT_EACCESS) == 0;
    }
    static inline Denied s_denied = nullptr;
};

class CounterFileFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Temp())); }
    void TearDown() override { QDir(Temp()).removeRecursively(); }

public:
    static QString Temp() { return platform::PrefixRoot() + "/drive_c/Temp"; }
    static QString Local() { return platform::MapWindowsPath(QStringLiteral("C:/Temp/current_number.ini")); }
    // Asks refused by WriteRightDenied: the counter file's, its folder's, and the counter file's
    // once it counts one row used (so a count can be taken and not given back).
    static bool TheFile(const QByteArray& path, int) { return path == QFile::encodeName(Local()); }
    static bool TheFolder(const QByteArray& path, int) { return path == QFile::encodeName(Temp()); }
    static bool TheFileOnceCounted(const QByteArray& path, int mode)
    {
        return TheFile(path, mode) && Bytes().contains("KEY_VALUE=1\r\n");
    }

protected:
    static QByteArray Bytes()
    {
        QFile f(Local());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void Write(const QByteArray& bytes)
    {
        QFile f(Local());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static mode_t Mode()
    {
        struct stat st {};
        return ::stat(QFile::encodeName(Local()).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

