// The Art group and Contour: the operations' cases through qvop, Toonize against vips' band means,
// Watercolor against ImageMagick's 5 x 5 median, and the edge cases of the neighbourhood
// workers.
#include "tests/ops/qvoptest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "tests/testutil.h"

using namespace qvoptest;

namespace {

uint32_t Rgb(int32_t r, int32_t g, int32_t b, int32_t a = 255)
{
    return (uint32_t)a << 24 | (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

class ArtTest : public QvTest {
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
    // Runs the op on the pixels (w x h) with the arguments; the result pixels.
    std::vector<uint32_t> Apply(int32_t op, int32_t w, int32_t h, const std::vector<uint32_t>& px,
                                const std::string& arguments = "", int expect = 0)
    {
        std::string in = Temp(".pam"), out = Temp(".pam");
        EXPECT_EQ(WritePam(in, w, h, px), 0);
        QvopRun run = Qvop(op, in, out, arguments);
        EXPECT_EQ(run.Status, expect) << op << " " << arguments << "\n" << run.Output;
        return ReadWords(out);
    }
    std::string Mask(int32_t w, int32_t h, const std::vector<uint8_t>& m)
    {
        std::string path = Temp(".pgm");
        EXPECT_EQ(WritePgm(path, w, h, m), 0);
        return " --mask " + path;
    }
    static std::vector<uint32_t> Noise(int32_t n, uint32_t seed, int alpha = 0)
    {
        std::vector<uint32_t> px(n);
        uint32_t s = seed;
        for (uint32_t& v : px) {
            s = s * 1103515245u + 12345u;
            v = (s >> 5) | (alpha ? (s << 24) : 0xFF000000u);
        }
        return px;
    }
};

int32_t Sum3(uint32_t v)
{
    return (int32_t)(v & 0xFF) + (int32_t)((v >> 8) & 0xFF) + (int32_t)((v >> 16) & 0xFF);
}

TEST_F(ArtTest, GouacheOnlyDarkens)
{
    std::vector<uint32_t> in = Noise(20 * 14, 5);
    for (const char* set : {"", "--set 12420=3 --set 12430=200", "--set 12420=2 --set 12430=0"}) {
        std::vector<uint32_t> out = Apply(3166, 20, 14, in, set);
        ASSERT_EQ(out.size(), in.size());
        int changed = 0;
        for (size_t i = 0; i < in.size(); i++) {
            EXPECT_LE(Sum3(out[i]), Sum3(in[i])) << set << " at " << i;
            changed += out[i] != in[i];
        }
        EXPECT_GT(changed, 0) << set;
    }
    // Radius 0: the pixel's own boost, (v - 128) * 110 / 100 + 128, kept only where it darkens.
    std::vector<uint32_t> out = Apply(3166, 2, 1, {Rgb(100, 100, 100), Rgb(200, 200, 200)}, "--set 12420=0");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Rgb(98, 98, 98));
    EXPECT_EQ(out[1], Rgb(200, 200, 200));
}

TEST_F(ArtTest, ToonizeFillsTheSelectionWithItsMeans)
{
    // Two selected pixels and one unselected: means (10 + 21) / 2 = 15, alpha (255 + 100) / 2.
    std::vector<uint32_t> out =
        Apply(3218, 3, 1, {Rgb(10, 20, 30), Rgb(21, 40, 61, 100), Rgb(1, 2, 3)}, Mask(3, 1, {255, 128, 0}));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], Rgb(15, 30, 45, 177));
    EXPECT_EQ(out[1], Rgb(15, 30, 45, 177));
    EXPECT_EQ(out[2], Rgb(1, 2, 3));
    // An empty selection changes nothing, and the run says so.
    std::vector<uint32_t> in = Noise(12, 9);
    EXPECT_EQ(Apply(3218, 4, 3, in, Mask(4, 3, std::vector<uint8_t>(12, 0)), 2), in);
}

TEST_F(ArtTest, ToonizeEqualsVipsBandMeans)
{
    if (!Have({"vips --version", "convert -version"})) GTEST_SKIP() << "vips or ImageMagick missing";
    std::string photo = Temp(".ppm"), out = Temp(".pam"), stats = Temp(".mat");
    ASSERT_EQ(MakePhoto(photo, 90, 70, 4), 0);
    ASSERT_EQ(Qvop(3218, photo, out).Status, 0);
    ASSERT_EQ(Shell("vips stats " + photo + " " + stats), 0);
    // The matrix: a header line, then one row for all bands and one per band; column 4 the mean.
    FILE* f = fopen(stats.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[4096];
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    int32_t mean[3];
    for (int b = 0; b < 3; b++) {
        double v[10];
        ASSERT_EQ(fscanf(f, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                         &v[7], &v[8], &v[9]),
                  10);
        mean[b] = (int32_t)floor(v[4]);
    }
    fclose(f);
    std::vector<uint32_t> px = ReadWords(out);
    ASSERT_EQ(px.size(), 90u * 70u);
    for (uint32_t v : px) ASSERT_EQ(v, Rgb(mean[0], mean[1], mean[2]));
}

TEST_F(ArtTest, OilPaintingTakesTheFullestBin)
{
    // One pixel: every sample is the pixel itself; bin 27 / 13 = 2, plus |95 - 100|.
    EXPECT_EQ(Apply(3711, 1, 1, {Rgb(27, 0, 255, 9)}), std::vector<uint32_t>{Rgb(31, 5, 252, 9)});
    // At 100 layers every channel is a multiple of 13.
    std::vector<uint32_t> out = Apply(3711, 16, 12, Noise(16 * 12, 3), "--set 12560=100");
    ASSERT_EQ(out.size(), 192u);
    for (uint32_t v : out)
        for (int k = 0; k < 3; k++) EXPECT_EQ(((v >> (8 * k)) & 0xFF) % 13, 0u);
    // The window is clamped to the copy: on a 2 x 1 image each pixel's own column counts 4 times.
    EXPECT_EQ(Apply(3711, 2, 1, {Rgb(0, 0, 0), Rgb(13, 13, 13)}, "--set 12560=100"),
              (std::vector<uint32_t>{Rgb(0, 0, 0), Rgb(13, 13, 13)}));
}

TEST_F(ArtTest, WatercolorIsAMedianOfFive)
{
    std::vector<uint32_t> in = Noise(9 * 7, 21);
    EXPECT_EQ(Apply(3259, 9, 7, in, "--set 17418=0"), in);
    // Unselected neighbours count as the centre: with only the centre selected nothing moves.
    std::vector<uint8_t> m(25, 0);
    m[12] = 255;
    std::vector<uint32_t> five = Noise(25, 4);
    EXPECT_EQ(Apply(3259, 5, 5, five, "--set 17418=100" + Mask(5, 5, m)), five);
    // 50 %: half way to the median, truncated.
    std::vector<uint32_t> ramp;
    for (int i = 0; i < 25; i++) ramp.push_back(Rgb(i * 10, i * 10, i * 10, 40));
    std::vector<uint32_t> out = Apply(3259, 5, 5, ramp, "--set 17418=50");
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[0], Rgb(0, 0, 0, 40));        // the corner's window: 16 copies of 0, then 10, 20, 50, 60, 70, ...
    EXPECT_EQ(out[12], Rgb(120, 120, 120, 40));  // the whole ramp: median 120
}

// The Part's rule written out plainly: the window's 25 entries in row order (unselected and
// outside ones as the centre), ordered largest R + G + B first by selection sort (the first
// largest of the rest swapped into each place), the entry landing 13th taken.
static std::vector<uint32_t> WatercolorByTheSort(int32_t w, int32_t h, const std::vector<uint32_t>& px,
                                                 const std::vector<uint8_t>& mask, int32_t percent)
{
    std::vector<uint32_t> out = px;
    auto key = [](uint32_t v) { return (int32_t)(v & 0xFF) + (int32_t)((v >> 8) & 0xFF) + (int32_t)((v >> 16) & 0xFF); };
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            if (!mask.empty() && !mask[y * w + x]) continue;
            uint32_t centre = px[y * w + x], e[25];
            for (int i = 0; i < 25; i++) {
                int32_t nx = x + i % 5 - 2, ny = y + i / 5 - 2;
                bool in = nx >= 0 && nx < w && ny >= 0 && ny < h && (mask.empty() || mask[ny * w + nx]);
                e[i] = in ? px[ny * w + nx] : centre;
            }
            for (int i = 0; i < 13; i++) {
                int best = i;
                for (int j = i + 1; j < 25; j++)
                    if (key(e[j]) > key(e[best])) best = j;
                std::swap(e[i], e[best]);
            }
            uint32_t v = centre & 0xFF000000u;
            for (int k = 0; k < 3; k++) {
                int32_t c = (centre >> (8 * k)) & 0xFF, m = (e[12] >> (8 * k)) & 0xFF;
                v |= (uint32_t)((c * (100 - percent) + m * percent) / 100) << (8 * k);
            }
            out[y * w + x] = v;
        }
    return out;
}

TEST_F(ArtTest, WatercolorTakesTheEntryTheSortTakes)
{
    // Few distinct values make many windows whose median brightness is shared by entries of
    // different colours: which one is taken is the sort's order.
    struct Case {
        int32_t W, H, Values, Percent;
        bool Holes;
    } cases[] = {
        {37, 23, 3, 100, false}, {37, 23, 3, 100, true}, {29, 11, 7, 37, false}, {40, 9, 12, 100, true},
        {16, 16, 256, 100, false}, {13, 6, 2, 64, true}, {5, 5, 3, 100, false}, {64, 40, 4, 100, false},
        {50, 30, 5, 100, true},
    };
    uint32_t seed = 7;
    for (const Case& c : cases) {
        std::vector<uint32_t> px(c.W * c.H);
        std::vector<uint8_t> mask;
        for (uint32_t& v : px) {
            uint32_t rgb = 0;
            for (int k = 0; k < 3; k++) {
                seed = seed * 1103515245u + 12345u;
                rgb |= (uint32_t)((seed >> 16) % c.Values * (255 / (c.Values - 1 ? c.Values - 1 : 1))) << (8 * k);
            }
            v = rgb | 0xFF000000u;
        }
        if (c.Holes)
            for (int32_t i = 0; i < c.W * c.H; i++) {
                seed = seed * 1103515245u + 12345u;
                mask.push_back((seed >> 16) % 7 ? 255 : 0);
            }
        std::string args = "--set 17418=" + std::to_string(c.Percent) + (c.Holes ? Mask(c.W, c.H, mask) : "");
        EXPECT_EQ(Apply(3259, c.W, c.H, px, args), WatercolorByTheSort(c.W, c.H, px, mask, c.Percent))
            << c.W << " x " << c.H << ", " << c.Values << " values, " << c.Percent << " %" << (c.Holes ? ", holes" : "");
    }
}

TEST_F(ArtTest, WatercolorEqualsImageMagickMedianOnGrey)
{
    if (!Have({"convert -version"})) GTEST_SKIP() << "ImageMagick missing";
    std::string photo = Temp(".ppm"), grey = Temp(".pgm"), ours = Temp(".pam"), theirs = Temp(".pgm");
    ASSERT_EQ(MakePhoto(photo, 64, 48, 8), 0);
    ASSERT_EQ(Shell("convert " + photo + " -colorspace Gray -depth 8 " + grey), 0);
    ASSERT_EQ(Qvop(3259, grey, ours, "--set 17418=100").Status, 0);
    ASSERT_EQ(Shell("convert " + grey + " -statistic Median 5x5 -depth 8 " + theirs), 0);
    std::vector<uint32_t> a = ReadWords(ours), b = ReadWords(theirs);
    ASSERT_EQ(a.size(), 64u * 48u);
    ASSERT_EQ(b.size(), a.size());
    int differing = 0;
    for (int32_t y = 2; y < 46; y++)
        for (int32_t x = 2; x < 62; x++) differing += a[y * 64 + x] != b[y * 64 + x];
    EXPECT_EQ(differing, 0);
}

TEST_F(ArtTest, ContourAndBluePrint)
{
    // A grey step 0 | 255 between the second and third column.
    std::vector<uint32_t> step = {Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255)};
    // Interval 256 without edge detection: every luminance is in band 0, nothing is drawn.
    EXPECT_EQ(Apply(3159, 4, 1, step, "--set 12880=256 --set 12870=1"),
              (std::vector<uint32_t>{Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(255, 255, 255)}));
    // Bands of 20: the second column's right neighbour is in another band: a line there only.
    EXPECT_EQ(Apply(3159, 4, 1, step, "--set 12770=9 --set 12780=8 --set 12790=7"),
              (std::vector<uint32_t>{Rgb(0, 0, 0), Rgb(9, 8, 7), Rgb(255, 255, 255), Rgb(255, 255, 255)}));
    // Blue Print: white lines on 0, 42, 178 with edge detection, at half mask on the last pixel.
    std::vector<uint32_t> out = Apply(3716, 4, 1, step, Mask(4, 1, {255, 255, 255, 128}));
    EXPECT_EQ(out, (std::vector<uint32_t>{Rgb(0, 42, 178), Rgb(255, 255, 255), Rgb(0, 42, 178),
                                          Rgb(127, 148, 216)}));
}

}   // namespace
