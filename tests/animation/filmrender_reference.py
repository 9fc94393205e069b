# The film bitmap of one frame at one display depth, computed independently with numpy from the
# rules (serpentine error diffusion, tables), compared with what Pillow reads from the DIB dump.
# Arguments: raw RGBA file, width, height, depth, BMP file. Prints "ok" or what differs.
import sys
import numpy as np
from PIL import Image

raw, w, h, depth, bmp = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
px = np.fromfile(raw, np.uint8).reshape(h, w, 4).tolist()   # plain lists: the loop below is per pixel

lum = [[v * k // 255 for v in range(256)] for k in (85, 105, 65)]
def grey(p):
    return lum[0][p[0]] + lum[1][p[1]] + lum[2][p[2]]

default = np.zeros((256, 3), np.int64)
for r in range(7):
    for g in range(8):
        for b in range(4):
            default[32 * r + 4 * g + b] = (r * 255 // 6, g * 255 // 7, b * 255 // 3)
for i in range(224, 245):
    default[i] = (i - 224) * 255 // 21
default[245:] = 255
cube = [[m * sum(1 for t in ts if t <= v) for v in range(256)]
        for m, ts in ((32, (25, 67, 110, 152, 195, 237)), (4, (21, 57, 94, 130, 167, 203, 239)), (1, (53, 138, 223)))]
pal16 = np.array([(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
                  (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
                  (255, 0, 255), (0, 255, 255), (255, 255, 255)])
near16 = """0 0 4 4 4 4 12 12 0 0 4 4 4 4 12 12 2 2 6 6 6 6 12 12 2 2 6 6 6 6 6 12 2 2 6 6 6 6 6 14 2 2 6 6 6 6 14 14 10 10 10 6 6 14 14 14 10 10 10 10 14 14 14 14
0 0 4 4 4 4 12 12 0 0 4 4 4 4 12 12 2 2 6 6 6 6 12 12 2 2 6 6 6 6 6 12 2 2 6 6 6 6 6 14 2 2 6 6 6 6 14 14 10 10 10 6 6 14 14 14 10 10 10 10 14 14 14 14
1 1 5 5 5 5 12 12 1 1 5 5 5 5 12 12 3 3 8 8 8 8 12 12 3 3 8 8 8 8 8 12 3 3 8 8 8 8 8 14 3 3 8 8 8 8 14 14 10 10 10 8 8 14 14 14 10 10 10 10 14 14 14 14
1 1 5 5 5 5 5 12 1 1 5 5 5 5 5 12 3 3 8 8 8 8 8 12 3 3 8 8 8 8 8 8 3 3 8 8 8 8 8 7 3 3 8 8 8 8 7 7 3 3 8 8 8 7 7 7 10 10 10 8 7 7 7 14
1 1 5 5 5 5 5 13 1 1 5 5 5 5 5 13 3 3 8 8 8 8 8 13 3 3 8 8 8 8 8 7 3 3 8 8 8 8 7 7 3 3 8 8 8 7 7 7 3 3 8 8 7 7 7 7 11 11 11 7 7 7 7 7
1 1 5 5 5 5 13 13 1 1 5 5 5 5 13 13 3 3 8 8 8 8 13 13 3 3 8 8 8 8 7 7 3 3 8 8 8 7 7 7 3 3 8 8 7 7 7 7 11 11 11 7 7 7 7 7 11 11 11 7 7 7 7 15
9 9 9 5 5 13 13 13 9 9 9 5 5 13 13 13 9 9 9 8 8 13 13 13 3 3 8 8 8 7 7 7 3 3 8 8 7 7 7 7 11 11 11 7 7 7 7 7 11 11 11 7 7 7 7 15 11 11 11 7 7 7 15 15
9 9 9 9 13 13 13 13 9 9 9 9 13 13 13 13 9 9 9 9 13 13 13 13 9 9 9 8 7 7 7 13 11 11 11 7 7 7 7 7 11 11 11 7 7 7 7 15 11 11 11 7 7 7 15 15 11 11 11 11 7 15 15 15"""
near16 = [int(v) for v in near16.split()]
assert len(near16) == 512

def clamp(v):
    return max(0, min(255, v))

def div(a, b):  # C division: towards zero
    q = abs(a) // b
    return q if a >= 0 else -q

# Bitmap rows from the bottom: row y shows image row h - 1 - y.
out = np.zeros((h, w), np.int64)      # indices, top-down
rgb = np.zeros((h, w, 3), np.int64)   # colours of the RGB depths, top-down
channels = 1 if depth in (4, 5, 7) else 3
above = [[0] * w for c in range(channels)]
default_rows = default.tolist()
pal16_rows = pal16.tolist()
for y in range(h):
    src = px[h - 1 - y]
    serp = depth not in (6,) and (y & 1)
    xs = range(w - 1, -1, -1) if serp else range(w)
    left = [0] * channels
    for x in xs:
        p = src[x]
        if depth in (0, 8):
            rgb[h - 1 - y, x] = p[:3]
            continue
        if depth == 2:
            out[h - 1 - y, x] = grey(p)
            continue
        if channels == 3:
            v = [clamp(p[c] + div(left[c] + above[c][x], 2)) for c in range(3)]
        else:
            v = [clamp(grey(p) + div(left[0] + above[0][x], 2))]
        if depth == 6:
            rgb[h - 1 - y, x] = v
            q5 = lambda t: (t & 248) + ((t & 248) >> 5)
            shown = [q5(v[0]), (v[1] & 252) + ((v[1] & 252) >> 6), q5(v[2])]
        elif depth == 1:
            if (v[0] & 224) == (v[1] & 224) == (v[2] & 224):
                g = (v[0] + v[1] + v[2]) * 21 // 767
                index = 224 + g if g >= 3 else 0
            else:
                index = cube[0][v[0]] + cube[1][v[1]] + cube[2][v[2]]
            out[h - 1 - y, x] = index
            shown = default_rows[index]
        elif depth == 3:
            index = near16[(v[0] & 224) * 2 + ((v[1] & 224) >> 2) + ((v[2] & 224) >> 5)]
            out[h - 1 - y, x] = index
            shown = pal16_rows[index]
        elif depth == 4:
            index = v[0] >> 4
            out[h - 1 - y, x] = index
            shown = [17 * index]
        elif depth == 5:
            index = 1 if v[0] > 127 else 0
            out[h - 1 - y, x] = index
            shown = [255 * index]
        elif depth == 7:
            index = v[0] // 4
            out[h - 1 - y, x] = index
            shown = [4 * index + index // 16]
        for c in range(channels):
            left[c] = v[c] - shown[c]
            above[c][x] = left[c]

im = Image.open(bmp)
problems = []
bits = {0: 24, 1: 8, 2: 8, 3: 4, 4: 4, 5: 1, 6: 24, 7: 8, 8: 32}[depth]
header = open(bmp, 'rb').read(54)
if int.from_bytes(header[28:30], 'little') != bits:
    problems.append("bits")
if im.size != (w, h):
    problems.append("size %s" % (im.size,))
if depth in (0, 6, 8):
    got = np.array(im.convert("RGB")).astype(np.int64)
    if not np.array_equal(got, rgb):
        problems.append("colours differ at %d pixels" % int((got != rgb).any(axis=2).sum()))
else:
    got = np.array(im).astype(np.int64)
    if im.mode == "1":
        got = (got > 0).astype(np.int64)
    if not np.array_equal(got, out):
        problems.append("indices differ at %d pixels (mode %s)" % (int((got != out).sum()), im.mode))
    if im.mode == "P":
        table = {1: default, 3: pal16, 4: np.array([[17 * i] * 3 for i in range(16)]),
                 7: np.array([[4 * i + i // 16] * 3 for i in range(64)])}[depth]
        palette = np.array(im.getpalette()[:3 * len(table)]).reshape(-1, 3)
        if not np.array_equal(palette, table):
            problems.append("colour table")
print("ok" if not problems else "; ".join(problems))
