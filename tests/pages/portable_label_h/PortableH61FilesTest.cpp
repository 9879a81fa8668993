// The H61 page's printer file store: the answers it reads (a table), and against fake printers
// behind ptys and a TCP listener on loopback the setting-mode requests (download, format, query,
// delete, capacity, ignore auto.spl), the TSPL file requests of the bitmap panel (FILES, MOVE,
// KILL, DOWNLOAD, the stored-bitmap print) and the names either kind refuses.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/LabelFiles.h"
#include "pages/portable_label_h/CDialog_PortableH61.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/FakePrinter.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace pagetest;
using testsupport::FakePrinter;

namespace {

using H61 = CDialog_PortableH61;
using Op = H61::PrinterOp;

// Every setting-mode transcript below begins with these two bytes and ends with kExit, and the TCP
// test makes a printer hang up as soon as it sees them.
const QByteArray kEnter = QByteArray::fromHex("1B09");
const QByteArray kExit = QByteArray::fromHex("1B15");

// Test class for the file-store tests: on top of the timed H page, it writes input files into a
// temporary directory and reads them back. It also records the message boxes one click raises,
// together with the port's state at each box.
class PortableH61FilesTimed : public HPageTimed<H61> {
protected:
    QString WriteFile(const QString& name, const QByteArray& bytes) { return pagetest::WriteFile(files, name, bytes); }
    // A small two-colour bitmap the panel accepts; its path.
    QString WriteBmp(const QString& name)
    {
        // The pixel function makes the bytes differ by row and by column, so a shifted or swapped
        // byte changes the transcript; for example, r = 2 and i = 3 give 13.
        testbmp::Shape shape;
        shape.width = 64;
        shape.height = 8;
        shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 5 + i); };
        const QString path = files.filePath(name);
        // The path goes through QFile::encodeName so the bitmap writer, which takes a std::string,
        // gets the local 8-bit file name.
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        return path;
    }
    QByteArray FileBytes(const QString& path)
    {
        // This is EXPECT rather than ASSERT: an unopenable file is reported and the helper returns
        // an empty array, so the caller's comparison fails as well instead of the test stopping
        // here.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The whole click, its boxes recorded with whether the port was open while each was up.
    struct Outcome {
        QStringList texts;
        std::vector<bool> portOpen;
    };
    // The recorder lives only for this call, so boxes raised after the click returns are not
    // counted. Each box samples the port type as it appears, and PORT_NONE counts as closed. This
    // is how the tests tell a refusal before opening from a failure with the port open.
    Outcome ClickAndRecord(int button)
    {
        BoxRecorder boxes;
        Outcome out;
        boxes.onBox = [&](const BoxRecorder::Box&) {
            out.portOpen.push_back(page->m_port.m_portType.load() != PORT_NONE);
        };
        Click(*page, button);
        out.texts = boxes.Texts();
        return out;
    }
    QString Edit(int id) const { return page->EditCtrl(id)->text(); }

    QTemporaryDir files;
};

// Converts a UTF-8 literal to the GBK bytes the printer gets; if the conversion fails the result
// is empty, and the expected transcript then lacks the name.
QByteArray Gbk(const char* text)
{
    return platform::ToGbk(QString::fromUtf8(text)).value_or(QByteArray());
}

} // namespace

// --- The answers ---

TEST(PortableH61FileReply, AnswersFillTheirEditsAndAnythingElseChangesNothing)
{
    using Edits = std::vector<std::pair<int, QString>>;
    // Each row feeds InterpretFileReply an op and an answer, and lists the edits it should fill. A
    // capacity answer is two big-endian four-byte counts, total then free: 0x00100000 is 1048576,
    // shown " 1.00MB", and 0x400 is 1024, shown " 1.00KB". Only exactly eight bytes are read, and
    // counts below 1024 stay in bytes. 0x000FFFFF (1048575) rounds to "1024.00KB" without changing
    // unit. Query and delete answers are judged by their first byte, and an answer to another op
    // fills nothing.
    const struct {
        const char* what;
        Op op;
        QByteArray bytes;
        Edits edits;
    } cases[] = {
        {"1 MB total, 1 KB free", Op::QueryCapacity, QByteArray::fromHex("0010000000000400"),
         {{1038, " 1.00MB"}, {1039, " 1.00KB"}}},
        {"1023 bytes, nothing free", Op::QueryCapacity, QByteArray::fromHex("000003FF00000000"),
         {{1038, "1023B"}, {1039, "0B"}}},
        {"fractions, two decimals", Op::QueryCapacity, QByteArray::fromHex("0180000000000600"),
         {{1038, "24.00MB"}, {1039, " 1.50KB"}}},
        {"largest count", Op::QueryCapacity, QByteArray::fromHex("FFFFFFFF000FFFFF"),
         {{1038, "4096.00MB"}, {1039, "1024.00KB"}}},
        {"7 bytes", Op::QueryCapacity, QByteArray::fromHex("00100000000004"), {}},
        {"9 bytes", Op::QueryCapacity, QByteArray::fromHex("001000000000040000"), {}},
        {"query O", Op::QueryFile, "O", {{1060, "文件存在"}}},
        {"query E", Op::QueryFile, "E", {{1060, "文件不存在"}}},
        {"query X", Op::QueryFile, "X", {}},
        {"query OK: its first byte", Op::QueryFile, "OK", {{1060, "文件存在"}}},
        {"delete O", Op::DeleteFile, "O", {{1060, "删除成功"}}},
        {"delete E", Op::DeleteFile, "E", {{1060, "删除失败"}}},
        {"delete answer to a capacity query", Op::QueryCapacity, "E", {}},
        {"8 bytes to a query", Op::QueryFile, QByteArray::fromHex("0010000000000400"), {}},
        {"answer to a Set", Op::SetSettings, "O", {}},
        {"nothing", Op::QueryFile, "", {}},
    };
    for (const auto& c : cases) {
        Edits got;
        // Pairs are collected in order, so one comparison checks the ids, the texts and that
        // nothing extra was filled.
        for (const H61::EditText& e : H61::InterpretFileReply(c.op, c.bytes))
            got.emplace_back(e.id, e.text);
        EXPECT_EQ(got, c.edits) << c.what;
    }
}

// --- The file group ---

TEST_F(PortableH61FilesTimed, BrowseShowsTheFileNameAndTheDownloadChecksItsLength)
{
    Make(kHCom);
    // The name edit starts disabled, so its text comes from the browse or from SetWindowText
    // below.
    EXPECT_FALSE(page->EditCtrl(1035)->isEnabled());
    const QString path = WriteFile("LOGO.BMP", QByteArray(10, 'x'));
    {
        // The chooser answers the file dialog with this path and records the request; the scope
        // removes it before the downloads below.
        FileChooser chooser({path});
        Click(*page, 1265);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].filter, "BMP File(*.bmp);; All Files (*.*)  (*)");
        EXPECT_EQ(chooser.requests[0].defaultSuffix, "bmp");
    }
    EXPECT_EQ(Edit(1035), "LOGO.BMP");
    EXPECT_EQ(page->m_strStorePath, path);

    // 0 and 13 bytes: the plain box, nothing opened.
    for (const QString& name : {QString(), QString("ABCDEFGH.BMPX")}) {
        page->SetWindowText(1035, name);
        const Outcome out = ClickAndRecord(1327);
        EXPECT_EQ(out.texts, QStringList({"文件名长度不合法"})) << name.toStdString();
        EXPECT_EQ(out.portOpen, std::vector<bool>({false}));
        ExpectIdle(*page);
    }
    // Nothing reaching the fake COM printer within 200 ms is taken to mean nothing was sent.
    EXPECT_FALSE(com.WaitForReceived(1, 200));

    // The kept path gone: string 272, nothing opened.
    page->SetWindowText(1035, "LOGO.BMP");
    // m_strStorePath still names the deleted file, so the name passes its check and the download
    // fails on the file itself.
    QFile::remove(path);
    const Outcome out = ClickAndRecord(1327);
    EXPECT_EQ(out.texts, QStringList({"文件下载失败"}));
    EXPECT_EQ(out.portOpen, std::vector<bool>({false}));
    EXPECT_FALSE(com.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableH61FilesTimed, SettingModeRequestsReachThePrinterAsTheGoldenTranscripts)
{
    // The length field follows the name big-endian: 1000 is 0x3E8, sent as 000003E8 just before
    // the data.
    const QByteArray logo = QByteArray(1000, '\x5A');
    const QString logoPath = WriteFile("LOGO.BMP", logo);
    // An empty sent means no byte may reach the printer. The transcripts carry the name's byte
    // length just before the name: 5 for "A.BMP", 8 for "LOGO.BMP", and 6 for 图.BMP, whose GBK
    // form takes two bytes for 图 and four for ".BMP".
    const struct {
        const char* what;
        std::function<void(H61&)> setup;
        int button;
        QByteArray sent;
        QStringList boxes;
        Op op;
    } cases[] = {
        {"download LOGO.BMP to RAM",
         [&](H61& p) {
             FileChooser chooser({logoPath});
             Click(p, 1265);
             ChooseText(p, 1006, "RAM");
         },
         1327, kEnter + QByteArray::fromHex("1B850108") + "LOGO.BMP" + QByteArray::fromHex("000003E8") + logo + kExit,
         {"文件下载完成"}, Op::DownloadFile},
        {"quick format of RAM", [](H61& p) { ChooseText(p, 1007, "RAM"); }, 2119,
         QByteArray::fromHex("1B09 1B860101 1B15"), {}, Op::FormatStore},
        {"standard format of FLASH", [](H61& p) { ChooseText(p, 1009, "标准格式化"); }, 2119,
         QByteArray::fromHex("1B09 1B860000 1B15"), {}, Op::FormatStore},
        {"ignore auto.spl", [](H61&) {}, 2129, QByteArray::fromHex("1B09 1B870008 6175746F2E73706C 1B15"), {},
         Op::IgnoreAutoSpl},
        {"query A.BMP in FLASH", [](H61& p) { Type(p, 1042, "A.BMP"); }, 2126,
         kEnter + QByteArray::fromHex("1B880005") + "A.BMP" + kExit, {}, Op::QueryFile},
        {"delete 图.BMP in RAM",
         [](H61& p) {
             Type(p, 1042, QStringLiteral("图.BMP"));
             ChooseText(p, 1041, "RAM");
         },
         2127, kEnter + QByteArray::fromHex("1B870106") + Gbk("图.BMP") + kExit, {}, Op::DeleteFile},
        {"capacity of FLASH", [](H61&) {}, 2125, QByteArray::fromHex("1B09 1B8900 1B15"), {}, Op::QueryCapacity},
        {"query without a name", [](H61&) {}, 2126, {}, {"要查询的文件名为空"}, Op::QueryFile},
        {"delete without a name", [](H61&) {}, 2127, {}, {}, Op::DeleteFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Make rebuilds the page so choices made by one case do not carry into the next, and
        // ClearRecords drops the previous case's bytes.
        Make(kHCom);
        com.ClearRecords();
        c.setup(*page);
        const Outcome out = ClickAndRecord(c.button);
        if (c.sent.isEmpty())
            EXPECT_FALSE(com.WaitForReceived(1, 200));
        else
            ExpectReceived(com, c.sent);
        EXPECT_EQ(out.texts, c.boxes);
        // The op is recorded even when nothing goes out, as in both nameless cases; only the query
        // raises a box for a missing name.
        EXPECT_EQ(page->m_printerOp, c.op);
        ExpectIdle(*page);
    }
}

TEST_F(PortableH61FilesTimed, AnswersReachTheirEditsOverComAndSilenceKeepsThem)
{
    Make(kHCom);
    // The capacity fills its edits while the wait box is still up.
    com.ReplyTo(QByteArray::fromHex("1B8900"), QByteArray::fromHex("0010000000000400"));
    bool filledUnderWaitBox = false;
    QTimer watch;
    // The timer can only fire if the click keeps the event loop turning while it waits. The flag
    // is set only if the edits hold the answer while m_pWaitDlg still exists, so filling them
    // after the wait box closed fails the test.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (page->m_pWaitDlg && Edit(1038) == " 1.00MB" && Edit(1039) == " 1.00KB")
            filledUnderWaitBox = true;
    });
    watch.start(2);
    EXPECT_TRUE(ClickAndRecord(2125).texts.isEmpty());
    watch.stop();
    EXPECT_TRUE(filledUnderWaitBox);
    EXPECT_EQ(Edit(1038), " 1.00MB");
    ExpectIdle(*page);

    // The query: "O", then a silent printer empties the answer, then "ERROR" fails it.
    com.ClearRules();
    com.ReplyTo(QByteArray::fromHex("1B88"), "O");
    Type(*page, 1042, "A.BMP");
    EXPECT_TRUE(ClickAndRecord(2126).texts.isEmpty());
    EXPECT_EQ(Edit(1060), "文件存在");
    // With no reply rule the printer stays silent, and a silent query empties the previous answer
    // instead of keeping it.
    com.ClearRules();
    EXPECT_TRUE(ClickAndRecord(2126).texts.isEmpty());
    EXPECT_EQ(Edit(1060), "");
    // A printer that rejects everything: the last write's outcome, string 104.
    com.ReplyToAny("ERROR");
    EXPECT_EQ(ClickAndRecord(2126).texts, QStringList({platform::LoadStringId(sid::SetFailed)}));
    ExpectIdle(*page);

    // The delete keeps the old answer while the printer says nothing, and shows its own.
    com.ClearRules();
    // An earlier answer is put back so the silent delete can be seen to leave it alone, unlike the
    // silent query above.
    page->SetWindowText(1060, "文件存在");
    EXPECT_TRUE(ClickAndRecord(2127).texts.isEmpty());
    EXPECT_EQ(Edit(1060), "文件存在");
    com.ReplyTo(QByteArray::fromHex("1B87"), "E");
    ClickAndRecord(2127);
    EXPECT_EQ(Edit(1060), "删除失败");
    ExpectIdle(*page);
}

TEST_F(PortableH61FilesTimed, OverTcpTheRequestsGoOutAndTheEditsNeverChange)
{
    FakePrinter net;
    // ListenTcp returns the port it bound, so a busy 9100 fails here rather than in the clicks.
    ASSERT_EQ(net.ListenTcp("127.0.61.2", 9100), 9100);
    Make(kHNet);
    page->IpCtrl(1217)->SetText("127.0.61.2");
    // Both reply rules are set, so the printer does answer; the edits staying empty shows that
    // answers over TCP are not written into them.
    net.ReplyTo(QByteArray::fromHex("1B8900"), QByteArray::fromHex("0010000000000400"));
    net.ReplyTo(QByteArray::fromHex("1B88"), "O");
    ClickAndRecord(2125);
    ExpectReceived(net, QByteArray::fromHex("1B09 1B8900 1B15"));
    Type(*page, 1042, "A.BMP");
    // Records are cleared between the two clicks so the second transcript is the query alone.
    net.ClearRecords();
    ClickAndRecord(2126);
    ExpectReceived(net, kEnter + QByteArray::fromHex("1B880005") + "A.BMP" + kExit);
    EXPECT_EQ(Edit(1038), "");
    EXPECT_EQ(Edit(1039), "");
    EXPECT_EQ(Edit(1060), "");
    ExpectIdle(*page);

    // A printer that hangs up after 1B 09: the query ends with its last write's failure.
    net.ClearRules();
    // The printer closes the connection once it sees kEnter, so every later write of the query
    // fails.
    FakePrinter::Rule hangUp;
    hangUp.match = kEnter;
    hangUp.action = FakePrinter::Rule::Close;
    net.AddRule(hangUp);
    EXPECT_EQ(ClickAndRecord(2126).texts, QStringList({platform::LoadStringId(sid::ExitSetupFailed)}));
    ExpectIdle(*page);
}

// --- The TSPL file requests ---

TEST_F(PortableH61FilesTimed, TsplFileRequestsAsTheGoldenTranscripts)
{
    // One page serves all cases, so state carries over. The first case types A.BMP and toggles
    // 1290 to get the F prefix; the second toggles it back and deletes the same name without it.
    Make(kHUsb);
    // The print's PUTBMP part is 26 bytes: 25 characters ending in CR LF, then a zero byte that
    // goes out with it.
    const struct {
        const char* what;
        std::function<void(H61&)> setup;
        int button;
        QByteArray sent;
        QStringList boxes;
    } cases[] = {
        {"delete from FLASH",
         [](H61& p) {
             Type(p, 2150, "A.BMP");
             Click(p, 1290);
         },
         2116, "KILL F,\"A.BMP\"\r\n", {}},
        {"delete from RAM", [](H61& p) { Click(p, 1290); }, 2116, "KILL \"A.BMP\"\r\n", {}},
        {"print LOGO.BMP", [](H61& p) { Type(p, 2149, "LOGO.BMP"); }, 1033,
         "CLS\r\n" + QByteArray("PUTBMP 0,200,\"LOGO.BMP\"\r\n\0", 26) + "PRINT 1,1\r\n", {}},
        {"move", [](H61&) {}, 1204, QByteArray::fromHex("4D4F56450D0A"), {"移动完成"}},
        {"list", [](H61&) {}, 2123, QByteArray::fromHex("46494C45530D0A"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        usb.ClearRecords();
        c.setup(*page);
        const Outcome out = ClickAndRecord(c.button);
        ExpectReceived(usb, c.sent);
        EXPECT_EQ(out.texts, c.boxes);
        ExpectIdle(*page);
    }
    // The delete and print names used in the cases stay in the page's members after their clicks.
    EXPECT_EQ(page->m_strDeleteName, "A.BMP");
    EXPECT_EQ(page->m_strPrintName, "LOGO.BMP");

    // The named-file download's two halves: a 10-byte file as LOGO.BMP to FLASH.
    usb.ClearRecords();
    const QString path = WriteFile("ten.bin", "0123456789");
    // The name edit and the 1291 check feed PrepareTsplDownload, which adds the F prefix; 10 is
    // the file's length, and the data follows the comma with no line end.
    page->SetWindowText(1292, "LOGO.BMP");
    page->SetCheck(1291, true);
    QByteArray request;
    ASSERT_TRUE(frame::PrepareTsplDownload(*page, path, request));
    // The two halves are driven directly, so the test opens the port itself and closes it
    // afterwards.
    ASSERT_TRUE(page->OpenSelectedPort());
    EXPECT_EQ(frame::SendTsplDownload(page->m_port, request), platform::LoadStringId(sid::BitmapDownloadSuccess));
    page->m_port.ClosePort();
    ExpectReceived(usb, "DOWNLOAD F,\"LOGO.BMP\",10,0123456789");
}

TEST_F(PortableH61FilesTimed, BitmapDownloadsUnderTheNameTheEditShowsAndRefusesALongOne)
{
    Make(kHUsb);
    const QString path = WriteBmp("CompanyLogo.bmp");
    const QByteArray bmp = FileBytes(path);
    {
        // The recorder swallows any box the browse raises.
        BoxRecorder boxes;
        FileChooser chooser({path});
        Click(*page, 1031);
    }
    // The browse keeps the first seven bytes of the base name CompanyLogo and appends .BMP.
    ASSERT_EQ(Edit(1292), "Company.BMP");
    ASSERT_TRUE(page->GetDlgItem(1032)->isEnabled());
    // Typed after the browse: the name sent; 11 bytes, to RAM.
    Type(*page, 1292, "ABCDEFG.BMP");
    // The typed name, not the browsed one, goes out with no F prefix, and the size field is the
    // bitmap file's length.
    Outcome out = ClickAndRecord(1032);
    EXPECT_EQ(out.texts, QStringList({platform::LoadStringId(sid::BitmapDownloadSuccess)}));
    ExpectReceived(usb, "DOWNLOAD \"ABCDEFG.BMP\"," + QByteArray::number(bmp.size()) + "," + bmp);
    EXPECT_EQ(page->m_strDownloadName, "ABCDEFG.BMP");
    ExpectIdle(*page);

    // 12 bytes, a quote, a line end: refused before anything opens, no result box.
    const struct {
        QString name;
        QString text;
    } refused[] = {
        {"ABCDEFGH.BMP", "位图名称加后缀不能大于11个字符"},
        {"A\".BMP", platform::LoadStringId(sid::FileNameNotPlain)},
        {"A\n.BMP", platform::LoadStringId(sid::FileNameNotPlain)},
    };
    // Each refusal raises exactly one box with the port closed and leaves the printer without a
    // byte.
    for (const auto& r : refused) {
        usb.ClearRecords();
        page->SetWindowText(1292, r.name);
        out = ClickAndRecord(1032);
        EXPECT_EQ(out.texts, QStringList({r.text})) << r.name.toStdString();
        EXPECT_EQ(out.portOpen, std::vector<bool>({false}));
        EXPECT_FALSE(usb.WaitForReceived(1, 200));
        ExpectIdle(*page);
    }

    // The bitmap gone since the browse: string 150, nothing opened.
    page->SetWindowText(1292, "LOGO.BMP");
    QFile::remove(path);
    // The recorder stays alive to the end of the test so the box raised for the missing file is
    // swallowed.
    BoxRecorder boxes;
    Click(*page, 1032); // the panel's check says it first
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableH61FilesTimed, NamesARequestCannotCarryAreRefusedAndNothingIsSent)
{
    Make(kHUsb);
    // FileNameTooLong takes the largest allowed length as its argument: 61 for KILL, 123 for
    // PUTBMP, and 252 for query and delete, each one below the refused name.
    const QString tooLong = platform::LoadStringId(sid::FileNameTooLong);
    const struct {
        const char* what;
        int edit;
        QString name;
        int button;
        QString text;
    } cases[] = {
        {"KILL of 62 bytes", 2150, QString(62, 'k'), 2116, tooLong.arg(61)},
        {"KILL with a quote", 2150, "A\"B", 2116, platform::LoadStringId(sid::FileNameNotPlain)},
        {"PUTBMP of 124 bytes", 2149, QString(124, 'p'), 1033, tooLong.arg(123)},
        {"PUTBMP with CR LF", 2149, "A\r\nPRINT 9", 1033, platform::LoadStringId(sid::FileNameNotPlain)},
        {"query of 253 bytes", 1042, QString(253, 'q'), 2126, tooLong.arg(252)},
        {"delete of 253 bytes", 1042, QString(253, 'q'), 2127, tooLong.arg(252)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        usb.ClearRecords();
        page->SetWindowText(c.edit, c.name);
        const Outcome out = ClickAndRecord(c.button);
        EXPECT_EQ(out.texts, QStringList({c.text}));
        // A single false shows each refusal comes before any port opens.
        EXPECT_EQ(out.portOpen, std::vector<bool>({false}));
        EXPECT_FALSE(usb.WaitForReceived(1, 200));
        ExpectIdle(*page);
    }
    // The longest names that fit go out.
    usb.ClearRecords();
    // Sixty-one bytes, the KILL limit, goes out; this test's page never toggled 1290, so there is
    // no F prefix.
    page->SetWindowText(2150, QString(61, 'k'));
    ClickAndRecord(2116);
    ExpectReceived(usb, "KILL \"" + QByteArray(61, 'k') + "\"\r\n");

    // Empty names: the print tells with the port open; the delete does nothing at all.
    usb.ClearRecords();
    page->SetWindowText(2149, "");
    // Unlike the refusals above, the empty print name is reported only after the port has opened.
    Outcome out = ClickAndRecord(1033);
    EXPECT_EQ(out.texts, QStringList({"请输入要打印的图片名!"}));
    EXPECT_EQ(out.portOpen, std::vector<bool>({true}));
    page->SetWindowText(2150, "");
    out = ClickAndRecord(2116);
    EXPECT_TRUE(out.texts.isEmpty());
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableH61FilesTimed, MoveIsReportedDoneOnlyWhenItsRequestWentOut)
{
    // A port that does not open: only its own message.
    Make(kHNet);
    page->IpCtrl(1217)->SetText("127.0.61.3"); // nobody listens there
    // Only the open failure is shown; no move result box follows it.
    Outcome out = ClickAndRecord(1204);
    EXPECT_EQ(out.texts, QStringList({platform::LoadStringId(sid::OpenPortFailed)}));
    ExpectIdle(*page);

    // A printer that takes nothing: "移动失败".
    Make(kHCom);
    // A stalled printer accepts no bytes, so the move's write fails, and its box comes up after
    // the port is closed again.
    com.SetStalled(true);
    out = ClickAndRecord(1204);
    EXPECT_EQ(out.texts, QStringList({"移动失败"}));
    EXPECT_EQ(out.portOpen, std::vector<bool>({false}));
    ExpectIdle(*page);
    // Unstalled again so the shared fake printer takes writes afterwards.
    com.SetStalled(false);
}
