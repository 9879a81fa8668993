#pragma once
#include <optional>
#include <string>

typedef void CURL;

namespace cloudbind {

// One HTTP client for the requests of one call. A request gives the response body only when the
// exchange completed with status 200; a failed connection, a time-out, any other status or an
// answer beyond the size limit gives nothing. Nothing is logged: the addresses carry the token.
class CurlSession {
public:
    CurlSession(long connectTimeoutMs, long totalTimeoutMs);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    std::optional<std::string> Get(const std::string& url);
    // POSTs the bytes as they are; the request carries no header of ours (no form content type).
    std::optional<std::string> Post(const std::string& url, const std::string& body);

    // The answers are a token or a small JSON object; anything larger is not one of them.
    static constexpr std::size_t kMaxAnswerBytes = 1 << 20;

private:
    std::optional<std::string> Perform(const std::string& url);

    CURL* curl_ = nullptr;
    long connectTimeoutMs_;
    long totalTimeoutMs_;
};

} // namespace cloudbind
