#include "parsers/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parsers {

FileBytesResult ReadFileBytes(const char* path, bool readWrite, size_t maxSize, std::vector<uint8_t>& out)
{
    out.clear();
    if (path == nullptr || *path == '\0')
        return FileBytesResult::CannotOpen;
    // O_NONBLOCK keeps a FIFO from blocking the open; such a file is turned away below.
    const int fd = ::open(path, (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return FileBytesResult::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileBytesResult::CannotOpen;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxSize) {
        ::close(fd);
        return FileBytesResult::TooLarge;
    }
    const size_t length = static_cast<size_t>(st.st_size);
    out.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, out.data() + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != length) {
        out.clear();
        return FileBytesResult::ReadFailed;
    }
    return FileBytesResult::Ok;
}

} // namespace parsers
