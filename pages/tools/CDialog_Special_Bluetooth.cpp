// The toolbox's Bluetooth binding (group "N-603"): two serial modules made master and slave, and
// the stored breath-test record printed through the pair.
#include "pages/tools/CDialog_Special.h"

#include "comm/ScriptText.h"
#include "comm/SettingBatch.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QApplication>
#include <QFile>

namespace {

constexpr char kCannotOpen[] = "Error, can't open the serial port!";
constexpr char kBindDone[] = "Setting succeed!";
constexpr char kBindFailed[] = "Error，Setting failed!";

// The module's line: one and a half stop bits are asked for, which a UART sets only with five
// data bits; two satisfy a receiver that expects one or one and a half.
constexpr int kBindStopBits = 2;

} // namespace

std::vector<QByteArray> CDialog_Special::BindCommands(const BindInputs& in, QString& refusal)
{
    SettingBatch password;
    password.AddSettingBtPassword(in.password, 0, 0);
    QByteArray address;
    if (in.master) {
        // The address goes inside an AT command: a quote or a line break would end it and start
        // another.
        if (!IsPlainScriptText(in.address)) {
            refusal = platform::LoadStringId(sid::BtParamNotPlain);
            return {};
        }
        const std::optional<QByteArray> text = platform::ToGbk(in.address);
        if (!text) {
            SettingBatch refused;
            refused.Refuse(SettingBatch::Failure::NoGbkForm, platform::FirstCharWithoutGbk(in.address));
            refusal = refused.failureText();
            return {};
        }
        address = "AT+RADDR=" + *text + "\r\n";
        address.replace(":", "");
    } else {
        address = "AT+CLEARADDR\r\n";
    }
    if (!password.ok()) {
        refusal = password.failureText();
        return {};
    }
    return {in.master ? QByteArray("AT+ROLE=1\r\n") : QByteArray("AT+ROLE=0\r\n"), QByteArray("AT+BIND=1\r\n"),
            password.bytes(), address};
}

QByteArray CDialog_Special::BindTestRecord()
{
    QFile file(QStringLiteral(":/binary/BindTestRecord"));
    return file.open(QIODevice::ReadOnly) ? file.read(kBindRecordBytes) : QByteArray();
}

CDialog_Special::JobWaitCursor::JobWaitCursor(CDialog_Special& page)
    : m_shown(page.RunForJob([] { QApplication::setOverrideCursor(Qt::WaitCursor); }))
{
}

CDialog_Special::JobWaitCursor::~JobWaitCursor()
{
    Restore();
}

void CDialog_Special::JobWaitCursor::Restore()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Queued to the application, not the page: the cursor comes back even when the page is going.
    QMetaObject::invokeMethod(qApp, [] { QApplication::restoreOverrideCursor(); }, Qt::QueuedConnection);
}

void CDialog_Special::OnBindBluetooth(const BindInputs& in)
{
    QString refusal;
    const std::vector<QByteArray> commands = BindCommands(in, refusal);
    if (commands.empty()) {
        Say(refusal);
        return;
    }
    JobWaitCursor wait(*this);
    if (!m_hLinePort.Open(m_at.portText)) {
        wait.Restore();
        Say(QString::fromUtf8(kCannotOpen));
        return;
    }
    if (!m_hLinePort.GetLineState()) {
        CloseLinePort();
        return;
    }
    m_hLinePort.SetLineKeepingFlow(9600, kBindStopBits); // its result does not count
    // Reads return at once with what has arrived.
    m_hLinePort.SetTimeouts({0, 0, 0, 50, 2000});
    bool bound = true;
    for (size_t step = 0; step < commands.size() && bound; ++step) {
        if (step > 0 && !platform::Clock::SleepMs(1000))
            return; // the page is going
        const QByteArray& command = commands[step];
        const bool written = m_hLinePort.WriteAll(command.constData(), static_cast<int>(command.size()));
        if (!platform::Clock::SleepMs(500))
            return;
        char reply[6];
        const int got = m_hLinePort.Read(reply, sizeof reply);
        bound = written && QByteArray(reply, got).contains("OK");
    }
    wait.Restore();
    CloseLinePort();
    Say(QString::fromUtf8(bound ? kBindDone : kBindFailed));
}

void CDialog_Special::OnBindTest(const QString& portText)
{
    const QByteArray record = BindTestRecord();
    if (record.size() != kBindRecordBytes)
        return; // a program built without its record
    JobWaitCursor wait(*this);
    if (!m_hLinePort.Open(portText)) {
        wait.Restore();
        Say(QString::fromUtf8(kCannotOpen));
        return;
    }
    for (int chunk = 0; chunk < kBindRecordBytes / kBindChunkBytes; ++chunk) {
        if (!platform::Clock::SleepMs(500))
            break;
        if (!m_hLinePort.WriteAll(record.constData() + chunk * kBindChunkBytes, kBindChunkBytes))
            break;
    }
    CloseLinePort();
}
