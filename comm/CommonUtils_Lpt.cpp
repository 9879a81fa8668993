// Signal-line tests of a parallel-port printer: Busy, Paper End and Error, read straight from the port.
#include "comm/CommonUtils.h"

#include "platform/Clock.h"
#include "platform/ParallelLines.h"
#include "platform/PortDevice.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <functional>

namespace {

constexpr unsigned kExpectedBase = 0x378;
constexpr int kPolls = 10;

// The hexadecimal number at the start of `text` ("378", "0x378"); 0 when there is none.
unsigned HexPrefix(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    unsigned value = 0;
    for (const QChar c : t) {
        const int d = c.unicode() < 128 ? QStringLiteral("0123456789abcdef").indexOf(c.toLower()) : -1;
        if (d < 0 || value > 0x0FFFFFFF)
            break;
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value;
}

// Polls a line up to ten times, `pauseMs` after each poll that does not show it. Returns the
// number of polls that were left when it was seen (10 at the first poll), 0 when never.
int PollLine(const std::function<bool()>& line, int pauseMs)
{
    for (int left = kPolls; left > 0; --left) {
        if (line())
            return left;
        platform::Clock::SleepMs(pauseMs);
    }
    return 0;
}

} // namespace

bool CommonUtils::CheckLines(platform::ParallelLines& lines, QString& message, int pauseMs)
{
    int left = PollLine([&] { return lines.GetBusy(); }, pauseMs);
    if (!left) {
        message += platform::LoadStringId(sid::BusyLineFailed);
        return false;
    }
    platform::Clock::SleepMs(10 * left);

    left = PollLine([&] { return lines.GetPaperEnd(); }, pauseMs);
    if (!left) {
        message += platform::LoadStringId(sid::PaperEndLineFailed);
        return false;
    }

    left = PollLine([&] { return lines.GetError(); }, pauseMs);
    if (!left) {
        message += platform::LoadStringId(sid::ErrorLineFailed);
        return false;
    }
    lines.Close();
    platform::Clock::SleepMs(10 * left);
    return true;
}

bool CommonUtils::CheckLptSignalLines(QString& message, const QString& baseAddress)
{
    static const unsigned char command[] = {0x1D, 0x67, 0x33, 0x01, 0xC8, 0x01};

    const bool lpt = m_portType == PORT_LPT;
    std::unique_ptr<platform::ParallelLines> lines;
    if (lpt) {
        lines = platform::ParallelLines::Create(m_hPort ? m_hPort->DevicePath() : QString());
        lines->Open();
        lines->AddNewLpt(HexPrefix(baseAddress));
        if (lines->BasePort() != kExpectedBase) {
            message += platform::LoadStringId(sid::LptBaseNotDefault);
            return false;
        }
    }
    if (!SendData(command, sizeof command, 0, 0, &m_reply, 0, 0, 0))
        return false;
    if (lpt) {
        // The lines are read straight from the port, which our own handle must not hold.
        ClosePort();
        if (!CheckLines(*lines, message, 200))
            return false;
    }
    return true;
}

bool CommonUtils::CheckLptSignalLinesShort(QString* message)
{
    static const unsigned char command[] = {0x1D, 0x67, 0x33, 0x00, 0x14, 0x03};

    QString scratch;
    if (!message)
        message = &scratch;
    const bool lpt = m_portType == PORT_LPT;
    std::unique_ptr<platform::ParallelLines> lines;
    if (lpt) {
        lines = platform::ParallelLines::Create(m_hPort ? m_hPort->DevicePath() : QString());
        lines->Open();
    }
    SendData(command, sizeof command, 0, 0, &m_reply, 0, 0, 0);
    if (lpt) {
        ClosePort();
        if (!CheckLines(*lines, *message, 20))
            return false;
    }
    return true;
}
