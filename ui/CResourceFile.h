#pragma once
#include "ui/CFileException.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// A read-only file over one of the program's binary resources (the Qt resource ":/binary/<name>";
// a numbered resource is found under its number). Read, Seek and GetLength work on the resource's
// bytes; writing does nothing.
class CResourceFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    // `module`: the resource folder that holds the binary resources.
    explicit CResourceFile(const QString& module = QStringLiteral(":/binary/"));
    CResourceFile(const CResourceFile&) = delete;
    CResourceFile& operator=(const CResourceFile&) = delete;
    virtual ~CResourceFile();

    // Finds and loads the resource. On failure FALSE; when `error` is given its cause becomes
    // fileNotFound and its system error -1. Never throws. The open flags are ignored.
    bool Open(const QString& name, unsigned openFlags = 0, CFileException* error = nullptr);
    bool Open(int id, unsigned openFlags = 0, CFileException* error = nullptr);

    // Copies up to `count` bytes from the position; 0 at the end. The bytes stay readable after Close.
    uint32_t Read(void* buffer, uint32_t count);
    uint64_t GetLength() const;
    // begin: position = offset; current: position + offset; end: length - offset; any other
    // origin leaves it. Returns the length while the new position (as an unsigned number) is below
    // it; a position at or past the end, or before the start, throws CFileException(badSeek, -1)
    // and stays moved.
    uint64_t Seek(int32_t offset, int origin);
    void Write(const void* buffer, uint32_t count);
    void Flush();
    void Close();
    void Abort();

    int m_bOpen = 0;
    QString m_hModule;            // the resource folder
    QByteArray m_data;            // the loaded resource
    const unsigned char* m_pData = nullptr;
    uint32_t m_nPos = 0;
    uint32_t m_nLength = 0;
};
