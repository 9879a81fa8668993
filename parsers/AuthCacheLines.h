#pragma once
#include <optional>
#include <string>
#include <string_view>

// The lines of the authorization cache file: "identifier|device id|ticket", one per registered
// printer, read back with either line ending.
namespace parsers {

// A cache line's second and third field.
struct AuthCacheRecord {
    std::string deviceId;
    std::string ticket;
};

// A reader takes at most this many bytes of a line (its line feed included); longer lines never
// match.
inline constexpr size_t kAuthCacheMostLineBytes = 1023;

// The first line of the file's bytes that has exactly three "|"-separated fields (as SplitString
// counts them) with `printerId` as the first one. Lines end at LF, a CR before it (or at the end of
// the last line) is dropped. Every line is taken by its real length: a NUL byte or another control
// character marks a damaged line (a power cut leaves zero bytes), which never matches and never
// hides the lines after it.
std::optional<AuthCacheRecord> FindAuthCacheRecord(std::string_view fileBytes, std::string_view printerId);

} // namespace parsers
