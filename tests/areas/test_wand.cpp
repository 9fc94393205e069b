// The colour wand: the seed's component of the matching pixels against scipy's labelling
// (4- and 8-way), resampling along a gradient, the soft ramp, the tests behind each radio,
// matches that never wrap, and the mask and box BuildWandMask leaves.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/wand.h"
#include "core/image.h"
#include "core/numeric.h"
#include "tests/areas/areatest.h"

namespace {

// Fixture that holds the picture as plain buffers and hands them straight to WandFill, with no
// image record. Make must come before At, Set or Fill, since it sizes the buffers and sets the
// width that At multiplies by.
class WandTest : public AreaTest {
protected:
    int32_t W = 0, H = 0;
    std::vector<uint8_t> Pixels;
    // Row starts counted in pixels, not bytes: with a width of 61, row 2 starts at 122.
    std::vector<uint32_t> Rows;
    void SetUp() override
    {
        AreaTest::SetUp();
        WandMode = WAND_RGB;
        for (int c = 0; c < 3; c++) WandRgbRange[c] = 20, WandHsbRange[c] = 40;
        TOLRange = 3;
    }
    void Make(int32_t w, int32_t h)
    {
        W = w, H = h;
        // Every byte starts at 255, and Set writes only the first three of a pixel, so the fourth
        // stays 255. A second Make in one test discards the earlier picture.
        Pixels.assign((size_t)w * (size_t)h * 4, 255);
        Rows.resize((size_t)(h > w ? h : w));
        for (int32_t y = 0; y < h; y++) Rows[(size_t)y] = (uint32_t)(y * w);
    }
    uint8_t* At(int32_t x, int32_t y) { return &Pixels[((size_t)y * (size_t)W + (size_t)x) * 4]; }
    void Set(int32_t x, int32_t y, int r, int g, int b)
    {
        uint8_t* p = At(x, y);
        p[0] = (uint8_t)r, p[1] = (uint8_t)g, p[2] = (uint8_t)b;
    }
    std::vector<uint8_t> Fill(int32_t sx, int32_t sy)
    {
        // 77 is neither 0 nor 255, so in a hard-edged fill a pixel that WandFill left unwritten
        // shows up in the comparison.
        std::vector<uint8_t> mask((size_t)W * (size_t)H, 77);
        EXPECT_EQ(WandFill(mask.data(), Pixels.data(), Rows.data(), W, H, sx, sy), 0);
        return mask;
    }
};

// scipy's component of (sx, sy) among the non-zero pixels of a w x h plane.
std::vector<uint8_t> ScipyComponent(const std::vector<uint8_t>& plane, int32_t w, int32_t h, int32_t sx, int32_t sy, bool eight)
{
    Plane p = MakePlane(w, h);
    p.Bytes = plane;
    std::string in = TempPath(".pgm"), out = TempPath(".pgm");
    WritePgm(in, p);
    char script[600];
    // The script is passed inside double quotes on a shell command line, so the Python uses single
    // quotes only. The array is indexed row first, hence sy before sx. Without l>0, a seed on a
    // zero pixel would return the whole background, which carries label 0.
    snprintf(script, sizeof script,
             "import numpy as np\nfrom PIL import Image\nfrom scipy.ndimage import label\n"
             "a=np.array(Image.open('%s'))>0\n"
             "s=np.ones((3,3),int) if %d else np.array([[0,1,0],[1,1,1],[0,1,0]])\n"
             "l,n=label(a,structure=s)\n"
             "Image.fromarray(((l==l[%d,%d])&(l>0)).astype(np.uint8)*255).save('%s')\n",
             in.c_str(), eight ? 1 : 0, sy, sx, out.c_str());
    RunCommand("/usr/bin/python3 -c \"" + std::string(script) + "\" 2>&1");
    Plane q;
    ReadPgm(out, &q);
    remove(in.c_str()), remove(out.c_str());
    return q.Bytes;
}

}  // namespace

TEST_F(WandTest, SeedComponentIsScipysLabel)
{
    // The 1 is printed only when both imports succeed, and error text is dropped so that a digit
    // in it cannot pass for success.
    if (RunCommand("/usr/bin/python3 -c 'import scipy.ndimage, PIL; print(1)' 2>/dev/null").find('1') == std::string::npos)
        GTEST_SKIP() << "no scipy";
    Make(61, 47);
    RandomSeed(8);
    // Blotches of three tones: many components, diagonal contacts among them.
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            // v is 0, 40 or 80, giving (100,90,80), (140,110,80) and (180,130,80). The second
            // tone's green is off by exactly 20, within range, but its red is off by 40, so only
            // the first tone matches.
            int v = (int)(RandomNext() % 3) * 40;
            Set(x, y, 100 + v, 90 + v / 2, 80);
        }
    const int32_t sx = 30, sy = 20;
    // The random draw may have put another tone here; the expected plane below is built around
    // this one.
    Set(sx, sy, 100, 90, 80);
    std::vector<uint8_t> matching((size_t)W * (size_t)H);
    for (int32_t i = 0; i < W * H; i++) {
        const uint8_t* p = &Pixels[(size_t)i * 4];
        matching[(size_t)i] = abs(p[0] - 100) <= 20 && abs(p[1] - 90) <= 20 && abs(p[2] - 80) <= 20 ? 255 : 0;
    }
    for (bool eight : {false, true}) {
        SCOPED_TRACE(eight ? "8-way" : "4-way");
        WandEightWay = eight;
        EXPECT_EQ(Fill(sx, sy), ScipyComponent(matching, W, H, sx, sy, eight));
    }
}

TEST_F(WandTest, DiagonalGapAndSeedOutside)
{
    Make(3, 3);
    for (int32_t i = 0; i < 9; i++) Set(i % 3, i / 3, 0, 0, 0);
    // The three bright pixels touch only at their corners, so the 4-way fill stops at the seed and
    // the 8-way fill takes all three.
    Set(0, 0, 200, 200, 200), Set(1, 1, 200, 200, 200), Set(2, 2, 200, 200, 200);
    WandEightWay = 0;
    std::vector<uint8_t> four = Fill(0, 0);
    EXPECT_EQ(four, (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0, 0}));
    WandEightWay = 1;
    EXPECT_EQ(Fill(0, 0), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    std::vector<uint8_t> mask(9, 77);
    // x = 3 is one past the last column: the call still returns 0 and leaves the mask as it was.
    EXPECT_EQ(WandFill(mask.data(), Pixels.data(), Rows.data(), 3, 3, 3, 0), 0);
    EXPECT_EQ(mask, std::vector<uint8_t>(9, 77));
}

TEST_F(WandTest, ResampleFollowsAGradient)
{
    Make(200, 1);
    for (int32_t x = 0; x < 200; x++) Set(x, 0, x, 0, 0);
    // Neighbours differ by 1. Measured from the seed, pixel 2 is already 2 off and stops the fill;
    // with resampling each step is within range, so the whole row is taken.
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 1;
    std::vector<uint8_t> plain = Fill(0, 0);
    EXPECT_EQ(plain[1], 255);
    EXPECT_EQ(plain[2], 0);
    WandResample = 1;
    EXPECT_EQ(Fill(0, 0), std::vector<uint8_t>(200, 255));
}

TEST_F(WandTest, MatchesPerRadioAndSoftValues)
{
    Make(4, 1);
    Set(0, 0, 100, 100, 100);
    Set(1, 0, 110, 110, 110);   // 10 off in each channel
    Set(2, 0, 120, 120, 120);   // the ranges' edge: sum 60
    Set(3, 0, 100, 100, 100);
    WandSoft = 1;
    std::vector<uint8_t> rgb = Fill(0, 0);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 128);   // 255 - (30 * 255) / 60
    EXPECT_EQ(rgb[2], 1);     // the ramp's end is still taken
    // In a single row this pixel is reached only through the one before it, so a soft value of 1
    // must still carry the fill onwards.
    EXPECT_EQ(rgb[3], 255);
    // Differences summing to 255 (and more) still match: nothing wraps.
    Make(3, 1);
    Set(0, 0, 0, 0, 0), Set(1, 0, 255, 0, 0), Set(2, 0, 255, 255, 1);
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 255;
    WandSoft = 0;
    EXPECT_EQ(Fill(0, 0), (std::vector<uint8_t>{255, 255, 255}));
    // The "HSL" radio (stored 0) tests hue: a grey ramp keeps its hue.
    WandMode = WAND_HSL;
    WandHsbRange[0] = 0, WandHsbRange[1] = 0, WandHsbRange[2] = 100;
    Make(3, 1);
    Set(0, 0, 10, 10, 10), Set(1, 0, 250, 250, 250), Set(2, 0, 250, 0, 0);
    EXPECT_EQ(Fill(0, 0), (std::vector<uint8_t>{255, 255, 0}));
    // Tolerance: the distance decides; soft values stay within 1..255.
    WandMode = WAND_TOLERANCE;
    TOLRange = 10;
    WandSoft = 1;
    Make(4, 1);
    // The channel differences sum to 15, 10 and 11 against a tolerance of 10. The 15 matches,
    // being spread over three channels, and the 11 in one channel does not; exactly 10 is still
    // in.
    Set(0, 0, 50, 50, 50), Set(1, 0, 55, 55, 55), Set(2, 0, 60, 50, 50), Set(3, 0, 61, 50, 50);
    std::vector<uint8_t> tol = Fill(0, 0);
    EXPECT_EQ(tol[0], 255);
    // The ramp runs on the summed difference over three times the tolerance: 255 - 127 = 128 here,
    // and 170 for the next pixel.
    EXPECT_EQ(tol[1], 255 - 15 * 255 / 30);
    EXPECT_EQ(tol[2], 255 - 10 * 255 / 30);
    EXPECT_EQ(tol[3], 0);
}

TEST_F(WandTest, BuildWandMaskSetsTheBox)
{
    int32_t view = AddView(5, 4);
    ImageRecord* image = ViewImage(view);
    ImageLock(image);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 5; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (x >= 1 && x <= 3 && y >= 2) ? 9 : 200, p[1] = p[2] = 0;
        }
    ImageUnlock(image);
    // The seed is taken from the selection's centre, which lies inside the block of 9s.
    SelectionCentre[0] = 2, SelectionCentre[1] = 3;
    ASSERT_EQ(BuildWandMask(image), 0);
    EXPECT_EQ(WandSeed[0], 2);
    EXPECT_EQ(WandSeed[1], 3);
    // The box edges are inclusive: 3 is the last matching column and also the last matching row.
    EXPECT_EQ(SelectionBox[BOX_LEFT], 1);
    EXPECT_EQ(SelectionBox[BOX_TOP], 2);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 3);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 3);
    Plane m = MaskPlane();
    EXPECT_EQ(m.At(1, 2), 255);
    EXPECT_EQ(m.At(0, 2), 0);
    EXPECT_EQ(m.At(3, 1), 0);
}
