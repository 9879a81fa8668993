// The POSA8 page's bitmap panel, print test and device buttons, driven by control id against fake
// printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/pos/CDialog_PosA8.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QTemporaryDir>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

constexpr int kCom = 0; // port combo entries: COM3, USB1, NET
constexpr int kUsb = 1;

// A two-colour bitmap whose colour entry 0 is black; stored byte i of stored row r (bottom-up).
testbmp::Shape Mono(int width, int height)
{
    testbmp::Shape s;
    s.width = width;
    s.height = height;
    s.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 7 + i * 13 + 1); };
    return s;
}

class PosA8DeviceTimed : public ComUsbPageTest<CDialog_PosA8> {
protected:
    void TearDown() override
    {
        ComUsbPageTest::TearDown();
        theApp.m_bSkipValidation = 1;
    }

    void MakePage(int entry)
    {
        ComUsbPageTest::MakePage(entry);
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 3);
    }

    QString WriteBmp(const QString& name, const testbmp::Shape& shape)
    {
        const QString path = files.filePath(name);
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        return path;
    }

    QSize PreviewSize() const { return page->StaticCtrl(1034)->pixmap().size(); }

    QTemporaryDir files;
};

} // namespace

TEST_F(PosA8DeviceTimed, BrowsedBitmapsArePreviewedToFitThePreview)
{
    MakePage(kCom);
    ASSERT_EQ(page->StaticCtrl(1034)->contentsRect().size(), QSize(195, 150));
    const struct {
        int w, h;
        QSize shown;
    } cases[] = {
        {384, 100, {195, 50}}, // the wider side fills the preview
        {100, 300, {50, 150}},
        {120, 120, {150, 150}}, // a square one is as high as the preview
        {16, 8, {195, 97}},     // small ones are stretched
    };
    BoxRecorder boxes;
    FileChooser chooser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const QString path = WriteBmp(QStringLiteral("b%1x%2.bmp").arg(c.w).arg(c.h), Mono(c.w, c.h));
        chooser.Answer(path);
        Click(*page, 1031);
        EXPECT_EQ(PreviewSize(), c.shown);
        EXPECT_EQ(page->m_strBitmapPath, path);
        EXPECT_EQ(page->m_bitmapPaths.at(0), path);
        EXPECT_TRUE(page->GetDlgItem(1032)->isEnabled());
    }
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_FALSE(chooser.requests.empty());
    EXPECT_EQ(chooser.requests[0].filter, "位图文件(*.BMP)"); // string 181, one filter
    EXPECT_EQ(chooser.requests[0].directory, ".bmp");
    EXPECT_FALSE(chooser.requests[0].save);

    // Cancelling the dialog changes nothing.
    Click(*page, 1031);
    EXPECT_EQ(PreviewSize(), QSize(195, 97));
}

TEST_F(PosA8DeviceTimed, BitmapsTheCheckRefusesAreNotPreviewed)
{
    const Locale english(false, 1033);
    MakePage(kCom);
    const QString wide = WriteBmp("wide.bmp", Mono(400, 10));
    testbmp::Shape colour = Mono(40, 10);
    colour.bitCount = 4; // sixteen colours
    colour.palette.resize(16, testbmp::kWhite);
    const QString fourBit = WriteBmp("colour.bmp", colour);

    BoxRecorder boxes;
    FileChooser chooser({wide, fourBit, wide});
    // As shipped the size limits are skipped: a 400-pixel-wide bitmap is accepted.
    Click(*page, 1031);
    EXPECT_FALSE(PreviewSize().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());

    // A colour bitmap is refused and clears the preview that was shown.
    Click(*page, 1031);
    ASSERT_EQ(boxes.Texts(), QStringList({"Please select a monochrome bitMap!"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "prompt");
    EXPECT_TRUE(page->StaticCtrl(1034)->pixmap().isNull());
    EXPECT_TRUE(page->m_strBitmapPath.isEmpty());
    EXPECT_EQ(page->m_bitmapPaths.count(0), 0u);
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());

    // With the limits in force the wide one is refused as well.
    theApp.m_bSkipValidation = 0;
    Click(*page, 1031);
    EXPECT_EQ(boxes.Texts(), QStringList({"Please select a monochrome bitMap!", "Bitmap width can not exceed 384 pixed!"}));
    EXPECT_TRUE(page->StaticCtrl(1034)->pixmap().isNull());
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());
}

TEST_F(PosA8DeviceTimed, EachSlotKeepsItsBitmapAndTheDownloadSendsTheSelectedSlotsOne)
{
    MakePage(kCom);
    const testbmp::Shape logo = Mono(384, 100);
    const QString first = WriteBmp("first.bmp", logo);
    const QString other = WriteBmp("other.bmp", Mono(64, 16));
    BoxRecorder boxes;
    FileChooser chooser({first, other});

    Click(*page, 1031); // slot "第一张"
    ChooseText(*page, 1211, "第二张");
    // A slot without a bitmap clears the preview and disables the download.
    EXPECT_TRUE(page->StaticCtrl(1034)->pixmap().isNull());
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());
    ChooseText(*page, 1211, "第四张");
    Click(*page, 1031);
    EXPECT_EQ(PreviewSize(), QSize(195, 48));
    ChooseText(*page, 1211, "第一张");
    EXPECT_EQ(PreviewSize(), QSize(195, 50));
    EXPECT_TRUE(page->GetDlgItem(1032)->isEnabled());
    EXPECT_EQ(page->m_strBitmapPath, other); // the last browsed one

    {
        // The wait box shows the download while the worker sends.
        const WaitBoxProbe probe;
        Click(*page, 1032);
        EXPECT_TRUE(probe.Text().startsWith(platform::LoadStringId(sid::WaitDownloading).left(2))) << probe.Text().toStdString();
    }

    // 1B 09, 1B FE slot 0, 48 bytes x 100 rows, the rows top row first and inverted (colour 0 is
    // black), 1B 15.
    QByteArray expected = QByteArray::fromHex("1B09" "1BFE00" "3000" "6400");
    for (int row = 0; row < 100; ++row)
        for (int i = 0; i < 48; ++i)
            expected.append(static_cast<char>(~logo.pixel(99 - row, i)));
    expected.append(QByteArray::fromHex("1B15"));
    ASSERT_EQ(expected.size(), 4811);
    ExpectReceived(com, expected);
    ASSERT_EQ(boxes.Texts(), QStringList({"图片下载完成！"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_EQ(boxes.boxes[0].busy, 1);
    ExpectIdle(*page);

    // Slot "第四张" downloads its own bitmap into slot 3.
    com.ClearRecords();
    ChooseText(*page, 1211, "第四张");
    Click(*page, 1032);
    EXPECT_TRUE(com.WaitForReceived(2 + 7 + 8 * 16 + 2, 2000));
    EXPECT_EQ(Hex(com.Received().left(9)), "1B 09 1B FE 03 08 00 10 00");
    EXPECT_EQ(boxes.Texts(), QStringList({"图片下载完成！", "图片下载完成！"}));
}

TEST_F(PosA8DeviceTimed, ABitmapBeyondTheDownloadBufferIsRefusedBeforeThePortOpens)
{
    MakePage(kCom);
    // 3200 x 260: 400 bytes a row, 104000 bytes of rows; the size limits are skipped as shipped.
    const QString big = WriteBmp("big.bmp", Mono(3200, 260));
    BoxRecorder boxes;
    FileChooser chooser({big});
    Click(*page, 1031);
    ASSERT_TRUE(page->GetDlgItem(1032)->isEnabled());
    Click(*page, 1032);
    EXPECT_EQ(boxes.Texts(), QStringList({"图片数据超过下载缓冲区（100000字节），无法下载！"}));
    EXPECT_EQ(page->m_port.SessionId(), 0u); // never opened
    EXPECT_FALSE(com.WaitForReceived(1, 1000));
    ExpectIdle(*page);
}

TEST_F(PosA8DeviceTimed, StoredSlotIsPrintedWithFsP)
{
    MakePage(kCom);
    ChooseText(*page, 1211, "第三张");
    Click(*page, 1033);
    ExpectReceived(com, QByteArray::fromHex("1C5002"));
    ExpectIdle(*page);
}

TEST_F(PosA8DeviceTimed, PrintTestOfTwentyOnUsbWithoutTestBitmap)
{
    MakePage(kUsb);
    ASSERT_EQ(page->m_port.m_testLogoLen, 0);
    ASSERT_EQ(page->EditCtrl(1039)->text(), "20");
    Click(*page, 1208);
    ExpectReceived(usb, ReadFixture("posa8_print_test_usb_20.hex"));
    EXPECT_TRUE(com.Received().isEmpty());
    ExpectIdle(*page);
}

TEST_F(PosA8DeviceTimed, PrintTestSendsTheTestLogoExceptOverCom)
{
    // The page reads its test logo when it is constructed.
    const QString logoPath = platform::MapWindowsPath(R"(C:\Temp\Test58.bmp)");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logoPath).path()));
    testbmp::Write(QFile::encodeName(logoPath).toStdString(), testbmp::Make(Mono(64, 8)));
    const QByteArray lines = [] {
        QByteArray out;
        for (int i = 0; i < 5; ++i)
            out += QByteArray("\xCB\xBC").repeated(16) + "\r\n";
        for (int i = 0; i < 5; ++i)
            out += QByteArray(32, 'a') + "\r\n";
        return out;
    }();
    const QByteArray page3 = QByteArray("\r\nPrint Test OK...\xB4\xF2\xD3\xA1\xB2\xE2\xCA\xD4\xCD\xA8\xB9\xFD\r\n").repeated(3) +
                             QByteArray::fromHex("1D69201B700032320A");

    for (int entry : {kUsb, kCom}) {
        SCOPED_TRACE(entry);
        com.ClearRecords();
        usb.ClearRecords();
        MakePage(entry);
        const QByteArray logo = page->m_port.m_testLogo;
        ASSERT_GT(page->m_port.m_testLogoLen, 0);
        Type(*page, 1039, "3");
        Click(*page, 1208);
        EXPECT_EQ(page->m_strTestCount, "3");
        ExpectReceived(entry == kUsb ? usb : com, lines + (entry == kUsb ? logo : QByteArray()) + page3);
        ExpectIdle(*page);
    }
    QFile::remove(logoPath);
}

TEST_F(PosA8DeviceTimed, EmptyPrintCountOpensNothing)
{
    MakePage(kCom);
    BoxRecorder boxes;
    Type(*page, 1039, "");
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
    EXPECT_EQ(page->m_port.SessionId(), 0u);
}

TEST_F(PosA8DeviceTimed, SelfTestPage)
{
    MakePage(kUsb);
    Click(*page, 1203);
    ExpectReceived(usb, QByteArray::fromHex("1D284102000002"));
    ExpectIdle(*page);
}

TEST_F(PosA8DeviceTimed, CounterClearReportsTheReply)
{
    MakePage(kCom);
    // The feed counter alone, without the batch envelope.
    ExpectReplyReported(*page, com, 1202, "1D 67 30 00 14 00", "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
}

TEST_F(PosA8DeviceTimed, HexTextAndFileAreSentBehindTheWaitBox)
{
    MakePage(kCom);
    const QString bin = files.filePath("job.bin");
    {
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("1D5642000A"));
    }
    BoxRecorder boxes;
    FileChooser chooser;

    const struct {
        const char* name;
        const char* hex;
        bool withFile;
        const char* sent;
    } cases[] = {
        {"hex alone", "1B 40", false, "1B 40"},
        {"hex and file: hex first", "1b\r\n40", true, "1B 40 1D 56 42 00 0A"},
        {"file alone", "", true, "1D 56 42 00 0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        com.ClearRecords();
        boxes.boxes.clear();
        page->SetWindowText(1040, QString::fromLatin1(c.hex));
        if (c.withFile) {
            chooser.Answer(bin);
            Click(*page, 1209);
            EXPECT_EQ(page->EditCtrl(1049)->text(), bin);
        } else {
            page->m_strSendFilePath.clear();
        }
        Click(*page, 1210);
        EXPECT_TRUE(com.WaitForReceived(static_cast<int>(QByteArray::fromHex(c.sent).size()), 2000));
        EXPECT_EQ(Hex(com.Received()), c.sent);
        ASSERT_EQ(boxes.Texts(), QStringList({"发送成功!"}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
        EXPECT_EQ(boxes.boxes[0].busy, 1);
        EXPECT_TRUE(page->m_pSendData.isEmpty());
        ExpectIdle(*page);
    }
    // The file dialog starts where the last chosen file is.
    ASSERT_GE(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[1].directory, bin);
    EXPECT_EQ(chooser.requests[0].filter, "*.txt (*.txt);;*.bin (*.bin);;*.dat (*.dat);;*.* (*)");
}

TEST_F(PosA8DeviceTimed, SendFailuresAreReportedAndThePortIsClosed)
{
    MakePage(kCom);
    const QString missing = files.filePath("gone.bin");
    const struct {
        const char* name;
        const char* hex;
        QString file;
        const char* text; // plain box; none when empty
    } cases[] = {
        {"not hexadecimal", "1G", QString(), "发送数据超出十六进制范围,无法以HEX格式发送！"},
        {"missing file", "1B 40", missing, "文件打开失败"},
        {"nothing to send", "", QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        page->SetWindowText(1040, QString::fromLatin1(c.hex));
        page->m_strSendFilePath = c.file;
        Click(*page, 1210);
        ExpectIdle(*page);
        // The port was closed again: another port object can have it.
        CommonUtils other;
        EXPECT_TRUE(other.OpenComPort(nullptr, 3, 9600, 0, 8, 2));
        other.ClosePort();
        if (*c.text) {
            ASSERT_EQ(boxes.Texts(), QStringList({c.text}));
            EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
    EXPECT_FALSE(com.WaitForReceived(1, 1000));

    // A write that never completes: "Send failure" once the wait box has closed.
    com.SetStalled(true);
    BoxRecorder boxes;
    page->SetWindowText(1040, "1B 40");
    page->m_strSendFilePath.clear();
    Click(*page, 1210);
    ASSERT_EQ(boxes.Texts(), QStringList({"发送失败！"}));
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    ExpectIdle(*page);
    com.SetStalled(false);
}
