#pragma once
#include <cstdint>
#include <initializer_list>

namespace platform {

// A signalled/unsignalled event with manual or automatic reset, waited on with the scaled clock.
// All events share one lock and condition, so a thread can wait on several at once.
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Waits up to `ms` program milliseconds (negative: no limit). True when signalled;
    // an automatic-reset event is reset by the wait that sees it. On a thread with a run stop
    // (RunStop.h) the wait also ends, unsignalled, once the stop is requested.
    bool Wait(int64_t ms = -1);

    // Index of the first signalled event, or -1 after `ms` program milliseconds (or at the run stop).
    static int WaitAny(std::initializer_list<Event*> events, int64_t ms = -1);

private:
    bool m_manualReset;
    bool m_set;
};

} // namespace platform
