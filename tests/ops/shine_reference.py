"""Shine written again in numpy, for comparison with the program's.

usage: shine_reference.py in.pam mask.pgm out.pam width height amount threshold alphamode [l,t,r,b]
The region (the whole image when not given) is what changes and the unchanged copy that sends
light; every division truncates toward zero.
"""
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


def main():
    image = read_netpbm(sys.argv[1])
    mask = read_netpbm(sys.argv[2])
    W, H, amount, threshold, alpha = (int(v) for v in sys.argv[4:9])
    h, w = mask.shape
    left, top, right, bottom = (int(v) for v in sys.argv[9].split(",")) if len(sys.argv) > 9 else (0, 0, w - 1, h - 1)
    T = tdiv(threshold * 768, 100)
    A = tdiv(amount * 255, 100)
    light = image[:, :, 3:4].repeat(3, axis=2) if alpha else image[:, :, :3]
    out = image.copy()
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            sums = [0, 0, 0, 0]

            def gather(xx, yy, weight):
                if not (left <= xx <= right and top <= yy <= bottom) or mask[yy, xx] == 0:
                    return
                c = [int(v) for v in light[yy, xx]]
                if sum(c) <= T:
                    return
                sums[3] += weight
                for k in range(3):
                    sums[k] += weight * c[k]

            for xx in range(x - W, x + W + 1):
                gather(xx, y, tdiv((W - abs(xx - x)) * 100, W or 1))
            for yy in range(y - H, y + H + 1):
                gather(x, yy, tdiv((H - abs(yy - y)) * 100, H or 1))
            if sums[3] < 1:
                continue
            cur = [int(v) for v in light[y, x]]
            res = []
            for k in range(3):
                glint = tdiv(cur[k] * (W + H) + sums[k], sums[3] + W + H)
                res.append(min(255, max(0, tdiv(glint * A + cur[k] * (255 - A), 255))))
            if alpha:
                out[y, x, 3] = tdiv(85 * res[0], 255) + tdiv(105 * res[1], 255) + tdiv(65 * res[2], 255)
            else:
                out[y, x, :3] = res
    with open(sys.argv[3], "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h))
        f.write(out.astype(np.uint8).tobytes())


main()
