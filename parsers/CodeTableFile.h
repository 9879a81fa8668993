#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text file of a character table for the impact-compatible mode (code page 936 bytes): for each
// single-byte code 0x20 to 0xAF the double-byte character the printer prints in its place.
//
//   header line   four full-width spaces (A1 A1) and "0 1 2 3 4 5 6 7 8 9 A B C D E F"
//   9 row lines   "0x20-->" ... "0xA0-->", the row's 16 cells of two bytes each, "<--"
//
// Lines end in CR LF; a row line is 42 bytes without its line end. An empty cell is written as the
// full-width space A1 A1.
class CodeTableFile {
public:
    static constexpr int kRows = 9;
    static constexpr int kColumns = 16;
    static constexpr int kCells = kRows * kColumns;
    static constexpr int kFirstCode = 0x20;
    static constexpr std::size_t kRowLineLength = 42; // without the line end

    // A cell's character as its two bytes, lead byte first.
    using Cell = std::array<uint8_t, 2>;
    static constexpr Cell kEmptyCell{0xA1, 0xA1}; // the full-width space stands for an empty cell
    using Row = std::array<Cell, kColumns>;
    using Cells = std::array<Cell, kCells>; // codes 0x20 to 0xAF in order

    // Why a load stopped.
    enum class Refusal {
        None,
        RowLength,     // a row line is not 42 bytes long
        NotDoubleByte, // a cell's two bytes are not one double-byte character
    };
    struct Loaded {
        std::vector<Row> rows;            // the rows before the refused one (all a file has: at most 9)
        Refusal refusal = Refusal::None;
        int row = 0;    // the refused row, 0 to 8
        int column = 0; // NotDoubleByte: the refused cell's column, 0 to 15
    };

    // Reads a file's bytes: the first line is the header and never looked at, the next nine lines
    // are the rows in order, later lines are ignored; a file with fewer lines gives the rows it has.
    // A line ends at LF, with or without a CR before it; the last line needs no line end. Of a row
    // line only the cells are read (its label and its "<--" are not compared).
    static Loaded Parse(std::string_view fileBytes);

    // The whole file for a table, header first, every line ended by CR LF.
    static std::string Format(const Cells& cells);

    // A lead byte 0x81-0xFE and a trail byte 0x40-0xFE other than 0x7F: the shape of a double-byte
    // character of code page 936 (whether the code is assigned is the converter's to say).
    static bool IsDoubleByte(const Cell& cell);

    // The label of a row as the messages name it: "0x2" to "0xA".
    static std::string RowLabel(int row);
    // The hexadecimal digit of a column: '0' to '9', 'A' to 'F'.
    static char ColumnDigit(int column);
};
