#include "ui/CResourceFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The string table is one of the program's resources: its bytes serve as a known resource here.
QByteArray StringTableBytes()
{
    CResourceFile probe; // makes sure the program's resources are registered
    QFile file(":/strings.tsv");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(CResourceFile, ReadsAResourceToItsEnd)
{
    const QByteArray want = StringTableBytes();
    ASSERT_GT(want.size(), 130);
    CResourceFile file(":/");
    ASSERT_TRUE(file.Open("strings.tsv"));
    EXPECT_EQ(file.m_bOpen, 1);
    EXPECT_EQ(file.GetLength(), static_cast<uint64_t>(want.size()));

    std::vector<char> buffer(100);
    EXPECT_EQ(file.Read(buffer.data(), 100), 100u);
    EXPECT_EQ(QByteArray(buffer.data(), 100), want.left(100));
    // 100 asked when 30 remain: 30, then 0.
    // (30, end) moves 30 before the end: the offset is subtracted from the length.
    EXPECT_EQ(file.Seek(30, CResourceFile::end), file.GetLength());
    EXPECT_EQ(file.m_nPos, static_cast<uint32_t>(want.size() - 30));
    EXPECT_EQ(file.Read(buffer.data(), 100), 30u);
    EXPECT_EQ(QByteArray(buffer.data(), 30), want.right(30));
    EXPECT_EQ(file.Read(buffer.data(), 100), 0u);

    // Closed, the bytes stay readable; writing does nothing.
    file.Close();
    EXPECT_EQ(file.m_bOpen, 0);
    EXPECT_EQ(file.Seek(0, CResourceFile::begin), file.GetLength());
    EXPECT_EQ(file.Read(buffer.data(), 4), 4u);
    EXPECT_EQ(QByteArray(buffer.data(), 4), want.left(4));
    file.Write("xx", 2);
    file.Flush();
    EXPECT_EQ(file.GetLength(), static_cast<uint64_t>(want.size()));
}

TEST(CResourceFile, SeekRules)
{
    CResourceFile file(":/");
    ASSERT_TRUE(file.Open("strings.tsv"));
    const uint32_t length = file.m_nLength;
    const struct {
        int32_t offset;
        int origin;
        uint32_t posBefore;
        uint32_t posAfter;
        bool throws;
    } cases[] = {
        {10, CResourceFile::begin, 0, 10, false},
        {5, CResourceFile::current, 10, 15, false},
        {-15, CResourceFile::current, 15, 0, false},
        {1, CResourceFile::end, 0, length - 1, false},
        {0, CResourceFile::end, 0, length, true},  // the position equals the length
        {static_cast<int32_t>(length), CResourceFile::begin, 0, length, true},
        {-1, CResourceFile::begin, 5, 0xFFFFFFFF, true}, // before the start
        {-6, CResourceFile::current, 5, 0xFFFFFFFF, true},
        {3, 7, 5, 5, false}, // an unknown origin leaves the position
    };
    for (const auto& c : cases) {
        file.m_nPos = c.posBefore;
        if (c.throws) {
            try {
                file.Seek(c.offset, c.origin);
                ADD_FAILURE() << "no exception for " << c.offset << " from " << c.origin;
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, CFileException::badSeek);
                EXPECT_EQ(e.m_lOsError, -1);
            }
        } else {
            EXPECT_EQ(file.Seek(c.offset, c.origin), length);
        }
        EXPECT_EQ(file.m_nPos, c.posAfter) << c.offset << " from " << c.origin; // it stays moved
    }
}

TEST(CResourceFile, MissingResourceReportsThroughTheExceptionObject)
{
    CResourceFile file; // the program's binary resources
    CFileException error;
    EXPECT_FALSE(file.Open(177999, 0, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, -1);
    EXPECT_EQ(file.m_bOpen, 0);
    EXPECT_FALSE(file.Open("no-such-resource")); // no exception object: just FALSE
    EXPECT_EQ(file.GetLength(), 0u);
    uint8_t b = 0;
    EXPECT_EQ(file.Read(&b, 1), 0u);

    // Only resources: a file-system folder is never a resource module.
    CResourceFile outside("/etc/");
    EXPECT_FALSE(outside.Open("hostname"));
}
