// The status bar "statusClass" along the bottom of the frame: the current operation, the
// working method, the pixel readout and mouse-over help, the inner and overall progress
// with their bars, and the Pause and Stop buttons.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/text.h"
#include "display/views.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "qv_res.h"
#include "services/progress.h"
#include "display/displaysettings.h"
#include "shell/shellsettings.h"
#include "services/shellmsg.h"
#include "services/win/framehooks.h"
#include "shell/help.h"
#include "shell/statustext.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

// Lays out and draws the bar, and turns the mouse over it into help texts and progress commands.
// StatusBarPaint is the centre: it measures the fields, draws their frames, places the soft
// buttons and then has each readout drawn again. The StatusShow functions draw straight into the
// window between paints, using the rectangles the last layout left behind, and draw nothing until
// LayoutDone is set. StatusBarCreate must come first, since both the window and the StatusText
// buffer are needed for a paint.
enum {
    STATUS_TEXT_SIZE = 1024,
    BUTTON_STOP = 9727,
    BUTTON_PAUSE = 9728,
    // The four area ids must stay consecutive and in this order: PlaceControls forms them as
    // AREA_OPERATION + i.
    AREA_OPERATION = 9730,
    AREA_INFORMATION = 9731,
    AREA_PROGRESS = 9732,
    AREA_OVERALL = 9733,
    BITMAP_STOP_LIVE = 9706,
    BITMAP_STOP_IDLE = 9709,
    BITMAP_PAUSE_LIVE = 9725,
    BITMAP_PAUSE_IDLE = 9726
};

int32_t StatusBarTop;
static char* StatusText;             // "lstr": the text last drawn in the information field
// Nonzero while the field rectangles below match the window, so that the drawing functions may use
// them.
static int16_t LayoutDone;
static RECT OperationField, InformationField, ProgressTitleArea, ProgressBar, OverallTitleArea, OverallBar;
// Lengths of the titles last set. A bar writes its percentage only while its title is not empty.
static int16_t InnerTitleLength, OverallTitleLength;
// The string id last asked for, kept so that a repaint can bring its text back.
static int32_t LastHelpId;
// The id last found under the pointer. It is separate from LastHelpId, which other callers of
// StatusShowHelpString change too.
static int32_t LastHoveredId;
static int32_t StatusPressedId = -1;
static int16_t ButtonsCreated;
static HBITMAP ButtonBitmaps[4];     // stop live, stop idle, pause live, pause idle

static const COLORREF LightGrey = RGB(192, 192, 192);
static const COLORREF Grey = RGB(128, 128, 128);

static int32_t BarHeight(HDC dc)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, "Op", 2, &size);
    // The added 8 is the 4 pixels StatusBarPaint leaves free above and below the fields. A text 16
    // high gives 18 + 8 = 26, one 20 high gives 28.
    return (size.cy > 18 ? size.cy : 18) + 8;
}

static void LoadButtonBitmaps(void)
{
    static const int Ids[4] = {BITMAP_STOP_LIVE, BITMAP_STOP_IDLE, BITMAP_PAUSE_LIVE, BITMAP_PAUSE_IDLE};
    for (int i = 0; i < 4; i++)
        if (!ButtonBitmaps[i]) ButtonBitmaps[i] = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(Ids[i]));
}

int StatusBarCreate(void)
{
    // Buffer and bitmaps come before the window: UpdateWindow below paints at once, and that first
    // paint needs the buffer and hands the bitmaps to the new buttons.
    if (!StatusText) StatusText = (char*)MemAlloc(STATUS_TEXT_SIZE, "lstr");
    LoadButtonBitmaps();
    RECT client;
    GetClientRect(FrameWindow, &client);
    HDC dc = GetDC(FrameWindow);
    int32_t h = BarHeight(dc);
    ReleaseDC(FrameWindow, dc);
    StatusWindow = CreateWindowExA(0, "statusClass", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                                   client.bottom - h, client.right, h, FrameWindow, nullptr, AppInstance, nullptr);
    if (!StatusWindow) return 1;
    ShowWindow(StatusWindow, ToolShowCommand);
    UpdateWindow(StatusWindow);
    StatusBarTop = client.bottom - h;
    return 0;
}

void StatusBarPlace(void)
{
    if (!StatusWindow) return;
    RECT client;
    GetClientRect(FrameWindow, &client);
    HDC dc = GetDC(FrameWindow);
    int32_t h = BarHeight(dc);
    ReleaseDC(FrameWindow, dc);
    // Only the window moves here; the fields and buttons follow when the resulting WM_PAINT runs
    // the layout again.
    MoveWindow(StatusWindow, 0, client.bottom - h, client.right, h, TRUE);
    StatusBarTop = client.bottom - h;
}

void StatusBarDestroy(void)
{
    if (StatusWindow) {
        // The soft buttons are registered under the window handle, so they go while it is still
        // valid.
        RemoveWindowSoftButtons(StatusWindow);
        DestroyWindow(StatusWindow);
    }
    StatusWindow = nullptr;
    // Makes the first paint of a later bar add its buttons instead of moving ones that are gone.
    ButtonsCreated = 0;
    LayoutDone = 0;
    if (StatusText) MemFree(StatusText);
    StatusText = nullptr;
}

// Back to before start-up (tests): the bar went with its frame and its text's block with the
// memory manager's, so neither may be painted into again.
void StatusBarReset(void)
{
    StatusWindow = nullptr;
    StatusText = nullptr;
    ButtonsCreated = 0;
    LayoutDone = 0;
    LastHelpId = LastHoveredId = 0;
    StatusPressedId = -1;
    InnerTitleLength = OverallTitleLength = 0;
}

// ---- Drawing helpers ----

static int32_t TextWidthIn(HDC dc, const char* text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size.cx;
}

static void FillColor(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF color)
{
    // An empty rectangle is normal here: DrawBar passes one for the unfilled part at 100 percent.
    if (right <= left || bottom <= top) return;
    RECT r = {left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

static RECT TitleTextRect(const RECT& area)
{
    RECT r = area;
    // The margin of 4 on both sides keeps the title's background fill off the frames of the
    // neighbouring fields.
    r.left += 4;
    r.right -= 4;
    return r;
}

// Right-aligned title; a text wider than its area starts at the area's left and is clipped.
static void DrawTitle(const RECT& area, const char* title, int16_t* length)
{
    *length = (int16_t)strlen(title);
    // The length is stored even when nothing can be drawn yet, because DrawBar depends on it.
    if (!StatusWindow || !LayoutDone) return;
    HDC dc = GetDC(StatusWindow);
    RECT r = TitleTextRect(area);
    FillColor(dc, r.left, r.top, r.right, r.bottom, LightGrey);
    int32_t width = TextWidthIn(dc, title);
    int32_t room = r.right - r.left - 4;
    // For an area from 100 to 200 the rectangle is 104 to 196 and the room 88: a text 50 wide
    // starts at 146, one 120 wide at 108 and loses its end.
    int32_t x = r.right - (width < room ? width : room);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutA(dc, x, r.top, ETO_CLIPPED, &r, title, (UINT)*length, nullptr);
    ReleaseDC(StatusWindow, dc);
}

static void DrawBar(const RECT& bar, int32_t percent, int titleHoldsText)
{
    if (!StatusWindow || !LayoutDone) return;
    HDC dc = GetDC(StatusWindow);
    RECT r = {bar.left + 1, bar.top + 1, bar.right, bar.bottom};
    // Computed in 64 bits so a large percentage cannot overflow, then held within the bar. In a
    // bar 100 pixels wide starting at 101, 40 percent splits at 141; 150 percent fills it to the
    // right edge, though the text still reads 150%.
    int64_t fill = (int64_t)percent * (r.right - r.left) / 100;
    int32_t split = fill <= 0 ? r.left : fill >= r.right - r.left ? r.right : r.left + (int32_t)fill;
    if (percent != 0) FillColor(dc, r.left, r.top, split, r.bottom, ProgressLight ? RGB(255, 255, 255) : RGB(0, 0, 255));
    FillColor(dc, split, r.top, r.right, r.bottom, ProgressLight ? Grey : LightGrey);
    if (titleHoldsText) {
        char text[24];
        snprintf(text, sizeof text, "%ld%c", (long)percent, '%');
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        int32_t x = (r.left + r.right - TextWidthIn(dc, text)) / 2;
        ExtTextOutA(dc, x, r.top, ETO_CLIPPED, &r, text, (UINT)strlen(text), nullptr);
    }
    ReleaseDC(StatusWindow, dc);
}

void StatusShowProgressTitle(const char* title)
{
    // Call this before StatusShowProgressBar when the title changes, as the bar reads the new
    // title length. A null title counts as empty.
    DrawTitle(ProgressTitleArea, title ? title : "", &InnerTitleLength);
}

void StatusShowOverallTitle(const char* title)
{
    DrawTitle(OverallTitleArea, title ? title : "", &OverallTitleLength);
}

void StatusShowProgressBar(int32_t percent)
{
    DrawBar(ProgressBar, percent, InnerTitleLength > 0);
}

void StatusShowOverallBar(int32_t percent)
{
    DrawBar(OverallBar, percent, OverallTitleLength > 0);
}

void StatusShowText(const char* text)
{
    if (!StatusWindow || !StatusText || !text) return;
    // An unchanged text is not drawn again, which avoids flicker while the mouse moves. Whoever
    // wipes the field must therefore also empty StatusText, as StatusBarPaint does.
    if (strcmp(text, StatusText) == 0) return;
    CopyText(StatusText, text, STATUS_TEXT_SIZE);
    if (!LayoutDone) return;
    HDC dc = GetDC(StatusWindow);
    const RECT& f = InformationField;
    FillColor(dc, f.left, f.top, f.right, f.bottom, LightGrey);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutA(dc, f.left + 4, f.top, ETO_CLIPPED, &f, StatusText, (UINT)strlen(StatusText), nullptr);
    ReleaseDC(StatusWindow, dc);
}

void StatusShowCurrentOp(void)
{
    // For an id of 4000 or more the field keeps what it showed before.
    if (!StatusWindow || !LayoutDone || CurrentOpId >= 4000) return;
    char name[100] = "";
    LoadStringA(AppInstance, (UINT)CurrentOpId, name, sizeof name);
    HDC dc = GetDC(StatusWindow);
    const RECT& f = OperationField;
    FillColor(dc, f.left, f.top, f.right, f.bottom, LightGrey);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutA(dc, f.left + 4, f.top, ETO_CLIPPED, &f, name, (UINT)strlen(name), nullptr);
    ReleaseDC(StatusWindow, dc);
}

// ---- Layout and repaint ----

struct FieldWidths {
    int32_t Label, Operation, Method, Information, ProgressTitle, Progress, OverallTitle, Overall;
};

static FieldWidths MeasureFields(HDC dc, int32_t clientWidth)
{
    FieldWidths w;
    // The sample strings set the wanted widths in the window's current font; the real texts are
    // clipped to the result.
    w.Label = TextWidthIn(dc, "Op") + 8;
    w.Operation = TextWidthIn(dc, "Apply CanvasXX") + 4;
    w.Method = TextWidthIn(dc, "[D] At") + 10;
    w.Information = TextWidthIn(dc, "Contrast ButtonXXX") + 4;
    w.ProgressTitle = TextWidthIn(dc, "Progress Progress") + 8;
    w.Progress = TextWidthIn(dc, "XXXXXXXXXXXX");
    w.OverallTitle = TextWidthIn(dc, "Progress Progr") + 8;
    w.Overall = TextWidthIn(dc, "XXXXXXXXXXXX");
    // The 68 reserves room for the buttons, which end 60 pixels right of the last bar. When the
    // widths come out exactly, that leaves 8 pixels free at the right edge.
    int32_t sum = w.Label + w.Operation + w.Method + w.Information + w.ProgressTitle + w.Progress + w.OverallTitle +
                  w.Overall + 68;
    // The difference is shared equally by the six adjustable fields. A sum of 968 in a client of
    // 800 takes 28 from each; a sum of 800 in a client of 968 gives a negative excess and adds 28
    // to each.
    int32_t excess = (sum - clientWidth) / 6;
    int32_t* adjustable[] = {&w.Operation, &w.Information, &w.ProgressTitle, &w.Progress, &w.OverallTitle, &w.Overall};
    // No adjustable field gets narrower than 8 pixels. The label and the method keep their
    // measured widths.
    for (int32_t* width : adjustable) *width = *width - excess < 8 ? 8 : *width - excess;
    return w;
}

static RECT Field(int32_t* x, int32_t width, int32_t top, int32_t bottom)
{
    RECT r = {*x, top, *x + width, bottom};
    *x += width;
    return r;
}

static void PlaceFields(const FieldWidths& w, int32_t top, int32_t bottom)
{
    int32_t x = w.Label;
    OperationField = Field(&x, w.Operation, top, bottom);
    // The method has no rectangle of its own; PaintFrameOfBar writes it into this gap, 5 pixels
    // right of the operation field.
    x += w.Method;
    InformationField = Field(&x, w.Information, top, bottom);
    ProgressTitleArea = Field(&x, w.ProgressTitle, top, bottom);
    ProgressBar = Field(&x, w.Progress, top, bottom);
    OverallTitleArea = Field(&x, w.OverallTitle, top, bottom);
    OverallBar = Field(&x, w.Overall, top, bottom);
}

static void PaintFrameOfBar(HDC dc, const RECT& client)
{
    // Covers the whole bar, so the texts and progress fills are wiped and have to be drawn again
    // afterwards.
    FillColor(dc, 0, 0, client.right, client.bottom, LightGrey);
    FillColor(dc, 0, 0, client.right, 2, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 3, OperationField.top, "Op", 2);
    const RECT& o = OperationField;
    DrawBevelSunken(dc, o.left, o.top, o.right, o.bottom);
    const char* method = WorkMethod == 1 ? "[D] At" : "[I] At";
    TextOutA(dc, o.right + 5, o.top, method, (int)strlen(method));
    const RECT& i = InformationField;
    DrawBevelSunken(dc, i.left, i.top, i.right, i.bottom);
    DrawBevelSunkenFramed(dc, ProgressBar.left, ProgressBar.top, ProgressBar.right, ProgressBar.bottom);
    DrawBevelSunkenFramed(dc, OverallBar.left, OverallBar.top, OverallBar.right, OverallBar.bottom);
}

static void PlaceControls(int32_t top, int32_t bottom)
{
    int32_t x = OverallBar.right;
    // In the order of the area ids, AREA_OPERATION to AREA_OVERALL.
    const RECT* areas[] = {&OperationField, &InformationField, &ProgressBar, &OverallBar};
    // The first layout adds the controls, with both buttons idle; later ones only move them, which
    // leaves a live bitmap in place and adds no duplicates.
    if (!ButtonsCreated) {
        AddOpButton(StatusWindow, BUTTON_PAUSE, x + 6, top, x + 30, bottom + 1, nullptr, ButtonBitmaps[3], 0);
        AddOpButton(StatusWindow, BUTTON_STOP, x + 36, top, x + 60, bottom + 1, nullptr, ButtonBitmaps[1], 0);
        for (int i = 0; i < 4; i++)
            AddSoftArea(StatusWindow, AREA_OPERATION + i, areas[i]->left, areas[i]->top, areas[i]->right,
                        areas[i]->bottom);
        ButtonsCreated = 1;
        return;
    }
    MoveSoftButton(StatusWindow, BUTTON_PAUSE, x + 6, top);
    MoveSoftButton(StatusWindow, BUTTON_STOP, x + 36, top);
    for (int i = 0; i < 4; i++)
        SetSoftButtonRect(StatusWindow, AREA_OPERATION + i, areas[i]->left, areas[i]->top, areas[i]->right,
                          areas[i]->bottom);
}

void StatusBarPaint(void)
{
    if (!StatusWindow || !StatusText) return;
    // The coming fill wipes the information field, so the remembered text is emptied too;
    // otherwise StatusShowText would take the same text for already shown and skip it.
    StatusText[0] = 0;
    LayoutDone = 0;
    RECT client;
    GetClientRect(StatusWindow, &client);
    HDC dc = GetDC(StatusWindow);
    int32_t top = 4, bottom = client.bottom - 4;
    PlaceFields(MeasureFields(dc, client.right), top, bottom);
    PaintFrameOfBar(dc, client);
    ReleaseDC(StatusWindow, dc);
    PlaceControls(top, bottom);
    // Set only after fields and controls are in place, and before the calls below, which would
    // otherwise draw nothing.
    LayoutDone = 1;
    StatusShowProgress();
    RedrawSoftButtons(StatusWindow);
    // The last help text returns, not a pixel readout that may have replaced it; the next readout
    // comes with its own call.
    StatusShowHelpString(LastHelpId);
    StatusShowCurrentOp();
}

// ---- Readouts and help ----

void StatusShowPixel(int32_t x, int32_t y, ImageRecord* image)
{
    char text[STATUS_PIXEL_TEXT_SIZE];
    StatusPixelText(text, x, y, image);
    StatusShowText(text);
}

void StatusShowHelpString(int32_t id)
{
    // Remembered even when there is no bar yet, so the first paint can show it. An id of 0 or
    // below, or one without a string, empties the field.
    LastHelpId = id;
    char text[80] = "";
    if (id <= 0 || LoadStringA(AppInstance, (UINT)id, text, sizeof text) <= 0) text[0] = 0;
    StatusShowText(text);
}

// The help id of a screen point over the window under it: the op panel's control 6202 or its
// operation, else the soft button there; 0 for none.
static int32_t HelpIdAt(HWND under, POINT p)
{
    if (!under) return 0;
    POINT inWindow = p;
    ScreenToClient(under, &inWindow);
    if (under == OpPanelDialog) {
        // Only control 6202 has help of its own; elsewhere in the panel the current operation
        // answers.
        HWND control = ChildWindowFromPoint(under, inWindow);
        return control && GetDlgCtrlID(control) == 6202 ? 6202 : CurrentOpId;
    }
    return SoftButtonHitTest(under, inWindow.x, inWindow.y);
}

static int IsProgramWindow(HWND window)
{
    DWORD process = 0;
    return window && GetWindowThreadProcessId(window, &process) && process == GetCurrentProcessId();
}

// A soft button or operation under the pointer; else the page of the window under it (or of
// one that holds it); else the contents. What the status bar showed last does not count: the
// pointer may have left it for a window that shows no help there.
void HelpForPointer(HWND keyWindow)
{
    POINT p = {};
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    int32_t id = 0;
    if (IsProgramWindow(under)) {
        // A control of the op panel stands for the panel.
        for (HWND w = under; w; w = GetAncestor(w, GA_PARENT))
            if (w == OpPanelDialog) under = w;
        id = HelpIdAt(under, p);
    } else {
        // The pointer is over another program or over nothing, so the window that received the key
        // decides the topic.
        under = keyWindow;
    }
    char text[80] = "";
    if (id >= 4 && LoadStringA(AppInstance, (UINT)id, text, sizeof text) > 0) {
        ShowHelpTopic(text);
        return;
    }
    // Climbs from the window through its parents and takes the first class that has a help key.
    for (HWND w = under; w && w != GetDesktopWindow(); w = GetAncestor(w, GA_PARENT)) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        const char* key = HelpKeyOfWindowClass(name);
        if (!key) continue;
        ShowHelpTopic(key);
        return;
    }
    ShowHelpTopic("contents");
}

void StatusShowControlHelp(HWND window, int32_t x, int32_t y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    int32_t id = HelpIdAt(WindowFromPoint(p), p);
    // The string is loaded only when the pointer reaches something else. While it stays on the
    // same item the field is left alone, but over a place without help any text put there
    // meanwhile is cleared.
    if (id != LastHoveredId) {
        StatusShowHelpString(id);
        LastHoveredId = id;
    } else if (id == 0) {
        StatusShowText("");
    }
}

// Measured where the bar measures, else in the chronograph or the frame.
static SIZE TextExtent(const char* text)
{
    // Lets other code measure texts even when the bar is not open.
    HWND window = StatusWindow ? StatusWindow : ChronographWindow ? ChronographWindow : FrameWindow;
    SIZE size = {};
    HDC dc = GetDC(window);
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    ReleaseDC(window, dc);
    return size;
}

int32_t StatusTextWidth(const char* text)
{
    return TextExtent(text).cx;
}

int32_t StatusTextHeight(const char* text)
{
    return TextExtent(text).cy;
}

// ---- Window procedure ----

static void StatusLeftDown(HWND window, int32_t x, int32_t y)
{
    BringToTopAndUpdate(window);
    SetFocus(window);
    // With the capture the release arrives here even if the pointer has left the bar, so
    // StatusPressedId is reset.
    SetCapture(window);
    StatusPressedId = SoftButtonMouse(window, x, y, 0);
}

static void StatusLeftUp(HWND window, int32_t x, int32_t y)
{
    ReleaseCapture();
    // A button acts only when the release hits the same one as the press; dragging off it cancels.
    // Without a press on a button, -1 skips the hit test altogether.
    if (StatusPressedId >= 0 && SoftButtonMouse(window, x, y, 2) == StatusPressedId) {
        if (StatusPressedId == BUTTON_STOP) RequestProgressAbort();
        if (StatusPressedId == BUTTON_PAUSE) ToggleProgressPause();
    }
    StatusPressedId = -1;
}

static LRESULT StatusPaintMessage(HWND window)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint only mark the window as painted, or WM_PAINT would keep coming. The
    // drawing follows through GetDC, which is not clipped to the update region, because
    // StatusBarPaint rebuilds the whole bar.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    StatusBarPaint();
    return 0;
}

LRESULT CALLBACK StatusWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign: during a capture the pointer can be left of or above the bar, and a
    // low word of 0xFFFB must give -5, not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: return StatusPaintMessage(window);
    case WM_KEYDOWN: KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    // Keys the dispatcher does not take go on to DefWindowProcA, which handles the menu keys.
    case WM_SYSCHAR: if (SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_MOUSEMOVE: StatusShowControlHelp(window, x, y); return 0;
    case WM_LBUTTONDOWN: StatusLeftDown(window, x, y); return 0;
    case WM_LBUTTONUP: StatusLeftUp(window, x, y); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return 0;
    case WM_RBUTTONUP: ShowHelpTopic("progress"); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The Stop and Pause buttons drawn live (a run can be stopped) or idle.
void StatusShowButtons(int live)
{
    if (!StatusWindow) return;
    // The indexes follow the order of ButtonBitmaps: 0 and 1 are Stop live and idle, 2 and 3 Pause
    // live and idle.
    SetSoftButtonBitmap(StatusWindow, BUTTON_STOP, ButtonBitmaps[live ? 0 : 1]);
    SetSoftButtonBitmap(StatusWindow, BUTTON_PAUSE, ButtonBitmaps[live ? 2 : 3]);
}
