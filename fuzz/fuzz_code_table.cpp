#include "parsers/CodeTableFile.h"

#include <cstddef>
#include <cstdint>

// Any bytes parse without fault, and the rows a file gives come back the same once written out
// and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CodeTableFile::Loaded loaded = CodeTableFile::Parse(bytes);
    if (loaded.rows.size() > static_cast<size_t>(CodeTableFile::kRows))
        __builtin_trap();

    CodeTableFile::Cells cells;
    cells.fill(CodeTableFile::kEmptyCell);
    for (size_t r = 0; r < loaded.rows.size(); ++r)
        for (size_t c = 0; c < loaded.rows[r].size(); ++c)
            cells[r * CodeTableFile::kColumns + c] = loaded.rows[r][c];
    const CodeTableFile::Loaded again = CodeTableFile::Parse(CodeTableFile::Format(cells));
    if (again.refusal != CodeTableFile::Refusal::None || again.rows.size() != static_cast<size_t>(CodeTableFile::kRows))
        __builtin_trap();
    for (size_t r = 0; r < loaded.rows.size(); ++r)
        if (again.rows[r] != loaded.rows[r])
            __builtin_trap();
    return 0;
}
