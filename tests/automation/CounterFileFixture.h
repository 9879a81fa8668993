#pragma once
// The counter file C:/Temp/current_number.ini under the test's own prefix: its folder exists for
// each test and is gone after it; the file's bytes and permission bits as they stand on disk.
#include "automation/CIniFile.h"
#include "platform/WinPath.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/OwnFolder.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// Runs `step` as an ordinary user's program: without any capability, in the effective group
// `group` (unchanged when not given) and the supplementary groups `groups` (none by default). On
// Linux every right of root's beyond a user's own is a capability, so the thread keeps the rights
// of its user ID only: an owner's rights on what that ID owns (the test's own folders it passes
// through), never the right to give a file another owner or group (CAP_CHOWN), to replace another
// user's file in a folder with the sticky bit (CAP_FOWNER) or to write what its bits forbid
// (CAP_DAC_OVERRIDE). On a thread of its own: only that thread's credentials change (the system
// calls themselves; the C library's would change every thread's), and they end with it. False when
// this process may not drop to such an identity.
inline bool AsOrdinaryUser(const std::function<void()>& step, std::optional<gid_t> group = std::nullopt,
                           const std::vector<gid_t>& groups = {})
{
    bool dropped = false;
    std::thread thread([&] {
        if (::syscall(SYS_setgroups, static_cast<int>(groups.size()), groups.data()) != 0)
            return;
        if (group && ::syscall(SYS_setresgid, *group, *group, *group) != 0)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capset, &header, caps) != 0)
            return;
        dropped = true;
        step();
    });
    thread.join();
    return dropped;
}

class CounterFileFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Temp())); }
    void TearDown() override { testsupport::RemoveOwnTree(Temp()); }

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

    // A group that AsOrdinaryUser is not in, and a user it is not.
    static gid_t ForeignGroup() { return ::getegid() == 4242 ? 4243 : 4242; }
    static uid_t ForeignUser() { return ::geteuid() == 4242 ? 4243 : 4242; }
    static QString Leftover() { return Temp() + "/current_number.ini.rewrite-AbC123"; }

protected:
    // The folder of the counter file as it stands: every name in it, with a file's permission bits,
    // group and bytes (long ones by their length and checksum), so that a refused Start can be
    // shown to leave it exactly as it was.
    static std::map<std::string, std::string> Folder()
    {
        std::map<std::string, std::string> entries;
        for (const QFileInfo& info : QDir(Temp()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                 QDir::NoDotAndDotDot)) {
            struct stat st {};
            if (::lstat(QFile::encodeName(info.filePath()).constData(), &st) != 0)
                continue;
            QByteArray what = QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(st.st_gid) + ' ';
            QFile f(info.filePath());
            if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = f.readAll();
                what += bytes.size() <= 256 ? bytes
                                            : QByteArray::number(bytes.size()) + " bytes " +
                                                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
            }
            entries[info.fileName().toStdString()] = what.toStdString();
        }
        return entries;
    }
    // Before a Start that is to be refused: no lock file yet, and what a killed rewrite left.
    static void PlantLeftover()
    {
        QFile::remove(Local() + ".lock");
        QFile f(Leftover());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write("[SECTION_DATABASE]\r\nKEY_VALUE=9\r\n"), 33);
    }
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

