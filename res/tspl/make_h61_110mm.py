#!/usr/bin/env python3
"""Writes h61_110mm.hex: the H61 page's 110 mm label job as hexadecimal text.

The job (19,546 bytes, commands ended by LF): BTASK, DIRECTION, PAPER, SIZE, CLS, four compressed
image strips of 107 bytes a row, LPRINT and ETASK. The strips' data is a fixed test pattern.
The text: each byte as two hex digits and a blank, 5,021 lines ended by LF, then the zero byte
that ends a text resource.
"""
import pathlib

STRIPS = [(0, 472, 5418), (472, 462, 6172), (934, 324, 6195), (1258, 191, 1557)]
JOB_SIZE = 19546
LINES = 5021


def strip_data(index, size):
    # Runs of a byte and a count, as a run-length coder would leave them.
    return bytes(((i * 37 + index * 11) >> (i % 3)) & 0xFF if i % 2 else 0x80 | (i // 2 + index) % 0x7F
                 for i in range(size))


def job():
    out = bytearray(b'BTASK "KX730158264"\nDIRECTION 0\nPAPER "l", 0\nSIZE 856 dot, 1449 dot\nCLS\n')
    for index, (y, rows, size) in enumerate(STRIPS):
        out += b"CBITMAP 0,%d,107,%d,0,%d," % (y, rows, size)
        out += strip_data(index, size)
        out += b"\n"
    out += b"LPRINT\nETASK\n"
    assert len(out) == JOB_SIZE, len(out)
    return bytes(out)


def hex_text(data):
    lines = []
    for i in range(LINES):
        part = data[i * len(data) // LINES:(i + 1) * len(data) // LINES]
        lines.append("".join("%02X " % b for b in part) + "\n")
    return "".join(lines)


if __name__ == "__main__":
    text = hex_text(job())
    assert len(text) == 63659, len(text)
    here = pathlib.Path(__file__).parent
    (here / "h61_110mm.hex").write_bytes(text.encode("ascii") + b"\0")
