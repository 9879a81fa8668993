/*
 * Runs arbitrary bytes through the web-page readers: the response lines are joined and four named
 * fields are taken from the page, then the input itself is tried as a field key, as hex text, as
 * split text and as an IPv4 address, aborting where a result breaks its bounds.
 */
#include "parsers/HexText.h"
#include "parsers/SplitText.h"
#include "parsers/WebPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// A printer's web page, its response lines and the address and hex texts the pages read from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string page = parsers::JoinResponseLines(bytes);
    Check(page.size() <= bytes.size());
    for (const std::string_view key :
         {"name=\"MacAddress\">", "name=\"IpAddress\">", "name=\"SubnetMask\">", "name=\"Gateway\">"}) {
        const std::string_view value = parsers::GetHtmlFieldValue(page, key);
        Check(value.find('=') == std::string_view::npos);
        // A field's value holds no '=' and, when not empty, points into the joined page rather
        // than elsewhere.
        Check(value.empty() || (value.data() >= page.data() && value.data() + value.size() <= page.data() + page.size()));
        if (parsers::IsMacOctetText(value))
            Check(value.size() == 2);
        parsers::ParseIpv4Text(value);
    }
    // The first byte chooses a key length, so keys out of the input itself are tried as well.
    if (!bytes.empty()) {
        // A first byte of 0x13 gives 19 % 16 = 3, so the next three bytes become the key and the
        // bytes after them the page.
        const size_t keyLength = static_cast<uint8_t>(bytes[0]) % 16;
        const std::string_view rest = bytes.substr(1);
        const std::string_view key = rest.substr(0, keyLength);
        parsers::GetHtmlFieldValue(rest.substr(key.size()), key);
    }

    std::string out;
    const int count = parsers::HexTextToBytes(bytes, out);
    // The count is either -1 or exactly the bytes written; two hex digits make one byte, so 5
    // input bytes allow at most 5 / 2 + 1 = 3.
    Check(count == -1 || count == static_cast<int>(out.size()));
    Check(out.size() <= bytes.size() / 2 + 1);

    std::vector<std::string> pieces;
    parsers::SplitString(bytes, "|", pieces);
    size_t total = 0;
    for (const auto& piece : pieces) {
        Check(piece.find('|') == std::string::npos);
        total += piece.size();
    }
    // Separators are never part of a piece, so the pieces together stay within the input's size.
    Check(total <= bytes.size());
    pieces.clear();
    parsers::SplitString(bytes, "\n", pieces);

    if (const auto address = parsers::ParseIpv4Text(bytes))
        Check(bytes.size() >= 7 && bytes.size() <= 15);
    return 0;
}
