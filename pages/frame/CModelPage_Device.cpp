// The bitmap panel, the print test and the device buttons: self-test, counter clear, hex/file send.
#include "pages/frame/CModelPage.h"

#include "comm/SettingBatch.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kBitmapMaxHeight = 1365;
constexpr int kTextBitmapInvalid = 148;
constexpr int kTextBitmapFilter = 181;
constexpr int kTextCounterCleared = 224;
constexpr int kTextCounterNotCleared = 226;
constexpr int kTextSendFailure = 275;
// The width test of 32 columns: five lines of sixteen "思" and five of 32 "a", then the test logo
// on any port but COM; the print test of the 58 mm pages starts with exactly these lines.
constexpr int kWidthType32 = 1;
constexpr int kPrintTestLines = 5;

QString BitmapTooLargeText(int capacity)
{
    return (platform::IsChineseUi() ? QStringLiteral("图片数据超过下载缓冲区（%1字节），无法下载！")
                                    : QStringLiteral("The bitmap does not fit the download buffer (%1 bytes)!"))
        .arg(capacity);
}
} // namespace

// --- Bitmap panel ---

bool CModelPage::CheckBitmapForDownload(const QString& path, bool showMessage)
{
    m_strMessage.clear();
    const bool ok = m_port.CheckBitmapFile(path, m_table.bitmapMaxWidth, kBitmapMaxHeight, m_strMessage);
    if (!ok && !m_strMessage.isEmpty() && showMessage)
        ShowPageMessage(m_strMessage);
    return ok;
}

void CModelPage::OnBitmapPosChange()
{
    const auto it = m_bitmapPaths.find(IndexOf(Ids().bitmapSlot));
    const QString path = it == m_bitmapPaths.end() ? QString() : it->second;
    const bool ok = CheckBitmapForDownload(path, false);
    ShowBitmapPreview(path, ok);
}

void CModelPage::OnBrowseBitmap()
{
    m_strText = platform::LoadStringId(kTextBitmapFilter);
    const QString chosen =
        platform::GetOpenFileName(this, QString(), QStringLiteral(".bmp"), FileDialogFilter(m_strText));
    if (chosen.isEmpty())
        return;
    m_strBitmapPath = chosen;
    const bool ok = CheckBitmapForDownload(m_strBitmapPath, true);
    ShowBitmapPreview(m_strBitmapPath, ok);
}

void CModelPage::ShowBitmapPreview(const QString& path, bool valid)
{
    const frame::FrameIds& ids = Ids();
    QLabel* preview = StaticCtrl(ids.bitmapPreview);
    const int slot = IndexOf(ids.bitmapSlot);
    if (valid) {
        QImage image(platform::MapWindowsPath(path));
        if (image.isNull()) {
            // A file the check accepted but the image reader does not decode: a blank preview.
            image = QImage(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        // The longer side fills the preview, the other keeps the image's proportions.
        const QSize box = preview ? preview->contentsRect().size() : QSize();
        const int w = image.width();
        const int h = image.height();
        const QSize shown = w > h ? QSize(box.width(), h * box.width() / w) : QSize(w * box.height() / h, box.height());
        m_hPreview = QPixmap::fromImage(image.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        if (preview)
            preview->setPixmap(m_hPreview);
        m_bitmapPaths[slot] = path;
        EnableControl(ids.downloadButton, true);
    } else if (!m_hPreview.isNull()) {
        m_strBitmapPath.clear();
        m_hPreview = QPixmap();
        m_bitmapPaths.erase(slot);
        if (preview)
            preview->clear();
        EnableControl(ids.downloadButton, false);
    }
    update();
}

bool CModelPage::BuildBitmapDownload(const QString& path, int slot, QByteArray& batch, QString& why)
{
    SettingBatch b(SettingBatch::kBitmapCapacity);
    QString unused;
    b.Raw({0x1B, 0x09});
    m_port.AddBitmapDownload(b, path, slot, unused);
    b.Raw({0x1B, 0x15});
    if (!b.ok()) {
        why = b.failure() == SettingBatch::Failure::Overflow ? BitmapTooLargeText(b.capacity())
                                                             : platform::LoadStringId(kTextBitmapInvalid);
        return false;
    }
    batch = b.bytes();
    return true;
}

void CModelPage::OnDownloadBitmap()
{
    // The bitmap chosen for the slot the download goes to, whatever was browsed last.
    const int slot = IndexOf(Ids().bitmapSlot);
    const auto it = m_bitmapPaths.find(slot);
    const QString path = it == m_bitmapPaths.end() ? QString() : it->second;
    if (!CheckBitmapForDownload(path, true))
        return;
    // The whole download is built before the port opens: one that cannot be built sends nothing.
    QByteArray batch;
    if (!BuildBitmapDownload(path, slot, batch, m_strMessage)) {
        ShowPageMessage(m_strMessage);
        return;
    }
    if (!OpenSelectedPort())
        return;
    m_jobBatch = batch;
    StartWorker(0);
}

void CModelPage::OnPrintNvBitmap()
{
    if (!OpenSelectedPort())
        return;
    m_port.SendFsP(IndexOf(Ids().bitmapSlot));
    m_port.ClosePort();
}

// --- Print test and device buttons (on the GUI thread; write failures are not reported) ---

void CModelPage::OnPrintTest()
{
    UpdateData(true);
    if (m_strTestCount.isEmpty()) {
        ShowPlainMessage(QStringLiteral("次数不能为空！"));
        return;
    }
    if (!OpenSelectedPort())
        return;
    m_port.PrintWidthTest(kWidthType32, kPrintTestLines, kPrintTestLines);
    m_port.PrintTestOkPages(0, 0, 0, DecimalValue(m_strTestCount));
    m_port.ClosePort();
}

void CModelPage::OnPrintSelfTest()
{
    if (!OpenSelectedPort())
        return;
    m_port.PrintSelfTest();
    m_port.ClosePort();
}

void CModelPage::OnClearPaperDistance()
{
    if (!OpenSelectedPort())
        return;
    // The paper-feed counter alone, without the batch envelope, answered like a Set.
    SettingBatch batch(SettingBatch::kSettingCapacity);
    batch.AddResetFeedCounter();
    const bool ok = m_port.SendSettingBatch(batch.bytes(), &m_strMessage, true);
    m_strMessage = platform::LoadStringId(ok ? kTextCounterCleared : kTextCounterNotCleared);
    ShowPageMessage(m_strMessage);
    m_port.ClosePort();
}

// --- Hex and file send ---

void CModelPage::OnBrowseSendFile()
{
    const QString chosen =
        platform::GetOpenFileName(this, QString(), m_strSendFilePath,
                                  FileDialogFilter(QStringLiteral("*.txt|*.txt|*.bin|*.bin|*.dat|*.dat|*.*|*.*||")));
    if (chosen.isEmpty())
        return;
    m_strSendFilePath = chosen;
    SetWindowText(Ids().sendFilePath, m_strSendFilePath);
}

void CModelPage::OnSendFile()
{
    if (!OpenSelectedPort())
        return;
    // Every way out closes the port again; a failure says why.
    const auto fail = [this](const QString& text) {
        m_port.ClosePort();
        ShowPlainMessage(text);
    };

    const QLineEdit* hexEdit = EditCtrl(Ids().hexEdit);
    m_strHexText = hexEdit ? hexEdit->text() : QString();
    QByteArray data;
    if (!m_strHexText.isEmpty() && CommonUtils::HexTextToBytes(m_strHexText, data) < 0) {
        fail(QStringLiteral("发送数据超出十六进制范围,无法以HEX格式发送！"));
        return;
    }
    if (!m_strSendFilePath.isEmpty()) {
        QFile file(platform::MapWindowsPath(m_strSendFilePath));
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("文件打开失败"));
            return;
        }
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            fail(QStringLiteral("文件读取失败"));
            return;
        }
        data += content;
    }

    m_pSendData = data;
    m_nSendLen = static_cast<int>(data.size());
    if (m_nSendLen == 0)
        m_port.ClosePort();
    else
        RunBehindWaitBox(&CModelPage::SendFileWorker);
    m_pSendData.clear();
    m_nSendLen = 0;
}

int CModelPage::SendFileWorker(CModelPage* page)
{
    page->BeginWorkerJob();
    // Error text 275 gives the write 60 s; on failure it stays in the message as the result.
    const bool ok = page->m_port.SendData(page->m_pSendData, REPLY_DEFAULT, kTextSendFailure, &page->m_strMessage, 0,
                                          0, 0);
    page->EndWorkerJob();
    if (ok)
        page->m_strMessage = QStringLiteral("发送成功!");
    return 0;
}
