// The sample application's portable side: its filters, the window table's 100 slots, the
// loaders' questions answered in two rounds, RAW channel orders, and the region operations.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "installer/filetypetable.h"
#include "installer/sampleapp.h"
#include "tests/installer/insttest.h"

// Drives the sample application's image functions without any real window. The tests build small
// images whose channel values follow from the pixel's position, run one operation and read the
// pixels back with ImageRgba, so each expected number can be worked out by hand. State shared
// between calls sits in two globals: SampleApp for the filters and the window slots, and
// SampleQuestion for what a loader asked and what was answered. SetUp installs the question hooks
// after the base fixture has reset the application. Images belong to the tests, which destroy
// them.
class SampleAppTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        InstallSampleQuestionHooks();
    }
};

// The NUL-separated entries of a filter list.
static std::vector<std::string> Entries(const char* list)
{
    std::vector<std::string> out;
    // The list ends at an empty entry, so each step jumps over one text and its NUL: "a", NUL,
    // "b", NUL, NUL gives two entries.
    for (const char* p = list; *p; p += strlen(p) + 1) out.push_back(p);
    return out;
}

TEST_F(SampleAppTest, FiltersFromTheTable)
{
    ASSERT_EQ(BuildSampleFilters(), 0);
    std::vector<std::string> open = Entries(SampleApp.OpenFilter), save = Entries(SampleApp.SaveFilter);
    // Each filter is a description followed by its pattern. The open list has the table's 25 rows
    // plus "All Images", which therefore starts at index 50; the save list has the 20 savable
    // rows.
    ASSERT_EQ(open.size(), 2u * 26);
    EXPECT_EQ(open[0], "Targa (*.tga)");
    EXPECT_EQ(open[1], "*.tga");
    EXPECT_EQ(open[50], "All Images");
    EXPECT_EQ(open[51].substr(0, 18), "*.tga;*.bmp;*.gif;");
    // The joined pattern ends with the last extension and has no semicolon after it.
    EXPECT_EQ(open[51].substr(open[51].size() - 6), ";*.trm");
    ASSERT_EQ(save.size(), 2u * 20);
    EXPECT_EQ(save[8], "Softimage (*.pic)");
    EXPECT_EQ(save[9], "*.pic");
}

TEST_F(SampleAppTest, WindowTableHoldsAHundred)
{
    std::vector<ImageRecord*> images;
    for (int i = 0; i < SAMPLE_WINDOW_SLOTS; i++) {
        int32_t slot = SampleFreeSlot();
        ASSERT_GE(slot, 0);
        images.push_back(ImageCreate(1, 1, "w"));
        // The window is just a made-up number, i + 1, which keeps the first one from being null.
        // Free slots are handed out from the lowest up, so the slot equals i.
        EXPECT_EQ(SampleTakeSlot(slot, (void*)(intptr_t)(i + 1), images.back()), i);
    }
    EXPECT_EQ(SampleFreeSlot(), -1);
    // With all slots taken, the merge source is still the first image.
    EXPECT_EQ(SampleApp.MergeSource, images[0]);
    EXPECT_EQ(SampleSlotOfWindow((void*)(intptr_t)50), 49);
    // Gives back the slot but not its image, which the loop at the end still destroys.
    SampleFreeSlotOf(49);
    EXPECT_EQ(SampleFreeSlot(), 49);
    snprintf(images[3]->Name, sizeof images[3]->Name, "pic.png");
    char text[300];
    SampleWindowTitle(text, sizeof text, 3);
    EXPECT_STREQ(text, "[3] - pic.png");
    SampleListEntry(text, sizeof text, 3);
    EXPECT_STREQ(text, "[3] pic.png");
    // Set to 0 first, so that the -1 for "no choice made" must have been written by the call.
    int32_t row = 0, choice = 0;
    ImageSaveChoice(images[3], &row, &choice);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(choice, -1);
    for (ImageRecord* image : images) ImageDestroy(image);
}

TEST_F(SampleAppTest, RawChannelOrders)
{
    std::string path = Temp(".raw");
    // The same six bytes serve as two interleaved pixels of three channels or as a 3 by 2 plane of
    // one channel.
    WriteBytes(path, Bytes{10, 20, 30, 40, 50, 60});
    // First holds red, green and blue after loading. For type 5 the file's order is red, blue,
    // green, so its bytes 10, 20, 30 load as {10, 30, 20}.
    struct Case {
        int32_t Type;
        uint8_t First[3];
    } cases[] = {{4, {10, 20, 30}}, {5, {10, 30, 20}}, {6, {30, 10, 20}}, {7, {20, 10, 30}},
                 {8, {30, 20, 10}}, {9, {20, 30, 10}}};
    for (const Case& c : cases) {
        ImageRecord* image = SampleReadRaw(path.c_str(), 2, 1, c.Type);
        ASSERT_NE(image, nullptr);
        Bytes rgba = ImageRgba(image);
        EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 3), Bytes(c.First, c.First + 3)) << c.Type;
        ImageDestroy(image);
    }
    // Type 0 spreads the one byte over all three colours; types 1 to 3 put it into red, green or
    // blue and leave the others 0.
    struct Plane {
        int32_t Type;
        uint8_t Pixel[3];
    } planes[] = {{0, {10, 10, 10}}, {1, {10, 0, 0}}, {2, {0, 10, 0}}, {3, {0, 0, 10}}};
    for (const Plane& p : planes) {
        ImageRecord* image = SampleReadRaw(path.c_str(), 3, 2, p.Type);
        ASSERT_NE(image, nullptr);
        Bytes rgba = ImageRgba(image);
        EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 3), Bytes(p.Pixel, p.Pixel + 3)) << p.Type;
        ImageDestroy(image);
    }
}

TEST_F(SampleAppTest, RawQuestionIsAnsweredInASecondLoad)
{
    std::string path = Temp(".raw");
    WriteBytes(path, Bytes(4 * 3 * 3, 90));
    char name[4096];
    snprintf(name, sizeof name, "%s", path.c_str());
    // A RAW file does not tell its size, so the first load fails and just notes that the question
    // must be asked.
    EXPECT_EQ(LoadImageFile(name), nullptr);
    EXPECT_EQ(SampleQuestion.RawAsked, 1);
    SampleQuestion = SampleQuestionRecord{};
    // RawPending marks the answers as ready. The second load uses them up and clears the flag, so
    // they cannot apply to a later file. 4 by 3 pixels of three bytes match the 36 bytes written.
    SampleQuestion.RawPending = 1;
    SampleQuestion.RawWidth = 4;
    SampleQuestion.RawHeight = 3;
    SampleQuestion.RawType = 4;
    ImageRecord* image = LoadImageFile(name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 4);
    EXPECT_EQ(image->Height, 3);
    EXPECT_EQ(SampleQuestion.RawPending, 0);
    ImageDestroy(image);
}

TEST_F(SampleAppTest, GammaTableTruncates)
{
    uint8_t table[256];
    SampleGammaTable(2.2f, table);
    // The cast cuts off the fraction: entry 128 comes to about 55.98 and is stored as 55, not 56.
    // The exponent is the float widened to double, because 2.2 itself is a slightly different
    // number.
    for (int i = 0; i < 256; i++) EXPECT_EQ(table[i], (uint8_t)(int)(255.0 * std::pow(i / 255.0, (double)2.2f))) << i;
    EXPECT_EQ(table[255], 255);
    ImageRecord* image = MakeImage(4, 2, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = (uint8_t)(x * 60), p[1] = (uint8_t)(y * 100), p[2] = 128, p[3] = 99;
    });
    // Gamma 1 would change nothing and is turned down with 1. It opens no progress either, as the
    // single entry in Opened shows.
    EXPECT_EQ(SampleApplyGamma(image, 1.0f), 1);
    ASSERT_EQ(SampleApplyGamma(image, 2.2f), 0);
    Bytes rgba = ImageRgba(image);
    // Index 4 is the red of the second pixel, which was 1 * 60.
    EXPECT_EQ(rgba[4], table[60]);
    EXPECT_EQ(rgba[2], table[128]);
    EXPECT_EQ(rgba[3], 99);   // alpha untouched
    EXPECT_EQ(Slots.Opened, (std::vector<std::string>{"Apply Gamma"}));
    ImageDestroy(image);
}

TEST_F(SampleAppTest, CountColors)
{
    ImageRecord* one = MakeImage(9, 7, [](int32_t, int32_t, uint8_t* p) { p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 255; });
    int32_t count = 0;
    ASSERT_EQ(SampleCountColors(one, &count), 0);
    EXPECT_EQ(count, 1);
    char text[100];
    SampleCountText(text, sizeof text, count, one);
    // The percentage is colours over pixels: 1 of 9 * 7 = 63 is 1.59.
    EXPECT_STREQ(text, "This image has 1 colors. 1.59% utilization.");
    ImageRecord* many = MakeImage(256, 4, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = (uint8_t)x, p[1] = (uint8_t)(y & 1), p[2] = 0, p[3] = (uint8_t)y;
    });
    ASSERT_EQ(SampleCountColors(many, &count), 0);
    // 256 reds times 2 greens. Alpha takes four values here, so counting it would give 1024.
    EXPECT_EQ(count, 512);   // alpha does not make a colour
    ImageDestroy(one);
    ImageDestroy(many);
}

static void Pattern(int32_t x, int32_t y, uint8_t* p)
{
    // Red and green give away the source column and row, and alpha repeats the column, so a copied
    // pixel shows where it came from.
    p[0] = (uint8_t)(x * 10), p[1] = (uint8_t)(y * 10), p[2] = 5, p[3] = (uint8_t)(100 + x);
}

TEST_F(SampleAppTest, RegionOperations)
{
    ImageRecord* image = MakeImage(20, 10, Pattern);
    image->HasAlpha = 1;
    SampleRect r;
    // The corners may come in any order and are swapped into place. A rectangle without width is
    // refused, and one that reaches outside is cut to the image, so -4 becomes 0 and 40 becomes
    // 10.
    ASSERT_TRUE(SampleNormaliseRect(&r, 15, 8, 5, 2, image));
    EXPECT_EQ(r.Left, 5);
    EXPECT_EQ(r.Right, 15);
    EXPECT_FALSE(SampleNormaliseRect(&r, 3, 3, 3, 9, image));
    SampleNormaliseRect(&r, -4, 2, 6, 40, image);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Bottom, 10);

    // Right and Bottom lie one past the last pixel, so this region is 15 - 5 = 10 wide and 8 - 2 =
    // 6 high.
    SampleNormaliseRect(&r, 5, 2, 15, 8, image);
    ImageRecord* clip = SampleClipRegion(image, &r);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Width, 10);
    EXPECT_EQ(clip->Height, 6);
    EXPECT_EQ(clip->HasAlpha, 1);
    Bytes c = ImageRgba(clip);
    // The clip's first pixel is column 5, row 2 of the source: red 50, green 20, alpha 105.
    EXPECT_EQ(c[0], 50);
    EXPECT_EQ(c[1], 20);
    EXPECT_EQ(c[3], 105);

    ImageRecord* scaled = SampleScaleRegion(image, &r, 2.5f);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width, 25);
    EXPECT_EQ(scaled->Height, 15);
    Bytes s = ImageRgba(scaled);
    // In whole numbers 24 * 10 / 25 is 9, so the last column comes from source column 14 with red
    // 140.
    EXPECT_EQ(s[(size_t)(24) * 4], (uint8_t)((5 + 24 * 10 / 25) * 10));   // nearest source column

    ImageRecord* resampled = SampleResampleRegion(image, &r, 0.5f);
    ASSERT_NE(resampled, nullptr);
    EXPECT_EQ(resampled->Width, 5);
    EXPECT_EQ(resampled->Height, 3);
    // Ten columns times 0.01 is less than one pixel, so no image is made.
    EXPECT_EQ(SampleScaleRegion(image, &r, 0.01f), nullptr);

    for (ImageRecord* i : {clip, scaled, resampled}) ImageDestroy(i);
    ImageDestroy(image);
}

TEST_F(SampleAppTest, MergeBlendsBySourceAlpha)
{
    ImageRecord* target = MakeImage(10, 10, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0, p[3] = 255; });
    ImageRecord* source = MakeImage(4, 4, [](int32_t, int32_t, uint8_t* p) { p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255; });
    // The rectangle is as large as the source, 4 by 4, so no scaling blurs the result. Pixel (3,
    // 3) lies inside it and (1, 1) outside.
    SampleRect r = {2, 2, 6, 6};
    ASSERT_EQ(SampleMerge(target, &r, source), 0);
    Bytes t = ImageRgba(target);
    EXPECT_EQ(t[(3 * 10 + 3) * 4], 200);
    EXPECT_EQ(t[(1 * 10 + 1) * 4], 0);
    source->HasAlpha = 1;
    // Pixels may be touched only between ImageLock and ImageUnlock. Every fourth byte is an alpha,
    // set to 0 for all 16 pixels.
    ASSERT_EQ(ImageLock(source), 0);
    for (int32_t i = 0; i < 16; i++) source->Pixels[i * 4 + 3] = 0;
    ImageUnlock(source);
    ASSERT_EQ(SampleMerge(target, &r, source), 0);
    EXPECT_EQ(ImageRgba(target), t);   // fully transparent: nothing changes
    int32_t cx = 0, cy = 0;
    SampleMergeCorner(0, 0, 30, 40, source, &cx, &cy);
    EXPECT_EQ(cx, cy);   // a square source keeps a square rectangle
    ImageDestroy(target);
    ImageDestroy(source);
}

TEST_F(SampleAppTest, CheckerboardBehindAlpha)
{
    uint8_t rgb[3];
    const uint8_t half[4] = {255, 255, 255, 128};
    SampleCheckerPixel(half, 0, 0, rgb);
    // Over the dark square, half-opaque white gives just its own share, 128. Four pixels to the
    // right the square behind is 128, and about half of that adds 63, making 191.
    EXPECT_EQ(rgb[0], 128);
    SampleCheckerPixel(half, 4, 0, rgb);
    EXPECT_EQ(rgb[0], 191);
    const uint8_t clear[4] = {255, 0, 0, 0};
    SampleCheckerPixel(clear, 5, 1, rgb);
    // With alpha 0 the red does not show at all and the lighter square's own value remains.
    EXPECT_EQ(rgb[0], 128);
}
