// Remove and Shave: filling from the outline, the sample tables that always hold what the
// scans find, and Shave's thresholds in its three directions.
#include "tests/ops/filtertest.h"

class RemoveShaveTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        RemoveSamples = 20;
        ShaveSeverity = 1;
        ShaveDirection = 0;
    }
    // Selects the box l..r x t..b through the mask.
    static void SelectBox(int32_t view, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        SetMask(view, [=](int32_t x, int32_t y) { return (uint8_t)(x >= l && x <= r && y >= t && y <= b ? 255 : 0); });
        SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
    }
};

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

TEST_F(RemoveShaveTest, RemoveFillsABoxInAUniformBackgroundWithTheBackground)
{
    int32_t view = MakeView(20, 16, [](int32_t x, int32_t y) {
        return x >= 6 && x <= 12 && y >= 5 && y <= 9 ? 0x80FF00FFu : 0xFF336699u;
    });
    SelectBox(view, 6, 5, 12, 9);
    CurrentOpId = 3156;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 20; x++) {
            bool inside = x >= 6 && x <= 12 && y >= 5 && y <= 9;
            // Colour only: alpha keeps its value.
            EXPECT_EQ(At(ImageOf(view), x, y), inside ? 0x80336699u : 0xFF336699u) << x << "," << y;
        }
    EXPECT_GT(RemoveSampleCount, 0);
}

TEST_F(RemoveShaveTest, RemoveOverTheWholeImageTakesPixelZero)
{
    int32_t view = NoiseView(9, 7, 4);
    uint32_t first = At(ImageOf(view), 0, 0);
    SelectAll(view);
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
    CurrentOpId = 3156;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(RemoveSampleCount, 1);
    for (int32_t y = 0; y < 7; y++)
        for (int32_t x = 0; x < 9; x++) EXPECT_EQ(At(ImageOf(view), x, y) & 0xFFFFFF, first & 0xFFFFFF);
}

TEST_F(RemoveShaveTest, RemoveSampleTablesHoldEveryScanFind)
{
    // A checkerboard selection between one and two times the sample count wide: every row
    // and column is scanned and gives two samples, about 8 x samples in all, beyond the
    // (samples + 16) x 6 that fixed tables would hold.
    for (int32_t samples : {1, 2, 5, 40, 100}) {
        SetUp();
        int32_t size = samples * 2 + 2;
        int32_t view = NoiseView(size, size, (uint32_t)samples);
        SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)((x + y) % 2 ? 255 : 0); });
        SelectionBox[0] = 1, SelectionBox[1] = 1, SelectionBox[2] = size - 2, SelectionBox[3] = size - 2;
        RemoveSamples = samples;
        CurrentOpId = 3156;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << samples;
        EXPECT_LE(RemoveSampleCount, RemoveCapacity);
        EXPECT_GT(RemoveSampleCount, 0);
        if (samples == 100) EXPECT_GT(RemoveSampleCount, (samples + 16) * 6);
        TearDown();
    }
    SetUp();
    int32_t view = NoiseView(6, 6, 1);
    RemoveSamples = 0;
    EXPECT_EQ(Run(3156, view), 2);
    ASSERT_EQ(Recorded.Titles.size(), 1u);
    EXPECT_EQ(Recorded.Titles[0], "Message 065");
    RemoveSamples = -40;   // a script's value: held, refused the same way
    EXPECT_EQ(Run(3156, view), 2);
    EXPECT_EQ(RemoveSamples, 0);
}

TEST_F(RemoveShaveTest, ShaveRemovesSpikesAndLinesByDirection)
{
    struct Case {
        int32_t Severity, Direction;
        int Line;   // 0 a single bright pixel, 1 a horizontal line, 2 a vertical line
        uint8_t Centre;   // 200 kept; else the mean of the eight or two neighbours
    } cases[] = {
        {1, 0, 0, 20},  {1, 0, 1, 200}, {1, 0, 2, 200}, {1, 1, 1, 20},  {1, 1, 2, 200},
        {1, 2, 2, 20},  {1, 2, 1, 200}, {16, 0, 1, 65}, {4, 0, 1, 200}, {5, 0, 1, 65},
    };
    for (const Case& c : cases) {
        int32_t view = MakeView(7, 7, [&c](int32_t x, int32_t y) {
            bool lit = c.Line == 0 ? (x == 3 && y == 3) : c.Line == 1 ? y == 3 : x == 3;
            return Grey(lit ? 200 : 20);
        });
        ShaveSeverity = c.Severity;
        ShaveDirection = c.Direction;
        ASSERT_EQ(Run(3157, view), 0);
        uint32_t centre = At(ImageOf(view), 3, 3);
        EXPECT_EQ(centre, Grey(c.Centre)) << c.Severity << " " << c.Direction << " " << c.Line;
    }
    // Severity 0 changes nothing and says so.
    int32_t view = NoiseView(5, 5, 2);
    ShaveSeverity = 0;
    EXPECT_EQ(Run(3157, view), 2);
}

TEST_F(RemoveShaveTest, ShaveAtTheBorderAveragesTheNeighboursThatExist)
{
    int32_t view = MakeView(4, 4, [](int32_t x, int32_t y) { return Grey(x == 0 && y == 0 ? 250 : (uint8_t)(10 * (x + y))); });
    ShaveSeverity = 16;
    ASSERT_EQ(Run(3157, view), 0);
    // Neighbours of (0, 0): 10, 10, 20 -> 13.
    EXPECT_EQ(At(ImageOf(view), 0, 0), Grey(13));
}
