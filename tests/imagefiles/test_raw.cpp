// Raw channel files made by ImageMagick in every layout, the size guess, and I-RAW files
// (whole, damaged, hostile sizes).
#include <cstdio>
#include <string>

#include "core/image.h"
#include "imagefiles/rawfiles.h"
#include "tests/imagefiles/formattest.h"

// Tests that write raw and I-RAW files, read them back and compare the pixels as RGBA bytes. Known
// pixels come either from a pattern image converted by ImageMagick or from short byte lists, and
// ImageRgba brings differing bit depths to one form for comparing. The size guess takes its input
// from the global RawLoad and leaves its answer there, so the fixture resets that state after the
// base set-up and before each test. Tests that get an image destroy it themselves, and failed
// reads are checked against the image registry and the recorded message boxes.
class RawTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        RawLoadReset();
    }
};

// Drops each fourth byte, the alpha, so the result can be compared with three-channel data.
static Bytes Rgb(const Bytes& rgba)
{
    Bytes out;
    for (size_t i = 0; i < rgba.size(); i++)
        if (i % 4 != 3) out.push_back(rgba[i]);
    return out;
}

// A width of 27 gives 81 bytes per RGB row, not a multiple of four, so a reader that expected
// padded rows would shift the picture from the second row on.
TEST_F(RawTest, LayoutsFromImageMagickReadLikeTheImage)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 27, 13);
    int32_t w, h;
    Bytes want;
    ASSERT_TRUE(PillowRgba(ppm, &w, &h, &want));
    Bytes wantRgb = Rgb(want), wantGrey;
    // The three names differ only in their last four characters, because the reader is later given
    // the red path alone and has to find the other two from it.
    std::string red = Temp(".red"), green = red.substr(0, red.size() - 4) + ".grn",
                blue = red.substr(0, red.size() - 4) + ".blu";
    Made.push_back(green);
    Made.push_back(blue);
    std::string rgb = Temp(".raw"), grey = Temp(".raw"), blocks = Temp(".raw");
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 8 rgb:" + rgb), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 8 -colorspace gray gray:" + grey), 0);
    // With plane interlacing ImageMagick writes all red bytes, then all green, then all blue into
    // one file.
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 8 -interlace plane rgb:" + blocks), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 8 -channel R -separate gray:" + red), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 8 -channel G -separate gray:" + green), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 8 -channel B -separate gray:" + blue), 0);
    Bytes greyBytes = ReadBytes(grey);
    // ImageMagick's own grey bytes are the reference, each repeated for red, green and blue, so
    // the test doesn't depend on a particular grey formula.
    for (uint8_t v : greyBytes) wantGrey.insert(wantGrey.end(), {v, v, v});
    struct Case {
        const char* Name;
        std::string Path;
        int32_t Layout;
        const Bytes* Want;
    } cases[] = {{"grey", grey, RAW_LAYOUT_GREY, &wantGrey},
                 {"interleaved", rgb, RAW_LAYOUT_INTERLEAVED, &wantRgb},
                 {"blocks", blocks, RAW_LAYOUT_BLOCKS, &wantRgb},
                 {"three files", red, RAW_LAYOUT_FILES, &wantRgb}};
    for (const Case& c : cases) {
        ImageRecord* image = ReadRawChannels(c.Path.c_str(), 0, 27, 13, c.Layout);
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_TRUE(Rgb(ImageRgba(image)) == *c.Want) << c.Name;
        EXPECT_EQ(image->BitsPerPixel, c.Layout == RAW_LAYOUT_GREY ? 8 : 24) << c.Name;
        ImageDestroy(image);
    }
}

// A starting byte is skipped in every file; rows the file cannot give whole stay as made.
TEST_F(RawTest, StartByteAndShortFile)
{
    std::string path = Temp(".raw");
    WriteBytes(path, Bytes{9, 9, 1, 2, 3, 4, 5});
    // Skipping 2 bytes leaves 1, 2, 3, 4 for the 2 by 2 image and a spare 5. Index 6 is the blue
    // of the second pixel, which shows that grey reaches the other channels too.
    ImageRecord* image = ReadRawChannels(path.c_str(), 2, 2, 2, RAW_LAYOUT_GREY);
    ASSERT_NE(image, nullptr);
    Bytes rgba = ImageRgba(image);
    EXPECT_EQ(rgba[0], 1);
    EXPECT_EQ(rgba[6], 2);
    EXPECT_EQ(rgba[8], 3);
    EXPECT_EQ(rgba[12], 4);
    ImageDestroy(image);
    // From byte 4 only 3, 4 and 5 remain: the first row takes 3 and 4, and 5 is half a row.
    image = ReadRawChannels(path.c_str(), 4, 2, 2, RAW_LAYOUT_GREY);
    ASSERT_NE(image, nullptr);   // the second row is incomplete: reading stops before it
    EXPECT_EQ(ImageRgba(image)[0], 3);
    EXPECT_EQ(ImageRgba(image)[4], 4);
    ImageDestroy(image);
}

TEST_F(RawTest, SizeGuess)
{
    // The start byte comes off first, and interleaved or block data is divided by three: 921600 /
    // 3 = 640 * 480. Separate files hold one channel each, so 64010 - 10 = 320 * 200 undivided. A
    // length of 1000 has no exact match here and gives 36 by 27, a 4:3 shape using 972 bytes. An
    // empty file, or a start past the end, gives 0 by 0.
    struct Case {
        int64_t Length, Start;
        int32_t Layout, Width, Height;
    } cases[] = {{640 * 480 * 3, 0, RAW_LAYOUT_INTERLEAVED, 640, 480},
                 {1000, 0, RAW_LAYOUT_GREY, 36, 27},
                 {64000 + 10, 10, RAW_LAYOUT_FILES, 320, 200},
                 {786432 * 3, 0, RAW_LAYOUT_BLOCKS, 1024, 768},
                 {0, 0, RAW_LAYOUT_GREY, 0, 0},
                 {5, 10, RAW_LAYOUT_GREY, 0, 0}};
    for (const Case& c : cases) {
        RawLoad.FileLength = c.Length;
        RawLoad.StartByte = c.Start;
        RawLoad.Layout = c.Layout;
        RawGuessSize();
        EXPECT_EQ(RawLoad.Width, c.Width) << c.Length;
        EXPECT_EQ(RawLoad.Height, c.Height) << c.Length;
    }
}

// Until the dialog exists it answers Cancel: nothing is read.
TEST_F(RawTest, DialogCancelReadsNothing)
{
    std::string path = Temp(".raw");
    WriteBytes(path, Bytes(12, 1));
    EXPECT_EQ(ReadRawWithDialog(path.c_str()), nullptr);
    // The length is filled in even though the answer is Cancel.
    EXPECT_EQ(RawLoad.FileLength, 12);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// Builds a 12-byte header, four signature bytes then width and height, followed by pixelBytes
// bytes of a counting pattern. The count is independent of the size, so a file can contradict its
// own header.
static Bytes IRaw(uint32_t width, uint32_t height, size_t pixelBytes)
{
    Bytes b = {'I', '2', '4', 0};
    Put32(b, width);
    Put32(b, height);
    for (size_t i = 0; i < pixelBytes; i++) b.push_back((uint8_t)(i * 7));
    return b;
}

TEST_F(RawTest, IRawWholeAndDamaged)
{
    std::string path = Temp(".i24");
    WriteBytes(path, IRaw(3, 2, 18));
    ImageRecord* image = ReadIRaw(fopen(path.c_str(), "rb"));
    ASSERT_NE(image, nullptr);
    Bytes rgba = ImageRgba(image);
    // The last of the 3 * 2 pixels is number 5, and its blue is file byte 17 after the header,
    // with value 119.
    EXPECT_EQ(rgba[4 * 5 + 2], (uint8_t)(17 * 7));
    EXPECT_EQ(rgba[3], 255);
    ImageDestroy(image);
    struct Case {
        const char* Name;
        Bytes Data;
        const char* Box;
    } cases[] = {{"header cut", IRaw(3, 2, 0), nullptr},
                 {"pixels cut", IRaw(3, 2, 17), "I-Raw image damaged"},
                 {"huge size", IRaw(0xFFFFFFFF, 0xFFFFFFFF, 3), "I-Raw image damaged"},
                 {"zero width", IRaw(0, 5, 3), "I-Raw image damaged"}};
    // Ten bytes end in the middle of the height field, so this case expects the file message
    // rather than the image one.
    cases[0].Data.resize(10);
    cases[0].Box = "I-Raw file damaged";
    for (const Case& c : cases) {
        // Cleared for each case, otherwise boxes from earlier cases would add to the count of one
        // below.
        Recorded = HostRecord();
        WriteBytes(path, c.Data);
        EXPECT_EQ(ReadIRaw(fopen(path.c_str(), "rb")), nullptr) << c.Name;
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(Recorded.Boxes[0], c.Box) << c.Name;
        EXPECT_EQ(Recorded.Captions[0], "Error") << c.Name;
    }
}
