// The BMP reader and writer on small files built here byte by byte: palette depths and
// colour tables, both run-length codings with their row rules, direct colour with and
// without bit-field masks, top-down rows, every failure path, and the writer's depths and
// its keeping of the old file when a save fails.
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/readers.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/toolpixels.h"

// Most tests here describe a bitmap in a BmpLayout, have MakeBmp turn it into file bytes, and load
// those through the fixture's Read or measure them in memory as a packed block. The pixels that
// come back are held against values worked out by hand, or against what Pillow and ImageMagick
// make of the same bytes. The writer's tests go the other way: a generated picture is saved with
// WriteBmp, and the file is checked both as raw bytes and by loading it again. Failure tests rely
// on shared globals for recorded messages, memory places in use and forced allocation failures, so
// these are reset or noted around each check. A test destroys each image it gets back.
struct BmpLayout {
    int32_t Width, Height;
    uint16_t Bits;
    uint32_t Compression;
    uint32_t HeaderSize;           // 12, 40, 56, 108 or 124
    // Written into the header as given and not tied to the size of Palette, so a case can claim
    // 256 or 300 colours whatever the table holds. A 12-byte header has no such field and drops
    // it.
    uint32_t ColorsUsed;
    Bytes Palette;                 // raw table entries (3 bytes each for 12, else 4)
    // With a 40-byte header the masks come between header and table and push the pixel data 4
    // bytes further for each mask.
    std::vector<uint32_t> Masks;   // bit fields: inside the header from 52 on, else after it
    Bytes Data;
};

// Lays out file header, information header, masks, palette and pixel data in that order. Nothing
// is checked, so a layout may contradict itself; the failure cases depend on that. Data must
// already hold padded rows, or run-length codes, as the file would store them.
static Bytes MakeBmp(const BmpLayout& s)
{
    // The information header is built first because the pixel offset in the file header depends on
    // its final length.
    Bytes header;
    if (s.HeaderSize == 12) {
        // The old header has 16-bit sides, so width and height are cut to their low 16 bits and a
        // top-down height cannot be expressed.
        Put32(header, 12), Put16(header, (uint32_t)s.Width), Put16(header, (uint32_t)s.Height);
        Put16(header, 1), Put16(header, s.Bits);
    } else {
        // A negative height goes through the cast as two's complement: -2 is stored as 0xFFFFFFFE,
        // which marks top-down rows.
        Put32(header, s.HeaderSize), Put32(header, (uint32_t)s.Width), Put32(header, (uint32_t)s.Height);
        Put16(header, 1), Put16(header, s.Bits), Put32(header, s.Compression), Put32(header, (uint32_t)s.Data.size());
        Put32(header, 2835), Put32(header, 2835), Put32(header, s.ColorsUsed), Put32(header, 0);
        // Three masks after a 40-byte header make this buffer 52 bytes while its size field still
        // says 40. In a 124-byte header four masks take bytes 40 to 55, and the loop below fills
        // the rest with zeros.
        for (uint32_t m : s.Masks) Put32(header, m);
        while (header.size() < s.HeaderSize) header.push_back(0);
    }
    Bytes b = {'B', 'M'};
    // For a 40-byte header and a table of four entries this is 14 + 40 + 16 = 70.
    uint32_t offset = (uint32_t)(14 + header.size() + s.Palette.size());
    Put32(b, offset + (uint32_t)s.Data.size()), Put32(b, 0), Put32(b, offset);
    b.insert(b.end(), header.begin(), header.end());
    b.insert(b.end(), s.Palette.begin(), s.Palette.end());
    b.insert(b.end(), s.Data.begin(), s.Data.end());
    return b;
}

// Four table entries: black, red, green, blue (B, G, R, 0 each).
static const Bytes Rgbk = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
// The same four entries as the table above, in the R, G, B, A order of the loaded pixels: table
// entry 1 is stored as 0, 0, 255, 0 and is expected as 255, 0, 0, 255.
static const uint8_t Colors[4][4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

// Expected pixels from index grids; -1 is a pixel no run reached (colour 0 of the table).
static Bytes FromIndices(const std::vector<int>& indices)
{
    // Indices must be -1 to 3, as Colors has four rows; a file index past the table, such as 200,
    // has to be given here as the colour it should read as.
    Bytes out;
    for (int i : indices) {
        const uint8_t* c = i < 0 ? Colors[0] : Colors[i];
        out.insert(out.end(), c, c + 4);
    }
    return out;
}

// Read calls ReadBmp directly, so even a 9-byte file reaches the reader's own checks and messages.
class BmpTest : public FormatTest {
protected:
    // Reads the bytes through the reader itself (the dispatcher needs at least 4 bytes).
    ImageRecord* Read(const Bytes& bytes)
    {
        std::string path = Temp(".bmp");
        WriteBytes(path, bytes);
        FILE* f = fopen(path.c_str(), "rb");
        // A file that cannot be opened gives null just as a refused one does; the tests that
        // expect an image stop on it with ASSERT_NE.
        return f ? ReadBmp(f) : nullptr;
    }
};

TEST_F(BmpTest, PaletteDepthsAndColorTables)
{
    // Pixel data in these layouts starts with the bottom row, while Expected starts with the top
    // one. In the 4-bit case the high half of a byte is the left pixel, so 0x12, 0x30 reads as 1,
    // 2, 3.
    struct Case {
        const char* What;
        BmpLayout Layout;
        Bytes Expected;   // rows from the top
    } cases[] = {
        {"1 bit, colours used 0 reads 2 entries",
         {9, 2, 1, 0, 40, 0, {0, 0, 255, 0, 255, 0, 0, 0}, {}, {0xAA, 0x80, 0, 0, 0x55, 0x00, 0, 0}},
         {}},
        {"4 bit", {3, 1, 4, 0, 40, 4, Rgbk, {}, {0x12, 0x30, 0, 0}}, FromIndices({1, 2, 3})},
        {"8 bit, colours used 4: index 200 is black",
         {3, 1, 8, 0, 40, 4, Rgbk, {}, {3, 200, 1, 0}}, FromIndices({3, 0, 1})},
        {"OS/2 12-byte header, 3-byte entries",
         {2, 2, 8, 0, 12, 0, Bytes(3 * 256, 0), {}, {0, 0, 0, 0, 0, 0, 0, 0}}, FromIndices({0, 0, 0, 0})},
        {"OS/2 2.x 64-byte header, 4-byte entries", {3, 1, 8, 0, 64, 4, Rgbk, {}, {3, 1, 2, 0}},
         FromIndices({3, 1, 2})},
    };
    // The 1-bit table is red, blue: put it into expected colours.
    cases[0].Expected.clear();
    // The top row is the second one stored, hence 0x55 for y = 0 and 0xAA for y = 1. The ninth
    // pixel comes from the high bit of the next byte: 0 in the top row, 1 (from 0x80) in the
    // bottom row.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 9; x++) {
            uint8_t bits = y == 0 ? (x < 8 ? 0x55 : 0) : (x < 8 ? 0xAA : 0x80);
            // The leftmost pixel is the highest bit: for 0x55, x = 0 tests bit 7 and gives 0
            // (red), x = 1 tests bit 6 and gives 1 (blue).
            bool set = (bits >> (7 - (x & 7))) & 1;
            const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
            cases[0].Expected.insert(cases[0].Expected.end(), set ? blue : red, (set ? blue : red) + 4);
        }
    // The OS/2 table: entry 0 is green.
    cases[3].Layout.Palette[1] = 255;
    // The byte just set is the green one of a B, G, R entry, so the four pixels of index 0 are
    // green, which is index 2 in Colors. Reading the 3-byte entries with a wrong order would show
    // here.
    cases[3].Expected = FromIndices({2, 2, 2, 2});
    for (const Case& c : cases) {
        ImageRecord* image = Read(MakeBmp(c.Layout));
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_EQ(ImageRgba(image), c.Expected) << c.What;
        // The record keeps the depth of the file, although the pixels compared above are already
        // expanded to RGBA.
        EXPECT_EQ(image->BitsPerPixel, c.Layout.Bits);
        EXPECT_STREQ(image->FormatName, "BMP");
        ImageDestroy(image);
    }
}

// Codes fill the bottom row first, so the second half of each Expected grid is written before the
// first. Encoded and absolute runs differ at the row end: 6 pixels of index 1 fill the 4 of the
// row and lose 2, while an absolute run of 5 puts its fifth pixel at the start of the row above.
TEST_F(BmpTest, RunLengthRowRules)
{
    // A dropped excess does not move to the next row; only a line end or a delta does. In the
    // third case 6 pixels of 0x12 give 1, 2, 1, 2, and the 2 pixels of 0x33 that follow without a
    // line end are lost too.
    struct Case {
        const char* What;
        uint16_t Bits;
        Bytes Data;
        // In the delta case 0, 2, 1, 1 moves from the bottom left one pixel right and one row up,
        // so the single pixel of index 2 lands at position 1 of the top row.
        std::vector<int> Expected;   // 4 x 2, top row first
    } cases[] = {
        {"RLE8 encoded run drops what passes the row end", 8, {6, 1, 0, 0, 2, 3, 0, 1},
         {3, 3, -1, -1, 1, 1, 1, 1}},
        {"RLE8 absolute run (odd, padded) goes on in the next row up", 8, {0, 5, 2, 3, 2, 3, 1, 0, 0, 1},
         {1, -1, -1, -1, 2, 3, 2, 3}},
        {"RLE4 encoded run drops what passes the row end", 4, {6, 0x12, 2, 0x33, 0, 1}, {-1, -1, -1, -1, 1, 2, 1, 2}},
        {"RLE4 absolute run", 4, {0, 3, 0x31, 0x20, 0, 0, 1, 0x20, 0, 1}, {2, -1, -1, -1, 3, 1, 2, -1}},
        {"delta moves right and up", 8, {0, 2, 1, 1, 1, 2, 0, 1}, {-1, 2, -1, -1, -1, -1, -1, -1}},
        {"delta past the row and above the top is clipped", 8, {0, 2, 200, 0, 3, 1, 0, 2, 0, 9, 2, 1},
         {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"end of data without end of bitmap", 8, {2, 2, 0}, {-1, -1, -1, -1, 2, 2, -1, -1}},
    };
    for (const Case& c : cases) {
        // Compression 1 is RLE8 and 2 is RLE4, so the coding has to be chosen together with the
        // depth.
        BmpLayout layout = {4, 2, c.Bits, c.Bits == 8 ? 1u : 2u, 40, 4, Rgbk, {}, c.Data};
        ImageRecord* image = Read(MakeBmp(layout));
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_EQ(ImageRgba(image), FromIndices(c.Expected)) << c.What;
        ImageDestroy(image);
    }
}

// Writers code a row of odd width in whole pairs and end it with a line end, so the last run
// of a row passes its end by a pixel: 127 wide, each row 32 + 32 + 32 + 30 + 2 pixels, with
// 4- and 8-bit indices. The rows read as Pillow and ImageMagick decode them, and the excess
// of the row below never shows in the row above.
TEST_F(BmpTest, RunsPastTheRowEndReadAsPillowAndImageMagickDecodeThem)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "Pillow and ImageMagick";
    const int32_t w = 127, h = 4;
    Bytes table;
    // Entries differ in all three channels, so a wrong index or swapped channels change the
    // result.
    for (int i = 0; i < 16; i++) table.insert(table.end(), {(uint8_t)(i * 16), (uint8_t)(255 - i * 16), (uint8_t)(i * 7), 0});
    for (uint16_t bits : {4, 8}) {
        Bytes data;
        for (int y = 0; y < h; y++) {
            const int counts[] = {32, 32, 32, 30, 2};
            for (int r = 0; r < 5; r++) {
                // RLE4 alternates the two indices within a run, while RLE8 uses a alone. Both
                // shift with row and run, so a run that lands in the wrong row or place gives
                // other colours.
                uint8_t a = (uint8_t)((y + r) % 16), b = (uint8_t)((y + 2 * r + 5) % 16);
                data.insert(data.end(), {(uint8_t)counts[r], bits == 4 ? (uint8_t)(a << 4 | b) : a});
            }
            // This line end moves to the next row. The last run starts at pixel 126 of 127, so its
            // first pixel is kept and its second is the excess.
            data.insert(data.end(), {0, 0});
        }
        data.insert(data.end(), {0, 1});
        std::string what = bits == 4 ? "RLE4" : "RLE8";
        std::string path = Temp(".bmp");
        Bytes file = MakeBmp({w, h, bits, bits == 4 ? 2u : 1u, 40, 16, table, {}, data});
        WriteBytes(path, file);
        int32_t pw = 0, ph = 0, mw = 0, mh = 0;
        Bytes pillow, magick;
        // Both tools must decode the file before it counts as a reference; a tool that fails ends
        // the test here instead of leaving an empty buffer to compare.
        ASSERT_TRUE(PillowRgba(path, &pw, &ph, &pillow)) << what;
        ASSERT_TRUE(MagickSamples(path, "rgba", 8, &mw, &mh, &magick)) << what;
        ImageRecord* image = Read(file);
        ASSERT_NE(image, nullptr) << what;
        Bytes ours = ImageRgba(image);
        EXPECT_EQ(ours, pillow) << what;
        EXPECT_EQ(ours, magick) << what;
        // The first pixel of each row is the high index of its first run.
        for (int32_t y = 0; y < h; y++)
            EXPECT_EQ(ours[(size_t)(h - 1 - y) * w * 4], table[(size_t)(y % 16) * 4 + 2]) << what << " row " << y;
        ImageDestroy(image);
    }
}

// Channels narrower than 8 bits are expected moved to the top of the byte with zeros below, not
// stretched to 255. A 5-bit 31 gives 248, a 6-bit 63 gives 252, and the 4-4-4-4 pixel 0x8321 gives
// red 48, green 32, blue 16 and alpha 128.
TEST_F(BmpTest, DirectColorMasksAndRowOrder)
{
    // In the 24-bit cases a row is one pixel of 3 bytes plus a padding byte. The same data with
    // height 2 and -2 must give the rows in opposite order.
    struct Case {
        const char* What;
        BmpLayout Layout;
        Bytes Expected;
        // It is 1 just for the two layouts with a fourth mask. In the V5 one the masks take the
        // bytes 7, 10, 20, 30 as alpha, red, green and blue, so the pixel is 10, 20, 30, 7.
        int16_t HasAlpha;
    } cases[] = {
        {"16 bit 5-5-5 without masks", {2, 1, 16, 0, 40, 0, {}, {}, {0x00, 0x7C, 0xFF, 0x7F}},
         {248, 0, 0, 255, 248, 248, 248, 255}, 0},
        {"16 bit 5-6-5 bit fields", {3, 1, 16, 3, 40, 0, {}, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}},
         {248, 0, 0, 255, 0, 252, 0, 255, 0, 0, 248, 255}, 0},
        {"24 bit bottom-up", {1, 2, 24, 0, 40, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}}, {6, 5, 4, 255, 3, 2, 1, 255}, 0},
        {"24 bit top-down", {1, -2, 24, 0, 40, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}}, {3, 2, 1, 255, 6, 5, 4, 255}, 0},
        {"32 bit reserved bytes all 0 are opaque", {2, 1, 32, 0, 40, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}},
         {3, 2, 1, 255, 6, 5, 4, 255}, 0},
        {"32 bit, 40-byte header of another writer: the fourth byte is reserved",
         {2, 1, 32, 0, 40, 0, {}, {}, {1, 2, 3, 128, 4, 5, 6, 255}}, {3, 2, 1, 255, 6, 5, 4, 255}, 0},
        {"32 bit V5 header without masks: the fourth byte is reserved",
         {2, 1, 32, 0, 124, 0, {}, {}, {1, 2, 3, 128, 4, 5, 6, 0}}, {3, 2, 1, 255, 6, 5, 4, 255}, 0},
        {"32 bit V4 header without masks", {1, 1, 32, 0, 108, 0, {}, {}, {1, 2, 3, 7}}, {3, 2, 1, 255}, 0},
        {"32 bit V5 header with an alpha mask",
         {1, 1, 32, 3, 124, 0, {}, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {7, 10, 20, 30}},
         {10, 20, 30, 7}, 1},
        {"16 bit V4 header 4-4-4-4", {1, 1, 16, 3, 108, 0, {}, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x21, 0x83, 0, 0}},
         {48, 32, 16, 128}, 1},
    };
    for (const Case& c : cases) {
        ImageRecord* image = Read(MakeBmp(c.Layout));
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_EQ(ImageRgba(image), c.Expected) << c.What;
        EXPECT_EQ(image->HasAlpha, c.HasAlpha) << c.What;
        ImageDestroy(image);
    }
}

// Headers no tool here writes, built byte by byte: 32-bit pixels without masks under a V5 or
// V4 header whose reserved bytes fade (no alpha: such a header would name alpha with a mask),
// and OS/2 2.x bitmaps; each reads as Pillow and ImageMagick decode the same bytes.
TEST_F(BmpTest, HeadersNoToolWritesReadAsPillowAndImageMagickDecodeThem)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "Pillow and ImageMagick";
    const int32_t w = 7, h = 5;
    Bytes fading, indexed, bgr;
    Bytes table;
    for (int i = 0; i < 16; i++) table.insert(table.end(), {(uint8_t)(i * 16), (uint8_t)(255 - i * 9), (uint8_t)(i * 5), 0});
    // Each row starts on a multiple of 4, so padding the total size also pads the row: 7 index
    // bytes become 8, and 21 colour bytes become 24. The 32-bit rows need none.
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            // The fourth byte runs from 0 to 216 across a row. A reader that took varying values
            // as a sign of alpha would fail both the pixel comparison and the HasAlpha check.
            fading.insert(fading.end(), {(uint8_t)(x * 30), (uint8_t)(y * 50), (uint8_t)(x * y * 7), (uint8_t)(x * 36)});
            indexed.push_back((uint8_t)((x + 3 * y) % 16));
            bgr.insert(bgr.end(), {(uint8_t)(x * 33), (uint8_t)(200 - y * 20), (uint8_t)(x ^ y)});
        }
        while (indexed.size() % 4) indexed.push_back(0);
        while (bgr.size() % 4) bgr.push_back(0);
    }
    struct Case {
        const char* What;
        BmpLayout Layout;
        bool Magick;   // ImageMagick takes an OS/2 2.x colour table for 3-byte entries
    } cases[] = {
        {"32 bit, V5 header, fading reserved bytes", {w, h, 32, 0, 124, 0, {}, {}, fading}, true},
        {"32 bit, V4 header, fading reserved bytes", {w, h, 32, 0, 108, 0, {}, {}, fading}, true},
        {"OS/2 2.x, 8 bit", {w, h, 8, 0, 64, 16, table, {}, indexed}, false},
        {"OS/2 2.x, 24 bit", {w, h, 24, 0, 64, 0, {}, {}, bgr}, true},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".bmp");
        WriteBytes(path, MakeBmp(c.Layout));
        int32_t pw = 0, ph = 0, mw = 0, mh = 0;
        Bytes pillow, magick;
        ASSERT_TRUE(PillowRgba(path, &pw, &ph, &pillow)) << c.What;
        ImageRecord* image = Read(MakeBmp(c.Layout));
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_EQ(ImageRgba(image), pillow) << c.What;
        EXPECT_EQ(image->HasAlpha, 0) << c.What;
        // The indexed OS/2 case is judged by Pillow alone, since the two tools disagree on its
        // table.
        if (c.Magick) {
            ASSERT_TRUE(MagickSamples(path, "rgba", 8, &mw, &mh, &magick)) << c.What;
            EXPECT_EQ(ImageRgba(image), magick) << c.What;
        }
        ImageDestroy(image);
    }
}

// Each refused file must return null, show exactly one message, and leave neither a registered
// image nor a held memory place behind.
TEST_F(BmpTest, FailuresGiveNullAndTheirMessage)
{
    // 14 + 40 + 16 = 70 bytes: two rows of 6 colour bytes, each padded to 8. The patches and cuts
    // below are made on this file, so each case differs from a readable one in a single respect.
    Bytes good = MakeBmp({2, 2, 24, 0, 40, 0, {}, {}, Bytes(16, 7)});
    // Overwrites bytes without changing the length, so offset plus patch must stay within the 70
    // bytes.
    auto with = [&](size_t offset, const Bytes& patch) {
        Bytes b = good;
        for (size_t i = 0; i < patch.size(); i++) b[offset + i] = patch[i];
        return b;
    };
    auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + size); };
    // Both sides are at the 40000 limit and pass the header checks; it is their product that is
    // refused. Run-length data may end early, so the two bytes of data are not what fails here.
    Bytes bigRle = MakeBmp({40000, 40000, 8, 1, 40, 4, Rgbk, {}, {0, 1}});
    Bytes shortTable = MakeBmp({2, 2, 8, 0, 40, 256, Rgbk, {}, Bytes(8, 0)});   // 4 of 256 entries
    // The size field now asks for a 12-byte header, which would end at byte 26; the cut to 22
    // leaves it 4 bytes short.
    Bytes os2 = with(14, {12, 0, 0, 0});
    os2.resize(22);
    // Patch offsets count from the start of the file: 10 is the data offset, 14 the header size,
    // 18 the width, 22 the height, 28 the depth and 30 the compression. The bytes 0x41, 0x9C make
    // a height of 40001, one past the limit.
    struct Case {
        const char* What;
        Bytes File;
        const char* Box;   // the reader's "Note!" text, or null
        int Message;       // or the numbered message
    } cases[] = {
        {"header truncated", cut(9), "BMP file Header truncated.", -1},
        {"not a bitmap", with(0, {'B', 'A'}), "File is not a Windows or OS/2 bitmap.", -1},
        {"info size truncated", cut(16), "BMP file info truncated.", -1},
        {"full info truncated", cut(40), "BMP file full info truncated.", -1},
        {"old info truncated", os2, "BMP file old info truncated.", -1},
        {"unknown header size", with(14, {20, 0, 0, 0}), "BMP file looks corrupted", -1},
        {"width 0", with(18, {0, 0, 0, 0}), "BMP file looks corrupted", -1},
        {"negative width", with(18, {0xFE, 0xFF, 0xFF, 0xFF}), "BMP file looks corrupted", -1},
        {"height past 40000", with(22, {0x41, 0x9C, 0, 0}), "BMP file looks corrupted", -1},
        {"bits 7", with(28, {7, 0}), "BMP file looks corrupted", -1},
        {"24 bit with compression", with(30, {4, 0, 0, 0}), "BMP file looks corrupted", -1},
        {"OS/2 2.x Huffman coding", MakeBmp({8, 1, 1, 3, 64, 2, Bytes(8, 0), {}, Bytes(4, 0)}),
         "BMP file looks corrupted", -1},
        {"pixel data cut short", cut(good.size() - 1), nullptr, 25},
        {"data offset past the end", with(10, {0, 1, 0, 0}), nullptr, 25},
        {"colour table cut short", shortTable, nullptr, 25},
        {"image too big", bigRle, nullptr, 7},
    };
    // Taken before the loop and not assumed to be 0, so that places held from before do not count
    // as a leak of the reader.
    int32_t places = MemPlacesInUse;
    for (const Case& c : cases) {
        // The record is emptied for each case because the comparisons below take the whole list: a
        // message left from the case before would fail this one.
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(Read(c.File), nullptr) << c.What;
        if (c.Box) EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{c.Box}) << c.What;
        else EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What;
        EXPECT_EQ(ImageRegistryCount, 0) << c.What;
        EXPECT_EQ(MemPlacesInUse, places) << c.What;
    }
}

// A packed bitmap is a bitmap file without its 14-byte file header, as the clipboard holds one:
// its rows start after the information header, the masks after a 40-byte header and the table.
TEST_F(BmpTest, PackedBitmapsAreMeasuredAgainstTheirBlock)
{
    // Offsets in the block are therefore 14 less than in a file, which the patches to planes and
    // height below take into account.
    auto packed = [](const BmpLayout& layout) {
        Bytes file = MakeBmp(layout);
        return Bytes(file.begin() + 14, file.end());
    };
    // A row of 3 pixels is 9 bytes, padded to 12, so two rows make the 24 bytes of data and the
    // block is 64 bytes long.
    Bytes rgb = packed({3, 2, 24, 0, 40, 0, {}, {}, Bytes(24, 9)});
    Bytes planes2 = rgb, tall = rgb;
    planes2[12] = 2;
    // The height field is at byte 8 of the information header. 30000 rows of 12 bytes would need
    // 360000 bytes where the block holds 24.
    tall[8] = 0x30, tall[9] = 0x75;   // 30000 rows
    struct Case {
        const char* What;
        Bytes Block;
        int Result;
        int32_t Width, Height, TopDown, Bits;
        // Offset is counted from the start of the block and Rows is the padded size of all rows.
        // Four table entries give 40 + 16 = 56, three masks after the header 40 + 12 = 52, and
        // three 1-bit rows of 9 pixels 3 * 4 = 12. Masks inside a 124-byte header add nothing.
        uint64_t Offset, Rows;
    } cases[] = {
        {"24 bit", rgb, 0, 3, 2, 0, 24, 40, 24},
        {"24 bit top-down", packed({3, -2, 24, 0, 40, 0, {}, {}, Bytes(24, 9)}), 0, 3, 2, 1, 24, 40, 24},
        {"8 bit with a table of 4", packed({5, 1, 8, 0, 40, 4, Rgbk, {}, Bytes(8, 1)}), 0, 5, 1, 0, 8, 56, 8},
        {"1 bit, its 2 colours implied", packed({9, 3, 1, 0, 40, 0, Bytes(8, 0), {}, Bytes(12, 0)}),
         0, 9, 3, 0, 1, 48, 12},
        {"16 bit masks after the header", packed({3, 1, 16, 3, 40, 0, {}, {0xF800, 0x07E0, 0x001F}, Bytes(8, 0)}),
         0, 3, 1, 0, 16, 52, 8},
        {"32 bit V5 header with its masks",
         packed({2, 2, 32, 3, 124, 0, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, Bytes(16, 0)}),
         0, 2, 2, 0, 32, 124, 16},
        {"rows cut by a byte", Bytes(rgb.begin(), rgb.end() - 1), 1, 0, 0, 0, 0, 0, 0},
        {"header cut", Bytes(rgb.begin(), rgb.begin() + 39), 1, 0, 0, 0, 0, 0, 0},
        {"height claiming 30000 rows", tall, 1, 0, 0, 0, 0, 0, 0},
        {"table of 300 at 8 bits", packed({2, 1, 8, 0, 40, 300, Bytes(1200, 0), {}, Bytes(4, 0)}), 1, 0, 0, 0, 0, 0, 0},
        {"run-length coded", packed({2, 1, 8, 1, 40, 4, Rgbk, {}, {2, 1, 0, 1}}), 1, 0, 0, 0, 0, 0, 0},
        {"OS/2 header", packed({2, 1, 24, 0, 12, 0, {}, {}, Bytes(40, 0)}), 1, 0, 0, 0, 0, 0, 0},
        {"two planes", planes2, 1, 0, 0, 0, 0, 0, 0},
        {"width 0", packed({0, 1, 24, 0, 40, 0, {}, {}, Bytes(8, 0)}), 1, 0, 0, 0, 0, 0, 0},
        {"height 0", packed({1, 0, 24, 0, 40, 0, {}, {}, Bytes(8, 0)}), 1, 0, 0, 0, 0, 0, 0},
        {"bits 7", packed({1, 1, 7, 0, 40, 0, {}, {}, Bytes(8, 0)}), 1, 0, 0, 0, 0, 0, 0},
        {"24 bit with masks", packed({1, 1, 24, 3, 40, 0, {}, {1, 2, 3}, Bytes(8, 0)}), 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PackedDibLayout layout = {};
        ASSERT_EQ(BmpPackedDibLayout(c.Block.data(), c.Block.size(), &layout), c.Result) << c.What;
        // A refused block has no layout to compare; the zeros in those cases are just fillers.
        if (c.Result) continue;
        EXPECT_EQ(layout.Width, c.Width) << c.What;
        EXPECT_EQ(layout.Height, c.Height) << c.What;
        EXPECT_EQ(layout.TopDown, c.TopDown) << c.What;
        EXPECT_EQ(layout.Bits, c.Bits) << c.What;
        EXPECT_EQ(layout.PixelOffset, c.Offset) << c.What;
        EXPECT_EQ(layout.PixelBytes, c.Rows) << c.What;
    }
    // A null block is refused even when its size is given as 100.
    EXPECT_EQ(BmpPackedDibLayout(nullptr, 100, nullptr), 1);
}

// In a 7 x 5 picture red fixes x and green fixes y without wrapping, so its 35 pixels all differ
// in colour. That fits a table of 256 but not one of 16 or 2. Alpha falls from 255 to 135 across
// the row, so losing it is noticed.
static void Checker(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 40), p[1] = (uint8_t)(y * 50), p[2] = (uint8_t)(x * y * 9), p[3] = (uint8_t)(255 - x * 20);
}

// The pixels the writer's reduction to 2, 16 or 256 colours gives (alpha as it was): the
// picture itself where its colours fit.
static Bytes ReducedRgba(ImageRecord* image, int32_t bits)
{
    // The 7 x 5 Checker picture has 35 colours: at 8 bits it is returned as it is, at 4 and 1 bit
    // it goes through the reduction below.
    if (RgbColourCount(image) <= (1u << bits)) return ImageRgba(image);
    uint8_t planes[3][1024] = {};
    int32_t code = bits == 8 ? 1 : bits == 4 ? 3 : 5;
    // The result is one index per pixel into the three planes, and it belongs to the caller, who
    // frees it below. If it is null the picture stays unreduced, and the comparison with the file
    // then fails.
    uint8_t* index = RenderImageColors(image, planes[0], planes[1], planes[2], code, ChooseColors, Ordered, 0, 100);
    Bytes rgba = ImageRgba(image);
    for (size_t i = 0; index && i < rgba.size() / 4; i++)
        for (int c = 0; c < 3; c++) rgba[i * 4 + c] = planes[c][index[i]];
    if (index) MemFree(index);
    return rgba;
}

// The file's bits field and its colour-table size.
static void HeaderOf(const Bytes& file, uint16_t* bits, uint32_t* entries)
{
    *bits = (uint16_t)(file[28] | file[29] << 8);
    *entries = file[46] | file[47] << 8 | file[48] << 16 | (uint32_t)file[49] << 24;
}

// Depths other than 1, 4, 8 and 32 are saved as 24 bits here, and so is 32 when the image has no
// alpha. Indexed files carry a full table: 256 entries at 8 bits even for 35 colours.
TEST_F(BmpTest, WriterDepths)
{
    struct Case {
        int32_t Bits;
        int16_t HasAlpha;
        uint16_t FileBits;
        uint32_t Entries;
    } cases[] = {
        {32, 0, 24, 0}, {32, 1, 32, 0}, {24, 1, 24, 0}, {16, 0, 24, 0}, {0, 0, 24, 0},
        {8, 0, 8, 256}, {4, 0, 4, 16},  {1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(7, 5, Checker);
        image->HasAlpha = c.HasAlpha;
        std::string path = Temp(".bmp");
        ASSERT_EQ(WriteBmp(image, path.c_str(), c.Bits), 0) << c.Bits;
        Bytes file = ReadBytes(path);
        uint16_t bits;
        uint32_t entries;
        HeaderOf(file, &bits, &entries);
        EXPECT_EQ(bits, c.FileBits) << c.Bits;
        EXPECT_EQ(entries, c.Entries) << c.Bits;
        // Rows are rounded up to 32 bits: 7 pixels take 168 bits, or 24 bytes, at 24 bits, and 28
        // bits, or 4 bytes, at 4 bits.
        uint32_t rowBytes = ((7 * bits + 31) & ~31u) / 8;
        // 54 is the 14-byte file header plus the 40-byte information header. At 24 bits the file
        // is 54 + 24 * 5 = 174 bytes.
        EXPECT_EQ(file.size(), 54 + entries * 4 + rowBytes * 5) << c.Bits;
        ImageRecord* back = LoadPath(path);
        ASSERT_NE(back, nullptr);
        Bytes want = ImageRgba(image);
        if (bits < 24) want = ReducedRgba(image, bits);
        // Files without a fourth byte per pixel load as opaque, so the alpha of the source is
        // replaced in the expected pixels.
        if (bits <= 24)
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
        EXPECT_EQ(ImageRgba(back), want) << c.Bits;
        // The 32-bit file is left out because Pillow takes its fourth byte as reserved and would
        // return opaque pixels.
        if (bits < 32 && HaveTool("/usr/bin/python3")) {
            int32_t w, h;
            Bytes pillow;
            ASSERT_TRUE(PillowRgba(path, &w, &h, &pillow)) << c.Bits;
            EXPECT_EQ(pillow, want) << c.Bits;
        }
        // The writer must have released each lock it took on the image.
        EXPECT_EQ(image->LockCount, 0);
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

// The fourth byte of a 32-bit file under a 40-byte header without masks: alpha in a file laid
// out as our writer lays it out, as ImageMagick reads it; reserved in other writers' files, as
// Pillow reads them: varying bytes that are no alpha (at 2835 pixels per metre, as in the
// well-known test file of that kind) and Pillow's own file of an RGBA picture.
TEST_F(BmpTest, TheFourthByteIsAlphaInFilesLaidOutAsOursAlone)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "Pillow and ImageMagick";
    const int32_t w = 7, h = 5;
    ImageRecord* source = MakeImage(w, h, Checker);
    source->HasAlpha = 1;
    std::string ours = Temp(".bmp"), other = Temp(".bmp"), png = Temp(".png"), pillow = Temp(".bmp");
    ASSERT_EQ(WriteBmp(source, ours.c_str(), 32), 0);
    Bytes fake;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            fake.insert(fake.end(), {(uint8_t)(x * 30), (uint8_t)(y * 50), (uint8_t)(x * y * 7), (uint8_t)(1 + x * 36 + y)});
    WriteBytes(other, MakeBmp({w, h, 32, 0, 40, 0, {}, {}, fake}));
    // Pillow gets the picture by way of a PNG that ImageMagick makes from our file, so alpha
    // reaches it without relying on how Pillow reads our BMP.
    ASSERT_EQ(RunTool("/usr/bin/convert " + ours + " PNG32:" + png), 0);
    ASSERT_EQ(RunTool("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + png + "').save('" + pillow + "')\""), 0);
    // Byte 28 is the low byte of the depth field. Had Pillow saved 24 bits, the third case would
    // have no fourth byte to judge.
    ASSERT_EQ(ReadBytes(pillow)[28], 32);
    struct Case {
        const char* What;
        // A reference to one of the path strings above, which must outlive the table.
        const std::string& Path;
        bool Ours;   // judged by ImageMagick, else by Pillow
    } cases[] = {
        {"our writer's file", ours, true},
        {"another writer's varying fourth bytes", other, false},
        {"Pillow's file of an RGBA picture", pillow, false},
    };
    for (const Case& c : cases) {
        int32_t tw = 0, th = 0;
        Bytes theirs;
        ASSERT_TRUE(c.Ours ? MagickSamples(c.Path, "rgba", 8, &tw, &th, &theirs) : PillowRgba(c.Path, &tw, &th, &theirs))
            << c.What;
        ImageRecord* image = LoadPath(c.Path);
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_EQ(ImageRgba(image), theirs) << c.What;
        EXPECT_EQ(image->HasAlpha, c.Ours ? 1 : 0) << c.What;
        // Agreement with ImageMagick alone would not show alpha lost in the writing, so our own
        // file is also held against its source.
        if (c.Ours) EXPECT_EQ(ImageRgba(image), ImageRgba(source));
        ImageDestroy(image);
    }
    ImageDestroy(source);
}

static void BlackWhite(int32_t x, int32_t y, uint8_t* p)
{
    // One pixel in three is black, along diagonals that shift with each row. With just two colours
    // the picture needs no reduction, so the 1-bit round trip can be compared exactly.
    uint8_t v = (x + y) % 3 ? 255 : 0;
    p[0] = p[1] = p[2] = v, p[3] = 255;
}

TEST_F(BmpTest, TwoLevelImagesRoundTripAtOneBit)
{
    ImageRecord* image = MakeImage(13, 3, BlackWhite);
    std::string path = Temp(".bmp");
    ASSERT_EQ(WriteBmp(image, path.c_str(), 1), 0);
    ImageRecord* back = LoadPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ImageRgba(back), ImageRgba(image));
    ImageDestroy(back);
    ImageDestroy(image);
}

// What the writer saves the reader loads: 40000 pixels a side are written and read, a side
// above that is refused before the old file is touched.
TEST_F(BmpTest, SidesAboveTheReadersLimitAreNotWritten)
{
    struct Case {
        int32_t Width, Height;
        bool Written;
    } cases[] = {{40000, 1, true}, {1, 40000, true}, {40001, 1, false}, {1, 40001, false}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(c.Width, c.Height, Checker);
        std::string path = Temp(".bmp");
        // The old content is put there for each case: a permitted save has to replace it, a
        // refused one has to leave these three bytes.
        WriteBytes(path, {'o', 'l', 'd'});
        Recorded = HostRecord();
        EXPECT_EQ(WriteBmp(image, path.c_str(), 24), c.Written ? 0 : 1) << c.Width << "x" << c.Height;
        if (c.Written) {
            ImageRecord* back = LoadPath(path);
            ASSERT_NE(back, nullptr) << c.Width << "x" << c.Height;
            // Joins both sides in one number: a height of at most 40000 stays below the factor
            // 100000, so different sizes cannot give the same sum. 40000 * 100000 passes 32 bits,
            // hence the 64-bit casts.
            EXPECT_EQ((int64_t)back->Width * 100000 + back->Height, (int64_t)c.Width * 100000 + c.Height);
            ImageDestroy(back);
        } else {
            EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
            EXPECT_EQ(MessagesShown(), std::vector<int>{103});
        }
        ImageDestroy(image);
    }
}

TEST_F(BmpTest, FailedSaveKeepsTheOldFile)
{
    ImageRecord* image = MakeImage(7, 5, Checker);
    std::string path = Temp(".bmp");
    WriteBytes(path, {'o', 'l', 'd'});
    // Set after MakeImage, which needs memory itself, and put back to -1 right after the save so
    // that later allocations work again.
    MemFailAfter = 0;   // the row buffer cannot be had
    EXPECT_EQ(WriteBmp(image, path.c_str(), 24), 1);
    MemFailAfter = -1;
    EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
    // The temporary file that the save goes through must not be left behind with content either.
    EXPECT_EQ(ReadBytes(SafeTempOf(path)), Bytes());
    EXPECT_EQ(image->LockCount, 0);

    // Emptied again so that the list compared below holds just the message of the second failure,
    // not that of the first.
    Recorded = HostRecord();
    InstallHostRecorder();
    // Nothing here creates the directory this path names, so the save fails on creating its file
    // and not for want of memory.
    std::string nowhere = Temp("-missing") + "/x.bmp";
    EXPECT_EQ(WriteBmp(image, nowhere.c_str(), 24), 1);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Unable to Create file."});
    ImageDestroy(image);
}
