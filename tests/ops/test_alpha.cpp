// The Alpha group run through Execute Operation on small images: Make Alpha, Key to Alpha,
// Invert, Harden, Soften and Shave Alpha, Promote RGB, Sample A, Clip Alpha and Make Area.
#include "tests/ops/filtertest.h"

#include "areas/areaobject.h"
#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "core/lists.h"
#include "display/imagelist.h"
#include "layers/layermodes.h"
#include "opframework/opstate.h"
#include "services/shellstate.h"

// Pixels are 32-bit words with alpha in the top byte, then blue, green and red, so 0x11C85A1E is
// alpha 17, B 200, G 90, R 30. Tests that depend on a mask go through RunMasked or set the mask
// and box by hand; the others use Run. The operation settings are globals, so each test assigns
// the ones it relies on before running.
class AlphaTest : public FilterTest {
protected:
    // Pixel (x, y) of the view's image: alpha only.
    static int32_t AlphaAt(int32_t view, int32_t x, int32_t y) { return (int32_t)(At(ImageOf(view), x, y) >> 24); }
    // A w x h image whose alpha at (x, y) is a(x, y), colour grey 100.
    int32_t AlphaView(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)>& a)
    {
        // The closing 1 gives the image an alpha channel. Without it an operation may treat the
        // image as opaque, whatever the top byte holds, as the last Harden case shows.
        return MakeView(w, h, [&](int32_t x, int32_t y) { return (uint32_t)a(x, y) << 24 | 0x646464u; }, 1);
    }
    // Runs the op with the mask m(x, y) (the whole image the region).
    static int RunMasked(int32_t opId, int32_t view, const std::function<uint8_t(int32_t, int32_t)>& m)
    {
        // The mask has to outlive the SelectAll that follows: the expectations at mask 128 and 0
        // hold only if the whole-image region still carries these values.
        SetMask(view, m);
        SelectAll(view);
        // The whole image's centre and radii, as the selection state gives them.
        SelectionCentre[0] = SelectionRadii[0] = ImageOf(view)->Width / 2;
        // Integer halves: a 3 x 1 image gets centre and radii 1 and 0.
        SelectionCentre[1] = SelectionRadii[1] = ImageOf(view)->Height / 2;
        // RunOperationOnView is given no operation number, so the current one must be set before
        // the call.
        CurrentOpId = opId;
        return RunOperationOnView(nullptr, view);
    }
    static headless::Raster ReadPam(const std::string& path)
    {
        headless::Raster r;
        headless::ReadNetpbm(path.c_str(), r);
        return r;
    }
    // Gives the raster the same type as Pixels(), so a file's content and an image can be compared
    // in one expectation.
    static std::string Bytes(const headless::Raster& r) { return std::string(r.Bytes.begin(), r.Bytes.end()); }
};

// ---- Make Alpha ----

TEST_F(AlphaTest, MakeAlphaReplacesAddsOrSubtractsTheSelection)
{
    // With the source off, level and mask alone decide the result.
    MakeAlphaWithSource = 0;
    const struct {
        int32_t Mode, Level;
        uint8_t Old, Inside, Edge, Outside;   // alpha before; after at mask 255, 128 and 0
    } cases[] = {
        {0, 200, 50, 200, 100, 0},    // replace: level x mask / 255, 0 outside
        {1, 255, 255, 255, 255, 255}, // add on an opaque image: no change
        {1, 100, 200, 255, 250, 200},
        {2, 100, 60, 0, 10, 60},
        {0, 300, 50, 255, 128, 0},    // a level above a byte is held at 255, not wrapped to 44
    };
    // The mask scales the level before it is combined: 100 x 128 / 255 is 50, so adding to 200
    // gives 250 and subtracting from 60 gives 10, while full mask ends at the limits 255 and 0. In
    // the last row the level is limited before the scaling: 255 x 128 / 255 is 128, where 300
    // would have given 150.
    for (const auto& c : cases) {
        MakeAlphaMode = c.Mode;
        MakeAlphaLevel = c.Level;
        int32_t view = AlphaView(3, 1, [&](int32_t, int32_t) { return c.Old; });
        ASSERT_EQ(RunMasked(3192, view, [](int32_t x, int32_t) { return (uint8_t)(x == 0 ? 255 : x == 1 ? 128 : 0); }), 0);
        EXPECT_EQ(AlphaAt(view, 0, 0), c.Inside) << c.Mode << " " << c.Level;
        EXPECT_EQ(AlphaAt(view, 1, 0), c.Edge) << c.Mode << " " << c.Level;
        EXPECT_EQ(AlphaAt(view, 2, 0), c.Outside) << c.Mode << " " << c.Level;
        // Only the alpha byte may change; the grey under it stays.
        EXPECT_EQ(At(ImageOf(view), 0, 0) & 0xFFFFFFu, 0x646464u);
        EXPECT_EQ(ImageOf(view)->HasAlpha, 1);
    }
    // The last case set 300, so the limit is also written back to the setting itself.
    EXPECT_EQ(MakeAlphaLevel, 255);
}

TEST_F(AlphaTest, MakeAlphaWeightsByTheLuminanceOfTheSource)
{
    MakeAlphaMode = 0;
    MakeAlphaLevel = 255;
    MakeAlphaWithSource = 1;
    // The action image as its own source: read from the copy taken before the run.
    int32_t view = NoiseView(8, 6, 3);
    // Kept because the run overwrites the alpha of the very image it reads as its source.
    std::string before = Pixels(ImageOf(view));
    SourceImage = ImageOf(view);
    ASSERT_EQ(RunMasked(3192, view, [](int32_t, int32_t) { return (uint8_t)255; }), 0);
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 8; x++) {
            const uint8_t* p = (const uint8_t*)before.data() + (y * 8 + x) * 4;
            // The weights 85, 105 and 65 add up to 255, so white gives exactly 255. Each term is
            // truncated on its own: a grey of 100 gives 33 + 41 + 25 = 99, not 100, so summing
            // before dividing would fail here.
            EXPECT_EQ(AlphaAt(view, x, y), p[0] * 85 / 255 + p[1] * 105 / 255 + p[2] * 65 / 255) << x << "," << y;
        }
    // Another image is stretched over the selection's box: a 4 x 3 source over 8 x 6.
    int32_t other = MakeView(4, 3, [](int32_t x, int32_t) { return x < 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    view = AlphaView(8, 6, [](int32_t, int32_t) { return (uint8_t)7; });
    SourceImage = ImageOf(other);
    ASSERT_EQ(RunMasked(3192, view, [](int32_t, int32_t) { return (uint8_t)255; }), 0);
    EXPECT_EQ(AlphaAt(view, 0, 2), 255);   // source column 0, white
    EXPECT_EQ(AlphaAt(view, 7, 2), 0);     // source column 3, black
    // Column 3 x 4 / 8 falls at 1.5, and white and black mix to 127.5, truncated. The formula
    // above applied to a grey of 127 would give 42 + 52 + 32 = 126 instead.
    EXPECT_EQ(AlphaAt(view, 3, 2), 127);   // half way between columns 1 and 2
    MakeAlphaWithSource = 0;
}

// ---- Per-pixel alpha operations ----

TEST_F(AlphaTest, InvertAlphaMatchesImageMagickNegate)
{
    if (std::system("convert -version >/dev/null 2>&1")) GTEST_SKIP() << "ImageMagick missing";
    int32_t view = NoiseView(9, 7, 21, 1);
    ImageOf(view)->HasAlpha = 1;
    std::string in = Temp(".pam"), out = Temp(".pam");
    // Written before the run, which changes the image in place, so both programs start from the
    // same pixels.
    ASSERT_EQ(headless::WritePam(ImageOf(view), in.c_str()), 0);
    ASSERT_EQ(std::system(("convert " + in + " -channel A -negate " + out).c_str()), 0);
    ASSERT_EQ(Run(3194, view), 0);
    // All four channels are compared, so a change to the colours fails as well as a wrong alpha.
    EXPECT_EQ(Pixels(ImageOf(view)), Bytes(ReadPam(out)));
}

TEST_F(AlphaTest, PromoteRedMatchesImageMagickCopyOpacity)
{
    if (std::system("convert -version >/dev/null 2>&1")) GTEST_SKIP() << "ImageMagick missing";
    int32_t view = NoiseView(9, 7, 22, 1);
    std::string in = Temp(".pam"), out = Temp(".pam");
    ASSERT_EQ(headless::WritePam(ImageOf(view), in.c_str()), 0);
    // The clone is reduced to its red channel as a grey image without alpha, and CopyOpacity then
    // uses that grey as the alpha of the first image.
    ASSERT_EQ(std::system(("convert " + in + " \\( +clone -channel R -separate \\) -alpha off -compose CopyOpacity -composite " + out).c_str()), 0);
    // With one channel ticked the average is that channel itself, which is what the ImageMagick
    // command produces.
    PromoteRed = 1, PromoteGreen = PromoteBlue = PromoteGreyscale = PromoteInvert = 0;
    ASSERT_EQ(Run(3223, view), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), Bytes(ReadPam(out)));
}

TEST_F(AlphaTest, PromoteRgbAveragesTheTickedChannels)
{
    const struct {
        int32_t R, G, B, Grey, Invert;
        uint32_t Want;   // for the pixel R 30, G 90, B 200, alpha 17
    } cases[] = {
        {0, 0, 0, 0, 0, 0x00C85A1Eu}, {0, 0, 0, 0, 1, 0xFFC85A1Eu}, {1, 1, 0, 0, 0, 0x3CC85A1Eu},
        {1, 1, 1, 0, 0, 0x6AC85A1Eu}, {0, 0, 1, 1, 0, 0xFFC8C8C8u}, {0, 1, 0, 1, 1, 0xFFA5A5A5u},
    };
    // Red and green average to (30 + 90) / 2 = 60, or 0x3C; all three to 320 / 3 = 106, or 0x6A.
    // No ticked channel counts as 0, and inverting turns that into 255. With grey chosen the
    // average goes to the colours and alpha becomes 255: inverted green is 255 - 90 = 165, or
    // 0xA5.
    for (const auto& c : cases) {
        PromoteRed = c.R, PromoteGreen = c.G, PromoteBlue = c.B, PromoteGreyscale = c.Grey, PromoteInvert = c.Invert;
        int32_t view = MakeView(2, 2, [](int32_t, int32_t) { return 0x11C85A1Eu; }, 1);
        // Column 1 has mask 0 and is the one checked, so a result there proves that the mask plays
        // no part.
        ASSERT_EQ(RunMasked(3223, view, [](int32_t x, int32_t) { return (uint8_t)(x ? 0 : 255); }), 0);
        EXPECT_EQ(At(ImageOf(view), 1, 1), c.Want) << c.R << c.G << c.B << c.Grey << c.Invert << " (the selection is ignored)";
    }
}

TEST_F(AlphaTest, KeyToAlphaHardensAndLeavesPartlySelectedPixels)
{
    // The components are in the order red, green, blue, so the key is pure blue, 0xFFFF0000 as a
    // pixel.
    KeyColor[0] = 0, KeyColor[1] = 0, KeyColor[2] = 255;
    const struct {
        int32_t Range, Inverse, Soft;
        uint32_t Pixel;
        int32_t Want;
    } cases[] = {
        {20, 0, 0, 0xFFFF0000u, 0},     // the key colour: inside
        {20, 0, 0, 0xFFFF0015u, 255},   // red 21 beyond the range
        {0, 0, 1, 0xFFFF0000u, 0},      // ranges 0: divisor 1, distance 0
        {20, 0, 1, 0xFFF50A05u, 255 * 25 / 60},
        {20, 1, 0, 0xFFFF0000u, 255},
        {20, 1, 0, 0xFF808080u, 0},
        // Inverse and soft: excess 108 + 108 + 107 over spans 235 + 235 + 235.
        {20, 1, 1, 0xFF808080u, 255 - 323 * 255 / 705},
    };
    // Soft matching adds up the channel distances and divides by the summed ranges: B 245, G 10, R
    // 5 is 10 + 10 + 5 = 25 away out of 60, giving 106. In the inverse soft row the excess is what
    // lies beyond the range, 128 - 20 for red and green and 127 - 20 for blue, and the result is
    // 255 - 116 = 139.
    for (const auto& c : cases) {
        KeyRgbRange[0] = KeyRgbRange[1] = KeyRgbRange[2] = c.Range;
        KeyInverse = c.Inverse, KeySoftMatch = c.Soft;
        // The row's alpha is replaced by 0x77, which none of the expected results equals, so an
        // untouched pixel can be told from a written one.
        int32_t view = MakeView(2, 1, [&](int32_t, int32_t) { return (c.Pixel & 0x00FFFFFFu) | 0x77000000u; }, 1);
        // Mask 254 is the closest value to full selection that must still leave the pixel alone.
        ASSERT_EQ(RunMasked(3193, view, [](int32_t x, int32_t) { return (uint8_t)(x ? 254 : 255); }), 0);
        EXPECT_EQ(AlphaAt(view, 0, 0), c.Want) << std::hex << c.Pixel << " " << c.Inverse << c.Soft;
        EXPECT_EQ(AlphaAt(view, 1, 0), 0x77) << "a partly selected pixel keeps its alpha";
    }
    KeyRgbRange[0] = KeyRgbRange[1] = KeyRgbRange[2] = 20;
}

TEST_F(AlphaTest, HardenAlphaPushesAwayFromTheThreshold)
{
    const struct {
        int32_t Threshold, Amount, Old, Want;
    } cases[] = {{127, 100, 126, 0}, {127, 100, 127, 255}, {100, 50, 120, 170}, {100, 50, 80, 30}, {100, 0, 80, 80}, {10, 90, 250, 255}};
    // Amount 50 moves alpha by 50 away from the threshold, 120 to 170 and 80 to 30, and 250 + 90
    // is held at 255. Amount 100 is a full cut: a move of 100 would leave 126 at 26, but 0 is
    // expected. A value equal to the threshold goes up.
    for (const auto& c : cases) {
        HardenThreshold = c.Threshold, HardenAmount = c.Amount;
        int32_t view = AlphaView(2, 1, [&](int32_t, int32_t) { return (uint8_t)c.Old; });
        ASSERT_EQ(RunMasked(3195, view, [](int32_t x, int32_t) { return (uint8_t)(x ? 128 : 255); }), 0);
        EXPECT_EQ(AlphaAt(view, 0, 0), c.Want) << c.Threshold << " " << c.Amount << " " << c.Old;
        // Half selection does not blend the result in; the pixel is skipped.
        EXPECT_EQ(AlphaAt(view, 1, 0), c.Old);
    }
    // An image without alpha is made opaque first.
    HardenThreshold = 127, HardenAmount = 100;
    // The stored alpha byte is 0, which would harden to 0 if it were used; 255 shows that it was
    // replaced first.
    int32_t view = MakeView(1, 1, [](int32_t, int32_t) { return 0x00102030u; });
    ASSERT_EQ(Run(3195, view), 0);
    EXPECT_EQ(AlphaAt(view, 0, 0), 255);
}

// ---- Soften and Shave ----

TEST_F(AlphaTest, SoftenAlphaLowersAlongTheFalloffWithUndoLevelsZero)
{
    const struct {
        int32_t Radius, UndoLevels;
        uint8_t Columns[6];   // alpha of columns 0..5 afterwards; column 0 is transparent
    } cases[] = {
        {3, 20, {0, 63, 127, 191, 255, 255}},
        {3, 0, {0, 63, 127, 191, 255, 255}},
        {1, 0, {0, 127, 255, 255, 255, 255}},   // only the edge pixel itself
    };
    // Alpha becomes 255 x d / (radius + 1), truncated, where d is the distance from the
    // transparent column. Radius 3 gives 63, 127 and 191 for d 1 to 3 and radius 1 gives 127 for d
    // 1; pixels further in keep 255.
    for (const auto& c : cases) {
        UndoWant = c.UndoLevels;
        SoftenRadius = c.Radius;
        int32_t view = AlphaView(6, 3, [](int32_t x, int32_t) { return (uint8_t)(x ? 255 : 0); });
        ASSERT_EQ(Run(3196, view), 0);
        for (int32_t y = 0; y < 3; y++)
            for (int32_t x = 0; x < 6; x++) EXPECT_EQ(AlphaAt(view, x, y), c.Columns[x]) << c.Radius << " " << x << "," << y;
        // The table exists only during a run, and its pointer has to be null again afterwards.
        EXPECT_EQ(SoftenFalloffTable, nullptr);
    }
    // A selection of the edge column alone still lowers its neighbours, and undo gives them back.
    UndoWant = 20;
    SoftenRadius = 3;
    int32_t view = AlphaView(6, 3, [](int32_t x, int32_t) { return (uint8_t)(x ? 255 : 0); });
    std::string before = Pixels(ImageOf(view));
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 1 ? 255 : 0); });
    // The box is left, top, right, bottom, all inclusive. It is set by hand because RunMasked
    // would make the region the whole image, and the point here is a region of one column.
    SelectionBox[0] = 1, SelectionBox[1] = 0, SelectionBox[2] = 1, SelectionBox[3] = 2;
    CurrentOpId = 3196;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    // Column 3 lies outside both mask and box, so undo must store more than the selection's box
    // for the comparison below to hold.
    EXPECT_EQ(AlphaAt(view, 3, 1), 191);
    ASSERT_EQ(UndoImage(ImageOf(view)), 0);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

TEST_F(AlphaTest, ShaveAlphaLevelsBumpsAndPits)
{
    const struct {
        int32_t Size, W, H;
        uint8_t Around, Centre, Want;
        uint8_t Mask;
    } cases[] = {
        {4, 9, 9, 100, 200, 100, 255},   // a bump
        {4, 9, 9, 100, 0, 100, 255},     // a pit
        {4, 9, 9, 100, 100, 100, 255},   // flat: nothing
        {2, 9, 9, 100, 200, 149, 128},   // half selected: (100 x 128 + 200 x 127) / 255
        {4, 1, 1, 0, 200, 200, 255},     // no ring pixel inside the image: unchanged
    };
    for (const auto& c : cases) {
        ShaveBumpSize = c.Size;
        UndoWant = 0;
        const int32_t cx = c.W / 2, cy = c.H / 2;
        int32_t view = AlphaView(c.W, c.H, [&](int32_t x, int32_t y) { return x == cx && y == cy ? c.Centre : c.Around; });
        // Only the centre is selected, so its surroundings keep the value it is levelled to.
        ASSERT_EQ(RunMasked(3197, view, [&](int32_t x, int32_t y) { return (uint8_t)(x == cx && y == cy ? c.Mask : 0); }), 0);
        EXPECT_EQ(AlphaAt(view, cx, cy), c.Want) << c.Size << " " << (int)c.Centre;
    }
    // Ring sizes 4, 2, 1 in turn: the outer rings see values above and below, the inner one a bump.
    ShaveBumpSize = 4;
    int32_t view = AlphaView(9, 9, [](int32_t x, int32_t y) {
        // The distance in square rings. Ring 1 is an even 150, and everything beyond alternates
        // between 250 and 10, so the centre's 200 is neither above nor below all of an outer ring.
        // Only against ring 1 is it a bump, and it drops to 150.
        int32_t d = std::max(std::abs(x - 4), std::abs(y - 4));
        return (uint8_t)(x == 4 && y == 4 ? 200 : d == 1 ? 150 : (x + y) % 2 ? 250 : 10);
    });
    ASSERT_EQ(RunMasked(3197, view, [](int32_t x, int32_t y) { return (uint8_t)(x == 4 && y == 4 ? 255 : 0); }), 0);
    EXPECT_EQ(AlphaAt(view, 4, 4), 150);
}

// ---- Sample A ----

TEST_F(AlphaTest, SampleAMeasuresTheSelectedAlpha)
{
    const struct {
        int32_t Method, Want;
    } cases[] = {{0, 40}, {1, 10}, {2, 70}, {7, 128}};
    // The selected alphas are 10, 40 and 70: mean 40, lowest 10, highest 70. A mask of 1 is enough
    // to count, and the unselected 100 would show up in the mean and the highest. A method outside
    // the known ones gives 128.
    for (const auto& c : cases) {
        SampleAMethod = c.Method;
        int32_t view = AlphaView(4, 1, [](int32_t x, int32_t) { return (uint8_t)(10 + 30 * x); });
        ASSERT_EQ(RunMasked(3726, view, [](int32_t x, int32_t) { return (uint8_t)(x < 3 ? 1 : 0); }), 0);
        EXPECT_EQ(SampledAlphaLevel, c.Want) << c.Method;
    }
    for (int32_t method : {0, 1, 2}) {
        SampleAMethod = method;
        int32_t view = AlphaView(4, 1, [](int32_t, int32_t) { return (uint8_t)90; });
        // The image has alpha 90 throughout, so 0 can't come from a pixel; the lowest-value method
        // must give it too, although nothing was compared.
        ASSERT_EQ(RunMasked(3726, view, [](int32_t, int32_t) { return (uint8_t)0; }), 0);
        EXPECT_EQ(SampledAlphaLevel, 0) << "an empty selection gives 0, method " << method;
    }
}

// ---- Clip Alpha and Make Area ----

TEST_F(AlphaTest, ClipAlphaCutsTheAlphaOutAsANewImage)
{
    ClipReplaceImage = 0;
    ClipAlphaAssignSource = 1;
    for (int alpha : {0, 1}) {
        int32_t view = MakeView(5, 4, [](int32_t x, int32_t) { return (uint32_t)(40 * x) << 24 | 0x123456u; }, alpha);
        ImageOf(view)->XResNum = 300;
        std::string before = Pixels(ImageOf(view));
        SetMask(view, [](int32_t x, int32_t y) { return (uint8_t)(y == 0 ? 0 : x * 60); });
        // The inclusive box spans columns 1 to 3 and rows 0 to 3, hence a 3 x 4 cut whose column x
        // is the source's column x + 1.
        SelectionBox[0] = 1, SelectionBox[1] = 0, SelectionBox[2] = 3, SelectionBox[3] = 3;
        CurrentOpId = 3176;
        int32_t number = NewImageNumber, images = ImageCount;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        ASSERT_EQ(ImageCount, images + 1);
        ImageRecord* cut = ImageList[ImageCount - 1];
        EXPECT_EQ(NewImageNumber, number + 1);
        // The counter is raised first and the name then uses the raised value.
        EXPECT_EQ(std::string(cut->Name), "NEW_" + std::to_string(number + 1));
        ASSERT_EQ(cut->Width, 3);
        ASSERT_EQ(cut->Height, 4);
        EXPECT_EQ(cut->XResNum, 300);
        EXPECT_EQ(cut->Origin, ImageOf(view));
        EXPECT_EQ(cut->OriginX, 1);
        EXPECT_EQ(SourceImage, cut);
        EXPECT_EQ(At(cut, 0, 0), 0u);   // mask 0: transparent black
        for (int32_t x = 0; x < 3; x++) {
            uint32_t a = (uint32_t)(40 * (x + 1)), m = (uint32_t)(60 * (x + 1));
            // With an alpha channel the source's alpha becomes the grey and the mask becomes the
            // alpha: x = 1 has alpha 80 and mask 120, giving 0x78505050. Without one the cut is
            // opaque white wherever the mask is not 0, even if it is partial.
            EXPECT_EQ(At(cut, x, 2), alpha ? m << 24 | a * 0x010101u : 0xFFFFFFFFu) << alpha << " " << x;
        }
        EXPECT_EQ(Pixels(ImageOf(view)), before);
        // The source is only read, so no undo level is made for it.
        EXPECT_EQ(UndoLevelCount(), 0);
    }
}

// A master of 6 x 4 with one 3 x 2 layer, both in the image list.
struct LayeredPair {
    ImageRecord *Master, *Layer;
};
// Links the pair both ways, from the master's list node to the layer and from the layer back to
// its master; the replacing test checks both directions after the clip and the back link again
// after undo.
static LayeredPair MakeLayered(void)
{
    ImageRecord* master = ImageCreate(6, 4, "master");
    ImageRecord* layer = ImageCreate(3, 2, "layer");
    master->IsMaster = 1;
    ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0);
    ListNode* node = ListAppend(master->Layers);
    node->Data = (uintptr_t)layer;
    layer->IsLayer = 1;
    layer->Master = master;
    layer->Flags = LayerVisible;
    // The master's counter is raised before it is used, so layer and counter end up with the same
    // number.
    layer->LayerNumber = ++master->LayerNumber;
    ImageListAppend(master);
    ImageListAppend(layer);
    return {master, layer};
}

TEST_F(AlphaTest, ClipAlphaReplacingKeepsTheLayerRelation)
{
    ClipReplaceImage = 1;
    ClipAlphaAssignSource = 0;
    for (int onLayer : {0, 1}) {
        LayeredPair pair = MakeLayered();
        ImageRecord* image = onLayer ? pair.Layer : pair.Master;
        int32_t view = headless::AddView(image);
        image->HasAlpha = 1;
        std::string before = Pixels(image);
        int32_t w = image->Width, h = image->Height;
        SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x == 0 ? 0 : 200); });
        // Columns 0 to 1 of row 0, so the image shrinks to 2 x 1.
        SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 1, SelectionBox[3] = 0;
        CurrentOpId = 3176;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        EXPECT_EQ(image->Width, 2);
        EXPECT_EQ(image->Height, 1);
        EXPECT_EQ(At(image, 1, 0), 0xC8FFFFFFu);   // opaque white alpha, mask 200
        EXPECT_EQ(pair.Master->IsMaster, 1);
        // The node must still hold the same record: the clip replaces the image's content, not the
        // record that the list and the layer point to.
        EXPECT_EQ((ImageRecord*)pair.Master->Layers->First->Data, pair.Layer);
        EXPECT_EQ(pair.Layer->IsLayer, 1);
        EXPECT_EQ(pair.Layer->Master, pair.Master);
        EXPECT_EQ(image->LockCount, 0);
        // Undo has to bring back the size as well as the pixels, since the clip changed both.
        ASSERT_EQ(UndoImage(image), 0);
        EXPECT_EQ(image->Width, w);
        EXPECT_EQ(image->Height, h);
        EXPECT_EQ(Pixels(image), before);
        EXPECT_EQ(pair.Layer->Master, pair.Master);
    }
}

TEST_F(AlphaTest, MakeAreaCapturesNothingAndReportsAMissingCell)
{
    int32_t view = AlphaView(3, 3, [](int32_t, int32_t) { return (uint8_t)9; });
    MakeAreaUpdateTimeLine = 0;
    ASSERT_EQ(Run(3191, view), 0);
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_EQ(UndoLevelCount(), 0);
    MakeAreaUpdateTimeLine = 1;
    ASSERT_EQ(Run(3191, view), 0);
    // The missing cell is reported by message 81 alone; the run itself still returns 0.
    EXPECT_EQ(MessagesShown(), std::vector<int>({81}));
    MakeAreaUpdateTimeLine = 0;
}

// Make Area made current for a time-line cell hands back the operation and working method it
// interrupted once; chosen again later it stays. Running it also ends a half-drawn shape.
TEST_F(AlphaTest, MakeAreaHandsBackTheInterruptedOperationOnce)
{
    int32_t view = AlphaView(3, 3, [](int32_t, int32_t) { return (uint8_t)9; });
    OpBeforeMakeArea = 3176;
    SavedWorkMethod = 1;
    // Differs from the saved method, so both the restore and its absence in the second run can be
    // seen.
    WorkMethod = 0;
    ShapeIdle = 0;
    ShapeView = ViewTable[view].Window;
    ASSERT_EQ(Run(3191, view), 0);
    EXPECT_EQ(CurrentOpId, 3176);
    EXPECT_EQ(WorkMethod, 1);
    // Zero means that nothing is waiting to be handed back, which is why the second run leaves
    // operation 3191 and method 0 in place.
    EXPECT_EQ(OpBeforeMakeArea, 0);
    EXPECT_EQ(ShapeIdle, 1);
    EXPECT_EQ(ShapeView, nullptr);
    WorkMethod = 0;
    ASSERT_EQ(Run(3191, view), 0);
    EXPECT_EQ(CurrentOpId, 3191);
    EXPECT_EQ(WorkMethod, 0);
}
