"""Annular written again in numpy, for comparison with the program's.

usage: annular_reference.py in.pam mask.pgm out.pam profile.txt red green blue saturation additive
                            alphamode cx cy rx ry left top right bottom
The profile file holds the 201 signed values of "nprof"; (cx, cy) and (rx, ry) are the selection's
centre and radii, left..bottom the operation region. Every integer division truncates toward zero.
"""
import math
import sys

import numpy as np


def read_netpbm(path):
    data = open(path, "rb").read()
    if data.startswith(b"P7"):
        end = data.index(b"ENDHDR\n") + 7
        fields = dict(line.split(b" ", 1) for line in data[:end].split(b"\n")[1:-2])
        w, h, d = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
        return np.frombuffer(data[end:], np.uint8).reshape(h, w, d).astype(np.int64)
    parts = data.split(maxsplit=4)   # P5 w h 255 bytes
    w, h = int(parts[1]), int(parts[2])
    return np.frombuffer(parts[4][: w * h], np.uint8).reshape(h, w).astype(np.int64)


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def clamp(v):
    return min(255, max(0, v))


def main():
    image = read_netpbm(sys.argv[1])
    mask = read_netpbm(sys.argv[2])
    p = [int(v) for v in open(sys.argv[4]).read().split()]
    colour = [int(v) for v in sys.argv[5:8]]
    s, additive, alpha, cx, cy, rx, ry, left, top, right, bottom = (int(v) for v in sys.argv[8:19])
    rx, ry = rx or 1, ry or 1
    peak = [tdiv(c * s + (100 - s) * 255, 100) for c in colour]
    out = image.copy()
    for y in range(top, bottom + 1):
        ny = abs(y - cy) / ry
        for x in range(left, right + 1):
            m = int(mask[y, x])
            if m == 0:
                continue
            nx = abs(x - cx) / rx
            d = math.sqrt(nx * nx + ny * ny)
            if d >= 1.0:
                continue
            d = max(d, 0.0001)
            t = d * 200.0
            i = int(t)
            f = min(int(t * 256.0 - i * 256.0) % 256, 255)
            level = tdiv(p[i] * (256 - f) + p[i + 1] * f, 256) if 0 <= i <= 199 else 0
            if level <= 0:
                continue
            light = [tdiv(colour[c] * (256 - level) + peak[c] * level, 256) for c in range(3)]
            level = tdiv(level * m, 255)
            src = [int(image[y, x, 3])] * 3 if alpha else [int(v) for v in image[y, x, :3]]
            if additive:
                res = [clamp(src[c] + tdiv(light[c] * level, 256)) for c in range(3)]
            else:
                res = [clamp(tdiv(src[c] * (256 - level) + light[c] * level, 256)) for c in range(3)]
            if alpha:
                out[y, x, 3] = tdiv(85 * res[0], 255) + tdiv(105 * res[1], 255) + tdiv(65 * res[2], 255)
            else:
                out[y, x, :3] = res
    with open(sys.argv[3], "wb") as f:
        h, w = mask.shape
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h))
        f.write(out.astype(np.uint8).tobytes())


main()
