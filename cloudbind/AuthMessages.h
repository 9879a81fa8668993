#pragma once
#include <optional>
#include <string>
#include <string_view>

// What Cloudbind sends to the token service and the device platform, and how it reads their
// answers. Plain text in, plain text out: no network here, so a fuzzer can drive every reader.
// Nothing in this file throws.
namespace cloudbind {

// The platform's product of a printer type: the WiFi printers (type 2) and everything else.
std::string_view ProductIdFor(int type);

// The connection protocol declared for a type: 0 Bluetooth ("1|2"), 1 "3", any other "4".
std::string_view ConnectProtocolFor(int type);

// The identifier as the platform wants it: every "-", ":" and " " removed.
std::string StripMac(std::string_view mac);

// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string PercentEncode(std::string_view text);

// The three addresses below a service base (scheme://host[:port]).
std::string TokenAddress(std::string_view tokenBase);
std::string QrCodeAddress(std::string_view platformBase, std::string_view token, std::string_view productId);
std::string AuthorizeAddress(std::string_view platformBase, std::string_view token);

// The token service answers with the bare token as its whole body. Trailing white space is
// dropped; what is left must be 1 to 512 printable ASCII characters without a blank, else there is
// no token. The addresses carry it percent-encoded, so "+", "/" and "=" of a base64 token pass.
std::optional<std::string> ReadAccessToken(std::string_view body);

// A new device of the product: its id and the binding ticket (the QR ticket followed by
// "#QVPRINT").
struct QrCodeAnswer {
    std::string deviceId;
    std::string ticket;
};

// Reads a getqrcode answer: an object whose "base_resp"."errcode" passes, with non-empty
// "deviceid" and "qrticket" texts. Anything else is no answer.
std::optional<QrCodeAnswer> ReadQrCodeAnswer(std::string_view body);

// True when an authorize_device answer has a "resp" array whose first element's "errcode" passes.
bool ReadAuthorizeAnswer(std::string_view body);

// The authorize_device request body: compact JSON with its keys in a fixed order.
// No body when the texts are not valid UTF-8.
std::optional<std::string> AuthorizationBody(int type, std::string_view deviceId, std::string_view mac);

} // namespace cloudbind
