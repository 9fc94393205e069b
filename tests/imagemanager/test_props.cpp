// The manager's state as it opens, its title, the Image Properties texts, and the Preferences'
// values clamped and applied.
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/image.h"
#include "core/memory.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/managersettings.h"
#include "imagemanager/props.h"
#include "tests/imagemanager/imtest.h"

// Checks fixed inputs against the exact texts and numbers expected from opening the manager,
// filling the property texts and taking over preferences. The settings are globals such as CtSize
// and ImageManagerCustomSize, so each test assigns those it depends on before calling anything.
// Preferences travel in steps: ImageManagerToScratch, edits on the scratch state, PrefsAccept to
// clamp and store them, ImageManagerFromScratch, then PrefsApply to lay out the grid again.
// Painting stays disabled between PrefsAccept and PrefsApply.
TEST_F(ImageManagerTest, OpeningTakesTheSettingsAndTheCustomSize)
{
    ThumbX = 64, ThumbY = 192, DThumbX = 256, DThumbY = 128;
    IMsortmode = 4, IMnameshow = 0, IMmovecheck = 0, IMfiltermode = 1;
    snprintf(IMfilter, sizeof IMfilter, "*.PNG");
    IMcBack[0] = 1, IMcBack[1] = 2, IMcBack[2] = 3;
    // With 0 the four sizes above are taken as they are; the second half sets 1, and
    // ImageManagerCustomSize then replaces both the made and the shown size.
    CtSize = 0;
    ImageManagerState state;
    ImageManagerInitState(&state, 220, 50, 50, 5, 810, 590);
    EXPECT_EQ(state.ThumbWidth, 64);
    EXPECT_EQ(state.ThumbHeight, 192);
    EXPECT_EQ(state.CellWidth, 256);
    EXPECT_EQ(state.CellHeight, 128);
    EXPECT_EQ(state.SortMode, 4u);
    EXPECT_EQ(state.LegendsOn, 0u);
    EXPECT_EQ(state.MoveCheckOn, 0u);
    EXPECT_EQ(state.Open, 1u);
    EXPECT_EQ(state.Gap, 10);
    EXPECT_EQ(state.Columns, 1);
    EXPECT_EQ(state.Scroll.Maximum, 100);
    EXPECT_EQ(state.Scroll.Page, 10u);
    EXPECT_EQ(state.BackdropColor[2], 3);
    snprintf(state.BaseTitle, sizeof state.BaseTitle, "The Image Manager");
    state.EntryCount = 12;
    char title[IM_TITLE_SIZE];
    ImageManagerTitleText(&state, title);
    // The filter part ends in a blank, which the title without a filter does not have.
    EXPECT_STREQ(title, "The Image Manager 12 Files shown - Filter = *.PNG ");
    state.FilterOn = 0;
    ImageManagerTitleText(&state, title);
    EXPECT_STREQ(title, "The Image Manager 12 Files shown");

    CtSize = 1;
    ImageManagerCustomSize = 100;
    ImageManagerInitState(&state, 220, 50, 50, 5, 810, 590);
    EXPECT_EQ(state.ThumbWidth, 100);
    EXPECT_EQ(state.CellHeight, 100);
}

// The caller owns the image and must release it with ImageDestroy.
static ImageRecord* PropertyImage(int32_t width, int32_t height, int32_t resolution)
{
    ImageRecord* image = ImageCreate(width, height, "props");
    image->XResNum = image->YResNum = resolution;
    image->XResDen = image->YResDen = 1;
    image->BitsPerPixel = 24;
    snprintf(image->FormatName, sizeof image->FormatName, "PNG");
    snprintf(image->Author, sizeof image->Author, "Ann");
    return image;
}

TEST_F(ImageManagerTest, PropertyTextsOfAnImageAndItsFile)
{
    // The file date is expected in local time, so the zone is pinned to make the text the same on
    // every machine; tzset makes the change take effect.
    setenv("TZ", "UTC", 1);
    tzset();
    ImageRecord* image = PropertyImage(300, 200, 72);
    ImageFileFacts facts = {};
    facts.SizeLow = 60000;
    facts.ReadOnly = 1;
    // 2001-02-03 04:05:06 UTC in 100-ns units since 1601.
    uint64_t ticks = (uint64_t)(981173106LL + 11644473600LL) * 10000000u;
    // The 11644473600 added above is the number of seconds from 1601 to 1970; the 64-bit count is
    // then split into the two 32-bit halves of the facts.
    facts.TimeHigh = (uint32_t)(ticks >> 32), facts.TimeLow = (uint32_t)ticks;
    ImagePropertyTexts t;
    ImagePropertiesFill(&t, image, "/pics/a.png", &facts);
    EXPECT_STREQ(t.Image, "/pics/a.png");
    EXPECT_STREQ(t.Format, "PNG");
    EXPECT_STREQ(t.Diskspace, "60000");
    // Four bytes a pixel although the depth is 24: 300 * 200 * 4 = 240000.
    EXPECT_STREQ(t.Memory, "240000");
    EXPECT_STREQ(t.BitDepth, "24");
    EXPECT_STREQ(t.Alpha, "No");
    EXPECT_STREQ(t.XDim, "300");
    EXPECT_STREQ(t.YDim, "200");
    EXPECT_STREQ(t.XDpi, " 72.0");
    EXPECT_STREQ(t.XInches, "  4.2");
    // Worked out from the unrounded inches: 300 / 72 * 25.4 = 105.83, whereas the rounded 4.2
    // would give 106.7.
    EXPECT_STREQ(t.XMm, "105.8");
    EXPECT_STREQ(t.YInches, "  2.8");
    EXPECT_STREQ(t.YMm, " 70.6");
    EXPECT_STREQ(t.ReadOnly, "Yes");
    EXPECT_STREQ(t.Archive, "No");
    EXPECT_STREQ(t.Layers, "Atomic");
    EXPECT_STREQ(t.Author, "Ann");
    EXPECT_STREQ(t.Filedate, "Sat Feb  3 04:05:06 2001");
    EXPECT_STREQ(t.Desc, "");
    EXPECT_STREQ(t.Compress, "4.0:1");

    // The ratio is memory over disk size, cut and not rounded to two decimals: 240000 / 70000 =
    // 3.428 gives 3.42. One decimal stays even when it is zero.
    struct Ratio {
        uint32_t Disk;
        const char* Compress;
    } ratios[] = {{70000, "3.42:1"}, {240000, "1.0:1"}, {480000, "0.5:1"}, {7, "34285.71:1"}};
    for (const Ratio& r : ratios) {
        facts.SizeLow = r.Disk;
        ImagePropertiesFill(&t, image, "/pics/a.png", &facts);
        EXPECT_STREQ(t.Compress, r.Compress) << r.Disk;
    }
    // A file that is not there, and an image without a resolution.
    image->XResNum = 0;
    ImageAllocAnnotation(image, 16);
    snprintf(image->Annotation, 16, "a note");
    ImagePropertiesFill(&t, image, "/pics/a.png", nullptr);
    EXPECT_STREQ(t.Diskspace, "???");
    EXPECT_STREQ(t.Filedate, "???");
    EXPECT_STREQ(t.Compress, "???");
    EXPECT_STREQ(t.XDpi, "  0.0");
    EXPECT_STREQ(t.XInches, "n/a");
    EXPECT_STREQ(t.XMm, "n/a");
    EXPECT_STREQ(t.Desc, "a note");
    // This image was built without layers, so flagging it as a master contradicts its contents.
    image->IsMaster = 1;
    ImagePropertiesFill(&t, image, "/pics/a.png", nullptr);
    EXPECT_STREQ(t.Layers, "Corrupt!");
    image->IsMaster = 0;
    ImageDestroy(image);
    unsetenv("TZ");
    tzset();
}

TEST_F(ImageManagerTest, PreferencesAreClampedAndApplied)
{
    // Quality is held to 25..100, sharpening to 0..100 and the custom size to 16..512; the last
    // row lies inside the ranges and passes unchanged.
    struct Case {
        int32_t Quality, Sharpen, Custom;
        int32_t ThumbQ_, ShThumbs_, Custom_;
    } cases[] = {
        {10, -5, 8, 25, 0, 16},
        {150, 101, 1000, 100, 100, 512},
        {60, 30, 100, 60, 30, 100},
    };
    CtSize = 0;
    for (const Case& c : cases) {
        ImageManagerToScratch();
        PrefsAccept(&ImageManagerScratch, c.Quality, c.Sharpen, c.Custom);
        EXPECT_EQ(ThumbQ, c.ThumbQ_);
        EXPECT_EQ(ShThumbs, c.ShThumbs_);
        EXPECT_EQ(ImageManagerCustomSize, c.Custom_);
        EXPECT_EQ(ImageManagerPrefsAccepted, 1);
        EXPECT_EQ(ImageManagerPaintEnabled, 0);
    }
    // With "Custom" and size 100 both the made and the shown thumbnails are 100 x 100.
    CtSize = 1;
    ImageManagerToScratch();
    ImageManagerScratch.LegendsOn = 0;
    ImageManagerScratch.MoveCheckOn = 0;
    ImageManagerScratch.SelectionColor[1] = 77;
    PrefsAccept(&ImageManagerScratch, 75, 15, 100);
    EXPECT_EQ(ImageManagerScratch.ThumbWidth, 100);
    EXPECT_EQ(ImageManagerScratch.CellHeight, 100);
    EXPECT_EQ(IMnameshow, 0);
    EXPECT_EQ(IMmovecheck, 0);
    EXPECT_EQ(IMcSele[1], 77);
    ImageManagerFromScratch();
    State->EntryCount = 30;
    State->Columns = 6, State->TopRow = 2;
    EXPECT_EQ(PrefsApply(State, 840, 560), 1);
    EXPECT_EQ(DThumbX, 100);
    EXPECT_EQ(ThumbX, 100);
    // Cells lie 100 + 10 apart: 840 / 110 gives 7 columns and 560 / 110 gives 5 rows, hence 35
    // cells.
    EXPECT_EQ(State->Columns, 7);
    EXPECT_EQ(State->Rows, 5);
    EXPECT_EQ(State->CellCount, 35);
    // Row 2 of 6 columns began at entry 12; row 1 of 7 columns holds entries 7 to 13, so that
    // entry stays in view.
    EXPECT_EQ(State->TopRow, 1);
    // 30 entries in 7 columns fill 5 rows, and the last of them, row 4, may be scrolled to the
    // top.
    EXPECT_EQ(State->Scroll.Maximum, 4);
    EXPECT_EQ(ImageManagerPaintEnabled, 1);
    // Only the colours changed: the grid stays.
    EXPECT_EQ(PrefsApply(State, 840, 560), 0);

    // The custom switch wins over a ticked size and yields the 100 accepted above; with nothing
    // ticked the size falls back to 256.
    struct Radio {
        int32_t Ticked[4];
        int32_t Custom;
        int32_t Size;
    } radios[] = {
        {{1, 0, 0, 0}, 0, 64}, {{0, 1, 0, 0}, 0, 128}, {{0, 0, 1, 0}, 0, 192}, {{0, 0, 0, 1}, 0, 256},
        {{0, 0, 0, 0}, 0, 256}, {{0, 1, 0, 0}, 1, 100},
    };
    for (const Radio& r : radios) {
        CtSize = r.Custom;
        EXPECT_EQ(PrefsRadioSize(r.Ticked), r.Size);
    }
}
