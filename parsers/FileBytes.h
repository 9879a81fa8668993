#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reading a file that the operator or another program can put in place. Every reader here opens
// the file without blocking (a FIFO or a device never holds up the caller) and close-on-exec,
// follows symlinks, turns away anything but a regular file before a byte is read, checks the
// file's length against the caller's limit first, then reads in pieces and stops at the limit
// whatever the length said (a file that grows while it is read is still refused).
namespace parsers {

enum class FileBytesResult {
    Ok,
    CannotOpen, // missing, or no access
    NotRegular, // a folder, FIFO, device or socket
    ReadFailed, // a read failed
    TooLarge,   // longer than the caller's limit
};

// Reads a whole regular file of at most `maxSize` bytes into `out`. `readWrite` opens it for
// reading and writing (a read-only file then cannot be opened); nothing is ever written.
FileBytesResult ReadFileBytes(const char* path, bool readWrite, size_t maxSize, std::vector<uint8_t>& out);
FileBytesResult ReadFileBytes(const char* path, size_t maxSize, std::string& out);

// The same for a file already open as `fd`, read from its start without moving its position.
FileBytesResult ReadOpenFile(int fd, size_t maxSize, std::string& out);

// Passes a regular file of any length to `piece` from its end back to its start, in pieces of at
// most `pieceSize` bytes with the offset at which each starts, one piece held at a time; `piece`
// returns false to stop, so what is read grows with how far back the caller looks, not with the
// file. Only the length the file had when it was opened is read; a file cut shorter meanwhile
// stops with ReadFailed.
// A caller that read the file before can pass the mark it had then as `since`: when the file
// opened is that same file and no shorter, only the bytes added behind the mark are passed, with
// offsets counted from the mark (0 is where the mark's length ended). `seen` gets the file's mark
// as it was opened, whether the read stopped early or not.
struct FileMark {
    uint64_t device = 0;
    uint64_t inode = 0;
    size_t length = 0;
    // True when a read with `since` = *this reads only what `seen` has behind it.
    bool Precedes(const FileMark& seen) const
    {
        return device == seen.device && inode == seen.inode && length <= seen.length;
    }
};
FileBytesResult ReadFileBackwards(const char* path, size_t pieceSize,
                                  const std::function<bool(std::string_view piece, size_t offset)>& piece,
                                  const FileMark* since = nullptr, FileMark* seen = nullptr);

// Passes the lines of a regular file of at most `maxSize` bytes to `line` one by one, without
// their LF (a CR before it stays), in memory bounded by `maxLine`: a line longer than `maxLine`
// bytes comes cut to maxLine + 1 bytes, so the caller can tell it was longer. `line` returns false
// to stop. A file past `maxSize` is TooLarge before a line is passed; one that grows past it while
// it is read stops there with TooLarge.
FileBytesResult ReadFileLines(const char* path, size_t maxSize, size_t maxLine,
                              const std::function<bool(std::string_view)>& line);

// Reads the start of a regular text file into `out`: its lines without their line ends (every CR
// and LF dropped), joined, until `count` characters have come or the file ends; a UTF-8
// byte-order mark at its start is passed over. A file longer than `maxSize` bytes is TooLarge
// before a byte is read; whatever its length, no more than `count` characters are kept.
FileBytesResult ReadJoinedLines(const char* path, size_t maxSize, size_t count, std::string& out);

// Opens a regular file of at most `maxSize` bytes as the readers above do; `fd` is the open file
// (the caller closes it) and `length` its length when the result is Ok.
FileBytesResult OpenRegularFile(const char* path, bool readWrite, size_t maxSize, int& fd, size_t& length);

} // namespace parsers
