/*
 * Checks SplitString, which cuts a text at each occurrence of a separator and appends the pieces
 * to the caller's vector. A table pairs each text and separator with the pieces expected, and a
 * second test shows that the vector is added to, not cleared.
 */
#include "parsers/SplitText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using parsers::SplitString;
using Pieces = std::vector<std::string>;

// A trailing separator adds no empty piece, so "a|" gives only "a", yet a lone "|" gives one empty
// piece and "||" gives two.
TEST(SplitText, PiecesBetweenSeparators)
{
    const struct {
        std::string text;
        std::string separator;
        Pieces pieces;
    } cases[] = {
        {"a|b||c", "|", {"a", "b", "", "c"}},
        {"|a", "|", {"", "a"}},
        {"a|", "|", {"a"}},
        {"", "|", {}},
        {"|", "|", {""}},
        {"||", "|", {"", ""}},
        {"abc", "|", {"abc"}},
        {"SN001|DEV42|ticket\n", "|", {"SN001", "DEV42", "ticket\n"}}, // a cache line keeps its line feed
        {"line1\nline2\n\nline4", "\n", {"line1", "line2", "", "line4"}},
        {"a|b", "", {"a|b"}},                                        // an empty separator never occurs
        {"\xE4\xB8\xAD|\xE6\x96\x87", "|", {"\xE4\xB8\xAD", "\xE6\x96\x87"}},
    };
    for (const auto& c : cases) {
        Pieces out;
        SplitString(c.text, c.separator, out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

TEST(SplitText, AddsToWhatIsThere)
{
    Pieces out = {"kept"};
    SplitString("x|y", "|", out);
    EXPECT_EQ(out, (Pieces{"kept", "x", "y"}));
}
