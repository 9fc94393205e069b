// The coordinate-map warps: refusals of settings that change nothing, the mappings' values at
// known points, guarded divisors, whole runs (Roll against ImageMagick) and warp layers.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "areas/selection.h"
#include "core/lists.h"
#include "display/mappixel.h"
#include "layers/composite.h"
#include "layers/layermodes.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/warpframe.h"
#include "services/generationstate.h"
#include "tests/ops/runfixture.h"
#include "tests/ops/qvoptest.h"

namespace {

uint32_t Smooth(int32_t x, int32_t y)
{
    // Below 86 columns and 128 rows red and green do not wrap, so neighbours differ by small steps
    // and bilinear samples stay predictable. Blue swings between 28 and 228 and never clips.
    uint32_t r = (uint32_t)(x * 3 % 256), g = (uint32_t)(y * 2 % 256), b = (uint32_t)(128 + 100 * sin(x * 0.1 + y * 0.05));
    return r | g << 8 | b << 16 | 0xFF000000u;
}

// Several tests call SetUp and TearDown themselves for each table entry, so that each operation
// starts from these settings and a fresh program state. Such a loop ends with one more SetUp,
// which pairs with the TearDown the test framework runs afterwards.
class WarpTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        DomeDistortion = 200;
        CaricatureDistortion = 95;
        SwirlAngle = 100;
        // WavesYSide is the one non-zero displacement here, so clearing it alone turns Waves into
        // an operation that changes nothing. The refusal table relies on that.
        WavesXLength = 1, WavesXFront = 0, WavesXSide = 0, WavesYLength = 20, WavesYFront = 0, WavesYSide = 30;
        WavesShading = 20, WavesXPhase = 0, WavesYPhase = 0;
        RollX = RollY = 0;
        RollScrollWarps = 1;
        ShearAmount = 1.0f, ShearBase = 3, ShearWrap = 1, ShearInsertAlpha = 1;
        BendAmount = 0.2f, BendBase = 3, BendWrap = 1, BendInsertAlpha = 1;
    }
    int32_t Run(int32_t opId, int32_t view)
    {
        // The operation is chosen through this global, so it has to be set before the run.
        CurrentOpId = opId;
        return RunOperationOnView(nullptr, view);
    }
    // A frame of the given centre and radii for calling the maps directly.
    static void Frame(int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t rx, int32_t ry)
    {
        // The maps measure distance relative to this centre and these radii. The globals have to
        // be filled before WarpFrameTake reads them. The record is static, so its fields other
        // than width and height start as zero.
        SelectionCentre[0] = cx, SelectionCentre[1] = cy, SelectionRadii[0] = rx, SelectionRadii[1] = ry;
        static ImageRecord record;
        record.Width = w, record.Height = h;
        WarpFrameTake(&record);
    }
};

struct Refusal {
    int32_t OpId;
    // A plain function pointer is enough because the lambdas in the table capture nothing and
    // write to globals.
    void (*Clear)(void);
};

// Each entry clears just the setting that gives its operation an effect; the others keep their
// values from SetUp.
const Refusal Refusals[] = {
    {3131, [] { DomeDistortion = 0; }},
    {3132, [] { CaricatureDistortion = 0; }},
    {3133, [] { SwirlAngle = 0; }},
    {3134, [] { WavesYSide = 0; }},
    {3221, [] { RollX = RollY = 0; }},
    {3728, [] { ShearAmount = 0.0f; }},
    {3729, [] { BendAmount = 0.0f; }},
};

// A refusal returns 2 and leaves the pixels alone in both modes. While a sequence is generated it
// stays silent, so that no box interrupts the frames; otherwise it shows exactly one message.
TEST_F(WarpTest, SettingsThatChangeNothingAreRefusedWithMessage65)
{
    for (const Refusal& r : Refusals) {
        for (int generating : {0, 1}) {
            SetUp();
            int32_t view = MakeView(9, 7, Smooth);
            SelectAll(view);
            r.Clear();
            SequenceGenerating = generating;
            std::string before = Pixels(ImageOf(view));
            EXPECT_EQ(Run(r.OpId, view), 2) << r.OpId;
            EXPECT_EQ(Pixels(ImageOf(view)), before) << r.OpId;
            ASSERT_EQ(Recorded.Texts.size(), generating ? 0u : 1u) << r.OpId;
            if (!generating) EXPECT_EQ(Recorded.Texts[0], "The settings for this operation will produce no change.");
            // The flag is cleared before TearDown so that it cannot leak into the next case.
            SequenceGenerating = 0;
            TearDown();
        }
    }
    SetUp();
}

// The maps give, for a target pixel, the source position to read. Dome at 200 maps radius 0.5 to
// 0.25, so row 75 reads row 50 + 0.25 * 50 = 62.5 and the middle looks magnified. Caricature at 95
// maps 0.5 to 0.61875 and reads row 80.9375 instead.
TEST_F(WarpTest, RadialMapsAtKnownPoints)
{
    struct Case {
        void (*Map)(int32_t, int32_t, double*, double*, int32_t*);
        int32_t* Param;
        int32_t Value, X, Y;
        double Sx, Sy;
    } cases[] = {
        // Centre (50, 50), radii 50: (50, 75) is at r = 0.5 straight down.
        {DomeMap, &DomeDistortion, 200, 50, 75, 50, 62.5},           // 0.5 / (0.5 * 2 + 1)
        {DomeMap, &DomeDistortion, -100, 50, 75, 50, 78.125},        // 0.5 * (1 + 0.25 / 2)
        {CaricatureMap, &CaricatureDistortion, 95, 50, 75, 50, 80.9375},
        {CaricatureMap, &CaricatureDistortion, -100, 50, 75, 50, 66.6666667},   // 0.5 / 1.5
        {DomeMap, &DomeDistortion, 200, 50, 50, 50, 50},             // the centre stays
        {DomeMap, &DomeDistortion, 200, 100, 50, 100, 50},           // so does the ellipse
        {SwirlMap, &SwirlAngle, 100, 50, 100, 50, 100},
        // Swirl 100 turns by (1 - r) radians: at r = 0.1, 0.9 of a radian.
        {SwirlMap, &SwirlAngle, 100, 50, 55, 53.9166345, 53.1080498},
        // Outside the ellipse the turn goes the other way.
        {SwirlMap, &SwirlAngle, 100, 50, 150, 50 + sin(-1.0) * 100, 50 + cos(-1.0) * 100},
    };
    for (const Case& c : cases) {
        *c.Param = c.Value;
        Frame(101, 101, 50, 50, 50, 50);
        // The maps read the strength as a fraction from WarpFactor. It is set by hand because no
        // operation run prepares it here.
        WarpFactor = c.Value / 100.0;
        double sx = 0, sy = 0;
        // Starting from 7 shows that the map itself writes the 0; a map that left gain alone would
        // fail.
        int32_t gain = 7;
        c.Map(c.X, c.Y, &sx, &sy, &gain);
        EXPECT_NEAR(sx, c.Sx, 1e-6) << c.Value << " " << c.X << "," << c.Y;
        EXPECT_NEAR(sy, c.Sy, 1e-6) << c.Value << " " << c.X << "," << c.Y;
        EXPECT_EQ(gain, 0);
    }
}

TEST_F(WarpTest, DomeWhereTheDivisorVanishesDividesByATenThousandth)
{
    // D = 2: (1 - r) * 2 + 1 = 0 at r = 1.5, the point (50, 125).
    Frame(200, 200, 50, 50, 50, 50);
    WarpFactor = 2.0;
    double sx, sy;
    int32_t gain;
    DomeMap(50, 125, &sx, &sy, &gain);
    EXPECT_NEAR(sy, 50 + 1.5 / 0.0001 * 50, 1e-3);
}

TEST_F(WarpTest, WavesWavelengthsAndShading)
{
    int32_t view = MakeView(640, 4, Smooth);
    SelectAll(view);
    // The front component of the Y wave moves pixels along x, by 10 % of the wavelength at the
    // crest. The X wave has no displacement from SetUp and adds nothing.
    WavesYLength = 20, WavesYFront = 10, WavesYSide = 0, WavesShading = 20;
    SelectionCentre[0] = SelectionRadii[0] = 320;
    SelectionCentre[1] = SelectionRadii[1] = 2;
    // Setup has to follow the settings and the selection values, since the map works with what
    // setup derives from them.
    ASSERT_EQ(WavesSetup(ImageOf(view), view), 0);
    // A = 320 / 20 * 4 = 64: a quarter wave right of the centre the sine is -1.
    double sx, sy;
    int32_t gain;
    WavesMap(320 + 16, 2, &sx, &sy, &gain);
    // At the sine of -1 the source moves 0.1 * 64 = 6.4 pixels left, from 336 to 329.6.
    EXPECT_NEAR(sx, 336 - 0.1 * 64, 1e-4);
    EXPECT_NEAR(sy, 2, 1e-9);
    // -1 * 0.1 * 20 * 2, but 6.283185 falls short of two pi: the sine is just above -1.
    EXPECT_EQ(gain, -3);
    // At the centre the sine is 0, so neither position nor brightness changes.
    WavesMap(320, 2, &sx, &sy, &gain);
    EXPECT_EQ(gain, 0);
    EXPECT_NEAR(sx, 320, 1e-9);
}

TEST_F(WarpTest, ZeroDivisorsGiveFinitePositions)
{
    // Zero radii, a zero Waves length, a one-pixel Bend.
    Frame(1, 1, 0, 0, 0, 0);
    double sx, sy;
    int32_t gain;
    WarpFactor = 2;
    // With zero radii the point (0, 0) lies on the centre, which would be 0 / 0, and (3, -4) would
    // be a number over 0. Both have to be caught, because a NaN or an infinity could not be turned
    // into a pixel position.
    for (auto map : {DomeMap, CaricatureMap, SwirlMap}) {
        map(0, 0, &sx, &sy, &gain);
        EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy));
        map(3, -4, &sx, &sy, &gain);
        EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy));
    }
    static ImageRecord one;
    one.Width = one.Height = 1;
    WavesXLength = WavesYLength = 0;
    // A non-zero front displacement is needed here, or the zero wavelength would have nothing to
    // act on.
    WavesXFront = 50;
    ASSERT_EQ(WavesSetup(&one, 0), 0);
    WavesMap(0, 0, &sx, &sy, &gain);
    EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy));
    // Bend measures positions as a share of the size less one, which is 0 for a single pixel. For
    // each base the pixel must map exactly onto itself.
    for (int32_t base = 0; base < 4; base++) {
        BendBase = base;
        ASSERT_EQ(BendSetup(&one, 0), 0);
        BendMap(0, 0, &sx, &sy, &gain);
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(sy, 0);
    }
}

// The same base number moves pixels along different axes: Shear from base 0 shifts rows in
// proportion to x, while Bend from base 0 shifts columns along a curve over y. Shear divides by
// the full size, Bend by the size less one, so the last row and column of a Bend count as ends of
// the curve.
TEST_F(WarpTest, ShearAndBendEdgeRules)
{
    static ImageRecord image;
    image.Width = 10, image.Height = 8;
    struct Case {
        int IsBend;
        float Amount;
        int32_t Base, Wrap, X, Y;
        double Sx, Sy;
        // Outside is expected when wrapping is off and the source leaves the image; the position
        // is then reported as it is, here row 10 of 8. With wrapping on, the flag stays 0 even
        // where a single wrap leaves 29 in a width of 10.
        int Outside;
    } cases[] = {
        {0, 1.0f, 0, 1, 5, 6, 5, 6 + 4 - 8, 0},     // left base: y + x / W * H, less H
        {0, 1.0f, 0, 1, 0, 3, 0, 3, 0},             // the first column stays
        {0, 1.0f, 1, 0, 5, 6, 5, 10, 1},            // right base, off the bottom, no wrap
        {0, 0.5f, 2, 1, 2, 4, 4.5, 4, 0},           // top base: x + M * y / H * W
        {0, 3.0f, 3, 1, 9, 0, 9 + 30 - 10, 0, 0},   // wraps once only
        {1, 0.2f, 3, 1, 0, 2, 0, 2, 0},             // Bend keeps the end columns
        {1, 0.2f, 3, 1, 9, 2, 9, 2, 0},
        {1, 0.5f, 1, 0, 3, 0, 3, 0, 0},
        {1, -0.5f, 0, 0, 2, 5, 2 + 0.5 * 10 * 0.45175395, 5, 0},   // c(5/7)
    };
    for (const Case& c : cases) {
        double sx, sy;
        int32_t gain;
        // The flag is a global that the maps raise, so it is cleared before each call or one case
        // would colour the next.
        GeometryOutside = 0;
        if (c.IsBend) {
            BendAmount = c.Amount, BendBase = c.Base, BendWrap = c.Wrap;
            // Setup takes over the settings and the image size, so it runs after the assignments
            // and before the map.
            ASSERT_EQ(BendSetup(&image, 0), 0);
            BendMap(c.X, c.Y, &sx, &sy, &gain);
        } else {
            ShearAmount = c.Amount, ShearBase = c.Base, ShearWrap = c.Wrap;
            ASSERT_EQ(ShearSetup(&image, 0), 0);
            ShearMap(c.X, c.Y, &sx, &sy, &gain);
        }
        EXPECT_NEAR(sx, c.Sx, 1e-4) << c.IsBend << " " << c.Base << " " << c.X << "," << c.Y;
        EXPECT_NEAR(sy, c.Sy, 1e-4) << c.IsBend << " " << c.Base << " " << c.X << "," << c.Y;
        EXPECT_EQ(GeometryOutside, c.Outside);
    }
    // The curve is zero at both ends and reaches 0.5 in the middle, so a Bend leaves the ends in
    // place and moves the middle most.
    EXPECT_FLOAT_EQ(BendCurve(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(BendCurve(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(BendCurve(1.0f), 0.0f);
}

TEST_F(WarpTest, RollWrapsAnyAmountWithA64BitModulo)
{
    struct Case {
        // The extreme pair overflows 32 bits as soon as a coordinate is added: 2147483647 + 1 no
        // longer fits. The pair -9000, 9000 goes round the small image many times in both
        // directions.
        int32_t RollX, RollY;
    } cases[] = {{-1, 0}, {7, 0}, {3, -2}, {2147483647, -2147483647 - 1}, {-9000, 9000}};
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(7, 5, Smooth);
        SelectAll(view);
        RollX = c.RollX, RollY = c.RollY;
        ASSERT_EQ(Run(3221, view), 0);
        for (int32_t y = 0; y < 5; y++)
            for (int32_t x = 0; x < 7; x++) {
                // The remainder of a negative number is negative in C++, so the size is added and
                // the remainder taken again. For a roll of -1, x = 0 gives -1, then 6: the first
                // column reads the last.
                int32_t sx = (int32_t)((((int64_t)x + c.RollX) % 7 + 7) % 7);
                int32_t sy = (int32_t)((((int64_t)y + c.RollY) % 5 + 5) % 5);
                ASSERT_EQ(At(ImageOf(view), x, y), Smooth(sx, sy)) << c.RollX << " " << x << "," << y;
            }
        TearDown();
    }
    SetUp();
}

// RollX is added to the source position, so 5 moves the picture 5 pixels left, while ImageMagick's
// -roll takes the movement of the picture itself. Hence -5+3 for 5 and -3.
TEST_F(WarpTest, RollMatchesImageMagickWithTheOppositeSigns)
{
    if (Shell("convert -version")) GTEST_SKIP() << "ImageMagick missing";
    const int32_t w = 23, h = 17;
    int32_t view = MakeView(w, h, Smooth);
    SelectAll(view);
    std::string dir = TempPath("");
    ASSERT_EQ(Shell("mkdir -p " + dir), 0);
    WritePpm(ImageOf(view), dir + "/in.ppm");
    RollX = 5, RollY = -3;
    ASSERT_EQ(Shell("convert " + dir + "/in.ppm -roll -5+3 -depth 8 rgb:" + dir + "/out.raw"), 0);
    std::ifstream raw(dir + "/out.raw", std::ios::binary);
    std::string theirs((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_EQ(theirs.size(), (size_t)w * h * 3);
    ASSERT_EQ(Run(3221, view), 0);
    std::string ours = Pixels(ImageOf(view)), ourRgb;
    // The reference holds three bytes per pixel, so each fourth byte of ours, the alpha, is left
    // out.
    for (size_t i = 0; i < ours.size(); i += 4) ourRgb += ours.substr(i, 3);
    EXPECT_EQ(ourRgb, theirs);
    Shell("rm -rf " + dir);
}

// Each warp on an identity warp layer stores its displacement, rounded down to sixteenths.
TEST_F(WarpTest, OnAWarpLayerEachWarpStoresItsDisplacement)
{
    struct Case {
        int32_t OpId;
        void (*Map)(int32_t, int32_t, double*, double*, int32_t*);
    } cases[] = {
        {3131, DomeMap}, {3132, CaricatureMap}, {3133, SwirlMap}, {3134, WavesMap},
        {3221, RollMap}, {3728, ShearMap},      {3729, BendMap},        {3116, KaleidoscopeMap},
        {3117, MirrorMap}, {3238, PolarRecMap}, {3239, WonkMap},     {3241, CirceMap},
    };
    for (const Case& c : cases) {
        SetUp();
        // With scrolling on, Roll would move the stored pixels instead of adding a displacement,
        // and an identity layer would come out unchanged.
        RollX = 4, RollScrollWarps = 0;
        const int32_t w = 24, h = 18;
        int32_t view = MakeView(w, h, [](int32_t, int32_t) { return 0u; });
        ImageRecord* layer = ImageOf(view);
        // The layer flag and the transfer mode together make the operation treat the pixels as
        // displacements and not as colours.
        layer->IsLayer = 1;
        layer->TransferMode = 16;
        ImageLock(layer);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) EncodeMapPixel(ImagePixel(layer, x, y), 0, 0);
        ImageUnlock(layer);
        SelectAll(view);
        // The centre and radii are set explicitly so that the run and the direct map calls below
        // share one frame.
        SelectionCentre[0] = SelectionRadii[0] = w / 2;
        SelectionCentre[1] = SelectionRadii[1] = h / 2;
        ASSERT_EQ(Run(c.OpId, view), 0) << c.OpId;
        ImageLock(layer);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                double sx, sy;
                int32_t gain;
                // The map is called with the state that the run's own setup left behind, so no
                // other setup may come between the run and this loop.
                c.Map(x, y, &sx, &sy, &gain);
                uint8_t want[4];
                // The expected displacement goes through the same encoder, so both sides are
                // rounded alike and the decoded values can be compared exactly. The separate check
                // against 1/16 bounds that rounding.
                EncodeMapPixel(want, (float)(sx - x), (float)(sy - y));
                const uint8_t* p = ImagePixel(layer, x, y);
                EXPECT_EQ(DecodeMapX(p), DecodeMapX(want)) << c.OpId << " " << x << "," << y;
                EXPECT_EQ(DecodeMapY(p), DecodeMapY(want)) << c.OpId << " " << x << "," << y;
                EXPECT_LE(std::fabs(DecodeMapX(p) - (sx - x)), 0.0625 + 1e-6);
            }
        ImageUnlock(layer);
        TearDown();
    }
    SetUp();
}

// With "Scroll Warps" Roll moves a warp layer's stored positions with the picture, as it moves
// colours; the displacements themselves are kept.
TEST_F(WarpTest, RollWithScrollWarpsMovesAWarpLayersPositions)
{
    const int32_t w = 9, h = 6;
    int32_t view = MakeView(w, h, [](int32_t, int32_t) { return 0u; });
    ImageRecord* layer = ImageOf(view);
    layer->IsLayer = 1;
    layer->TransferMode = 16;
    ImageLock(layer);
    // Halves and quarters are whole multiples of a sixteenth, so these displacements are stored
    // without loss. They differ from pixel to pixel, which shows where each one moved: x = 7 must
    // hold column (7 + 3) % 9 = 1, a displacement of 0.5.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) EncodeMapPixel(ImagePixel(layer, x, y), 0.5f * (float)x, -0.25f * (float)y);
    ImageUnlock(layer);
    SelectAll(view);
    RollX = 3, RollY = 2, RollScrollWarps = 1;
    ASSERT_EQ(Run(3221, view), 0);
    ImageLock(layer);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t want[4];
            EncodeMapPixel(want, 0.5f * (float)((x + 3) % w), -0.25f * (float)((y + 2) % h));
            const uint8_t* p = ImagePixel(layer, x, y);
            EXPECT_EQ(DecodeMapX(p), DecodeMapX(want)) << x << "," << y;
            EXPECT_EQ(DecodeMapY(p), DecodeMapY(want)) << x << "," << y;
        }
    ImageUnlock(layer);
}

// On a layer that is warped already, a warp adds its displacement to the stored one.
TEST_F(WarpTest, OnAWarpedLayerTheDisplacementsAdd)
{
    const int32_t w = 16, h = 12;
    int32_t view = MakeView(w, h, [](int32_t, int32_t) { return 0u; });
    ImageRecord* layer = ImageOf(view);
    layer->IsLayer = 1;
    layer->TransferMode = 16;
    ImageLock(layer);
    // The stored 2.5 and -1.25 are exact in sixteenths, so the tolerance of one sixteenth below
    // has to cover just the rounding of the sum.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) EncodeMapPixel(ImagePixel(layer, x, y), 2.5f, -1.25f);
    ImageUnlock(layer);
    SelectAll(view);
    SelectionCentre[0] = SelectionRadii[0] = w / 2;
    SelectionCentre[1] = SelectionRadii[1] = h / 2;
    ASSERT_EQ(Run(3133, view), 0);
    ImageLock(layer);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            double sx, sy;
            int32_t gain;
            SwirlMap(x, y, &sx, &sy, &gain);
            const uint8_t* p = ImagePixel(layer, x, y);
            EXPECT_NEAR(DecodeMapX(p), 2.5 + (sx - x), 0.0625 + 1e-6) << x << "," << y;
            EXPECT_NEAR(DecodeMapY(p), -1.25 + (sy - y), 0.0625 + 1e-6) << x << "," << y;
        }
    ImageUnlock(layer);
}

}   // namespace

namespace {
// qvop writes the source positions a warp's coordinate map gave as two text matrices; libvips'
// mapim resamples the same picture through them: the interior (sources at least a pixel
// inside) agrees within one.
TEST_F(WarpTest, SamplingAgreesWithVipsMapim)
{
    if (Shell("vips --version")) GTEST_SKIP() << "libvips tools missing";
    const int32_t w = 64, h = 48;
    for (int32_t op : {3133, 3131, 3239, 3129}) {
        SetUp();
        int32_t view = MakeView(w, h, Smooth);
        std::string dir = TempPath("");
        ASSERT_EQ(Shell("mkdir -p " + dir), 0);
        WritePpm(ImageOf(view), dir + "/in.ppm");
        // One run writes both the picture and the positions it sampled. The check is thus about
        // resampling alone: any error in the warp's formula reaches both sides equally.
        qvoptest::QvopRun run =
            qvoptest::Qvop(op, dir + "/in.ppm", dir + "/ours.pam", "--map-x " + dir + "/x.mat --map-y " + dir + "/y.mat");
        ASSERT_EQ(run.Status, 0) << op << " " << run.Output;
        std::vector<uint32_t> ours = qvoptest::ReadWords(dir + "/ours.pam");
        ASSERT_EQ(ours.size(), (size_t)w * h) << op;
        std::vector<double> sx, sy;
        // Each matrix file starts with its width and height, followed by the values row by row.
        // The header is checked first, so that swapped dimensions are not mistaken for data.
        for (auto [name, values] : {std::pair<const char*, std::vector<double>*>{"/x.mat", &sx}, {"/y.mat", &sy}}) {
            std::ifstream m(dir + name);
            int32_t mw = 0, mh = 0;
            m >> mw >> mh;
            ASSERT_EQ(mw, w) << op << name;
            ASSERT_EQ(mh, h) << op << name;
            double v;
            while (m >> v) values->push_back(v);
            ASSERT_EQ(values->size(), (size_t)w * h) << op << name;
        }
        // The two matrices become a two-band image of x and y, which mapim takes as its source
        // positions. The cast to uchar and the raw output leave three plain bytes per pixel to
        // compare.
        ASSERT_EQ(Shell("cd " + dir + " && vips matrixload x.mat x.v && vips matrixload y.mat y.v && vips bandjoin 'x.v y.v' xy.v"
                        " && vips mapim in.ppm out.v xy.v --interpolate bilinear && vips cast out.v out8.v uchar"
                        " && vips rawsave out8.v out.raw"), 0) << op;
        std::ifstream raw(dir + "/out.raw", std::ios::binary);
        std::string theirs((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        ASSERT_EQ(theirs.size(), (size_t)w * h * 3) << op;
        int compared = 0, moved = 0;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                size_t i = (size_t)y * w + x;
                // Near the border the result depends on how each program treats pixels outside the
                // picture, so those are left out. Written as a negated condition, it also skips a
                // position that is NaN.
                if (!(sx[i] >= 1 && sx[i] <= w - 2 && sy[i] >= 1 && sy[i] <= h - 2)) continue;
                moved += std::fabs(sx[i] - x) + std::fabs(sy[i] - y) > 0.5;
                for (int k = 0; k < 3; k++)
                    ASSERT_NEAR((int)((ours[i] >> (8 * k)) & 0xFF), (int)(uint8_t)theirs[i * 3 + k], 1)
                        << op << " " << x << "," << y << " channel " << k;
                compared++;
            }
        // Without these minimums the loop could pass by skipping nearly everything or by comparing
        // an unmoved picture. For 64 x 48 they ask for more than 1024 compared and 307 moved
        // pixels.
        EXPECT_GT(compared, w * h / 3) << op;
        EXPECT_GT(moved, w * h / 10) << op;   // the warp did move pixels
        // Positions are asked of an operation with a coordinate map, and both matrices at once.
        if (op == 3133) {
            std::string both = "--map-x " + dir + "/x2.mat --map-y " + dir + "/y2.mat";
            // An operation without a coordinate map, and next a request for one matrix out of two,
            // must both end with status 64. The check after them shows that neither wrote the
            // file.
            EXPECT_EQ(qvoptest::Qvop(3155, dir + "/in.ppm", dir + "/blur.pam", both).Status, 64);
            EXPECT_EQ(qvoptest::Qvop(op, dir + "/in.ppm", dir + "/one.pam", "--map-x " + dir + "/x2.mat").Status, 64);
            EXPECT_NE(Shell("test -e " + dir + "/x2.mat"), 0);
        }
        Shell("rm -rf " + dir);
        TearDown();
    }
    SetUp();
}
}   // namespace

namespace {
// A picture gentle enough that a position off by a sixteenth moves no channel by a whole step.
uint32_t Gentle(int32_t x, int32_t y)
{
    // The steepest channel is blue, which changes by at most 60 * 0.08 = 4.8 per column. A
    // sixteenth of a pixel is then worth 0.3 of a step, within the tolerance of one.
    uint32_t r = (uint32_t)(20 + 2 * x), g = (uint32_t)(30 + 3 * y / 2),
             b = (uint32_t)(128 + 60 * sin(x * 0.08) * cos(y * 0.06));
    return r | g << 8 | b << 16 | 0xFF000000u;
}

// A warp run on an identity warp layer, and the layer composited over the picture, gives what
// the warp gives run on the picture itself: within one wherever the stored source lies a pixel
// inside (the compositor samples at the sixteenths the layer holds). Flip and Turn 90 move the
// map's pixels themselves and have no coordinate map to add.
TEST_F(WarpTest, AWarpLayerCompositedOverAPictureReproducesTheWarp)
{
    // Set turns off whatever a warp layer cannot reproduce: it stores displacements, so shading
    // would show in the direct run alone. Roll must add displacements, hence no scrolling.
    // Turbulence gets a fixed seed, the same for both runs.
    struct Case {
        int32_t OpId;
        void (*Set)(void);
    } cases[] = {
        {3131, [] {}}, {3132, [] {}}, {3133, [] {}}, {3134, [] { WavesShading = 0; }},
        {3221, [] { RollX = 7, RollY = -5, RollScrollWarps = 0; }}, {3728, [] {}}, {3729, [] {}},
        {3116, [] {}}, {3117, [] {}}, {3238, [] {}}, {3239, [] {}}, {3241, [] {}},
        {3135, [] { RadialWaveShading = 0; }}, {3129, [] { TurbulenceSeed = 3; }},
    };
    const int32_t w = 64, h = 48;
    for (const Case& c : cases) {
        SetUp();
        c.Set();
        // The same centre and radii are set before each of the two runs, because the warps depend
        // on them.
        auto frame = [](int32_t view) {
            SelectAll(view);
            SelectionCentre[0] = SelectionRadii[0] = w / 2;
            SelectionCentre[1] = SelectionRadii[1] = h / 2;
        };
        // The warp on the picture itself.
        int32_t direct = MakeView(w, h, Gentle);
        frame(direct);
        ASSERT_EQ(Run(c.OpId, direct), 0) << c.OpId;
        // The same warp on an identity warp layer.
        int32_t mapView = MakeView(w, h, [](int32_t, int32_t) { return 0u; });
        ImageRecord* layer = ImageOf(mapView);
        layer->IsLayer = 1;
        layer->TransferMode = LAYER_MODE_WARP;
        ImageLock(layer);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) EncodeMapPixel(ImagePixel(layer, x, y), 0, 0);
        ImageUnlock(layer);
        frame(mapView);
        ASSERT_EQ(Run(c.OpId, mapView), 0) << c.OpId;
        // The layer over the picture, composited into a master.
        ImageRecord* master = ImageOf(MakeView(w, h, [](int32_t, int32_t) { return 0u; }));
        ImageRecord* picture = ImageOf(MakeView(w, h, Gentle));
        master->IsMaster = 1;
        ASSERT_EQ(ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0), 0);
        // The warp layer comes before the picture in the list and thus lies over it. Both need to
        // be visible at full opacity and factor, or the master would show something other than the
        // warped picture.
        for (ImageRecord* l : {layer, picture}) {
            ListAppend(master->Layers)->Data = (uintptr_t)l;
            l->IsLayer = 1;
            l->Master = master;
            l->Flags = LayerVisible;
            l->Opacity = l->Factor = 100;
        }
        picture->TransferMode = LAYER_MODE_NORMAL;
        ImageLock(master);
        CompositeLayers(master);
        ImageUnlock(master);
        int compared = 0;
        ImageLock(layer);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                const uint8_t* m = ImagePixel(layer, x, y);
                // The source is computed from the displacement the layer holds, already rounded to
                // sixteenths, since that is where the compositor samples.
                double sx = x + DecodeMapX(m), sy = y + DecodeMapY(m);
                if (!(sx >= 1 && sx <= w - 2 && sy >= 1 && sy <= h - 2)) continue;
                uint32_t want = At(ImageOf(direct), x, y), got = At(master, x, y);
                // Alpha is compared as well, so a composite that left the master transparent would
                // fail.
                for (int k = 0; k < 4; k++)
                    EXPECT_NEAR((int)(got >> (8 * k) & 0xFF), (int)(want >> (8 * k) & 0xFF), 1)
                        << c.OpId << " at " << x << "," << y << " channel " << k;
                compared++;
            }
        ImageUnlock(layer);
        EXPECT_GT(compared, w * h / 3) << c.OpId;
        ListFree(master->Layers);
        // The master record outlives its list, so the pointer is cleared; otherwise it would
        // dangle during TearDown.
        master->Layers = nullptr;
        TearDown();
    }
    SetUp();
}
}   // namespace
