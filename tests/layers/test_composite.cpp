// The compositor: offsets that reach past the master, layers that take no part, global
// masks, local stacks, warp layers, dissolve repeatability, out-of-range settings from
// files, damaged lists; the mask growth of the glow and the marking of views.
#include "layers/composite.h"

#include <cstring>
#include <vector>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/numeric.h"
#include "display/separations.h"
#include "layers/layermodes.h"
#include "services/progress.h"
#include "tests/layers/layerfixture.h"
#include "tests/layers/layermodemodel.h"

using CompositeTest = LayerTest;

// The top byte is alpha and the lower three are blue, green and red, so this is white with alpha
// 0. The compositor starts the master from it, so a pixel no layer reached still reads as this
// value rather than 0.
static const uint32_t TransparentWhite = 0x00FFFFFFu;

// A layer whose pixel (x, y) holds x and y in red and green: shows which layer pixel landed where.
static ImageRecord* AddCoordinateLayer(ImageRecord* master, int32_t w, int32_t h, int32_t ox, int32_t oy)
{
    // Keep w and h at 256 or less, because each coordinate has to fit one colour byte. Blue 7 and
    // alpha 255 are constant, so a covered pixel never equals the transparent ground.
    ImageRecord* layer = AddLayer(master, w, h, 0, LAYER_MODE_NORMAL, ox, oy);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) SetPixel(layer, x, y, Rgba((uint32_t)x, (uint32_t)y, 7, 255));
    return layer;
}

TEST_F(CompositeTest, OpaqueLayerOfTheMastersSizeGivesItsColoursExactly)
{
    // The loops below compare without tolerance: an opaque Normal layer at full opacity may not
    // lose even one step to rounding, whether a channel is at 0, in the middle or near the top.
    ImageRecord* master = MakeMaster(4, 3);
    AddLayer(master, 4, 3, Rgba(0, 128, 254, 255), LAYER_MODE_NORMAL);
    Composite(master);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 4; x++) EXPECT_EQ(PixelAt(master, x, y), Rgba(0, 128, 254, 255)) << x << "," << y;
}

// A flattened picture over an opaque base: layers at part opacity, of half alpha and in a
// channel mode leave every pixel opaque, and an opaque layer pixel at full opacity lands on
// its own colour over the others. The colours below it are the modes' model, layer by layer.
TEST_F(CompositeTest, APictureOverAnOpaqueBaseStaysOpaqueAndAnOpaqueTopLandsExactly)
{
    // AddLayer puts each new layer deeper than the ones before it, so the table order is the
    // stacking order. The first layer is one pixel wide: column 0 tests the exact landing of an
    // opaque top, columns 1 to 3 the mix of the other four.
    const struct {
        uint32_t Fill;
        int32_t Mode, Width, Opacity;
    } layers[] = {   // nearest first
        {Rgba(200, 100, 50, 255), LAYER_MODE_NORMAL, 1, 100},
        {Rgba(0, 255, 0, 128), LAYER_MODE_NORMAL, 4, 100},
        {Rgba(240, 5, 99, 255), LAYER_MODE_RED_CHANNEL, 4, 70},
        {Rgba(255, 255, 255, 255), LAYER_MODE_NORMAL, 4, 60},
        {Rgba(10, 20, 30, 255), LAYER_MODE_NORMAL, 4, 100},
    };
    ImageRecord* master = MakeMaster(4, 1);
    for (const auto& l : layers) AddLayer(master, l.Width, 1, l.Fill, l.Mode)->Opacity = l.Opacity;
    Composite(master);
    // The model starts from the same ground as the master: colour bytes 255 and, set in the next
    // loop, alpha 0.
    uint8_t want[4][4];
    memset(want, 255, sizeof want);
    for (int32_t x = 0; x < 4; x++) want[x][3] = 0;
    // Index 4 is the deepest layer, so the model runs from 4 to 0. The order matters because each
    // Row call blends onto what the calls before it left in want.
    for (int i = 4; i >= 0; i--)
        for (int32_t x = 0; x < layers[i].Width; x++) {
            const uint32_t f = layers[i].Fill;
            // Splits the packed fill into bytes with red first, the order in which want is laid
            // out. The fill 200, 100, 50, 255 gives s = {200, 100, 50, 255}.
            const uint8_t s[4] = {(uint8_t)f, (uint8_t)(f >> 8), (uint8_t)(f >> 16), (uint8_t)(f >> 24)};
            layermodel::Row(layers[i].Mode, layers[i].Opacity, 100, want[x], s, 1);
        }
    // Column 0 is compared with the literal colour and not with the model, so an error shared by
    // model and compositor would still show. The other columns take colour from the model but
    // demand alpha 255 outright.
    EXPECT_EQ(PixelAt(master, 0, 0), Rgba(200, 100, 50, 255));
    for (int32_t x = 1; x < 4; x++)
        EXPECT_EQ(PixelAt(master, x, 0), Rgba(want[x][0], want[x][1], want[x][2], 255)) << x;
}

// The greys a separation layer holds for one colour: the channels, or each ink's percentage
// as 255 - P x 255 / 100.
static std::vector<uint8_t> SeparationGreysOf(int kind, const uint8_t* p)
{
    // For channel separations the grey is the channel byte itself, so no percentage and no
    // rounding comes in.
    if (kind == SEPKIND_RGB) return {p[0], p[1], p[2]};
    ColorComponents c = {p[0], p[1], p[2], 0, 0, 0, 0};
    if (kind == SEPKIND_CMY) RgbToCmy(&c);
    else RgbToCmyk(&c);
    std::vector<uint8_t> greys;
    // The division drops the fraction before the subtraction: 40 percent gives 255 - 102 = 153,
    // and 33 percent gives 255 - 84 = 171. More ink means a darker grey, and no ink gives 255.
    for (int32_t percent : {c.Cyan, c.Magenta, c.Yellow, c.Black})
        greys.push_back((uint8_t)(255 - percent * 255 / 100));
    // The loop pushes four greys for either ink kind. For three inks the black entry is cut off
    // here, so the count matches the number of modes listed for that kind.
    greys.resize(kind == SEPKIND_CMY ? 3 : 4);
    return greys;
}

// Each kind's separations of a picture with partly transparent pixels composite back at the
// source's own alpha: the channel layers give the source pixel itself, the ink layers what
// their modes make of the greys, deepest first over transparent white.
TEST_F(CompositeTest, SeparationsCompositeBackAtTheSourcesAlpha)
{
    // The alphas cover both ends and their neighbours (0, 1, 254, 255) and both sides of the
    // middle (128, 129), where rounding over several layers would show first. White, black and a
    // neutral grey stand beside mixed colours.
    static const uint8_t pixels[][4] = {
        {200, 100, 50, 128}, {200, 100, 50, 200}, {200, 100, 50, 255}, {255, 255, 255, 128}, {0, 0, 0, 128},
        {12, 250, 99, 254},  {255, 0, 128, 1},    {77, 77, 77, 64},    {9, 8, 7, 0},         {0, 255, 0, 129},
    };
    const int32_t count = (int32_t)(sizeof pixels / sizeof pixels[0]);
    ImageRecord* source = MakeImage(count, 1, 0);
    source->HasAlpha = 1;
    for (int32_t x = 0; x < count; x++)
        SetPixel(source, x, 0, Rgba(pixels[x][0], pixels[x][1], pixels[x][2], pixels[x][3]));
    const struct {
        int Kind;
        std::vector<int32_t> Modes;   // nearest first
    } kinds[] = {
        {SEPKIND_RGB, {LAYER_MODE_RED_CHANNEL, LAYER_MODE_GREEN_CHANNEL, LAYER_MODE_BLUE_CHANNEL}},
        {SEPKIND_CMY, {LAYER_MODE_ADD_AS_CYAN, LAYER_MODE_ADD_AS_MAGENTA, LAYER_MODE_ADD_AS_YELLOW}},
        {SEPKIND_CMYK,
         {LAYER_MODE_ADD_AS_CYAN, LAYER_MODE_ADD_AS_MAGENTA, LAYER_MODE_ADD_AS_YELLOW, LAYER_MODE_ADD_AS_BLACK}},
    };
    for (const auto& k : kinds) {
        // The separation reads the source's pixels, so the source is locked around the call and
        // released before any check on the result can leave the test.
        ASSERT_EQ(ImageLock(source), 0);
        ImageRecord* master = MakeSeparationLayers(source, k.Kind);
        ImageUnlock(source);
        ASSERT_NE(master, nullptr);
        Composite(master);
        for (int32_t x = 0; x < count; x++) {
            const uint8_t* p = pixels[x];
            const std::vector<uint8_t> greys = SeparationGreysOf(k.Kind, p);
            uint8_t want[4] = {255, 255, 255, 0};
            // The test i-- > 0 compares before it decrements, so the body sees size - 1 down to 0
            // and the unsigned index never wraps inside it. Counting down goes from the deepest
            // separation to the nearest, as modes and greys are both listed nearest first.
            for (size_t i = greys.size(); i-- > 0;) {
                // A separation layer carries its grey in all three colour bytes, together with the
                // source pixel's own alpha.
                const uint8_t s[4] = {greys[i], greys[i], greys[i], p[3]};
                layermodel::Row(k.Modes[i], 100, 100, want, s, 1);
            }
            const uint32_t got = PixelAt(master, x, 0);
            EXPECT_EQ(got, Rgba(want[0], want[1], want[2], want[3])) << "kind " << k.Kind << " pixel " << x;
            // The alpha is also checked against the source directly, independently of the model:
            // stacking three or four layers of the same alpha must not build it up. A pixel of
            // alpha 128 comes back at 128.
            EXPECT_EQ(got >> 24, p[3]) << "kind " << k.Kind << " pixel " << x;
            // Three channel layers must restore the source colour exactly. A pixel of alpha 0 is
            // left out, since it is held to the model's result alone.
            if (k.Kind == SEPKIND_RGB && p[3] > 0)
                EXPECT_EQ(got, Rgba(p[0], p[1], p[2], p[3])) << "pixel " << x;
        }
    }
}

TEST_F(CompositeTest, OffsetsPlaceTheLayerAndClipAtEveryEdge)
{
    // The layer pixel seen at a master pixel is the master position minus the offset: with offset
    // (25, 3), master (29, 29) shows layer (4, 26). The uncovered pixels lie one step outside the
    // layer's edge, so a clip that is off by one fails. With offset -29 just the layer's last
    // column is left, in master column 0.
    struct Case {
        int32_t OffsetX, OffsetY;
        int32_t MasterX, MasterY;       // a master pixel that the layer covers
        uint32_t Expected;
        int32_t UncoveredX, UncoveredY; // one it does not cover (-1: none)
    } cases[] = {
        {-10, -10, 0, 0, Rgba(10, 10, 7, 255), -1, -1},
        {-10, -10, 19, 19, Rgba(29, 29, 7, 255), -1, -1},
        {25, 3, 25, 3, Rgba(0, 0, 7, 255), 24, 3},
        {25, 3, 29, 29, Rgba(4, 26, 7, 255), 29, 2},
        {-29, 0, 0, 5, Rgba(29, 5, 7, 255), 1, 5},
    };
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(30, 30);
        AddCoordinateLayer(master, 30, 30, c.OffsetX, c.OffsetY);
        Composite(master);
        EXPECT_EQ(PixelAt(master, c.MasterX, c.MasterY), c.Expected) << c.OffsetX << "," << c.OffsetY;
        // An uncovered X of -1 means that the row names no pixel to test, as no uncovered one is
        // worth checking there.
        if (c.UncoveredX >= 0) EXPECT_EQ(PixelAt(master, c.UncoveredX, c.UncoveredY), TransparentWhite);
        ImageDestroy(master);
    }
}

TEST_F(CompositeTest, LayersThatTakeNoPartChangeNothingNotEvenByTheirMask)
{
    // Each row gives the idle layer a global mask, so a layer that is skipped too late would
    // betray itself by clearing the master around it. The two extreme offsets are there for the
    // arithmetic: INT32_MAX - 1 plus the width 2 no longer fits 32 bits, and INT32_MIN cannot be
    // negated in them.
    struct Case {
        const char* What;
        int32_t OffsetX, OffsetY, Opacity;
        uint32_t Flags;
    } cases[] = {
        {"right of the master", 8, 0, 100, LayerVisible | LayerGlobalMask},
        {"below the master", 0, 8, 100, LayerVisible | LayerGlobalMask},
        {"left of the master", -4, 0, 100, LayerVisible | LayerGlobalMask},
        {"beyond 32 bits to the right", INT32_MAX - 1, 0, 100, LayerVisible | LayerGlobalMask},
        {"at the far left of 32 bits", INT32_MIN, INT32_MIN, 100, LayerVisible | LayerGlobalMask},
        {"opacity 0", 0, 0, 0, LayerVisible | LayerGlobalMask},
        {"negative opacity from a file", 0, 0, -40, LayerVisible | LayerGlobalMask},
        {"not visible", 0, 0, 100, LayerGlobalMask},
    };
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(8, 8);
        // The idle layer is added first and so lies nearest, which means that its mask would act
        // on the full-size layer below.
        ImageRecord* idle = AddLayer(master, 2, 2, Rgba(9, 9, 9, 255), LAYER_MODE_NORMAL);
        AddLayer(master, 8, 8, Rgba(50, 60, 70, 255), LAYER_MODE_NORMAL);
        idle->OffsetX = c.OffsetX;
        idle->OffsetY = c.OffsetY;
        idle->Opacity = c.Opacity;
        // Replaces the whole flag word, so the row without LayerVisible really hides the layer.
        idle->Flags = c.Flags;
        Composite(master);
        // Pixel (7, 7) is outside the idle layer at any of these offsets and would lose its alpha
        // if the mask were applied. Pixel (0, 0) would turn to 9, 9, 9 if an unshifted idle layer
        // were drawn.
        EXPECT_EQ(PixelAt(master, 7, 7), Rgba(50, 60, 70, 255)) << c.What;
        EXPECT_EQ(PixelAt(master, 0, 0), Rgba(50, 60, 70, 255)) << c.What;
        ImageDestroy(master);
    }
}

TEST_F(CompositeTest, GlobalMaskClearsEverythingOutsideTheLayerIncludingDeeperLayers)
{
    // The masking layer covers columns and rows 2 to 3 and lies over a red layer of full size.
    // Outside it the mask takes the alpha down to 0 but leaves the red in the colour bytes, so the
    // expected value there is not transparent white.
    ImageRecord* master = MakeMaster(6, 6);
    AddLayer(master, 2, 2, Rgba(0, 0, 255, 255), LAYER_MODE_NORMAL, 2, 2, LayerGlobalMask);
    AddLayer(master, 6, 6, Rgba(255, 0, 0, 255), LAYER_MODE_NORMAL);
    Composite(master);
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 6; x++) {
            bool inside = x >= 2 && x <= 3 && y >= 2 && y <= 3;
            EXPECT_EQ(PixelAt(master, x, y), inside ? Rgba(0, 0, 255, 255) : Rgba(255, 0, 0, 0)) << x << "," << y;
        }
}

TEST_F(CompositeTest, ModesOutsideTheTableChangeNothingButTheirMaskApplies)
{
    // The first value past the table, a negative one and the largest 32-bit one: an unchecked
    // table lookup would read out of bounds with each of them.
    for (int32_t mode : {(int32_t)LAYER_MODE_COUNT, -1, INT32_MAX}) {
        ImageRecord* master = MakeMaster(4, 1);
        AddLayer(master, 1, 1, Rgba(0, 0, 0, 255), mode, 1, 0, LayerGlobalMask);
        AddLayer(master, 4, 1, Rgba(10, 20, 30, 255), LAYER_MODE_NORMAL);
        Composite(master);
        // Column 1 lies under the layer and keeps the deeper colour, as an unknown mode blends
        // nothing. Column 0 lies outside and loses its alpha, so the layer is not skipped
        // altogether.
        EXPECT_EQ(PixelAt(master, 1, 0), Rgba(10, 20, 30, 255)) << mode;
        EXPECT_EQ(PixelAt(master, 0, 0), Rgba(10, 20, 30, 0)) << mode;
        ImageDestroy(master);
    }
}

// Layers A (deepest), B and C (nearest), B and C stacked onto A: they land in A's copy with
// offsets counted from A's corner, and the result goes down with A's settings.
TEST_F(CompositeTest, LocalStackCompositesIntoTheBaseAndGoesDownWithItsSettings)
{
    // A lies at (2, 2), so B's offset (1, 1) puts it on master (3, 3) and C's (0, 0) on master (2,
    // 2). Master (4, 4) is A's own pixel (2, 2), which no stacked layer touches.
    struct Case {
        const char* What;
        uint32_t BaseFlags;
        int32_t BaseOpacity;
        uint32_t At33, At22, At44;   // master pixels under B, under C, under A alone
    } cases[] = {
        {"visible base", LayerVisible, 100, Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255), Rgba(255, 0, 0, 255)},
        {"invisible base takes the stack with it", 0, 100, TransparentWhite, TransparentWhite, TransparentWhite},
        {"base opacity 0 takes the stack with it", LayerVisible, 0, TransparentWhite, TransparentWhite,
         TransparentWhite},
    };
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(8, 8);
        AddLayer(master, 1, 1, Rgba(0, 0, 255, 255), LAYER_MODE_NORMAL, 0, 0, LayerLocalStack);     // C
        AddLayer(master, 1, 1, Rgba(0, 255, 0, 255), LAYER_MODE_NORMAL, 1, 1, LayerLocalStack);     // B
        ImageRecord* a = AddLayer(master, 4, 4, Rgba(255, 0, 0, 255), LAYER_MODE_NORMAL, 2, 2);     // A
        a->Flags = c.BaseFlags;
        a->Opacity = c.BaseOpacity;
        Composite(master);
        EXPECT_EQ(PixelAt(master, 3, 3), c.At33) << c.What;
        EXPECT_EQ(PixelAt(master, 2, 2), c.At22) << c.What;
        EXPECT_EQ(PixelAt(master, 4, 4), c.At44) << c.What;
        // If the offsets were wrongly counted from the master, C would land here.
        EXPECT_EQ(PixelAt(master, 0, 0), TransparentWhite) << c.What;
        // Pixel (1, 1) of A is where B lands. It must still be red in A itself, since the stack is
        // blended into a copy and a later composite starts again from these pixels.
        EXPECT_EQ(PixelAt(a, 1, 1), Rgba(255, 0, 0, 255)) << "the base's own pixels are untouched";
        // The base's locks must balance, also in the rows where the base is hidden and takes its
        // stack with it.
        EXPECT_EQ(a->LockCount, 0);
        ImageDestroy(master);
    }
}

TEST_F(CompositeTest, StackedLayerMaskClearsOnlyTheWorkingCopyAndTheBaseDecidesTheMode)
{
    // The base covers master columns 2 to 4. Column 2 is multiplied by black and gives 0. In
    // column 3 the base's grey 100 would darken the 200 below it if the stacked layer's mask had
    // not cleared it in the working copy.
    ImageRecord* master = MakeMaster(6, 1);
    AddLayer(master, 1, 1, Rgba(0, 0, 0, 255), LAYER_MODE_NORMAL, 0, 0, LayerLocalStack | LayerGlobalMask);
    ImageRecord* base = AddLayer(master, 3, 1, Rgba(100, 100, 100, 255), LAYER_MODE_MULTIPLY, 2, 0);
    AddLayer(master, 6, 1, Rgba(200, 200, 200, 255), LAYER_MODE_NORMAL);
    Composite(master);
    // The stack is black at base column 0 and transparent elsewhere; Multiply with the
    // base's settings darkens only that pixel and keeps the master's alpha.
    EXPECT_EQ(PixelAt(master, 2, 0), Rgba(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(master, 3, 0), Rgba(200, 200, 200, 255));
    // Column 5 is outside the base. A stacked layer's mask that reached the master would have left
    // alpha 0 here.
    EXPECT_EQ(PixelAt(master, 5, 0), Rgba(200, 200, 200, 255));
    // The stacked layer's mask flag must not be carried over into the base's own record.
    EXPECT_EQ(base->Flags & LayerGlobalMask, 0u);
}

TEST_F(CompositeTest, LocalStackOnTheDeepestLayerAloneHasNoEffect)
{
    // A stacked layer goes onto the next deeper one, and the deepest has none below it. The same
    // picture is composited without and with the flag, and the two rows must be equal.
    std::vector<uint32_t> results[2];
    for (int stacked = 0; stacked < 2; stacked++) {
        ImageRecord* master = MakeMaster(3, 1);
        AddLayer(master, 1, 1, Rgba(0, 0, 0, 255), LAYER_MODE_NORMAL, 1, 0);
        AddLayer(master, 3, 1, Rgba(90, 90, 90, 128), LAYER_MODE_NORMAL, 0, 0, stacked ? LayerLocalStack : 0);
        Composite(master);
        for (int32_t x = 0; x < 3; x++) results[stacked].push_back(PixelAt(master, x, 0));
        ImageDestroy(master);
    }
    EXPECT_EQ(results[0], results[1]);
    // Guards against two equal but empty results: the nearer black pixel must really have been
    // drawn in column 1.
    EXPECT_EQ(results[0][1], Rgba(0, 0, 0, 255));
}

TEST_F(CompositeTest, WithoutMemoryForTheWorkingLayerTheStackGoesStraightOntoTheMaster)
{
    ImageRecord* master = MakeMaster(4, 1);
    AddLayer(master, 1, 1, Rgba(0, 255, 0, 255), LAYER_MODE_NORMAL, 3, 0, LayerLocalStack);
    AddLayer(master, 2, 1, Rgba(255, 0, 0, 255), LAYER_MODE_NORMAL, 0, 0);
    // The lock is taken by hand before the failure is armed, so that the failing allocation falls
    // inside CompositeLayers and not into the preparation.
    ASSERT_EQ(ImageLock(master), 0);
    // The value is the number of allocations that still succeed: 0 makes the very next one fail,
    // and -1 switches the failure off again. It has to be reset before other code allocates.
    LabelFailAfter = 0;
    CompositeLayers(master);
    LabelFailAfter = -1;
    ImageUnlock(master);
    // Offsets now count from the master: the stacked pixel lands at master column 3.
    EXPECT_EQ(PixelAt(master, 3, 0), Rgba(0, 255, 0, 255));
    EXPECT_EQ(PixelAt(master, 0, 0), Rgba(255, 0, 0, 255));
}

// A map pixel: x and y values big-endian in bytes 0-1 and 2-3.
static uint32_t MapWord(uint32_t vx, uint32_t vy)
{
    // The shifts swap the bytes of each 16-bit value within a little-endian word. 2049 x 16 is
    // 0x8010, so byte 0 becomes 0x80 and byte 1 becomes 0x10. Both values must stay below 65536,
    // or they run into the neighbouring bytes.
    return (vx >> 8) | (vx & 255) << 8 | (vy >> 8) << 16 | (vy & 255) << 24;
}

// A warp layer over a row 0, 16, 32, ... whose map holds one displacement everywhere.
static std::vector<uint32_t> WarpRow(int32_t vx, uint32_t flags)
{
    // The warp layer is added first and so lies above the picture it resamples. The vertical value
    // 2048 x 16 stands for no displacement, and 16 units make one pixel, so vx alone decides the
    // row.
    ImageRecord* master = MakeMaster(5, 2);
    ImageRecord* warp = AddLayer(master, 5, 2, 0, LAYER_MODE_WARP, 0, 0, flags);
    ImageRecord* picture = AddLayer(master, 5, 2, 0, LAYER_MODE_NORMAL);
    for (int32_t y = 0; y < 2; y++)
        for (int32_t x = 0; x < 5; x++) {
            // Row 1 has reds one higher than row 0, so taking a sample from the wrong row gives 1,
            // 17, 33 and not a multiple of 16.
            SetPixel(picture, x, y, Rgba((uint32_t)(x * 16 + y), 100, 200, 255));
            SetPixel(warp, x, y, MapWord((uint32_t)vx, 2048 * 16));
        }
    Composite(master);
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < 5; x++) row.push_back(PixelAt(master, x, 0) & 0xFF);
    ImageDestroy(master);
    return row;
}

TEST_F(CompositeTest, WarpLayersResampleWhatLiesBelow)
{
    // Half a pixel is 8 units and averages two neighbours: column 0 gives (0 + 16) / 2 = 8. At the
    // right edge column 4 has no right neighbour and stays 64, while wrapping pairs it with column
    // 0 and gives (64 + 0) / 2 = 32. A pixel whose source lies outside keeps its own value.
    struct Case {
        const char* What;
        int32_t Vx;
        uint32_t Flags;
        std::vector<uint32_t> Red;
    } cases[] = {
        {"zero displacement", 2048 * 16, 0, {0, 16, 32, 48, 64}},
        {"one to the right: the last column has no source", 2049 * 16, 0, {16, 32, 48, 64, 64}},
        {"half a pixel: the last column repeats itself", 2048 * 16 + 8, 0, {8, 24, 40, 56, 64}},
        {"half a pixel with wrap: the last column meets column 0", 2048 * 16 + 8, LayerWarpWrap, {8, 24, 40, 56, 32}},
        {"one to the left: column 0 has no source", 2047 * 16, 0, {0, 0, 16, 32, 48}},
    };
    for (const Case& c : cases) EXPECT_EQ(WarpRow(c.Vx, c.Flags), c.Red) << c.What;
}

TEST_F(CompositeTest, WarpOutsideTheMasterKeepsPixelsOrClearsThemWithTheMask)
{
    // The displacement of 2058 - 2048 = 10 columns leads out of a row of 3, so no pixel has a
    // source. Without the mask the pixels stay as they are; with it they keep their colour and
    // lose their alpha.
    for (uint32_t flags : {0u, (uint32_t)LayerGlobalMask}) {
        ImageRecord* master = MakeMaster(3, 1);
        ImageRecord* warp = AddLayer(master, 3, 1, 0, LAYER_MODE_WARP, 0, 0, flags);
        AddLayer(master, 3, 1, Rgba(40, 50, 60, 255), LAYER_MODE_NORMAL);
        // Ten to the right, one down: no source inside a 3 x 1 master.
        for (int32_t x = 0; x < 3; x++) SetPixel(warp, x, 0, MapWord(2058 * 16, 2048 * 16));
        Composite(master);
        uint32_t expected = flags ? Rgba(40, 50, 60, 0) : Rgba(40, 50, 60, 255);
        for (int32_t x = 0; x < 3; x++) EXPECT_EQ(PixelAt(master, x, 0), expected) << x << " flags " << flags;
        ImageDestroy(master);
    }
}

TEST_F(CompositeTest, DissolveGivesTheSamePixelsAtEveryComposite)
{
    ImageRecord* master = MakeMaster(32, 32);
    AddLayer(master, 32, 32, Rgba(0, 0, 0, 128), LAYER_MODE_DISSOLVE);
    AddLayer(master, 32, 32, Rgba(250, 250, 250, 255), LAYER_MODE_NORMAL);
    Composite(master);
    std::vector<uint32_t> first;
    for (int32_t i = 0; i < 32 * 32; i++) first.push_back(PixelAt(master, i % 32, i / 32));
    // Moves the shared random sequence on between the two composites. Were the dissolve pattern
    // drawn from wherever that sequence stands, the second picture would differ.
    RandomNext();   // anyone else drawing in between changes nothing
    Composite(master);
    int black = 0;
    for (int32_t i = 0; i < 32 * 32; i++) {
        EXPECT_EQ(PixelAt(master, i % 32, i / 32), first[(size_t)i]) << i;
        // The ground's red is 250, so a red byte of 0 marks a pixel that took the dissolving
        // layer. The comparison adds 1 or 0.
        black += (first[(size_t)i] & 0xFF) == 0;
    }
    // Alpha 128 should let through about half of the 1024 pixels. The wide bounds of 256 and 768
    // rule out a pattern that is repeatable merely because it shows everything or nothing.
    EXPECT_GT(black, 32 * 32 / 4);
    EXPECT_LT(black, 32 * 32 * 3 / 4);
}

TEST_F(CompositeTest, OutOfRangeOpacityAndFactorActAsTheirLimits)
{
    // Each row is composited twice, once with the raw settings and once with the limits they
    // should act as: 100 at the top for opacity, and 0 to 30000 for the factor.
    struct Case {
        int32_t Mode, Opacity, Factor, LimitOpacity, LimitFactor;
    } cases[] = {
        {LAYER_MODE_ADD, 500, 99999, 100, 30000},
        {LAYER_MODE_MASK, INT32_MAX, INT32_MAX, 100, 30000},
        {LAYER_MODE_SATURATION_ADJUST, 100, INT32_MAX, 100, 30000},
        {LAYER_MODE_BRIGHTNESS_ADJUST, 100, -700, 100, 0},
    };
    for (const Case& c : cases) {
        uint32_t results[2];
        for (int limit = 0; limit < 2; limit++) {
            ImageRecord* master = MakeMaster(2, 1);
            ImageRecord* top = AddLayer(master, 2, 1, Rgba(200, 30, 90, 180), c.Mode);
            AddLayer(master, 2, 1, Rgba(60, 120, 240, 255), LAYER_MODE_NORMAL);
            top->Opacity = limit ? c.LimitOpacity : c.Opacity;
            top->Factor = limit ? c.LimitFactor : c.Factor;
            Composite(master);
            results[limit] = PixelAt(master, 1, 0);
            // The raw value has to survive in the layer, so the limiting must work on a copy of
            // the setting.
            EXPECT_EQ(top->Opacity, limit ? c.LimitOpacity : c.Opacity) << "the compositor writes no layer";
            ImageDestroy(master);
        }
        EXPECT_EQ(results[0], results[1]) << LayerModeName(c.Mode);
    }
}

TEST_F(CompositeTest, ADamagedNodeStopsTheCompositeWithWhatWasDoneSoFar)
{
    // From nearest to deepest: blue at column 1, green at column 0 stacked onto red, and red
    // across both columns. The walk starts at the deepest, so damage in a nearer node leaves the
    // deeper work already done.
    ImageRecord* master = MakeMaster(2, 1);
    AddLayer(master, 1, 1, Rgba(0, 0, 255, 255), LAYER_MODE_NORMAL, 1, 0);
    ImageRecord* middle = AddLayer(master, 1, 1, Rgba(0, 255, 0, 255), LAYER_MODE_NORMAL, 0, 0, LayerLocalStack);
    AddLayer(master, 2, 1, Rgba(255, 0, 0, 255), LAYER_MODE_NORMAL);
    ListNode* nearest = master->Layers->First;
    // A node whose key does not match ListNodeKey counts as damaged. The key is put back after the
    // composite, so that the second half tests a different kind of damage.
    nearest->Key = 0;
    Composite(master);
    nearest->Key = ListNodeKey;
    // The deepest layer was a stack base whose stack never got composited: nothing stays.
    EXPECT_EQ(PixelAt(master, 0, 0), TransparentWhite);
    // The predecessor of the last node is the green layer's. With its data gone, red is no longer
    // held back as a stack base and goes down by itself. Blue in column 1 is never reached, so
    // that column stays red.
    master->Layers->Last->ln_pred->Data = 0;
    Composite(master);
    EXPECT_EQ(PixelAt(master, 0, 0), Rgba(255, 0, 0, 255)) << "a node without data stops the walk there";
    EXPECT_EQ(PixelAt(master, 1, 0), Rgba(255, 0, 0, 255));
    // Puts the layer back into its node, so that the list is whole again when the test ends.
    master->Layers->Last->ln_pred->Data = (uintptr_t)middle;
}

TEST_F(CompositeTest, WithoutAListNothingHappensAndAnEmptyListGivesTransparentWhite)
{
    // An ordinary image has no layer list and must keep its pixels, its alpha of 4 included. A
    // master with an empty list is different: it does get cleared to the ground colour.
    ImageRecord* image = MakeImage(2, 2, Rgba(1, 2, 3, 4));
    ASSERT_EQ(ImageLock(image), 0);
    CompositeLayers(image);
    EXPECT_EQ(*(uint32_t*)image->Pixels, Rgba(1, 2, 3, 4));
    ImageUnlock(image);
    ImageRecord* master = MakeMaster(2, 2);
    Composite(master);
    EXPECT_EQ(PixelAt(master, 1, 1), TransparentWhite);
}

static int PlaneCount(const std::vector<uint8_t>& plane, uint8_t value)
{
    int n = 0;
    for (uint8_t v : plane) n += v == value;
    return n;
}

TEST_F(CompositeTest, ExpandMaskPlaneGrowsADiamondPerPass)
{
    // After p passes the diamond holds 2p(p + 1) + 1 cells, so 1, 2 and 3 passes give 5, 13 and
    // 25. Any seed other than 0 grows, and to a full 255. The farthest corner of the 9 x 9 plane
    // is 8 steps from the centre, so a million passes fill all 81 cells.
    struct Case {
        int32_t Passes;
        uint8_t Seed;
        int Expected255;
    } cases[] = {{0, 1, 0}, {1, 1, 5}, {2, 200, 13}, {3, 255, 25}, {-4, 255, 1}, {1000000, 9, 81}};
    for (const Case& c : cases) {
        std::vector<uint8_t> plane(9 * 9, 0);
        plane[4 * 9 + 4] = c.Seed;
        std::vector<uint8_t> before = plane;
        ASSERT_EQ(ExpandMaskPlane(plane.data(), 9, 9, c.Passes), 0);
        // With fewer than one pass even the seed's value is kept: a seed of 1 is not raised to
        // 255. Comparing whole planes covers that, so the expected count goes unused here.
        if (c.Passes < 1) {
            EXPECT_EQ(plane, before) << c.Passes;
            continue;
        }
        EXPECT_EQ(PlaneCount(plane, 255), c.Expected255) << c.Passes;
        // After a pass no value between 0 and 255 may be left over, so the two counts must make up
        // the whole plane.
        EXPECT_EQ(PlaneCount(plane, 0) + PlaneCount(plane, 255), 81) << c.Passes;
        for (int32_t y = 0; y < 9; y++)
            for (int32_t x = 0; x < 9; x++)
                EXPECT_EQ(plane[(size_t)y * 9 + x] != 0, abs(x - 4) + abs(y - 4) <= c.Passes) << x << "," << y;
    }
}

TEST_F(CompositeTest, ExpandMaskPlaneWithoutMemoryLeavesThePlane)
{
    std::vector<uint8_t> plane(16, 0);
    plane[5] = 3;
    LabelFailAfter = 0;
    // Failure is reported as 1, and the plane keeps its seed of 3 without even the raise to 255.
    EXPECT_EQ(ExpandMaskPlane(plane.data(), 4, 4, 2), 1);
    LabelFailAfter = -1;
    EXPECT_EQ(plane[5], 3);
    EXPECT_EQ(PlaneCount(plane, 0), 15);
    // The early return must not leave a progress display open.
    EXPECT_EQ(IsProgressActive(), 0);
}

static int StopAfterPumps;
static int PumpThenStop(void)
{
    // Requests the abort exactly when the count reaches 0. Later calls take the counter below 0
    // and do not ask again.
    if (--StopAfterPumps == 0) RequestProgressAbort();
    return 0;
}

TEST_F(CompositeTest, ExpandMaskPlaneStoppedKeepsTheRowsDoneInThatPass)
{
    // Seeds in two opposite corners tell the finished rows from the others: index 1 can turn 255
    // only when row 0 is grown, index 34 only when row 5 is.
    std::vector<uint8_t> plane(6 * 6, 0);
    plane[0] = 255;
    plane[5 * 6 + 5] = 255;
    Host.ProgressPump = PumpThenStop;
    StopAfterPumps = 3;
    // A stop by the user is not a failure: the result is 0, whereas missing memory gives 1. The
    // third pump call raises the abort partway through the single pass.
    EXPECT_EQ(ExpandMaskPlane(plane.data(), 6, 6, 1), 0);
    EXPECT_EQ(IsProgressActive(), 0);
    EXPECT_EQ(plane[1], 255) << "row 0 was grown";
    EXPECT_EQ(plane[5 * 6 + 4], 0) << "the last row was not reached";
    EXPECT_EQ(plane[5 * 6 + 5], 255) << "and keeps what it had";
}

TEST_F(CompositeTest, RedrawMarksTheViewsOfTheImageAndOfItsLayers)
{
    ImageRecord* master = MakeMaster(2, 2);
    ImageRecord* a = AddLayer(master, 2, 2, 0, LAYER_MODE_NORMAL);
    ImageRecord* b = AddLayer(master, 2, 2, 0, LAYER_MODE_NORMAL);
    ImageRecord* other = MakeImage(1, 1, 0);
    // Layer a has two views, so a search that stops at the first match would leave va2 unmarked.
    int32_t vm = AddView(master), va = AddView(a), vb = AddView(b), vo = AddView(other), va2 = AddView(a);
    RedrawLayeredImageViews(a);
    EXPECT_EQ(ViewTable[va].NeedsRender + ViewTable[va2].NeedsRender, 2);
    // A layer marks its own views and neither its master's nor its sibling's. The master further
    // down marks its own and those of its layers, and an unrelated image's view stays unmarked
    // both times.
    EXPECT_EQ(ViewTable[vm].NeedsRender + ViewTable[vb].NeedsRender + ViewTable[vo].NeedsRender, 0);
    RedrawLayeredImageViews(master);
    EXPECT_EQ(ViewTable[vm].NeedsRender + ViewTable[vb].NeedsRender, 2);
    EXPECT_EQ(ViewTable[vo].NeedsRender, 0);
    RedrawLayeredImageViews(nullptr);
}
