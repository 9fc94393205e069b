// The height-field generator: the fractal's reproducibility and spectrum, the cellular field
// against scipy's nearest neighbours, the adjustments, the colour types and the image record.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/palette.h"
#include "opframework/bands.h"
#include "scene3d/terrain.h"
#include "display/imagelist.h"
#include "ops/generators/noise.h"
#include "ops/geometry/geometryops.h"
#include "services/filmstate.h"
#include "display/displaysettings.h"
#include "tests/ops/filtertest.h"

namespace {

class HeightfieldTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        HeightfieldSettingsReset();
        HeightfieldSettings.Show = 0;
    }
    void TearDown() override
    {
        HeightfieldFreeArray();
        for (ImageRecord* image : Made) ImageDestroy(image);
        FilterTest::TearDown();
    }
    std::vector<ImageRecord*> Made;
    // A field of 2^power with the settings as they are; its grey bytes (R of each pixel).
    std::string Field(int32_t power)
    {
        ImageRecord* image = CreateHeightfield(power);
        EXPECT_NE(image, nullptr);
        if (!image) return "";
        Made.push_back(image);
        std::string all = Pixels(image), grey;
        for (size_t i = 0; i < all.size(); i += 4) {
            EXPECT_TRUE(all[i] == all[i + 1] && all[i] == all[i + 2]) << i;
            grey += all[i];
        }
        return grey;
    }
};

TEST_F(HeightfieldTest, ImageRecordAndName)
{
    NewHeightfieldName[0] = 0;
    NewImageXRes = 0;
    NewImageYRes = 300;
    ImageRecord* image = CreateHeightfield(5);
    ASSERT_NE(image, nullptr);
    Made.push_back(image);
    EXPECT_STREQ(image->Name, "HF");
    EXPECT_EQ(image->Width, 32);
    EXPECT_EQ(image->Height, 32);
    EXPECT_EQ(image->XResNum, 1);
    EXPECT_EQ(image->YResNum, 300);
    EXPECT_EQ(image->XResDen, 1);
    EXPECT_STREQ(image->FormatName, "new");
    EXPECT_EQ(image->BitsPerPixel, 24);
    EXPECT_EQ(image->HasAlpha, 0);
    EXPECT_EQ(image->LockCount, 0);
    EXPECT_EQ((uint8_t)Pixels(image)[3], 255);
    snprintf(NewHeightfieldName, sizeof NewHeightfieldName, "HF_3");
    ImageRecord* named = CreateHeightfield(4);
    ASSERT_NE(named, nullptr);
    Made.push_back(named);
    EXPECT_STREQ(named->Name, "HF_3");
}

TEST_F(HeightfieldTest, SmallPowersStayBlackAndHugeOnesAreRefused)
{
    for (int32_t power : {0, 1, 2}) {
        std::string grey = Field(power);
        EXPECT_EQ(grey, std::string(grey.size(), '\0')) << power;
    }
    EXPECT_EQ(CreateHeightfield(-1), nullptr);
    EXPECT_EQ(CreateHeightfield(40), nullptr);
}

// No generator has class 3 (or any class past the three): the field stays flat, black, with
// a flat array kept for the caller, whatever the seed and depth.
TEST_F(HeightfieldTest, ClassesPastTheThreeGiveAFlatField)
{
    for (int32_t cls : {3, 7, -1}) {
        HeightfieldSettings.Class = cls;
        HeightfieldSettings.Seed = 70;
        HeightfieldSettings.Depth = 60;
        HeightfieldSettings.KeepArray = 0;
        std::string grey = Field(5);
        EXPECT_EQ(grey, std::string(32 * 32, '\0')) << "class " << cls;
        ASSERT_NE(HeightfieldArray, nullptr);
        for (int32_t i = 0; i < 33 * 33; i++) ASSERT_EQ(HeightfieldArray[i], 0.0f) << "class " << cls << " at " << i;
    }
}

TEST_F(HeightfieldTest, FractalIsReproduciblePerSeedAndSeamless)
{
    HeightfieldSettings.Class = HF_CLASS_FRACTAL;
    std::string a = Field(6), b = Field(6);
    EXPECT_EQ(a, b);
    HeightfieldSettings.Seed = 70;
    EXPECT_NE(Field(6), a);
    // The last row and column repeat the first; a size that is no power of two is left alone.
    std::vector<float> grid(33 * 33, 0.0f);
    FractalTexture(grid.data(), 32, 69, 256.0f, 0.35f);
    for (int32_t i = 0; i <= 32; i++) {
        EXPECT_EQ(grid[32 * 33 + i], grid[i]) << i;
        EXPECT_EQ(grid[i * 33 + 32], grid[i * 33]) << i;
    }
    std::vector<float> odd(25 * 25, 3.0f);
    FractalTexture(odd.data(), 24, 69, 256.0f, 0.35f);
    EXPECT_EQ(odd, std::vector<float>(25 * 25, 3.0f));
    // Kept for the caller when asked.
    HeightfieldSettings.KeepArray = 0;
    Field(5);
    ASSERT_NE(HeightfieldArray, nullptr);
    EXPECT_EQ(HeightfieldArrayStride, 33);
}

// The log-log slope of the radially averaged power spectrum, by numpy.
static const char SpectrumScript[] = R"(
import sys, numpy as np
n = int(sys.argv[2])
a = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(n, n).astype(float)
p = np.abs(np.fft.fft2(a - a.mean())) ** 2
f = np.fft.fftfreq(n)
r = np.sqrt(f[None, :] ** 2 + f[:, None] ** 2)
bins = np.logspace(np.log10(2.0 / n), np.log10(0.4), 16)
x, y = [], []
for lo, hi in zip(bins[:-1], bins[1:]):
    m = (r >= lo) & (r < hi)
    if m.any():
        x.append(np.log(r[m].mean())); y.append(np.log(p[m].mean()))
print('%.4f' % np.polyfit(x, y, 1)[0])
)";

TEST_F(HeightfieldTest, FractalSpectrumSteepensAsDepthFalls)
{
    if (!HaveScipy()) GTEST_SKIP() << "numpy not installed";
    HeightfieldSettings.Class = HF_CLASS_FRACTAL;
    double previous = 0;
    for (int32_t depth : {90, 60, 30}) {
        HeightfieldSettings.Depth = depth;
        std::string path = WriteBytes(Field(8));
        std::string out = Python(SpectrumScript, path + " 256");
        ASSERT_NE(out[0], '!') << out;
        double slope = atof(out.c_str());
        EXPECT_LT(slope, -1.0) << depth;
        if (depth != 90) EXPECT_LT(slope, previous - 0.3) << depth;
        previous = slope;
    }
}

// The feature points drawn again from the generator's formula, F1..F6 by cKDTree, grey
// trunc(min(F, 127) + 128).
static const char CellularScript[] = R"(
import sys, numpy as np
from scipy.spatial import cKDTree
n, seed, depth, mode = map(int, sys.argv[2:6])
state = seed & 0xFFFFFFFF
def draw():
    global state
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return (state >> 16) & 0x7FFF
r = min(100 - depth, 99)
k = min(100 - r, 20)
pts = []
for i in range(k % 14 + 6):
    x = int(draw() * n / 32767.0); y = int(draw() * n / 32767.0)
    pts += [(x + dx * n, y + dy * n) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
gy, gx = np.mgrid[0:n, 0:n]
d, _ = cKDTree(np.array(pts, float)).query(np.c_[gx.ravel(), gy.ravel()], k=6)
f = d[:, mode].astype(np.float32)
g = np.trunc(np.minimum(f, 127) + 128).astype(np.uint8)
g.tofile(sys.argv[1])
)";

TEST_F(HeightfieldTest, CellularAgreesWithScipy)
{
    if (!HaveScipy()) GTEST_SKIP() << "scipy not installed";
    HeightfieldSettings.Class = HF_CLASS_CELLULAR;
    struct Case {
        int32_t Power, Seed, Depth, Turb;
    } cases[] = {{6, 69, 65, 0}, {6, 7, 100, 1}, {5, 1234, 0, 2}, {6, 5, 40, 3}, {7, 99, 85, 18}, {6, 3, 10, 5}};
    for (const Case& c : cases) {
        HeightfieldSettings.Seed = c.Seed;
        HeightfieldSettings.Depth = c.Depth;
        HeightfieldSettings.Turbulence = c.Turb;
        std::string ours = Field(c.Power);
        std::string path = Temp(".raw");
        int32_t n = 1 << c.Power;
        std::string out = Python(CellularScript, path + " " + std::to_string(n) + " " + std::to_string(c.Seed) + " " +
                                                     std::to_string(c.Depth) + " " + std::to_string(c.Turb % 14));
        ASSERT_EQ(out.find('!'), std::string::npos) << out;
        EXPECT_EQ(ours, FileText(path)) << "seed " << c.Seed << " mode " << c.Turb % 14;
    }
}

TEST_F(HeightfieldTest, AdjustmentsAndClamp)
{
    // Noise at Depth 0 is flat: Max Dynamic then sends it to the bottom, Inversion to the top.
    struct Case {
        int32_t Class, Depth, MaxDynamic, Inversion, Lo, Hi;
        uint8_t Want;   // every pixel; 0xFF00 + n: at least n distinct values
        int Distinct;
    } cases[] = {
        {HF_CLASS_NOISE, 0, 0, 0, 0, 255, 0, 0},    {HF_CLASS_NOISE, 0, 1, 0, 0, 255, 0, 0},
        {HF_CLASS_NOISE, 0, 1, 1, 0, 255, 255, 0},  {HF_CLASS_FRACTAL, 65, 0, 0, 77, 77, 77, 0},
        {HF_CLASS_CELLULAR, 65, 0, 0, 200, 200, 200, 0}, {HF_CLASS_NOISE, 65, 0, 0, 90, 90, 90, 0},
        {HF_CLASS_FRACTAL, 65, 1, 0, 0, 255, 0, 200}, {HF_CLASS_NOISE, 80, 1, 0, 0, 255, 0, 100},
    };
    for (const Case& c : cases) {
        HeightfieldSettings.Class = c.Class;
        HeightfieldSettings.Depth = c.Depth;
        HeightfieldSettings.MaxDynamic = c.MaxDynamic;
        HeightfieldSettings.Inversion = c.Inversion;
        HeightfieldSettings.LowThreshold = c.Lo;
        HeightfieldSettings.HighThreshold = c.Hi;
        std::string grey = Field(6);
        if (c.Distinct) {
            int seen[256] = {0}, distinct = 0;
            for (char v : grey) distinct += seen[(uint8_t)v]++ == 0;
            EXPECT_GE(distinct, c.Distinct) << c.Class;
            // Stretched: the lowest and the highest level are both there.
            EXPECT_TRUE(seen[0] > 0 && seen[255] > 0) << c.Class;
        } else {
            EXPECT_EQ(grey, std::string(grey.size(), (char)c.Want)) << c.Class << " " << c.Depth;
        }
    }
}

// The "3d Noise" field on every sampling path, as its text makes each point: rows or columns
// along the arc, a frame part way through the time line, radii that cross many lattice cells
// or stay in one, whole and fractional turbulence, sizes that end part way into a band of rows
// and a stretch of columns. Every value the same to the bit, and the same on eight threads.
TEST_F(HeightfieldTest, NoiseFieldIsTheMeanOfTheTwoTurbulencesAtEachPoint)
{
    struct Case {
        int32_t N, Mode, Turbulence, Seed;
        float Radius, Offset;
        uint32_t Frame, Frames;
    } cases[] = {
        {16, 0, 12, 69, 0.5f, 0.5f, 0, 1},    {16, 1, 12, 69, 0.5f, 0.5f, 2, 5},
        {258, 0, 3, 7, 40.0f, 0.25f, 0, 1},  {66, 2, 8, 7, 40.0f, 0.25f, 3, 7},
        {34, 4, 5, 12345, 9.5f, 2.0f, 1, 3}, {34, 3, 1, 12345, 9.5f, 2.0f, 1, 3},
        {40, 1, 16, 3, 100.0f, 0.0f, 4, 9},  {63, 0, 12, 3, 1000.0f, 1.0f, 0, 1},
    };
    for (const Case& k : cases) {
        HeightfieldSettingsRecord& hs = HeightfieldSettings;
        hs.Seed = k.Seed, hs.Turbulence = k.Turbulence, hs.NoiseMode = k.Mode;
        hs.NoiseRadius = k.Radius, hs.NoiseOffset = k.Offset, hs.Depth = 65;
        TimeLineCurrentFrame = k.Frame, TimeLineModel.FrameCount = k.Frames;
        std::vector<float> field((size_t)(k.N + 1) * (k.N + 1)), banded(field.size());
        BandThreadsWanted = 8;
        NoiseField(banded.data(), k.N);
        if (k.N > 200 && (k.Mode == 0 || k.Mode == 2)) EXPECT_GT(BandThreadsLastRun, 1) << k.N;
        BandThreadsWanted = 1;
        NoiseField(field.data(), k.N);
        BandThreadsWanted = 0;
        EXPECT_TRUE(memcmp(field.data(), banded.data(), field.size() * sizeof(float)) == 0) << k.N << " " << k.Mode;
        const double a = 6.2831855 * ((double)k.Frame / (double)k.Frames);
        const double phase = k.Mode != 0 ? a : 0.0, q = k.Radius, w = k.Offset, gain = 2.55 * 65 * 2.0;
        const bool columnArc = k.Mode == 1 || k.Mode == 3;
        int32_t wrong = 0;
        for (int32_t i = 0; i <= k.N; i++)
            for (int32_t j = 0; j <= k.N; j++) {
                const double u = (double)i / k.N, v = (double)j / k.N, b = (columnArc ? v : u) + phase;
                const double y = columnArc ? u * q + 128 : std::sin(b) * q + 128;
                const double x = columnArc ? std::sin(b) * q + 128 : v * q + 128;
                const float p1[3] = {(float)x, (float)y, (float)(std::sin(b) * q + 128 + w * std::sin(a) - 0.5)};
                const float p2[3] = {(float)x, (float)y, (float)(std::cos(b) * q + 128 + w * std::cos(a) + 0.5)};
                const double t1 = NoiseTurbulence(p1, (float)k.Turbulence), t2 = NoiseTurbulence(p2, (float)k.Turbulence);
                const float want = (float)((gain * t1 + gain * t2) / 2);
                const float got = field[(size_t)i * (k.N + 1) + j];
                if (memcmp(&want, &got, sizeof got) != 0 && wrong++ < 3)
                    ADD_FAILURE() << "size " << k.N << " mode " << k.Mode << " at " << i << ", " << j << ": " << got
                                  << ", wanted " << want;
            }
    }
    TimeLineCurrentFrame = 0, TimeLineModel.FrameCount = 1;
}

TEST_F(HeightfieldTest, ColourTypes)
{
    // A flat field at height 0 (Lo = Hi = 0), then at 255, through each type.
    HeightfieldSettings.Class = HF_CLASS_FRACTAL;
    for (int32_t i = 0; i < 256; i++) {
        HeightfieldCustomPalette->Red[i] = (uint8_t)i;
        HeightfieldCustomPalette->Green[i] = 7;
        HeightfieldCustomPalette->Blue[i] = (uint8_t)(255 - i);
    }
    struct Case {
        int32_t Type, Height;
        uint32_t Want;   // pixel (0, 0) as 0xAABBGGRR
    } cases[] = {
        {HF_TYPE_HEIGHTFIELD, 0, 0xFF000000u}, {HF_TYPE_VEGETATION, 0, 0xFF386400u}, {HF_TYPE_SAND, 0, 0xFF3C64BFu},
        {HF_TYPE_ROCK, 0, 0xFF646464u},       {HF_TYPE_ROCK, 255, 0xFFC7C7C7u},     {HF_TYPE_VEGETATION, 255, 0xFF19C700u},
        {HF_TYPE_CUSTOM, 255, 0xFF0007FFu},    {HF_TYPE_CUSTOM, 0, 0xFFFF0700u},
    };
    for (const Case& c : cases) {
        HeightfieldSettings.Type = c.Type;
        HeightfieldSettings.LowThreshold = HeightfieldSettings.HighThreshold = c.Height;
        ImageRecord* image = CreateHeightfield(4);
        ASSERT_NE(image, nullptr);
        Made.push_back(image);
        EXPECT_EQ(At(image, 0, 0), c.Want) << c.Type << " " << c.Height;
        EXPECT_EQ(At(image, 15, 15), c.Want) << c.Type << " " << c.Height;
    }
    // Cloudfield: row y takes the sky colour of entry 256 / size * y, lightened by the height.
    HeightfieldSettings.Type = HF_TYPE_CLOUDFIELD;
    HeightfieldSettings.LowThreshold = HeightfieldSettings.HighThreshold = 128;
    ImageRecord* image = CreateHeightfield(4);
    ASSERT_NE(image, nullptr);
    Made.push_back(image);
    for (int32_t y : {0, 9}) {
        const PaletteRecord* sky = HeightfieldCloudPalette;
        int32_t i = 16 * y;
        uint32_t want = 0xFF000000u;
        const uint8_t planes[3] = {sky->Red[i], sky->Green[i], sky->Blue[i]};
        for (int c = 0; c < 3; c++) want |= (uint32_t)(int32_t)(planes[c] + (255 - planes[c]) / 256.0 * 128) << (8 * c);
        EXPECT_EQ(At(image, 3, y), want) << y;
    }
}

// The New Image dialog offers the new field's size; Enlarge's and Reduce's old size is the
// shown image's business, not the generator's.
TEST_F(HeightfieldTest, ShownImageJoinsTheListAndNewImageTakesItsSize)
{
    HeightfieldSettings.Show = 1;
    NewImageWidth = 640, NewImageHeight = 480;
    int32_t before = ImageCount;
    ImageRecord* image = CreateHeightfield(4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageCount, before + 1);
    EXPECT_EQ(NewImageWidth, 16);
    EXPECT_EQ(NewImageHeight, 16);
}

}  // namespace
