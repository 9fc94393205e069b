// Transfer modes and bilinear enlargement beside ImageMagick: the separable modes at full
// opacity against "-compose <Mode>", and enlargement against "-filter Triangle -resize".
// Skipped when /usr/bin/convert is missing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/image.h"
#include "core/resample.h"
#include "core/transfer.h"
#include "core/blend.h"
#include "tests/coreutil.h"

static const char* Convert = "/usr/bin/convert";

struct Rgb {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;   // R, G, B per pixel, rows from the top
};

static bool WritePpm(const std::string& path, const Rgb& image)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", image.Width, image.Height);
    bool ok = fwrite(image.Bytes.data(), 1, image.Bytes.size(), f) == image.Bytes.size();
    return fclose(f) == 0 && ok;
}

// Reads the binary PPM that convert writes (no comments, maximum 255).
static bool ReadPpm(const std::string& path, Rgb* image)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0, max = 0;
    bool ok = fscanf(f, "P6 %d %d %d", &w, &h, &max) == 3 && fgetc(f) != EOF && max == 255 && w > 0 && h > 0 &&
              w <= 4096 && h <= 4096;
    if (ok) {
        image->Width = w;
        image->Height = h;
        image->Bytes.resize((size_t)w * h * 3);
        ok = fread(image->Bytes.data(), 1, image->Bytes.size(), f) == image->Bytes.size();
    }
    fclose(f);
    return ok;
}

static bool RunConvert(const std::string& arguments)
{
    std::string command = std::string(Convert) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

class PixelInteropTest : public CoreTest {
protected:
    std::vector<std::string> Files;
    void SetUp() override
    {
        CoreTest::SetUp();
        if (access(Convert, X_OK) != 0) GTEST_SKIP() << "ImageMagick convert is not installed";
        TransferReset();
        BlendTablesReset();
        ASSERT_EQ(BlendTablesBuild(), 0);
    }
    void TearDown() override
    {
        for (const std::string& f : Files) remove(f.c_str());
        BlendTablesFree();
        TransferReset();
        CoreTest::TearDown();
    }
    std::string Temp()
    {
        Files.push_back(TempPath(".ppm"));
        return Files.back();
    }
};

// Every pair of byte values meets once in red and once (the other way round) in green.
static Rgb PairsImage(bool isNew)
{
    Rgb image;
    image.Width = image.Height = 256;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            image.Bytes.push_back((uint8_t)(isNew ? y : x));
            image.Bytes.push_back((uint8_t)(isNew ? x : y));
            image.Bytes.push_back((uint8_t)(isNew ? 255 - x : (x + y) / 2));
        }
    return image;
}

TEST_F(PixelInteropTest, SeparableModesAtFullOpacityMatchCompose)
{
    // Allowed difference 2: our channel results truncate where ImageMagick rounds to nearest
    // (up to 1), and a full-level paste over an opaque dest mixes with weight 254 of 255,
    // landing up to one more level short of the combined value.
    struct Case {
        int Mode;
        const char* Compose;
    } cases[] = {
        {TRANSFER_ADDITIVE, "Plus"},     {TRANSFER_ABS_SUBTRACT, "Minus_Src"}, {TRANSFER_SUBTRACT, "Difference"},
        {TRANSFER_MULTIPLY, "Multiply"}, {TRANSFER_DIVIDE, "Divide_Src"},      {TRANSFER_HARD_LIGHT, "HardLight"},
        {TRANSFER_OVERLAY, "Overlay"},   {TRANSFER_LIGHTEN, "Lighten"},        {TRANSFER_DARKEN, "Darken"},
    };
    Rgb dest = PairsImage(false), added = PairsImage(true);
    std::string destPath = Temp(), newPath = Temp();
    ASSERT_TRUE(WritePpm(destPath, dest) && WritePpm(newPath, added));
    for (const Case& c : cases) {
        std::string outPath = Temp();
        ASSERT_TRUE(RunConvert(destPath + " " + newPath + " -compose " + c.Compose + " -composite -depth 8 " + outPath))
            << c.Compose;
        Rgb theirs;
        ASSERT_TRUE(ReadPpm(outPath, &theirs)) << c.Compose;
        ASSERT_EQ(theirs.Bytes.size(), dest.Bytes.size());
        PixelTransferMode = c.Mode;
        int worst = 0;
        for (size_t i = 0; i < dest.Bytes.size(); i += 3) {
            uint32_t d = dest.Bytes[i] | dest.Bytes[i + 1] << 8 | dest.Bytes[i + 2] << 16 | 0xFF000000u;
            uint32_t n = added.Bytes[i] | added.Bytes[i + 1] << 8 | added.Bytes[i + 2] << 16 | 0xFF000000u;
            uint32_t ours = CombineResultPixel(d, n, 255);
            for (int k = 0; k < 3; k++) {
                int diff = abs((int)((ours >> (8 * k)) & 0xFF) - theirs.Bytes[i + k]);
                if (diff > worst) worst = diff;
                ASSERT_LE(diff, 2) << c.Compose << " pixel " << i / 3 << " channel " << k;
            }
        }
        EXPECT_LE(worst, 2) << c.Compose;
    }
}

// Smooth ramps with known steps per source pixel: 2 in red, 3 in green, 1 in blue.
static ImageRecord* RampImage(int32_t w, int32_t h, Rgb* copy)
{
    ImageRecord* image = ImageCreate(w, h, "ramp");
    if (!image || ImageLock(image)) return image;
    copy->Width = w;
    copy->Height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(30 + 2 * x);
            p[1] = (uint8_t)(3 * y);
            p[2] = (uint8_t)(128 + x - y);
            copy->Bytes.insert(copy->Bytes.end(), p, p + 3);
        }
    ImageUnlock(image);
    return image;
}

TEST_F(PixelInteropTest, BilinearEnlargementMatchesTriangleResize)
{
    // We sample target column i at i * (w0 - 1) / w, ImageMagick at pixel centres,
    // (i + 0.5) * w0 / w - 0.5: the two positions differ by up to one source pixel when
    // enlarging. So a channel that steps by s per source pixel may differ by s, plus 1 for
    // our truncation against ImageMagick's rounding.
    const int step[3] = {2, 3, 1};
    struct Case {
        int32_t Width, Height;
    } cases[] = {{128, 96}, {200, 150}, {64, 144}};
    Rgb source;
    ImageRecord* image = RampImage(64, 48, &source);
    ASSERT_NE(image, nullptr);
    std::string sourcePath = Temp();
    ASSERT_TRUE(WritePpm(sourcePath, source));
    for (const Case& c : cases) {
        std::string outPath = Temp();
        std::string size = std::to_string(c.Width) + "x" + std::to_string(c.Height) + "!";
        ASSERT_TRUE(RunConvert(sourcePath + " -filter Triangle -resize " + size + " -depth 8 " + outPath));
        Rgb theirs;
        ASSERT_TRUE(ReadPpm(outPath, &theirs));
        ASSERT_EQ(theirs.Width, c.Width);
        ASSERT_EQ(theirs.Height, c.Height);
        ImageRecord* ours = ResampleImage(image, c.Width, c.Height, 0);
        ASSERT_NE(ours, nullptr);
        ASSERT_EQ(ImageLock(ours), 0);
        for (int y = 0; y < c.Height; y++)
            for (int x = 0; x < c.Width; x++)
                for (int k = 0; k < 3; k++) {
                    int diff = abs(ImagePixel(ours, x, y)[k] - theirs.Bytes[((size_t)y * c.Width + x) * 3 + k]);
                    ASSERT_LE(diff, step[k] + 1) << c.Width << "x" << c.Height << " at " << x << "," << y << " ch " << k;
                }
        ImageUnlock(ours);
        ImageDestroy(ours);
    }
    ImageDestroy(image);
}
