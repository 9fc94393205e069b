// The operation control panel's frame: opening, placing, closing and destroying the panel,
// the message dispatch of its one dialog procedure, the class "opClass", and the small
// helpers that put values into its controls.
#include "opframework/win/oppanel.h"

#include <cctype>
#include <cstdio>

#include "core/colormodel.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/panellogic.h"
#include "opframework/panelsettings.h"
#include "opframework/win/curvewnd.h"
#include "opframework/win/opwinhooks.h"
#include "services/opids.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"
#include "services/win/widenames.h"
#include "services/winpos.h"
#include "qv_res.h"

HWND OpPanelDialog;
HWND OpPanelWindow;
HWND OpPanelDrawDialog;
int16_t ShowOpControls = 1;
int32_t OpTextHeight;
int32_t OpTextWidth;
int32_t OpPanelLastEdit;
int32_t PanelFillInProgress;
// The operation whose template the open panel shows. Callers make the next operation current
// before the old panel goes, so its last messages (a box left as it is destroyed) must not
// reach the new operation's variables.
static int32_t PanelOpId;
int32_t HistogramPanelRect[4];
static DLGPROC OpenPanelProc;   // the procedure the open panel was created with

enum { HELP_BUTTON = 799 };

static const OperationDescriptor* CurrentOp(void)
{
    return OpTable ? &OpTable[FindOpIndex(CurrentOpId)] : nullptr;
}

// The menu's "Show Operation Controls" is ticked exactly while a panel is shown, whatever
// opened or closed it (a dialog's Auto-Close, Save Op. Settings, the close box, a key).
static void SetPanel(HWND dialog)
{
    OpPanelDialog = OpPanelWindow = dialog;
    if (FrameWindow)
        CheckMenuItem(GetMenu(FrameWindow), IDM_SHOW_OP_CONTROLS, MF_BYCOMMAND | (dialog ? MF_CHECKED : MF_UNCHECKED));
}

// ---- Opening and closing ----

static int HasProfileWindow(int32_t opId)
{
    return opId == OP_ASTERIZE || opId == OP_ANNULAR || opId == OP_REFRACT || opId == OP_CRATER || opId == OP_HISTOGRAM;
}

static void DestroyPanelWindow(void)
{
    if (OpPanelDialog) DestroyWindow(OpPanelDialog);
    SetPanel(nullptr);
    OpenPanelProc = nullptr;
}

// ---- Placing ----

enum { PANEL_OBSTACLES_MAX = 32 };

static WindowRect32 Rect32(const RECT& r)
{
    WindowRect32 out = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return out;
}

// The part of a view its MDI client shows, and the strip at its top that the user clicks to
// make it active; 0 for a view that shows no caption (maximised, full screen, hidden).
static int ViewShown(HWND view, WindowRect32* caption, WindowRect32* whole)
{
    LONG style = view ? GetWindowLongA(view, GWL_STYLE) : 0;
    if (!view || !IsWindowVisible(view) || IsZoomed(view) || (style & WS_CAPTION) != WS_CAPTION) return 0;
    RECT outer, strip, visible, shown;
    GetWindowRect(view, &outer);
    visible = outer;
    HWND parent = (style & WS_CHILD) ? GetParent(view) : nullptr;
    if (parent) {
        GetClientRect(parent, &visible);
        MapWindowPoints(parent, nullptr, (POINT*)&visible, 2);
    }
    strip = outer;
    POINT clientTop = {0, 0};
    if (!IsIconic(view) && ClientToScreen(view, &clientTop)) strip.bottom = clientTop.y;
    if (!IntersectRect(&shown, &strip, &visible)) return 0;
    *caption = Rect32(shown);
    IntersectRect(&shown, &outer, &visible);
    *whole = Rect32(shown);
    return 1;
}

// What a panel leaves free for clicks, what matters most first: the caddy's buttons, the op
// bar above the MDI client, the views' captions, and where there is room the MDI client's
// other tool windows and the views' pictures. Screen rectangles; the count.
static int32_t PanelObstacles(WindowRect32* out)
{
    int32_t n = 0;
    RECT r;
    if (CaddyWindow && IsWindowVisible(CaddyWindow) && GetWindowRect(CaddyWindow, &r)) out[n++] = Rect32(r);
    RECT client, mdi;
    if (FrameWindow && MdiClientWindow && GetClientRect(FrameWindow, &client) && GetWindowRect(MdiClientWindow, &mdi)) {
        MapWindowPoints(FrameWindow, nullptr, (POINT*)&client, 2);
        if (mdi.top > client.top) out[n++] = {client.left, client.top, client.right - client.left, mdi.top - client.top};
    }
    WindowRect32 pictures[PANEL_OBSTACLES_MAX];
    int32_t views = 0;
    for (int32_t i = 0; i < ViewCount && n < PANEL_OBSTACLES_MAX / 2; i++)
        if (ViewShown((HWND)ViewTable[i].Window, &out[n], &pictures[views])) n++, views++;
    HWND child = MdiClientWindow ? GetWindow(MdiClientWindow, GW_CHILD) : nullptr;
    for (; child && n + views < PANEL_OBSTACLES_MAX; child = GetWindow(child, GW_HWNDNEXT))
        if (child != CaddyWindow && IsWindowVisible(child) && ViewIndexFromWindow((HostWindow)child) < 0 &&
            GetWindowRect(child, &r))
            out[n++] = Rect32(r);
    for (int32_t k = 0; k < views; k++) out[n++] = pictures[k];
    return n;
}

// Where a panel may lie, in the order wanted: inside the frame, then anywhere on the screen
// that shows the place asked for (its work area).
static int32_t PanelAreas(const WindowRect32& wanted, WindowRect32* areas)
{
    RECT asked = {wanted.X, wanted.Y, wanted.X + wanted.Width, wanted.Y + wanted.Height};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoA(MonitorFromRect(&asked, MONITOR_DEFAULTTONEAREST), &monitor)) work = monitor.rcWork;
    int32_t n = 0;
    RECT frame, inside;
    if (FrameWindow && IsWindowVisible(FrameWindow) && !IsIconic(FrameWindow) && GetWindowRect(FrameWindow, &frame) &&
        IntersectRect(&inside, &frame, &work))
        areas[n++] = Rect32(inside);
    areas[n++] = Rect32(work);
    return n;
}

// The panel at the place asked for, or the nearest where it covers none of what the user
// clicks and lies wholly on the screen. The place the user left it ("dlg_xp", "dlg_yp") stays
// the one the next panel starts from.
static void MovePanel(HWND dialog, const WindowRect32& wanted, HWND after, UINT flags)
{
    WindowRect32 obstacles[PANEL_OBSTACLES_MAX], areas[2];
    int32_t count = PanelObstacles(obstacles);
    WindowRect32 placed = PlaceOnScreenClearOf(&wanted, obstacles, count, areas, PanelAreas(wanted, areas));
    const int32_t keptX = DlgXPos, keptY = DlgYPos;
    SetWindowPos(dialog, after, placed.X, placed.Y, placed.Width, placed.Height, flags | SWP_NOACTIVATE);
    DlgXPos = keptX, DlgYPos = keptY;
}

// The panel shows without taking the keyboard from the frame or the view: it takes it when
// the user clicks into it.
static void PlacePanel(HWND dialog)
{
    RECT frame = {};
    if (FrameWindow) GetClientRect(FrameWindow, &frame);
    PosOp[0] = LowIfOutside(PosOp[0], 0, frame.right - 80);
    PosOp[1] = LowIfOutside(PosOp[1], 0, frame.bottom - 60);
    RECT client;
    GetClientRect(dialog, &client);
    const WindowRect32 wanted = {DlgXPos, DlgYPos, client.right, client.bottom + GetSystemMetrics(SM_CYCAPTION)};
    MovePanel(dialog, wanted, HWND_TOPMOST, SWP_SHOWWINDOW);
    UpdateWindow(dialog);
}

void OpPanelStepAside(void)
{
    RECT r;
    if (!OpPanelDialog || !IsWindowVisible(OpPanelDialog) || !GetWindowRect(OpPanelDialog, &r)) return;
    MovePanel(OpPanelDialog, Rect32(r), nullptr, SWP_NOZORDER);
}

static void HistogramOpening(HWND dialog)
{
    RECT c;
    GetClientRect(dialog, &c);
    int32_t w = c.right, h = c.bottom;
    HistogramPanelRect[0] = w * 5 / 234;
    HistogramPanelRect[1] = h * 6 / 120;
    HistogramPanelRect[2] = w * 229 / 234;
    HistogramPanelRect[3] = h * 58 / 120;
    DrawHistogram(dialog, HistogramPanelRect[0], HistogramPanelRect[1], HistogramPanelRect[2], HistogramPanelRect[3]);
}

void OpenOpPanel(int32_t previousOpId, int32_t newOpId)
{
    CurrentOpId = newOpId;
    // Unless the op turned to takes what it starts from, the outline of the op left is wiped.
    if (!OpPanelOpening(newOpId)) OpOutlineLeaving(previousOpId);
    OpWinHooks.PanelEvent(OPPANEL_OPENING);
    if (HasProfileWindow(previousOpId)) CloseProfileWindow();
    DestroyPanelWindow();
    if (!ShowOpControls || !OpTable) return;
    PanelOpId = CurrentOpId;
    const OperationDescriptor* op = CurrentOp();
    HWND dialog = CreateDialogParamA(AppInstance, op->DialogTemplate, MdiClientWindow, OpPanelDlgProc, 0);
    if (dialog) {
        SetPanel(dialog);
        OpenPanelProc = OpPanelDlgProc;
        PlacePanel(dialog);
    }
    if (FrameWindow) {
        InvalidateRect(FrameWindow, nullptr, FALSE);
        UpdateWindow(FrameWindow);
    }
    // Nothing opened: nothing to open the operation's panel step on.
    if (!OpPanelDialog) return;
    op = CurrentOp();
    if (op->Panel.PanelOpen) {
        op->Panel.PanelOpen();
        return;
    }
    if (CurrentOpId == OP_HISTOGRAM) HistogramOpening(OpPanelDialog);
    PanelRepaintSwatches(OpPanelDialog, 1);
}

int CloseOpPanel(void)
{
    DestroyOpPanel();
    if (FrameWindow) SetFocus(FrameWindow);
    return 0;
}

void DestroyOpPanel(void)
{
    FrameHooks.SaveWindowPositions();
    OpWinHooks.PanelEvent(OPPANEL_CLOSING);
    DestroyPanelWindow();
}

// ---- The dialog procedure ----

static void PanelMoved(LPARAM lParam)
{
    int32_t x = LOWORD(lParam), y = HIWORD(lParam);
    int border = 0;
    SystemParametersInfoA(SPI_GETBORDER, 0, &border, 0);
    int32_t b = 3 * border;
    DlgXPos = x - b;
    DlgYPos = y - (GetSystemMetrics(SM_CYCAPTION) + b);
}

static void UserClosedPanel(HWND window)
{
    if (window != OpPanelDialog) return;
    ShowOpControls = 0;
    CloseOpPanel();
}

// ---- While an operation runs ----

// The panel's values are the ones a run under way reads, and its choosers change what it holds
// (the source, a palette, a trend): a control the user works then is refused with the busy
// message, and the panel shows the values kept. Help and the rows marked to run at any time
// still answer. 1 when refused.
static int RefuseUserInput(void)
{
    if (!RefuseWhileRunning()) return 0;
    FillOpPanel();
    return 1;
}

// A click, a choice, typing into the box that has the keyboard, or leaving a box typed into.
static int IsUserCommand(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    int32_t control = LOWORD(wParam), code = HIWORD(wParam);
    if (control == IDOK) {
        HWND focus = GetFocus();
        return focus && GetParent(focus) == dialog && PanelEditTyped(dialog, GetDlgCtrlID(focus));
    }
    if (control == IDCANCEL || PanelFillInProgress) return 0;
    if (PanelIsEdit(dialog, control))
        return (code == EN_CHANGE && GetFocus() == (HWND)lParam) ||
               (code == EN_KILLFOCUS && PanelEditTyped(dialog, control));
    return code == BN_CLICKED || code == CBN_SELCHANGE;
}

static int RefusedCommand(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (!OperationUnderWay() || !IsUserCommand(dialog, wParam, lParam)) return 0;
    if (PanelControlRunsAnyTime(CurrentOpId, LOWORD(wParam))) return 0;
    return RefuseUserInput();
}

static INT_PTR ScrollMessage(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != SB_ENDSCROLL && RefuseUserInput()) return TRUE;
    return PanelVScroll(dialog, wParam, lParam);
}

static INT_PTR PanelCommandMessage(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == HELP_BUTTON) return TRUE;
    if (RefusedCommand(dialog, wParam, lParam)) return TRUE;
    // No panel has a control 1: this is Enter, which stores what was typed into the box.
    if (LOWORD(wParam) == IDOK) {
        PanelTakeFocusedBox(dialog);
        return TRUE;
    }
    PanelNoteTyped(dialog, wParam);
    const OperationDescriptor* op = CurrentOp();
    if (op && op->Panel.Command)
        op->Panel.Command((HostWindow)dialog, wParam, lParam);
    else if (PanelCommand(dialog, wParam, lParam))
        return TRUE;
    return PanelEditFocusStep(dialog);
}

static void PanelMouseDown(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    BringToTopAndUpdate(dialog);
    SetFocus(dialog);
    const OperationDescriptor* op = CurrentOp();
    if (!op || !op->Panel.MouseDown) return;
    // A click into a swatch picks a colour the run under way may read.
    if (RefuseUserInput()) return;
    op->Panel.MouseDown((HostWindow)dialog, wParam, lParam);
}

// A window manager that gives a newly shown window the focus asks first with a click on the
// window's menu, which no panel has: refused, so the keyboard stays with the frame or the view.
// A click into the panel activates it.
static INT_PTR PanelMouseActivate(HWND dialog, LPARAM lParam)
{
    if (LOWORD(lParam) != HTMENU) return FALSE;
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, MA_NOACTIVATE);
    return TRUE;
}

// A message handled for the operation the panel belongs to, even while another one has been
// made current and this panel is on its way out: a number being typed is taken by its own
// operation.
static INT_PTR AsPanelOp(INT_PTR (*handle)(HWND, WPARAM, LPARAM), HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (!PanelOpId || PanelOpId == CurrentOpId) return handle(dialog, wParam, lParam);
    const int32_t current = CurrentOpId, own = PanelOpId;
    CurrentOpId = own;
    INT_PTR result = handle(dialog, wParam, lParam);
    if (CurrentOpId == own) CurrentOpId = current;
    return result;
}

static INT_PTR TakeFocusedBox(HWND dialog, WPARAM, LPARAM)
{
    PanelTakeFocusedBox(dialog);
    return TRUE;
}

void OpPanelTakeTyped(void)
{
    if (OpPanelDialog) AsPanelOp(TakeFocusedBox, OpPanelDialog, 0, 0);
}

INT_PTR CALLBACK OpPanelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ShutdownInProgress) {
        OpOutlineShutdown();
        return FALSE;
    }
    switch (message) {
    case WM_INITDIALOG:
        OpPanelDrawDialog = dialog;
        OpPanelLastEdit = 0;
        SetPanel(dialog);
        FillOpPanel();
        return FALSE;
    case WM_PAINT: PanelPaint(dialog); return FALSE;
    case WM_VSCROLL: return AsPanelOp(ScrollMessage, dialog, wParam, lParam);
    case WM_HSCROLL: return TRUE;
    case WM_COMMAND: return AsPanelOp(PanelCommandMessage, dialog, wParam, lParam);
    case WM_LBUTTONDOWN: PanelMouseDown(dialog, wParam, lParam); return FALSE;
    case WM_MOUSEMOVE: FrameHooks.StatusShowControlHelp(dialog, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return FALSE;
    case WM_MOVE: PanelMoved(lParam); return FALSE;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, dialog); return TRUE;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, dialog); return TRUE;
    case WM_CLOSE: UserClosedPanel(dialog); return TRUE;
    case WM_MOUSEACTIVATE: return PanelMouseActivate(dialog, lParam);
    case 0x6900DEAD: return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK OpPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        if (OpPanelDialog) BringToTopAndUpdate(OpPanelDialog);
        return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_CLOSE: UserClosedPanel(window); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- Helpers ----

int SetScrollAndEdit(HWND dialog, int scrollId, int editId, int32_t value, int32_t minimum, int32_t maximum)
{
    if (scrollId) {
        HWND bar = GetDlgItem(dialog, scrollId);
        SetScrollRange(bar, SB_CTL, 0, PanelBarMax(minimum, maximum), FALSE);
        SetScrollPos(bar, SB_CTL, PanelBarPos(value, maximum), TRUE);
    }
    if (editId) SetDlgItemInt(dialog, editId, (UINT)value, TRUE);
    return 0;
}

int SetButtonCheck(HWND dialog, int control, int checked)
{
    if (control) SendDlgItemMessageA(dialog, control, BM_SETCHECK, (WPARAM)checked, 0);
    return 0;
}

int SetParamScroll(HWND dialog, int scrollId, int editId, int32_t opIndex, int32_t paramId)
{
    void* value = nullptr;
    int32_t lo = 0, hi = 0;
    if (FindParamSliderRange(opIndex, paramId, &value, &lo, &hi) != 0 || !value) return 1;
    SetScrollAndEdit(dialog, scrollId, editId, *(int32_t*)value, lo, hi);
    return 0;
}

void UpperCaseString(char* text)
{
    for (; text && *text; text++) *text = (char)toupper((unsigned char)*text);
}

void FormatHexColor(char* buffer, int32_t red, int32_t green, int32_t blue)
{
    snprintf(buffer, 9, "%02x.%02x.%02x", red & 0xFF, green & 0xFF, blue & 0xFF);
    UpperCaseString(buffer);
}

void RgbToHsbTriple(HsbTriple* c)
{
    HueColor h = {};
    h.Red = c->Red;
    h.Green = c->Green;
    h.Blue = c->Blue;
    RgbToHsb(&h);
    c->Hue = (int16_t)h.Hue;
    c->Saturation = (int16_t)h.Saturation;
    c->Brightness = (int16_t)h.Lightness;
}

static void FillImageCombo(HWND dialog, int control, const ImageRecord* selected)
{
    if (SuppressPanelImageLists) return;
    int32_t index = ImageListIndexOf(selected);
    SendDlgItemMessageA(dialog, control, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; ImageList && i < ImageCount; i++)
        if (ImageList[i]) SendKnownName(GetDlgItem(dialog, control), CB_INSERTSTRING, (WPARAM)i, ImageList[i]->Name, ImageList[i]);
    if (index >= 0 && ImageCount > 0) SendDlgItemMessageA(dialog, control, CB_SETCURSEL, (WPARAM)index, 0);
}

// Shut-down empties Apply Canvas's source list while its panel is shown, before the images go.
void ResetApplyCanvasList(void)
{
    if (OpPanelDialog && CurrentOpId == OP_APPLY_CANVAS)
        SendDlgItemMessageA(OpPanelDialog, 6500, CB_RESETCONTENT, 0, 0);
}

void FillSourceImageCombo(HWND dialog)
{
    FillImageCombo(dialog, 6500, SourceImage);
}

void FillSourceImageCombo2(HWND dialog)
{
    FillImageCombo(dialog, 388, SourceImage);
}

void FillBrushImageCombo(HWND dialog)
{
    FillImageCombo(dialog, CurrentOpId == OP_STROKE ? 1081 : 6501, BrushImage);
}
