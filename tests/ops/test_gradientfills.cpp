// The palette fills through Execute Operation: Linear Fill and Concentric against a numpy
// re-implementation byte for byte on a box selection, Outline's distances against scipy's exact
// distance transform, and the edge cases of the palette sampling, Radiating's bearings, the
// Outline generations, its crystal colours and the warp-layer path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/messages.h"
#include "catalogue/catalogue.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/colorutil.h"
#include "display/mappixel.h"
#include "display/palette.h"
#include "layers/layermodes.h"
#include "ops/generators/generatorops.h"
#include "services/globaltables.h"
#include "tests/ops/filtertest.h"

namespace {

// Entry e is (e * 7, e * 13, 255 - e) taken to bytes: neighbours differ in every channel.
void MixedPalette(PaletteRecord* palette, uint32_t count)
{
    for (int e = 0; e < PALETTE_MAX_ENTRIES; e++) {
        palette->Red[e] = (uint8_t)(e * 7);
        palette->Green[e] = (uint8_t)(e * 13);
        palette->Blue[e] = (uint8_t)(255 - e);
    }
    palette->Count = count;
}

void TwoEntries(PaletteRecord* palette, uint8_t first, uint8_t second)
{
    palette->Red[0] = palette->Green[0] = palette->Blue[0] = first;
    palette->Red[1] = palette->Green[1] = palette->Blue[1] = second;
    palette->Count = 2;
}

const char* const Reference = R"PY(
import sys, numpy as np
f32 = np.float32
for line in open(sys.argv[1]):
    f = line.split()
    if not f: continue
    src, out, kind = f[0], f[1], f[2]
    W, H, l, t, r, b, cx, cy, a1, a2, a3, smooth, count = [int(v) for v in f[3:16]]
    img = np.fromfile(src, dtype=np.uint8).reshape(H, W, 4).copy()
    n = count if count else 256
    n1 = f32(n - 1)
    def offset(cycle):
        return f32(0) if cycle == 0 else f32(f32(n1 * f32(360 - cycle)) / f32(360))
    e = np.arange(1024)
    pal = np.stack([(e * 7) & 255, (e * 13) & 255, (255 - e) & 255], axis=1).astype(np.int64)
    ys, xs = np.mgrid[0:H, 0:W]
    X = xs.astype(f32); Y = ys.astype(f32)
    if kind == 'L':
        a = f32(f32(f32(a1) - f32(180)) / f32(57.29578))
        ux = f32(np.sin(np.float64(a))); uy = f32(-np.cos(np.float64(a)))
        ps = [f32(f32(f32(X0 - f32(cx)) * ux) + f32(f32(Y0 - f32(cy)) * uy)) for X0, Y0 in ((f32(l), f32(t)), (f32(r), f32(t)), (f32(r), f32(b)), (f32(l), f32(b)))]
        pmin = min(ps); pmax = max(ps)
        if pmax == pmin: pmax = f32(pmax + f32(1))
        p = ((X - f32(cx)) * ux).astype(f32) + ((Y - f32(cy)) * uy).astype(f32)
        T = ((p - pmin).astype(f32) * n1).astype(f32) / f32(pmax - pmin)
        T = (T.astype(f32) + offset(a2)).astype(f32)
    else:
        bx = f32(f32(cx) + f32(f32(f32(a1) * f32(f32(r) - f32(cx))) / f32(100)))
        by = f32(f32(cy) - f32(f32(f32(a2) * f32(f32(b) - f32(cy))) / f32(100)))
        rx = max(abs(f32(f32(l) - bx)), abs(f32(bx - f32(r)))); ry = max(abs(f32(f32(t) - by)), abs(f32(by - f32(b))))
        rx = max(rx, f32(1)); ry = max(ry, f32(1))
        u = (xs - np.float64(bx)) / np.float64(rx); v = (ys - np.float64(by)) / np.float64(ry)
        d = np.sqrt(u * u + v * v).astype(f32)
        T = (n1 - (n1 * d).astype(f32)).astype(f32)
        T = (T + offset(a3)).astype(f32)
        T = np.where(T < 0, f32(0), T).astype(f32)
    whole = np.trunc(T).astype(np.int64)
    i = np.clip(np.fmod(whole, n) + np.where(np.fmod(whole, n) < 0, n, 0), 0, 1023)
    col = pal[i]
    if smooth:
        fr = np.trunc(((T - whole.astype(f32)).astype(f32) * f32(256)).astype(f32)).astype(np.int64)
        j = np.clip((i + 1) % n, 0, 1023)
        col = (pal[i] * (256 - fr)[..., None] + pal[j] * fr[..., None]) // 256
    inside = (xs >= l) & (xs <= r) & (ys >= t) & (ys <= b)
    img[inside, 0:3] = col[inside]
    img[inside, 3] = 255
    img.tofile(out)
)PY";

struct FillCase {
    char Kind;   // L Linear Fill, C Concentric
    int32_t A1, A2, A3;   // L: angle, cycle; C: x bias, y bias, cycle
    int32_t Smooth;
    uint32_t Count;
};

class FillTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        TranLevel = 255, TranEdge = 0, TranGrow = 100;
        OutlineWidth = 8, OutlineGenerations = 1, OutlineCycle = 0, OutlineInside = 0, OutlineSmooth = 0;
        OutlineRepeat = 0, OutlineCrystal = 0;
    }
    // A box selection of [l, r] x [t, b] with its mask and centre, as the box tool leaves it.
    void SelectBox(int32_t view, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        SetMask(view, [=](int32_t x, int32_t y) { return (uint8_t)(x >= l && x <= r && y >= t && y <= b ? 255 : 0); });
        SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
        SelectionCentre[0] = (l + r) / 2, SelectionCentre[1] = (t + b) / 2;
    }
    int Run(int32_t view, int32_t op)
    {
        CurrentOpId = op;
        return RunOperationOnView(nullptr, view);
    }
    // 64 x 64 of varied colours, the box (10, 12) .. (49, 41) selected.
    int32_t BoxView(void)
    {
        int32_t view = MakeView(64, 64, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 4) | (uint32_t)(y * 4) << 8 | 0x50u << 16; });
        SelectBox(view, 10, 12, 49, 41);
        return view;
    }
    std::string RunCase(const FillCase& c)
    {
        int32_t view = BoxView();
        if (c.Kind == 'L') {
            MixedPalette(LinearFillPalette, c.Count);
            LinearFillAngle = c.A1, LinearFillCycle = c.A2, LinearFillSmooth = c.Smooth;
        } else {
            MixedPalette(ConcentricFillPalette, c.Count);
            ConcentricXBias = c.A1, ConcentricYBias = c.A2, ConcentricCycle = c.A3, ConcentricSmooth = c.Smooth;
        }
        EXPECT_EQ(Run(view, c.Kind == 'L' ? 3146 : 3147), 0);
        return Pixels(ImageOf(view));
    }
    // The grey (red) of pixel (x, y).
    static int Grey(ImageRecord* image, int32_t x, int32_t y) { return (int)(At(image, x, y) & 255); }
    // A palette colour laid on old at a full mask (Matte): the opaque colour itself.
    static uint32_t Laid(uint32_t, uint32_t colour) { return colour | 0xFF000000u; }
    static int LaidGrey(uint32_t old, int grey) { return (int)(Laid(old, (uint32_t)grey * 0x010101u) & 255); }
    static uint32_t MixedEntry(int e) { return (uint32_t)((e * 7) & 255) | (uint32_t)((e * 13) & 255) << 8 | (uint32_t)((255 - e) & 255) << 16; }
};

TEST_F(FillTest, LinearAndConcentricEqualTheNumpyReference)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    const FillCase cases[] = {
        {'L', 45, 0, 0, 1, 256},  {'L', 0, 0, 0, 0, 256},    {'L', 90, 180, 0, 1, 5},  {'L', 200, 77, 0, 1, 0},
        {'L', -30, 360, 0, 0, 2}, {'L', 135, -45, 0, 1, 1500}, {'L', 45, 0, 0, 1, 1},
        {'C', 30, -30, 0, 1, 256}, {'C', 0, 0, 0, 0, 256},   {'C', -100, 100, 180, 1, 5}, {'C', 55, 20, 77, 1, 0},
        {'C', 0, 0, 360, 0, 2},   {'C', 100, -100, -45, 1, 1500},
    };
    std::ostringstream list;
    std::vector<std::string> ours, expected, sources;
    for (const FillCase& c : cases) {
        int32_t view = BoxView();
        std::string source = WriteBytes(Pixels(ImageOf(view)));
        sources.push_back(source);
        ours.push_back(RunCase(c));
        expected.push_back(Temp(".raw"));
        char line[512];
        snprintf(line, sizeof line, "%s %s %c 64 64 10 12 49 41 29 26 %d %d %d %d %u\n", source.c_str(),
                 expected.back().c_str(), c.Kind, c.A1, c.A2, c.A3, c.Smooth, c.Count);
        list << line;
    }
    ASSERT_EQ(Python(Reference, WriteBytes(list.str(), ".txt")), "");
    for (size_t k = 0; k < ours.size(); k++) {
        // The reference gives the palette colours; the write-back lays them on at the box's level.
        std::string theirs = FileText(expected[k]);
        ASSERT_EQ(theirs.size(), ours[k].size()) << k;
        const std::string original = FileText(sources[k]);
        for (int32_t y = 12; y <= 41; y++)
            for (int32_t x = 10; x <= 49; x++) {
                const size_t at = ((size_t)y * 64 + x) * 4;
                uint32_t old = 0, colour = 0;
                for (int b = 0; b < 4; b++) {
                    old |= (uint32_t)(uint8_t)original[at + b] << (8 * b);
                    colour |= (uint32_t)(uint8_t)theirs[at + b] << (8 * b);
                }
                const uint32_t laid = Laid(old, colour);
                for (int b = 0; b < 4; b++) theirs[at + b] = (char)(laid >> (8 * b));
            }
        size_t first = 0;
        while (first < theirs.size() && theirs[first] == ours[k][first]) first++;
        EXPECT_EQ(first, theirs.size()) << "case " << k << " differs first at pixel " << first / 4 << " (x "
                                        << first / 4 % 64 << ", y " << first / 4 / 64 << ")";
    }
}

TEST_F(FillTest, TwoEntryPalettesCyclesAndCounts)
{
    // Angle 90 on a box one pixel high still has a range to divide by.
    TwoEntries(LinearFillPalette, 0, 255);
    LinearFillAngle = 90, LinearFillCycle = 0, LinearFillSmooth = 1;
    int32_t view = MakeView(40, 5, [](int32_t, int32_t) { return 0xFF808080u; });
    SelectBox(view, 0, 2, 39, 2);
    ASSERT_EQ(Run(view, 3146), 0);
    EXPECT_EQ(Grey(ImageOf(view), 39, 2), LaidGrey(0xFF808080u, 0)) << "angle 90: the first entry at the right";
    EXPECT_GT(Grey(ImageOf(view), 0, 2), 240);
    EXPECT_EQ(Grey(ImageOf(view), 0, 1), 128) << "outside the box";

    // Angle 0: black at the top to white at the bottom; Cycle 180 grey - white - grey;
    // Smooth off black all but the far edge; Cycle 360 as Cycle 0.
    const struct {
        int32_t Cycle, Smooth;
        int Top, Middle, Bottom;
    } ramps[] = {
        {0, 1, 0, 127, 255}, {360, 1, 0, 127, 255}, {180, 1, 127, 255, 127}, {0, 0, 0, 0, 255},
    };
    for (const auto& c : ramps) {
        LinearFillAngle = 0, LinearFillCycle = c.Cycle, LinearFillSmooth = c.Smooth;
        view = MakeView(8, 65, [](int32_t, int32_t) { return 0xFF808080u; });
        SelectBox(view, 0, 0, 7, 64);
        ASSERT_EQ(Run(view, 3146), 0);
        ImageRecord* image = ImageOf(view);
        EXPECT_EQ(Grey(image, 3, 0), LaidGrey(0xFF808080u, c.Top)) << c.Cycle << " " << c.Smooth;
        EXPECT_EQ(Grey(image, 3, 32), LaidGrey(0xFF808080u, c.Middle)) << c.Cycle << " " << c.Smooth;
        EXPECT_EQ(Grey(image, 3, 64), LaidGrey(0xFF808080u, c.Bottom)) << c.Cycle << " " << c.Smooth;
    }

    // Counts 0 (as 256) and above 1024 (never past entry 1023) on Concentric's centre.
    const struct {
        uint32_t Count;
        int Centre;   // the entry sampled there
    } counts[] = {{0, 255}, {1000, 999}, {2000, 1023}, {1, 0}};
    for (const auto& c : counts) {
        MixedPalette(ConcentricFillPalette, c.Count);
        ConcentricXBias = ConcentricYBias = ConcentricCycle = 0, ConcentricSmooth = 0;
        view = MakeView(41, 41, [](int32_t, int32_t) { return 0xFF808080u; });
        SelectBox(view, 0, 0, 40, 40);
        ASSERT_EQ(Run(view, 3147), 0);
        EXPECT_EQ(At(ImageOf(view), 20, 20), Laid(0xFF808080u, MixedEntry(c.Centre))) << c.Count;
        EXPECT_EQ(At(ImageOf(view), 0, 0), Laid(0xFF808080u, MixedEntry(0))) << c.Count << ": entry 0 in the corners";
    }
}

// Cycle above 360 (typed, trend or script) puts positions below 0: with Smooth on they blend
// round the loop from the last entry into entry 0, and a black-and-white palette gives greys
// only. Linear at angle 90 has position -0.25 at the right end of the box: three quarters of
// the way from white back to black, 255 x 64 / 256 = 63.
TEST_F(FillTest, CycleAbove360SmoothsIntoGreysOnly)
{
    const struct {
        int32_t Op;
        PaletteRecord* Palette;
        int32_t* Cycle;
        int32_t* Smooth;
    } cases[] = {{3146, LinearFillPalette, &LinearFillCycle, &LinearFillSmooth},
                 {3148, RadiatingFillPalette, &RadiatingCycle, &RadiatingSmooth},
                 {3149, OutlineFillPalette, &OutlineCycle, &OutlineSmooth}};
    LinearFillAngle = 90;
    RadiatingXBias = RadiatingYBias = 0;
    for (const auto& c : cases)
        for (int32_t cycle : {450, 700, 99999}) {
            TwoEntries(c.Palette, 0, 255);
            *c.Cycle = cycle, *c.Smooth = 1;
            int32_t view = MakeView(40, 10, [](int32_t, int32_t) { return 0xFF808080u; });
            SelectBox(view, 0, 0, 39, 9);
            ASSERT_EQ(Run(view, c.Op), 0);
            int notGrey = 0;
            for (int32_t y = 0; y < 10; y++)
                for (int32_t x = 0; x < 40; x++) {
                    uint32_t p = At(ImageOf(view), x, y);
                    notGrey += (p & 255) != ((p >> 8) & 255) || (p & 255) != ((p >> 16) & 255);
                }
            EXPECT_EQ(notGrey, 0) << c.Op << " cycle " << cycle;
            if (c.Op == 3146 && cycle == 450) EXPECT_NEAR(Grey(ImageOf(view), 39, 5), 63, 1);
            *c.Cycle = 0;
        }
}

TEST_F(FillTest, RadiatingStartsStraightAboveTheCentre)
{
    for (int e = 0; e < 256; e++) RadiatingFillPalette->Red[e] = RadiatingFillPalette->Green[e] = RadiatingFillPalette->Blue[e] = (uint8_t)e;
    RadiatingFillPalette->Count = 256;
    RadiatingXBias = RadiatingYBias = RadiatingCycle = 0, RadiatingSmooth = 0;
    int32_t view = MakeView(41, 41, [](int32_t, int32_t) { return 0xFF808080u; });
    SelectBox(view, 0, 0, 40, 40);
    ASSERT_EQ(Run(view, 3148), 0);
    ImageRecord* image = ImageOf(view);
    // Straight above, the bearing's rounded quarter turn (1.570796) leaves the angle just below
    // a full turn: the loop's last entry, which smoothing blends into entry 0.
    const uint32_t grey = 0xFF808080u;
    EXPECT_EQ(Grey(image, 20, 5), LaidGrey(grey, 254)) << "straight above";
    EXPECT_EQ(Grey(image, 21, 5), LaidGrey(grey, 2)) << "just right of straight above";
    EXPECT_EQ(Grey(image, 20, 35), LaidGrey(grey, 127)) << "straight below: the middle entry";
    EXPECT_EQ(Grey(image, 35, 20), LaidGrey(grey, 63)) << "right: a quarter on, clockwise";
    EXPECT_EQ(Grey(image, 5, 20), LaidGrey(grey, 191));
}

// An outline test picture: grey, with a selected disc of radius 10 at (32, 32).
const auto InDisc = [](int32_t x, int32_t y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 100; };

TEST_F(FillTest, OutlineDistancesEqualTheExactDistanceTransform)
{
    if (std::system("/usr/bin/python3 -c 'import scipy.ndimage' >/dev/null 2>&1")) GTEST_SKIP() << "scipy missing";
    for (int e = 0; e < 256; e++) OutlineFillPalette->Red[e] = OutlineFillPalette->Green[e] = OutlineFillPalette->Blue[e] = (uint8_t)e;
    OutlineFillPalette->Count = 256;
    int32_t view = MakeView(64, 64, [](int32_t, int32_t) { return 0xFF010101u; });
    SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(InDisc(x, y) ? 255 : 0); });
    SelectionBox[0] = SelectionBox[1] = 22, SelectionBox[2] = SelectionBox[3] = 42;
    SelectionCentre[0] = SelectionCentre[1] = 32;
    ASSERT_EQ(Run(view, 3149), 0);
    std::string mask;
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) mask += InDisc(x, y) ? '\1' : '\0';
    const std::string out = Temp(".raw");
    const std::string script = R"PY(
import sys, numpy as np
from scipy.ndimage import distance_transform_edt
m = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(64, 64)
d = distance_transform_edt(m == 0)
step = np.float32(255) / np.float32(8)
t = (np.sqrt((d * d).round().astype(np.float32)) * step).astype(np.float32)
v = np.where((m == 0) & (d <= 8), np.trunc(t).astype(np.int64), -1).astype('<i2')
v.tofile(sys.argv[2])
)PY";
    ASSERT_EQ(Python(script, WriteBytes(mask) + " " + out), "");
    const std::string expected = FileText(out);
    ASSERT_EQ(expected.size(), 64u * 64u * 2);
    ImageRecord* image = ImageOf(view);
    int wrong = 0;
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            const size_t at = ((size_t)y * 64 + x) * 2;
            const int16_t entry = (int16_t)((uint8_t)expected[at] | (uint8_t)expected[at + 1] << 8);
            const int want = entry < 0 ? 1 : LaidGrey(0xFF010101u, entry);   // -1: left as it was
            if (Grey(image, x, y) != want && wrong++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << Grey(image, x, y) << " against " << want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FillTest, OutlineGenerationsInwardCrystalAndRefusal)
{
    for (int e = 0; e < 256; e++) OutlineFillPalette->Red[e] = OutlineFillPalette->Green[e] = OutlineFillPalette->Blue[e] = (uint8_t)e;
    OutlineFillPalette->Count = 256;
    // A selected column band x < 20 of a 64-wide picture: the distance is x - 19.
    const auto band = [](int32_t x, int32_t) { return (uint8_t)(x < 20 ? 255 : 0); };
    const struct {
        int32_t Generations, Repeat;
        int At4, At12, At20, At25;   // greys 4, 12, 20 and 25 columns out (colour 1 untouched)
    } generations[] = {
        {1, 0, 127, 1, 1, 1},           // 255 * 4 / 8 over one ring of 8
        {3, 0, 42, 127, 212, 1},        // the palette once across 24 pixels
        {3, 1, 127, 127, 127, 1},       // again in every ring
    };
    for (const auto& c : generations) {
        OutlineGenerations = c.Generations, OutlineRepeat = c.Repeat;
        int32_t view = MakeView(64, 8, [](int32_t, int32_t) { return 0xFF010101u; });
        SetMask(view, band);
        SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 19, SelectionBox[3] = 7;
        ASSERT_EQ(Run(view, 3149), 0);
        ImageRecord* image = ImageOf(view);
        const int at[4] = {Grey(image, 19 + 4, 3), Grey(image, 19 + 12, 3), Grey(image, 19 + 20, 3), Grey(image, 19 + 25, 3)};
        const int want[4] = {c.At4, c.At12, c.At20, c.At25};
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(at[k], want[k] == 1 ? 1 : LaidGrey(0xFF010101u, want[k])) << c.Generations << " " << c.Repeat << " " << k;
        EXPECT_EQ(Grey(image, 10, 3), 1) << "selected pixels keep their colour outward";
    }
    OutlineGenerations = 1, OutlineRepeat = 0;

    // Inward: only selected pixels within the width of an unselected one change.
    OutlineInside = 1;
    int32_t view = MakeView(64, 8, [](int32_t, int32_t) { return 0xFF010101u; });
    SetMask(view, band);
    SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 19, SelectionBox[3] = 7;
    ASSERT_EQ(Run(view, 3149), 0);
    EXPECT_EQ(Grey(ImageOf(view), 16, 3), LaidGrey(0xFF010101u, 127)) << "4 inside";
    EXPECT_EQ(Grey(ImageOf(view), 5, 3), 1) << "beyond the width";
    EXPECT_EQ(Grey(ImageOf(view), 30, 3), 1) << "unselected";
    OutlineInside = 0;

    // Outward Crystal takes the nearest selected pixel's colour at the palette path's level.
    OutlineCrystal = 1;
    view = MakeView(64, 8, [](int32_t x, int32_t) { return x < 20 ? 0xFF0000C0u | (uint32_t)x << 8 : 0xFF010101u; });
    SetMask(view, band);
    ASSERT_EQ(Run(view, 3149), 0);
    EXPECT_EQ(At(ImageOf(view), 25, 3), Laid(0xFF010101u, 0xFF0013C0u)) << "the colour of (19, 3)";
    EXPECT_NE(At(ImageOf(view), 25, 3), 0xFF010101u) << "an outward crystal changes the colour";
    EXPECT_EQ(At(ImageOf(view), 30, 3), 0xFF010101u) << "beyond the width";
    OutlineCrystal = 0;

    // Width 0 refuses with message 65 and changes nothing.
    OutlineWidth = 0;
    view = MakeView(16, 8, [](int32_t, int32_t) { return 0xFF010101u; });
    SetMask(view, band);
    const std::string before = Pixels(ImageOf(view));
    EXPECT_NE(Run(view, 3149), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    const std::vector<int> shown = MessagesShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 65);
    OutlineWidth = 8;
}

// Outline finds each pixel's nearest candidate in a distance table; the square search it
// replaced (still used when the table cannot be had) is the oracle: over masks with many equal
// distances, odd and one-pixel sizes, selections at the edges, part boxes, widths 1 to beyond
// the picture, 1 to 3 generations, inward and outward, crystal or palette, the picture is bit
// for bit the one the search gives.
TEST_F(FillTest, OutlineTableGivesTheSearchsPicture)
{
    MixedPalette(OutlineFillPalette, 256);
    OutlineSmooth = 1;
    const auto hash = [](int32_t x, int32_t y) {
        uint32_t v = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return v ^ v >> 15;
    };
    using Shape = uint8_t (*)(int32_t x, int32_t y, int32_t w, int32_t h);
    const struct {
        const char* Name;
        Shape Mask;
    } shapes[] = {
        {"disc", [](int32_t x, int32_t y, int32_t w, int32_t h) { return (uint8_t)((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) <= 20 ? 255 : 0); }},
        {"two dots", [](int32_t x, int32_t y, int32_t w, int32_t h) { return (uint8_t)((x == w / 4 || x == w - 1 - w / 4) && y == h / 2 ? 255 : 0); }},
        {"four dots", [](int32_t x, int32_t y, int32_t w, int32_t h) { return (uint8_t)((x == 2 || x == w - 3) && (y == 2 || y == h - 3) ? 200 : 0); }},
        {"speckle", [](int32_t x, int32_t y, int32_t, int32_t) {
             uint32_t v = (uint32_t)(x * 7919 + y * 104729) * 2654435761u;
             return (uint8_t)((v >> 24) < 14 ? 1 + (v >> 8) % 255 : 0);
         }},
        {"levels", [](int32_t x, int32_t y, int32_t, int32_t) { return (uint8_t)(x + y < 14 ? 0 : (x * 37 + y * 11) % 256); }},
        {"edges", [](int32_t x, int32_t y, int32_t, int32_t h) { return (uint8_t)(x == 0 || y == h - 1 ? 255 : 0); }},
        {"corner", [](int32_t x, int32_t y, int32_t, int32_t) { return (uint8_t)(x == 0 && y == 0 ? 255 : 0); }},
        {"diagonals", [](int32_t x, int32_t y, int32_t, int32_t) { return (uint8_t)((x + y) % 9 == 0 || (x - y + 90) % 11 == 0 ? 255 : 0); }},
        {"empty", [](int32_t, int32_t, int32_t, int32_t) { return (uint8_t)0; }},
        {"full", [](int32_t, int32_t, int32_t, int32_t) { return (uint8_t)255; }},
    };
    const struct {
        int32_t W, H;
    } sizes[] = {{37, 29}, {1, 17}, {23, 1}};
    const struct {
        int32_t Width, Generations;
    } rings[] = {{1, 1}, {1, 3}, {3, 2}, {8, 1}, {5, 3}, {60, 1}};
    int compared = 0;
    for (const auto& size : sizes) {
        const int32_t view = MakeView(size.W, size.H, [&](int32_t x, int32_t y) { return hash(x, y) | 0xFF000000u; });
        ImageRecord* image = ImageOf(view);
        for (const auto& shape : shapes)
            for (const auto& ring : rings)
                for (int mode = 0; mode < 8; mode++) {
                    OutlineWidth = ring.Width, OutlineGenerations = ring.Generations;
                    OutlineInside = mode & 1, OutlineCrystal = mode >> 1 & 1;
                    const bool part = (mode & 4) != 0;   // a box inside the picture, the mask reaching past it
                    std::string picture[2];
                    for (int searchOnly = 0; searchOnly < 2; searchOnly++) {
                        ImageLock(image);
                        for (int32_t y = 0; y < size.H; y++)
                            for (int32_t x = 0; x < size.W; x++) Store(image, x, y, hash(x, y) | 0xFF000000u);
                        ImageUnlock(image);
                        const Shape mask = shape.Mask;
                        SetMask(view, [&](int32_t x, int32_t y) { return mask(x, y, size.W, size.H); });
                        SelectAll(view);
                        if (part) SelectionBox[0] = size.W / 3, SelectionBox[1] = size.H / 3, SelectionBox[2] = size.W / 2, SelectionBox[3] = size.H / 2;
                        OutlineSearchOnly = searchOnly;
                        CurrentOpId = 3149;
                        // A mask without a selected pixel is refused, by the table and the search.
                        bool selected = false;
                        for (int32_t y = 0; y < size.H; y++)
                            for (int32_t x = 0; x < size.W; x++) selected = selected || mask(x, y, size.W, size.H) != 0;
                        EXPECT_EQ(RunOperationOnView(nullptr, view), selected ? 0 : 2);
                        OutlineSearchOnly = 0;
                        picture[searchOnly] = Pixels(image);
                    }
                    size_t first = 0;
                    while (first < picture[0].size() && picture[0][first] == picture[1][first]) first++;
                    EXPECT_EQ(first, picture[0].size())
                        << shape.Name << " " << size.W << "x" << size.H << " width " << ring.Width << " generations "
                        << ring.Generations << " inside " << OutlineInside << " crystal " << OutlineCrystal << " part " << part
                        << ": first at (" << first / 4 % size.W << ", " << first / 4 / size.W << ")";
                    compared++;
                }
    }
    EXPECT_EQ(compared, 3 * 10 * 6 * 8);

    // Crystal in the alpha mode takes the same candidate's alpha.
    OpAlphaMode = 1, OutlineCrystal = 1, OutlineWidth = 6, OutlineGenerations = 2, OutlineInside = 0;
    std::string picture[2];
    for (int searchOnly = 0; searchOnly < 2; searchOnly++) {
        const int32_t view = MakeView(31, 27, [&](int32_t x, int32_t y) { return hash(x, y); }, 1);
        SetMask(view, [&](int32_t x, int32_t y) { return shapes[3].Mask(x, y, 31, 27); });
        SelectAll(view);
        OutlineSearchOnly = searchOnly;
        CurrentOpId = 3149;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        OutlineSearchOnly = 0;
        picture[searchOnly] = Pixels(ImageOf(view));
    }
    OpAlphaMode = 0;
    EXPECT_EQ(picture[0], picture[1]) << "alpha mode";
}

// When the table cannot be allocated the search serves: a run that applies at all gives the
// same picture whichever allocation failed.
TEST_F(FillTest, OutlineWithoutItsTableStillSearches)
{
    MixedPalette(OutlineFillPalette, 256);
    OutlineWidth = 5, OutlineGenerations = 2, OutlineCrystal = 1;
    const auto colour = [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 9) | (uint32_t)(y * 5) << 8; };
    const auto mask = [](int32_t x, int32_t y) { return (uint8_t)((x * 3 + y * 5) % 17 == 0 ? 255 : 0); };
    int32_t view = MakeView(40, 30, colour);
    SetMask(view, mask);
    SelectAll(view);
    OutlineSearchOnly = 1;
    CurrentOpId = 3149;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    OutlineSearchOnly = 0;
    const std::string expected = Pixels(ImageOf(view));
    int withoutTable = 0;
    for (int32_t fail = 0; fail < 12; fail++) {
        view = MakeView(40, 30, colour);
        SetMask(view, mask);
        SelectAll(view);
        CurrentOpId = 3149;
        MemFailAfter = fail;
        const int rc = RunOperationOnView(nullptr, view);
        const bool refused = MemFailAfter == 0;   // an allocation was refused (the last one is the table)
        MemFailAfter = -1;
        if (rc != 0) continue;
        withoutTable += refused;
        EXPECT_EQ(Pixels(ImageOf(view)), expected) << "failing after " << fail;
    }
    EXPECT_GT(withoutTable, 0);
}

// Linear Fill and Concentric lay a row at a time into the image; the same op run with its
// pixel worker alone must give the same bytes over awkward sizes and boxes, masks with holes
// and partial levels, alpha, palette counts and transfer modes (Dissolve's random bytes too).
TEST_F(FillTest, RowFormsEqualTheWorkerPixelByPixel)
{
    struct Shape {
        int32_t W, H, L, T, R, B;
    } shapes[] = {{1, 1, 0, 0, 0, 0}, {300, 3, 0, 0, 299, 2}, {3, 40, 1, 0, 1, 39}, {517, 9, 5, 1, 516, 7}, {64, 64, 10, 12, 49, 41}};
    struct Setting {
        int32_t Mode, Alpha, Partial, Smooth, Cycle;
        uint32_t Count;
    } settings[] = {
        {TRANSFER_MATTE, 0, 0, 1, 0, 256},     {TRANSFER_MATTE, 1, 1, 0, 77, 5},   {TRANSFER_ADDITIVE, 0, 1, 1, 180, 1500},
        {TRANSFER_HUE, 1, 1, 1, -45, 2},       {TRANSFER_DISSOLVE, 1, 1, 0, 0, 0},
    };
    const OpSpec rows[2] = {LinearFillOpRow, ConcentricOpRow};
    for (const OpSpec& row : rows) {
        OpSpec plain = row;
        plain.Run.Worker = OpWorkerSlot(row.Run.Worker.PixelAt);
        for (const Shape& sh : shapes)
            for (const Setting& st : settings) {
                MixedPalette(LinearFillPalette, st.Count);
                MixedPalette(ConcentricFillPalette, st.Count);
                LinearFillAngle = 33, LinearFillCycle = st.Cycle, LinearFillSmooth = st.Smooth;
                ConcentricXBias = 40, ConcentricYBias = -15, ConcentricCycle = st.Cycle, ConcentricSmooth = st.Smooth;
                PixelTransferMode = st.Mode;
                std::string result[2];
                for (int form = 0; form < 2; form++) {
                    Substitute(form ? plain : row);
                    int32_t view = MakeView(sh.W, sh.H, [](int32_t x, int32_t y) {
                        return (uint32_t)(x * 37 + y * 11) * 0x01030507u;
                    }, st.Alpha);
                    SelectBox(view, sh.L, sh.T, sh.R, sh.B);
                    const auto level = [&](int32_t x, int32_t y) {
                        bool in = x >= sh.L && x <= sh.R && y >= sh.T && y <= sh.B;
                        uint32_t h = (uint32_t)(x * 131 + y * 977) % 5;
                        return (uint8_t)(!in || h == 0 ? 0 : h == 1 ? 255 : h * 60);
                    };
                    if (st.Partial) SetMask(view, level);
                    // A mask without a selected pixel is refused, by either form.
                    bool selected = !st.Partial;
                    for (int32_t y = 0; y < sh.H; y++)
                        for (int32_t x = 0; x < sh.W; x++) selected = selected || level(x, y) != 0;
                    RandomSeed(4242);
                    ASSERT_EQ(Run(view, row.OpId), selected ? 0 : 2);
                    result[form] = Pixels(ImageOf(view));
                }
                EXPECT_TRUE(result[0] == result[1]) << row.OpId << " " << sh.W << "x" << sh.H << " mode " << st.Mode
                                                    << " alpha " << st.Alpha << " partial " << st.Partial;
            }
        Substitute(row);
    }
    PixelTransferMode = TRANSFER_MATTE;
}

// A fill through a soft-edged selection on an opaque picture that keeps alpha leaves it
// opaque at every mask level, by the row form and by the pixel worker; where the picture
// was partly transparent the union of the two alphas stays (200 under level 128: 227).
TEST_F(FillTest, SoftFillOnAnOpaquePictureStaysOpaque)
{
    struct Case {
        uint32_t DestAlpha;
        int Level;   // -1: every pixel at its own level 0..255
        uint32_t Expected;
    } cases[] = {{255, -1, 255}, {200, 128, 227}, {254, 128, 254}, {200, 0, 200}};
    OpSpec plain = LinearFillOpRow;
    plain.Run.Worker = OpWorkerSlot(LinearFillOpRow.Run.Worker.PixelAt);
    MixedPalette(LinearFillPalette, 256);
    LinearFillAngle = 33, LinearFillCycle = 0, LinearFillSmooth = 1;
    for (const Case& c : cases)
        for (int form = 0; form < 2; form++) {
            Substitute(form ? plain : LinearFillOpRow);
            int32_t view = MakeView(16, 16, [&](int32_t x, int32_t y) {
                return (uint32_t)c.DestAlpha << 24 | (uint32_t)(x * 16) | (uint32_t)(y * 16) << 8 | 0x40u << 16;
            }, 1);
            SelectBox(view, 0, 0, 15, 15);
            SetMask(view, [&](int32_t x, int32_t y) { return (uint8_t)(c.Level < 0 ? y * 16 + x : c.Level); });
            ASSERT_EQ(Run(view, 3146), c.Level == 0 ? 2 : 0);   // with nothing selected, refused
            for (int32_t y = 0; y < 16; y++)
                for (int32_t x = 0; x < 16; x++)
                    ASSERT_EQ(At(ImageOf(view), x, y) >> 24, c.Expected)
                        << "alpha " << c.DestAlpha << " level " << (c.Level < 0 ? y * 16 + x : c.Level)
                        << (form ? " (pixel worker)" : " (row form)");
        }
    Substitute(LinearFillOpRow);
}

TEST_F(FillTest, WarpLayersScaleTheirMapByTheLuma)
{
    const struct {
        uint8_t Grey;
        float X, Y;   // the map position a filled pixel keeps
    } cases[] = {{255, 12.5f, -7.0f}, {0, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        TwoEntries(LinearFillPalette, c.Grey, c.Grey);
        LinearFillAngle = 45, LinearFillCycle = 0, LinearFillSmooth = 0;
        int32_t view = MakeView(16, 16, [](int32_t, int32_t) { return 0u; });
        ImageRecord* image = ImageOf(view);
        ImageLock(image);
        for (int32_t y = 0; y < 16; y++)
            for (int32_t x = 0; x < 16; x++) EncodeMapPixel(ImagePixel(image, x, y), 12.5f, -7.0f);
        ImageUnlock(image);
        image->IsLayer = 1, image->TransferMode = LAYER_MODE_WARP;
        SelectBox(view, 2, 2, 13, 13);
        ASSERT_EQ(Run(view, 3146), 0);
        ImageLock(image);
        EXPECT_FLOAT_EQ(DecodeMapX(ImagePixel(image, 8, 8)), c.X) << (int)c.Grey;
        EXPECT_FLOAT_EQ(DecodeMapY(ImagePixel(image, 8, 8)), c.Y) << (int)c.Grey;
        EXPECT_FLOAT_EQ(DecodeMapX(ImagePixel(image, 0, 0)), 12.5f) << "outside the selection";
        ImageUnlock(image);
        image->IsLayer = 0, image->TransferMode = 0;
    }
}

}   // namespace
