// The channel lookup tables: the formulas of Contrast, Brightness, Gamma and Color Fill at the
// values their descriptions give, amounts no 32-bit product holds, the row form against the
// pixel form in every transfer mode, and the operations' output against vips maplut.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "core/hooks.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "ops/colour/lookupfill.h"
#include "services/generationstate.h"
#include "tests/ops/runfixture.h"

namespace {

class LookupTest : public RunTest {
protected:
    // The transfer modes the row test walks through stay behind for the next test otherwise.
    void TearDown() override
    {
        TransferReset();
        RunTest::TearDown();
    }
};

TEST_F(LookupTest, ContrastAndBrightnessTables)
{
    struct Case {
        int32_t Kind;
        int64_t Amount;
        int32_t In, Out;
    } cases[] = {
        {LOOKUP_CONTRAST, 100, 0, 0},     {LOOKUP_CONTRAST, 100, 127, 126}, {LOOKUP_CONTRAST, 100, 128, 128},
        {LOOKUP_CONTRAST, 100, 200, 255}, {LOOKUP_CONTRAST, -100, 0, 128},  {LOOKUP_CONTRAST, -100, 255, 128},
        {LOOKUP_CONTRAST, -50, 0, 64},    {LOOKUP_CONTRAST, -50, 1, 65},    {LOOKUP_BRIGHTNESS, -100, 255, 0},
        {LOOKUP_BRIGHTNESS, 100, 100, 200}, {LOOKUP_BRIGHTNESS, 100, 128, 255}, {LOOKUP_BRIGHTNESS, 100, 127, 254},
        // Amounts a settings file or a script may store: no product overflows.
        {LOOKUP_CONTRAST, 2147483647, 127, 0}, {LOOKUP_CONTRAST, 2147483647, 128, 128},
        {LOOKUP_CONTRAST, 2147483647, 129, 255}, {LOOKUP_CONTRAST, -2147483647 - 1, 0, 255},
        {LOOKUP_BRIGHTNESS, -2147483647 - 1, 255, 0}, {LOOKUP_BRIGHTNESS, 2147483647, 1, 255},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(BuildLookupTables(c.Kind, c.Amount), 0);
        EXPECT_EQ(LookupRed[c.In], c.Out) << c.Kind << " " << c.Amount << " " << c.In;
        EXPECT_EQ(LookupBlue[c.In], c.Out);
        EXPECT_EQ(LookupAlpha[c.In], c.Out);
    }
}

TEST_F(LookupTest, NoChangeRefusesWithMessage65UnlessGenerating)
{
    for (int32_t kind : {LOOKUP_CONTRAST, LOOKUP_BRIGHTNESS}) EXPECT_EQ(BuildLookupTables(kind, 0), 2);
    EXPECT_EQ(Recorded.Titles.size(), 2u);
    SequenceGenerating = 1;
    EXPECT_EQ(BuildLookupTables(LOOKUP_CONTRAST, 0), 2);
    CurrentOpId = 3183;
    GammaAmount = 0;
    EXPECT_EQ(GammaSetup(nullptr, 0), 2);
    SequenceGenerating = 0;
    EXPECT_EQ(Recorded.Titles.size(), 2u);
    EXPECT_EQ(BuildLookupTables(7, 0), 0);   // a kind above 3 changes nothing
}

TEST_F(LookupTest, GammaBendsTheMidtonesAndKeepsBlackAndWhite)
{
    struct Case {
        int32_t Amount, In, Out;
    } cases[] = {
        {100, 128, 160}, {-100, 128, 96}, {200, 8, 0}, {100, 0, 0}, {100, 255, 255}, {-200, 255, 255},
        {2147483647, 255, 255}, {2147483647, 128, 255}, {-2147483647 - 1, 128, 0},
    };
    for (const Case& c : cases) {
        GammaAmount = c.Amount;
        ASSERT_EQ(GammaSetup(nullptr, 0), 0);
        EXPECT_EQ(LookupGreen[c.In], c.Out) << c.Amount << " " << c.In;
        EXPECT_EQ(LookupAlpha[c.In], c.Out);
    }
}

TEST_F(LookupTest, ColorFillTablesAreConstantWithAnIdentityAlpha)
{
    FillColor[0] = 10;
    FillColor[1] = 20;
    FillColor[2] = 30;
    CurrentOpId = 3186;
    ASSERT_EQ(BuildCurrentLookupTables(nullptr, 0), 0);
    for (int32_t i : {0, 77, 255}) {
        EXPECT_EQ(LookupRed[i], 10);
        EXPECT_EQ(LookupGreen[i], 20);
        EXPECT_EQ(LookupBlue[i], 30);
        EXPECT_EQ(LookupAlpha[i], i);
    }
    CurrentOpId = 3111;
    LookupRed[0] = 99;
    EXPECT_EQ(BuildCurrentLookupTables(nullptr, 0), 0);   // another op builds nothing
    EXPECT_EQ(LookupRed[0], 99);
}

int OpaqueTarget(void)
{
    return 1;
}

TEST_F(LookupTest, TheRowFormGivesThePixelFormInEveryTransferMode)
{
    // Runs of full, partial and no selection, some pixels opaque; every mode under each write
    // enable, with alpha editing, and with a target that has no alpha (counted as opaque).
    std::mt19937 random(7);
    ASSERT_EQ(BuildLookupTables(LOOKUP_CONTRAST, 35), 0);
    enum { N = 700 };
    std::vector<uint8_t> pixels(N * 4), levels(N);
    for (auto& b : pixels) b = (uint8_t)random();
    for (int32_t i = 0; i < N; i += 3) pixels[i * 4 + 3] = 255;
    for (int32_t i = 0; i < N;) {
        const int32_t run = 1 + (int32_t)(random() % 9), kind = (int32_t)(random() % 3);
        for (int32_t k = 0; k < run && i < N; k++, i++) levels[i] = kind == 0 ? 0 : kind == 1 ? 255 : (uint8_t)random();
    }
    struct Switches {
        int32_t Red, Green, Blue, Alpha, AlphaEdit, Opaque;
    } switches[] = {
        {1, 1, 1, 1, 0, 0}, {1, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
        {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 1}, {0, 1, 1, 0, 0, 1},
    };
    int (*const targetWas)(void) = CoreHooks.TargetIsOpaque;
    for (const Switches& sw : switches)
        for (int32_t mode = 0; mode < TRANSFER_MODE_COUNT; mode++) {
            PixelTransferMode = mode;
            ChannelWriteRed = sw.Red, ChannelWriteGreen = sw.Green, ChannelWriteBlue = sw.Blue;
            ChannelWriteAlpha = sw.Alpha, AlphaEditActive = sw.AlphaEdit;
            CoreHooks.TargetIsOpaque = sw.Opaque ? OpaqueTarget : targetWas;
            std::vector<uint8_t> one = pixels, row = pixels;
            // The dissolves draw random numbers: both forms start from the same seed.
            RandomSeed(3);
            for (int32_t i = 0; i < N; i++)
                if (levels[i]) LookupTablePixel(&one[i * 4], levels[i]);
            RandomSeed(3);
            LookupTableSpan(row.data(), levels.data(), N);
            EXPECT_EQ(one == row, true) << "mode " << mode << " writes " << sw.Red << sw.Green << sw.Blue << sw.Alpha
                                        << " alpha edit " << sw.AlphaEdit << " opaque " << sw.Opaque;
        }
    CoreHooks.TargetIsOpaque = targetWas;
}

// ---- Against vips maplut ----

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The samples after a netpbm header: P7 up to ENDHDR; P6 after magic, width, height and
// maxval, with comments skipped, and the one white-space byte.
std::string Samples(const std::string& file)
{
    if (file.compare(0, 2, "P7") == 0) {
        size_t at = file.find("ENDHDR\n");
        return at == std::string::npos ? "" : file.substr(at + 7);
    }
    size_t at = 2;
    for (int tokens = 0; tokens < 3 && at < file.size();) {
        if (file[at] == '#') at = file.find('\n', at);
        else if (isspace((unsigned char)file[at])) at++;
        else {
            while (at < file.size() && !isspace((unsigned char)file[at])) at++;
            tokens++;
        }
    }
    return at < file.size() ? file.substr(at + 1) : "";
}

TEST_F(LookupTest, TheOperationsMatchVipsMaplutOnAPhoto)
{
    if (Shell("vips --version") || Shell("convert -version")) GTEST_SKIP() << "vips or ImageMagick missing";
    std::string qvop = BuildDir() + "/bin/qvop";
    std::string dir = TempPath("");
    ASSERT_EQ(Shell("mkdir -p " + dir), 0);
    ASSERT_EQ(Shell("convert -size 160x120 -seed 11 plasma:fractal -depth 8 " + dir + "/photo.ppm"), 0);
    std::string ramp = "P6\n256 1\n255\n";
    for (int i = 0; i < 256; i++) ramp += std::string(3, (char)i);
    std::ofstream(dir + "/ramp.ppm", std::ios::binary) << ramp;
    struct Case {
        int32_t Op;
        const char* Set;
    } cases[] = {{3181, "14110=50"}, {3181, "14110=-37"}, {3182, "14210=-60"}, {3183, "14310=150"}, {3186, "13910=40"}};
    for (const Case& c : cases) {
        std::string set = std::string(" --set ") + c.Set;
        ASSERT_EQ(Shell(qvop + " " + std::to_string(c.Op) + " " + dir + "/ramp.ppm " + dir + "/ramp.pam" + set), 0);
        ASSERT_EQ(Shell(qvop + " " + std::to_string(c.Op) + " " + dir + "/photo.ppm " + dir + "/ours.pam" + set), 0);
        // The table is the operation's own answer on every input value.
        std::string rampOut = Samples(ReadAll(dir + "/ramp.pam")), lut = "P6\n256 1\n255\n";
        ASSERT_EQ(rampOut.size(), 1024u);
        for (int i = 0; i < 256; i++) lut += rampOut.substr(i * 4, 3);
        std::ofstream(dir + "/lut.ppm", std::ios::binary) << lut;
        ASSERT_EQ(Shell("vips maplut " + dir + "/photo.ppm " + dir + "/vips.ppm " + dir + "/lut.ppm"), 0);
        std::string ours = Samples(ReadAll(dir + "/ours.pam")), theirs = Samples(ReadAll(dir + "/vips.ppm"));
        ASSERT_EQ(ours.size() / 4 * 3, theirs.size()) << c.Set;
        size_t differing = 0;
        for (size_t p = 0; p < theirs.size() / 3; p++) {
            differing += ours.compare(p * 4, 3, theirs, p * 3, 3) != 0;
            EXPECT_EQ((uint8_t)ours[p * 4 + 3], (uint8_t)rampOut[3]) << "every alpha as the ramp's";
        }
        EXPECT_EQ(differing, 0u) << c.Op << " " << c.Set;
    }
    Shell("rm -rf " + dir);
}

}   // namespace
