/*
 * Runs one test of this same test binary in a child process and talks with it over two pipes. The
 * child writes one-byte marks to kMarkFd, which the parent waits for with WaitForMark; the parent
 * writes one-byte orders with Order, which the child reads from kOrderFd with NextOrder. The
 * child's standard output and error go to a file that Output reads back. Wait or Kill reap the
 * child, and the destructor kills a child still running before it closes both pipe ends.
 */
#include "tests/support/ChildProgram.h"

#include "tests/support/OwnFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ChildProgram::ChildProgram(const QString& test, const Environment& env, const QString& output) : m_output(output)
{
    // Close-on-exec keeps these ends out of the child except through the dup2 actions below, whose
    // new descriptors do not inherit the flag.
    int marks[2], orders[2];
    if (::pipe2(marks, O_CLOEXEC) != 0)
        return;
    // On either failure no child is started and the object holds no pipe ends.
    if (::pipe2(orders, O_CLOEXEC) != 0) {
        ::close(marks[0]);
        ::close(marks[1]);
        return;
    }
    // The parent keeps the read end of the marks and the write end of the orders.
    m_marks = marks[0];
    m_orders = orders[1];
    // The child works in this program's folder (its prefix, home and temporary folder), unless
    // `env` says otherwise; a variable of `env` replaces the inherited one of its name.
    Environment set{{kParentFolderVariable, QFile::encodeName(OwnFolder())}};
    for (const auto& entry : env) {
        const auto same = std::find_if(set.begin(), set.end(), [&](const auto& s) { return s.first == entry.first; });
        if (same != set.end())
            same->second = entry.second;
        else
            set.push_back(entry);
    }
    std::vector<QByteArray> entries;
    // Inherited variables whose name is in `set` are dropped, so each name is passed once: a HOME
    // given in `env` replaces the inherited HOME.
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('='));
        if (std::none_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; }))
            entries.push_back(entry);
    }
    for (const auto& [name, value] : set)
        entries.push_back(name + '=' + value);
    // The pointers point into `entries`, which lives until after posix_spawn returns.
    std::vector<char*> envp;
    for (QByteArray& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray filter = "--gtest_filter=" + test.toLatin1();
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, marks[1], kMarkFd);
    posix_spawn_file_actions_adddup2(&actions, orders[0], kOrderFd);
    // Standard output is opened on the file first; only then can the dup2 below point standard
    // error at the same file.
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A failed spawn leaves m_pid at -1, so Wait returns -1 and Kill does nothing.
    if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, envp.data()) != 0)
        m_pid = -1;
    // The parent then closes its copies of the child's ends, so a read of m_marks sees end of file
    // once the child is gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(marks[1]);
    ::close(orders[0]);
}

ChildProgram::~ChildProgram()
{
    Kill();
    if (m_marks >= 0)
        ::close(m_marks);
    EndOrders();
}

bool ChildProgram::WaitForMark(char mark, int realMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    // Marks read but not yet asked for stay in m_seen, so a mark sent early is found by a later
    // wait.
    while (m_marks >= 0 && !m_seen.contains(mark)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{m_marks, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buf[64];
        const ssize_t n = ::read(m_marks, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the child ended
        m_seen.append(buf, n);
    }
    // A mark already buffered is found even after the child has ended; one copy is removed, so two
    // marks sent satisfy two waits.
    const qsizetype at = m_seen.indexOf(mark);
    if (at < 0)
        return false;
    m_seen.remove(at, 1);
    return true;
}

bool ChildProgram::Order(char order)
{
    if (m_orders < 0)
        return false;
    // A child that ended must not end the test with SIGPIPE.
    struct sigaction ignore {}, saved {};
    // With SIGPIPE ignored, a write to a child that has ended fails with EPIPE and Order returns
    // false; the old handler is restored afterwards.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved);
    ssize_t n;
    do
        n = ::write(m_orders, &order, 1);
    while (n < 0 && errno == EINTR);
    ::sigaction(SIGPIPE, &saved, nullptr);
    return n == 1;
}

void ChildProgram::EndOrders()
{
    // Closing the write end makes the child's NextOrder read end of file and return 0; a second
    // call does nothing.
    if (m_orders >= 0)
        ::close(m_orders);
    m_orders = -1;
}

int ChildProgram::Wait(int realMs)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    int status = 0;
    for (;;) {
        // Polls every 5 ms until the child exits or the deadline passes; on timeout the child is
        // killed and -1 returned.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            break;
        if (done < 0 && errno != EINTR) {
            m_pid = -1;
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Kill();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
    // A child ended by a signal also gives -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProgram::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // The blocking waitpid reaps the killed child so that no zombie is left.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

std::string ChildProgram::Output() const
{
    QFile f(m_output);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void ChildProgram::Mark(char mark)
{
    ssize_t n;
    do
        n = ::write(kMarkFd, &mark, 1);
    while (n < 0 && errno == EINTR);
}

char ChildProgram::NextOrder()
{
    char order = 0;
    ssize_t n;
    do
        n = ::read(kOrderFd, &order, 1);
    while (n < 0 && errno == EINTR);
    // Returns 0 on end of file or error, so 0 cannot serve as an order.
    return n == 1 ? order : 0;
}

} // namespace testsupport
