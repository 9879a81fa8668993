/*
 * Checks the code table text format through CodeTableFile. Format turns the flat cell array into a
 * header line and nine row lines, each ending in CR LF. Parse reads such text back into rows, and
 * reports through refusal, row and column the first row line it will not take. The helpers here
 * build the expected text with RowLabel, so the expected lines use the same labels Format writes.
 * Further cases pin the pair ranges IsDoubleByte accepts and the label and digit helpers.
 */
#include "parsers/CodeTableFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Eight A1 bytes, then the sixteen column digits. Parse takes any header, as the cases below show,
// so only Format's output has to match this text exactly.
#define HEADER "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1" "0 1 2 3 4 5 6 7 8 9 A B C D E F"

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A row line: its label, the 32 bytes of its cells, "<--".
std::string RowLine(int row, const std::string& cells)
{
    // For row 0 this is "0x2" + "0-->" + 32 cell bytes + "<--", which is 3 + 4 + 32 + 3 = 42
    // bytes, the length checked against kRowLineLength.
    return CodeTableFile::RowLabel(row) + "0-->" + cells + "<--";
}

// "中" (D6 D0) in every cell of every row but the empty (A1 A1) column 0.
CodeTableFile::Cells SampleCells()
{
    CodeTableFile::Cells cells;
    // Index i is row i / kColumns and column i % kColumns, so i = 16 lands in row 1, column 0 and
    // stays kEmptyCell.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = i % CodeTableFile::kColumns == 0 ? CodeTableFile::kEmptyCell : CodeTableFile::Cell{0xD6, 0xD0};
    return cells;
}

// Appends end after every line, the last one included; pass "\n" to build LF-only text.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    std::string out;
    for (const std::string& line : lines)
        out += line + end;
    return out;
}

} // namespace

TEST(CodeTableFile, FormatWritesTheHeaderAndNineRowLinesInCrLf)
{
    // One A1 A1 cell and fifteen D6 D0 cells make 32 bytes, mirroring what SampleCells puts in
    // each row.
    const std::string row = "\xA1\xA1" + Repeat("\xD6\xD0", 15);
    std::vector<std::string> lines{HEADER};
    for (int r = 0; r < 9; ++r)
        lines.push_back(RowLine(r, row));
    const std::string file = CodeTableFile::Format(SampleCells());
    EXPECT_EQ(file, Lines(lines));
    // The last 44 bytes are the final 42-byte row line plus CR LF. Row 8 has the label "0xA", so
    // that line begins "0xA0-->".
    EXPECT_EQ(file.substr(file.size() - 44), "0xA0-->" + row + "<--\r\n");
    EXPECT_EQ(RowLine(0, row).size(), CodeTableFile::kRowLineLength);
}

TEST(CodeTableFile, ParseReadsBackWhatFormatWrote)
{
    const CodeTableFile::Cells cells = SampleCells();
    const CodeTableFile::Loaded loaded = CodeTableFile::Parse(CodeTableFile::Format(cells));
    EXPECT_EQ(loaded.refusal, CodeTableFile::Refusal::None);
    ASSERT_EQ(loaded.rows.size(), 9u);
    // Row r holds cells r * 16 through r * 16 + 15 of the flat array, in the order Format wrote
    // them.
    for (size_t r = 0; r < loaded.rows.size(); ++r)
        for (size_t c = 0; c < 16; ++c)
            EXPECT_EQ(loaded.rows[r][c], cells[r * 16 + c]) << r << "," << c;
}

// Line ends, headers and the parts of a row line that are not read.
TEST(CodeTableFile, ParseTakesAnyHeaderBothLineEndsAndFewerOrMoreLines)
{
    const std::string cells = Repeat("\xB0\xA1", 16); // "啊"
    std::vector<std::string> nine;
    for (int r = 0; r < 9; ++r)
        nine.push_back(RowLine(r, cells));
    // Takes rows by value, so each case gets its own copy with the header put in front.
    const auto withHeader = [&](const std::string& header, std::vector<std::string> rows) {
        rows.insert(rows.begin(), header);
        return rows;
    };
    // Each case gives the row count Parse must return. The header line is skipped whatever it
    // holds, and at most nine row lines are read. LF-only ends, a last line without its end, a
    // missing header and an empty file are not refusals. The last case is a 42-byte line of 7 + 32
    // + 3 bytes, so only the length and the 32 cell bytes count.
    const struct {
        const char* name;
        std::string file;
        size_t rows;
    } cases[] = {
        {"CR LF", Lines(withHeader(HEADER, nine)), 9},
        {"LF only", Lines(withHeader(HEADER, nine), "\n"), 9},
        {"last line without its end", Lines(withHeader(HEADER, nine)).substr(0, Lines(withHeader(HEADER, nine)).size() - 2), 9},
        {"any header", Lines(withHeader("Code table \xFF\xFE 0 1 2", nine)), 9},
        {"an empty header line", Lines(withHeader("", nine)), 9},
        {"lines after the ninth row are ignored", Lines(withHeader(HEADER, nine)) + "anything\r\n\x01\r\n", 9},
        {"two rows only", Lines(withHeader(HEADER, {nine[0], nine[1]})), 2},
        {"the header alone", HEADER, 0},
        {"an empty file", "", 0},
        {"label and arrow not compared", Lines(withHeader(HEADER, {"abcdefg" + cells + "xyz"})), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CodeTableFile::Loaded loaded = CodeTableFile::Parse(c.file);
        EXPECT_EQ(loaded.refusal, CodeTableFile::Refusal::None);
        // ASSERT stops a case with the wrong count before the cell loop indexes rows that are not
        // there.
        ASSERT_EQ(loaded.rows.size(), c.rows);
        for (const CodeTableFile::Row& row : loaded.rows)
            for (const CodeTableFile::Cell& cell : row)
                EXPECT_EQ(cell, (CodeTableFile::Cell{0xB0, 0xA1}));
    }
}

TEST(CodeTableFile, ParseStopsAtTheFirstRefusedRow)
{
    // A 42-byte row line of empty A1 A1 cells.
    const std::string good = RowLine(0, Repeat("\xA1\xA1", 16));
    // Cells with one bad pair in column `column`.
    const auto badAt = [](int column, const std::string& pair) {
        // column pairs before the bad pair and 15 - column pairs after it keep the cells at 32
        // bytes for any column from 0 to 15.
        return Repeat("\xA1\xA1", column) + pair + Repeat("\xA1\xA1", 15 - column);
    };
    using R = CodeTableFile::Refusal;
    // row is the index of the refused row line, and also how many rows come back before it. In "a
    // CR too many" the extra CR stays in the line, making it 43 bytes. The last case has bad pairs
    // in columns 0 and 10 ("ab" plus nine A1 A1 pairs is 20 bytes) and expects column 0.
    const struct {
        const char* name;
        std::vector<std::string> rows;
        R refusal;
        int row;
        int column;
    } cases[] = {
        {"third row of 41 bytes", {good, good, good.substr(0, 41), good}, R::RowLength, 2, 0},
        {"row of 43 bytes", {good + " "}, R::RowLength, 0, 0},
        {"a CR too many", {good + "\r"}, R::RowLength, 0, 0},
        {"an empty row line", {good, ""}, R::RowLength, 1, 0},
        {"ASCII letters in column 9 of row 0x30", {good, RowLine(1, badAt(9, "AB"))}, R::NotDoubleByte, 1, 9},
        {"an ASCII letter after a lead byte", {RowLine(0, badAt(15, "\xB0 "))}, R::NotDoubleByte, 0, 15},
        {"a zero byte", {RowLine(0, badAt(3, std::string("\x00\xA1", 2)))}, R::NotDoubleByte, 0, 3},
        {"a zero trail byte", {RowLine(0, badAt(4, std::string("\xB0\x00", 2)))}, R::NotDoubleByte, 0, 4},
        {"trail byte 7F", {RowLine(0, badAt(5, "\xB0\x7F"))}, R::NotDoubleByte, 0, 5},
        {"lead byte 80", {RowLine(0, badAt(6, "\x80\xA1"))}, R::NotDoubleByte, 0, 6},
        {"lead byte FF", {RowLine(0, badAt(7, "\xFF\xA1"))}, R::NotDoubleByte, 0, 7},
        {"trail byte FF", {RowLine(0, badAt(8, "\xB0\xFF"))}, R::NotDoubleByte, 0, 8},
        {"the first bad pair counts", {RowLine(0, badAt(0, "ab").substr(0, 20) + "cd" + Repeat("\xA1\xA1", 5))},
         R::NotDoubleByte, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines{HEADER};
        lines.insert(lines.end(), c.rows.begin(), c.rows.end());
        const CodeTableFile::Loaded loaded = CodeTableFile::Parse(Lines(lines));
        EXPECT_EQ(loaded.refusal, c.refusal);
        EXPECT_EQ(loaded.row, c.row);
        EXPECT_EQ(loaded.rows.size(), static_cast<size_t>(c.row));
        // column is compared only for NotDoubleByte; RowLength cases leave it unchecked.
        if (c.refusal == R::NotDoubleByte) {
            EXPECT_EQ(loaded.column, c.column);
        }
    }
}

TEST(CodeTableFile, DoubleBytePairsByTheirRanges)
{
    // Accepted pairs have a lead byte from 81 to FE and a trail byte from 40 to FE other than 7F.
    // The edges show this: lead 80 and FF are refused, and so are trail 3F, 7F and FF.
    const struct {
        CodeTableFile::Cell cell;
        bool doubleByte;
    } cases[] = {
        {{0x81, 0x40}, true},  {{0xFE, 0xFE}, true},  {{0xA1, 0xA1}, true}, {{0xB0, 0x7E}, true},
        {{0xB0, 0x80}, true},  {{0x80, 0x40}, false}, {{0xFF, 0x40}, false}, {{0x81, 0x3F}, false},
        {{0x81, 0x7F}, false}, {{0x81, 0xFF}, false}, {{0x41, 0x42}, false}, {{0x00, 0x00}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeTableFile::IsDoubleByte(c.cell), c.doubleByte) << int(c.cell[0]) << " " << int(c.cell[1]);
}

TEST(CodeTableFile, RowLabelsAndColumnDigits)
{
    // Each label is the row number plus 2 as one hex digit: row 0 gives "0x2", row 7 gives "0x9"
    // and row 8 gives "0xA".
    EXPECT_EQ(CodeTableFile::RowLabel(0), "0x2");
    EXPECT_EQ(CodeTableFile::RowLabel(7), "0x9");
    EXPECT_EQ(CodeTableFile::RowLabel(8), "0xA");
    EXPECT_EQ(CodeTableFile::ColumnDigit(0), '0');
    EXPECT_EQ(CodeTableFile::ColumnDigit(9), '9');
    EXPECT_EQ(CodeTableFile::ColumnDigit(10), 'A');
    EXPECT_EQ(CodeTableFile::ColumnDigit(15), 'F');
}
