// Flat Map: steepness and land colours against ImageMagick's morphology and colour lookup on
// random fields, and the edge cases of the sea level, the threshold and the source's size.
#include <string>

#include "core/transfer.h"
#include "display/palette.h"
#include "scene3d/terrainops.h"
#include "tests/ops/filtertest.h"

namespace {

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

class FlatMapTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        for (int32_t i = 0; i < 256; i++) {
            LandPalette->Red[i] = (uint8_t)i;
            LandPalette->Green[i] = (uint8_t)(255 - i);
            LandPalette->Blue[i] = (uint8_t)(i * 7);
            CliffingPalette->Red[i] = (uint8_t)(i / 2);
            CliffingPalette->Green[i] = (uint8_t)(i * 3);
            CliffingPalette->Blue[i] = 9;
        }
        LandscapeSeaLevel = 32;
        LandscapeCliffThreshold = 10;
    }
    int Render(int32_t source, int32_t target)
    {
        SourceImage = ImageOf(source);
        return Run(3573, target);
    }
    static bool HaveMagick(void) { return Shell("convert -version") == 0; }
};

TEST_F(FlatMapTest, AgreesWithImageMagick)
{
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    struct Case {
        uint32_t Seed;
        int32_t Sea, Threshold;
        int Smooth;   // a gentle field, so both sides of the threshold occur
    } cases[] = {{1, 32, 10, 1}, {2, 0, 40, 0}, {3, 100, 3, 1}, {4, 255, 10, 1}, {5, 20, 0, 0}};
    for (const Case& c : cases) {
        LandscapeSeaLevel = c.Sea;
        LandscapeCliffThreshold = c.Threshold;
        int32_t source = c.Smooth ? MakeView(37, 23, [&c](int32_t x, int32_t y) {
            return Grey((uint8_t)(x * 5 + y * 3 + ((x * 7 + y * 13 + (int32_t)c.Seed) % 11)));
        })
                                  : NoiseView(37, 23, c.Seed);
        // The source made grey: its heights are (R + G + B) / 3 before ImageMagick sees them.
        ImageRecord* s = ImageOf(source);
        ImageLock(s);
        for (int32_t y = 0; y < 23; y++)
            for (int32_t x = 0; x < 37; x++) {
                uint8_t* p = ImagePixel(s, x, y);
                p[0] = p[1] = p[2] = (uint8_t)((p[0] + p[1] + p[2]) / 3);
                p[3] = 255;
            }
        ImageUnlock(s);
        int32_t target = MakeView(37, 23, [](int32_t, int32_t) { return Grey(1); });
        ASSERT_EQ(Render(source, target), 0);
        std::string hf = Temp(".ppm"), pal = Temp(".ppm"), eo = Temp(".pgm"), ei = Temp(".pgm"), steep = Temp(".pgm"),
                    land = Temp(".ppm");
        WritePpm(s, hf);
        std::string palette = "P6\n256 1\n255\n";
        for (int32_t i = 0; i < 256; i++)
            palette += std::string{(char)LandPalette->Red[i], (char)LandPalette->Green[i], (char)LandPalette->Blue[i]};
        std::ofstream(pal, std::ios::binary) << palette;
        ASSERT_EQ(Shell("convert " + hf + " -colorspace gray -morphology EdgeOut Square:1 " + eo), 0);
        ASSERT_EQ(Shell("convert " + hf + " -colorspace gray -morphology EdgeIn Square:1 " + ei), 0);
        ASSERT_EQ(Shell("convert " + eo + " " + ei + " -compose Lighten -composite " + steep), 0);
        ASSERT_EQ(Shell("convert " + hf + " " + pal + " -interpolate Integer -clut " + land), 0);
        std::string st = FileText(steep), ld = FileText(land), heights = Rgb(s), ours = Rgb(ImageOf(target));
        st = st.substr(st.size() - 37 * 23);
        ld = ld.substr(ld.size() - 37 * 23 * 3);
        for (int32_t i = 0; i < 37 * 23; i++) {
            int32_t g = (uint8_t)heights[i * 3], steepness = (uint8_t)st[i];
            std::string want;
            if (g <= c.Sea)
                want = std::string{0, 64, (char)200};
            else if (steepness < c.Threshold)
                want = ld.substr(i * 3, 3);
            else
                want = std::string{(char)CliffingPalette->Red[g], (char)CliffingPalette->Green[g], (char)CliffingPalette->Blue[g]};
            // The opaque colour goes in at full level (Matte): exactly that colour.
            ASSERT_EQ(ours.substr(i * 3, 3), want) << "seed " << c.Seed << " pixel " << i << " height " << g
                                                       << " steepness " << steepness;
        }
    }
}

TEST_F(FlatMapTest, EdgeCases)
{
    // A source smaller than the target: the rest stays. Steepness 0: every land pixel a cliff.
    LandscapeCliffThreshold = 0;
    int32_t source = MakeView(4, 3, [](int32_t x, int32_t) { return Grey((uint8_t)(x == 0 ? 32 : 33)); });
    int32_t target = MakeView(6, 5, [](int32_t, int32_t) { return Grey(5); });
    ASSERT_EQ(Render(source, target), 0);
    ImageRecord* image = ImageOf(target);
    auto put = [](uint32_t colour) { return colour; };   // opaque at full level: the colour itself
    EXPECT_EQ(At(image, 0, 0), put(0xFFC84000u));   // at the sea level: water
    EXPECT_EQ(At(image, 2, 1), put(0xFF096310u));   // cliff entry 33: (16, 99, 9)
    EXPECT_EQ(At(image, 4, 1), Grey(5));
    EXPECT_EQ(At(image, 1, 4), Grey(5));
    // The action image as its own source: heights from before the run, one extra undo level.
    LandscapeCliffThreshold = 255;
    int32_t self = MakeView(8, 8, [](int32_t x, int32_t) { return Grey((uint8_t)(100 + x)); });
    SourceImage = nullptr;
    ASSERT_EQ(Run(3573, self), 0);
    EXPECT_EQ(At(ImageOf(self), 3, 3), 0xFF000000u | (uint32_t)(uint8_t)(103 * 7) << 16 | (uint32_t)(255 - 103) << 8 | 103u);
    EXPECT_EQ(UndoLevelCount(), 3);   // the first run's, and two of this one
}

}  // namespace
