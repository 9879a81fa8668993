#include "parsers/AuthCacheLines.h"

#include "parsers/SplitText.h"

#include <algorithm>
#include <vector>

namespace parsers {

namespace {

bool HasControlCharacter(std::string_view line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

std::optional<AuthCacheRecord> FindAuthCacheRecord(std::string_view bytes, std::string_view printerId)
{
    size_t start = 0;
    while (start < bytes.size()) {
        std::string_view line = NextLine(bytes, start);
        // The line with its line feed must fit one read; a last line without one gets the same room.
        if (line.size() + 1 > kAuthCacheMostLineBytes)
            continue;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (HasControlCharacter(line))
            continue;
        std::vector<std::string> fields;
        SplitString(line, "|", fields);
        if (fields.size() == 3 && fields[0] == printerId)
            return AuthCacheRecord{std::move(fields[1]), std::move(fields[2])};
    }
    return std::nullopt;
}

} // namespace parsers
