// Page Curl through Execute Operation: the curl's geometry, the four corners as mirror images
// of each other, transparency, the alpha switch, shading off, and the mask's blending.
#include <gtest/gtest.h>

#include <cmath>

#include "ops/generators/generatorops.h"
#include "tests/ops/runfixture.h"

namespace {

// Draws page curls on small generated images through the operation runner and checks the pixels
// against the curl's own geometry and against mirrored copies. The fixture resets the curl
// settings, which are globals; Curl runs the operation with them and returns the raw pixel bytes,
// and Word turns four of those into one colour value. Tests that ask PageCurlRegions about a pixel
// first call PageCurlGeometry for the same size, because the answer depends on the shared PageCurl
// record.
class PageCurlTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        PageCurlTransparency = 50, PageCurlShading = 1, PageCurlCorner = 3, PageCurlVertical = 1, PageCurlAlpha = 0;
        // Black exposure and white highlight are what the expected 0xFF000000 and the factor 255
        // in the tests rest on.
        for (int c = 0; c < 3; c++) PageCurlExposureColor[c] = 0, PageCurlHighlightColor[c] = 255;
    }
    // A run on a fresh w x h image of colour `fill` (or a pattern when fill is 0); its pixels.
    std::string Curl(int32_t w, int32_t h, uint32_t fill, int32_t corner, int32_t vertical, int32_t* viewOut = nullptr)
    {
        // A fill of 0 selects the pattern: (10, 20) gives 30 in the low byte and 100 in the next,
        // 0xFF40641E.
        int32_t view = MakeView(w, h, [fill](int32_t x, int32_t y) {
            return fill ? fill : 0xFF000000u | (uint32_t)(x * 3) | (uint32_t)(y * 5) << 8 | 0x400000u;
        });
        SelectAll(view);
        // Only corner and direction are set here; transparency, shading and alpha stay as the
        // caller left them.
        PageCurlCorner = corner, PageCurlVertical = vertical;
        CurrentOpId = 3727;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and would not compile in
        // a function returning a string.
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        if (viewOut) *viewOut = view;
        return Pixels(ImageOf(view));
    }
    static uint32_t Word(const std::string& px, int32_t w, int32_t x, int32_t y)
    {
        const uint8_t* p = (const uint8_t*)px.data() + ((size_t)y * w + x) * 4;
        // Built byte by byte, so the value does not depend on the machine's byte order; the fourth
        // byte, alpha, ends up on top.
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    }
};

TEST_F(PageCurlTest, GeometryOfASquareRegion)
{
    PageCurlGeometry(100, 100);
    EXPECT_NEAR(PageCurl.Theta, 3.141592653 / 4, 1e-9);
    EXPECT_NEAR(PageCurl.R, 41.21, 0.01);
    EXPECT_NEAR(PageCurl.P1.X, 38.07, 0.01);
    EXPECT_NEAR(PageCurl.P1.Y, 15.77, 0.01);
    EXPECT_NEAR(PageCurl.Q.X, 52.04, 0.01);
    EXPECT_NEAR(PageCurl.Q.Y, 8.45, 0.01);
    // The corner itself is uncovered; the far side of the diagonal is left alone.
    EXPECT_EQ(PageCurlRegions(99, 0), PAGECURL_EXPOSED);
    EXPECT_EQ(PageCurlRegions(10, 90), 0);
}

TEST_F(PageCurlTest, CornersMirrorCornerThreeOnAUniformImage)
{
    // Unequal sides, so that width and height taken for each other would show.
    const int32_t w = 60, h = 40;
    for (int32_t vertical : {1, 0}) {
        SCOPED_TRACE(vertical);
        const std::string three = Curl(w, h, 0xFF5080A0u, 3, vertical);
        EXPECT_NE(Word(three, w, w - 1, h - 1), 0xFF5080A0u) << "the bottom-right corner is uncovered";
        EXPECT_EQ(Word(three, w, 0, 0), 0xFF5080A0u);
        const std::string zero = Curl(w, h, 0xFF5080A0u, 0, vertical);
        const std::string one = Curl(w, h, 0xFF5080A0u, 1, vertical);
        const std::string two = Curl(w, h, 0xFF5080A0u, 2, vertical);
        size_t differ0 = 0, differ1 = 0, differ2 = 0;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                // Corner 0 is corner 3 turned by 180 degrees: (0, 0) is compared with (59, 39).
                // Corner 1 is flipped top to bottom and corner 2 left to right. This holds only on
                // a uniform image, as a pattern would not be mirrored along with the curl.
                differ0 += Word(zero, w, x, y) != Word(three, w, w - 1 - x, h - 1 - y);
                differ1 += Word(one, w, x, y) != Word(three, w, x, h - 1 - y);
                differ2 += Word(two, w, x, y) != Word(three, w, w - 1 - x, y);
            }
        EXPECT_EQ(differ0, 0u);
        EXPECT_EQ(differ1, 0u);
        EXPECT_EQ(differ2, 0u);
    }
}

TEST_F(PageCurlTest, TransparencyShadingAndAlpha)
{
    const int32_t n = 100;
    const uint32_t grey = 0xFF808080u;
    // Transparency 100 and no shading: only the uncovered area changes.
    PageCurlTransparency = 100, PageCurlShading = 0;
    std::string clear = Curl(n, n, grey, 3, 1);
    PageCurlGeometry(n, n);
    for (int32_t cy = 0; cy < n; cy++)
        for (int32_t cx = 0; cx < n; cx++) {
            // The geometry counts rows from the bottom, the image from the top: cy 0 is image row
            // 99.
            uint32_t got = Word(clear, n, cx, n - 1 - cy);
            if (PageCurlRegions(cx, cy) & PAGECURL_EXPOSED) EXPECT_EQ(got, 0xFF000000u) << cx << "," << cy;
            else EXPECT_EQ(got, grey) << cx << "," << cy;
        }
    // Transparency 0: the flap is the highlight colour shaded alone.
    PageCurlTransparency = 0;
    std::string solid = Curl(n, n, grey, 3, 1);
    int flaps = 0;
    for (int32_t cy = 0; cy < n; cy++)
        for (int32_t cx = 0; cx < n; cx++) {
            if (!(PageCurlRegions(cx, cy) & PAGECURL_FLAP)) continue;
            Vec2 w = {cx - PageCurl.U, cy - PageCurl.V};
            double d = std::acos((w.X * PageCurl.S.X + w.Y * PageCurl.S.Y) /
                                 (std::sqrt(w.X * w.X + w.Y * w.Y) * std::sqrt(PageCurl.S.X * PageCurl.S.X + PageCurl.S.Y * PageCurl.S.Y)));
            // The brightness is 0 at both edges of the angle Gamma and 255 in its middle; at a
            // sixth of it the sine is 0.5 and the result 90.15, cut to 90.
            uint32_t want = (uint32_t)(255 * std::pow(std::sin(3.141592653 * d / PageCurl.Gamma), 1.5));
            EXPECT_EQ(Word(solid, n, cx, n - 1 - cy) & 0xFF, want) << cx << "," << cy;
            flaps++;
        }
    // Without a minimum count the loop would also pass if no pixel were in the flap.
    EXPECT_GT(flaps, 100);
    // Shading on darkens the wedge; "(Alpha)" clears the uncovered area's alpha.
    PageCurlShading = 1, PageCurlAlpha = 1;
    int32_t view = -1;
    std::string shaded = Curl(n, n, grey, 3, 1, &view);
    EXPECT_EQ(ImageOf(view)->HasAlpha, 1);
    int darker = 0;
    for (int32_t cy = 0; cy < n; cy++)
        for (int32_t cx = 0; cx < n; cx++) {
            int regions = PageCurlRegions(cx, cy);
            uint32_t got = Word(shaded, n, cx, n - 1 - cy);
            if (regions & PAGECURL_EXPOSED) EXPECT_EQ(got >> 24, 0u);
            // Flap pixels are left out because they carry the highlight colour, so their
            // brightness says nothing about the shadow on the grey page.
            if ((regions & PAGECURL_WEDGE) && !(regions & PAGECURL_FLAP)) darker += (got & 0xFF) < 0x80;
        }
    EXPECT_GT(darker, 50);
}

TEST_F(PageCurlTest, TheMaskBlendsEveryWrite)
{
    const int32_t n = 50;
    int32_t view = MakeView(n, n, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    SelectAll(view);
    // Set after SelectAll, so that the partial mask is the one in force; Curl cannot be used here,
    // as it selects the whole image.
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x < 45 ? 0 : 128); });
    PageCurlShading = 0;
    CurrentOpId = 3727;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    // Mask 128 of 255 leaves 127 of white's 255, which is 0x7F.
    EXPECT_EQ(At(ImageOf(view), 49, 49), 0xFF7F7F7Fu);   // black exposure half mixed in
    for (int32_t y = 0; y < n; y++)
        for (int32_t x = 0; x < 45; x++) ASSERT_EQ(At(ImageOf(view), x, y), 0xFFFFFFFFu);
}

}   // namespace
