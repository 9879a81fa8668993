#include "parsers/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace parsers {

namespace {

// Opens a regular file of at most `maxSize` bytes into `fd` and gives its length.
FileBytesResult OpenRegular(const char* path, bool readWrite, size_t maxSize, int& fd, size_t& length)
{
    fd = -1;
    if (path == nullptr || *path == '\0')
        return FileBytesResult::CannotOpen;
    // O_NONBLOCK keeps a FIFO from blocking the open; such a file is turned away below.
    const int opened = ::open(path, (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0)
        return FileBytesResult::CannotOpen;
    struct stat st {};
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return FileBytesResult::CannotOpen;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxSize) {
        ::close(opened);
        return FileBytesResult::TooLarge;
    }
    fd = opened;
    length = static_cast<size_t>(st.st_size);
    return FileBytesResult::Ok;
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 when a read fails.
ssize_t ReadUpTo(int fd, char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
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

} // namespace

FileBytesResult ReadFileBytes(const char* path, bool readWrite, size_t maxSize, std::vector<uint8_t>& out)
{
    out.clear();
    int fd = -1;
    size_t length = 0;
    const FileBytesResult opened = OpenRegular(path, readWrite, maxSize, fd, length);
    if (opened != FileBytesResult::Ok)
        return opened;
    out.resize(length);
    const ssize_t done = ReadUpTo(fd, reinterpret_cast<char*>(out.data()), length);
    ::close(fd);
    if (done != static_cast<ssize_t>(length)) {
        out.clear();
        return FileBytesResult::ReadFailed;
    }
    return FileBytesResult::Ok;
}

FileBytesResult ReadJoinedLines(const char* path, size_t maxSize, size_t count, std::string& out)
{
    out.clear();
    int fd = -1;
    size_t length = 0;
    const FileBytesResult opened = OpenRegular(path, false, maxSize, fd, length);
    if (opened != FileBytesResult::Ok)
        return opened;
    out.reserve(std::min(length, count));
    char chunk[4096];
    bool atStart = true;
    while (out.size() < count) {
        const ssize_t n = ReadUpTo(fd, chunk, sizeof chunk);
        if (n < 0) {
            ::close(fd);
            out.clear();
            return FileBytesResult::ReadFailed;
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
    ::close(fd);
    return FileBytesResult::Ok;
}

} // namespace parsers
