// The tool strip across the top of the frame: its painting and layout, the op bar's scrolling
// and selection, what each of the frame's soft buttons does, the blank area of the MDI
// client and the Quick Reference dialog.
#include <windows.h>

#include <initializer_list>

#include "core/messages.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "services/progress.h"
#include "animation/animsettings.h"
#include "display/displaysettings.h"
#include "opframework/panelsettings.h"
#include "shell/shellsettings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "animation/animwindows.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "animation/win/animwin.h"
#include "imagemanager/win/imwin.h"
#include "execution/execute.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "shell/win/clipboard.h"
#include "shell/win/shellwin.h"
#include "qv_res.h"

// Paints the strip across the frame's top, places its soft buttons and carries out their clicks.
// Scrolling flows one way: OpBarFirst, an index into OpTable, is turned into the pixel offset
// OpBarOffset, from which OpBarLayout sets the button rectangles. ToolStripLayout has to run
// before OpBarLayout, because it sets OpBarSpanRight, the edge up to which the bar is cleared.
// Clicks come in through ToolbarButtonCommand, which scrolls, zooms, undoes or hands an operation
// id to ChooseOperation. The magnifier's state lives in shared flags that Latch, ArmZoom and
// MagnifierRelease change together.
int32_t OpBarFirst;
// Zero or negative: the number of pixels by which the row of buttons is shifted left.
int32_t OpBarOffset;
int32_t OpBarButtonWidth = 36;
// Runs parallel to OpBarGroupFirst: entry g pairs a group button's id with the OpTable index to
// scroll to. Only the first OpBarGroupCount entries count.
int32_t OpBarGroupIds[OP_BAR_MAX_GROUPS];
int32_t OpBarGroupFirst[OP_BAR_MAX_GROUPS];
int32_t OpBarGroupCount;

// Extra pixels between groups. OpBarLayout and OpBarOffsetFor must both use it, or scrolling would
// stop beside a button's edge.
enum { GROUP_GAP = 8 };

static int32_t OpButtonHeight(void)
{
    return 32 + (ToolText ? OpTextHeight : 0);
}

static void Fill(HDC dc, int left, int top, int right, int bottom, int brush)
{
    // In a frame narrower than 219 pixels the left bands get a negative right edge, and the test
    // below drops them. Stock brushes need no deleting.
    RECT r = {left, top, right, bottom};
    if (right > left && bottom > top) FillRect(dc, &r, (HBRUSH)GetStockObject(brush));
}

void ToolStripLayout(void)
{
    if (!FrameWindow) return;
    RECT client;
    GetClientRect(FrameWindow, &client);
    // The rightmost 219 pixels belong to the fixed buttons, the rest to the op bar. In a client
    // 1000 wide the bar ends at 781.
    int r = client.right, h = OpButtonHeight();
    HDC dc = GetDC(FrameWindow);
    Fill(dc, 0, 0, r - 219, 2, LTGRAY_BRUSH);
    Fill(dc, 0, 2, r - 219, 5, DKGRAY_BRUSH);
    Fill(dc, 0, 5, r - 219, h + 4, GRAY_BRUSH);
    Fill(dc, 0, h + 4, r - 219, h + 6, LTGRAY_BRUSH);
    Fill(dc, 0, h + 6, r, h + 33, GRAY_BRUSH);
    Fill(dc, r - 219, 0, r, h + 6, GRAY_BRUSH);
    Fill(dc, r - 219, 0, r - 217, h + 6, LTGRAY_BRUSH);
    ReleaseDC(FrameWindow, dc);
    SoftButtonOpBarWindow = FrameWindow;
    OpBarSpanLeft = 1;
    OpBarSpanRight = r - 219;
    // The two scroll buttons share one column, forward above back, and s is where they meet.
    // Without text they span 0 to 18 and 19 to 37; with a text height of 14, s is 26 and they span
    // 0 to 25 and 26 to 51.
    int32_t x = r - 217, t = ToolText ? OpTextHeight : 0, s = 19 + t / 2;
    SetSoftButtonRect(FrameWindow, IDM_OP_BAR_FORWARD, x, 0, x + 16, s - 1);
    SetSoftButtonRect(FrameWindow, IDM_OP_BAR_BACK, x, s, x + 16, 37 + t);
    x += 18;
    // With a client width of 1000 these land at 801, 849 and 897, and the undo button after them
    // at 945.
    for (int32_t id : {9723, 9724, 9722}) {
        MoveSoftButton(FrameWindow, id, x, 0);
        x += 48;
    }
    MoveSoftButton(FrameWindow, 9721, x, 0);
}

void OpBarLayout(void)
{
    if (!FrameWindow || !OpTable) return;
    int32_t h = OpButtonHeight(), w = OpBarButtonWidth;
    HDC dc = GetDC(FrameWindow);
    Fill(dc, 0, 2, OpBarSpanRight, 5, DKGRAY_BRUSH);
    Fill(dc, 0, 5, OpBarSpanRight, 36 + (ToolText ? OpTextHeight : 0), GRAY_BRUSH);
    ReleaseDC(FrameWindow, dc);
    int32_t x = OpBarOffset + 1;
    for (int32_t i = 0; i < OpCount; i++) {
        // A gap goes wherever neighbours differ in GroupId, so the operations of a group must
        // stand together in OpTable.
        if (i > 0 && OpTable[i].GroupId != OpTable[i - 1].GroupId) x += GROUP_GAP;
        SetSoftButtonRect(FrameWindow, OpTable[i].OpId, x, 3, x + w, h + 3);
        x += w + 2;
        // x already points at the next button here. A button scrolled far off to the left still
        // gets its new rectangle but is not drawn.
        if (x > 0) DrawSoftButton(FrameWindow, OpTable[i].OpId);
    }
}

// The offset that makes operation `first` the first one shown.
int32_t OpBarOffsetFor(int32_t first)
{
    int32_t sum = 0;
    for (int32_t i = 0; i < first && i < OpCount; i++) sum += OpBarButtonWidth + 2;
    // Runs up to and including `first`, since a gap just before that button must scroll away too.
    // With width 36, first 2 and a new group at index 1, the sum is 2 * 38 + 8 = 84, so the offset
    // is -84 and the button lands at x = 1.
    for (int32_t i = 1; i <= first && i < OpCount; i++)
        if (OpTable[i].GroupId != OpTable[i - 1].GroupId) sum += GROUP_GAP;
    return -sum;
}

void OpBarScrollToFirst(void)
{
    int32_t offset = OpBarOffsetFor(OpBarFirst);
    // Spares a repaint when the bar already stands right. Callers set OpBarFirst beforehand.
    if (offset == OpBarOffset) return;
    OpBarOffset = offset;
    OpBarLayout();
}

void OpBarSelectOp(int32_t oldId, int32_t newId)
{
    if (!OpTable) return;
    for (int32_t i = 0; i < OpCount; i++) {
        if (OpTable[i].OpId != newId) continue;
        OpBarFirst = i;
        OpBarScrollToFirst();
        break;
    }
    // The marks follow CurrentOpId, not newId, so the caller must have updated CurrentOpId first.
    // An id not found in OpTable leaves the scroll position alone.
    if (oldId != CurrentOpId) SetSoftButtonState(FrameWindow, oldId, 0);
    SetSoftButtonState(FrameWindow, CurrentOpId, 2);
    StatusShowCurrentOp();
}

// ---- The buttons ----

static int Busy(void)
{
    return RefuseWhileRunning();
}

static void ArmZoom(int zoomIn, int alt)
{
    SetCapture(FrameWindow);
    const char* cursor = zoomIn ? (alt ? "CMag11" : "CMag") : "CDeMag";
    HCURSOR c = LoadCursorA(AppInstance, cursor);
    HCURSOR previous = SetCursor(c ? c : LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
    // Keeps only the first cursor: arming again before a cancel would otherwise save the magnifier
    // as the one to restore.
    if (!SavedDragCursor) SavedDragCursor = previous;
    if (zoomIn) ZoomToOneToOne = alt ? 1 : 0;
    (zoomIn ? ZoomInPending : ZoomOutPending) = 1;
}

static void CancelZoom(void)
{
    if (SavedDragCursor) SetCursor(SavedDragCursor);
    SavedDragCursor = nullptr;
    ReleaseCapture();
    ZoomInPending = ZoomOutPending = 0;
    ZoomToOneToOne = 0;
}

// Latched with Alt the magnifier zooms out; Shift only borrows the zoom-out tool meanwhile.
static int16_t LatchedOut;

// While latched the views keep their zoom tool armed after every zoom and zoom out on the
// right button, so no click in a view falls through to the area tools.
static void Latch(int out)
{
    MagnifierLatched = 1;
    LatchedOut = (int16_t)out;
    ZoomLock = 1;
    // Exactly one of the two tools is on while latched; MagnifierShiftKey swaps them.
    ZoomTool = out ? 0 : 1;
    DeZoomTool = out ? 1 : 0;
    SetSoftButtonState(FrameWindow, 9722, 2);
}

void MagnifierRelease(void)
{
    // Without this test a zoom armed by a single click, not latched, would be cancelled too.
    if (!MagnifierLatched) return;
    MagnifierLatched = 0;
    LatchedOut = 0;
    ZoomLock = 0;
    ZoomTool = 0;
    DeZoomTool = 0;
    CancelZoom();
    SetSoftButtonState(FrameWindow, 9722, 0);
}

void MagnifierShiftKey(int up)
{
    if (!ZoomLock || LatchedOut) return;
    // Testing the tool as well makes repeated key-down messages harmless: the second finds
    // ZoomTool already 0.
    if (!up && ZoomTool) {
        DeZoomTool = 1;
        ZoomTool = 0;
    } else if (up && DeZoomTool) {
        DeZoomTool = 0;
        ZoomTool = 1;
    }
}

static void Magnifier(void)
{
    int alt = IsAltDown();
    int zoomIn = !SoftButtonReleaseHalf;
    // Comes before the checks below, so the latch can be let go even with no image open or an
    // operation running.
    if (ModeZoom && MagnifierLatched) {
        MagnifierRelease();
        return;
    }
    if (ImageCount <= 0) {
        ShowNumberedMessage(58, 0);
        return;
    }
    if (OperationRunning) {
        ShowNumberedMessage(78, 0);
        return;
    }
    if (ModeZoom) {
        if (alt) {
            Latch(1);
            if (ZoomInPending)
                CancelZoom();
            else
                ArmZoom(0, 0);
        } else {
            Latch(0);
            ArmZoom(1, 0);
        }
        return;
    }
    // Clicking the opposite half of the button takes back a pending zoom instead of arming the
    // other direction.
    if (zoomIn ? ZoomOutPending : ZoomInPending) {
        CancelZoom();
        return;
    }
    ArmZoom(zoomIn, zoomIn && alt);
}

// The area last drawn gets the operation at once under Draw First.
static void ApplyToLastArea(void)
{
    static int16_t running;
    // The static flag stops a second entry should another choice arrive before the run returns.
    if (running || !ActiveViewWindow) return;
    running = 1;
    // The mask is built again for the chosen operation: its fill rule and box margin differ.
    // An area drawn on another picture is not built on this one (the run leaves it alone).
    int32_t view = ViewIndexFromWindow(ActiveViewWindow);
    ImageRecord* image = view >= 0 ? ViewTable[view].Image : nullptr;
    if (AreaShapePresent && image && !AreaOfAnotherPicture(image)) RebuildAreaSelection(ActiveViewWindow, view);
    RunOperationOnView((HWND)ActiveViewWindow, ActiveViewIndex);
    running = 0;
}

static void ChooseOperation(int32_t id)
{
    // A run under way reads the current operation to its end; under Draw First a choice runs.
    if ((id != CurrentOpId || WorkMethod == 1) && RefuseWhileRunning()) return;
    ShowOpControls = 1;   // the menu's tick follows the panel itself
    int32_t old = CurrentOpId;
    // Choosing the current operation again with its panel open only raises the panel; nothing is
    // reopened.
    if (old == id && OpPanelDialog) {
        if (WorkMethod == 0) BringToTopAndUpdate(OpPanelDialog);
        SetSoftButtonState(FrameWindow, id, 2);
    } else {
        SetSoftButtonState(FrameWindow, old, 0);
        // Must precede StatusShowCurrentOp, which is passed no id, and the run under Draw First.
        CurrentOpId = id;
        SetSoftButtonState(FrameWindow, id, 2);
        StatusShowCurrentOp();
        MenuMoveCheck(old, id);
        if (WorkMethod == 0) {
            OpenOpPanel(old, id);
        } else if (OpPanelDialog && old != id) {
            ShowOpControls = 0;
            CloseOpPanel();
        }
    }
    if (WorkMethod == 1) ApplyToLastArea();
}

int ToolbarButtonCommand(HWND window, int32_t id)
{
    // Group buttons are matched first and only scroll the bar; the current operation stays as it
    // is.
    for (int32_t g = 0; g < OpBarGroupCount; g++) {
        if (OpBarGroupIds[g] != id) continue;
        OpBarFirst = OpBarGroupFirst[g];
        OpBarScrollToFirst();
        return 0;
    }
    switch (id) {
    case IDM_OP_BAR_BACK:
        if (OpBarFirst > 0) {
            OpBarFirst--;
            OpBarScrollToFirst();
        }
        return 0;
    case IDM_OP_BAR_FORWARD:
        // The last operation may scroll to the left edge but no further; with an empty table the
        // test fails at once.
        if (OpBarFirst < OpCount - 1) {
            OpBarFirst++;
            OpBarScrollToFirst();
        }
        return 0;
    case 9120:
        if (ShowFilm && FilmWindow)
            FilmTogglePlay();
        else
            FrameCommand(window, 901);
        return 0;
    case 9714:
        if (!Busy()) UndoToChosenLevelAsk();
        return 0;
    case 9716:
        if (!Busy()) DeUndoToChosenLevelAsk();
        return 0;
    case 9721:
        if (!Busy()) SoftButtonReleaseHalf ? UndoToChosenLevelAsk() : DeUndoToChosenLevelAsk();
        return 0;
    case 9722: Magnifier(); return 0;
    case 9723:
        if (Busy()) return 0;
        if (IsProgressActive()) {
            ShowNumberedMessage(86, 0);
            return 0;
        }
        FrameCommand(window, 901);
        return 0;
    case 9724: FrameCommand(window, 209); return 0;
    }
    // Operation ids lie between 3101 and 3999 and do not end in 0: 3112 is chosen, 3110 is
    // ignored.
    if (id > 3100 && id < 4000 && id % 10) ChooseOperation(id);
    return 0;
}

// ---- The blank area of the MDI client ----

static void PasteMenu(HWND window, LPARAM lParam)
{
    HMENU menu = LoadMenuA(AppInstance, "JUSTPASTE");
    if (!menu) return;
    // The casts keep the sign of the packed client coordinates, which can be negative with several
    // monitors or captured mice.
    POINT p = {(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    ClientToScreen(window, &p);
    int choice = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_LEFTALIGN, p.x, p.y, 0, window, nullptr);
    // The menu belongs to no window, so it must be destroyed here. A dismissed menu returns 0,
    // which matches neither choice.
    DestroyMenu(menu);
    if (choice == 1) PasteClipboardImage();
    if (choice == 40256) ImageManagerOpen();
}

LRESULT CALLBACK BlankAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE: StatusShowText(""); return 0;
    case WM_KEYDOWN: KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    // A system key that SysKeyDispatch does not take goes on to the default handling, so menu
    // shortcuts keep working.
    case WM_SYSCHAR: if (SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_RBUTTONUP: PasteMenu(window, lParam); return 0;
    case WM_LBUTTONDOWN: KeyboardBackToFrame(); break;
    }
    // As the hook of the MDI client its result is ignored and the message is dispatched after.
    if (window == MdiClientWindow) return 0;
    return DefFrameProcA(FrameWindow, window, message, wParam, lParam);
}
