/*
 * Small readers for a configuration page and its address fields. They work on byte views, and only
 * JoinResponseLines builds a new string.
 */
#include "parsers/WebPage.h"

namespace parsers {

std::string_view GetHtmlFieldValue(std::string_view html, std::string_view key)
{
    if (key.empty())
        return {};
    const size_t p = html.find(key);
    if (p == std::string_view::npos)
        return {};
    std::string_view value = html.substr(0, p);
    const size_t equals = value.rfind('=');
    if (equals != std::string_view::npos)
        value.remove_prefix(equals + 1);
    return value;
}

std::string JoinResponseLines(std::string_view body)
{
    std::string text;
    text.reserve(body.size());
    while (!body.empty()) {
        const size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        // A CR is dropped only before an LF, so a last line without an LF keeps its trailing CR.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        text.append(line);
        if (end == std::string_view::npos)
            break;
        body.remove_prefix(end + 1);
    }
    return text;
}

bool IsMacOctetText(std::string_view text)
{
    // Lower-case hex digits are refused.
    const auto upperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    return text.size() == 2 && upperHex(text[0]) && upperHex(text[1]);
}

std::optional<std::array<uint8_t, 4>> ParseIpv4Text(std::string_view text)
{
    std::array<uint8_t, 4> fields{};
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        int value = 0;
        size_t digits = 0;
        // Up to four digits are read so that a four-digit field is refused by the digit count.
        // Leading zeros pass, so "010" reads as 10.
        while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + (text[digits++] - '0');
        if (digits == 0 || digits > 3 || value > 255)
            return std::nullopt;
        fields[i] = static_cast<uint8_t>(value);
        text.remove_prefix(digits);
    }
    if (!text.empty())
        return std::nullopt;
    return fields;
}

} // namespace parsers
