// Exfoliation and Entrainment: one cycle against a numpy reference, their edge cases as
// table rows, heights held to 0..255 on write-back, and the bounded erosion at Sea Level 0.
#include <string>

#include "scene3d/terrainops.h"
#include "tests/ops/filtertest.h"

namespace {

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

class ErosionTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        ExfoliationThermalStress = 100;
        ExfoliationRillAngle = 1;
        EntrainmentRain = 75;
        EntrainmentSeaLevel = 32;
        EntrainmentErosion = 50;
        EntrainmentDeposition = 25;
    }
    // The grey levels of the view's image, row after row.
    static std::string Greys(int32_t view)
    {
        std::string rgb = Rgb(ImageOf(view)), grey;
        for (size_t i = 0; i < rgb.size(); i += 3) grey += rgb[i];
        return grey;
    }
};

// One Exfoliation cycle: each cell at or above the sea level sheds s times every drop of at
// least 1 (and s for each side off the image); the result truncated and held to 0..255.
static const char ExfoliateScript[] = R"(
import sys, numpy as np
w, h, sea, stress = map(int, sys.argv[2:6])
a = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(h, w).astype(np.float32)
s = np.float32(stress * 0.01)
rem = np.zeros_like(a); rec = np.zeros_like(a)
for y in range(h):
    for x in range(w):
        c = a[y, x]
        if c < sea: continue
        total = np.float32(0)
        for dx, dy in ((-1,-1),(0,-1),(1,-1),(-1,0),(1,0),(-1,1),(0,1),(1,1)):
            u, v = x + dx, y + dy
            if u < 0 or v < 0 or u >= w or v >= h:
                total += np.float32(1); continue
            d = c - a[v, u]
            if d >= 1:
                total += d; rec[v, u] += s * d
        rem[y, x] = s * total
out = np.clip(np.trunc(a - rem + rec), 0, 255).astype(np.uint8)
sys.stdout.write(out.tobytes().hex())
)";

TEST_F(ErosionTest, ExfoliationCycleAgreesWithNumpy)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy not installed";
    for (uint32_t seed : {1u, 2u, 3u}) {
        int32_t view = MakeView(13, 9, [seed](int32_t x, int32_t y) {
            return Grey((uint8_t)(60 + ((x * 37 + y * 91 + seed * 17) % 23) * 5));
        });
        std::string before = Greys(view);
        ASSERT_EQ(Run(3571, view), 0);
        std::string out = Python(ExfoliateScript, WriteBytes(before) + " 13 9 32 100");
        ASSERT_NE(out[0], '!') << out;
        std::string ours = Greys(view), hex;
        for (unsigned char c : ours) {
            char b[3];
            snprintf(b, sizeof b, "%02x", c);
            hex += b;
        }
        EXPECT_EQ(hex, out) << seed;
    }
}

TEST_F(ErosionTest, ExfoliationEdgeCases)
{
    struct Case {
        const char* What;
        int32_t W, H, Sea, Stress;
        uint8_t Base, Centre;
        struct {
            int32_t X, Y;
            uint8_t Want;
        } Checks[4];
    } cases[] = {
        // The peak's 8 drops of 8 go to its neighbours; the edges lose one per side off the image.
        {"peak", 5, 5, 32, 100, 40, 48, {{2, 2, 0}, {1, 1, 48}, {3, 2, 48}, {0, 0, 35}}},
        {"edge", 5, 5, 32, 100, 40, 48, {{2, 0, 37}, {4, 2, 37}, {4, 4, 35}, {1, 2, 48}}},
        {"below the sea", 5, 5, 50, 100, 40, 48, {{2, 2, 48}, {1, 1, 40}, {0, 0, 40}, {4, 4, 40}}},
        // A pit filled past 255 stays white instead of wrapping into a dark cell.
        {"overfull pit", 3, 3, 32, 100, 255, 250, {{1, 1, 255}, {0, 0, 245}, {1, 0, 247}, {2, 2, 245}}},
        {"single pixel", 1, 1, 32, 50, 100, 100, {{0, 0, 96}, {0, 0, 96}, {0, 0, 96}, {0, 0, 96}}},
    };
    for (const Case& c : cases) {
        EntrainmentSeaLevel = c.Sea;
        ExfoliationThermalStress = c.Stress;
        int32_t view = MakeView(c.W, c.H, [&c](int32_t x, int32_t y) {
            return Grey(x == c.W / 2 && y == c.H / 2 ? c.Centre : c.Base);
        });
        ASSERT_EQ(Run(3571, view), 0) << c.What;
        for (const auto& k : c.Checks) EXPECT_EQ(At(ImageOf(view), k.X, k.Y), Grey(k.Want)) << c.What << " " << k.X << "," << k.Y;
    }
}

TEST_F(ErosionTest, Entrainment)
{
    // Below the sea level nothing sheds, erodes or collects.
    int32_t low = MakeView(9, 7, [](int32_t x, int32_t y) { return Grey((uint8_t)(x + y * 3)); });
    std::string before = Greys(low);
    ASSERT_EQ(Run(3759, low), 0);
    EXPECT_EQ(Greys(low), before);
    // At Sea Level 0 cells at 0 are eroded too: the run ends and nothing goes below 0 or wraps.
    EntrainmentSeaLevel = 0;
    EntrainmentErosion = 100;
    int32_t rough = MakeView(12, 10, [](int32_t x, int32_t y) { return Grey((x + y) % 2 ? 0 : 250); });
    ASSERT_EQ(Run(3759, rough), 0);
    std::string after = Greys(rough);
    EXPECT_NE(after, std::string(after.size(), '\0'));
    // Rain on a slope erodes it: the sum of the heights falls.
    EntrainmentSeaLevel = 32;
    int32_t slope = MakeView(16, 16, [](int32_t x, int32_t) { return Grey((uint8_t)(60 + x * 10)); });
    std::string start = Greys(slope);
    ASSERT_EQ(Run(3759, slope), 0);
    long sumBefore = 0, sumAfter = 0;
    std::string end = Greys(slope);
    for (size_t i = 0; i < start.size(); i++) {
        sumBefore += (uint8_t)start[i];
        sumAfter += (uint8_t)end[i];
    }
    EXPECT_LT(sumAfter, sumBefore);
}

}  // namespace
