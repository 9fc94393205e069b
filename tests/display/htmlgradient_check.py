# Reads a gradient's input text, its HTML output and the palette, and checks the output with
# html.parser (the text without tags comes back unchanged) and its colours with numpy.
import sys
from html.parser import HTMLParser
import numpy as np

class Collect(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.text, self.colours = [], []
    def handle_starttag(self, tag, attrs):
        if tag == "font":
            self.colours.append(dict(attrs)["color"])
    def handle_data(self, data):
        self.text.append(data)

def parse(text):
    p = Collect()
    p.feed(text)
    p.close()
    return "".join(p.text), p.colours

source = open(sys.argv[1], encoding="latin-1").read()
output = open(sys.argv[2], encoding="latin-1").read()
pal = np.loadtxt(sys.argv[3], dtype=np.float32, ndmin=2)
want_text, _ = parse(source)
got_text, colours = parse(output)
if want_text.replace("\n", "") != got_text.replace("\n", ""):
    print("text differs: %r / %r" % (want_text, got_text))
    sys.exit(0)
n, v = len(pal), len(colours)
step = np.float32(n - 1) / np.float32(v - 1) if v > 1 else np.float32(0)
for k, colour in enumerate(colours):
    p = np.float32(k) * step
    i = min(int(p), n - 1)
    f = np.float32(p - np.float32(i))
    j = i if i >= n - 1 else i + 1
    mixed = pal[i] * (np.float32(1) - f) + pal[j] * f
    want = "#%02x%02x%02x" % tuple(int(c) for c in mixed)
    if colour != want:
        print("unit %d: %s, numpy %s" % (k, colour, want))
        sys.exit(0)
print("OK %d" % v)
