// The fake-printer program refuses options it cannot honour, before it makes any port.
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One refused command line for the parameterised test.
struct RefusalCase {
    const char* name;
    QStringList args;
    const char* option; // named in the message
};

// gtest prints a parameter through this, so a failure names the case instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class FakePrinterProgramTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FakePrinterProgramTest, RefusesWithAMessageAndAFailureStatus)
{
    const RefusalCase& c = GetParam();
    QProcess program;
    // KX_FAKE_PRINTER_EXE is the path of the fake-printer program, given to the build as a macro.
    program.start(QStringLiteral(KX_FAKE_PRINTER_EXE), c.args);
    ASSERT_TRUE(program.waitForStarted(10000));
    // A refused option ends the program at once; one that was taken would run until stopped.
    const bool ended = program.waitForFinished(30000);
    // Kills a program that kept running, so it does not outlive the test before the assert fails.
    if (!ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "still running with " << c.args.join(' ').toStdString();
    // A normal exit with a non-zero code: the program refused on its own and did not crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QLatin1String("fake-printer: ")) && err.contains(QLatin1String(c.option)))
        << err.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty()); // nothing was made
    // The --com 7 cases must not have left a com7 link under the prefix's dosdevices.
    EXPECT_FALSE(QDir(qEnvironmentVariable("KESTRIX_PREFIX") + "/dosdevices").exists("com7"));
}

TEST(FakePrinterProgram, TakesTheHighestPortAndBlankSeparatedHex)
{
    QProcess program;
    program.start(QStringLiteral(KX_FAKE_PRINTER_EXE),
                  {"--tcp", "127.0.0.32:65535", "--reply", "00 0A", "--match", "1b40"});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray out;
    // Reads until the first full line arrives, or until 30 s pass with nothing to read.
    while (!out.contains('\n') && program.waitForReadyRead(30000))
        out += program.readAllStandardOutput();
    EXPECT_EQ(out, "TCP: 127.0.0.32:65535\n") << program.readAllStandardError().toStdString();
    program.terminate(); // Ctrl-C or SIGTERM ends it normally
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
}

// Each case's name becomes its test name. 99999 is above 65535, "91x" is not a number, and "00 0"
// has half a byte.
INSTANTIATE_TEST_SUITE_P(
    Options, FakePrinterProgramTest,
    ::testing::Values(RefusalCase{"PortAboveTheRange", {"--tcp", "127.0.0.31:99999"}, "--tcp"},
                      RefusalCase{"PortZero", {"--tcp", "127.0.0.31:0"}, "--tcp"},
                      RefusalCase{"PortNotANumber", {"--tcp", "127.0.0.31:91x"}, "--tcp"},
                      RefusalCase{"ReplyNotHex", {"--com", "7", "--reply", "zz"}, "--reply"},
                      RefusalCase{"ReplyHalfAByte", {"--com", "7", "--reply", "00 0"}, "--reply"},
                      RefusalCase{"MatchNotHex", {"--com", "7", "--match", "10 0g"}, "--match"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
