// Wavefront RLA: OpenImageIO's pictures with and without a matte read like OpenImageIO decodes
// them; rows found through their offsets; the run coding; the probe; damaged files refused.
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/rla.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/toolpixels.h"

class RlaTest : public FormatTest {};

static void SetBe16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = (uint8_t)(v >> 8);
    b[at + 1] = (uint8_t)v;
}

struct RlaLayout {
    int16_t Left, Right, Bottom, Top;
    int16_t Mattes, ChannelBits, MatteBits;
};

static Bytes RlaHeaderBytes(const RlaLayout& s)
{
    Bytes b(740, 0);
    SetBe16(b, 8, (uint16_t)s.Left), SetBe16(b, 10, (uint16_t)s.Right);
    SetBe16(b, 12, (uint16_t)s.Bottom), SetBe16(b, 14, (uint16_t)s.Top);
    SetBe16(b, 20, 3), SetBe16(b, 22, (uint16_t)s.Mattes);
    SetBe16(b, 658, (uint16_t)s.ChannelBits), SetBe16(b, 662, (uint16_t)s.MatteBits);
    return b;
}

// rows[r] holds the coded channels of row r (from the bottom), each already with its length.
static Bytes RlaFile(const RlaLayout& s, const std::vector<Bytes>& rows, bool reversed)
{
    Bytes file = RlaHeaderBytes(s);
    size_t table = file.size();
    file.resize(table + rows.size() * 4);
    for (size_t k = 0; k < rows.size(); k++) {
        size_t r = reversed ? rows.size() - 1 - k : k;
        uint32_t at = (uint32_t)file.size();
        SetBe16(file, table + r * 4, at >> 16), SetBe16(file, table + r * 4 + 2, at & 0xFFFF);
        file.insert(file.end(), rows[r].begin(), rows[r].end());
    }
    return file;
}

static Bytes Channel(const Bytes& runs)
{
    Bytes b = {(uint8_t)(runs.size() >> 8), (uint8_t)runs.size()};
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

static Bytes Row(std::initializer_list<Bytes> channels)
{
    Bytes row;
    for (const Bytes& runs : channels) {
        Bytes c = Channel(runs);
        row.insert(row.end(), c.begin(), c.end());
    }
    return row;
}

TEST_F(RlaTest, OpenImageIoPicturesReadLikeItDecodesThem)
{
    if (!HaveOiio() || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "oiiotool and ImageMagick make the fixtures";
    std::string ppm = Temp(".ppm"), png = Temp(".png");
    WritePatternPpm(ppm, 150, 19);   // more than one run of 128 values per channel row
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -alpha set -channel A -fx '(i*j)%256/255' " + png), 0);
    for (const std::string& source : {ppm, png}) {
        bool matte = source == png;
        std::string rla = Temp(".rla");
        ASSERT_EQ(RunTool("/usr/bin/oiiotool " + source + " -o " + rla), 0);
        int32_t w, h;
        Bytes colour, alpha;
        ASSERT_TRUE(OiioRgba(rla, "R,G,B", &w, &h, &colour));
        if (matte) ASSERT_TRUE(OiioRgba(rla, "A", &w, &h, &alpha));
        ImageRecord* image = LoadPath(rla);
        ASSERT_NE(image, nullptr) << source;
        EXPECT_EQ(image->FileType, FILETYPE_RLA);
        EXPECT_STREQ(image->FormatName, "RLA");
        EXPECT_EQ(image->HasAlpha, matte ? 1 : 0);
        EXPECT_EQ(image->BitsPerPixel, matte ? 32 : 24);
        ASSERT_EQ(image->Width * 1000 + image->Height, w * 1000 + h);
        Bytes ours = ImageRgba(image);
        size_t differ = 0;
        for (size_t i = 0; i < ours.size(); i += 4)
            differ += memcmp(&ours[i], &colour[i], 3) != 0 || ours[i + 3] != (matte ? alpha[i] : 255);
        EXPECT_EQ(differ, 0u) << source;
        ImageDestroy(image);
    }
}

// Depths and kinds OpenImageIO writes that the reader does not read say their kind (message
// 18, the kind before the file's name), not that the file's type is wrong; and so does an
// 8-bit picture whose matte is of another depth.
TEST_F(RlaTest, KindsNotReadAreNamed)
{
    if (!HaveOiio() || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "oiiotool and ImageMagick make the fixtures";
    std::string ppm = Temp(".ppm"), png = Temp(".png");
    WritePatternPpm(ppm, 21, 9);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -alpha set -channel A -fx 'i/w' " + png), 0);
    struct Case {
        const char* What;
        std::string Source;
        const char* Options;
        const char* Kind;
    } cases[] = {
        {"10-bit", ppm, "-d uint10", "10-bit RLA"},
        {"16-bit", ppm, "-d uint16", "16-bit RLA"},
        {"16-bit with a matte", png, "-d uint16", "16-bit RLA"},
        {"float", ppm, "-d float", "32-bit float RLA"},
    };
    for (const Case& c : cases) {
        std::string rla = Temp(".rla");
        ASSERT_EQ(RunTool("/usr/bin/oiiotool " + c.Source + " " + c.Options + " -o " + rla), 0) << c.What;
        Recorded = HostRecord();
        EXPECT_EQ(LoadPath(rla), nullptr) << c.What;
        EXPECT_EQ(MessagesShown(), std::vector<int>{18}) << c.What;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{std::string(c.Kind) + ": " + rla}) << c.What;
    }
    std::string path = Temp(".rla");
    WriteBytes(path, RlaFile({0, 2, 0, 0, 1, 8, 16}, {Row({{2, 1}, {2, 2}, {2, 3}, {2, 4}})}, false));
    Recorded = HostRecord();
    EXPECT_EQ(LoadPath(path), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>{18});
    EXPECT_EQ(Recorded.Details, std::vector<std::string>{"8-bit RLA with a 16-bit matte: " + path});
    EXPECT_EQ(ImageRegistryCount, 0);
}

// Row 0 of the offset table is the bottom row wherever the file stores it; count -3 takes
// three literal bytes, count 2 repeats one byte three times, a run past the width is cut; the
// matte is the alpha.
TEST_F(RlaTest, RowsComeThroughTheirOffsetsAndRunsFillChannels)
{
    RlaLayout layout = {0, 2, 0, 1, 1, 8, 8};
    std::vector<Bytes> rows = {
        Row({{0xFD, 1, 2, 3}, {2, 40}, {0, 7, 1, 8}, {2, 0}}),        // bottom
        Row({{5, 9}, {0xFD, 4, 5, 6}, {2, 60}, {0xFD, 255, 128, 1}}),  // top
    };
    Bytes expected = {9, 4, 60, 255, 9, 5, 60, 128, 9, 6, 60, 1, 1, 40, 7, 0, 2, 40, 8, 0, 3, 40, 8, 0};
    for (bool reversed : {false, true}) {
        std::string path = Temp(".rla");
        WriteBytes(path, RlaFile(layout, rows, reversed));
        EXPECT_EQ(IsWavefrontRlaFile(path.c_str()), 1);
        ImageRecord* image = ReadWavefrontRla(path.c_str());
        ASSERT_NE(image, nullptr) << reversed;
        EXPECT_EQ(image->Width, 3);
        EXPECT_EQ(image->Height, 2);
        EXPECT_EQ(ImageRgba(image), expected) << reversed;
        ImageDestroy(image);
    }
}

TEST_F(RlaTest, ProbeAndDamagedFiles)
{
    Bytes plain = Row({{2, 1}, {2, 2}, {2, 3}});
    struct Case {
        const char* Name;
        RlaLayout Layout;
        int Probe;
    } probes[] = {
        {"active window 0..639 x 0..479", {0, 639, 0, 479, 0, 8, 0}, 1},
        {"one matte", {0, 2, 0, 0, 1, 8, 8}, 1},
        {"two mattes", {0, 2, 0, 0, 2, 8, 8}, 0},
        {"16-bit channels (refused by the reader, naming the kind)", {0, 2, 0, 0, 0, 16, 0}, 1},
        {"16-bit matte (refused by the reader, naming the kind)", {0, 2, 0, 0, 1, 8, 16}, 1},
        {"16-bit channels, window upside down", {0, 2, 5, 0, 0, 16, 0}, 0},
        {"17-bit channels", {0, 2, 0, 0, 0, 17, 0}, 0},
    };
    for (const Case& c : probes) {
        std::string path = Temp(".rla");
        WriteBytes(path, RlaHeaderBytes(c.Layout));
        EXPECT_EQ(IsWavefrontRlaFile(path.c_str()), c.Probe) << c.Name;
    }
    Bytes wide = {127, 5, 127, 6, 127, 7, 127, 8, 127, 9};
    std::string large = Temp(".rla");
    WriteBytes(large, RlaFile(probes[0].Layout, std::vector<Bytes>(480, Row({wide, wide, wide})), false));
    ImageRecord* picture = ReadWavefrontRla(large.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width * 1000 + picture->Height, 640 * 1000 + 480);
    ImageDestroy(picture);

    RlaLayout layout = {0, 2, 0, 0, 0, 8, 0};
    Bytes good = RlaFile(layout, {plain}, false);
    Bytes farOffset = good, shortLength = RlaFile(layout, {Row({{0xFD, 1, 2, 3}, {2, 2}, {2, 3}})}, false);
    farOffset[740] = 0x7F;
    shortLength[745] = 3;   // the red channel's stored length, one byte short of its runs
    // A row that cannot be read ends the reading: the rows before it are kept (here none of
    // the one row), and the loader is told why for its message. A file too short for even
    // one row is refused.
    struct Damage {
        const char* Name;
        Bytes File;
        bool Kept;
        int32_t Reason;
    } damaged[] = {
        {"offset past the end", farOffset, true, LOADFAIL_TRUNCATED},
        {"channel runs short of the width", RlaFile(layout, {Row({{2, 1}, {1, 2}, {2, 3}})}, false), true,
         LOADFAIL_OVERRUN},
        {"stored length shorter than its runs", shortLength, true, LOADFAIL_OVERRUN},
        {"file cut in the only row", Bytes(good.begin(), good.end() - 1), false, LOADFAIL_TRUNCATED},
        {"window upside down", RlaFile({0, 2, 5, 0, 0, 8, 0}, {plain}, false), false, LOADFAIL_NOT_THIS_TYPE},
    };
    for (const Damage& d : damaged) {
        std::string path = Temp(".rla");
        WriteBytes(path, d.File);
        LoaderFailure = LOADFAIL_UNKNOWN;
        ImageRecord* kept = ReadWavefrontRla(path.c_str());
        EXPECT_EQ(kept != nullptr, d.Kept) << d.Name;
        EXPECT_EQ(LoaderFailure, d.Reason) << d.Name;
        ImageDestroy(kept);
    }
    std::string path = Temp(".rla");
    WriteBytes(path, good);
    ImageRecord* image = ReadWavefrontRla(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageRgba(image), Bytes({1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}));
    ImageDestroy(image);
    EXPECT_EQ(ImageRegistryCount, 0);
}
