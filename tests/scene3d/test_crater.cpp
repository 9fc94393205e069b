// Crater: the default profiles, the per-pixel rule's edge cases as table rows, and a whole run
// through the execution driver with its ejecta.
#include <string>

#include "areas/selection.h"
#include "scene3d/terrainops.h"
#include "tests/ops/filtertest.h"

namespace {

// Multiplying by 0x010101 copies v into the three low bytes without a carry, since v is at most
// 255: 100 (0x64) gives 0xFF646464.
static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

class CraterTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        // InitCraterProfiles leaves curves that already exist alone, so without this reset the 77
        // that DefaultProfiles writes would leak into later tests.
        CraterProfilesReset();
        CraterImpact = 15;
        CraterVariance = 25;
        CraterSeed = 69;
        CraterBurrowing = 66;
        CraterLeveling = 100;
    }
    // Writes the centre and radii straight into the globals, with no selection box involved, so
    // that a table row can hand CraterSetup a radius of 0.
    void Select(int32_t cx, int32_t cy, int32_t rx, int32_t ry)
    {
        SelectionCentre[0] = cx;
        SelectionCentre[1] = cy;
        SelectionRadii[0] = rx;
        SelectionRadii[1] = ry;
    }
};

TEST_F(CraterTest, DefaultProfiles)
{
    ASSERT_EQ(InitCraterProfiles(), 0);
    EXPECT_EQ(CraterProfile[0], 0);
    EXPECT_EQ(CraterProfile[200], 255);
    for (int k = 1; k <= 200; k++) EXPECT_GE(CraterProfile[k], CraterProfile[k - 1]) << k;
    EXPECT_EQ(EjectaProfile[200], 0);
    // The ejecta weights are the generator's draws after seed 7575, times 255.
    RandomSeed(7575);
    // The draws are replayed in index order, one per entry, and cut to whole numbers by the cast;
    // entry 200 is a fixed 0 and takes no draw.
    for (int k = 0; k < 200; k++) EXPECT_EQ(EjectaProfile[k], (int16_t)(int32_t)(RandomUnit() * 255)) << k;
    // Made once: an edited curve stays.
    CraterProfile[5] = 77;
    InitCraterProfiles();
    EXPECT_EQ(CraterProfile[5], 77);
}

TEST_F(CraterTest, PixelRule)
{
    ASSERT_EQ(InitCraterProfiles(), 0);
    // The half-way rows sit 2 pixels from the centre with radius 4, and 2 / 4 of the 200 profile
    // steps is entry 100.
    const int32_t at100 = CraterProfile[100];
    struct Case {
        const char* What;
        int32_t Cx, Cy, Rx, Ry, Variance, Impact, Burrowing, Leveling;
        int32_t X, Y;
        uint8_t Ground;
        int32_t Want;   // -1: the profile at 100 added to the rim; -2: to the ground
        // Ground level minus new level, so a raised pixel counts negative: 60 burrowed to 0 gives
        // 60, and 60 raised by at100 gives -at100.
        int64_t Ejecta;
    } cases[] = {
        {"centre, levelled", 10, 10, 4, 4, 0, 255, 0, 100, 10, 10, 100, 100, 0},
        {"half way, levelled", 10, 10, 4, 4, 0, 255, 0, 100, 12, 10, 100, -1, -at100},
        {"half way, not levelled", 10, 10, 4, 4, 0, 255, 0, 0, 12, 10, 60, -2, -at100},   // raised: less removed
        {"outside keeps its grey", 10, 10, 4, 4, 0, 255, 0, 100, 18, 18, 60, 60, 0},
        {"zero radius is 1", 10, 10, 0, 0, 0, 255, 0, 0, 10, 10, 60, 60, 0},
        {"burrowed below 0", 10, 10, 4, 4, 0, 255, 100, 0, 10, 10, 60, 0, 60},
        {"rim outside the image", 500, 500, 4, 4, 0, 255, 0, 100, 500, 500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Select(c.Cx, c.Cy, c.Rx, c.Ry);
        CraterVariance = c.Variance;
        CraterImpact = c.Impact;
        CraterBurrowing = c.Burrowing;
        CraterLeveling = c.Leveling;
        int32_t view = MakeView(20, 20, [](int32_t, int32_t) { return Grey(100); });
        // Setup runs for every row after its settings are in place. The ejecta wanted are per row,
        // not running totals, so the counter has to start again from 0 here.
        ASSERT_EQ(CraterSetup(ImageOf(view), view), 0) << c.What;
        // A hand-made pixel lets the ground differ from the view's even 100: in the row that is
        // not levelled, a result built on 100 instead of 60 would show.
        uint8_t pixel[4] = {c.Ground, c.Ground, c.Ground, 255};
        CraterOp(pixel, c.X, c.Y, 255);
        int32_t want = c.Want == -1 ? 100 + at100 : c.Want == -2 ? c.Ground + at100 : c.Want;
        EXPECT_EQ(pixel[0], std::min(want, 255)) << c.What;
        EXPECT_EQ(pixel[1], pixel[0]) << c.What;
        EXPECT_EQ(EjectaCounter, c.Ejecta) << c.What;
    }
}

TEST_F(CraterTest, RunThrowsOutTheRemovedMaterial)
{
    // Burrowing lowers the floor; what was taken lands around the rim.
    int32_t view = MakeView(48, 48, [](int32_t, int32_t) { return Grey(120); });
    // The box from 14 to 34 on both axes has its middle at 24, matching the centre set below.
    SelectionBox[0] = SelectionBox[1] = 14;
    SelectionBox[2] = SelectionBox[3] = 34;
    SelectionCentre[0] = SelectionCentre[1] = 24;
    UpdateSelectionRadii();
    CurrentOpId = 3572;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_LT(At(image, 24, 24) & 0xFF, 120u);
    int raised = 0;
    // The view began at an even 120, so a pixel above that was raised by the run.
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 48; x++) raised += (At(image, x, y) & 0xFF) > 120;
    EXPECT_GT(raised, 0);
    EXPECT_EQ(EjectaCounter, 0);
}

}  // namespace
