// The tile and cell patterns through Execute Operation: Pixelize and Cellular against a numpy
// re-implementation byte for byte on a box selection with partial mask values, and tables of the
// edge cases of 3-D Net, Random Tile, Pixelize, Cellular and Lined, a stop through progress
// rolling each back, and Lined's rows outside the line left alone without a background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "ops/generators/generatorops.h"
#include "core/host.h"
#include "tests/ops/filtertest.h"

namespace {

// Runs the five operations on small made-up pictures and checks the pixels they leave. The
// parameters are globals that SetUp sets before each test; Apply picks the operation by number and
// runs it on a view that already has its selection. One test writes pictures, masks and a job list
// to files, has this script work the same jobs and compares the results; the others hold
// hand-worked colours. Colours are words with red in the lowest byte, so 0x7F0000 is blue 127. The
// script lays its cells out from the selection centre: with the box from 10 to 49, centre 29 and
// size 20 they start at 9, 29 and 49.
const char* const Reference = R"PY(
import sys, numpy as np
for line in open(sys.argv[1]):
    f = line.split()
    if not f: continue
    src, msk, out, kind = f[0], f[1], f[2], f[3]
    W, H, l, t, r, b, cx, cy = [int(v) for v in f[4:12]]
    a = [int(v) for v in f[12:]]
    img = np.fromfile(src, dtype=np.uint8).reshape(H, W, 4).astype(np.int64)
    mask = np.fromfile(msk, dtype=np.uint8).reshape(H, W).astype(np.int64)
    copy = img.copy()
    def origins(c, lo, hi, s):
        return range(c - ((c - lo + s - 1) // s) * s, c + ((hi - c + s - 1) // s) * s + 1, s)
    def cell(ox, oy, sx, sy):
        return max(oy, 0), min(oy + sy, H), max(ox, 0), min(ox + sx, W)
    def average(ya, yb, xa, xb):
        blk = copy[ya:yb, xa:xb, :3].reshape(-1, 3)
        return blk.sum(0) // max(len(blk), 1)
    def put(ya, yb, xa, xb, col):
        m = mask[ya:yb, xa:xb][..., None]
        old = img[ya:yb, xa:xb, :3]
        img[ya:yb, xa:xb, :3] = np.where(m > 0, (old * (255 - m) + col * m) // 255, old)
    if kind == 'P':
        sx, sy, ew = a[0], a[1], a[2]
        edge = np.array(a[3:6], dtype=np.int64)
        for oy in origins(cy, t, b, sy):
            for ox in origins(cx, l, r, sx):
                ya, yb, xa, xb = cell(ox, oy, sx, sy)
                if ya >= yb or xa >= xb: continue
                avg = average(ya, yb, xa, xb)
                ys, xs = np.mgrid[ya:yb, xa:xb]
                onedge = ((xs - ox) < ew) | ((ys - oy) < ew)
                put(ya, yb, xa, xb, np.where(onedge[..., None], edge, avg))
    else:
        w, h, fade, trans, disc = a[0:5]
        edge = np.array(a[5:8], dtype=np.int64)
        d2 = max(w // 2, 1) ** 2 + max(h // 2, 1) ** 2
        def selected(x, y):
            return 0 <= x < W and 0 <= y < H and mask[y, x] != 0
        for oy in origins(cy, t, b, h):
            for ox in origins(cx, l, r, w):
                ya, yb, xa, xb = cell(ox, oy, w, h)
                if ya >= yb or xa >= xb: continue
                if disc and not all(selected(x, y) for x, y in ((ox, oy), (ox + w, oy), (ox, oy + h), (ox + w, oy + h))):
                    continue
                ys, xs = np.mgrid[ya:yb, xa:xb]
                e = np.minimum(((xs - (ox + w // 2)) ** 2 + (ys - (oy + h // 2)) ** 2) * fade // 50, d2)[..., None]
                base = img[ya:yb, xa:xb, :3] if trans else average(ya, yb, xa, xb)
                put(ya, yb, xa, xb, (base * (d2 - e) + edge * e) // d2)
    img.astype(np.uint8).tofile(out)
)PY";

// One job for both the operation and the script. Pixelize fills only the first three entries of A,
// and the initializer leaves the other two 0.
struct CellCase {
    char Kind;         // P Pixelize, C Cellular
    int32_t A[5];      // P: x size, y size, edge width; C: width, height, fade, translucent, discrete
    int32_t Edge[3];
};

// Stops the progress at its first pump.
int Pumped;
// Asks for the stop on the first call only and counts the later ones, so Pumped must be set to 0
// before each run or the next run is not stopped.
int StopAtOnce(void)
{
    if (++Pumped == 1) RequestProgressAbort();
    return 0;
}

class PatternTest : public FilterTest {
protected:
    // Tests change these globals without putting them back and rely on this to start afresh.
    // OpAlphaMode and ModAlpha are not set here, so a test that raises one lowers it again itself.
    void SetUp() override
    {
        FilterTest::SetUp();
        // The expected pixels below are worked out from these values: spacing 20 and line width 2,
        // for example, put a net line on columns 20 and 21.
        Net3DRed = 0, Net3DGreen = 255, Net3DBlue = 255, Net3DXSpacing = Net3DYSpacing = 20;
        Net3DXMovement = Net3DYMovement = 30, Net3DLineWidth = 2;
        RandomTileRed = RandomTileGreen = 0, RandomTileBlue = 127, RandomTileWidth = RandomTileHeight = 20;
        RandomTileXMovement = RandomTileYMovement = 30, RandomTileAmount = 50, RandomTileBorder = 2;
        PixelizeRed = PixelizeGreen = 0, PixelizeBlue = 127, PixelizeXSize = PixelizeYSize = 20, PixelizeEdgeWidth = 2;
        CellularRed = CellularGreen = 127, CellularBlue = 230, CellularDiscreteEdge = CellularTranslucent = 0;
        CellularWidth = CellularHeight = 20, CellularEdgeFade = 50;
        LinedRed = LinedGreen = LinedBlue = 255, LinedPlaceBackground = 1;
        LinedBackgroundRed = LinedBackgroundGreen = LinedBackgroundBlue = 0, LinedHeight = 20;
    }
    // The box [l, r] x [t, b] as the box tool leaves it, its mask bytes from f.
    void SelectBox(int32_t view, int32_t l, int32_t t, int32_t r, int32_t b,
                   const std::function<uint8_t(int32_t, int32_t)>& f = nullptr)
    {
        // Both ends of the box belong to it. f decides only inside the box, and without f the
        // inside is fully selected at 255.
        SetMask(view, [=](int32_t x, int32_t y) {
            return (uint8_t)(x >= l && x <= r && y >= t && y <= b ? (f ? f(x, y) : 255) : 0);
        });
        // Box and centre must agree with the mask, because the patterns are laid out from the
        // centre while the mask limits what is written. The right and bottom values are the last
        // selected column and row, not one past them.
        SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
        // The halves are cut to whole numbers, and expected positions depend on it: 0..40 gives
        // 20, 10..49 gives 29 and 0..9 gives 4.
        SelectionCentre[0] = (l + r) / 2, SelectionCentre[1] = (t + b) / 2;
    }
    int32_t WholeView(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& f)
    {
        int32_t view = MakeView(w, h, f);
        SelectBox(view, 0, 0, w - 1, h - 1);
        return view;
    }
    static int Apply(int32_t view, int32_t op)
    {
        // The operation number must be set before the run, which takes no other hint of what to
        // do. The result is 0 for a finished run and 1 for one stopped through progress.
        CurrentOpId = op;
        return RunOperationOnView(nullptr, view);
    }
    // Drops the alpha, so checks through this say nothing about it; those that must cover alpha
    // compare the whole word from At.
    static uint32_t Rgb(ImageRecord* image, int32_t x, int32_t y) { return At(image, x, y) & 0xFFFFFFu; }
    // A 64 x 64 picture of varied colours with the box (10, 12) .. (49, 41) selected, the columns
    // left of 20 only partly.
    int32_t BoxView(void)
    {
        int32_t view = NoiseView(64, 64, 27);
        // The partial values run from 162 at (10, 12) to 236 at (19, 41), so they stay inside a
        // byte and never reach 0 or 255. They make the blend's rounding part of the comparison.
        SelectBox(view, 10, 12, 49, 41, [](int32_t x, int32_t y) { return (uint8_t)(x < 20 ? 100 + x * 5 + y : 255); });
        return view;
    }
};

TEST_F(PatternTest, PixelizeAndCellularEqualTheNumpyReference)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    // Besides plain sizes the table has single-pixel cells, cells wider than the box, and an edge
    // width of 40 on 30-pixel cells, where the edge colour fills every cell. Cellular comes with
    // fade 0, with a fade strong enough to reach the cap, and with its two switches alone and
    // together.
    const CellCase cases[] = {
        {'P', {20, 20, 2}, {0, 0, 127}},   {'P', {7, 5, 0}, {9, 9, 9}},        {'P', {13, 9, 3}, {200, 100, 50}},
        {'P', {1, 1, 0}, {0, 0, 0}},       {'P', {64, 3, 1}, {255, 255, 255}}, {'P', {30, 11, 40}, {1, 2, 3}},
        {'C', {20, 20, 50, 0, 0}, {127, 127, 230}}, {'C', {7, 5, 100, 0, 0}, {0, 0, 0}},
        {'C', {13, 9, 0, 0, 0}, {255, 0, 0}},       {'C', {10, 10, 50, 1, 0}, {0, 255, 0}},
        {'C', {9, 11, 70, 0, 1}, {10, 20, 30}},     {'C', {16, 6, 25, 1, 1}, {250, 5, 128}},
        {'C', {1, 1, 50, 0, 0}, {100, 100, 100}},
    };
    std::ostringstream list;
    std::vector<std::string> ours, expected;
    for (const CellCase& c : cases) {
        // Each case needs a new view, since the run changes the picture in place.
        int32_t view = BoxView();
        ImageRecord* image = ImageOf(view);
        // The source must be saved before Apply, or the script would start from the finished
        // result.
        std::string source = WriteBytes(Pixels(image));
        ASSERT_EQ(EnsureSelectionMask(64, 64), 0);
        // The length is given because the mask holds zero bytes, at which a plain C string would
        // end. The copy is made before the mask is released.
        std::string mask = WriteBytes(std::string((const char*)SelectionMask, 64 * 64));
        ReleaseSelectionMask();
        if (c.Kind == 'P') {
            PixelizeXSize = c.A[0], PixelizeYSize = c.A[1], PixelizeEdgeWidth = c.A[2];
            PixelizeRed = c.Edge[0], PixelizeGreen = c.Edge[1], PixelizeBlue = c.Edge[2];
        } else {
            CellularWidth = c.A[0], CellularHeight = c.A[1], CellularEdgeFade = c.A[2];
            CellularTranslucent = c.A[3], CellularDiscreteEdge = c.A[4];
            CellularRed = c.Edge[0], CellularGreen = c.Edge[1], CellularBlue = c.Edge[2];
        }
        EXPECT_EQ(Apply(view, c.Kind == 'P' ? 3143 : 3144), 0);
        ours.push_back(Pixels(image));
        expected.push_back(Temp(".raw"));
        char line[600];
        // The fixed numbers are the picture size, BoxView's box and its centre: (10 + 49) / 2 = 29
        // and (12 + 41) / 2 = 26. For Pixelize the edge colour follows three values, for Cellular
        // five. A Pixelize line therefore ends in two repeated colour values that the script does
        // not read; they only keep the argument count the same.
        snprintf(line, sizeof line, "%s %s %s %c 64 64 10 12 49 41 29 26 %d %d %d %d %d %d %d %d\n", source.c_str(),
                 mask.c_str(), expected.back().c_str(), c.Kind, c.A[0], c.A[1], c.A[2],
                 c.Kind == 'P' ? c.Edge[0] : c.A[3], c.Kind == 'P' ? c.Edge[1] : c.A[4],
                 c.Kind == 'P' ? c.Edge[2] : c.Edge[0], c.Edge[1], c.Edge[2]);
        list << line;
    }
    // One run of the script handles the whole list, so every line must be in it by now.
    ASSERT_EQ(Python(Reference, WriteBytes(list.str(), ".txt")), "");
    for (size_t k = 0; k < ours.size(); k++) {
        const std::string theirs = FileText(expected[k]);
        // This has to stop the test on a mismatch, because the loop below indexes our bytes by the
        // length of theirs.
        ASSERT_EQ(theirs.size(), ours[k].size()) << k;
        size_t first = 0;
        while (first < theirs.size() && theirs[first] == ours[k][first]) first++;
        // Four bytes make a pixel and 64 pixels a row: byte 260 is pixel 65, reported as x 1, y 1.
        // Alpha bytes are compared too, and the script never changes them.
        EXPECT_EQ(first, theirs.size()) << "case " << k << " differs first at pixel " << first / 4 << " (x "
                                        << first / 4 % 64 << ", y " << first / 4 / 64 << ")";
    }
}

TEST_F(PatternTest, NetOnBlackIsAStraightGridAndOnWhiteShiftedUpAndLeft)
{
    const uint32_t cyan = 0xFFFF00u;
    int32_t view = WholeView(64, 64, [](int32_t, int32_t) { return 0xFF000000u; });
    ASSERT_EQ(Apply(view, 3141), 0);
    ImageRecord* image = ImageOf(view);
    // Black nodes do not move, so lines start at 0, 20, 40 and 60 and are two pixels wide. The net
    // ends at its last nodes: (61, 60) still belongs to the node at 60, while (62, 60) and (63,
    // 63) stay black.
    const struct {
        int32_t X, Y;
        uint32_t Colour;
    } black[] = {
        {20, 5, cyan}, {21, 5, cyan}, {22, 5, 0}, {19, 5, 0}, {5, 40, cyan}, {5, 41, cyan}, {5, 42, 0}, {0, 7, cyan},
        {60, 61, cyan}, {60, 62, 0}, {61, 60, cyan}, {62, 60, 0}, {10, 10, 0}, {63, 63, 0},
    };
    for (const auto& c : black) EXPECT_EQ(Rgb(image, c.X, c.Y), c.Colour) << c.X << "," << c.Y;

    // White nodes are pushed the full movement: the lines at 40 and 60 land on 10 and 30.
    view = WholeView(64, 64, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    ASSERT_EQ(Apply(view, 3141), 0);
    image = ImageOf(view);
    // The nodes at 0 and 20 go to -30 and -10, off the image, and the moved net ends at 30. So
    // (40, 10) and (10, 40) stay white, as do the lines' old places at 20 and 40.
    const struct {
        int32_t X, Y;
        uint32_t Colour;
    } white[] = {
        {10, 5, cyan}, {11, 5, cyan}, {30, 5, cyan}, {20, 5, 0xFFFFFFu}, {40, 5, 0xFFFFFFu}, {5, 10, cyan},
        {5, 30, cyan}, {5, 20, 0xFFFFFFu}, {40, 10, 0xFFFFFFu}, {10, 40, 0xFFFFFFu},
    };
    for (const auto& c : white) EXPECT_EQ(Rgb(image, c.X, c.Y), c.Colour) << c.X << "," << c.Y;

    // Only the nodes selected: the lines still cross the unselected pixels between them.
    view = MakeView(64, 64, [](int32_t, int32_t) { return 0xFF000000u; });
    SelectBox(view, 0, 0, 63, 63, [](int32_t x, int32_t y) { return (uint8_t)(x % 20 == 0 && y % 20 == 0 ? 255 : 0); });
    ASSERT_EQ(Apply(view, 3141), 0);
    EXPECT_EQ(Rgb(ImageOf(view), 10, 0), cyan);
    EXPECT_EQ(Rgb(ImageOf(view), 0, 30), cyan);
    EXPECT_EQ(Rgb(ImageOf(view), 10, 10), 0u);
}

TEST_F(PatternTest, NetLinesAreSquaresAlongTheLongerAxisClippedToTheImage)
{
    std::vector<uint8_t> pixels(16 * 12 * 4, 0);
    uint32_t rows[12];
    // Row offsets count pixels, not bytes; the 4-pixel-wide picture further down uses 0, 4, 8, 12
    // in the same way.
    for (uint32_t y = 0; y < 12; y++) rows[y] = y * 16;
    // Steep: one point per row, x stepping by the slope; wide: one per column.
    Net3DDrawLine(pixels.data(), rows, 16, 12, 2, 9, 0, 1, 1, 255, 0, 0);
    auto red = [&](int32_t x, int32_t y) { return pixels[((size_t)y * 16 + x) * 4] == 255; };
    EXPECT_TRUE(red(0, 1) && red(1, 5) && red(2, 9));
    EXPECT_FALSE(red(1, 1) || red(0, 9) || red(2, 1));
    Net3DDrawLine(pixels.data(), rows, 16, 12, 14, 10, 20, 11, 3, 255, 0, 0);   // off the right and bottom edges
    EXPECT_TRUE(red(14, 10) && red(15, 11));
    // The first line left (0, 1) red, which would fail the check next to the corner pixel.
    std::fill(pixels.begin(), pixels.end(), 0);
    // A square of width 2 at (-1, -1) covers -1..0 each way, so a single pixel of it lies on the
    // image.
    Net3DDrawLine(pixels.data(), rows, 16, 12, -5, -5, -1, -1, 2, 255, 0, 0);   // the last square's corner only
    EXPECT_TRUE(red(0, 0));
    EXPECT_FALSE(red(1, 0) || red(0, 1) || red(1, 1));

    // Alpha mode sets only the alpha, to the weighted sum of the colour's thirds.
    OpAlphaMode = 1;
    std::vector<uint8_t> grey(4 * 4 * 4, 77);
    uint32_t greyRows[4] = {0, 4, 8, 12};
    // Both ends are the same point, and one square must still be drawn.
    Net3DDrawLine(grey.data(), greyRows, 4, 4, 1, 1, 1, 1, 1, 0, 255, 255);
    OpAlphaMode = 0;
    const uint8_t* p = &grey[(1 * 4 + 1) * 4];
    EXPECT_EQ(p[0], 77);
    // 0 + 105 + 65 = 170 for cyan, each weight multiplied before the division. Red keeps its 77
    // although the line's red is 0, which shows the colour bytes were not written.
    EXPECT_EQ(p[3], 85 * 0 / 255 + 105 * 255 / 255 + 65 * 255 / 255);
}

TEST_F(PatternTest, RandomTileIsRepeatableAndInPlaceTilesShareTheirBorders)
{
    // Every pixel has its own colour, at most 238 in red and 178 in green, so no channel spills
    // into the next. Blue is always 0x40, so no source pixel can pass for the black border or the
    // blue 127 background.
    const auto picture = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 3 + 1) | (uint32_t)(y * 3 + 1) << 8 | 0x40u << 16; };
    int32_t view = WholeView(80, 60, picture);
    ASSERT_EQ(Apply(view, 3142), 0);
    const std::string first = Pixels(ImageOf(view));
    view = WholeView(80, 60, picture);
    ASSERT_EQ(Apply(view, 3142), 0);
    // Equal bytes from two new views require the random moves to begin the same way in each run.
    EXPECT_EQ(Pixels(ImageOf(view)), first);

    RandomTileXMovement = RandomTileYMovement = 0, RandomTileAmount = 0;
    view = WholeView(80, 60, picture);
    ASSERT_EQ(Apply(view, 3142), 0);
    // The tile at 0 covers 0..20 with its border on 0, 1, 19 and 20, and the tile at 20 has its
    // own on 20 and 21. Together they blacken 19, 20 and 21, while 18 and 22 show the picture. Row
    // 10 lies inside a tile, so only the side borders count.
    ImageRecord* image = ImageOf(view);
    // Tiles at 0, 20, 40 ... span 21 pixels with a 2-pixel black border: column 20 belongs to both.
    for (int32_t x : {0, 1, 18, 19, 20, 21, 22, 39, 40, 41})
        EXPECT_EQ(Rgb(image, x, 10), (x % 20 < 2 || x % 20 == 19) ? 0u : picture(x, 10) & 0xFFFFFFu) << x;
    for (int32_t y : {0, 1, 2, 19, 20, 21, 22, 40, 41})
        EXPECT_EQ(Rgb(image, 10, y), (y % 20 < 2 || y % 20 == 19) ? 0u : picture(10, y) & 0xFFFFFFu) << y;

    // Moved tiles leave the background colour where none lands; the mask limits every write.
    RandomTileXMovement = RandomTileYMovement = 200, RandomTileAmount = 100;
    view = MakeView(80, 60, picture);
    // Only the left half is selected, though tiles may be moved by up to 200 and so across its
    // edge.
    SelectBox(view, 0, 0, 39, 59);
    ASSERT_EQ(Apply(view, 3142), 0);
    image = ImageOf(view);
    int background = 0;
    for (int32_t y = 0; y < 60; y++)
        for (int32_t x = 0; x < 80; x++) {
            if (x >= 40) EXPECT_EQ(At(image, x, y), picture(x, y)) << x << "," << y;
            else background += Rgb(image, x, y) == 0x7F0000u;
        }
    // How many background pixels show depends on the random moves, so the test asks only that
    // there are some.
    EXPECT_GT(background, 0);
}

TEST_F(PatternTest, PixelizeAndCellularBlocksAlignOnTheSelectionCentre)
{
    const auto picture = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 5) | (uint32_t)(y * 6) << 8 | 0x22u << 16; };
    // Edge width 0 shows plain blocks whose boundary passes through the centre (20, 20).
    PixelizeXSize = PixelizeYSize = 10, PixelizeEdgeWidth = 0;
    // The size 41 gives the centre (0 + 40) / 2 = 20, so blocks start at 0, 10, 20, 30 and 40.
    int32_t view = WholeView(41, 41, picture);
    ASSERT_EQ(Apply(view, 3143), 0);
    ImageRecord* image = ImageOf(view);
    // Both pixels belong to the block 20..29, while the two below, at 19, belong to its
    // neighbours. The picture rises steadily in x and y, so neighbouring blocks have different
    // averages.
    EXPECT_EQ(At(image, 20, 20), At(image, 29, 29));
    EXPECT_NE(At(image, 19, 20), At(image, 20, 20));
    EXPECT_NE(At(image, 20, 19), At(image, 20, 20));
    const std::string plain = Pixels(image);

    // Cellular with fade 0 equals it.
    CellularWidth = CellularHeight = 10, CellularEdgeFade = 0;
    view = WholeView(41, 41, picture);
    ASSERT_EQ(Apply(view, 3144), 0);
    // With fade 0 the edge colour has no weight at any distance, which leaves the block averages
    // alone.
    EXPECT_EQ(Pixels(ImageOf(view)), plain);

    // The edge runs along every block's left and top side.
    PixelizeEdgeWidth = 2;
    view = WholeView(41, 41, picture);
    ASSERT_EQ(Apply(view, 3143), 0);
    image = ImageOf(view);
    for (auto xy : {std::make_pair(20, 25), std::make_pair(21, 25), std::make_pair(25, 21), std::make_pair(0, 0)})
        EXPECT_EQ(Rgb(image, xy.first, xy.second), 0x7F0000u) << xy.first << "," << xy.second;
    // Column and row 22 are the first past the 2-pixel edge, so this pixel must already show the
    // same average as the far corner.
    EXPECT_EQ(Rgb(image, 22, 22), Rgb(image, 29, 29));
    EXPECT_NE(Rgb(image, 22, 22), 0x7F0000u);

    // Alpha mode averages and writes the alpha only.
    ModAlpha = 1;
    view = WholeView(41, 41, [](int32_t x, int32_t) { return 0x00405060u | (uint32_t)(x * 6) << 24; });
    ASSERT_EQ(Apply(view, 3143), 0);
    ModAlpha = 0;
    image = ImageOf(view);
    EXPECT_EQ(Rgb(image, 25, 25), 0x405060u);
    EXPECT_EQ(At(image, 25, 25) >> 24, 147u) << "6 x 24.5, the block's mean alpha";
    // The edge writes PixelizeRed here. The weighted sum that the net uses in alpha mode would
    // give 65 * 127 / 255 = 32 instead.
    EXPECT_EQ(At(image, 20, 25) >> 24, 0u) << "the edge colour's red";
}

TEST_F(PatternTest, CellularCornersTranslucenceAndDiscreteEdges)
{
    const auto picture = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 5) | (uint32_t)(y * 6) << 8 | 0x22u << 16; };
    // Fade 50: the edge colour exactly at the corners; Translucent keeps the pixel at the middle.
    CellularWidth = CellularHeight = 10, CellularTranslucent = 1;
    int32_t view = WholeView(41, 41, picture);
    ASSERT_EQ(Apply(view, 3144), 0);
    ImageRecord* image = ImageOf(view);
    // The cell 20..29 has its middle at 20 + 10 / 2 = 25, where the edge colour has no weight.
    EXPECT_EQ(Rgb(image, 25, 25), picture(25, 25) & 0xFFFFFFu);
    // The squared distance from corner to middle is 25 + 25 = 50, which is also the full weight.
    // Fade 50 leaves distances unscaled, so the corner is purely the edge colour, 127, 127, 230.
    EXPECT_EQ(Rgb(image, 20, 20), 0xE67F7Fu);
    // Three columns from the middle the weight is 9 of 50: red 110 becomes (110 * 41 + 127 * 9) /
    // 50 = 113.
    EXPECT_NE(Rgb(image, 22, 25), picture(22, 25) & 0xFFFFFFu);

    // Discrete Edge: a cell with an unselected corner is left as it was.
    CellularTranslucent = 0, CellularDiscreteEdge = 1;
    view = MakeView(41, 41, picture);
    // The point (30, 30) is a corner of four cells, those starting at 20 and 30 each way, and the
    // four pixels checked below are their middles.
    SelectBox(view, 0, 0, 40, 40, [](int32_t x, int32_t y) { return (uint8_t)(x == 30 && y == 30 ? 0 : 255); });
    ASSERT_EQ(Apply(view, 3144), 0);
    image = ImageOf(view);
    for (auto xy : {std::make_pair(25, 25), std::make_pair(35, 25), std::make_pair(25, 35), std::make_pair(35, 35)})
        EXPECT_EQ(At(image, xy.first, xy.second), picture(xy.first, xy.second)) << xy.first << "," << xy.second;
    // At a cell's middle only the average shows: red is 72 here where the picture has 75, so a
    // change proves the cell was filled.
    EXPECT_NE(At(image, 15, 15), picture(15, 15));
    EXPECT_NE(At(image, 5, 5), picture(5, 5));
    // The last cell starts at column 40 and has corners at column 50. A corner off the image
    // counts as unselected.
    EXPECT_EQ(At(image, 40, 5), picture(40, 5)) << "a cell whose far corners lie off the image";
}

TEST_F(PatternTest, LinedBandsOnBlackWhiteAndGrey)
{
    LinedBackgroundRed = 10, LinedBackgroundGreen = 20, LinedBackgroundBlue = 30;
    LinedRed = 250, LinedGreen = 0, LinedBlue = 0;
    // Black: every band in the background colour.
    int32_t view = WholeView(8, 61, [](int32_t, int32_t) { return 0xFF000000u; });
    // The brightness sum S is 0 on black, so the line has half-thickness 0 and its centre row gets
    // weight 0. No trace of the line colour is left.
    ASSERT_EQ(Apply(view, 3145), 0);
    for (int32_t y = 0; y < 61; y++) EXPECT_EQ(Rgb(ImageOf(view), 3, y), 0x1E140Au) << y;

    // White, height 20: bands at -10, 10, 30, 50 take the line colour but for their top rows.
    view = WholeView(8, 61, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    ASSERT_EQ(Apply(view, 3145), 0);
    // White has S 765: half-thickness 765 * 20 / 1530 = 10 and f 2560 % 256 = 0. In the band
    // 10..29 the edge rows are 10 and 30; row 10 gets weight 0 and shows the background, and row
    // 30 already belongs to the next band.
    for (int32_t y = 0; y < 61; y++) EXPECT_EQ(Rgb(ImageOf(view), 3, y), y % 20 == 10 ? 0x1E140Au : 0xFAu) << y;

    // Grey 128 with no background: the line and its edge rows change, the other rows keep
    // their own colours (a ramp, so nothing stale can pass for them).
    LinedPlaceBackground = 0;
    const auto ramp = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(y * 4) << 8 | (uint32_t)x; };
    view = WholeView(8, 61, ramp);
    ASSERT_EQ(Apply(view, 3145), 0);
    ImageRecord* image = ImageOf(view);
    // The band 30..49 has its centre at 40: S 163, half-thickness 2, f 33.
    for (int32_t y = 30; y < 50; y++) {
        const uint32_t own = ramp(3, y);
        // S adds up the colour channels at the band's centre row. Blue is 0 in the ramp, so green
        // and red are enough: 160 + 3 = 163.
        const int32_t s = (int32_t)(((ramp(3, 40) >> 8) & 255) + (ramp(3, 40) & 255));
        // 163 * 20 / 1530 = 2, and 163 * 20 * 128 / 765 = 545, which leaves 33 after % 256. Rows
        // 39..41 are solid line, 38 and 42 are mixed, and the rest of the band is untouched.
        const int32_t half = s * 20 / 1530, f = s * 20 * 128 / 765 % 256;
        const int32_t lt = 40 - half, lb = 40 + half;
        uint32_t want = own & 0xFFFFFFu;
        if (y > lt && y < lb) want = 0xFAu;
        else if (y == lt || y == lb) {
            want = 0;
            for (int k = 0; k < 3; k++) {
                // Channel 0 is red, the only one the line colour has. On row 38 red 3 becomes (3 *
                // 223 + 250 * 33) / 256 = 34 and green 152 becomes 152 * 223 / 256 = 132.
                const int32_t base = (int32_t)((own >> (8 * k)) & 255), line = k == 0 ? 250 : 0;
                want |= (uint32_t)((base * (256 - f) + line * f) / 256) << (8 * k);
            }
        }
        EXPECT_EQ(Rgb(image, 3, y), want) << y;
    }
}

TEST_F(PatternTest, LinedBandCentredAboveTheImageSamplesItsTopRow)
{
    // The box 0..9 centres on row 4: the band -16..3 has its centre at -6, off the image.
    const auto picture = [](int32_t, int32_t y) { return y == 0 ? 0xFFFFFFFFu : 0xFF000000u; };
    int32_t view = MakeView(6, 20, picture);
    // The selection is shorter than the image so that its centre, 9 / 2 = 4, puts a band's middle
    // above row 0.
    SelectBox(view, 0, 0, 5, 9);
    LinedBackgroundRed = 9, LinedRed = 200, LinedGreen = LinedBlue = 0;
    ASSERT_EQ(Apply(view, 3145), 0);
    // Only row 0 is white, so the line colour here proves that the sample came from there. White
    // gives half-thickness 10, and the line around -6 reaches past row 3.
    for (int32_t y = 0; y <= 3; y++) EXPECT_EQ(Rgb(ImageOf(view), 2, y), 0xC8u) << y;
    // Row 4 opens the band 4..23, whose centre row 14 is black though it lies below the selection.
    // The background keeps the green and blue of 0 from SetUp, leaving 9.
    EXPECT_EQ(Rgb(ImageOf(view), 2, 4), 9u) << "the next band samples its black centre";
}

TEST_F(PatternTest, AStopThroughProgressRollsEachBack)
{
    for (int32_t op : {3141, 3142, 3143, 3144, 3145}) {
        int32_t view = NoiseView(50, 50, (uint32_t)op);
        SelectBox(view, 0, 0, 49, 49);
        const std::string before = Pixels(ImageOf(view));
        // The count is left over from the previous operation and would keep this run from being
        // stopped.
        Pumped = 0;
        Host.ProgressPump = StopAtOnce;
        EXPECT_EQ(Apply(view, op), 1) << op;
        // The pump is taken out again at once so that it cannot stop a later run. The check before
        // it is an EXPECT, so a failure there still gets this far.
        Host.ProgressPump = nullptr;
        EXPECT_EQ(Pixels(ImageOf(view)), before) << op;
        // A stopped run must not leave an undo step for a change that was taken back.
        EXPECT_EQ(UndoLevelCount(), 0) << op;
    }
}

}  // namespace
