// Lightning through the execution driver on small images: the presets, the bolt's course
// across the ellipse by Direction and along a drawn line (which ignores the mask, also when
// Redo repeats it), the core colour by Saturation, Width 0 as 1, what never changes (alpha,
// unselected pixels in ellipse mode, pixels the bolt does not reach) and repeatability.
#include <gtest/gtest.h>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "ops/generators/generatorops.h"
#include "tests/ops/runfixture.h"

namespace {

const int32_t W = 64, H = 48;

uint32_t Scene(int32_t x, int32_t y)
{
    return (uint32_t)(40 + x) | (uint32_t)(60 + y) << 8 | 90u << 16 | (uint32_t)(200 + (x + y) % 50) << 24;
}

class LightningTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        LightningPreset(0);
        LightningAdditive = 0;
        AreaToolMode = AREA_ELLIPSE;
        PointListsReset();
    }
    void TearDown() override
    {
        PointListsReset();
        RunTest::TearDown();
    }
    // The bolt across the whole image's ellipse; the pixels afterwards.
    std::string Run(const std::function<uint8_t(int32_t, int32_t)>& mask = nullptr)
    {
        int32_t view = MakeView(W, H, Scene, 1);
        SelectAll(view);
        SelectionCentre[0] = (W - 1) / 2, SelectionCentre[1] = (H - 1) / 2;
        SelectionRadii[0] = W / 2, SelectionRadii[1] = H / 2;
        SetMask(view, mask ? mask : [](int32_t, int32_t) { return (uint8_t)255; });
        CurrentOpId = 3211;
        EXPECT_EQ(RunOperationOnView(nullptr, view), 0);
        return Pixels(ImageOf(view));
    }
    static std::string Original(void)
    {
        std::string s;
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                uint32_t v = Scene(x, y);
                s.append((const char*)&v, 4);
            }
        return s;
    }
    // Some pixel within r of (x, y) was changed.
    static bool ChangedNear(const std::string& after, int32_t x, int32_t y, int32_t r)
    {
        std::string before = Original();
        for (int32_t yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); yy++)
            for (int32_t xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); xx++)
                if (after.compare(((size_t)yy * W + xx) * 4, 3, before, ((size_t)yy * W + xx) * 4, 3)) return true;
        return false;
    }
    // Columns and rows the bolt changed: their extent.
    static void Extent(const std::string& after, int32_t* width, int32_t* height)
    {
        std::string before = Original();
        int32_t x0 = W, x1 = -1, y0 = H, y1 = -1;
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++)
                if (after.compare(((size_t)y * W + x) * 4, 3, before, ((size_t)y * W + x) * 4, 3)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        *width = x1 - x0 + 1;
        *height = y1 - y0 + 1;
    }
};

TEST_F(LightningTest, PresetsSetTheirRowsAndLeaveAdditive)
{
    struct Row {
        int32_t Values[11];   // Width, Direction, Branching, Red, Green, Blue, Saturation, Glow, Seed, Zagging, Taper
    };
    const Row rows[4] = {{{5, 45, 10, 5, 30, 255, 20, 25, 19, 50, 0}},
                         {{5, 45, 20, 255, 255, 0, 20, 25, 20, 0, 100}},
                         {{15, 45, 75, 45, 255, 45, 50, 45, 21, 60, 75}},
                         {{5, 45, 60, 205, 255, 75, 0, 25, 22, 90, 90}}};
    int32_t* const vars[11] = {&LightningWidth, &LightningDirection, &LightningBranching, &LightningRed,
                               &LightningGreen, &LightningBlue, &LightningSaturation, &LightningGlow,
                               &LightningSeed, &LightningZagging, &LightningTaper};
    LightningAdditive = 1;
    for (int n = 3; n >= 0; n--) {
        LightningPreset(n);
        for (int k = 0; k < 11; k++) EXPECT_EQ(*vars[k], rows[n].Values[k]) << n << " " << k;
    }
    LightningPreset(4);
    LightningPreset(-1);
    for (int k = 0; k < 11; k++) EXPECT_EQ(*vars[k], rows[0].Values[k]);
    EXPECT_EQ(LightningAdditive, 1);
}

TEST_F(LightningTest, TheBoltCrossesTheEllipseByDirectionAndRepeats)
{
    LightningBranching = 0;
    LightningDirection = 0;
    std::string down = Run();
    int32_t w, h;
    Extent(down, &w, &h);
    EXPECT_GT(h, W / 2) << "top to bottom";
    EXPECT_LT(w, h);
    LightningDirection = 90;
    Extent(Run(), &w, &h);
    EXPECT_GT(w, H / 2) << "right to left";
    EXPECT_LT(h, w);
    LightningDirection = 0;
    EXPECT_EQ(Run(), down);
    LightningSeed = 20;
    EXPECT_NE(Run(), down);
    LightningSeed = 19;
    LightningWidth = 0;
    std::string zero = Run();
    LightningWidth = 1;
    EXPECT_EQ(Run(), zero);
    LightningTaper = 100;
    EXPECT_NE(Run(), zero);
}

TEST_F(LightningTest, AlphaUnselectedAndUnreachedPixelsStay)
{
    const std::string before = Original();
    for (int additive = 0; additive < 2; additive++) {
        LightningAdditive = additive;
        // The left half is not selected: in ellipse mode the mask weights the bolt.
        std::string after = Run([](int32_t x, int32_t) { return (uint8_t)(x < W / 2 ? 0 : 255); });
        int changed = 0;
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                size_t i = ((size_t)y * W + x) * 4;
                EXPECT_EQ(after[i + 3], before[i + 3]);
                if (x < W / 2) EXPECT_EQ(after.compare(i, 4, before, i, 4), 0) << x << "," << y;
                changed += after.compare(i, 4, before, i, 4) != 0;
            }
        EXPECT_GT(changed, 20);
        // The corners lie off the ellipse's bolt.
        EXPECT_EQ(after.compare(((size_t)(H - 1) * W + W - 1) * 4, 4, before, ((size_t)(H - 1) * W + W - 1) * 4, 4), 0);
    }
}

TEST_F(LightningTest, SaturationSetsTheCore)
{
    LightningBranching = 0;
    auto has = [](const std::string& s, uint8_t r, uint8_t g, uint8_t b) {
        for (size_t i = 0; i < s.size(); i += 4)
            if ((uint8_t)s[i] == r && (uint8_t)s[i + 1] == g && (uint8_t)s[i + 2] == b) return true;
        return false;
    };
    LightningSaturation = 0;
    EXPECT_TRUE(has(Run(), 255, 255, 255));
    LightningSaturation = 100;
    std::string edge = Run();
    EXPECT_TRUE(has(edge, 5, 30, 255));
    EXPECT_FALSE(has(edge, 255, 255, 255));
}

TEST_F(LightningTest, ADrawnLineIsFollowedOverTheWholeImageAlsoByRedo)
{
    LightningBranching = 0;
    LightningZagging = 0;
    auto none = [](int32_t, int32_t) { return (uint8_t)0; };
    // One point falls back to the ellipse, which the empty mask hides.
    AreaToolMode = AREA_FREEHAND;
    AddImagePoint(5, 40, 0);
    EXPECT_EQ(Run(none), Original());
    AddImagePoint(60, 6, 1);
    std::string line = Run(none);
    EXPECT_NE(line, Original());
    // The start, the middle and the last 8 pixels of the line are painted, whatever the mask.
    EXPECT_TRUE(ChangedNear(line, 5, 40, 1));
    EXPECT_TRUE(ChangedNear(line, 32, 23, 4));
    EXPECT_TRUE(ChangedNear(line, 60, 6, 9));
    AreaToolMode = AREA_REDO;
    LastDrawToolMode = AREA_FREEHAND;
    EXPECT_EQ(Run(none), line);
    LastDrawToolMode = AREA_RECT;
    EXPECT_EQ(Run(none), Original());
}

}  // namespace
