#!/usr/bin/env python3
"""Writes the two stored TSPL test labels of the H45/H47 and QV-K42 pages.

sample_40x30.tspl   40 x 30 mm: two bars, a text and a 336 x 40 dot picture (1,826 bytes).
sample_76x130.tspl  76 x 130 mm: a 592 x 1039 dot picture in bands of 10 rows (79,277 bytes).

The commands are fixed; the pictures are our own 1-bit patterns (a bit set prints a white dot in
TSPL BITMAP mode 1, so a 0 bit is black). Run it from this folder to regenerate the files.
"""


def raster(width, height, black):
    """Rows of a width x height picture, 8 dots per byte, MSB first; black(x, y) picks the dots."""
    out = bytearray()
    for y in range(height):
        for xb in range(width // 8):
            byte = 0
            for bit in range(8):
                if not black(xb * 8 + bit, y):
                    byte |= 0x80 >> bit
            out.append(byte)
    return bytes(out)


def small_picture(x, y):
    # A frame with diagonal stripes inside.
    if x < 2 or x >= 334 or y < 2 or y >= 38:
        return True
    return (x + y) % 16 < 4


def large_picture(x, y):
    # A border, a chequerboard of 37-dot squares and a cross through the middle.
    if x < 4 or x >= 588 or y < 4 or y >= 1035:
        return True
    if abs(x - 296) < 3 or abs(y - 519) < 3:
        return True
    return ((x // 37) + (y // 37)) % 2 == 0


def sample_40x30():
    text = b'TEXT 10,70,"TSS24.BF2",0,1,2,"This is just a text !"\r\n'
    head = b"SIZE 40 mm,30 mm\r\nCLS\r\nBAR 10,20,280,40\r\n" + text + b"BAR 10,120,280,40\r\n"
    return head + b"BITMAP 0,180,42,40,1," + raster(336, 40, small_picture) + b"PRINT 1,1\r\n"


def sample_76x130():
    lines = [
        b"SIZE 76.00 mm,130.00 mm",
        b"SPEED 7.00",
        b"DENSITY 8",
        b"SET TEAR ON, SET PEEL OFF, SET CUTTER OFF,SET PARTIAL_CUTTER OFF",
        b"OFFSET 0.00 mm",
        b"SHIFT 0.00 dot",
        b"GAP 2.00 mm,2.00 mm",
        b"REFERENCE 0.00 mm,0.00 mm",
        b"CLS",
        b"CLS",
    ]
    out = b"".join(line + b"\r\n" for line in lines)
    picture = raster(592, 1039, large_picture)
    for y in range(0, 1039, 10):
        rows = min(10, 1039 - y)
        out += b"BITMAP 0,%d,74,%d,1," % (y, rows) + picture[y * 74:(y + rows) * 74]
    return out + b"PRINT 1,1\r\n"


if __name__ == "__main__":
    for name, data, size in (("sample_40x30.tspl", sample_40x30(), 1826),
                             ("sample_76x130.tspl", sample_76x130(), 79277)):
        assert len(data) == size, (name, len(data))
        with open(name, "wb") as f:
            f.write(data)
