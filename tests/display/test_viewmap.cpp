// The mapping between window and image coordinates of a view: fitted, magnified and zoomed
// views, the centre of a magnified pixel one way and the pixel under the point the other, and
// maximised and full-screen views mapped as their render placed the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/image.h"
#include "display/viewmap.h"
#include "display/views.h"
#include "display/zoom.h"
#include "services/settings.h"
#include "tests/display/rendertest.h"
#include "tests/display/viewfake.h"

TEST_F(ViewTest, CoordinatesMapBetweenWindowAndImage)
{
    struct Case {
        int32_t Size, Client, Fitted, V0, V1;
        int32_t Image, Window;        // image column -> window x
        int32_t WindowIn, ImageOut;   // window x -> image column
    } cases[] = {
        {100, 300, 1, 0, 0, 0, 1, 0, 0},          // magnified: the middle of the pixel
        {100, 300, 1, 0, 0, 99, 298, 299, 99},
        {640, 320, 1, 0, 0, 639, 319, 319, 639},  // reduced
        {640, 320, 1, 0, 0, 0, 0, 160, 320},
        {320, 320, 1, 0, 0, 160, 160, 160, 160},
        {800, 200, 0, 10, 19, 10, 11, 199, 18},   // zoomed: 200 / 9 / 2 added
        {800, 200, 0, 10, 19, 19, 211, 0, 10},
        {800, 200, 0, 0, 399, 200, 100, 100, 199},
        {800, 0, 0, 10, 19, 10, 0, 7, 7},         // no client: the point unchanged
        {800, 200, 0, 5, 5, 5, 100, 50, 5},       // a one-column rectangle is no divisor
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapImageToWindow(c.Image, c.Size, c.Client, c.Fitted, c.V0, c.V1), c.Window)
            << c.Size << " " << c.Client << " " << c.Image;
        EXPECT_EQ(MapWindowToImage(c.WindowIn, c.Size, c.Client, c.Fitted, c.V0, c.V1), c.ImageOut)
            << c.Size << " " << c.Client << " " << c.WindowIn;
    }
}

TEST_F(ViewTest, ViewMappingUsesTheViewsClientZoomAndFixedSize)
{
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 0;   // not zoomed out
    ASSERT_EQ(ImageAddAndView(MakeViewImage(100, 50, "m"), 1), 0);
    HostWindow w = ViewTable[0].Window;
    FakeOf(w)->Outer.Width = 300 + FAKE_FRAME_WIDTH;
    FakeOf(w)->Outer.Height = 100 + FAKE_FRAME_HEIGHT;
    EXPECT_EQ(ViewImageToWindowX(99, 0), 298);
    EXPECT_EQ(ViewImageToWindowY(49, 0), 99);
    EXPECT_EQ(ViewWindowToImageX(299, 0), 99);
    EXPECT_EQ(ViewWindowToImageY(0, 0), 0);
    // A maximised view maps through its rectangle as a zoomed one does.
    FakeOf(w)->State |= VIEWWIN_MAXIMISED;
    ViewTable[0].X0 = 10;
    ViewTable[0].X1 = 19;
    EXPECT_EQ(ViewWindowToImageX(299, 0), 18);
    EXPECT_EQ(ViewImageToWindowX(10, 0), 16);
    // No such view, or no image: the coordinate is returned as it is.
    EXPECT_EQ(ViewImageToWindowX(42, 5), 42);
    ViewTable[0].Image = nullptr;
    EXPECT_EQ(ViewWindowToImageY(42, 0), 42);
}

namespace {

class PlacedViewTest : public RenderFixture<ViewTest> {};

// Column and row from the colour the render draws: red and green their low bytes, blue 128 and
// their high bits; -1 where the window shows the backdrop, -2 outside the window.
struct Shown {
    int32_t X, Y;
};

Shown ShownAt(const Rendered& r, int32_t wx, int32_t wy)
{
    const DibHeader& h = *r.Header;
    if (wx < 0 || wy < 0 || wx >= h.Width || wy >= h.Height) return {-2, -2};
    const uint8_t* c = r.Table() + (size_t)(h.Height - 1 - wy) * DibRowStride(h.Width, 24) + 3 * wx;   // B, G, R
    if (c[0] < 128) return {-1, -1};
    return {c[2] | (c[0] & 7) << 8, c[1] | (c[0] >> 3 & 7) << 8};
}

ImageRecord* CodedPicture(int32_t width, int32_t height)
{
    ImageRecord* image = MakeViewImage(width, height, "coded");
    ImageLock(image);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = (uint8_t)(128 | x >> 8 | (y >> 8) << 3), p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

// Whether v is the first or the last of the positions shown.
bool EdgeOfShown(const std::vector<bool>& shown, int32_t v)
{
    bool before = false, after = false;
    for (size_t k = 0; k < (size_t)v; k++) before = before || shown[k];
    for (size_t k = (size_t)v + 1; k < shown.size(); k++) after = after || shown[k];
    return !before || !after;
}

// Every client column along the middle row, and every client row along the middle column, maps
// to the picture's column or row that the render drew there, or, over the backdrop, to one
// outside the picture; every column and row drawn maps back to a window position that shows it.
void ExpectMappingFollowsTheRender(int32_t view, const Rendered& r)
{
    ASSERT_NE(r.Header, nullptr);
    const ImageRecord* image = ViewTable[view].Image;
    const int32_t cw = r.Header->Width, ch = r.Header->Height;
    for (int across = 1; across >= 0; across--) {
        SCOPED_TRACE(across ? "columns" : "rows");
        const int32_t count = across ? cw : ch, size = across ? image->Width : image->Height;
        auto shownAt = [&](int32_t w) { return across ? ShownAt(r, w, ch / 2).X : ShownAt(r, cw / 2, w).Y; };
        std::vector<bool> shown((size_t)size);
        for (int32_t w = 0; w < count; w++) {
            int32_t v = shownAt(w), mapped = across ? ViewWindowToImageX(w, view) : ViewWindowToImageY(w, view);
            if (v < 0)
                ASSERT_TRUE(mapped < 0 || mapped >= size) << "window position " << w << " over the backdrop: " << mapped;
            else
                ASSERT_EQ(mapped, v) << "window position " << w;
            if (v >= 0) shown[(size_t)v] = true;
        }
        // The middle of a run cut by the window's edge may lie beyond it.
        for (int32_t v = 0; v < size; v++) {
            int32_t at = shownAt(across ? ViewImageToWindowX(v, view) : ViewImageToWindowY(v, view));
            if (shown[(size_t)v]) ASSERT_TRUE(at == v || (at == -2 && EdgeOfShown(shown, v))) << "picture position " << v << ": " << at;
        }
    }
}

// The first and the last window position of the middle row that show the picture.
void PictureEnds(const Rendered& r, int32_t* first, int32_t* last)
{
    *first = *last = -1;
    for (int32_t wx = 0; wx < r.Header->Width; wx++)
        if (ShownAt(r, wx, r.Header->Height / 2).X >= 0) {
            if (*first < 0) *first = wx;
            *last = wx;
        }
}

}  // namespace

// Maximised and full-screen views of pictures smaller, larger and of another shape than their
// client: the render centres the picture with its margins, and the mapping of the clicks, the
// outlines, the pointer's readout and the zoom tool follows it, as first rendered, rendered
// again with the rectangle its render widened, zoomed in and zoomed by the tool between the
// picture's first and last columns.
TEST_F(PlacedViewTest, AMaximisedViewMapsEveryPositionToWhatItsRenderDrewThere)
{
    struct Case {
        int32_t ImageWidth, ImageHeight, Width, Height;
        uint32_t State;
        int32_t Zoom[4];   // the rectangle zoomed to first; all 0: the whole picture
    } cases[] = {
        {4, 2, 10, 4, VIEWWIN_MDI_CHILD | VIEWWIN_MAXIMISED, {0, 0, 0, 0}},       // a margin of one column
        {10, 10, 105, 100, VIEWWIN_MDI_CHILD | VIEWWIN_MAXIMISED, {0, 0, 0, 0}},  // less than a column
        {50, 50, 130, 100, 0, {0, 0, 0, 0}},                                      // full-screen, magnified
        {300, 130, 110, 70, VIEWWIN_MDI_CHILD | VIEWWIN_MAXIMISED, {0, 0, 0, 0}}, // reduced, rows apart
        {241, 179, 150, 110, 0, {0, 0, 0, 0}},                                    // odd sizes
        {300, 200, 130, 100, VIEWWIN_MDI_CHILD | VIEWWIN_MAXIMISED, {100, 50, 110, 60}},   // zoomed far in
        {300, 200, 157, 101, 0, {280, 150, 300, 200}},                            // zoomed to the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ImageWidth << "x" << c.ImageHeight << " in " << c.Width << "x" << c.Height);
        int32_t view = OpenView(CodedPicture(c.ImageWidth, c.ImageHeight), c.Width, c.Height, c.State);
        if (c.Zoom[2]) {
            ViewEntry& e = ViewTable[view];
            e.Zoomed = ZOOM_IN;
            e.X0 = c.Zoom[0], e.Y0 = c.Zoom[1], e.X1 = c.Zoom[2], e.Y1 = c.Zoom[3];
            ZoomStackPush(e.Window, e.X0, e.Y0, e.X1, e.Y1, ZOOM_IN);
        }
        // Rendered again, as a band of rows refreshed after an area is drawn is, it shows the
        // same picture, though its first render widened the rectangle.
        std::vector<std::vector<uint8_t>> rows;
        for (int again = 0; again < 2; again++) {
            SCOPED_TRACE(again ? "rendered again" : "rendered");
            Rendered r(RenderView(view));
            EXPECT_NO_FATAL_FAILURE(ExpectMappingFollowsTheRender(view, r));
            for (int32_t y = 0; y < c.Height; y++) {
                std::vector<uint8_t> row = r.Row(y);
                if (!again) rows.push_back(row);
                if (!again || row == rows[(size_t)y]) continue;
                size_t x = (size_t)(std::mismatch(row.begin(), row.end(), rows[(size_t)y].begin()).first - row.begin()) / 3;
                ADD_FAILURE() << "window pixel " << x << "," << y << " shows another pixel of the picture";
                break;
            }
        }
        // The zoom tool dragged from the picture's first column to its last, across the middle
        // rows, zooms to what was under its corners, the far one ending the rectangle as a
        // zoomed view's X1 and Y1 do.
        Rendered r(RenderView(view));
        int32_t first, last;
        PictureEnds(r, &first, &last);
        ASSERT_GE(first, 0);
        const int32_t top = r.Header->Height / 4, bottom = r.Header->Height * 3 / 4;
        const Shown from = ShownAt(r, first, top), to = ShownAt(r, last, bottom);
        ASSERT_TRUE(from.Y >= 0 && to.Y >= 0) << "the drag's corners over the picture";
        ViewZoomInToRect(ViewTable[view].Window, first, top, last, bottom);
        const ViewEntry& e = ViewTable[view];
        EXPECT_EQ(e.X0, from.X);
        EXPECT_EQ(e.Y0, from.Y);
        EXPECT_EQ(e.X1, to.X);
        EXPECT_EQ(e.Y1, to.Y);
        Rendered zoomed(RenderView(view));
        EXPECT_NO_FATAL_FAILURE(ExpectMappingFollowsTheRender(view, zoomed));
    }
}

// A zoomed maximised view rendered again after its picture's pixel aspect changed (Change Image
// Information) places the picture at the new aspect, and the mapping follows it there.
TEST_F(PlacedViewTest, AZoomedMaximisedViewRenderedAgainTakesANewPixelAspect)
{
    ImageRecord* image = CodedPicture(300, 200);
    int32_t view = OpenView(image, 157, 101, VIEWWIN_MDI_CHILD | VIEWWIN_MAXIMISED);
    ViewEntry& e = ViewTable[view];
    e.Zoomed = ZOOM_IN;
    e.X0 = 100, e.Y0 = 50, e.X1 = 120, e.Y1 = 80;
    struct Step {
        int32_t XResNum;
        double Across;   // window pixels of the 20 columns: 101 x 20 / 30 x 1 / XResNum
    } steps[] = {{1, 67}, {2, 33}};
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "x resolution " << s.XResNum);
        image->XResNum = s.XResNum, image->YResNum = image->XResDen = image->YResDen = 1;
        Rendered r(RenderView(view));
        ASSERT_NO_FATAL_FAILURE(ExpectMappingFollowsTheRender(view, r));
        int32_t inside = 0;   // the pixels of the middle row showing columns 101 to 118
        for (int32_t wx = 0; wx < r.Header->Width; wx++) inside += ShownAt(r, wx, 50).X > 100 && ShownAt(r, wx, 50).X < 119;
        EXPECT_NEAR(inside, s.Across * 18 / 20, 1.0);
    }
}
