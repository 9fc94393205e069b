// The mapping between window and image coordinates of a view: fitted, magnified and zoomed
// views, the centre of a magnified pixel one way and the pixel under the point the other.
#include <gtest/gtest.h>

#include "core/image.h"
#include "display/viewmap.h"
#include "display/views.h"
#include "services/settings.h"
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
