// The colour map window: the three channel curves of the Histogram operation over a grid; the
// user redraws the current channel's curve with the mouse and reshapes it with the buttons. It
// holds the curve windows' one slot and place, which it shares with the profile window.
#include <windows.h>

#include <cstring>

#include "opframework/curveedit.h"
#include "opframework/softbuttons.h"
#include "opframework/win/curvewnd.h"
#include "ops/colour/colormap.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/win/colourwin.h"
#include "services/win/framehooks.h"

// Edits three colour curves in place: OpenColorMapWindow keeps the caller's array pointers, so
// strokes and buttons change the caller's data at once and the arrays must outlive their use here.
// ColorMapWndProc passes mouse input to MapLeftDown, MapMove and MapButtonUp, which drive a soft
// button or extend a stroke on MapCurrent, the curve of ColorMapChannel. A completed button press
// ends in ColorMapCommand, which closes the window, changes the channel or reshapes the curve.
// ProfileWindow and CurveButtonsMade describe the shared slot; MapWindow tells whether this window
// holds it.
static int16_t* MapCurves[3];         // red, green, blue
static int16_t* MapCurrent;           // the curve the mouse and the buttons edit
int16_t ColorMapChannel;              // 0 red, 1 green, 2 blue; kept between openings
static int32_t MapLow, MapHigh = 255;
static CurveStroke MapStroke;
static int16_t MapDrawing;
// Id of the soft button held down, -1 for none; a stroke starts only while it is -1.
static int16_t MapPressed = -1;
static HWND MapWindow;                // the slot's window when this window made it

enum { MAP_LAST = COLOR_MAP_ENTRIES - 1, MAP_RED = 6011, MAP_GREEN = 6012, MAP_BLUE = 6013 };

static const COLORREF ChannelColours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// Soft buttons: x, y as an offset from y0 = client bottom - 43, width and height.
struct MapButton {
    int32_t Id;
    const char* Caption;   // null: the tool bitmap of the id
    int32_t X, DY, Width, Height;
};
static const MapButton MapButtons[] = {
    {8014, nullptr, 3, 8, 24, 24},    {8015, nullptr, 29, 0, 24, 20},   {8016, nullptr, 29, 21, 24, 20},
    {8017, nullptr, 55, 8, 24, 24},   {8021, nullptr, 83, 6, 28, 28},   {8022, nullptr, 113, 6, 28, 28},
    {MAP_RED, "R", 151, 6, 30, 28},   {MAP_GREEN, "G", 186, 6, 30, 28}, {MAP_BLUE, "B", 221, 6, 30, 28},
    {8013, "Close", 256, 6, 88, 28},
};

// The null test matters because both handles are null when nothing is open, and two nulls would
// compare equal. A slot held by the profile window also gives 0, which keeps ColorMapRepaintWindow
// from drawing into it.
static int IsMapOpen(void)
{
    return ProfileWindow && ProfileWindow == MapWindow;
}

static CurvePlot MapPlot(void)
{
    return CurvePlot{COLOR_MAP_ENTRIES, -1, MapLow, MapHigh};
}

static int32_t ButtonRow(HWND window)
{
    RECT c;
    GetClientRect(window, &c);
    return c.bottom - 43;
}

static void MakeButtons(HWND window)
{
    int32_t y0 = ButtonRow(window);
    // The corners passed are inclusive, hence the -1. With a client bottom of 300, y0 is 257 and
    // button 8014 spans 3,265 to 26,288.
    for (const MapButton& s : MapButtons)
        AddOpButton(window, s.Id, s.X, y0 + s.DY, s.X + s.Width - 1, y0 + s.DY + s.Height - 1, s.Caption,
                    s.Caption ? nullptr : ToolBitmapOf(s.Id), s.Caption ? 1 : 0);
    CurveButtonsMade = 1;
    SetSoftButtonState(window, MAP_RED + ColorMapChannel, 2);
}

static void PlaceButtons(HWND window)
{
    int32_t y0 = ButtonRow(window);
    for (const MapButton& s : MapButtons) MoveSoftButton(window, s.Id, s.X, y0 + s.DY);
}

static void ColorMapDrawCurves(HWND window)
{
    HDC dc = GetDC(window);
    CurveArea a = CurveAreaOf(window);
    PaintCurveBackground(dc, a);
    // Drawn from blue down to red, so where the curves coincide red ends on top.
    for (int c = 2; c >= 0; c--)
        if (MapCurves[c]) DrawCurveSpan(dc, a, MapPlot(), MapCurves[c], 0, MAP_LAST, ChannelColours[c], nullptr, nullptr);
    ReleaseDC(window, dc);
}

static void PaintMap(HWND window)
{
    HDC dc = GetDC(window);
    PaintCurveFrame(dc, window);
    ReleaseDC(window, dc);
    ColorMapDrawCurves(window);
}

// The host's repaint after the curves changed elsewhere (reset, equalisation, adjustment).
void ColorMapRepaintWindow(void)
{
    if (IsMapOpen()) PaintMap(ProfileWindow);
}

static void ColorMapPaint(HWND window)
{
    PAINTSTRUCT ps;
    // This pair only validates the window, so that WM_PAINT does not keep coming; the drawing
    // below uses its own DC and is not limited to the update region.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    if (!CurveButtonsMade) MakeButtons(window);
    RedrawSoftButtons(window);
    PaintMap(window);
}

// One mouse event of a stroke: the segment is filled and only its span drawn again.
static void ColorMapMouseDraw(HWND window, int32_t x, int32_t y, int32_t phase)
{
    if (!MapCurrent) return;
    CurveArea a = CurveAreaOf(window);
    int16_t old[COLOR_MAP_ENTRIES];
    // Saved before the stroke changes the curve, because the old line is needed to erase it in
    // black.
    memcpy(old, MapCurrent, sizeof old);
    int32_t first, last;
    CurveStrokeTo(MapCurrent, &MapStroke, CurveIndexAt(a, x, MAP_LAST), CurveValueAt(a, y, MapLow, MapHigh), phase,
                  &first, &last);
    // Widened by one entry on each side, since the lines joining a changed entry to its neighbours
    // move too: a change to 10..12 redraws 9..13. The ends stay within 0 and MAP_LAST.
    first = first > 0 ? first - 1 : 0;
    last = last < MAP_LAST ? last + 1 : MAP_LAST;
    CurvePlot p = MapPlot();
    HDC dc = GetDC(window);
    int32_t y0, y1;
    DrawCurveSpan(dc, a, p, old, first, last, RGB(0, 0, 0), &y0, &y1);
    // The black line also cuts the grid and any other channel's curve it crosses. The grid is
    // repaired here, the other curves by PaintMap when MapButtonUp ends the stroke.
    PaintCurveGridPart(dc, a, CurvePlotX(a, p, first), CurvePlotX(a, p, last), y0, y1);
    DrawCurveSpan(dc, a, p, MapCurrent, first, last, ChannelColours[ColorMapChannel], nullptr, nullptr);
    ReleaseDC(window, dc);
}

static void SelectChannel(HWND window, int16_t channel)
{
    ColorMapChannel = channel;
    MapCurrent = MapCurves[channel];
    for (int16_t c = 0; c < 3; c++) SetSoftButtonState(window, MAP_RED + c, c == channel ? 2 : 0);
}

void ColorMapCommand(HWND window, int32_t id)
{
    int16_t* c = MapCurrent;
    switch (id) {
    case 8013: CloseProfileWindow(); return;
    case MAP_RED:
    case MAP_GREEN:
    case MAP_BLUE: SelectChannel(window, (int16_t)(id - MAP_RED)); return;
    }
    // Close and the channel buttons work without a current curve, so they come before this test;
    // the reshaping buttons need one.
    if (!c) return;
    switch (id) {
    case 8014: CurveRotateLeft(c, COLOR_MAP_ENTRIES); break;
    case 8015: CurveRaise(c, COLOR_MAP_ENTRIES, MapHigh); break;
    case 8016: CurveLower(c, COLOR_MAP_ENTRIES, MapLow); break;
    case 8017: CurveRotateRight(c, COLOR_MAP_ENTRIES); break;
    case 8021: CurveSharpen(c, COLOR_MAP_ENTRIES, MapLow, MapHigh); break;
    case 8022: CurveSmooth(c, COLOR_MAP_ENTRIES); break;
    default: return;
    }
    ColorMapDrawCurves(window);
}

static int Inside(const CurveArea& a, int32_t x, int32_t y)
{
    return x >= a.Left && x <= a.Right && y >= a.Top && y <= a.Bottom;
}

static void MapLeftDown(HWND window, int32_t x, int32_t y)
{
    BringWindowToTop(window);
    // Capture keeps moves and the release coming when the pointer leaves the window, so
    // MapButtonUp can still end the stroke or the press.
    SetCapture(window);
    MapPressed = (int16_t)SoftButtonMouse(window, x, y, SOFT_PRESS);
    if (MapPressed == -1 && Inside(CurveAreaOf(window), x, y)) {
        MapDrawing = 1;
        ColorMapMouseDraw(window, x, y, CURVE_DOWN);
    }
}

static void MapMove(HWND window, int32_t x, int32_t y)
{
    if (MapPressed != -1) SoftButtonMouse(window, x, y, SOFT_MOVE);
    if (MapDrawing) ColorMapMouseDraw(window, x, y, CURVE_MOVE);
}

static void MapButtonUp(HWND window, int32_t x, int32_t y)
{
    ReleaseCapture();
    if (MapPressed != -1) {
        int32_t pressed = MapPressed;
        // Cleared before the command runs, since Close may destroy the window from inside it. The
        // command runs only if the release reports the same id as the press.
        MapPressed = -1;
        if (SoftButtonMouse(window, x, y, SOFT_RELEASE) == pressed) ColorMapCommand(window, pressed);
    }
    if (MapDrawing) {
        ColorMapMouseDraw(window, x, y, CURVE_UP);
        MapDrawing = 0;
        PaintMap(window);
    }
}

int OpenColorMapWindow(int16_t* red, int16_t* green, int16_t* blue, const char* title, int32_t low, int32_t high)
{
    MapCurves[0] = red;
    MapCurves[1] = green;
    MapCurves[2] = blue;
    if (ColorMapChannel < 0 || ColorMapChannel > 2) ColorMapChannel = 0;
    MapCurrent = MapCurves[ColorMapChannel];
    MapLow = low;
    MapHigh = high;
    // An occupied slot is retitled and reported as success; only an empty one gets a new window.
    // Curves and range are stored first, so a new window finds them when it paints.
    if (ProfileWindow) {
        RetitleCurveWindow(title);
        return 0;
    }
    MapWindow = CreateCurveWindow("mapClass", title);
    return MapWindow ? 0 : 1;
}

LRESULT CALLBACK ColorMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign, as captured positions can lie outside the client area: a low word
    // of 0xFFFB is -5, not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: ColorMapPaint(window); return 0;
    case WM_SIZE:
        if (CurveButtonsMade) PlaceButtons(window);
        return 0;
    case WM_GETMINMAXINFO: CurveWindowMinSize(lParam); return 0;
    case WM_CLOSE: CloseProfileWindow(); return 0;
    case WM_DESTROY:
        // The shared slot and its button flag are reset only while the slot still names this
        // window.
        if (ProfileWindow == window) {
            RemoveWindowSoftButtons(window);
            CurveButtonsMade = 0;
            ProfileWindow = nullptr;
        }
        if (MapWindow == window) MapWindow = nullptr;
        return 0;
    case WM_LBUTTONDOWN: MapLeftDown(window, x, y); return 0;
    case WM_MOUSEMOVE: MapMove(window, x, y); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: MapButtonUp(window, x, y); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
