#include "cloudbind/AuthMessages.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Every answer reader of Cloudbind sees the same bytes: the token service's text and the
// platform's two JSON answers. A device id read from an answer goes on into the request body,
// as it does in a real call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // A token is printable ASCII without blanks; in an address only unreserved characters and
    // escapes stand for it.
    if (const auto token = cloudbind::ReadAccessToken(bytes)) {
        if (token->empty() || token->size() > 512)
            std::abort();
        for (const char c : *token) {
            if (c <= ' ' || c >= 0x7F)
                std::abort();
        }
        for (const char c : cloudbind::PercentEncode(*token)) {
            const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                               std::string_view("-._~%").find(c) != std::string_view::npos;
            if (!plain)
                std::abort();
        }
    }
    if (const auto device = cloudbind::ReadQrCodeAnswer(bytes)) {
        if (device->deviceId.empty() || device->ticket.size() < 9)
            std::abort();
        for (const int type : {0, 2})
            cloudbind::AuthorizationBody(type, device->deviceId, bytes);
    }
    cloudbind::ReadAuthorizeAnswer(bytes);
    cloudbind::AuthorizationBody(1, bytes, bytes);
    return 0;
}
