/*
 * Runs a scripted printer on a background thread that the constructor starts. Impl::Run polls an
 * eventfd, an optional TCP listener and every open connection; it reads what arrives and passes it
 * to Answer, which matches the bytes against the rules and turns each hit into a Scheduled entry.
 * A later turn of the loop writes that entry, or closes the connection, once it is due. One mutex
 * guards Impl's state: public methods change it under the lock and then write the eventfd, so a
 * poll blocked on an old descriptor list or timeout starts a new turn. The condition variable is
 * notified whenever received or sent grows. The destructor stops and joins the thread before it
 * closes the descriptors the thread polls.
 */
#include "tests/support/FakePrinter.h"

#include "platform/Clock.h"
#include "platform/DeviceTree.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

// Run closes Tcp and Channel connections when a read returns end of input or an error; Pty and
// Fifo connections are kept open.
enum class Kind { Pty, Tcp, Fifo, Channel };

struct Conn {
    int id = 0;
    int fd = -1;
    Kind kind = Kind::Tcp;
    // Bytes stay here until a rule consumes them, so input split across several reads can still
    // match.
    QByteArray pending; // received, not yet answered
};

// One answer to send, or, when close is set, a connection to close, once the Clock passes `due`;
// the bytes are ignored for a close.
struct Scheduled {
    platform::Clock::TimePoint due;
    int connId = 0;
    QByteArray bytes;
    bool close = false;
};

void SetNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Writes all bytes to a non-blocking descriptor, waiting up to about a second of real time.
int WriteAll(int fd, const QByteArray& bytes)
{
    // Returns how many bytes were written. This can be fewer than asked when the second runs out
    // or a write fails with anything but EAGAIN or EINTR, and Run records only that prefix in
    // `sent`.
    int done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        // Waits up to 10 ms for room in the descriptor's buffer before trying the write again.
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return done;
}

bool IsLoopback(const QString& ip, in_addr* out)
{
    const QByteArray text = ip.toLatin1();
    if (::inet_pton(AF_INET, text.constData(), out) != 1)
        return false;
    return (ntohl(out->s_addr) >> 24) == 127;
}

} // namespace

struct FakePrinter::Impl {
    // Guards every field below; only the constructor and destructor touch wakeFd and thread
    // outside it.
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<Rule> rules;
    // Runs parallel to `rules` by index; AddRule and ClearRules change both together so the sizes
    // stay equal.
    std::vector<bool> fired;
    std::vector<Conn> conns;
    std::vector<Scheduled> schedule;
    // Ids start at 1 because Run uses 0 for the wake descriptor and -1 for the listener in its ids
    // list.
    int nextId = 1;
    int listenFd = -1;
    int wakeFd = -1;
    // The same descriptor as the Pty connection's fd, which is why CloseConn and the destructor
    // close it through this field.
    int ptyMaster = -1;
    int ptyKeeper = -1; // our own open slave: keeps the pty alive and carries the flow control
    QString ptyPath;
    QString fifoPath;
    // The program's end of the socketpair, kept here so OpenChannel can return it again and the
    // destructor can close it.
    int channelPeer = -1;
    bool stop = false;
    QByteArray received;
    QByteArray sent;
    int connections = 0;
    std::thread thread;

    // Waits (scaled) until `done` holds; it is tested with the lock held.
    template <typename Pred>
    bool WaitUntil(int64_t timeoutMs, Pred done) const
    {
        std::unique_lock<std::mutex> l(lock);
        // With a predicate, wait_until returns that predicate's value at wake-up, so false means
        // the scaled deadline passed before `done` held.
        return changed.wait_until(l, platform::Clock::DeadlineAfter(timeoutMs), done);
    }

    void Wake() const
    {
        // Adds 1 to the eventfd counter, which stays readable until Run reads it, so several Wake
        // calls between two turns cause a single wake-up.
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(wakeFd, &one, sizeof one);
    }

    int AddConn(int fd, Kind kind)
    {
        Conn c;
        c.id = nextId++;
        c.fd = fd;
        c.kind = kind;
        conns.push_back(c);
        return c.id;
    }

    Conn* Find(int id)
    {
        for (Conn& c : conns)
            if (c.id == id)
                return &c;
        return nullptr;
    }

    void CloseConn(int id)
    {
        for (auto it = conns.begin(); it != conns.end(); ++it) {
            if (it->id != id)
                continue;
            // For the pty the master is closed and the keeper slave is closed too.
            if (it->kind == Kind::Pty) {
                ::close(ptyMaster);
                ptyMaster = -1;
                if (ptyKeeper >= 0)
                    ::close(ptyKeeper);
                ptyKeeper = -1;
            } else {
                ::close(it->fd);
            }
            conns.erase(it);
            return;
        }
    }

    void Stall(bool on)
    {
        // TCOOFF on the slave suspends output from the slave toward the master, so once the tty
        // buffer fills the program's writes block; TCOON resumes it. This does nothing when no pty
        // is open.
        if (ptyKeeper >= 0)
            ::tcflow(ptyKeeper, on ? TCOOFF : TCOON);
    }

    // Called with the lock held after bytes arrived on `c`.
    void Answer(Conn& c)
    {
        // Loops so that one read can fire several rules in turn. With rules "A"→"1" and "B"→"2",
        // pending "AB" fires A (leaving "B"), then fires B, then returns on the empty buffer.
        for (;;) {
            if (c.pending.isEmpty())
                return;
            int hit = -1;
            qsizetype consumed = 0;
            // Rules are tried in the order they were added, and the first eligible one wins even
            // when a later rule's match appears earlier in the buffer.
            for (size_t i = 0; i < rules.size(); ++i) {
                const Rule& r = rules[i];
                if (r.once && fired[i])
                    continue;
                if (r.match.isEmpty()) {
                    // With an empty match, the rule waits for at least max(1, minBytes) bytes and
                    // consumes all of them. With minBytes 4, three pending bytes do not fire it;
                    // five bytes fire it and all five are consumed.
                    if (c.pending.size() >= std::max(1, r.minBytes)) {
                        hit = static_cast<int>(i);
                        consumed = c.pending.size();
                        break;
                    }
                    continue;
                }
                const qsizetype at = c.pending.indexOf(r.match);
                if (at >= 0) {
                    hit = static_cast<int>(i);
                    // Everything up to the end of the match is consumed, including bytes before
                    // it. Pending "xxOKyy" with match "OK" gives at=2 and consumed=4, leaving
                    // "yy".
                    consumed = at + r.match.size();
                    break;
                }
            }
            if (hit < 0)
                return;
            fired[static_cast<size_t>(hit)] = true;
            c.pending.remove(0, consumed);
            const Rule& r = rules[static_cast<size_t>(hit)];
            // The delay counts from when the bytes were read and runs on the scaled
            // platform::Clock.
            const auto due = platform::Clock::DeadlineAfter(r.delayMs);
            switch (r.action) {
            case Rule::Reply:
                schedule.push_back({due, c.id, r.reply, false});
                break;
            case Rule::Error:
                schedule.push_back({due, c.id, QByteArrayLiteral("ERROR"), false});
                break;
            case Rule::Close:
                schedule.push_back({due, c.id, {}, true});
                break;
            case Rule::Stall:
                // A stall takes effect at once, with no delay and no schedule entry.
                Stall(true);
                break;
            case Rule::Silent:
                break;
            }
        }
    }

    void Run()
    {
        std::vector<pollfd> fds;
        std::vector<int> ids; // connection id per pollfd (0: wake, -1: listener)
        char buf[65536];
        for (;;) {
            int timeoutMs = -1;
            {
                std::lock_guard<std::mutex> l(lock);
                if (stop)
                    return;
                // Due answers first.
                const auto now = platform::Clock::Now();
                // Due entries are handled in the order they were added. Each is copied and erased
                // before use, and entries for a connection that has since closed are dropped.
                for (size_t i = 0; i < schedule.size();) {
                    if (schedule[i].due > now) {
                        ++i;
                        continue;
                    }
                    const Scheduled s = schedule[i];
                    schedule.erase(schedule.begin() + static_cast<long>(i));
                    Conn* c = Find(s.connId);
                    if (!c)
                        continue;
                    if (s.close) {
                        CloseConn(s.connId);
                    } else if (c->kind != Kind::Fifo) {
                        const int n = WriteAll(c->fd, s.bytes);
                        sent += s.bytes.left(n);
                        changed.notify_all();
                    }
                }
                for (const Scheduled& s : schedule) {
                    // Adding 1 ms keeps truncation from waking the poll just before the due time:
                    // with 2.4 ms left, the cast gives 2 and the timeout is 3. An empty schedule
                    // leaves -1, so the poll waits for a descriptor or a Wake.
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(s.due - now).count() + 1;
                    timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
                }
                fds.clear();
                ids.clear();
                // The wake descriptor is always polled, so any Wake interrupts the poll.
                fds.push_back({wakeFd, POLLIN, 0});
                ids.push_back(0);
                if (listenFd >= 0) {
                    fds.push_back({listenFd, POLLIN, 0});
                    ids.push_back(-1);
                }
                for (const Conn& c : conns) {
                    fds.push_back({c.fd, POLLIN, 0});
                    ids.push_back(c.id);
                }
            }
            // Polls without the lock, so public methods are not blocked meanwhile; the descriptor
            // list is a snapshot from the locked section above.
            const int r = ::poll(fds.data(), fds.size(), timeoutMs);
            if (r < 0 && errno != EINTR)
                return;
            // A timeout or EINTR starts a new turn, and that turn sends the answers that have come
            // due.
            if (r <= 0)
                continue;
            std::lock_guard<std::mutex> l(lock);
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                if (ids[i] == 0) {
                    uint64_t v;
                    // Reading resets the eventfd counter to 0, so it stops reporting readable
                    // until the next Wake.
                    [[maybe_unused]] ssize_t n = ::read(wakeFd, &v, sizeof v);
                    continue;
                }
                if (ids[i] == -1) {
                    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (fd >= 0) {
                        AddConn(fd, Kind::Tcp);
                        ++connections;
                    }
                    continue;
                }
                // Looked up again because a connection in the snapshot may have been closed since,
                // by HangUp or by a scheduled close.
                Conn* c = Find(ids[i]);
                if (!c)
                    continue;
                // One read of at most 64 KiB per ready descriptor per turn; anything left is
                // reported by the next poll.
                const ssize_t n = ::read(c->fd, buf, sizeof buf);
                if (n > 0) {
                    received.append(buf, n);
                    c->pending.append(buf, n);
                    Answer(*c);
                    changed.notify_all();
                } else if ((n == 0 || (errno != EAGAIN && errno != EINTR)) && c->kind != Kind::Pty
                           && c->kind != Kind::Fifo) {
                    CloseConn(c->id); // the program closed the connection
                }
            }
        }
    }
};

FakePrinter::FakePrinter()
    : d(std::make_unique<Impl>())
{
    // The eventfd is non-blocking so Run's read of it cannot block.
    d->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The thread starts only after wakeFd exists, because Run polls it from its first turn.
    d->thread = std::thread([this] { d->Run(); });
}

FakePrinter::~FakePrinter()
{
    {
        std::lock_guard<std::mutex> l(d->lock);
        d->stop = true;
    }
    // Setting stop alone would not end a poll with no timeout; the wake makes Run return to the
    // top of its loop, see stop and return.
    d->Wake();
    d->thread.join();
    // The Pty connection is skipped because its fd is ptyMaster, which is closed below; this
    // avoids closing it twice.
    for (const Conn& c : d->conns)
        if (c.kind != Kind::Pty)
            ::close(c.fd);
    if (d->ptyMaster >= 0)
        ::close(d->ptyMaster);
    if (d->ptyKeeper >= 0)
        ::close(d->ptyKeeper);
    if (d->listenFd >= 0)
        ::close(d->listenFd);
    if (d->channelPeer >= 0)
        ::close(d->channelPeer);
    if (!d->fifoPath.isEmpty())
        QFile::remove(d->fifoPath);
    ::close(d->wakeFd);
}

QString FakePrinter::OpenPty()
{
    std::lock_guard<std::mutex> l(d->lock);
    // A second call returns the existing slave path instead of opening another pty.
    if (d->ptyMaster >= 0)
        return d->ptyPath;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return {};
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return {};
    }
    // Holding the slave open keeps the pty alive while the program opens and closes its own slave,
    // and gives Stall a descriptor for tcflow.
    const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (keeper < 0) {
        ::close(master);
        return {};
    }
    termios t{};
    ::tcgetattr(keeper, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(keeper, TCSANOW, &t);
    SetNonBlocking(master);
    d->ptyMaster = master;
    d->ptyKeeper = keeper;
    d->ptyPath = QString::fromLocal8Bit(name);
    d->AddConn(master, Kind::Pty);
    d->Wake();
    return d->ptyPath;
}

QString FakePrinter::PtyPath() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->ptyPath;
}

bool FakePrinter::LinkDosDevice(const QString& name) const
{
    // PtyPath takes the lock itself, which is why this method does not hold it.
    const QString target = PtyPath();
    if (target.isEmpty())
        return false;
    const QString dir = platform::DeviceTree::DosDevicesFolder();
    QDir().mkpath(dir);
    const QString link = dir + QLatin1Char('/') + name;
    QFile::remove(link);
    return QFile::link(target, link);
}

uint16_t FakePrinter::ListenTcp(const QString& ip, uint16_t port)
{
    in_addr addr{};
    if (!IsLoopback(ip, &addr))
        return 0;
    std::lock_guard<std::mutex> l(d->lock);
    // Only one listener is allowed, so a second call fails with 0.
    if (d->listenFd >= 0)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = addr;
    sa.sin_port = htons(port);
    socklen_t len = sizeof sa;
    // getsockname reads back the port the system chose when 0 was asked for.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        ::close(fd);
        return 0;
    }
    d->listenFd = fd;
    d->Wake();
    return ntohs(sa.sin_port);
}

bool FakePrinter::OpenFifo(const QString& path)
{
    std::lock_guard<std::mutex> l(d->lock);
    if (!d->fifoPath.isEmpty())
        return false;
    const QByteArray p = path.toLocal8Bit();
    // An existing file at the path is accepted and opened as the FIFO.
    if (::mkfifo(p.constData(), 0600) != 0 && errno != EEXIST)
        return false;
    // Read-write, so the FIFO never reports end of input while the program opens and closes it.
    const int fd = ::open(p.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    d->fifoPath = path;
    d->AddConn(fd, Kind::Fifo);
    d->Wake();
    return true;
}

int FakePrinter::OpenChannel()
{
    std::lock_guard<std::mutex> l(d->lock);
    if (d->channelPeer >= 0)
        return d->channelPeer;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return -1;
    // Only the printer's end is made non-blocking; the end handed to the test keeps its blocking
    // mode.
    SetNonBlocking(sv[0]);
    d->AddConn(sv[0], Kind::Channel);
    d->channelPeer = sv[1];
    d->Wake();
    return sv[1];
}

void FakePrinter::AddRule(const Rule& rule)
{
    std::lock_guard<std::mutex> l(d->lock);
    d->rules.push_back(rule);
    d->fired.push_back(false);
}

void FakePrinter::ClearRules()
{
    std::lock_guard<std::mutex> l(d->lock);
    // Pending bytes and answers already scheduled are not affected; only future matching changes.
    d->rules.clear();
    d->fired.clear();
}

void FakePrinter::ReplyTo(const QByteArray& match, const QByteArray& reply, int delayMs)
{
    Rule r;
    r.match = match;
    r.reply = reply;
    r.delayMs = delayMs;
    AddRule(r);
}

void FakePrinter::ReplyToAny(const QByteArray& reply, int delayMs, int minBytes)
{
    Rule r;
    r.reply = reply;
    r.delayMs = delayMs;
    r.minBytes = minBytes;
    AddRule(r);
}

void FakePrinter::Push(const QByteArray& bytes, int delayMs)
{
    {
        std::lock_guard<std::mutex> l(d->lock);
        const auto due = platform::Clock::DeadlineAfter(delayMs);
        // Only connections open now get the bytes; one opened later gets nothing, and a FIFO's
        // copy is dropped when it comes due.
        for (const auto& c : d->conns)
            d->schedule.push_back({due, c.id, bytes, false});
    }
    d->Wake();
}

void FakePrinter::HangUp()
{
    {
        std::lock_guard<std::mutex> l(d->lock);
        for (const Conn& c : d->conns) {
            if (c.kind == Kind::Pty) {
                d->CloseConn(c.id);
                break;
            }
        }
    }
    d->Wake();
}

void FakePrinter::SetStalled(bool stalled)
{
    std::lock_guard<std::mutex> l(d->lock);
    d->Stall(stalled);
}

QByteArray FakePrinter::Received() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->received;
}

QByteArray FakePrinter::Sent() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->sent;
}

int FakePrinter::Connections() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->connections;
}

bool FakePrinter::WaitForReceived(int bytes, int64_t timeoutMs) const
{
    return d->WaitUntil(timeoutMs, [&] { return d->received.size() >= bytes; });
}

bool FakePrinter::WaitForSent(int bytes, int64_t timeoutMs) const
{
    return d->WaitUntil(timeoutMs, [&] { return d->sent.size() >= bytes; });
}

bool FakePrinter::WaitUntilAnswered(int realMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        {
            // With the lock held the thread is between two turns: what it read is answered or
            // scheduled, and an answer that is due waits for its next turn.
            std::lock_guard<std::mutex> l(d->lock);
            const auto now = platform::Clock::Now();
            bool answered = std::none_of(d->schedule.begin(), d->schedule.end(),
                                         [&](const Scheduled& s) { return s.due <= now; });
            for (const Conn& c : d->conns) {
                // A poll also hands on what the program wrote and the tty still holds back.
                pollfd p{c.fd, POLLIN, 0};
                // A zero-timeout poll: a readable connection means the thread has not yet read
                // everything the program wrote.
                if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0)
                    answered = false;
            }
            if (answered)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Sleeps 1 ms of real time with the lock released, so the printer's thread can take its
        // turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FakePrinter::ClearRecords()
{
    std::lock_guard<std::mutex> l(d->lock);
    // Only the records are reset; rules, pending bytes and scheduled answers stay as they are.
    d->received.clear();
    d->sent.clear();
    d->connections = 0;
}

} // namespace testsupport
