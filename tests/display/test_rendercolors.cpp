// Tests of RenderImageColors: every depth code and palette choice on small images, the quoted
// values of the default-palette renders, diffusion golden rows at full and half strength, the
// render palette's entry count and store flag, locking, and the failure paths; and of
// RenderImageOwnColors, which keeps a picture's own colours where they fit.
#include "display/rendercolors.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "display/depthconv.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "services/log.h"
#include "tests/testutil.h"

class RenderColorsTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        QuantReset();
        OutputPaletteReset();
        InstallHostRecorder();
        ASSERT_EQ(OutputPaletteAlloc(), 0);
    }
    void TearDown() override
    {
        for (uint8_t* block : Results) MemFree(block);
        for (ImageRecord* im : Images) ImageDestroy(im);
        QuantFreeTables();
        OutputPaletteFree();
        QvTest::TearDown();
    }

    // An unlocked image whose pixel (x, y) is colour(x, y).
    template <typename F>
    ImageRecord* MakeImage(int32_t w, int32_t h, F colour)
    {
        ImageRecord* im = ImageCreate(w, h, "rimg");
        EXPECT_NE(im, nullptr);
        EXPECT_EQ(ImageLock(im), 0);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                uint8_t* p = ImagePixel(im, x, y);
                uint32_t c = colour(x, y);
                p[0] = (uint8_t)(c >> 16), p[1] = (uint8_t)(c >> 8), p[2] = (uint8_t)c, p[3] = 255;
            }
        ImageUnlock(im);
        Images.push_back(im);
        return im;
    }
    ImageRecord* Flat(int32_t w, int32_t h, uint32_t rgb)
    {
        return MakeImage(w, h, [rgb](int32_t, int32_t) { return rgb; });
    }
    uint8_t* Render(ImageRecord* im, int32_t code, int32_t choice, int32_t ordered = 0, int32_t percent = 100,
                    int32_t store = 1)
    {
        uint8_t* result = RenderImageColors(im, Red, Green, Blue, code, choice, ordered, store, percent);
        if (result) Results.push_back(result);
        return result;
    }
    uint32_t PlaneColour(int index) const
    {
        return (uint32_t)Red[index] << 16 | (uint32_t)Green[index] << 8 | Blue[index];
    }

    uint8_t Red[256], Green[256], Blue[256];
    std::vector<ImageRecord*> Images;
    std::vector<uint8_t*> Results;
};

static uint32_t Rgb(int r, int g, int b)
{
    return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
}

TEST_F(RenderColorsTest, RgbRowsAreBlueGreenRedPaddedToFourBytes)
{
    ImageRecord* im = MakeImage(1, 2, [](int32_t, int32_t y) { return y ? Rgb(4, 5, 6) : Rgb(1, 2, 3); });
    uint8_t* rows = Render(im, 0, 0);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(MemSizeOf(rows), 8u);
    const uint8_t expected[8] = {3, 2, 1, 0, 6, 5, 4, 0};
    EXPECT_EQ(0, memcmp(rows, expected, 8));
    EXPECT_EQ(im->LockCount, 0);
}

TEST_F(RenderColorsTest, DefaultPaletteDiffusionQuotedValues)
{
    struct Case {
        uint32_t Colour;
        int Index;
    } cases[] = {
        // Pure white is the palette's white (the ramp ends at 242), pure black its black.
        {Rgb(40, 40, 40), 227}, {Rgb(10, 10, 10), 0}, {Rgb(255, 255, 255), 223}, {Rgb(0, 0, 0), 0},
        {Rgb(255, 0, 0), 192},  {Rgb(0, 0, 255), 3},  {Rgb(128, 64, 200), 96 + 8 + 2},
    };
    for (const Case& c : cases) {
        uint8_t* index = Render(Flat(1, 1, c.Colour), 1, RENDER_PAL_DEFAULT);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index[0], c.Index) << std::hex << c.Colour;
    }
    EXPECT_EQ(PlaneColour(227), Rgb(36, 36, 36));
    EXPECT_EQ(PlaneColour(31), Rgb(0, 255, 255));
    EXPECT_EQ(PlaneColour(255), Rgb(255, 255, 255));
}

TEST_F(RenderColorsTest, DefaultPaletteOrderedFlatGrey200)
{
    uint8_t* index = Render(Flat(24, 24, Rgb(200, 200, 200)), 1, RENDER_PAL_DEFAULT, 1);
    ASSERT_NE(index, nullptr);
    for (int32_t y = 0; y < 24; y++)
        for (int32_t x = 0; x < 24; x++) {
            int expected = ((x + y / 4) % 4) * ((y + x / 4) % 5) < 4 ? 240 : 239;
            ASSERT_EQ(index[y * 24 + x], expected) << x << "," << y;
        }
}

TEST_F(RenderColorsTest, DefaultPaletteOrderedKeepsTheAverageColour)
{
    uint8_t* index = Render(Flat(28, 24, Rgb(100, 150, 60)), 1, RENDER_PAL_DEFAULT, 1);
    ASSERT_NE(index, nullptr);
    long sum[3] = {0, 0, 0};
    for (int i = 0; i < 28 * 24; i++) {
        sum[0] += Red[index[i]], sum[1] += Green[index[i]], sum[2] += Blue[index[i]];
    }
    const int source[3] = {100, 150, 60};
    for (int ch = 0; ch < 3; ch++) EXPECT_NEAR(sum[ch] / (28.0 * 24), source[ch], 12) << ch;
}

// A colour whose grey value is exactly 100.
static uint32_t Grey100(void)
{
    for (int b = 0; b < 256; b++)
        if (LumRed[102] + LumGreen[102] + LumBlue[b] == 100) return Rgb(102, 102, b);
    ADD_FAILURE() << "no colour of grey 100";
    return 0;
}

TEST_F(RenderColorsTest, BlackAndWhiteDiffusionRunsSerpentineAtEachStrength)
{
    struct Case {
        int32_t Percent;
        uint8_t Rows[12];
    } cases[] = {
        {100, {0, 1, 0, 0, 1, 0, /**/ 1, 0, 0, 1, 0, 0}},
        {50, {0, 0, 1, 0, 0, 1, /**/ 0, 1, 0, 0, 1, 0}},
        {0, {0, 0, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 0}},
    };
    ImageRecord* im = Flat(6, 2, Grey100());
    for (const Case& c : cases) {
        uint8_t* index = Render(im, 5, RENDER_PAL_DEFAULT, 0, c.Percent);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(0, memcmp(index, c.Rows, 12)) << c.Percent;
        EXPECT_EQ(PlaneColour(0), 0u);
        EXPECT_EQ(PlaneColour(1), Rgb(255, 255, 255));
    }
}

TEST_F(RenderColorsTest, BlackAndWhiteWithoutDitherIsAThresholdAt127)
{
    ImageRecord* im = MakeImage(256, 1, [](int32_t x, int32_t) { return Rgb(x, x, x); });
    uint8_t* index = Render(im, 5, RENDER_PAL_CHOOSE, 0, 0);
    ASSERT_NE(index, nullptr);
    for (int v = 0; v < 256; v++) {
        int grey = LumRed[v] + LumGreen[v] + LumBlue[v];
        ASSERT_EQ(index[v], grey >= 128 ? 1 : 0) << v;
    }
}

TEST_F(RenderColorsTest, GreyCodesIndexTheirRamps)
{
    ImageRecord* im = MakeImage(16, 16, [](int32_t x, int32_t y) { return Rgb(x * 16, y * 16, (x * y) & 255); });
    struct Case {
        int32_t Code, Choice, Step;
    } cases[] = {{2, RENDER_PAL_DEFAULT, 1}, {1, RENDER_PAL_GREY, 1}, {4, RENDER_PAL_DEFAULT, 17}, {3, RENDER_PAL_GREY, 17}};
    for (const Case& c : cases) {
        uint8_t* index = Render(im, c.Code, c.Choice, 0, 0);
        ASSERT_NE(index, nullptr);
        for (int i = 0; i < 256 / c.Step; i++) ASSERT_EQ(PlaneColour(i), Rgb(i * c.Step, i * c.Step, i * c.Step));
        ASSERT_EQ(ImageLock(im), 0);
        for (int32_t y = 0; y < 16; y++)
            for (int32_t x = 0; x < 16; x++) {
                const uint8_t* p = ImagePixel(im, x, y);
                int grey = LumRed[p[0]] + LumGreen[p[1]] + LumBlue[p[2]];
                ASSERT_EQ(index[y * 16 + x], c.Step == 1 ? grey : grey >> 4) << c.Code << " " << x << "," << y;
            }
        ImageUnlock(im);
    }
}

TEST_F(RenderColorsTest, SixteenColoursUseTheFixedPalette)
{
    uint8_t* index = Render(Flat(3, 1, Rgb(255, 255, 255)), 3, RENDER_PAL_DEFAULT);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index[0], 15);
    for (int i = 0; i < 16; i++) EXPECT_EQ(PlaneColour(i), Rgb(Palette16[i][0], Palette16[i][1], Palette16[i][2])) << i;
    index = Render(Flat(1, 1, Rgb(120, 0, 0)), 3, RENDER_PAL_DEFAULT);
    EXPECT_EQ(index[0], 1);
}

TEST_F(RenderColorsTest, ChosenColoursReproduceAFewColourImageExactly)
{
    const uint32_t colours[3] = {Rgb(200, 30, 30), Rgb(20, 180, 60), Rgb(40, 40, 220)};
    ImageRecord* im = MakeImage(9, 7, [&](int32_t x, int32_t y) { return colours[(x / 3 + y) % 3]; });
    struct Case {
        int32_t Code, Ordered;
    } cases[] = {{1, 0}, {1, 1}, {3, 0}};
    for (const Case& c : cases) {
        uint8_t* index = Render(im, c.Code, RENDER_PAL_CHOOSE, c.Ordered);
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(ImageLock(im), 0);
        for (int32_t y = 0; y < 7; y++)
            for (int32_t x = 0; x < 9; x++)
                ASSERT_EQ(PlaneColour(index[y * 9 + x]), colours[(x / 3 + y) % 3]) << c.Code << " " << x << "," << y;
        ImageUnlock(im);
    }
    // Sixteen colours start with black.
    EXPECT_EQ(PlaneColour(0), 0u);
}

// A picture's own colours, in the order met, in the entries to be picked: the default palette
// and chosen colours at 256 and 16 colours, past a skipped entry and onto a kept one that holds
// a colour of the picture; the other entries keep the choice's palette, and the palette stored
// is the one written. One colour more than the entries goes through the chosen reduction.
TEST_F(RenderColorsTest, OwnColoursWhereTheyFitTheEntries)
{
    const uint32_t colours[4] = {Rgb(200, 30, 30), Rgb(20, 180, 60), Rgb(40, 40, 220), Rgb(1, 2, 3)};
    ImageRecord* im = MakeImage(8, 3, [&](int32_t x, int32_t y) { return colours[(x / 2 + y) % 4]; });
    struct Case {
        const char* What;
        int32_t Code, Choice;
        int Skip, Keep;        // entries marked, or -1
        uint8_t Entries[4];    // the entry of each colour
        int32_t Untouched;     // an entry that keeps the choice's palette
    } cases[] = {
        {"256, default palette", 1, RENDER_PAL_DEFAULT, -1, -1, {0, 1, 2, 3}, 4},
        {"256, chosen", 1, RENDER_PAL_CHOOSE, -1, -1, {0, 1, 2, 3}, 9},
        {"16, default palette", 3, RENDER_PAL_DEFAULT, -1, -1, {0, 1, 2, 3}, 15},
        {"entry 0 skipped", 1, RENDER_PAL_DEFAULT, 0, -1, {1, 2, 3, 4}, 0},
        {"kept entry 7 holds the third colour", 1, RENDER_PAL_CHOOSE, -1, 7, {0, 1, 7, 2}, 3},
    };
    for (const Case& c : cases) {
        memset(PaletteUseTable, 0, sizeof PaletteUseTable);
        if (c.Skip >= 0) PaletteUseTable[c.Skip] = PALUSE_SKIP;
        if (c.Keep >= 0) PaletteUseTable[c.Keep] = PALUSE_KEEP;
        for (int i = 0; i < 256; i++) RenderPalette->Red[i] = (uint8_t)i, RenderPalette->Green[i] = 0, RenderPalette->Blue[i] = 9;
        if (c.Keep >= 0) RenderPalette->Red[c.Keep] = 40, RenderPalette->Green[c.Keep] = 40, RenderPalette->Blue[c.Keep] = 220;
        RenderPalette->Count = 256;
        uint8_t base[3][256];
        if (c.Choice == RENDER_PAL_DEFAULT && c.Code == 1) FillDefaultPalettePlanes(base[0], base[1], base[2]);
        for (int i = 0; i < 256; i++) {
            if (c.Choice == RENDER_PAL_CHOOSE) base[0][i] = (uint8_t)i, base[1][i] = 0, base[2][i] = 9;
            if (c.Choice == RENDER_PAL_DEFAULT && c.Code == 3 && i < 16)
                for (int ch = 0; ch < 3; ch++) base[ch][i] = Palette16[i][ch];
        }
        uint8_t* index = RenderImageOwnColors(im, Red, Green, Blue, c.Code, c.Choice, 0, 1, 100);
        ASSERT_NE(index, nullptr) << c.What;
        Results.push_back(index);
        for (int32_t y = 0; y < 3; y++)
            for (int32_t x = 0; x < 8; x++) ASSERT_EQ(index[y * 8 + x], c.Entries[(x / 2 + y) % 4]) << c.What << " " << x;
        for (int k = 0; k < 4; k++) EXPECT_EQ(PlaneColour(c.Entries[k]), colours[k]) << c.What;
        EXPECT_EQ(PlaneColour(c.Untouched), Rgb(base[0][c.Untouched], base[1][c.Untouched], base[2][c.Untouched])) << c.What;
        EXPECT_EQ(RenderPalette->Red[c.Entries[1]] * 65536 + RenderPalette->Green[c.Entries[1]] * 256 +
                      RenderPalette->Blue[c.Entries[1]],
                  (int)colours[1])
            << c.What;
    }
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
    // 17 colours at 16: the fixed palette's diffusion, as RenderImageColors gives it.
    ImageRecord* more = MakeImage(17, 1, [](int32_t x, int32_t) { return Rgb(x * 15, 255 - x * 15, 7 * x); });
    uint8_t* own = RenderImageOwnColors(more, Red, Green, Blue, 3, RENDER_PAL_DEFAULT, 0, 1, 100);
    ASSERT_NE(own, nullptr);
    Results.push_back(own);
    uint8_t* reduced = Render(more, 3, RENDER_PAL_DEFAULT);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(memcmp(own, reduced, 17), 0);
}

// Two levels: a picture of two colours or one keeps them, in the order met, with the default
// palette and chosen colours; black and white stay at 0 and 1, and the entry no pixel uses is
// never the colour of the other. Three colours go through the black and white diffusion.
TEST_F(RenderColorsTest, OwnColoursAtTwoLevels)
{
    const uint32_t blue = Rgb(0, 0, 255), green = Rgb(0, 255, 0), black = 0, white = Rgb(255, 255, 255);
    struct Case {
        const char* What;
        uint32_t Left, Right;     // the colours of the two halves
        uint32_t Entry0, Entry1;  // the palette written
        uint8_t LeftIndex, RightIndex;
    } cases[] = {
        {"blue and green", blue, green, blue, green, 0, 1},
        {"green and blue", green, blue, green, blue, 0, 1},
        {"white and black", white, black, black, white, 1, 0},
        {"black and white", black, white, black, white, 0, 1},
        {"white alone", white, white, black, white, 1, 1},
        {"black alone", black, black, black, white, 0, 0},
        {"blue alone", blue, blue, blue, white, 0, 0},
        {"white and blue", white, blue, white, blue, 0, 1},
    };
    for (int32_t choice : {RENDER_PAL_DEFAULT, RENDER_PAL_CHOOSE})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (choice ? ", chosen" : ", default palette"));
            ImageRecord* im = MakeImage(6, 3, [&](int32_t x, int32_t) { return x < 3 ? c.Left : c.Right; });
            uint8_t* index = RenderImageOwnColors(im, Red, Green, Blue, 5, choice, 0, 1, 100);
            ASSERT_NE(index, nullptr);
            Results.push_back(index);
            EXPECT_EQ(PlaneColour(0), c.Entry0);
            EXPECT_EQ(PlaneColour(1), c.Entry1);
            for (int32_t y = 0; y < 3; y++)
                for (int32_t x = 0; x < 6; x++)
                    ASSERT_EQ(index[y * 6 + x], x < 3 ? c.LeftIndex : c.RightIndex) << x << "," << y;
            EXPECT_EQ(im->LockCount, 0);
        }
    // Blue, green and white: black and white, as the diffusion gives them.
    ImageRecord* three = MakeImage(3, 2, [&](int32_t x, int32_t) { return x == 0 ? blue : x == 1 ? green : white; });
    uint8_t* own = RenderImageOwnColors(three, Red, Green, Blue, 5, RENDER_PAL_DEFAULT, 0, 1, 100);
    ASSERT_NE(own, nullptr);
    Results.push_back(own);
    EXPECT_EQ(PlaneColour(0), black);
    EXPECT_EQ(PlaneColour(1), white);
    uint8_t* reduced = Render(three, 5, RENDER_PAL_DEFAULT);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(memcmp(own, reduced, 6), 0);
}

// In a picture with alpha, clear pixels take no entry the visible colours need: 255 visible
// colours and clear pixels of other colours fit 256 entries with one left out (as the GIF
// writer leaves its transparent entry), and ten visible colours fit with hundreds of clear
// ones. The visible pixels keep their colours exactly; a clear colour keeps its own where an
// entry is left, and else takes the nearest entry. Without alpha every pixel counts.
TEST_F(RenderColorsTest, ClearPixelsTakeNoEntryTheVisibleColoursNeed)
{
    auto visible255 = [](int32_t x, int32_t y) { return y == 0 ? Rgb(x, 255 - x, x / 2) : Rgb(x, x, 7); };
    auto visible10 = [](int32_t x, int32_t y) { return y == 0 ? Rgb(25 * (x % 10), 9, 200) : Rgb(x, 3 * y, 255 - x); };
    struct Case {
        const char* What;
        int32_t Width, Height;
        uint32_t (*Colour)(int32_t, int32_t);
        int Skip;          // an entry left out, or -1
        int16_t HasAlpha;
        bool Own;          // the visible colours are kept
    } cases[] = {
        {"255 visible, entry 0 left out", 255, 2, visible255, 0, 1, true},
        {"255 visible, entry 200 left out", 255, 2, visible255, 200, 1, true},
        {"10 visible, 250 clear colours", 250, 3, visible10, -1, 1, true},
        {"the same without alpha", 250, 3, visible10, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        memset(PaletteUseTable, 0, sizeof PaletteUseTable);
        if (c.Skip >= 0) PaletteUseTable[c.Skip] = PALUSE_SKIP;
        ImageRecord* im = MakeImage(c.Width, c.Height, c.Colour);
        ImageLock(im);
        for (int32_t y = 1; y < c.Height; y++)
            for (int32_t x = 0; x < c.Width; x++) ImagePixel(im, x, y)[3] = 0;
        ImageUnlock(im);
        im->HasAlpha = c.HasAlpha;
        uint8_t* index = RenderImageOwnColors(im, Red, Green, Blue, 1, RENDER_PAL_DEFAULT, 0, 1, 100);
        ASSERT_NE(index, nullptr);
        Results.push_back(index);
        size_t wrong = 0, clearOwn = 0;
        for (int32_t y = 0; y < c.Height; y++)
            for (int32_t x = 0; x < c.Width; x++) {
                uint8_t i = index[y * c.Width + x];
                if (y == 0) wrong += PlaneColour(i) != c.Colour(x, y);
                if (y > 0) clearOwn += PlaneColour(i) == c.Colour(x, y);
                if (c.Skip >= 0) ASSERT_NE(i, c.Skip) << x << "," << y;
            }
        if (!c.Own) {
            EXPECT_NE(wrong, 0u);
            continue;
        }
        EXPECT_EQ(wrong, 0u);
        if (c.Width == 255) continue;
        // 246 entries are left for 500 clear colours; the rest take the nearest, whose
        // colour is at most a few levels away in this smooth ramp.
        EXPECT_EQ(clearOwn, 246u);
        for (int32_t x = 0; x < c.Width; x++) {
            uint32_t want = c.Colour(x, 2), got = PlaneColour(index[2 * c.Width + x]);
            int d = abs((int)(want >> 16) - (int)(got >> 16)) + abs((int)(want >> 8 & 255) - (int)(got >> 8 & 255)) +
                    abs((int)(want & 255) - (int)(got & 255));
            EXPECT_LE(d, 12) << x;
        }
    }
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
}

// One palette for several pictures: their colours in the order met, the visible ones of every
// picture before the clear ones, past skipped and onto kept entries; null pictures left out;
// one colour more than the entries leaves the palette as it was.
TEST_F(RenderColorsTest, CollectOwnColorsOverSeveralPictures)
{
    ImageRecord* a = MakeImage(3, 1, [](int32_t x, int32_t) { return Rgb(10 * x, 1, 2); });   // 0, 10, 20
    ImageRecord* b = MakeImage(3, 1, [](int32_t x, int32_t) { return Rgb(10 * x + 10, 1, 2); });   // 10, 20, 30
    ImageRecord* clear = MakeImage(2, 1, [](int32_t x, int32_t) { return Rgb(99, 99, x); });
    ImageLock(clear);
    ImagePixel(clear, 1, 0)[3] = 0;
    ImageUnlock(clear);
    clear->HasAlpha = 1;
    PaletteRecord palette = {};
    for (int i = 0; i < 256; i++) palette.Red[i] = 7, palette.Green[i] = 7, palette.Blue[i] = 7;
    palette.Count = 8;
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
    PaletteUseTable[1] = PALUSE_SKIP;
    PaletteUseTable[3] = PALUSE_KEEP;
    palette.Red[3] = 30, palette.Green[3] = 1, palette.Blue[3] = 2;   // serves b's last colour
    ImageRecord* const list[] = {clear, nullptr, a, b};
    ASSERT_EQ(CollectOwnColors(list, 4, &palette), 0);
    const uint32_t want[8] = {Rgb(99, 99, 0), Rgb(7, 7, 7), Rgb(0, 1, 2),  Rgb(30, 1, 2),
                              Rgb(10, 1, 2),  Rgb(20, 1, 2), Rgb(99, 99, 1), Rgb(7, 7, 7)};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((uint32_t)palette.Red[i] << 16 | (uint32_t)palette.Green[i] << 8 | palette.Blue[i], want[i]) << i;
    EXPECT_EQ(palette.Count, 8u);
    EXPECT_EQ(a->LockCount + b->LockCount + clear->LockCount, 0);
    // Six entries to pick, seven visible colours.
    ImageRecord* more = MakeImage(7, 1, [](int32_t x, int32_t) { return Rgb(x, 200, 200); });
    PaletteRecord before = palette;
    ImageRecord* const two[] = {more};
    EXPECT_EQ(CollectOwnColors(two, 1, &palette), 1);
    EXPECT_EQ(memcmp(&before, &palette, sizeof palette), 0);
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
}

TEST_F(RenderColorsTest, ChoosingFromARenderPaletteOfOneColourUsesTwoEntries)
{
    LogToTempFile();
    RenderPalette->Count = 1;
    ASSERT_NE(Render(Flat(2, 2, Rgb(9, 9, 9)), 1, RENDER_PAL_CHOOSE), nullptr);
    EXPECT_NE(LogText().find("Rendering   2 colors to 8 bits"), std::string::npos) << LogText();
    EXPECT_EQ(RenderPalette->Count, 1u);
    ASSERT_NE(Render(Flat(2, 2, Rgb(9, 9, 9)), 0, RENDER_PAL_DEFAULT), nullptr);
    EXPECT_NE(LogText().find("Rendering   0 colors to 24 bits"), std::string::npos);
}

TEST_F(RenderColorsTest, ExistingRenderPaletteIsMatched)
{
    RenderPalette->Count = 4;
    const uint32_t colours[4] = {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(255, 255, 255)};
    for (int i = 0; i < 4; i++) {
        RenderPalette->Red[i] = (uint8_t)(colours[i] >> 16);
        RenderPalette->Green[i] = (uint8_t)(colours[i] >> 8);
        RenderPalette->Blue[i] = (uint8_t)colours[i];
    }
    ImageRecord* im = MakeImage(4, 4, [&](int32_t x, int32_t) { return colours[3 - x]; });
    uint8_t* index = Render(im, 1, RENDER_PAL_EXISTING);
    ASSERT_NE(index, nullptr);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 4; x++) EXPECT_EQ(index[y * 4 + x], 3 - x);
}

TEST_F(RenderColorsTest, ExistingPaletteAtSixteenColoursMatchesOnlySixteenEntries)
{
    // The render palette keeps its 256 default colours; a 16-colour file can hold 16 of them.
    ImageRecord* im = MakeImage(32, 32, [](int32_t x, int32_t y) { return Rgb(x * 8, y * 8, 255 - x * 4); });
    uint8_t* index = Render(im, 3, RENDER_PAL_EXISTING);
    ASSERT_NE(index, nullptr);
    for (int i = 0; i < 32 * 32; i++) ASSERT_LT(index[i], 16) << i;
}

TEST_F(RenderColorsTest, GreyRampsKeepAllTheirEntriesWhateverTheRenderPaletteCount)
{
    RenderPalette->Count = 4;
    ImageRecord* im = MakeImage(256, 1, [](int32_t x, int32_t) { return Rgb(x, x, x); });
    uint8_t* index = Render(im, 2, RENDER_PAL_EXISTING);
    ASSERT_NE(index, nullptr);
    for (int i = 0; i < 256; i++) ASSERT_EQ(PlaneColour(i), Rgb(i, i, i)) << i;
    EXPECT_EQ(index[255], 255);
}

TEST_F(RenderColorsTest, CallerPaletteComesInThroughThePlanes)
{
    for (int i = 0; i < 256; i++) Red[i] = (uint8_t)i, Green[i] = (uint8_t)(255 - i), Blue[i] = 77;
    const uint32_t a = Rgb(7, 248, 77), b = Rgb(200, 55, 77);
    ImageRecord* im = MakeImage(2, 1, [&](int32_t x, int32_t) { return x ? b : a; });
    uint8_t* index = Render(im, 1, RENDER_PAL_CALLER);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index[0], 7);
    EXPECT_EQ(index[1], 200);
    EXPECT_EQ(RenderPalette->Red[200], 200);  // stored as the render palette
}

TEST_F(RenderColorsTest, StoreFlagDecidesWhetherTheRenderPaletteChanges)
{
    ImageRecord* im = Flat(4, 4, Rgb(10, 200, 30));
    PaletteRecord before = *RenderPalette;
    ASSERT_NE(Render(im, 3, RENDER_PAL_DEFAULT, 0, 100, 0), nullptr);
    EXPECT_EQ(0, memcmp(&before, RenderPalette, sizeof before));
    ASSERT_NE(Render(im, 3, RENDER_PAL_DEFAULT, 0, 100, 1), nullptr);
    for (int i = 0; i < 16; i++) EXPECT_EQ(RenderPalette->Red[i], Palette16[i][0]) << i;
    EXPECT_EQ(RenderPalette->Red[16], before.Red[16]);
    EXPECT_EQ(RenderPalette->Count, 256u);
}

TEST_F(RenderColorsTest, OrderedDitherWithChosenPaletteKeepsTheAverage)
{
    // The eight corners of the colour cube as the render palette.
    RenderPalette->Count = 8;
    for (int i = 0; i < 8; i++) {
        RenderPalette->Red[i] = (i & 4) ? 255 : 0;
        RenderPalette->Green[i] = (i & 2) ? 255 : 0;
        RenderPalette->Blue[i] = (i & 1) ? 255 : 0;
    }
    uint8_t* index = Render(Flat(16, 16, Rgb(100, 100, 100)), 1, RENDER_PAL_EXISTING, 1);
    ASSERT_NE(index, nullptr);
    long sum[3] = {0, 0, 0};
    for (int i = 0; i < 256; i++) sum[0] += Red[index[i]], sum[1] += Green[index[i]], sum[2] += Blue[index[i]];
    // D = 16 moves an entry where |d * 16 / 255| = 6 passes the threshold: 6 positions of 16.
    for (int ch = 0; ch < 3; ch++) EXPECT_NEAR(sum[ch] / 256.0, 6 * 255 / 16.0, 1.0) << ch;
}

TEST_F(RenderColorsTest, LocksOnlyWhenTheCallerHasNot)
{
    ImageRecord* im = Flat(3, 3, Rgb(1, 2, 3));
    ASSERT_NE(Render(im, 1, RENDER_PAL_DEFAULT), nullptr);
    EXPECT_EQ(im->LockCount, 0);
    ASSERT_EQ(ImageLock(im), 0);
    ASSERT_NE(Render(im, 1, RENDER_PAL_DEFAULT), nullptr);
    EXPECT_EQ(im->LockCount, 1);
    ImageUnlock(im);
}

TEST_F(RenderColorsTest, FailuresReturnNullAndLeaveNothingBehind)
{
    ImageRecord* im = Flat(8, 8, Rgb(1, 2, 3));
    MemFree(MemAlloc(4, "warm"));
    int32_t before = MemPlacesInUse;
    // Unsupported depth codes.
    for (int32_t code : {6, 7, 8, -1}) EXPECT_EQ(Render(im, code, RENDER_PAL_DEFAULT), nullptr) << code;
    // No memory for the error rows or the result: the note, then nothing held.
    for (int32_t failAfter : {0, 1, 3}) {
        Recorded = HostRecord();
        InstallHostRecorder();
        MemFailAfter = failAfter;
        EXPECT_EQ(Render(im, 1, RENDER_PAL_DEFAULT), nullptr) << failAfter;
        MemFailAfter = -1;
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << failAfter;
        EXPECT_EQ(Recorded.Boxes[0], "Not enough memory to render");
        EXPECT_EQ(MemPlacesInUse, before) << failAfter;
        EXPECT_EQ(im->LockCount, 0);
    }
    // A quantiser failure is reported by the quantiser.
    Recorded = HostRecord();
    InstallHostRecorder();
    MemFailAfter = 4;
    EXPECT_EQ(Render(im, 1, RENDER_PAL_CHOOSE), nullptr);
    MemFailAfter = -1;
    EXPECT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(im->LockCount, 0);
    // Without a render palette a choice that needs one fails.
    OutputPaletteFree();
    EXPECT_EQ(Render(im, 1, RENDER_PAL_CHOOSE), nullptr);
    EXPECT_NE(Render(im, 1, RENDER_PAL_DEFAULT), nullptr);
}
