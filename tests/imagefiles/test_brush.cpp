// Create Brush: the brush disc with its soft rim, and a brush that cannot be shown.
#include "imagefiles/brush.h"

#include "core/memory.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "services/currentop.h"
#include "tests/layers/layerfixture.h"

// MakeBrushImage is tested with explicit values, by name, size and single pixels.
// CreateBrushFromSettings is tested through shared globals: the brush settings, the image list and
// the allocation countdown MemFailAfter. The settings are reset before each test, and the second
// test depends on that for the size it expects.
class BrushTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        BrushSettingsReset();
    }
};

// The size is twice the radius plus one. The last case passes values out of range: radius 600
// becomes 512, so 1025 pixels, while hardness -5 becomes 0 and opacity and red 300 become 255.
TEST_F(BrushTest, BrushDiscWithItsSoftRim)
{
    struct Case {
        int32_t Radius, Hardness, Opacity, Red, Green, Blue;
        const char* Name;
        int32_t Size;
        int32_t X, Y;
        uint32_t Alpha;
    } cases[] = {
        {1, 128, 255, 0, 0, 0, "r1-s128-t255-000000", 3, 1, 1, 255},
        {1, 128, 255, 0, 0, 0, "r1-s128-t255-000000", 3, 2, 1, 170},
        {1, 128, 255, 0, 0, 0, "r1-s128-t255-000000", 3, 0, 0, 99},
        {0, 10, 77, 255, 16, 1, "r0-s10-t77-ff1001", 1, 0, 0, 77},
        {4, 255, 255, 1, 2, 3, "r4-s255-t255-010203", 9, 8, 4, 255},
        {4, 255, 255, 1, 2, 3, "r4-s255-t255-010203", 9, 7, 7, 193},
        {2, 0, 255, 0, 0, 0, "r2-s0-t255-000000", 5, 2, 2, 255},
        {2, 0, 255, 0, 0, 0, "r2-s0-t255-000000", 5, 3, 2, 170},
        {600, -5, 300, 300, -1, 0, "r512-s0-t255-ff0000", 1025, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ImageRecord* brush = MakeBrushImage(c.Radius, c.Hardness, c.Opacity, c.Red, c.Green, c.Blue);
        ASSERT_NE(brush, nullptr);
        EXPECT_STREQ(brush->Name, c.Name);
        EXPECT_EQ(brush->Width, c.Size);
        EXPECT_EQ(brush->Height, c.Size);
        EXPECT_EQ(brush->HasAlpha, 1);
        EXPECT_EQ(brush->BitsPerPixel, 32);
        uint32_t p = PixelAt(brush, c.X, c.Y);
        EXPECT_EQ(p >> 24, c.Alpha) << c.Name << " at " << c.X << "," << c.Y;
        // The colour must be right even where alpha is 0, as in the corner of the largest brush.
        EXPECT_EQ(p & 0xFFFFFF, Rgba((uint32_t)ClampInt(c.Red, 0, 255), (uint32_t)ClampInt(c.Green, 0, 255),
                                     (uint32_t)ClampInt(c.Blue, 0, 255), 0));
        ImageDestroy(brush);
    }
}

static int32_t RegisteredImages(void)
{
    int32_t n = 0;
    for (ImageRecord* image : ImageRegistry) n += image != nullptr;
    return n;
}

// The image list is full and cannot grow (its allocation fails right after the brush's own):
// the brush made goes again, and the brush before it stays the brush. With room it is shown.
TEST_F(BrushTest, ABrushThatCannotBeShownIsNotLeftAsTheBrushImage)
{
    ImageRecord* listed = MakeImage(1, 1, 0);
    ListImage(listed);
    BrushImage = listed;
    const int32_t capacity = ImageCapacity;
    // With capacity equal to the count, the next image listed forces the list to grow.
    ImageCapacity = ImageCount;
    MemFailAfter = 1000;
    ImageRecord* probe = MakeBrushImage(BrushRadius, BrushHardness, BrushOpacity, BrushRed, BrushGreen, BrushBlue);
    ASSERT_NE(probe, nullptr);
    // A trial brush measures how many allocations one needs; that number then becomes the budget,
    // so the first allocation after the brush's own fails.
    const int32_t brushAllocations = 1000 - MemFailAfter;
    ImageDestroy(probe);
    const int32_t records = RegisteredImages();
    MemFailAfter = brushAllocations;
    EXPECT_EQ(CreateBrushFromSettings(), 1);
    // Failing is switched off before the checks and the second attempt.
    MemFailAfter = -1;
    EXPECT_EQ(BrushImage, listed);
    EXPECT_EQ(ImageCount, 1);
    // An equal count shows that the refused brush was destroyed and not merely left unlisted.
    EXPECT_EQ(RegisteredImages(), records);

    ImageCapacity = capacity;
    ASSERT_EQ(CreateBrushFromSettings(), 0);
    ASSERT_EQ(ImageCount, 2);
    EXPECT_EQ(BrushImage, ImageList[1]);
    EXPECT_EQ(BrushImage->Width, 3);
    EXPECT_EQ(RegisteredImages(), records + 1);
}
