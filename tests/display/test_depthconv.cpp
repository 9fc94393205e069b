// Tests of the display depth conversions: the quoted table values, golden rows of every
// converter on tiny windows (padding, nibble and bit packing, row order and direction), the
// pixel fetch (outside colour, grid, alpha view, backdrop) and the shared dither rows.
#include "display/depthconv.h"

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "display/displaydepth.h"
#include "display/displaysettings.h"
#include "display/palette.h"
#include "tests/testutil.h"

// Pins the global display settings that the converters read, so the expected bytes do not depend
// on an earlier test. The grid grey of 127 is the colour IsGrid looks for; the backdrop's second
// colour is the same grey, so a grid test should not turn the backdrop on.
class DepthConvTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        DitherRowsReset();
        GridDisplayMode = 0;
        const uint8_t back[4] = {1, 2, 3, 255}, grid[4] = {127, 127, 127, 255};
        const uint8_t alphaColor[4] = {0, 0, 255, 255}, alphaCheck[4] = {127, 127, 127, 255};
        memcpy(BackColor, back, 4);
        memcpy(GridColor, grid, 4);
        memcpy(AlphaColor, alphaColor, 4);
        memcpy(AlphaCheck, alphaCheck, 4);
        CheckerAlpha = 0;
    }
};

// A window showing a small RGBA image, every image pixel over zoom x zoom window pixels.
struct TestWindow {
    int32_t ImageWidth, ImageHeight, Width, Height;
    std::vector<uint8_t> Pixels;
    // Counts pixels, not bytes: row 1 of an image 2 wide has offset 2, which is byte 8 of Pixels.
    std::vector<uint32_t> RowOffsets;
    // The image column or row under each window column or row, -1 where the window shows no image.
    // RowMap runs from the top of the window, while bitmap rows run from the bottom.
    std::vector<int32_t> ColumnMap, RowMap;

    // The pixels start as zeros, transparent black, until Set or Fill writes them.
    TestWindow(int32_t iw, int32_t ih, int32_t zoom = 1)
        : ImageWidth(iw), ImageHeight(ih), Width(iw * zoom), Height(ih * zoom), Pixels((size_t)iw * ih * 4, 0)
    {
        for (int32_t y = 0; y < ih; y++) RowOffsets.push_back((uint32_t)(y * iw));
        for (int32_t c = 0; c < Width; c++) ColumnMap.push_back(c / zoom);
        for (int32_t r = 0; r < Height; r++) RowMap.push_back(r / zoom);
    }
    // The position is not checked, so x and y must lie within the image.
    void Set(int32_t x, int32_t y, int r, int g, int b, int a = 255)
    {
        uint8_t* p = &Pixels[((size_t)y * ImageWidth + x) * 4];
        p[0] = (uint8_t)r, p[1] = (uint8_t)g, p[2] = (uint8_t)b, p[3] = (uint8_t)a;
    }
    void Fill(int r, int g, int b, int a = 255)
    {
        for (int32_t y = 0; y < ImageHeight; y++)
            for (int32_t x = 0; x < ImageWidth; x++) Set(x, y, r, g, b, a);
    }
    // Converts every bitmap row into a buffer pre-filled with 0xCC (so unwritten bytes show).
    std::vector<uint8_t> Convert(DepthConverter convert, size_t bytes, int16_t alphaView = 0, int16_t backdrop = 0,
                                 int* result = nullptr)
    {
        // The converter writes straight into this buffer and is not told its size, so bytes must
        // cover the colour table, if the format has one, and every row padded to four bytes.
        std::vector<uint8_t> out(bytes, 0xCC);
        int rc = convert(0, Height - 1, Width, Height, ColumnMap.data(), RowMap.data(), RowOffsets.data(),
                         Pixels.data(), out.data(), alphaView, backdrop);
        if (result) *result = rc;
        return out;
    }
};

TEST_F(DepthConvTest, TablesHoldTheirQuotedValues)
{
    // The cube tables hold parts of one index that are added up: red in steps of 32, green in
    // steps of 4, blue in steps of 1, so the largest is 192 + 28 + 3 = 223. Palette16Lookup is
    // indexed by three levels from 0 to 7.
    struct Case {
        const char* What;
        int Actual, Expected;
    } cases[] = {
        {"LumRed[255]", LumRed[255], 85},       {"LumGreen[255]", LumGreen[255], 105},
        {"LumBlue[255]", LumBlue[255], 65},     {"LumRed[128]", LumRed[128], 42},
        {"LumGreen[100]", LumGreen[100], 41},   {"LumBlue[4]", LumBlue[4], 1},
        {"CubeIndexRed[24]", CubeIndexRed[24], 0},      {"CubeIndexRed[25]", CubeIndexRed[25], 32},
        {"CubeIndexRed[109]", CubeIndexRed[109], 64},   {"CubeIndexRed[110]", CubeIndexRed[110], 96},
        {"CubeIndexRed[236]", CubeIndexRed[236], 160},  {"CubeIndexRed[237]", CubeIndexRed[237], 192},
        {"CubeIndexGreen[20]", CubeIndexGreen[20], 0},  {"CubeIndexGreen[21]", CubeIndexGreen[21], 4},
        {"CubeIndexGreen[129]", CubeIndexGreen[129], 12}, {"CubeIndexGreen[130]", CubeIndexGreen[130], 16},
        {"CubeIndexGreen[238]", CubeIndexGreen[238], 24}, {"CubeIndexGreen[255]", CubeIndexGreen[255], 28},
        {"CubeIndexBlue[52]", CubeIndexBlue[52], 0},    {"CubeIndexBlue[53]", CubeIndexBlue[53], 1},
        {"CubeIndexBlue[222]", CubeIndexBlue[222], 2},  {"CubeIndexBlue[223]", CubeIndexBlue[223], 3},
        // Lookup rows: red level 0 green 0 is "00 44 44 CC", red 7 green 7 "BB BB 7F FF",
        // red 3 green 3 "33 88 88 88", red 6 green 0 "99 95 5D DD".
        {"lookup r0 g0 b2", Palette16Lookup[0 * 64 + 0 * 8 + 2], 4},
        {"lookup r0 g0 b7", Palette16Lookup[0 * 64 + 0 * 8 + 7], 12},
        {"lookup r7 g7 b4", Palette16Lookup[7 * 64 + 7 * 8 + 4], 7},
        {"lookup r7 g7 b7", Palette16Lookup[7 * 64 + 7 * 8 + 7], 15},
        {"lookup r3 g3 b0", Palette16Lookup[3 * 64 + 3 * 8 + 0], 3},
        {"lookup r3 g3 b7", Palette16Lookup[3 * 64 + 3 * 8 + 7], 8},
        {"lookup r6 g0 b3", Palette16Lookup[6 * 64 + 0 * 8 + 3], 5},
        {"lookup r6 g0 b5", Palette16Lookup[6 * 64 + 0 * 8 + 5], 13},
        {"Palette16[7] red", Palette16[7][0], 192}, {"Palette16[14] green", Palette16[14][1], 255},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.What;
    // The sum serves as an 8-bit grey index, so it must not pass 255; at level 255 it reaches 85 +
    // 105 + 65 = 255 exactly.
    for (int v = 0; v < 256; v++) ASSERT_LE(LumRed[v] + LumGreen[v] + LumBlue[v], 255) << v;
}

TEST_F(DepthConvTest, BitsPerPixelFollowTheDepthCode)
{
    // The list needs an entry for each depth code, or the loop reads past its end. Codes outside
    // the range fall back to 8 bits.
    const int32_t expected[] = {24, 8, 8, 4, 4, 1, 24, 8, 32};
    for (int32_t code = 0; code < DISPLAY_DEPTH_COUNT; code++) EXPECT_EQ(BitsPerPixelOfType(code), expected[code]) << code;
    for (int32_t other : {9, 20, -1, 1000}) EXPECT_EQ(BitsPerPixelOfType(other), 8) << other;
}

TEST_F(DepthConvTest, Rgb24WritesBlueGreenRedAndSkipsPadding)
{
    // One pixel takes three bytes and a row is padded to four, so two rows fill 8 bytes. The
    // lowest window row comes first in the bitmap, which puts pixel (0, 1) at byte 0.
    TestWindow w(1, 2);
    w.Set(0, 0, 10, 20, 30);  // window row 0 = bitmap row 1
    w.Set(0, 1, 40, 50, 60, 7);
    std::vector<uint8_t> out = w.Convert(ConvertRowsRgb24, 8);
    const uint8_t expected[8] = {60, 50, 40, 0xCC, 30, 20, 10, 0xCC};
    EXPECT_EQ(0, memcmp(out.data(), expected, 8));
    out = w.Convert(ConvertRowsRgb24, 8, 1);
    const uint8_t alpha[8] = {7, 7, 7, 0xCC, 255, 255, 255, 0xCC};
    EXPECT_EQ(0, memcmp(out.data(), alpha, 8));
}

TEST_F(DepthConvTest, Rgb32KeepsAlphaAndZeroesItInTheAlphaView)
{
    TestWindow w(2, 1);
    w.Set(0, 0, 10, 20, 30, 255);
    w.Set(1, 0, 40, 50, 60, 9);
    std::vector<uint8_t> out = w.Convert(ConvertRowsRgb32, 8);
    const uint8_t expected[8] = {30, 20, 10, 255, 60, 50, 40, 9};
    EXPECT_EQ(0, memcmp(out.data(), expected, 8));
    // The alpha view shows alpha as a grey: 9 goes into all three colour bytes, and the fourth
    // byte becomes 0.
    out = w.Convert(ConvertRowsRgb32, 8, 1);
    const uint8_t alpha[8] = {255, 255, 255, 0, 9, 9, 9, 0};
    EXPECT_EQ(0, memcmp(out.data(), alpha, 8));
}

TEST_F(DepthConvTest, BackdropIsACheckerboardOfFourPixelSquares)
{
    // Alpha 0 lets the backdrop through unmixed, so the filled columns show the checkerboard
    // alone. Only column 4 mixes, giving blue 127, green 50 and red 100 at alpha 128.
    TestWindow w(8, 1);
    w.Fill(200, 100, 0, 0);
    w.Set(4, 0, 200, 100, 0, 128);
    std::vector<uint8_t> out = w.Convert(ConvertRowsRgb32, 32, 0, 1);
    // Column 0: (c AND 4) XOR (r AND 4) is 0, so the second colour; column 5 the first.
    const uint8_t col0[4] = {127, 127, 127, 0}, col5[4] = {255, 0, 0, 0};
    EXPECT_EQ(0, memcmp(&out[0], col0, 4));
    EXPECT_EQ(0, memcmp(&out[5 * 4], col5, 4));
    // Half transparent: (component * 128 + backdrop * 127) / 255, truncated.
    const uint8_t col4[4] = {(0 * 128 + 255 * 127) / 255, (100 * 128 + 0) / 255, (200 * 128) / 255, 128};
    EXPECT_EQ(0, memcmp(&out[4 * 4], col4, 4));
    // With CheckerAlpha at 1, column 0 takes the first colour, which it gave up to the second
    // colour before.
    CheckerAlpha = 1;
    out = w.Convert(ConvertRowsRgb32, 32, 0, 1);
    EXPECT_EQ(0, memcmp(&out[0], col5, 4));
}

TEST_F(DepthConvTest, WindowPixelsOutsideTheImageTakeTheBackColour)
{
    TestWindow w(2, 2);
    w.Fill(9, 9, 9);
    // Column 1 is now outside in both rows and window row 0 in both columns, so only the first
    // pixel of bitmap row 0 shows the image. Rows are 6 bytes plus 2 of padding, so the upper one
    // starts at byte 8.
    w.ColumnMap[1] = -1;
    w.RowMap[0] = -1;  // window row 0 = bitmap row 1
    std::vector<uint8_t> out = w.Convert(ConvertRowsRgb24, 16);
    const uint8_t bottom[6] = {9, 9, 9, 3, 2, 1}, top[6] = {3, 2, 1, 3, 2, 1};
    EXPECT_EQ(0, memcmp(&out[0], bottom, 6));
    EXPECT_EQ(0, memcmp(&out[8], top, 6));
}

// Window column c of bitmap row r is grid-coloured.
static bool IsGrid(const std::vector<uint8_t>& out, int32_t width, int32_t r, int32_t c)
{
    // Fits 32-bit output only, four bytes a pixel without padding. The picture under test must not
    // be this grey itself.
    const uint8_t* p = &out[((size_t)r * width + c) * 4];
    return p[0] == 127 && p[1] == 127 && p[2] == 127;
}

TEST_F(DepthConvTest, GridMarksImagePixelsOnlyAboveFiveToOne)
{
    GridDisplayMode = 1;
    TestWindow five(2, 2, 5);
    five.Fill(0, 0, 0);
    std::vector<uint8_t> out = five.Convert(ConvertRowsRgb32, 10 * 10 * 4);
    for (int32_t r = 0; r < 10; r++)
        for (int32_t c = 0; c < 10; c++) ASSERT_FALSE(IsGrid(out, 10, r, c)) << r << "," << c;

    TestWindow six(2, 2, 6);
    six.Fill(0, 0, 0);
    out = six.Convert(ConvertRowsRgb32, 12 * 12 * 4);
    // Bitmap row r is window row 11 - r, so r 6 is window row 5, the last of the six rows over
    // image row 0.
    for (int32_t r = 0; r < 12; r++)
        for (int32_t c = 0; c < 12; c++) {
            // The grid comes on at the second image column of the first converted row; the
            // lowest window row of the upper image row is a grid line; so are columns 0 and 6.
            bool expected = r == 6 || c == 6 || (c == 0 && r > 0);
            ASSERT_EQ(IsGrid(out, 12, r, c), expected) << r << "," << c;
        }
}

TEST_F(DepthConvTest, GridColumnsDoNotZigzagInSerpentineModes)
{
    // The 256-colour render runs odd rows right to left; its grid stays on the first window
    // column of each image column, as the left-to-right grey render's does.
    GridDisplayMode = 1;
    TestWindow w(2, 2, 6);
    w.Fill(255, 255, 255);
    const int32_t stride = 12;
    std::vector<uint8_t> grey = w.Convert(ConvertRows256Gray, 256 * 4 + stride * 12);
    std::vector<uint8_t> colour = w.Convert(ConvertRows256Color, DEFAULT_PALETTE_USED * 4 + stride * 12);
    const uint8_t* greyRows = &grey[256 * 4];
    const uint8_t* colourRows = &colour[DEFAULT_PALETTE_USED * 4];
    // The grid colour goes through the grey tables like a picture's pixel, so the expected value
    // is taken from them.
    int gridGrey = LumRed[127] + LumGreen[127] + LumBlue[127];
    // Row 0 is left out because its grid starts only at the second image column.
    for (int32_t r = 1; r < 12; r++) {
        if (r == 6) continue;  // the grid row itself
        EXPECT_EQ(greyRows[r * stride + 0], gridGrey) << r;
        EXPECT_EQ(greyRows[r * stride + 11], 255) << r;
        // Asks only that the grid column is not white's index 244, without fixing which index the
        // grid grey gets.
        EXPECT_NE(colourRows[r * stride + 0], 244) << r;
        EXPECT_EQ(colourRows[r * stride + 11], 244) << r;
    }
}

TEST_F(DepthConvTest, TwoLevelThresholdIsAbove192AndRowsRunFromTheTop)
{
    // Alpha views convert the alpha value itself, so the grey is exact.
    struct Case {
        int Alpha;
        uint8_t Byte;
    } cases[] = {{192, 0x00}, {193, 0x80}, {0, 0x00}, {255, 0x80}};
    for (const Case& c : cases) {
        TestWindow w(1, 1);
        w.Fill(0, 0, 0, c.Alpha);
        // The converter keeps its error row between calls, so the row is made and zeroed for each
        // case; otherwise a case would start with what the last one left.
        ASSERT_EQ(DitherRowsEnsure(1), 0);
        DitherRows.Red[0] = 0;
        std::vector<uint8_t> out = w.Convert(ConvertRowsTwoLevel, 8 + 4, 1);
        EXPECT_EQ(out[8], c.Byte) << c.Alpha;
    }
    // A flat 192 alternates; the top row (bitmap row 1) runs right to left and goes first.
    TestWindow w(8, 2);
    w.Fill(0, 0, 0, 192);
    ASSERT_EQ(DitherRowsEnsure(8), 0);
    memset(DitherRows.Red, 0, 8 * sizeof(int16_t));
    std::vector<uint8_t> out = w.Convert(ConvertRowsTwoLevel, 8 + 2 * 4, 1);
    const uint8_t table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(0, memcmp(out.data(), table, 8));
    // 0xAA lights columns 0, 2, 4 and 6, and 0x55 the odd ones. In bitmap row 1 column 7 is
    // converted first, stays dark at exactly 192 and passes error on, which lights column 6.
    EXPECT_EQ(out[8 + 4], 0xAA);  // bitmap row 1
    EXPECT_EQ(out[8], 0x55);      // bitmap row 0
    EXPECT_EQ(out[8 + 1], 0xCC);  // padding untouched
}

TEST_F(DepthConvTest, TwoLevelCarriesItsErrorRowFromCallToCall)
{
    TestWindow w(1, 1);
    w.Fill(0, 0, 0, 192);
    // Zeroed once and then left alone, because the second call must find the first one's error:
    // 192 is not above the threshold, 192 + 96 = 288 is.
    ASSERT_EQ(DitherRowsEnsure(1), 0);
    DitherRows.Red[0] = 0;
    std::vector<uint8_t> first = w.Convert(ConvertRowsTwoLevel, 12, 1);
    std::vector<uint8_t> second = w.Convert(ConvertRowsTwoLevel, 12, 1);
    EXPECT_EQ(first[8], 0x00);
    EXPECT_EQ(second[8], 0x80);  // 192 + 192 / 2 from the band before
}

TEST_F(DepthConvTest, Color256QuotedValues)
{
    // Pure colours get their cube index, such as 192 for full red. White gets 244 instead of the
    // cube's 223, and the grey 40 gets 227, also above the cube.
    struct Case {
        int R, G, B;
        uint8_t Index;
    } cases[] = {
        {40, 40, 40, 227}, {10, 10, 10, 0}, {255, 255, 255, 244}, {255, 0, 0, 192}, {0, 255, 0, 28}, {0, 0, 255, 3},
    };
    for (const Case& c : cases) {
        TestWindow w(1, 1);
        w.Fill(c.R, c.G, c.B);
        std::vector<uint8_t> out = w.Convert(ConvertRows256Color, DEFAULT_PALETTE_USED * 4 + 4);
        EXPECT_EQ(out[DEFAULT_PALETTE_USED * 4], c.Index) << c.R << "," << c.G << "," << c.B;
        const uint8_t white244[4] = {242, 242, 242, 0};
        EXPECT_EQ(0, memcmp(&out[244 * 4], white244, 4));
    }
}

TEST_F(DepthConvTest, Color256StopsWhenTheRenderMustRestart)
{
    TestWindow w(2, 2);
    // The converter asks DepthRestartTest and gives up with 1 when told to; the second run, where
    // the answer is 0, shows that the 1 came from there.
    DepthRestartTest = [] { return 1; };
    int rc = 0;
    w.Convert(ConvertRows256Color, DEFAULT_PALETTE_USED * 4 + 8, 0, 0, &rc);
    EXPECT_EQ(rc, 1);
    DepthRestartTest = [] { return 0; };
    w.Convert(ConvertRows256Color, DEFAULT_PALETTE_USED * 4 + 8, 0, 0, &rc);
    EXPECT_EQ(rc, 0);
}

TEST_F(DepthConvTest, Color16TableIsOneBelowAndWhiteIsFifteen)
{
    TestWindow w(1, 1);
    w.Fill(255, 255, 255);
    std::vector<uint8_t> out = w.Convert(ConvertRows16Color, 16 * 4 + 4);
    EXPECT_EQ(out[64] >> 4, 15);
    // Components are one below those of Palette16, 192 becoming 191, while 0 stays 0 and does not
    // wrap to 255.
    const uint8_t e15[4] = {254, 254, 254, 0}, e7[4] = {191, 191, 191, 0}, e1[4] = {0, 0, 127, 0}, e0[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(&out[15 * 4], e15, 4));
    EXPECT_EQ(0, memcmp(&out[7 * 4], e7, 4));
    EXPECT_EQ(0, memcmp(&out[1 * 4], e1, 4));
    EXPECT_EQ(0, memcmp(&out[0], e0, 4));
}

TEST_F(DepthConvTest, FourBitRowsOfOddWidthEndInAHighNibble)
{
    struct Case {
        const char* Name;
        DepthConverter Convert;
    } cases[] = {{"16 colour", ConvertRows16Color}, {"16 grey", ConvertRows16Gray}};
    for (const Case& c : cases) {
        // Three 4-bit pixels take 12 bits, so the second byte is half used and two bytes of
        // padding follow, after a table of 64 bytes.
        TestWindow w(3, 2);
        w.Fill(255, 255, 255);
        w.Set(1, 0, 0, 0, 0);
        w.Set(1, 1, 0, 0, 0);
        std::vector<uint8_t> out = w.Convert(c.Convert, 64 + 2 * 4);
        // Both directions: pixels 15, 0, 15 give F0 F0, the last low nibble 0, padding untouched.
        const uint8_t rows[8] = {0xF0, 0xF0, 0xCC, 0xCC, 0xF0, 0xF0, 0xCC, 0xCC};
        EXPECT_EQ(0, memcmp(&out[64], rows, 8)) << c.Name;
    }
}

TEST_F(DepthConvTest, Rgb16DithersForFiveSixFive)
{
    TestWindow w(6, 1);
    w.Fill(248, 252, 255);
    // The rows must exist before they can be filled. If the converter kept the 99s they would
    // shift the first values, so it has to start each call afresh, unlike the two-level one.
    DitherRowsEnsure(6);
    for (int i = 0; i < 6; i++) DitherRows.Red[i] = DitherRows.Green[i] = DitherRows.Blue[i] = 99;  // cleared by the converter
    // The output still has three bytes a pixel: 6 * 3 = 18, padded to 20.
    std::vector<uint8_t> out = w.Convert(ConvertRowsRgb16, 20);
    const int red[6] = {248, 245, 247, 248, 245, 247};
    const int green[6] = {252, 251, 252, 251, 252, 251};
    for (int c = 0; c < 6; c++) {
        EXPECT_EQ(out[c * 3 + 2], red[c]) << c;
        EXPECT_EQ(out[c * 3 + 1], green[c]) << c;
        EXPECT_EQ(out[c * 3 + 0], 255) << c;
    }
}

TEST_F(DepthConvTest, GreyDepthsIndexTheirRamps)
{
    TestWindow w(4, 1);
    // Alpha gives exact greys to index with: 65 / 4 is level 16, which the 64-entry ramp shows as
    // 4 * 16 + 1 = 65, and 255 / 4 is level 63, shown as 252 + 3 = 255.
    const int alphas[4] = {0, 65, 200, 255};
    for (int c = 0; c < 4; c++) w.Set(c, 0, 0, 0, 0, alphas[c]);
    std::vector<uint8_t> grey = w.Convert(ConvertRows256Gray, 256 * 4 + 4, 1);
    std::vector<uint8_t> grey64 = w.Convert(ConvertRows64Gray, 64 * 4 + 4, 1);
    const uint8_t expected256[4] = {0, 65, 200, 255};
    EXPECT_EQ(0, memcmp(&grey[1024], expected256, 4));
    EXPECT_EQ(grey64[16 * 4], 65);  // level 4 i + (i >> 4)
    EXPECT_EQ(grey64[63 * 4], 255);
    EXPECT_EQ(grey64[256 + 0], 0);
    EXPECT_EQ(grey64[256 + 1], 16);
    EXPECT_EQ(grey64[256 + 3], 63);

    TestWindow colour(1, 1);
    colour.Fill(255, 255, 255);
    grey = colour.Convert(ConvertRows256Gray, 256 * 4 + 4);
    EXPECT_EQ(grey[1024], 255);
}

TEST_F(DepthConvTest, DitherRowsGrowInStepsOf32AndNeverShrink)
{
    ASSERT_EQ(DitherRowsEnsure(10), 0);
    EXPECT_EQ(DitherRowCapacity, 1024);
    // A request for 10 already gets 1024 entries; 1025 is rounded up to 33 * 32 = 1056. The
    // capacity counts entries of two bytes, not bytes.
    ASSERT_EQ(DitherRowsEnsure(1025), 0);
    EXPECT_EQ(DitherRowCapacity, 1056);
    EXPECT_EQ(MemSizeOf(DitherRows.Green), 1056u * 2);
    ASSERT_EQ(DitherRowsEnsure(100), 0);
    EXPECT_EQ(DitherRowCapacity, 1056);
    FreeDitherRowBuffers();
    EXPECT_EQ(DitherRows.Red, nullptr);
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(DepthConvTest, MissingDitherRowsFailTheConversion)
{
    MemFree(MemAlloc(4, "warm"));
    MemFailAfter = 1;
    EXPECT_EQ(DitherRowsEnsure(8), 1);
    TestWindow w(2, 2);
    // With allocation failing, the converter cannot get the rows it needs and has to report that
    // as its own result of 1.
    MemFailAfter = 0;
    int rc = 0;
    w.Convert(ConvertRows16Gray, 64 + 8, 0, 0, &rc);
    EXPECT_EQ(rc, 1);
    // Allocation works again, and the failed tries must not keep the rows from being made now.
    MemFailAfter = -1;
    EXPECT_EQ(DitherRowsEnsure(8), 0);
}

TEST_F(DepthConvTest, ConvertersTableFollowsTheDepthOrder)
{
    // The table is indexed by depth code, so its order must follow the codes, or a picture would
    // be written in another format than the one asked for.
    EXPECT_EQ(DepthConverters[DEPTH_RGB24], ConvertRowsRgb24);
    EXPECT_EQ(DepthConverters[DEPTH_TWO_LEVEL], ConvertRowsTwoLevel);
    EXPECT_EQ(DepthConverters[DEPTH_RGB16], ConvertRowsRgb16);
    EXPECT_EQ(DepthConverters[DEPTH_RGB32], ConvertRowsRgb32);
}
