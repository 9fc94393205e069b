// The arithmetic of the small settings dialogs: the three units of the frame rate, the
// new-image size texts, presets and "LN&I", the heightfield numbers, screen depths and window
// scales.
#include <string>

#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/viewtable.h"
#include "scene3d/terrain.h"
#include "services/shellstate.h"
#include "shell/displayinfo.h"
#include "shell/filmdialogs.h"
#include "shell/newimage.h"
#include "shell/shellsettings.h"
#include "tests/testutil.h"

// Each test starts from the base fixture's state with the new-image dialog, the shell state and
// the new-image values reset, because the dialog functions tested here read and write globals. The
// tests set those globals directly, call one function and compare numbers or texts.
class DialogValuesTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        NewImageDialogReset();
        ShellStateReset();
        NewImageReset();
    }
    void TearDown() override
    {
        // The dialog's values are reset before the base class tears down, the reverse of the order
        // in SetUp, so that no preset or remembered image reaches a later test.
        NewImageDialogReset();
        QvTest::TearDown();
    }
};

TEST_F(DialogValuesTest, FrameRateUnits)
{
    // The divisions drop the remainder: 70 ms gives 1000 / 70 = 14 frames per second and 70 * 7 /
    // 100 = 4 jiffies. Zero and negative times fall back to 40 ms, and a result below one is
    // raised to 1, as for 5000 ms per second and 1 ms in jiffies.
    struct Case {
        int32_t Millis;
        FrameRateShown Shown;
    } shownCases[] = {
        {40, {40, 25, 2}}, {70, {70, 14, 4}}, {0, {40, 25, 2}}, {-3, {40, 25, 2}},
        {100, {100, 10, 7}}, {5000, {5000, 1, 350}}, {1, {1, 1000, 1}},
    };
    for (const Case& c : shownCases) {
        FrameRateShown s = FrameRateFromMillis(c.Millis);
        EXPECT_EQ(s.Millis, c.Shown.Millis) << c.Millis;
        EXPECT_EQ(s.PerSecond, c.Shown.PerSecond) << c.Millis;
        EXPECT_EQ(s.Jiffies, c.Shown.Jiffies) << c.Millis;
    }
    EXPECT_EQ(FrameRateMillisFromPerSecond(25), 40);
    EXPECT_EQ(FrameRateMillisFromPerSecond(0), 40);
    // 1000 / 2000 is zero whole milliseconds, so the default of 40 is given instead.
    EXPECT_EQ(FrameRateMillisFromPerSecond(2000), 40);
    // Zero jiffies has a default of its own, 100 ms. The largest input stays at INT32_MAX instead
    // of overflowing when it is multiplied.
    EXPECT_EQ(FrameRateMillisFromJiffies(0), 100);
    EXPECT_EQ(FrameRateMillisFromJiffies(7), 100);
    EXPECT_EQ(FrameRateMillisFromJiffies(INT32_MAX), INT32_MAX);

    // The values shown are the reference: the first field that differs from them decides, and the
    // others are ignored.
    FrameRateShown shown = FrameRateFromMillis(70);
    EXPECT_EQ(FrameRateMillisOnOk(&shown, 70, 14, 4), 70);
    EXPECT_EQ(FrameRateMillisOnOk(&shown, 55, 25, 1), 55);    // milliseconds decide first
    EXPECT_EQ(FrameRateMillisOnOk(&shown, 70, 25, 1), 40);    // then frames per second
    EXPECT_EQ(FrameRateMillisOnOk(&shown, 70, 14, 14), 200);  // then jiffies
    // The zero counts as a changed millisecond field, so it decides and becomes the default 40.
    EXPECT_EQ(FrameRateMillisOnOk(&shown, 0, 14, 4), 40);
}

TEST_F(DialogValuesTest, NewImageSizesPresetsAndTheLastImage)
{
    char inches[64], mm[64];
    NewImageSizeTexts(300, 200, 100, 100, inches, mm, sizeof inches);
    EXPECT_STREQ(inches, "  3.0 x   2.0");
    EXPECT_STREQ(mm, " 76.2 x  50.8");
    // A resolution of zero counts as 1 dot per inch, so 30 pixels come out as 30.0 inches and
    // nothing is divided by zero.
    NewImageSizeTexts(30, 20, 0, 0, inches, mm, sizeof inches);
    EXPECT_STREQ(inches, " 30.0 x  20.0");

    NewImagePresetSize[2][0] = 800, NewImagePresetSize[2][1] = 600;
    NewImagePresetColor[2][0] = 1, NewImagePresetColor[2][1] = 2, NewImagePresetColor[2][2] = 3;
    // The fourth colour entry is the transparency flag, which ends up in TransNewImage.
    NewImagePresetColor[2][3] = 1;
    NewImageXRes = 300;
    NewImageFromPreset(2);
    EXPECT_EQ(NewImageWidth, 800);
    EXPECT_EQ(NewImageHeight, 600);
    EXPECT_EQ(NewImageBlue, 3);
    EXPECT_EQ(TransNewImage, 1);
    EXPECT_EQ(NewImageXRes, 300);   // the resolution stays as typed

    NewImageWidth = 640, NewImageHeight = 480, NewImageRed = 255, NewImageGreen = 128, NewImageBlue = 0;
    TransNewImage = 1;
    // The menu text shows what was last remembered, so each change of the values is followed by
    // another call before the text is made.
    RememberNewImage();
    char text[100];
    LastNewImageMenuText(text, sizeof text);
    EXPECT_STREQ(text, "LN&I:  [640 x 480]  [FF8000]  [T]");
    TransNewImage = 0;
    // A value below 16 keeps its leading zero, 10 becoming 0A, so the colour stays six digits
    // long.
    NewImageRed = 10;
    RememberNewImage();
    LastNewImageMenuText(text, sizeof text);
    EXPECT_STREQ(text, "LN&I:  [640 x 480]  [0A8000]  [-]");
}

TEST_F(DialogValuesTest, ImageLikeTheLastTakesTheNextNumber)
{
    ViewTablesAlloc();
    NewImageWidth = 12, NewImageHeight = 8, NewImageXRes = 72, NewImageYRes = 96;
    NewImageRed = 255, NewImageGreen = 128, NewImageBlue = 0, TransNewImage = 1;
    RememberNewImage();
    // These later values must not show in the new image, which is built from the remembered ones.
    NewImageWidth = NewImageHeight = 99;
    TransNewImage = 0;
    NewImageNumber = 4;
    ASSERT_EQ(NewImageLikeLast(), 0);
    ImageRecord* image = LastNewImage;
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->Name, "LNI_5");
    EXPECT_EQ(image->Width, 12);
    EXPECT_EQ(image->Height, 8);
    EXPECT_EQ(image->YResNum, 96);
    EXPECT_EQ(image->HasAlpha, 1);
    ImageLock(image);
    EXPECT_EQ(image->Pixels[0], 255);
    EXPECT_EQ(image->Pixels[1], 128);
    // The remembered transparency gives the image an alpha channel and makes its pixels start with
    // alpha 0.
    EXPECT_EQ(image->Pixels[3], 0);
    ImageUnlock(image);
    ViewTablesFree();
}

TEST_F(DialogValuesTest, HeightfieldNumbersKeepTheirRanges)
{
    // The exponent is held to 4 through 11 and the turbulence to at least 1; the third case lies
    // inside both ranges and passes unchanged.
    struct Case {
        int32_t Exponent, Turbulence, WantExponent, WantTurbulence;
    } cases[] = {{20, 0, 11, 1}, {2, -4, 4, 1}, {7, 3, 7, 3}};
    for (const Case& c : cases) {
        HeightfieldTakeNumbers(c.Exponent, 5, 6, 10, 200, c.Turbulence);
        EXPECT_EQ(HeightfieldSettings.SizeExponent, c.WantExponent);
        EXPECT_EQ(HeightfieldSettings.Turbulence, c.WantTurbulence);
        EXPECT_EQ(HeightfieldSettings.HighThreshold, 200);
    }
}

TEST_F(DialogValuesTest, ScreenDepthsAndWindowScales)
{
    // Depths outside the usual list get 2 to the power of the bits, without a comma: 15 gives
    // 32768. Their mode is the next one that holds them, so 17 is still 16-bit and 18 is already
    // 24-bit. A negative depth counts 0 colours.
    struct Case {
        int32_t Bits;
        const char *Colors, *Mode;
    } cases[] = {
        {32, "16.8 million", "RGB 32-bit"}, {24, "16.8 million", "RGB 24-bit"}, {16, "65,536", "RGB 16-bit"},
        {8, "256", "256 Color"},            {4, "16", "16 Color"},              {1, "2", "2 level B + W"},
        {15, "32768", "RGB 16-bit"},        {18, "262144", "RGB 24-bit"},       {2, "4", "16 Color"},
        {17, "131072", "RGB 16-bit"},       {-1, "0", "16 Color"},
    };
    for (const Case& c : cases) {
        char text[40];
        DisplayColorsText(c.Bits, text, sizeof text);
        EXPECT_STREQ(text, c.Colors) << c.Bits;
        EXPECT_STREQ(DisplayRecommendedMode(c.Bits), c.Mode) << c.Bits;
    }
    // The scales run from a quarter to four times, with index 2 as actual size. Odd sizes are cut,
    // not rounded up: 301 / 4 gives 75.
    const int32_t want[WINDOW_SCALE_COUNT][2] = {{75, 50}, {150, 100}, {301, 201}, {602, 402}, {1204, 804}};
    for (int32_t scale = 0; scale < WINDOW_SCALE_COUNT; scale++) {
        int32_t w = 0, h = 0;
        WindowScaledSize(301, 201, scale, &w, &h);
        EXPECT_EQ(w, want[scale][0]) << scale;
        EXPECT_EQ(h, want[scale][1]) << scale;
    }
    // The film height follows the same scale indexes: 72 / 4 = 18 and 72 * 4 = 288.
    EXPECT_EQ(FilmScaledHeight(72, 0), 18);
    EXPECT_EQ(FilmScaledHeight(72, 4), 288);
}
