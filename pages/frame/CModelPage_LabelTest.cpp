// Operations of the label pages that other pages bind too: the test on a parcel-locker customer's
// label paper, the sensor test and the cut-offset spin.
#include "pages/frame/CModelPage.h"

#include "automation/LabelTest.h"
#include "comm/SettingBatch.h"
#include "parsers/DecimalText.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QFile>
#include <QLineEdit>

namespace {
// DLE EOT 1: the printer's status byte.
constexpr unsigned char kStatusQuery[] = {0x10, 0x04, 0x01};
// The status of a printer that is ready for the label paper.
constexpr char kReady = 0x12;
// The pauses the printer needs after each waybill before it takes the next job.
constexpr int kAfterFirstSampleMs = 1000;
constexpr int kAfterSecondSampleMs = 4000;
constexpr float kSpinStepMm = 0.5f;
} // namespace

QByteArray CModelPage::WaybillSample()
{
    QFile file(QStringLiteral(":/CPCL/WAYBILL"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray CModelPage::BoxScript()
{
    // A 544 by 80 dot box with both diagonals.
    return QByteArrayLiteral("! 0 200 200 100 9\r\nPAGE-WIDTH 576\r\n"
                             "LINE 0 0 0 80 1\r\nLINE 544 0 544 80 1\r\nLINE 0 0 544 0 1\r\nLINE 0 80 544 80 1\r\n"
                             "LINE 0 0 544 80 1\r\nLINE 544 0 0 80 1\r\nFORM\r\nPRINT\r\n");
}

void CModelPage::OnCustomerLabelTest()
{
    if (!OpenSelectedPort())
        return;
    // The status reply is this exchange's: no page is told of the bytes while it lasts.
    g_bMuteReceiveNotify = 1;
    m_port.SendData(kStatusQuery, sizeof kStatusQuery, REPLY_DEFAULT, 0, &m_strMessage, 0, 1, 0);
    const bool ready = m_port.m_bytesRead == 1 && !m_port.m_recvBuf.isEmpty() && m_port.m_recvBuf.at(0) == kReady;
    if (ready) {
        // What the sends give is not looked at: the labels themselves show the result.
        const QByteArray sample = WaybillSample();
        m_port.SendData(sample, REPLY_DEFAULT, 0, &m_strMessage, 0, 0, 0);
        platform::Clock::SleepMs(kAfterFirstSampleMs);
        m_port.SendData(sample, REPLY_DEFAULT, 0, &m_strMessage, 0, 0, 0);
        platform::Clock::SleepMs(kAfterSecondSampleMs);
        m_port.SendData(BoxScript(), REPLY_DEFAULT, 0, &m_strMessage, 0, 0, 0);
    }
    // Lowered and closed before the box: other pages hear their printers again while it is up.
    g_bMuteReceiveNotify = 0;
    m_port.ClosePort();
    if (!ready) {
        m_strMessage = platform::LoadStringId(sid::CommunicationFailed);
        ShowPageMessage(m_strMessage);
    }
}

void CModelPage::OnSensorTest()
{
    SettingBatch test(SettingBatch::kSettingCapacity);
    test.AddGsParenI();
    SendFixedCommand(test.bytes(), sid::SetCompleted, sid::SetFailed);
}

void CModelPage::OnDeltaposOffsetSpin(int delta)
{
    QLineEdit* edit = EditCtrl(kCutOffsetEdit);
    if (!edit || (delta != -1 && delta != 1))
        return;
    // Single precision, as the offset is read for the batch; no bounds: the Set checks the value.
    float mm = static_cast<float>(parsers::LeadingDecimalFraction(edit->text().toStdString()));
    mm += delta == -1 ? kSpinStepMm : -kSpinStepMm;
    SetWindowText(kCutOffsetEdit, QString::asprintf("%.1f", static_cast<double>(mm)));
}

void CModelPage::TakeTestPicture(const QString& path)
{
    m_strBitmapPath = path;
    ShowBitmapPreview(m_strBitmapPath, CheckBitmapForDownload(m_strBitmapPath, false));
    OnBitmapBrowsed(path);
}

void CModelPage::SendTsplPictureTest()
{
    const QString path = QStringLiteral(R"(C:\Temp\TestH6x.bmp)");
    const QString name = QStringLiteral("TestH6x.bmp");
    TakeTestPicture(path);

    m_port.SendTsplDownload(0, path, name, &m_port.m_reply);
    m_port.SendTsplCls();
    automation::SendTsplTestLines(m_port, 0);
    m_port.SendTsplPutBmp(name, 0);
    m_port.SendTsplPrint();
}
