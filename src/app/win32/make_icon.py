#!/usr/bin/env python3
"""Draws Tovrek's program icon and writes it as tovrek.ico (16, 32 and 48 pixels, 32-bit).

A green sheet of drawing paper with a folded corner, a drawn line and circle on it, and an
arrow going back to the host. Run it again after changing the drawing; the icon is kept in
the repository so that builds need no Python.
"""
import math
import struct
import sys

PAPER = (250, 252, 246)
FOLD = (196, 214, 196)
EDGE = (40, 92, 56)
INK = (30, 70, 160)
ARROW = (214, 96, 24)


def draw(size):
    """Pixels of one image, top row first, as (r, g, b, a)."""
    s = size / 32.0
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def inside_paper(x, y):
        left, top, right, bottom = 4 * s, 2 * s, 27 * s, 30 * s
        fold = 7 * s
        if not (left <= x < right and top <= y < bottom):
            return None
        if x - (right - fold) > y - top:  # the folded corner is cut away
            return None
        on_edge = (x < left + s or x >= right - s or y < top + s or y >= bottom - s or
                   abs((x - (right - fold)) - (y - top)) < s)
        if x >= right - fold and y < top + fold and x - (right - fold) <= y - top:
            return EDGE if on_edge else FOLD
        return EDGE if on_edge else PAPER

    for py in range(size):
        for px in range(size):
            x, y = px + 0.5, py + 0.5
            colour = inside_paper(x, y)
            if colour is None:
                continue
            # A circle and a line, as drawn on the sheet.
            cx, cy, r = 13 * s, 18 * s, 5.5 * s
            if abs(math.hypot(x - cx, y - cy) - r) < 0.9 * s + 0.3:
                colour = INK
            if abs((y - 24 * s) + 0.55 * (x - 7 * s)) < 0.9 * s + 0.3 and 7 * s <= x <= 23 * s:
                colour = INK
            pixels[py][px] = colour + (255,)
    # The arrow back to the host, bottom right.
    for py in range(size):
        for px in range(size):
            x, y = px + 0.5, py + 0.5
            shaft = 19 * s <= x <= 30 * s and abs(y - 26 * s) <= 1.3 * s
            head = x >= 26 * s and abs(y - 26 * s) <= (31 * s - x) and x <= 31 * s
            if shaft or head:
                pixels[py][px] = ARROW + (255,)
    return pixels


def bitmap(size):
    """One icon image: BITMAPINFOHEADER, BGRA rows bottom up, then the AND mask."""
    pixels = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(c for r, g, b, a in pixels[y] for c in (b, g, r, a))
                    for y in reversed(range(size)))
    mask_row = ((size + 31) // 32) * 4
    mask = b"".join(
        bytes(sum(0x80 >> (x % 8) for x in range(byte * 8, min(size, byte * 8 + 8))
                  if pixels[y][x][3] == 0) for byte in range(mask_row))
        for y in reversed(range(size)))
    return header + rows + mask


def main(path):
    sizes = (16, 32, 48)
    images = [bitmap(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tovrek.ico")
