// SGI: files of netpbm and ffmpeg read like ImageMagick decodes them (8- and 16-bit, verbatim
// and run-length); the header repairs; line order; hostile run-length data refused.
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/sgi.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/toolpixels.h"

// Checks the SGI reader against pictures decoded by other tools and against files assembled byte
// by byte. An SgiLayout becomes the 512-byte header in SgiHeaderBytes; verbatim samples are then
// appended directly, while SgiRunFile adds the offset and length tables and the coded lines. The
// file goes to a temporary path, is read into an ImageRecord and compared as RGBA with the top row
// first. Each record read must be destroyed before the closing checks of ImageRegistryCount, which
// expect nothing left over, refused files included.
class SgiTest : public FormatTest {};

static void PutBe16(Bytes& b, uint32_t v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

static void PutBe32(Bytes& b, uint32_t v)
{
    PutBe16(b, v >> 16);
    PutBe16(b, v & 0xFFFF);
}

// Header values of one hand-made file. Nothing is checked here, so a case can state a combination
// the reader must repair or refuse, such as storage 2 or a width of 0.
struct SgiLayout {
    uint8_t Storage, Bps;
    uint16_t Dimension, X, Y, Z;
    int32_t Min, Max;
    uint32_t ColorMap;
};

// Offsets follow from what was pushed before, so the order of the writes is the layout: storage at
// 2, bytes per sample at 3, sizes at 6 to 11, minimum at 12, maximum at 16.
static Bytes SgiHeaderBytes(const SgiLayout& s)
{
    Bytes b;
    PutBe16(b, 474);
    b.push_back(s.Storage);
    b.push_back(s.Bps);
    PutBe16(b, s.Dimension), PutBe16(b, s.X), PutBe16(b, s.Y), PutBe16(b, s.Z);
    PutBe32(b, (uint32_t)s.Min), PutBe32(b, (uint32_t)s.Max), PutBe32(b, 0);
    // The fields so far take 24 bytes; the zeros up to 104 put the colour map at its offset, and
    // the second resize completes the 512 bytes after which data or tables begin.
    b.resize(104, 0);
    PutBe32(b, s.ColorMap);
    b.resize(512, 0);
    return b;
}

// A run-length file from its lines, entry c * Y + r being line r (from the bottom) of channel c.
static Bytes SgiRunFile(const SgiLayout& s, const std::vector<Bytes>& lines)
{
    Bytes file = SgiHeaderBytes(s);
    // Both tables hold 4 bytes a line, so the data starts 8 bytes a line after the header: at 520
    // for one line, at 576 for eight.
    uint32_t at = 512 + (uint32_t)lines.size() * 8;
    // The comma makes the step follow the write: each entry gets the start of its own line before
    // the position moves on. The lengths form a second table after all the offsets.
    for (const Bytes& line : lines) PutBe32(file, at), at += (uint32_t)line.size();
    for (const Bytes& line : lines) PutBe32(file, (uint32_t)line.size());
    for (const Bytes& line : lines) file.insert(file.end(), line.begin(), line.end());
    return file;
}

// The reader's value of a sample in the range 0..max: (v - 0) x single-precision 255 / max.
static uint8_t Mapped(uint32_t v, int32_t max)
{
    // The scale is rounded to single precision, the product is taken in double, and the cast
    // truncates. With max 4095 a sample of 2048 gives 127.53 and so 127; other rounding could
    // differ where a product falls close to a whole number.
    float scale = (float)(255.0 / max);
    return (uint8_t)((int64_t)((double)v * (double)scale) & 0xFF);
}

TEST_F(SgiTest, ToolFilesReadLikeImageMagickDecodesThem)
{
    if (!HaveTool("/usr/bin/pnmtosgi") || !HaveTool("/usr/bin/ffmpeg") || !HaveTool("/usr/bin/convert"))
        GTEST_SKIP() << "netpbm, ffmpeg and ImageMagick make and decode the fixtures";
    std::string ppm = Temp(".ppm"), pgm = Temp(".pgm"), png = Temp(".png"), narrow = Temp(".ppm");
    WritePatternPpm(ppm, 37, 23);
    WritePatternPpm(narrow, 2, 5);
    ASSERT_EQ(RunTool("ppmtopgm " + ppm + " > " + pgm), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -alpha set -channel A -fx '(i+j)/(w+h)' " + png), 0);
    struct Case {
        const char* Name;
        std::string Command;   // $OUT: the SGI file
        bool Sixteen;
        bool Alpha;
    } cases[] = {
        {"pnmtosgi rle", "pnmtosgi -rle " + ppm + " > $OUT", false, false},
        {"pnmtosgi verbatim", "pnmtosgi -verbatim " + ppm + " > $OUT", false, false},
        {"pnmtosgi grey rle", "pnmtosgi -rle " + pgm + " > $OUT", false, false},
        {"pnmtosgi column", "pamcut -width 1 " + narrow + " | pnmtosgi -rle > $OUT", false, false},
        {"ffmpeg rle", "ffmpeg -y -loglevel error -i " + ppm + " -c:v sgi -rle 1 $OUT", false, false},
        {"ffmpeg verbatim", "ffmpeg -y -loglevel error -i " + ppm + " -c:v sgi -rle 0 $OUT", false, false},
        {"ffmpeg grey", "ffmpeg -y -loglevel error -i " + pgm + " -c:v sgi -rle 1 -pix_fmt gray $OUT", false, false},
        {"ffmpeg rgba", "ffmpeg -y -loglevel error -i " + png + " -c:v sgi -rle 1 -pix_fmt rgba $OUT", false, true},
        {"ffmpeg 48 rle", "ffmpeg -y -loglevel error -i " + ppm + " -c:v sgi -rle 1 -pix_fmt rgb48be $OUT", true,
         false},
        {"ffmpeg 48 verbatim", "ffmpeg -y -loglevel error -i " + ppm + " -c:v sgi -rle 0 -pix_fmt rgb48be $OUT", true,
         false},
        {"ffmpeg 64 rle", "ffmpeg -y -loglevel error -i " + png + " -c:v sgi -rle 1 -pix_fmt rgba64be $OUT", true,
         true},
    };
    for (const Case& c : cases) {
        std::string sgi = Temp(".sgi"), command = c.Command;
        command.replace(command.find("$OUT"), 4, sgi);
        ASSERT_EQ(RunTool(command), 0) << c.Name;
        int32_t w, h;
        Bytes theirs;
        // 16-bit files are fetched at full depth, because the scaling to 8 bits is what the
        // comparison below has to reproduce with Mapped.
        ASSERT_TRUE(MagickSamples(sgi, "rgba", c.Sixteen ? 16 : 8, &w, &h, &theirs)) << c.Name;
        ImageRecord* image = LoadPath(sgi);
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(image->FileType, FILETYPE_SGI) << c.Name;
        EXPECT_STREQ(image->FormatName, "SGI") << c.Name;
        EXPECT_EQ(image->HasAlpha, c.Alpha ? 1 : 0) << c.Name;
        EXPECT_EQ(image->BitsPerPixel, 24) << c.Name;
        // Folds both sizes into one number, 37 by 23 being 37023, so one assertion guards the
        // sample loop against a size mismatch.
        ASSERT_EQ(image->Width * 1000 + image->Height, w * 1000 + h) << c.Name;
        Bytes ours = ImageRgba(image);
        size_t differ = 0;
        for (size_t i = 0; i < ours.size(); i++) {
            uint8_t expected = c.Sixteen ? Mapped(theirs[2 * i] << 8 | theirs[2 * i + 1], 65535) : theirs[i];
            // Without a stored alpha channel the picture has to read as opaque, whatever the tool
            // reported.
            if (i % 4 == 3 && !c.Alpha) expected = 255;
            if (ours[i] != expected) differ++;
        }
        EXPECT_EQ(differ, 0u) << c.Name;
        ImageDestroy(image);
    }
}

// All samples of a case have the same value, so header handling decides the result and line order
// plays no part. The grey shows which range was applied: 2048 of 4095 becomes 127, while 0x12F0
// under a stated 0 to 255 becomes its high byte 0x12.
TEST_F(SgiTest, HeaderRepairsAndRefusals)
{
    struct Case {
        const char* Name;
        SgiLayout Layout;
        uint32_t Sample;    // every sample of the verbatim data
        int Expected;       // the grey read, -1 refused
    } cases[] = {
        {"plain grey", {0, 1, 2, 3, 2, 1, 0, 255, 0}, 200, 200},
        {"Z synthesised from dimension", {0, 1, 2, 3, 2, 2, 0, 255, 0}, 90, 90},
        {"range synthesised", {0, 1, 3, 3, 2, 1, 0, 0, 0}, 201, 201},
        {"range synthesised, dithered map", {0, 1, 3, 3, 2, 1, 7, 7, 1}, 17, 17},
        {"12-bit range, top", {0, 2, 3, 3, 2, 1, 0, 4095, 0}, 4095, 255},
        {"12-bit range, middle", {0, 2, 3, 3, 2, 1, 0, 4095, 0}, 2048, Mapped(2048, 4095)},
        {"16-bit samples past a range of 0 to 255: the high byte", {0, 2, 3, 3, 2, 1, 0, 255, 0}, 0x12F0, 0x12},
        {"bytes past a range of 0 to 100", {0, 1, 3, 3, 2, 1, 0, 100, 0}, 200, 200},
        {"bytes below a range of 50 to 255", {0, 1, 3, 3, 2, 1, 50, 255, 0}, 20, 20},
        {"colour map 2", {0, 1, 3, 3, 2, 1, 0, 255, 2}, 1, -1},
        {"colour map 3", {0, 1, 3, 3, 2, 1, 0, 255, 3}, 1, -1},
        {"storage 2", {2, 1, 3, 3, 2, 1, 0, 255, 0}, 1, -1},
        {"3 bytes a sample", {0, 3, 3, 3, 2, 1, 0, 255, 0}, 1, -1},
        {"dimension 1", {0, 1, 1, 3, 2, 1, 0, 255, 0}, 1, -1},
        {"two channels in three dimensions", {0, 1, 3, 3, 2, 2, 0, 255, 0}, 1, -1},
        {"no width", {0, 1, 3, 0, 2, 1, 0, 255, 0}, 1, -1},
    };
    for (const Case& c : cases) {
        Bytes file = SgiHeaderBytes(c.Layout);
        // The count follows the stated Z, so the case with dimension 2 and Z 2 holds 12 samples
        // although it is read as grey; a width of 0 leaves the header alone.
        for (int i = 0; i < c.Layout.X * c.Layout.Y * c.Layout.Z; i++) {
            if (c.Layout.Bps == 2) file.push_back((uint8_t)(c.Sample >> 8));
            file.push_back((uint8_t)c.Sample);
        }
        std::string path = Temp(".sgi");
        WriteBytes(path, file);
        ImageRecord* image = ReadSgi(path.c_str());
        if (c.Expected < 0) {
            EXPECT_EQ(image, nullptr) << c.Name;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.Name;
        Bytes rgba = ImageRgba(image);
        EXPECT_EQ(rgba[0], c.Expected) << c.Name;
        EXPECT_EQ(rgba[1], c.Expected) << c.Name;
        EXPECT_EQ(rgba[rgba.size() - 1], 255) << c.Name;
        ImageDestroy(image);
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}

// Pillow writes 16-bit samples under a stated range of 0 to 255: such a file, verbatim or
// (by hand) run-length coded, reads with the range of its sample size, the high byte, as
// Pillow reads it; one sample past the range is enough, and every sample then takes that range.
TEST_F(SgiTest, SamplesPastTheStatedRangeTakeTheRangeOfTheSampleSize)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "Pillow makes and decodes the fixtures";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 29, 17);
    const char* modes[] = {"RGB", "L", "RGBA"};
    for (const char* mode : modes) {
        std::string sgi = Temp(".sgi");
        ASSERT_EQ(RunTool(std::string("/usr/bin/python3 -c \"import sys; from PIL import Image; im = "
                                      "Image.open(sys.argv[1]).convert('") +
                          mode + "'); im.save(sys.argv[2], format='SGI', bpc=2)\" " + ppm + " " + sgi),
                  0)
            << mode;
        Bytes file = ReadBytes(sgi);
        // Needed before bytes 3 and 19 are looked at: the bytes per sample, and the low byte of
        // the maximum stored at 16 to 19.
        ASSERT_GT(file.size(), 20u);
        ASSERT_EQ(file[3], 2) << mode;
        ASSERT_EQ(file[19], 255) << mode << ": the stated maximum";
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(sgi, &w, &h, &theirs)) << mode;
        ImageRecord* image = ReadSgi(sgi.c_str());
        ASSERT_NE(image, nullptr) << mode;
        ASSERT_EQ(image->Width * 1000 + image->Height, w * 1000 + h) << mode;
        EXPECT_EQ(ImageRgba(image), theirs) << mode;
        ImageDestroy(image);
    }
    // Run-length words: a run of 0x8000 and a literal of 0x0100, 0x00FF under a range of 0 to
    // 255; every sample takes the high byte, 0x00FF too.
    SgiLayout layout = {1, 2, 2, 3, 1, 1, 0, 255, 0};
    Bytes line;
    // Controls are 16-bit words here: 0x01 repeats the next word once, 0x82 has bit 0x80 set and
    // copies two words, 0 ends the line. That fills the width of 3, and 0x8000 and 0x0100 both
    // exceed the stated 255.
    for (uint32_t word : {0x01u, 0x8000u, 0x82u, 0x0100u, 0x00FFu, 0u}) PutBe16(line, word);
    std::string path = Temp(".sgi");
    WriteBytes(path, SgiRunFile(layout, {line}));
    ImageRecord* image = ReadSgi(path.c_str());
    ASSERT_NE(image, nullptr);
    Bytes expected = {0x80, 0x80, 0x80, 255, 1, 1, 1, 255, 0, 0, 0, 255};
    EXPECT_EQ(ImageRgba(image), expected);
    ImageDestroy(image);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// Two rows, two channels of four: line 0 of a channel is the bottom row; the fourth channel
// is alpha and leaves the depth at 24 bits.
TEST_F(SgiTest, RunLengthLinesFillFromTheBottomAndAlphaComesFromTheFourthChannel)
{
    SgiLayout layout = {1, 1, 3, 2, 2, 4, 0, 255, 0};
    std::vector<Bytes> lines = {
        {0x02, 10, 0},       {0x82, 20, 21, 0},   // red: bottom, top
        {0x02, 30, 0},       {0x02, 40, 0},       // green
        {0x81, 50, 0x01, 51, 0}, {0x02, 60, 0},   // blue: literal then repeat
        {0x02, 128, 0},      {0x02, 255},         // alpha; the last line has no ending zero
    };
    std::string path = Temp(".sgi");
    WriteBytes(path, SgiRunFile(layout, lines));
    ImageRecord* image = ReadSgi(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->HasAlpha, 1);
    EXPECT_EQ(image->BitsPerPixel, 24);
    Bytes expected = {20, 40, 60, 255, 21, 40, 60, 255, 10, 30, 50, 128, 10, 30, 51, 128};
    EXPECT_EQ(ImageRgba(image), expected);
    ImageDestroy(image);
}

TEST_F(SgiTest, HostileRunLengthDataIsRefused)
{
    // One grey line of four pixels. At this width nine stored bytes, a control and a sample per
    // pixel plus the ending zero, are accepted, and a tenth is refused even though the pixels are
    // complete.
    SgiLayout layout = {1, 1, 3, 4, 1, 1, 0, 255, 0};
    struct Case {
        const char* Name;
        Bytes Line;
        bool Readable;
    } cases[] = {
        {"exactly the width", {0x84, 1, 2, 3, 4, 0}, true},
        {"longest line the buffer takes", {0x81, 1, 0x81, 2, 0x81, 3, 0x81, 4, 0}, true},
        {"longer than the scan buffer", {0x81, 1, 0x81, 2, 0x81, 3, 0x81, 4, 0, 0}, false},
        {"repeat past the row", {0x05, 9, 0}, false},
        {"literal past the row", {0x86, 1, 2, 3, 4, 5, 6, 0}, false},
        {"literal past the stored line", {0x84, 1, 2}, false},
        {"repeat without its sample", {0x04}, false},
        {"short of the width", {0x03, 7, 0}, false},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".sgi");
        WriteBytes(path, SgiRunFile(layout, {c.Line}));
        ImageRecord* image = ReadSgi(path.c_str());
        EXPECT_EQ(image != nullptr, c.Readable) << c.Name;
        if (image) ImageDestroy(image);
    }
    // Tables and offsets that point outside the file.
    Bytes good = SgiRunFile(layout, {{0x04, 9, 0}});
    // In this file the offset entry sits at 512, the length entry at 516 and the line at 520. The
    // changes turn the offset 0x0208 into 0x4008, claim 200 bytes where 3 exist, and cut the file
    // inside the offset entry.
    Bytes farOffset = good, longLength = good, cutTables = good;
    farOffset[512 + 2] = 0x40;
    longLength[516 + 3] = 200;
    cutTables.resize(514);
    for (const Bytes& file : {farOffset, longLength, cutTables}) {
        std::string path = Temp(".sgi");
        WriteBytes(path, file);
        EXPECT_EQ(ReadSgi(path.c_str()), nullptr);
    }
    Bytes verbatim = SgiHeaderBytes({0, 1, 3, 4, 2, 3, 0, 255, 0});
    // Four by two pixels in three channels need 24 samples; one byte is held back, so the data
    // ends at 535 instead of 536.
    verbatim.resize(512 + 4 * 2 * 3 - 1, 7);
    std::string path = Temp(".sgi");
    WriteBytes(path, verbatim);
    EXPECT_EQ(ReadSgi(path.c_str()), nullptr);
    EXPECT_EQ(ImageRegistryCount, 0);
}
