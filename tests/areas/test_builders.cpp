// The shape builders against ImageMagick's drawing of the same shapes, the 4 x 4 supersampling
// (its values, its box-sized buffer, its fallback), outlines without AutoFill, and the
// mask-wide utilities: rescaling, bounds, select all, undo last selection.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "areas/areasettings.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "opframework/opregion.h"
#include "tests/areas/areatest.h"

namespace {

// Each builder reads its shape from globals (box, centre, radii or point list) and writes the
// selection mask, which the tests copy out with MaskPlane. The helpers below fill those globals,
// so they must run before the build. The copy is then held against a reference: ImageMagick's
// drawing, the same shape built another way, or a pixel count worked out by hand. Antialiasing
// starts off, and the tests that need it switch it on. The failure counters and the whole-image
// hook are globals too, and are put back after use.
class BuilderTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaAntialias = 0;
    }
};

// The centre is halved in integers, so a box from 5 to 20 has its centre at 12. The radii are left
// to UpdateSelectionRadii, called once the box and centre are in place.
void SetBox(int32_t l, int32_t t, int32_t r, int32_t b)
{
    SelectionBox[BOX_LEFT] = l, SelectionBox[BOX_TOP] = t, SelectionBox[BOX_RIGHT] = r, SelectionBox[BOX_BOTTOM] = b;
    SelectionCentre[0] = (l + r) / 2, SelectionCentre[1] = (t + b) / 2;
    UpdateSelectionRadii();
}

// The two edges add up to 2 * cx, so the halving in SetBox gives the centre back without loss.
void SetEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry)
{
    SelectionCentre[0] = cx, SelectionCentre[1] = cy;
    SelectionRadii[0] = rx, SelectionRadii[1] = ry;
    SetBox(cx - rx, cy - ry, cx + rx, cy + ry);
}

// The first point carries 0 and the later ones 255. The chain is not closed here: a caller that
// wants a closed polygon repeats its first point at the end.
void SetPolygon(const std::vector<std::pair<int32_t, int32_t>>& points)
{
    ImagePointList.Count = 0;
    for (size_t i = 0; i < points.size(); i++) AddImagePoint(points[i].first, points[i].second, i ? 255 : 0);
}

std::string Num(int32_t v)
{
    return std::to_string(v);
}

// Sixteen samples a pixel give 17 possible values, k * 255 / 16 cut to an integer: 0, 15, 31 and
// so on up to 255.
bool OnlyAntialiasLevels(const Plane& p)
{
    std::set<int> levels;
    for (int k = 0; k <= 16; k++) levels.insert(k * 255 / 16);
    for (uint8_t v : p.Bytes)
        if (!levels.count(v)) return false;
    return true;
}

int32_t Count(const Plane& p, uint8_t value)
{
    return (int32_t)std::count(p.Bytes.begin(), p.Bytes.end(), value);
}

}  // namespace

TEST_F(BuilderTest, RectanglesEqualImageMagickExactly)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "no ImageMagick";
    int32_t view = AddView(80, 60);
    // In order: inside the image, the whole image, over the top left corner, over the bottom right
    // corner, and a single pixel.
    struct Case {
        int32_t L, T, R, B;
    } cases[] = {{10, 5, 30, 40}, {0, 0, 79, 59}, {-10, -5, 20, 10}, {60, 50, 100, 90}, {40, 20, 40, 20}};
    for (const Case& c : cases) {
        SetBox(c.L, c.T, c.R, c.B);
        ASSERT_EQ(BuildRectMask(ViewImage(view)), 0);
        Plane ours = MaskPlane();
        Plane theirs = MagickDraw(80, 60, "-draw 'rectangle " + Num(c.L) + "," + Num(c.T) + " " + Num(c.R) + "," +
                                              Num(c.B) + "'");
        // Planes of different sizes could not be compared pixel by pixel, so the test stops here
        // if the drawing did not come out at 80 wide.
        ASSERT_EQ(theirs.Width, 80);
        EXPECT_EQ(ComparePlanes(ours, theirs).Differing, 0) << c.L << " " << c.T;
        // The builder also sets OpRegion to the box clipped to the image: a left of -10 becomes 0
        // and a bottom of 90 becomes 59.
        EXPECT_EQ(OpRegion.Left, std::max(c.L, 0));
        EXPECT_EQ(OpRegion.Bottom, std::min(c.B, 59));
    }
}

TEST_F(BuilderTest, EllipsesPolygonsAndRoundRectsDifferFromImageMagickOnlyOnEdges)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "no ImageMagick";
    int32_t view = AddView(120, 90);
    ImageRecord* image = ViewImage(view);
    struct Ellipse {
        int32_t Cx, Cy, Rx, Ry;
    } ellipses[] = {{60, 45, 40, 20}, {30, 30, 7, 25}, {100, 80, 35, 30}, {60, 45, 1, 1}};
    for (const Ellipse& e : ellipses) {
        SetEllipse(e.Cx, e.Cy, e.Rx, e.Ry);
        ASSERT_EQ(BuildEllipseMask(image), 0);
        Plane theirs = MagickDraw(120, 90, "-draw 'ellipse " + Num(e.Cx) + "," + Num(e.Cy) + " " + Num(e.Rx) + "," +
                                               Num(e.Ry) + " 0,360'");
        ASSERT_EQ(theirs.Width, 120);
        PlaneDiff d = ComparePlanes(MaskPlane(), theirs);
        EXPECT_EQ(d.OffEdge, 0) << "ellipse " << e.Cx << "," << e.Cy;
        // Besides lying on edges, the differences must stay few: for radii 40 and 20 fewer than 2
        // * 60 + 4 = 124 pixels.
        EXPECT_LT(d.Differing, 2 * (e.Rx + e.Ry) + 4);
    }
    struct Round {
        int32_t Cx, Cy, A, B, R;
    } rounds[] = {{60, 45, 40, 30, 50}, {50, 40, 30, 20, 20}, {60, 45, 50, 40, 80}};
    for (const Round& r : rounds) {
        SetEllipse(r.Cx, r.Cy, r.A, r.B);
        RoundRectPercent = r.R;
        ASSERT_EQ(BuildRoundRectMask(image), 0);
        // The corner radii are the percentage of each half-extent: with 40, 30 and 50 percent they
        // are 20 and 15.
        std::string draw = "-draw 'roundrectangle " + Num(r.Cx - r.A) + "," + Num(r.Cy - r.B) + " " + Num(r.Cx + r.A) +
                           "," + Num(r.Cy + r.B) + " " + Num(r.A * r.R / 100) + "," + Num(r.B * r.R / 100) + "'";
        Plane theirs = MagickDraw(120, 90, draw);
        ASSERT_EQ(theirs.Width, 120);
        PlaneDiff d = ComparePlanes(MaskPlane(), theirs);
        EXPECT_EQ(d.OffEdge, 0) << "round rect " << r.R;
    }
    // A self-intersecting star and a shape running off the image, by the even-odd rule.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> polygons = {
        {{60, 5}, {85, 80}, {20, 30}, {100, 30}, {35, 80}, {60, 5}},
        {{-20, 10}, {70, 2}, {130, 60}, {40, 100}, {-20, 10}},
        {{10, 10}, {110, 10}, {110, 80}, {10, 80}, {10, 10}},
    };
    for (const auto& poly : polygons) {
        SetPolygon(poly);
        ASSERT_EQ(BuildPolygonMask(image), 0);
        std::string list;
        for (const auto& p : poly) list += Num(p.first) + "," + Num(p.second) + " ";
        // The fill rule matters for the star: its middle is wound round twice, so even-odd leaves
        // it empty where a nonzero rule would fill it.
        Plane theirs = MagickDraw(120, 90, "-draw 'fill-rule evenodd polygon " + list + "'");
        ASSERT_EQ(theirs.Width, 120);
        PlaneDiff d = ComparePlanes(MaskPlane(), theirs);
        EXPECT_EQ(d.OffEdge, 0) << list;
    }
}

// Filled shapes of the ellipse family go from gathered column runs to the mask, the others
// through a buffer over their box; under the hook every shape is drawn the plain way over the
// whole image, and both must agree byte for byte.
TEST_F(BuilderTest, AntialiasedBytesAreSixteenthsOfFullAndTheBoxBufferGivesTheWholeImageResult)
{
    int32_t view = AddView(97, 71);
    ImageRecord* image = ViewImage(view);
    // A fixed seed makes the shapes repeat, so the round number in a failure message is enough to
    // find the shape again.
    RandomSeed(11);
    for (int round = 0; round < 48; round++) {
        AreaAntialias = round < 24;
        // Centres can fall outside the 97 x 71 image and radii can be 0, so clipped and empty
        // shapes can come up as well.
        int32_t cx = RandomNext() % 140 - 20, cy = RandomNext() % 110 - 20;
        int32_t rx = RandomNext() % 60, ry = RandomNext() % 50;
        int kind = round % 3;
        SetEllipse(cx, cy, rx, ry);
        RoundRectPercent = RandomNext() % 101;
        // Every fourth round draws an outline. As the kind changes with every third, 12 rounds
        // pair each kind with an outline once, and this happens both with antialiasing and
        // without.
        AreaAutoFill = (int16_t)(round % 4 != 3);
        std::vector<std::pair<int32_t, int32_t>> poly;
        for (int k = 0; k < 5; k++) poly.push_back({RandomNext() % 140 - 20, RandomNext() % 110 - 20});
        poly.push_back(poly[0]);
        SetPolygon(poly);
        // Both builds read the same globals, so only the hook can make their bytes differ.
        auto build = [&] {
            if (kind == 0) return BuildEllipseMask(image);
            if (kind == 1) return BuildRoundRectMask(image);
            return BuildPolygonMask(image);
        };
        SupersampleWholeImage = 0;
        ASSERT_EQ(build(), 0);
        // The mask must be copied out now, since the second build overwrites it.
        Plane boxed = MaskPlane();
        SupersampleWholeImage = 1;
        ASSERT_EQ(build(), 0);
        Plane whole = MaskPlane();
        EXPECT_EQ(boxed.Bytes, whole.Bytes) << "round " << round << " kind " << kind;
        if (AreaAntialias) EXPECT_TRUE(OnlyAntialiasLevels(boxed)) << round;
    }
    SupersampleWholeImage = 0;
    // The buffer is held only while a shape is built.
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(BuilderTest, NoSupersamplingBufferBuildsWithoutAntialiasing)
{
    int32_t view = AddView(64, 48);
    ImageRecord* image = ViewImage(view);
    SetEllipse(30, 20, 18, 11);
    // The ellipse and the polygon live in different globals, so one set-up serves both kinds.
    SetPolygon({{5, 5}, {50, 12}, {20, 40}, {5, 5}});
    for (int kind = 0; kind < 2; kind++) {
        AreaAntialias = 0;
        ASSERT_EQ(kind ? BuildPolygonMask(image) : BuildEllipseMask(image), 0);
        Plane plain = MaskPlane();
        AreaAntialias = 1;
        // The first buffer request fails, yet the build must still return 0 and give the plain
        // mask.
        LabelFailAfter = 0;
        ASSERT_EQ(kind ? BuildPolygonMask(image) : BuildEllipseMask(image), 0);
        LabelFailAfter = -1;
        EXPECT_EQ(MaskPlane().Bytes, plain.Bytes) << kind;
    }
}

TEST_F(BuilderTest, WithoutAutoFillOnlyOutlinesAreSelected)
{
    int32_t view = AddView(40, 30);
    ImageRecord* image = ViewImage(view);
    AreaAutoFill = 0;
    SetBox(5, 4, 20, 15);
    ASSERT_EQ(BuildRectMask(image), 0);
    Plane rect = MaskPlane();
    // Columns 5 to 20 are 16 pixels and rows 4 to 15 are 12. The four corners are counted twice in
    // the sides and taken off once, leaving 52.
    EXPECT_EQ(Count(rect, 255), 2 * 16 + 2 * 12 - 4);
    EXPECT_EQ(rect.At(5, 10), 255);
    EXPECT_EQ(rect.At(10, 10), 0);
    ASSERT_EQ(SelectEntireImage(view), 0);
    Plane entire = MaskPlane();
    EXPECT_EQ(Count(entire, 255), 2 * 40 + 2 * 30 - 4);
    EXPECT_EQ(entire.At(0, 15), 255);
    EXPECT_EQ(entire.At(39, 15), 255);
    // The ellipse marks the ends of its column spans: pixels on the filled ellipse's rim.
    SetEllipse(20, 15, 12, 8);
    // The filled ellipse is built first as the reference for where the rim lies.
    AreaAutoFill = 1;
    ASSERT_EQ(BuildEllipseMask(image), 0);
    Plane filled = MaskPlane();
    AreaAutoFill = 0;
    ASSERT_EQ(BuildEllipseMask(image), 0);
    Plane oval = MaskPlane();
    int32_t marked = 0;
    // The loops leave out the border pixels so that the four neighbours read below stay inside the
    // image.
    for (int32_t y = 1; y < 29; y++)
        for (int32_t x = 1; x < 39; x++) {
            if (!oval.At(x, y)) continue;
            marked++;
            EXPECT_EQ(filled.At(x, y), 255);
            // A rim pixel is one with at least one direct neighbour outside the filled ellipse.
            EXPECT_TRUE(!filled.At(x - 1, y) || !filled.At(x + 1, y) || !filled.At(x, y - 1) || !filled.At(x, y + 1))
                << x << "," << y;
        }
    // Without this an empty outline would pass, since the loop checks only marked pixels.
    EXPECT_GT(marked, 20);
    EXPECT_EQ(oval.At(20, 15), 0);
    // Row 7 is the top of the ellipse, 15 - 8.
    EXPECT_EQ(oval.At(20, 7), 255);
    SetPolygon({{2, 2}, {30, 2}, {30, 20}, {2, 2}});
    ASSERT_EQ(BuildPolygonMask(image), 0);
    Plane edges = MaskPlane();
    EXPECT_EQ(edges.At(16, 2), 255);
    EXPECT_EQ(edges.At(30, 10), 255);
    // The slanted edge passes column 25 near row 17, so row 8 is inside the triangle and must stay
    // empty.
    EXPECT_EQ(edges.At(25, 8), 0);
}

TEST_F(BuilderTest, EdgeCasesOfTheBuilders)
{
    int32_t view = AddView(30, 20);
    ImageRecord* image = ViewImage(view);
    // A rectangle drawn as a polygon: the horizontal edges add no toggles, so it fills exactly.
    SetBox(3, 4, 25, 15);
    ASSERT_EQ(BuildRectMask(image), 0);
    Plane rect = MaskPlane();
    SetPolygon({{3, 4}, {25, 4}, {25, 15}, {3, 15}, {3, 4}});
    ASSERT_EQ(BuildPolygonMask(image), 0);
    EXPECT_EQ(MaskPlane().Bytes, rect.Bytes);
    // One point draws no segment; a zero radius draws no ellipse.
    SetPolygon({{10, 10}});
    ASSERT_EQ(BuildPolygonMask(image), 0);
    // The image has 30 * 20 = 600 pixels. A shape with nothing to draw is no failure: the build
    // returns 0 and leaves an empty mask.
    EXPECT_EQ(Count(MaskPlane(), 0), 600);
    SetEllipse(15, 10, 0, 6);
    ASSERT_EQ(BuildEllipseMask(image), 0);
    EXPECT_EQ(Count(MaskPlane(), 0), 600);
    // Roundness 0 is the rectangle of the half-extents, 100 the ellipse.
    SetEllipse(15, 10, 9, 6);
    RoundRectPercent = 0;
    ASSERT_EQ(BuildRoundRectMask(image), 0);
    Plane square = MaskPlane();
    // The half-extents 9 and 6 about 15,10 reach from 6 to 24 and from 4 to 16.
    SetBox(6, 4, 24, 16);
    ASSERT_EQ(BuildRectMask(image), 0);
    EXPECT_EQ(square.Bytes, MaskPlane().Bytes);
    SetEllipse(15, 10, 9, 6);
    RoundRectPercent = 100;
    ASSERT_EQ(BuildRoundRectMask(image), 0);
    Plane round = MaskPlane();
    // Both builders read the same centre and radii, so the ellipse needs no new set-up.
    ASSERT_EQ(BuildEllipseMask(image), 0);
    EXPECT_EQ(round.Bytes, MaskPlane().Bytes);
    // A negative roundness (from a file or a script) ends like 0.
    RoundRectPercent = -40;
    ASSERT_EQ(BuildRoundRectMask(image), 0);
    EXPECT_EQ(MaskPlane().Bytes, square.Bytes);
}

// Roundness 100 is the ellipse itself, filled or as an outline, sampled or not: without
// AutoFill no straight edge is added on the middle row.
TEST_F(BuilderTest, RoundnessHundredIsTheEllipseInEveryMode)
{
    int32_t view = AddView(40, 30);
    ImageRecord* image = ViewImage(view);
    for (int16_t fill : {1, 0})
        for (int16_t antialias : {0, 1}) {
            AreaAutoFill = fill, AreaAntialias = antialias;
            SetEllipse(20, 15, 13, 9);
            RoundRectPercent = 100;
            ASSERT_EQ(BuildRoundRectMask(image), 0);
            Plane round = MaskPlane();
            ASSERT_EQ(BuildEllipseMask(image), 0);
            EXPECT_EQ(round.Bytes, MaskPlane().Bytes) << "fill " << fill << " antialias " << antialias;
        }
    AreaAutoFill = 1;
}

TEST_F(BuilderTest, RescalingTakesNearestPixels)
{
    Plane p = MakePlane(100, 100);
    // Neighbours differ by 1 across and 2 down, so a sample taken one pixel off shows up. Sums
    // above 255 wrap: 99 + 198 = 297 is stored as 41.
    for (int32_t y = 0; y < 100; y++)
        for (int32_t x = 0; x < 100; x++) p.Ref(x, y) = (uint8_t)(x + 2 * y);
    SetMask(p);
    ASSERT_EQ(RescaleSelectionMask(50, 50), 0);
    Plane half = MaskPlane();
    ASSERT_EQ(half.Width, 50);
    // At half size pixel 3 takes source pixel 6, with no averaging of the ones between.
    for (int32_t y = 0; y < 50; y++)
        for (int32_t x = 0; x < 50; x++) ASSERT_EQ(half.At(x, y), p.At(2 * x, 2 * y));
    // The first rescale replaced the mask, so the original is put back before the second.
    SetMask(p);
    ASSERT_EQ(RescaleSelectionMask(200, 200), 0);
    Plane twice = MaskPlane();
    // Each source pixel now covers 2 x 2: pixel 3,5 reads source 1,2.
    for (int32_t y = 0; y < 200; y++)
        for (int32_t x = 0; x < 200; x++) ASSERT_EQ(twice.At(x, y), p.At(x / 2, y / 2));
}

TEST_F(BuilderTest, BoundsOfTheMask)
{
    int32_t view = AddView(50, 40);
    Plane p = MakePlane(50, 40);
    SetMask(p);
    // An empty mask is no failure: the call returns 0 and the box collapses to zeros. No window is
    // passed, only the view's index.
    ASSERT_EQ(ComputeMaskBounds(nullptr, view), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 0);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 0);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 0);
    // Even a value of 1 counts as selected. The first pixel gives the left and bottom edges, the
    // second the top and right.
    p.Ref(7, 30) = 1, p.Ref(44, 3) = 200;
    SetMask(p);
    ASSERT_EQ(ComputeMaskBounds(nullptr, view), 0);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 7);
    EXPECT_EQ(SelectionBox[BOX_TOP], 3);
    EXPECT_EQ(SelectionBox[BOX_RIGHT], 44);
    EXPECT_EQ(SelectionBox[BOX_BOTTOM], 30);
    EXPECT_EQ(SelectionCentre[0], 25);
    // The centre is 51 / 2 = 25, and the radius is 19 rather than 18 so that it reaches the right
    // edge: 25 + 19 = 44.
    EXPECT_EQ(SelectionRadii[0], 19);
    EXPECT_EQ(WindowBox[BOX_RIGHT], 44);   // the view shows the image one to one
}

TEST_F(BuilderTest, EntireNeedsAnImageAndSelectAllAndUndoSelectionSwap)
{
    // With no image behind the view the call returns 1 and leaves one message.
    EXPECT_EQ(SelectEntireImage(0), 1);
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "This TimeLine has been improperly constructed.  It lacks:");
    int32_t view = AddView(30, 20);
    SetEllipse(15, 10, 8, 5);
    ASSERT_EQ(BuildEllipseMask(ViewImage(view)), 0);
    Plane ellipse = MaskPlane();
    // AreaSelectAll takes no argument, so the view must be named in this global first.
    MaskViewIndex = view;
    ASSERT_EQ(AreaSelectAll(), 0);
    EXPECT_EQ(Count(MaskPlane(), 255), 600);
    EXPECT_EQ(SelectionCentre[0], 15);
    // Selecting all kept the ellipse as the previous mask. The swap is an exchange, so a second
    // one brings the full selection back.
    ASSERT_EQ(SwapWithPreviousMask(), 0);
    EXPECT_EQ(MaskPlane().Bytes, ellipse.Bytes);
    ASSERT_EQ(SwapWithPreviousMask(), 0);
    EXPECT_EQ(Count(MaskPlane(), 255), 600);
    // Masks of two sizes exchange sizes as well.
    SetMask(MakePlane(10, 10, 7));
    ASSERT_EQ(SwapWithPreviousMask(), 0);
    EXPECT_EQ(MaskWidth, 30);
    EXPECT_EQ(PreviousMaskWidth, 10);
    // The previous mask now holds 10 * 10 bytes, and its last one is at index 99.
    EXPECT_EQ(PreviousMask[99], 7);
}

// A chain drawn into its own box leaves the rest of the buffer as it was, and inside the box
// gives the bytes of a fill into a cleared buffer; the box holds every byte that fill set.
TEST_F(BuilderTest, AChainFilledIntoItsBoxMatchesAWholeFill)
{
    const int32_t w = 48, h = 36;
    ImageRecord* image = ImageCreate(w, h, "chainbox");
    ASSERT_NE(image, nullptr);
    const std::vector<std::pair<int32_t, int32_t>> chains[] = {
        {{5, 4}, {30, 8}, {12, 25}},                      // inside
        {{-20, -5}, {10, 3}, {2, 40}},                    // over the top left corner
        {{40, 30}, {70, 33}, {45, 60}},                   // over the bottom right corner
        {{100, 100}, {120, 100}, {110, 130}},             // wholly outside
    };
    for (int antialias = 0; antialias < 2; antialias++)
        for (const auto& c : chains) {
            AreaAntialias = (int16_t)antialias;
            SetPolygon(c);
            // The marker 0x77 is 119, which is neither 0 nor 255 nor an antialiasing level (the
            // nearest are 111 and 127), so a byte the fill wrote cannot pass for an untouched one.
            std::vector<uint8_t> whole((size_t)w * h, 0), boxed((size_t)w * h, 0x77);
            ASSERT_EQ(FillShapeIntoMask(image, whole.data()), 0);
            int32_t box[4] = {-1, -1, -1, -1};
            // The chain is handed over as an argument here, while the whole fill above takes no
            // list and works from the current one.
            const int rc = FillChainIntoBox(image, boxed.data(), &ImagePointList, box);
            for (int32_t y = 0; y < h; y++)
                for (int32_t x = 0; x < w; x++) {
                    // The box is in the order left, top, right, bottom with both ends included,
                    // and it counts only when the call returned 0.
                    const bool in = rc == 0 && x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
                    const uint8_t got = boxed[(size_t)y * w + x], want = whole[(size_t)y * w + x];
                    if (in) EXPECT_EQ(got, want) << antialias << " at " << x << "," << y;
                    else {
                        // Outside the box two things must hold: the boxed fill wrote nothing, and
                        // the whole fill set nothing there that the box missed.
                        EXPECT_EQ(got, 0x77) << "left as it was at " << x << "," << y;
                        EXPECT_EQ(want, 0) << "set outside the box at " << x << "," << y;
                    }
                }
            // Only the last chain starts at 100. It touches no pixel, so the call returns 1 and
            // all of the buffer keeps its marker.
            EXPECT_EQ(rc, c[0].first == 100 ? 1 : 0);
        }
    AreaAntialias = 0;
    ImagePointList.Count = 0;
    ImageDestroy(image);
}
