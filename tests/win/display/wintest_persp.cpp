// The Perspective outline on a real view: drawn with XOR into the view window, a second draw
// leaves one outline, the view's paint handler draws it again after a repaint, and a repaint
// the outline is told of leaves no stray when it is drawn next.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/host.h"
#include "catalogue/catalogue.h"
#include "core/image.h"
#include "core/memory.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/win/viewwin.h"
#include "display/zoom.h"
#include "opframework/opstate.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "display/displaysettings.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"

static LRESULT CALLBACK OutlineFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(window, MdiClientWindow, message, wParam, lParam);
}

class PerspectiveOutlineWinTest : public ::testing::Test {
protected:
    HWND View = nullptr;
    static void SetUpTestSuite()
    {
        AppInstance = GetModuleHandleA(nullptr);
        WNDCLASSA frame = {};
        frame.lpfnWndProc = OutlineFrameProc;
        frame.hInstance = AppInstance;
        frame.lpszClassName = "outlineTestFrame";
        RegisterClassA(&frame);
        WNDCLASSA view = {};
        view.style = CS_HREDRAW | CS_VREDRAW;
        view.lpfnWndProc = ViewWndProc;
        view.hInstance = AppInstance;
        view.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        view.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        view.lpszClassName = "viewClass";
        RegisterClassA(&view);   // fails harmlessly when another suite registered it
    }
    void SetUp() override
    {
        MemResetForTests();
        SettingsReset();
        ShellStateReset();
        ShellHostInstall();
        ViewHostInstall();
        ViewTablesReset();
        ZoomStackReset();
        PerspectiveReset();
        PerspectiveOutlineInstall();
        // What registering the operation's row does: the views draw its outline while it is current.
        OpOutlineRegister(PerspectiveOpRow.OpId, PerspectiveOpRow.Outline);
        SourceImage = BrushImage = ActionImage = nullptr;
        FrameWindow = CreateWindowExA(WS_EX_TOPMOST, "outlineTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                      0, 0, 600, 500, nullptr, nullptr, AppInstance, nullptr);
        ASSERT_NE(FrameWindow, nullptr);
        CLIENTCREATESTRUCT client = {nullptr, FRAME_FIRST_CHILD_ID};
        MdiClientWindow = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES | WS_VISIBLE,
                                          0, 0, 600, 460, FrameWindow, nullptr, AppInstance, &client);
        ASSERT_NE(MdiClientWindow, nullptr);
        ASSERT_EQ(ViewTablesAlloc(), 0);
        DisplayDepthMode = 0;
        PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
        ImageRecord* image = ImageCreate(160, 120, "test");
        ASSERT_EQ(ImageLock(image), 0);
        for (int32_t y = 0; y < 120; y++)
            for (int32_t x = 0; x < 160; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = 30, p[1] = 90, p[2] = 150, p[3] = 255;
            }
        ImageUnlock(image);
        ASSERT_EQ(ImageAddAndView(image, 1), 0);
        View = (HWND)ViewTable[ViewCount - 1].Window;
        UpdateWindow(View);
        SourceImage = image;
        PerspectiveViewIndex = ViewCount - 1;
        PerspectiveRotX = PerspectiveRotY = PerspectiveRotZ = 0;
        PerspectiveDistX = PerspectiveDistY = 0;
        PerspectiveDistZ = 480;
        PerspectiveMagH = PerspectiveMagV = 240;   // half size: corners at (40, 30) and (120, 90)
        CurrentOpId = 3136;
    }
    void TearDown() override
    {
        PerspectiveReset();
        OpOutlineReset();
        CurrentOpId = 0;
        for (int32_t i = 0; i < ViewCount; i++)
            if (IsWindow((HWND)ViewTable[i].Window)) DestroyWindow((HWND)ViewTable[i].Window);
        ViewCount = 0;
        ImageCount = 0;
        for (int i = 0; i < IMAGE_REGISTRY_SLOTS;) {
            if (ImageRegistry[i])
                ImageDestroy(ImageRegistry[i]);
            else
                i++;
        }
        ViewTablesFree();
        ZoomStackFree();
        ViewTablesReset();
        DestroyWindow(FrameWindow);
        FrameWindow = MdiClientWindow = ViewClientWindow = nullptr;
    }
    COLORREF Pixel(int32_t x, int32_t y)
    {
        GdiFlush();
        HDC dc = GetDC(View);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(View, dc);
        return c;
    }
    // The three probes: on the top edge, on the left edge, and away from the figure.
    void Expect(COLORREF top, COLORREF left, COLORREF away, int line)
    {
        EXPECT_EQ(Pixel(60, 30), top) << "line " << line;
        EXPECT_EQ(Pixel(40, 60), left) << "line " << line;
        EXPECT_EQ(Pixel(20, 20), away) << "line " << line;
    }
};

TEST_F(PerspectiveOutlineWinTest, TheOutlineIsXoredOnceAndSurvivesRepaints)
{
    const COLORREF plain = Pixel(60, 30), lit = plain ^ 0xFFFFFF;
    ASSERT_EQ(Pixel(40, 60), plain);
    ASSERT_NE(plain, CLR_INVALID);
    PerspectiveQuadShown = 1;
    PerspectiveMarkOutlineGone();
    ASSERT_EQ(PerspectiveResetQuad(), 0);
    Expect(lit, lit, plain, __LINE__);
    // A second draw erases the first: one outline.
    DrawPerspectiveOutline();
    Expect(lit, lit, plain, __LINE__);
    // Turned a quarter, the old outline is gone from its place.
    PerspectiveRotZ = 90;
    DrawPerspectiveOutline();
    Expect(plain, plain, plain, __LINE__);
    // A repaint of the view draws the outline of the present values again.
    PerspectiveRotZ = 0;
    InvalidateRect(View, nullptr, FALSE);
    UpdateWindow(View);
    Expect(lit, lit, plain, __LINE__);
    // Refreshing the view takes the outline away.
    EXPECT_EQ(PerspectiveRefreshView(), 0);
    Expect(plain, plain, plain, __LINE__);
    DrawPerspectiveOutline();
    Expect(lit, lit, plain, __LINE__);
    // Repaint, mark gone, draw: no stray and no hole.
    ViewPaint(View);
    PerspectiveMarkOutlineGone();
    DrawPerspectiveOutline();
    Expect(lit, lit, plain, __LINE__);
    // A repaint the outline is not told of: the next draw XORs the old figure back in.
    ViewPaint(View);
    DrawPerspectiveOutline();
    Expect(plain, plain, plain, __LINE__);
}

TEST_F(PerspectiveOutlineWinTest, NoViewOrAClosedOneDrawsNothing)
{
    const COLORREF plain = Pixel(60, 30);
    PerspectiveQuadShown = 1;
    PerspectiveViewIndex = -1;
    EXPECT_EQ(PerspectiveResetQuad(), 1);
    DrawPerspectiveOutline();
    Expect(plain, plain, plain, __LINE__);
    PerspectiveViewIndex = 5;
    EXPECT_EQ(PerspectiveResetQuad(), 1);
    DrawPerspectiveOutline();
    Expect(plain, plain, plain, __LINE__);
    // The window of a closed view is no view: the refresh says so.
    PerspectiveViewIndex = 0;
    DrawPerspectiveOutline();
    DestroyWindow(View);
    EXPECT_LT(PerspectiveRefreshView(), 0);
    EXPECT_EQ(PerspectiveOutlineGone, 1);
}
