// Merging a new mask with the previous one (the keys' codes and the Area Tools' modes), the
// area transparency (flat level, ramps, edge softening) and the merge of an image's alpha.
#include <cstring>

#include "opframework/opregistry.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "display/undo.h"
#include "opframework/opstate.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "tests/areas/areatest.h"

namespace {

class CombineTest : public AreaTest {};

// A one-pixel mask n over a previous one-pixel mask p, merged by code.
uint8_t Combined(uint16_t code, uint8_t n, uint8_t p)
{
    SetMask(MakePlane(1, 1, n));
    SavePreviousMask();
    PreviousMask[0] = p;
    CombineWithPreviousMask(code);
    return MaskPlane().Bytes[0];
}

uint8_t MaskedWithPrevious(int32_t mode, uint8_t n, uint8_t p, ImageRecord* image)
{
    SetMask(MakePlane(1, 1, n));
    SavePreviousMask();
    PreviousMask[0] = p;
    SelectionCombineMode = mode;
    MaskCombineWithPrevious(image);
    return MaskPlane().Bytes[0];
}

}  // namespace

TEST_F(CombineTest, CodesOfAFinishedShape)
{
    struct Case {
        uint16_t Code;
        uint8_t N, P, Result;
    } cases[] = {
        {COMBINE_MAXIMUM, 100, 200, 200},   {COMBINE_MAXIMUM, 255, 0, 255},
        {COMBINE_SUBTRACT, 0, 180, 180},    {COMBINE_SUBTRACT, 255, 180, 0},   {COMBINE_SUBTRACT, 100, 200, 155},
        {COMBINE_SUBTRACT, 100, 50, 50},    {COMBINE_MINIMUM, 100, 200, 100},  {COMBINE_MINIMUM, 0, 200, 0},
        {COMBINE_COMPLEMENT, 0, 90, 90},    {COMBINE_COMPLEMENT, 40, 90, 0},   {COMBINE_COMPLEMENT, 40, 0, 40},
        {COMBINE_COMPLEMENT, 255, 255, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Combined(c.Code, c.N, c.P), c.Result) << c.Code << " " << (int)c.N;
}

TEST_F(CombineTest, ModesMapToCodesOnlyWhileNoKeyChoseOne)
{
    const int32_t modes[4] = {0, 1, 2, 3};
    const uint16_t codes[4] = {0, 4, 3, 1};
    for (int i = 0; i < 4; i++) {
        SelectionCombineCode = 0;
        SelectionCombineMode = modes[i];
        EXPECT_EQ(SelectionCombineFlag(), codes[i]);
    }
    SelectionCombineCode = 2;
    SelectionCombineMode = 3;
    EXPECT_EQ(SelectionCombineFlag(), 2);
}

TEST_F(CombineTest, MergingSetsTheBoxFromTheResultAndResamplesAPreviousMaskOfAnotherSize)
{
    Plane previous = MakePlane(20, 10);
    for (int32_t y = 2; y < 6; y++)
        for (int32_t x = 4; x < 12; x++) previous.Ref(x, y) = 255;
    SetMask(previous);
    SavePreviousMask();
    // The image doubled in size since: the previous mask is carried over pixel by pixel.
    SetMask(MakePlane(40, 20));
    SelectionBox[BOX_LEFT] = 99;
    ASSERT_EQ(CombineWithPreviousMask(COMBINE_MAXIMUM), 0);
    Plane merged = MaskPlane();
    for (int32_t y = 0; y < 20; y++)
        for (int32_t x = 0; x < 40; x++) ASSERT_EQ(merged.At(x, y), previous.At(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(PreviousMaskWidth, 40);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 8);
    EXPECT_EQ(SelectionBox[BOX_TOP], 4);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 23);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 11);
    EXPECT_EQ(SelectionCentre[0], 15);
    // An empty result leaves the box as it was.
    ASSERT_EQ(CombineWithPreviousMask(COMBINE_MINIMUM), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 8);
    // Without a previous mask nothing is merged.
    SelectionFreeMasks();
    SetMask(MakePlane(4, 4, 9));
    EXPECT_EQ(CombineWithPreviousMask(COMBINE_MAXIMUM), 1);
}

TEST_F(CombineTest, TheMaskingPathMergesByTheBooleanModifier)
{
    int32_t view = AddView(1, 1);
    ImageRecord* image = ViewImage(view);
    EXPECT_EQ(MaskedWithPrevious(MODIFY_COMPLEMENT, 200, 50, image), 150);
    EXPECT_EQ(MaskedWithPrevious(MODIFY_COMPLEMENT, 77, 77, image), 0);
    EXPECT_EQ(MaskedWithPrevious(MODIFY_INTERSECTION, 255, 128, image), 128);
    EXPECT_EQ(MaskedWithPrevious(MODIFY_UNION, 30, 90, image), 90);
    EXPECT_EQ(MaskedWithPrevious(MODIFY_UNION, 90, 90, image), 90);
    // Exclude inverts the mask; the previous mask keeps the result before the inversion.
    ExcludeArea = 1;
    EXPECT_EQ(MaskedWithPrevious(MODIFY_UNION, 30, 90, image), 165);
    EXPECT_EQ(PreviousMask[0], 90);
}

TEST_F(CombineTest, FlatLevelRampsAndEdgeSoftening)
{
    int32_t view = AddView(101, 3);
    ImageRecord* image = ViewImage(view);
    auto rowMask = [&] {
        Plane p = MakePlane(101, 3);
        for (int32_t x = 0; x <= 100; x++) p.Ref(x, 1) = 255;
        SetMask(p);
        SelectionBox[BOX_LEFT] = 0, SelectionBox[BOX_RIGHT] = 100;
        SelectionBox[BOX_TOP] = SelectionBox[BOX_BOTTOM] = 1;
    };
    AreaToolMode = AREA_RECT;
    rowMask();
    TranLevel = 128;
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane flat = MaskPlane();
    EXPECT_EQ(flat.At(0, 1), 128);
    EXPECT_EQ(flat.At(100, 1), 128);
    EXPECT_EQ(flat.At(50, 0), 0);
    // Grow 50: the middle half of the row is kept.
    rowMask();
    TranLevel = 255, TranGrow = 50, TranEdge = 0;
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane grown = MaskPlane();
    for (int32_t x = 0; x <= 100; x++) EXPECT_EQ(grown.At(x, 1), x >= 25 && x <= 75 ? 255 : 0) << x;
    // Edge fade 100 over the whole extent: a ramp up to the middle and down again.
    rowMask();
    TranGrow = 100, TranEdge = 100;
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane ramp = MaskPlane();
    EXPECT_EQ(ramp.At(0, 1), 0);
    EXPECT_EQ(ramp.At(25, 1), 127);
    EXPECT_EQ(ramp.At(50, 1), 255);
    EXPECT_EQ(ramp.At(75, 1), 127);
    // Edge fade 1 alone halves the border bytes only; a 1 stays 1.
    Plane block = MakePlane(101, 3);
    for (int32_t x = 10; x < 20; x++) block.Ref(x, 0) = block.Ref(x, 1) = block.Ref(x, 2) = 255;
    block.Ref(30, 1) = 1;
    SetMask(block);
    SelectionBox[BOX_LEFT] = 10, SelectionBox[BOX_RIGHT] = 30, SelectionBox[BOX_TOP] = 0, SelectionBox[BOX_BOTTOM] = 2;
    TranEdge = 1;
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane soft = MaskPlane();
    EXPECT_EQ(soft.At(10, 1), 127);
    EXPECT_EQ(soft.At(15, 0), 127);   // the image's first row is border too
    EXPECT_EQ(soft.At(30, 1), 1);
    // The Closed Line Pen takes no transparency.
    SetMask(block);
    CurrentOpId = 3168;
    TranLevel = 10;
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    EXPECT_EQ(MaskPlane().Bytes, block.Bytes);
    CurrentOpId = 0;
}

TEST_F(CombineTest, EllipseRampIsRadial)
{
    int32_t view = AddView(41, 41);
    ImageRecord* image = ViewImage(view);
    SetMask(MakePlane(41, 41, 255));
    AreaToolMode = AREA_ELLIPSE;
    SelectionCentre[0] = SelectionCentre[1] = 20;
    SelectionBox[BOX_LEFT] = SelectionBox[BOX_TOP] = 0;
    SelectionBox[BOX_RIGHT] = SelectionBox[BOX_BOTTOM] = 40;
    TranLevel = 200, TranEdge = 50, TranGrow = 100;
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane p = MaskPlane();
    // outer 1000, inner 500: full level inside half the radius, 0 beyond it.
    EXPECT_EQ(p.At(20, 20), 200);
    EXPECT_EQ(p.At(30, 20), 200);
    EXPECT_EQ(p.At(35, 20), (1000 - 750) * 200 / 500);
    EXPECT_EQ(p.At(0, 0), 0);
    EXPECT_EQ(p.At(20, 0), 0);
}

TEST_F(CombineTest, AlphaLimitsTheMaskOrTakesItsSoftnessBeforeAFill)
{
    int32_t view = AddView(4, 1);
    ImageRecord* image = ViewImage(view);
    image->HasAlpha = 1;
    const uint8_t alpha[4] = {0, 0, 128, 255};
    const uint8_t mask[4] = {0, 100, 200, 200};
    auto prepare = [&] {
        ImageLock(image);
        for (int32_t x = 0; x < 4; x++) ImagePixel(image, x, 0)[3] = alpha[x];
        ImageUnlock(image);
        Plane p = MakePlane(4, 1);
        for (int32_t x = 0; x < 4; x++) p.Ref(x, 0) = mask[x];
        SetMask(p);
    };
    WithAlpha = 1;
    AlphaPlaceMode = 1;
    prepare();
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane limited = MaskPlane();
    EXPECT_EQ(limited.At(1, 0), 0);
    EXPECT_EQ(limited.At(2, 0), 200 * 128 / 255);
    EXPECT_EQ(limited.At(3, 0), 200);
    EXPECT_EQ(PendingAlphaPlane, nullptr);
    // Before a fill the transparent pixels carry the selection's softness in their alpha.
    AlphaPlaceMode = 0;
    FillOrGeneratorOp = 1;
    prepare();
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    Plane fill = MaskPlane();
    EXPECT_EQ(fill.At(1, 0), 255);
    ImageLock(image);
    EXPECT_EQ(ImagePixel(image, 1, 0)[3], 100);
    EXPECT_EQ(ImagePixel(image, 2, 0)[3], 128 + 127 * 200 / 255);
    ImageUnlock(image);
    EXPECT_EQ(FillOrGeneratorOp, 0);
    ASSERT_NE(PendingAlphaPlane, nullptr);
    EXPECT_EQ(PendingAlphaWidth, 4);
    EXPECT_EQ(PendingAlphaPlane[2], 128);
    FreeEarlyAlphaMask();
    // Without "Mask with Target Alpha" nothing is merged.
    WithAlpha = 0;
    prepare();
    ASSERT_EQ(MaskApplyTransparency(image), 0);
    EXPECT_EQ(MaskPlane().At(1, 0), 100);
}

TEST_F(CombineTest, WithoutMemoryForThePreviousMaskNothingIsMerged)
{
    int32_t view = AddView(8, 8);
    ImageRecord* image = ViewImage(view);
    Plane drawn = MakePlane(8, 8);
    drawn.Ref(3, 3) = 100;
    // A previous mask of another size is resampled first; without the memory for that the new
    // mask stays as drawn and the previous one as it was.
    SetMask(MakePlane(4, 4, 200));
    ASSERT_EQ(SavePreviousMask(), 0);
    SetMask(drawn);
    MemFailAfter = 0;
    EXPECT_EQ(CombineWithPreviousMask(COMBINE_MAXIMUM), 1);
    MemFailAfter = -1;
    EXPECT_EQ(MaskPlane().Bytes, drawn.Bytes);
    EXPECT_EQ(PreviousMaskWidth, 4);
    EXPECT_EQ(PreviousMask[0], 200);
    // No memory to keep a first previous mask: none is kept and the failure is reported.
    SelectionFreeMasks();
    SetMask(drawn);
    MemFailAfter = 0;
    EXPECT_EQ(SavePreviousMask(), 1);
    MemFailAfter = -1;
    EXPECT_EQ(PreviousMask, nullptr);
    EXPECT_EQ(PreviousMaskWidth, 0);
    // On the masking path the mask is then neither kept nor inverted for Exclude.
    SelectionCombineMode = MODIFY_UNION;
    ExcludeArea = 1;
    MemFailAfter = 0;
    MaskCombineWithPrevious(image);
    MemFailAfter = -1;
    EXPECT_EQ(MaskPlane().Bytes, drawn.Bytes);
    EXPECT_EQ(PreviousMask, nullptr);
    // With memory again the same call keeps the mask and inverts it.
    MaskCombineWithPrevious(image);
    ASSERT_NE(PreviousMask, nullptr);
    EXPECT_EQ(PreviousMask[3 * 8 + 3], 100);
    EXPECT_EQ(MaskPlane().At(3, 3), 155);
    EXPECT_EQ(MaskPlane().At(0, 0), 255);
}
