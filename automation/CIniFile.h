#pragma once
#include <QString>

#include <cerrno>
#include <vector>

// A small INI file in the dialect of the Windows profile functions, kept by the program itself:
// "[SECTION]" lines and "KEY=value" lines in code page 936. A line ends at CR LF, LF or a lone CR;
// sections and keys match without regard to case, blanks around a key, "=" and a value are dropped
// when reading, and the first of equal sections or keys counts. A file that starts with a UTF-8
// byte-order mark is read as UTF-8 and written back so, mark included; every rewrite writes CR LF.
// The path is a Windows path, mapped under the prefix on every use. A symbolic link is followed:
// its target is read and rewritten, the link stays.
//
// Only a regular file is ever read: the file is opened without waiting (a FIFO or a device never
// holds a reader up) and looked at before a byte is read.
class CIniFile {
public:
    static constexpr const char* kSectionDatabase = "SECTION_DATABASE";
    // The error code of a file whose text is not a profile's; a file larger than 1 MiB gives EFBIG.
    static constexpr int kUnreadableText = EBADMSG;
    // The error code of a path that is no regular file: a folder, a FIFO, a device or a socket.
    // It is never read from, waited on or replaced.
    static constexpr int kNotRegularFile = ENODEV;
    // The error code of a symbolic link whose target is missing (a share not mounted, say); it is
    // never replaced by a file of its own.
    static constexpr int kDanglingLink = ENOLINK;
    // The error code of Lock when another holder has the file.
    static constexpr int kInUse = EWOULDBLOCK;
    // The error code of a file that this program may not write (by its own rights, whatever the
    // owner's bits say), or of a folder it may not write in: it is never replaced.
    static constexpr int kNotWritable = EACCES;
    // The error code of another user's file in a folder with the sticky bit, where only the file's
    // owner or the folder's may replace it: this program may write both, but the rename of a
    // rewrite would be refused, so it is never replaced. (The rename itself would say EPERM, which
    // kGroupNotKept names: the file exists, and stays.)
    static constexpr int kNotReplaceable = EEXIST;
    // The error code of a file with more than one name (hard links): a lock keyed by one name
    // would not hold the other, and a rename would split the names apart.
    static constexpr int kHardLinked = EMLINK;
    // The error code of a file whose group a rewrite could not give its new file (this program is
    // not a member of it and may not give files away): it is never replaced, so no other user of
    // the group loses access to it.
    static constexpr int kGroupNotKept = EPERM;

    // Whether this program may write `path` (mode W_OK) or make and remove files in the folder
    // `path` (W_OK | X_OK), by its effective rights; the system's answer unless a test put in
    // its own.
    using AccessCheck = bool (*)(const char* path, int mode);
    static void SetAccessCheck(AccessCheck check);

    // One value for SetValues.
    struct Entry {
        QString key;
        QString value;
        QString section = QString::fromLatin1(kSectionDatabase);
    };

    // An exclusive hold on the file, for one user at a time across programs: an flock on a lock
    // file beside the file (beside a link's target), so that the rename of a rewrite leaves it in
    // place. It ends with the object, or with the process that holds it, however that ends.
    class Lock {
    public:
        Lock() = default;
        ~Lock() { Release(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool Held() const { return m_fd >= 0; }
        void Release();

    private:
        friend class CIniFile;
        int m_fd = -1;
    };

    explicit CIniFile(const QString& path);

    const QString& Path() const { return m_path; }

    // The value under key in the section, at most 259 characters; empty when the file, the section
    // or the key is missing (or the file cannot be read: `error` then receives the error code; it is
    // 0 when the file was read or does not exist).
    QString GetValue(const QString& key, const QString& section = QString::fromLatin1(kSectionDatabase),
                     int* error = nullptr) const;

    // Writes value under key in the section, adding the section or the key when missing and keeping
    // every other line. The file is rewritten whole through a temporary file beside it and a
    // rename, so it is never left half written; the file, then its folder, are synced before this
    // returns, and the file keeps its permission bits, its group and (where this program may
    // give it) its owner. 0 on success, else the system's error code (EINVAL for a key or value
    // that cannot stand on one line, EILSEQ for a character without a code page 936 form,
    // kNotWritable for a file or folder this program may not write, kNotReplaceable, kHardLinked,
    // kGroupNotKept, any code of reading it).
    int SetValue(const QString& key, const QString& value,
                 const QString& section = QString::fromLatin1(kSectionDatabase));
    // The same for several values in one rewrite, in the order given: all of them are written, or
    // none.
    int SetValues(const std::vector<Entry>& entries);

    // Takes the file's hold into `lock` without waiting: 0, kInUse when another holder has it
    // (in this program or another), kDanglingLink, kNotRegularFile, kHardLinked, or the error code
    // of making the lock file.
    int TakeLock(Lock& lock) const;

    // Whether a rewrite could replace the file, by the same reading and checks as SetValues: its
    // text readable and no larger than a counter file is, it (when it exists) and its folder
    // writable by this program, the file one it may replace in that folder, one name only, its
    // group one a rewrite can keep. 0, or the code SetValues would return (kDanglingLink,
    // kNotRegularFile, EFBIG, kUnreadableText, kNotWritable, kNotReplaceable, kHardLinked,
    // kGroupNotKept, the error code of looking at it). A missing file is no refusal. It changes
    // nothing, so it may come before the hold is taken.
    int CheckRewritable() const;
    // With the hold taken: removes the temporary files that a rewrite cut short (the program
    // killed between its write and its rename) left beside the file. Nothing else is touched.
    void RemoveLeftovers() const;

private:
    QString m_path;
};
