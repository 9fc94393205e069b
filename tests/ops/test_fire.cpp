// Fire through the execution driver on small images: the presets (Logs by the screen width),
// Length 0 refused, where flames may go (beyond the selection's edge in the Direction, within
// its lateral extent without wobble), what never changes (the selection, alpha, an empty
// selection) and repeatability; Propagate 360 against 0.
#include <gtest/gtest.h>

#include "areas/selection.h"
#include "ops/generators/generatorops.h"
#include "services/settings.h"
#include "tests/ops/runfixture.h"

namespace {

// Each test draws flames around one selected block on a fresh 64 by 64 image and compares the
// bytes with the untouched scene. Columns 24 to 39 and rows 30 to 41 are selected, which leaves 30
// rows above the block, 22 below and 24 columns on either side for flames to show in.
const int32_t W = 64, H = 64;
// The selected block.
const int32_t L = 24, T = 30, R = 39, B = 41;

uint32_t Scene(int32_t x, int32_t y)
{
    // Alpha varies from pixel to pixel between 180 and 249, so a run that overwrote it with a
    // constant would show up.
    return (uint32_t)(20 + x) | (uint32_t)(30 + y) << 8 | 60u << 16 | (uint32_t)(180 + (x * 3 + y) % 70) << 24;
}

class FireTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        FirePreset(1);
        // The presets leave this setting alone, so it has to be reset separately.
        FireAdditive = 0;
        AreaToolMode = AREA_RECT;
    }
    // Fire around the block (or the given mask); the pixels afterwards, the run's result.
    std::string Run(int* result = nullptr, bool empty = false)
    {
        int32_t view = MakeView(W, H, Scene, 1);
        // The box, centre and radii are set by hand beside the mask, and they still describe the
        // block when the mask is empty.
        SelectionBox[0] = L, SelectionBox[1] = T, SelectionBox[2] = R, SelectionBox[3] = B;
        SelectionCentre[0] = (L + R) / 2, SelectionCentre[1] = (T + B) / 2;
        SelectionRadii[0] = (R - L + 1) / 2, SelectionRadii[1] = (B - T + 1) / 2;
        SetMask(view, [empty](int32_t x, int32_t y) {
            return (uint8_t)(!empty && x >= L && x <= R && y >= T && y <= B ? 255 : 0);
        });
        CurrentOpId = 3213;
        int rc = RunOperationOnView(nullptr, view);
        // A caller that passes a result pointer judges the code itself; otherwise the run must
        // succeed.
        if (result) *result = rc;
        else EXPECT_EQ(rc, 0);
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
    static bool Same(const std::string& a, const std::string& b, int32_t x, int32_t y)
    {
        return a.compare(((size_t)y * W + x) * 4, 4, b, ((size_t)y * W + x) * 4, 4) == 0;
    }
};

TEST_F(FireTest, PresetsSetTheirRowsAndLogsFollowsTheScreen)
{
    // Two marker values that the preset must leave as they are.
    FireBaseColor[3] = 7;
    FireAdditive = 1;
    FirePreset(4);   // "Oil Wick"
    EXPECT_EQ(FireBaseColor[0], 255);
    EXPECT_EQ(FireBaseColor[1], 200);
    EXPECT_EQ(FireTipColor[0] + FireTipColor[1] + FireTipColor[2], 0);
    EXPECT_EQ(FireLength, 900);
    EXPECT_EQ(FireWobbleAmount, 100);
    EXPECT_EQ(FireDistortion, 30);
    EXPECT_EQ(FireBaseColor[3], 7);
    EXPECT_EQ(FireAdditive, 1);
    const int32_t lengths[5] = {950, 600, 100, 100, 900}, seeds[5] = {9, 5, 5, 11, 5}, lat[5] = {3, 12, 100, 50, 12};
    ScreenWidth = 640;
    for (int n = 0; n < 5; n++) {
        FirePreset(n);
        EXPECT_EQ(FireLength, lengths[n]);
        EXPECT_EQ(FireSeed, seeds[n]);
        EXPECT_EQ(FireLatStructure, lat[n]);
    }
    // One pixel past 640 is enough to change preset 3 from 50 to 30.
    ScreenWidth = 641;
    FirePreset(3);
    EXPECT_EQ(FireLatStructure, 30);
    // Numbers outside 0 to 4 load nothing: seed 11 belongs to preset 3 alone, so loading another
    // row would show.
    FirePreset(5);
    FirePreset(-1);
    EXPECT_EQ(FireSeed, 11);
}

TEST_F(FireTest, LengthZeroIsRefusedAndAnEmptySelectionChangesNothing)
{
    FireLength = 0;
    int result = 0;
    EXPECT_EQ(Run(&result), Original());
    EXPECT_EQ(result, 2);
    FireLength = 600;
    // Cleared so that the 2 from the first run cannot satisfy the second check.
    result = 0;
    EXPECT_EQ(Run(&result, true), Original());
    EXPECT_EQ(result, 2);
}

TEST_F(FireTest, FlamesGoOnlyBeyondTheEdgeInTheirDirection)
{
    // With wobble, flames could leave the block's rows or columns and the side limits below would
    // not hold.
    FireWobbleAmount = 0;
    struct Case {
        int32_t Direction;
        bool (*Allowed)(int32_t x, int32_t y);   // where a flame may change a pixel
    };
    const Case cases[] = {
        {0, [](int32_t x, int32_t y) { return y < T && x >= L && x <= R; }},
        {90, [](int32_t x, int32_t y) { return x > R && y >= T && y <= B; }},
        {180, [](int32_t x, int32_t y) { return y > B && x >= L && x <= R; }},
    };
    const std::string before = Original();
    for (int distortion = 0; distortion < 2; distortion++) {
        FireDistortion = distortion * 40;
        for (const Case& c : cases) {
            FireDirection = c.Direction;
            std::string after = Run();
            int changed = 0;
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++) {
                    size_t i = ((size_t)y * W + x) * 4;
                    EXPECT_EQ(after[i + 3], before[i + 3]);
                    bool same = Same(after, before, x, y);
                    if (!c.Allowed(x, y)) EXPECT_TRUE(same) << c.Direction << ": " << x << "," << y;
                    changed += !same;
                }
            // Guards against a run that draws nothing; the smallest allowed area, to the right,
            // has 24 * 12 = 288 pixels.
            EXPECT_GT(changed, 40) << c.Direction;
        }
    }
}

TEST_F(FireTest, SelectionAndAlphaStayWithWobblesAndTheSeedRepeats)
{
    const std::string before = Original();
    for (int32_t turb : {20, 80}) {   // the smooth and the turbulent wobble
        FireLatTurb = turb;
        std::string after = Run();
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                EXPECT_EQ(after[((size_t)y * W + x) * 4 + 3], before[((size_t)y * W + x) * 4 + 3]);
                if (x >= L && x <= R && y >= T && y <= B) EXPECT_TRUE(Same(after, before, x, y)) << x << "," << y;
            }
        EXPECT_NE(after, before);
        EXPECT_EQ(Run(), after);
    }
    // The loop leaves the turbulent wobble of 80 in force, with the preset's seed 5.
    std::string five = Run();
    FireSeed = 6;
    EXPECT_NE(Run(), five);
    // Back to the first seed, so that only the additive setting differs from the reference run.
    FireSeed = 5;
    FireAdditive = 1;
    EXPECT_NE(Run(), five);
}

TEST_F(FireTest, PropagateAFullTurnGivesTheSameBands)
{
    FireWobbleAmount = 0;
    FirePropagate = 0;
    std::string zero = Run();
    FirePropagate = 360;
    std::string full = Run();
    FirePropagate = 90;
    // A quarter turn must alter the picture, otherwise the match between 0 and 360 would prove
    // nothing.
    EXPECT_NE(Run(), zero);
    // The same bands: at most the last bit of a channel differs where a band value rounds.
    int worst = 0;
    // The casts matter where char is signed: bytes 127 and 128 would otherwise differ by 255
    // instead of 1.
    for (size_t i = 0; i < zero.size(); i++) worst = std::max(worst, std::abs((uint8_t)zero[i] - (uint8_t)full[i]));
    EXPECT_LE(worst, 1);
}

}  // namespace
