// Gradient noise: bit for bit against a numpy reference written from the algorithm's
// description, and the properties callers rely on (zero at lattice points, period 256,
// reproducible after a seed, finite when a gradient is drawn as zeros).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "ops/generators/noise.h"
#include "tests/testutil.h"

namespace {

std::string Hex(double d)
{
    char b[64];
    snprintf(b, sizeof b, "%a", d);
    return b;
}

// The seed whose first two-dimensional gradient is drawn as (0, 0): the two draws after the
// first are both 256 modulo 512. Found by running the generator backwards from a state that
// gives two such draws. (No three successive draws of this generator are all 256 modulo 512,
// so a three-dimensional gradient is never drawn as zeros.)
uint32_t SeedWithZeroGradient(void)
{
    const uint32_t mul = 214013u, add = 2531011u;
    uint32_t inv = 1;   // the inverse of mul modulo 2^32, by Newton's iteration
    for (int i = 0; i < 5; i++) inv *= 2u - mul * inv;
    for (uint32_t hi = 0; hi < 128; hi++)
        for (uint32_t lo = 0; lo < 65536; lo++) {
            uint32_t s = hi << 25 | 0x100u << 16 | lo;
            if ((((s * mul + add) >> 16) & 511) != 256) continue;
            for (int k = 0; k < 2; k++) s = (s - add) * inv;   // back to the seed
            return s;
        }
    return 0;
}

struct NoiseCase {
    float X, Y, Z;
};
const NoiseCase Points[] = {
    {0.0f, 0.0f, 0.0f},     {1.0f, 2.0f, 3.0f},       {0.5f, 0.25f, 0.125f},    {3.7f, -1.2f, 8.9f},
    {-0.3f, -7.75f, -2.5f}, {128.4f, 255.9f, 17.01f}, {-200.6f, 40.2f, -0.001f}, {12.345f, 67.89f, 0.5f},
};

class NoiseTest : public QvTest {};

TEST_F(NoiseTest, EqualsTheNumpyReferenceBitForBit)
{
    if (system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    uint32_t zeroSeed = SeedWithZeroGradient();
    std::vector<uint32_t> seeds = {1, 7, 12345, 4000000000u, zeroSeed};
    std::string input, ours;
    for (uint32_t seed : seeds) {
        input += "seed " + std::to_string(seed) + "\n";
        SeedNoise((int32_t)seed);
        for (const NoiseCase& p : Points) {
            float v[3] = {p.X, p.Y, p.Z};
            std::string xyz = Hex(p.X) + " " + Hex(p.Y) + " " + Hex(p.Z);
            input += "n " + xyz + "\n";
            ours += Hex(Noise3(v)) + "\n";
            input += "t " + xyz + " " + Hex(4.0f) + "\n";
            ours += Hex(NoiseTurbulence(v, 4.0f)) + "\n";
        }
    }
    std::string in = TempPath(".txt");
    FILE* f = fopen(in.c_str(), "w");
    ASSERT_TRUE(f);
    fputs(input.c_str(), f);
    fclose(f);
    std::string script = SourceDir() + "/tests/ops/noise_reference.py";
    std::string theirs = CommandOutput("/usr/bin/python3 " + script + " < " + in);
    std::vector<double> a, b;
    for (const std::string* text : {&ours, &theirs}) {
        std::vector<double>& out = text == &ours ? a : b;
        for (const char* p = text->c_str(); *p;) {
            char* end;
            out.push_back(strtod(p, &end));
            if (end == p) break;
            p = end;
        }
    }
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) EXPECT_EQ(a[i], b[i]) << "value " << i;
}

TEST_F(NoiseTest, ZeroAtLatticePointsAndPeriodic)
{
    SeedNoise(99);
    const float lattice[][3] = {{0, 0, 0}, {1, 2, 3}, {-5, 17, 255}, {300, -4000, 9}};
    for (const auto& p : lattice) EXPECT_EQ(Noise3(p), 0.0) << p[0] << " " << p[1] << " " << p[2];
    for (const NoiseCase& p : Points) {
        float v[3] = {p.X, p.Y, p.Z};
        double n = Noise3(v);
        EXPECT_GE(n, -1.0);
        EXPECT_LE(n, 1.0);
        for (int a = 0; a < 3; a++) {
            float w[3] = {p.X, p.Y, p.Z};
            w[a] += 256.0f;
            if (w[a] - 256.0f != v[a]) continue;   // not exact in float32
            EXPECT_NEAR(Noise3(w), n, 1e-9) << "axis " << a;
        }
    }
}

TEST_F(NoiseTest, TurbulenceOctaves)
{
    SeedNoise(5);
    float v[3] = {0.3f, 1.7f, 2.2f};
    EXPECT_EQ(NoiseTurbulence(v, 0.5f), 0.0);
    EXPECT_EQ(NoiseTurbulence(v, 1.0f), std::fabs(Noise3(v)));
    double sum = 0;
    for (float f : {4.0f, 2.0f, 1.0f}) {
        float w[3] = {v[0] * f, v[1] * f, v[2] * f};
        sum += std::fabs(Noise3(w)) / f;
    }
    EXPECT_EQ(NoiseTurbulence(v, 4.0f), sum);
    // The sum as its text has it, octave by octave through Noise3, for frequencies the
    // octaves of which go alone, in pairs and two pairs at once, powers of two or not, and
    // for walks along rows and single points alike.
    const float frequencies[] = {2.0f, 3.0f, 5.5f, 8.0f, 12.0f, 16.0f, 40.0f, 255.0f, 256.0f, 1e4f, 3e38f};
    for (float frequency : frequencies)
        for (int i = 0; i < 200; i++) {
            const NoiseCase& p = Points[(size_t)i % (sizeof Points / sizeof Points[0])];
            const float w[3] = {i < 100 ? p.X + (float)i / 64.0f : p.X, p.Y, p.Z};
            double model = 0;
            for (float f = frequency; f >= 1.0f; f /= 2.0f) {
                const float fw[3] = {f * w[0], f * w[1], f * w[2]};
                model += std::fabs(Noise3(fw)) / f;
            }
            ASSERT_EQ(Hex(NoiseTurbulence(w, frequency)), Hex(model)) << "frequency " << frequency << " point " << i;
        }
    // An infinite frequency would halve for ever; each of its terms is 0.
    EXPECT_EQ(NoiseTurbulence(v, INFINITY), 0.0);
    EXPECT_EQ(NoiseTurbulence(v, -INFINITY), 0.0);
    EXPECT_EQ(NoiseTurbulence(v, NAN), 0.0);
}

TEST_F(NoiseTest, SameSeedSameFieldAndTheBuildDraws1791Values)
{
    float v[3] = {3.3f, 4.4f, 5.5f};
    SeedNoise(77);
    double a = Noise3(v);
    int32_t after = RandomNext();
    RandomSeed(77);
    for (int i = 0; i < 1791; i++) RandomNext();
    EXPECT_EQ(after, RandomNext());
    SeedNoise(77);
    EXPECT_EQ(Noise3(v), a);
    SeedNoise(78);
    EXPECT_NE(Noise3(v), a);
}

TEST_F(NoiseTest, ZeroGradientGivesFiniteNoise)
{
    uint32_t seed = SeedWithZeroGradient();
    ASSERT_NE(seed, 0u);
    RandomSeed(seed);
    RandomNext();
    for (int i = 0; i < 2; i++) EXPECT_EQ(RandomNext() % 512, 256);
    SeedNoise((int32_t)seed);
    for (int i = 0; i < 4096; i++) {
        float v[3] = {i * 0.37f, i * 0.11f, i * 0.07f};
        ASSERT_TRUE(std::isfinite(Noise3(v))) << i;
    }
}

// Points along a row share their lattice column's terms from one call to the next: walks
// across columns, at one octave (Noise3) and through the turbulence, give every point exactly
// what it gives alone (a call at another y and z before each point makes it start afresh).
TEST_F(NoiseTest, RowWalksGiveWhatEachPointGivesAlone)
{
    SeedNoise(12345);
    const float away[3] = {0.5f, 1000.25f, -3.0f};
    for (float y : {0.0f, 2.4f, -7.3f})
        for (float f : {0.0f, 1.0f, 8.0f, 5.5f, 2.0f, 4.0f, 16.0f, 40.0f, 256.0f}) {
            auto value = [f](const float v[3]) { return f == 0.0f ? Noise3(v) : NoiseTurbulence(v, f); };
            std::vector<double> walked;
            for (int i = 0; i < 300; i++) {
                const float v[3] = {(float)i / 64.0f - 2.0f, y, 0.5f};
                walked.push_back(value(v));
            }
            for (int i = 0; i < 300; i++) {
                const float v[3] = {(float)i / 64.0f - 2.0f, y, 0.5f};
                value(away);
                ASSERT_EQ(Hex(value(v)), Hex(walked[(size_t)i])) << "x " << v[0] << " y " << y << " frequency " << f;
            }
        }
}

// Walks starting anywhere (lattice points, either side of a column edge, below -4096 where
// the integer part rounds toward zero, beyond the 32-bit range, any bits at all), with two
// walks interleaved as the terrain makes them and a reseed on the way: every value equals
// what the point gives alone, bit for bit.
TEST_F(NoiseTest, AnyWalkGivesWhatEachPointGivesAlone)
{
    uint64_t state = 88172645463325252ull;
    auto next = [&state]() {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    auto coordinate = [&next]() -> float {
        const float whole = (float)((int32_t)(next() % 2001) - 1000);
        switch (next() % 6) {
        case 0: return whole;
        case 1: return std::nextafter(whole, next() & 1 ? 1e9f : -1e9f);
        case 2: return (float)((double)(next() % 4000000) / 1000.0 - 8000.0);   // below -4096 too
        case 3: return next() & 1 ? 3.0e9f : -5.0e10f;
        case 4: {
            const uint32_t bits = (uint32_t)next();
            float f;
            memcpy(&f, &bits, sizeof f);
            return f;
        }
        default: return (float)((double)(next() % 2000000) / 1000.0 - 1000.0);
        }
    };
    const float steps[] = {1.0f / 64, -1.0f / 64, 0.37f, 1.0f / 3, 0.0f, 256.0f, -1.5f};
    // 0: Noise3. The octaves go two at a time, two pairs at once while four are left, the
    // first eight kept apart: one octave alone, a pair, a pair and one, two pairs, two pairs
    // and one or a pair, and past the eighth.
    const float frequencies[] = {0.0f, 1.0f, 2.5f, 8.0f, 2.0f, 4.0f, 5.5f, 16.0f, 40.0f, 256.0f, 1e4f};
    const uint64_t kinds = sizeof frequencies / sizeof frequencies[0];
    const float away[3] = {0.5f, 1000.25f, -3.0f};
    auto value = [](const float v[3], float f) { return Hex(f == 0.0f ? Noise3(v) : NoiseTurbulence(v, f)); };
    SeedNoise(7);
    for (int walk = 0; walk < 1000; walk++) {
        const float f = frequencies[next() % kinds];
        const int length = 1 + (int)(next() % 80), lanes = 1 + (int)(next() % 2);
        const float step = steps[next() % 7];
        float start[2][3];
        for (auto& p : start) p[0] = coordinate(), p[1] = coordinate(), p[2] = coordinate();
        start[1][0] = start[0][0], start[1][1] = start[0][1];   // another z: the terrain's pairs
        const int reseedAt = walk % 50 == 0 ? (int)(next() % (uint64_t)length) : -1;
        std::vector<std::string> walked;
        for (int i = 0; i < length; i++) {
            if (i == reseedAt) SeedNoise(walk);
            for (int lane = 0; lane < lanes; lane++) {
                const float v[3] = {start[lane][0] + step * (float)i, start[lane][1], start[lane][2]};
                walked.push_back(value(v, f));
            }
        }
        for (int i = 0, k = 0; i < length; i++)
            for (int lane = 0; lane < lanes; lane++, k++) {
                if (i < reseedAt) continue;   // made from the earlier tables
                const float v[3] = {start[lane][0] + step * (float)i, start[lane][1], start[lane][2]};
                value(away, f);
                ASSERT_EQ(value(v, f), walked[(size_t)k])
                    << "walk " << walk << " point " << Hex(v[0]) << " " << Hex(v[1]) << " " << Hex(v[2]) << " frequency " << f;
            }
        if (reseedAt >= 0) SeedNoise(7);
    }
}

}   // namespace
