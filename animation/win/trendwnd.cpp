// The trend windows ("trendClass"): a parameter's curve over the frames drawn on a black plot,
// points added and dragged with the mouse (states painted for a check-box parameter), and the
// row of buttons that edit the points; with the "Set Trend Extents" and "Set Trends" dialogs.
// The arithmetic is animation/trendedit.cpp's.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "animation/celledit.h"
#include "animation/timeline.h"
#include "animation/tmlnames.h"
#include "animation/trendedit.h"
#include "animation/trends.h"
#include "animation/trendwindows.h"
#include "animation/win/animwin.h"
#include "core/sysinfo.h"
#include "imagefiles/plugstruct.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "services/settings.h"
#include "areas/selection.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "opframework/win/opwinhooks.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

// Each trend window is tied to its TrendRecord only by the record's Window handle, so the handlers
// look the trend up in TrendTable when a message arrives. Painting sets the plot rectangle from
// the client size, draws the frame and the plot, and makes the soft buttons on the first pass;
// mouse handling later relies on that rectangle. A press starts either a button press or a drag,
// held in TrendPressedButton, TrendDragging and TrendDragIndex until the button is released.
// Position and size are shared by the windows through PosTrend. The two modal dialogs work on file
// statics, which must be set before the dialog starts.
enum {
    ID_HELP = 799, ID_CANCEL = 9490,
    // Set Trend Extents
    ID_MAXIMUM = 6012, ID_UPPER = 6022, ID_UPPER_SCROLL = 6023, ID_LOWER = 6032, ID_LOWER_SCROLL = 6033,
    ID_MINIMUM = 6044,
    // Set Trends
    ID_TRENDS = 6011, ID_OP_NAME = 6022, ID_LEVEL = 6032, ID_ADJUST = 6042,
    CHOOSE_ROWS = 55
};

static const COLORREF Grey = RGB(127, 127, 127), LightGrey = RGB(191, 191, 191), DarkGrey = RGB(63, 63, 63);

// ---- Finding the trend of a window ----

static int32_t IndexOfWindow(HWND window)
{
    // The test on window matters because a trend with no open window holds a null handle; without
    // it, a null argument would match the first closed trend.
    for (int32_t i = 0; window && i < TrendCount; i++)
        if (TrendTable[i]->Window == window) return i;
    return -1;
}

static TrendRecord* TrendOfWindow(HWND window)
{
    int32_t i = IndexOfWindow(window);
    return i < 0 ? nullptr : TrendTable[i];
}

// The caption of a parameter id: the current plug-in's control label (ids plugFirst..plugLast,
// slots 0..99 from 3901), as the plug-in host left it in the plug-in's record, or the id's string.
static void CaptionOf(uint32_t paramId, uint32_t plugFirst, uint32_t plugLast, char* out, size_t size)
{
    // Worked out in 64 bits so that an id below 3901 gives a negative slot instead of wrapping
    // round. Id 3907 gives slot 6, and 3914 gives slot 13.
    const int64_t slot = (int64_t)paramId - 3901;
    if (paramId >= plugFirst && paramId <= plugLast && slot >= 0 && slot < PLUGIN_SLOTS) {
        const char* label = CurrentPlugStruct.ControlLabel[slot];
        // The precision stops the copy at the label's array size, so a label that fills its array
        // without a terminator is not read past its end.
        snprintf(out, size, "%.*s", (int)sizeof CurrentPlugStruct.ControlLabel[0], label);
        return;
    }
    const char* text = TrendCaptionOfId(paramId);
    snprintf(out, size, "%s", text ? text : "");
}

// ---- Painting ----

static HBITMAP Picture(int32_t id)
{
    static struct {
        int32_t Id;
        HBITMAP Bitmap;
    } loaded[TREND_BUTTONS];
    for (auto& p : loaded) {
        if (p.Id == id) return p.Bitmap;
        if (p.Id == 0) {
            p.Id = id;
            p.Bitmap = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(id));
            return p.Bitmap;
        }
    }
    return nullptr;
}

// FillRect leaves out the right and bottom edges, so a caller that wants them covered passes one
// more, as PaintPlot does.
static void FillColour(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour)
{
    RECT rect = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo does not draw its end pixel, which is why DrawGrid passes PlotRight + 1. It leaves the
// pen position at the end point, and Square goes on from there.
static void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Draws an outline 2 * half + 1 pixels wide, so a half of 2 gives 5 pixels. The last side ends on
// the corner where the first began, which closes it.
static void Square(HDC dc, int32_t x, int32_t y, int32_t half)
{
    Line(dc, x - half, y - half, x + half, y - half);
    LineTo(dc, x + half, y + half);
    LineTo(dc, x - half, y + half);
    LineTo(dc, x - half, y - half);
}

// Draws the horizontals at each fifth of the height: with PlotTop 10 and a height of 100 they fall
// at 30, 50, 70 and 90. A two-state trend has no value scale, so it gets only the frame lines, in
// a lighter grey.
static void DrawGrid(HDC dc, const TrendRecord* t, int32_t F)
{
    HPEN pen = CreatePen(PS_SOLID, 1, t->TwoState ? LightGrey : Grey), old = (HPEN)SelectObject(dc, pen);
    int32_t h = t->PlotBottom - t->PlotTop;
    if (!t->TwoState)
        for (int32_t k = 1; k <= 4; k++) Line(dc, t->PlotLeft, t->PlotTop + k * h / 5, t->PlotRight + 1, t->PlotTop + k * h / 5);
    int32_t step = TrendGridStep(F);
    // Starts at step and stops before F - 1, so no line falls on the first or the last frame; a
    // single frame gets none.
    for (int32_t f = step; f < F - 1; f += step) Line(dc, TrendPlotX(t, f), t->PlotTop, TrendPlotX(t, f), t->PlotBottom + 1);
    // The old pen goes back first because a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Joins one vertex per frame from FrameValues, which must hold F entries, then marks the edit
// points over the line. The selected point gets a second, larger square round the first.
static void DrawCurve(HDC dc, const TrendRecord* t, int32_t F)
{
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0)), old = (HPEN)SelectObject(dc, green);
    MoveToEx(dc, TrendPlotX(t, 0), TrendPlotY(t, t->FrameValues[0]), nullptr);
    for (int32_t f = 1; f < F; f++) LineTo(dc, TrendPlotX(t, f), TrendPlotY(t, t->FrameValues[f]));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, white);
    for (int32_t i = 0; i < t->PointCount; i++) {
        int32_t x = TrendPlotX(t, t->PointFrames[i]), y = TrendPlotY(t, t->PointValues[i]);
        Square(dc, x, y, 2);
        if (i == t->SelectedPoint) Square(dc, x, y, 4);
    }
    SelectObject(dc, old);
    DeleteObject(green);
    DeleteObject(white);
}

// The states of a check-box trend: one bar per frame, green where the frame is on.
static void DrawBars(HDC dc, const TrendRecord* t, int32_t F)
{
    // The bars fill the middle three fifths of the plot: with a height of 100 they run from 20 to
    // 80 below PlotTop.
    int32_t h = t->PlotBottom - t->PlotTop, top = t->PlotTop + h / 5, bottom = t->PlotTop + 4 * h / 5;
    int32_t left = t->PlotLeft;
    for (int32_t f = 0; f < F; f++) {
        int32_t right = TrendBarRight(t, f);
        FillColour(dc, left, top, right, bottom, t->FrameValues[f] ? RGB(0, 255, 0) : RGB(0, 0, 0));
        // Each bar starts where the one before ended, so rounding in the bar edges leaves no gaps
        // between frames.
        left = right;
    }
}

// Draws dark bands at the left and top and light ones at the right and bottom, which makes the
// plot look sunken. The upper and lower extents go in the left margin, and a two-state trend has
// none to show.
static void PaintFrame(HDC dc, const TrendRecord* t, int32_t W, int32_t H)
{
    FillColour(dc, 39, 2, 42, H - 44, DarkGrey);
    FillColour(dc, 39, 2, W - 1, 5, DarkGrey);
    FillColour(dc, W - 5, 5, W - 1, H - 44, LightGrey);
    FillColour(dc, 42, H - 48, W - 1, H - 44, LightGrey);
    if (t->TwoState) return;
    char text[16];
    SetBkColor(dc, Grey);
    // With an opaque background, text drawn over an earlier number replaces its pixels instead of
    // mixing with them.
    SetBkMode(dc, OPAQUE);
    snprintf(text, sizeof text, "%3ld", (long)t->Upper);
    TextOutA(dc, 2, 2, text, (int)strlen(text));
    snprintf(text, sizeof text, "%3ld", (long)t->Lower);
    TextOutA(dc, 2, H - 63, text, (int)strlen(text));
}

// The plot: curve and points, or the state bars; evaluated afresh.
static void PaintPlot(HDC dc, TrendRecord* t)
{
    // An empty time line is treated as one frame, because DrawCurve reads FrameValues[0] whatever
    // the count.
    int32_t F = TimeLineFrames() < 1 ? 1 : TimeLineFrames();
    TrendEvaluate(t);
    FillColour(dc, t->PlotLeft, t->PlotTop, t->PlotRight + 1, t->PlotBottom + 1, RGB(0, 0, 0));
    int saved = SaveDC(dc);
    // Keeps point squares at the edges, and curve parts beyond the extents, off the frame and the
    // numbers. The clip region leaves out its right and bottom edges, hence the + 1; RestoreDC
    // lifts the clip again.
    IntersectClipRect(dc, t->PlotLeft, t->PlotTop, t->PlotRight + 1, t->PlotBottom + 1);
    if (t->TwoState) DrawBars(dc, t, F);
    // The order sets what lies on top: the grid is drawn over the bars, which would otherwise hide
    // it, but under the curve and its points.
    DrawGrid(dc, t, F);
    if (!t->TwoState) DrawCurve(dc, t, F);
    RestoreDC(dc, saved);
}

// Runs once per window, from the first paint. A button with a caption gets no bitmap, and the
// others get one from Picture. The spline button must start in state 2 if the trend is already
// splined, matching what Command sets when it is toggled.
static void MakeButtons(HWND window, TrendRecord* t, int32_t H)
{
    TrendButtonPlace places[TREND_BUTTONS];
    int32_t n = TrendButtonLayout(t->TwoState, H, places);
    for (int32_t i = 0; i < n; i++) {
        const TrendButtonPlace& p = places[i];
        const char* caption = p.Id == TREND_KILL ? "Off" : p.Id == TREND_CLOSE ? "OK" : "";
        HBITMAP face = caption[0] ? nullptr : Picture(p.Id);
        AddOpButton(window, p.Id, p.Left, p.Top, p.Right, p.Bottom, caption, face, caption[0] ? 1 : 0);
    }
    t->ButtonsMade = 1;
    if (t->Splined) SetSoftButtonState(window, TREND_SPLINES, 2);
}

static void Paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    TrendRecord* t = TrendOfWindow(window);
    RECT client;
    GetClientRect(window, &client);
    if (t) {
        // Must come before the drawing, which takes its coordinates from the plot rectangle; the
        // hit tests on later mouse messages use it as well.
        TrendSetPlot(t, client.right, client.bottom);
        PaintFrame(dc, t, client.right, client.bottom);
        PaintPlot(dc, t);
    }
    EndPaint(window, &ps);
    // BeginPaint and EndPaint have run even without a trend, because otherwise the area would stay
    // invalid and Windows would keep sending WM_PAINT.
    if (!t) return;
    if (!t->ButtonsMade)
        MakeButtons(window, t, client.bottom);
    else
        RedrawSoftButtons(window);
}

// The plot again at once, after a drag or an edit.
static void RedrawPlot(HWND window, TrendRecord* t)
{
    // Draws straight to the window instead of invalidating it, so a drag shows at once and the
    // frame and buttons are not repainted. It uses the plot rectangle left by the last Paint.
    HDC dc = GetDC(window);
    PaintPlot(dc, t);
    ReleaseDC(window, dc);
}

// ---- Position ----

static void RememberPosition(HWND window)
{
    // PosTrend holds left, top, outer width and outer height. The corner is converted to the
    // parent's client coordinates because that is what CreateWindowExA expects for a child window.
    // With the parent's client origin at screen (100, 50), a window at (140, 90) is stored as (40,
    // 40).
    RECT r;
    GetWindowRect(window, &r);
    POINT corner = {r.left, r.top};
    HWND parent = GetParent(window);
    if (parent) ScreenToClient(parent, &corner);
    PosTrend[0] = corner.x;
    PosTrend[1] = corner.y;
    PosTrend[2] = r.right - r.left;
    PosTrend[3] = r.bottom - r.top;
}

static void Resized(HWND window)
{
    TrendRecord* t = TrendOfWindow(window);
    // Sizes sent before the first paint are ignored: there are no buttons to move yet, and
    // PosTrend should not be overwritten while the window is being set up.
    if (!t || !t->ButtonsMade) return;
    RememberPosition(window);
    RECT client;
    GetClientRect(window, &client);
    TrendButtonPlace places[TREND_BUTTONS];
    // The button row is placed from the client height, so it has to be laid out again whenever the
    // height changes.
    int32_t n = TrendButtonLayout(t->TwoState, client.bottom, places);
    for (int32_t i = 0; i < n; i++) MoveSoftButton(window, places[i].Id, places[i].Left, places[i].Top);
    InvalidateRect(window, nullptr, TRUE);
}

// ---- Opening and closing ----

static int32_t Within(int32_t v, int32_t limit)
{
    // A corner too near or beyond an edge goes back to 4, so that part of the caption stays in
    // reach. With a limit of 640, 580 is kept, while 581 and 3 both become 4.
    return v < 4 || v > limit - 60 ? 4 : v;
}

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// Shared with RowWidth, so that the border sizes it adds are those of the window really created.
static const DWORD TREND_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// The outer width that shows the whole button row, with the plot's right margin after it.
static int32_t RowWidth(int16_t twoState, int32_t height)
{
    TrendButtonPlace places[TREND_BUTTONS];
    int32_t n = TrendButtonLayout(twoState, height, places);
    // The layout gives client coordinates, and AdjustWindowRectEx widens them by the borders
    // because PosTrend stores outer sizes.
    RECT r = {0, 0, n > 0 ? places[n - 1].Right + 1 + TREND_PLOT_RIGHT_MARGIN : 0, height};
    AdjustWindowRectEx(&r, TREND_STYLE, FALSE, 0);
    return r.right - r.left;
}

// Returns 0 when the window is up and 1 when it could not be created. A trend has at most one
// window, so a second request only brings the first to the front.
int TrendWindowShowWin(TrendRecord* t, int32_t opId)
{
    if (t->Window) {
        BringWindowToTop(t->Window);
        UpdateWindow(t->Window);
        return 0;
    }
    char caption[80], title[200];
    CaptionOf(t->ParamId, 3907, 3914, caption, sizeof caption);
    // Captions starting with "Transp", in upper or lower case, are shown without the operation's
    // name. Level counts from 0 and is shown from 1.
    if (_strnicmp(caption, "Transp", 6) == 0) {
        snprintf(title, sizeof title, "Trend - %s (Level: %ld)", caption, (long)t->Level + 1);
    } else {
        const char* name = TimeLineIdText(opId);
        snprintf(title, sizeof title, "Trend - %.79s: %s (Level: %ld)", name ? name : "", caption, (long)t->Level + 1);
    }
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    RECT client = {0, 0, 640, 480};
    if (parent) GetClientRect(parent, &client);
    PosTrend[0] = Within(PosTrend[0], client.right);
    PosTrend[1] = Within(PosTrend[1], client.bottom);
    // At least as wide as its button row: the settings' 520 cut the "OK" button in half.
    if (PosTrend[2] < RowWidth(t->TwoState, PosTrend[3])) PosTrend[2] = RowWidth(t->TwoState, PosTrend[3]);
    // Done after the widening, so the parent's size wins: a row needing 560 in a client area 500
    // wide gives 500. The upper bound is kept at 80 or more so that it never falls below the lower
    // one.
    PosTrend[2] = Clamp(PosTrend[2], 80, client.right > 80 ? client.right : 80);
    PosTrend[3] = Clamp(PosTrend[3], 80, client.bottom > 80 ? client.bottom : 80);
    HWND window = CreateWindowExA(0, "trendClass", title, TREND_STYLE, PosTrend[0], PosTrend[1], PosTrend[2],
                                  PosTrend[3], parent, nullptr, AppInstance, nullptr);
    if (!window) return 1;
    // Messages sent during CreateWindowExA find no trend, because the handle is stored only here.
    // It must be stored before the window is shown, or the first paint would draw no plot and make
    // no buttons.
    t->Window = window;
    t->ButtonsMade = 0;
    // Beside the always-on-top operation panel, whose Trend button opened it, and the frame's
    // other tool windows, not under them.
    PlaceClearOfToolWindows(window, OpPanelWindow);
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    UpdateWindow(window);
    SetFocus(window);
    return 0;
}

void TrendWindowClose(HostWindow window)
{
    if (!window) return;
    // The position has to be read while the window still exists. The trend is detached before
    // DestroyWindow, so the WM_DESTROY handler finds no record still pointing at this window.
    RememberPosition(window);
    for (int32_t i = 0; i < TrendCount; i++)
        if (TrendTable[i]->Window == window) {
            TrendTable[i]->Window = nullptr;
            TrendTable[i]->ButtonsMade = 0;
        }
    RemoveWindowSoftButtons(window);
    DestroyWindow(window);
}

// ---- The mouse and the keys ----

static void Command(HWND window, int32_t id)
{
    int32_t index = IndexOfWindow(window);
    if (index < 0) return;
    // A generated sequence reads the trends frame by frame, and Kill frees one: an edit waits
    // for the end of a run. Close only closes the window.
    if (id != TREND_CLOSE && id != TREND_COPY && RefuseWhileRunning()) return;
    TrendRecord* t = TrendTable[index];
    // Both leave straight after TrendEditPoints, since the trend or the window may be gone by then
    // and the lines below use both.
    if (id == TREND_KILL || id == TREND_CLOSE) {
        if (id == TREND_CLOSE) RememberPosition(window);
        TrendEditPoints(window, id, index);
        return;
    }
    if (id == TREND_EXTENTS) {
        TrendExtentsDialog(t);
        // Erases the background as well, because the extents in the margin may have changed; the
        // other edits below repaint without erasing.
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    TrendEditPoints(window, id, index);
    if (id == TREND_SPLINES) SetSoftButtonState(window, TREND_SPLINES, t->Splined ? 2 : 0);
    InvalidateRect(window, nullptr, FALSE);
}

static void LeftDown(HWND window, int32_t x, int32_t y)
{
    BringWindowToTop(window);
    SetFocus(window);
    // With the capture, moves and the release still arrive when the pointer leaves the window, so
    // a drag or press is ended properly.
    SetCapture(window);
    // A result of 0 or more is the id of the button hit, which ButtonUp later passes to Command; a
    // negative one means the press missed the buttons.
    TrendPressedButton = SoftButtonMouse(window, x, y, SOFT_PRESS);
    if (TrendPressedButton >= 0) return;
    int32_t index = IndexOfWindow(window);
    if (index < 0 || TrendPlotZone(TrendTable[index], x, y) != 1) return;
    // Refused before any drag state is set, so the moves that follow change nothing.
    if (RefuseWhileRunning()) {
        ReleaseCapture();
        return;
    }
    TrendDragIndex = index;
    TrendDragging = 1;
    TrendMousePress(TrendTable[index], x, y);
    RedrawPlot(window, TrendTable[index]);
}

// Gives the trend being dragged, or null. The index is checked against TrendCount again and the
// handle against this window, because the table may have changed since the press and another
// window may be receiving the mouse.
static TrendRecord* Dragged(HWND window)
{
    if (!TrendDragging || TrendDragIndex < 0 || TrendDragIndex >= TrendCount) return nullptr;
    TrendRecord* t = TrendTable[TrendDragIndex];
    return t->Window == window ? t : nullptr;
}

static void MouseMove(HWND window, int32_t x, int32_t y)
{
    FrameHooks.StatusShowControlHelp(window, x, y);
    TrendRecord* t = TrendOfWindow(window);
    if (t && TrendPressedButton < 0) {
        int zone = TrendPlotZone(t, x, y);
        if (zone == 1) {
            char text[64];
            // Frames count from 0 inside and are shown from 1. Zone 2 clears the text, and other
            // zones leave the status line as it is.
            snprintf(text, sizeof text, "F:%ld, Y:%ld", (long)TrendFrameAt(t, x) + 1, (long)TrendValueAt(t, y));
            FrameHooks.StatusShowText(text);
        } else if (zone == 2) {
            FrameHooks.StatusShowText("");
        }
    }
    if (TrendPressedButton >= 0) SoftButtonMouse(window, x, y, SOFT_MOVE);
    if (TrendRecord* d = Dragged(window)) {
        TrendMouseDrag(d, x, y);
        RedrawPlot(window, d);
    }
}

static void ButtonUp(HWND window, int32_t x, int32_t y)
{
    ReleaseCapture();
    // The last position is applied before TrendDragging is cleared, because Dragged returns null
    // after that.
    if (TrendRecord* d = Dragged(window)) {
        TrendMouseDrag(d, x, y);
        RedrawPlot(window, d);
    }
    TrendDragging = 0;
    // Copied and reset before the command runs, since Command may open a modal dialog or close the
    // window, and mouse messages handled meanwhile must not see a button still pressed.
    int32_t pressed = TrendPressedButton;
    TrendPressedButton = -1;
    if (pressed < 0) return;
    // The command runs only if the release lands on the button that was pressed, so sliding off it
    // cancels the press.
    if (SoftButtonMouse(window, x, y, SOFT_RELEASE) == pressed) Command(window, pressed);
}

static void KeyUp(HWND window, WPARAM key)
{
    // Delete acts on release, so holding it down removes one point, not several. Other keys are
    // passed on with 1 for up, where WM_KEYDOWN passes 0 for down.
    if (key != VK_DELETE) {
        FrameHooks.KeystrokeDispatch(1, (int32_t)key, window);
        return;
    }
    TrendRecord* t = TrendOfWindow(window);
    if (t && TrendDeleteSelected(t)) RedrawPlot(window, t);
}

LRESULT CALLBACK TrendWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sign-extended because positions left of or above the window are negative under mouse
    // capture: 0xFFFB has to become -5, not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_SIZE: Resized(window); return 0;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = (MINMAXINFO*)lParam;
        info->ptMinTrackSize.x = TREND_MIN_WIDTH;
        info->ptMinTrackSize.y = TREND_MIN_HEIGHT;
        return 0;
    }
    case WM_LBUTTONDOWN: LeftDown(window, x, y); return 0;
    case WM_MOUSEMOVE: MouseMove(window, x, y); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: ButtonUp(window, x, y); return 0;
    case WM_KEYDOWN:
        if (wParam != VK_DELETE) FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window);
        return 0;
    case WM_KEYUP: KeyUp(window, wParam); return 0;
    case WM_SYSKEYDOWN:
    // A key the dispatcher does not take goes on to DefWindowProcA, which handles the system menu
    // keys.
    case WM_SYSCHAR: if (FrameHooks.SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_CLOSE: TrendWindowClose(window); return 0;
    case WM_DESTROY:
        // The MDI client going at shut-down takes the window with it: its trend forgets it.
        for (int32_t i = 0; i < TrendCount; i++)
            if (TrendTable[i]->Window == window) {
                TrendTable[i]->Window = nullptr;
                TrendTable[i]->ButtonsMade = 0;
            }
        RemoveWindowSoftButtons(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- Set Trend Extents ----

static TrendRecord* ExtentsTrend;
// Working copies while the dialog is open. The trend's own extents change only in ExtentsKeep, so
// Cancel has nothing to undo.
static int32_t EditUpper, EditLower;

static void ShowLimit(HWND dialog, int id, int32_t value, int32_t none)
{
    char text[24];
    if (value == none)
        snprintf(text, sizeof text, "(no limit)");
    else
        snprintf(text, sizeof text, "%ld", (long)value);
    SetDlgItemTextA(dialog, id, text);
}

// The edit's number, or the old value when it holds none.
static int32_t ReadNumber(HWND dialog, int id, int32_t old)
{
    char text[20] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    long v;
    // Leading digits are enough: "12abc" gives 12, while an empty edit or "abc" gives old.
    return sscanf(text, "%ld", &v) == 1 ? (int32_t)v : old;
}

// Reads the edit, lets TrendExtentUpper limit the number against the other extent and the trend's
// clamp, and writes the result back so that the edit shows the value really held. CommitLower
// mirrors it.
static void CommitUpper(HWND dialog)
{
    EditUpper = TrendExtentUpper(ReadNumber(dialog, ID_UPPER, EditUpper), EditLower, ExtentsTrend->ClampHigh);
    SetDlgItemInt(dialog, ID_UPPER, (UINT)EditUpper, TRUE);
}

static void CommitLower(HWND dialog)
{
    EditLower = TrendExtentLower(ReadNumber(dialog, ID_LOWER, EditLower), EditUpper, ExtentsTrend->ClampLow);
    SetDlgItemInt(dialog, ID_LOWER, (UINT)EditLower, TRUE);
}

static void ExtentsScroll(HWND dialog, HWND bar, WPARAM code)
{
    // Only the arrow clicks count, up adding 1 and down taking 1 off; the other scroll codes, such
    // as the end of scrolling, give 0.
    int step = LOWORD(code) == SB_LINEUP ? 1 : LOWORD(code) == SB_LINEDOWN ? -1 : 0;
    if (!step) return;
    if (GetDlgCtrlID(bar) == ID_UPPER_SCROLL) {
        // The step is added to the last committed value and put in the edit, so that the commit
        // reads it back and applies the same limits as to typed numbers.
        SetDlgItemInt(dialog, ID_UPPER, (UINT)(EditUpper + step), TRUE);
        CommitUpper(dialog);
    } else if (GetDlgCtrlID(bar) == ID_LOWER_SCROLL) {
        SetDlgItemInt(dialog, ID_LOWER, (UINT)(EditLower + step), TRUE);
        CommitLower(dialog);
    }
}

static void ExtentsKeep(HWND dialog)
{
    // Commits again because pressing Enter does not take the focus from an edit, so its
    // EN_KILLFOCUS may not have come yet.
    CommitUpper(dialog);
    CommitLower(dialog);
    ExtentsTrend->Lower = EditLower;
    ExtentsTrend->Upper = EditUpper;
    EndDialog(dialog, 0);
}

static INT_PTR CALLBACK ExtentsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemInt(dialog, ID_UPPER, (UINT)EditUpper, TRUE);
        SetDlgItemInt(dialog, ID_LOWER, (UINT)EditLower, TRUE);
        ShowLimit(dialog, ID_MAXIMUM, ExtentsTrend->ClampHigh, TREND_NO_HIGH_LIMIT);
        ShowLimit(dialog, ID_MINIMUM, ExtentsTrend->ClampLow, TREND_NO_LOW_LIMIT);
        return TRUE;
    case WM_VSCROLL: ExtentsScroll(dialog, (HWND)lParam, wParam); return TRUE;
    // Closing the dialog from its caption keeps the values just as OK does; only the cancel
    // commands drop them.
    case WM_CLOSE: ExtentsKeep(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_UPPER:
            if (HIWORD(wParam) == EN_KILLFOCUS) CommitUpper(dialog);
            return TRUE;
        case ID_LOWER:
            if (HIWORD(wParam) == EN_KILLFOCUS) CommitLower(dialog);
            return TRUE;
        case IDOK: ExtentsKeep(dialog); return TRUE;
        case IDCANCEL:
        case ID_CANCEL: EndDialog(dialog, 1); return TRUE;
        case ID_HELP: {
            char caption[40];
            CaptionOf(ExtentsTrend->ParamId, 3907, 3914, caption, sizeof caption);
            OpenHelpTopic(caption);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}

int TrendExtentsDialog(TrendRecord* trend)
{
    if (!trend) return 0;
    // ExtentsProc reads these statics from WM_INITDIALOG on, so they are filled before the modal
    // call and the pointer is cleared after it.
    ExtentsTrend = trend;
    EditUpper = trend->Upper;
    EditLower = trend->Lower;
    DialogBoxParamA(AppInstance, "EXTDLG", FrameWindow, ExtentsProc, 0);
    ExtentsTrend = nullptr;
    return 0;
}

// ---- Set Trends ----

static int32_t ChooseOpId;
// A row number in the list box is used directly as an index here, so the rows must stay in the
// order in which they were added.
static uint32_t ChooseIds[CHOOSE_ROWS];
static int32_t ChooseCount, ChooseEntry;

static INT_PTR CALLBACK ChooseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        const char* name = TimeLineIdText(ChooseOpId);
        char text[64];
        snprintf(text, sizeof text, "%.39s", name ? name : "");
        SetDlgItemTextA(dialog, ID_OP_NAME, text);
        SetDlgItemInt(dialog, ID_LEVEL, (UINT)(TimeLineCursor.Level + 1), TRUE);
        for (int32_t i = 0; i < ChooseCount; i++) {
            CaptionOf(ChooseIds[i], 3901, 4000, text, 40);
            SendDlgItemMessageA(dialog, ID_TRENDS, LB_ADDSTRING, 0, (LPARAM)text);
        }
        // Matches the starting ChooseEntry of 0; setting the selection from code sends no
        // LBN_SELCHANGE.
        SendDlgItemMessageA(dialog, ID_TRENDS, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_TRENDS:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                LRESULT sel = SendDlgItemMessageA(dialog, ID_TRENDS, LB_GETCURSEL, 0, 0);
                // LB_GETCURSEL gives -1 when nothing is selected, and the earlier entry is then
                // kept.
                if (sel >= 0 && sel < ChooseCount) ChooseEntry = (int32_t)sel;
            }
            return TRUE;
        case ID_ADJUST:
            // The cell's own operation: a caption id shared by several operations opens this one's.
            if (ChooseEntry < ChooseCount) TrendOpenForParameterInOp(ChooseOpId, ChooseIds[ChooseEntry]);
            return TRUE;
        case ID_HELP: {
            char caption[40] = "";
            if (ChooseEntry < ChooseCount) CaptionOf(ChooseIds[ChooseEntry], 3901, 4000, caption, sizeof caption);
            OpenHelpTopic(caption);
            return TRUE;
        }
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

int TrendChooseDialog(int32_t opId, int32_t)
{
    ChooseOpId = opId;
    ChooseCount = TrendChooseList(opId, ChooseIds, CHOOSE_ROWS);
    ChooseEntry = 0;
    DialogBoxParamA(AppInstance, "TREDLG", FrameWindow, ChooseProc, 0);
    return 0;
}

void AnimPanelEvent(int32_t event)
{
    // The closing event only ends the cell edit and leaves the trend windows open; any other event
    // closes them all.
    if (event == OPPANEL_CLOSING) {
        TimeLineEndOpCellEdit();
        return;
    }
    // Closing a window clears the record's handle but leaves the record in the table, so the loop
    // can go on by index.
    for (int32_t i = 0; TrendTable && i < TrendCount; i++)
        if (TrendTable[i] && TrendTable[i]->Window) TrendWindowClose(TrendTable[i]->Window);
}
