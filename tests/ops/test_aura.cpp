// Aura through qvop on small images: the band's colours along a straight edge where the grown
// distance is exact, what never changes (the selection, beyond the band, alpha, a whole or an
// empty selection, Width 0), Radiate's period, repeatability; and the presets in process.
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include "ops/generators/generatorops.h"
#include "tests/testutil.h"

using namespace qvoptest;

namespace {

uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a = 255)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (uint32_t)a << 24;
}

class AuraTest : public QvTest {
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
    std::string Mask(int32_t w, int32_t h, const std::vector<uint8_t>& m)
    {
        std::string path = Temp(".pgm");
        EXPECT_EQ(WritePgm(path, w, h, m), 0);
        return path;
    }
    // The op on the pixels; the pixels afterwards (the input when nothing was written).
    std::vector<uint32_t> Run(int32_t w, int32_t h, const std::vector<uint32_t>& in, const std::string& args)
    {
        std::string a = Temp(".pam"), b = Temp(".pam");
        EXPECT_EQ(WritePam(a, w, h, in), 0);
        QvopRun run = Qvop(3212, a, b, args);
        EXPECT_NE(run.Output.find("result"), std::string::npos) << run.Output;
        return ReadWords(b);
    }
};

// A 48 x 4 grey strip whose left 8 columns are selected: the band's distance is x - 7 exactly,
// also across the passes.
const int32_t StripW = 48, StripH = 4;

std::vector<uint8_t> StripMask(void)
{
    std::vector<uint8_t> m((size_t)StripW * StripH, 0);
    for (int32_t y = 0; y < StripH; y++)
        for (int32_t x = 0; x < 8; x++) m[(size_t)y * StripW + x] = 255;
    return m;
}

TEST_F(AuraTest, GlowWithoutFadesAlongAStraightEdge)
{
    // "Glow" has no spoke or ring variation: every strength is 0.5, g = 0.5, opacity 127, which
    // the pixels' alpha of 200 makes 99 (WithAlpha is on); the colour runs from white at the
    // edge to (150, 0, 255) at the rim 30 pixels out.
    std::vector<uint32_t> in((size_t)StripW * StripH, Rgba(100, 100, 100, 200));
    std::string args = "--mask " + Mask(StripW, StripH, StripMask()) +
                       " --region 0,0,7,3 --preset 0 --set 15820=100 --set 15860=100";
    std::vector<uint32_t> out = Run(StripW, StripH, in, args);
    ASSERT_EQ(out.size(), in.size());
    const struct {
        int32_t X;
        uint32_t Pixel;
    } cases[] = {
        {0, Rgba(100, 100, 100, 200)},    // selected: unchanged
        {7, Rgba(100, 100, 100, 200)},
        {8, Rgba(158, 156, 159, 200)},    // distance 1, c = 8
        {22, Rgba(139, 110, 159, 200)},   // distance 15, c = 128
        {37, Rgba(119, 61, 159, 200)},    // distance 30, the rim: c = 256
        {38, Rgba(100, 100, 100, 200)},   // beyond the band
        {47, Rgba(100, 100, 100, 200)},
    };
    for (int32_t y = 0; y < StripH; y++)
        for (const auto& c : cases) EXPECT_EQ(out[(size_t)y * StripW + c.X], c.Pixel) << c.X << "," << y;
}

TEST_F(AuraTest, WhatNeverChanges)
{
    // A disc of radius 6 at the centre of 48 x 48, "Ion Field" (Width 20).
    const int32_t n = 48;
    std::vector<uint8_t> disc((size_t)n * n, 0);
    for (int32_t y = 0; y < n; y++)
        for (int32_t x = 0; x < n; x++)
            if ((x - 24) * (x - 24) + (y - 24) * (y - 24) <= 36) disc[(size_t)y * n + x] = 255;
    std::vector<uint32_t> in((size_t)n * n);
    for (size_t i = 0; i < in.size(); i++) in[i] = Rgba((int32_t)(i * 7 % 256), (int32_t)(i * 3 % 256), 90, (int32_t)(i % 256));
    std::string mask = Mask(n, n, disc), region = " --region 18,18,30,30";
    std::vector<uint32_t> out = Run(n, n, in, "--mask " + mask + region + " --preset 1");
    ASSERT_EQ(out.size(), in.size());
    int changed = 0;
    for (int32_t y = 0; y < n; y++)
        for (int32_t x = 0; x < n; x++) {
            size_t i = (size_t)y * n + x;
            EXPECT_EQ(out[i] >> 24, in[i] >> 24) << "alpha " << x << "," << y;
            int32_t d2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
            if (disc[i] || d2 > 27 * 27) EXPECT_EQ(out[i], in[i]) << x << "," << y;
            changed += out[i] != in[i];
        }
    EXPECT_GT(changed, 500);
    // The same seed twice, and Radiate 360 as 0.
    EXPECT_EQ(Run(n, n, in, "--mask " + mask + region + " --preset 1"), out);
    EXPECT_EQ(Run(n, n, in, "--mask " + mask + region + " --preset 1 --set 15900=360"), out);
    EXPECT_NE(Run(n, n, in, "--mask " + mask + region + " --preset 1 --set 15900=90"), out);
    EXPECT_NE(Run(n, n, in, "--mask " + mask + region + " --preset 1 --set 15770=6"), out);

    // Width 0 refuses; a whole and an empty selection leave nothing to grow into or from.
    EXPECT_EQ(Run(n, n, in, "--mask " + mask + region + " --set 15750=0"), in);
    EXPECT_EQ(Run(n, n, in, "--preset 2"), in);
    EXPECT_EQ(Run(n, n, in, "--mask " + Mask(n, n, std::vector<uint8_t>((size_t)n * n, 0)) + " --preset 2"), in);
}

TEST_F(AuraTest, PresetsSetEveryRowAndOnlyTheirNumbers)
{
    struct Row {
        int32_t Connect, Seed, Spokes, Rings, InnerFade, Ir, Ig, Ib, OuterFade, Or, Og, Ob, Radiate, Width, RingVar, SpokeVar;
    };
    const Row rows[] = {
        {100, 5, 1, 1, 0, 255, 255, 255, 0, 150, 0, 255, 0, 30, 0, 0},
        {100, 5, 200, 5, 0, 50, 50, 255, 0, 255, 255, 50, 0, 20, 50, 50},
        {0, 7, 475, 8, 0, 255, 255, 55, 0, 255, 199, 199, 0, 80, 100, 40},
        {90, 9, 200, 40, 100, 55, 255, 255, 0, 200, 255, 255, 0, 20, 100, 50},
    };
    for (int32_t n = 0; n < 4; n++) {
        AuraRadiate = 77;
        AuraPreset(n);
        const Row got = {AuraConnect, AuraSeed, AuraSpokes, AuraRings, AuraInnerFade, AuraInnerRed, AuraInnerGreen,
                         AuraInnerBlue, AuraOuterFade, AuraOuterRed, AuraOuterGreen, AuraOuterBlue, AuraRadiate,
                         AuraWidth, AuraRingVar, AuraSpokeVar};
        EXPECT_EQ(memcmp(&got, &rows[n], sizeof got), 0) << n;
    }
    for (int32_t n : {-1, 4}) {
        AuraPreset(n);
        EXPECT_EQ(AuraWidth, 20) << n;
        EXPECT_EQ(AuraInnerFade, 100) << n;
    }
}

}   // namespace
