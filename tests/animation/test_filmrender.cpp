// The filmstrip's display bitmaps: the strip layout for a window size and the frames it shows,
// the bitmap at every display depth and its packing, and DIB dumps of ImageMagick's gradient
// and checkerboard read by Pillow and ImageMagick and compared with an independent numpy
// rendering of the rules.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/depthconv.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "services/filmstate.h"
#include "tests/animation/animmodel.h"
#include "tests/coreutil.h"

namespace {

class FilmRenderTest : public AnimModelTest {
protected:
    void* Block = nullptr;
    void SetUp() override
    {
        AnimModelTest::SetUp();
        FilmRenderReset();
        DitherRowsReset();
    }
    void TearDown() override
    {
        if (Block) {
            DibMemory.Unlock(Block);
            DibMemory.Free(Block);
        }
        FilmRenderFree();
        FreeDitherRowBuffers();
        AnimModelTest::TearDown();
    }
    // The film at w x h with count frames and a band giving display frames of the same size.
    DibHeader* Begin(int32_t w, int32_t h, int32_t depth, int32_t band)
    {
        FilmStore.FrameWidth = w;
        FilmStore.FrameHeight = h;
        TimeLineModel.FrameCount = 3;
        DisplayDepthMode = depth;
        return FilmRenderBegin(400, band, depth, &Block);
    }
};

ImageRecord* Filled(int32_t w, int32_t h, const std::vector<uint8_t>& rgba)
{
    ImageRecord* image = ImageCreate(w, h, "Film[0]");
    ImageLock(image);
    memcpy(image->Pixels, rgba.data(), (size_t)w * (size_t)h * 4);
    ImageUnlock(image);
    return image;
}

const uint8_t* Bits(const DibHeader* header)
{
    return (const uint8_t*)header + DIB_HEADER_SIZE + 4 * header->ClrUsed;
}

TEST_F(FilmRenderTest, LayoutOfATwoHundredPixelWindow)
{
    FilmStore.FrameWidth = 96;
    FilmStore.FrameHeight = 72;
    TimeLineModel.FrameCount = 7;
    FilmCurrentFrame = 2;
    ASSERT_EQ(FilmStripLayout(500, 200 - FILM_CONTROL_HEIGHT), 0);
    const FilmLayoutRecord& l = FilmLayout;
    EXPECT_EQ(l.BandHeight, 150);
    EXPECT_EQ(l.Pitch, 18);
    EXPECT_EQ(l.HoleSize, 6);
    EXPECT_EQ(l.FrameHeight, 114);
    EXPECT_EQ(l.FrameBottom, 132);
    EXPECT_EQ(l.FrameWidth, 152);
    EXPECT_EQ(l.StripLength, 1088);
    EXPECT_EQ(l.StripOffset, 250 - 76 - 2 * 155);
    // Columns spread over the film and clamp at its last column; rows from the bottom.
    EXPECT_EQ(l.ColumnMap[0], 0);
    EXPECT_EQ(l.ColumnMap[151], 151 * 96 / 152);
    EXPECT_EQ(l.ColumnMap[152], 95);
    EXPECT_EQ(l.RowMap[0], 113 * 72 / 114 * 96);
    EXPECT_EQ(l.RowMap[113], 0);

    // A tiny band still gives one-pixel frames; a film without height gets two thirds.
    FilmStore.FrameHeight = 0;
    ASSERT_EQ(FilmStripLayout(10, 3), 0);
    EXPECT_EQ(FilmStore.FrameHeight, 64);
    EXPECT_EQ(l.Pitch, 1);
    EXPECT_EQ(l.FrameHeight, 1);
    EXPECT_EQ(l.FrameWidth, 1);
}

// The frames a window 400 wide shows of 126-pixel frames (a pitch of 129): those whose cells
// start right of -126 and left of 400, and no others, however long the film.
TEST_F(FilmRenderTest, OnlyTheFramesInViewAreShown)
{
    const struct {
        int32_t Offset, Count, First, Last;
    } cases[] = {
        {-250, 5, 1, 4},                    // frame 0 at -250 is out of view, frame 1 at -121 in it
        {-250, 100, 1, 5},                  // frame 5 at 395 shows its first pixels
        {133, 100, 0, 2},                   // frame 3 at 520 lies beyond the right edge
        {-126, 100, 1, 4},                  // frame 0 ends exactly at the left edge
        {400, 100, 0, -1},                  // the strip starts at the right edge
        {-129000000 + 10, 2000000, 999999, 1000003},
        {-129000000 + 10, 1000001, 999999, 1000000},
        {0, 0, 0, -1},
    };
    FilmLayout.ClientWidth = 400;
    FilmLayout.FrameWidth = 126;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Offset);
        FilmLayout.StripOffset = c.Offset;
        int32_t first = -7, last = -7;
        FilmShownFrames(c.Count, &first, &last);
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
    }
}

TEST_F(FilmRenderTest, DepthTables)
{
    struct Case {
        int32_t Depth, Bits, Colors, RowBytes13;
    } cases[] = {{0, 24, 0, 40}, {1, 8, 256, 16}, {2, 8, 256, 16}, {3, 4, 16, 8}, {4, 4, 16, 8},
                 {5, 1, 2, 4},   {6, 24, 0, 40},  {7, 8, 64, 16},  {8, 32, 0, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Depth);
        EXPECT_EQ(FilmDepthBits(c.Depth), c.Bits);
        EXPECT_EQ(FilmDepthColors(c.Depth), c.Colors);
        EXPECT_EQ(DibRowStride(13, FilmDepthBits(c.Depth)), c.RowBytes13);
        DibHeader* header = Begin(13, 11, c.Depth, 15);   // P 1, DH 13 x 13 / 11 ...
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->Size, 40u);
        EXPECT_EQ(header->BitCount, c.Bits);
        EXPECT_EQ(header->ClrUsed, (uint32_t)c.Colors);
        EXPECT_EQ(header->SizeImage, (uint32_t)(DibRowStride(header->Width, c.Bits) * header->Height));
        EXPECT_EQ(header->XPelsPerMeter, 1000);
    }
    // The 64-grey table and the 16-colour one.
    DibHeader* header = Begin(13, 11, 7, 15);
    const uint8_t* t = (const uint8_t*)header + DIB_HEADER_SIZE;
    EXPECT_EQ(t[4 * 63], 4 * 63 + 3);
    EXPECT_EQ(t[4 * 16 + 1], 65);
    header = Begin(13, 11, 3, 15);
    t = (const uint8_t*)header + DIB_HEADER_SIZE;
    EXPECT_EQ(t[4 * 7], 192);
    EXPECT_EQ(t[4 * 12], 255);   // blue first
    EXPECT_EQ(t[4 * 12 + 2], 0);
}

// Thirteen white pixels at two levels: two bytes, the second holding five pixels; at 4 bits
// the lone last pixel takes the high nibble of the seventh byte.
TEST_F(FilmRenderTest, PackingOfOddWidths)
{
    std::vector<uint8_t> white(13 * 13 * 4, 255);
    ImageRecord* frame = Filled(13, 13, white);
    DibHeader* header = Begin(13, 13, DEPTH_TWO_LEVEL, 15);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->Width, 13);
    ASSERT_EQ(FilmRenderFrame(frame, header, DEPTH_TWO_LEVEL), 0);
    for (int32_t y = 0; y < 13; y++) {
        const uint8_t* row = Bits(header) + 4 * y;
        EXPECT_EQ(row[0], 0xFF);
        EXPECT_EQ(row[1], 0xF8);
        EXPECT_EQ(row[2], 0);
    }
    header = Begin(13, 13, DEPTH_GRAY16, 15);
    ASSERT_EQ(FilmRenderFrame(frame, header, DEPTH_GRAY16), 0);
    EXPECT_EQ(Bits(header)[5], 0xFF);
    EXPECT_EQ(Bits(header)[6], 0xF0);
    EXPECT_EQ(Bits(header)[7], 0);
    // A frame at another size than the film is left without a picture.
    ImageRecord* other = Filled(12, 13, std::vector<uint8_t>(12 * 13 * 4, 0));
    EXPECT_EQ(FilmRenderFrame(other, header, DEPTH_GRAY16), 2);
    ImageDestroy(other);
    ImageDestroy(frame);
}

// Every depth: the dump with a BMP file header is what Pillow decodes into the indices or
// colours that the numpy rendering of the rules gives, and ImageMagick reads it too.
TEST_F(FilmRenderTest, DibDumpsMatchAnIndependentRendering)
{
    if (CommandOutput("/usr/bin/python3 -c 'import numpy, PIL; print(1)' 2>/dev/null") != "1\n" ||
        CommandOutput("command -v convert") .empty())
        GTEST_SKIP() << "python3 with numpy and Pillow, and ImageMagick, are needed";
    std::string script = SourceDir() + "/tests/animation/filmrender_reference.py";
    const char* inputs[] = {"gradient:yellow-navy", "pattern:checkerboard", "gradient:"};
    for (const char* input : inputs) {
        std::string raw = TempPath(".rgba");
        ASSERT_EQ(system(("convert -size 64x48 " + std::string(input) + " -depth 8 rgba:'" + raw + "'").c_str()), 0);
        std::string bytes = FileText(raw);
        ASSERT_EQ(bytes.size(), 64u * 48u * 4u);
        ImageRecord* frame = Filled(64, 48, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        for (int32_t depth = 0; depth < DISPLAY_DEPTH_COUNT; depth++) {
            SCOPED_TRACE(std::string(input) + " depth " + std::to_string(depth));
            DibHeader* header = Begin(64, 48, depth, 64);   // P 8: display frames 64 x 48, one to one
            ASSERT_NE(header, nullptr);
            ASSERT_EQ(header->Width, 64);
            ASSERT_EQ(header->Height, 48);
            ASSERT_EQ(FilmRenderFrame(frame, header, depth), 0);
            uint32_t dib = DIB_HEADER_SIZE + 4 * header->ClrUsed + header->SizeImage;
            uint8_t file[14] = {'B', 'M'};
            uint32_t size = 14 + dib, offset = 14 + DIB_HEADER_SIZE + 4 * header->ClrUsed;
            memcpy(file + 2, &size, 4);
            memcpy(file + 10, &offset, 4);
            std::string bmp = TempPath(".bmp");
            FILE* f = fopen(bmp.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(file, 1, 14, f);
            fwrite(header, 1, dib, f);
            fclose(f);
            EXPECT_EQ(CommandOutput("/usr/bin/python3 '" + script + "' '" + raw + "' 64 48 " + std::to_string(depth) +
                                    " '" + bmp + "' 2>&1"),
                      "ok\n");
            EXPECT_EQ(CommandOutput("identify -format '%w %h' '" + bmp + "' 2>&1"), "64 48");
            unlink(bmp.c_str());
        }
        ImageDestroy(frame);
        unlink(raw.c_str());
    }
}

}   // namespace
