// The geometry engine: bilinear samples of the unchanged region where a coordinate map points,
// the edges it repeats, gains, the alpha mode, outside positions, warp layers, and a scale and
// shift against vips mapim.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "display/mappixel.h"
#include "execution/execute.h"
#include "tests/opframework/runfixture.h"

namespace {

// The test map: source = (x * ScaleX + ShiftX, y * ScaleY + ShiftY), with a gain.
double ScaleX = 1, ScaleY = 1, ShiftX = 0, ShiftY = 0;
int32_t Gain = 0;
// When nonzero, TestMap reports every position it is asked for as outside the source.
int Outside = 0;

// Reads its parameters from the globals above, so a test sets them before Run. GeometryOutside is
// only raised here, never lowered.
void TestMap(int32_t x, int32_t y, double* sx, double* sy, int32_t* gain)
{
    *sx = x * ScaleX + ShiftX;
    *sy = y * ScaleY + ShiftY;
    *gain = Gain;
    if (Outside) GeometryOutside = 1;
}

// ApplyGeometry is the driver; the sampler, the map pixel worker and TestMap follow it in slots
// whose order matters. OPF_ALPHA is set here because one test runs the operation with ModAlpha on.
const OpSpec MapOp = {3186, "ColorDlg", OPF_MAP_CAPABLE | OPF_ALPHA,
                      {nullptr, nullptr, ApplyGeometry, GeometrySamplePixel, GeometryMapPixel, TestMap, nullptr}, {},
                      nullptr};

// Every channel depends on the position except alpha, which is 200: (2, 1) gives 40, 30, 21, 200.
// The bytes stay separate only up to x = 12 and y = 8; beyond that a product spills into the next
// channel.
uint32_t Pattern(int32_t x, int32_t y)
{
    return (uint32_t)(x * 20) | (uint32_t)(y * 30) << 8 | (uint32_t)((x + y) * 7) << 16 | 0xC8000000u;
}

class GeometryTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // The map's parameters are globals that outlive a test, so each one starts from the
        // identity map.
        ScaleX = ScaleY = 1;
        ShiftX = ShiftY = 0;
        Gain = 0;
        Outside = 0;
    }
    // Substitutes MapOp on every call, replacing any operation a test put in before, and returns
    // the run's result, 0 on success.
    int32_t Run(int32_t view)
    {
        Substitute(MapOp);
        return RunOperationOnView(nullptr, view);
    }
};

TEST_F(GeometryTest, TheIdentityMapChangesNothing)
{
    int32_t view = MakeView(7, 5, Pattern, 1);
    SelectAll(view);
    // The mask runs from 0 in column 0 to 240 in column 6, so unselected and partly selected
    // pixels are covered: blending a pixel with an equal sample must leave it as it was.
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x * 40); });
    std::string before = Pixels(ImageOf(view));
    EXPECT_EQ(Run(view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(GeometryTest, HalfAPixelAveragesAndTheRegionsEdgesRepeat)
{
    int32_t view = MakeView(8, 4, Pattern, 1);
    // The box is inclusive, columns 1 to 5 and rows 0 to 3. It is set by hand so that the image
    // goes on beyond the region's right edge.
    SelectionBox[0] = 1;
    SelectionBox[1] = 0;
    SelectionBox[2] = 5;
    SelectionBox[3] = 3;
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
    ShiftX = 0.5;
    EXPECT_EQ(Run(view), 0);
    ImageRecord* image = ImageOf(view);
    // Stops at column 4, the last whose right neighbour is still in the region.
    for (int32_t x = 1; x <= 4; x++) {
        uint32_t a = Pattern(x, 2), b = Pattern(x + 1, 2), got = At(image, x, 2);
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(got >> (8 * c) & 0xFF, ((a >> (8 * c) & 0xFF) + (b >> (8 * c) & 0xFF)) / 2) << x << " " << c;
    }
    // Column 5 samples at 5.5: the region ends at 5, so column 5 repeats though the image goes on.
    EXPECT_EQ(At(image, 5, 2), Pattern(5, 2));
    EXPECT_EQ(At(image, 6, 2), Pattern(6, 2));   // outside the region: untouched
}

TEST_F(GeometryTest, GainsBrightenAndDarkenColourNotAlpha)
{
    for (int32_t gain : {255, -255, 100}) {
        // Each pass needs a fresh fixture, so the loop calls SetUp and TearDown itself.
        SetUp();
        int32_t view = MakeView(4, 3, Pattern, 1);
        SelectAll(view);
        Gain = gain;
        EXPECT_EQ(Run(view), 0);
        for (int32_t x = 0; x < 4; x++) {
            uint32_t was = Pattern(x, 1), got = At(ImageOf(view), x, 1);
            for (int c = 0; c < 3; c++) {
                // For a channel of 40, gain 255 gives 80, -255 gives 0 and 100 gives 40 + 15 = 55,
                // the division dropping its fraction.
                int32_t o = was >> (8 * c) & 0xFF, want = o + gain * o / 255;
                want = want < 0 ? 0 : want > 255 ? 255 : want;
                EXPECT_EQ((int32_t)(got >> (8 * c) & 0xFF), want) << gain;
            }
            EXPECT_EQ(got >> 24, was >> 24);
        }
        TearDown();
    }
    // The last pass has already torn the fixture down, so it is set up again for the TearDown that
    // the test framework calls.
    SetUp();
}

TEST_F(GeometryTest, TheAlphaModeResamplesOnlyAlphaAndOutsideSourcesInsertAlpha)
{
    int32_t view = MakeView(6, 2, Pattern, 1);
    SelectAll(view);
    ShiftX = 1;
    ModAlpha = 1;
    ImageRecord* image = ImageOf(view);
    ImageLock(image);
    // An alpha unlike the pattern's 200 shows where it moves: with a shift of 1, pixel 2 takes the
    // 17 from pixel 3, and pixel 3 takes 200 from pixel 4.
    ImagePixel(image, 3, 0)[3] = 17;
    ImageUnlock(image);
    EXPECT_EQ(Run(view), 0);
    EXPECT_EQ(At(image, 2, 0), (Pattern(2, 0) & 0x00FFFFFFu) | 17u << 24);
    EXPECT_EQ(At(image, 3, 0), Pattern(3, 0));
    // An outside source: the pixel stays, or loses its alpha when alpha is inserted.
    ModAlpha = 0;
    Outside = 1;
    std::string before = Pixels(image);
    EXPECT_EQ(Run(view), 0);
    EXPECT_EQ(Pixels(image), before);
    Substitute(MapOp);
    GeometryInsertAlpha = 1;
    // A run clears the insert flag for operations with a coordinate map before their setup.
    const OpSpec inserting = {3186, "ColorDlg", OPF_MAP_CAPABLE,
                              {[](ImageRecord*, int32_t) { GeometryInsertAlpha = 1; return 0; }, nullptr, ApplyGeometry,
                               GeometrySamplePixel, GeometryMapPixel, TestMap, nullptr},
                              {}, nullptr};
    // Its setup function raises the flag after the run has cleared it, so the flag holds while the
    // pixels are worked.
    Substitute(inserting);
    EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(At(image, 4, 1) >> 24, 0u);
    EXPECT_EQ(At(image, 4, 1) & 0xFFFFFF, Pattern(4, 1) & 0xFFFFFF);
}

TEST_F(GeometryTest, AWarpLayerAddsTheDisplacementToVisitedPixelsOnly)
{
    int32_t view = MakeView(5, 4, [](int32_t, int32_t) { return 0u; });
    ImageRecord* layer = ImageOf(view);
    layer->IsLayer = 1;
    layer->TransferMode = 16;
    ImageLock(layer);
    // Each pixel holds a displacement pair instead of a colour, varying with x so that a value
    // taken from a neighbour would show.
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 5; x++) EncodeMapPixel(ImagePixel(layer, x, y), (float)x * 0.5f, -1.25f);
    ImageUnlock(layer);
    SelectAll(view);
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 2 ? 0 : 255); });
    ShiftX = 3;
    ShiftY = -2;
    EXPECT_EQ(Run(view), 0);
    ImageLock(layer);
    for (int32_t x = 0; x < 5; x++) {
        const uint8_t* p = ImagePixel(layer, x, 1);
        // The map's offset is added to the pixel's own displacement: column 4 goes from 2 to 5,
        // and y from -1.25 to -3.25. Column 2 is masked out and keeps 1 and -1.25.
        EXPECT_EQ(DecodeMapX(p), x == 2 ? 1.0f : (float)x * 0.5f + 3) << x;
        EXPECT_EQ(DecodeMapY(p), x == 2 ? -1.25f : -3.25f) << x;
    }
    ImageUnlock(layer);
}

// ---- Against vips mapim ----

TEST_F(GeometryTest, AScaleAndShiftMatchesVipsMapimInside)
{
    if (Shell("vips --version")) GTEST_SKIP() << "vips missing";
    const int32_t w = 120, h = 90;
    // These four values are repeated as text in the vips linear command below and must be changed
    // together with it.
    ScaleX = 0.8;
    ScaleY = 1.15;
    ShiftX = 9.3;
    ShiftY = -4.6;
    int32_t view = MakeView(w, h, [](int32_t x, int32_t y) {
        // A smooth picture, as photos are between their edges.
        uint32_t r = (uint32_t)(x * 2), g = (uint32_t)(y * 5 / 2), b = (uint32_t)(128 + 100 * sin(x * 0.11 + y * 0.07));
        return r | g << 8 | b << 16 | 0xFF000000u;
    });
    SelectAll(view);
    std::string dir = TempPath("");
    ASSERT_EQ(Shell("mkdir -p " + dir), 0);
    WritePpm(ImageOf(view), dir + "/in.ppm");
    // The index image of the same mapping: band 0 = x * sx + dx, band 1 = y * sy + dy.
    std::string xyz = "vips xyz " + dir + "/xy.v " + std::to_string(w) + " " + std::to_string(h);
    std::string lin = "vips linear " + dir + "/xy.v " + dir + "/map.v \"0.8 1.15\" \"9.3 -4.6\"";
    std::string map = "vips mapim " + dir + "/in.ppm " + dir + "/out.v " + dir + "/map.v --interpolate bilinear";
    // Casting to uchar and saving raw leaves three bytes per pixel with no header, which the size
    // check and the indexing below rely on.
    std::string save = "vips cast " + dir + "/out.v " + dir + "/out8.v uchar && vips rawsave " + dir + "/out8.v " + dir +
                       "/out.raw";
    ASSERT_EQ(Shell(xyz + " && " + lin + " && " + map + " && " + save), 0);
    std::ifstream raw(dir + "/out.raw", std::ios::binary);
    std::string theirs((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    // Must hold before the loop indexes the data: 120 * 90 * 3 = 32400 bytes.
    ASSERT_EQ(theirs.size(), (size_t)w * h * 3);
    EXPECT_EQ(Run(view), 0);
    std::string ours = Pixels(ImageOf(view));
    int worst = 0, compared = 0;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            double sx = x * ScaleX + ShiftX, sy = y * ScaleY + ShiftY;
            // Keeps the samples a pixel away from the borders, where the two may treat missing
            // neighbours differently. Here rows 5 to 80 remain, with all their columns.
            if (sx < 1 || sy < 1 || sx > w - 2 || sy > h - 2) continue;   // inside only
            compared++;
            for (int c = 0; c < 3; c++) {
                // Ours has four bytes per pixel and theirs three. The uint8_t casts keep bytes
                // above 127 from turning negative where char is signed.
                int d = abs((int)(uint8_t)ours[((size_t)y * w + x) * 4 + c] - (int)(uint8_t)theirs[((size_t)y * w + x) * 3 + c]);
                worst = d > worst ? d : worst;
            }
        }
    // Keeps the test from passing on too few pixels: 9120 are compared, and more than 5400 are
    // required.
    EXPECT_GT(compared, w * h / 2);
    // One step of difference is allowed for rounding.
    EXPECT_LE(worst, 1);
    Shell("rm -rf " + dir);
}

}   // namespace
