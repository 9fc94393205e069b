// The profile and colour map curve windows in the running program: opened, retargeted and
// retitled, drawn on with the mouse, reshaped with their soft buttons, closed with their place
// kept, and reached from the Histogram panel's "Show Map". Captures kept with QV_KEEP_SHOTS.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opframework/curveedit.h"
#include "opframework/softbuttons.h"
#include "opframework/win/curvewnd.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colormap.h"
#include "services/settings.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "ops/colour/win/colourwin.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"

namespace {

// The tests share the program's globals: ProfileWindow holds the one open curve window, whether it
// is of profileClass or mapClass, and the helpers below read it afresh on use. The program is
// started anew for each test and its frame destroyed afterwards, while the suite's set-up lasts
// for all of them. A helper that sends mouse input therefore needs a curve window to be open
// already.
class CurveWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvcurves")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        // The tests hand these curves to OpenColorMapWindow and index into them, so a failed start
        // has to stop here, before a test body runs.
        ASSERT_NE(ColorMapCurves[0], nullptr);
    }
    void TearDown() override
    {
        // The panel goes while the frame still stands; the handles are then cleared so that the
        // next start does not find those of destroyed windows.
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ProfileWindow = nullptr;
    }
};

std::string TitleOf(HWND window)
{
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char text[64] = "";
    GetClassNameA(window, text, sizeof text);
    return text;
}

void Mouse(UINT message, POINT p)
{
    // SendMessage returns after the window procedure has run, so a test may check the curve on the
    // next line. The release carries no MK_LBUTTON, because by then the button is up.
    SendMessageA(ProfileWindow, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

// A client point whose column gives the index and whose row gives the value.
POINT PointFor(int32_t index, int32_t last, int32_t value, int32_t lo, int32_t hi)
{
    // The area is read from the window at each call, so the points stay right after the window has
    // been resized.
    CurveArea a = CurveAreaOf(ProfileWindow);
    // The search starts at the top left because the index grows to the right and the value falls
    // downward. It stops at the first column that reaches the index and the first row at or below
    // the value; if none does, it ends on the right or bottom edge.
    POINT p = {a.Left, a.Top};
    while (p.x < a.Right && CurveIndexAt(a, p.x, last) < index) p.x++;
    while (p.y < a.Bottom && CurveValueAt(a, p.y, lo, hi) > value) p.y++;
    return p;
}

// The centre of a soft button of the open curve window.
POINT ButtonCentre(int32_t id)
{
    int32_t row = SoftButtonRowOf((HostWindow)ProfileWindow, id);
    // A button that is not there gives a point outside the client area, so pressing it cannot land
    // on another control.
    if (row < 0) return POINT{-100, -100};
    return SoftButtonMiddle(row);
}

void Press(int32_t id)
{
    // The centre is found once, so press and release fall on the same point, which is what makes
    // it a click.
    POINT c = ButtonCentre(id);
    Mouse(WM_LBUTTONDOWN, c);
    Mouse(WM_LBUTTONUP, c);
    programrun::Pump();
}

void KeepShot(const char* name)
{
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    std::string path = std::string(programrun::SettingsFolder()) + "\\" + name;
    EXPECT_TRUE(WriteBmpFixture(path, shot.Width, shot.Height, [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
}

}  // namespace

TEST_F(CurveWindowTest, ProfileDrawnReshapedRetargetedAndClosed)
{
    // The window edits these arrays in place, so they must outlive it. Flat values make a changed
    // point stand out.
    std::vector<int16_t> hue(PROFILE_POINTS, 180), other(PROFILE_POINTS, 50);
    ASSERT_EQ(OpenProfileWindow(hue.data(), "Radial Hue Profile", 0, 360), 0);
    programrun::Pump();
    ASSERT_NE(ProfileWindow, nullptr);
    EXPECT_EQ(ClassOf(ProfileWindow), "profileClass");
    EXPECT_EQ(TitleOf(ProfileWindow), "Radial Hue Profile");
    EXPECT_EQ(GetParent(ProfileWindow), MdiClientWindow);
    RECT c;
    GetClientRect(ProfileWindow, &c);
    RECT outer;
    GetWindowRect(ProfileWindow, &outer);
    EXPECT_GE(outer.right - outer.left, 350) << "minimum tracking width";
    for (int32_t id : {8014, 8015, 8016, 8017, 8021, 8022, 8023, 8013})
        EXPECT_GE(SoftButtonRowOf((HostWindow)ProfileWindow, id), 0) << id;
    EXPECT_EQ(ButtonCentre(8013).y, c.bottom - 23);

    // ---- A drag from index 10 at 0 to index 20 at 360 draws a straight line ----
    Mouse(WM_LBUTTONDOWN, PointFor(10, 200, 0, 0, 360));
    // One move jumps ten points, so the window has to fill in those between: 360 / 10 is 36 a
    // point, which puts 180 at index 15.
    Mouse(WM_MOUSEMOVE, PointFor(20, 200, 360, 0, 360));
    Mouse(WM_LBUTTONUP, PointFor(20, 200, 360, 0, 360));
    programrun::Pump();
    for (int k = 10; k <= 20; k++) EXPECT_EQ(hue[(size_t)k], (k - 10) * 36) << k;
    // The neighbours on both sides keep 180, so the stroke does not spill past its ends.
    EXPECT_EQ(hue[9], 180);
    EXPECT_EQ(hue[21], 180);
    KeepShot("profile-window.bmp");

    // ---- Dragging past the left and right edges keeps to points 0 and 200 ----
    CurveArea a = CurveAreaOf(ProfileWindow);
    Mouse(WM_LBUTTONDOWN, POINT{a.Left, a.Bottom});
    Mouse(WM_LBUTTONUP, POINT{a.Left, a.Bottom});
    EXPECT_EQ(hue[0], 0);
    Mouse(WM_LBUTTONDOWN, POINT{a.Right, a.Top});
    // The move goes 40 pixels beyond the plot; the index is held at 200, and point 199 keeps its
    // old value.
    Mouse(WM_MOUSEMOVE, POINT{a.Right + 40, a.Top});
    Mouse(WM_LBUTTONUP, POINT{a.Right + 40, a.Top});
    EXPECT_EQ(hue[200], 360);
    EXPECT_EQ(hue[199], 180);

    // ---- Buttons: a release away from the pressed one runs nothing; a click runs it ----
    std::vector<int16_t> before = hue;
    Mouse(WM_LBUTTONDOWN, ButtonCentre(8016));
    Mouse(WM_MOUSEMOVE, PointFor(100, 200, 100, 0, 360));
    Mouse(WM_LBUTTONUP, PointFor(100, 200, 100, 0, 360));
    EXPECT_EQ(hue, before) << "no drag from a button, nothing run away from it";
    Press(8016);
    // 8016 lowers the whole curve by 5, so 180 becomes 175 while a 0 stays 0.
    EXPECT_EQ(hue[50], 175);
    EXPECT_EQ(hue[0], 0) << "held at the low end";
    Press(8015);
    for (int i = 0; i <= 200; i++) {
        // Raising by 5 does not undo the lowering where a point was held: 360 goes to 355 and
        // back, but the 0 at indexes 0 and 10 stays 0 and then becomes 5.
        int32_t want = before[(size_t)i] - 5 < 0 ? 5 : before[(size_t)i];
        ASSERT_EQ(hue[(size_t)i], want) << i;
    }
    before = hue;
    Press(8014);
    // 8014 rotates by four points, and those pushed off the left end come back in at the right;
    // otherwise the opposite rotation could not restore the curve.
    EXPECT_EQ(hue[0], before[4]);
    Press(8017);
    EXPECT_EQ(hue, before) << "rotate left, then right";
    Press(8023);
    // 8023 keeps the first half and mirrors it onto the second about point 100, so index 190 takes
    // the 5 held at index 10.
    for (int i = 0; i <= 100; i++) EXPECT_EQ(hue[(size_t)i], before[(size_t)i]) << i;
    for (int i = 0; i <= 200; i++) EXPECT_EQ(hue[(size_t)i], hue[(size_t)(200 - i)]) << i;

    // ---- Another profile retargets the open window ----
    HWND window = ProfileWindow;
    std::vector<int16_t> kept = hue;
    ASSERT_EQ(OpenProfileWindow(other.data(), "Radial Luminance Profile", 0, 100), 0);
    EXPECT_EQ(ProfileWindow, window);
    EXPECT_EQ(TitleOf(ProfileWindow), "Radial Luminance Profile");
    // The edit must reach the new array, 50 + 5 = 55, and leave the earlier one alone although the
    // window is the same.
    Press(8015);
    EXPECT_EQ(other[7], 55);
    EXPECT_EQ(hue, kept);

    // ---- The colour map only retitles an open profile window ----
    ASSERT_EQ(OpenColorMapWindow(ColorMapCurves[0], ColorMapCurves[1], ColorMapCurves[2], "Color Map", 0, 255), 0);
    EXPECT_EQ(ProfileWindow, window);
    EXPECT_EQ(ClassOf(ProfileWindow), "profileClass");
    EXPECT_EQ(TitleOf(ProfileWindow), "Color Map");

    // ---- Close keeps the place ----
    MoveWindow(ProfileWindow, 30, 40, 420, 220, TRUE);
    programrun::Pump();
    Press(8013);
    EXPECT_EQ(ProfileWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
    // The destroyed window's handle serves here just as a key: its soft button rows must have gone
    // with it.
    EXPECT_EQ(SoftButtonRowOf((HostWindow)window, 8013), -1);
    EXPECT_EQ(PosProfile[2], 420);
    EXPECT_EQ(PosProfile[3], 220);
    ASSERT_EQ(OpenProfileWindow(hue.data(), "Radial Hue Profile", 0, 360), 0);
    GetWindowRect(ProfileWindow, &outer);
    EXPECT_EQ(outer.right - outer.left, 420);
    // WM_CLOSE must clear ProfileWindow as the window's own button does; it also ends the window's
    // use of hue before the array goes out of scope.
    SendMessageA(ProfileWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(ProfileWindow, nullptr);
}

TEST_F(CurveWindowTest, ColourMapChannelsDrawnAndReshaped)
{
    int16_t** curves = ColorMapCurves;
    ASSERT_EQ(OpenColorMapWindow(curves[0], curves[1], curves[2], "Color Map", 0, 255), 0);
    programrun::Pump();
    ASSERT_NE(ProfileWindow, nullptr);
    EXPECT_EQ(ClassOf(ProfileWindow), "mapClass");
    EXPECT_EQ(TitleOf(ProfileWindow), "Color Map");
    int32_t red = SoftButtonRowOf((HostWindow)ProfileWindow, 6011);
    ASSERT_GE(red, 0);
    // In bdwn, 2 marks a button that is down and 0 one that is up.
    EXPECT_EQ(SoftButtons.bdwn[red], 2) << "the current channel's button is down";

    // ---- Green made current; a stroke right to left changes green only ----
    Press(6012);
    EXPECT_EQ(SoftButtons.bdwn[SoftButtonRowOf((HostWindow)ProfileWindow, 6012)], 2);
    EXPECT_EQ(SoftButtons.bdwn[red], 0);
    Mouse(WM_LBUTTONDOWN, PointFor(200, 255, 0, 0, 255));
    Mouse(WM_MOUSEMOVE, PointFor(100, 255, 255, 0, 255));
    Mouse(WM_LBUTTONUP, PointFor(100, 255, 255, 0, 255));
    programrun::Pump();
    EXPECT_EQ(curves[1][100], 255);
    EXPECT_EQ(curves[1][200], 0);
    // The direction of the stroke shows in the rounding: reckoned from the new end at 100 it is
    // 255 - 127 = 128, whereas from the old end at 200 it would be 127.
    EXPECT_EQ(curves[1][150], 128);   // 255 + (50 * -255) / 100, toward zero
    // Red and blue still hold the straight map, where a value equals its index; the sums for blue
    // below start from it too.
    EXPECT_EQ(curves[0][150], 150);
    EXPECT_EQ(curves[2][150], 150);
    KeepShot("colormap-window.bmp");

    // ---- A click outside the plot and off the buttons starts no stroke ----
    std::vector<int16_t> green(curves[1], curves[1] + 256);
    Mouse(WM_LBUTTONDOWN, POINT{10, 10});
    Mouse(WM_MOUSEMOVE, PointFor(30, 255, 0, 0, 255));
    Mouse(WM_LBUTTONUP, PointFor(30, 255, 0, 0, 255));
    EXPECT_EQ(std::vector<int16_t>(curves[1], curves[1] + 256), green);

    // ---- Blue raised three times; rotations undo each other ----
    Press(6013);
    // Three steps add 15: index 0 goes from 0 to 15 and index 240 just reaches 255, so the points
    // above it are held there.
    for (int k = 0; k < 3; k++) Press(8015);
    EXPECT_EQ(curves[2][240], 255);
    EXPECT_EQ(curves[2][0], 15);
    std::vector<int16_t> blue(curves[2], curves[2] + 256);
    Press(8014);
    // blue[4] is 4 + 15 = 19. Rotation moves values without changing them, so even the held points
    // at the top come back exactly.
    EXPECT_EQ(curves[2][0], blue[4]);
    Press(8017);
    EXPECT_EQ(std::vector<int16_t>(curves[2], curves[2] + 256), blue);

    // ---- Closed; the channel is kept for the next opening ----
    Press(8013);
    EXPECT_EQ(ProfileWindow, nullptr);
    ASSERT_EQ(OpenColorMapWindow(curves[0], curves[1], curves[2], "Color Map", 0, 255), 0);
    programrun::Pump();
    EXPECT_EQ(SoftButtons.bdwn[SoftButtonRowOf((HostWindow)ProfileWindow, 6013)], 2);
    Press(8016);
    // 15 - 5 = 10 shows both that the curve survived the closing and that the reopened window
    // edits blue.
    EXPECT_EQ(curves[2][0], 10);
    CloseProfileWindow();
}

TEST_F(CurveWindowTest, HistogramShowMapOpensTheGreyProfileOrTheCurves)
{
    ShowOpControls = 1;
    // The first argument is the operation being left and the second the one whose panel opens, as
    // in the move from 3185 to 3181 at the end.
    OpenOpPanel(CurrentOpId, 3185);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    // CheckDlgButton sets the mark without notifying the dialog, so the click is sent by hand for
    // the panel to take up the new state.
    CheckDlgButton(OpPanelDialog, 6062, BST_UNCHECKED);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6062, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 6062));
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6011, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 6011));
    programrun::Pump();
    ASSERT_NE(ProfileWindow, nullptr);
    EXPECT_EQ(ClassOf(ProfileWindow), "profileClass");
    EXPECT_EQ(TitleOf(ProfileWindow), "Histogram RGB Locked (Gray) Profile");
    // Closed before the second half, because an open profile window would merely be retitled and
    // its class would stay profileClass.
    CloseProfileWindow();

    CheckDlgButton(OpPanelDialog, 6062, BST_CHECKED);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6062, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 6062));
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6011, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 6011));
    programrun::Pump();
    ASSERT_NE(ProfileWindow, nullptr);
    EXPECT_EQ(ClassOf(ProfileWindow), "mapClass");
    // Leaving the Histogram panel closes the curve window.
    OpenOpPanel(3185, 3181);
    programrun::Pump();
    EXPECT_EQ(ProfileWindow, nullptr);
}
