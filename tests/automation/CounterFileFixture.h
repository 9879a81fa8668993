#pragma once
// The counter file C:/Temp/current_number.ini under the test's own prefix: its folder exists for
// each test and is gone after it; the file's bytes and permission bits as they stand on disk.
#include "platform/WinPath.h"
#include "tests/support/FifoWatchdog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>


#include <sys/stat.h>

using testsupport::FifoWatchdog;

class CounterFileFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Temp())); }
    void TearDown() override { QDir(Temp()).removeRecursively(); }

    static QString Temp() { return platform::PrefixRoot() + "/drive_c/Temp"; }
    static QString Local() { return platform::MapWindowsPath(QStringLiteral("C:/Temp/current_number.ini")); }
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

