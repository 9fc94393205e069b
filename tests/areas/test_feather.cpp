// Feathering (the kernel's weights, the fast pass against the weighted mean of every pixel),
// the mask stack and the single-pass edits, and the one-pixel grow and shrink passes against
// ImageMagick's dilation and erosion.
#include <cstdio>
#include <string>

#include "areas/feather.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "opframework/opstate.h"
#include "tests/areas/areatest.h"

namespace {

// The tests drive the feathering, mask stack and edit functions through state they share:
// SelectionMask, the feather kernel, the mask stack and ActionImage. A test typically installs a
// mask with SetMask, holds it through a Locked while the functions under test change it in place,
// and compares a MaskPlane copy with values worked out separately. SetUp makes a 60 × 40 view's
// image the ActionImage. TearDown frees the kernel and clears the stack, so neither carries over
// into the next test.
class FeatherTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        ActionImage = ViewImage(AddView(60, 40));
    }
    void TearDown() override
    {
        FreeFeatherKernel();
        MaskStackClear();
        AreaTest::TearDown();
    }
};

// The kernel is held as one quadrant in rows of FeatherHalf + 1 entries, so offsets are absolute
// distances and not signed ones. With a half of 2, Weight(1, 1) reads entry 1 * 3 + 1 = 4.
uint16_t Weight(int32_t dx, int32_t dy)
{
    return FeatherKernel[dy * (FeatherHalf + 1) + dx];
}

// The mask locked for an edit that should not make one of its own.
struct Locked {
    // MaskBytes fills this in and the destructor hands it back to MaskRelease, so the two calls
    // stay paired however the scope is left.
    int Took = 0;
    Locked() { MaskBytes(&Took); }
    ~Locked() { MaskRelease(Took); }
};

// The edge is inclusive: radius 12 about x = 30 sets columns 18 to 42 of the centre row. The
// tests' edge pixels, such as 30 + 12, rely on this.
Plane Disc(int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t r)
{
    Plane p = MakePlane(w, h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.Ref(x, y) = 255;
    return p;
}

Plane Noise(int32_t w, int32_t h, uint32_t seed)
{
    Plane p = MakePlane(w, h);
    RandomSeed(seed);
    for (uint8_t& v : p.Bytes) {
        // Of the four outcomes, 0 gives a clear pixel, 1 a solid one, and 2 and 3 draw a second
        // number for an arbitrary byte. The seed makes the whole sequence repeatable.
        int32_t r = RandomNext() % 4;
        v = r == 0 ? 0 : r == 1 ? 255 : (uint8_t)(RandomNext() & 255);
    }
    // Uniform blocks, so the pass has windows to skip.
    for (int32_t y = 0; y < h / 2; y++)
        for (int32_t x = 0; x < w / 2; x++) p.Ref(x, y) = 255;
    return p;
}

// Every pixel by the weighted mean of its clamped window, as the definition has it.
Plane FeatherByDefinition(const Plane& source)
{
    SetMask(source);
    Locked lock;
    // Each window is read from the separate source, not from the mask being written; otherwise
    // pixels already feathered would enter their neighbours' means.
    for (int32_t y = 0; y < source.Height; y++)
        for (int32_t x = 0; x < source.Width; x++) FeatherPixel(source.Bytes.data(), x, y, y * source.Width + x);
    return MaskPlane();
}

}  // namespace

TEST_F(FeatherTest, KernelWeights)
{
    struct Case {
        int32_t Tenths, Half, Centre, Side, Diagonal;
    } cases[] = {{15, 2, 98, 29, 3}, {20, 2, 98, 51, 25}, {10, 1, 98, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(SetFeatherRadius(c.Tenths), 0);
        EXPECT_EQ(FeatherHalf, c.Half);
        EXPECT_EQ(Weight(0, 0), c.Centre) << c.Tenths;
        EXPECT_EQ(Weight(1, 0), c.Side) << c.Tenths;
        EXPECT_EQ(Weight(0, 1), c.Side) << c.Tenths;
        EXPECT_EQ(Weight(1, 1), c.Diagonal) << c.Tenths;
    }
    EXPECT_EQ(Weight(2, 0), 0);
    // Radius 0: every weight is 0 and the mask is unchanged.
    ASSERT_EQ(SetFeatherRadius(0), 0);
    EXPECT_EQ(FeatherHalf, 0);
    EXPECT_EQ(Weight(0, 0), 0);
    // Makes the kernel's allocation fail, which must return 1 and show exactly one message.
    // Setting -1 afterwards turns the failure off again.
    MemFailAfter = 0;
    EXPECT_EQ(SetFeatherRadius(55), 1);
    MemFailAfter = -1;
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "Not enough memory for operation.");
}

TEST_F(FeatherTest, TheFastPassEqualsTheWeightedMeanOfEveryPixel)
{
    // In tenths again, so the last is 12 pixels. A window reaching 12 each way fits whole around
    // only 9 × 3 of the 33 × 27 pixels, so nearly all the means there use clamped coordinates.
    const int32_t radii[] = {0, 10, 15, 20, 37, 60, 120};
    for (int32_t r : radii) {
        Plane source = Noise(33, 27, (uint32_t)r + 1);
        ASSERT_EQ(SetFeatherRadius(r), 0);
        Plane expected = FeatherByDefinition(source);
        // Starts as a copy, so pixels that the fast pass leaves alone, as at radius 0, already
        // hold the value the comparison expects.
        Plane out = source;
        FeatherPlane(source.Bytes.data(), out.Bytes.data(), 33, 27);
        EXPECT_EQ(out.Bytes, expected.Bytes) << "radius " << r;
    }
    // An all-selected mask stays selected; radius 10 changes nothing.
    SetMask(MakePlane(60, 40, 255));
    Locked lock;
    FeatherMask(55);
    EXPECT_EQ(MaskPlane().Bytes, MakePlane(60, 40, 255).Bytes);
    Plane disc = Disc(60, 40, 30, 20, 12);
    std::copy(disc.Bytes.begin(), disc.Bytes.end(), SelectionMask);
    // At this radius the side and diagonal weights are 0, so each mean consists of the centre
    // pixel alone.
    FeatherMask(10);
    EXPECT_EQ(MaskPlane().Bytes, disc.Bytes);
    FeatherMask(0);
    EXPECT_EQ(MaskPlane().Bytes, disc.Bytes);
    FeatherMask(30);
    Plane soft = MaskPlane();
    // Column 42 is the disc's last set pixel, so its window mixes set and clear pixels. The centre
    // lies 12 pixels from the edge, beyond the reach of radius 3, and stays solid.
    EXPECT_GT(soft.At(30 + 12, 20), 0);
    EXPECT_LT(soft.At(30 + 12, 20), 255);
    EXPECT_EQ(soft.At(30, 20), 255);
}

TEST_F(FeatherTest, TheStackKeepsAHundredCopies)
{
    Plane p = MakePlane(60, 40, 9);
    SetMask(p);
    Locked lock;
    for (int i = 0; i < 101; i++) {
        // The first byte numbers each copy, so the checks below can tell which one is on top.
        SelectionMask[0] = (uint8_t)i;
        MaskPush();
    }
    EXPECT_EQ(MaskStackFree, 0);
    EXPECT_EQ(MaskStackTop()[0], 99);   // the 101st push did nothing
    MaskPop();
    EXPECT_EQ(SelectionMask[0], 99);
    // The pop took copy 99 into the mask; the drop discards 98 without copying it, which leaves 97
    // on top.
    MaskDrop();
    EXPECT_EQ(MaskStackTop()[0], 97);
    MaskStackClear();
    EXPECT_EQ(MaskStackTop(), SelectionMask);
    // Swap and intersect on an empty stack do nothing; pop and drop too.
    SelectionMask[0] = 5;
    // An empty stack reports the mask itself as its top, so an intersection that went ahead would
    // turn 5 into 5 * 5 / 255 = 0.
    MaskSwap();
    MaskIntersect();
    MaskPop();
    MaskDrop();
    EXPECT_EQ(SelectionMask[0], 5);
}

TEST_F(FeatherTest, IntersectAndSwapWithTheTop)
{
    Plane p = MakePlane(60, 40);
    // The product wraps at 256, and as 7 is odd the 2400 bytes run through every value.
    for (size_t i = 0; i < p.Bytes.size(); i++) p.Bytes[i] = (uint8_t)(i * 7);
    SetMask(p);
    Locked lock;
    MaskPush();
    MaskIntersect();
    // The product is divided by 255 and truncated: 200 with 200 gives 156, while 255 leaves the
    // other value unchanged.
    for (size_t i = 0; i < p.Bytes.size(); i++) ASSERT_EQ(SelectionMask[i], p.Bytes[i] * p.Bytes[i] / 255) << i;
    SelectionMask[0] = 77;
    MaskSwap();
    EXPECT_EQ(SelectionMask[0], p.Bytes[0]);
    EXPECT_EQ(MaskStackTop()[0], 77);
}

TEST_F(FeatherTest, PushAndPopOnMasksOfOtherSizesStayWithinBoth)
{
    SetMask(MakePlane(10, 10, 3));
    {
        Locked lock;
        MaskPush();
    }
    SetMask(MakePlane(30, 30, 8));
    Locked lock;
    MaskPop();
    Plane p = MaskPlane();
    // The copy runs over bytes, not rows: the 100 saved bytes fill indices 0 to 99 of the 900, and
    // index 100 keeps its own 8.
    EXPECT_EQ(p.Bytes[99], 3);
    EXPECT_EQ(p.Bytes[100], 8);
    MaskPush();
    SetMask(MakePlane(5, 5, 1));
    Locked small;
    MaskPop();
    // Only the first 25 bytes of the 900-byte copy fit, and those all came from the first mask of
    // 3s.
    EXPECT_EQ(MaskPlane().Bytes, MakePlane(5, 5, 3).Bytes);
}

TEST_F(FeatherTest, SinglePassEdits)
{
    // Holds both extremes and their nearest neighbours, because the "inside" edits skip only 0,
    // harden raises even 1 to 255, and keep solid drops even 254.
    const uint8_t source[6] = {0, 1, 100, 254, 255, 0};
    struct Case {
        const char* Name;
        void (*Edit)(void);
        uint8_t Expected[6];
    } cases[] = {
        {"invert", [] { MaskInvert(); }, {255, 254, 155, 1, 0, 255}},
        {"invert inside", [] { MaskInvertInside(); }, {0, 254, 155, 1, 0, 0}},
        {"fill", [] { MaskFill(42); }, {42, 42, 42, 42, 42, 42}},
        {"fill inside", [] { MaskFillInside(42); }, {0, 42, 42, 42, 42, 0}},
        {"harden", [] { MaskHarden(); }, {0, 255, 255, 255, 255, 0}},
        {"keep solid", [] { MaskKeepSolid(); }, {0, 0, 0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        Plane p = MakePlane(6, 1);
        std::copy(source, source + 6, p.Bytes.begin());
        SetMask(p);
        Locked lock;
        c.Edit();
        Plane out = MaskPlane();
        for (int i = 0; i < 6; i++) EXPECT_EQ(out.Bytes[i], c.Expected[i]) << c.Name << " " << i;
    }
    SetMask(MakePlane(10, 8));
    Locked lock;
    // Sorted, the corners are 7 to 12 and -3 to 6, both ends included; clamping to 10 × 8 leaves
    // columns 7 to 9 and rows 0 to 6.
    FillMaskRect(12, 6, 7, -3, 200);   // corners in any order, clamped to the mask
    Plane rect = MaskPlane();
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 10; x++) EXPECT_EQ(rect.At(x, y), x >= 7 && y <= 6 ? 200 : 0) << x << "," << y;
}

TEST_F(FeatherTest, GrowAndShrinkByFeathering)
{
    SetMask(Disc(60, 40, 30, 20, 10));
    {
        Locked lock;
        MaskGrow(2, 0);
    }
    Plane grown = MaskPlane();
    for (uint8_t v : grown.Bytes) ASSERT_TRUE(v == 0 || v == 255);
    // The disc ends at column 40, so two passes must reach 41 but stay short of 43; column 42 is
    // left open. The shrink below is bounded in the same way, between 38 and 40.
    EXPECT_EQ(grown.At(30 + 11, 20), 255);
    EXPECT_EQ(grown.At(30 + 13, 20), 0);
    SetMask(Disc(60, 40, 30, 20, 10));
    {
        Locked lock;
        MaskShrink(2, 0);
    }
    Plane shrunk = MaskPlane();
    EXPECT_EQ(shrunk.At(30 + 10, 20), 0);
    EXPECT_EQ(shrunk.At(30 + 8, 20), 255);
    // Nothing happens for 0 passes.
    SetMask(Disc(60, 40, 30, 20, 10));
    Locked lock;
    MaskGrow(0, 30);
    EXPECT_EQ(MaskPlane().Bytes, Disc(60, 40, 30, 20, 10).Bytes);
}

TEST_F(FeatherTest, OnePixelPassesEqualImageMagickMorphology)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "no ImageMagick";
    Plane p = Noise(60, 40, 5);
    // Fixes one clear and one solid corner whatever the seed gave, so both kinds of pass meet a
    // known value at the border.
    p.Ref(59, 39) = 0, p.Ref(0, 39) = 255;
    struct Case {
        int Grow;
        int32_t Passes;
        const char* Magick;
    } cases[] = {
        {1, 1, "-virtual-pixel black -morphology Dilate:1"},
        {1, 3, "-virtual-pixel black -morphology Dilate:3"},
        {0, 1, "-virtual-pixel white -morphology Erode:1"},
        {0, 2, "-virtual-pixel white -morphology Erode:2"},
    };
    std::string in = TempPath(".pgm"), out = TempPath(".pgm");
    ASSERT_TRUE(WritePgm(in, p));
    for (const Case& c : cases) {
        SetMask(p);
        {
            Locked lock;
            if (c.Grow)
                GrowSelectionMask(c.Passes);
            else
                ShrinkSelectionMask(c.Passes);
        }
        Plane ours = MaskPlane();
        // The "-" leaves the centre out of the kernel, so each result is the maximum or minimum of
        // the eight neighbours alone. Black outside for dilation and white for erosion keep pixels
        // beyond the border from deciding the result.
        RunCommand("/usr/bin/convert '" + in + "' " + c.Magick + " '3x3: 1,1,1 1,-,1 1,1,1' -depth 8 pgm:'" + out + "'");
        Plane theirs;
        ASSERT_TRUE(ReadPgm(out, &theirs)) << c.Magick;
        EXPECT_EQ(ours.Bytes, theirs.Bytes) << c.Magick;
    }
    remove(in.c_str());
    remove(out.c_str());
}

TEST_F(FeatherTest, GrowingAnIsolatedPixelAndShrinkingAHole)
{
    Plane dot = MakePlane(60, 40);
    dot.Ref(10, 10) = 255;
    SetMask(dot);
    {
        Locked lock;
        GrowSelectionMask(1);
    }
    Plane grown = MaskPlane();
    // A pass looks only at the eight neighbours, all 0 here, so the dot itself clears while the
    // ring around it is set. In the same way, the hole further down takes 255 from its solid
    // neighbours when shrinking.
    EXPECT_EQ(grown.At(10, 10), 0);
    for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++)
            if (dx || dy) EXPECT_EQ(grown.At(10 + dx, 10 + dy), 255);
    Plane hole = MakePlane(60, 40, 255);
    hole.Ref(20, 20) = 0;
    SetMask(hole);
    {
        Locked lock;
        ShrinkSelectionMask(1);
    }
    EXPECT_EQ(MaskPlane().At(20, 20), 255);
    // Without an action image nothing happens.
    ActionImage = nullptr;
    SetMask(dot);
    Locked lock;
    GrowSelectionMask(1);
    EXPECT_EQ(MaskPlane().Bytes, dot.Bytes);
}
