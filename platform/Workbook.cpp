#include "platform/Workbook.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace platform {
namespace {

// The reader's answer is a few bytes per row; a column that says more is not a column of serial
// numbers, and the program does not hold it.
constexpr qsizetype kMaxReply = 16 * 1024 * 1024;

std::mutex g_readerMutex;
QString g_readerProgram;

QByteArray ReaderProgram()
{
    const std::lock_guard lock(g_readerMutex);
    const QString path = !g_readerProgram.isEmpty()
                             ? g_readerProgram
                             : QCoreApplication::applicationDirPath() + QStringLiteral("/kestrix-xls-reader");
    return QFile::encodeName(path);
}

// Waits for the reader's answer until the deadline: true with the whole answer once the reader has
// closed its output and ended; false when the deadline passed or the answer grew past its bound
// (`tooLarge`), the reader then perhaps still running.
bool Collect(int out, int pidfd, const Clock::TimePoint& deadline, QByteArray& reply, bool& tooLarge)
{
    bool outputOpen = true;
    bool ended = false;
    while (outputOpen || !ended) {
        const int64_t left = Clock::RemainingMs(deadline);
        if (left <= 0)
            return false;
        pollfd fds[2] = {{outputOpen ? out : -1, POLLIN, 0}, {ended ? -1 : pidfd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<int64_t>(Clock::ScaledMs(left), INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        if (fds[0].revents) {
            char buffer[65536];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n < 0 && errno != EINTR)
                return false;
            if (n == 0)
                outputOpen = false;
            if (n > 0)
                reply.append(buffer, n);
            if (reply.size() > kMaxReply) {
                tooLarge = true;
                return false;
            }
        }
        if (fds[1].revents)
            ended = true;
    }
    return true;
}

// Reads a 4-byte number of the answer at `at`.
bool Take(const QByteArray& reply, qsizetype& at, int32_t& value)
{
    if (reply.size() - at < static_cast<qsizetype>(sizeof value))
        return false;
    std::memcpy(&value, reply.constData() + at, sizeof value);
    at += sizeof value;
    return true;
}

// The reader's answer: its status (0 on success), and with `cells` the column.
int Parse(const QByteArray& reply, QList<std::optional<QString>>* cells)
{
    qsizetype at = 0;
    int32_t status = 0;
    if (!Take(reply, at, status))
        return FREEXL_CRAFTED_FILE;
    if (status == FREEXL_INSUFFICIENT_MEMORY)
        return Workbook::kErrorMemoryLimit;
    if (status == 1 || status == 2)
        return status == 1 ? Workbook::kNoSheet : Workbook::kNoColumn;
    if (status > 0)
        return FREEXL_CRAFTED_FILE;
    if (status < 0 || !cells)
        return status;
    int32_t rows = 0;
    if (!Take(reply, at, rows) || rows < 0 || rows > 65535)
        return FREEXL_CRAFTED_FILE;
    cells->clear();
    for (int32_t r = 0; r < rows; ++r) {
        int32_t length = 0;
        if (!Take(reply, at, length))
            return FREEXL_CRAFTED_FILE;
        if (length == -1) {
            cells->append(std::nullopt);
        } else if (length == -2) {
            double value = 0;
            if (reply.size() - at < static_cast<qsizetype>(sizeof value))
                return FREEXL_CRAFTED_FILE;
            std::memcpy(&value, reply.constData() + at, sizeof value);
            at += sizeof value;
            cells->append(QString::number(value, 'f', QLocale::FloatingPointShortest));
        } else {
            if (length < 0 || reply.size() - at < length)
                return FREEXL_CRAFTED_FILE;
            cells->append(QString::fromUtf8(reply.constData() + at, length));
            at += length;
        }
    }
    return at == reply.size() ? FREEXL_OK : FREEXL_CRAFTED_FILE;
}

// Runs the reader on the workbook at `path` (with a sheet: reads the column under `heading` into
// `cells`) and ends it when it passes the deadline. Only posix_spawn runs in the child (this
// program has threads: nothing of it may run between fork and exec).
int RunReader(const QByteArray& path, const QString* sheet, const QString& heading,
              QList<std::optional<QString>>* cells)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return Workbook::kErrorNoReader;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    QByteArray program = ReaderProgram();
    QByteArray file = path;
    QByteArray sheetBytes = sheet ? sheet->toUtf8() : QByteArray();
    QByteArray headingBytes = heading.toUtf8();
    char* argv[] = {program.data(), file.data(), sheet ? sheetBytes.data() : nullptr,
                    sheet ? headingBytes.data() : nullptr, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The reader's end is watched through a pidfd (glibc's wrapper lacks C linkage in its header).
    const int pidfd = spawned == 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    QByteArray reply;
    bool tooLarge = false;
    const bool answered =
        pidfd >= 0 && Collect(out[0], pidfd, Clock::DeadlineAfter(Workbook::kTimeLimitMs), reply, tooLarge);
    ::close(out[0]);
    if (spawned != 0)
        return Workbook::kErrorNoReader;
    if (pidfd >= 0)
        ::close(pidfd);
    int status = 0;
    if (!answered)
        ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered)
        return tooLarge ? Workbook::kErrorMemoryLimit : pidfd < 0 ? Workbook::kErrorNoReader
                                                                 : Workbook::kErrorTimeLimit;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return FREEXL_CRAFTED_FILE; // the reader crashed on it
    return Parse(reply, cells);
}

} // namespace

Workbook::~Workbook()
{
    Close();
}

Workbook::Workbook(Workbook&& other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_lastError(other.m_lastError)
{
}

Workbook& Workbook::operator=(Workbook&& other) noexcept
{
    if (this != &other) {
        m_path = std::exchange(other.m_path, QString());
        m_lastError = other.m_lastError;
    }
    return *this;
}

bool Workbook::Open(const QString& path)
{
    Close();
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::stat(local.constData(), &st) != 0)
        m_lastError = FREEXL_FILE_NOT_FOUND;
    else if (!S_ISREG(st.st_mode))
        m_lastError = kErrorNotAFile; // a FIFO would keep the reader waiting, a device reading forever
    else
        m_lastError = RunReader(local, nullptr, QString(), nullptr);
    if (m_lastError != FREEXL_OK)
        return false;
    m_path = path;
    return true;
}

void Workbook::Close()
{
    m_path.clear();
}

void Workbook::SetReaderProgram(const QString& path)
{
    const std::lock_guard lock(g_readerMutex);
    g_readerProgram = path;
}

int Workbook::Read(const QString& sheet, const QString& heading, QList<std::optional<QString>>* cells) const
{
    return RunReader(QFile::encodeName(m_path), &sheet, heading, cells);
}

} // namespace platform
