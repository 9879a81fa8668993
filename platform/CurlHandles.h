#pragma once
#include "platform/Clock.h"
#include "platform/RunStop.h"

#include <QString>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// What every libcurl user of the platform shares: one global initialisation and owning handles.
namespace platform::curl {

inline void InitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// False once `deadline` has passed; else shortens `waitMs` (real ms) so that the next look comes
// no later than the deadline, and never lets it drop below 1 ms.
inline bool Before(Clock::TimePoint deadline, int64_t& waitMs)
{
    const auto now = Clock::Now();
    if (now >= deadline)
        return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    waitMs = std::clamp<int64_t>(left, 1, waitMs);
    return true;
}

// Drives the one transfer `easy` of `multi` to its end. The transfer is given up after `totalMs`
// program milliseconds in all (0: no such limit). Between steps `watch` is asked whether to go
// on: it returns a failure text to give up (the transfer is then abandoned) or an empty text,
// and may shorten the wait (real ms, 50 at most) before the next step. The run stop of the calling
// thread gives the transfer up too, at once. Returns the failure text, empty when the transfer
// ended by itself; `outcome` then holds libcurl's result.
inline QString Drive(CURLM* multi, CURL* easy, CURLcode& outcome, int64_t totalMs,
                     const std::function<QString(int64_t& waitMs)>& watch)
{
    outcome = CURLE_OK;
    const auto deadline = Clock::DeadlineAfter(totalMs);
    const RunStop* stop = CurrentRunStop();
    // The stop's eventfd wakes the poll below; without one the stop is seen at the next step.
    curl_waitfd stopFd{stop ? stop->Signal().Fd() : -1, CURL_WAIT_POLLIN, 0};
    const unsigned int extraFds = stopFd.fd >= 0 ? 1 : 0;
    for (;;) {
        if (stop && stop->Requested())
            return QStringLiteral("stopped");
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK)
            return QString::fromUtf8(curl_multi_strerror(mc));
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
                    outcome = msg->data.result;
            }
            return {};
        }
        int64_t waitMs = 50;
        if (totalMs > 0 && !Before(deadline, waitMs))
            return QStringLiteral("not done within %1 ms").arg(totalMs);
        const QString failure = watch(waitMs);
        if (!failure.isEmpty())
            return failure;
        // libcurl shortens the wait for its own timers (the connect time-out among them).
        curl_multi_poll(multi, extraFds ? &stopFd : nullptr, extraFds, static_cast<int>(waitMs), nullptr);
    }
}

} // namespace platform::curl
