// What the catalogue's panel commands compute: Stroke's spacing guess and flip bits, Sample's
// clipboard text, Balance's grey, the Waves presets, the Attrib panels' resolutions, Colorize's
// colour round trip, Negative's labels, the Ray Trace scene choice, Landscape's grey palettes
// and the clamped edits.
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "display/palette.h"
#include "catalogue/panelcmdlogic.h"
#include "ops/geometry/geometryops.h"
#include "tests/testutil.h"

namespace {

// The tests call the functions behind the panel commands directly, with plain numbers, records and
// text buffers and no panel open. What comes back is read from the return value, the output
// arguments or, for the Waves presets, the operation's globals. Many run a table of worked cases
// through one function and stream the inputs after the expectation, so a failure names its case.
// The fixture adds nothing to QvTest, so each test first sets the globals and records it depends
// on.
class PanelCommandLogicTest : public QvTest {};

TEST_F(PanelCommandLogicTest, StrokeGuessesTheSpacingFromTheBrush)
{
    // No brush gives -1, which can't be mistaken for a spacing, since the least one expected below
    // is 1.
    EXPECT_EQ(PanelStrokeSpacing(nullptr), -1);
    // The expected numbers fit two thirds of the brush's diagonal, cut to a whole number and held
    // to at least 1: 90 x 60 has a diagonal of 108.2, so 72.1 becomes 72, while 1 x 1 gives 0.9
    // and is raised to 1.
    struct Case {
        int32_t W, H, Spacing;
    } const cases[] = {{90, 60, 72}, {3, 3, 2}, {1, 1, 1}, {0, 0, 1}, {1000, 1, 666}};
    for (const Case& c : cases) {
        ImageRecord brush = {};
        brush.Width = c.W;
        brush.Height = c.H;
        EXPECT_EQ(PanelStrokeSpacing(&brush), c.Spacing) << c.W << "x" << c.H;
    }

    // A layer is measured by its master's largest layer in each direction.
    ImageRecord master = {}, a = {}, b = {};
    master.IsMaster = 1;
    ASSERT_EQ(ListCreate(&master.Layers, "layers", nullptr, nullptr, 0), 0);
    EXPECT_EQ(PanelStrokeSpacing(&master), 1);   // an empty layer list gives W = H = 1
    a.Width = 90, a.Height = 10, b.Width = 30, b.Height = 60;
    a.IsLayer = b.IsLayer = 1;
    a.Master = b.Master = &master;
    // The list node holds the layer's address as an integer. Width 90 comes from the first layer
    // and height 60 from the second, so the answer is 72 again; the second layer measured alone,
    // 30 x 60, would give 44.
    ListAppend(master.Layers)->Data = (uintptr_t)&a;
    ListAppend(master.Layers)->Data = (uintptr_t)&b;
    EXPECT_EQ(PanelStrokeSpacing(&b), 72);
    EXPECT_EQ(PanelStrokeSpacing(&master), 72);
    ListFree(master.Layers);
}

TEST_F(PanelCommandLogicTest, StrokeFlipRowsKeepEachOthersBits)
{
    // Each row replaces just its own bits: 4 and 0x20 join to 0x24, and clearing the first row
    // leaves 0x20. "None" is 0 in the first row but a bit of its own, 0x10, in the second, which
    // the next choice there must take out again.
    int32_t mode = 0;
    mode = PanelStrokeFlip(mode, 0, 4);      // "RH"
    mode = PanelStrokeFlip(mode, 1, 0x20);   // "V"
    EXPECT_EQ(mode, 0x24);
    mode = PanelStrokeFlip(mode, 0, 0);      // "None" of the first row
    EXPECT_EQ(mode, 0x20);
    mode = PanelStrokeFlip(mode, 1, 0x10);   // "None" of the second row
    EXPECT_EQ(mode, 0x10);
    mode = PanelStrokeFlip(mode, 1, 0x40);
    mode = PanelStrokeFlip(mode, 0, 1);
    EXPECT_EQ(mode, 0x41);
}

TEST_F(PanelCommandLogicTest, SampleCopyAndBalanceGray)
{
    // Each channel takes two upper-case hex digits, so 10 is written 0A and 171 AB, and the spaces
    // at both ends belong to the text.
    char text[32];
    PanelSampleCopyText(text, sizeof text, 255, 128, 0);
    EXPECT_STREQ(text, " COLOR=\"#FF8000\" ");
    PanelSampleCopyText(text, sizeof text, 0, 10, 171);
    EXPECT_STREQ(text, " COLOR=\"#000AAB\" ");
    // The grey is the mean of the three channels with the fraction dropped: 61 / 3 gives 20.
    const int32_t mean[3] = {10, 20, 31};
    EXPECT_EQ(PanelBalanceGray(mean), 20);
    const int32_t none[3] = {0, 0, 0};
    EXPECT_EQ(PanelBalanceGray(none), 0);
}

TEST_F(PanelCommandLogicTest, WavesPresetsKeepThePhases)
{
    // No preset below contains 33 or 44, so a preset that wrote a phase would show.
    WavesXPhase = 33, WavesYPhase = 44;
    struct Case {
        // The seven values stand in the order in which the loop gathers the globals: X length,
        // front and side, the same for Y, then shading.
        int32_t Control, Values[7];
    } const cases[] = {{6080, {30, 0, 50, 1, 0, 0, 5}},
                       {6081, {50, 50, 0, 50, 50, 0, 15}},
                       {6082, {40, 20, 0, 1, 0, 0, 40}},
                       {6083, {1, 0, 0, 2, 12, 0, 0}}};
    for (const Case& c : cases) {
        ASSERT_EQ(PanelWavesPreset(c.Control), 0);
        const int32_t got[7] = {WavesXLength, WavesXFront, WavesXSide, WavesYLength, WavesYFront, WavesYSide, WavesShading};
        for (int i = 0; i < 7; i++) EXPECT_EQ(got[i], c.Values[i]) << c.Control << " value " << i;
        EXPECT_EQ(WavesXPhase, 33);
        EXPECT_EQ(WavesYPhase, 44);
    }
    // An unknown control is refused with 1 and writes nothing: the X length is still the 1 that
    // preset 6083 left.
    EXPECT_EQ(PanelWavesPreset(6084), 1);
    EXPECT_EQ(WavesXLength, 1);
}

TEST_F(PanelCommandLogicTest, ResolutionsShownAndAspectsSet)
{
    ImageRecord image = {};
    // Showing an XResNum of 0 shows 100 and leaves the image alone.
    EXPECT_EQ(PanelShownResolution(image.XResNum), 100);
    EXPECT_EQ(image.XResNum, 0);
    EXPECT_EQ(PanelShownResolution(72), 72);

    // Square gives the height the width's resolution as it stands: 7200/100 stays 72 dpi.
    struct Case {
        // PAL and NTSC write fixed pairs over 1 whatever the image held, whereas Square copies the
        // width's numerator and denominator to the height, after replacing an unset numerator with
        // 100 and a zero denominator with 1.
        int32_t XNum, XDen, YNum, YDen, Button, XOut, XDenOut, YOut, YDenOut;
    } const cases[] = {
        {300, 1, 300, 1, 6016, 52, 1, 66, 1},         // PAL
        {300, 3, 150, 2, 6015, 52, 1, 44, 1},         // NTSC
        {0, 0, 80, 1, 6014, 100, 1, 100, 1},          // Square from an unset resolution
        {72, 5, 300, 1, 6014, 72, 5, 72, 5},
        {7200, 100, 300, 1, 6014, 7200, 100, 7200, 100},
        {150, 0, 300, 1, 6014, 150, 1, 150, 1},       // a denominator of 0 counts as 1
    };
    for (const Case& c : cases) {
        image.XResNum = c.XNum, image.XResDen = c.XDen, image.YResNum = c.YNum, image.YResDen = c.YDen;
        ASSERT_EQ(PanelSetAspect(&image, c.Button), 0);
        EXPECT_EQ(image.XResNum, c.XOut) << c.Button;
        EXPECT_EQ(image.YResNum, c.YOut) << c.Button;
        EXPECT_EQ(image.XResDen, c.XDenOut) << c.Button;
        EXPECT_EQ(image.YResDen, c.YDenOut) << c.Button;
    }
    EXPECT_EQ(PanelSetAspect(nullptr, 6014), 1);
    EXPECT_EQ(PanelSetAspect(&image, 6017), 1);
}

TEST_F(PanelCommandLogicTest, ColorizeColourRoundTrips)
{
    // The colour passes through whole degrees and whole percents, so it can't return exactly: one
    // percent of lightness is about 2.55 levels, which the tolerance of 3 covers. Grey 128, for
    // example, is 50.2 percent and is held as 50.
    const int32_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}};
    for (const auto& c : colours) {
        int32_t h, s, l, back[3];
        PanelColorizeFromRgb(c, &h, &s, &l);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 360);
        EXPECT_LE(s, 100);
        EXPECT_LE(l, 100);
        PanelColorizeToRgb(h, s, l, back);
        for (int k = 0; k < 3; k++) EXPECT_NEAR(back[k], c[k], 3) << c[0] << "," << c[1] << "," << c[2];
    }
    int32_t h, s, l;
    const int32_t red[3] = {255, 0, 0};
    PanelColorizeFromRgb(red, &h, &s, &l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 100);
    EXPECT_EQ(l, 50);
}

TEST_F(PanelCommandLogicTest, NegativeLabelsByMode)
{
    // The first index is the mode and the second the box; nullptr marks a box without a label.
    // Modes 1 and 2 label no box, and only mode 3 uses the fourth.
    const char* const expected[6][4] = {{"Red", "Green", "Blue", nullptr},      {nullptr, nullptr, nullptr, nullptr},
                                        {nullptr, nullptr, nullptr, nullptr},   {"Cyan", "Magenta", "Yellow", "Black"},
                                        {"Hue", "Saturation", "Luma", nullptr}, {"Hue", "Saturation", "Value", nullptr}};
    for (int32_t mode = 0; mode < 6; mode++)
        for (int32_t box = 0; box < 4; box++) {
            const char* got = PanelNegativeLabel(mode, box);
            if (expected[mode][box])
                EXPECT_STREQ(got, expected[mode][box]) << mode << "/" << box;
            else
                EXPECT_EQ(got, nullptr) << mode << "/" << box;
        }
    EXPECT_EQ(PanelNegativeLabel(6, 0), nullptr);
    EXPECT_EQ(PanelNegativeLabel(-1, 0), nullptr);
}

TEST_F(PanelCommandLogicTest, SceneFileChoiceSplitsFolderAndName)
{
    // The small buffers set the limits: 15 characters for the folder and 11 for the file name with
    // its dot and extension, each plus the closing zero.
    char path[16] = "old", file[12] = "old.l3d";
    ASSERT_EQ(PanelSceneFileChosen("c:\\scenes", "moon", "l3d", path, sizeof path, file, sizeof file), 0);
    EXPECT_STREQ(path, "c:\\scenes");
    EXPECT_STREQ(file, "moon.l3d");
    // A part that does not fit changes nothing.
    EXPECT_EQ(PanelSceneFileChosen("c:\\a\\very\\long\\folder", "moon", "l3d", path, sizeof path, file, sizeof file), 1);
    // This folder would fit, but "a-long-name.l3d" needs 16 bytes of the 12. The old path must
    // survive, so both parts have to be measured before either is stored.
    EXPECT_EQ(PanelSceneFileChosen("c:\\s", "a-long-name", "l3d", path, sizeof path, file, sizeof file), 1);
    EXPECT_STREQ(path, "c:\\scenes");
    EXPECT_STREQ(file, "moon.l3d");
}

TEST_F(PanelCommandLogicTest, GreyLandPalettesAndClampedEdits)
{
    PaletteRecord land = {}, cliff = {};
    // The two fill bytes differ from each other and from 212, so an entry left alone can be told
    // from one that was written.
    memset(&land, 7, sizeof land);
    memset(&cliff, 9, sizeof cliff);
    PanelGreyLandPalettes(&land, &cliff);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(land.Red[i], 212);
        ASSERT_EQ(land.Green[i], 212);
        ASSERT_EQ(cliff.Blue[i], 212);
    }
    EXPECT_EQ(land.Red[256], 7);   // entries beyond 255 untouched
    EXPECT_EQ(cliff.Blue[1023], 9);
    PanelGreyLandPalettes(nullptr, &cliff);

    // The first argument tells whether the typed text was read as a number: with 0 the value
    // beside it is ignored and the result is 0, otherwise the value is limited to 100.
    EXPECT_EQ(PanelPageCurlTransparency(1, 150), 100);
    EXPECT_EQ(PanelPageCurlTransparency(1, 42), 42);
    EXPECT_EQ(PanelPageCurlTransparency(0, 42), 0);   // "-5" is no unsigned number
    // The depth is held to 0..16, and text that is no number keeps the depth passed in, here 3.
    EXPECT_EQ(PanelRecursionDepth("99", 3), 16);
    EXPECT_EQ(PanelRecursionDepth("-4", 3), 0);
    EXPECT_EQ(PanelRecursionDepth("x", 3), 3);
    EXPECT_EQ(PanelRecursionDepth("9", 3), 9);
}

}  // namespace
