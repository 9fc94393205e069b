// Toaster framestore: the header and samples of black and grey frames, the 2 x 2 scaling of a
// half-size image, ByteRun1 rows, reading our frames back through the IFF reader, and a failed
// line write that must report failure and keep the old file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/image.h"
#include "imagefiles/framestore.h"
#include "tests/imagefiles/animtest.h"
#include "tests/imagefiles/ifftestutil.h"

class FramestoreTest : public FormatTest {};

static void Black(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0, p[3] = 255; }
static void Grey(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 128, p[3] = 255; }
static void Colours(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 255 / 375);
    p[1] = (uint8_t)(y * 255 / 239);
    p[2] = (uint8_t)((x / 47 + y / 30) % 2 ? 200 : 40);
    p[3] = 255;
}

// The plane rows of one file line: pass 0 bits 7..0, then pass 1 bits 7..0, 94 bytes each.
static Bytes LineOf(const Bytes& file, int32_t line)
{
    size_t at = 88 + (size_t)line * 16 * 94;
    return Bytes(file.begin() + at, file.begin() + at + 16 * 94);
}

// The plane rows of a line whose every sample of both passes holds value.
static Bytes UniformLine(uint8_t value)
{
    Bytes line;
    for (int pass = 0; pass < 2; pass++)
        for (int bit = 7; bit >= 0; bit--) line.insert(line.end(), 94, (value >> bit) & 1 ? 0xFF : 0x00);
    return line;
}

TEST_F(FramestoreTest, BlackFrameHasTheFixedHeaderAndSixtyEightInEverySample)
{
    ImageRecord* image = MakeImage(5, 3, Black);
    std::string path = Temp(".fs");
    ASSERT_EQ(WriteToasterFramestore(image, path.c_str(), 0), 0);
    Bytes b = ReadBytes(path);
    ASSERT_EQ(b.size(), 88u + 721920u);
    Bytes head = TextBytes("FORM");
    PutBe32(head, 722000);
    Bytes bmhd = Bmhd(752, 480, 16, 0, 0, 10, 11), pltp(FramestorePltp, FramestorePltp + 32);
    head.insert(head.end(), {'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D', 0, 0, 0, 20});
    head.insert(head.end(), bmhd.begin(), bmhd.end());
    head.insert(head.end(), {'P', 'L', 'T', 'P', 0, 0, 0, 32});
    head.insert(head.end(), pltp.begin(), pltp.end());
    head.insert(head.end(), {'B', 'O', 'D', 'Y'});
    PutBe32(head, 721920);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 88), head);
    EXPECT_EQ(pltp[0], 6);
    EXPECT_EQ(pltp[31], 0);
    for (int32_t line : {0, 1, 2, 3, 239, 479}) EXPECT_TRUE(LineOf(b, line) == UniformLine(68)) << line;
    ImageDestroy(image);
}

TEST_F(FramestoreTest, GreyFrameHoldsItsLumaAndReadsBackAsGrey)
{
    ImageRecord* image = MakeImage(64, 48, Grey);
    std::string path = Temp(".fs");
    ASSERT_EQ(WriteToasterFramestore(image, path.c_str(), 1), 0);
    Bytes b = ReadBytes(path);
    EXPECT_EQ(GetBe32(b, 4), b.size() - 8);
    EXPECT_EQ(GetBe32(b, 84) + (GetBe32(b, 84) & 1), b.size() - 88);
    EXPECT_EQ(b[30], 1);   // compression
    FILE* f = fopen(path.c_str(), "rb");
    ImageRecord* back = ReadIff(f, path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width, 752);
    EXPECT_EQ(back->Height, 480);
    EXPECT_STREQ(back->FormatName, "Toaster FS");
    EXPECT_EQ(back->FileType, 2);
    // The first columns take the decoder's start values and their neighbours' differences.
    ASSERT_EQ(ImageLock(back), 0);
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 3; x < 752; x++) {
            const uint8_t* p = ImagePixel(back, x, y);
            ASSERT_TRUE(p[0] == 127 && p[1] == 127 && p[2] == 127) << x << "," << y;
        }
    ImageUnlock(back);
    ImageDestroy(back);

    ASSERT_EQ(WriteToasterFramestore(image, path.c_str(), 0), 0);
    EXPECT_TRUE(LineOf(ReadBytes(path), 100) == UniformLine(135));
    ImageDestroy(image);
}

// Each pixel of a 376 x 240 image covers 2 x 2 samples: the same file as the doubled image.
TEST_F(FramestoreTest, HalfSizeImageIsDoubledBothWays)
{
    ImageRecord* half = MakeImage(376, 240, Colours);
    ImageRecord* full = ImageCreate(752, 480, "full");
    ASSERT_EQ(ImageLock(half), 0);
    ASSERT_EQ(ImageLock(full), 0);
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 752; x++) memcpy(ImagePixel(full, x, y), ImagePixel(half, x / 2, y / 2), 4);
    ImageUnlock(full);
    ImageUnlock(half);
    std::string a = Temp(".fs"), b = Temp(".fs");
    ASSERT_EQ(WriteToasterFramestore(half, a.c_str(), 1), 0);
    ASSERT_EQ(WriteToasterFramestore(full, b.c_str(), 1), 0);
    EXPECT_TRUE(ReadBytes(a) == ReadBytes(b));
    // Packed and plain frames decode alike; colours come back near what they were.
    std::string plain = Temp(".fs");
    ASSERT_EQ(WriteToasterFramestore(full, plain.c_str(), 0), 0);
    FILE* fa = fopen(a.c_str(), "rb");
    FILE* fp = fopen(plain.c_str(), "rb");
    ImageRecord* packedBack = ReadIff(fa, a.c_str());
    ImageRecord* plainBack = ReadIff(fp, plain.c_str());
    ASSERT_NE(packedBack, nullptr);
    ASSERT_NE(plainBack, nullptr);
    Bytes original = ImageRgba(full), decoded = ImageRgba(packedBack);
    EXPECT_TRUE(decoded == ImageRgba(plainBack));
    double error = 0;
    for (size_t i = 0; i < original.size(); i++)
        if (i % 4 != 3) error += abs((int)original[i] - (int)decoded[i]);
    EXPECT_LT(error / (752.0 * 480 * 3), 8.0);
    for (ImageRecord* image : {half, full, packedBack, plainBack}) ImageDestroy(image);
}

// A packed BODY of odd length is followed by its pad byte, and the FORM size counts it, as
// IFF has every chunk: ilbmtoppm reads such a frame to its end, and so do we, with the pad or
// without it (as files written before have it).
TEST_F(FramestoreTest, OddPackedBodiesCarryTheirPadByte)
{
    int odd = 0;
    for (int32_t t = 0; t < 12 && odd == 0; t++) {
        ImageRecord* image = MakeWaveFrame(200 + t, 150, t);
        std::string path = Temp(".fs"), plain = Temp(".fs");
        ASSERT_EQ(WriteToasterFramestore(image, path.c_str(), 1), 0);
        ASSERT_EQ(WriteToasterFramestore(image, plain.c_str(), 0), 0);
        ImageDestroy(image);
        Bytes b = ReadBytes(path);
        uint32_t body = GetBe32(b, 84);
        EXPECT_EQ(GetBe32(b, 4), b.size() - 8) << t;
        EXPECT_EQ(b.size(), 88u + body + (body & 1)) << t;
        if (!(body & 1)) continue;
        odd++;
        EXPECT_EQ(b.back(), 0) << t;
        FILE* f = fopen(plain.c_str(), "rb");
        ImageRecord* want = ReadIff(f, plain.c_str());
        ASSERT_NE(want, nullptr);
        Bytes unpadded(b.begin(), b.end() - 1);
        unpadded[7]--;   // the FORM size of a file written without the pad
        for (const Bytes& file : {b, unpadded}) {
            ImageRecord* back = ReadIffBytes(file);
            ASSERT_NE(back, nullptr) << t;
            EXPECT_TRUE(ImageRgba(back) == ImageRgba(want)) << t;
            ImageDestroy(back);
        }
        ImageDestroy(want);
        if (HaveTool("/usr/bin/ilbmtoppm")) {
            std::string ppm = Temp(".ppm"), errors = Temp(".txt");
            EXPECT_EQ(RunTool("/usr/bin/ilbmtoppm '" + path + "' > '" + ppm + "' 2> '" + errors + "'"), 0) << t;
            Bytes said = ReadBytes(errors);
            EXPECT_EQ(std::string(said.begin(), said.end()).find("premature"), std::string::npos) << t;
        }
    }
    EXPECT_GT(odd, 0);
}

TEST_F(FramestoreTest, RowsPackAsTheWorkedExamplesAndUnpackWhole)
{
    Bytes differ(94), equal(94, 0x3C), mixed = {1, 2, 3, 3, 3, 3, 4};
    for (int i = 0; i < 94; i++) differ[i] = (uint8_t)(i * 3);
    mixed.resize(94, 9);
    Bytes differPacked = {93};
    differPacked.insert(differPacked.end(), differ.begin(), differ.end());
    struct Case {
        const char* Name;
        Bytes Row, Start;
        size_t Length;
    } cases[] = {
        {"all differ", differ, differPacked, 95},
        {"all equal", equal, {(uint8_t)-93, 0x3C}, 2},
        {"1 2 3 3 3 3 4", mixed, {1, 1, 2, (uint8_t)-3, 3}, 0},
    };
    for (const Case& c : cases) {
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        int32_t n = PackFramestoreRow(f, c.Row.data(), (int32_t)c.Row.size());
        Bytes out((size_t)ftell(f));
        rewind(f);
        ASSERT_EQ(fread(out.data(), 1, out.size(), f), out.size());
        fclose(f);
        EXPECT_EQ((size_t)n, out.size()) << c.Name;
        if (c.Length) EXPECT_EQ(out.size(), c.Length) << c.Name;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + (long)c.Start.size()), c.Start) << c.Name;
    }
    // Runs and literals longer than a packet split; unpacking gives every row back.
    uint32_t seed = 5;
    for (int trial = 0; trial < 200; trial++) {
        Bytes row(1 + trial * 3 % 400);
        for (size_t i = 0; i < row.size(); i++) {
            seed = seed * 69069 + 1;
            row[i] = (trial % 3 == 0) ? (uint8_t)(seed >> 24) : (uint8_t)((i / (1 + trial % 150)) & 3);
        }
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        int32_t n = PackFramestoreRow(f, row.data(), (int32_t)row.size());
        Bytes out((size_t)n), back;
        rewind(f);
        ASSERT_EQ(fread(out.data(), 1, out.size(), f), out.size());
        fclose(f);
        for (size_t i = 0; i < out.size();) {
            int8_t h = (int8_t)out[i++];
            ASSERT_NE(h, -128);
            if (h >= 0) back.insert(back.end(), out.begin() + (long)i, out.begin() + (long)i + h + 1), i += (size_t)h + 1;
            else back.insert(back.end(), (size_t)(1 - h), out[i++]);
        }
        ASSERT_EQ(back, row) << "trial " << trial;
    }
}

// A line that cannot be written makes the save fail; the old file stays as it was.
TEST_F(FramestoreTest, FailedLineWriteFailsAndKeepsTheOldFile)
{
    ImageRecord* image = MakeImage(40, 30, Grey);
    std::string path = Temp(".fs");
    WriteBytes(path, Bytes{7, 7, 7});
    {
        FileSizeLimit limit(100000);
        EXPECT_EQ(WriteToasterFramestore(image, path.c_str(), 0), 1);
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));
    EXPECT_EQ(MessagesShown(), std::vector<int>{26});
    std::string missing = TempPath("-no-such-folder") + "/x.fs";
    EXPECT_EQ(WriteToasterFramestore(image, missing.c_str(), 1), 1);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Could not create file."});
    ImageDestroy(image);
}
