#pragma once
#include <QString>

#include <cerrno>

// A small INI file in the dialect of the Windows profile functions, kept by the program itself:
// "[SECTION]" lines and "KEY=value" lines, CR LF, code page 936. Sections and keys match without
// regard to case, blanks around a key, "=" and a value are dropped when reading, and the first of
// equal sections or keys counts. The path is a Windows path, mapped under the prefix on every use.
class CIniFile {
public:
    static constexpr const char* kSectionDatabase = "SECTION_DATABASE";
    // The error code of a file whose text is not a profile's (a UTF-8 byte-order mark in front of
    // it is skipped); a file larger than 1 MiB gives EFBIG.
    static constexpr int kUnreadableText = EBADMSG;

    explicit CIniFile(const QString& path);

    const QString& Path() const { return m_path; }

    // The value under key in the section, at most 259 characters; empty when the file, the section
    // or the key is missing (or the file cannot be read: `error` then receives the error code; it is
    // 0 when the file was read or does not exist).
    QString GetValue(const QString& key, const QString& section = QString::fromLatin1(kSectionDatabase),
                     int* error = nullptr) const;

    // Writes value under key in the section, adding the section or the key when missing and keeping
    // every other line. The file is rewritten whole through a temporary file and a rename, so it is
    // never left half written; the file, then its folder, are synced before this returns, and the
    // file keeps its permission bits. 0 on success, else the system's error code (EINVAL for a key
    // or value that cannot stand on one line, EILSEQ for a character without a code page 936 form,
    // EACCES for a file without its owner's write permission, any code of reading it).
    int SetValue(const QString& key, const QString& value,
                 const QString& section = QString::fromLatin1(kSectionDatabase));

private:
    QString m_path;
};
