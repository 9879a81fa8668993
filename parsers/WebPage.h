#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A printer's configuration web page and the address texts that travel with it.
namespace parsers {

// The value of a field of the page: the text in front of the first occurrence of `key`, from
// behind the last '=' before it (the whole text before the key when there is no '='). Empty
// when the key is empty or missing. The page and key are UTF-8 (or any encoding in which the
// key's bytes cannot start inside another character), so a byte search finds whole characters.
std::string_view GetHtmlFieldValue(std::string_view html, std::string_view key);

// The response body read line by line, each line appended without its line break (LF or CR LF).
std::string JoinResponseLines(std::string_view body);

// One MAC octet as typed into its edit: exactly two characters, each 0-9 or A-F (upper case).
bool IsMacOctetText(std::string_view text);

// A dotted IPv4 text "a.b.c.d": four decimal fields of one to three digits, each 0..255, and
// nothing else. Nothing when the text is not one.
std::optional<std::array<uint8_t, 4>> ParseIpv4Text(std::string_view text);

} // namespace parsers
