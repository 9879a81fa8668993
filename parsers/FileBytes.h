#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace parsers {

enum class FileBytesResult {
    Ok,
    CannotOpen, // missing, no access, or not a regular file
    ReadFailed, // the file shrank or a read failed
    TooLarge,   // longer than the caller's limit
};

// Reads a whole regular file into `out`. Its length is taken before a byte is read, so a file
// never makes the reader allocate more than `maxSize` bytes. `readWrite` opens it for reading and
// writing (a read-only file then cannot be opened); nothing is ever written.
FileBytesResult ReadFileBytes(const char* path, bool readWrite, size_t maxSize, std::vector<uint8_t>& out);

// Reads the start of a regular text file into `out`: its lines without their line ends (every CR
// and LF dropped), joined, until `count` characters have come or the file ends; a UTF-8
// byte-order mark at its start is passed over. A file longer than `maxSize` bytes is TooLarge
// before a byte is read; whatever its length, no more than `count` characters are kept.
FileBytesResult ReadJoinedLines(const char* path, size_t maxSize, size_t count, std::string& out);

} // namespace parsers
