// The Photo group and the Art group's colour functions: each operation's cases through qvop with a
// full and a half mask, the settings that are no parameter rows on the workers themselves, and
// Negative, False Color and Monochrome against ImageMagick and Pillow on a photo.
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "animation/sequencestate.h"
#include "ops/colour/colourops.h"
#include "tests/ops/filtertest.h"
#include "tests/testutil.h"

using namespace qvoptest;

namespace {

uint32_t Rgb(int32_t r, int32_t g, int32_t b)
{
    return 0xFF000000u | (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

std::string Hex(uint32_t v)
{
    char s[16];
    snprintf(s, sizeof s, "%08X", v);
    return s;
}

class ColourFunctionTest : public QvTest {
protected:
    std::vector<std::string> Files;
    std::string Temp(const char* suffix)
    {
        Files.push_back(TempPath(suffix));
        return Files.back();
    }
    void TearDown() override
    {
        for (const std::string& f : Files) remove(f.c_str());
        QvTest::TearDown();
    }
};

struct Case {
    int32_t Op;
    const char* Set;   // qvop arguments
    uint32_t In, Out;  // the pixel, and its full result
};

// Each case on a 2 x 1 image: the first pixel fully selected, the second at mask 128.
TEST_F(ColourFunctionTest, PartCasesWithFullAndHalfMask)
{
    const Case cases[] = {
        {3179, "", Rgb(255, 0, 0), Rgb(77, 77, 77)},                        // 76.5 + 0.5 truncated
        {3179, "--set 15060=0", Rgb(255, 0, 0), Rgb(85, 85, 85)},
        {3179, "", Rgb(10, 200, 30), Rgb(124, 124, 124)},                   // 3 + 118 + 3.3 + 0.5
        {3115, "", Rgb(200, 100, 50), Rgb(55, 155, 205)},
        {3115, "--set 10450=1", Rgb(200, 100, 50), Rgb(139, 139, 139)},
        {3115, "--set 10450=2", Rgb(255, 255, 255), Rgb(0, 0, 0)},
        {3115, "--set 10450=2", Rgb(200, 100, 50), Rgb(136, 136, 136)},     // 255 - (66 + 41 + 12)
        {3115, "--set 10450=3", Rgb(200, 100, 50), Rgb(0, 100, 150)},
        {3115, "--set 10450=4", Rgb(255, 0, 0), Rgb(127, 128, 128)},        // hue 360, S 0, L 50
        {3722, "--set 10470=120", Rgb(255, 0, 0), Rgb(0, 255, 0)},
        {3722, "--set 10470=180", Rgb(255, 0, 0), Rgb(0, 255, 255)},
        {3722, "", Rgb(12, 34, 56), Rgb(10, 30, 53)},             // the integer HSB round trip
        {3723, "--set 10480=-100", Rgb(100, 150, 200), Rgb(150, 150, 150)},
        {3723, "--set 10480=100", Rgb(100, 150, 200), Rgb(50, 150, 250)},
        {3723, "--set 10480=100", Rgb(10, 150, 250), Rgb(0, 164, 255)},   // mean 136
        {3724, "--set 10490=-100", Rgb(255, 255, 255), Rgb(0, 0, 0)},
        {3724, "--set 10490=-50", Rgb(255, 255, 255), Rgb(127, 127, 127)},
        {3717, "--set 12540=100", Rgb(100, 100, 100), Rgb(0, 0, 0)},
        {3717, "--set 12540=100", Rgb(30, 30, 40), Rgb(30, 30, 40)},
        {3717, "--set 12540=100 --set 12530=1", Rgb(50, 50, 50), Rgb(100, 100, 100)},
        {3717, "", Rgb(255, 255, 255), Rgb(228, 228, 228)},                 // T 600: k = 165 / 6
        {3717, "--set 12540=110", Rgb(100, 100, 100), Rgb(0, 0, 0)},        // held to 100
        {3717, "--set 12540=119", Rgb(100, 100, 100), Rgb(0, 0, 0)},
        {3713, "", Rgb(9, 100, 200), Rgb(9, 84, 137)},
        {3713, "--set 12470=0", Rgb(9, 84, 200), Rgb(9, 99, 255)},
        {3725, "", Rgb(128, 128, 128), Rgb(0, 0, 0)},
        {3725, "", Rgb(255, 255, 255), Rgb(44, 44, 255)},
        {3712, "", Rgb(128, 128, 128), Rgb(0, 255, 0)},
        {3712, "", Rgb(255, 0, 255), Rgb(253, 0, 0)},
        {3714, "", Rgb(1, 2, 3), Rgb(3, 1, 2)},
        {3715, "", Rgb(100, 100, 100), Rgb(0, 44, 0)},
        {3715, "", Rgb(255, 255, 255), Rgb(0, 0, 253)},
    };
    std::string in = Temp(".pam"), out = Temp(".pam"), mask = Temp(".pgm");
    ASSERT_EQ(WritePgm(mask, 2, 1, {255, 128}), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(WritePam(in, 2, 1, {c.In, c.In}), 0);
        QvopRun run = Qvop(c.Op, in, out, std::string(c.Set) + " --mask " + mask);
        ASSERT_EQ(run.Status, 0) << c.Op << " " << c.Set << "\n" << run.Output;
        std::vector<uint32_t> px = ReadWords(out);
        ASSERT_EQ(px.size(), 2u);
        EXPECT_EQ(Hex(px[0]), Hex(c.Out)) << c.Op << " " << c.Set;
        uint32_t half = 0xFF000000u;
        for (int k = 0; k < 3; k++)
            half |= (uint32_t)Blend((int32_t)(c.Out >> (8 * k)) & 0xFF, (int32_t)(c.In >> (8 * k)) & 0xFF, 128) << (8 * k);
        EXPECT_EQ(Hex(px[1]), Hex(half)) << c.Op << " " << c.Set << " at mask 128";
    }
}

TEST_F(ColourFunctionTest, SettingsThatAreNoRows)
{
    // Negative's channel flags: none ticked changes nothing; CMYK inverts only the flagged ones.
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 0;
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(200, 100, 50)));
    NegativeChannel[1] = 1;
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(200, 155, 50)));
    NegativeMode = 3;   // a flagged channel becomes max(R, G, B) - C
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(200, 100, 50)));
    NegativeChannel[0] = 1;
    NegativeChannel[1] = 0;
    EXPECT_EQ(Hex(NegativeWorker(Rgb(200, 100, 50))), Hex(Rgb(0, 100, 50)));
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
    // Color Gel refuses all and none of its channels with message 65, silently while generating.
    InstallHostRecorder();
    const int32_t sets[2][3] = {{0, 0, 0}, {1, 1, 1}};
    for (const auto& s : sets) {
        GelRed = s[0], GelGreen = s[1], GelBlue = s[2];
        EXPECT_EQ(ColorGelSetup(nullptr, 0), 2);
        SequenceGenerating = 1;
        EXPECT_EQ(ColorGelSetup(nullptr, 0), 2);
        SequenceGenerating = 0;
    }
    EXPECT_EQ(MessagesShown(), (std::vector<int>{65, 65}));
    GelRed = 1, GelGreen = 0, GelBlue = 1;
    ASSERT_EQ(ColorGelSetup(nullptr, 0), 0);
    EXPECT_EQ(Hex(ColorGelWorker(Rgb(255, 255, 255))), Hex(Rgb(255, 44, 255)));
    GelRed = 0;
}

// The photo fixture, our result and the reference tool's, as words of the same size.
class PhotoCheck : public ColourFunctionTest {
protected:
    std::string Photo;
    void SetUp() override
    {
        ColourFunctionTest::SetUp();
        if (!Have({"convert -version"})) GTEST_SKIP() << "ImageMagick missing";
        Photo = Temp(".ppm");
        ASSERT_EQ(MakePhoto(Photo, 96, 64, 29), 0);
    }
    std::vector<uint32_t> Ours(int32_t op, const std::string& arguments = "")
    {
        std::string out = Temp(".pam");
        EXPECT_EQ(Qvop(op, Photo, out, arguments).Status, 0);
        return ReadWords(out);
    }
    std::vector<uint32_t> Convert(const std::string& options)
    {
        std::string out = Temp(".ppm");
        EXPECT_EQ(Shell("convert " + Photo + " " + options + " -depth 8 " + out), 0);
        return ReadWords(out);
    }
};

TEST_F(PhotoCheck, NegativeEqualsImageMagickNegate)
{
    std::vector<uint32_t> a = Ours(3115), b = Convert("-channel RGB -negate");
    ASSERT_EQ(a.size(), 96u * 64u);
    EXPECT_EQ(a == b, true);
}

TEST_F(PhotoCheck, FalseColorEqualsPillowMerge)
{
    if (Shell("/usr/bin/python3 -c 'import PIL'")) GTEST_SKIP() << "Pillow missing";
    std::string theirs = Temp(".ppm");
    ASSERT_EQ(Shell("/usr/bin/python3 -c \"import sys; from PIL import Image; r, g, b = Image.open(sys.argv[1]).split(); "
                    "Image.merge('RGB', (b, r, g)).save(sys.argv[2])\" " + Photo + " " + theirs),
              0);
    std::vector<uint32_t> a = Ours(3714), b = ReadWords(theirs);
    ASSERT_EQ(a.size(), 96u * 64u);
    EXPECT_EQ(a == b, true);
}

TEST_F(PhotoCheck, MonochromeWithinTwoOfRec601Luma)
{
    std::vector<uint32_t> a = Ours(3179), b = Convert("-grayscale Rec601Luma");
    ASSERT_EQ(a.size(), 96u * 64u);
    ASSERT_EQ(b.size(), a.size());
    int worst = 0;
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i] & 0xFF, (a[i] >> 8) & 0xFF);
        worst = std::max(worst, std::abs((int)(a[i] & 0xFF) - (int)(b[i] & 0xFF)));
    }
    EXPECT_LE(worst, 2);
}
// Negative takes fully selected runs a row at a time: every mode and channel choice must give
// what its colour function gives pixel by pixel through the blend, on runs of 255 shorter and
// longer than eight, soft and unselected pixels between them, and noisy alpha.
class NegativeRowTest : public FilterTest {};

TEST_F(NegativeRowTest, RowsEqualThePixelByPixelPath)
{
    const int32_t W = 41, H = 7;
    auto mask = [](int32_t x, int32_t y) -> uint8_t { return x == 5 + y ? 128 : x == 22 ? 0 : x == 23 + y ? 1 : 255; };
    const int32_t flags[][3] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
    for (int32_t mode = 0; mode <= 5; mode++)
        for (const auto& f : flags) {
            NegativeMode = mode;
            for (int k = 0; k < 3; k++) NegativeChannel[k] = f[k];
            int32_t view = NoiseView(W, H, 11 + (uint32_t)mode, 1);
            ImageRecord* image = ImageOf(view);
            std::vector<uint32_t> before;
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++) before.push_back(At(image, x, y));
            SetMask(view, mask);
            SelectAll(view);
            CurrentOpId = 3115;
            ASSERT_EQ(ExecuteOperation(nullptr, view), 0);
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++) {
                    uint32_t old = before[(size_t)y * W + x], fresh = NegativeWorker(old), m = mask(x, y);
                    uint32_t want = old & 0xFF000000u;
                    for (int k = 0; k < 24; k += 8)
                        want |= ((fresh >> k & 0xFF) * m + (old >> k & 0xFF) * (255 - m)) / 255 << k;
                    ASSERT_EQ(Hex(At(image, x, y)), Hex(want))
                        << "mode " << mode << " flags " << f[0] << f[1] << f[2] << " at " << x << "," << y;
                }
        }
    NegativeMode = 0;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
}
}   // namespace
