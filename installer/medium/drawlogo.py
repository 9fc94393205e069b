#!/usr/bin/env python3
"""Draws the installer's logo and the medium's sample picture as PAM files (RGB, maxval 255)
for the program's own writers to turn into the medium's TRIM and PNG files.
usage: drawlogo.py <logo.pam> <sample.pam>
"""
import math
import sys


def write_pam(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows.extend(pixel(x, y))
    header = "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" % (width, height)
    with open(path, "wb") as f:
        f.write(header.encode("ascii"))
        f.write(bytes(rows))


def clamp(v):
    return max(0, min(255, int(v)))


def logo(x, y):
    # A kestrel-blue band fading to white, crossed by three rising stripes, and a sun disc.
    w, h = 360, 120
    t = x / (w - 1)
    r, g, b = 20 + 200 * t, 60 + 170 * t, 140 + 110 * t
    for k in range(3):
        if abs((x - 40 * k) - 2 * (h - y)) < 7:
            r, g, b = 250, 190 - 40 * k, 40
    d = math.hypot(x - 300, y - 55)
    if d < 34:
        s = 1 - d / 34
        r, g, b = r + (255 - r) * s, g + (220 - g) * s, b * (1 - s)
    return (clamp(r), clamp(g), clamp(b))


def sample(x, y):
    # A hue wheel over a grey ramp.
    w, h = 256, 192
    dx, dy = x - w / 2, y - h / 2
    d = math.hypot(dx, dy)
    grey = 255 * x / (w - 1)
    if d > 80:
        return (clamp(grey), clamp(grey), clamp(grey))
    hue = (math.degrees(math.atan2(dy, dx)) + 360) % 360
    s = d / 80
    c = [max(0.0, min(1.0, abs((hue / 60 + k) % 6 - 3) - 1)) for k in (0, 4, 2)]
    return tuple(clamp(255 * (1 - s + s * v)) for v in c)


if __name__ == "__main__":
    write_pam(sys.argv[1], 360, 120, logo)
    write_pam(sys.argv[2], 256, 192, sample)
