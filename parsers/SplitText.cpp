/*
 * Splits text into pieces: SplitString at every occurrence of a separator, and NextLine one
 * LF-ended line per call, with the caller keeping the position.
 */
#include "parsers/SplitText.h"

namespace parsers {

void SplitString(std::string_view text, std::string_view separator, std::vector<std::string>& out)
{
    if (!separator.empty()) {
        for (size_t p = text.find(separator); p != std::string_view::npos; p = text.find(separator)) {
            out.emplace_back(text.substr(0, p));
            text.remove_prefix(p + separator.size());
        }
    }
    if (!text.empty())
        out.emplace_back(text);
}

std::string_view NextLine(std::string_view bytes, size_t& start)
{
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos)
        end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    // When no LF is left, start becomes bytes.size() + 1, which ends the caller's loop.
    start = end + 1;
    return line;
}

} // namespace parsers
