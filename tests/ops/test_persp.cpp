// Perspective: the placement at its own size against netpbm's pamcomp, the magnified and
// collapsed placements, transparent source pixels, the covered selection, the quad's checks,
// a run whose source no view shows, far positions, the area transparency on the placed
// picture, the XOR outline on a recording canvas, and a drag of the grabbed values.
#include <cmath>
#include <map>
#include <utility>

#include "areas/selection.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "opframework/ophost.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "tests/mattemodel.h"
#include "tests/ops/filtertest.h"
#include "tests/ops/qvoptest.h"

namespace {

uint32_t Smooth(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(x * 9 % 256) | (uint32_t)(y * 13 % 256) << 8 | (uint32_t)((x + y) * 5 % 256) << 16;
}

// The outline canvas: every XOR-drawn segment toggles in a set, so a figure drawn twice is gone.
std::map<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>, int> Canvas;
int Draws;

void ToggleFigure(const int32_t (*p)[PERSPECTIVE_POINTS])
{
    static const int pairs[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {5, 7}};
    for (const auto& s : pairs) {
        auto key = std::make_pair(std::make_pair(p[0][s[0]], p[1][s[0]]), std::make_pair(p[0][s[1]], p[1][s[1]]));
        Canvas[key] ^= 1;
    }
}

void RecordDraw(HostWindow, const int32_t (*erase)[PERSPECTIVE_POINTS], const int32_t (*draw)[PERSPECTIVE_POINTS])
{
    if (erase) ToggleFigure(erase);
    ToggleFigure(draw);
    Draws++;
}

// A repaint puts the view's picture back: no segment is left.
int RecordRepaint(HostWindow)
{
    Canvas.clear();
    return 0;
}

// What Matte makes of a pixel written over under at full level in these targets, which have
// no alpha: an opaque pixel lands exactly, a translucent one is mixed by its alpha.
uint32_t Recombined(uint32_t under, uint32_t over)
{
    return mattemodel::Matte(under, over, 255, true);
}

int SegmentsShown(void)
{
    int n = 0;
    for (const auto& s : Canvas) n += s.second;
    return n;
}

class PerspectiveTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        PerspectiveReset();
        PerspectiveRotX = PerspectiveRotY = PerspectiveRotZ = 0;
        PerspectiveDistX = PerspectiveDistY = 0;
        PerspectiveDistZ = 480;
        PerspectiveMagH = PerspectiveMagV = 480;
        TranLevel = 255, TranEdge = 0, TranGrow = 100;   // the area settings' start values
        PixelTransferMode = 0;
        Canvas.clear();
        Draws = 0;
    }
    void TearDown() override
    {
        PerspectiveReset();
        FilterTest::TearDown();
    }
    // An image with a view, also in the image list.
    int32_t Listed(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& f, int alpha = 0)
    {
        int32_t view = MakeView(w, h, f, alpha);
        ImageListAppend(ImageOf(view));
        return view;
    }
    // An image in the list that no view shows.
    static ImageRecord* Unshown(int32_t w, int32_t h, uint32_t colour)
    {
        ImageRecord* image = ImageCreate(w, h, "src");
        ImageLock(image);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) Store(image, x, y, colour);
        ImageUnlock(image);
        ImageListAppend(image);
        return image;
    }
    int RunPerspective(int32_t view)
    {
        SelectAll(view);
        SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
        CurrentOpId = 3136;
        return RunOperationOnView(nullptr, view);
    }
    // The bounding box of the mask's non-zero bytes: left, top, right, bottom; -1s when none.
    static std::vector<int32_t> MaskBox(int32_t w, int32_t h)
    {
        std::vector<int32_t> box = {w, h, -1, -1};
        EnsureSelectionMask(w, h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                if (SelectionMask[y * w + x]) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
        ReleaseSelectionMask();
        if (box[2] < 0) box = {-1, -1, -1, -1};
        return box;
    }
};

TEST_F(PerspectiveTest, AtItsOwnSizeTheSourceLandsCentredLikePamcomp)
{
    if (Shell("pamcomp -version")) GTEST_SKIP() << "netpbm missing";
    const int32_t w = 30, h = 20, ws = 12, hs = 8;
    int32_t target = Listed(w, h, Smooth);
    int32_t source = Listed(ws, hs, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(200 - x * 7) | (uint32_t)(y * 30) << 16; });
    SourceImage = ImageOf(source);
    std::string under = Temp(".ppm"), over = Temp(".ppm"), out = Temp(".ppm");
    WritePpm(ImageOf(target), under);
    WritePpm(ImageOf(source), over);
    ASSERT_EQ(Shell("(pamcomp -align=center -valign=middle " + over + " " + under + " | pamdepth 255 >" + out + ")"), 0);
    ASSERT_EQ(RunPerspective(target), 0);
    int32_t tw = 0, th = 0;
    std::vector<uint32_t> theirs = qvoptest::ReadWords(out, &tw, &th);
    ASSERT_EQ(tw, w);
    ASSERT_EQ(th, h);
    // Pixels whose source position lies within 8 of the picture are written through the
    // transfer mode, the picture's own and (recombined with themselves) those around it.
    auto near = [](int32_t d, int32_t size) {
        int32_t i = d >= 0 ? d : d - 1;
        return i >= -8 && i <= size + 8;
    };
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t want = near(x - 9, ws) && near(y - 6, hs) ? Recombined(Smooth(x, y), theirs[y * w + x]) : Smooth(x, y);
            ASSERT_EQ(At(ImageOf(target), x, y), want) << x << "," << y;
        }
    // The selection is the placed picture.
    EXPECT_EQ(SelectionBox[0], 9);
    EXPECT_EQ(SelectionBox[1], 6);
    EXPECT_EQ(SelectionBox[2], 20);
    EXPECT_EQ(SelectionBox[3], 13);
    EXPECT_EQ(SelectionCentre[0], 14);
    EXPECT_EQ(SelectionCentre[1], 9);
    EXPECT_EQ(SelectionRadii[0], 6);
    EXPECT_EQ(SelectionRadii[1], 4);
    EXPECT_EQ(MaskBox(w, h), (std::vector<int32_t>{9, 6, 20, 13}));
}

TEST_F(PerspectiveTest, MagnificationsScaleAndAZeroOneCollapses)
{
    struct Case {
        int32_t MagH, MagV;
        int32_t Width, Height;   // of the covered box, within one pixel
    } cases[] = {
        {480, 480, 48, 24},
        {200, 200, 20, 10},     // 200 / 480 of the size
        {240, 480, 24, 24},
        {0, 480, 1, 24},        // a vertical line
    };
    for (const Case& c : cases) {
        SetUp();
        int32_t target = Listed(100, 60, Smooth);
        SourceImage = ImageOf(Listed(48, 24, [](int32_t, int32_t) { return 0xFF2040FFu; }));
        PerspectiveMagH = c.MagH, PerspectiveMagV = c.MagV;
        ASSERT_EQ(RunPerspective(target), 0);
        std::vector<int32_t> box = MaskBox(100, 60);
        ASSERT_GE(box[0], 0) << c.MagH;
        EXPECT_NEAR(box[2] - box[0] + 1, c.Width, 2) << c.MagH << " " << c.MagV;
        EXPECT_NEAR(box[3] - box[1] + 1, c.Height, 2) << c.MagH << " " << c.MagV;
        EXPECT_NEAR((box[0] + box[2]) / 2.0, 50, 1.5) << c.MagH;
        EXPECT_NEAR((box[1] + box[3]) / 2.0, 30, 1.5) << c.MagH;
        TearDown();
    }
    SetUp();
}

TEST_F(PerspectiveTest, TransparentSourcePixelsKeepTheTargetAndNothingCoveredGivesAnEmptySelection)
{
    int32_t target = Listed(16, 12, Smooth);
    // The left half of the source is transparent.
    SourceImage = ImageOf(Listed(8, 6, [](int32_t x, int32_t) { return x < 4 ? 0x00FFFFFFu : 0xFF0000FFu; }, 1));
    std::string before = Pixels(ImageOf(target));
    ASSERT_EQ(RunPerspective(target), 0);
    for (int32_t y = 3; y < 9; y++) {
        for (int32_t x = 4; x < 8; x++) EXPECT_EQ(At(ImageOf(target), x, y), Recombined(Smooth(x, y), Smooth(x, y))) << x << "," << y;
        for (int32_t x = 8; x < 12; x++) EXPECT_EQ(At(ImageOf(target), x, y), Recombined(Smooth(x, y), 0xFF0000FFu)) << x << "," << y;
    }
    // The column beside the transparent half counts as covered: an opaque neighbour takes part,
    // if with no weight.
    EXPECT_EQ(MaskBox(16, 12), (std::vector<int32_t>{7, 3, 11, 8}));

    // A picture moved far off the image covers nothing: box, centre and radii are 0.
    PerspectiveDistX = 3000;
    ASSERT_EQ(RunPerspective(target), 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(SelectionBox[i], 0);
    EXPECT_EQ(SelectionCentre[0] | SelectionCentre[1] | SelectionRadii[0] | SelectionRadii[1], 0);
    EXPECT_EQ(MaskBox(16, 12), (std::vector<int32_t>{-1, -1, -1, -1}));
}

TEST_F(PerspectiveTest, ResetQuadChecksItsImagesAndView)
{
    EXPECT_EQ(PerspectiveResetQuad(), 1);   // no image
    int32_t target = Listed(40, 30, Smooth);
    EXPECT_EQ(PerspectiveResetQuad(), 1);   // no source
    SourceImage = Unshown(10, 6, 0xFF00FF00u);
    PerspectiveViewIndex = target;
    EXPECT_EQ(PerspectiveResetQuad(), 1);   // the source is shown nowhere
    SourceImage = ImageOf(target);
    for (int32_t bad : {-1, 1, 7, -5}) {
        PerspectiveViewIndex = bad;
        EXPECT_EQ(PerspectiveResetQuad(), 1) << bad;
    }
    PerspectiveViewIndex = target;
    ASSERT_EQ(PerspectiveResetQuad(), 0);
    EXPECT_EQ(PerspectiveSourceCentre[0], 20);
    EXPECT_EQ(PerspectiveSourceCentre[1], 15);
    EXPECT_EQ(PerspectiveViewCentre[0], 20);
    EXPECT_EQ(PerspectiveViewCentre[1], 15);
    const double want[PERSPECTIVE_POINTS][3] = {{-20, -15, 0}, {-20, 15, 0}, {20, 15, 0}, {20, -15, 0},
                                                {20, 0, 0},    {0, 0, 0},    {0, -15, 0}, {0, 0, -17}};
    for (int k = 0; k < PERSPECTIVE_POINTS; k++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(PerspectiveQuad[k][c], want[k][c]) << k;
    // Odd sizes halve by truncation; the z mark truncates toward zero.
    double quad[PERSPECTIVE_POINTS][3];
    PerspectiveQuadFor(7, 5, quad);
    EXPECT_EQ(quad[2][0], 3);
    EXPECT_EQ(quad[2][1], 2);
    EXPECT_EQ(quad[7][2], -3);
}

TEST_F(PerspectiveTest, TurnsAndMovesOfTheMatrix)
{
    struct Case {
        int32_t Values[8];
        int32_t Width;
        double M[3][3], Off[3];
    } cases[] = {
        {{0, 0, 0, 0, 0, 480, 200, 200}, 64, {{200, 0, 0}, {0, 200, 0}, {0, 0, 1}}, {0, 0, 480}},
        // A quarter turn about z: x goes to y.
        {{0, 0, 90, 0, 0, 480, 1, 1}, 64, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, 480}},
        // About x: y goes into z.
        {{90, 0, 0, 0, 0, 480, 1, 1}, 64, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {0, 0, 480}},
        // Moves are in half widths; positive Y moves up.
        {{0, 0, 0, 2, 3, -10, 1, 1}, 64, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {64, -96, -10}},
        // A zero magnification counts as a ten-thousandth.
        {{0, 0, 0, 0, 0, 480, 0, 5}, 10, {{0.0001, 0, 0}, {0, 5, 0}, {0, 0, 1}}, {0, 0, 480}},
    };
    for (const Case& c : cases) {
        double m[3][3], off[3];
        PerspectiveMatrixFor(c.Values, c.Width, m, off);
        for (int r = 0; r < 3; r++) {
            for (int k = 0; k < 3; k++) EXPECT_NEAR(m[r][k], c.M[r][k], 1e-6) << r << k << " rot " << c.Values[2];
            EXPECT_NEAR(off[r], c.Off[r], 1e-9);
        }
    }
    // The adjugate inverts the plane projection: a target pixel's source position projects
    // back onto that pixel.
    const int32_t values[8] = {20, -35, 50, 1, -1, 700, 300, 250};
    double m[3][3], off[3], a[3][3];
    PerspectiveMatrixFor(values, 80, m, off);
    PerspectiveAdjugate(m, off, a);
    const int32_t vc[2] = {40, 30}, sc[2] = {16, 12};
    for (const auto& t : {std::make_pair(40, 30), std::make_pair(7, 55), std::make_pair(61, 3)}) {
        double sx, sy;
        ASSERT_EQ(PerspectiveSourceOf(a, vc, sc, t.first, t.second, &sx, &sy), 0);
        const double p[3] = {sx - sc[0], sy - sc[1], 0};
        const double X = m[0][0] * p[0] + m[0][1] * p[1] + off[0], Y = m[1][0] * p[0] + m[1][1] * p[1] + off[1];
        const double Z = m[2][0] * p[0] + m[2][1] * p[1] + off[2];
        EXPECT_NEAR(X / Z + vc[0], t.first, 1e-6);
        EXPECT_NEAR(Y / Z + vc[1], t.second, 1e-6);
        int32_t ix, iy;
        PerspectiveProject(m, off, p, vc, &ix, &iy);
        EXPECT_NEAR(ix, t.first, 1);
        EXPECT_NEAR(iy, t.second, 1);
    }
}

TEST_F(PerspectiveTest, ARunMapsWithItsOwnGeometryWhenNoViewShowsTheSource)
{
    int32_t target = Listed(20, 16, Smooth);
    SourceImage = Unshown(6, 4, 0xFF123456u);
    // Left from an earlier outline: a matrix and centres of another placement.
    PerspectiveMatrix[0][0] = PerspectiveMatrix[1][1] = 5;
    PerspectiveSourceCentre[0] = 100;
    PerspectiveViewIndex = -1;
    ASSERT_EQ(RunPerspective(target), 0);
    EXPECT_EQ(MaskBox(20, 16), (std::vector<int32_t>{7, 6, 12, 9}));
    EXPECT_EQ(At(ImageOf(target), 7, 6), Recombined(Smooth(7, 6), 0xFF123456u));
    EXPECT_EQ(At(ImageOf(target), 6, 6), Recombined(Smooth(6, 6), Smooth(6, 6)));
    EXPECT_EQ(PerspectiveViewIndex, target);
}

TEST_F(PerspectiveTest, FarPositionsAndEdgeOnPicturesStayFinite)
{
    const int32_t settings[][8] = {
        {0, 90, 0, 0, 0, 0, 9000, 9000},      // edge on, at the eye
        {89, 0, 0, 0, 0, 1, 9000, 9000},      // nearly edge on, close
        {0, 0, 0, 0, 0, 0, 0, 0},             // everything zero
        {0, 0, 0, 99999, -99999, -99999, 9000, 1},
        {45, 45, 45, 0, 0, -480, 480, 480},   // behind the eye
    };
    for (const auto& s : settings) {
        SetUp();
        int32_t target = Listed(24, 18, Smooth);
        SourceImage = ImageOf(Listed(10, 8, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        int32_t* values[8] = {&PerspectiveRotX,  &PerspectiveRotY,  &PerspectiveRotZ, &PerspectiveDistX,
                              &PerspectiveDistY, &PerspectiveDistZ, &PerspectiveMagH, &PerspectiveMagV};
        for (int k = 0; k < 8; k++) *values[k] = s[k];
        EXPECT_EQ(RunPerspective(target), 0);
        PerspectiveViewIndex = target;
        PerspectiveQuadShown = 1;
        EXPECT_EQ(PerspectiveResetQuad(), 0);
        for (int k = 0; k < PERSPECTIVE_POINTS; k++) {
            EXPECT_LE(std::abs(PerspectiveOutlinePoints[0][k]), 1 << 26);
            EXPECT_LE(std::abs(PerspectiveOutlinePoints[1][k]), 1 << 26);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(PerspectiveTest, AreaTransparencyOnThePlacedPicture)
{
    struct Case {
        int32_t Level, Edge, Grow;
        int32_t CentreMask, CornerMask;   // of the 12 x 8 picture's middle and its corner pixel
    } cases[] = {
        {128, 0, 100, 128, 128},   // a uniform level
        {255, 0, 50, 255, 0},      // half of each span kept: the corner goes
        {255, 1, 100, 255, 127},   // the narrow transition halves the edge
        {255, 100, 100, 255, 0},   // a ramp over the whole kept span: 0 at its ends
    };
    for (const Case& c : cases) {
        SetUp();
        int32_t target = Listed(20, 12, [](int32_t, int32_t) { return 0xFF000000u; });
        SourceImage = ImageOf(Listed(12, 8, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        TranLevel = c.Level, TranEdge = c.Edge, TranGrow = c.Grow;
        ASSERT_EQ(RunPerspective(target), 0);
        EnsureSelectionMask(20, 12);
        const int32_t centre = SelectionMask[6 * 20 + 10], corner = SelectionMask[2 * 20 + 4];
        ReleaseSelectionMask();
        EXPECT_EQ(centre, c.CentreMask) << c.Level << " " << c.Edge << " " << c.Grow;
        EXPECT_EQ(corner, c.CornerMask) << c.Level << " " << c.Edge << " " << c.Grow;
        // The white picture is mixed with the black image before by the mask; uncovered pixels
        // are left as the combine wrote them.
        const uint32_t white = Recombined(0xFF000000u, 0xFFFFFFFFu) & 0xFF;
        EXPECT_EQ(At(ImageOf(target), 10, 6) & 0xFF, white * (uint32_t)c.CentreMask / 255);
        EXPECT_EQ(At(ImageOf(target), 4, 2) & 0xFF, white * (uint32_t)c.CornerMask / 255);
        EXPECT_EQ(At(ImageOf(target), 1, 1), Recombined(0xFF000000u, 0xFF000000u));
        TearDown();
    }
    SetUp();
}

TEST_F(PerspectiveTest, TheOutlineIsDrawnWithXorAndErasedOnce)
{
    PerspectiveOutlineHost.Draw = RecordDraw;
    PerspectiveOutlineHost.Repaint = RecordRepaint;
    int32_t target = Listed(64, 48, Smooth);
    SourceImage = ImageOf(target);
    PerspectiveViewIndex = target;
    PerspectiveQuadShown = 1;
    PerspectiveMarkOutlineGone();
    ASSERT_EQ(PerspectiveResetQuad(), 0);
    EXPECT_EQ(SegmentsShown(), 7);
    // At magnification 480 the corners are the image's own.
    EXPECT_EQ(PerspectiveOutlinePoints[0][0], 0);
    EXPECT_EQ(PerspectiveOutlinePoints[1][0], 0);
    EXPECT_EQ(PerspectiveOutlinePoints[0][2], 64);
    EXPECT_EQ(PerspectiveOutlinePoints[1][2], 48);
    // A second draw at other values erases the first: one outline.
    PerspectiveRotZ = 30;
    DrawPerspectiveOutline();
    EXPECT_EQ(SegmentsShown(), 7);
    DrawPerspectiveOutline();
    EXPECT_EQ(SegmentsShown(), 7);
    // A repaint takes the outline away and marks it gone: the next draw erases nothing.
    EXPECT_EQ(PerspectiveRefreshView(), 0);
    EXPECT_EQ(SegmentsShown(), 0);
    DrawPerspectiveOutline();
    EXPECT_EQ(SegmentsShown(), 7);
    // A repaint the outline is not told of leaves the old one as a stray after the next draw.
    Canvas.clear();
    PerspectiveRotZ = 60;
    DrawPerspectiveOutline();
    EXPECT_GT(SegmentsShown(), 7);
    // No action view: nothing is drawn.
    int before = Draws;
    PerspectiveViewIndex = -1;
    DrawPerspectiveOutline();
    EXPECT_EQ(Draws, before);
}

// A drag in the outline's view changes the grabbed pair at once and the open panel shows it;
// a drag in another view is not Perspective's.
TEST_F(PerspectiveTest, ADragChangesTheGrabbedValuesAndRefreshesThePanel)
{
    static int refreshes;
    OpHost.PanelRefresh = [] { refreshes++; };
    int32_t* values[8] = {&PerspectiveRotX,  &PerspectiveRotY,  &PerspectiveRotZ, &PerspectiveDistX,
                          &PerspectiveDistY, &PerspectiveDistZ, &PerspectiveMagH, &PerspectiveMagV};
    const int32_t start[8] = {0, 0, 0, 0, 0, 480, 480, 480};
    struct Case {
        int32_t Grab, Dx, Dy;
        int32_t After[8];
    } cases[] = {
        {0, 3, 7, {7, -3, 0, 0, 0, 480, 480, 480}},
        {1, -2, 4, {4, 2, 0, 0, 0, 480, 480, 480}},
        {2, 3, 7, {0, 0, 7, 0, 0, 480, 480, 480}},
        {3, 3, -7, {0, 0, 0, 3, -7, 480, 480, 480}},
        {4, 3, 7, {0, 0, 0, 3, 7, 480, 480, 480}},
        {5, 3, 7, {0, 0, 0, 0, 0, 487, 480, 480}},   // the mouse up by 7 raises Z by 7
        {6, 3, 7, {0, 0, 0, 0, 0, 480, 483, 487}},
        {7, -5, -1, {0, 0, 0, 0, 0, 480, 475, 479}},
    };
    int32_t target = Listed(20, 16, Smooth);
    int32_t other = Listed(20, 16, Smooth);
    for (const Case& c : cases) {
        for (int k = 0; k < 8; k++) *values[k] = start[k];
        PerspectiveViewIndex = target;
        PerspectiveGrabIndex = c.Grab;
        refreshes = 0;
        EXPECT_EQ(PerspectiveDragBy(other, c.Dx, c.Dy), 0) << c.Grab;
        for (int k = 0; k < 8; k++) EXPECT_EQ(*values[k], start[k]) << c.Grab << " " << k;
        EXPECT_EQ(refreshes, 0) << c.Grab;
        EXPECT_EQ(PerspectiveDragBy(target, c.Dx, c.Dy), 1) << c.Grab;
        for (int k = 0; k < 8; k++) EXPECT_EQ(*values[k], c.After[k]) << c.Grab << " " << k;
        EXPECT_EQ(refreshes, 1) << c.Grab;
    }
    OpHostReset();
}

}   // namespace
