#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace testsupport {

// A scriptable printer. It listens on any number of transports at once:
//   - a pty pair (the program opens the slave, e.g. through a dosdevices link "com3"),
//   - a TCP listener on 127.0.0.N (never any other address),
//   - a FIFO (the data path of a parallel port; read only),
//   - an in-process channel (a socketpair; the test holds the other end).
// Every received byte is recorded. Rules decide what to answer: the first rule whose `match`
// occurs in the bytes received and not yet answered on that connection fires and consumes them
// up to the end of the match. Without a matching rule the printer stays silent.
// Delays run on platform::Clock (scaled).
class FakePrinter {
public:
    struct Rule {
        enum Action {
            Reply,  // send `reply` after `delayMs`
            Silent, // consume and say nothing
            Error,  // send "ERROR" after `delayMs`
            Stall,  // stop reading the pty (tcflow), so the program's writes block
            Close,  // close the connection after `delayMs` (pty: hang up)
        };
        QByteArray match;  // empty: any bytes (once at least `minBytes` are pending)
        Action action = Reply;
        QByteArray reply;
        int delayMs = 0;
        int minBytes = 1;  // for an empty match: answer only once this many bytes are pending
        bool once = false; // fire only the first time
    };

    FakePrinter();
    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    // --- Transports (each may be opened once) ---
    // Creates a pty pair in raw mode; returns the slave's path (empty on failure).
    QString OpenPty();
    QString PtyPath() const;
    // Links <prefix>/dosdevices/<name> (e.g. "com3") to the pty slave; false on failure.
    bool LinkDosDevice(const QString& name) const;
    // Listens on ip:port (ip must be in 127.0.0.0/8; port 0 picks one); returns the port, 0 on failure.
    uint16_t ListenTcp(const QString& ip = QStringLiteral("127.0.0.1"), uint16_t port = 0);
    // Creates a FIFO at `path` and reads it; false on failure.
    bool OpenFifo(const QString& path);
    // The program side of an in-process channel (a connected socket; the printer owns it).
    int OpenChannel();

    // --- Script ---
    void AddRule(const Rule& rule);
    void ClearRules();
    // Shorthands.
    void ReplyTo(const QByteArray& match, const QByteArray& reply, int delayMs = 0);
    void ReplyToAny(const QByteArray& reply, int delayMs = 0, int minBytes = 1);
    // Sends `bytes` unasked on every open connection after `delayMs` (output of its own, such as
    // what a printer prints on its port while a program listens).
    void Push(const QByteArray& bytes, int delayMs = 0);
    // Stops or resumes reading the pty: while stalled the program's writes block.
    void SetStalled(bool stalled);
    // Hangs the pty up now (as a Close rule does): a write blocked on it, and every later one, fails.
    void HangUp();

    // --- Records ---
    QByteArray Received() const;
    QByteArray Sent() const;
    int Connections() const; // TCP connections accepted
    // Waits (scaled) until at least `bytes` bytes have been received in all.
    bool WaitForReceived(int bytes, int64_t timeoutMs) const;
    // Waits (scaled) until at least `bytes` bytes have been sent in all.
    bool WaitForSent(int bytes, int64_t timeoutMs) const;
    // Waits (real time, at most `realMs`) until the printer has read everything written to it so
    // far and sent every answer that is due by now: a program that then reads finds the answers to
    // what it wrote, however late this printer's thread got its turn. False when it did not come to
    // that in time.
    bool WaitUntilAnswered(int realMs) const;
    void ClearRecords();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
