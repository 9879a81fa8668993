/*
 * Builds the 292-byte table frame: 1B FF, then each cell's two bytes with the lead byte first,
 * then 1B 15.
 */
#include "pages/micro/CodeTableFrame.h"

QByteArray CodeTableFrame::Build(const CodeTableFile::Cells& cells)
{
    QByteArray frame;
    frame.reserve(kSize);
    frame.append('\x1B').append('\xFF');
    for (const CodeTableFile::Cell& cell : cells)
        frame.append(static_cast<char>(cell[0])).append(static_cast<char>(cell[1]));
    frame.append('\x1B').append('\x15');
    return frame;
}
