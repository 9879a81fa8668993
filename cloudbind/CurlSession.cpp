/*
 * Wraps one libcurl easy handle that is reused for each GET and POST. Get and Post set the method
 * and headers, then Perform sets the address, protocols, time-outs, certificate checks and size
 * cap. Perform collects the body through CollectBody into a local Answer and returns it only on
 * status 200. Post clears its header list and body pointer afterwards, because the handle keeps
 * those pointers across requests.
 */
#include "cloudbind/CurlSession.h"

#include <curl/curl.h>

namespace cloudbind {

namespace {

struct Answer {
    std::string body;
    bool tooLarge = false;
};

// Runs inside libcurl: nothing may throw through it.
size_t CollectBody(char* data, size_t size, size_t count, void* user)
{
    auto* answer = static_cast<Answer*>(user);
    const size_t bytes = size * count;
    // The check comes before the append, so the body never grows past kMaxAnswerBytes; returning
    // anything other than bytes makes libcurl abort the transfer with a write error.
    if (answer->body.size() + bytes > CurlSession::kMaxAnswerBytes) {
        answer->tooLarge = true;
        return 0;
    }
    try {
        answer->body.append(data, bytes);
    } catch (...) {
        // A failed allocation aborts the transfer rather than letting an exception escape into
        // libcurl.
        return 0;
    }
    return bytes;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
};

} // namespace

CurlSession::CurlSession(long connectTimeoutMs, long totalTimeoutMs)
    : curl_(curl_easy_init()), connectTimeoutMs_(connectTimeoutMs), totalTimeoutMs_(totalTimeoutMs)
{
}

CurlSession::~CurlSession()
{
    if (curl_ != nullptr)
        curl_easy_cleanup(curl_);
}

std::optional<std::string> CurlSession::Get(const std::string& url)
{
    if (curl_ == nullptr)
        return std::nullopt;
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    // Clears a header list that an earlier Post may have left set and has since freed.
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    return Perform(url);
}

std::optional<std::string> CurlSession::Post(const std::string& url, const std::string& body)
{
    if (curl_ == nullptr)
        return std::nullopt;
    // libcurl would add a form content type and, for larger bodies, "Expect: 100-continue";
    // an empty value removes a header.
    HeaderList headers;
    for (const char* header : {"Content-Type:", "Expect:"}) {
        curl_slist* next = curl_slist_append(headers.list, header);
        // The entries appended so far stay in headers, and its destructor frees them.
        if (next == nullptr)
            return std::nullopt;
        headers.list = next;
    }
    curl_easy_setopt(curl_, CURLOPT_POST, 1L);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers.list);
    auto answer = Perform(url);
    // Runs before headers frees its list at return, so the handle keeps no pointer to freed
    // memory.
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    return answer;
}

std::optional<std::string> CurlSession::Perform(const std::string& url)
{
    Answer answer;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);

    const CURLcode result = curl_easy_perform(curl_);
    // answer ends with this call, so the handle must not keep its address.
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
    if (result != CURLE_OK || answer.tooLarge)
        return std::nullopt;
    long status = 0;
    // Every other status gives nothing, including a redirect, which is not followed because
    // CURLOPT_FOLLOWLOCATION is never set.
    if (curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        return std::nullopt;
    return std::move(answer.body);
}

} // namespace cloudbind
