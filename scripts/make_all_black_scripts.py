#!/usr/bin/env python3
"""Writes the all-black test scripts of the test-mode page (TXT 230 and 231) as hex texts.

Each script: initialise, start dot-row graphics, drawer pulse(s), a 107-row feed, then 605 dot rows
(16 n, n bytes, feed 15 f): the caption "000", a feed of 52, a black block of 537 rows, a feed of
83, the caption again; then the end of dot-row graphics and the cut 1D 56 6D.

    scripts/make_all_black_scripts.py res/data
"""
import os
import sys

CAPTION_ROWS = 34
BLOCK_ROWS = 537
DIGIT_WIDTH = 24  # dots
DIGIT_GAP = 8


def zero_rows(width_bytes):
    """The caption: three zeros (rings) centred on the line, CAPTION_ROWS rows of width_bytes bytes."""
    dots = width_bytes * 8
    total = 3 * DIGIT_WIDTH + 2 * DIGIT_GAP
    left = (dots - total) // 2
    cy, ry = (CAPTION_ROWS - 1) / 2, CAPTION_ROWS / 2 - 1
    rx = DIGIT_WIDTH / 2 - 1
    rows = []
    for y in range(CAPTION_ROWS):
        row = bytearray(width_bytes)
        for d in range(3):
            cx = left + d * (DIGIT_WIDTH + DIGIT_GAP) + (DIGIT_WIDTH - 1) / 2
            for x in range(int(cx - rx - 1), int(cx + rx + 2)):
                r = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                inner = ((x - cx) / (rx - 5)) ** 2 + ((y - cy) / (ry - 5)) ** 2
                if r <= 1.0 and inner > 1.0 and 0 <= x < dots:
                    row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return rows


def script(width_bytes, margin_bytes, pins):
    out = bytearray(b"\x1b\x40\x1d\x45\x00\x1d\x44\x01")
    for pin in pins:
        out += bytes([0x1B, 0x70, pin, 0x32, 0x32])
    out += b"\x1d\x56\x63\x04\x20\x15\x6b"
    caption = zero_rows(width_bytes)
    black = bytes(margin_bytes) + b"\xff" * (width_bytes - 2 * margin_bytes) + bytes(margin_bytes)
    rows = [(r, 1) for r in caption]
    rows[-1] = (rows[-1][0], 52)
    rows += [(black, 1)] * BLOCK_ROWS
    rows[-1] = (black, 83)
    rows += [(r, 1) for r in caption]
    assert len(rows) == 605
    for data, feed in rows:
        out += bytes([0x16, width_bytes]) + data + bytes([0x15, feed])
    out += b"\x1d\x44\x00\x1d\x56\x6d"
    return bytes(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res/data"
    s58 = script(48, 0, [0])
    s80 = script(72, 2, [0, 1])
    assert len(s58) == 31486 and len(s80) == 46011
    # The 58 mm text separates its bytes by blanks; the 80 mm text puts a blank after every byte.
    t58 = " ".join("%02X" % b for b in s58)
    t80 = "".join("%02X " % b for b in s80)
    assert len(t58) == 94457 and len(t80) == 138033
    for name, text in (("txt_230.txt", t58), ("txt_231.txt", t80)):
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
