#pragma once
#include <QByteArray>
#include <QString>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace testsupport {

// This test program started again as a child process that runs the one test `test` (a GoogleTest
// filter), with `env` added to the environment (a variable there replaces the inherited one of its
// name); what it prints goes to the file `output`. A test reaches it through two pipes: the child
// writes marks on fd kMarkFd (Mark) that the test waits for (WaitForMark), and reads orders on fd
// kOrderFd (NextOrder) that the test gives (Order). The child works in this program's own folder
// (OwnFolder.h): the same prefix, home, settings and TMPDIR, so what it leaves there goes with that
// folder; it neither clears c:\Temp before its test nor removes the folder. A child still running
// when this goes is killed (SIGKILL) and reaped.
class ChildProgram {
public:
    using Environment = std::vector<std::pair<QByteArray, QByteArray>>;
    ChildProgram(const QString& test, const Environment& env, const QString& output);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Waits (real time) until the child has marked `mark` and takes that mark, so a mark it writes
    // again is waited for again; false when it ended first or took longer.
    bool WaitForMark(char mark, int realMs = 30000);
    // Gives the child one order; false when it no longer reads them.
    bool Order(char order);
    // Closes the orders: the child's next NextOrder() gives 0.
    void EndOrders();
    // Waits (real time, at most `realMs`) for the child to end by itself: its exit status, -1
    // when a signal ended it, or when it was killed for taking longer.
    int Wait(int realMs = 120000);
    void Kill();
    // What the child printed.
    std::string Output() const;

    // In the child.
    static constexpr int kMarkFd = 3;
    static constexpr int kOrderFd = 4;
    static void Mark(char mark);
    // The next order, or 0 once the test has closed them.
    static char NextOrder();

private:
    pid_t m_pid = -1;
    int m_marks = -1;
    int m_orders = -1;
    QByteArray m_seen;
    QString m_output;
};

} // namespace testsupport
