// The J49 bitmap panel with TSPL current, against a fake printer behind a pty presented as USB1:
// the download name taken from the browsed file, the named-file download (to RAM and to FLASH,
// the name's limit), the print of a stored bitmap, the printer's file requests, and the slot
// download of the receipt sets beside them.
#include "tests/pages/all_in_one/J49Test.h"

#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/FakePrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace pagetest;

namespace {

class J49FilesTimed : public J49Timed {
protected:
    // A two-colour bitmap of 64 x 8 at `path` (a Linux path); its bytes.
    static QByteArray WriteBmp(const QString& path)
    {
        testbmp::Shape shape;
        shape.width = 64;
        shape.height = 8;
        shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 7 + i * 13 + 1); };
        const std::vector<uint8_t> bytes = testbmp::Make(shape);
        testbmp::Write(QFile::encodeName(path).toStdString(), bytes);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    // The page on USB1 with TSPL current and the bitmap `path` browsed.
    void MakeWithBrowsed(const QString& path)
    {
        MakePage(kJ49Usb);
        ChooseText(*page, 1050, "TSPL指令集");
        FileChooser chooser({path});
        Click(*page, 1031);
    }
    QTemporaryDir files;
};

QByteArray DownloadRequest(const char* head, const QByteArray& name, const QByteArray& bmp)
{
    return head + ('"' + name + "\",") + QByteArray::number(bmp.size()) + ',' + bmp;
}

} // namespace

TEST_F(J49FilesTimed, BrowsedBitmapGoesAsANamedFileToRamOrToFlash)
{
    const QString path = files.filePath("logo.bmp");
    const QByteArray bmp = WriteBmp(path);
    MakeWithBrowsed(path);
    EXPECT_EQ(page->EditCtrl(1292)->text(), "logo.BMP");
    ASSERT_TRUE(page->GetDlgItem(1032)->isEnabled());

    BoxRecorder boxes;
    Click(*page, 1032);
    ExpectReceived(usb, DownloadRequest("DOWNLOAD ", "logo.BMP", bmp));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapDownloadSuccess)}));
    ExpectIdle(*page);

    usb.ClearRecords();
    page->SetCheck(1291, true);
    Click(*page, 1032);
    ExpectReceived(usb, DownloadRequest("DOWNLOAD F,", "logo.BMP", bmp));
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::BitmapDownloadSuccess));
    ExpectIdle(*page);
}

TEST_F(J49FilesTimed, NameOfTwelveCharactersOrMoreIsRefusedBeforeAnythingOpens)
{
    const QString path = files.filePath("logo.bmp");
    const QByteArray bmp = WriteBmp(path);
    MakeWithBrowsed(path);
    BoxRecorder boxes;
    Type(*page, 1292, "ABCDEFGHI.BMP");
    const quint64 session = page->m_port.SessionId();
    Click(*page, 1032);
    EXPECT_EQ(boxes.Texts(), QStringList({"位图名称加后缀不能大于11个字符"}));
    EXPECT_EQ(page->m_port.SessionId(), session);
    EXPECT_FALSE(usb.WaitForReceived(1, 200));

    Type(*page, 1292, "ABCDEFG.BMP");
    Click(*page, 1032);
    ExpectReceived(usb, DownloadRequest("DOWNLOAD ", "ABCDEFG.BMP", bmp));
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::BitmapDownloadSuccess));
    ExpectIdle(*page);
}

TEST_F(J49FilesTimed, BrowseNamesTheFileWhateverTheCommandSetAndARefusedBitmapHasNoName)
{
    // A file without a dot: its first seven characters.
    const QString windowsPath = QStringLiteral(R"(C:\img\barcodes)");
    const QString mapped = platform::MapWindowsPath(windowsPath);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mapped).path()));
    WriteBmp(mapped);
    MakePage(kJ49Usb);
    {
        FileChooser chooser({windowsPath});
        Click(*page, 1031);
    }
    EXPECT_EQ(page->ComboCtrl(1050)->currentText(), "ESC/POS指令集");
    EXPECT_EQ(page->EditCtrl(1292)->text(), "barcode.BMP");
    EXPECT_EQ(page->m_strDownloadName, "barcode.BMP");
    QFile::remove(mapped);

    // Not a bitmap: its message, and the name goes with the preview.
    const QString notBitmap = files.filePath("photo.bmp");
    QFile bad(notBitmap);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a bitmap");
    bad.close();
    BoxRecorder boxes;
    FileChooser chooser({notBitmap});
    Click(*page, 1031);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapInvalid)}));
    EXPECT_EQ(page->EditCtrl(1292)->text(), "");
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());
}

TEST_F(J49FilesTimed, StoredBitmapPrintsByItsNameAndAnEmptyNameSendsNothing)
{
    MakePage(kJ49Usb);
    ChooseText(*page, 1050, "TSPL指令集");
    Type(*page, 2151, "logo.BMP");
    BoxRecorder boxes;
    Click(*page, 1033);
    ExpectReceived(usb, QByteArray("CLS\r\nPUTBMP 0,200,\"logo.BMP\"\r\n\0PRINT 1,1\r\n", 42));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(page->m_strPrintName, "logo.BMP");
    ExpectIdle(*page);

    usb.ClearRecords();
    Type(*page, 2151, "");
    Click(*page, 1033);
    EXPECT_EQ(boxes.Texts(), QStringList({"请输入要打印的图片名!"}));
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(J49FilesTimed, FileRequestsMoveListAndDelete)
{
    MakePage(kJ49Usb);
    ChooseText(*page, 1050, "TSPL指令集");
    BoxRecorder boxes;
    Click(*page, 1204);
    ExpectReceived(usb, "MOVE\r\n");
    EXPECT_EQ(boxes.Texts(), QStringList({"移动完成"}));
    ExpectIdle(*page);

    usb.ClearRecords();
    Click(*page, 2123);
    ExpectReceived(usb, "FILES\r\n");
    EXPECT_EQ(boxes.boxes.size(), 1u);
    ExpectIdle(*page);

    // Delete: from FLASH with 1290, from RAM without; an empty name does nothing.
    struct Case {
        bool flash;
        const char* sent;
    };
    for (const Case& c : {Case{true, "KILL F,\"logo.BMP\"\r\n"}, Case{false, "KILL \"logo.BMP\"\r\n"}}) {
        usb.ClearRecords();
        Type(*page, 2152, "logo.BMP");
        page->SetCheck(1290, c.flash);
        Click(*page, 2116);
        ExpectReceived(usb, c.sent);
        ExpectIdle(*page);
    }
    usb.ClearRecords();
    Type(*page, 2152, "");
    const quint64 session = page->m_port.SessionId();
    Click(*page, 2116);
    EXPECT_EQ(page->m_port.SessionId(), session);
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(J49FilesTimed, ReceiptSetsStillDownloadIntoTheChosenSlot)
{
    const QString path = files.filePath("logo.bmp");
    WriteBmp(path);
    MakeWithBrowsed(path);
    ChooseText(*page, 1050, "KXMP指令集");
    ChooseText(*page, 1211, "第一张");
    ASSERT_TRUE(page->GetDlgItem(1032)->isEnabled());
    BoxRecorder boxes;
    Click(*page, 1032);
    // 1B 09, 1B FE slot 0, eight bytes by eight rows, 1B 15.
    ASSERT_TRUE(usb.WaitForReceived(4 + 7 + 64, 2000));
    EXPECT_TRUE(usb.Received().startsWith(QByteArray::fromHex("1B09 1BFE00 0800 0800")));
    EXPECT_TRUE(usb.Received().endsWith(QByteArray::fromHex("1B15")));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapDownloadSuccess)}));
    ExpectIdle(*page);
}
