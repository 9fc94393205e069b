#!/usr/bin/env python3
"""Draws the palette library's hue/saturation discs as BMP files at build time.

Hue runs counter-clockwise from the right, saturation from 0 at the centre to 100 at the rim,
lightness 50, with the program's integer HSL conversion; outside the disc the dialogs' light
grey. 910 is a 24-bit disc for deep screens; 912 and 913 hold the nearest colours of the
default 256-colour palette for palette screens (913 smaller for narrow ones).
usage: paldisc.py <output folder>
"""
import math
import os
import struct
import sys

BACKGROUND = (0xBF, 0xBF, 0xBF)


def hsl_to_rgb(h, s, l):
    m = (s + 100) * l // 100 if l <= 50 else l + s - l * s // 100
    v = m * 255 // 100
    if v <= 0:
        return (0, 0, 0)
    w = l * 510 // 100 - v
    sextant = h // 60
    t = (v - w) * (h - 60 * sextant) // 60
    up, down = w + t, v - t
    table = {0: (v, up, w), 6: (v, up, w), 1: (down, v, w), 2: (w, v, up), 3: (w, down, v),
             4: (up, w, v), 5: (v, w, down)}
    return tuple(max(0, min(255, c)) for c in table[sextant])


def disc_colour(x, y, size):
    xs = (2 * x + 1 - size) / size
    ys = (size - 2 * y - 1) / size
    radius = math.hypot(xs, ys)
    if radius > 1.0:
        return BACKGROUND
    hue = math.degrees(math.atan2(ys, xs))
    if hue < 0:
        hue += 360
    return hsl_to_rgb(min(int(hue), 360), min(int(radius * 100), 100), 50)


def default_palette():
    entries = [None] * 256
    for r in range(7):
        for g in range(8):
            for b in range(4):
                entries[r * 32 + g * 4 + b] = (r * 255 // 6, g * 255 // 7, b * 255 // 3)
    for i in range(224, 245):
        v = (i - 224) * 255 // 21
        entries[i] = (v, v, v)
    for i in range(245, 256):
        entries[i] = (255, 255, 255)
    return entries


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def write_bmp(path, size, rows, palette=None):
    """rows[y][x]: an (r, g, b) triple, or a palette index when a palette is given."""
    bits = 8 if palette else 24
    stride = (size * bits // 8 + 3) & ~3
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette) if palette else b""
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        line = bytearray()
        for x in range(size):
            if palette:
                line.append(rows[y][x])
            else:
                r, g, b = rows[y][x]
                line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, bits, 0, len(pixels), 2835, 2835,
                       256 if palette else 0, 0)
    with open(path + ".part", "wb") as f:
        f.write(header + info + table + bytes(pixels))
    os.replace(path + ".part", path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    palette = default_palette()
    write_bmp(os.path.join(out, "paldisc910.bmp"), 128,
              [[disc_colour(x, y, 128) for x in range(128)] for y in range(128)])
    for name, size in (("paldisc912.bmp", 128), ("paldisc913.bmp", 64)):
        cache = {}
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                c = disc_colour(x, y, size)
                if c not in cache:
                    cache[c] = nearest(palette, c)
                row.append(cache[c])
            rows.append(row)
        write_bmp(os.path.join(out, name), size, rows, palette)


if __name__ == "__main__":
    main()
