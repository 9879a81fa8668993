/*
 * Reads and writes the text file of the 144-cell character table. Parse splits the bytes at LF,
 * skips the header line, and takes the 16 two-byte cells of each of the next nine lines at fixed
 * offsets behind the 7-byte label, checking each cell with IsDoubleByte. Format writes the header
 * and rebuilds every row from RowLabel, the cells and "<--".
 */
#include "parsers/CodeTableFile.h"

#include "parsers/SplitText.h"

namespace {

constexpr std::size_t kLabelLength = 7;  // "0x20-->"
constexpr std::size_t kCellBytes = 2 * CodeTableFile::kColumns;
constexpr const char kHeaderSpaces[] = "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1";
constexpr const char kHeaderDigits[] = "0 1 2 3 4 5 6 7 8 9 A B C D E F";
constexpr const char kLineEnd[] = "\r\n";

} // namespace

CodeTableFile::Loaded CodeTableFile::Parse(std::string_view fileBytes)
{
    Loaded out;
    std::vector<std::string> lines;
    parsers::SplitString(fileBytes, "\n", lines);
    // Index 0 is the header line; the loop also stops once nine rows are read, so later lines are
    // ignored.
    for (std::size_t i = 1; i < lines.size() && out.rows.size() < static_cast<std::size_t>(kRows); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const int row = static_cast<int>(out.rows.size());
        if (line.size() != kRowLineLength) {
            out.refusal = Refusal::RowLength;
            out.row = row;
            return out;
        }
        Row cells{};
        for (int column = 0; column < kColumns; ++column) {
            // Column 15 reads bytes 37 and 38; bytes 39 to 41 are the "<--", which is never read.
            const std::size_t at = kLabelLength + 2 * static_cast<std::size_t>(column);
            const Cell cell{static_cast<uint8_t>(line[at]), static_cast<uint8_t>(line[at + 1])};
            // The first bad cell ends the parse; rows already pushed stay in the result.
            if (!IsDoubleByte(cell)) {
                out.refusal = Refusal::NotDoubleByte;
                out.row = row;
                out.column = column;
                return out;
            }
            cells[static_cast<std::size_t>(column)] = cell;
        }
        out.rows.push_back(cells);
    }
    return out;
}

std::string CodeTableFile::Format(const Cells& cells)
{
    std::string out = std::string(kHeaderSpaces) + kHeaderDigits + kLineEnd;
    for (int row = 0; row < kRows; ++row) {
        // Row 8 gives "0xA" + "0-->" = "0xA0-->".
        out += RowLabel(row) + "0-->";
        for (int column = 0; column < kColumns; ++column) {
            const Cell& cell = cells[static_cast<std::size_t>(row * kColumns + column)];
            out.push_back(static_cast<char>(cell[0]));
            out.push_back(static_cast<char>(cell[1]));
        }
        out += "<--";
        out += kLineEnd;
    }
    return out;
}

bool CodeTableFile::IsDoubleByte(const Cell& cell)
{
    const uint8_t lead = cell[0];
    const uint8_t trail = cell[1];
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

std::string CodeTableFile::RowLabel(int row)
{
    return "0x" + std::string(1, ColumnDigit(kFirstCode / 16 + row));
}

char CodeTableFile::ColumnDigit(int column)
{
    // Masking keeps any int inside the table: 17 gives '1'.
    return "0123456789ABCDEF"[column & 0xF];
}

// 7 + 32 + 3 = 42.
static_assert(kLabelLength + kCellBytes + 3 == CodeTableFile::kRowLineLength, "label, cells and \"<--\"");
