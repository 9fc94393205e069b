// Zooming, scrolling and sizing views on the fake window system: the zoom rectangle of a
// click and of a drag, stepping back through the zoom stack, its growth, scrolling a zoomed
// view, the fixed view sizes and fitting a frame to its image's aspect.
#include <gtest/gtest.h>

#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "display/render.h"
#include "display/viewmap.h"
#include "display/viewtable.h"
#include "services/shellstate.h"
#include "display/views.h"
#include "display/zoom.h"
#include "services/settings.h"
#include "tests/display/viewfake.h"

// An unzoomed view of a new image whose client area is set to width x height.
static HostWindow ViewOf(int32_t imageWidth, int32_t imageHeight, int32_t width, int32_t height)
{
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 0;
    EXPECT_EQ(ImageAddAndView(MakeViewImage(imageWidth, imageHeight, "z"), 1), 0);
    HostWindow w = ViewTable[ViewCount - 1].Window;
    FakeOf(w)->Outer.Width = width + FAKE_FRAME_WIDTH;
    FakeOf(w)->Outer.Height = height + FAKE_FRAME_HEIGHT;
    return w;
}

static const ViewEntry& EntryOf(HostWindow w)
{
    return ViewTable[ViewIndexFromWindow(w)];
}

static int32_t RectOf(HostWindow w, int corner)
{
    const ViewEntry& e = EntryOf(w);
    const int32_t r[4] = {e.X0, e.Y0, e.X1, e.Y1};
    return r[corner];
}

TEST_F(ViewTest, ZoomRectanglesMapIntoTheImage)
{
    struct Case {
        int32_t X0, Y0, X1, Y1;       // window rectangle in a 400 x 300 client of 800 x 600
        int32_t Expected[4];
    } cases[] = {
        {200, 150, 200, 150, {200, 150, 600, 450}},   // a click: a quarter of the client around it
        {201, 151, 199, 149, {198, 148, 598, 448}},   // still a click, about the first corner in order
        {0, 0, 10, 10, {0, 0, 20, 20}},               // a drag
        {-50, -50, 900, 700, {0, 0, 800, 600}},       // clamped to the client: all of the image
        {350, 280, 10, 20, {20, 40, 700, 560}},       // corners put in order
    };
    for (const Case& c : cases) {
        HostWindow w = ViewOf(800, 600, 400, 300);
        EXPECT_EQ(ViewZoomInToRect(w, c.X0, c.Y0, c.X1, c.Y1), 0);
        for (int k = 0; k < 4; k++) EXPECT_EQ(RectOf(w, k), c.Expected[k]) << c.X0 << " corner " << k;
        EXPECT_EQ(EntryOf(w).Zoomed, ZOOM_IN);
        EXPECT_EQ(EntryOf(w).NeedsRender, 1);
        EXPECT_EQ(ZoomStack[ZoomStackFindLast(w)].Kind, ZOOM_IN);
        EXPECT_EQ(FakeOf(w)->ScrollShown[0], 1);
    }
}

// Zoom steps a user takes one after another (the tool's click in the bottom right corner and
// in the middle, a drag over the whole client, a tenth and a fifth in, back out, zoom off),
// each scrolled to the right and bottom ends. At every step the columns the render shows are
// X0 up to X1 - 1, the pixel under every window column is the one shown there, and at the
// ends, or where the step reached the client's far corner, the client's last column and row
// show the image's last ones.
TEST_F(ViewTest, EveryZoomStepShowsItsSpanAndReachesTheImagesLastColumnAndRow)
{
    enum { CLICK, WHOLE, TENTH, FIFTH, OUT, OFF };
    struct Step {
        int Kind;
        int32_t X, Y;   // a click in a client of Width x Height: 0 its middle, -1 its far corner
    };
    const Step steps[] = {{CLICK, -1, -1}, {CLICK, 0, 0}, {TENTH, 0, 0}, {OFF, 0, 0},   {WHOLE, 0, 0},
                          {FIFTH, 0, 0},   {OFF, 0, 0},   {TENTH, 0, 0}, {CLICK, 1, 1}, {OUT, 0, 0},
                          {OUT, 0, 0},     {CLICK, -1, -1}};
    struct Case {
        int32_t ImageWidth, ImageHeight, Width, Height;
    } cases[] = {
        {320, 240, 320, 240},   // one to one
        {800, 600, 400, 300},   // reduced
        {100, 80, 300, 240},    // magnified
        {641, 479, 400, 300},   // odd sizes
    };
    for (const Case& c : cases) {
        HostWindow w = ViewOf(c.ImageWidth, c.ImageHeight, c.Width, c.Height);
        std::vector<int32_t> columns((size_t)c.Width), rows((size_t)c.Height);
        for (size_t k = 0; k < sizeof steps / sizeof steps[0]; k++) {
            const Step& s = steps[k];
            int32_t x = s.X < 0 ? c.Width - 1 : s.X == 0 ? c.Width / 2 : s.X;
            int32_t y = s.Y < 0 ? c.Height - 1 : s.Y == 0 ? c.Height / 2 : s.Y;
            if (s.Kind == CLICK) ViewZoomInToRect(w, x, y, x, y);
            if (s.Kind == WHOLE) ViewZoomInToRect(w, -5, -5, c.Width + 5, c.Height + 5);
            if (s.Kind == TENTH) ViewZoomIn10(w);
            if (s.Kind == FIFTH) ViewZoomIn20(w);
            if (s.Kind == OUT) ViewZoomOut(w);
            if (s.Kind == OFF) ViewZoomOff(w);
            ViewEntry& e = ViewTable[ViewIndexFromWindow(w)];
            SCOPED_TRACE(::testing::Message() << c.ImageWidth << "x" << c.ImageHeight << " step " << k << ": " << e.X0
                                              << "," << e.Y0 << " " << e.X1 << "," << e.Y1);
            if (s.Kind == OFF) continue;
            ASSERT_EQ(e.Zoomed, ZOOM_IN);
            // A step that reached the client's far corner keeps the image's corner in sight there.
            const bool corner = (s.Kind == CLICK && s.X < 0) || s.Kind == WHOLE;
            for (int scrolled = 0; scrolled < 2; scrolled++) {
                RenderMapZoomed(columns.data(), c.Width, e.X0, e.X1, c.ImageWidth);
                RenderMapZoomed(rows.data(), c.Height, e.Y0, e.Y1, c.ImageHeight);
                EXPECT_EQ(columns[0], e.X0);
                EXPECT_EQ(rows[0], e.Y0);
                // Magnified, every column of the span is shown; reduced, some are passed over.
                const bool magnified = e.X1 - e.X0 <= c.Width && e.Y1 - e.Y0 <= c.Height;
                for (int32_t i = 1; magnified && i < c.Width; i++)
                    ASSERT_TRUE(columns[i] == columns[i - 1] || columns[i] == columns[i - 1] + 1) << "column " << i;
                for (int32_t i = 0; i < c.Width; i++)
                    ASSERT_EQ(MapWindowToImage(i, c.ImageWidth, c.Width, 0, e.X0, e.X1), columns[i]) << "column " << i;
                for (int32_t i = 0; i < c.Height; i++)
                    ASSERT_EQ(MapWindowToImage(i, c.ImageHeight, c.Height, 0, e.Y0, e.Y1), rows[i]) << "row " << i;
                if (scrolled || corner) {
                    const char* what = scrolled ? "scrolled" : "the corner";
                    EXPECT_EQ(e.X1, c.ImageWidth) << what;
                    EXPECT_EQ(e.Y1, c.ImageHeight) << what;
                    if (magnified) EXPECT_EQ(columns[c.Width - 1], c.ImageWidth - 1) << what;
                    if (magnified) EXPECT_EQ(rows[c.Height - 1], c.ImageHeight - 1) << what;
                    // A side that shows the whole image has its bar without a position.
                    if (e.X0 > 0) EXPECT_EQ(ZoomScrollPosition(e.X0, e.X1, c.ImageWidth), 1000) << what;
                    if (e.Y0 > 0) EXPECT_EQ(ZoomScrollPosition(e.Y0, e.Y1, c.ImageHeight), 1000) << what;
                } else if (magnified) {
                    EXPECT_EQ(columns[c.Width - 1], e.X1 - 1);
                    EXPECT_EQ(rows[c.Height - 1], e.Y1 - 1);
                }
                if (scrolled) break;
                int32_t x0 = e.X0, y0 = e.Y0;
                e.NeedsRender = 0;   // rendered: the view takes the scroll bars again
                ViewScroll(w, VIEW_HSCROLL, SCROLL_BOTTOM, 0);
                ViewScroll(w, VIEW_VSCROLL, SCROLL_BOTTOM, 0);
                ViewScroll(w, VIEW_VSCROLL, SCROLL_END, 0);
                if (corner) EXPECT_TRUE(e.X0 == x0 && e.Y0 == y0) << "the corner was in sight: nothing to scroll";
            }
        }
    }
}

TEST_F(ViewTest, ZoomInByTenAndTwentyPercentAboutTheCentre)
{
    struct Case {
        float Factor;
        int32_t Expected[4];
    } cases[] = {
        {0.9f, {20, 15, 379, 284}},   // 400 x 0.9f truncates to 359
        {0.8f, {40, 30, 360, 270}},
    };
    for (const Case& c : cases) {
        HostWindow w = ViewOf(401, 301, 400, 300);   // one image pixel per window pixel
        ViewZoomByFactor(w, c.Factor);
        for (int k = 0; k < 4; k++) EXPECT_EQ(RectOf(w, k), c.Expected[k]) << c.Factor << " corner " << k;
    }
}

TEST_F(ViewTest, ZoomingOutStepsBackThroughTheStack)
{
    HostWindow other = ViewOf(800, 600, 400, 300);
    HostWindow w = ViewOf(800, 600, 400, 300);
    ViewZoomInToRect(w, 100, 100, 300, 200);
    int32_t first[4] = {RectOf(w, 0), RectOf(w, 1), RectOf(w, 2), RectOf(w, 3)};
    ViewZoomInToRect(other, 10, 10, 100, 100);   // another view's steps stay its own
    ViewZoomInToRect(w, 0, 0, 200, 150);
    ViewZoomOut(w);
    for (int k = 0; k < 4; k++) EXPECT_EQ(RectOf(w, k), first[k]);
    EXPECT_EQ(EntryOf(w).Zoomed, ZOOM_IN);
    ViewZoomOut(w);
    EXPECT_EQ(EntryOf(w).Zoomed, 0);
    EXPECT_EQ(RectOf(w, 2) * 1000 + RectOf(w, 3), 799 * 1000 + 599);
    EXPECT_EQ(FakeOf(w)->ScrollShown[0] + FakeOf(w)->ScrollShown[1], 0);
    EXPECT_EQ(ZoomStackFindLast(w), -1);
    EXPECT_GE(ZoomStackFindLast(other), 0);
    EXPECT_EQ(EntryOf(other).Zoomed, ZOOM_IN);
}

TEST_F(ViewTest, ZoomingOutAWholeImageWidensItAndAClickStepsBack)
{
    HostWindow w = ViewOf(400, 300, 400, 300);
    ViewZoomOut(w);   // a quarter of the client on each side
    EXPECT_EQ(EntryOf(w).Zoomed, ZOOM_OUT);
    EXPECT_EQ(RectOf(w, 0) * 1000 + RectOf(w, 2), -100 * 1000 + 500);
    int32_t once = RectOf(w, 0);
    ViewZoomOut(w);
    EXPECT_LT(RectOf(w, 0), once);
    ViewZoomInToRect(w, 10, 10, 12, 12);   // a click on a zoomed-out view: one step back
    EXPECT_EQ(RectOf(w, 0), once);
    ViewZoomInToRect(w, 10, 10, 12, 12);
    EXPECT_EQ(EntryOf(w).Zoomed, 0);
}

// Every zoom-out step widens the rectangle by half: held down long enough it must stay
// within reach of the spans, sizes and titles worked out from it.
TEST_F(ViewTest, ZoomingOutFarKeepsTheRectangleWithinReach)
{
    HostWindow w = ViewOf(400, 300, 400, 300);
    for (int step = 0; step < 80; step++) ViewZoomOut(w);
    EXPECT_EQ(EntryOf(w).Zoomed, ZOOM_OUT);
    int64_t across = (int64_t)RectOf(w, 2) - RectOf(w, 0), down = (int64_t)RectOf(w, 3) - RectOf(w, 1);
    EXPECT_GT(across, 400);
    EXPECT_LE(across * 3 + 7, (int64_t)INT32_MAX);
    EXPECT_LE(down * 3 + 7, (int64_t)INT32_MAX);
    ViewZoomOut(w);
    ViewScroll(w, VIEW_HSCROLL, SCROLL_PAGE_DOWN, 0);
    ViewSize3to1(w);
    ViewUpdateTitles(EntryOf(w).Image);
    EXPECT_FALSE(FakeOf(w)->Title.empty());
}

TEST_F(ViewTest, CtrlTurnsZoomOffAndShiftWithALockedToolZoomsOut)
{
    HostWindow w = ViewOf(800, 600, 400, 300);
    ViewZoomInToRect(w, 100, 100, 300, 200);
    Fake.KeyCtrl = 1;
    ViewZoomInToRect(w, 0, 0, 50, 50);
    EXPECT_EQ(EntryOf(w).Zoomed, 0);
    ViewZoomInToRect(w, 100, 100, 300, 200);
    ViewZoomOut(w);
    EXPECT_EQ(EntryOf(w).Zoomed, 0);
    Fake.KeyCtrl = 0;

    ViewZoomInToRect(w, 100, 100, 300, 200);
    ZoomTool = 1;
    ZoomLock = 1;
    Fake.KeyShift = 1;
    ViewZoomInToRect(w, 0, 0, 50, 50);
    EXPECT_EQ(DeZoomTool, 1);
    EXPECT_EQ(ZoomTool, 0);
    EXPECT_EQ(EntryOf(w).Zoomed, 0);   // stepped back past its only zoom
    DeZoomTool = 0;
}

TEST_F(ViewTest, TheZoomStackGrowsAndAFailedGrowthKeepsTheZoom)
{
    HostWindow w = FakeHandle(7);
    for (int32_t n = 0; n < 500; n++) ASSERT_EQ(ZoomStackPush(w, n, 0, n + 1, 1, ZOOM_IN), 0);
    EXPECT_EQ(ZoomCapacity, 500);
    EXPECT_EQ(ZoomStackPush(w, 500, 0, 501, 1, ZOOM_IN), 0);
    EXPECT_EQ(ZoomCapacity, 1500);
    EXPECT_EQ(ZoomStack[499].X0, 499);
    EXPECT_EQ(ZoomStackFindLast(w), 500);
    ZoomStackDropWindow(w);
    EXPECT_EQ(ZoomCount, 0);

    HostWindow v = ViewOf(800, 600, 400, 300);
    ZoomCount = ZoomCapacity;   // full, and no memory to grow
    MemFailAfter = 0;
    ViewZoomInToRect(v, 100, 100, 300, 200);
    MemFailAfter = -1;
    EXPECT_EQ(EntryOf(v).Zoomed, ZOOM_IN);
    EXPECT_EQ(ZoomCount, ZoomCapacity);

    // Shut-down gives the block back; a later zoom starts a new stack.
    int32_t places = MemPlacesInUse;
    ZoomStackFree();
    EXPECT_EQ(MemPlacesInUse, places - 1);
    EXPECT_EQ(ZoomStack, nullptr);
    EXPECT_EQ(ZoomCount, 0);
    EXPECT_EQ(ZoomStackPush(w, 1, 1, 2, 2, ZOOM_IN), 0);
    EXPECT_EQ(ZoomCapacity, 500);
}

TEST_F(ViewTest, ScrollingMovesTheVisibleSpanWithinTheImage)
{
    struct Case {
        int32_t Code, Position, V0, V1;
        int32_t Moved0, Moved1;
    } cases[] = {
        {SCROLL_LINE_DOWN, 0, 0, 99, 13, 112},        // (width + 7) / 8
        {SCROLL_LINE_DOWN, 0, 190, 289, 200, 299},    // stops where X1 is the image width
        {SCROLL_LINE_DOWN, 0, 200, 299, 200, 299},
        {SCROLL_LINE_UP, 0, 5, 104, 0, 99},
        {SCROLL_PAGE_DOWN, 0, 0, 99, 106, 205},
        {SCROLL_PAGE_UP, 0, 150, 249, 44, 143},
        {SCROLL_THUMB_POSITION, 500, 0, 99, 100, 199},
        {SCROLL_THUMB_TRACK, 500, 0, 99, 0, 99},      // the picture follows only at the end
        {SCROLL_BOTTOM, 0, 10, 109, 200, 299},
        {SCROLL_TOP, 0, 10, 109, 0, 99},
        {SCROLL_END, 0, 10, 109, 10, 109},
    };
    for (const Case& c : cases) {
        int32_t v0 = c.V0, v1 = c.V1;
        ScrollSpan(c.Code, c.Position, 299, &v0, &v1);
        EXPECT_EQ(v0, c.Moved0) << c.Code << " " << c.V0;
        EXPECT_EQ(v1, c.Moved1) << c.Code << " " << c.V0;
    }
    EXPECT_EQ(ZoomScrollPosition(100, 199, 299), 500);
    EXPECT_EQ(ZoomScrollPosition(0, 299, 299), 0);
}

TEST_F(ViewTest, AScrollGestureMovesTheRectangleAndRendersOnceAtItsEnd)
{
    HostWindow w = ViewOf(800, 600, 400, 300);
    ViewZoomInToRect(w, 0, 0, 100, 100);
    ViewTable[ViewIndexFromWindow(w)].NeedsRender = 0;
    int32_t x0 = RectOf(w, 0);
    ViewScroll(w, VIEW_HSCROLL, SCROLL_LINE_DOWN, 0);
    EXPECT_GT(RectOf(w, 0), x0);
    EXPECT_EQ(EntryOf(w).NeedsRender, 0);
    EXPECT_EQ(FakeOf(w)->ScrollPosition[0], ZoomScrollPosition(RectOf(w, 0), RectOf(w, 2), 800));
    ViewScroll(w, VIEW_VSCROLL, SCROLL_END, 0);
    EXPECT_EQ(EntryOf(w).NeedsRender, 1);
    ViewScroll(w, VIEW_HSCROLL, SCROLL_LINE_DOWN, 0);   // a render is pending: ignored
    EXPECT_EQ(RectOf(w, 0), x0 + (RectOf(w, 2) - RectOf(w, 0) + 7) / 8);
}

TEST_F(ViewTest, ViewSizesSetTheClientToFixedRatiosOfTheImage)
{
    struct Case {
        int (*Size)(HostWindow window);
        int32_t Width, Height;
    } cases[] = {
        {ViewSize1to4, 25, 15}, {ViewSize1to3, 34, 20}, {ViewSize1to2, 51, 30},
        {ViewSize1to1, 103, 61}, {ViewSize2to1, 206, 122}, {ViewSize3to1, 309, 183},
    };
    for (const Case& c : cases) {
        HostWindow w = ViewOf(103, 61, 500, 500);
        c.Size(w);
        EXPECT_EQ(FakeClientWidth(w), c.Width);
        EXPECT_EQ(FakeClientHeight(w), c.Height);
    }
    HostWindow w = ViewOf(103, 61, 500, 500);
    ViewSizeByFactor(w, 1.5);
    EXPECT_EQ(FakeClientWidth(w) * 1000 + FakeClientHeight(w), 154 * 1000 + 91);
    ViewZoomInToRect(w, 0, 0, 200, 100);   // a zoomed view is sized by its rectangle
    ViewSize1to1(w);
    EXPECT_EQ(FakeClientWidth(w), RectOf(w, 2) - RectOf(w, 0));
    EXPECT_EQ(ViewSize1to1(FakeHandle(999)), 0);
}

TEST_F(ViewTest, FittingKeepsTheDimensionTheUserChanged)
{
    struct Case {
        int32_t Cw, Ch, Vw, Vh, Xr, Yr;
        int32_t WidthChanged, HeightChanged;
        int32_t Width, Height, WidthAfter, HeightAfter;
    } cases[] = {
        {200, 500, 100, 50, 1, 1, 1, 0, 200, 100, 1, 0},   // width kept
        {200, 50, 100, 50, 1, 1, 0, 1, 100, 50, 0, 1},     // height kept
        {200, 150, 100, 50, 1, 1, 1, 1, 200, 100, 1, 0},   // both: the width fits in the height
        {200, 80, 100, 50, 1, 1, 1, 1, 160, 80, 0, 1},     // both: the height decides
        {200, 500, 100, 50, 2, 1, 1, 0, 200, 200, 1, 0},   // pixels twice as tall
        {200, 500, 0, 0, 0, 0, 1, 0, 200, 200, 1, 0},      // zeros are no divisors
    };
    for (const Case& c : cases) {
        int32_t wc = c.WidthChanged, hc = c.HeightChanged, w, h;
        ViewFitClientSize(c.Cw, c.Ch, c.Vw, c.Vh, c.Xr, c.Yr, &wc, &hc, &w, &h);
        EXPECT_EQ(w, c.Width) << c.Cw << "x" << c.Ch;
        EXPECT_EQ(h, c.Height) << c.Cw << "x" << c.Ch;
        EXPECT_EQ(wc, c.WidthAfter);
        EXPECT_EQ(hc, c.HeightAfter);
    }
}

TEST_F(ViewTest, AFittedFrameMovesToTheEdgeWhenItWouldNotFit)
{
    HostWindow w = ViewOf(100, 400, 300, 100);
    FakeOf(w)->Outer.X = 50;
    FakeOf(w)->Outer.Y = 40;
    FitWidthChanged = 1;
    FitHeightChanged = 0;
    ViewFitWindowToImage(w);
    EXPECT_EQ(FakeClientHeight(w), 1200);
    EXPECT_EQ(FakeOf(w)->Outer.Y, 0);
    EXPECT_EQ(FakeOf(w)->Outer.X, 50);
    FakeOf(w)->State = VIEWWIN_MAXIMISED | VIEWWIN_MDI_CHILD;   // fixed frames are left alone
    FitWidthChanged = 0;
    FitHeightChanged = 1;
    ViewFitWindowToImage(w);
    EXPECT_EQ(FakeClientHeight(w), 1200);
}
