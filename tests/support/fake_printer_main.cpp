// fake-printer: a printer stand-in for trying the program by hand.
#include "tests/support/FakePrinter.h"

#include "parsers/HexText.h"
#include "platform/DeviceTree.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: fake-printer [--com N] [--tcp 127.0.0.N[:PORT]] [--reply HEX] [--match HEX]\n"
    "                    [--delay MS] [--error] [--stall] [--close]\n"
    "\n"
    "Acts as a printer until Ctrl-C and prints every byte it receives as hex.\n"
    "  --com N      make a pty and link it as <prefix>/dosdevices/comN, so the program lists COMN\n"
    "               (<prefix> is $KESTRIX_PREFIX, else ~/.kestrix)\n"
    "  --tcp ADDR   listen on ADDR (loopback only, 127.0.0.0/8; port 1-65535, 9100 unless given)\n"
    "  --reply HEX  answer these bytes, two hex digits each (e.g. \"00 0a\"); without it the printer\n"
    "               stays silent\n"
    "  --match HEX  answer only after these bytes were received (default: any bytes)\n"
    "  --delay MS   wait this long before answering\n"
    "  --error      answer \"ERROR\"\n"
    "  --stall      on the pty, stop reading after the first bytes: the program's writes block\n"
    "  --close      close the connection instead of answering\n";

// The bytes of a hex text such as "00 0a" or "1b40" (blanks anywhere). False when it holds
// anything but hex digits and blanks, or an odd number of digits: no byte is guessed.
bool FromHex(const QString& text, QByteArray& bytes)
{
    // Only spaces are removed, so a tab makes the text fail. For example, "1b 40" becomes "1b40":
    // four digits give the bytes 0x1b 0x40, while "0a 1" leaves three digits and is refused.
    QString t = text;
    t.remove(QLatin1Char(' '));
    if (t.size() % 2 != 0)
        return false;
    // The ASCII test comes before the narrowing cast, so a non-ASCII character cannot be cut down
    // to a byte that reads as a hex digit. A digit value above 15 marks a non-hex character.
    for (const QChar c : t)
        if (c.unicode() > 0x7F || parsers::HexDigitValue(static_cast<char>(c.unicode())) > 15)
            return false;
    bytes = QByteArray::fromHex(t.toLatin1());
    return true;
}

// "127.0.0.N[:PORT]": the address and the port (9100 when none is given). False for a port that
// is not a number in 1-65535.
bool ParseTcp(const QString& text, QString& ip, uint16_t& port)
{
    // The address is whatever comes before the first colon, and it is not checked here. The
    // printer's listen call decides whether it is usable.
    ip = text.section(QLatin1Char(':'), 0, 0);
    if (!text.contains(QLatin1Char(':'))) {
        port = 9100;
        return true;
    }
    bool ok = false;
    const uint value = text.section(QLatin1Char(':'), 1).toUInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// Exits with 2, the same code the usage errors use.
int Refuse(const char* option, const QString& value, const char* why)
{
    std::fprintf(stderr, "fake-printer: %s \"%s\": %s\n", option, qPrintable(value), why);
    return 2;
}

void Usage(FILE* out)
{
    std::fputs(kUsage, out);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    int com = 0;
    QString tcp;
    uint16_t tcpPort = 0;
    testsupport::FakePrinter::Rule rule;
    rule.action = testsupport::FakePrinter::Rule::Silent;
    // An option that needs a value matches only when another argument follows it. A trailing
    // "--delay" falls through to the usage branch and exits with 2. The last of --reply, --error,
    // --stall and --close sets the action, but --reply's bytes are kept either way. A --com or
    // --delay value that is not a number reads as 0.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Usage(stdout);
            return 0;
        } else if (a == QLatin1String("--com") && hasValue) {
            com = args[++i].toInt();
        } else if (a == QLatin1String("--tcp") && hasValue) {
            const QString value = args[++i];
            if (!ParseTcp(value, tcp, tcpPort))
                return Refuse("--tcp", value, "the port must be a number from 1 to 65535");
        } else if (a == QLatin1String("--reply") && hasValue) {
            if (!FromHex(args[++i], rule.reply))
                return Refuse("--reply", args[i], "not hex bytes (two hex digits each, e.g. \"00 0a\")");
            rule.action = testsupport::FakePrinter::Rule::Reply;
        } else if (a == QLatin1String("--match") && hasValue) {
            if (!FromHex(args[++i], rule.match))
                return Refuse("--match", args[i], "not hex bytes (two hex digits each, e.g. \"10 04\")");
        } else if (a == QLatin1String("--delay") && hasValue) {
            rule.delayMs = args[++i].toInt();
        } else if (a == QLatin1String("--error")) {
            rule.action = testsupport::FakePrinter::Rule::Error;
        } else if (a == QLatin1String("--stall")) {
            rule.action = testsupport::FakePrinter::Rule::Stall;
        } else if (a == QLatin1String("--close")) {
            rule.action = testsupport::FakePrinter::Rule::Close;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    // At least one of a usable COM number or a TCP address is required.
    if (com <= 0 && tcp.isEmpty()) {
        Usage(stderr);
        return 2;
    }

    // Ctrl-C and termination are taken by sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals are blocked before the printer exists, so threads created afterwards inherit the
    // mask. The signals then stay pending for sigtimedwait instead of ending the process, and the
    // dosdevices link can be removed on the way out.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testsupport::FakePrinter printer;
    printer.AddRule(rule);
    if (com > 0) {
        const QString pty = printer.OpenPty();
        const QString name = QStringLiteral("com%1").arg(com);
        // An empty path means the pty could not be made.
        if (pty.isEmpty() || !printer.LinkDosDevice(name)) {
            std::fprintf(stderr, "fake-printer: cannot make the pty or its dosdevices link %s\n", qPrintable(name));
            return 1;
        }
        std::printf("COM%d: %s\n", com, qPrintable(pty));
    }
    if (!tcp.isEmpty()) {
        // ListenTcp returns 0 on failure and otherwise the port it listens on, which is the one
        // printed.
        const uint16_t port = printer.ListenTcp(tcp, tcpPort);
        if (!port) {
            std::fprintf(stderr, "fake-printer: cannot listen on %s:%u (loopback addresses only)\n", qPrintable(tcp), tcpPort);
            return 1;
        }
        std::printf("TCP: %s:%u\n", qPrintable(tcp), port);
    }
    // stdout is fully buffered when piped, so without this flush a reader would not see the
    // addresses until much later.
    std::fflush(stdout);

    // Print what arrives until a stop signal.
    int shown = 0;
    // The loop wakes at least every 100 ms (0 s plus 100,000,000 ns) to print only the bytes past
    // `shown`. For example, if 5 bytes were shown and 8 have arrived, 3 are printed and `shown`
    // becomes 8. Printing comes before the signal check, so bytes that arrive with the stop signal
    // are still shown.
    for (;;) {
        timespec wait{0, 100 * 1000 * 1000};
        // Returns the signal taken, or -1 when the wait timed out.
        const int sig = sigtimedwait(&stopSignals, nullptr, &wait);
        const QByteArray got = printer.Received();
        if (got.size() > shown) {
            std::printf("received %lld bytes: %s\n", static_cast<long long>(got.size() - shown),
                        got.mid(shown).toHex(' ').constData());
            std::fflush(stdout);
            shown = static_cast<int>(got.size());
        }
        if (sig == SIGINT || sig == SIGTERM)
            break;
    }
    if (com > 0) // the link would name a port that is gone
        QFile::remove(platform::DeviceTree::DosDevicesFolder() + QStringLiteral("/com%1").arg(com));
    return 0;
}
