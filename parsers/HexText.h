#pragma once
#include <string>
#include <string_view>

// Hexadecimal byte texts typed by the operator or stored in scripts: "1B 40 0A", "1b40", "1 2 3".
namespace parsers {

// 0..15 for '0'-'9', 'A'-'F' and 'a'-'f'; 16 for any other character.
int HexDigitValue(char c);

// Reads the bytes of a hexadecimal text into `out` (emptied first). Blanks, CR and LF between
// bytes are skipped. A character followed by a character that is not a blank forms a pair (high
// digit, low digit); a character followed by a blank, or the text's last character, is a byte by
// itself and the blank after it is passed over. Returns the number of bytes read, or -1 at the
// first character that is not a hexadecimal digit (the bytes read before it stay in `out`).
// At most size / 2 + 1 bytes come out of a text of `size` characters.
int HexTextToBytes(std::string_view text, std::string& out);

} // namespace parsers
