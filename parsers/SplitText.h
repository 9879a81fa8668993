#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace parsers {

// Adds the pieces of `text` between the occurrences of `separator` to `out` (which is not emptied):
// an empty piece where the text begins with a separator or two separators meet, and what follows
// the last separator only when it is not empty ("a|" gives "a"; "|a" gives "" and "a"). An empty
// separator never occurs, so the whole text is one piece.
void SplitString(std::string_view text, std::string_view separator, std::vector<std::string>& out);

// The line of `bytes` that begins at `start`, without its LF (the rest of the bytes when no LF
// follows); `start` moves past the LF. Callers loop while `start < bytes.size()`.
std::string_view NextLine(std::string_view bytes, size_t& start);

} // namespace parsers
