// The AVI code that needs no Video for Windows: the stream timing of a frame time, the depth
// of the frames, frames packed as bitmaps and decoded frames turned into images.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/image.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/render.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"
#include "tests/imagefiles/animtest.h"
#include "tests/imagefiles/avitree.h"
#include "tests/imagefiles/formattest.h"

// The animation tests' fixture: the quantiser starts clean for the frames reduced to a palette.
class AviCommonTest : public AnimTest {};

TEST_F(AviCommonTest, FrameTimeGivesScaleOverAThousand)
{
    struct Case {
        int32_t Millis;
        uint32_t Scale;
        int32_t SettingAfter;
    } cases[] = {{70, 70, 70}, {1000, 1000, 1000}, {1500, 1500, 1500}, {0, 1, 1}, {-40, 1, 1}};
    for (const Case& c : cases) {
        AnimMillis = c.Millis;
        AviTiming timing = AviStreamTiming();
        EXPECT_EQ(timing.Scale, c.Scale) << c.Millis;
        EXPECT_EQ(timing.Rate, 1000u) << c.Millis;
        EXPECT_EQ(AnimMillis, c.SettingAfter) << c.Millis;
    }
    EXPECT_DOUBLE_EQ(AviSecondsPerFrame(1, 5), 0.2);
    EXPECT_DOUBLE_EQ(AviSecondsPerFrame(1500, 1000), 1.5);
    EXPECT_DOUBLE_EQ(AviSecondsPerFrame(2, 0), 20000.0);
    const int32_t depths[][2] = {{24, 24}, {32, 8}, {16, 8}, {8, 8}, {4, 8}, {1, 8}};
    for (const auto& d : depths) EXPECT_EQ(AviFrameDepth(d[0]), d[1]) << d[0];
}

static void Colours(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 30), p[1] = (uint8_t)(y * 50), p[2] = (uint8_t)(x * y * 9), p[3] = 255;
}

static void Greys(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = p[1] = p[2] = (uint8_t)(x * 40 + y * 3), p[3] = 255;
}

// Frames are packed bottom-up behind the header the compressor is given; decoding the packed
// frame gives the picture back (24 bits exactly, 8 bits through the grey palette).
TEST_F(AviCommonTest, PackedFramesDecodeToTheirPictures)
{
    struct Case {
        int32_t Depth;
        int32_t Choose;
        void (*Pattern)(int32_t, int32_t, uint8_t*);
    } cases[] = {{24, 0, Colours}, {8, 1, Greys}};
    for (const Case& c : cases) {
        ChooseColors = c.Choose;
        ImageRecord* image = MakeImage(7, 5, c.Pattern);   // odd width: rows are padded
        void* handle;
        DibHeader* h = AviFrameBitmap(image, c.Depth, 0, &handle);
        ASSERT_NE(h, nullptr) << c.Depth;
        uint32_t stride = c.Depth == 24 ? 24 : 8;
        uint32_t colours = c.Depth == 24 ? 0 : 256;
        EXPECT_EQ(h->Size, 40u);
        EXPECT_EQ(h->Width * 100 + h->Height, 705);
        EXPECT_EQ(h->Planes * 100 + h->BitCount, 100 + c.Depth);
        EXPECT_EQ(h->Compression, 0u);
        EXPECT_EQ(h->SizeImage, stride * 5);
        EXPECT_EQ(h->XPelsPerMeter * 10000 + h->YPelsPerMeter, 1000 * 10000 + 1000);
        EXPECT_EQ(h->ClrUsed, colours);
        EXPECT_EQ(AviFrameBits(h), (const uint8_t*)h + 40 + colours * 4);
        uint64_t size = AviFrameDibBytes((const uint8_t*)h);
        EXPECT_EQ(size, 40 + colours * 4 + stride * 5);
        ImageRecord* back = AviFrameDibToImage((const uint8_t*)h, size);
        ASSERT_NE(back, nullptr) << c.Depth;
        EXPECT_EQ(back->BitsPerPixel, c.Depth);
        // 24 bits come back exactly; the 256 greys of the 8-bit render lie within 2 of them.
        Bytes ours = ImageRgba(back), original = ImageRgba(image);
        size_t far = 0;
        for (size_t i = 0; i < ours.size(); i++) far += abs(ours[i] - original[i]) > (c.Depth == 24 ? 0 : 2);
        EXPECT_EQ(far, 0u) << c.Depth;
        AviFrameBitmapFree(&handle);
        EXPECT_EQ(handle, nullptr);
        ImageDestroy(back);
        ImageDestroy(image);
    }
    // A bitmap that cannot be had is no frame.
    ImageRecord* image = MakeImage(4, 4, Colours);
    DibMemoryOps kept = DibMemory;
    DibMemory.Alloc = [](size_t) -> void* { return nullptr; };
    void* handle;
    EXPECT_EQ(AviFrameBitmap(image, 24, 0, &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
    DibMemory = kept;
    ImageDestroy(image);
}

// With ChooseColors 2 the first frame of a file picks its palette and the later ones keep it.
TEST_F(AviCommonTest, LaterFramesKeepTheFirstFramesChosenPalette)
{
    ChooseColors = 2;
    ImageRecord* first = MakeImage(16, 16, Colours);
    ImageRecord* second = MakeImage(16, 16, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = 255, p[1] = (uint8_t)(x * 16), p[2] = (uint8_t)(y * 16), p[3] = 255;
    });
    void* handles[3];
    DibHeader* a = AviFrameBitmap(first, 8, 0, &handles[0]);
    DibHeader* b = AviFrameBitmap(second, 8, 1, &handles[1]);
    DibHeader* c = AviFrameBitmap(second, 8, 0, &handles[2]);
    ASSERT_TRUE(a && b && c);
    const uint8_t* tables[3] = {(const uint8_t*)a + 40, (const uint8_t*)b + 40, (const uint8_t*)c + 40};
    EXPECT_EQ(memcmp(tables[0], tables[1], 1024), 0);
    EXPECT_NE(memcmp(tables[0], tables[2], 1024), 0);
    for (void*& handle : handles) AviFrameBitmapFree(&handle);
    ImageDestroy(first);
    ImageDestroy(second);
}

// A frame's colours: count of them along the rows, from start on.
static ImageRecord* FrameOf(int32_t count, int32_t start)
{
    ImageRecord* image = ImageCreate(16, 16, "avi frame");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++) {
            int32_t k = start + (x + y * 16) % count;
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(k * 37 + 11), p[1] = (uint8_t)(k * 101 + 3), p[2] = (uint8_t)(255 - k), p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

// An 8-bit stream has one colour table, the first frame's. A first frame whose colours fit
// keeps them exactly, with the default palette and with chosen colours, and a later frame
// keeps that table: its pixels of the first frame's colours stay exact. A first frame of more
// colours writes the default palette, and later frames go on in it as before.
TEST_F(AviCommonTest, FramesKeepTheirOwnColoursInTheFirstFramesTable)
{
    struct Case {
        const char* What;
        int32_t Choose;
        int32_t FirstColours, LaterColours, LaterStart;
        bool FirstExact, LaterExact;
    } cases[] = {
        {"default palette, both fit", 0, 40, 20, 10, true, true},
        {"chosen colours, both fit", 2, 40, 20, 10, true, true},
        {"default palette, later frame of new colours", 0, 40, 30, 200, true, false},
        {"default palette, first frame of 256", 0, 256, 20, 10, true, true},
    };
    uint8_t defaults[3][256];
    FillDefaultPalettePlanes(defaults[0], defaults[1], defaults[2]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ChooseColors = c.Choose;
        ImageRecord* first = FrameOf(c.FirstColours, 0);
        ImageRecord* later = FrameOf(c.LaterColours, c.LaterStart);
        void* handles[2];
        DibHeader* a = AviFrameBitmap(first, 8, 0, &handles[0]);
        DibHeader* b = AviFrameBitmap(later, 8, 1, &handles[1]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(memcmp((const uint8_t*)a + 40, (const uint8_t*)b + 40, 1024), 0) << "the later frame's table";
        ImageRecord* backs[2] = {AviFrameDibToImage((const uint8_t*)a, AviFrameDibBytes((const uint8_t*)a)),
                                 AviFrameDibToImage((const uint8_t*)b, AviFrameDibBytes((const uint8_t*)b))};
        ASSERT_TRUE(backs[0] && backs[1]);
        EXPECT_EQ(RgbDifferences(ImageRgba(backs[0]), 4, ImageRgba(first), 4) == 0, c.FirstExact);
        EXPECT_EQ(RgbDifferences(ImageRgba(backs[1]), 4, ImageRgba(later), 4) == 0, c.LaterExact);
        for (void*& handle : handles) AviFrameBitmapFree(&handle);
        for (ImageRecord* back : backs) ImageDestroy(back);
        ImageDestroy(first);
        ImageDestroy(later);
    }
    // 257 colours: the default palette, and the later frame's table is that one too.
    ChooseColors = 0;
    ImageRecord* many = ImageCreate(257, 1, "many");
    ImageLock(many);
    for (int32_t x = 0; x < 257; x++) {
        uint8_t* p = ImagePixel(many, x, 0);
        p[0] = (uint8_t)x, p[1] = (uint8_t)(x >> 1), p[2] = (uint8_t)(x * 7), p[3] = 255;
    }
    ImageUnlock(many);
    ImageRecord* later = FrameOf(20, 10);
    void* handles[2];
    DibHeader* a = AviFrameBitmap(many, 8, 0, &handles[0]);
    DibHeader* b = AviFrameBitmap(later, 8, 1, &handles[1]);
    ASSERT_TRUE(a && b);
    for (const DibHeader* h : {a, b}) {
        const uint8_t* table = (const uint8_t*)h + 40;
        for (int i = 0; i < 256; i++)
            ASSERT_EQ(table[i * 4 + 2] << 16 | table[i * 4 + 1] << 8 | table[i * 4],
                      defaults[0][i] << 16 | defaults[1][i] << 8 | defaults[2][i])
                << i;
    }
    for (void*& handle : handles) AviFrameBitmapFree(&handle);
    ImageDestroy(many);
    ImageDestroy(later);
}

static Bytes Dib(int32_t width, int32_t height, uint16_t bits, uint32_t colours, uint32_t compression)
{
    DibHeader h = {40, width, height, 1, bits, compression, 0, 0, 0, colours, 0};
    Bytes b(40);
    memcpy(b.data(), &h, 40);
    return b;
}

TEST_F(AviCommonTest, DecodedFramesOfEachDepth)
{
    // 16 bits, all bits set: 31 x 8 in each channel; the second pixel is pure red.
    Bytes sixteen = Dib(2, 1, 16, 0, 0);
    sixteen.insert(sixteen.end(), {0xFF, 0xFF, 0x00, 0x7C});
    // 8 bits with a colour count of 0: a table of 256 entries, then the indices.
    Bytes eight = Dib(3, 1, 8, 0, 0);
    for (int i = 0; i < 256; i++) eight.insert(eight.end(), {(uint8_t)i, (uint8_t)(255 - i), 7, 0});
    eight.insert(eight.end(), {0, 255, 9, 0});
    // 24 bits stored top-down (negative height): blue, green, red.
    Bytes top = Dib(1, -2, 24, 0, 0);
    top.insert(top.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    // 32 bits: blue, green, red and a fourth byte that is not read, bottom row first.
    Bytes wide = Dib(2, 1, 32, 0, 0);
    wide.insert(wide.end(), {1, 2, 3, 0x80, 4, 5, 6, 0});
    struct Case {
        const char* Name;
        Bytes File;
        Bytes Rgba;
    } cases[] = {
        {"16-bit", sixteen, {248, 248, 248, 255, 248, 0, 0, 255}},
        {"8-bit, 256 colours", eight, {7, 255, 0, 255, 7, 0, 255, 255, 7, 246, 9, 255}},
        {"24-bit top-down", top, {3, 2, 1, 255, 6, 5, 4, 255}},
        {"32-bit", wide, {3, 2, 1, 255, 6, 5, 4, 255}},
    };
    for (const Case& c : cases) {
        ImageRecord* image = AviFrameDibToImage(c.File.data(), c.File.size());
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(ImageRgba(image), c.Rgba) << c.Name;
        ImageDestroy(image);
    }
    Bytes compressed = Dib(1, 1, 24, 0, 1), deep = Dib(1, 1, 4, 2, 0), empty = Dib(0, 1, 24, 0, 0);
    Bytes huge = Dib(60000, 60000, 24, 0, 0), manyColours = Dib(1, 1, 8, 0x40000000, 0);
    for (Bytes* b : {&compressed, &deep, &empty, &huge, &manyColours}) b->resize(b->size() + 8, 0);
    struct Refusal {
        const char* Name;
        Bytes File;
    } refusals[] = {
        {"one byte short", Bytes(sixteen.begin(), sixteen.end() - 1)},
        {"compressed", compressed},
        {"4-bit", deep},
        {"no width", empty},
        {"rows past the bytes", huge},
        {"colour table past the bytes", manyColours},
        {"header cut", Bytes(sixteen.begin(), sixteen.begin() + 39)},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(AviFrameDibToImage(r.File.data(), r.File.size()), nullptr) << r.Name;
    EXPECT_EQ(ImageRegistryCount, 0);
}

// Native builds have no Video for Windows: the reader refuses a sound file with its codec
// message and the sequence writer with its failure.
TEST_F(AviCommonTest, NativeBuildRefusesAviFiles)
{
    std::string path = Temp(".avi");
    WriteBytes(path, avitree::Film().File);
    EXPECT_EQ(LoadPath(path), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>({99}));
    ImageRecord* image = MakeImage(2, 2, Greys);
    EXPECT_EQ(AviWriteFrame(image, path.c_str(), 24), 1);
    ImageDestroy(image);
}
