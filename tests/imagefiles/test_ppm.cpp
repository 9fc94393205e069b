// PPM: netpbm files at several maximum values (two bytes per sample above 255), headers with
// comments, short and malformed files.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/image.h"
#include "imagefiles/ppm.h"
#include "tests/imagefiles/formattest.h"

// Checks the PPM reader against files whose samples are known, calling ReadPpm directly on
// temporary files. One test rescales a pattern with pamdepth and recomputes each expected colour
// from the file's own samples, so a change of depth cannot hide a reading error. The others use
// small files built in memory for exact edge values, data that ends early and headers that must be
// refused.
class PpmTest : public FormatTest {};

static Bytes Ppm(const char* header, const Bytes& samples)
{
    // strlen leaves out the terminating zero, which would otherwise become the first sample.
    Bytes b(header, header + strlen(header));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Our value of a one-byte sample: the single-precision scale, truncated.
static uint8_t ScaledByte(int v, int maxValue)
{
    float scale = 255.0f / (float)maxValue;
    // The product is taken in double: for 100 of 100 it stays just under 255 and truncates to 254,
    // where a float product would round up to 255.
    return (uint8_t)((int32_t)((double)v * scale) & 0xFF);
}

// pamdepth changes the maximum; our result must follow the file's samples.
TEST_F(PpmTest, MaximumValuesFromPamdepth)
{
    if (!HaveTool("/usr/bin/pamdepth")) GTEST_SKIP() << "netpbm missing";
    const int maxima[] = {15, 100, 255, 1000, 65535};
    std::string base = Temp(".ppm");
    WritePatternPpm(base, 19, 11);
    for (int maxValue : maxima) {
        std::string path = Temp(".ppm");
        ASSERT_EQ(RunTool("pamdepth " + std::to_string(maxValue) + " " + base + " > " + path), 0);
        Bytes file = ReadBytes(path);
        int wide = maxValue > 255 ? 2 : 1;
        size_t samples = 19 * 11 * 3;
        ASSERT_GE(file.size(), samples * wide);
        // Samples are located from the end of the file, so the header need not be parsed; the size
        // check above keeps this subtraction from wrapping.
        const uint8_t* data = &file[file.size() - samples * wide];
        ImageRecord* image = ReadPpm(path.c_str());
        ASSERT_NE(image, nullptr) << maxValue;
        Bytes rgba = ImageRgba(image);
        size_t bad = 0;
        for (size_t i = 0; i < samples; i++) {
            int v = wide == 2 ? data[i * 2] << 8 | data[i * 2 + 1] : data[i];
            // Wide samples round to nearest while narrow ones truncate: 500 of 1000 gives (127500
            // + 500) / 1000 = 128, not 127.
            uint8_t want = wide == 2 ? (uint8_t)((v * 255 + maxValue / 2) / maxValue) : ScaledByte(v, maxValue);
            // Skips the alpha byte of each pixel: sample 4, the second pixel's green, is at 1 * 4
            // + 1 = 5.
            if (rgba[i / 3 * 4 + i % 3] != want) bad++;
        }
        EXPECT_EQ(bad, 0u) << maxValue;
        EXPECT_EQ(rgba[3], 255);
        ImageDestroy(image);
    }
}

TEST_F(PpmTest, EdgeValuesOfTheScale)
{
    struct Case {
        const char* Header;
        Bytes Samples;
        uint8_t Red;
    } cases[] = {
        {"P6 1 1 255\n", {77, 0, 0}, 77},
        {"P6 1 1 15\n", {15, 0, 0}, 255},
        {"P6 1 1 100\n", {100, 0, 0}, 254},             // the single-precision scale is just below 2.55
        {"P6 1 1 65535\n", {0xFF, 0xFF, 0, 0, 0, 0}, 255},
        {"P6 1 1 300\n", {0x01, 0x2C, 0, 0, 0, 0}, 255},
        {"P6\n# made by hand\n1 # width\n1\n255\n", {9, 0, 0}, 9},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".ppm");
        WriteBytes(path, Ppm(c.Header, c.Samples));
        ImageRecord* image = ReadPpm(path.c_str());
        ASSERT_NE(image, nullptr) << c.Header;
        EXPECT_EQ(ImageRgba(image)[0], c.Red) << c.Header;
        EXPECT_STREQ(image->FormatName, "PPM");
        ImageDestroy(image);
    }
}

TEST_F(PpmTest, ShortDataGivesThePixelsReadMalformedHeadersGiveNull)
{
    std::string path = Temp(".ppm");
    // Seven of twelve sample bytes: two whole pixels and the red of a third.
    WriteBytes(path, Ppm("P6 2 2 255\n", {1, 2, 3, 4, 5, 6, 7}));
    ImageRecord* image = ReadPpm(path.c_str());
    ASSERT_NE(image, nullptr);
    Bytes rgba = ImageRgba(image);
    EXPECT_EQ(rgba[4], 4);
    EXPECT_EQ(rgba[7], 255);
    ImageDestroy(image);

    const char* bad[] = {"P5 1 1 255\n", "P6 1 1", "P6 1 1 0\n", "P6 0 1 255\n", "P6 1 1 70000\n",
                         "P6 99999999999 1 255\n", "P6 #\n"};
    for (const char* header : bad) {
        WriteBytes(path, Ppm(header, {1, 2, 3}));
        EXPECT_EQ(ReadPpm(path.c_str()), nullptr) << header;
        // A refused header must leave no image registered, which is why the image above is
        // destroyed first.
        EXPECT_EQ(ImageRegistryCount, 0) << header;
    }
}
