#pragma once
// Shared by the port-object tests: scaled time, a day-log capture, and a COM port on a fake printer.
#include "comm/CommonUtils.h"
#include "core/CDayLog.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "tests/support/DayLogCapture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace porttest {

// 1/20: a 3000 ms read window passes in 150 ms, and 1000 program ms are 50 ms of real time,
// the smallest margin the timing checks rely on.
constexpr double kScale = 0.05;
// The smallest difference (program ms) that a timing check may rely on: 50 ms of real time.
constexpr int64_t kMarginMs = static_cast<int64_t>(50 / kScale);

class ScaledTime {
public:
    explicit ScaledTime(double scale = kScale) { platform::Clock::SetScale(scale); }
    ~ScaledTime() { platform::Clock::SetScale(1.0); }
};

// Program milliseconds that `fn` took.
template <typename Fn>
int64_t TimeMs(Fn&& fn)
{
    const auto start = platform::Clock::Now();
    fn();
    return platform::Clock::ElapsedMs(start);
}

using testsupport::DayLogCapture;

// A fake printer on a pty, known to the program as COM<n> through a dosdevices link.
struct PtyPrinter {
    testsupport::DeviceFixture tree;
    testsupport::FakePrinter printer;
    QString pty;

    explicit PtyPrinter(int com = 3)
    {
        pty = printer.OpenPty();
        EXPECT_FALSE(pty.isEmpty());
        EXPECT_TRUE(tree.AddDosDevice(QStringLiteral("com%1").arg(com), pty));
    }
};

inline QByteArray Bytes(const char* text)
{
    return QByteArray(text);
}

} // namespace porttest
