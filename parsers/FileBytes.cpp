#include "parsers/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parsers {

namespace {

// Pieces of this size are read at a time; no reader asks the system for more at once.
constexpr size_t kPiece = 64 * 1024;

// A file open for a reader: closed when the reader is done, whichever way it leaves.
struct OpenFile {
    int fd = -1;
    size_t length = 0;
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads up to `size` bytes, fewer only at the end of the file; -1 when a read fails. With `at`,
// from that offset (advanced by what was read) without moving the file's position.
ssize_t ReadUpTo(int fd, char* buffer, size_t size, off_t* at = nullptr)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = at ? ::pread(fd, buffer + done, size - done, *at) : ::read(fd, buffer + done, size - done);
        if (n > 0 && at)
            *at += n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Reads the rest of an open file in pieces into `out`, never more than `maxSize` bytes in all:
// first the `length` bytes its length gave, straight into place, then whatever came since.
template <typename Bytes>
FileBytesResult ReadRest(int fd, size_t length, size_t maxSize, Bytes& out, off_t* at = nullptr)
{
    out.resize(std::min(length, maxSize));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ReadUpTo(fd, reinterpret_cast<char*>(out.data()) + done, std::min(kPiece, out.size() - done), at);
        if (n < 0) {
            out.clear();
            return FileBytesResult::ReadFailed;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    char piece[4096];
    for (;;) {
        // One byte more than the limit allows tells a file that grew past it.
        const size_t want = std::min(sizeof piece - 1, maxSize - out.size()) + 1;
        const ssize_t n = ReadUpTo(fd, piece, want, at);
        if (n < 0) {
            out.clear();
            return FileBytesResult::ReadFailed;
        }
        if (out.size() + static_cast<size_t>(n) > maxSize) {
            out.clear();
            return FileBytesResult::TooLarge;
        }
        out.insert(out.end(), piece, piece + n);
        if (static_cast<size_t>(n) < want)
            return FileBytesResult::Ok;
    }
}

// Checks that the open file `fd` is a regular file of at most `maxSize` bytes; `length` is its length.
FileBytesResult CheckRegular(int fd, size_t maxSize, size_t& length)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return FileBytesResult::CannotOpen;
    if (!S_ISREG(st.st_mode))
        return FileBytesResult::NotRegular;
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxSize)
        return FileBytesResult::TooLarge;
    length = static_cast<size_t>(st.st_size);
    return FileBytesResult::Ok;
}

} // namespace

FileBytesResult OpenRegularFile(const char* path, bool readWrite, size_t maxSize, int& fd, size_t& length)
{
    fd = -1;
    length = 0;
    if (path == nullptr || *path == '\0')
        return FileBytesResult::CannotOpen;
    // O_NONBLOCK keeps a FIFO from blocking the open; such a file is turned away below.
    const int opened = ::open(path, (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0)
        return errno == EISDIR ? FileBytesResult::NotRegular : FileBytesResult::CannotOpen;
    const FileBytesResult checked = CheckRegular(opened, maxSize, length);
    if (checked != FileBytesResult::Ok) {
        ::close(opened);
        return checked;
    }
    fd = opened;
    return FileBytesResult::Ok;
}

namespace {

FileBytesResult Open(const char* path, bool readWrite, size_t maxSize, OpenFile& file)
{
    return OpenRegularFile(path, readWrite, maxSize, file.fd, file.length);
}

template <typename Bytes>
FileBytesResult ReadWhole(const char* path, bool readWrite, size_t maxSize, Bytes& out)
{
    out.clear();
    OpenFile file;
    if (const FileBytesResult opened = Open(path, readWrite, maxSize, file); opened != FileBytesResult::Ok)
        return opened;
    return ReadRest(file.fd, file.length, maxSize, out);
}

} // namespace

FileBytesResult ReadFileBytes(const char* path, bool readWrite, size_t maxSize, std::vector<uint8_t>& out)
{
    return ReadWhole(path, readWrite, maxSize, out);
}

FileBytesResult ReadFileBytes(const char* path, size_t maxSize, std::string& out)
{
    return ReadWhole(path, false, maxSize, out);
}

FileBytesResult ReadOpenFile(int fd, size_t maxSize, std::string& out)
{
    out.clear();
    size_t length = 0;
    if (const FileBytesResult checked = CheckRegular(fd, maxSize, length); checked != FileBytesResult::Ok)
        return checked;
    off_t at = 0;
    return ReadRest(fd, length, maxSize, out, &at);
}

FileBytesResult ReadFileBackwards(const char* path, size_t pieceSize,
                                  const std::function<bool(std::string_view piece, size_t offset)>& piece,
                                  const FileMark* since, FileMark* seen)
{
    OpenFile file;
    // No limit on the length: one piece is held at a time, whatever the file's length.
    if (const FileBytesResult opened = Open(path, false, SIZE_MAX, file); opened != FileBytesResult::Ok)
        return opened;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return FileBytesResult::ReadFailed;
    const FileMark mark{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), file.length};
    if (seen)
        *seen = mark;
    const size_t from = since && since->Precedes(mark) ? since->length : 0;
    pieceSize = std::max<size_t>(pieceSize, 1);
    std::vector<char> buffer(std::min(pieceSize, file.length - from));
    size_t end = file.length;
    while (end > from) {
        const size_t start = end - from > pieceSize ? end - pieceSize : from;
        const size_t size = end - start;
        off_t at = static_cast<off_t>(start);
        const ssize_t n = ReadUpTo(file.fd, buffer.data(), size, &at);
        if (n < 0 || static_cast<size_t>(n) < size)
            return FileBytesResult::ReadFailed;
        if (!piece(std::string_view(buffer.data(), size), start - from))
            break;
        end = start;
    }
    return FileBytesResult::Ok;
}

FileBytesResult ReadFileLines(const char* path, size_t maxSize, size_t maxLine,
                              const std::function<bool(std::string_view)>& line)
{
    OpenFile file;
    if (const FileBytesResult opened = Open(path, false, maxSize, file); opened != FileBytesResult::Ok)
        return opened;
    std::string current;
    current.reserve(std::min(maxLine + 1, kPiece));
    std::vector<char> piece(kPiece);
    size_t total = 0;
    for (;;) {
        const ssize_t n = ReadUpTo(file.fd, piece.data(), piece.size());
        if (n < 0)
            return FileBytesResult::ReadFailed;
        total += static_cast<size_t>(n);
        if (total > maxSize)
            return FileBytesResult::TooLarge;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = piece[static_cast<size_t>(i)];
            if (c == '\n') {
                if (!line(current))
                    return FileBytesResult::Ok;
                current.clear();
            } else if (current.size() <= maxLine) {
                current.push_back(c);
            }
        }
        if (static_cast<size_t>(n) < piece.size())
            break;
    }
    if (!current.empty())
        line(current);
    return FileBytesResult::Ok;
}

FileBytesResult ReadJoinedLines(const char* path, size_t maxSize, size_t count, std::string& out)
{
    out.clear();
    OpenFile file;
    if (const FileBytesResult opened = Open(path, false, maxSize, file); opened != FileBytesResult::Ok)
        return opened;
    out.reserve(std::min(file.length, count));
    char chunk[4096];
    bool atStart = true;
    size_t total = 0;
    while (out.size() < count) {
        const ssize_t n = ReadUpTo(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            out.clear();
            return FileBytesResult::ReadFailed;
        }
        total += static_cast<size_t>(n);
        if (total > maxSize) {
            out.clear();
            return FileBytesResult::TooLarge;
        }
        std::string_view part(chunk, static_cast<size_t>(n));
        if (atStart && part.substr(0, 3) == "\xEF\xBB\xBF")
            part.remove_prefix(3);
        atStart = false;
        for (const char c : part) {
            if (c == '\r' || c == '\n')
                continue;
            out.push_back(c);
            if (out.size() == count)
                break;
        }
        if (static_cast<size_t>(n) < sizeof chunk)
            break;
    }
    return FileBytesResult::Ok;
}

} // namespace parsers
