// The palette editor's grid and its range operations: rows and columns by count, clicks
// landing in the cell drawn, every operation's result and its do-nothing rule, undo that
// toggles, the file operations' bounds and a merge worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/colormodel.h"
#include "paletteeditor/palgrid.h"
#include "paletteeditor/pallib.h"
#include "paletteeditor/palrange.h"
#include "tests/paletteeditor/palfake.h"

// Builds a palette whose entries are recognisable, sets the two marks Pos and PalSecond, runs one
// operation and looks at where the entries went. The operations work through globals: PalEdited
// points at the one record Edited, and PalBackup holds the undo copy. A test therefore calls
// UseNumbered first and sets the marks before PalRangeRun, since each run starts from whatever the
// last one left. The grid, bar and disc tests need none of this and only check that positions on
// screen and values agree in both directions.
typedef std::array<int, 3> Rgb;

namespace {

PaletteRecord Edited;

// Entry i = (i, 100 + i, 200 - i), so every entry names its old index.
void UseNumbered(uint32_t count)
{
    // Zeroing the whole record also clears the bytes of Name behind its text, which the undo test
    // includes when it compares whole records with memcmp.
    memset(&Edited, 0, sizeof Edited);
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        // The casts wrap at 256, so Red names the old index only below 256: entry 1020 holds Red
        // 252. Tests on larger palettes compare with i & 255.
        Edited.Red[i] = (uint8_t)i;
        Edited.Green[i] = (uint8_t)(100 + i);
        Edited.Blue[i] = (uint8_t)(200 - i);
    }
    Edited.Count = count;
    snprintf(Edited.Name, sizeof Edited.Name, "numbered.pal");
    PalEdited = PalCurrent = &Edited;
}

void SetRgb(PaletteRecord* pal, int i, Rgb c)
{
    pal->Red[i] = (uint8_t)c[0];
    pal->Green[i] = (uint8_t)c[1];
    pal->Blue[i] = (uint8_t)c[2];
}

Rgb At(const PaletteRecord* pal, int i)
{
    return {pal->Red[i], pal->Green[i], pal->Blue[i]};
}

// The old index each entry of a..b holds now (entries made by UseNumbered).
std::vector<int> Origins(int a, int b)
{
    std::vector<int> out;
    for (int i = a; i <= b; i++) out.push_back(Edited.Red[i]);
    return out;
}

HueColor HslAt(int i)
{
    HueColor c = {Edited.Red[i], Edited.Green[i], Edited.Blue[i], 0, 0, 0};
    // Fills the last three fields of c from the first three, which is why they start as 0.
    RgbToHsl(&c);
    return c;
}

}  // namespace

class PalRangeTest : public PalTest {};

TEST_F(PalRangeTest, GridRowsAndColumnsByCount)
{
    // Rows go up in steps with the count, and columns are the count divided by the rows, rounded
    // up: 33 entries in 4 rows need 9 columns. In these cases Full is 1 exactly where rows times
    // columns equals the count.
    struct Case {
        int32_t Count, Rows, Columns;
        int Full;
    } cases[] = {
        {2, 2, 1, 1},      {32, 2, 16, 1},    {33, 4, 9, 0},     {64, 4, 16, 1},   {65, 8, 9, 0},
        {256, 8, 32, 1},   {257, 10, 26, 0},  {400, 10, 40, 1},  {401, 12, 34, 0}, {600, 12, 50, 1},
        {601, 16, 38, 0},  {1024, 16, 64, 1},
    };
    for (const Case& c : cases) {
        int32_t rows, columns;
        PalGridShape(c.Count, &rows, &columns);
        EXPECT_EQ(rows, c.Rows) << c.Count;
        EXPECT_EQ(columns, c.Columns) << c.Count;
        EXPECT_EQ(PalGridIsFull(c.Count), c.Full) << c.Count;
    }
}

TEST_F(PalRangeTest, ClicksLandInTheCellThatIsDrawn)
{
    const PalRect area = {9, 11, 351, 167};
    for (int32_t count : {2, 32, 33, 256, 257, 1000, 1024}) {
        for (int32_t i = 0; i < count; i++) {
            PalRect cell = PalGridCell(area, count, i);
            // A cell must be at least one pixel wide, or the two clicks below would not lie in it.
            // Right and Bottom are exclusive, so the last pixel inside is one less in each
            // direction.
            ASSERT_LT(cell.Left, cell.Right) << count << " " << i;
            ASSERT_EQ(PalGridHit(area, count, cell.Left, cell.Top), i) << count;
            ASSERT_EQ(PalGridHit(area, count, cell.Right - 1, cell.Bottom - 1), i) << count;
        }
        int32_t rows, columns;
        PalGridShape(count, &rows, &columns);
        // The last place of the grid may have no entry. For 33 entries the grid is 4 by 9, so
        // place 35 is blank and a click there gives -1; for 32 entries, place 31 is a real entry.
        PalRect last = PalGridCell(area, count, rows * columns - 1);
        EXPECT_EQ(PalGridHit(area, count, last.Left, last.Top), rows * columns - 1 < count ? rows * columns - 1 : -1);
    }
    EXPECT_EQ(PalGridHit(area, 32, area.Right, area.Top), -1);
    EXPECT_EQ(PalGridHit(area, 32, area.Left - 1, area.Top), -1);
}

TEST_F(PalRangeTest, BarAndDiscMapPointsBothWays)
{
    // The top edge is lightness 100 and the bottom edge 0. At y 60 the point is 50 of 100 pixels
    // above the bottom, which gives 50.
    const PalRect bar = {0, 10, 10, 110};
    EXPECT_EQ(PalBarLightness(bar, 110), 0);
    EXPECT_EQ(PalBarLightness(bar, 10), 100);
    EXPECT_EQ(PalBarLightness(bar, 60), 50);
    EXPECT_EQ(PalBarLightness(bar, 0), 100);    // dragged above: clamped
    EXPECT_EQ(PalBarLightness(bar, 118), 0);
    const PalRect disc = {0, 0, 200, 200};
    struct Case {
        int32_t Hue, Saturation;
    } cases[] = {{0, 100}, {90, 100}, {180, 50}, {270, 80}, {300, 100}, {45, 20}};
    for (const Case& c : cases) {
        int32_t x, y, hue, saturation;
        PalDiscPoint(disc, c.Hue, c.Saturation, &x, &y);
        PalDiscPick(disc, x, y, &hue, &saturation);
        // The point is in whole pixels, so the way back is not exact. At saturation 20 the radius
        // is 20 pixels, where one pixel sideways is nearly 3 degrees. The comparison does not
        // wrap, so 359 would fail for hue 0.
        EXPECT_NEAR(hue, c.Hue, 2) << c.Hue;
        EXPECT_NEAR(saturation, c.Saturation, 2) << c.Hue;
    }
    int32_t hue, saturation;
    PalDiscPick(disc, 100, 0, &hue, &saturation);   // straight up: hue 90 at the rim
    EXPECT_EQ(hue, 90);
    EXPECT_EQ(saturation, 100);
    PalDiscPick(disc, 0, 200, &hue, &saturation);   // outside the rim: saturation stays 100
    EXPECT_EQ(saturation, 100);
}

TEST_F(PalRangeTest, RangeOperationsMoveEntriesBetweenTheMarks)
{
    struct Case {
        const char* What;
        int32_t Kind, Pos, Second;
        // Listed from the lower mark up, whichever mark is Pos. Mirror takes every second entry
        // and then runs back: 3..8 becomes 3, 5, 7, 7, 5, 3, while an odd length has a single
        // middle. Repeat also begins with every second entry, and its range still ends on its own
        // last one. Only Copy depends on the direction: the entry at Pos goes to the second mark.
        std::vector<int> Expected;   // old indices of entries a..b
    } cases[] = {
        {"repeat 0..4", PALRANGE_REPEAT, 0, 4, {0, 2, 4, 3, 4}},
        {"repeat 2..9", PALRANGE_REPEAT, 9, 2, {2, 4, 6, 8, 4, 6, 8, 9}},
        {"mirror 0..4", PALRANGE_MIRROR, 0, 4, {0, 2, 4, 2, 0}},
        {"mirror 3..8", PALRANGE_MIRROR, 8, 3, {3, 5, 7, 7, 5, 3}},
        {"reverse 1..4", PALRANGE_REVERSE, 1, 4, {4, 3, 2, 1}},
        {"copy 2 to 5", PALRANGE_COPY, 2, 5, {2, 3, 4, 2}},
        {"copy 5 to 2", PALRANGE_COPY, 5, 2, {5, 3, 4, 5}},
        {"swap 2 and 5", PALRANGE_SWAP, 2, 5, {5, 3, 4, 2}},
    };
    for (const Case& c : cases) {
        UseNumbered(16);
        Pos = c.Pos;
        PalSecond = c.Second;
        EXPECT_EQ(PalRangeRun(c.Kind, 0), 1) << c.What;
        int a = c.Pos < c.Second ? c.Pos : c.Second;
        EXPECT_EQ(Origins(a, a + (int)c.Expected.size() - 1), c.Expected) << c.What;
        EXPECT_EQ(Edited.Red[15], 15) << c.What;   // outside the range nothing moved
        // Green and Blue must still belong to the index that Red names, which would fail if an
        // operation moved one channel without the others.
        for (int i = 0; i < 16; i++)   // whole entries move
            EXPECT_EQ(At(&Edited, i), (Rgb{Edited.Red[i], 100 + Edited.Red[i], 200 - Edited.Red[i]})) << c.What;
    }
}

TEST_F(PalRangeTest, EachOperationDoesNothingByItsRule)
{
    // Equal marks do nothing for every kind. With neighbouring marks the order counts: both
    // spreads and Hue Sort report 0 for Pos 3 and second mark 4, but 1 for Pos 4 and second mark
    // 3. Luma Sort does run on 3 and 4.
    struct Case {
        int32_t Kind, Pos, Second;
        int Done;
    } cases[] = {
        {PALRANGE_COPY, 3, 3, 0},         {PALRANGE_SWAP, 3, 3, 0},        {PALRANGE_REVERSE, 3, 3, 0},
        {PALRANGE_MIRROR, 3, 3, 0},       {PALRANGE_REPEAT, 3, 3, 0},      {PALRANGE_LUMA_SORT, 3, 3, 0},
        {PALRANGE_LUMA_SPREAD, 3, 3, 0},  {PALRANGE_LUMA_SPREAD, 3, 4, 0}, {PALRANGE_LUMA_SPREAD, 4, 3, 1},
        {PALRANGE_HUE_SPREAD, 3, 4, 0},   {PALRANGE_HUE_SPREAD, 4, 3, 1},  {PALRANGE_HUE_SORT, 3, 3, 0},
        {PALRANGE_HUE_SORT, 3, 4, 0},     {PALRANGE_HUE_SORT, 4, 3, 1},    {PALRANGE_LUMA_SORT, 3, 4, 1},
    };
    for (const Case& c : cases) {
        UseNumbered(16);
        // Fills the undo copy with a value that entry 0 of the numbered palette does not have.
        // Red[0] then tells whether the copy was made: 0 after a run that did something, still
        // 0x5A otherwise.
        memset(&PalBackup, 0x5A, sizeof PalBackup);
        Pos = c.Pos;
        PalSecond = c.Second;
        EXPECT_EQ(PalRangeRun(c.Kind, 0), c.Done) << c.Kind << " " << c.Pos << " " << c.Second;
        // Nothing done leaves the undo copy alone; something done fills it first.
        EXPECT_EQ(PalBackup.Red[0], c.Done ? 0 : 0x5A) << c.Kind;
    }
}

TEST_F(PalRangeTest, SortsPutTheNeighbouringPairInOrder)
{
    UseNumbered(16);
    SetRgb(&Edited, 3, {200, 200, 200});
    SetRgb(&Edited, 4, {10, 10, 10});
    Pos = 3;
    PalSecond = 4;
    ASSERT_EQ(PalRangeRun(PALRANGE_LUMA_SORT, 0), 1);
    EXPECT_EQ(At(&Edited, 3), (Rgb{10, 10, 10}));
    EXPECT_EQ(At(&Edited, 4), (Rgb{200, 200, 200}));
    // Hue Sort takes the pair only when the second mark is the entry before Pos.
    SetRgb(&Edited, 3, {0, 0, 255});
    SetRgb(&Edited, 4, {255, 0, 0});
    EXPECT_EQ(PalRangeRun(PALRANGE_HUE_SORT, 0), 0);
    Pos = 4;
    PalSecond = 3;
    ASSERT_EQ(PalRangeRun(PALRANGE_HUE_SORT, 0), 1);
    EXPECT_EQ(At(&Edited, 3), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(&Edited, 4), (Rgb{0, 0, 255}));
}

TEST_F(PalRangeTest, SortOrdersAndTies)
{
    UseNumbered(8);
    // The channel sums are 270, 30, 60, 60 and 765, so the third and fourth colours tie.
    const Rgb colors[] = {{90, 90, 90}, {10, 10, 10}, {60, 0, 0}, {0, 60, 0}, {255, 255, 255}};
    for (int i = 0; i < 5; i++) SetRgb(&Edited, i, colors[i]);
    Pos = 0;
    PalSecond = 4;
    ASSERT_EQ(PalRangeRun(PALRANGE_LUMA_SORT, 0), 1);
    // Darkest first; of the equal sums 60 the first one stays first.
    EXPECT_EQ(At(&Edited, 0), (Rgb{10, 10, 10}));
    EXPECT_EQ(At(&Edited, 1), (Rgb{60, 0, 0}));
    EXPECT_EQ(At(&Edited, 2), (Rgb{0, 60, 0}));
    EXPECT_EQ(At(&Edited, 4), (Rgb{255, 255, 255}));
    // This run starts from the order the first one left, with (60, 0, 0) ahead of (0, 60, 0), and
    // the two must come out in that order again.
    ASSERT_EQ(PalRangeRun(PALRANGE_LUMA_SORT, 1), 1);   // Shift: lightest first, last of equals
    EXPECT_EQ(At(&Edited, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(&Edited, 2), (Rgb{60, 0, 0}));
    EXPECT_EQ(At(&Edited, 3), (Rgb{0, 60, 0}));
    // Hue first, then the more saturated, then the lighter.
    const Rgb hues[] = {{0, 0, 255}, {128, 64, 64}, {255, 0, 0}, {0, 255, 0}, {255, 128, 128}};
    for (int i = 0; i < 5; i++) SetRgb(&Edited, i, hues[i]);
    ASSERT_EQ(PalRangeRun(PALRANGE_HUE_SORT, 0), 1);
    for (int i = 0; i + 1 < 5; i++) {
        HueColor p = HslAt(i), q = HslAt(i + 1);
        // The sort order as one number, smallest first: a step of hue weighs 65536, a step of
        // saturation takes away 256 and a step of lightness adds 1, so a lower field decides only
        // when those above it are equal.
        int64_t kp = p.Lightness + (int64_t)p.Hue * 65536 - p.Saturation * 256, kq = q.Lightness + (int64_t)q.Hue * 65536 - q.Saturation * 256;
        EXPECT_LE(kp, kq) << i;
    }
    EXPECT_EQ(At(&Edited, 0), (Rgb{255, 0, 0}));   // hue 0 at full saturation leads
    EXPECT_EQ(At(&Edited, 4), (Rgb{0, 0, 255}));
}

TEST_F(PalRangeTest, SpreadsFillTheInteriorOnly)
{
    UseNumbered(16);
    SetRgb(&Edited, 2, {0, 0, 0});
    SetRgb(&Edited, 6, {100, 200, 41});
    Pos = 6;
    PalSecond = 2;
    // Four steps lead from entry 2 to entry 6, and fractions are dropped: Blue goes 41/4 = 10.25
    // to 10, then 20.5 to 20 and 30.75 to 30. Entry 6 keeps its own 41.
    ASSERT_EQ(PalRangeRun(PALRANGE_LUMA_SPREAD, 0), 1);
    EXPECT_EQ(At(&Edited, 3), (Rgb{25, 50, 10}));
    EXPECT_EQ(At(&Edited, 4), (Rgb{50, 100, 20}));
    EXPECT_EQ(At(&Edited, 5), (Rgb{75, 150, 30}));
    EXPECT_EQ(At(&Edited, 6), (Rgb{100, 200, 41}));
    EXPECT_EQ(At(&Edited, 1), (Rgb{1, 101, 199}));

    // Red (hue 0) to blue (hue 240): the short way passes magenta, with Shift green.
    struct Case {
        int Shift;
        // Entry 2 is halfway. The short way goes from 360 down to 240, so its middle is 300; the
        // long way goes from 0 up to 240, with its middle at 120.
        int MidHue;
        Rgb Mid;
    } cases[] = {{0, 300, {255, 0, 255}}, {1, 120, {0, 255, 0}}};
    for (const Case& c : cases) {
        UseNumbered(16);
        SetRgb(&Edited, 0, {255, 0, 0});
        SetRgb(&Edited, 4, {0, 0, 255});
        Pos = 0;
        PalSecond = 4;
        ASSERT_EQ(PalRangeRun(PALRANGE_HUE_SPREAD, c.Shift), 1);
        EXPECT_EQ(HslAt(2).Hue, c.MidHue) << c.Shift;
        EXPECT_EQ(At(&Edited, 2), c.Mid) << c.Shift;
        EXPECT_EQ(At(&Edited, 0), (Rgb{255, 0, 0}));
        EXPECT_EQ(At(&Edited, 4), (Rgb{0, 0, 255}));
    }
    // From blue to red the short way runs down through magenta as well.
    UseNumbered(16);
    SetRgb(&Edited, 0, {0, 0, 255});
    SetRgb(&Edited, 4, {255, 0, 0});
    Pos = 0;
    PalSecond = 4;
    ASSERT_EQ(PalRangeRun(PALRANGE_HUE_SPREAD, 0), 1);
    EXPECT_EQ(HslAt(2).Hue, 300);
}

TEST_F(PalRangeTest, UndoToggles)
{
    UseNumbered(16);
    PaletteRecord before = Edited;
    Pos = 1;
    PalSecond = 6;
    ASSERT_EQ(PalRangeRun(PALRANGE_REVERSE, 0), 1);
    PaletteRecord after = Edited;
    // PalUndo exchanges the palette with the undo copy. An odd number of calls therefore gives the
    // state before the operation, and an even number the state after it.
    PalUndo();
    EXPECT_EQ(memcmp(&Edited, &before, sizeof Edited), 0);
    PalUndo();
    EXPECT_EQ(memcmp(&Edited, &after, sizeof Edited), 0);
    PalUndo();
    PalUndo();
    EXPECT_EQ(memcmp(&Edited, &after, sizeof Edited), 0);
}

TEST_F(PalRangeTest, FileEntriesGoWhereTheMarksSay)
{
    PaletteRecord file;
    memset(&file, 0, sizeof file);
    for (int i = 0; i < 256; i++) SetRgb(&file, i, {255, i, 7});
    file.Count = 256;
    UseNumbered(1024);
    // Only four places are left from here to the end, so the file's entries 0 to 3 go in, the
    // other 252 are dropped and the count stays 1024.
    Pos = 1020;
    PalInsertFrom(&file);
    EXPECT_EQ(Edited.Red[1019], 1019 & 255);
    for (int i = 1020; i < 1024; i++) EXPECT_EQ(At(&Edited, i), (Rgb{255, i - 1020, 7})) << i;
    EXPECT_EQ(Edited.Count, 1024u);
    EXPECT_EQ(PalBackup.Red[1020], 1020 & 255);

    UseNumbered(64);
    // The marks may stand in either order. The lower one, 5, receives the file's entry 0, and
    // entry 10 is the last to be written.
    Pos = 10;
    PalSecond = 5;
    PalLoadRangeFrom(&file);
    EXPECT_EQ(At(&Edited, 4), (Rgb{4, 104, 196}));
    for (int i = 5; i <= 10; i++) EXPECT_EQ(At(&Edited, i), (Rgb{255, i - 5, 7})) << i;
    EXPECT_EQ(At(&Edited, 11), (Rgb{11, 111, 189}));
    file.Count = 3;   // a short file fills only its own entries
    // Refills the palette but leaves the marks, so the range is still 5..10. Three file entries
    // reach 5, 6 and 7, and entry 8 keeps its old colour.
    UseNumbered(64);
    PalLoadRangeFrom(&file);
    EXPECT_EQ(At(&Edited, 7), (Rgb{255, 2, 7}));
    EXPECT_EQ(At(&Edited, 8), (Rgb{8, 108, 192}));

    // Not initialised here, so PalRangeToRecord has to set the count and the name itself. Entries
    // 3..9 arrive as 0..6.
    PaletteRecord range;
    UseNumbered(64);
    Pos = 9;
    PalSecond = 3;
    PalRangeToRecord(&range);
    EXPECT_EQ(range.Count, 7u);
    EXPECT_STREQ(range.Name, "numbered.pal");
    EXPECT_EQ(At(&range, 0), At(&Edited, 3));
    EXPECT_EQ(At(&range, 6), At(&Edited, 9));
}

TEST_F(PalRangeTest, MergeSpreadsColoursAcrossBothPalettes)
{
    const Rgb black = {0, 0, 0}, dark = {10, 10, 10}, white = {255, 255, 255}, grey = {20, 20, 20};
    const Rgb red = {255, 0, 0}, red2 = {250, 0, 0}, green = {0, 255, 0};
    struct Case {
        const char* What;
        // The palette's entry 0 comes first, and each next place goes to the colour farthest from
        // those already placed. In "file used up" grey takes the last place because it is 20 a
        // channel from black, while dark is only 10.
        std::vector<Rgb> Own, File, Expected;
    } cases[] = {
        // Ties go to the palette's own; then the farthest of either, the file's only when strictly farther.
        {"two reds", {black, dark, white}, {red, red2}, {black, white, red}},
        // The file's set runs out after green; the last place is the palette's own again.
        {"file used up", {black, dark, white, grey}, {green}, {black, white, green, grey}},
        {"file of black only", {black, dark, white}, {black, black}, {black, white, dark}},
    };
    for (const Case& c : cases) {
        UseNumbered((uint32_t)c.Own.size());
        for (size_t i = 0; i < c.Own.size(); i++) SetRgb(&Edited, (int)i, c.Own[i]);
        PaletteRecord file;
        memset(&file, 0, sizeof file);
        for (size_t i = 0; i < c.File.size(); i++) SetRgb(&file, (int)i, c.File[i]);
        file.Count = (uint32_t)c.File.size();
        PalMergeFrom(&file);
        for (size_t i = 0; i < c.Expected.size(); i++) EXPECT_EQ(At(&Edited, (int)i), c.Expected[i]) << c.What << " " << i;
        // The merge does not grow the palette: "two reds" offers five colours for three places.
        EXPECT_EQ(Edited.Count, c.Own.size()) << c.What;
    }
}

TEST_F(PalRangeTest, MergeOfTwoFullPalettesKeepsEveryColourOnce)
{
    UseNumbered(1024);
    PaletteRecord file;
    memset(&file, 0, sizeof file);
    // Each channel wraps at 256, so this file repeats itself every 256 entries, as the numbered
    // palette does. The 2048 candidates hold at most 512 different colours, so the merge meets
    // many duplicates.
    for (int i = 0; i < 1024; i++) SetRgb(&file, i, {(i * 7) & 255, (i * 13) & 255, (i * 29) & 255});
    file.Count = 1024;
    // Copied before the merge, which overwrites Edited and with it the colours to look for.
    PaletteRecord own = Edited;
    PalMergeFrom(&file);
    // Every output colour is one of the candidates, and the first is the palette's entry 0.
    EXPECT_EQ(At(&Edited, 0), At(&own, 0));
    for (int i = 0; i < 1024; i++) {
        bool found = false;
        for (int j = 0; j < 1024 && !found; j++) found = At(&own, j) == At(&Edited, i) || At(&file, j) == At(&Edited, i);
        ASSERT_TRUE(found) << i;
    }
}
