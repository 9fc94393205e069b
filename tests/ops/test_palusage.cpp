// Palette usage and Build Palette: .PLU bytes against coreutils printf, round trips, the
// reader's edge cases and refusals, the usage grid's clicks, and Build Palette's cube against
// ImageMagick's unique colours cut to 6 bits a channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "display/outputpalette.h"
#include "display/colorusage.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/gif.h"
#include "imagefiles/readers.h"
#include "ops/colour/colourops.h"
#include "ops/colour/palusage.h"
#include "tests/ops/filtertest.h"
#include "tests/ops/qvoptest.h"

namespace {

class PalUsageTest : public FilterTest {
protected:
    uint8_t States[PALETTE_MAX_ENTRIES] = {};
    void SetUp() override
    {
        FilterTest::SetUp();
        PaletteUsageReset();
        memset(PaletteUseTable, 0, sizeof PaletteUseTable);
        GifTransparentIndex = 0;
    }
    void TearDown() override
    {
        ColorUsageCubeFree();
        memset(PaletteUseTable, 0, sizeof PaletteUseTable);
        GifTransparentIndex = 0;
        FilterTest::TearDown();
    }
    // Reads a text given in the test; the reader's result.
    int Read(const std::string& text, int32_t* count)
    {
        return ReadPaletteUsageText(text.data(), text.size(), States, count);
    }
};

TEST_F(PalUsageTest, WrittenBytesEqualPrintfs)
{
    const uint8_t states[5] = {PALUSE_PICK, PALUSE_KEEP, PALUSE_SKIP, 7, PALUSE_PICK};
    std::string ours = Temp(".PLU"), theirs = Temp(".plu");
    ASSERT_EQ(WritePaletteUsageFile(ours.c_str(), states, 5), 0);
    std::string command = "{ env printf 'PALUSAGE\\r\\nSize %ld\\r\\n' 5; env printf '%ld %c\\r\\n' 0 p 1 u 2 s 3 s 4 p; } >" +
                          theirs + " && cmp " + ours + " " + theirs;
    EXPECT_EQ(qvoptest::Shell(command), 0) << FileText(ours);
}

TEST_F(PalUsageTest, RoundTripsAndLineEnds)
{
    uint8_t written[256];
    for (int i = 0; i < 256; i++) written[i] = (uint8_t)((i * 7 + i / 5) % 3);
    std::string path = Temp(".PLU");
    ASSERT_EQ(WritePaletteUsageFile(path.c_str(), written, 256), 0);
    for (const char* convert : {"", "dos2unix -q ", "unix2dos -q "}) {
        if (convert[0]) ASSERT_EQ(qvoptest::Shell(std::string(convert) + path), 0);
        memset(States, 0, sizeof States);
        int32_t count = 17;
        ASSERT_EQ(ReadPaletteUsageFile(path.c_str(), States, &count), 0) << convert;
        EXPECT_EQ(count, 256);
        EXPECT_EQ(memcmp(States, written, 256), 0) << convert;
    }
    int32_t count = 256;
    EXPECT_EQ(ReadPaletteUsageFile((path + ".missing").c_str(), States, &count), 2);
}

TEST_F(PalUsageTest, ReaderEdgeCases)
{
    struct Case {
        const char* Text;
        int32_t CountBefore, Rc, Count;
        int32_t Entry;   // an entry to look at, and its state after
        uint8_t State;
    } cases[] = {
        {"palusage\nSize 4\n2 u\n", 256, 0, 4, 2, PALUSE_KEEP},        // header in lower case
        {"PalUsage-x\r\nsize 5000\r\n", 256, 0, 1024, 0, PALUSE_PICK}, // six letters are enough
        {"PALUSAGE\nSize 1\n", 256, 0, 2, 0, PALUSE_PICK},
        {"PALUSAGE\nSize many\n", 200, 0, 200, 0, PALUSE_PICK},        // no number: the count stays
        {"PALUSAGE\n300 u\n", 256, 0, 256, 255, PALUSE_KEEP},          // index held to the count
        {"PALUSAGE\n-4 S\n", 256, 0, 256, 0, PALUSE_SKIP},
        {"PALUSAGE\nx u\ny s\n", 256, 0, 256, 1, PALUSE_SKIP},          // no number: the next index
        {"PALUSAGE\n3 q\n", 256, 0, 256, 3, PALUSE_PICK},               // another letter leaves it
        {"PALUSAGE\n7\n", 256, 0, 256, 7, PALUSE_PICK},                 // two characters: no entry line
        {"PALUSA", 256, 0, 256, 0, PALUSE_PICK},
        {"PALUS\n1 u\n", 256, 3, 256, 1, PALUSE_PICK},                  // not a usage file
        {"", 256, 3, 256, 0, PALUSE_PICK},
        {"\x89PNG\r\n\x1a\n", 256, 3, 256, 0, PALUSE_PICK},
    };
    for (const Case& c : cases) {
        memset(States, 0, sizeof States);
        int32_t count = c.CountBefore;
        EXPECT_EQ(Read(c.Text, &count), c.Rc) << c.Text;
        EXPECT_EQ(count, c.Count) << c.Text;
        EXPECT_EQ(States[c.Entry], c.State) << c.Text;
    }
    // A refused file changes nothing.
    memset(States, PALUSE_KEEP, sizeof States);
    int32_t count = 99;
    EXPECT_EQ(Read("PALUSE\nSize 4\n0 s\n", &count), 3);
    EXPECT_EQ(count, 99);
    EXPECT_EQ(States[0], PALUSE_KEEP);
}

TEST_F(PalUsageTest, ReaderBoundsLinesAndTheirNumber)
{
    // The Size line and 1999 entry lines make the 2000 lines read; the line after them is not.
    for (int lines : {1999, 1998}) {
        std::string text = "PALUSAGE\nSize 1024\n";
        for (int i = 0; i < lines; i++) text += "0 s\n";
        text += "1 u\n";
        memset(States, 0, sizeof States);
        int32_t count = 256;
        ASSERT_EQ(Read(text, &count), 0);
        EXPECT_EQ(States[0], PALUSE_SKIP);
        EXPECT_EQ(States[1], lines == 1999 ? PALUSE_PICK : PALUSE_KEEP) << lines;
    }
    // A 200-character line is read in pieces of 79.
    memset(States, 0, sizeof States);
    std::string longLine = "PALUSAGE\n5 u" + std::string(77, ' ') + "9 s" + std::string(120, 'x') + "\n";
    int32_t count = 256;
    ASSERT_EQ(Read(longLine, &count), 0);
    EXPECT_EQ(States[5], PALUSE_KEEP);
    EXPECT_EQ(States[9], PALUSE_SKIP);
}

TEST_F(PalUsageTest, GridClicks)
{
    UsageGridRect grid = {10, 20, 170, 50};   // 10 x 10 cells
    EXPECT_EQ(PaletteUsageEntryAt(grid, 10, 20, 0, 256), 0);
    EXPECT_EQ(PaletteUsageEntryAt(grid, 169, 49, 0, 256), 47);
    EXPECT_EQ(PaletteUsageEntryAt(grid, 25, 35, 2, 256), 49);   // column 1 of the second row shown from row 2
    EXPECT_EQ(PaletteUsageEntryAt(grid, 170, 30, 0, 256), -1);
    EXPECT_EQ(PaletteUsageEntryAt(grid, 9, 30, 0, 256), -1);
    EXPECT_EQ(PaletteUsageEntryAt(grid, 100, 45, 0, 40), -1) << "a grey cell past the palette";

    // Left clicks advance p -> u -> s -> p and make the entry current.
    for (uint8_t want : {PALUSE_KEEP, PALUSE_SKIP, PALUSE_PICK}) {
        EXPECT_EQ(PaletteUsageClick(PALUSE_CLICK_LEFT, 12, 0, States), 0);
        EXPECT_EQ(States[12], want);
    }
    EXPECT_EQ(PaletteUsageCurrent, 12);
    // Shift-click on an entry before the current one sets the whole range, the current stays.
    EXPECT_EQ(PaletteUsageClick(PALUSE_CLICK_LEFT, 5, 1, States), 0);
    for (int i = 5; i <= 12; i++) EXPECT_EQ(States[i], PALUSE_KEEP) << i;
    EXPECT_EQ(States[4], PALUSE_PICK);
    EXPECT_EQ(States[13], PALUSE_PICK);
    EXPECT_EQ(PaletteUsageCurrent, 12);
    // A right click makes the transparent index; one on a grey cell changes nothing.
    EXPECT_EQ(PaletteUsageClick(PALUSE_CLICK_RIGHT, 30, 0, States), 0);
    EXPECT_EQ(GifTransparentIndex, 30);
    EXPECT_EQ(PaletteUsageCurrent, 30);
    EXPECT_EQ(PaletteUsageClick(PALUSE_CLICK_RIGHT, PaletteUsageEntryAt(grid, 100, 45, 0, 40), 0, States), 1);
    EXPECT_EQ(GifTransparentIndex, 30);
    EXPECT_EQ(PaletteUsageCurrent, 30);
}

// A right click in the grid names the transparent index that a written GIF carries.
TEST_F(PalUsageTest, RightClickedEntryIsTheGifsTransparentIndex)
{
    ASSERT_EQ(PaletteUsageClick(PALUSE_CLICK_RIGHT, 77, 0, States), 0);
    int32_t view = MakeView(24, 16, [](int32_t x, int32_t y) {
        uint32_t c = (uint32_t)(x * 10) | (uint32_t)(y * 15) << 8;
        return x < 4 ? c : c | 0xFF000000u;   // the first columns transparent
    }, 1);
    std::string path = Temp(".gif");
    ChooseColors = 0;
    ASSERT_EQ(WriteGif(ImageOf(view), path.c_str()), 0);
    std::string info = CommandOutput("gifsicle --info --color-info " + path);
    EXPECT_NE(info.find("transparent 77"), std::string::npos) << info;
}

uint32_t Px(int32_t r, int32_t g, int32_t b)
{
    return 0xFF000000u | (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

std::set<int32_t> CubeCells(void)
{
    std::set<int32_t> cells;
    for (int32_t i = 0; i < QUANT_CELLS; i++)
        if (ColorUsageCube[i]) cells.insert(i);
    return cells;
}

TEST_F(PalUsageTest, BuildPaletteCellsEqualImageMagicksUniqueColours)
{
    const int32_t w = 40, h = 30;
    auto colour = [](int32_t x, int32_t y) { return Px((x * 37 + y) % 256, (y * 53) % 256, (x * y * 11) % 256); };
    int32_t view = MakeView(w, h, colour);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) pixels.push_back(colour(x, y));
    std::string pam = Temp(".pam");
    ASSERT_EQ(qvoptest::WritePam(pam, w, h, pixels), 0);
    std::string listing = CommandOutput("convert " + pam + " -unique-colors txt:-");
    ASSERT_FALSE(listing.empty());
    std::set<int32_t> expected;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        int x, y, r, g, b;
        if (sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) == 5)
            expected.insert((r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2));
    }
    ASSERT_GT(expected.size(), 100u);

    PaletteClear = 1, PaletteAccumulate = 1, PaletteGenerate = 0, BuildPaletteTransparent = 0;
    ASSERT_EQ(Run(3178, view), 0);
    ASSERT_NE(ColorUsageCube, nullptr);
    EXPECT_EQ(CubeCells(), expected);

    // Only the selected pixels count, unless "Render Transparent Color" is ticked.
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 0 ? 255 : 0); });
    CurrentOpId = 3178;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    std::set<int32_t> column;
    for (int32_t y = 0; y < h; y++) {
        uint32_t c = colour(0, y);
        column.insert((int32_t)((c & 0xFF) >> 2) * 4096 + (int32_t)((c >> 8 & 0xFF) >> 2) * 64 + (int32_t)((c >> 16 & 0xFF) >> 2));
    }
    EXPECT_EQ(CubeCells(), column);
    BuildPaletteTransparent = 1;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(CubeCells(), expected);
    BuildPaletteTransparent = 0;

    // Without Clear the cube accumulates; Generate chooses the render palette from it.
    int32_t other = MakeView(4, 4, [](int32_t, int32_t) { return Px(255, 255, 255); });
    PaletteClear = 0, PaletteGenerate = 1;
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
    PaletteUseTable[0] = PALUSE_KEEP;
    PaletteUseTable[1] = PALUSE_SKIP;
    RenderPalette->Red[0] = 1, RenderPalette->Green[0] = 2, RenderPalette->Blue[0] = 3;
    RenderPalette->Red[1] = 9, RenderPalette->Green[1] = 9, RenderPalette->Blue[1] = 9;
    RenderPalette->Count = 16;
    ASSERT_EQ(Run(3178, other), 0);
    EXPECT_TRUE(CubeCells().count(63 * 4096 + 63 * 64 + 63));
    EXPECT_EQ(CubeCells().size(), expected.size() + (expected.count(63 * 4096 + 63 * 64 + 63) ? 0 : 1));
    EXPECT_EQ(RenderPalette->Red[0], 1) << "an entry marked use keeps its colour";
    EXPECT_EQ(RenderPalette->Blue[0], 3);
    EXPECT_EQ(RenderPalette->Red[1], 9) << "an entry marked skip is left out";
    EXPECT_LE(RenderPalette->Count, 16u);
    EXPECT_GT(RenderPalette->Count, 2u);
}

}  // namespace
