// Splatter: the C library's generator and its jump, the blob boxes of seed 9 as a golden table
// (blob k the same whatever ran before) and a sweep of settings against the placement worked
// out again here, the state after the last pass with one undo step,
// square blobs, blobs kept in from the edge, and the failures that must neither leak nor
// overrun: no mask, a mask of another size, no memory for the undo copy.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "areas/selection.h"
#include "areas/splatter.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/undo.h"
#include "opframework/opregion.h"
#include "opframework/runsettings.h"
#include "tests/areas/areatest.h"

namespace {

class SplatterTest : public AreaTest {
protected:
    int32_t View = -1;
    ImageRecord* Image = nullptr;
    void SetUp() override
    {
        AreaTest::SetUp();
        UndoReset();
        UndoLevels = 3;
        View = AddView(100, 80);
        Image = ViewImage(View);
        Image->XResNum = Image->XResDen = Image->YResNum = Image->YResDen = 72;
        SplatterNumber = 20, SplatterSeed = 9, SplatterSizing = 100;
        SplatterRects = 0, SplatterHoldSquare = 0, SplatterInFromEdge = 0;
        AreaToolMode = AREA_POLYGON;
        AreaAutoFill = 1;
        Select(10, 10, 69, 49);
    }
    void TearDown() override
    {
        SplatterReset();
        UndoFreeAll();
        UndoReset();
        AreaTest::TearDown();
    }
    void Select(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w = 100, int32_t h = 80)
    {
        Plane m = MakePlane(w, h);
        for (int32_t y = t; y <= b; y++)
            for (int32_t x = l; x <= r; x++) m.Ref(x, y) = 255;
        SetMask(m);
        SelectionBox[BOX_LEFT] = l, SelectionBox[BOX_TOP] = t, SelectionBox[BOX_RIGHT] = r, SelectionBox[BOX_BOTTOM] = b;
        SelectionCentre[0] = (l + r) / 2, SelectionCentre[1] = (t + b) / 2;
    }
    std::vector<int32_t> Box(void) const
    {
        return {SelectionBox[0], SelectionBox[1], SelectionBox[2], SelectionBox[3]};
    }
};

}  // namespace

TEST_F(SplatterTest, GeneratorIsTheCLibrarysAndJumps)
{
    SplatterRandState = 1;
    EXPECT_EQ(SplatterRand(), 41);
    EXPECT_EQ(SplatterRand(), 18467);
    EXPECT_EQ(SplatterRand(), 6334);
    for (uint64_t n : {0ull, 1ull, 5ull, 1000ull, 123457ull}) {
        SplatterRandState = 9;
        for (uint64_t i = 0; i < n; i++) SplatterRand();
        uint32_t drawn = SplatterRandState;
        SplatterRandState = 9;
        SplatterRandSkip(n);
        EXPECT_EQ(SplatterRandState, drawn) << n;
    }
}

TEST_F(SplatterTest, BlobBoxesOfSeedNine)
{
    ASSERT_EQ(SplatterBegin(View), 0);
    const std::vector<int32_t> golden[] = {
        {-10, 2, -2, 12}, {32, -6, 34, 7}, {5, 51, 6, 59}, {9, 34, 22, 43}, {58, 3, 70, 14}, {-4, 46, 5, 47},
    };
    for (int32_t k = 0; k < 6; k++) {
        SplatterPlaceBlob(k, 100, 80, Image);
        EXPECT_EQ(Box(), golden[k]) << k;
    }
    // Blob 3 alone, after nothing else ran.
    SplatterPlaceBlob(3, 100, 80, Image);
    EXPECT_EQ(Box(), golden[3]);
    EXPECT_EQ(SplatterEnd(View), 0);
}

namespace {

// Blob k's box worked out again from the placement rules, for a selection box l, t, r, b on a
// w x h image whose selected pixels are that box: the base size, the grown range (or the box
// in from the edge), 5k draws skipped, up to 100 attempts of four draws, square blobs by the
// resolution fractions.
struct PlacementCase {
    int32_t Number, Seed, Sizing, HoldSquare, InFromEdge, XRes, YRes;
};
std::vector<int32_t> PlacedBox(const PlacementCase& c, int32_t k, int32_t l, int32_t t, int32_t r, int32_t b,
                               int32_t w, int32_t h)
{
    auto nz = [](int64_t v) { return v ? v : 1; };
    const double size = std::sqrt((double)(nz(r - l) * nz(b - t)) / (double)nz(c.Number)) * c.Sizing * 1.5 / 100;
    const int32_t grow = c.InFromEdge ? 0 : (int32_t)size;
    const int64_t rl = l - grow, rt = t - grow, rr = r + grow, rb = b + grow;
    uint32_t state = (uint32_t)c.Seed;
    auto draw = [&state]() {
        state = state * 214013u + 2531011u;
        return (int64_t)((state >> 16) & 0x7FFF);
    };
    for (int32_t i = 0; i < 5 * k; i++) draw();
    std::vector<int32_t> box;
    for (int attempt = 0; attempt < 100; attempt++) {
        const int64_t cx = rl + draw() * (rr - rl) / 32767, cy = rt + draw() * (rb - rt) / 32767;
        const int64_t bw = (int64_t)size * draw() / 32767;
        int64_t bh = (int64_t)size * draw() / 32767;
        if (c.HoldSquare) bh = (int64_t)((double)bw * 72 / c.XRes / 72 * c.YRes);
        const int64_t left = cx - (bw + 1) / 2, top = cy - (bh + 1) / 2;
        box = {(int32_t)left, (int32_t)top, (int32_t)(left + std::max<int64_t>(bw, 1)),
               (int32_t)(top + std::max<int64_t>(bh, 1))};
        auto selected = [&](int32_t x, int32_t y) { return x >= l && x <= r && y >= t && y <= b; };
        const bool inside = box[1] >= 0 && box[3] < h && box[0] >= 0 && box[2] < w && selected(box[0], box[1]) &&
                            selected(box[2], box[1]) && selected(box[0], box[3]) && selected(box[2], box[3]);
        if (!c.InFromEdge || inside) break;
    }
    return box;
}

}  // namespace

TEST_F(SplatterTest, PlacementsAgreeWithTheRulesWorkedOutAgain)
{
    const PlacementCase cases[] = {
        {20, 9, 100, 0, 0, 72, 72},    {20, 9, 100, 1, 0, 72, 144},   {1, 0, 37, 0, 0, 72, 72},
        {0, 12345, 400, 1, 0, 96, 72}, {7, 999999, 100000, 0, 0, 72, 72}, {20, 9, 100, 0, 1, 72, 72},
        {300, 4, 250, 1, 1, 72, 72},   {3, 77, 60, 0, 1, 72, 72},
        {1, 5, 150, 0, 1, 72, 72},     // blob 2 is placed at the 71st attempt
        {1, 3, 300, 0, 1, 72, 72},     // blobs 0, 1 and 5 refused 100 times: the last attempt stands
    };
    for (const PlacementCase& c : cases) {
        SplatterNumber = c.Number, SplatterSeed = c.Seed, SplatterSizing = c.Sizing;
        SplatterHoldSquare = c.HoldSquare, SplatterInFromEdge = c.InFromEdge;
        Image->XResNum = c.XRes, Image->YResNum = c.YRes, Image->XResDen = Image->YResDen = 72;
        Select(10, 10, 69, 49);
        ASSERT_EQ(SplatterBegin(View), 0);
        for (int32_t k : {0, 1, 2, 5, 19, 250}) {
            SplatterPlaceBlob(k, 100, 80, Image);
            EXPECT_EQ(Box(), PlacedBox(c, k, 10, 10, 69, 49, 100, 80))
                << "blob " << k << " number " << c.Number << " seed " << c.Seed << " sizing " << c.Sizing << " square "
                << c.HoldSquare << " in " << c.InFromEdge;
        }
        EXPECT_EQ(SplatterEnd(View), 0);
    }
}

TEST_F(SplatterTest, TheLastPassPutsEverythingBackWithOneUndoStep)
{
    ImageLock(Image);
    for (int32_t i = 0; i < 100 * 80; i++) Image->Pixels[i * 4] = (uint8_t)i;
    std::vector<uint8_t> before(Image->Pixels, Image->Pixels + 100 * 80 * 4);
    ImageUnlock(Image);
    Plane mask = MaskPlane();
    ASSERT_EQ(SplatterBegin(View), 0);
    EXPECT_EQ(UndoLevels, 4);
    int32_t extent[4] = {10, 10, 69, 49};
    for (int32_t k = 0; k < 6; k++) {
        ASSERT_EQ(SplatterBlob(View, k), 0);
        EXPECT_EQ(AreaToolMode, AREA_ELLIPSE);
        extent[0] = std::min(extent[0], SelectionBox[0]), extent[1] = std::min(extent[1], SelectionBox[1]);
        extent[2] = std::max(extent[2], SelectionBox[2]), extent[3] = std::max(extent[3], SelectionBox[3]);
        // A blob never reaches outside the selection it started from.
        Plane blob = MaskPlane();
        for (int32_t i = 0; i < 100 * 80; i++) ASSERT_TRUE(!blob.Bytes[(size_t)i] || mask.Bytes[(size_t)i]);
        // The pass: a capture, then a change where the blob is.
        ASSERT_EQ(CaptureUndo(0, 0, 99, 79, Image), 0);
        ImageLock(Image);
        for (int32_t i = 0; i < 100 * 80; i++)
            if (blob.Bytes[(size_t)i]) Image->Pixels[i * 4 + 1] = 200;
        ImageUnlock(Image);
    }
    ASSERT_EQ(SplatterEnd(View), 0);
    EXPECT_EQ(AreaToolMode, AREA_POLYGON);
    EXPECT_EQ(MaskPlane().Bytes, mask.Bytes);
    EXPECT_EQ(Box(), (std::vector<int32_t>{10, 10, 69, 49}));
    EXPECT_EQ(UndoLevels, 3);
    EXPECT_EQ(OpRegion.Left, std::max(extent[0], 0));
    EXPECT_EQ(OpRegion.Top, std::max(extent[1], 0));
    EXPECT_EQ(OpRegion.Right, std::min(extent[2], 99));
    EXPECT_EQ(OpRegion.Bottom, std::min(extent[3], 79));
    EXPECT_EQ(UndoChoiceCount(UNDO_CHOOSE_UNDO), 1);
    ASSERT_EQ(UndoImage(Image), 0);
    ImageLock(Image);
    EXPECT_EQ(0, memcmp(before.data(), Image->Pixels, before.size()));
    ImageUnlock(Image);
}

TEST_F(SplatterTest, SquareBlobsAndBlobsInFromTheEdge)
{
    ASSERT_EQ(SplatterBegin(View), 0);
    SplatterHoldSquare = 1;
    for (int32_t k = 0; k < 8; k++) {
        SplatterPlaceBlob(k, 100, 80, Image);
        EXPECT_EQ(SelectionBox[BOX_RIGHT] - SelectionBox[BOX_LEFT], SelectionBox[BOX_BOTTOM] - SelectionBox[BOX_TOP]) << k;
    }
    SplatterInFromEdge = 1;
    SplatterHoldSquare = 0;
    Plane mask = MaskPlane();
    for (int32_t k = 0; k < 8; k++) {
        ASSERT_EQ(SplatterBlob(View, k), 0);
        const int32_t* b = SelectionBox;
        EXPECT_TRUE(mask.At(b[0], b[1]) && mask.At(b[2], b[1]) && mask.At(b[0], b[3]) && mask.At(b[2], b[3])) << k;
    }
    EXPECT_EQ(SplatterEnd(View), 0);
}

TEST_F(SplatterTest, FailuresNeitherLeakNorOverrun)
{
    // No mask: nothing kept, nothing placed, the mode comes back.
    SelectionFreeMasks();
    AreaToolMode = AREA_RECT;
    EXPECT_EQ(SplatterBegin(View), 1);
    AreaToolMode = AREA_ELLIPSE;
    EXPECT_EQ(SplatterBlob(View, 0), 1);
    EXPECT_EQ(SplatterEnd(View), 1);
    EXPECT_EQ(AreaToolMode, AREA_RECT);
    // A mask taken over from a smaller image comes back at its own size.
    Select(2, 2, 30, 20, 40, 30);
    Plane small = MaskPlane();
    ASSERT_EQ(SplatterBegin(View), 0);
    ASSERT_EQ(SplatterBlob(View, 0), 0);
    EXPECT_EQ(MaskWidth, 100);
    ASSERT_EQ(SplatterEnd(View), 0);
    EXPECT_EQ(MaskWidth, 40);
    EXPECT_EQ(MaskHeight, 30);
    EXPECT_EQ(MaskPlane().Bytes, small.Bytes);
    // No memory for the undo copy: the passes run, undo is left alone.
    Select(10, 10, 69, 49);
    MemFailAfter = 1;
    ASSERT_EQ(SplatterBegin(View), 0);
    MemFailAfter = -1;
    ASSERT_EQ(SplatterBlob(View, 0), 0);
    ASSERT_EQ(CaptureUndo(0, 0, 99, 79, Image), 0);
    EXPECT_EQ(SplatterEnd(View), 0);
    EXPECT_EQ(UndoChoiceCount(UNDO_CHOOSE_UNDO), 1);
}
