// Julia, Lambda and Mandelbrot through Execute Operation against a numpy escape-time reference
// that takes its doubles in the same order (float32 parameters widened), compared as maps of
// palette indices; and the edge cases of the window, palette and selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "display/palette.h"
#include "ops/generators/generatorops.h"
#include "tests/ops/filtertest.h"

namespace {

// Entry i is (i & 255, i >> 8, 1), so no entry is black and a pixel names its index.
void IndexPalette(PaletteRecord* palette, uint32_t count)
{
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        palette->Red[i] = (uint8_t)(i & 255);
        palette->Green[i] = (uint8_t)(i >> 8);
        palette->Blue[i] = 1;
    }
    palette->Count = count;
}

// One index per pixel, -1 for black.
std::vector<int32_t> IndexMap(ImageRecord* image)
{
    std::vector<int32_t> map;
    ImageLock(image);
    for (int32_t i = 0; i < image->Width * image->Height; i++) {
        const uint8_t* p = image->Pixels + (size_t)i * 4;
        map.push_back(p[2] == 0 ? -1 : p[0] + 256 * p[1]);
    }
    ImageUnlock(image);
    return map;
}

const char* const Reference = R"PY(
import sys, numpy as np
for line in open(sys.argv[1]):
    f = line.split()
    if not f: continue
    out, kind, W, H = f[0], f[1], int(f[2]), int(f[3])
    p1, p2, zoom, xpan, ypan = [float(np.float32(v)) for v in f[4:9]]
    off, n = int(f[9]), int(f[10])
    if zoom == 0.0: zoom = 1.0
    sx = W / 4.0 * zoom; sy = H / 4.0 * zoom; hx = W / 2.0; hy = H / 2.0
    re0 = (np.arange(W, dtype=np.float64) - hx) / sx + xpan
    im0 = (np.arange(H, dtype=np.float64) - hy) / sy + ypan
    R0, I0 = np.meshgrid(re0, im0)
    if kind == 'M':
        re = np.full_like(R0, p1); im = np.full_like(R0, p2); cre = R0; cim = I0
    else:
        re = R0.copy(); im = I0.copy(); cre = np.full_like(R0, p1); cim = np.full_like(R0, p2)
    re2 = re * re; im2 = im * im
    res = np.full(R0.shape, -1, dtype=np.int64)
    with np.errstate(all='ignore'):
        for i in range(n):
            if kind == 'L':
                a = re - re2 + im2
                b = im - 2.0 * re * im
                re = p1 * a - p2 * b
                im = p1 * b + p2 * a
            else:
                twice = 2.0 * re * im
                re = re2 - im2 + cre
                im = twice + cim
            re2 = re * re; im2 = im * im
            esc = (re2 + im2 > 4.0) & (res < 0)
            res[esc] = i
            done = res >= 0
            re[done] = 0.0; im[done] = 0.0; re2[done] = 0.0; im2[done] = 0.0
    k = res + off
    k = np.where(k >= n, k % max(n, 1), k)
    k = np.maximum(k, 0)
    k = np.where(res < 0, -1, k)
    k.astype('<i4').tofile(out)
)PY";

struct FractalCase {
    char Kind;   // M Mandelbrot, J Julia, L Lambda
    int32_t W, H;
    float P1, P2, Zoom, XPan, YPan;
    int32_t Offset;
    uint32_t Count;
};

class FractalTest : public FilterTest {
protected:
    // Runs the case through Execute Operation; the index map of the result.
    std::vector<int32_t> Ours(const FractalCase& c)
    {
        int32_t view = MakeView(c.W, c.H, [](int32_t x, int32_t y) { return 0x40302010u + (uint32_t)(x ^ y); });
        SelectAll(view);
        if (c.Kind == 'M') {
            IndexPalette(MandelbrotPalette, c.Count);
            MandelbrotP1 = c.P1, MandelbrotP2 = c.P2, MandelbrotZoom = c.Zoom;
            MandelbrotXPan = c.XPan, MandelbrotYPan = c.YPan, MandelbrotPaletteOffset = c.Offset;
        } else {
            IndexPalette(JuliaPalette, c.Count);
            JuliaP1 = c.P1, JuliaP2 = c.P2, JuliaZoom = c.Zoom;
            JuliaXPan = c.XPan, JuliaYPan = c.YPan, JuliaPaletteOffset = c.Offset;
            JuliaLambda = c.Kind == 'L';
        }
        CurrentOpId = c.Kind == 'M' ? 3217 : 3216;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        return IndexMap(ImageOf(view));
    }
};

TEST_F(FractalTest, IndexMapsEqualTheNumpyReference)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    const FractalCase cases[] = {
        {'M', 64, 48, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0, 256},
        {'M', 63, 47, 0.0f, 0.0f, 2.5f, -0.75f, 0.1f, 7, 256},
        {'M', 64, 48, 0.1f, -0.2f, 0.0f, 0.0f, 0.0f, -300, 256},
        {'M', 63, 47, 0.0f, 0.0f, 1.5f, -0.5f, 0.25f, 7, 5},
        {'M', 64, 48, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0, 0},
        {'J', 64, 48, -0.455593f, 0.571186f, 1.0f, 0.0f, 0.0f, 0, 256},
        {'J', 63, 47, -0.8f, 0.156f, 1.7f, 0.2f, -0.1f, 7, 256},
        {'J', 64, 48, 0.285f, 0.01f, 0.0f, 0.0f, 0.0f, -300, 5},
        {'J', 63, 47, -0.455593f, 0.571186f, 3.0f, 0.0f, 0.0f, 7, 0},
        {'L', 64, 48, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0, 256},
        {'L', 63, 47, 0.85f, 0.6f, 0.5f, 0.5f, 0.0f, 7, 256},
        {'L', 64, 48, 2.9f, 0.2f, 2.0f, 0.5f, 0.0f, -300, 5},
        {'L', 63, 47, 1.0f, 0.3f, 1.0f, 0.0f, 0.0f, 0, 0},
    };
    std::ostringstream list;
    std::vector<std::string> outs;
    for (const FractalCase& c : cases) {
        outs.push_back(Temp(".i32"));
        char line[512];
        snprintf(line, sizeof line, "%s %c %d %d %.9g %.9g %.9g %.9g %.9g %d %u\n", outs.back().c_str(), c.Kind, c.W,
                 c.H, c.P1, c.P2, c.Zoom, c.XPan, c.YPan, c.Offset, c.Count);
        list << line;
    }
    std::string listPath = WriteBytes(list.str(), ".txt");
    ASSERT_EQ(Python(Reference, listPath), "");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const FractalCase& c = cases[i];
        std::string bytes = FileText(outs[i]);
        ASSERT_EQ(bytes.size(), (size_t)c.W * c.H * 4) << i;
        std::vector<int32_t> theirs(bytes.size() / 4);
        memcpy(theirs.data(), bytes.data(), bytes.size());
        std::vector<int32_t> ours = Ours(c);
        size_t differ = 0;
        for (size_t p = 0; p < ours.size(); p++) differ += ours[p] != theirs[p];
        EXPECT_EQ(differ, 0u) << "case " << i << " (" << c.Kind << ")";
        // Every map but the empty palette's shows more than one colour.
        if (c.Count) EXPECT_NE(std::count(ours.begin(), ours.end(), ours[0]), (long)ours.size()) << i;
    }
}

TEST_F(FractalTest, WindowPaletteAndSelectionEdges)
{
    // The centre of an even image is the point 0: never escapes under the classic set.
    std::vector<int32_t> m = Ours({'M', 64, 48, 0, 0, 1, 0, 0, 0, 256});
    EXPECT_EQ(m[24 * 64 + 32], -1);
    EXPECT_EQ(m[0], 0);   // a corner escapes at the first step: entry 0 + offset
    // Zoom 0 draws as zoom 1.
    EXPECT_EQ(Ours({'M', 32, 32, 0, 0, 0, 0, 0, 7, 256}), Ours({'M', 32, 32, 0, 0, 1, 0, 0, 7, 256}));
    // The offset wraps into the palette; a negative one that stays below 0 gives entry 0.
    EXPECT_EQ(Ours({'M', 64, 48, 0, 0, 1, 0, 0, 7, 5})[0], 2);
    EXPECT_EQ(Ours({'M', 64, 48, 0, 0, 1, 0, 0, -300, 256})[0], 0);
    // An empty palette paints everything black.
    std::vector<int32_t> none = Ours({'J', 16, 16, 0.3f, 0.5f, 1, 0, 0, 0, 0});
    EXPECT_EQ(std::count(none.begin(), none.end(), -1), 256);
}

TEST_F(FractalTest, DrawsOverTheWholeImageAndKeepsAlpha)
{
    IndexPalette(MandelbrotPalette, 256);
    MandelbrotP1 = MandelbrotP2 = MandelbrotXPan = MandelbrotYPan = 0.0f;
    MandelbrotZoom = 1.0f;
    MandelbrotPaletteOffset = 0;
    int32_t view = MakeView(20, 16, [](int32_t, int32_t) { return 0x4D123456u; }, 1);
    SelectionBox[0] = 2, SelectionBox[1] = 2, SelectionBox[2] = 5, SelectionBox[3] = 5;
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x < 10 ? 0 : 255); });
    CurrentOpId = 3217;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_EQ(At(image, 0, 0), 0x4D010000u);     // entry 0 outside the box and the mask
    EXPECT_EQ(At(image, 10, 8), 0x4D000000u);    // the centre: black, alpha kept
    EXPECT_EQ(UndoLevelCount(), 1);
}

}   // namespace
