// Gradient noise: bit for bit against a numpy reference written from the algorithm's
// description, and the properties callers rely on (zero at lattice points, period 256,
// reproducible after a seed, finite when a gradient is drawn as zeros).
#include <algorithm>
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
    remove(in.c_str());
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

// ---- Rows ----

// The noise and the turbulence as their text has them, apart from the program's code: the
// tables drawn from the shared generator after a seed, the eight corners blended, the octaves
// summed from the highest. A coordinate with no 32-bit lattice cell takes cell 0 at offset 0,
// as the program chooses.
struct ModelNoise {
    int32_t Perm[514];
    double Grad[514][3];

    explicit ModelNoise(uint32_t seed)
    {
        RandomSeed(seed);
        auto draw = [] { return (double)((int32_t)(RandomNext() % 512) - 256) / 256.0; };
        for (int32_t i = 0; i < 256; i++) {
            Perm[i] = i;
            draw();
            draw(), draw();
            double* g = Grad[i];
            for (int a = 0; a < 3; a++) g[a] = draw();
            const double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
            if (length != 0)
                for (int a = 0; a < 3; a++) g[a] /= length;
        }
        for (int32_t i = 255; i > 0; i--) {
            const int32_t j = RandomNext() % 256;
            std::swap(Perm[i], Perm[j]);
        }
        for (int32_t i = 0; i < 258; i++) {
            Perm[256 + i] = Perm[i];
            for (int a = 0; a < 3; a++) Grad[256 + i][a] = Grad[i][a];
        }
    }
    double Noise(const float v[3]) const
    {
        int32_t b0[3], b1[3];
        double r0[3], r1[3];
        for (int a = 0; a < 3; a++) {
            double t = (double)v[a] + 4096;
            if (!(t > -2147483648.0 && t < 2147483647.0)) t = 0;
            const int32_t i = (int32_t)t;
            b0[a] = i & 255, b1[a] = (b0[a] + 1) & 255;
            r0[a] = t - i, r1[a] = r0[a] - 1;
        }
        const int32_t p = Perm[b0[0]], q = Perm[b1[0]];
        const int32_t c00 = Perm[p + b0[1]], c10 = Perm[q + b0[1]], c01 = Perm[p + b1[1]], c11 = Perm[q + b1[1]];
        auto s = [](double t) { return t * t * (3 - 2 * t); };
        const double sx = s(r0[0]), sy = s(r0[1]), sz = s(r0[2]);
        auto dot = [this](int32_t k, double x, double y, double z) { return Grad[k][0] * x + Grad[k][1] * y + Grad[k][2] * z; };
        double u = dot(c00 + b0[2], r0[0], r0[1], r0[2]), w = dot(c10 + b0[2], r1[0], r0[1], r0[2]);
        double a = u + sx * (w - u);
        u = dot(c01 + b0[2], r0[0], r1[1], r0[2]), w = dot(c11 + b0[2], r1[0], r1[1], r0[2]);
        double b = u + sx * (w - u);
        const double c = a + sy * (b - a);
        u = dot(c00 + b1[2], r0[0], r0[1], r1[2]), w = dot(c10 + b1[2], r1[0], r0[1], r1[2]);
        a = u + sx * (w - u);
        u = dot(c01 + b1[2], r0[0], r1[1], r1[2]), w = dot(c11 + b1[2], r1[0], r1[1], r1[2]);
        b = u + sx * (w - u);
        const double d = a + sy * (b - a);
        return c + sz * (d - c);
    }
    double Turbulence(const float v[3], float f) const
    {
        double total = 0;
        if (std::isinf(f)) return 0;   // every term is |noise| / infinity
        for (; f >= 1; f /= 2) {
            const float w[3] = {f * v[0], f * v[1], f * v[2]};
            total += std::fabs(Noise(w)) / f;
        }
        return total;
    }
};

// The rows in one of their forms: one point at a time, two (SSE2 or AVX encoding) or four. A
// form the processor lacks would silently run as a narrower one, so its cases are skipped and
// say so.
class NoiseRowTest : public QvTest, public ::testing::WithParamInterface<int32_t> {
protected:
    static const char* FormName(int32_t form)
    {
        return form == NOISE_FORM_FOUR      ? "four points at once (AVX2)"
               : form == NOISE_FORM_TWO_AVX ? "two points at once (AVX)"
               : form == NOISE_FORM_TWO     ? "two points at once (SSE2)"
                                            : "one point at a time";
    }
    void SetUp() override
    {
        QvTest::SetUp();
        NoiseWideVectors = GetParam();
        const int32_t form = NoiseVectorForm();
        RecordProperty("VectorForm", FormName(form));
        if (form != GetParam())
            GTEST_SKIP() << "this processor lacks " << FormName(GetParam()) << "; the rows would run "
                         << FormName(form);
    }
    void TearDown() override
    {
        NoiseWideVectors = NOISE_FORM_BEST;
        QvTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(VectorForms, NoiseRowTest,
                         ::testing::Values(NOISE_FORM_FOUR, NOISE_FORM_TWO_AVX, NOISE_FORM_TWO, NOISE_FORM_ONE),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == NOISE_FORM_FOUR      ? std::string("Four")
                                    : info.param == NOISE_FORM_TWO_AVX ? "TwoAvx"
                                    : info.param == NOISE_FORM_TWO     ? "Two"
                                                                       : "One";
                         });

// Rows of any width (one point, odd widths, past the row form's stretch of points), one row
// or several at other y and z, at frequencies of one octave to many, powers of two or not, and
// the edge values that give nothing; starting anywhere and stepping along or back across the
// lattice columns by less than a column, more than one, or not at all; below -4096 and beyond
// the 32-bit range: every value is the model's and what the point gives alone, to the bit.
TEST_P(NoiseRowTest, RowsEqualTheTurbulenceOfEachPoint)
{
    struct Case {
        int32_t Width, Rows;
        float Frequency, X, Step, Y, Z, RowStepY, RowStepZ;
        uint32_t Seed;
    } cases[] = {
        {1, 1, 8.0f, 0.0f, 1.0f / 64, 0.0f, 0.5f, 0, 0, 1},
        {3, 2, 8.0f, 1.0f, 1.0f / 64, 2.5f, 0.5f, 1.0f / 64, 0, 1},
        {1023, 3, 8.0f, 0.0f, 1.0f / 64, 7.0f / 64, 0.5f, 1.0f / 64, 0, 1},
        {1024, 2, 1.0f, 0.0f, 1.0f / 64, 5.0f / 64, 0.5f, 0.3f, 0.1f, 1},
        {257, 5, 4.0f, -2.0f, 1.0f / 64, -1.3f, 0.25f, 0.7f, -0.45f, 7},
        {513, 1, 5.5f, 3.7f, 0.0123f, 11.9f, -3.3f, 0, 0, 12345},
        {255, 4, 1.5f, 100.3f, -0.37f, 4.2f, 7.7f, -2.5f, 1.0f, 12345},
        {7, 9, 2.0f, 0.999f, 0.0005f, 1.0f, 1.0f, 0.125f, 0.125f, 99},
        {64, 2, 3.0f, 0.0f, 1.0f / 3, 0.0f, 0.0f, 1.0f, 0, 99},
        {129, 3, 16.0f, 5.0f, 0.02f, 300.1f, -17.2f, 0.01f, 0.02f, 4000000000u},
        {33, 2, 40.0f, -0.5f, 0.3f, 2.2f, 9.9f, 0.5f, 0.5f, 5},
        {96, 2, 256.0f, 0.0f, 1.0f / 128, 0.5f, 0.5f, 0.25f, 0, 5},
        {10, 3, 255.0f, 12.0f, 0.01f, 0.75f, 3.0f, 0.1f, 0.2f, 5},
        {50, 2, 1e4f, 0.1f, 0.001f, 0.3f, 0.6f, 0.001f, 0, 5},
        {5, 2, 3e38f, 0.1f, 0.25f, 0.3f, 0.6f, 0.5f, 0.5f, 5},
        {100, 2, 8.0f, 4.0f, 0.0f, 1.5f, 2.5f, 0, 1.0f, 3},                 // every point the same
        {100, 1, 8.0f, 0.0f, 256.0f, 1.5f, 2.5f, 0, 0, 3},                  // a period a step
        {70, 2, 4.0f, 37.5f, -1.75f, 1.5f, 2.5f, 3.0f, 0, 3},               // back across several columns
        {200, 2, 8.0f, -6000.0f, 0.7f, -5000.0f, 1.25f, -1.0f, 0, 3},       // below -4096
        {40, 2, 2.0f, 100000.5f, 1.0f / 64, 250000.25f, 2.0f, 1.0f, 0, 3},  // large coordinates
        {20, 2, 4.0f, 3.0e9f, 1.0e8f, 0.5f, -5.0e10f, 0, 0, 3},             // beyond the 32-bit range
        {9, 2, 0.5f, 1.0f, 0.5f, 2.0f, 3.0f, 1.0f, 0, 3},
        {9, 1, 0.0f, 1.0f, 0.5f, 2.0f, 3.0f, 0, 0, 3},
        {9, 1, -4.0f, 1.0f, 0.5f, 2.0f, 3.0f, 0, 0, 3},
        {9, 2, INFINITY, 1.0f, 0.5f, 2.0f, 3.0f, 1.0f, 0, 3},
        {9, 1, NAN, 1.0f, 0.5f, 2.0f, 3.0f, 0, 0, 3},
    };
    for (const Case& c : cases) {
        const ModelNoise model(c.Seed);
        SeedNoise((int32_t)c.Seed);
        std::vector<float> x((size_t)c.Width), y((size_t)c.Rows), z((size_t)c.Rows);
        for (int32_t i = 0; i < c.Width; i++) x[(size_t)i] = c.X + c.Step * (float)i;
        for (int32_t r = 0; r < c.Rows; r++) y[(size_t)r] = c.Y + c.RowStepY * (float)r, z[(size_t)r] = c.Z + c.RowStepZ * (float)r;
        const size_t n = (size_t)c.Width * c.Rows;
        std::vector<double> field(n + 1, -1.0);
        NoiseTurbulenceRows(x.data(), c.Width, y.data(), z.data(), c.Rows, c.Frequency, field.data());
        EXPECT_EQ(field[n], -1.0) << "written past the rows";
        int32_t wrong = 0;
        for (int32_t r = 0; r < c.Rows; r++)
            for (int32_t i = 0; i < c.Width; i++) {
                const float v[3] = {x[(size_t)i], y[(size_t)r], z[(size_t)r]};
                const std::string got = Hex(field[(size_t)r * c.Width + i]), expected = Hex(model.Turbulence(v, c.Frequency));
                if (got != expected && wrong++ < 3)
                    ADD_FAILURE() << "width " << c.Width << " frequency " << c.Frequency << " row " << r << " point " << i
                                  << " at " << Hex(v[0]) << " " << Hex(v[1]) << " " << Hex(v[2]) << ": " << got
                                  << ", model " << expected << ", " << FormName(NoiseVectorForm());
                if (r == 0) EXPECT_EQ(Hex(NoiseTurbulence(v, c.Frequency)), expected) << "point " << i;
            }
    }
}

// What one call leaves for the next: the same rows again and rows elsewhere in the same
// lattice cells, in every form the processor has one after another and with no reseed
// between, then after a reseed: each value is the model's.
TEST_F(NoiseTest, RowsAfterRowsInOtherFormsAndCells)
{
    const ModelNoise first(21), second(22);
    SeedNoise(21);
    std::vector<float> x(203);
    for (size_t i = 0; i < x.size(); i++) x[i] = 3.0f + (float)i / 24.0f;
    const float ys[][3] = {{1.25f, 1.25f, 1.3f}, {1.3f, 1.2f, 1.26f}, {1.25f, 7.5f, 1.27f}};
    const float zs[3] = {0.5f, 0.625f, 0.5f};
    const int32_t forms[] = {NOISE_FORM_FOUR, NOISE_FORM_TWO, NOISE_FORM_TWO_AVX, NOISE_FORM_FOUR, NOISE_FORM_ONE,
                             NOISE_FORM_TWO_AVX};
    std::vector<double> out(x.size() * 3);
    for (int pass = 0; pass < 2; pass++) {
        const ModelNoise& model = pass ? second : first;
        if (pass) SeedNoise(22);
        for (size_t k = 0; k < sizeof forms / sizeof forms[0]; k++)   // the second pass starts where the first ended
            for (const auto& y : ys) {
                NoiseWideVectors = forms[pass ? sizeof forms / sizeof forms[0] - 1 - k : k];
                NoiseTurbulenceRows(x.data(), (int32_t)x.size(), y, zs, 3, 8.0f, out.data());
                for (int32_t r = 0; r < 3; r++)
                    for (size_t i = 0; i < x.size(); i++) {
                        const float v[3] = {x[i], y[r], zs[r]};
                        ASSERT_EQ(Hex(out[(size_t)r * x.size() + i]), Hex(model.Turbulence(v, 8.0f)))
                            << "pass " << pass << " form " << NoiseVectorForm() << " row " << r << " point " << i;
                    }
            }
    }
    NoiseWideVectors = NOISE_FORM_BEST;
}

// Rows of random points, any bits at all among them, and a row after a reseed: each value is
// what the point gives alone.
TEST_P(NoiseRowTest, RandomRowsGiveWhatEachPointGivesAlone)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    auto coordinate = [&next]() -> float {
        switch (next() % 4) {
        case 0: {
            const uint32_t bits = (uint32_t)next();
            float f;
            memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 1: return (float)((int32_t)(next() % 2001) - 1000);
        default: return (float)((double)(next() % 4000000) / 1000.0 - 2000.0);
        }
    };
    const float frequencies[] = {1.0f, 2.0f, 2.5f, 4.0f, 8.0f, 12.0f, 64.0f};
    for (int round = 0; round < 40; round++) {
        const ModelNoise model((uint32_t)round);
        SeedNoise(round);
        const int32_t width = 1 + (int32_t)(next() % 300);
        const float f = frequencies[next() % 7], y = coordinate(), z = coordinate();
        std::vector<float> x((size_t)width);
        const int sorted = round % 2;   // half the rows walk, half jump about
        float at = coordinate();
        for (float& v : x) v = sorted ? (at += (float)(next() % 100) / 256.0f) : coordinate();
        std::vector<double> row((size_t)width);
        NoiseTurbulenceRows(x.data(), width, &y, &z, 1, f, row.data());
        for (int32_t i = 0; i < width; i++) {
            const float v[3] = {x[(size_t)i], y, z};
            ASSERT_EQ(Hex(row[(size_t)i]), Hex(model.Turbulence(v, f)))
                << "round " << round << " point " << i << " at " << Hex(v[0]) << " " << Hex(v[1]) << " " << Hex(v[2])
                << " frequency " << f << ", " << FormName(NoiseVectorForm());
        }
    }
}

}   // namespace
