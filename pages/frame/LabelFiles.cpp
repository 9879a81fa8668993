#include "pages/frame/LabelFiles.h"

#include "comm/CommonUtils.h"
#include "pages/frame/CModelPage.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace frame {

namespace {
constexpr int kNameBytes = 7;
// A download name with its ".BMP" holds at most 11 bytes.
constexpr int kDownloadNameBytes = 11;

QString EditText(const CModelPage& page, int id)
{
    const QLineEdit* edit = page.EditCtrl(id);
    return edit ? edit->text() : QString();
}

// The name fits a quoted request of `maxBytes`; else the plain box says why (false).
bool NameFits(CModelPage& page, const QString& name, int maxBytes)
{
    QString why;
    if (CommonUtils::PrinterFileName(name, maxBytes, true, &why))
        return true;
    page.ShowPlainMessage(why);
    return false;
}

// One request written as it stands: reply type 0, no failure text, no answer read.
bool WriteRequest(CommonUtils& port, const QByteArray& request)
{
    return port.SendData(request, REPLY_DEFAULT, 0, &port.m_reply, 0, 0, 0);
}
} // namespace

QString BitmapDownloadName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString file = path.mid(slash + 1);
    const QString base = file.left(file.indexOf(QLatin1Char('.')) < 0 ? file.size() : file.indexOf(QLatin1Char('.')));
    // Whole characters only: a cut inside a two-byte character would give the printer a broken name.
    QString name;
    int bytes = 0;
    for (const QChar ch : base) {
        const int n = platform::GbkLength(QString(ch));
        if (n < 0 || bytes + n > kNameBytes)
            break;
        name += ch;
        bytes += n;
    }
    return name + QStringLiteral(".BMP");
}

void ShowFileControls(CModelPage& page, const std::array<int, 8>& controls, bool show, bool disableLabelSwitches)
{
    for (int id : controls)
        page.ShowControl(id, show);
    if (disableLabelSwitches) {
        page.EnableControl(kStartPositionSwitch, false);
        page.EnableControl(kMarkOffsetSwitch, false);
    }
}

void ListTsplFiles(CModelPage& page)
{
    page.SendPlainCommand(QByteArrayLiteral("FILES\r\n"), &page.m_port.m_reply);
}

void MoveTsplFiles(CModelPage& page)
{
    if (!page.OpenSelectedPort())
        return;
    const bool written = WriteRequest(page.m_port, QByteArrayLiteral("MOVE\r\n"));
    page.m_port.ClosePort();
    // Only a request that went out moved anything.
    page.ShowPlainMessage(written ? QStringLiteral("移动完成") : QStringLiteral("移动失败"));
}

void DeleteTsplFile(CModelPage& page, int nameEdit, int fromFlashCheck)
{
    page.UpdateData(true);
    const QString name = EditText(page, nameEdit);
    if (name.isEmpty() || !NameFits(page, name, CommonUtils::kMaxTsplKillName))
        return;
    if (!page.OpenSelectedPort())
        return;
    page.m_port.SendTsplKill(name, page.IsChecked(fromFlashCheck) ? 1 : 0);
    page.m_port.ClosePort();
}

void PrintStoredTsplBitmap(CModelPage& page, EmptyPrintName empty, int nameEdit)
{
    page.UpdateData(true);
    const QString name = EditText(page, nameEdit);
    if (name.isEmpty()) {
        if (empty == EmptyPrintName::MessageOnOpenPort && page.OpenSelectedPort()) {
            page.ShowPlainMessage(QStringLiteral("请输入要打印的图片名!"));
            page.m_port.ClosePort();
        }
        return;
    }
    // Checked before CLS goes out: a refused name sends nothing at all.
    if (!NameFits(page, name, CommonUtils::kMaxTsplPutBmpName) || !page.OpenSelectedPort())
        return;
    if (page.m_port.SendTsplCls() && page.m_port.SendTsplPutBmp(name, 1))
        page.m_port.SendTsplPrint();
    page.m_port.ClosePort();
}

bool PrepareTsplDownload(CModelPage& page, const QString& path, QByteArray& request, int nameEdit, int toFlashCheck)
{
    const QString name = EditText(page, nameEdit);
    // A name without a GBK form is left to the request, which says why.
    if (CModelPage::AnsiLength(name) > kDownloadNameBytes) {
        page.ShowPlainMessage(QStringLiteral("位图名称加后缀不能大于11个字符"));
        return false;
    }
    QString why;
    if (CommonUtils::BuildTsplDownload(page.IsChecked(toFlashCheck) ? 1 : 0, path, name, request, &why))
        return true;
    if (why.isEmpty())
        page.ShowPageMessage(platform::LoadStringId(sid::BitmapDownloadFailed)); // the file, not the name
    else
        page.ShowPlainMessage(why);
    return false;
}

bool StartTsplDownload(CModelPage& page, QByteArray& request, int nameEdit, int toFlashCheck)
{
    // The operator's download runs behind the wait box and reports in a box.
    page.m_bAutomationJob = false;
    if (!page.CheckBitmapForDownload(page.m_strBitmapPath, true))
        return false;
    return PrepareTsplDownload(page, page.m_strBitmapPath, request, nameEdit, toFlashCheck) && page.OpenSelectedPort();
}

QString SendTsplDownload(CommonUtils& port, const QByteArray& request)
{
    QString reply;
    const bool sent = port.SendTsplDownloadRequest(request, &reply);
    return platform::LoadStringId(sent ? sid::BitmapDownloadSuccess : sid::BitmapDownloadFailed);
}

void PrintSlotBitmap(CModelPage& page, bool print)
{
    page.UpdateData(true);
    if (!page.OpenSelectedPort())
        return;
    if (print)
        page.m_port.SendFsP(page.IndexOf(page.Ids().bitmapSlot));
    page.m_port.ClosePort();
}

void ExchangeEditTexts(CModelPage& page, bool save, std::initializer_list<std::pair<int, QString*>> edits)
{
    for (const auto& [id, member] : edits) {
        QLineEdit* edit = page.EditCtrl(id);
        if (!edit)
            continue;
        if (save)
            *member = edit->text();
        else
            edit->setText(*member);
    }
}

} // namespace frame
