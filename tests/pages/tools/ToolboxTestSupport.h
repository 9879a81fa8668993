#pragma once
#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace toolboxtest {

// Waits (real time, generously) until `done` holds, running the GUI thread's events.
inline bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000)
            return false;
        QTest::qWait(1);
    }
    return true;
}

} // namespace toolboxtest
