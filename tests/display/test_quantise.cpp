// Tests of the colour quantiser: the radius and its table, selection from pixels and from a
// usage cube, exact matches through the tree, the full search's tie rule, the bounded radius
// index for far cells, the cached palette, and every allocation failure.
#include "display/quantise.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "tests/testutil.h"

// Exercises the colour quantiser through its global state. A test builds a palette or an image,
// prepares the tables with an init or select call, then queries colours or reads the cubes, the
// radius table and the tree directly. Preparation has to come first, because the queries answer
// from whatever palette was prepared last. Marks, skipping and simulated memory failures are
// globals too, set just before the call they are meant to affect.
class QuantiseTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        QuantReset();
        InstallHostRecorder();
    }
    void TearDown() override
    {
        // The quantiser's blocks go back while the base fixture is still up, so this precedes the
        // base TearDown.
        QuantFreeTables();
        QvTest::TearDown();
    }
};

// Hands out one static record, cleared on each call, so a second call wipes the palette returned
// by the first and nobody frees it. A test needing two palettes at once must declare one of its
// own. Entries left unset are black.
static PaletteRecord* NewPalette(uint32_t count)
{
    static PaletteRecord pal;
    memset(&pal, 0, sizeof pal);
    pal.Count = count;
    return &pal;
}

// Neither checks the index nor raises Count; the caller keeps both in step. Components are cut to
// a byte.
static void SetEntry(PaletteRecord* pal, int i, int r, int g, int b)
{
    pal->Red[i] = (uint8_t)r;
    pal->Green[i] = (uint8_t)g;
    pal->Blue[i] = (uint8_t)b;
}

// A locked image whose pixel (x, y) is colours[(x + y) % n].
static ImageRecord* LockedImage(int32_t w, int32_t h, const uint8_t (*colours)[3], int n)
{
    ImageRecord* im = ImageCreate(w, h, "qimg");
    EXPECT_NE(im, nullptr);
    EXPECT_EQ(ImageLock(im), 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(im, x, y);
            memcpy(p, colours[(x + y) % n], 3);
            p[3] = 255;
        }
    // The image is returned still locked, and the caller destroys it.
    return im;
}

TEST_F(QuantiseTest, RadiusFollowsTheEntryCount)
{
    struct Case {
        uint32_t Count;
        int32_t Radius;
    } cases[] = {{256, 16}, {60, 16}, {59, 16}, {16, 28}, {12, 29}, {9, 29}, {8, 30}, {2, 30}, {1, 30}};
    for (const Case& c : cases) {
        PaletteRecord* pal = NewPalette(c.Count);
        // Distinct reds keep the palette free of duplicate colours.
        for (uint32_t i = 0; i < c.Count; i++) SetEntry(pal, (int)i, (int)i, 0, 0);
        ASSERT_EQ(QuantInitFromPalette(pal), 0);
        EXPECT_EQ(QuantRadius, c.Radius) << c.Count;
    }
}

TEST_F(QuantiseTest, RadiusTableHoldsRoundedCellDistances)
{
    ASSERT_EQ(QuantInitFromPalette(NewPalette(4)), 0);
    // Cell steps are converted to colour levels before the distance is rounded: steps (1, 2, 0)
    // are levels 4 and 8, the root of 16 + 64 is 8.94, giving 9. Step 31 is level 125, so (31, 31,
    // 31) gives 216.5, rounded to 217.
    struct Case {
        int I, J, K, Distance;
    } cases[] = {
        {0, 0, 0, 0}, {1, 2, 0, 9}, {1, 0, 0, 4}, {0, 0, 31, 125}, {31, 31, 31, 217}, {3, 4, 0, IntSqrt(12 * 12 + 16 * 16)},
    };
    // The index packs three offsets of five bits each, so each must stay within 0 to 31; a green
    // of 32 would carry into red.
    for (const Case& c : cases)
        EXPECT_EQ(QuantRadiusTable[(c.I << 10) + (c.J << 5) + c.K], c.Distance) << c.I << "," << c.J << "," << c.K;
    EXPECT_EQ(QuantLevels.Level[63], 255);
    EXPECT_EQ(QuantLevels.Square[2], 64);
}

TEST_F(QuantiseTest, FarCellsOfTheWidestRadiusStayInsideTheTable)
{
    // Eight entries give radius 30: a green offset of 30 would index past the table's 32 steps.
    PaletteRecord* pal = NewPalette(8);
    for (int i = 0; i < 8; i++) SetEntry(pal, i, 128, 128, 128);
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    ASSERT_EQ(QuantRadius, 30);
    int32_t far = 2 * 4096 + 2 * 64 + 32;   // offsets (30, 30, 0) from cell (32, 32, 32)
    int32_t side = 32 * 4096 + 2 * 64 + 32; // offsets (0, 30, 0)
    // Both cells are expected to read one red step further out with green at 31, the last step:
    // (30, 30, 0) reads slot (31, 31, 0) and (0, 30, 0) reads (1, 31, 0).
    EXPECT_EQ(QuantDistanceCube[far], QuantRadiusTable[(31 << 10) + (31 << 5) + 0]);
    EXPECT_EQ(QuantDistanceCube[side], QuantRadiusTable[(1 << 10) + (31 << 5) + 0]);
    // All eight entries are equal, and the lowest index stands for them.
    EXPECT_EQ(QuantIndexCube[far], 0);
}

TEST_F(QuantiseTest, SingleColourImageGivesBlackAndThatColour)
{
    const uint8_t colour[1][3] = {{200, 100, 50}};
    ImageRecord* im = LockedImage(16, 16, colour, 1);
    PaletteRecord* pal = NewPalette(256);
    // Sixteen colours are allowed, but the image has one, so the count stops at two with black in
    // entry 0.
    ASSERT_EQ(QuantSelectColors(im, pal, 16, 0), 0);
    EXPECT_EQ(pal->Count, 2u);
    EXPECT_EQ(QuantCount, 2);
    // Unsigned bytes add up to zero only if each one is zero.
    EXPECT_EQ(pal->Red[0] + pal->Green[0] + pal->Blue[0], 0);
    EXPECT_EQ(pal->Red[1], 200);
    EXPECT_EQ(pal->Green[1], 100);
    EXPECT_EQ(pal->Blue[1], 50);
    EXPECT_EQ(QuantNearestColor(200, 100, 50), 1);
    EXPECT_EQ(QuantNearestColor(3, 3, 3), 0);
    ImageDestroy(im);
}

TEST_F(QuantiseTest, SelectionHonoursKeepAndSkipEntries)
{
    const uint8_t colours[3][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}};
    ImageRecord* im = LockedImage(8, 8, colours, 3);
    PaletteRecord* pal = NewPalette(256);
    SetEntry(pal, 1, 9, 8, 7);
    PaletteUseTable[1] = PALUSE_KEEP;
    PaletteUseTable[2] = PALUSE_SKIP;
    SkipMarkedEntries = 1;
    // The last argument is 1 here and entry 0 receives a picked colour; the single-colour test
    // passes 0 and gets black there.
    ASSERT_EQ(QuantSelectColors(im, pal, 6, 1), 0);
    // Entry 0 picked from the first pixel, 1 kept, 2 skipped, then the other two colours.
    EXPECT_EQ(pal->Count, 5u);
    EXPECT_EQ(pal->Red[0], 250);
    EXPECT_EQ(pal->Red[1], 9);
    EXPECT_EQ(pal->Green[3], 250);
    EXPECT_EQ(pal->Blue[4], 250);
    EXPECT_EQ(QuantNearestColor(9, 8, 7), 1);
    // NewPalette cleared entry 2 to black, so black would be its exact match if the skip mark were
    // ignored.
    EXPECT_NE(QuantNearestColor(0, 0, 0), 2);
    ImageDestroy(im);
}

TEST_F(QuantiseTest, FirstPixelShortcutChoosesAsTheFullScanDoes)
{
    // Many colours, so several passes run; without memory for the first-pixel list every pass
    // scans all pixels, and the palette must come out the same.
    ImageRecord* im = ImageCreate(96, 64, "qimg");
    ASSERT_EQ(ImageLock(im), 0);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 96; x++) {
            uint8_t* p = ImagePixel(im, x, y);
            p[0] = (uint8_t)(x * 5 % 256), p[1] = (uint8_t)((y * 7 + x) % 256), p[2] = (uint8_t)((x * y) % 251);
        }
    for (int32_t count : {16, 64, 256}) {
        PaletteRecord shortcut = {}, full = {};
        // This run must come first: it leaves the tables allocated, so the next one can succeed
        // although every new allocation fails.
        ASSERT_EQ(QuantSelectColors(im, &shortcut, count, 0), 0);
        MemFailAfter = 0;
        ASSERT_EQ(QuantSelectColors(im, &full, count, 0), 0);
        MemFailAfter = -1;
        EXPECT_EQ(full.Count, shortcut.Count) << count;
        // Both records start zeroed, so entries beyond Count compare equal as well.
        EXPECT_EQ(0, memcmp(&full, &shortcut, sizeof full)) << count;
        // Guards against two trivial palettes agreeing with each other.
        EXPECT_GT(full.Count, 8u) << count;
    }
    ImageDestroy(im);
}

TEST_F(QuantiseTest, SelectionFromUsageTakesCellColoursInCellOrder)
{
    static uint8_t usage[QUANT_CELLS];
    memset(usage, 0, sizeof usage);
    usage[63 * 4096] = 1;                    // levels (63, 0, 0): (255, 0, 0)
    usage[0] = 1;                            // (0, 0, 0)
    usage[63 * 4096 + 63 * 64 + 63] = 1;     // (255, 255, 255)
    // A level k becomes k x 255 / 63, rounded: 10 gives 40.5, stored as 40, 20 gives 80.95, stored
    // as 81, and 30 gives 121.4, stored as 121. The cell number is 42270, between black's 0 and
    // red's 258048, which puts it second.
    usage[10 * 4096 + 20 * 64 + 30] = 1;     // (40, 81, 121)
    PaletteRecord* pal = NewPalette(256);
    ASSERT_EQ(QuantSelectColorsFromUsage(usage, pal, 8, 1), 0);
    ASSERT_EQ(pal->Count, 4u);
    const int expected[4][3] = {{0, 0, 0}, {40, 81, 121}, {255, 0, 0}, {255, 255, 255}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(pal->Red[i], expected[i][0]) << i;
        EXPECT_EQ(pal->Green[i], expected[i][1]) << i;
        EXPECT_EQ(pal->Blue[i], expected[i][2]) << i;
    }
}

TEST_F(QuantiseTest, ExactColoursAreMatchedThroughTheTree)
{
    // Both colours share a cell; the map names the first, the tree the exact one.
    PaletteRecord* pal = NewPalette(6);
    SetEntry(pal, 0, 100, 100, 100);
    SetEntry(pal, 1, 101, 101, 101);
    SetEntry(pal, 2, 30, 60, 90);
    SetEntry(pal, 3, 30, 60, 90);  // the same colour twice: the lower index wins
    SetEntry(pal, 4, 250, 10, 10);
    SetEntry(pal, 5, 30, 60, 90);
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    // 100 and 101 both fall in level 25 on every axis, so the cell alone cannot tell the entries
    // apart.
    EXPECT_EQ(QuantIndexCube[QuantCellOf(101, 101, 101)], 0);
    EXPECT_EQ(QuantNearestColor(101, 101, 101), 1);
    EXPECT_EQ(QuantNearestColor(100, 100, 100), 0);
    EXPECT_EQ(QuantNearestColor(30, 60, 90), 2);
    EXPECT_EQ(QuantFindColor(250, 10, 10), 4);
    // One step off in blue is enough for -1, since this lookup accepts exact colours only.
    EXPECT_EQ(QuantFindColor(250, 10, 11), -1);
}

TEST_F(QuantiseTest, FullSearchKeepsTheLowerIndexOnARoundedTie)
{
    // Both entries are 200 away once rounded (squares 40001 and 40000) and far outside every
    // neighbourhood, so the full search decides: the lower index.
    PaletteRecord* pal = NewPalette(2);
    SetEntry(pal, 0, 200, 0, 1);
    SetEntry(pal, 1, 200, 0, 0);
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    int32_t cell = QuantCellOf(0, 0, 0);
    // Red 200 is level 50, beyond the radius of 30 from cell 0, so preparation leaves 255 here.
    // The query itself changes the cell to 254, hence the check before it.
    ASSERT_EQ(QuantDistanceCube[cell], 255);
    EXPECT_EQ(QuantNearestColor(0, 0, 0), 0);
    EXPECT_EQ(QuantDistanceCube[cell], 254);
    // A skipped entry is left out while skipping is on.
    PaletteUseTable[0] = PALUSE_SKIP;
    SkipMarkedEntries = 1;
    // The search is called directly, so the answer cannot come from the cell that the earlier
    // query changed.
    EXPECT_EQ(QuantNearestSearch(0, 0, 0, cell), 1);
}

TEST_F(QuantiseTest, UnchangedPaletteIsNotPreparedTwice)
{
    PaletteRecord* pal = NewPalette(2);
    SetEntry(pal, 0, 10, 10, 10);
    SetEntry(pal, 1, 240, 240, 240);
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    // A planted marker: it survives if the second init leaves the cubes alone and vanishes if they
    // are rebuilt.
    QuantDistanceCube[0] = 77;
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    EXPECT_EQ(QuantDistanceCube[0], 77);
    // No colour changes here; a changed use mark alone must cause a rebuild.
    PaletteUseTable[1] = PALUSE_SKIP;
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    EXPECT_NE(QuantDistanceCube[0], 77);
}

TEST_F(QuantiseTest, PaletteIsPreparedAgainAfterAUsageSelection)
{
    PaletteRecord a = {};
    a.Count = 2;
    SetEntry(&a, 0, 10, 10, 10);
    SetEntry(&a, 1, 240, 240, 240);
    ASSERT_EQ(QuantInitFromPalette(&a), 0);
    static uint8_t usage[QUANT_CELLS];
    memset(usage, 0, sizeof usage);
    usage[QuantCellOf(240, 0, 0)] = 1;
    usage[QuantCellOf(0, 0, 240)] = 1;
    PaletteRecord* other = NewPalette(256);
    // This selection overwrites the shared tables, so the init after it must not treat palette a
    // as still prepared just because a itself is unchanged.
    ASSERT_EQ(QuantSelectColorsFromUsage(usage, other, 2, 1), 0);
    ASSERT_EQ(QuantInitFromPalette(&a), 0);
    EXPECT_EQ(QuantNearestColor(240, 240, 240), 1);
    EXPECT_EQ(QuantNearestColor(12, 12, 12), 0);
}

TEST_F(QuantiseTest, CountZeroMeansAllEntries)
{
    PaletteRecord* pal = NewPalette(0);
    for (int i = 0; i < 256; i++) SetEntry(pal, i, i, i, i);
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    EXPECT_EQ(QuantCount, 256);
    // Each grey sits at the index equal to its level, so a count taken literally as zero could not
    // give 200.
    EXPECT_EQ(QuantNearestColor(200, 200, 200), 200);
}

TEST_F(QuantiseTest, AllocationFailuresAreReported)
{
    MemFree(MemAlloc(4, "warm"));
    struct Case {
        int32_t FailAfter;   // allocations that succeed first: lrad, rads, regs, tree
        int Result;
        int32_t TreeAnswer;
    } cases[] = {{0, -1, 0}, {1, -1, 0}, {2, -1, 0}, {3, 0, -2}};
    PaletteRecord* pal = NewPalette(2);
    SetEntry(pal, 1, 255, 255, 255);
    for (const Case& c : cases) {
        // Without this the tables of the previous case would remain, and the init might allocate
        // nothing that could fail.
        QuantFreeTables();
        Recorded = HostRecord();
        InstallHostRecorder();
        MemFailAfter = c.FailAfter;
        EXPECT_EQ(QuantInitFromPalette(pal), c.Result) << c.FailAfter;
        MemFailAfter = -1;
        ASSERT_EQ(Recorded.Texts.size(), 1u) << c.FailAfter;
        EXPECT_EQ(Recorded.Texts[0], "Not enough memory for operation.") << c.FailAfter;
        if (c.Result == 0) {
            // No tree: the exact test answers "no tree", the inverse map still matches.
            EXPECT_EQ(TreeState, -1);
            EXPECT_EQ(QuantFindColor(255, 255, 255), c.TreeAnswer);
            EXPECT_EQ(QuantNearestColor(250, 250, 250), 1);
        } else {
            // The cubes must be null even when some allocations succeeded before the failing one,
            // so no half-built set remains.
            EXPECT_EQ(QuantDistanceCube, nullptr);
            EXPECT_EQ(QuantIndexCube, nullptr);
        }
    }
}

TEST_F(QuantiseTest, FreeTablesReleasesEveryBlock)
{
    int32_t before = MemPlacesInUse;
    PaletteRecord* pal = NewPalette(2);
    SetEntry(pal, 1, 255, 255, 255);
    ASSERT_EQ(QuantInitFromPalette(pal), 0);
    ASSERT_NE(QuantTree, nullptr);
    // The four blocks are the three required tables and the tree.
    EXPECT_EQ(MemPlacesInUse, before + 4);
    EXPECT_EQ(QuantFreeTables(), 0);
    EXPECT_EQ(MemPlacesInUse, before);
    EXPECT_EQ(QuantTree, nullptr);
    EXPECT_EQ(TreeValid, 0);
    // Freeing puts the state at 1, distinct from the -1 left by a failed tree allocation.
    EXPECT_EQ(TreeState, 1);
}
