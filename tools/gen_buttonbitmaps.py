#!/usr/bin/env python3
"""Draws the button pictures of the operations (one per op id, named by the op's name) and of
the tool windows, 24 x 24, in one style: a face in the group's colour with a short legible
label. The Area Tools window's and the trend window's buttons get drawn pictures sized to their
rectangles, and the Area Tools drag cursor (8007) is drawn here too. Writes resources/buttons/*.bmp, resources/buttons.rc and
resources/dragarea.cur. The operations, their names and groups come from the registry as the
registry dump tool qvopinfo prints it; an operation whose picture was made by hand
(resources/buttons/made/op<id>.bmp, 24 x 24) gets that one instead. Needs Pillow (python3-pil).

    tools/gen_buttonbitmaps.py <qvopinfo>
"""
import io
import re
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

from gen_opdialogs import write_if_changed

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / 'resources' / 'buttons'
MADE = OUT / 'made'   # pictures made by hand for operations, resources/buttons/made/op<id>.bmp
SIZE = 24
# Ids the shell's own resources already give a picture.
TAKEN = {9706, 9709, 9725, 9726}
TOOLS = [9010, 9020, 9030, 9110, 9040, 9050, 9060, 9080, 9090, 9100, 9120, 9130, 9410, 9420, 9782,
         *range(9700, 9708), 9713, 9708, 9712, 9709, 9710, 9711, 9725, 9726, 9750, 9753, 9755, 9751,
         9756, 9757, 9758, 9752, 9754, 9759, 9760, 9761, 9762, 9764, 9763, *range(9765, 9771), 9776,
         *range(9771, 9776), 9783, 9784, 9785, 3901, 3918, 3902, 3906, 3903, 3919, 3904, 3905, 3910,
         3911, 3912, 3920, 3913, 9787, 9788, 9790, 9786, 9789, 3914, 3915, 3916, 3921, 3917, 9714,
         9716, 9718, *range(9720, 9725), 8014, 8017, 8015, 8016, 8021, 8022, *range(8024, 8030), 8034,
         8035, *range(7700, 7713), 7714, 7715, 9070]
# Labels of the tool buttons the program names (the rest show their family and number).
TOOL_LABELS = {9060: 'LOAD', 9070: 'SAVE', 9721: 'UNDO', 9722: 'ZOOM', 9723: 'FILM', 9724: 'TIME', 9120: 'PLAY', 9700: '?', 9701: '>',
               9702: '|<', 9703: '>|', 9704: '<<', 9705: '>>', 9707: 'EJ', 9713: 'EX', 9714: 'U', 9716: 'R', 3901: 'ADD',
               3902: 'DEL', 3903: 'UP', 3904: 'DN'}
GROUP_COLOURS = [(200, 120, 60), (90, 150, 210), (120, 180, 90), (210, 190, 80), (170, 110, 190),
                 (80, 170, 170), (210, 120, 140), (140, 140, 200), (190, 150, 110), (110, 190, 140),
                 (200, 100, 100), (150, 190, 210), (180, 180, 120), (160, 120, 90), (120, 160, 120),
                 (200, 160, 200)]


def operations(tool):
    """(op id, name, group colour index) of every registered operation, in registry order."""
    ops, groups = [], []
    for line in subprocess.run([tool], check=True, capture_output=True, text=True).stdout.splitlines():
        f = line.split('\t')
        if f[0] != 'op':
            continue
        op_id, group = int(f[1]), int(f[2])
        if group not in groups:
            groups.append(group)
        ops.append((op_id, f[6], groups.index(group) % len(GROUP_COLOURS)))
    return ops


def save(image, path):
    data = io.BytesIO()
    image.save(data, format='BMP')
    write_if_changed(path, data.getvalue())


def label_of(name):
    words = re.findall(r'[A-Za-z0-9]+', name)
    if len(words) >= 2:
        return (words[0][0] + words[1][0]).upper()
    return (words[0][:3] if words else '?').capitalize()


def draw(path, text, colour):
    image = Image.new('RGB', (SIZE, SIZE), colour)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, SIZE - 1, SIZE - 1], outline=(40, 40, 40))
    d.rectangle([2, 2, SIZE - 3, 5], fill=tuple(min(255, c + 50) for c in colour))
    font = ImageFont.load_default()
    box = d.textbbox((0, 0), text, font=font)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text(((SIZE - w) // 2 - box[0], (SIZE - h) // 2 - box[1] + 2), text, fill=(0, 0, 0), font=font)
    save(image, path)


# ---- The Area Tools window: pictures drawn to fit inside each button's bevel ----

FACE = (192, 192, 192)
INK = (0, 0, 0)
DARK = (96, 96, 96)
PAPER = (255, 255, 255)
FILL = (120, 160, 220)


def dashed(d, points, on=2, off=2, width=1):
    """A polyline dashed like a selection outline: black dashes with white gaps."""
    run, state = 0, True
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(steps + 1):
            x = round(x0 + (x1 - x0) * k / steps)
            y = round(y0 + (y1 - y0) * k / steps)
            d.rectangle([x, y, x + width - 1, y + width - 1], fill=INK if state else PAPER)
            run += 1
            if run >= (on if state else off):
                run, state = 0, not state


def box(w, h, inset):
    return [inset, inset, w - 1 - inset, h - 1 - inset]


def knot(d, x, y):
    d.rectangle([x - 1, y - 1, x + 1, y + 1], fill=PAPER, outline=INK)


def pic_freehand(d, w, h):
    pts = [(3, 12), (5, 6), (9, 4), (12, 8), (15, 4), (20, 5), (21, 10), (18, 14), (20, 17), (14, 17),
           (10, 15), (6, 17), (3, 12)]
    d.line(pts, fill=INK)


def pic_polygon(d, w, h):
    pts = [(3, 15), (6, 3), (15, 6), (20, 2), (21, 16), (11, 13), (3, 15)]
    d.polygon(pts, fill=FILL)
    d.line(pts, fill=INK)
    for x, y in pts[:-1]:
        knot(d, x, y)


def pic_ishape(d, w, h):
    # A loaded shape: a five-pointed star.
    import math
    cx, cy, outer, inner = 12, 10, 9, 4
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + k * math.pi / 5
        pts.append((round(cx + r * math.cos(a)), round(cy - r * math.sin(a))))
    d.polygon(pts, fill=FILL, outline=INK)


def pic_rectangle(d, w, h):
    d.rectangle([3, 3, w - 4, h - 4], fill=FILL, outline=INK)


def pic_roundrect(d, w, h):
    d.rounded_rectangle([2, 3, w - 3, h - 4], radius=5, fill=FILL, outline=INK)


def pic_ellipse(d, w, h):
    d.ellipse([2, 3, w - 3, h - 4], fill=FILL, outline=INK)


def pic_polyarc(d, w, h):
    # Straight sides joined by bent ones.
    d.polygon([(4, 16), (4, 8), (20, 8), (20, 16)], fill=FILL)
    d.chord([4, 1, 20, 15], 180, 360, fill=FILL)
    d.arc([4, 1, 20, 15], 180, 360, fill=INK)
    d.line([(4, 8), (4, 16), (20, 16), (20, 8)], fill=INK)
    for x, y in ((4, 8), (4, 16), (20, 16), (20, 8)):
        knot(d, x, y)


def pic_spline(d, w, h):
    import math
    pts = [(round(12 + 9 * math.cos(t / 20 * 2 * math.pi) + 2 * math.cos(3 * t / 20 * 2 * math.pi)),
            round(10 + 6 * math.sin(t / 20 * 2 * math.pi))) for t in range(21)]
    d.polygon(pts, fill=FILL)
    d.line(pts, fill=INK)
    for t in (0, 5, 10, 15):
        knot(d, *pts[t])


def pic_bezier(d, w, h):
    a, c1, c2, b = (3, 16), (3, 2), (21, 2), (21, 16)
    pts = []
    for k in range(21):
        t = k / 20
        x = (1 - t) ** 3 * a[0] + 3 * (1 - t) ** 2 * t * c1[0] + 3 * (1 - t) * t * t * c2[0] + t ** 3 * b[0]
        y = (1 - t) ** 3 * a[1] + 3 * (1 - t) ** 2 * t * c1[1] + 3 * (1 - t) * t * t * c2[1] + t ** 3 * b[1]
        pts.append((round(x), round(y)))
    d.line([a, c1], fill=DARK)
    d.line([b, c2], fill=DARK)
    d.line(pts, fill=INK)
    for p in (a, b):
        knot(d, *p)
    for p in (c1, c2):
        d.ellipse([p[0] - 1, p[1] - 1, p[0] + 1, p[1] + 1], fill=INK)


def pic_numrect(d, w, h):
    # A box whose corners are typed in.
    d.rectangle([3, 8, w - 4, h - 2], fill=FILL, outline=INK)
    d.text((2, -2), '1 2', fill=INK, font=ImageFont.load_default())


def pic_wand(d, w, h):
    d.line([(4, 18), (15, 7)], fill=INK, width=3)
    d.line([(13, 9), (15, 7)], fill=PAPER, width=3)
    for x, y in ((18, 2), (21, 7), (13, 2)):
        d.line([(x - 2, y), (x + 2, y)], fill=(200, 150, 0))
        d.line([(x, y - 2), (x, y + 2)], fill=(200, 150, 0))


def pic_entire(d, w, h):
    d.rectangle([0, 0, w - 1, h - 1], fill=FILL)
    dashed(d, [(0, 0), (w - 1, 0), (w - 1, h - 1), (0, h - 1), (0, 0)])


def pic_font(d, w, h):
    # A sheared "A" on its baseline, as the tool can turn and lean text.
    d.polygon([(4, 18), (11, 1), (14, 1), (20, 18), (16, 18), (14, 13), (9, 13), (7, 18)], fill=INK)
    d.polygon([(10, 10), (12, 4), (13, 10)], fill=FACE)
    d.line([(1, 19), (w - 2, 19)], fill=DARK)


def pic_redo(d, w, h):
    d.arc([4, 3, 19, 18], 200, 500 - 180, fill=INK, width=2)
    d.polygon([(13, 0), (19, 3), (13, 7)], fill=INK)
    dashed(d, [(8, 9), (15, 9), (15, 14), (8, 14), (8, 9)], 1, 1)


def pic_editarea(d, w, h):
    d.rectangle([4, 3, w - 5, h - 4], outline=DARK)
    for x in (4, w // 2, w - 5):
        for y in (3, h // 2, h - 4):
            if x == w // 2 and y == h // 2:
                d.line([(x - 2, y), (x + 2, y)], fill=INK)
                d.line([(x, y - 2), (x, y + 2)], fill=INK)
            else:
                d.rectangle([x - 1, y - 1, x + 1, y + 1], fill=INK)


def pic_colorkey(d, w, h):
    for k, c in enumerate(((220, 40, 40), (40, 170, 40), (40, 70, 220))):
        d.rectangle([1 + 5 * k, 2 + 2 * k, 9 + 5 * k, 10 + 2 * k], fill=c, outline=INK)
    # a key: ring and bit
    d.ellipse([15, 2, 21, 8], outline=INK, width=2)
    d.line([(18, 8), (18, 16)], fill=INK, width=2)
    d.line([(18, 13), (21, 13)], fill=INK)
    d.line([(18, 16), (21, 16)], fill=INK)


def pic_splatter(d, w, h):
    for x, y, r in ((5, 5, 2), (12, 4, 1), (18, 7, 3), (7, 12, 3), (14, 13, 2), (20, 15, 1), (3, 16, 1),
                    (11, 9, 1)):
        d.ellipse([x - r, y - r, x + r, y + r], fill=FILL, outline=INK)


def two_circles(w, h):
    return [1, 3, 10, 12], [5, 3, 14, 12]


def combine(d, w, h, inside_a, inside_b, inside_both):
    a, b = two_circles(w, h)
    img = Image.new('1', (w, h), 0)
    ma = ImageDraw.Draw(img)
    ma.ellipse(a, fill=1)
    img_b = Image.new('1', (w, h), 0)
    ImageDraw.Draw(img_b).ellipse(b, fill=1)
    for y in range(h):
        for x in range(w):
            ia, ib = img.getpixel((x, y)), img_b.getpixel((x, y))
            if (ia and ib and inside_both) or (ia and not ib and inside_a) or (ib and not ia and inside_b):
                d.point((x, y), fill=FILL)
    d.ellipse(a, outline=INK)
    d.ellipse(b, outline=INK)


def pic_complement(d, w, h):
    # Everything but the shape: the face filled around an empty circle.
    d.rectangle([0, 0, w - 1, h - 1], fill=FILL, outline=INK)
    d.ellipse([3, 3, w - 4, h - 4], fill=FACE, outline=INK)


def pic_intersection(d, w, h):
    combine(d, w, h, False, False, True)


def pic_union(d, w, h):
    combine(d, w, h, True, True, True)


def pic_exclude(d, w, h):
    combine(d, w, h, True, False, False)


def pic_holdsquare(d, w, h):
    d.rectangle([5, 1, 5 + h - 3, h - 2], fill=FILL, outline=INK)
    # equal sides: a tick on each
    mid = 5 + (h - 3) // 2
    d.line([(mid, 0), (mid, 2)], fill=INK)
    d.line([(4, h // 2), (6, h // 2)], fill=INK)


def pic_holdaspect(d, w, h):
    d.rectangle([1, 4, w - 2, h - 2], outline=DARK)
    d.rectangle([1, 4, 13, 11], fill=FILL, outline=INK)
    d.line([(13, 11), (w - 3, h - 3)], fill=INK)
    d.polygon([(w - 2, h - 2), (w - 7, h - 3), (w - 3, h - 7)], fill=INK)


def pic_holdsource(d, w, h):
    # A picture's frame (hills and sun) whose shape the box keeps.
    d.rectangle([2, 1, w - 3, h - 2], fill=(170, 210, 240), outline=INK)
    d.polygon([(3, h - 3), (9, 8), (13, 12), (17, 7), (w - 4, h - 3)], fill=(60, 140, 60))
    d.ellipse([5, 3, 8, 6], fill=(240, 200, 0))


def pic_settings(d, w, h):
    for y, at in ((2, 6), (6, 16)):
        d.line([(2, y), (w - 3, y)], fill=INK)
        d.rectangle([at - 1, y - 2, at + 1, y + 2], fill=PAPER, outline=INK)


def pic_autofill(d, w, h):
    pts = [(3, 16), (5, 4), (12, 2), (20, 6), (19, 15), (11, 18), (3, 16)]
    d.polygon(pts, fill=FILL)
    d.line(pts, fill=INK)


def pic_autoclose(d, w, h):
    pts = [(3, 16), (5, 4), (12, 2), (20, 6), (19, 15)]
    d.line(pts, fill=INK)
    dashed(d, [(19, 15), (3, 16)], 1, 1)


def pic_antialias(d, w, h):
    # One slanted edge twice: in hard steps on the left, in greys by coverage on the right.
    for y in range(1, h - 1):
        edge = 2.5 + (y - 1) * 7.0 / (h - 3)
        for x in range(1, 11):
            if x < int(edge):
                d.point((x, y), fill=INK)
        for x in range(12, w - 1):
            black = max(0.0, min(1.0, edge + 11 - x))
            shade = round(255 * (1 - black))
            d.point((x, y), fill=(shade, shade, shade))
    d.line([(11, 0), (11, h - 1)], fill=DARK)


AREA_PICTURES = {
    9750: pic_freehand, 9751: pic_polygon, 9752: pic_ishape, 9753: pic_rectangle, 9754: pic_roundrect,
    9755: pic_ellipse, 9756: pic_polyarc, 9757: pic_spline, 9758: pic_bezier, 9759: pic_numrect,
    9760: pic_wand, 9761: pic_entire, 9762: pic_font, 9763: pic_redo, 9764: pic_editarea,
    9765: pic_colorkey, 9766: pic_splatter, 9767: pic_complement, 9768: pic_intersection,
    9769: pic_union, 9770: pic_exclude, 9773: pic_holdsquare, 9774: pic_holdaspect,
    9775: pic_holdsource, 9776: pic_settings, 9783: pic_autofill, 9784: pic_autoclose,
    9785: pic_antialias,
}
# The window's button rectangles (left, top, right, bottom).
AREA_RECTS = {
    9750: (2, 2, 34, 30), 9751: (36, 2, 68, 30), 9752: (70, 2, 102, 30), 9753: (2, 32, 34, 60),
    9754: (36, 32, 68, 60), 9755: (70, 32, 102, 60), 9756: (2, 62, 34, 90), 9757: (36, 62, 68, 90),
    9758: (70, 62, 102, 90), 9759: (2, 92, 34, 120), 9760: (36, 92, 68, 120), 9762: (70, 92, 102, 120),
    9761: (2, 122, 34, 150), 9776: (36, 132, 68, 150), 9763: (70, 122, 102, 150),
    9764: (2, 173, 34, 199), 9765: (36, 173, 68, 199), 9766: (70, 173, 102, 199),
    9773: (2, 205, 34, 231), 9774: (36, 205, 68, 231), 9775: (70, 205, 102, 231),
    9767: (2, 237, 26, 261), 9768: (27, 237, 51, 261), 9769: (52, 237, 76, 261),
    9770: (77, 237, 102, 261), 9783: (2, 267, 34, 295), 9784: (35, 267, 67, 295),
    9785: (68, 267, 100, 295),
}


def draw_area_picture(path, tool_id):
    # The soft buttons centre the bitmap; the bevel takes 3 pixels a side and the pressed
    # button shifts it by one, so the picture keeps 4 clear on every side.
    l, t, r, b = AREA_RECTS[tool_id]
    w, h = r - l - 8, b - t - 8
    image = Image.new('RGB', (w, h), FACE)
    AREA_PICTURES[tool_id](ImageDraw.Draw(image), w, h)
    save(image, path)


# ---- The trend window's buttons: the curve they edit, drawn as the window plots it ----

PLOT = (0, 0, 0)
CURVE = (0, 200, 0)
GHOST = (0, 110, 0)


def plot(d, w, h):
    """A small black plot, as the trend window shows its curve; returns its inner box."""
    d.rectangle([0, 0, w - 1, h - 1], fill=PLOT, outline=DARK)
    return 2, 2, w - 3, h - 3


def curve(d, pts, fill=CURVE, points=True):
    d.line(pts, fill=fill)
    if points:
        for x, y in pts:
            d.rectangle([x - 1, y - 1, x + 1, y + 1], outline=PAPER)


def arrow(d, tip, direction, length, head, fill=INK):
    """A solid arrow whose tip is at tip, pointing 'left', 'right', 'up' or 'down'."""
    x, y = tip
    dx, dy = {'left': (1, 0), 'right': (-1, 0), 'up': (0, 1), 'down': (0, -1)}[direction]
    # the head: a triangle widening away from the tip
    d.polygon([(x, y), (x + dx * head - dy * head, y + dy * head - dx * head),
               (x + dx * head + dy * head, y + dy * head + dx * head)], fill=fill)
    d.line([(x + dx * head, y + dy * head), (x + dx * length, y + dy * length)], fill=fill, width=3)


def pic_trend_left(d, w, h):
    # The inner points one frame earlier: a point with an arrow to its left.
    arrow(d, (1, h // 2), 'left', w - 2, 5)


def pic_trend_right(d, w, h):
    arrow(d, (w - 2, h // 2), 'right', w - 2, 5)


def pic_trend_up(d, w, h):
    # Every value higher: a flat stretch of curve with an arrow rising from it.
    d.line([(1, h - 2), (w - 2, h - 2)], fill=CURVE, width=2)
    arrow(d, (w // 2, 0), 'up', h - 4, 4)


def pic_trend_down(d, w, h):
    d.line([(1, 0), (w - 2, 0)], fill=CURVE, width=2)
    arrow(d, (w // 2, h - 1), 'down', h - 4, 4)


def pic_trend_sharpen(d, w, h):
    x0, y0, x1, y1 = plot(d, w, h)
    mid = (y0 + y1) // 2
    # The soft curve faint, its sharpened peaks bright.
    d.line([(x0, mid), (x0 + 4, mid - 2), (x0 + 7, mid + 2), (x0 + 11, mid - 2), (x1, mid)], fill=GHOST)
    curve(d, [(x0, mid), (x0 + 4, y0), (x0 + 7, y1), (x0 + 11, y0 + 1), (x1, mid)], points=False)


def pic_trend_smooth(d, w, h):
    import math
    x0, y0, x1, y1 = plot(d, w, h)
    mid, amp = (y0 + y1) / 2, (y1 - y0) / 2 - 1
    pts = [(x, round(mid - amp * math.sin((x - x0) / (x1 - x0) * 2 * math.pi))) for x in range(x0, x1 + 1)]
    curve(d, pts, points=False)


def pic_trend_symmetry(d, w, h):
    # The first half's hump, mirrored about the middle frame.
    x0, y0, x1, y1 = plot(d, w, h)
    cx = (x0 + x1) // 2
    left = [(x0, y1), (x0 + 3, y0 + 2), (x0 + 7, y1 - 3), (cx, y0 + 5)]
    right = [(2 * cx - x, y) for x, y in reversed(left)]
    dashed(d, [(cx, y0), (cx, y1)], 1, 1)
    curve(d, left + right[1:], points=False)
    for x, y in left[:-1] + right[1:]:
        d.point((x, y), fill=PAPER)


def pic_trend_rising(d, w, h):
    x0, y0, x1, y1 = plot(d, w, h)
    curve(d, [(x0 + 1, y1 - 1), (x1 - 1, y0 + 1)])


def pic_trend_dropping(d, w, h):
    x0, y0, x1, y1 = plot(d, w, h)
    curve(d, [(x0 + 1, y0 + 1), (x1 - 1, y1 - 1)])


def page(d, l, t, r, b):
    d.rectangle([l, t, r, b], fill=PAPER, outline=INK)
    d.line([(l + 2, b - 3), (l + 4, t + 5), (l + 6, b - 5), (r - 2, t + 3)], fill=CURVE)


def pic_trend_copy(d, w, h):
    # The curve on a page, and its copy on a second page.
    page(d, 1, 1, 13, h - 5)
    page(d, w - 14, 4, w - 2, h - 2)


def pic_trend_paste(d, w, h):
    # A clipboard whose curve comes out stretched to the trend's extents.
    d.rectangle([1, 2, 12, h - 1], fill=(190, 150, 90), outline=INK)
    d.rectangle([4, 0, 9, 3], fill=DARK)
    page(d, 3, 5, 10, h - 3)
    x0 = 15
    d.line([(x0, h - 3), (x0 + 3, 3), (x0 + 6, h - 6), (w - 5, 2)], fill=CURVE)
    # stretched between the extents
    d.line([(w - 2, 1), (w - 2, h - 2)], fill=INK)
    d.polygon([(w - 4, 3), (w - 2, 1), (w, 3)], fill=INK)
    d.polygon([(w - 4, h - 4), (w - 2, h - 2), (w, h - 4)], fill=INK)


def pic_trend_flip(d, w, h):
    # The curve above the middle value and its upside-down image below it.
    x0, y0, x1, y1 = plot(d, w, h)
    mid = (y0 + y1) // 2
    pts = [(x0, mid - 1), (x0 + 3, y0), (x0 + 7, mid - 3), (x1, y0 + 1)]
    d.line([(x, 2 * mid - y) for x, y in pts], fill=GHOST)
    curve(d, pts, points=False)
    dashed(d, [(x0, mid), (x1, mid)], 1, 1)


def pic_trend_extents(d, w, h):
    # The upper and lower extents: two rules with the range between them, the curve inside.
    d.line([(0, 0), (w - 1, 0)], fill=INK)
    d.line([(0, h - 1), (w - 1, h - 1)], fill=INK)
    arrow(d, (4, 1), 'up', (h - 2) // 2, 3)
    arrow(d, (4, h - 2), 'down', (h - 2) // 2, 3)
    d.rectangle([9, 2, w - 1, h - 3], fill=PLOT)
    d.line([(10, h - 4), (13, 3), (17, h - 6), (21, 4), (w - 2, 8)], fill=CURVE)


def pic_trend_splines(d, w, h):
    import math
    x0, y0, x1, y1 = plot(d, w, h)
    knots = [(x0 + 1, y1 - 2), (x0 + 8, y0 + 2), (x0 + 15, y1 - 4), (x1 - 1, y0 + 3)]
    # A smooth curve through the knots (Catmull-Rom), the straight one faint beneath it.
    d.line(knots, fill=GHOST)
    pts = []
    ext = [knots[0]] + knots + [knots[-1]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        for k in range(8):
            t = k / 8
            pts.append(tuple(round(0.5 * (2 * p1[c] + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t * t
                                          + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t ** 3)) for c in (0, 1)))
    pts.append(knots[-1])
    d.line(pts, fill=CURVE)
    for x, y in knots:
        d.rectangle([x - 1, y - 1, x + 1, y + 1], outline=PAPER)


TREND_PICTURES = {
    8014: pic_trend_left, 8015: pic_trend_up, 8016: pic_trend_down, 8017: pic_trend_right,
    8021: pic_trend_sharpen, 8022: pic_trend_smooth, 8027: pic_trend_symmetry, 8029: pic_trend_rising,
    8028: pic_trend_dropping, 8024: pic_trend_copy, 8025: pic_trend_paste, 8026: pic_trend_flip,
    8034: pic_trend_extents, 8035: pic_trend_splines,
}
# The buttons' sizes (width, height): the row's.
TREND_SIZES = {8014: (24, 24), 8017: (24, 24), 8015: (24, 20), 8016: (24, 20), 8021: (28, 28), 8022: (28, 28),
               8026: (28, 28)}


def draw_trend_picture(path, tool_id):
    # As the Area Tools pictures: clear of the bevel and of the pressed button's shift.
    bw, bh = TREND_SIZES.get(tool_id, (36, 28))
    w, h = bw - 9, bh - 9
    image = Image.new('RGB', (w, h), FACE)
    TREND_PICTURES[tool_id](ImageDraw.Draw(image), w, h)
    save(image, path)


# ---- The time line's cell pictures, at the default cell size less its grid line ----

CELL = (35, 31)
SMALL_CELL = (23, 23)
OP_INK = (30, 60, 190)
IMAGE_INK = (120, 70, 20)


def hold_line(d, w, h, colour, end, ramp=False, dashes=False):
    """The hold: a bar through the middle of the cell that the next cell continues; at its
    end a stop. A ramp climbs to the stop when the values are interpolated."""
    mid = h // 2
    stop = w - 6 if end else w
    if ramp:
        pts = [(0, mid), (stop, mid - 8)]
        d.line(pts, fill=colour, width=3)
    elif dashes:
        for x in range(0, stop, 4):
            d.rectangle([x, mid - 1, min(x + 1, stop - 1), mid + 1], fill=INK)
            d.rectangle([x + 2, mid - 1, min(x + 3, stop - 1), mid + 1], fill=PAPER)
    else:
        d.rectangle([0, mid - 1, stop - 1, mid + 1], fill=colour)
    if end:
        d.rectangle([stop, mid - 9, stop + 2, mid + 9], fill=INK)


def area_hold(d, w, h, end=False, ramp=False):
    if ramp:
        hold_line(d, w, h, (0, 130, 0), end, ramp=True)
    else:
        hold_line(d, w, h, INK, end, dashes=True)


def cell_picture(d, w, h):
    # An image: sky, hills and the sun, in a black frame.
    d.rectangle([3, 3, w - 4, h - 4], fill=(150, 200, 240), outline=INK)
    d.polygon([(4, h - 5), (11, h // 2), (17, h - 9), (24, h // 2 - 3), (w - 5, h - 5)], fill=(60, 140, 60))
    d.ellipse([w - 13, 6, w - 8, 11], fill=(240, 200, 0))


def cell_video(d, w, h):
    # A strip of film: sprocket holes along both edges, the frame (where its number goes) light.
    d.rectangle([0, 2, w - 1, h - 3], fill=(40, 40, 40))
    for x in range(2, w - 2, 5):
        d.rectangle([x, 4, x + 2, 6], fill=PAPER)
        d.rectangle([x, h - 7, x + 2, h - 5], fill=PAPER)
    d.rectangle([4, 9, w - 5, h - 10], fill=(220, 220, 200))


CELL_PICTURES = {
    3901: lambda d, w, h: hold_line(d, w, h, OP_INK, False),
    3918: lambda d, w, h: hold_line(d, w, h, OP_INK, False),
    3902: lambda d, w, h: hold_line(d, w, h, OP_INK, True),
    3906: lambda d, w, h: hold_line(d, w, h, OP_INK, True, ramp=True),
    3903: lambda d, w, h: area_hold(d, w, h),
    3919: lambda d, w, h: area_hold(d, w, h),
    3904: lambda d, w, h: area_hold(d, w, h, end=True),
    3905: lambda d, w, h: area_hold(d, w, h, end=True, ramp=True),
    3914: cell_video,
    3915: cell_picture,
    7715: cell_picture,
    3916: lambda d, w, h: hold_line(d, w, h, IMAGE_INK, False),
    3921: lambda d, w, h: hold_line(d, w, h, IMAGE_INK, False),
    3917: lambda d, w, h: hold_line(d, w, h, IMAGE_INK, True),
}
SMALL_CELL_IDS = {3918, 3919, 3921}


def draw_cell_picture(path, tool_id):
    w, h = SMALL_CELL if tool_id in SMALL_CELL_IDS else CELL
    image = Image.new('RGB', (w, h), FACE)
    CELL_PICTURES[tool_id](ImageDraw.Draw(image), w, h)
    save(image, path)


# ---- The filmstrip's transport buttons and the time line's Load and Save ----

# Inside the filmstrip's 34 x 22 buttons and the time line's 25 x 26 erase button (9707 serves both).
TRANSPORT = (16, 12)


def tri(d, x0, x1, h, right=True):
    # A solid triangle spanning x0..x1, pointing right (or left).
    tip, base = (x1, x0) if right else (x0, x1)
    d.polygon([(base, 0), (tip, (h - 1) / 2), (base, h - 1)], fill=INK)


def pic_help(d, w, h):
    font = ImageFont.load_default()
    box = d.textbbox((0, 0), '?', font=font)
    d.text(((w - (box[2] - box[0])) // 2 - box[0], (h - (box[3] - box[1])) // 2 - box[1]), '?', fill=INK, font=font)


def pic_play(d, w, h):
    tri(d, 4, 11, h)


def pic_start(d, w, h):
    d.rectangle([2, 0, 3, h - 1], fill=INK)
    tri(d, 4, 11, h, right=False)


def pic_end(d, w, h):
    tri(d, 4, 11, h)
    d.rectangle([12, 0, 13, h - 1], fill=INK)


def pic_rewind(d, w, h):
    tri(d, 1, 7, h, right=False)
    tri(d, 8, 14, h, right=False)


def pic_forward(d, w, h):
    tri(d, 1, 7, h)
    tri(d, 8, 14, h)


def pic_eject(d, w, h):
    d.polygon([(2, 7), ((w - 1) / 2, 0), (w - 3, 7)], fill=INK)
    d.rectangle([2, 9, w - 3, 11], fill=INK)


def pic_extract(d, w, h):
    # One frame of the strip lifted out: the film's edge, and the frame above it with an arrow.
    d.rectangle([0, 8, w - 1, h - 1], fill=DARK)
    for x in range(1, w - 1, 3):
        d.point((x, 9), fill=PAPER)
        d.point((x, h - 2), fill=PAPER)
    d.rectangle([4, 0, 11, 6], fill=(150, 200, 240), outline=INK)
    d.line([(13, 8), (13, 2)], fill=INK)
    d.polygon([(12, 3), (13, 1), (14, 3)], fill=INK)


def pic_load(d, w, h):
    # An open folder, and the word.
    d.polygon([(1, 3), (6, 3), (8, 5), (13, 5), (13, h - 2), (1, h - 2)], fill=(230, 190, 80), outline=INK)
    d.polygon([(3, 8), (16, 8), (13, h - 2), (1, h - 2)], fill=(250, 215, 110), outline=INK)
    d.text((20, (h - 11) // 2), 'Load', fill=INK, font=ImageFont.load_default())


def pic_save(d, w, h):
    # A diskette, and the word.
    d.rectangle([1, 1, 14, h - 2], fill=(40, 70, 150), outline=INK)
    d.rectangle([4, 1, 11, 6], fill=(200, 200, 200))
    d.rectangle([3, 10, 12, h - 3], fill=PAPER)
    d.text((20, (h - 11) // 2), 'Save', fill=INK, font=ImageFont.load_default())


FILM_PICTURES = {9700: pic_help, 9701: pic_play, 9702: pic_start, 9703: pic_end, 9704: pic_rewind,
                 9705: pic_forward, 9707: pic_eject, 9713: pic_extract, 9060: pic_load, 9070: pic_save}
# The time line's Load and Save buttons are 60 x 26.
FILM_SIZES = {9060: (52, 18), 9070: (52, 18)}


def draw_film_picture(path, tool_id):
    w, h = FILM_SIZES.get(tool_id, TRANSPORT)
    image = Image.new('RGB', (w, h), FACE)
    FILM_PICTURES[tool_id](ImageDraw.Draw(image), w, h)
    save(image, path)


# The drag cursor of an Area Tools button: the arrow with a dashed selection box.
# ' ' shows the screen, '.' black, '#' white.
DRAG_AREA_CURSOR = [
    '.', '..', '.#.', '.##.', '.###.', '.####.', '.#####.', '.######.', '.#######.', '.########.',
    '.#########.', '.##########.', '.###########', '.###########', '.###########', '............', '', '',
]


def drag_area_rows():
    rows = [line.ljust(32) for line in DRAG_AREA_CURSOR]
    rows += [' ' * 32] * (32 - len(rows))
    grid = [list(r) for r in rows]
    # Dashes alternate black and white along a two-pixel rim, so the box shows on any picture.
    left, top, right, bottom = 12, 18, 27, 29
    rim = [(x, top) for x in range(left, right + 1)] + [(right, y) for y in range(top + 1, bottom + 1)]
    rim += [(x, bottom) for x in range(right - 1, left - 1, -1)] + [(left, y) for y in range(bottom - 1, top, -1)]
    for k, (x, y) in enumerate(rim):
        outer = '.' if (k // 2) % 2 == 0 else '#'
        inner = '#' if outer == '.' else '.'
        grid[y][x] = outer
        ix = x + (1 if x == left else -1 if x == right else 0)
        iy = y + (1 if y == top else -1 if y == bottom else 0)
        if grid[iy][ix] == ' ':
            grid[iy][ix] = inner
    return [''.join(r) for r in grid]


def write_cursor(path, rows, hot_x=0, hot_y=0):
    """A 32 x 32 monochrome .cur: XOR bits (white) and AND bits (screen) bottom-up."""
    import struct
    xor, mask = bytearray(), bytearray()
    for row in reversed(rows):
        for byte in range(4):
            x_bits = a_bits = 0
            for bit in range(8):
                c = row[byte * 8 + bit]
                x_bits |= (c == '#') << (7 - bit)
                a_bits |= (c == ' ') << (7 - bit)
            xor.append(x_bits)
            mask.append(a_bits)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, 0, 0, 0, 2, 0)
    body = header + bytes([0, 0, 0, 0, 255, 255, 255, 0]) + bytes(xor) + bytes(mask)
    entry = struct.pack('<BBBBHHII', 32, 32, 2, 0, hot_x, hot_y, len(body), 22)
    write_if_changed(path, struct.pack('<HHH', 0, 2, 1) + entry + body)


# The counters' digits, 12 x 17: "0".."9", ":", "." and a blank.
DIGITS = {7700 + d: str(d) for d in range(10)}
DIGITS.update({7710: ':', 7711: '.', 7712: ''})


def draw_digit(path, text):
    image = Image.new('RGB', (12, 17), (0, 0, 0))
    d = ImageDraw.Draw(image)
    font = ImageFont.load_default()
    if text:
        box = d.textbbox((0, 0), text, font=font)
        w, h = box[2] - box[0], box[3] - box[1]
        d.text(((12 - w) // 2 - box[0], (17 - h) // 2 - box[1]), text, fill=(0, 255, 0), font=font)
    save(image, path)


# The filmstrip's one-frame steps (20 x 17 buttons) and its sliders' knobs, drawn small.
SMALL = {9710: ('>', (16, 13)), 9711: ('<', (16, 13)), 9708: ('', (9, 15)), 9712: ('', (9, 15))}


def draw_small(path, text, size):
    w, h = size
    image = Image.new('RGB', size, (192, 192, 192))
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, w - 1, h - 1], outline=(40, 40, 40))
    if text:
        font = ImageFont.load_default()
        box = d.textbbox((0, 0), text, font=font)
        d.text(((w - (box[2] - box[0])) // 2 - box[0], (h - (box[3] - box[1])) // 2 - box[1]), text, fill=(0, 0, 0),
               font=font)
    else:
        d.line([w // 2, 2, w // 2, h - 3], fill=(40, 40, 40))
    save(image, path)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: gen_buttonbitmaps.py <qvopinfo>')
    OUT.mkdir(exist_ok=True)
    lines = ['// Generated by tools/gen_buttonbitmaps.py: the op bar\'s and the tool windows\' button',
             '// pictures (resource id = op id or tool id).', '']
    for op_id, name, group in operations(sys.argv[1]):
        # A picture made for the operation replaces the face drawn from its name.
        if (MADE / f'op{op_id}.bmp').exists():
            lines.append(f'{op_id} BITMAP "buttons/made/op{op_id}.bmp"')
            continue
        draw(OUT / f'op{op_id}.bmp', label_of(name), GROUP_COLOURS[group])
        lines.append(f'{op_id} BITMAP "buttons/op{op_id}.bmp"')
    for tool_id in TOOLS:
        if tool_id in TAKEN:
            continue
        if tool_id in SMALL:
            draw_small(OUT / f'tool{tool_id}.bmp', *SMALL[tool_id])
            lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
            continue
        if tool_id in DIGITS:
            draw_digit(OUT / f'tool{tool_id}.bmp', DIGITS[tool_id])
            lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
            continue
        if tool_id in FILM_PICTURES:
            draw_film_picture(OUT / f'tool{tool_id}.bmp', tool_id)
            lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
            continue
        if tool_id in CELL_PICTURES:
            draw_cell_picture(OUT / f'tool{tool_id}.bmp', tool_id)
            lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
            continue
        if tool_id in TREND_PICTURES:
            draw_trend_picture(OUT / f'tool{tool_id}.bmp', tool_id)
            lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
            continue
        if tool_id in AREA_PICTURES:
            draw_area_picture(OUT / f'tool{tool_id}.bmp', tool_id)
            lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
            continue
        draw(OUT / f'tool{tool_id}.bmp', TOOL_LABELS.get(tool_id, str(tool_id % 100)), (192, 192, 192))
        lines.append(f'{tool_id} BITMAP "buttons/tool{tool_id}.bmp"')
    write_if_changed(ROOT / 'resources' / 'buttons.rc', '\n'.join(lines) + '\n')
    write_cursor(ROOT / 'resources' / 'dragarea.cur', drag_area_rows())


if __name__ == '__main__':
    main()
