// The toolbox's WiFi module link set-up: the module connected to the tool port is brought into its
// command mode and three of its functions are switched on.
#include "pages/tools/CDialog_Special.h"

#include "platform/Clock.h"

#include <cstring>

namespace {

struct LinkStep {
    const char* write; // null: nothing is written
    int pauseMs;       // before the read
    int minBytes;      // 0: the reply is not judged
    const char* holds; // what the reply text must contain (null: its first byte is "a")
};

const LinkStep kLinkSteps[] = {
    {"+++", 0, 1, nullptr},
    {"a", 0, 4, "+ok"},
    {"AT+FEPHY=on\r\n", 3500, 17, "+ok"},
    {nullptr, 3500, 0, nullptr},
    {"AT+FVER=z\r\n", 3500, 15, "+ok"},
    {"AT+FAPSTA=on\r\n", 3500, 18, "+ok"},
};

} // namespace

void CDialog_Special::OnSetWifiLink()
{
    if (!OpenToolPortFast()) {
        Say(QStringLiteral("端口打开失败"));
        return;
    }
    bool linked = true;
    for (const LinkStep& step : kLinkSteps) {
        const bool written = !step.write || m_hToolPort.WriteAll(step.write, static_cast<int>(std::strlen(step.write)));
        if (step.pauseMs && !platform::Clock::SleepMs(step.pauseMs))
            return; // the page is going
        // Each step judges only its own reply: what is left of an earlier one never passes it.
        char reply[30] = {};
        const int got = ReadToolPort(reply, sizeof reply);
        if (step.minBytes == 0)
            continue;
        const QByteArray text(reply, static_cast<int>(strnlen(reply, sizeof reply)));
        const bool holds = step.holds ? text.contains(step.holds) : reply[0] == 'a';
        linked = written && got >= step.minBytes && holds;
        if (!linked)
            break;
    }
    CloseToolPort();
    Say(linked ? QStringLiteral("设置成功!") : QStringLiteral("设置失败!"));
}
