// The toolbox's VID/PID group (on the page's port object) and its small settings on the tool port:
// the RF address, the cut offset and DHCP.
#include "pages/tools/CDialog_Special.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CPageCombo.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/GuiThread.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr char kToolOpenFailed[] = "端口打开失败";
constexpr char kRfSetFailed[] = "设置失败！";
// The four RF address edits, in the order their bytes are sent and echoed; OnReadRfAddress fills
// them in the same order from the reply's first four bytes.
constexpr int kRfEdits[] = {1028, 1035, 1038, 1039};

// Returns the value of one hex digit in either case, and -1 for anything else. For example, 'c'
// gives 12 and 'G' gives -1.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

QString Sid(int id)
{
    return platform::LoadStringId(id);
}

} // namespace

// Returns an empty string when no line edit has that id, so a missing control reads as an empty
// field.
QString CDialog_Special::EditText(int id) const
{
    const QLineEdit* edit = EditCtrl(id);
    return edit ? edit->text() : QString();
}

// --- VID/PID ---

void CDialog_Special::OnSelchangeVidPidSwitch(int combo)
{
    // Combo 2156 switches the VID edit 1336 and any other id switches the PID edit 1337; index 0
    // disables the edit.
    EnableControl(combo == 2156 ? 1336 : 1337, IndexOf(combo) != 0);
}

// Splits four hex digits into two bytes, high first: "04B8" gives 0x04 and 0xB8. Any other input
// returns false and leaves high and low untouched.
bool CDialog_Special::ParseVidPidValue(const QString& text, uint8_t& high, uint8_t& low)
{
    uint8_t pair[2] = {};
    if (text.size() != 4 || !HexPairToByte(text.left(2), pair[0]) || !HexPairToByte(text.mid(2), pair[1]))
        return false;
    high = pair[0];
    low = pair[1];
    return true;
}

// Builds a 1B 09 … 1B 15 envelope holding 1B 8C vh vl for the VID and 1B 8D ph pl for the PID,
// each only when its switch is on. With both switches off, the envelope is sent empty. An empty
// result means refusal holds the reason.
QByteArray CDialog_Special::VidPidCommand(const VidPidInputs& in, QString& refusal)
{
    QByteArray command("\x1B\x09", 2);
    uint8_t vh = 0, vl = 0, ph = 0, pl = 0;
    // Each switched-on text in turn: its length first, then its digits.
    const auto check = [&refusal](bool on, const QString& text, const char* name, uint8_t& high, uint8_t& low) {
        if (!on)
            return true;
        // The length is checked first so a wrong length gets its own message; after that, only a
        // non-hex digit fails the parse.
        if (text.size() != 4)
            refusal = QStringLiteral("%1的长度不正确").arg(QLatin1String(name));
        else if (!ParseVidPidValue(text, high, low))
            refusal = QStringLiteral("不是有效的%1").arg(QLatin1String(name));
        return refusal.isEmpty();
    };
    // The PID is not checked once the VID is refused, so refusal holds a single reason.
    if (!check(in.vidOn, in.vid, "VID", vh, vl) || !check(in.pidOn, in.pid, "PID", ph, pl))
        return {};
    if (in.vidOn) {
        const char item[] = {char(0x1B), char(0x8C), char(vh), char(vl)};
        command.append(item, 4);
    }
    if (in.pidOn) {
        const char item[] = {char(0x1B), char(0x8D), char(ph), char(pl)};
        command.append(item, 4);
    }
    command.append("\x1B\x15", 2);
    return command;
}

// Opens m_port from the snapshot that OnSetVidPid took, not from the live controls, so it can run
// on the worker. The baud text is parsed as decimal and clamped at 0. On failure the reason is
// shown on the GUI thread.
int CDialog_Special::OpenVidPidPort()
{
    const PortEntry& entry = m_vidPid.entry;
    bool opened = false;
    switch (entry.kind) {
    case PORT_COM:
        opened = m_port.OpenComPort(this, entry.comNumber,
                                    static_cast<uint32_t>(std::max(0, DecimalValue(m_vidPid.baudText))), 0, 8, 1);
        break;
    case PORT_LPT: opened = m_port.OpenLptPort(this, entry.text); break;
    case PORT_USB: opened = m_port.OpenUsbPort(this, entry.device); break;
    default: break; // "NET" and the "No available ports!" line are not opened
    }
    if (!opened) {
        // A missing entry (PORT_NONE) gets the "no ports" text; every other failure gets the
        // open-failure text.
        const QString why = Sid(entry.kind == PORT_NONE ? sid::NoPorts : sid::OpenPortFailed);
        if (platform::IsGuiThread())
            ShowPageMessage(why);
        else
            RunForJob([this, &why] { ShowPageMessage(why); });
    }
    return opened ? 1 : 0;
}

void CDialog_Special::OnSetVidPid()
{
    if (IsJobRunning())
        return; // one exchange at a time
    const PortEntry* entry = SelectedPortEntry();
    // Copies every control value into m_vidPid on the GUI thread before the job starts, because
    // VidPidWorker reads only that copy.
    m_vidPid.entry = entry ? *entry : PortEntry{};
    m_vidPid.baudText = ComboCtrl(2161) ? ComboCtrl(2161)->currentText() : QString();
    m_vidPid.vidOn = IndexOf(2156) != 0;
    m_vidPid.pidOn = IndexOf(2157) != 0;
    m_vidPid.vid = EditText(1336);
    m_vidPid.pid = EditText(1337);
    // Each click waits for a confirmation of its own.
    m_hVidPidEvent->Reset();
    PageJob job;
    job.run = [this] { VidPidWorker(); };
    job.finished = [this] {
        EnableToolbox(true);
        EnableControl(1232, true);
    };
    // If the job cannot start, the toolbox stays enabled; otherwise the finished handler enables
    // it again.
    if (!StartJob(std::move(job)))
        return;
    EnableToolbox(false);
    EnableControl(1232, false);
}

// Builds the command, opens the port, sends, waits up to 10 s for OnPortReply to set the event,
// then closes. A failed send is reported, but the wait still runs and a second message follows.
void CDialog_Special::VidPidWorker()
{
    QString refusal;
    const QByteArray command = VidPidCommand(m_vidPid, refusal);
    if (command.isEmpty()) {
        Say(refusal);
        return;
    }
    if (!OpenVidPidPort()) {
        Say(Sid(sid::OpenPortFailed));
        return;
    }
    if (!m_port.SendData(command, 0, 0, nullptr, 0, 1, 0))
        Say(Sid(sid::SetFailed));
    const bool confirmed = m_hVidPidEvent->Wait(10000);
    m_port.ClosePort();
    Say(Sid(confirmed ? sid::SetCompleted : sid::SetFailed));
}

// Replies from an older session are dropped. Only the bytes before the first zero are searched,
// and each call's bytes are searched on their own.
void CDialog_Special::OnPortReply(const QByteArray& bytes, CommonUtils* /*port*/, quint64 session)
{
    if (!m_port.IsCurrentSession(session))
        return;
    const qsizetype zero = bytes.indexOf('\0');
    if ((zero < 0 ? bytes : bytes.left(zero)).contains("OKOKOK"))
        m_hVidPidEvent->Set();
}

// --- RF address, cut offset, DHCP ---

bool CDialog_Special::HexPairToByte(const QString& text, uint8_t& out)
{
    // Exactly two digits: a stray character read as some digit would write an address nobody typed.
    if (text.size() != 2)
        return false;
    const int high = HexDigit(text[0].unicode());
    const int low = HexDigit(text[1].unicode());
    if (high < 0 || low < 0)
        return false;
    // For example, "3F" gives 3 * 16 + 15 = 63.
    out = static_cast<uint8_t>(high * 16 + low);
    return true;
}

QStringList CDialog_Special::RfAddressTexts() const
{
    QStringList texts;
    for (int id : kRfEdits)
        texts << EditText(id);
    return texts;
}

// Each of the four texts must be exactly two hex digits. The joined eight-digit text then goes to
// the batch, which can still refuse it.
void CDialog_Special::OnSetRfAddress(const QStringList& edits)
{
    uint8_t address[4] = {};
    bool valid = edits.size() == 4;
    for (int i = 0; valid && i < 4; ++i)
        valid = HexPairToByte(edits[i], address[i]);
    SettingBatch batch;
    if (!valid || !batch.AddSettingRfAddress(edits.join(QString()))) {
        Say(Sid(sid::RfAddressInvalid));
        return;
    }
    if (!OpenToolPort()) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return;
    }
    WriteToolPort(batch.data(), batch.size());
    char reply[20];
    int got = 0;
    // Polls every 100 ms, up to 40 times (about 4 s), until a read returns bytes; a failed sleep
    // returns at once.
    for (int tries = 0; tries < 40 && got <= 0; ++tries) {
        if (!platform::Clock::SleepMs(100))
            return; // the page is going
        got = ReadToolPort(reply, sizeof reply);
    }
    CloseToolPort();
    // Success needs exactly four reply bytes equal to the four address bytes sent.
    if (got == 4) {
        Say(QStringLiteral("4 BYTES"));
        const bool echoed = std::equal(address, address + 4, reinterpret_cast<const uint8_t*>(reply));
        Say(echoed ? QStringLiteral("设置成功！") : QString::fromUtf8(kRfSetFailed));
    } else {
        Say(QString::fromUtf8(kRfSetFailed));
    }
}

void CDialog_Special::OnReadRfAddress()
{
    if (!OpenToolPort()) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return;
    }
    // Sends the read command 1C BE and makes one read after 1 s.
    const char command[] = {char(0x1C), char(0xBE)};
    WriteToolPort(command, 2);
    if (!platform::Clock::SleepMs(1000))
        return;
    char reply[20];
    const int got = ReadToolPort(reply, sizeof reply);
    CloseToolPort();
    // Fewer than four bytes is a failure. Bytes past the fourth are shown in label 2120 as a
    // version text, one character per byte.
    if (got < 4) {
        Say(QStringLiteral("读取失败！"));
        return;
    }
    // The edits are written on the GUI thread, each byte as two lowercase hex digits: 0x0A shows
    // as "0a".
    RunForJob([this, &reply, got] {
        for (int i = 0; i < 4; ++i)
            SetWindowText(kRfEdits[i], QStringLiteral("%1").arg(static_cast<uint8_t>(reply[i]), 2, 16, QLatin1Char('0')));
        if (got > 4) {
            QString version;
            for (int i = 4; i < got; ++i)
                version += QChar(static_cast<uint8_t>(reply[i]));
            if (QLabel* label = StaticCtrl(2120))
                label->setText(version);
        }
    });
}

void CDialog_Special::OnSetCutOffset(const QString& text)
{
    if (text.isEmpty()) {
        Say(QStringLiteral("请填写偏移量"));
        return;
    }
    SettingBatch batch;
    batch.Raw({0x1B, 0x09});
    // The offset text is read as decimal; the batch's own failure text is shown when it refuses
    // the value.
    batch.AddSettingMarkOffset(DecimalValue(text));
    batch.Raw({0x1B, 0x15});
    if (!batch.ok()) {
        Say(batch.failureText());
        return;
    }
    if (!OpenToolPort()) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return;
    }
    const bool sent = m_hToolPort.WriteAll(batch.data(), batch.size());
    CloseToolPort();
    Say(sent ? QStringLiteral("设置完成") : QStringLiteral("发送失败"));
}

// DHCP on is sent as 1 and off as 0 inside the envelope; neither outcome shows a message.
void CDialog_Special::OnDhcp(bool on)
{
    SettingBatch batch;
    batch.Raw({0x1B, 0x09});
    batch.AddSettingDhcp(on ? 1 : 0);
    batch.Raw({0x1B, 0x15});
    if (!OpenToolPort())
        return;
    WriteToolPort(batch.data(), batch.size());
    CloseToolPort();
}
