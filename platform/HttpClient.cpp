/*
 * Runs one blocking HTTP exchange with libcurl through a multi handle, so the loop in curl::Drive
 * can check silence limits between transfer steps. An Exchange record is shared with three
 * callbacks. The connection, header and body callbacks each stamp lastActivity, and the header and
 * body callbacks can end the exchange early by returning a short count. After the loop, the
 * callback flags and the time-out text decide whether the transport counts as working.
 */
#include "platform/HttpClient.h"

#include "platform/Clock.h"

#include "platform/CurlHandles.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct Exchange {
    CURL* easy = nullptr;
    long bodyOnlyForStatus = 0;
    int64_t maxBodyBytes = 0;
    bool connected = false;
    bool stoppedOnStatus = false;
    bool tooLong = false;
    Clock::TimePoint lastActivity;
    QByteArray body;
};

// libcurl calls this once the connection stands, before the request is sent; from then on the
// silence check in Perform applies.
int OnConnected(void* clientp, char*, char*, int, int)
{
    auto* x = static_cast<Exchange*>(clientp);
    x->connected = true;
    x->lastActivity = Clock::Now();
    return CURL_PREREQFUNC_OK;
}

size_t OnHeader(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* x = static_cast<Exchange*>(userdata);
    const size_t n = size * count;
    x->lastActivity = Clock::Now();
    const bool endOfHeaders = (n == 2 && buffer[0] == '\r' && buffer[1] == '\n') || (n == 1 && buffer[0] == '\n');
    // A bare CRLF or LF line is the blank line that ends a header block, so the status is checked
    // once per response.
    if (endOfHeaders && x->bodyOnlyForStatus != 0) {
        long status = 0;
        curl_easy_getinfo(x->easy, CURLINFO_RESPONSE_CODE, &status);
        // Interim 1xx responses are followed by the final one.
        if (status >= 200 && status != x->bodyOnlyForStatus) {
            // Example with bodyOnlyForStatus 200: the blank line of a 404 stops here, that of a
            // 200 lets the body through, and that of a 100 Continue is passed over. Returning 0
            // makes libcurl end with CURLE_WRITE_ERROR.
            x->stoppedOnStatus = true;
            return 0; // ends the exchange: the body of this answer is not wanted
        }
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* userdata)
{
    auto* x = static_cast<Exchange*>(userdata);
    const size_t n = size * count;
    x->lastActivity = Clock::Now();
    // The chunk that would cross the limit is not appended. With a 1 MiB limit, 1048000 bytes held
    // and a 1000-byte chunk, the chunk is dropped and tooLong is set.
    if (x->maxBodyBytes > 0 && x->body.size() + static_cast<int64_t>(n) > x->maxBodyBytes) {
        x->tooLong = true;
        return 0; // ends the exchange: what came so far stays
    }
    x->body.append(data, static_cast<qsizetype>(n));
    return n;
}

} // namespace

HttpClient::Result HttpClient::Perform(const Request& request)
{
    curl::InitOnce();
    Result result;
    Exchange x;
    x.bodyOnlyForStatus = request.bodyOnlyForStatus;
    x.maxBodyBytes = request.maxBodyBytes;

    curl::Easy easy(curl_easy_init());
    curl::Multi multi(curl_multi_init());
    if (!easy || !multi) {
        result.error = QStringLiteral("libcurl could not be initialised");
        return result;
    }
    x.easy = easy.get();
    CURL* e = easy.get();

    curl::List headers;
    for (const QByteArray& line : request.headers) {
        // curl_slist_append returns the head of the grown list, or null, in which case the old
        // list stays intact and still owned by headers.
        curl_slist* next = curl_slist_append(headers.get(), line.constData());
        if (!next) {
            result.error = QStringLiteral("out of memory");
            return result;
        }
        // Once the list is non-empty, next is the same head as the old pointer, so ownership is
        // passed over by release and then reset.
        headers.release();
        headers.reset(next);
    }
    if (request.post) {
        // A small form goes out in one piece; a device's simple server need not know 100-continue.
        curl_slist* next = curl_slist_append(headers.get(), "Expect:");
        if (next) {
            headers.release();
            headers.reset(next);
        }
    }

    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    // Only http is allowed, both for the request and for any redirect, and redirects are not
    // followed.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy and a no-proxy list of * keep any proxy setting from the environment from
    // applying.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Program milliseconds become real ones on the scaled clock. Connecting is left to this
    // libcurl limit, because the silence check waits until the connection stands.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Clock::ScaledMs(request.timeouts.connectMs)));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &x);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &x);
    if (request.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl does not copy POSTFIELDS; request.body stays alive for the whole call.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.constData());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) {
        result.error = QStringLiteral("libcurl could not start the request");
        return result;
    }

    // The send and receive time-outs limit the silence on a standing connection, as a socket's
    // send and receive time-outs do; libcurl only knows whole-transfer and per-second limits, so
    // the exchange is driven here. The whole exchange has its own limit besides: a device that
    // keeps sending, however slowly, must not hold the caller.
    CURLcode outcome = CURLE_OK;
    curl_off_t sent = 0;
    const auto bodySize = static_cast<curl_off_t>(request.body.size());
    const int64_t totalMs = request.timeouts.totalMs;
    const QString failure = curl::Drive(multi.get(), e, outcome, totalMs, [&](int64_t& waitMs) -> QString {
        if (!x.connected)
            return {};
        const auto now = Clock::Now();
        curl_off_t uploaded = 0;
        curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        // Upload progress counts as activity, so a slow but moving upload is not cut off.
        if (uploaded != sent) {
            sent = uploaded;
            x.lastActivity = now;
        }
        // The send limit applies until the whole POST body has gone out, then the receive limit:
        // with a 500-byte body and 500 bytes uploaded, receiveMs applies.
        const bool sending = request.post && sent < bodySize;
        const int64_t limitMs = sending ? request.timeouts.sendMs : request.timeouts.receiveMs;
        if (!curl::Before(x.lastActivity + Clock::Scaled(limitMs), waitMs))
            return QStringLiteral("no data %1 for %2 ms")
                .arg(sending ? QStringLiteral("sent") : QStringLiteral("received"))
                .arg(limitMs);
        return {};
    });
    curl_multi_remove_handle(multi.get(), e);

    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.status);
    result.body = std::move(x.body);
    // The status is read before this even after a failure, so a status that arrived earlier is
    // kept. An over-long body also ends with CURLE_WRITE_ERROR, so tooLong is tested before
    // stoppedOnStatus.
    if (!failure.isEmpty()) {
        result.error = failure;
    } else if (x.tooLong) {
        result.error = QStringLiteral("more than %1 bytes").arg(request.maxBodyBytes);
    } else if (outcome == CURLE_OK || (x.stoppedOnStatus && outcome == CURLE_WRITE_ERROR)) {
        // A stop on an unwanted status is deliberate, so its write error still counts as a working
        // transport.
        result.transportOk = true;
    } else {
        result.error = QString::fromUtf8(curl_easy_strerror(outcome));
    }
    return result;
}

} // namespace platform
