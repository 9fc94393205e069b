// The profile curve window: the one editor of the operations' 201-point profiles. The user
// draws on the curve with the mouse or reshapes it with the soft buttons; every change goes
// straight into the operation's own array, which the window never owns.
#include <windows.h>

#include <cstring>

#include "opframework/curveedit.h"
#include "opframework/softbuttons.h"
#include "opframework/win/curvewnd.h"
#include "opframework/win/oppanel.h"
#include "services/win/framehooks.h"

// Painting, mouse drags and button commands all work through file-wide state, so the window edits
// one profile at a time and opening it again only points that state at another array. The first
// paint makes the soft buttons, and later sizes move them. A left press goes to the soft buttons
// first and starts a stroke on the curve only when none was hit. Edits change the array in place
// and are drawn at once on the window's own DC, without waiting for a paint message.
int16_t* ProfilePoints;          // the profile being edited
int32_t ProfileLow, ProfileHigh;  // its value range
static CurveStroke ProfileStroke;
static int16_t ProfileDragging;
// Id of the soft button held down, -1 when none is.
static int32_t ProfilePressed = -1;

enum { PROFILE_LAST = PROFILE_POINTS - 1 };

// Soft buttons: offsets from the left and from the client bottom b.
struct ProfileButton {
    int32_t Id;
    const char* Caption;   // null: the tool bitmap of the id
    // In a client area 300 high, the first button (35, 11) spans y 265 to 289, so the buttons keep
    // their distance from the bottom edge.
    int32_t Left, Top, Right, Bottom;   // top and bottom as b - value
};
static const ProfileButton ProfileButtons[] = {
    {8014, nullptr, 3, 35, 27, 11},   {8015, nullptr, 29, 43, 53, 23},  {8016, nullptr, 29, 22, 53, 2},
    {8017, nullptr, 55, 35, 79, 11},  {8021, nullptr, 83, 37, 111, 9},  {8022, nullptr, 113, 37, 141, 9},
    {8023, "Symmetry", 151, 37, 243, 9}, {8013, "Close", 247, 37, 335, 9},
};

static CurvePlot ProfilePlot(void)
{
    return CurvePlot{PROFILE_LAST, 0, ProfileLow, ProfileHigh};
}

static int32_t ClientHeight(HWND window)
{
    RECT c;
    GetClientRect(window, &c);
    return c.bottom;
}

static void MakeButtons(HWND window)
{
    int32_t b = ClientHeight(window);
    for (const ProfileButton& s : ProfileButtons)
        AddOpButton(window, s.Id, s.Left, b - s.Top, s.Right, b - s.Bottom, s.Caption,
                    s.Caption ? nullptr : ToolBitmapOf(s.Id), s.Caption ? 1 : 0);
    CurveButtonsMade = 1;
}

static void PlaceButtons(HWND window)
{
    int32_t b = ClientHeight(window);
    for (const ProfileButton& s : ProfileButtons) MoveSoftButton(window, s.Id, s.Left, b - s.Top);
}

static void DrawProfile(HWND window)
{
    if (!ProfilePoints) return;
    HDC dc = GetDC(window);
    CurveArea a = CurveAreaOf(window);
    PaintCurveBackground(dc, a);
    DrawCurveSpan(dc, a, ProfilePlot(), ProfilePoints, 0, PROFILE_LAST, RGB(0, 255, 0), nullptr, nullptr);
    ReleaseDC(window, dc);
}

// EndPaint comes before the buttons and the curve, which are then drawn whole instead of being
// clipped to the invalid region.
static void ProfilePaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    PaintCurveFrame(dc, window);
    EndPaint(window, &ps);
    if (!CurveButtonsMade) MakeButtons(window);
    RedrawSoftButtons(window);
    DrawProfile(window);
}

// One mouse event of a drag: the segment is filled and only its span is drawn again.
static void ProfileEdit(HWND window, int32_t x, int32_t y, int32_t phase)
{
    if (!ProfilePoints) return;
    CurveArea a = CurveAreaOf(window);
    // The stroke overwrites the array, so the old points are kept to erase the old line.
    int16_t old[PROFILE_POINTS];
    memcpy(old, ProfilePoints, sizeof old);
    int32_t first, last;
    CurveStrokeTo(ProfilePoints, &ProfileStroke, CurveIndexAt(a, x, PROFILE_LAST),
                  CurveValueAt(a, y, ProfileLow, ProfileHigh), phase, &first, &last);
    // The lines joining the changed points to their neighbours move too, so the span grows by one
    // point on each side: 50 to 60 becomes 49 to 61, while 0 and 200 stay as they are.
    first = first > 0 ? first - 1 : 0;
    last = last < PROFILE_LAST ? last + 1 : PROFILE_LAST;
    CurvePlot p = ProfilePlot();
    HDC dc = GetDC(window);
    int32_t y0, y1;
    // Drawing the old line in black also wipes the grid under it, so that part of the grid is
    // painted again before the new line goes on top.
    DrawCurveSpan(dc, a, p, old, first, last, RGB(0, 0, 0), &y0, &y1);
    PaintCurveGridPart(dc, a, CurvePlotX(a, p, first), CurvePlotX(a, p, last), y0, y1);
    DrawCurveSpan(dc, a, p, ProfilePoints, first, last, RGB(0, 255, 0), nullptr, nullptr);
    ReleaseDC(window, dc);
}

static void ProfileCommand(HWND window, int32_t id)
{
    int16_t* c = ProfilePoints;
    // Close comes before the null check, so it works with no profile set.
    if (id == 8013) {
        CloseProfileWindow();
        return;
    }
    if (!c) return;
    switch (id) {
    case 8014: CurveRotateLeft(c, PROFILE_POINTS); break;
    case 8015: CurveRaise(c, PROFILE_POINTS, ProfileHigh); break;
    case 8016: CurveLower(c, PROFILE_POINTS, ProfileLow); break;
    case 8017: CurveRotateRight(c, PROFILE_POINTS); break;
    case 8021: CurveSharpen(c, PROFILE_POINTS, ProfileLow, ProfileHigh); break;
    case 8022: CurveSmooth(c, PROFILE_POINTS); break;
    case 8023: CurveSymmetry(c, PROFILE_POINTS); break;
    default: return;
    }
    DrawProfile(window);
}

static int Inside(const CurveArea& a, int32_t x, int32_t y)
{
    return x >= a.Left && x <= a.Right && y >= a.Top && y <= a.Bottom;
}

static void ProfileLeftDown(HWND window, int32_t x, int32_t y)
{
    BringWindowToTop(window);
    UpdateWindow(window);
    // With the capture, the release reaches this window even when the mouse has left it.
    SetCapture(window);
    ProfilePressed = SoftButtonMouse(window, x, y, SOFT_PRESS);
    if (ProfilePressed == -1 && Inside(CurveAreaOf(window), x, y)) {
        ProfileDragging = 1;
        ProfileEdit(window, x, y, CURVE_DOWN);
    }
}

static void ProfileMove(HWND window, int32_t x, int32_t y)
{
    if (ProfilePressed != -1) SoftButtonMouse(window, x, y, SOFT_MOVE);
    if (ProfileDragging) ProfileEdit(window, x, y, CURVE_MOVE);
}

static void ProfileButtonUp(HWND window, int32_t x, int32_t y)
{
    ReleaseCapture();
    if (ProfilePressed != -1) {
        int32_t pressed = ProfilePressed;
        // Cleared before the command runs, since the command may close the window.
        ProfilePressed = -1;
        // A press counts only when it is released over the same button.
        if (SoftButtonMouse(window, x, y, SOFT_RELEASE) == pressed) ProfileCommand(window, pressed);
    }
    if (ProfileDragging) {
        ProfileEdit(window, x, y, CURVE_UP);
        ProfileDragging = 0;
    }
}

// Returns 0 when the window is open, 1 when it could not be created. The array is not copied: it
// must hold PROFILE_POINTS values and outlive the editing.
int OpenProfileWindow(int16_t* profile, const char* title, int32_t low, int32_t high)
{
    ProfilePoints = profile;
    ProfileLow = low;
    ProfileHigh = high;
    if (ProfileWindow) {
        RetitleCurveWindow(title);
        return 0;
    }
    return CreateCurveWindow("profileClass", title) ? 0 : 1;
}

LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Captured moves can lie left of or above the client area; the signed cast keeps 0xFFFB as -5,
    // not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: ProfilePaint(window); return 0;
    case WM_SIZE:
        // A size that arrives before the first paint finds no buttons to move.
        if (CurveButtonsMade) PlaceButtons(window);
        return 0;
    case WM_GETMINMAXINFO: CurveWindowMinSize(lParam); return 0;
    case WM_CLOSE: CloseProfileWindow(); return 0;
    case WM_DESTROY:
        if (ProfileWindow == window) {
            RemoveWindowSoftButtons(window);
            // The next window then makes its own buttons at its first paint.
            CurveButtonsMade = 0;
            ProfileWindow = nullptr;
        }
        return 0;
    case WM_LBUTTONDOWN: ProfileLeftDown(window, x, y); return 0;
    case WM_MOUSEMOVE: ProfileMove(window, x, y); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: ProfileButtonUp(window, x, y); return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
