#include "parsers/HexText.h"

namespace parsers {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 16;
}

int HexTextToBytes(std::string_view text, std::string& out)
{
    out.clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == ' ' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const int high = HexDigitValue(c);
        if (high > 15)
            return -1;
        if (i + 1 < n && text[i + 1] != ' ') {
            const int low = HexDigitValue(text[i + 1]);
            if (low > 15)
                return -1;
            out.push_back(static_cast<char>(high * 16 + low));
        } else {
            // A lone digit is a byte of its own; the blank behind it (if any) is passed over.
            out.push_back(static_cast<char>(high));
        }
        i += 2;
    }
    return static_cast<int>(out.size());
}

} // namespace parsers
