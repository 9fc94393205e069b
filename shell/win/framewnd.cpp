// The frame window "mainClass": layout of the MDI client between the tool strip and the
// status bar, the tool strip built at the first paint, the mouse over the frame's soft
// buttons, the repeat and capture timers, dropped files. Commands go to the command table.
#include <windows.h>
#include <dde.h>
#include <shellapi.h>

#include <cstdio>

#include "core/image.h"
#include "core/numeric.h"
#include "core/text.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "qv_res.h"
#include "services/opids.h"
#include "services/progress.h"
#include "shell/menucmd.h"
#include "animation/animsettings.h"
#include "opframework/panelsettings.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/version.h"
#include "services/winpos.h"
#include "services/win/widenames.h"
#include "animation/animwindows.h"
#include "services/generationstate.h"
#include "animation/win/animwin.h"
#include "display/win/drawwin.h"
#include "display/zoom.h"
#include "imagefiles/loadimage.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "shell/win/capturewin.h"
#include "shell/win/ddeserver.h"
#include "shell/win/printing.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

// Routes the frame window's messages and keeps its parts laid out: the strip of soft buttons on
// top, the status bar at the bottom, the MDI client between. MainWndProc hands each message to a
// small handler. The first paint that is not an icon's builds the strip and sets ToolStripBottom,
// from which PlaceMdiClient takes the client's top edge. A mouse press is remembered in
// PressedButton and DraggedOp until its release, which runs a command, drops an operation or does
// nothing. Sizing is ignored while LayoutReady is 0.
int16_t ToolStripBuilt;
int32_t ToolStripBottom = 40;
// Frame width and height at the last filmstrip scaling, the base of the next one; 0 before the
// first.
int32_t LayoutReference[2];
// Soft button held down by either mouse button, -1 for none. Zero would not do as the empty value,
// since the handlers test for >= 0.
int32_t PressedButton = -1;
int32_t RepeatButton;
// The cursor from before an operation drag. Non-null also marks that the drag has left its button,
// which LeftUp needs to tell a drop from a click.
HCURSOR SavedDragCursor;
int16_t ZoomOutPending;
int16_t CaptureTimerArmed;

void FrameStateReset(void)
{
    ToolStripBuilt = 0;
    ToolStripBottom = 40;
    LayoutReference[0] = LayoutReference[1] = 0;
    LayoutReady = 0;
    PressedButton = -1;
    RepeatButton = 0;
    DraggedOp = 0;
    SavedDragCursor = nullptr;
    MagnifierLatched = ZoomInPending = ZoomOutPending = ZoomToOneToOne = CaptureTimerArmed = 0;
    MenuCommandsReset();
}

enum { OP_FIRST = 3100, OP_LAST = 4000 };

// Ids divisible by ten are excluded: 3101 passes, 3110 does not.
static int IsOpButton(int32_t id)
{
    return id >= OP_FIRST && id <= OP_LAST && id % 10 != 0;
}

static int ClientWidth(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    return r.right;
}

// Needs ToolStripBottom and, with a status bar, StatusBarTop to be current. The height is held at
// 0 when the frame is too low: a bottom of 30 under a strip ending at 40 would give -10.
void PlaceMdiClient(void)
{
    if (!MdiClientWindow || !FrameWindow) return;
    RECT client;
    GetClientRect(FrameWindow, &client);
    int bottom = StatusWindow ? StatusBarTop : client.bottom;
    int height = bottom - ToolStripBottom;
    MoveWindow(MdiClientWindow, 0, ToolStripBottom, client.right, height > 0 ? height : 0, TRUE);
}

// ---- Size ----

// Keeps the filmstrip window in the same proportion to the frame (setting "ViewAdjust").
static void ScaleFilmstripLayout(int32_t w, int32_t h)
{
    // The saved positions are what gets scaled, so they are brought up to date first. While
    // LayoutReady is 0, a FrameSize entered from here returns without laying out.
    SaveWindowPositions();
    LayoutReady = 0;
    // The reference is 0 before the first scaling, hence the guarded divisors. With a reference
    // width of 800 and a new width of 1000, a left edge of 100 becomes 125; the 64-bit product
    // keeps large values from overflowing.
    int32_t rw = NonZeroDivisor(LayoutReference[0]), rh = NonZeroDivisor(LayoutReference[1]);
    PosFilm[0] = (int32_t)((int64_t)PosFilm[0] * w / rw);
    PosFilm[1] = (int32_t)((int64_t)PosFilm[1] * h / rh);
    PosFilm[2] = (int32_t)((int64_t)PosFilm[2] * w / rw);
    PosFilm[3] = (int32_t)((int64_t)PosFilm[3] * h / rh);
    if (ShowFilm && FilmWindow) {
        SetWindowPos(FilmWindow, nullptr, PosFilm[0], PosFilm[1], PosFilm[2], PosFilm[3], SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(FilmWindow, nullptr, TRUE);
        FilmRerenderAllFrames();
    }
    LayoutReference[0] = w;
    LayoutReference[1] = h;
    LayoutReady = 1;
}

// A maximised view keeps covering the whole MDI client, borders and caption hidden.
static void FitMaximisedViews(void)
{
    if (!MdiClientWindow) return;
    RECT client;
    GetClientRect(MdiClientWindow, &client);
    // The view is made larger than the client by its own borders and caption, so those fall
    // outside: a client 800 wide with 4-pixel frames gives 808. SWP_NOMOVE below keeps the
    // position the system gave it.
    int width = client.right + 2 * GetSystemMetrics(SM_CXFRAME);
    int height = client.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) - 2;
    for (int32_t i = 0; i < ViewCount; i++) {
        HWND view = (HWND)ViewTable[i].Window;
        if (!view || !IsZoomed(view) || !(GetWindowLongPtrA(view, GWL_EXSTYLE) & WS_EX_MDICHILD)) continue;
        SetWindowPos(view, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

static void FrameSize(HWND frame, int32_t w, int32_t h)
{
    // A minimised frame gets no paint to tell it so: its size change does.
    if (IsIconic(frame)) {
        ProgressInTitle = 1;
        return;
    }
    if (!LayoutReady) return;
    if (w > 40 && h > 40 && ViewAdjust) ScaleFilmstripLayout(w, h);
    // Both sides at 32 or less count as an icon, so progress goes to the title. Sizes between this
    // and the limit of 40 above are laid out, but the filmstrip is not scaled.
    if (w <= 32 && h <= 32) {
        ProgressInTitle = 1;
        return;
    }
    SaveWindowPositions();
    ProgressInTitle = 0;
    // Puts the plain title back, since progress may have been written there while the frame was
    // small.
    SetWindowTextA(frame, QV_TITLE);
    StatusBarPlace();
    StatusBarPaint();
    ToolStripLayout();
    RedrawSoftButtons(frame);
    if (ToolStripBottom == 0) ToolStripBottom = 40;
    // The order matters: the status bar was placed above because its top bounds the client, and
    // the maximised views are fitted afterwards because they measure the client's new size.
    PlaceMdiClient();
    FitMaximisedViews();
    StatusShowCurrentOp();
}

// ---- Paint and the tool strip ----

static void AddToolButtons(HWND frame, int32_t opTextHeight)
{
    struct ToolButton {
        int32_t Id, Width;
    } const buttons[] = {{9723, 46}, {9724, 46}, {9722, 46}, {9721, 54}};
    // The 217 pixels hold the arrow column (18), three buttons of 46 and one of 54 with gaps of 2,
    // so the last button ends one pixel short of the right edge.
    int32_t x = ClientWidth(frame) - 217;
    // Splits the strip's height between the two arrows: with a text height of 12, forward takes 0
    // to 24 and back 25 to 49.
    int32_t s = 19 + opTextHeight / 2;
    AddOpButton(frame, IDM_OP_BAR_FORWARD, x, 0, x + 16, s - 1, ">", ToolBitmapOf(IDM_OP_BAR_FORWARD), 0);
    AddOpButton(frame, IDM_OP_BAR_BACK, x, s, x + 16, 37 + opTextHeight, "<", ToolBitmapOf(IDM_OP_BAR_BACK), 0);
    x += 18;
    for (const ToolButton& b : buttons) {
        AddOpButton(frame, b.Id, x, 0, x + b.Width, 38, nullptr, ToolBitmapOf(b.Id), 0);
        x += b.Width + 2;
    }
}

// The op bar's group table: each group's id and the index of its first operation.
static void RecordGroups(void)
{
    OpBarGroupCount = 0;
    for (int32_t i = 0; i < OpCount && OpBarGroupCount < OP_BAR_MAX_GROUPS; i++) {
        // Only neighbours are compared, so a group must be contiguous in the registry to get a
        // single entry. Group ids A, A, B give first indexes 0 and 2.
        if (i > 0 && OpTable[i].GroupId == OpTable[i - 1].GroupId) continue;
        OpBarGroupIds[OpBarGroupCount] = OpTable[i].GroupId;
        OpBarGroupFirst[OpBarGroupCount] = i;
        OpBarGroupCount++;
    }
}

// One button per operation in registry order, a gap of 8 between groups.
static void AddOpButtons(HWND frame, int32_t width, int32_t height)
{
    int smallScreen = GetSystemMetrics(SM_CXSCREEN) <= 640;
    // Starts from the op bar's scroll offset, so buttons may be placed beyond the visible part.
    int32_t x = OpBarOffset + 1;
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& op = OpTable[i];
        if (i > 0 && op.GroupId != OpTable[i - 1].GroupId) x += 8;
        char caption[100] = "";
        LoadStringA(AppInstance, (UINT)op.OpId, caption, sizeof caption);
        int32_t flags = op.OpId == OP_CLOSED_LINE_PEN || op.OpId == OP_LINE_TOOLS_LAST || smallScreen ? 10 : 12;
        AddOpButton(frame, op.OpId, x, 3, x + width, height + 3, caption, (HBITMAP)op.Bitmap, flags);
        x += width + 2;
    }
    // PlaceGroupTabs loops over this table, so it must be filled before the tabs are added.
    RecordGroups();
}

// A group tab shows the group's name up to its first blank, four letters for "G..." names.
static int32_t GroupTabCaption(HDC dc, int32_t groupId, char* caption, int size)
{
    caption[0] = 0;
    LoadStringA(AppInstance, (UINT)groupId, caption, size);
    CutAtChar(caption, ' ');
    if (caption[0] == 'G' && size > 4) caption[4] = 0;
    // Measured after the caption was cut, so the tab fits the short text, with 12 pixels to spare.
    // The text width is in the low word.
    return (int32_t)LOWORD(MeasureUiText(dc, caption, TextLength(caption), 1)) + 12;
}

// Adds the group tabs on their row below the op buttons, or moves them there.
static void PlaceGroupTabs(HWND frame, int32_t height, int add)
{
    int smallScreen = GetSystemMetrics(SM_CXSCREEN) <= 640;
    HDC dc = GetDC(frame);
    int32_t x = 0;
    // Each tab starts 2 pixels after the one before, so all captions are measured again even when
    // the tabs are only moved.
    for (int32_t g = 0; g < OpBarGroupCount; g++) {
        char caption[100];
        int32_t width = GroupTabCaption(dc, OpBarGroupIds[g], caption, sizeof caption);
        if (add)
            AddOpButton(frame, OpBarGroupIds[g], x, height + 6, x + width, height + 32, caption, nullptr,
                        smallScreen ? 12 : 0);
        else
            MoveSoftButton(frame, OpBarGroupIds[g], x, height + 6);
        x += width + 2;
    }
    ReleaseDC(frame, dc);
}

// Runs once, from the first paint, after the button text was measured. Without button text the
// height is 32, the tabs lie at 38 to 64 and the strip ends at 65.
static void BuildToolStrip(HWND frame)
{
    int32_t t = ToolText ? OpTextHeight : 0;
    int32_t height = 32 + t;
    int32_t width = 36 + (ToolText ? OpTextWidth : 0);
    AddToolButtons(frame, t);
    MagnifierLatched = 0;
    AddOpButtons(frame, width, height);
    SetSoftButtonState(frame, CurrentOpId, 2);
    OpBarButtonWidth = width;
    PlaceGroupTabs(frame, height, 1);
    ToolStripBottom = height + 33;
    ToolStripBuilt = 1;
    OpenOpPanel(0, CurrentOpId);
    if (OpCount > 0) OpBarSelectOp(OpTable[0].OpId, CurrentOpId);
    PlaceMdiClient();
}

// Fits an existing strip to changed text settings or frame width. The buttons are moved, not added
// again, with the same measures as in BuildToolStrip and AddToolButtons; a change to one must be
// made in the others.
void ToolStripRelayout(HWND frame)
{
    if (OpTextHeight == 0) MeasureOpButtonText();
    ToolStripLayout();
    int32_t t = ToolText ? OpTextHeight : 0;
    int32_t height = 32 + t;
    PlaceGroupTabs(frame, height, 0);
    ToolStripBottom = height + 33;
    OpBarButtonWidth = 36 + (ToolText ? OpTextWidth : 0);
    RecordGroups();
    int32_t x = ClientWidth(frame) - 217;
    int32_t s = 19 + t / 2;
    SetSoftButtonRect(frame, IDM_OP_BAR_FORWARD, x, 0, x + 16, s - 1);
    SetSoftButtonRect(frame, IDM_OP_BAR_BACK, x, s, x + 16, 37 + t);
    OpBarLayout();
    OpBarSelectOp(CurrentOpId, CurrentOpId);
    InvalidateRect(frame, nullptr, TRUE);
    PlaceMdiClient();
}

static LRESULT FramePaint(HWND frame)
{
    if (IsIconic(frame)) {
        ProgressInTitle = 1;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(frame, &ps);
        // The default procedure erases the icon's background into this paint's device context
        // before the icon is drawn over it.
        DefFrameProcA(frame, ViewClientWindow, WM_ICONERASEBKGND, (WPARAM)dc, 0);
        DrawIcon(dc, 0, 0, FrameIcon);
        EndPaint(frame, &ps);
        return 0;
    }
    // Must come before BuildToolStrip, which takes the button size from the measured text.
    if (OpTextHeight == 0 || !ToolStripBuilt) MeasureOpButtonText();
    ProgressInTitle = 0;
    ToolStripLayout();
    if (!ToolStripBuilt) {
        BuildToolStrip(frame);
    } else {
        RedrawSoftButtons(frame);
        StatusShowCurrentOp();
    }
    if (!StatusWindow)
        StatusBarCreate();
    else
        StatusBarPaint();
    SaveWindowPositions();
    // BeginPaint was not called on this path, so the default procedure has to validate the update
    // region; otherwise WM_PAINT would keep coming.
    return DefFrameProcA(frame, ViewClientWindow, WM_PAINT, 0, 0);
}

// ---- Mouse over the frame's own buttons ----

static void RestoreDragCursor(void)
{
    // Harmless without a drag: a null cursor is not set, so callers need not check first.
    if (SavedDragCursor) SetCursor(SavedDragCursor);
    SavedDragCursor = nullptr;
}

// Carries a point from the frame's client coordinates through the screen to those of the window
// found there. With no window under it, the result is null and *inWindow holds screen coordinates.
static HWND WindowUnderPoint(HWND frame, int32_t x, int32_t y, POINT* inWindow)
{
    POINT p = {x, y};
    ClientToScreen(frame, &p);
    HWND under = WindowFromPoint(p);
    *inWindow = p;
    if (under) ScreenToClient(under, inWindow);
    return under;
}

static void MouseMove(HWND frame, int32_t x, int32_t y)
{
    if (PressedButton < 0) {
        StatusShowControlHelp(frame, x, y);
        return;
    }
    int32_t hover = SoftButtonMouse(frame, x, y, 1);
    // The drag starts only when the pointer leaves the pressed button, so a plain click stays a
    // click. The saved cursor keeps this from running again on later moves.
    if (DraggedOp && IsOpButton(PressedButton) && hover != PressedButton && !SavedDragCursor) {
        SavedDragCursor = SetCursor(LoadCursorA(AppInstance, MAKEINTRESOURCEA(CURSOR_DRAG_OP)));
        if (TimeLineWindow && GetSystemMetrics(SM_CXSCREEN) <= 640) BringToTopAndUpdate(TimeLineWindow);
    }
    // This button acts on every move while held, not just on release.
    if (PressedButton == 9712) ToolbarButtonCommand(frame, 9712);
}

static void StartPendingZoomIn(int32_t x, int32_t y, HWND frame)
{
    RestoreDragCursor();
    ReleaseCapture();
    POINT inView;
    HWND view = WindowUnderPoint(frame, x, y, &inView);
    if (view && ViewIndexFromWindow((HostWindow)view) >= 0) {
        // The capture passes from the frame to the view, so the view gets the moves that follow.
        // The small XOR rectangle is the first one drawn; a press outside any view gives up the
        // zoom instead.
        SetCapture(view);
        DrawXorZoomRect(view, inView.x, inView.y, inView.x + 2, inView.y + 2);
    } else {
        ZoomInPending = 0;
    }
}

static void LeftDown(HWND frame, int32_t x, int32_t y)
{
    // A pending zoom takes the press before the soft buttons see it, so neither PressedButton nor
    // DraggedOp changes.
    if (ZoomInPending) {
        StartPendingZoomIn(x, y, frame);
        return;
    }
    if (ZoomOutPending) {
        RestoreDragCursor();
        ReleaseCapture();
        POINT inView;
        HWND view = WindowUnderPoint(frame, x, y, &inView);
        if (view && ViewIndexFromWindow((HostWindow)view) >= 0) ViewZoomOut(view);
        // A latched magnifier stays ready for the next click; otherwise one press, even one that
        // misses the views, ends the mode.
        if (!MagnifierLatched) ZoomOutPending = 0;
        return;
    }
    SetCapture(frame);
    PressedButton = SoftButtonMouse(frame, x, y, 0);
    // Merely a candidate here: it becomes a drag once MouseMove sees the pointer leave the button.
    DraggedOp = IsOpButton(PressedButton) ? PressedButton : 0;
    // The arrows act on the press and then every 500 ms through FrameTimer, so LeftUp must not run
    // them a second time.
    if (!OperationRunning && !SequenceGenerating && (PressedButton == IDM_OP_BAR_BACK || PressedButton == IDM_OP_BAR_FORWARD)) {
        RepeatButton = PressedButton;
        ToolbarButtonCommand(frame, PressedButton);
        SetTimer(frame, TIMER_OP_BAR_REPEAT, 500, nullptr);
    }
    // Any other button unlatches the magnifier whole; 9722 itself toggles it on release.
    if (MagnifierLatched && PressedButton != 9722) MagnifierRelease();
}

static void DropOperation(HWND frame, int32_t x, int32_t y)
{
    RestoreDragCursor();
    ReleaseCapture();
    POINT p;
    HWND target = WindowUnderPoint(frame, x, y, &p);
    if (target && target == TimeLineWindow) {
        TimeLineDropItem(DraggedOp, p.x, p.y, 0);
    } else if (target && target == SheetGridWindow) {
        SheetDropItem(DraggedOp, p.x, p.y, 0);
    } else if (target && (target == CaddyWindow || target == MdiClientWindow)) {
        AddOpToCaddy();
    } else if (target != frame) {
        char text[100];
        LoadStringA(AppInstance, IDS_DRAG_REFUSED, text, sizeof text);
        MessageBoxA(frame, text, "Note!", MB_OK | MB_ICONSTOP);
    }
    DraggedOp = 0;
}

static void LeftUp(HWND frame, int32_t x, int32_t y)
{
    // Without a saved cursor the pointer never left the button, and the release is treated as a
    // click below.
    if (DraggedOp && SavedDragCursor) DropOperation(frame, x, y);
    DraggedOp = 0;
    ReleaseCapture();
    // The command runs only if the release is on the button that was pressed; sliding off cancels
    // it.
    if (PressedButton >= 0 && SoftButtonMouse(frame, x, y, 2) == PressedButton) {
        int arrow = PressedButton == IDM_OP_BAR_BACK || PressedButton == IDM_OP_BAR_FORWARD;
        if (arrow && !OperationRunning && !SequenceGenerating)
            KillTimer(frame, TIMER_OP_BAR_REPEAT);
        else
            ToolbarButtonCommand(frame, PressedButton);
    }
    PressedButton = -1;
}

static void RightDown(HWND frame, int32_t x, int32_t y)
{
    // With the magnifier latched, the right button zooms out once and never reaches the soft
    // buttons. ZoomOutPending is set just for the length of the call.
    if (MagnifierLatched) {
        ZoomOutPending = 1;
        ZoomInPending = 0;
        RestoreDragCursor();
        ReleaseCapture();
        POINT p;
        HWND view = WindowUnderPoint(frame, x, y, &p);
        if (view && ViewIndexFromWindow((HostWindow)view) >= 0) ViewZoomOut(view);
        ZoomOutPending = 0;
        return;
    }
    int32_t id = SoftButtonMouse(frame, x, y, 0);
    // The range also lets in ids divisible by ten; RightUp filters those with IsOpButton, so such
    // a press ends without effect.
    if (id >= OP_FIRST && id <= OP_LAST) {
        SetCapture(frame);
        PressedButton = id;
    }
}

// A right click on an op button makes it the current operation.
static void ChooseOpButton(HWND frame, int32_t id)
{
    // The current operation with its panel open only needs the panel in front. If the panel is
    // closed, the code goes on and opens it again.
    if (id == CurrentOpId && OpPanelWindow) {
        BringWindowToTop(OpPanelWindow);
        return;
    }
    if (RefuseWhileRunning()) return;
    // Kept because the button state, the menu check and the panel each need the operation being
    // left as well as the new one.
    int32_t old = CurrentOpId;
    ShowOpControls = 1;
    SetSoftButtonState(frame, old, 0);
    SetSoftButtonState(frame, id, 2);
    CurrentOpId = id;
    StatusShowCurrentOp();
    MenuMoveCheck(old, id);
    OpenOpPanel(old, id);
}

static void RightUp(HWND frame, int32_t x, int32_t y)
{
    if (PressedButton >= 0) {
        ReleaseCapture();
        if (SoftButtonMouse(frame, x, y, 2) == PressedButton && IsOpButton(PressedButton))
            ChooseOpButton(frame, PressedButton);
    }
    PressedButton = -1;
}

// ---- Timer, files, printer and scrolling ----

static void FrameTimer(HWND frame)
{
    // The timer id is not passed in, so this flag decides whose tick it is. It is cleared and the
    // timer stopped before the capture, so that one delay gives one capture.
    if (CaptureTimerArmed) {
        KillTimer(frame, TIMER_CAPTURE_DELAY);
        CaptureTimerArmed = 0;
        CaptureScreen();
        return;
    }
    if (OperationRunning || SequenceGenerating) return;
    if (PressedButton != IDM_OP_BAR_BACK && PressedButton != IDM_OP_BAR_FORWARD) return;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(frame, &p);
    // The repeat pauses while the pointer is off the held arrow and resumes when it returns. The
    // position is read afresh because a timer message carries none for this use.
    if (SoftButtonHitTest(frame, p.x, p.y) == PressedButton) ToolbarButtonCommand(frame, PressedButton);
}

static void DropFiles(HDROP drop)
{
    // The index 0xFFFFFFFF asks for the number of files. Each file is handled by itself: one whose
    // name or image cannot be had is passed over and the rest still load.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; i++) {
        char name[QV_MAX_PATH] = "";
        if (DroppedFileName(drop, i, name)) continue;
        ImageRecord* image = LoadImageFile(name);
        // An image that cannot be shown would only be held until shut-down.
        if (image && ImageAddAndView(image, 1) != 0) ImageDestroy(image);
    }
    // Frees the memory of the drop, so no name may be queried after it.
    DragFinish(drop);
}

static void PrinterSettingsChanged(void)
{
    HDC printer = DefaultPrinterDC();
    // Without a default printer the menu item keeps its last state. Otherwise it is enabled only
    // if the printer can take device-independent bitmaps.
    if (!printer) return;
    int dib = (GetDeviceCaps(printer, RASTERCAPS) & RC_DIBTODEV) != 0;
    EnableMenuItem(GetMenu(FrameWindow), 6702, MF_BYCOMMAND | (dib ? MF_ENABLED : MF_GRAYED));
    DeleteDC(printer);
}

// One scroll bar serves two purposes: the speed while the film plays, the frames while it stands
// still.
static void FrameHScroll(int code, int position)
{
    if (!ShowFilm || !FilmWindow) return;
    BringWindowToTop(FilmWindow);
    if (FilmPlaying)
        FilmStripScrollSpeed(code, position);
    else
        FilmStripScrollFrames(code, position);
}

static LRESULT FrameClose(void)
{
    // While the program is busy the close is refused with a message and the frame stays open. The
    // flag is set before ShutDown, so code run from there can see it.
    if (BusyRefusal(BUSY_REFUSED_PROGRESS)) return ShowBusyMessage();
    ShutdownInProgress = 1;
    ShutDown();
    return 0;
}

static void PaletteChanged(HWND frame, HWND changer)
{
    if (changer != frame && PaletteBeep) MessageBeep(0);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign: with the mouse captured, the pointer can be left of or above the
    // frame, and 0xFFFB must read as -5, not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_CREATE: return 0;
    case WM_SIZE: FrameSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: return FramePaint(window);
    case WM_CLOSE: return FrameClose();
    case WM_WININICHANGE: PrinterSettingsChanged(); return 0;
    case WM_QUERYDRAGICON: return (LRESULT)FrameIcon;
    // Breaks instead of returning because the default procedure turns this message into WM_SIZE;
    // without that FrameSize would not be called.
    case WM_WINDOWPOSCHANGED: StatusBarPaint(); break;
    case WM_COMMAND: FrameCommand(window, LOWORD(wParam)); return 0;
    case WM_SYSCOMMAND: if (MaximisedViewCommand((int32_t)wParam)) return 0; break;
    case WM_KEYDOWN: KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    // Keys that SysKeyDispatch does not take go on to the default procedure, which handles the
    // menu's Alt keys.
    case WM_SYSCHAR: if (SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_MOUSEMOVE: MouseMove(window, x, y); return 0;
    case WM_LBUTTONDOWN: LeftDown(window, x, y); return 0;
    case WM_LBUTTONUP: LeftUp(window, x, y); return 0;
    case WM_RBUTTONDOWN: RightDown(window, x, y); return 0;
    case WM_RBUTTONUP: RightUp(window, x, y); return 0;
    case WM_TIMER: FrameTimer(window); return 0;
    case WM_HSCROLL: FrameHScroll(LOWORD(wParam), (int16_t)HIWORD(wParam)); return 0;
    case WM_INITMENU: MenuPrepare(window); return 0;
    case WM_DROPFILES: DropFiles((HDROP)wParam); return 0;
    case WM_PALETTECHANGED: PaletteChanged(window, (HWND)wParam); return 0;
    case WM_DDE_INITIATE: DdeServerInitiate((HWND)wParam, lParam); return 0;
    }
    return DefFrameProcA(window, ViewClientWindow, message, wParam, lParam);
}
