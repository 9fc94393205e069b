// Quarter turns of pixel blocks and whole images, against a turn written pixel by pixel from
// where a clockwise quarter turn takes each source pixel.
#include "core/quarterturn.h"

#include <cstring>

#include <vector>

#include "core/image.h"
#include "tests/coreutil.h"

class QuarterTurnTest : public CoreTest {};

typedef std::vector<uint32_t> Block;   // pixels as words, rows one after the other

static Block Numbered(int32_t w, int32_t h)
{
    Block b((size_t)w * h);
    for (size_t i = 0; i < b.size(); i++) b[i] = 0x01000000u * (uint32_t)(i % 251) + (uint32_t)i;
    return b;
}

// One clockwise quarter turn: source (x, y) lands in column h - 1 - y of row x.
static Block ClockwiseOnce(const Block& src, int32_t w, int32_t h)
{
    Block dst(src.size());
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) dst[(size_t)x * h + (size_t)(h - 1 - y)] = src[(size_t)y * w + x];
    return dst;
}

static Block Reference(Block b, int32_t w, int32_t h, int32_t turns)
{
    for (int32_t i = 0; i < turns; i++) {
        b = ClockwiseOnce(b, w, h);
        std::swap(w, h);
    }
    return b;
}

static Block Turned(const Block& src, const uint32_t* rows, const uint8_t* pixels, int32_t w, int32_t h, int32_t turns)
{
    Block dst(src.size());
    EXPECT_EQ(PixelBlockQuarterTurn(pixels, rows, w, h, turns, (uint8_t*)dst.data(), nullptr, nullptr), 0);
    return dst;
}

TEST_F(QuarterTurnTest, BlocksTurnAsAClockwiseTurnRepeated)
{
    const int32_t sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {5, 3}, {32, 32}, {33, 31}, {31, 64}, {70, 45}};
    for (const auto& s : sizes) {
        const int32_t w = s[0], h = s[1];
        const Block src = Numbered(w, h);
        // The same block with rows three pixels apart, read through a row table.
        const int32_t stride = w + 3;
        Block spaced((size_t)stride * h, 0xDEADBEEFu);
        std::vector<uint32_t> rows(h);
        for (int32_t y = 0; y < h; y++) {
            rows[y] = (uint32_t)(y * stride);
            memcpy(&spaced[rows[y]], &src[(size_t)y * w], (size_t)w * 4);
        }
        for (int32_t turns = 0; turns <= 3; turns++) {
            const Block want = Reference(src, w, h, turns);
            EXPECT_EQ(Turned(src, nullptr, (const uint8_t*)src.data(), w, h, turns), want) << w << "x" << h << " " << turns;
            EXPECT_EQ(Turned(src, rows.data(), (const uint8_t*)spaced.data(), w, h, turns), want)
                << w << "x" << h << " " << turns << " through rows";
        }
        // Four single turns come back to the start.
        Block b = src;
        int32_t bw = w, bh = h;
        for (int i = 0; i < 4; i++) {
            b = Turned(b, nullptr, (const uint8_t*)b.data(), bw, bh, 1);
            std::swap(bw, bh);
        }
        EXPECT_EQ(b, src) << w << "x" << h;
    }
}

// Stops at the given call; counts the calls and checks the rows done never go back.
struct Steps {
    int Calls = 0, StopAt = -1;
    int32_t Last = -1;
};

static int CountStep(void* context, int32_t done)
{
    Steps* s = (Steps*)context;
    EXPECT_GE(done, s->Last);
    s->Last = done;
    return s->Calls++ == s->StopAt;
}

static Block ImageWords(const ImageRecord* image)
{
    Block b((size_t)image->Width * image->Height);
    for (int32_t y = 0; y < image->Height; y++)
        memcpy(&b[(size_t)y * image->Width], ImagePixel(image, 0, y), (size_t)image->Width * 4);
    return b;
}

static ImageRecord* NumberedImage(int32_t w, int32_t h)
{
    ImageRecord* image = ImageCreate(w, h, "turn");
    if (!image || ImageLock(image)) return image;
    const Block src = Numbered(w, h);
    for (int32_t y = 0; y < h; y++) memcpy(ImagePixel(image, 0, y), &src[(size_t)y * w], (size_t)w * 4);
    image->XResNum = 300, image->XResDen = 1, image->YResNum = 150, image->YResDen = 2;
    ImageUnlock(image);
    return image;
}

TEST_F(QuarterTurnTest, WholeImagesTakeTheTurnedShapeAndAStopLeavesThemAsTheyWere)
{
    const int32_t sizes[][2] = {{1, 1}, {1, 40}, {40, 1}, {64, 33}, {33, 70}, {5, 6}};
    for (const auto& s : sizes) {
        const int32_t w = s[0], h = s[1];
        for (int32_t turns = 1; turns <= 3; turns++) {
            ImageRecord* image = NumberedImage(w, h);
            ASSERT_NE(image, nullptr);
            Steps steps;
            ASSERT_EQ(ImageQuarterTurn(image, turns, CountStep, &steps), 0);
            EXPECT_GT(steps.Calls, 0);
            const int32_t tw = turns == 2 ? w : h, th = turns == 2 ? h : w;
            ASSERT_EQ(image->Width * 1000 + image->Height, tw * 1000 + th) << w << "x" << h << " " << turns;
            EXPECT_EQ(image->XResNum * 10 + image->XResDen, turns == 2 ? 3001 : 1502);
            EXPECT_EQ(image->YResNum * 10 + image->YResDen, turns == 2 ? 1502 : 3001);
            EXPECT_EQ(image->Pixels, nullptr);   // unlocked again
            ASSERT_EQ(ImageLock(image), 0);
            for (int32_t y = 0; y < th; y++) EXPECT_EQ(image->RowOffsets[y], (uint32_t)(y * tw));
            EXPECT_EQ(ImageWords(image), Reference(Numbered(w, h), w, h, turns)) << w << "x" << h << " " << turns;
            // The spare rows below the turned image are there and clear.
            for (int32_t x = 0; x < tw * 4; x++)
                ASSERT_EQ(((const uint32_t*)image->Pixels)[(size_t)tw * th + x], 0u) << w << "x" << h << " " << turns;
            ImageUnlock(image);
            ImageDestroy(image);
        }
    }
    // Stopped at the second step (where there is one), the image is as it was.
    for (int32_t turns = 1; turns <= 3; turns++) {
        ImageRecord* image = NumberedImage(70, 90);
        ASSERT_NE(image, nullptr);
        Steps steps;
        steps.StopAt = 1;
        EXPECT_EQ(ImageQuarterTurn(image, turns, CountStep, &steps), 1) << turns;
        ASSERT_EQ(ImageLock(image), 0);
        EXPECT_EQ(image->Width * 1000 + image->Height, 70 * 1000 + 90);
        EXPECT_EQ(ImageWords(image), Numbered(70, 90)) << turns;
        ImageUnlock(image);
        ImageDestroy(image);
    }
    // No turn, and four, leave the image alone.
    ImageRecord* image = NumberedImage(4, 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageQuarterTurn(image, 0, nullptr, nullptr), 0);
    EXPECT_EQ(ImageQuarterTurn(image, 4, nullptr, nullptr), 0);
    ASSERT_EQ(ImageLock(image), 0);
    EXPECT_EQ(image->Width * 1000 + image->Height, 4003);
    EXPECT_EQ(ImageWords(image), Numbered(4, 3));
    ImageUnlock(image);
    ImageDestroy(image);
    EXPECT_TRUE(MessagesShown().empty());
}
