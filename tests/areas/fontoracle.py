#!/usr/bin/python3
# The text tests' independent side: glyph contours of a TrueType font as fontTools reads
# them, and a text drawn by Pillow with its pen starting on the baseline at (x, y).
#   fontoracle.py glyphs FONT TEXT          -> "upem N", then per character
#                                              "glyph CODE ADVANCE CONTOURS", "contour N", "x y on"
#   fontoracle.py draw FONT PIXELS TEXT W H X Y OUT.pgm   (no antialiasing, 0 or 255)
#   fontoracle.py compare FONT PIXELS TEXT X Y OURS.pgm R -> pixels of either side that the
#       other lacks within R pixels, against Pillow's drawing at four times the size
#       sampled at pixel centres (all but unhinted)
import sys


def glyphs(path, text):
    from fontTools.ttLib import TTFont
    font = TTFont(path)
    cmap = font.getBestCmap()
    table = font["glyf"]
    out = ["upem %d" % font["head"].unitsPerEm]
    for ch in text:
        name = cmap.get(ord(ch), ".notdef")
        advance = font["hmtx"][name][0]
        glyph = table[name]
        if glyph.isComposite():
            coords, ends, flags = glyph.getCoordinates(table)
        elif glyph.numberOfContours > 0:
            coords, ends, flags = glyph.coordinates, glyph.endPtsOfContours, glyph.flags
        else:
            coords, ends, flags = [], [], []
        out.append("glyph %d %d %d" % (ord(ch), advance, len(ends)))
        start = 0
        for end in ends:
            out.append("contour %d" % (end - start + 1))
            for k in range(start, end + 1):
                out.append("%d %d %d" % (coords[k][0], coords[k][1], flags[k] & 1))
            start = end + 1
    print("\n".join(out))


def draw(path, pixels, text, w, h, x, y, target):
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(path, int(pixels))
    image = Image.new("L", (int(w), int(h)), 0)
    pen = ImageDraw.Draw(image)
    pen.fontmode = "1"
    pen.text((int(x), int(y)), text, fill=255, font=font, anchor="ls")
    image.point(lambda v: 255 if v else 0).save(target)


def compare(path, pixels, text, x, y, ours_path, reach):
    import numpy as np
    from PIL import Image, ImageDraw, ImageFont
    from scipy.ndimage import maximum_filter, minimum_filter
    ours = np.array(Image.open(ours_path)) > 0
    h, w = ours.shape
    font = ImageFont.truetype(path, 4 * int(pixels))
    large = Image.new("L", (4 * w, 4 * h), 0)
    pen = ImageDraw.Draw(large)
    pen.fontmode = "1"
    pen.text((4 * int(x), 4 * int(y)), text, fill=255, font=font, anchor="ls")
    ref = np.array(large)[2::4, 2::4] > 0
    far = 0
    for a, b in ((ours, ref), (ref, ours)):
        far += int(np.sum(a & ~maximum_filter(b, size=2 * int(reach) + 1)) + np.sum(~a & minimum_filter(b, size=2 * int(reach) + 1)))
    print("far %d set %d" % (far, int(ours.sum())))


if __name__ == "__main__":
    if sys.argv[1] == "compare":
        compare(*sys.argv[2:9])
    elif sys.argv[1] == "glyphs":
        glyphs(sys.argv[2], sys.argv[3])
    else:
        draw(*sys.argv[2:10])
