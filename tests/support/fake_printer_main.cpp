// fake-printer: a printer stand-in for trying the program by hand.
#include "tests/support/FakePrinter.h"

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
    "  --tcp ADDR   listen on ADDR (loopback only, 127.0.0.0/8; port 9100 unless given)\n"
    "  --reply HEX  answer these bytes (e.g. \"00 0a\"); without it the printer stays silent\n"
    "  --match HEX  answer only after these bytes were received (default: any bytes)\n"
    "  --delay MS   wait this long before answering\n"
    "  --error      answer \"ERROR\"\n"
    "  --stall      on the pty, stop reading after the first bytes: the program's writes block\n"
    "  --close      close the connection instead of answering\n";

QByteArray FromHex(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    return QByteArray::fromHex(t.toLatin1());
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
    testsupport::FakePrinter::Rule rule;
    rule.action = testsupport::FakePrinter::Rule::Silent;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Usage(stdout);
            return 0;
        } else if (a == QLatin1String("--com") && hasValue) {
            com = args[++i].toInt();
        } else if (a == QLatin1String("--tcp") && hasValue) {
            tcp = args[++i];
        } else if (a == QLatin1String("--reply") && hasValue) {
            rule.reply = FromHex(args[++i]);
            rule.action = testsupport::FakePrinter::Rule::Reply;
        } else if (a == QLatin1String("--match") && hasValue) {
            rule.match = FromHex(args[++i]);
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
    if (com <= 0 && tcp.isEmpty()) {
        Usage(stderr);
        return 2;
    }

    // Ctrl-C and termination are taken by sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testsupport::FakePrinter printer;
    printer.AddRule(rule);
    if (com > 0) {
        const QString pty = printer.OpenPty();
        const QString name = QStringLiteral("com%1").arg(com);
        if (pty.isEmpty() || !printer.LinkDosDevice(name)) {
            std::fprintf(stderr, "fake-printer: cannot make the pty or its dosdevices link %s\n", qPrintable(name));
            return 1;
        }
        std::printf("COM%d: %s\n", com, qPrintable(pty));
    }
    if (!tcp.isEmpty()) {
        const QString ip = tcp.section(QLatin1Char(':'), 0, 0);
        const uint16_t wanted = tcp.contains(QLatin1Char(':')) ? static_cast<uint16_t>(tcp.section(QLatin1Char(':'), 1).toUInt()) : 9100;
        const uint16_t port = printer.ListenTcp(ip, wanted);
        if (!port) {
            std::fprintf(stderr, "fake-printer: cannot listen on %s:%u (loopback addresses only)\n", qPrintable(ip), wanted);
            return 1;
        }
        std::printf("TCP: %s:%u\n", qPrintable(ip), port);
    }
    std::fflush(stdout);

    // Print what arrives until a stop signal.
    int shown = 0;
    for (;;) {
        timespec wait{0, 100 * 1000 * 1000};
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
