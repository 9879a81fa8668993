#pragma once
#include "parsers/CodeTableFile.h"

#include <QByteArray>

// The character table as the printer takes it once it is in setting mode: 1B FF, the two bytes of
// each code 0x20 to 0xAF in order (lead byte first; an empty cell is the full-width space A1 A1),
// then 1B 15, which ends setting mode. 292 bytes, sent in one write.
class CodeTableFrame {
public:
    static constexpr int kSize = 2 + 2 * CodeTableFile::kCells + 2;

    static QByteArray Build(const CodeTableFile::Cells& cells);
};
