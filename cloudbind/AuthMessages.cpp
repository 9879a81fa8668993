/*
 * Builds, from plain text, the addresses and the authorize_device body that Cloudbind sends, and
 * reads the token, getqrcode and authorize_device answers. The JSON readers share ParseObject,
 * ErrorCodePasses and UsableText, and each catches every exception and answers with nothing or
 * false. In AuthPrinter the token from ReadAccessToken goes, percent-encoded, into QrCodeAddress
 * and AuthorizeAddress. The device id from ReadQrCodeAnswer then goes into AuthorizationBody,
 * whose result is posted to the authorize address.
 */
#include "cloudbind/AuthMessages.h"

#include <nlohmann/json.hpp>

namespace cloudbind {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kTicketSuffix = "#QVPRINT";
// A trimmed token of 512 characters passes; one of 513 gives no token.
constexpr std::size_t kMaxTokenLength = 512;

// A printable ASCII character other than the blank: a control character, a blank or a byte past
// ASCII inside the token means the service did not answer with one.
bool IsTokenChar(char c)
{
    // Read as unsigned, so a byte past ASCII fails the upper bound instead of comparing as a
    // negative value.
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x7F;
}

bool IsUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Parses without throwing; a body that is not JSON, or not an object, gives nothing.
std::optional<Json> ParseObject(std::string_view body)
{
    try {
        // Passing false for exceptions makes a malformed body come back as a discarded value; the
        // try still catches anything else parse may throw.
        Json value = Json::parse(body.data(), body.data() + body.size(), nullptr, false);
        if (value.is_discarded() || !value.is_object())
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// The platform sends its error codes as numbers; a text "0" is taken as well.
bool ErrorCodePasses(const Json& holder)
{
    if (!holder.is_object())
        return false;
    const auto it = holder.find("errcode");
    if (it == holder.end())
        return false;
    // Only an integer 0 passes; 0.0, false or null do not.
    if (it->is_number_integer())
        return *it == 0;
    if (it->is_string())
        return it->get_ref<const std::string&>() == "0";
    return false;
}

// A text the caller can hold in a zero-terminated buffer: present, not empty, no NUL inside.
std::optional<std::string> UsableText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    // A NUL inside would silently cut the text short once the caller copies it into a
    // zero-terminated buffer.
    if (text.empty() || text.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

} // namespace

std::string_view ProductIdFor(int type)
{
    // Every type other than 2, negative ones included, gets the other product.
    return type == 2 ? "64093" : "58214";
}

std::string_view ConnectProtocolFor(int type)
{
    switch (type) {
    case 0:
        return "1|2";
    case 1:
        return "3";
    default:
        return "4";
    }
}

std::string StripMac(std::string_view mac)
{
    std::string stripped;
    stripped.reserve(mac.size());
    for (const char c : mac) {
        if (c != '-' && c != ':' && c != ' ')
            stripped.push_back(c);
    }
    return stripped;
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (IsUnreserved(c)) {
            encoded.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded.push_back('%');
            // Each unsafe byte becomes two upper-case hex digits: "/" (0x2F) gives "%2F", a blank
            // "%20".
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string TokenAddress(std::string_view tokenBase)
{
    return std::string(tokenBase) + "/api/wx_access_token";
}

std::string QrCodeAddress(std::string_view platformBase, std::string_view token, std::string_view productId)
{
    return std::string(platformBase) + "/device/getqrcode?access_token=" + PercentEncode(token) +
           "&product_id=" + PercentEncode(productId);
}

std::string AuthorizeAddress(std::string_view platformBase, std::string_view token)
{
    return std::string(platformBase) + "/device/authorize_device?access_token=" + PercentEncode(token);
}

std::optional<std::string> ReadAccessToken(std::string_view body)
{
    // Only trailing white space is dropped; a leading blank stays and fails IsTokenChar. An empty
    // or all-blank body leaves npos, hence an empty token and no answer.
    const auto end = body.find_last_not_of(" \t\r\n\v\f");
    const std::string_view token = end == std::string_view::npos ? std::string_view() : body.substr(0, end + 1);
    if (token.empty() || token.size() > kMaxTokenLength)
        return std::nullopt;
    for (const char c : token) {
        if (!IsTokenChar(c))
            return std::nullopt;
    }
    return std::string(token);
}

std::optional<QrCodeAnswer> ReadQrCodeAnswer(std::string_view body)
{
    try {
        const auto answer = ParseObject(body);
        if (!answer)
            return std::nullopt;
        const auto baseResp = answer->find("base_resp");
        if (baseResp == answer->end() || !ErrorCodePasses(*baseResp))
            return std::nullopt;
        auto deviceId = UsableText(*answer, "deviceid");
        auto qrTicket = UsableText(*answer, "qrticket");
        if (!deviceId || !qrTicket)
            return std::nullopt;
        // The suffix is added after the non-empty check, so the ticket is never the suffix alone:
        // "abc" gives "abc#QVPRINT".
        return QrCodeAnswer{std::move(*deviceId), *qrTicket + std::string(kTicketSuffix)};
    } catch (...) {
        return std::nullopt;
    }
}

bool ReadAuthorizeAnswer(std::string_view body)
{
    try {
        const auto answer = ParseObject(body);
        if (!answer)
            return false;
        const auto resp = answer->find("resp");
        if (resp == answer->end() || !resp->is_array() || resp->empty())
            return false;
        // Only the first element of "resp" is judged; any later ones are ignored.
        return ErrorCodePasses(resp->front());
    } catch (...) {
        return false;
    }
}

std::optional<std::string> AuthorizationBody(int type, std::string_view deviceId, std::string_view mac)
{
    try {
        // The ordered_json alias keeps insertion order, so the dumped keys follow the order of the
        // assignments below.
        Json device = Json::object();
        device["id"] = std::string(deviceId);
        device["mac"] = StripMac(mac);
        device["connect_protocol"] = std::string(ConnectProtocolFor(type));
        device["auth_key"] = "";
        device["close_strategy"] = "1";
        device["conn_strategy"] = "1";
        device["crypt_method"] = "0";
        device["auth_ver"] = "0";
        device["manu_mac_pos"] = "-1";
        device["ser_mac_pos"] = "-2";
        device["ble_simple_protocol"] = "0";

        Json request = Json::object();
        request["device_num"] = "1";
        request["device_list"] = Json::array({std::move(device)});
        request["op_type"] = "1";
        // Only type 2 requests carry a product_id; the others leave it out.
        if (type == 2)
            request["product_id"] = std::string(ProductIdFor(type));
        // Compact, and strict about UTF-8: an identifier that is not valid text is refused, not mangled.
        return request.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (...) {
        // With the strict handler, dump throws on a text that is not valid UTF-8, and that ends
        // here as no body.
        return std::nullopt;
    }
}

} // namespace cloudbind
