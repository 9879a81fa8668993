// The production toolbox: its layout and defaults under both UI languages, the hex text of its
// instruction files, and against fake printers behind ptys presented as COM1-COM10 (and a FIFO as
// LPT1) its port routines, its file and stored-data buttons on the page's job thread, the byte-wise
// send, and the page going away in the middle of an exchange.
#include "tests/pages/PageTestSupport.h"

#include "core/CKestrixApp.h"
#include "pages/tools/CDialog_Special.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "tests/pages/tools/ToolboxTestSupport.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace pagetest;
using toolboxtest::WaitUntil;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

using Page = CDialog_Special;
// The limit on instruction files; the tests write sparse files of this length and of one byte
// more.
constexpr qint64 kLimit = Page::kMaxInstructionFileBytes;

bool Finished(Page& page)
{
    // True once the page's job has ended, false if WaitUntil times out.
    return WaitUntil([&] { return !page.IsJobRunning(); });
}

// Runs a routine of the page as an exchange and gives its result.
int RunRoutine(Page& page, const std::function<int()>& routine)
{
    // Stays -1 if RunExchange does not start the routine.
    int result = -1;
    // The routine runs as the page's exchange, and the ports it opens are checked below to be
    // closed when the exchange ends.
    EXPECT_TRUE(page.RunExchange([&] { result = routine(); }));
    EXPECT_TRUE(Finished(page));
    return result;
}

// The line settings a pty was left with.
struct Line {
    speed_t speed = 0;
    tcflag_t cflag = 0;
    tcflag_t iflag = 0;
    cc_t start = 0;
    cc_t stop = 0;
};
Line LineOf(const QString& ptyPath)
{
    // Stays all zero when the path does not open or is not a terminal.
    Line line;
    const int fd = ::open(ptyPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    if (fd >= 0 && ::tcgetattr(fd, &t) == 0) {
        // The output speed is the rate the checks compare.
        line = {::cfgetospeed(&t), t.c_cflag, t.c_iflag, t.c_cc[VSTART], t.c_cc[VSTOP]};
    }
    if (fd >= 0)
        ::close(fd);
    return line;
}

// Every port routine must leave this line: the given speed, 8 data bits, no parity, one stop bit,
// no RTS/CTS, and XON/XOFF both ways with DC1 and DC3 as start and stop.
void ExpectToolboxLine(const QString& ptyPath, speed_t speed)
{
    const Line line = LineOf(ptyPath);
    EXPECT_EQ(line.speed, speed);
    EXPECT_EQ(line.cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.cflag & (PARENB | CRTSCTS | CSTOPB), 0u);
    EXPECT_EQ(line.iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(line.start, 0x11);
    EXPECT_EQ(line.stop, 0x13);
}

// Hex text of `bytes`: pairs, or pairs each followed by a blank.
QByteArray HexText(const QByteArray& bytes, bool threeChar)
{
    // For bytes 1B 40, false gives "1b40" and true gives "1b 40 "; the trailing blank makes every
    // pair three characters long.
    return threeChar ? bytes.toHex(' ') + ' ' : bytes.toHex();
}

QByteArray Pattern(int size)
{
    // Byte i is i*7+1 taken mod 256 (01, 08, 0F, ...), so a shifted or dropped byte changes the
    // comparison.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 1);
    return bytes;
}

QByteArray Resource(const QString& path)
{
    QFile file(path);
    // Empty when the path, including a Qt resource path, does not open.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Page tests without exchanges; `tree` lets a test register devices before it makes a page.
class ToolboxPage : public PageTest {
protected:
    DeviceFixture tree;
};

// A folder made the current folder (where the instruction files are looked up) and the data
// folder, for one test.
class ToolboxExchangeTimed : public PageTest {
protected:
    // Instruction files are looked up by plain name, so switching the current folder points them
    // at the temporary folder. The data folder gets a trailing slash because names are appended to
    // it.
    void SetUp() override
    {
        PageTest::SetUp();
        m_savedCurrent = QDir::currentPath();
        m_savedData = theApp.m_strDataFolder;
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path());
        theApp.m_strDataFolder = folder.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        // The page goes first, so its job ends before the folders it uses are put back.
        page.reset();
        QDir::setCurrent(m_savedCurrent);
        theApp.m_strDataFolder = m_savedData;
        PageTest::TearDown();
    }
    // A printer behind a pty presented as COMn.
    FakePrinter& Com(int n)
    {
        // Made on first use and registered as comN; the array has 11 slots so that COM10 fits at
        // index 10, and slot 0 is unused.
        auto& printer = coms[n];
        if (!printer) {
            printer = std::make_unique<FakePrinter>();
            EXPECT_TRUE(tree.AddDosDevice(QStringLiteral("com%1").arg(n), printer->OpenPty()));
        }
        return *printer;
    }
    // A printer behind a FIFO presented as LPT1.
    FakePrinter& Lpt1()
    {
        // Made on first use like Com(n); LPT1 is a FIFO in scratch space, so it takes bytes but
        // has no line settings.
        if (!lpt) {
            lpt = std::make_unique<FakePrinter>();
            const QString fifo = tree.ScratchPath(QStringLiteral("lpt1.fifo"));
            EXPECT_TRUE(lpt->OpenFifo(fifo));
            EXPECT_TRUE(tree.AddDosDevice(QStringLiteral("lpt1"), fifo));
        }
        return *lpt;
    }
    void MakePage()
    {
        // Called after the test has registered the devices it needs.
        page = MakeCreatedPage<Page>();
    }
    void WriteFile(const QString& name, const QByteArray& text)
    {
        // Relative names land in the temporary current folder, while absolute paths such as the
        // one to 4.txt are used as given. WriteOnly truncates, so rewriting a file replaces its
        // earlier text.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Default scaling for every exchange test; tests that need real time add their own ScaledTime.
    const ScaledTime time;
    // The Chinese UI (2052) unless a test sets another locale.
    const Locale locale{true, 2052};
    DeviceFixture tree;
    QTemporaryDir folder;
    std::unique_ptr<FakePrinter> coms[11];
    std::unique_ptr<FakePrinter> lpt;
    // Declared last so it is destroyed first; TearDown resets it before that anyway.
    std::unique_ptr<Page> page;

private:
    QString m_savedCurrent;
    QString m_savedData;
};

} // namespace

// --- Layout and defaults ---

TEST_F(ToolboxPage, ChineseLayoutUnderBothLanguagesWithItsDefaults)
{
    // Labels and button texts stay Chinese under both UI languages.
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese UI" : "English UI");
        const Locale locale(chinese, chinese ? 2052 : 1033);
        auto page = MakeCreatedPage<Page>();
        EXPECT_EQ(page->ButtonCtrl(2123)->text(), "松岚4号酒检仪");
        EXPECT_EQ(page->ButtonCtrl(2135)->text(), " 擦除FLASH");
        EXPECT_EQ(page->LabelOf(1027)->text(), "绑定地址:");
        EXPECT_EQ(page->LabelOf(1028)->text(), "射频地址：");
        EXPECT_EQ(ComboItems(*page, 2100).size(), 13);
        EXPECT_EQ(ComboItems(*page, 2100).last(), "COM10");
        EXPECT_EQ(ComboItems(*page, 2114).size(), 12);
        EXPECT_EQ(ComboItems(*page, 2114).last(), "COM9");
        EXPECT_EQ(ComboItems(*page, 1000).size(), 499);

        // Defaults
        EXPECT_EQ(page->ComboCtrl(2100)->currentText(), "COM1");
        EXPECT_EQ(page->ComboCtrl(2101)->currentText(), "9600");
        EXPECT_EQ(page->ComboCtrl(2114)->currentText(), "COM1");
        EXPECT_EQ(page->ComboCtrl(1000)->currentText(), "1");
        EXPECT_EQ(page->ComboCtrl(2161)->currentText(), "9600");
        EXPECT_EQ(page->ComboCtrl(2156)->currentText(), "不设置");
        EXPECT_EQ(page->ComboCtrl(2157)->currentText(), "不设置");
        EXPECT_FALSE(page->EditCtrl(1336)->isEnabled());
        EXPECT_FALSE(page->EditCtrl(1337)->isEnabled());
        // The default address and password are the ones the binding sends by default in the module
        // tests.
        EXPECT_EQ(page->EditCtrl(1027)->text(), "19:2D:96:31:CF:BD");
        EXPECT_EQ(page->EditCtrl(1029)->text(), "46190352");
        EXPECT_EQ(page->EditCtrl(1040)->text(), "POSA1IV SB");
        EXPECT_EQ(page->EditCtrl(1030)->text(), "150");
        const QStringList rf = {page->EditCtrl(1028)->text(), page->EditCtrl(1035)->text(),
                                page->EditCtrl(1038)->text(), page->EditCtrl(1039)->text()};
        EXPECT_EQ(rf, QStringList({"00", "84", "00", "01"}));
        // 2112 must be a real radio button, and it starts checked, so the master role is chosen at
        // start.
        ASSERT_NE(qobject_cast<QRadioButton*>(page->GetDlgItem(2112)), nullptr);
        EXPECT_TRUE(page->IsChecked(2112));
        EXPECT_FALSE(page->IsChecked(2113));

        // Hidden, reachable by id; disabled.
        for (int id : {2132, 2138, 1229, 1000, 2115, 2117, 1, 2}) {
            ASSERT_NE(page->GetDlgItem(id), nullptr) << id;
            EXPECT_TRUE(page->GetDlgItem(id)->isHidden()) << id;
        }
        // 2144 stays disabled until a bitmap is chosen.
        for (int id : {2144, 1, 2})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        for (int id : {2110, 2123, 2129, 2137, 2139, 2140, 2100, 2101, 1204, 2121, 1230, 1232})
            EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
}

TEST_F(ToolboxPage, BindingPasswordComesFromTheSettings)
{
    const Locale locale(true, 2052);
    // The stored setting replaces the default password when the page is made.
    platform::SetSettingValue("Toolbox/BindPassword", "12345678");
    auto page = MakeCreatedPage<Page>();
    EXPECT_EQ(page->EditCtrl(1029)->text(), "12345678");
    // With the setting removed, a new page shows the default again.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrix", "Kestrix").remove("Toolbox/BindPassword");
    EXPECT_EQ(MakeCreatedPage<Page>()->EditCtrl(1029)->text(), "46190352");
}

TEST_F(ToolboxPage, VidPidBaudIsEnabledOnlyForAComFirstEntry)
{
    const Locale locale(true, 2052);
    FakePrinter com;
    // A COM device registered before the page is made becomes 2158's first entry and enables 2161;
    // without one, 2161 is disabled.
    ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
    auto withCom = MakeCreatedPage<Page>();
    EXPECT_EQ(withCom->ComboCtrl(2158)->itemText(0), "COM3");
    EXPECT_TRUE(withCom->GetDlgItem(2161)->isEnabled());
    tree.RemoveDosDevice("com3");
    auto withoutCom = MakeCreatedPage<Page>();
    EXPECT_FALSE(withoutCom->GetDlgItem(2161)->isEnabled());
}

// --- Hex text ---

TEST(ToolboxHexText, ConversionOfSlicesAndBlocks)
{
    // At most eight digits are read from the left, so "123456789" drops its ninth.
    const struct {
        const char* text;
        int value;
    } values[] = {
        // The digits read keep their places; the stopping character and what follows count as 0.
        {"1G", 0x10}, {"G1", 0}, {"1 ", 0x10}, {"FF", 0xFF}, {"ff", 0xFF}, {"A", 0xA}, {"", 0},
        {"12G4", 0x1200}, {"123456789", 0x12345678}, {"1234567G", 0x12345670}, {"7fffffff", 0x7FFFFFFF},
    };
    for (const auto& v : values)
        EXPECT_EQ(Page::HexTextToInt(v.text), v.value) << v.text;
    EXPECT_EQ(Page::HexTextToInt("123456AB") & 0xFF, 0xAB); // a byte keeps the low 8 bits

    // Both forms; an odd length: the blocks take the last digit, the pairs only whole ones.
    EXPECT_EQ(Page::HexBlock("1B40A", 2, 5).toHex(), "1b400a0000");
    EXPECT_EQ(Page::HexBlock("1B 40 A", 3, 4).toHex(), "1b400a00");
    EXPECT_EQ(Page::HexBlock("1B 40 0A 0D", 3, 2).toHex(), "1b40"); // cut
    EXPECT_EQ(Page::HexPairs("1B40A", 100).toHex(), "1b40");
    EXPECT_EQ(Page::HexPairs("1B40A0", 2).toHex(), "1b40");
    // Width 2 cuts "1GG1F A" into 1G, G1, "F " and A, which give 10, 00, F0 and 0A.
    EXPECT_EQ(Page::HexBlock("1GG1F A", 2, 4).toHex(), "1000f00a");
    // Width 3 with blanks gives the same four bytes.
    EXPECT_EQ(Page::HexBlock("1G G1 F  A", 3, 4).toHex(), "1000f00a");
    // Pairs drop the trailing single A.
    EXPECT_EQ(Page::HexPairs("1GG1F A", 100).toHex(), "1000f0");

    // A line break inside a pair joins its halves.
    QTemporaryDir dir;
    const QString path = dir.filePath("split.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1B4\r\n0 0A\n0D");
    file.close();
    QString joined;
    // An empty return means success; otherwise the return is the message to show.
    EXPECT_EQ(Page::ReadJoinedText(path, "split.txt", 100, joined), "");
    EXPECT_EQ(joined, "1B40 0A0D");
    // The limit cuts the joined text: 4 keeps "1B40".
    EXPECT_EQ(Page::ReadJoinedText(path, "split.txt", 4, joined), "");
    EXPECT_EQ(joined, "1B40");
    // A missing file yields the not-found message with its name.
    EXPECT_EQ(Page::ReadJoinedText(dir.filePath("missing.txt"), "missing.txt", 100, joined),
              "未找到文件\"missing.txt\"");
}

// --- Port routines ---

TEST_F(ToolboxExchangeTimed, RoutinesSetTheToolboxLineOnEveryCom)
{
    // Index (n-1)%5 picks the rate; COM7, for example, gets index 1, which is 19200.
    const speed_t bauds[] = {B9600, B19200, B38400, B57600, B115200};
    for (int n = 1; n <= 10; ++n)
        Com(n);
    MakePage();
    BoxRecorder boxes;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        ChooseText(*page, Page::kPort, QStringLiteral("COM%1").arg(n));
        Choose(*page, Page::kBaud, (n - 1) % 5);
        // These routines return 1 on success.
        EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenToolPortAtBaud(); }), 1);
        ExpectToolboxLine(coms[n]->PtyPath(), bauds[(n - 1) % 5]);
    }
    ChooseText(*page, Page::kPort, "COM4");
    // The fast routine sets 115200 and the module port 9600, whatever baud is chosen.
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenToolPortFast(); }), 1);
    ExpectToolboxLine(coms[4]->PtyPath(), B115200);
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenModulePort(); }), 1);
    ExpectToolboxLine(coms[4]->PtyPath(), B9600);
    Choose(*page, Page::kBaud, 4);
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenToolPortFast(); }), 1);
    // OpenToolPort gives 9600 even with index 4 (115200) chosen, so it does not follow the baud
    // choice.
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenToolPort(); }), 1);
    ExpectToolboxLine(coms[4]->PtyPath(), B9600);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // The tool port reads what has arrived; the ports are closed after the exchange.
    coms[4]->ReplyToAny("OK");
    QByteArray reply(16, '\0');
    int got = 0;
    EXPECT_TRUE(page->RunExchange([&] {
        if (page->OpenModulePort() != 1 || page->WriteToolPort("?", 1) != 1)
            return;
        // ReadToolPort takes only what has already arrived, so the test waits for the fake's reply
        // first.
        EXPECT_TRUE(coms[4]->WaitForSent(2, 2000));
        got = page->ReadToolPort(reply.data(), 16);
    }));
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(reply.left(got), "OK");
    // Both ports are closed once the exchange ends.
    EXPECT_FALSE(page->m_hToolPort.IsOpen());
    EXPECT_FALSE(page->m_hLinePort.IsOpen());
}

TEST_F(ToolboxExchangeTimed, OpenComByIndexTakesTheBaudTextAndReportsBothFailures)
{
    FakePrinter& com3 = Com(3);
    // COM4 is no terminal: it opens, but has no line settings.
    QFile plain(tree.ScratchPath("com4.file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(tree.AddDosDevice("com4", plain.fileName()));
    MakePage();
    BoxRecorder boxes;
    Choose(*page, Page::kBaud, 1); // "19200"
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenComByIndex(5); }), 1); // COM3
    ExpectToolboxLine(com3.PtyPath(), B19200);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // COM4 opens, but setting its line fails, which returns 0 with the configuration message.
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenComByIndex(6); }), 0); // COM4
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenComByIndex(7); }), 0); // COM5: none
    // One box per failure, in order: configuration first, then opening.
    EXPECT_EQ(boxes.Texts(), QStringList({"配置串口失败", "串口打开失败!"}));
}

TEST_F(ToolboxExchangeTimed, EachRoutineReportsAMissingPortItsOwnWay)
{
    MakePage();
    BoxRecorder boxes;
    ChooseText(*page, Page::kPort, "COM7");
    // The routines differ in whether they report; OpenToolPort and OpenToolPortFast stay silent.
    const struct {
        const char* name;
        std::function<int()> routine;
        const char* message; // none: nothing shown
    } routines[] = {
        {"OpenToolPort", [&] { return page->OpenToolPort(); }, nullptr},
        {"OpenToolPortAtBaud", [&] { return page->OpenToolPortAtBaud(); }, "Open port failed!"},
        {"OpenToolPortFast", [&] { return page->OpenToolPortFast(); }, nullptr},
        {"OpenModulePort", [&] { return page->OpenModulePort(); }, "Open port failed!"},
        {"OpenComByIndex", [&] { return page->OpenComByIndex(9); }, "串口打开失败!"},
        {"by the entry's text", [&] { return int(page->OpenLinePortByText()); }, "打开串口失败！"},
        {"LPT1:", [&] { return int(page->OpenFixedLpt1()); }, "打开并口失败！"},
        {"COM1", [&] { return int(page->OpenFixedCom1()); }, "串口打开失败!"},
    };
    for (const auto& r : routines) {
        SCOPED_TRACE(r.name);
        boxes.boxes.clear();
        // Every routine returns 0 here, the fixed LPT1 and COM1 too, since neither is registered.
        EXPECT_EQ(RunRoutine(*page, r.routine), 0);
        EXPECT_EQ(boxes.Texts(), r.message ? QStringList{r.message} : QStringList{});
    }
}

TEST_F(ToolboxExchangeTimed, ParallelPortFailsInAToolPortRoutineAndIsLeftClosed)
{
    FakePrinter& lpt1 = Lpt1();
    MakePage();
    BoxRecorder boxes;
    Choose(*page, Page::kPort, 0); // "LPT1"
    bool openAfter = true;
    EXPECT_EQ(RunRoutine(*page,
                         [&] {
                             // Read inside the exchange, because the exchange closes its ports
                             // when it ends.
                             const int r = page->OpenToolPortAtBaud();
                             openAfter = page->m_hToolPort.IsOpen();
                             return r;
                         }),
              0);
    EXPECT_FALSE(openAfter);
    EXPECT_EQ(RunRoutine(*page, [&] { return page->OpenToolPort(); }), 0);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // The next handler opens it again.
    WriteFile("N-314发送指令.txt", HexText(Pattern(844), false));
    // 2140 opens the parallel entry itself, and its whole 844-byte block arrives.
    Click(*page, 2140);
    EXPECT_TRUE(Finished(*page));
    ExpectReceived(lpt1, Pattern(844));
}

// --- File buttons ---

TEST_F(ToolboxExchangeTimed, FileButtonsSendTheirBlockZeroFilledOrCut)
{
    FakePrinter& com2 = Com(2);
    MakePage();
    BoxRecorder boxes;
    ChooseText(*page, Page::kPort, "COM2");
    const struct {
        int button;
        const char* file;
        int size;
        bool threeChar;
    } files[] = {
        {2137, "0719365024有效指令.txt", 272, false}, {2138, "0719365024无效指令.txt", 168, false},
        {2139, "N-273测试指令.txt", 6576, false},     {2140, "N-314发送指令.txt", 844, false},
        {2129, "vqp97.txt", 1035, true},
    };
    for (const auto& f : files) {
        // Each file is tried short and long. For 2137 that means 5 pattern bytes and 267 zeros,
        // then a 281-byte file cut to its first 272.
        for (const int fileBytes : {5, f.size + 9}) {
            SCOPED_TRACE(QStringLiteral("%1 with %2 bytes").arg(f.button).arg(fileBytes).toStdString());
            WriteFile(QString::fromUtf8(f.file), HexText(Pattern(fileBytes), f.threeChar));
            com2.ClearRecords();
            Click(*page, f.button);
            EXPECT_TRUE(Finished(*page));
            QByteArray expected = Pattern(std::min(fileBytes, f.size));
            // Zero fill up to the block size.
            expected.append(f.size - expected.size(), '\0');
            ExpectReceived(com2, expected);
        }
        // 2137 and 2138 go out at 300 baud, the others keep the line they found.
        if (f.button == 2137 || f.button == 2138)
            ExpectToolboxLine(com2.PtyPath(), B300);
    }
    // These buttons show no box on success.
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ToolboxExchangeTimed, FileButtonsSendEachSliceWithItsDigitsAtTheirPlaces)
{
    // "1G" 10, "G1" 00, "F " F0, and a last single digit is a byte by itself (not for 1229).
    FakePrinter& com2 = Com(2);
    MakePage();
    BoxRecorder boxes;
    ChooseText(*page, Page::kPort, "COM2");
    Choose(*page, Page::kInterval, 0); // "1"
    const QByteArray slices = QByteArray::fromHex("1000F00A");
    const struct {
        int button;
        const char* file;
        const char* text;
        QByteArray bytes; // then zeros up to the block's size
        int size;
    } files[] = {
        {2137, "0719365024有效指令.txt", "1GG1F A", slices, 272},
        {2138, "0719365024无效指令.txt", "1GG1\nF A", slices, 168},
        {2139, "N-273测试指令.txt", "1GG1F A", slices, 6576},
        {2140, "N-314发送指令.txt", "1GG1F A", slices, 844},
        {2129, "vqp97.txt", "1G G1 F  A", slices, 1035},
        {1229, "N-194052.txt", "1GG1F A", slices.left(3), 3},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.button);
        // The 2138 text has a line break between slices, which is joined away before slicing.
        WriteFile(QString::fromUtf8(f.file), f.text);
        com2.ClearRecords();
        Click(*page, f.button);
        EXPECT_TRUE(Finished(*page));
        // 1229 sends only three bytes: its block is three, and its last single digit is not sent
        // as a byte.
        ExpectReceived(com2, f.bytes + QByteArray(f.size - f.bytes.size(), '\0'));
    }
    // The only box is the byte-wise send's end message; the file buttons stay silent.
    EXPECT_EQ(boxes.Texts(), QStringList({"完成"}));
}

TEST_F(ToolboxExchangeTimed, FilesPastTheLimitAreRefusedByNameAndNothingIsSent)
{
    FakePrinter& com2 = Com(2);
    MakePage();
    BoxRecorder boxes;
    ChooseText(*page, Page::kPort, "COM2");
    // Sparse files: only their length is real.
    const auto writeLong = [&](const char* name, qint64 length, const QByteArray& start = {}) {
        WriteFile(QString::fromUtf8(name), start);
        ASSERT_TRUE(QFile::resize(QString::fromUtf8(name), length));
    };
    const char* const names[] = {"0719365024有效指令.txt", "0719365024无效指令.txt", "N-273测试指令.txt",
                                 "N-314发送指令.txt", "vqp97.txt", "N-194052.txt"};
    const int buttons[] = {2137, 2138, 2139, 2140, 2129, 1229};
    QStringList refused;
    for (int i = 0; i < 6; ++i) {
        writeLong(names[i], kLimit + 1);
        Click(*page, buttons[i]);
        EXPECT_TRUE(Finished(*page));
        // The file is refused before the port opens.
        EXPECT_FALSE(page->m_hLinePort.IsOpen());
        // Each box names its file.
        refused << QStringLiteral("文件\"%1\"过大（超过16MB），未发送").arg(QString::fromUtf8(names[i]));
    }
    EXPECT_EQ(boxes.Texts(), refused);
    EXPECT_FALSE(com2.WaitForReceived(1, 200));

    // At the limit the file is taken: its first characters make the block.
    boxes.boxes.clear();
    // At exactly kLimit the file is read, and its leading 1B40 becomes the block's first two
    // bytes.
    writeLong("N-314发送指令.txt", kLimit, "1B40");
    Click(*page, 2140);
    EXPECT_TRUE(Finished(*page));
    ExpectReceived(com2, QByteArray::fromHex("1B40") + QByteArray(Page::kN314Bytes - 2, '\0'));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // The message in English.
    const Locale english(false, 1033);
    writeLong("N-314发送指令.txt", kLimit + 1);
    Click(*page, 2140);
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(boxes.Texts(), QStringList({"File \"N-314发送指令.txt\" is too large (over 16 MB): nothing was sent."}));
}

TEST_F(ToolboxExchangeTimed, MissingFilesAreReportedAndNothingIsSent)
{
    FakePrinter& com2 = Com(2);
    MakePage();
    BoxRecorder boxes;
    ChooseText(*page, Page::kPort, "COM2");
    // Each button checks for its file first, so no port is opened.
    for (int button : {2137, 2138, 2139, 2140, 2129, 1229}) {
        Click(*page, button);
        EXPECT_TRUE(Finished(*page));
        EXPECT_FALSE(page->m_hLinePort.IsOpen());
    }
    EXPECT_EQ(boxes.Texts(),
              QStringList({"未找到文件\"0719365024有效指令.txt\"", "未找到文件\"0719365024无效指令.txt\"",
                           "未找到文件\"N-273测试指令.txt\"", "未找到文件\"N-314发送指令.txt\"",
                           "未找到文件\"vqp97.txt\"", "未找到文件\"N-194052.txt\""}));
    EXPECT_TRUE(com2.Received().isEmpty());
    // A port that does not open: the file buttons' own message.
    ChooseText(*page, Page::kPort, "COM8");
    boxes.boxes.clear();
    WriteFile("N-273测试指令.txt", "1B40");
    Click(*page, 2139);
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(boxes.Texts(), QStringList({"打开串口失败！"}));
}

TEST_F(ToolboxExchangeTimed, SlowLineFilesSendNothingOnAParallelPort)
{
    FakePrinter& lpt1 = Lpt1();
    MakePage();
    BoxRecorder boxes;
    Choose(*page, Page::kPort, 0);
    // 2137 on a parallel port writes nothing and shows no box.
    WriteFile("0719365024有效指令.txt", "1B40");
    Click(*page, 2137);
    EXPECT_TRUE(Finished(*page));
    EXPECT_FALSE(lpt1.WaitForReceived(1, 500));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // The three-character file goes to the parallel entry by its text.
    WriteFile("vqp97.txt", HexText(Pattern(1035), true));
    Click(*page, 2129);
    EXPECT_TRUE(Finished(*page));
    ExpectReceived(lpt1, Pattern(1035));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ToolboxExchangeTimed, ThreeCharFileByIndexGoesOnAfterAFailedOpen)
{
    FakePrinter& com3 = Com(3);
    MakePage();
    BoxRecorder boxes;
    WriteFile("vqp97.txt", HexText(Pattern(1035), true));
    ChooseText(*page, Page::kPort, "COM3");
    // Index 3 is 57600.
    Choose(*page, Page::kBaud, 3);
    Click(*page, 2129);
    EXPECT_TRUE(Finished(*page));
    ExpectReceived(com3, Pattern(1035));
    ExpectToolboxLine(com3.PtyPath(), B57600);
    // COM6 is not registered, and 2129 reports the open failure in OpenComByIndex's words.
    ChooseText(*page, Page::kPort, "COM6");
    Click(*page, 2129);
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(boxes.Texts(), QStringList({"串口打开失败!"}));
}

// --- Stored data ---

TEST_F(ToolboxExchangeTimed, StoredHexDataIsWrittenOutAgainAndSent)
{
    FakePrinter& com1 = Com(1);
    MakePage();
    BoxRecorder boxes;
    // The resource is 50526 characters of hex text, which decode to kHexResourceBytes bytes.
    const QByteArray text = Resource(":/TXT/201");
    ASSERT_EQ(text.size(), 50526);
    const QByteArray bytes = QByteArray::fromHex(text);
    ASSERT_EQ(bytes.size(), Page::kHexResourceBytes);
    const QString path = theApp.m_strDataFolder + "4.txt";
    // 4.txt starts out with other text, so the test can show it gets replaced.
    WriteFile(path, "FF FF FF ");
    Click(*page, 2123);
    EXPECT_TRUE(Finished(*page));
    ExpectReceived(com1, bytes);
    // The file now holds the resource text exactly.
    EXPECT_EQ(Resource(path), text);
    EXPECT_TRUE(boxes.Texts().isEmpty());

}

TEST_F(ToolboxExchangeTimed, StoredHexDataIsNotSentWhenItsFileCannotBeReplaced)
{
    // Root ignores the read-only permission, so the write would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes a read-only file";
    FakePrinter& com1 = Com(1);
    MakePage();
    BoxRecorder boxes;
    const QString path = theApp.m_strDataFolder + "4.txt";
    WriteFile(path, "FF FF FF ");
    // Owner read only, so replacing the file fails.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    Click(*page, 2123);
    EXPECT_TRUE(Finished(*page));
    // When the file cannot be written, nothing is sent.
    EXPECT_EQ(boxes.Texts(), QStringList({"写入文件\"4.txt\"失败"}));
    EXPECT_FALSE(com1.WaitForReceived(1, 500));
    EXPECT_EQ(Resource(path), "FF FF FF ");
}

TEST_F(ToolboxExchangeTimed, StoredHexDataReportsAPortThatDoesNotOpen)
{
    MakePage();
    BoxRecorder boxes;
    // COM1 is not registered, so the port does not open.
    Click(*page, 2123);
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(boxes.Texts(), QStringList({"端口打开失败"}));
}

TEST_F(ToolboxExchangeTimed, StoredBinarySendsItsFirst32768Bytes)
{
    FakePrinter& com1 = Com(1);
    MakePage();
    BoxRecorder boxes;
    const QByteArray binary = Resource(":/binary/177");
    // The resource is 32773 bytes; only the first kBinaryBytes go out.
    ASSERT_EQ(binary.size(), 32773);
    Click(*page, 2110);
    EXPECT_TRUE(Finished(*page));
    ExpectReceived(com1, binary.left(Page::kBinaryBytes));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// --- Byte-wise send ---

TEST_F(ToolboxExchangeTimed, BytewiseSendKeepsItsButtonDisabledUntilTheLastByte)
{
    FakePrinter& com2 = Com(2);
    MakePage();
    // "1B\n40 0\n" joins to "1B40 0", and its last single digit 0 is sent as a byte, giving 1B 40
    // 00.
    WriteFile("N-194052.txt", "1B\n40 0\n");
    ChooseText(*page, Page::kPort, "COM2");
    Choose(*page, Page::kInterval, 0); // "1"
    BoxRecorder boxes;
    bool enabledAtBox = false;
    boxes.onBox = [&](const BoxRecorder::Box&) { enabledAtBox = page->GetDlgItem(1229)->isEnabled(); };
    Click(*page, 1229);
    // Right after the click, 1229 and 2137 are disabled while the job runs.
    EXPECT_FALSE(page->GetDlgItem(1229)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(2137)->isEnabled());
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(boxes.Texts(), QStringList({"完成"}));
    // The button is enabled again before the end box shows.
    EXPECT_TRUE(enabledAtBox);
    ExpectReceived(com2, QByteArray::fromHex("1B4000"));
    EXPECT_TRUE(page->GetDlgItem(1229)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(2137)->isEnabled());
    // 2144 stays disabled because no bitmap is chosen.
    EXPECT_FALSE(page->GetDlgItem(2144)->isEnabled());
}

TEST_F(ToolboxExchangeTimed, BytewiseSendToAPrinterThatHangsUpIsReportedAsFailed)
{
    FakePrinter& com2 = Com(2);
    // The fake hangs up at once, so a byte write fails and the send reports failure.
    com2.AddRule({.match = {}, .action = FakePrinter::Rule::Close, .reply = {}});
    MakePage();
    WriteFile("N-194052.txt", "1B4000");
    ChooseText(*page, Page::kPort, "COM2");
    Choose(*page, Page::kInterval, 49); // "50"
    BoxRecorder boxes;
    Click(*page, 1229);
    EXPECT_TRUE(Finished(*page));
    EXPECT_EQ(boxes.Texts(), QStringList({"发送失败"}));
}

// --- The page going away ---

TEST_F(ToolboxExchangeTimed, DestroyingThePageEndsAWaitingExchange)
{
    const ScaledTime realTime(1.0); // the 3000 ms wait of 2129 in real time
    FakePrinter& com3 = Com(3);
    MakePage();
    BoxRecorder boxes;
    WriteFile("vqp97.txt", "1B 40 ");
    ChooseText(*page, Page::kPort, "COM3");
    Click(*page, 2129);
    // The whole kV97Bytes block has arrived and 2129 is in its wait; the controls stay disabled
    // meanwhile.
    ASSERT_TRUE(com3.WaitForReceived(Page::kV97Bytes, 2000));
    for (int id : {2100, 2101, 2110, 2123, 2129, 2137, 1027, 2112})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page->IsJobRunning());
    QElapsedTimer timer;
    timer.start();
    // Destroying the page ends the wait.
    page.reset();
    EXPECT_LT(timer.elapsed(), 1500); // far short of the 3000 ms wait
    // The port is free again.
    auto again = platform::SerialPort::Open(com3.PtyPath());
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ToolboxExchangeTimed, DestroyingThePageEndsAStalledBytewiseSend)
{
    const ScaledTime realTime(1.0);
    FakePrinter& com2 = Com(2);
    MakePage();
    // Enough bytes that the stalled line stops taking them.
    WriteFile("N-194052.txt", QByteArray(2 * Page::kBytewiseMax, '5'));
    ChooseText(*page, Page::kPort, "COM2");
    BoxRecorder boxes;
    // The fake stops taking bytes.
    com2.SetStalled(true);
    Click(*page, 1229);
    // Waits until the job has started, which the disabled 1229 shows.
    ASSERT_TRUE(WaitUntil([&] { return !page->GetDlgItem(1229)->isEnabled(); }));
    // A short wait so that the job is blocked in a write.
    QTest::qWait(50);
    EXPECT_TRUE(page->IsJobRunning());
    QElapsedTimer timer;
    timer.start();
    page.reset();
    // Destroying the page must not hang on the blocked write.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}
