// Sampling the key space from the selected pixels: the cells and bits it sets, adding and
// subtracting, the grown cells it drops, and a whole image against ImageMagick's list of the
// image's colours.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "areas/keyspace.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "tests/areas/areatest.h"

namespace {

class SampleTest : public AreaTest {
protected:
    ImageRecord* Image = nullptr;
    int MaskLock = 0;
    void SetUp() override
    {
        AreaTest::SetUp();
        Image = ViewImage(AddView(4, 2));
        ActionImage = Image;
        OpRegion = {0, 0, 3, 1};
    }
    void TearDown() override
    {
        MaskRelease(MaskLock);
        FreeKeySpace();
        AreaTest::TearDown();
    }
    // The image's pixels and a locked mask over them.
    void Prepare(const uint8_t (*rgb)[3], const uint8_t* mask)
    {
        ImageLock(Image);
        for (int32_t i = 0; i < 8; i++) {
            uint8_t* p = ImagePixel(Image, i % 4, i / 4);
            p[0] = rgb[i][0], p[1] = rgb[i][1], p[2] = rgb[i][2], p[3] = 255;
        }
        ImageUnlock(Image);
        Plane m = MakePlane(4, 2);
        for (int32_t i = 0; i < 8; i++) m.Bytes[i] = mask[i];
        MaskRelease(MaskLock);
        SetMask(m);
        MaskBytes(&MaskLock);
    }
};

const uint8_t Black[8][3] = {};

int32_t CellsSet(void)
{
    int32_t n = 0;
    for (int32_t i = 0; i < KeySpaceSize; i++) n += KeySpace[i] != 0;
    return n;
}

}  // namespace

TEST_F(SampleTest, MediumQualityCells)
{
    uint8_t rgb[8][3] = {{255, 0, 0}};
    const uint8_t onlyFirst[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    Prepare(rgb, onlyFirst);
    ASSERT_EQ(SampleColorSpace(0), 0);
    ASSERT_EQ(KeySpaceSize, KEYSPACE_MEDIUM_BYTES);
    EXPECT_EQ(KeySpace[63 * 4096], 1);   // a mask value of 1 counts as selected
    EXPECT_EQ(CellsSet(), 1);
    ASSERT_EQ(SampleColorSpace(1), 0);
    EXPECT_EQ(CellsSet(), 1);
    ASSERT_EQ(SampleColorSpace(2), 0);
    EXPECT_EQ(CellsSet(), 0);
    // Grown cells go when the next sample asks for no growth.
    ASSERT_EQ(SampleColorSpace(1), 0);
    KeySpace[5] = 2;
    KeySpaceGrowApplied = 3;
    ASSERT_EQ(SampleColorSpace(1), 0);
    EXPECT_EQ(KeySpace[5], 0);
    EXPECT_EQ(KeySpace[63 * 4096], 1);
    EXPECT_EQ(KeySpaceGrowApplied, 0);
}

TEST_F(SampleTest, HighQualityBits)
{
    uint8_t rgb[8][3] = {{0, 0, 7}, {0, 0, 8}, {9, 9, 9}};
    const uint8_t two[8] = {255, 255, 0, 0, 0, 0, 0, 0};
    Prepare(rgb, two);
    KeySpaceQuality = 1;
    ASSERT_EQ(SampleColorSpace(0), 0);
    ASSERT_EQ(KeySpaceSize, KEYSPACE_HIGH_BYTES);
    EXPECT_EQ(KeySpace[0], 1);
    EXPECT_EQ(KeySpace[1], 128);
    EXPECT_EQ(CellsSet(), 2);
    // The region limits the sample.
    OpRegion = {1, 0, 3, 1};
    ASSERT_EQ(SampleColorSpace(0), 0);
    EXPECT_EQ(KeySpace[0], 0);
    EXPECT_EQ(KeySpace[1], 128);
}

TEST_F(SampleTest, FailuresSampleNothing)
{
    const uint8_t all[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    Prepare(Black, all);
    MemFailAfter = 0;
    EXPECT_EQ(SampleColorSpace(0), 1);
    MemFailAfter = -1;
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "Not enough memory for operation.");
    EXPECT_EQ(KeySpace, nullptr);
    // Without a mask of its own the analysis mask is made, everything selected; when its block
    // cannot be had nothing is sampled.
    MaskRelease(MaskLock);
    MaskLock = 0;
    MemFailAfter = 0;
    EXPECT_NE(SampleColorSpace(0), 0);
    MemFailAfter = -1;
    EXPECT_EQ(SampleColorSpace(0), 0);
    EXPECT_NE(KeySpace, nullptr);
}

TEST_F(SampleTest, AWholeImageHoldsExactlyItsColours)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "no ImageMagick";
    const int32_t w = 48, h = 32;
    ImageRecord* image = ViewImage(AddView(w, h));
    ActionImage = image;
    OpRegion = {0, 0, w - 1, h - 1};
    RandomSeed(21);
    std::string ppm = TempPath(".ppm");
    FILE* f = fopen(ppm.c_str(), "wb");
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    ImageLock(image);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            // Few enough colours that some repeat.
            for (int c = 0; c < 3; c++) p[c] = (uint8_t)(RandomNext() % 7 * 40 + c);
            fwrite(p, 1, 3, f);
        }
    ImageUnlock(image);
    fclose(f);
    SetMask(MakePlane(w, h, 255));
    MaskBytes(&MaskLock);
    KeySpaceQuality = 1;
    ASSERT_EQ(SampleColorSpace(0), 0);
    std::set<int32_t> ours;
    for (int32_t c = 0; c < 1 << 24; c++)
        if (KeySpace[c >> 3] & (0x80 >> (c & 7))) ours.insert(c);
    std::istringstream lines(RunCommand("/usr/bin/convert '" + ppm + "' -unique-colors -depth 8 txt:-"));
    std::set<int32_t> theirs;
    std::string line;
    while (std::getline(lines, line)) {
        int x, y, r, g, b;
        if (sscanf(line.c_str(), "%d,%d: (%d,%d,%d)", &x, &y, &r, &g, &b) == 5) theirs.insert(r << 16 | g << 8 | b);
    }
    remove(ppm.c_str());
    EXPECT_GT(theirs.size(), 100u);
    EXPECT_EQ(ours, theirs);
}
