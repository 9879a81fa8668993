// The toolbox's Moth group: printers with a Bluetooth module set up in their setting mode (serial
// rate, printer password, Bluetooth name), a logo bitmap stored in the printer, and two tests.
#include "pages/tools/CDialog_Special.h"

#include "comm/SettingBatch.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/OutsideFile.h"
#include "platform/Settings.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr char kToolOpenFailed[] = "端口打开失败";
constexpr char kNotMonochrome[] = "The File Is Not Unicolor Bitmap File!\r\n";
constexpr char kTooWide[] = "The Width Of File Is Within 384 Pix!\r\n";
constexpr char kTooBig[] = "The Size Of File Is Within 28K!\r\n";
constexpr char kDownloaded[] = "位图下载成功!\r\n";
constexpr char kDownloadFailed[] = "位图下载失败!\r\n";
constexpr int kMaxWidth = 384;
// 28 × 1024 bytes of packed rows, the 28K of the size message.
constexpr int64_t kMaxRowBytes = 28672;
constexpr int kPasswordChars = 16;

bool HasOk(const char* bytes, int count)
{
    // A zero or negative count is no OK; the bytes are scanned in place, without a copy.
    return count > 0 && QByteArray::fromRawData(bytes, count).contains("OK");
}

} // namespace

// --- Commands ---

QByteArray CDialog_Special::MothPasswordCommand(const QString& password, QString& refusal)
{
    SettingBatch batch;
    // Longer input is cut to 16 characters, not refused. GBK conversion can still refuse it,
    // naming the first character that has no GBK form.
    const QString sent = password.left(kPasswordChars);
    const std::optional<QByteArray> text = platform::ToGbk(sent);
    if (!text)
        batch.Refuse(SettingBatch::Failure::NoGbkForm, platform::FirstCharWithoutGbk(sent));
    else
        batch.Raw(QByteArray("\x1B\xFB") + *text + QByteArray(1, '\0'));
    // refusal is assigned on both paths; callers tell a refusal apart by the empty result.
    refusal = batch.failureText();
    return batch.ok() ? batch.bytes() : QByteArray();
}

QByteArray CDialog_Special::MothPrinterPasswordCommand(QString& refusal)
{
    // The password must be exactly eight ASCII digits, under the sixteen-character cut, so it is
    // sent whole.
    const QString password = platform::SettingValue(QLatin1String(kMothPasswordSetting), QString()).toString();
    const bool digits = password.size() == 8 && std::all_of(password.begin(), password.end(), [](QChar c) {
                            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                        });
    if (!digits) {
        refusal = QStringLiteral("Moth打印机密码无效：请在设置项%1中填写8位数字密码！")
                      .arg(QLatin1String(kMothPasswordSetting));
        return {};
    }
    return MothPasswordCommand(password, refusal);
}

QString CDialog_Special::CheckMothBitmap(const CBmpFile& bmp)
{
    // The download reads 1-bit uncompressed rows; anything else is no monochrome bitmap for it.
    const parsers::BmpInfoHeader* info = bmp.m_pInfo;
    // Checks run in order and the first one that fails picks the message: not loaded, or not 1-bit
    // two-colour uncompressed; then wider than 384; then too many packed bytes. An empty string
    // means accepted.
    if (!bmp.m_bLoaded || !info || bmp.GetColorCount() != 2 || info->biBitCount != 1 ||
        info->biCompression != parsers::kBiRgb)
        return QString::fromUtf8(kNotMonochrome);
    if (info->biWidth > kMaxWidth)
        return QString::fromUtf8(kTooWide);
    // Packed rows, not the file's padded ones: 384 pixels give 48 bytes a row, so 597 rows (28656
    // bytes) pass and 598 (28704) do not. The 64-bit product cannot overflow.
    if ((static_cast<int64_t>(info->biWidth) + 7) / 8 * info->biHeight > kMaxRowBytes)
        return QString::fromUtf8(kTooBig);
    return {};
}

QByteArray CDialog_Special::MothBitmapCommand(const CBmpFile& bmp)
{
    // Checked again, so a bitmap that was never accepted yields no command.
    if (!CheckMothBitmap(bmp).isEmpty())
        return {};
    const int width = bmp.m_pInfo->biWidth;
    const int height = bmp.m_pInfo->biHeight;
    // w is packed bytes per row: for width 100, w = 13, while the padded stride is 16.
    const int w = (width + 7) / 8;
    const int stride = (width + 31) / 32 * 4; // the file pads each row to 4 bytes
    if (bmp.PixelBytes() < static_cast<size_t>(stride) * height)
        return {}; // the loader keeps every row inside the file; never read past it
    // Keeps only real pixels in the last byte: width 100 leaves 104 − 100 = 4 spare bits, and 0xFF
    // << 4 cut to a byte is 0xF0. A width divisible by 8 gives 0xFF.
    const uint8_t lastMask = static_cast<uint8_t>(0xFF << (w * 8 - width));
    QByteArray command("\x1B\xFE\x00", 3);
    // Width in bytes, then height, each 16-bit with the low byte first, after the 3-byte command.
    // A 100 × 50 bitmap gives 7 + 13 × 50 = 657 bytes.
    const char size[] = {char(w & 0xFF), char(w >> 8), char(height & 0xFF), char(height >> 8)};
    command.append(size, 4);
    for (int row = 0; row < height; ++row) {
        // Rows are stored bottom-up; the printer takes the top row first.
        const uint8_t* src = bmp.m_pPixels + static_cast<size_t>(height - 1 - row) * stride;
        for (int x = 0; x < w; ++x) {
            // Each byte is inverted, so bits set in the file go out clear; the padding bits are
            // then masked to zero.
            uint8_t byte = static_cast<uint8_t>(~src[x]);
            if (x == w - 1)
                byte &= lastMask;
            command.append(static_cast<char>(byte));
        }
    }
    return command;
}

// --- Buttons ---

void CDialog_Special::OnMothSetBaud()
{
    if (!OpenModulePort()) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return;
    }
    WriteToolPort("\x1B\x23\xFF", 3);
    // Both replies land in one buffer; the first is not looked at.
    char reply[20] = {};
    ReadToolPort(reply, sizeof reply);
    const int got = ReadToolPort(reply, sizeof reply);
    // All 20 bytes are scanned, so bytes the second read did not overwrite still hold the first
    // reply. A second read that got nothing fails the check.
    const bool set = got > 0 && QByteArray(reply, sizeof reply).contains("OK");
    // A failure waits an extra 300 ms; every outcome then waits one second before the message.
    if (!set && !platform::Clock::SleepMs(300))
        return; // the page is going
    if (!platform::Clock::SleepMs(1000))
        return;
    Say(set ? QStringLiteral("设置115200波特率成功!\r\n") : QStringLiteral("设置波特率失败!\r\n"));
    CloseToolPort();
}

void CDialog_Special::SendModuleSetting(const QByteArray& command, const QString& refusal, const QString& done,
                                        const QString& failed)
{
    // An empty command is the builders' refusal signal: the refusal text is shown and no port is
    // touched.
    if (command.isEmpty()) {
        Say(refusal);
        return;
    }
    if (!OpenModulePort()) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return;
    }
    WriteToolPort(command.constData(), static_cast<int>(command.size()));
    char reply[200];
    // One read of up to 200 bytes decides; it must contain OK.
    const bool set = HasOk(reply, ReadToolPort(reply, sizeof reply));
    if (!set && !platform::Clock::SleepMs(300))
        return; // the page is going
    Say(set ? done : failed);
    CloseToolPort();
}

void CDialog_Special::OnMothSetPassword(const QString& text)
{
    QString refusal;
    const QByteArray command = MothPasswordCommand(text, refusal);
    SendModuleSetting(command, refusal, QStringLiteral("设置打印机密码成功!\r\n"),
                      QStringLiteral("设置打印机密码失败!\r\n"));
}

void CDialog_Special::OnMothSetName(const QString& name)
{
    // A name over its length byte, or with a character the printer cannot take, is refused.
    SettingBatch batch;
    batch.AddSettingBtName(name, 0, 0);
    // On refusal an empty command is passed, so the batch's failure text is what gets shown.
    SendModuleSetting(batch.ok() ? batch.bytes() : QByteArray(), batch.failureText(),
                      QStringLiteral("设置蓝牙名称成功!\r\n"), QStringLiteral("设置蓝牙名称失败!\r\n"));
}

void CDialog_Special::OnChooseMothBitmap()
{
    QString chosen;
    // A false result means the page is going, and the dialog's outcome is dropped.
    if (!RunForJob([this, &chosen] {
            chosen = platform::GetOpenFileName(this, QString(), QStringLiteral(".bmp"),
                                               FileDialogFilter(QStringLiteral("bmp(*.BMP)|*.BMP||")),
                                               QStringLiteral("bmp"));
        }))
        return; // the page is going
    // A cancelled dialog only re-enables control 2144.
    if (chosen.isEmpty()) {
        RunForJob([this] { EnableControl(2144, true); });
        return;
    }
    // A refused file leaves the bitmap chosen before in place.
    auto bmp = std::make_unique<CBmpFile>();
    bmp->Load(QFile::encodeName(chosen).toStdString());
    // The file-level refusal comes first; only a file that passes it gets the monochrome and size
    // checks.
    QString why = platform::OutsideFileRefusal(chosen, bmp->m_readResult, platform::OutsideFile::Bitmap);
    if (why.isEmpty())
        why = CheckMothBitmap(*bmp);
    if (!why.isEmpty()) {
        Say(why);
        return;
    }
    // The bitmap and its path are replaced only after both checks pass.
    m_pMothBitmap = std::move(bmp);
    m_strMothBitmapPath = chosen;
    RunForJob([this, &chosen] {
        SetWindowText(2149, chosen);
        EnableControl(2144, true);
    });
}

void CDialog_Special::OnMothDownloadBitmap()
{
    // Without an accepted bitmap there is nothing to download.
    const QByteArray command = m_pMothBitmap ? MothBitmapCommand(*m_pMothBitmap) : QByteArray();
    // With no bitmap, or one MothBitmapCommand refuses, failure is reported without opening the
    // port.
    if (command.isEmpty()) {
        Say(QString::fromUtf8(kDownloadFailed));
        return;
    }
    // A port that fails to open returns without a message.
    if (!OpenModulePort())
        return;
    JobWaitCursor wait(*this);
    const bool written = m_hToolPort.WriteAll(command.constData(), static_cast<int>(command.size()));
    // Five seconds pass after the write before the first look for an answer.
    if (!platform::Clock::SleepMs(5000))
        return;
    // The printer answers once it has stored the bitmap; each look takes what has arrived.
    CToolPort::Timeouts polling = {0, 0, 0, 1000, 1000};
    m_hToolPort.SetTimeouts(polling);
    bool answered = false;
    // Up to 200 looks, 100 ms apart, each read bounded by the timeouts set above; an 'O' anywhere
    // in a reply counts as the answer.
    for (int look = 0; look < 200 && !answered; ++look) {
        if (!platform::Clock::SleepMs(100))
            return;
        char reply[100];
        const int got = ReadToolPort(reply, sizeof reply);
        answered = QByteArray::fromRawData(reply, got).contains('O');
    }
    // Sent whether or not the printer answered, before the port closes.
    WriteToolPort("\x1B\x15", 2);
    CloseToolPort();
    wait.Restore();
    Say(QString::fromUtf8(written && answered ? kDownloaded : kDownloadFailed));
}

// Builds the password command from the setting, then opens the tool port. On either failure it
// shows why and returns false, and no port is left open.
bool CDialog_Special::OpenForMothTest(QByteArray& password)
{
    QString refusal;
    password = MothPrinterPasswordCommand(refusal);
    if (password.isEmpty()) {
        Say(refusal);
        return false;
    }
    if (!OpenToolPortFast()) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return false;
    }
    return true;
}

void CDialog_Special::OnMothUtf8Test()
{
    QByteArray password;
    if (!OpenForMothTest(password))
        return;
    const QByteArray forms = ArabicForms();
    // The forms are not written when the password write fails, since && stops at the first false.
    bool written = m_hToolPort.WriteAll(password.constData(), static_cast<int>(password.size())) &&
                   m_hToolPort.WriteAll(forms.constData(), static_cast<int>(forms.size()));
    for (const QByteArray& part : {QByteArray("\r\n"), ArabicTestLine(), QByteArray("\r\n\r\n")}) {
        if (!written)
            break; // a line that has failed takes nothing more
        if (!platform::Clock::SleepMs(200))
            return;
        written = m_hToolPort.WriteAll(part.constData(), static_cast<int>(part.size()));
    }
    Say(written ? QStringLiteral("发送结束") : QStringLiteral("发送失败"));
    CloseToolPort();
}

void CDialog_Special::OnMothPrintBitmap()
{
    QByteArray command;
    if (!OpenForMothTest(command))
        return;
    // The password command and the print request go out in one write.
    command.append("\x1C\x50\x00", 3); // print stored bitmap 0
    WriteToolPort(command.constData(), static_cast<int>(command.size()));
    char reply[20];
    // Two reads drain the replies; neither is checked, and nothing is shown.
    ReadToolPort(reply, sizeof reply);
    ReadToolPort(reply, sizeof reply);
    CloseToolPort();
}
