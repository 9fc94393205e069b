// HRemove and VRemove: runs of selected pixels ramp toward the first good pixel after them,
// in RGBA or in HSV, along rows or columns.
#include "tests/ops/filtertest.h"

class LineRemoveTest : public FilterTest {
protected:
    ImageRecord* Image = nullptr;
    std::vector<uint8_t> Mask;
    void TearDown() override
    {
        if (Image) ImageDestroy(Image);
        Image = nullptr;
        ScanlineOpImage = nullptr;
        FilterTest::TearDown();
    }
    // An image of w x h from f, locked, as the worker's image; the mask all 0.
    void Make(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& f)
    {
        if (Image) ImageDestroy(Image);
        Image = ImageCreate(w, h, "lines");
        ASSERT_EQ(ImageLock(Image), 0);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) Store(Image, x, y, f(x, y));
        Mask.assign((size_t)(w * h), 0);
        ScanlineOpImage = Image;
    }
    uint32_t Px(int32_t x, int32_t y) const
    {
        const uint8_t* p = ImagePixel(Image, x, y);
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    }
};

static uint32_t Grey(uint8_t v)
{
    return 0xFF000000u | v * 0x010101u;
}

TEST_F(LineRemoveTest, HorizontalRunsRampTowardThePixelAfterThem)
{
    for (int c = 0; c < 7; c++) HRemoveChannels[c] = 1;
    HRemoveMode = 0;
    // Row 1: 10 at x = 0..1, selected x = 2..5 holding 250, 70 at x = 6..7.
    Make(8, 3, [](int32_t x, int32_t y) { return Grey(y == 1 && x >= 2 && x <= 5 ? 250 : x < 4 ? 10 : 70); });
    for (int32_t x = 2; x <= 5; x++) Mask[(size_t)(8 + x)] = 255;
    ASSERT_EQ(HRemoveWorker(Image->Pixels, Mask.data()), 0);
    // From the first selected pixel's own 250 toward 70 in four steps of -45.
    const uint8_t want[8] = {10, 10, 250, 205, 160, 115, 70, 70};
    for (int32_t x = 0; x < 8; x++) EXPECT_EQ(Px(x, 1), Grey(want[x])) << x;
    EXPECT_EQ(Px(3, 0), Grey(10));   // other rows untouched
    // A run reaching the row's end ramps toward the last pixel, which keeps its colour.
    Make(5, 1, [](int32_t x, int32_t) { return Grey((uint8_t)(x * 50)); });
    Mask = {0, 0, 255, 255, 255};
    ASSERT_EQ(HRemoveWorker(Image->Pixels, Mask.data()), 0);
    const uint8_t end[5] = {0, 50, 100, 150, 200};   // 100 toward 200 in two steps
    for (int32_t x = 0; x < 5; x++) EXPECT_EQ(Px(x, 0), Grey(end[x])) << x;
    // A run whose only pixel is the row's last is unchanged; unflagged channels stay.
    Make(3, 1, [](int32_t x, int32_t) { return x == 1 ? 0xFF0000FFu : 0xFF00FF00u; });
    Mask = {0, 255, 255};
    HRemoveChannels[1] = 0;
    ASSERT_EQ(HRemoveWorker(Image->Pixels, Mask.data()), 0);
    EXPECT_EQ(Px(1, 0), 0xFF0000FFu);   // the run 1..1 ends at 2, the last pixel: ramp of one step
    EXPECT_EQ(Px(2, 0), 0xFF00FF00u);
}

TEST_F(LineRemoveTest, VerticalScratchAndHsvValueOnly)
{
    for (int c = 0; c < 7; c++) VRemoveChannels[c] = 1;
    VRemoveMode = 0;
    Make(3, 6, [](int32_t x, int32_t y) { return x == 1 && y >= 1 && y <= 3 ? Grey(255) : Grey((uint8_t)(y * 20)); });
    for (int32_t y = 1; y <= 3; y++) Mask[(size_t)(y * 3 + 1)] = 255;
    ASSERT_EQ(VRemoveWorker(Image->Pixels, Mask.data()), 0);
    // 255 toward 80 (row 4) in three steps: 255, 196.67, 138.33 truncated.
    EXPECT_EQ(Px(1, 1), Grey(255));
    EXPECT_EQ(Px(1, 2), Grey(196));
    EXPECT_EQ(Px(1, 3), Grey(138));
    EXPECT_EQ(Px(1, 4), Grey(80));
    EXPECT_EQ(Px(0, 2), Grey(40));
    // HSV with Value alone keeps each pixel's hue and saturation.
    for (int c = 0; c < 7; c++) HRemoveChannels[c] = c == 6;
    HRemoveMode = 1;
    Make(4, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000C8u : x == 3 ? 0xFF000064u : 0xFFC80000u; });
    Mask = {255, 255, 255, 0};
    ASSERT_EQ(HRemoveWorker(Image->Pixels, Mask.data()), 0);
    for (int32_t x = 1; x < 3; x++) {
        uint32_t p = Px(x, 0);
        EXPECT_EQ(p & 0xFFFF, 0u) << x;   // still pure blue
        EXPECT_GT(p >> 16 & 0xFF, 0x64u);
        EXPECT_LT(p >> 16 & 0xFF, 0xC8u);
    }
    // The first pixel keeps its own brightness: still red, up to the conversion's rounding.
    EXPECT_EQ(Px(0, 0) & 0xFFFFFF00u, 0xFF000000u);
    EXPECT_GE(Px(0, 0) & 0xFF, 195u);
}
