// PCX: netpbm, ImageMagick and Pillow files read like the tools decode them; our files at
// every depth decoded by pcxtoppm and Pillow; the line coding; damaged files.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/image.h"
#include "imagefiles/pcx.h"
#include "tests/imagefiles/formattest.h"

class PcxTest : public FormatTest {};

static ImageRecord* ReadPcxPath(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    return f ? ReadPcx(f) : nullptr;
}

static size_t DifferentRgb(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return (size_t)-1;
    size_t bad = 0;
    for (size_t i = 0; i < a.size(); i++)
        if (i % 4 != 3 && a[i] != b[i]) bad++;
    return bad;
}

static void Bands(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 255 / 20);
    p[1] = (uint8_t)(y * 40);
    p[2] = (uint8_t)((x * y) & 0xFF);
    p[3] = 255;
}

TEST_F(PcxTest, FilesOfIndependentToolsReadLikePillowDecodesThem)
{
    struct Case {
        const char* Name;
        const char* Tool;
        std::string Command;   // %1 pattern PPM, %2 PCX
    } cases[] = {
        {"ppmtopcx 24", "/usr/bin/ppmtopcx", "ppmtopcx -24bit %1 > %2"},
        {"ppmtopcx 8", "/usr/bin/ppmtopcx", "pnmquant 200 %1 | ppmtopcx -8bit > %2"},
        {"ppmtopcx planes", "/usr/bin/ppmtopcx", "pnmquant 16 %1 | ppmtopcx -planes 4 > %2"},
        {"ppmtopcx mono", "/usr/bin/ppmtopcx", "ppmtopgm %1 | pgmtopbm | ppmtopcx > %2"},
        {"ImageMagick", "/usr/bin/convert", "/usr/bin/convert %1 PCX:%2"},
        {"Pillow palette", "/usr/bin/python3",
         "/usr/bin/python3 -c \"import sys; from PIL import Image; Image.open(sys.argv[1]).quantize(100)"
         ".save(sys.argv[2], 'PCX')\" %1 %2"},
    };
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 53, 21);   // odd width: lines padded by the tools
    for (const Case& c : cases) {
        if (!HaveTool(c.Tool)) {
            ADD_FAILURE() << c.Name << ": " << c.Tool << " missing";
            continue;
        }
        std::string pcx = Temp(".pcx"), command = c.Command;
        command.replace(command.find("%1"), 2, ppm);
        command.replace(command.find("%2"), 2, pcx);
        ASSERT_EQ(RunTool(command), 0) << c.Name;
        int32_t w, h;
        Bytes rgba;
        ASSERT_TRUE(PillowRgba(pcx, &w, &h, &rgba)) << c.Name;
        ImageRecord* image = ReadPcxPath(pcx);
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(image->Width * 1000 + image->Height, w * 1000 + h) << c.Name;
        EXPECT_EQ(DifferentRgb(ImageRgba(image), rgba), 0u) << c.Name;
        ImageDestroy(image);
    }
}

// pcxtoppm decodes what we write; at 24 bits exactly, below through our own palette.
TEST_F(PcxTest, WrittenFilesDecodeInPcxtoppmAndPillow)
{
    if (!HaveTool("/usr/bin/pcxtoppm")) GTEST_SKIP() << "netpbm missing";
    const int32_t depths[] = {24, 8, 4, 1};
    for (int32_t bits : depths) {
        ImageRecord* image = MakeImage(21, 7, Bands);
        std::string pcx = Temp(".pcx"), ppm = Temp(".ppm");
        ASSERT_EQ(WritePcx(image, pcx.c_str(), bits), 0) << bits;
        ASSERT_EQ(RunTool("pcxtoppm " + pcx + " > " + ppm), 0) << bits;
        int32_t w, h;
        Bytes theirs, pillow;
        ASSERT_TRUE(PillowRgba(ppm, &w, &h, &theirs)) << bits;
        ASSERT_TRUE(PillowRgba(pcx, &w, &h, &pillow)) << bits;
        EXPECT_EQ(DifferentRgb(theirs, pillow), 0u) << bits;
        ImageRecord* back = ReadPcxPath(pcx);
        ASSERT_NE(back, nullptr) << bits;
        EXPECT_EQ(DifferentRgb(ImageRgba(back), theirs), 0u) << bits;
        if (bits == 24) EXPECT_EQ(DifferentRgb(ImageRgba(image), theirs), 0u);
        Bytes file = ReadBytes(pcx);
        int bpl = file[66] | file[67] << 8;
        EXPECT_EQ(bpl, bits == 24 ? 22 : bits == 8 ? 21 : 3) << bits;
        if (bits == 8) EXPECT_EQ(file[file.size() - 769], 12);
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

TEST_F(PcxTest, LineCoding)
{
    uint8_t line[8];
    const uint8_t run[] = {0xC3, 0x7F, 0xC5, 0x01, 0x22};
    std::string path = Temp(".bin");
    WriteBytes(path, Bytes(run, run + sizeof run));
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_EQ(PcxReadLineBounded(line, 6, f), 0);   // the second run is cut at the line's end
    EXPECT_EQ(0, memcmp(line, "\x7F\x7F\x7F\x01\x01\x01", 6));
    EXPECT_EQ(PcxReadLineBounded(line, 2, f), 1);   // one byte left: the rest is zero
    EXPECT_EQ(line[0], 0x22);
    EXPECT_EQ(line[1], 0);
    fclose(f);
    const uint8_t plain[] = {0xC0, 5, 5, 5};
    uint8_t coded[16];
    ASSERT_EQ(PcxPackLine(coded, plain, 4), 4);
    EXPECT_EQ(0, memcmp(coded, "\xC1\xC0\xC3\x05", 4));
}

// Index 13 from plane bits 1, 0, 1, 1, in a hand-made 4-plane file.
TEST_F(PcxTest, FourPlaneIndexAndDamagedFiles)
{
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 1;
    b[65] = 4;
    b[66] = 1;              // one byte per plane line
    b[16 + 13 * 3] = 200;   // palette entry 13 red
    Bytes good = b;
    const uint8_t planes[4] = {0x80, 0x00, 0x80, 0x80};   // pixel 0: bits 1, 0, 1, 1
    good.insert(good.end(), planes, planes + 4);
    std::string path = Temp(".pcx");
    WriteBytes(path, good);
    ImageRecord* image = ReadPcxPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageRgba(image)[0], 200);
    ImageDestroy(image);

    Bytes eightBit = b;
    eightBit[3] = 8;
    eightBit[65] = 1;
    eightBit.push_back(0x42);   // the pixel, then no palette at all
    struct Case {
        const char* Name;
        Bytes Data;
    } cases[] = {{"header cut", Bytes(b.begin(), b.begin() + 100)},
                 {"data cut", b},
                 {"no palette", eightBit}};
    for (const Case& c : cases) {
        Recorded = HostRecord();
        WriteBytes(path, c.Data);
        EXPECT_EQ(ReadPcxPath(path), nullptr) << c.Name;
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(Recorded.Boxes[0], "Truncated PCX file") << c.Name;
    }
}

// BytesPerLine is 16 bits: a 24-bit line padded to even length must still fit in it.
TEST_F(PcxTest, WidestLinesFitBytesPerLineOrAreRefused)
{
    struct Case {
        int32_t Width, Bits;
        int Result;
        int BytesPerLine;   // in the written file
    } cases[] = {
        {65534, 24, 0, 65534},
        {65535, 24, 1, 0},
        {65535, 8, 0, 65535},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        ImageRecord* image = MakeImage(c.Width, 1, Bands);
        ASSERT_NE(image, nullptr) << c.Width;
        std::string path = Temp(".pcx");
        EXPECT_EQ(WritePcx(image, path.c_str(), c.Bits), c.Result) << c.Width << " " << c.Bits;
        Bytes file = ReadBytes(path);
        if (c.Result) {
            EXPECT_TRUE(file.empty()) << c.Width;
            EXPECT_EQ(MessagesShown(), std::vector<int>({26})) << c.Width;
        } else {
            ASSERT_GE(file.size(), 128u) << c.Width;
            EXPECT_EQ(file[66] | file[67] << 8, c.BytesPerLine) << c.Width;
            ImageRecord* back = ReadPcxPath(path);
            ASSERT_NE(back, nullptr) << c.Width;
            EXPECT_EQ(back->Width, c.Width);
            if (c.Bits == 24) EXPECT_EQ(DifferentRgb(ImageRgba(back), ImageRgba(image)), 0u);
            ImageDestroy(back);
        }
        ImageDestroy(image);
    }
}

// Lines that compress well: every literal byte counts one, so files of a single colour, or
// of one pixel, hold less than two bytes per coded unit. Each reads back as pcxtoppm decodes it.
TEST_F(PcxTest, SmallAndSingleColourFilesWeWriteReadBack)
{
    if (!HaveTool("/usr/bin/pcxtoppm")) GTEST_SKIP() << "netpbm missing";
    struct Case {
        int32_t Width, Height, Bits;
    } cases[] = {{1, 1, 8}, {1, 1, 1}, {64, 1, 8}, {127, 1, 8}, {127, 1, 4}, {128, 1, 4}, {2, 1, 1}, {512, 1, 1}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(c.Width, c.Height, [](int32_t, int32_t, uint8_t* p) {
            p[0] = 255, p[1] = 255, p[2] = 255, p[3] = 255;
        });
        std::string pcx = Temp(".pcx"), ppm = Temp(".ppm");
        ASSERT_EQ(WritePcx(image, pcx.c_str(), c.Bits), 0);
        ASSERT_EQ(RunTool("pcxtoppm " + pcx + " > " + ppm), 0);
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(ppm, &w, &h, &theirs));
        Recorded = HostRecord();
        ImageRecord* back = ReadPcxPath(pcx);
        ASSERT_NE(back, nullptr) << c.Width << "x" << c.Height << " at " << c.Bits;
        EXPECT_TRUE(Recorded.Boxes.empty()) << c.Width << "x" << c.Height << " at " << c.Bits;
        EXPECT_EQ(DifferentRgb(ImageRgba(back), theirs), 0u) << c.Width << "x" << c.Height << " at " << c.Bits;
        ImageDestroy(back);
        ImageDestroy(image);
    }
    // A file one byte shorter than its last line needs is still refused.
    ImageRecord* image = MakeImage(64, 1, Bands);
    std::string pcx = Temp(".pcx");
    ASSERT_EQ(WritePcx(image, pcx.c_str(), 24), 0);
    Bytes file = ReadBytes(pcx);
    file.resize(128 + 2);
    WriteBytes(pcx, file);
    Recorded = HostRecord();
    EXPECT_EQ(ReadPcxPath(pcx), nullptr);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Truncated PCX file"});
    ImageDestroy(image);
}

// A 1-bit file whose two header colours are equal (Pillow writes both black) shows black and
// white, as Pillow and pcxtoppm show it.
TEST_F(PcxTest, OneBitFileWithEqualHeaderColoursIsBlackAndWhite)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/pcxtoppm")) GTEST_SKIP() << "Pillow or netpbm missing";
    std::string pcx = Temp(".pcx"), ppm = Temp(".ppm");
    ASSERT_EQ(RunTool("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.new('1', (19, 7)); "
                      "[im.putpixel((x, y), (x + y) % 3 == 0) for x in range(19) for y in range(7)]; "
                      "im.save(sys.argv[1])\" " + pcx),
              0);
    Bytes file = ReadBytes(pcx);
    ASSERT_GE(file.size(), 128u);
    ASSERT_EQ(file[65], 1);   // one plane of one bit, both colours the same
    ASSERT_EQ(file[3], 1);
    ASSERT_EQ(Bytes(file.begin() + 16, file.begin() + 19), Bytes(file.begin() + 19, file.begin() + 22));
    int32_t w, h;
    Bytes pillow, theirs;
    ASSERT_TRUE(PillowRgba(pcx, &w, &h, &pillow));
    ASSERT_EQ(RunTool("pcxtoppm " + pcx + " > " + ppm), 0);
    ASSERT_TRUE(PillowRgba(ppm, &w, &h, &theirs));
    ImageRecord* image = ReadPcxPath(pcx);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(DifferentRgb(ImageRgba(image), pillow), 0u);
    EXPECT_EQ(DifferentRgb(ImageRgba(image), theirs), 0u);
    ImageDestroy(image);
}
