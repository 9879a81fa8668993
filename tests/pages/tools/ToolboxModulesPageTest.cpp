// The toolbox's module buttons against fake printers behind ptys presented as COM entries: the
// Bluetooth binding (toolbox port COM3) and its test record (the group's own list, COM4), the Moth
// group (serial rate, passwords, name, bitmap choice and download, UTF-8 test, stored bitmap) and
// the WiFi module link set-up.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/tools/CDialog_Special.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/pages/tools/ToolboxTestSupport.h"
#include "tests/support/FakePrinter.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace pagetest;
using testsupport::FakePrinter;
using toolboxtest::WaitUntil;

namespace {

using Page = CDialog_Special;

// The setting's key as a QString; the Moth tests store the password under it, and TearDown removes
// it so that a password set by one test does not reach the next.
const QString kMothPasswordKey = QString::fromLatin1(Page::kMothPasswordSetting);

// The flag bits a pty's termios holds, read or changed by its path.
tcflag_t CFlags(const QString& pty, tcflag_t* iflag = nullptr)
{
    // Zero-initialised so that a path that does not open yields all-zero flags, and the callers
    // then see every bit cleared.
    termios t{};
    const int fd = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::tcgetattr(fd, &t);
        ::close(fd);
    }
    // The input flags are written out only when asked for, because most callers need just the
    // control flags.
    if (iflag)
        *iflag = t.c_iflag;
    return t.c_cflag;
}
void SetFlow(const QString& pty, bool rtsCts, bool xonXoff)
{
    termios t{};
    const int fd = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // An ASSERT in a void helper returns only from the helper, so the test goes on, and the
    // failure shows up later as flow control that was never set.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    // Only CRTSCTS changes and the rest of c_cflag stays as found, so the later check can tell
    // whether the binding kept or dropped this bit.
    t.c_cflag = rtsCts ? (t.c_cflag | CRTSCTS) : (t.c_cflag & ~CRTSCTS);
    // IXON and IXOFF are set or cleared together, which matches the later check that only asks
    // whether either one is on.
    t.c_iflag = xonXoff ? (t.c_iflag | IXON | IXOFF) : (t.c_iflag & ~(IXON | IXOFF));
    EXPECT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    ::close(fd);
}

// A BMP file: `bits` per pixel, `colours` palette entries (black, white, ...), the rows bottom-up
// as given (zeros where none is given), each padded to 4 bytes with EE.
QByteArray Bmp(int width, int height, int bits = 1, int colours = 2, const std::vector<QByteArray>& rows = {},
               uint32_t compression = 0)
{
    // Rows are rounded up to whole 32-bit words. For width 9 at 1 bit, (9 + 31) / 32 * 4 = 4
    // bytes, of which rowBytes = (9 + 7) / 8 = 2 carry pixels and 2 are EE padding.
    const int stride = (width * bits + 31) / 32 * 4;
    const int rowBytes = (width * bits + 7) / 8;
    QByteArray pixels;
    for (int r = 0; r < height; ++r) {
        // Rows are taken in file order, which a BMP with positive height reads bottom-up; rows
        // beyond the given list are all zero, that is, palette entry 0.
        QByteArray row = r < static_cast<int>(rows.size()) ? rows[r] : QByteArray(rowBytes, '\0');
        // Padding with EE rather than zeros makes any padding byte that reaches a command stand
        // out in its hex.
        row.append(stride - row.size(), '\xEE');
        pixels += row;
    }
    const auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); };
    const auto le32 = [&](uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry: 62 for two colours, 54 for none as in the 24-bit case.
    const uint32_t offset = 14 + 40 + 4 * colours;
    // The size field covers headers, palette and pixels; the reserved field is zero.
    QByteArray file = "BM" + le32(offset + pixels.size()) + le32(0) + le32(offset);
    // Planes is 1, the image size is the padded pixel size, both resolution fields get the same
    // value, colours used is the palette count and important colours is 0.
    file += le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression) +
            le32(pixels.size()) + le32(2835) + le32(2835) + le32(colours) + le32(0);
    // Entry 0 is black and every later entry is white, so a four-colour palette holds only two
    // distinct colours and is refused by its count alone.
    for (int c = 0; c < colours; ++c)
        file += c == 0 ? QByteArray("\0\0\0\0", 4) : QByteArray("\xFF\xFF\xFF\0", 4);
    return file + pixels;
}

// A single static CBmpFile is reloaded on each call, so the pointer stays valid but holds only the
// latest file; each caller uses it before the next load.
CBmpFile* Loaded(const QByteArray& file)
{
    static CBmpFile bmp;
    bmp.LoadBytes(reinterpret_cast<const uint8_t*>(file.constData()), file.size());
    return &bmp;
}

// Uses `com`, `tree` and `page` from the base fixture and adds a second fake printer registered as
// COM4 for the bind test's own port list.
class ToolboxModulesTimed : public ComUsbPageTest<Page> {
protected:
    void SetUp() override
    {
        ComUsbPageTest<Page>::SetUp();
        // COM4 is registered in SetUp, before Make creates any page, so it is already present when
        // the page builds its port lists.
        ASSERT_TRUE(tree.AddDosDevice("com4", com4.OpenPty()));
    }
    void TearDown() override
    {
        // Removes the password straight from the user-scope INI settings, undoing any
        // SetSettingValue done by the Moth tests.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrix", "Kestrix").remove(kMothPasswordKey);
        ComUsbPageTest<Page>::TearDown();
    }
    void Make(const char* port = "COM3")
    {
        // Each call builds a new page in place of the previous one, so every case starts with
        // fresh edits, choices and no chosen bitmap.
        page = MakeCreatedPage<Page>();
        // The port is chosen by its text, and choosing a name with no device behind it (COM6,
        // COM7) is how the tests make opening fail.
        ChooseText(*page, Page::kPort, port);
    }
    // Clicks `id` and waits for its exchange; true when the wait cursor was up meanwhile.
    bool ClickAndWait(int id)
    {
        // The flag is sticky: it is set as soon as any poll sees the wait cursor, because the job
        // may restore the cursor before the wait ends.
        bool waitCursor = false;
        Click(*page, id);
        // Polls until the page reports no running job; a timeout fails the expectation, but the
        // cursor result is still returned.
        EXPECT_TRUE(WaitUntil([&] {
            const QCursor* cursor = QApplication::overrideCursor();
            waitCursor = waitCursor || (cursor && cursor->shape() == Qt::WaitCursor);
            return !page->IsJobRunning();
        }));
        return waitCursor;
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) { return pagetest::WriteFile(folder, name, bytes); }
    // Chooses the bitmap at `path` (null: Cancel) through 2143.
    void ChooseBitmap(const QString& path)
    {
        FileChooser chooser(path.isNull() ? QStringList() : QStringList{path});
        // The cursor result is ignored here; what counts is that the click asked the chooser
        // exactly once.
        ClickAndWait(2143);
        ASSERT_EQ(chooser.requests.size(), 1u);
    }

    // Separate from `com`, so a test can check that the bind test writes only to the port picked
    // in its own list.
    FakePrinter com4;
    // Holds the bitmap files; it and its contents go away with the fixture.
    QTemporaryDir folder;
};

// The binding's commands as the cases expect them, in order: role, bind, password, then the
// address for the master or an address clear for the slave.
const QByteArray kRoleMaster("AT+ROLE=1\r\n");
const QByteArray kBind("AT+BIND=1\r\n");
// The password step's bytes for the default password text; the third byte follows the password's
// length, 08 here and 00 for the empty password below.
const QByteArray kDefaultPassword = QByteArray::fromHex("1b1008") + "46190352";
// The default address edit text "19:2D:96:31:CF:BD" goes out with its colons dropped.
const QByteArray kDefaultAddress("AT+RADDR=192D9631CFBD\r\n");

} // namespace

// --- Bluetooth binding ---

TEST_F(ToolboxModulesTimed, BindingSendsItsFourStepsWithThePausesAndKeepsThePortsFlowControl)
{
    // Both roles run four steps that differ in their role and last commands; each case presets a
    // different flow control to show that the binding leaves it as found.
    const struct {
        const char* name;
        bool master;
        bool rtsCts, xonXoff; // the flow control the port had
        QByteArray sent;
    } cases[] = {
        {"master", true, true, false, kRoleMaster + kBind + kDefaultPassword + kDefaultAddress},
        {"slave", false, false, true, "AT+ROLE=0\r\n" + kBind + kDefaultPassword + "AT+CLEARADDR\r\n"},
    };
    // Every command is answered with OK, so all four steps succeed in both cases.
    com.ReplyToAny("OK");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        // The role is clicked before the flow control is set and the records are cleared after it,
        // so only the binding's own bytes are compared.
        Click(*page, c.master ? 2112 : 2113);
        SetFlow(com.PtyPath(), c.rtsCts, c.xonXoff);
        com.ClearRecords();
        BoxRecorder boxes;
        bool cursorBackAtBox = false;
        // Sampled when the box appears, so the wait cursor must already be gone by the time the
        // result shows.
        boxes.onBox = [&](const BoxRecorder::Box&) { cursorBackAtBox = QApplication::overrideCursor() == nullptr; };
        const SleepRecord sleeps;
        EXPECT_TRUE(ClickAndWait(1203));
        ExpectReceived(com, c.sent);
        EXPECT_EQ(boxes.Texts(), QStringList{"Setting succeed!"});
        EXPECT_TRUE(cursorBackAtBox);
        // Seven pauses in all: four 500 ms waits, one before each step's read, with three 1000 ms
        // pauses between the steps.
        EXPECT_EQ(SleepRecord::Sleeps(), QList<int64_t>({500, 1000, 500, 1000, 500, 1000, 500}));
        tcflag_t iflag = 0;
        const tcflag_t cflag = CFlags(com.PtyPath(), &iflag);
        // The binding leaves the line at 9600 baud, 8 data bits, no parity and two stop bits,
        // whatever rate the port had before.
        EXPECT_EQ(cflag & CBAUD, static_cast<tcflag_t>(B9600));
        EXPECT_EQ(cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8 | CSTOPB));
        EXPECT_EQ((cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((iflag & (IXON | IXOFF)) != 0, c.xonXoff);
    }
}

TEST_F(ToolboxModulesTimed, BindingStopsAtTheFirstStepWithoutATimelyOk)
{
    // In both cases the binding stops at the first step that lacks its OK, and no later command
    // goes out.
    const struct {
        const char* name;
        int roleDelayMs; // the module answers only the role, after this delay
        QByteArray sent;
    } cases[] = {
        {"bind unanswered", 0, kRoleMaster + kBind},
        {"role answered 600 ms late", 600, kRoleMaster},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 600 ms against the 500 ms before the read: in real time, so the margin is 100 ms.
        const auto realTime = c.roleDelayMs ? std::make_unique<ScaledTime>(1.0) : nullptr;
        // Rules are cleared for each case so that the earlier case's instant reply cannot answer.
        com.ClearRules();
        // Only AT+ROLE is answered. In the first case the bind gets no reply, so role and bind are
        // sent and the password is not.
        com.ReplyTo("AT+ROLE", "OK", c.roleDelayMs);
        Make();
        com.ClearRecords();
        BoxRecorder boxes;
        ClickAndWait(1203);
        ExpectReceived(com, c.sent);
        EXPECT_EQ(boxes.Texts(), QStringList{"Error，Setting failed!"});
    }
}

TEST_F(ToolboxModulesTimed, BindingSendsEmptyTextsAndRefusesAnAddressThatWouldBreakItsCommand)
{
    com.ReplyToAny("OK");
    Make();
    // Empty edits are sent as they are: an address command with nothing after the equals sign, and
    // a password step whose length byte is 00.
    page->SetWindowText(1027, "");
    page->SetWindowText(1029, "");
    BoxRecorder boxes;
    ClickAndWait(1203);
    ExpectReceived(com, kRoleMaster + kBind + QByteArray::fromHex("1b1000") + "AT+RADDR=\r\n");
    EXPECT_EQ(boxes.Texts(), QStringList{"Setting succeed!"});

    // Each address holds a character that could end or split its command: a quote, CR LF followed
    // by another command, or a tab.
    for (const char* address : {"19:2D\"96", "19:2D\r\nAT+ROLE=0", "19:2D\t96"}) {
        SCOPED_TRACE(address);
        com.ClearRecords();
        boxes.boxes.clear();
        page->SetWindowText(1027, address);
        const SleepRecord sleeps;
        ClickAndWait(1203);
        // The refusal comes before the port is used: nothing arrives within 500 ms and no pause is
        // taken.
        EXPECT_FALSE(com.WaitForReceived(1, 500));
        EXPECT_TRUE(SleepRecord::Sleeps().isEmpty());
        EXPECT_EQ(boxes.Texts(), QStringList{platform::LoadStringId(sid::BtParamNotPlain)});
    }
    // The slave sends no address, so its text does not matter.
    QString refusal;
    // Four commands: role, bind, password and address clear, as in the slave case above.
    EXPECT_EQ(Page::BindCommands({false, "19\"2D", "1"}, refusal).size(), 4u);
    // A password over its length byte is refused.
    EXPECT_TRUE(Page::BindCommands({true, "", QString(256, 'x')}, refusal).empty());
    EXPECT_FALSE(refusal.isEmpty());
}

TEST_F(ToolboxModulesTimed, BindingReportsAPortThatDoesNotOpenAndSendsNothingWithoutLineSettings)
{
    // A plain file registered as COM5 opens like a port but rejects terminal settings.
    QFile plain(tree.ScratchPath("com5.file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(tree.AddDosDevice("com5", plain.fileName()));
    // COM6 has no device behind it, so the binding cannot open its port.
    Make("COM6");
    BoxRecorder boxes;
    ClickAndWait(1203);
    // 2114 is the bind test's own port list; COM9 has no device either, so 1202 fails the same
    // way.
    ChooseText(*page, 2114, "COM9");
    ClickAndWait(1202);
    EXPECT_EQ(boxes.Texts(), QStringList({"Error, can't open the serial port!", "Error, can't open the serial port!"}));
    // COM5 opens but has no line settings: closed, nothing written, no message.
    boxes.boxes.clear();
    ChooseText(*page, Page::kPort, "COM5");
    const SleepRecord sleeps;
    ClickAndWait(1203);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_TRUE(SleepRecord::Sleeps().isEmpty());
    // The file stayed empty, so not even the first command was written.
    EXPECT_EQ(plain.size(), 0);
    EXPECT_FALSE(page->m_hLinePort.IsOpen());
}

TEST_F(ToolboxModulesTimed, BindTestPrintsTheStoredRecordInFourChunksOnItsOwnPort)
{
    // The record comes from the page itself; the test checks its layout first and then that
    // exactly these bytes reach COM4.
    const QByteArray record = Page::BindTestRecord();
    ASSERT_EQ(record.size(), Page::kBindRecordBytes);
    // The record's layout: 50 zero bytes and CR LF, the enlarged header, glyph rows, line feeds.
    EXPECT_EQ(record.left(52), QByteArray(50, '\0') + "\r\n");
    EXPECT_TRUE(record.mid(52).startsWith("\x1B!\x03" + QByteArray(30, '-')));
    EXPECT_TRUE(record.contains(QByteArray("\x1B*\x20\x0C\x00", 5)));
    EXPECT_EQ(record.count(QByteArray(30, '_')), 3);
    for (const char* value : {"mg/l", "0.00"})
        EXPECT_TRUE(record.contains(value)) << value;
    EXPECT_TRUE(record.endsWith("\n\n"));

    Make();
    ChooseText(*page, 2114, "COM4");
    BoxRecorder boxes;
    const SleepRecord sleeps;
    EXPECT_TRUE(ClickAndWait(1202));
    ExpectReceived(com4, record);
    // The toolbox port gets nothing, because the bind test writes only to the port chosen in 2114.
    EXPECT_TRUE(com.Received().isEmpty());
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // One 500 ms pause for each of the four chunks.
    EXPECT_EQ(SleepRecord::Sleeps(), QList<int64_t>({500, 500, 500, 500}));
}

TEST_F(ToolboxModulesTimed, BindTestStopsAfterAWriteToAPrinterThatHungUp)
{
    const ScaledTime slower(0.5); // the hang-up comes well inside the 500 ms before the next chunk
    // The fake closes once it holds one chunk, so the first chunk arrives whole and the next write
    // fails.
    com4.AddRule({.match = {}, .action = FakePrinter::Rule::Close, .reply = {}, .minBytes = Page::kBindChunkBytes});
    Make();
    ChooseText(*page, 2114, "COM4");
    BoxRecorder boxes;
    const SleepRecord sleeps;
    ClickAndWait(1202);
    // Only the first chunk's bytes reach the printer.
    EXPECT_EQ(com4.Received(), Page::BindTestRecord().left(Page::kBindChunkBytes));
    // The second chunk failed: no third pause, no third chunk.
    EXPECT_EQ(SleepRecord::Sleeps(), QList<int64_t>({500, 500}));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// --- Moth group: serial rate, password, name ---

TEST_F(ToolboxModulesTimed, MothBaudJudgesTheSecondReadOverTheWholeReplyBuffer)
{
    const ScaledTime slower(0.2); // the module port's 550 ms read window outlasts a late reply
    // The replies are 2, 22 and 21 bytes long. A lone OK counts as a failure, while OK after or
    // among the first 20 bytes counts as success once more bytes follow.
    const struct {
        const char* name;
        QByteArray reply;
        const char* text;
    } cases[] = {
        {"one reply, read first", "OK", "设置波特率失败!\r\n"},
        {"OK in the second read", QByteArray(20, 'x') + "OK", "设置115200波特率成功!\r\n"},
        {"OK left over from the first", QByteArray(10, 'x') + "OK" + QByteArray(8, 'x') + "z",
         "设置115200波特率成功!\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRules();
        // Only the rate command is answered, and its reply comes in one piece.
        com.ReplyTo("\x1B\x23\xFF", c.reply);
        Make();
        com.ClearRecords();
        BoxRecorder boxes;
        ClickAndWait(2141);
        ExpectReceived(com, "\x1B\x23\xFF");
        EXPECT_EQ(boxes.Texts(), QStringList{c.text});
    }
}

TEST_F(ToolboxModulesTimed, MothPasswordAndNameAreSentAndJudgedByTheirReply)
{
    // Passwords: 17 letters are cut to 16 and followed by a zero byte, and an empty password is
    // just the zero. Names: a length byte and then the GBK text, 0A for the 10-character ASCII
    // name and 06 for three Chinese characters.
    const struct {
        int button;
        int edit;
        QString text;
        QByteArray sent;
        const char* done;
        const char* failed;
    } cases[] = {
        {2153, 2150, "ABCDEFGHIJKLMNOPQ", "\x1B\xFB" "ABCDEFGHIJKLMNOP" + QByteArray(1, '\0'), "设置打印机密码成功!\r\n",
         "设置打印机密码失败!\r\n"},
        {2153, 2150, "", QByteArray("\x1B\xFB\x00", 3), "设置打印机密码成功!\r\n", "设置打印机密码失败!\r\n"},
        {2142, 1040, "POSA1IV SB", "\x1B\x13\x0A" "POSA1IV SB", "设置蓝牙名称成功!\r\n", "设置蓝牙名称失败!\r\n"},
        {2142, 1040, "打印机", QByteArray("\x1B\x13\x06\xB4\xF2\xD3\xA1\xBB\xFA"), "设置蓝牙名称成功!\r\n",
         "设置蓝牙名称失败!\r\n"},
    };
    // Each command runs once against a module that answers with OK between other bytes, and once
    // against a silent one.
    for (const bool answered : {true, false}) {
        com.ClearRules();
        if (answered)
            com.ReplyToAny("xOKx");
        Make();
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.button).arg(c.text).arg(answered).toStdString());
            // Each case overwrites the edit before its click, on the page made for this pass.
            page->SetWindowText(c.edit, c.text);
            com.ClearRecords();
            BoxRecorder boxes;
            const SleepRecord sleeps;
            ClickAndWait(c.button);
            ExpectReceived(com, c.sent);
            EXPECT_EQ(boxes.Texts(), QStringList{answered ? c.done : c.failed});
            // Only a failure pauses (comparing empty lists is left to isEmpty: Qt passes memcmp a null).
            if (answered)
                EXPECT_TRUE(SleepRecord::Sleeps().isEmpty());
            else
                EXPECT_EQ(SleepRecord::Sleeps(), QList<int64_t>{300});
        }
    }
}

TEST_F(ToolboxModulesTimed, MothNameOverItsLengthByteIsRefusedBeforeOpening)
{
    Make();
    page->SetWindowText(1040, QString(128, QChar(0x6253))); // 256 GBK bytes
    BoxRecorder boxes;
    ClickAndWait(2142);
    // The expected text is SettingBatch's own failure text for the same name, so the page and the
    // batch use the same wording.
    SettingBatch expected;
    expected.AddSettingBtName(QString(128, QChar(0x6253)), 0, 0);
    EXPECT_EQ(boxes.Texts(), QStringList{expected.failureText()});
    // The name is refused before the port opens, so nothing arrives.
    EXPECT_FALSE(com.WaitForReceived(1, 500));
}

// --- Moth group: bitmap ---

TEST_F(ToolboxModulesTimed, MothBitmapChoiceChecksInOrderAndKeepsTheLastAcceptedFile)
{
    // Each accepted file sets the shown path and each refused one must leave it unchanged. "385
    // wide and too big" shows that width is checked before size. 256 px at 1 bit is 32 bytes a
    // row: 896 rows make 28,672 bytes and 897 rows make 28,704.
    const struct {
        const char* name;
        QByteArray file;
        const char* message; // null: accepted
    } cases[] = {
        {"384 wide", Bmp(384, 8), nullptr},
        {"385 wide", Bmp(385, 8), "The Width Of File Is Within 384 Pix!\r\n"},
        {"28,672 row bytes", Bmp(256, 896), nullptr},
        {"28,704 row bytes", Bmp(256, 897), "The Size Of File Is Within 28K!\r\n"},
        {"385 wide and too big", Bmp(385, 600), "The Width Of File Is Within 384 Pix!\r\n"},
        {"8 bits, two colours", Bmp(16, 4, 8, 2), "The File Is Not Unicolor Bitmap File!\r\n"},
        {"24 bits", Bmp(16, 4, 24, 0), "The File Is Not Unicolor Bitmap File!\r\n"},
        {"compressed", Bmp(16, 4, 1, 2, {}, 1), "The File Is Not Unicolor Bitmap File!\r\n"},
        {"four colours", Bmp(16, 4, 1, 4), "The File Is Not Unicolor Bitmap File!\r\n"},
        {"no bitmap", "BM not really", "The File Is Not Unicolor Bitmap File!\r\n"},
    };
    Make();
    QString shown;
    // The same page is used throughout, so `shown` follows the last accepted path across the
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QString::fromUtf8(c.name) + ".bmp", c.file);
        BoxRecorder boxes;
        FileChooser chooser({path});
        ClickAndWait(2143);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].filter, "bmp(*.BMP)");
        EXPECT_EQ(chooser.requests[0].defaultSuffix, "bmp");
        // Each request carries the BMP filter, the bmp suffix and ".bmp" as its directory.
        EXPECT_EQ(chooser.requests[0].directory, ".bmp");
        if (!c.message)
            shown = path;
        EXPECT_EQ(boxes.Texts(), c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(page->EditCtrl(2149)->text(), shown);
        // The download button is enabled after any choice, accepted or not.
        EXPECT_TRUE(page->GetDlgItem(2144)->isEnabled());
    }
    EXPECT_EQ(page->m_strMothBitmapPath, shown);
}

TEST(ToolboxModuleCommands, MothBitmapRowsGoTopDownInvertedWithThePaddingBitsCleared)
{
    // Rows are reversed and inverted. In the 9 px case the top row F0 7F becomes 0F 80, and the
    // bottom row 00 00 becomes FF FF, masked to FF 80 so that only the ninth pixel's bit of the
    // second byte is kept. Before the rows come 02 00 for the bytes per row and 02 00 for the row
    // count.
    const struct {
        const char* name;
        QByteArray file;
        const char* command;
    } cases[] = {
        {"8 px: one byte a row, no mask", Bmp(8, 2, 1, 2, {QByteArray(1, '\0'), "\x5A"}), "1bfe0001000200a5ff"},
        {"9 px: two bytes, mask 80", Bmp(9, 2, 1, 2, {QByteArray("\x00\x00", 2), "\xF0\x7F"}),
         "1bfe00020002000f80ff80"},
        {"15 px: mask FE", Bmp(15, 1, 1, 2, {QByteArray("\x00\x00", 2)}), "1bfe0002000100fffe"},
        {"300 rows: hL 2C, hH 01", Bmp(8, 300), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray command = Page::MothBitmapCommand(*Loaded(c.file));
        if (c.command) {
            EXPECT_EQ(command.toHex(), c.command);
        } else {
            // 300 = 0x012C, written low byte first as 2C 01 after the row width 01 00.
            EXPECT_EQ(command.left(7).toHex(), "1bfe0001002c01");
            // Each all-zero row inverts to FF.
            EXPECT_EQ(command.mid(7), QByteArray(300, '\xFF'));
        }
    }
}

TEST_F(ToolboxModulesTimed, MothDownloadWritesTheBitmapAndEndsWhenAnOComes)
{
    // A 12 px, three-row bitmap; the bytes it produces are compared with a stored fixture.
    const QString path =
        WriteFile("logo.bmp", Bmp(12, 3, 1, 2, {QByteArray("\x0F\xFF", 2), "\x81\x3C", "\xAA\x55"}));
    const struct {
        const char* name;
        int answerMs; // after the write; -1: silence
        const char* text;
        int looks; // 0: as many as it takes
    } cases[] = {
        {"answered at once", 0, "位图下载成功!\r\n", 1},
        {"answered after 7 s", 7000, "位图下载成功!\r\n", 0},
        {"silent", -1, "位图下载失败!\r\n", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRules();
        // The reply comes answerMs after the bitmap command, and in "xO" the O follows another
        // byte, so the O must be searched for rather than expected first.
        if (c.answerMs >= 0)
            com.ReplyTo("\x1B\xFE", "xO", c.answerMs);
        Make();
        ChooseBitmap(path);
        com.ClearRecords();
        BoxRecorder boxes;
        const SleepRecord sleeps;
        EXPECT_TRUE(ClickAndWait(2144));
        ExpectReceived(com, ReadFixture("toolbox_moth_bitmap_download.hex"));
        EXPECT_EQ(boxes.Texts(), QStringList{c.text});
        const QList<int64_t> slept = SleepRecord::Sleeps();
        ASSERT_FALSE(slept.isEmpty());
        // The first pause is 5000 ms, before any look.
        EXPECT_EQ(slept.first(), 5000);
        // The answer is looked for every 100 ms after the first 5 s.
        EXPECT_EQ(slept.count(100), slept.size() - 1);
        // A silent module gets 200 looks of 100 ms after the first 5000 ms, 25 s in all. For the 7
        // s answer the count is left open, since it depends on timing.
        if (c.looks) {
            EXPECT_EQ(slept.size() - 1, c.looks);
        }
    }
}

TEST_F(ToolboxModulesTimed, MothDownloadSendsTheLastAcceptedBitmapAndNothingWithoutOne)
{
    com.ReplyTo("\x1B\xFE", "O");
    Make();
    // Cancel before any choice: the button is enabled, but there is nothing to download.
    ChooseBitmap(QString());
    EXPECT_TRUE(page->GetDlgItem(2144)->isEnabled());
    BoxRecorder boxes;
    const SleepRecord sleeps;
    // The failure comes before the port is used: nothing is sent and no pause is taken.
    ClickAndWait(2144);
    EXPECT_EQ(boxes.Texts(), QStringList{"位图下载失败!\r\n"});
    EXPECT_FALSE(com.WaitForReceived(1, 500));
    EXPECT_TRUE(SleepRecord::Sleeps().isEmpty());

    boxes.boxes.clear();
    ChooseBitmap(WriteFile("first.bmp", Bmp(8, 2, 1, 2, {QByteArray(1, '\0'), "\x5A"})));
    // The second file is refused for its width, so the first stays chosen and is the one sent.
    ChooseBitmap(WriteFile("second.bmp", Bmp(385, 2)));
    ClickAndWait(2144);
    // The command for the 8 px, two-row bitmap as in the command test, followed by 1b 15.
    ExpectReceived(com, QByteArray::fromHex("1bfe0001000200a5ff1b15"));
    EXPECT_EQ(boxes.Texts(), QStringList({"The Width Of File Is Within 384 Pix!\r\n", "位图下载成功!\r\n"}));
}

// --- Moth group: tests with the printer password of the settings ---

TEST_F(ToolboxModulesTimed, MothTestsSendThePasswordOfTheSettings)
{
    // Stored where the page reads it; TearDown removes it again.
    platform::SetSettingValue(kMothPasswordKey, "12345678");
    com.ReplyToAny(QByteArray(40, 'r'), 0, 14);
    Make();
    BoxRecorder boxes;
    ClickAndWait(2152);
    // The stored password goes out as its ASCII digits and a zero byte, followed by a second
    // command; 2152 shows no box.
    ExpectReceived(com, QByteArray::fromHex("1bfb313233343536373800") + QByteArray::fromHex("1c5000"));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    com.ClearRules();
    com.ClearRecords();
    const SleepRecord sleeps;
    // 2151 sends the UTF-8 fixture with three 200 ms pauses and then reports the end.
    ClickAndWait(2151);
    ExpectReceived(com, ReadFixture("toolbox_moth_utf8_test.hex"));
    EXPECT_EQ(boxes.Texts(), QStringList{"发送结束"});
    EXPECT_EQ(SleepRecord::Sleeps(), QList<int64_t>({200, 200, 200}));
}

TEST_F(ToolboxModulesTimed, MothTestsOpenNothingWithoutAnEightDigitPassword)
{
    // Each value breaks the eight-digit rule: empty, seven digits, nine digits, or a letter among
    // eight.
    for (const char* password : {"", "1234567", "123456789", "1234567a"}) {
        SCOPED_TRACE(password);
        platform::SetSettingValue(kMothPasswordKey, password);
        Make();
        for (int button : {2151, 2152}) {
            BoxRecorder boxes;
            ClickAndWait(button);
            ASSERT_EQ(boxes.Texts().size(), 1);
            // The box names the setting key.
            EXPECT_TRUE(boxes.Texts()[0].contains(kMothPasswordKey)) << boxes.Texts()[0].toStdString();
        }
        // Checked once after both buttons: neither wrote anything.
        EXPECT_FALSE(com.WaitForReceived(1, 200));
    }
}

TEST_F(ToolboxModulesTimed, MothUtf8TestToAPrinterThatHungUpReportsTheFailure)
{
    const ScaledTime realTime(1.0); // the hang-up comes well inside the first 200 ms pause
    platform::SetSettingValue(kMothPasswordKey, "12345678");
    // The fake hangs up on the first bytes, so the UTF-8 test reports failure instead of the end.
    com.AddRule({.match = {}, .action = FakePrinter::Rule::Close, .reply = {}});
    Make();
    BoxRecorder boxes;
    ClickAndWait(2151);
    EXPECT_EQ(boxes.Texts(), QStringList{"发送失败"});
}

// --- Ports that do not open ---

TEST_F(ToolboxModulesTimed, ModuleButtonsReportAPortThatDoesNotOpen)
{
    // A password and an accepted bitmap are set first, so that every button gets as far as opening
    // its port.
    platform::SetSettingValue(kMothPasswordKey, "12345678");
    Make();
    ChooseBitmap(WriteFile("logo.bmp", Bmp(8, 2)));
    ChooseText(*page, Page::kPort, "COM7");
    // The buttons report differently: some show both the English and the Chinese open failure, the
    // download only the English one, and the tests and WiFi link only the Chinese one.
    const struct {
        int button;
        QStringList texts;
    } cases[] = {
        {2141, {"Open port failed!", "端口打开失败"}},
        {2153, {"Open port failed!", "端口打开失败"}},
        {2142, {"Open port failed!", "端口打开失败"}},
        {2144, {"Open port failed!"}},
        {2151, {"端口打开失败"}},
        {2152, {"端口打开失败"}},
        {1265, {"端口打开失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        BoxRecorder boxes;
        ClickAndWait(c.button);
        EXPECT_EQ(boxes.Texts(), c.texts);
    }
}

// --- WiFi module link ---

TEST_F(ToolboxModulesTimed, WifiLinkRunsItsSixStepsWithThePauses)
{
    // Replies are matched per command: +++ is answered with "a", and the page's "a" with "a+ok".
    com.ReplyTo("+++", "a");
    com.ReplyTo("a", "a+ok");
    com.ReplyTo("AT+FEPHY=on\r\n", "+ok=on\r\n\r\n1234567");    // 17 bytes
    com.ReplyTo("AT+FVER=z\r\n", "+ok=V1.0.08\r\n\r\n");          // 15 bytes
    com.ReplyTo("AT+FAPSTA=on\r\n", "+ok=on\r\n\r\n12345678"); // 18 bytes
    Make();
    BoxRecorder boxes;
    const SleepRecord sleeps;
    ClickAndWait(1265);
    // Five writes: +++, a, and three AT commands.
    ExpectReceived(com, "+++aAT+FEPHY=on\r\nAT+FVER=z\r\nAT+FAPSTA=on\r\n");
    EXPECT_EQ(boxes.Texts(), QStringList{"设置成功!"});
    // Four 3500 ms pauses.
    EXPECT_EQ(SleepRecord::Sleeps(), QList<int64_t>({3500, 3500, 3500, 3500}));
    // The tool port is closed again once the link is set.
    EXPECT_FALSE(page->m_hToolPort.IsOpen());
}

TEST_F(ToolboxModulesTimed, WifiLinkFailsAtTheFirstStepWhoseOwnReplyFallsShort)
{
    // Each case fails at a different step and sends nothing after it. 16 bytes after the PHY
    // command fall short of the 17 that pass above. In the third case the reply to "a" ends in
    // +ok, but the PHY step still fails, because its own 17 bytes hold none.
    const struct {
        const char* name;
        std::vector<std::pair<QByteArray, QByteArray>> replies;
        QByteArray sent;
    } cases[] = {
        {"already in command mode", {{"+++", "b"}}, "+++"},
        {"16 bytes after the PHY command",
         {{"+++", "a"}, {"a", "a+ok"}, {"AT+FEPHY=on\r\n", "+ok=on\r\n\r\n123456"}},
         "+++aAT+FEPHY=on\r\n"},
        {"17 bytes without +ok after a 20-byte reply ending in it",
         {{"+++", "a"}, {"a", "a" + QByteArray(16, 'x') + "+ok"}, {"AT+FEPHY=on\r\n", QByteArray(17, 'y')}},
         "+++aAT+FEPHY=on\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRules();
        for (const auto& [match, reply] : c.replies)
            com.ReplyTo(match, reply);
        Make();
        com.ClearRecords();
        BoxRecorder boxes;
        ClickAndWait(1265);
        ExpectReceived(com, c.sent);
        EXPECT_EQ(boxes.Texts(), QStringList{"设置失败!"});
    }
}

// --- The page going away ---

TEST_F(ToolboxModulesTimed, DestroyingThePageDuringADownloadEndsItAndGivesTheCursorBack)
{
    const ScaledTime realTime(1.0); // the 5000 ms before the first look, in real time
    Make();
    ChooseBitmap(WriteFile("logo.bmp", Bmp(8, 2)));
    BoxRecorder boxes;
    // The click does not wait, so the job is still running when the page is destroyed.
    Click(*page, 2144);
    // The job shows the wait cursor through the GUI thread before it writes.
    ASSERT_TRUE(WaitUntil([&] { return com.Received().size() >= 9; }));
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    QElapsedTimer timer;
    timer.start();
    // Destroying the page has to end the job's wait rather than sit through it.
    page.reset();
    EXPECT_LT(timer.elapsed(), 1500); // far short of the 5000 ms wait
    // Waited for rather than checked at once, since the cursor comes back after the page is gone.
    EXPECT_TRUE(WaitUntil([] { return QApplication::overrideCursor() == nullptr; }));
    // No result box appears after the page is destroyed.
    EXPECT_TRUE(boxes.Texts().isEmpty());
}
