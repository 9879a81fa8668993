#pragma once
#include <QString>

// The program's string table (res/strings.tsv): one text per id in English and Chinese.
namespace platform {

// The text of `id` in the UI language. A string that exists in Chinese only gives its Chinese
// text under an English UI; an unknown id gives an empty text.
QString LoadStringId(int id);
// The text in the given language, with the same Chinese fallback.
QString LoadStringId(int id, bool chinese);
bool HasStringId(int id);

} // namespace platform
