/*
 * Gives file-style access to a Qt resource. Open reads the whole resource into m_data and points
 * m_pData at it. Read and Seek then move m_nPos within m_nLength. Close and Abort only clear
 * m_bOpen, so the loaded bytes stay readable, and Write and Flush do nothing.
 */
#include "ui/CResourceFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

static void InitKestrixResources()
{
    Q_INIT_RESOURCE(kestrix);
}

CResourceFile::CResourceFile(const QString& module) : m_hModule(module)
{
    // Runs on every construction, so the resources are registered before any Open.
    InitKestrixResources();
}

CResourceFile::~CResourceFile()
{
    m_bOpen = 0;
}

bool CResourceFile::Open(int id, unsigned openFlags, CFileException* error)
{
    return Open(QString::number(id), openFlags, error);
}

bool CResourceFile::Open(const QString& name, unsigned /*openFlags*/, CFileException* error)
{
    QFile file(m_hModule + name);
    // Only the program's own resources, never a file of the file system.
    const bool inResources = m_hModule.startsWith(QLatin1Char(':'));
    QByteArray bytes;
    // A module starting with ':' is a Qt resource path, so a folder such as "/etc/" is refused
    // before any file is opened. An empty name or a directory, such as the bare module folder,
    // also fails.
    bool found = inResources && !name.isEmpty() && QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly);
    if (found) {
        bytes = file.readAll();
        // The size limit keeps the length within the uint32_t that m_nLength holds.
        found = file.error() == QFileDevice::NoError &&
                bytes.size() <= static_cast<qsizetype>(std::numeric_limits<uint32_t>::max());
    }
    // On failure the previously loaded bytes, the position and m_bOpen are left as they were.
    if (!found) {
        if (error != nullptr) {
            error->m_cause = CFileException::fileNotFound;
            error->m_lOsError = -1;
        }
        return false;
    }
    m_data = bytes;
    m_pData = reinterpret_cast<const unsigned char*>(m_data.constData());
    m_nPos = 0;
    m_nLength = static_cast<uint32_t>(m_data.size());
    m_bOpen = 1;
    return true;
}

uint32_t CResourceFile::Read(void* buffer, uint32_t count)
{
    if (m_nPos >= m_nLength || buffer == nullptr)
        return 0;
    // For example, with a length of 200 and a position of 170, asking for 100 bytes copies 30 and
    // leaves the position at 200. The next Read returns 0.
    const uint32_t n = std::min(count, m_nLength - m_nPos);
    std::memcpy(buffer, m_pData + m_nPos, n);
    m_nPos += n;
    return n;
}

uint64_t CResourceFile::GetLength() const
{
    return m_nLength;
}

uint64_t CResourceFile::Seek(int32_t offset, int origin)
{
    // A negative offset wraps to a large unsigned value. From begin, -1 gives 0xFFFFFFFF; from
    // current, 5 plus -6 gives the same. Both fail the check below.
    const uint32_t off = static_cast<uint32_t>(offset);
    switch (origin) {
    case begin:
        m_nPos = off;
        break;
    case current:
        m_nPos += off;
        break;
    case end:
        m_nPos = m_nLength - off;
        break;
    default:
        break;
    }
    // The new position is stored before this check, so a throwing seek still leaves it moved.
    // Landing exactly on the length also throws, as with (0, end).
    if (m_nPos < m_nLength)
        return m_nLength;
    throw CFileException(CFileException::badSeek, -1);
}

void CResourceFile::Write(const void*, uint32_t) {}

void CResourceFile::Flush() {}

void CResourceFile::Close()
{
    m_bOpen = 0;
}

void CResourceFile::Abort()
{
    Close();
}
