// Alias pix: ffmpeg's colour pictures and mattes read like ffmpeg decodes them; packets that
// write nothing or pass the row's end; the probe's extension test; short files refused.
#include <cstring>
#include <string>

#include "core/image.h"
#include "imagefiles/aliaspix.h"
#include "imagefiles/loadimage.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/toolpixels.h"

class AliasPixTest : public FormatTest {};

static Bytes AliasHeaderBytes(uint16_t width, uint16_t height, uint16_t bits)
{
    Bytes b;
    for (uint16_t v : {width, height, (uint16_t)0, (uint16_t)0, bits}) {
        b.push_back((uint8_t)(v >> 8));
        b.push_back((uint8_t)v);
    }
    return b;
}

TEST_F(AliasPixTest, FfmpegPicturesReadLikeFfmpegDecodesThem)
{
    if (!HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg makes and decodes the fixtures";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 300, 7);   // wider than one packet's 255 pixels
    struct Case {
        const char* PixelFormat;
        bool Matte;
    } cases[] = {{"bgr24", false}, {"gray", true}};
    for (const Case& c : cases) {
        std::string pix = Temp(".pix");
        ASSERT_EQ(RunTool("ffmpeg -y -loglevel error -i " + ppm + " -c:v alias_pix -pix_fmt " + c.PixelFormat +
                          " -f image2 " + pix),
                  0)
            << c.PixelFormat;
        Bytes theirs;
        ASSERT_TRUE(FfmpegSamples(pix, "alias_pix", c.Matte ? "gray" : "rgb24", 300 * 7 * (c.Matte ? 1 : 3), &theirs));
        ImageRecord* image = LoadPath(pix);
        ASSERT_NE(image, nullptr) << c.PixelFormat;
        EXPECT_EQ(image->FileType, FILETYPE_ALIAS);
        EXPECT_STREQ(image->FormatName, "PIX");
        EXPECT_EQ(image->HasAlpha, c.Matte ? 1 : 0);
        ASSERT_EQ(image->Width * 1000 + image->Height, 300 * 1000 + 7);
        Bytes ours = ImageRgba(image);
        size_t differ = 0;
        for (size_t p = 0; p < 300 * 7; p++) {
            const uint8_t* o = &ours[p * 4];
            if (c.Matte)
                differ += o[0] != 136 || o[1] != 136 || o[2] != 136 || o[3] != theirs[p];
            else
                differ += memcmp(o, &theirs[p * 3], 3) != 0 || o[3] != 255;
        }
        EXPECT_EQ(differ, 0u) << c.PixelFormat;
        ImageDestroy(image);
    }
}

// Blue, green, red per packet; a packet of count 0 writes nothing; the packet that completes
// a row drops the rest of its count and the next row starts with a new packet.
TEST_F(AliasPixTest, PacketsFillRowsAndStopAtTheirEnds)
{
    Bytes file = AliasHeaderBytes(3, 2, 24);
    Bytes rows = {0, 9, 9, 9,  1, 30, 20, 10,  5, 3, 2, 1,   // row 0: nothing, (10,20,30), then 2 of (1,2,3)
                  3, 6, 5, 4};                               // row 1
    file.insert(file.end(), rows.begin(), rows.end());
    std::string path = Temp(".PIX");
    WriteBytes(path, file);
    EXPECT_EQ(IsAliasPixFile(path.c_str()), 1);
    ImageRecord* image = ReadAliasPix(path.c_str());
    ASSERT_NE(image, nullptr);
    Bytes expected = {10, 20, 30, 255, 1, 2, 3, 255, 1, 2, 3, 255, 4, 5, 6, 255, 4, 5, 6, 255, 4, 5, 6, 255};
    EXPECT_EQ(ImageRgba(image), expected);
    ImageDestroy(image);
}

TEST_F(AliasPixTest, ProbeAndRefusals)
{
    Bytes matte = AliasHeaderBytes(2, 1, 8);
    matte.insert(matte.end(), {2, 77});
    struct Case {
        const char* Suffix;
        Bytes File;
        int Probe;
        bool Readable;
    } cases[] = {
        {".pix", matte, 1, true},
        {".Pix", matte, 1, true},
        {".dat", matte, 0, true},
        {".pix", AliasHeaderBytes(2, 1, 16), 0, false},
        {".pix", {0, 2, 0, 1, 0}, 0, false},   // a header cut short
        {".pix", AliasHeaderBytes(2, 1, 8), 1, false},
        {".pix", AliasHeaderBytes(0, 1, 8), 1, false},
    };
    for (const Case& c : cases) {
        std::string path = Temp(c.Suffix);
        WriteBytes(path, c.File);
        EXPECT_EQ(IsAliasPixFile(path.c_str()), c.Probe) << c.Suffix << " " << c.File.size();
        ImageRecord* image = ReadAliasPix(path.c_str());
        EXPECT_EQ(image != nullptr, c.Readable) << c.Suffix << " " << c.File.size();
        if (image) {
            EXPECT_EQ(ImageRgba(image), Bytes({136, 136, 136, 77, 136, 136, 136, 77}));
            ImageDestroy(image);
        }
    }
    // A file that ends inside its rows keeps the rows it holds, and the loader is told that
    // it is truncated; one too short for its first row is refused.
    Bytes cut = AliasHeaderBytes(4, 3, 24);
    cut.insert(cut.end(), {4, 1, 2, 3, 4, 1, 2, 3, 2, 1, 2, 3});
    std::string path = Temp(".pix");
    WriteBytes(path, cut);
    LoaderFailure = LOADFAIL_UNKNOWN;
    ImageRecord* kept = ReadAliasPix(path.c_str());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(LoaderFailure, LOADFAIL_TRUNCATED);
    Bytes pixels = ImageRgba(kept);
    const Bytes read = {3, 2, 1, 255}, untouched = {0, 0, 0, 255};
    for (int32_t i = 0; i < 12; i++)
        EXPECT_EQ(Bytes(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4), i < 10 ? read : untouched) << i;
    ImageDestroy(kept);
    WriteBytes(path, Bytes(cut.begin(), cut.begin() + 13));
    LoaderFailure = LOADFAIL_UNKNOWN;
    EXPECT_EQ(ReadAliasPix(path.c_str()), nullptr);
    EXPECT_EQ(LoaderFailure, LOADFAIL_TRUNCATED);
    EXPECT_EQ(ImageRegistryCount, 0);
}
