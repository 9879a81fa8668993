// The bitmap panel, the print test and the device buttons: self-test, counter clear, hex/file send.
#include "pages/frame/CModelPage.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CPageCombo.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/OutsideFile.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {
constexpr int kBitmapMaxHeight = 1365;
// The width test's width type for a paper width that it does not know: 32 columns.
constexpr int kWidthType32 = 1;

// The paper widths of the width combos and the width type each prints with.
struct PaperWidth {
    const char* item;
    int widthType;
};
constexpr PaperWidth kPaperWidths[] = {
    {"112mm", 8}, {"100mm", 7}, {"80mm", 6}, {"58mm", 1}, {"44mm", 0},
};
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
    m_strText = platform::LoadStringId(sid::BitmapFileFilter);
    const QString chosen =
        platform::GetOpenFileName(this, QString(), QStringLiteral(".bmp"), FileDialogFilter(m_strText));
    if (chosen.isEmpty())
        return;
    m_strBitmapPath = chosen;
    const bool ok = CheckBitmapForDownload(m_strBitmapPath, true);
    ShowBitmapPreview(m_strBitmapPath, ok);
    OnBitmapBrowsed(chosen);
}

void CModelPage::OnBitmapBrowsed(const QString&)
{
}

void CModelPage::ShowBitmapPreview(const QString& path, bool valid)
{
    const frame::FrameIds& ids = Ids();
    QLabel* preview = StaticCtrl(ids.bitmapPreview);
    const int slot = IndexOf(ids.bitmapSlot);
    if (valid) {
        QImage image;
        if (const auto bytes = platform::ReadOutsideFile(platform::MapWindowsPath(path), platform::OutsideFile::Bitmap))
            image.loadFromData(*bytes);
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
        why = b.failure() == SettingBatch::Failure::Overflow
                  ? platform::LoadStringId(sid::BitmapOverBuffer).arg(b.capacity())
                  : platform::LoadStringId(sid::BitmapInvalid);
        return false;
    }
    batch = b.bytes();
    return true;
}

void CModelPage::OnDownloadBitmap()
{
    // The operator's download runs behind the wait box and reports in a box.
    m_bAutomationJob = false;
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
    m_jobBatch = SettingBatch(static_cast<int>(batch.size()));
    m_jobBatch.Raw(batch);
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
    RunPrintTest(m_table.printTest);
}

bool CModelPage::TestCountGiven()
{
    UpdateData(true);
    if (!m_strTestCount.isEmpty())
        return true;
    ShowPlainMessage(platform::LoadStringId(sid::TestCountEmpty));
    return false;
}

int CModelPage::WidthTypeForPaper(const QString& item)
{
    for (const PaperWidth& w : kPaperWidths)
        if (item == QLatin1String(w.item))
            return w.widthType;
    return kWidthType32;
}

int CModelPage::PrintTestWidthType(const frame::PrintTestRecipe& recipe) const
{
    if (recipe.widthType != frame::PrintTestRecipe::kByWidthCombo)
        return recipe.widthType;
    const CPageCombo* width = ComboCtrl(recipe.widthCombo);
    if (!recipe.widthTypeByIndex.empty()) {
        const int i = width ? width->currentIndex() : 0;
        return recipe.widthTypeByIndex[i > 0 && i < static_cast<int>(recipe.widthTypeByIndex.size()) ? i : 0];
    }
    return width ? WidthTypeForPaper(width->currentText()) : kWidthType32;
}

void CModelPage::RunPrintTest(const frame::PrintTestRecipe& recipe)
{
    using Recipe = frame::PrintTestRecipe;
    if (recipe.countCheck) {
        if (!TestCountGiven())
            return;
    } else if (recipe.pages != Recipe::None) {
        UpdateData(true); // the count
    }
    if (recipe.interfaceTestBox != 0 && IsChecked(recipe.interfaceTestBox)) {
        RunInterfaceTest(recipe.reportUsbFailure, recipe.interfacePauseMs);
        return;
    }
    if (!OpenSelectedPort())
        return;
    if (recipe.signalCheck != Recipe::NoCheck && !RunSignalLineCheck(recipe))
        return;
    if (recipe.lines > 0) {
        m_port.PrintWidthTest(PrintTestWidthType(recipe), recipe.lines, recipe.lines);
    }
    const int count = DecimalValue(m_strTestCount);
    switch (recipe.pages) {
    case Recipe::None:
        break;
    case Recipe::TestPages:
        m_port.PrintTestPages(recipe.cut, recipe.feed, recipe.drawer, count);
        break;
    case Recipe::TestOkPages:
        m_port.PrintTestOkPages(recipe.cut, 0, 0, count);
        break;
    }
    if (!recipe.closing.empty())
        m_port.SendData(recipe.closing.data(), static_cast<int>(recipe.closing.size()), REPLY_WRITE_ONLY, 0,
                        &m_port.m_reply, 0, 0, 0);
    m_port.ClosePort();
}

bool CModelPage::RunSignalLineCheck(const frame::PrintTestRecipe& recipe)
{
    const int kind = m_port.m_portType.load();
    if (kind != PORT_COM && kind != PORT_LPT)
        return true;
    m_strMessage.clear();
    bool ok = false;
    if (recipe.signalCheck == frame::PrintTestRecipe::LongWithBase) {
        const QLineEdit* base = EditCtrl(recipe.lptBaseEdit);
        ok = m_port.CheckLptSignalLines(m_strMessage, base ? base->text() : QString());
    } else {
        ok = m_port.CheckLptSignalLinesShort(&m_strMessage);
    }
    if (!ok) {
        ShowPageMessage(m_strMessage);
        m_port.ClosePort();
        return false;
    }
    // The check on a parallel port closes it.
    return kind != PORT_LPT || OpenSelectedPort();
}

void CModelPage::RunInterfaceTest(bool reportUsbFailure, int pauseMs)
{
    if (RefusedDuringRun() || RefusedWhileJobHoldsPort())
        return;
    // Each leg on its own: one that does not open is reported (or not) and the next one follows.
    const auto leg = [this](bool opened, void (CommonUtils::*print)(int, int, int), bool report) {
        if (opened)
            (m_port.*print)(0, 0, 0);
        m_port.ClosePort();
        if (!opened && report) {
            m_strText = platform::LoadStringId(sid::SetNetParamsFailed);
            ShowPageMessage(m_strText);
        }
    };
    const auto pause = [pauseMs] {
        if (pauseMs > 0)
            platform::Clock::SleepMs(pauseMs);
    };

    // USB: the device of the first USB entry; without one the open fails on the "no ports" text.
    QString usbPath = platform::LoadStringId(sid::NoPorts);
    for (const PortEntry& entry : m_portEntries) {
        if (entry.kind == PORT_USB) {
            usbPath = entry.device;
            break;
        }
    }
    leg(m_port.OpenUsbPort(this, usbPath, false), &CommonUtils::PrintUsbTestOk, reportUsbFailure);
    pause();

    // COM: the number in the selected entry's text, whatever kind of entry it is ("NET" gives 0).
    const PortEntry* selected = SelectedPortEntry();
    const int number = selected ? DecimalValue(selected->text.mid(3)) : 0;
    leg(OpenComWithPanelParams(m_port, number), &CommonUtils::PrintComTestOk, true);

    // A page without a target address has no NET leg.
    if (!IpCtrl(Ids().targetIp))
        return;
    pause();
    leg(OpenTargetNetPort(m_port), &CommonUtils::PrintNetTestOk, true);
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
    // The paper-feed counter alone.
    SendCounterReset(&SettingBatch::AddResetFeedCounter);
}

void CModelPage::OnClearMaintenanceCounters()
{
    // The feed and the cutter counters.
    SendCounterReset(&SettingBatch::AddResetMaintenanceCounters);
}

bool CModelPage::SendFixedCommand(const QByteArray& bytes, int okStringId, int failStringId)
{
    if (!OpenSelectedPort())
        return false;
    // Bare bytes, no batch envelope; a reply of up to 100 bytes is read 1000 ms after the write.
    const bool ok = m_port.SendData(bytes, REPLY_DEFAULT, sid::ExitSetupFailed, &m_strMessage, 0, 100, 1000);
    m_port.ClosePort();
    const int text = ok ? okStringId : failStringId;
    if (text != 0) {
        m_strMessage = platform::LoadStringId(text);
        ShowPageMessage(m_strMessage);
    }
    return ok;
}

bool CModelPage::WriteIdentityText(int editId, const QString& emptyMessage,
                                   bool (SettingBatch::*append)(const QString&, int, int))
{
    if (!OpenSelectedPort())
        return false;
    const QLineEdit* edit = EditCtrl(editId);
    const QString text = edit ? edit->text() : QString();
    if (text.isEmpty()) {
        ShowPageMessage(emptyMessage);
        m_port.ClosePort();
        return false;
    }
    SettingBatch batch;
    m_strMessage.clear();
    batch.Raw({0x1B, 0x09});
    (batch.*append)(text, 0, 0);
    batch.Raw({0x1B, 0x15});
    if (!batch.ok()) {
        // A text the length byte or the code page cannot carry is refused before anything goes out.
        ShowPageMessage(batch.failureText());
        m_port.ClosePort();
        return false;
    }
    const bool ok = m_port.SendSettingBatch(batch, nullptr, &m_strMessage, true);
    m_strMessage = platform::LoadStringId(ok ? sid::SetCompleted : sid::SetFailed);
    ShowPageMessage(m_strMessage);
    m_port.ClosePort();
    return true;
}

void CModelPage::SendPlainCommand(const QByteArray& bytes, QString* reply)
{
    if (!OpenSelectedPort())
        return;
    m_port.SendData(bytes, REPLY_DEFAULT, 0, reply, 0, 0, 0);
    m_port.ClosePort();
}

namespace {
// Texts the printer prints, in code page 936 (the program's own texts: they always have a form).
QByteArray PrinterText(const char* text)
{
    return platform::ToGbk(QString::fromUtf8(text)).value_or(QByteArray());
}
} // namespace

void CModelPage::OnFeedToPrintStart()
{
    // GS FF: to the start of the next form, where the text marks the print start.
    SendPlainCommand(QByteArray("\x1D\x0C", 2) + PrinterText("起始打印位置") + QByteArray("\x0A\x0D", 2), &m_strMessage);
}

void CModelPage::OnFeedToCutPosition()
{
    // GS V 66 0: feed to the cutting position (and cut).
    SendPlainCommand(PrinterText("打印结束并走纸到撕 / 切纸线") + QByteArray("\x0A\x0D\x1D\x56\x42\x00", 6),
                     &m_strMessage);
}

void CModelPage::SendCounterReset(bool (SettingBatch::*reset)(int, int))
{
    if (!OpenSelectedPort())
        return;
    // Without the batch envelope, answered like a Set.
    SettingBatch batch(SettingBatch::kSettingCapacity);
    (batch.*reset)(0, 0);
    const bool ok = m_port.SendSettingBatch(batch.bytes(), &m_strMessage, true);
    m_strMessage = platform::LoadStringId(ok ? sid::CounterCleared : sid::CounterClearFailed);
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
        fail(platform::LoadStringId(sid::SendDataNotHex));
        return;
    }
    if (!m_strSendFilePath.isEmpty()) {
        // Opened without blocking: a FIFO or device is refused at once, as is a file past the limit.
        parsers::FileBytesResult result = parsers::FileBytesResult::Ok;
        const std::optional<QByteArray> content = platform::ReadOutsideFile(
            platform::MapWindowsPath(m_strSendFilePath), platform::OutsideFile::SendFile, nullptr, &result);
        if (!content) {
            const QString refusal =
                platform::OutsideFileRefusal(m_strSendFilePath, result, platform::OutsideFile::SendFile);
            fail(!refusal.isEmpty()                               ? refusal
                 : result == parsers::FileBytesResult::ReadFailed ? platform::LoadStringId(sid::SendFileReadFailed)
                                                                  : platform::LoadStringId(sid::SendFileOpenFailed));
            return;
        }
        data += *content;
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
    const bool ok = page->m_port.SendData(page->m_pSendData, REPLY_DEFAULT, sid::SendFailure, &page->m_strMessage, 0,
                                          0, 0);
    page->EndWorkerJob();
    if (ok)
        page->m_strMessage = platform::LoadStringId(sid::SendSuccess);
    return 0;
}
