/*
 * Checks the three file readers. ReadJoinedLines fills a string with a file's bytes, minus CR and
 * LF, up to a wanted count. ReadFileLines hands LF-separated lines to a callback that can stop it.
 * ReadFileBackwards hands fixed-size pieces from the end towards the start, each with its offset.
 * ReadJoinedLines and ReadFileLines refuse a file longer than their limit before passing anything
 * on, and ReadJoinedLines and ReadFileBackwards report a directory as NotRegular. Every input is
 * written to a file under HOME, or under /tmp when HOME is unset.
 */
#include "parsers/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using parsers::FileBytesResult;
using parsers::ReadJoinedLines;

// Overwrites the named file on each call, so cases that reuse a name see only the latest bytes.
std::string TempFile(const char* name, const std::string& bytes)
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") / "file-bytes-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    // Binary mode writes CR and LF bytes exactly as given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

} // namespace

TEST(FileBytes, JoinedLinesUpToTheCountTheCallerUses)
{
    // 4095 'a', then CR at byte 4095 and LF at byte 4096, then ten 'b'. A count of 4100 takes the
    // 4095 'a' and five 'b'.
    const std::string chunkAndMore = std::string(4095, 'a') + "\r\n" + std::string(10, 'b');
    // The first case drops a CR LF, a lone LF and a lone CR alike. The UTF-8 mark EF BB BF is
    // skipped only as the file's first three bytes.
    const struct {
        const char* what;
        std::string file;
        size_t count;
        std::string joined;
    } cases[] = {
        {"every line end dropped", "1B4\r\n0 0A\n0D\r", 100, "1B40 0A0D"},
        {"cut at the count", "1B\n40\n0A\n0D", 5, "1B400"},
        {"a line end at the count", "1B40\r\n0A", 4, "1B40"},
        {"the mark of UTF-8 passed over", "\xEF\xBB\xBF" "1B40", 100, "1B40"},
        {"the mark only at the start", "1B\xEF\xBB\xBF", 100, "1B\xEF\xBB\xBF"},
        {"empty file", "", 100, ""},
        {"line ends across reads", chunkAndMore, 4100, std::string(4095, 'a') + "bbbbb"},
        {"nothing wanted", "1B40", 0, ""},
    };
    for (const auto& c : cases) {
        // Starts non-empty so a reader that appended instead of replacing would fail.
        std::string joined = "old";
        EXPECT_EQ(ReadJoinedLines(TempFile("joined.txt", c.file).c_str(), 1 << 20, c.count, joined),
                  FileBytesResult::Ok)
            << c.what;
        EXPECT_EQ(joined, c.joined) << c.what;
    }
}

TEST(FileBytes, JoinedLinesOfAFileThatCannotBeReadOrIsTooLarge)
{
    std::string joined = "old";
    const std::filesystem::path dir = std::filesystem::path(TempFile("any.txt", "")).parent_path();
    EXPECT_EQ(ReadJoinedLines((dir / "missing.txt").c_str(), 100, 10, joined), FileBytesResult::CannotOpen);
    // A failed open leaves the output empty, not holding "old".
    EXPECT_TRUE(joined.empty());
    EXPECT_EQ(ReadJoinedLines(dir.c_str(), 100, 10, joined), FileBytesResult::NotRegular);
    EXPECT_EQ(ReadJoinedLines(nullptr, 100, 10, joined), FileBytesResult::CannotOpen);

    // The length counts, not what is used: one byte past the limit is refused however little is
    // wanted; the limit itself is read.
    const std::string path = TempFile("large.txt", "");
    // resize_file fills the file with zero bytes, so the 100-byte file read below gives ten zeros
    // when ten are wanted.
    std::filesystem::resize_file(path, 101);
    EXPECT_EQ(ReadJoinedLines(path.c_str(), 100, 10, joined), FileBytesResult::TooLarge);
    EXPECT_TRUE(joined.empty());
    std::filesystem::resize_file(path, 100);
    EXPECT_EQ(ReadJoinedLines(path.c_str(), 100, 10, joined), FileBytesResult::Ok);
    EXPECT_EQ(joined, std::string(10, '\0'));
}

TEST(FileBytes, LinesComeOneByOneCutToTheLongestLineTaken)
{
    // The lines are "one\r", 5000 'x', "three", an empty line and "last" without an LF.
    const std::string path = TempFile("lines.txt", "one\r\n" + std::string(5000, 'x') + "\nthree\n\nlast");
    std::vector<std::string> lines;
    const auto take = [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    EXPECT_EQ(parsers::ReadFileLines(path.c_str(), 1 << 20, 8, take), FileBytesResult::Ok);
    // Only LF splits lines, so "one" keeps its CR. The 5000-byte line arrives as 9 bytes when 8 is
    // passed. The empty line and the unterminated last line are passed too.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\r", std::string(9, 'x'), "three", "", "last"}));

    // The caller stops at the line it wanted; a file past the limit passes no line at all.
    lines.clear();
    // A callback returning false ends the read after the first line, and the result is still Ok.
    EXPECT_EQ(parsers::ReadFileLines(path.c_str(), 1 << 20, 8, [&](std::string_view line) {
                  lines.emplace_back(line);
                  return false;
              }),
              FileBytesResult::Ok);
    EXPECT_EQ(lines.size(), 1u);
    lines.clear();
    // The file is longer than the limit of 100, so the result is TooLarge and no line reaches the
    // callback.
    EXPECT_EQ(parsers::ReadFileLines(path.c_str(), 100, 8, take), FileBytesResult::TooLarge);
    EXPECT_TRUE(lines.empty());
}

TEST(FileBytes, BackwardsPieceByPieceFromTheEnd)
{
    using Pieces = std::vector<std::pair<std::string, size_t>>; // each piece with its offset
    Pieces pieces;
    const auto take = [&pieces](std::string_view piece, size_t offset) {
        pieces.emplace_back(piece, offset);
        return true;
    };
    // A file shorter than the piece size comes as one piece at offset 0.
    EXPECT_EQ(parsers::ReadFileBackwards(TempFile("short.txt", "abc").c_str(), 8, take), FileBytesResult::Ok);
    EXPECT_EQ(pieces, (Pieces{{"abc", 0}}));
    pieces.clear();
    // Pieces of 4 from the end of ten bytes come at offsets 6 and 2, then the 2-byte remainder at
    // offset 0.
    EXPECT_EQ(parsers::ReadFileBackwards(TempFile("ten.txt", "abcdefghij").c_str(), 4, take), FileBytesResult::Ok);
    EXPECT_EQ(pieces, (Pieces{{"ghij", 6}, {"cdef", 2}, {"ab", 0}}));
    pieces.clear();
    EXPECT_EQ(parsers::ReadFileBackwards(TempFile("empty.txt", "").c_str(), 4, take), FileBytesResult::Ok);
    EXPECT_TRUE(pieces.empty());

    // A sparse file far past any limit costs only the pieces the caller takes before it stops.
    const std::string path = TempFile("long.txt", "");
    // A file of 2^34 bytes, with "end\n" written into its last four bytes below.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 34);
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(-4, std::ios::end);
        file << "end\n";
    }
    EXPECT_EQ(parsers::ReadFileBackwards(path.c_str(), 8,
                                         [&](std::string_view piece, size_t offset) {
                                             pieces.emplace_back(piece, offset);
                                             return false;
                                         }),
              FileBytesResult::Ok);
    // The only piece taken is the last 8 bytes, at offset 2^34 - 8: four zeros left by the resize,
    // then "end\n".
    EXPECT_EQ(pieces, (Pieces{{std::string(4, '\0') + "end\n", (size_t{1} << 34) - 8}}));
    // Shrinks the file back to 0 bytes so the large file does not stay on disk.
    std::filesystem::resize_file(path, 0);
    pieces.clear();
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    EXPECT_EQ(parsers::ReadFileBackwards(dir.c_str(), 8, take), FileBytesResult::NotRegular);
    EXPECT_TRUE(pieces.empty());
}
