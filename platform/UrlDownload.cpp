/*
 * Downloads one http or https URL with libcurl, either into memory or through QSaveFile into a
 * file that is replaced only on success. Fetch checks the scheme, builds the handles and the
 * no-cache header list, refuses an unsuitable target, sets the options, then lets curl::Drive run
 * the transfer while its callback watches the cancel flag and the silence deadline. The two
 * callbacks share one Transfer record with Fetch through libcurl's user-data pointers.
 */
#include "platform/UrlDownload.h"

#include "platform/Clock.h"

#include "platform/OutsideFileWrite.h"

#include <QSaveFile>

#include "platform/CurlHandles.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Lives on Fetch's stack for the whole transfer; libcurl reaches it only through the WRITEDATA and
// XFERINFODATA pointers.
struct Transfer {
    QSaveFile* file = nullptr;
    QByteArray body;
    int64_t received = 0;
    int64_t maxBytes = 0;
    bool tooLong = false;
    bool writeFailed = false;
    Clock::TimePoint lastActivity;
    const std::function<void(int64_t, int64_t)>* progress = nullptr;
    // Starting at -1 makes even a first report of 0 of 0 differ, so it is passed on.
    int64_t reportedNow = -1;
    int64_t reportedTotal = -1;
};

size_t OnBody(char* data, size_t size, size_t count, void* userdata)
{
    auto* t = static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    t->lastActivity = Clock::Now();
    // Checked before storing, so nothing past the limit is kept: with maxBytes 100, 90 received
    // and a 20-byte chunk, 110 > 100 and the chunk is dropped. Returning a count other than n
    // makes libcurl abort the transfer.
    if (t->maxBytes > 0 && t->received + static_cast<int64_t>(n) > t->maxBytes) {
        t->tooLong = true;
        return 0;
    }
    if (t->file) {
        if (t->file->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body.append(data, static_cast<qsizetype>(n));
    }
    t->received += static_cast<int64_t>(n);
    return n;
}

int OnTransferInfo(void* clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(clientp);
    // libcurl calls this often, also without new bytes; only a change of either count reaches the
    // callback, and an empty std::function is skipped.
    if (t->progress && *t->progress && (dlnow != t->reportedNow || dltotal != t->reportedTotal)) {
        t->reportedNow = dlnow;
        t->reportedTotal = dltotal;
        (*t->progress)(static_cast<int64_t>(dlnow), static_cast<int64_t>(dltotal));
    }
    return 0;
}

} // namespace

UrlDownload::Result UrlDownload::Fetch(const Request& request)
{
    curl::InitOnce();
    Result result;
    const QString url = request.url.trimmed();
    const bool https = url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!https && !url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        result.error = QStringLiteral("not an http or https address");
        return result;
    }

    curl::Easy easy(curl_easy_init());
    curl::Multi multi(curl_multi_init());
    curl::List headers;
    for (const char* line : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
        curl_slist* next = curl_slist_append(headers.get(), line);
        if (!next)
            break;
        headers.release();
        headers.reset(next);
    }
    if (!easy || !multi || !headers) {
        result.error = QStringLiteral("libcurl could not be initialised");
        return result;
    }

    // The body goes to a temporary file beside the target, renamed over it once whole: whatever
    // stood at the target (a FIFO, a device) is never opened, and is refused before the request.
    QSaveFile file;
    Transfer t;
    t.maxBytes = request.maxBytes;
    t.progress = &request.progress;
    if (!request.filePath.isEmpty()) {
        // The target is checked before any network traffic; the refusal text also becomes the
        // error.
        result.refusal = ReplaceRefusal(request.filePath);
        if (!result.refusal.isEmpty()) {
            result.error = result.refusal;
            return result;
        }
        file.setFileName(request.filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            result.error = QStringLiteral("cannot write %1").arg(request.filePath);
            return result;
        }
        t.file = &file;
    }

    CURL* e = easy.get();
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A transfer that starts on https may only be redirected to https; one starting on http may go
    // to either.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Clock::ScaledMs(request.connectMs)));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) {
        result.error = QStringLiteral("libcurl could not start the request");
        return result;
    }

    // The silence limit runs from the last byte received (the connect time-out covers the time
    // before the connection stands, libcurl enforces that one itself). The whole transfer has no
    // limit: a large file on a slow line takes what it takes while bytes keep coming.
    CURLcode outcome = CURLE_OK;
    t.lastActivity = Clock::Now();
    // lastActivity is set before connecting, so the connect time counts as silence; the max keeps
    // the limit at least as long as the connect time-out, e.g. silenceMs 5000 with connectMs 30000
    // gives 30000.
    const int64_t silenceMs = std::max<int64_t>(request.silenceMs, request.connectMs);
    const QString failure = curl::Drive(multi.get(), e, outcome, 0, [&](int64_t& waitMs) -> QString {
        if (request.cancel && request.cancel->load())
            return QStringLiteral("cancelled");
        // OnBody moves lastActivity forward, so each received chunk pushes this deadline back.
        if (!curl::Before(t.lastActivity + Clock::Scaled(silenceMs), waitMs))
            return QStringLiteral("no data received for %1 ms").arg(silenceMs);
        return {};
    });
    curl_multi_remove_handle(multi.get(), e);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.status);

    // Precedence: a Drive failure (cancel, silence) comes first, then the callbacks' flags, which
    // libcurl would otherwise report only as a write error, then libcurl's code, then the status;
    // commit comes last so only a good transfer replaces the file.
    if (!failure.isEmpty()) {
        result.error = failure;
    } else if (t.tooLong) {
        result.error = QStringLiteral("more than %1 bytes").arg(request.maxBytes);
    } else if (t.writeFailed) {
        result.error = QStringLiteral("cannot write %1").arg(request.filePath);
    } else if (outcome != CURLE_OK) {
        result.error = QString::fromUtf8(curl_easy_strerror(outcome));
    } else if (result.status < 200 || result.status > 299) {
        result.error = QStringLiteral("status %1").arg(result.status);
    } else if (t.file && !file.commit()) {
        result.error = QStringLiteral("cannot write %1").arg(request.filePath);
    } else {
        result.ok = true;
    }

    if (t.file) {
        if (!result.ok)
            file.cancelWriting(); // nothing is left: the target is as it was
    } else {
        result.body = std::move(t.body);
    }
    return result;
}

} // namespace platform
