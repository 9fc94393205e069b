// Stroke: repeatable and continuing random sequences, the image barrel's orders, fades, the
// colour modes, absolute transparency, one stamp for a point selection, ghost write, and the
// brush transform (every flip setting, the quarter turn, sizes) and the shadow.
#include <cstring>
#include <vector>

#include "areas/selection.h"
#include "display/colorutil.h"
#include "display/palette.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "layers/layermodes.h"
#include "ops/generators/rgbrange.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "services/generationstate.h"
#include "services/globaltables.h"
#include "tests/mattemodel.h"
#include "tests/ops/filtertest.h"
#include "services/filmstate.h"

// Paints strokes with tiny brushes on small images and compares single pixels with values worked
// out in the tests. StrokeTest puts the global stroke settings in a known state; a test then
// changes a few, sets BrushImage, makes an image and selection with Canvas(), runs the operation
// with RunOn() and reads the stamps back with DotGreys() or At(). Expected greys come from the
// matte model, not from the stroke code. StrokeBrushTest skips the operation and calls the brush
// transform and the shadow maker directly. Colours hold alpha in the top byte and red in the
// lowest.
static const uint32_t Black = 0xFF000000u, White = 0xFFFFFFFFu;

// The stroke reads its settings from globals, so SetUp assigns them afresh for each test; a test
// states only what differs from a plain, unturned, unflipped and unfaded stroke.
class StrokeTest : public FilterTest {
protected:
    // Owns what Brush() makes, layers included, until TearDown. Tests must not destroy these
    // images themselves; copies returned by StrokeTransformBrush() are not in here and are
    // released by the test.
    std::vector<ImageRecord*> Brushes;
    // Room for one list, so a test makes at most one layered brush.
    ListHeader* LayerList = nullptr;

    void SetUp() override
    {
        FilterTest::SetUp();
        // Puts the saved random seeds back to their start, so that no test depends on the runs
        // before it.
        StrokeStateReset();
        StrokeColorMode = 0, StrokeHueLock = 0, StrokeInterval = 1, StrokeRoughness = 0;
        // With reseeding off, successive runs carry their random sequences on instead of repeating
        // them.
        StrokeDisplacementReseed = StrokeSizeReseed = StrokeRotateReseed = StrokeFlipReseed = StrokeBarrelReseed = 0;
        StrokeGhostWrite = 0, StrokeAbsTransparency = 0, StrokeSmoothAbsTransparency = 1;
        StrokeImageBarrel = 0, StrokeBarrelRandom = 1, StrokeBarrelReverse = 0, StrokeBarrelZero = 0;
        StrokeBarrelNoRepeat = 1;
        StrokeSizeMode = 0, StrokeSize1 = StrokeSize2 = 1.0f;
        StrokeRotationMode = 0, StrokeRotate1 = StrokeRotate2 = 0.0f;
        // 0x10 in the flip mode means no flip either way: the low digit rules left-right, the high
        // digit top-bottom.
        StrokeFlipMode = 0x10, StrokeFadeMode = 0, StrokeShadow = 0;
        StrokePaletteSmooth = StrokePaletteWrap = 0;
        AreaToolMode = AREA_RECT;
        TranLevel = 255;
    }
    void TearDown() override
    {
        // Cleared first, so the global does not point at an image that the next line destroys.
        BrushImage = nullptr;
        for (ImageRecord* b : Brushes) StrokeDestroyCopy(b);
        if (LayerList) ListFree(LayerList);
        // Lifts any allocation limit, so it cannot reach the base class or the next test.
        MemFailAfter = -1;
        FilterTest::TearDown();
    }
    // The image stays owned by Brushes; the caller only borrows the pointer. Pixels are written
    // between lock and unlock.
    ImageRecord* Brush(int32_t w, int32_t h, uint32_t colour)
    {
        ImageRecord* b = ImageCreate(w, h, "brush");
        EXPECT_NE(b, nullptr);
        ImageLock(b);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) Store(b, x, y, colour);
        ImageUnlock(b);
        // Makes the alpha in colour count, as the half-transparent brush of the absolute
        // transparency test needs.
        b->HasAlpha = 1;
        Brushes.push_back(b);
        return b;
    }
    // A 1 x 1 master whose visible layers are 1 x 1 dots of grey 10, 20, 30 ...; the third
    // argument adds a hidden layer after the first.
    ImageRecord* LayeredBrush(int32_t layers, int hidden = 0)
    {
        ImageRecord* master = Brush(1, 1, Black);
        master->IsMaster = 1;
        EXPECT_EQ(ListCreate(&LayerList, "brush layers", nullptr, nullptr, 0), 0);
        master->Layers = LayerList;
        for (int32_t k = 0; k < layers + hidden; k++) {
            int isHidden = hidden && k == 1;
            // The hidden layer takes 99, a grey that no visible layer has, and those after it move
            // down one step. With one hidden layer among four, k = 0, 1, 2, 3 gives 10, 99, 20,
            // 30.
            uint8_t g = (uint8_t)(isHidden ? 99 : 10 * (k + 1 - (hidden && k > 1)));
            ImageRecord* layer = Brush(1, 1, 0xFF000000u | g | g << 8 | g << 16);
            layer->IsLayer = 1, layer->Master = master, layer->Flags = isHidden ? 0 : LayerVisible;
            // The list holds only the pointer; the layer itself belongs to Brushes.
            ListAppend(LayerList)->Data = (uintptr_t)layer;
        }
        return master;
    }
    // A black image with the box l..r, t..b selected as a rectangle.
    int32_t Canvas(int32_t w, int32_t h, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour = Black)
    {
        int32_t view = MakeView(w, h, [colour](int32_t, int32_t) { return colour; });
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
        return view;
    }
    int RunOn(int32_t view)
    {
        CurrentOpId = 3801;
        return RunOperationOnView(nullptr, view);
    }
    // What painting grey g at level on the black canvas (no alpha) gives, by Matte's rules.
    static int Painted(int g, int level)
    {
        uint32_t grey = 0xFF000000u | (uint32_t)g | (uint32_t)g << 8 | (uint32_t)g << 16;
        // The channels of a grey are equal, so the lowest byte stands for all three.
        return (int)(mattemodel::Matte(Black, grey, level, true) & 0xFF);
    }
    // Takes its list by value and overwrites that copy, leaving the caller's list of layer greys
    // as it was.
    static std::vector<int> AllPainted(std::vector<int> greys, int level = 255)
    {
        for (int& g : greys) g = Painted(g, level);
        return greys;
    }
    // The grey of each stamp's dot along the outline that a 1 x 1 brush paints.
    std::vector<int> DotGreys(int32_t view, int32_t n)
    {
        ImageRecord* image = ImageOf(view);
        // The caller owns the points and frees them below. If none can be made, the list stays
        // empty and fails the comparison.
        ShapePoint* p = PointsOnSelectionShape(n, (float)image->Width, (float)image->Height, 0);
        std::vector<int> out;
        for (int32_t i = 0; p && i < n; i++) {
            // Points run from -1 to 1 across the image: on a width of 40, X = -0.5 gives -10 + 20
            // = 10, the left edge of the usual box.
            int32_t x = (int32_t)(p[i].X * 0.5f * image->Width + image->Width * 0.5f);
            int32_t y = (int32_t)(p[i].Y * 0.5f * image->Height + image->Height * 0.5f);
            out.push_back((int)(At(image, x, y) & 0xFF));
        }
        if (p) LabelFree(p);
        return out;
    }
};

TEST_F(StrokeTest, ReseededRunsRepeatAndUnseededOnesContinue)
{
    BrushImage = Brush(5, 5, White);
    // Random displacement, size, turn and flip are switched on together, so a sequence that failed
    // to repeat in any of them could show in the pixels.
    StrokeRoughness = 6, StrokeInterval = 7, StrokeSizeMode = 1, StrokeSize1 = 0.8f, StrokeSize2 = 2.0f;
    StrokeRotationMode = 5, StrokeRotate2 = 180.0f, StrokeFlipMode = 0x44;
    // Each call paints a new canvas, so two results differ only through the random sequences, not
    // through paint left from an earlier run.
    auto stroke = [this](void) {
        int32_t view = Canvas(60, 50, 10, 10, 45, 38);
        EXPECT_EQ(RunOn(view), 0);
        return Pixels(ImageOf(view));
    };
    StrokeDisplacementReseed = StrokeSizeReseed = StrokeRotateReseed = StrokeFlipReseed = 1;
    std::string first = stroke(), second = stroke();
    EXPECT_TRUE(first == second);
    // Guards the comparison above, which two empty strokes would pass as well.
    EXPECT_FALSE(first == Pixels(ImageOf(Canvas(60, 50, 10, 10, 45, 38)))) << "the stroke painted something";
    StrokeDisplacementReseed = StrokeSizeReseed = StrokeRotateReseed = StrokeFlipReseed = 0;
    StrokeStateReset();
    // The two runs happen in the order written, as each initialiser is complete before the next
    // one starts.
    std::string third = stroke(), fourth = stroke();
    EXPECT_FALSE(third == fourth);
    StrokeStateReset();
    EXPECT_TRUE(stroke() == third) << "the saved seeds start at 1 again after a reset";
}

TEST_F(StrokeTest, BarrelOrders)
{
    BrushImage = LayeredBrush(3, 1);
    StrokeImageBarrel = 1;
    // The outline of 80 divided by 10 gives the eight greys in each row below.
    StrokeInterval = 10;   // a 20 x 20 box: eight stamps
    struct Case {
        int32_t Random, Reverse, Zero, Start;
        std::vector<int> Greys;
    } cases[] = {
        {0, 1, 1, 0, {30, 20, 10, 30, 20, 10, 30, 20}},   // from the last layer backwards
        {0, 0, 1, 2, {10, 20, 30, 10, 20, 30, 10, 20}},   // zero restarts at the first
        {0, 0, 0, 2, {30, 10, 20, 30, 10, 20, 30, 10}},   // in order from where the last run stopped
    };
    for (const Case& c : cases) {
        StrokeBarrelRandom = c.Random, StrokeBarrelReverse = c.Reverse, StrokeBarrelZero = c.Zero;
        // Set for each case because a run moves the index on. In the last row index 2 is the third
        // layer, so 30 comes first and the order then wraps to 10.
        StrokeState.BarrelIndex = c.Start;
        int32_t view = Canvas(40, 40, 10, 10, 30, 30);
        ASSERT_EQ(RunOn(view), 0);
        EXPECT_EQ(DotGreys(view, 8), AllPainted(c.Greys)) << c.Reverse << c.Zero << c.Start;
    }
    // The list holds four layers, one of them hidden.
    EXPECT_EQ(BrushBarrelLayerCount(BrushImage), 3) << "the hidden layer is not poured";
}

TEST_F(StrokeTest, RandomBarrelWithNoRepeatNeverRepeatsALayer)
{
    BrushImage = LayeredBrush(3);
    // An interval of 4 on an outline of 80 gives the twenty stamps read below.
    StrokeImageBarrel = 1, StrokeBarrelRandom = 1, StrokeBarrelNoRepeat = 1, StrokeInterval = 4;
    // The barrel is not reseeded between runs, so the six runs continue one random sequence and
    // test different stretches of it.
    for (int run = 0; run < 6; run++) {
        int32_t view = Canvas(40, 40, 10, 10, 30, 30);
        ASSERT_EQ(RunOn(view), 0);
        std::vector<int> g = DotGreys(view, 20);
        for (size_t i = 1; i < g.size(); i++) EXPECT_NE(g[i], g[i - 1]) << "run " << run << " stamp " << i;
        // The outline is closed: the last stamp lies next to the first, so these two must differ
        // as well.
        EXPECT_NE(g.back(), g.front());
        for (int v : g) EXPECT_TRUE(v == Painted(10, 255) || v == Painted(20, 255) || v == Painted(30, 255)) << v;
    }
}

// Palette colours with Wrap: the stamp counter starts again at the palette's end, so a
// four-entry palette cycles 0, 7, 14, 21, 0, 7, ...; without Wrap the last colour holds.
TEST_F(StrokeTest, PaletteColoursCycleWithWrapAndHoldWithout)
{
    PaletteRecord palette = {};
    palette.Count = 4;
    for (int k = 0; k < 4; k++) palette.Red[k] = palette.Green[k] = palette.Blue[k] = (uint8_t)(7 * k);
    // The local palette must not stay in the global after the test, so the old pointer is kept and
    // put back at the end.
    PaletteRecord* kept = StrokePalette;
    StrokePalette = &palette;
    BrushImage = Brush(1, 1, White);
    StrokeColorMode = 2;
    StrokeInterval = 10;   // a 20 x 20 box: eight stamps
    const struct {
        int32_t Wrap;
        std::vector<int> Greys;
    } cases[] = {{1, {0, 7, 14, 21, 0, 7, 14, 21}}, {0, {0, 7, 14, 21, 21, 21, 21, 21}}};
    for (const auto& c : cases) {
        StrokePaletteWrap = c.Wrap;
        // The second case must begin at the first colour again, not where the first case stopped.
        StrokeStateReset();
        // The first palette colour is black and would not show on a black canvas.
        int32_t view = Canvas(40, 40, 10, 10, 30, 30, White);
        ASSERT_EQ(RunOn(view), 0);
        // Compared with the palette's greys directly, since Painted() models a black canvas and
        // this one is white.
        EXPECT_EQ(DotGreys(view, 8), c.Greys) << "wrap " << c.Wrap;
    }
    StrokePalette = kept;
}

TEST_F(StrokeTest, FadesAlongFiveStamps)
{
    BrushImage = Brush(1, 1, White);
    // 80 / 16 = 5, an odd count, so the in-and-out fades have a true middle stamp.
    StrokeInterval = 16;   // a 20 x 20 box: five stamps
    // Levels fall or rise in quarters of 255, rounded down: 255, 191, 127, 63, 0. Modes 3 and 4
    // reach their peak or their low at the third stamp and return.
    const struct {
        int32_t Mode;
        std::vector<int> Levels;
    } cases[] = {{0, {255, 255, 255, 255, 255}}, {1, {255, 191, 127, 63, 0}}, {2, {0, 63, 127, 191, 255}},
                 {3, {0, 127, 255, 127, 0}},     {4, {255, 127, 0, 127, 255}}};
    for (const auto& c : cases) {
        StrokeFadeMode = c.Mode;
        int32_t view = Canvas(40, 40, 10, 10, 30, 30);
        ASSERT_EQ(RunOn(view), 0);
        std::vector<int> expected;
        // Levels are turned into the pixel that a white dot of that strength leaves on black,
        // because the image holds the blended result and not the level.
        for (int level : c.Levels) expected.push_back(Painted(255, level));
        EXPECT_EQ(DotGreys(view, 5), expected) << "fade mode " << c.Mode;
    }
}

TEST_F(StrokeTest, OneStampForAPointSelectionAndColourModes)
{
    const struct {
        int32_t Mode, HueLock;
        // Under fills the canvas before the stamp. For mode 1 the sums are 400, 200, 100: without
        // the hue lock only red is cut to 255, with it all three are scaled by 255 / 400.
        uint32_t Under, Expected;
    } cases[] = {
        {0, 0, Black, 0xFF3264C8u},          // the brush's own colour
        {1, 0, 0xFF3264C8u, 0xFF64C8FFu},    // sums with the image clamped: 255, 200, 100
        {1, 1, 0xFF3264C8u, 0xFF3F7FFFu},    // hue kept: 255, 127, 63
    };
    for (const auto& c : cases) {
        BrushImage = Brush(3, 3, 0xFF3264C8u);   // R 200, G 100, B 50
        StrokeColorMode = c.Mode, StrokeHueLock = c.HueLock;
        // Left equals right and top equals bottom, so the selection is one point and gets one
        // stamp.
        int32_t view = Canvas(20, 20, 8, 6, 8, 6, c.Under);
        ASSERT_EQ(RunOn(view), 0);
        ImageRecord* image = ImageOf(view);
        // Counted over the whole image, so a second stamp or paint elsewhere would show.
        int painted = 0;
        for (int32_t y = 0; y < 20; y++)
            for (int32_t x = 0; x < 20; x++) painted += At(image, x, y) != c.Under;
        const uint32_t expected = c.Expected & 0xFFFFFF;   // an opaque colour at full level
        EXPECT_EQ(At(image, 8, 6) & 0xFFFFFF, expected) << c.Mode << c.HueLock;
        EXPECT_EQ(painted, 9) << "one 3 x 3 stamp about the point";
        EXPECT_EQ(At(image, 7, 5) & 0xFFFFFF, expected);
        EXPECT_EQ(At(image, 9, 7) & 0xFFFFFF, expected);
    }
    // The scaling of the hue lock, checked on its own with the sums from the table above; 127.5
    // and 63.75 are rounded down.
    int32_t r = 400, g = 200, b = 100;
    ScaleRgbIntoRange(&r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 127);
    EXPECT_EQ(b, 63);
    // A largest value of exactly 255 is still in range.
    r = 255, g = 10, b = 0;
    ScaleRgbIntoRange(&r, &g, &b);
    EXPECT_EQ(g, 10) << "in range: unchanged";
}

TEST_F(StrokeTest, AbsoluteTransparencyPaintsOverlapsOnce)
{
    BrushImage = Brush(6, 6, 0x80000000u);   // black, alpha 128
    // One pixel between stamps and a brush six pixels wide: pixels on the outline lie under
    // several stamps.
    StrokeInterval = 1, StrokeSmoothAbsTransparency = 0;
    auto centre = [this](int32_t abs) {
        StrokeAbsTransparency = abs;
        int32_t view = Canvas(40, 40, 10, 10, 30, 30, White);
        EXPECT_EQ(RunOn(view), 0);
        return At(ImageOf(view), 10, 20) & 0xFF;   // on the left edge, under many stamps
    };
    // The expected value is a single matte of black at level 128 over white, however many stamps
    // cross the pixel.
    EXPECT_EQ(centre(1), mattemodel::Matte(White, Black, 128, true) & 0xFF) << "painted once at the coverage 128";
    EXPECT_LT(centre(0), 10u) << "without it the stamps darken one another";
    // Reads the switch as the call just above set it, so a run that left it changed is noticed.
    EXPECT_EQ(StrokeAbsTransparency, 0);
    StrokeSmoothAbsTransparency = 1;
    // Only a lower limit is asked of the smoothed form, enough to tell it from the build-up to
    // nearly black without the switch.
    EXPECT_GT(centre(1), 100u);
    EXPECT_EQ(StrokeAbsTransparency, 1) << "the switch is restored after the run";
}

TEST_F(StrokeTest, GhostWriteDrawsAShareOfTheStroke)
{
    BrushImage = Brush(1, 1, White);
    StrokeGhostWrite = 1, StrokeInterval = 8;   // ten stamps
    const struct {
        // The share is Frame / (Frames - 1) of the ten stamps: frame 3 of 7 gives 3 / 6, so 5 are
        // drawn. The first frame draws none and the last draws the whole stroke. With one frame or
        // none there is nothing to divide by, and the stroke is drawn in full.
        int32_t Frames, Frame, Painted;
    } cases[] = {{7, 3, 5}, {7, 6, 10}, {7, 0, 0}, {1, 0, 10}, {0, 0, 10}};
    for (const auto& c : cases) {
        TimeLineModel.FrameCount = c.Frames, GenerateFrameIndex = c.Frame;
        int32_t view = Canvas(40, 40, 10, 10, 30, 30);
        ASSERT_EQ(RunOn(view), 0);
        std::vector<int> g = DotGreys(view, 10);
        int painted = 0;
        // A white dot on the black canvas leaves more than 0, so this counts the stamps that were
        // drawn.
        for (int v : g) painted += v > 0;
        EXPECT_EQ(painted, c.Painted) << c.Frames << " frames, frame " << c.Frame;
    }
    GenerateFrameIndex = 0;
}

TEST_F(StrokeTest, NothingToPaint)
{
    int32_t view = Canvas(20, 20, 2, 2, 12, 12);
    std::string before = Pixels(ImageOf(view));
    // The brush is the image being painted; the run must succeed and leave it alone.
    BrushImage = ImageOf(view);   // the image itself
    EXPECT_EQ(RunOn(view), 0);
    BrushImage = Brush(3, 3, White);
    // The 10 x 10 box has an outline of 40, far below 2000. The run also writes the limited value
    // back to the setting.
    StrokeInterval = 100000;      // held to 2000: fewer than one stamp fits
    EXPECT_EQ(RunOn(view), 0);
    EXPECT_EQ(StrokeInterval, 2000);
    // Both runs used the same canvas, so one comparison covers them.
    EXPECT_EQ(Pixels(ImageOf(view)), before);
}

// Calls the transform without the operation around it, so the tests lock the brush beforehand and
// unlock it at the end. A null result means that there is no transformed copy and the brush serves
// as it is.
class StrokeBrushTest : public StrokeTest {
protected:
    // A 4 x 2 brush of distinct opaque colours.
    ImageRecord* Quad(void)
    {
        ImageRecord* b = Brush(4, 2, 0);
        ImageLock(b);
        // The first row is 10, 20, 30, 40 and the second 50, 60, 70, 80, so each value names its
        // own position.
        for (int32_t y = 0; y < 2; y++)
            for (int32_t x = 0; x < 4; x++) Store(b, x, y, 0xFF000000u | (uint32_t)(10 * (y * 4 + x + 1)));
        return b;   // left locked, as the worker hands brushes over
    }
    static int Red(ImageRecord* image, int32_t x, int32_t y)
    {
        return (int)(At(image, x, y) & 0xFF);
    }
};

TEST_F(StrokeBrushTest, AllNineFlipSettings)
{
    ImageRecord* brush = Quad();
    // Low digit 0 is off, 1 flips left-right and 4 asks the table; 0x10, 0x20 and 0x40 are the
    // same for top-bottom.
    for (int32_t low : {0, 1, 4})
        for (int32_t high : {0x10, 0x20, 0x40})
            for (int32_t bits = 0; bits < 4; bits++) {
                StrokeFlipMode = low | high;
                // Stands in for the random draws: bit 0 decides left-right, bit 1 top-bottom.
                // Fixed settings must ignore it.
                int32_t table[1] = {bits};
                ImageRecord* copy = StrokeTransformBrush(nullptr, brush, nullptr, 0, nullptr, table);
                // Only the setting with both flips off gives no copy. A random setting whose bit
                // is 0 still returns one, with its pixels unmoved.
                if (StrokeFlipMode == 0x10) {
                    EXPECT_EQ(copy, nullptr);
                    continue;
                }
                ASSERT_NE(copy, nullptr);
                int h = low == 1 || (low == 4 && (bits & 1)), v = high == 0x20 || (high == 0x40 && (bits & 2));
                for (int32_t y = 0; y < 2; y++)
                    for (int32_t x = 0; x < 4; x++) {
                        // Where the pixel should have come from: with both flips, (0, 0) reads (3,
                        // 1), which holds 80.
                        int32_t sx = h ? 3 - x : x, sy = v ? 1 - y : y;
                        EXPECT_EQ(Red(copy, x, y), 10 * (sy * 4 + sx + 1)) << std::hex << StrokeFlipMode << " bits " << bits;
                    }
                StrokeDestroyCopy(copy);
            }
    EXPECT_EQ(Red(brush, 0, 0), 10) << "the brush itself is never flipped";
    ImageUnlock(brush);
}

TEST_F(StrokeBrushTest, AFlipperThatCannotBeMadeLeavesTheBrushAlone)
{
    ImageRecord* brush = Quad();
    // Both fixed flips are asked for, so without the refused allocation a copy would be returned.
    StrokeFlipMode = 0x21;
    MemFailAfter = 0;
    ImageRecord* copy = StrokeTransformBrush(nullptr, brush, nullptr, 0, nullptr, nullptr);
    MemFailAfter = -1;
    EXPECT_EQ(copy, nullptr);
    // Opposite corners are read: a flip made in place would have exchanged 10 and 80.
    EXPECT_EQ(Red(brush, 0, 0), 10);
    EXPECT_EQ(Red(brush, 3, 1), 80);
    ImageUnlock(brush);
}

TEST_F(StrokeBrushTest, QuarterTurnAndSizes)
{
    ImageRecord* brush = Quad();
    StrokeRotationMode = 1, StrokeRotate1 = 90.0f;
    ImageRecord* r = StrokeTransformBrush(nullptr, brush, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    // Both sides come from the longer side of the 4 x 2 brush, 5.72 cut to 5, which is enough for
    // its diagonal of about 4.47.
    EXPECT_EQ(r->Width, 5);   // trunc(4 x 1.43)
    EXPECT_EQ(r->Height, 5);
    EXPECT_EQ(At(r, 0, 0) >> 24, 0u) << "transparent corners";
    EXPECT_EQ(At(r, 4, 4) >> 24, 0u);
    // A quarter turn: rotter (ux, uy) reads the source at (uy, 3 - ux), give or take the
    // single-precision cosine's rounding.
    for (int32_t uy = 0; uy < 2; uy++)
        for (int32_t ux = 0; ux < 4; ux++) {
            int32_t sx = uy, sy = 3 - ux;
            // Source rows 2 and 3 do not exist in a brush two rows high, so only ux 2 and 3 are
            // compared. For example (2, 1) reads (1, 1), which is 60.
            if (sy > 1) continue;
            EXPECT_NEAR(Red(r, ux, uy), 10 * (sy * 4 + sx + 1), 1) << ux << "," << uy;
        }
    StrokeDestroyCopy(r);
    StrokeRotate1 = 360.0f;
    EXPECT_EQ(StrokeTransformBrush(nullptr, brush, nullptr, 0, nullptr, nullptr), nullptr) << "a whole turn is none";
    ImageUnlock(brush);
    // Turned off so that the size alone decides what follows.
    StrokeRotationMode = 0;
    ImageRecord* square = Brush(4, 4, White);
    ImageLock(square);
    // A size of 3 makes 4 x 4 into 12 x 12.
    StrokeSizeMode = 2, StrokeSize1 = 3.0f;
    r = StrokeTransformBrush(nullptr, square, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Width, 12);
    EXPECT_EQ(r->Height, 12);
    StrokeDestroyCopy(r);
    StrokeSize1 = 0.75f;   // 3 x 3: three pixels or less leaves the size
    EXPECT_EQ(StrokeTransformBrush(nullptr, square, nullptr, 0, nullptr, nullptr), nullptr);
    ImageUnlock(square);
}

TEST_F(StrokeBrushTest, ShadowSilhouetteAndSoftness)
{
    ImageRecord* brush = Brush(9, 9, 0);
    ImageLock(brush);
    // One opaque red pixel in a transparent brush. The shadow must take its shape from the alpha
    // and not its colour.
    Store(brush, 4, 4, 0xFF0000FFu);
    StrokeShadowSoftness = 0;
    ImageRecord* s = MakeShadowImage(brush);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At(s, 4, 4), Black);
    EXPECT_EQ(At(s, 0, 0), White);
    ImageDestroy(s);
    // The blur lightens the centre and darkens its neighbour, does not reach the corner four
    // pixels away, and leaves the shadow opaque.
    StrokeShadowSoftness = 20;
    s = MakeShadowImage(brush);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(At(s, 4, 4) & 0xFF, 0u) << "blurred";
    EXPECT_LT(At(s, 5, 4) & 0xFF, 255u);
    EXPECT_EQ(At(s, 0, 0), White);
    EXPECT_EQ(At(s, 4, 4) >> 24, 255u);
    ImageDestroy(s);
    ImageUnlock(brush);
}

TEST_F(StrokeTest, ShadowFallsBesideTheStampOrNowhere)
{
    BrushImage = Brush(3, 3, White);
    // The stamp covers columns 7 to 9; moved by 5, its shadow covers 12 to 14, so 13 is inside and
    // 16 is clear.
    StrokeShadow = 1, StrokeShadowSoftness = 0, StrokeShadowBlend = 100, StrokeShadowOffsetX = 5;
    StrokeShadowOffsetY = 0;
    int32_t view = Canvas(20, 20, 8, 6, 8, 6, 0xFF808080u);
    ASSERT_EQ(RunOn(view), 0);
    ImageRecord* image = ImageOf(view);
    EXPECT_EQ(At(image, 8, 6) & 0xFFFFFF, White & 0xFFFFFF);
    EXPECT_LT(At(image, 13, 6) & 0xFF, 128u) << "the shadow darkens five pixels to the right";
    EXPECT_EQ(At(image, 16, 6), 0xFF808080u);
    StrokeShadowOffsetX = 1000;
    // A fresh canvas, as the first one already carries a shadow at the pixel read next.
    view = Canvas(20, 20, 8, 6, 8, 6, 0xFF808080u);
    ASSERT_EQ(RunOn(view), 0);
    EXPECT_EQ(At(ImageOf(view), 13, 6), 0xFF808080u) << "a shadow outside the image is left out";
}

// A plain brush has its shadow made once for the stroke; a barrel of one layer with the same
// pixels makes one per stamp. Overlapping soft stamps and shadows must come out the same.
TEST_F(StrokeTest, AShadowMadeOnceForTheStrokePaintsAsOneMadePerStamp)
{
    auto soft = [](ImageRecord* b) {
        ImageLock(b);
        // The left column and bottom row are partly transparent, the rest opaque. Overlaps
        // therefore depend on the order of stamps and shadows.
        for (int32_t y = 0; y < 5; y++)
            for (int32_t x = 0; x < 5; x++) Store(b, x, y, (x == 0 || y == 4 ? 0x60u : 0xFFu) << 24 | 0x2080F0u);
        ImageUnlock(b);
        return b;
    };
    StrokeShadow = 1, StrokeShadowSoftness = 20, StrokeShadowBlend = 70;
    // Two pixels between stamps of width 5, so each shadow also falls on neighbouring stamps.
    StrokeShadowOffsetX = 3, StrokeShadowOffsetY = 2, StrokeInterval = 2;
    BrushImage = soft(Brush(5, 5, White));
    int32_t view = Canvas(40, 30, 6, 5, 30, 22, 0xFF808080u);
    ASSERT_EQ(RunOn(view), 0);
    const std::string once = Pixels(ImageOf(view));

    // The master is black while its layer has the soft brush's pixels; painting the master instead
    // would break the match.
    ImageRecord* master = Brush(5, 5, Black);
    master->IsMaster = 1;
    ASSERT_EQ(ListCreate(&LayerList, "brush layers", nullptr, nullptr, 0), 0);
    master->Layers = LayerList;
    ImageRecord* layer = soft(Brush(5, 5, White));
    layer->IsLayer = 1, layer->Master = master, layer->Flags = LayerVisible;
    ListAppend(LayerList)->Data = (uintptr_t)layer;
    BrushImage = master;
    // With a single layer and a start at zero, each stamp pours the same pixels as the plain brush
    // did.
    StrokeImageBarrel = 1, StrokeBarrelRandom = 0, StrokeBarrelZero = 1;
    view = Canvas(40, 30, 6, 5, 30, 22, 0xFF808080u);
    ASSERT_EQ(RunOn(view), 0);
    EXPECT_TRUE(Pixels(ImageOf(view)) == once);
    EXPECT_FALSE(once == Pixels(ImageOf(Canvas(40, 30, 6, 5, 30, 22, 0xFF808080u)))) << "the stroke painted";
}
