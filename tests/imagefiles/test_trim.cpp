// TRIM codec: golden bytes of hand-worked channels, round trips over odd sizes and all three
// kinds, damaged and short data that must fail without reading past the chunk, diagnostic
// levels that must not change the data, and TRIM files through the IFF writer and reader.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/image.h"
#include "imagefiles/trim.h"
#include "services/log.h"
#include "tests/imagefiles/ifftestutil.h"

class TrimTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        TrimReset();
    }
    void TearDown() override
    {
        TrimReset();
        FormatTest::TearDown();
    }
};

// What WriteTrimChannels wrote for a locked image.
static Bytes Encode(ImageRecord* image, int32_t channels, uint32_t* result = nullptr)
{
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return Bytes();
    EXPECT_EQ(ImageLock(image), 0);
    int32_t writeFailed = 0;
    uint32_t n = WriteTrimChannels(f, image, channels, &writeFailed);
    ImageUnlock(image);
    if (result) *result = n;
    Bytes out((size_t)ftell(f));
    rewind(f);
    if (!out.empty()) EXPECT_EQ(fread(out.data(), 1, out.size(), f), out.size());
    fclose(f);
    return out;
}

// Decodes from an exactly sized heap copy, so a read past the data is an ASan error. The
// pixels start as 0xEE everywhere.
static ImageRecord* Decode(const Bytes& data, int32_t width, int32_t height, int32_t kind, int* rc)
{
    ImageRecord* image = ImageCreate(width, height, "trim");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < height; y++) memset(ImagePixel(image, 0, y), 0xEE, (size_t)width * 4);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[data.size() ? data.size() : 1]);
    if (!data.empty()) memcpy(copy.get(), data.data(), data.size());
    *rc = DecodeTrimChunk(image, data.empty() ? nullptr : copy.get(), (uint32_t)data.size(), kind);
    ImageUnlock(image);
    return image;
}

static uint32_t Seed;
static uint8_t Noise(void)
{
    Seed = Seed * 1103515245u + 12345u;
    return (uint8_t)(Seed >> 16);
}

static void Zero(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0, p[3] = 255; }
static void Flat77(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 77, p[3] = 255; }
static void Gradient(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 3 + y);
    p[1] = (uint8_t)(y * 5);
    p[2] = (uint8_t)(x ^ y);
    p[3] = (uint8_t)(x * y);
}
static void Speckle(int32_t x, int32_t y, uint8_t* p)
{
    uint8_t n = Noise();
    p[0] = (uint8_t)(x * 2 + (n & 3));
    p[1] = (uint8_t)(n < 16 ? n * 16 : 128);
    p[2] = (uint8_t)(y * 9);
    p[3] = (uint8_t)(n > 240 ? 0 : 255);
}
static void Static(int32_t, int32_t, uint8_t* p)
{
    for (int i = 0; i < 4; i++) p[i] = Noise();
}
static void GreyRamp(int32_t x, int32_t y, uint8_t* p) { p[0] = p[1] = p[2] = (uint8_t)(x * 7 + y * 3), p[3] = 255; }

// The order table of a channel whose codes all have the same count (or are all 0): ranks in
// code order, so t = 0, 2, 2, ... packs as (2, 8): 0x28, then 00 10 10 10 ... = 2A AA AA ...
static Bytes OrderTableOfCodesInOrder(void)
{
    Bytes b = {0x28, 0x2A};
    b.insert(b.end(), 63, 0xAA);
    return b;
}

TEST_F(TrimTest, HandWorkedChannelsGiveTheirExactBytes)
{
    // 16 x 16, all 0 but the last pixel 1: codes 0 x 255 and one 2. Table t = 0, 4, 1, 4, 2 x 252
    // packs best as (2, 2, 8) in 2 + 65 bytes; the tile is (1, 8): 0x18, 31 zero bytes, 01, 00;
    // (1, 1, 8) costs the same 33 bytes and loses the tie. 67 + 34 = 101: one pad byte.
    ImageRecord* one = MakeImage(16, 16, Zero);
    ASSERT_EQ(ImageLock(one), 0);
    ImagePixel(one, 15, 15)[0] = 1;
    ImageUnlock(one);
    Bytes b = Encode(one, 1);
    ASSERT_EQ(b.size(), 102u);
    EXPECT_EQ(b[0], 0x22);
    EXPECT_EQ(b[1], 0x80);
    Bytes tile = {0x18};
    tile.insert(tile.end(), 31, 0);
    tile.push_back(0x01);
    tile.push_back(0x00);
    EXPECT_EQ(Bytes(b.begin() + 67, b.begin() + 101), tile);
    EXPECT_EQ(b[101], 0);

    // A zero channel: the table above and a constant block F0 00 per tile; 17 x 17 has four
    // tiles (16 x 16, 1 x 16, 16 x 1, 1 x 1): 65 + 8 = 73, padded to 74.
    ImageRecord* zero = MakeImage(17, 17, Zero);
    Bytes expected = OrderTableOfCodesInOrder();
    for (int i = 0; i < 4; i++) expected.insert(expected.end(), {0xF0, 0x00});
    expected.push_back(0);
    EXPECT_EQ(Encode(zero, 1), expected);

    // Three channels: each stream starts at an even offset.
    Bytes three = Encode(zero, 3);
    ASSERT_EQ(three.size(), 3 * expected.size());
    for (int c = 0; c < 3; c++) EXPECT_EQ(Bytes(three.begin() + c * 74, three.begin() + c * 74 + 74), expected) << c;

    // Every code once (pixels made from codes 0..255 in raster order): the tile's ranks are all
    // different, no code beats 256 bytes, so it is raw: 0x80 and the 256 ranks.
    ImageRecord* all = ImageCreate(16, 16, "trim");
    ASSERT_EQ(ImageLock(all), 0);
    for (int32_t i = 0; i < 256; i++) {
        int32_t x = i % 16, y = i / 16, d = (i & 1) ? -(i + 1) / 2 : i / 2;
        int32_t l = x ? ImagePixel(all, x - 1, y)[0] : 0, u = y ? ImagePixel(all, x, y - 1)[0] : 0;
        int32_t ul = x && y ? ImagePixel(all, x - 1, y - 1)[0] : 0;
        int32_t pred = y == 0 ? l : x == 0 ? u : (abs(u - ul) > abs(l - ul) ? u : l);
        uint8_t* p = ImagePixel(all, x, y);
        p[0] = p[1] = p[2] = (uint8_t)(pred + d);
    }
    ImageUnlock(all);
    Bytes raw = Encode(all, 1);
    ASSERT_EQ(raw.size(), 65u + 257u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 65), OrderTableOfCodesInOrder());
    EXPECT_EQ(raw[65], 0x80);
    for (int i = 0; i < 256; i++) ASSERT_EQ(raw[66 + i], i);

    // A constant channel of 77, 40 x 20: codes 0 x 799 and fold(77 - 256) = 154 once. Table
    // t = 0, 203, 206, 2 x 152, 4, 2 x 100 packs as (2, 8) in 1 + 67 bytes; the first tile holds
    // rank 1 then 255 zeros, (1, 8): 0x18, 0x80, 32 zeros; the five other tiles are F0 00.
    ImageRecord* flat = MakeImage(40, 20, Flat77);
    Bytes f = Encode(flat, 1);
    ASSERT_EQ(f.size(), 112u);
    EXPECT_EQ(f[0], 0x28);
    Bytes first = {0x18, 0x80};
    first.insert(first.end(), 32, 0);
    EXPECT_EQ(Bytes(f.begin() + 68, f.begin() + 102), first);
    for (size_t i = 102; i < 112; i += 2) EXPECT_TRUE(f[i] == 0xF0 && f[i + 1] == 0) << i;

    for (ImageRecord* image : {one, zero, all, flat}) ImageDestroy(image);
}

struct RoundTrip {
    const char* Name;
    int32_t Width, Height, Kind;
    void (*Pattern)(int32_t x, int32_t y, uint8_t* rgba);
};

TEST_F(TrimTest, ChannelsRoundTripOverOddSizesAndEveryKind)
{
    static const RoundTrip cases[] = {
        {"1x1 colour", 1, 1, 3, Gradient},     {"17x17 alpha", 17, 17, 4, Speckle},
        {"31x7 grey", 31, 7, 1, GreyRamp},     {"64x3 static alpha", 64, 3, 4, Static},
        {"100x37 colour", 100, 37, 3, Speckle}, {"3x50 static", 3, 50, 3, Static},
        {"33x16 gradient alpha", 33, 16, 4, Gradient},
    };
    for (const RoundTrip& c : cases) {
        Seed = 7;
        ImageRecord* image = MakeImage(c.Width, c.Height, c.Pattern);
        uint32_t written = 0;
        Bytes data = Encode(image, c.Kind, &written);
        EXPECT_EQ(written, data.size()) << c.Name;
        EXPECT_EQ(data.size() % 2, 0u) << c.Name;
        int rc = -1;
        ImageRecord* back = Decode(data, c.Width, c.Height, c.Kind, &rc);
        ASSERT_EQ(rc, TRIM_DECODE_OK) << c.Name;
        Bytes want = ImageRgba(image), got = ImageRgba(back);
        for (size_t i = 0; i < want.size(); i += 4) {
            if (c.Kind == 1) want[i + 1] = want[i + 2] = want[i];
            if (c.Kind != 4) want[i + 3] = 255;
        }
        EXPECT_TRUE(want == got) << c.Name;
        EXPECT_STREQ(back->FormatName, "TRIM") << c.Name;
        EXPECT_EQ(back->FileType, 7) << c.Name;
        EXPECT_EQ(back->BitsPerPixel, c.Kind == 1 ? 8 : c.Kind == 3 ? 24 : 32) << c.Name;
        EXPECT_EQ(back->HasAlpha, c.Kind == 4 ? 1 : 0) << c.Name;
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

// A chunk that ends before its channels do fails at every cut, inside the data it was given.
TEST_F(TrimTest, ShortDataFailsAtEveryLengthWithoutReadingPastIt)
{
    Seed = 3;
    ImageRecord* image = MakeImage(19, 18, Speckle);
    Bytes data = Encode(image, 4);
    size_t lastPad = (data.size() >= 2 && data.back() == 0) ? 1 : 0;
    for (size_t cut = 0; cut + lastPad < data.size(); cut++) {
        int rc = -1;
        ImageRecord* back = Decode(Bytes(data.begin(), data.begin() + cut), 19, 18, 4, &rc);
        ASSERT_EQ(rc, TRIM_DECODE_SHORT) << "cut at " << cut;
        ImageDestroy(back);
    }
    ImageDestroy(image);
}

TEST_F(TrimTest, BitWidthsAboveEightAndWrongCallsAreRefused)
{
    ImageRecord* zero = MakeImage(17, 17, Zero);
    Bytes good = Encode(zero, 1);
    struct Case {
        const char* Name;
        size_t At;
        Bytes Bytes_;
    } cases[] = {
        {"k1 of 9", 0, {0x98}},
        {"k1 of 14", 0, {0xE8}},
        {"k2 of 9 in the table", 0, {0x29}},
        {"k3 of 9", 0, {0x22, 0x98}},
        {"k4 of 12", 0, {0x22, 0x2C}},
        {"a tile's k1 of 10", 65, {0xA8}},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        memcpy(&bad[c.At], c.Bytes_.data(), c.Bytes_.size());
        int rc = -1;
        ImageDestroy(Decode(bad, 17, 17, 1, &rc));
        EXPECT_EQ(rc, TRIM_DECODE_BAD) << c.Name;
    }
    int rc = -1;
    ImageDestroy(Decode(good, 17, 17, 2, &rc));
    EXPECT_EQ(rc, TRIM_DECODE_BAD) << "kind 2";
    // Widths of 0 read nothing, also at the very end of the data.
    Bytes zeroWidths(good.begin(), good.begin() + 65);
    zeroWidths.push_back(0x00);
    ImageDestroy(Decode(zeroWidths, 16, 16, 1, &rc));
    EXPECT_EQ(rc, TRIM_DECODE_OK) << "zero widths";
    ImageRecord* unlocked = ImageCreate(4, 4, "trim");
    EXPECT_EQ(DecodeTrimChunk(unlocked, good.data(), (uint32_t)good.size(), 1), TRIM_DECODE_BAD);
    ImageDestroy(unlocked);
    ImageDestroy(zero);
}

// The diagnostic levels write their histograms to the log only; the data stay readable TRIM.
TEST_F(TrimTest, DiagnosticLevelsNeverChangeTheData)
{
    Seed = 11;
    ImageRecord* image = MakeImage(23, 9, Speckle);
    Bytes normal = Encode(image, 3);
    LogToTempFile();
    for (int32_t level = 1; level <= 4; level++) {
        TrimDiagnosticLevel = level;
        EXPECT_TRUE(Encode(image, 3) == normal) << "level " << level;
    }
    TrimDiagnosticLevel = 0;
    std::string log = LogText();
    EXPECT_NE(log.find("Red plane level histogram. Diagnostic level 4\n"), std::string::npos);
    EXPECT_NE(log.find("Blue plane level histogram. Diagnostic level 1\n"), std::string::npos);
    EXPECT_NE(log.find("Char   0 # "), std::string::npos);
    ImageDestroy(image);
}

// A failed write is left to the writer to say, once its unfinished file is gone.
TEST_F(TrimTest, FailedWriteReturnsZeroAndLeavesItsMessageToTheWriter)
{
    ImageRecord* image = MakeImage(8, 8, Gradient);
    FILE* readOnly = fopen("/dev/null", "rb");
    ASSERT_NE(readOnly, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    int32_t writeFailed = 0;
    EXPECT_EQ(WriteTrimChannels(readOnly, image, 3, &writeFailed), 0u);
    ImageUnlock(image);
    fclose(readOnly);
    EXPECT_EQ(writeFailed, 1);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{});
    ImageDestroy(image);
}

// The TRIM form through WriteIff and ReadIff: the chunk kind follows the pixels, the stamp
// follows CellSize, and the pixels come back exactly.
TEST_F(TrimTest, TrimFilesRoundTripThroughTheIffWriterAndReader)
{
    struct Case {
        const char* Name;
        int32_t Width, Height, HasAlpha;
        void (*Pattern)(int32_t, int32_t, uint8_t*);
        const char* Chunk;
        int32_t StampW, StampH, StampBytes;
    } cases[] = {
        {"grey", 45, 30, 0, GreyRamp, "MONO", 36, 24, 3},
        {"colour", 720, 480, 0, Gradient, "RGBT", 36, 24, 3},
        {"alpha", 33, 65, 1, Speckle, "RGBA", 16, 32, 4},
        {"one black pixel", 1, 1, 0, Gradient, "MONO", 32, 32, 3},
    };
    for (const Case& c : cases) {
        Seed = 5;
        ImageRecord* image = MakeImage(c.Width, c.Height, c.Pattern);
        image->HasAlpha = (int16_t)c.HasAlpha;
        snprintf(image->Author, sizeof image->Author, "Ann");
        std::string path = Temp(".trm");
        ASSERT_EQ(WriteIff(image, path.c_str(), 1, 1), 0) << c.Name;
        Bytes file = ReadBytes(path);
        ASSERT_GT(file.size(), 60u);
        EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 16), TextBytes("TRIMTHUM")) << c.Name;
        uint32_t thumb = GetBe32(file, 16);
        EXPECT_EQ(thumb, (uint32_t)(c.StampW * c.StampH * c.StampBytes + 4)) << c.Name;
        EXPECT_EQ(file[20], c.StampW) << c.Name;
        EXPECT_EQ(file[21], c.StampH) << c.Name;
        EXPECT_EQ(file[22], c.StampBytes) << c.Name;
        size_t bmhd = 20 + thumb + (thumb & 1);
        EXPECT_EQ(Bytes(file.begin() + bmhd, file.begin() + bmhd + 4), TextBytes("BMHD")) << c.Name;
        size_t pixels = bmhd + 28;
        EXPECT_EQ(Bytes(file.begin() + pixels, file.begin() + pixels + 4), TextBytes(c.Chunk)) << c.Name;
        EXPECT_EQ(GetBe32(file, 4), file.size() - 8) << c.Name;

        FILE* f = fopen(path.c_str(), "rb");
        ImageRecord* back = ReadIff(f, path.c_str());
        ASSERT_NE(back, nullptr) << c.Name;
        Bytes want = ImageRgba(image);
        if (!c.HasAlpha)
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
        EXPECT_TRUE(ImageRgba(back) == want) << c.Name;
        EXPECT_EQ(back->FileType, 7) << c.Name;
        EXPECT_STREQ(back->Author, "Ann") << c.Name;
        ImageDestroy(back);
        ImageDestroy(image);
    }
}
