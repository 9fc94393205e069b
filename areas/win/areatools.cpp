// The Area Tools window: the floating palette of 29 soft buttons from which the user picks the
// area tool and the options that shape a selection, the strip that names the current tool,
// dragging a button out onto a window that takes drops (areadrop.h), and the aspect dialog of
// Hold square. The window holds no selection: every button reads or writes a global.
#include <windows.h>

#include <cstdio>

#include "areas/ishape.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areadrop.h"
#include "areas/win/areawin.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "display/win/drawwin.h"
#include "display/win/viewwin.h"
#include "opframework/softbuttons.h"
#include "qv_res.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/widenames.h"

// Runs the Area Tools palette, whose buttons read and write global settings, and the dialog that
// sets a custom aspect. The window adds its soft buttons at its first paint; later paints redraw
// them and bring their states in line with the globals. A left press released on the same button
// goes to AreaToolClick, one released over a registered target drops the tool there, and a right
// click opens the settings that belong to the button. Press, move and release work together
// through the pressed, drag and cursor variables, which are set at the press and cleared at the
// release.
enum {
    AREA_TOOLS_WIDTH = 111,
    AREA_TOOLS_HEIGHT = 304,   // plus the caption
    NAME_STRIP_TOP = 151,
    NAME_STRIP_HEIGHT = 20,
    NAME_TEXT_HEIGHT = 13,
    TOOLS_EDGE_MARGIN = 60,
    DRAG_CURSOR = 8007,
    MENU_AREA_TOOLBOX = 616,
    MENU_ANTIALIAS = 40004,
    MENU_AUTOFILL = 40016,
    MENU_AUTOCLOSE = 40044,
    MSG_REDO_NO_SELECTION = 28,
    SMALL_SCREEN = 640
};

enum {
    BTN_SETTINGS = 9776, BTN_EDIT = 9764, BTN_KEY = 9765, BTN_SPLATTER = 9766, BTN_COMPLEMENT = 9767,
    BTN_INTERSECTION = 9768, BTN_UNION = 9769, BTN_EXCLUDE = 9770, BTN_LOAD_ISHAPE = 9771, BTN_SAVE_ISHAPE = 9772,
    BTN_SQUARE = 9773, BTN_ASPECT = 9774, BTN_SOURCE = 9775, BTN_AUTOFILL = 9783, BTN_AUTOCLOSE = 9784,
    BTN_ANTIALIAS = 9785
};

HWND AreaToolsWindow;

// Set by the first paint and cleared on closing, so that a newly opened window gets its buttons
// added again.
static int32_t ButtonsCreated;
static int16_t PressedId = -1;
static int16_t RightPressedId = -1;
static int16_t HoverId;
// Id of the button a drag would carry, 0 for none. It is set at the press already, before the
// pointer has moved.
static int32_t DragId;
// The cursor to put back after a drag. Not null also means that the drag cursor is showing.
static HCURSOR SavedCursor;
static int16_t NameStripTop = NAME_STRIP_TOP;

// A button's id and its rectangle in client coordinates. Ids of tool buttons are at the same time
// area modes, so AreaToolMode can be used as a button id.
struct AreaButtonRow {
    int32_t Id;
    int32_t Left, Top, Right, Bottom;
};

// ORDER: the buttons are added in this order.
static const AreaButtonRow AreaButtons[] = {
    {9750, 2, 2, 34, 30},     {9751, 36, 2, 68, 30},    {9752, 70, 2, 102, 30},   {9753, 2, 32, 34, 60},
    {9754, 36, 32, 68, 60},   {9755, 70, 32, 102, 60},  {9756, 2, 62, 34, 90},    {9757, 36, 62, 68, 90},
    {9758, 70, 62, 102, 90},  {9759, 2, 92, 34, 120},   {9760, 36, 92, 68, 120},  {9762, 70, 92, 102, 120},
    {9761, 2, 122, 34, 150},  {9776, 36, 132, 68, 150}, {9763, 70, 122, 102, 150}, {9764, 2, 173, 34, 199},
    {9765, 36, 173, 68, 199}, {9766, 70, 173, 102, 199}, {9773, 2, 205, 34, 231}, {9774, 36, 205, 68, 231},
    {9775, 70, 205, 102, 231}, {9767, 2, 237, 26, 261}, {9768, 27, 237, 51, 261}, {9769, 52, 237, 76, 261},
    {9770, 77, 237, 102, 261}, {9783, 2, 267, 34, 295}, {9784, 35, 267, 67, 295}, {9785, 68, 267, 100, 295},
};
static_assert(sizeof AreaButtons / sizeof AreaButtons[0] == 28, "one row per button of the window");

void AreaToolsReset(void)
{
    AreaToolsWindow = nullptr;
    ButtonsCreated = 0;
    PressedId = RightPressedId = -1;
    HoverId = 0;
    DragId = 0;
    SavedCursor = nullptr;
    NameStripTop = NAME_STRIP_TOP;
}

static int IsToolMode(int32_t mode)
{
    return mode >= AREA_FREEHAND && mode <= AREA_REDO;
}

static int IsAreaButton(int32_t id)
{
    for (const AreaButtonRow& b : AreaButtons)
        if (b.Id == id) return 1;
    return 0;
}

// Does nothing while the palette is closed, so the globals may be changed at that time too;
// ShowOptionButtons brings the option buttons in line at the next paint.
static void SetButton(int32_t id, int on)
{
    if (AreaToolsWindow) SetSoftButtonState(AreaToolsWindow, id, on ? 2 : 0);
}

static void MenuCheck(int32_t id, int on)
{
    HMENU menu = FrameWindow ? GetMenu(FrameWindow) : nullptr;
    if (menu) CheckMenuItem(menu, (UINT)id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

static void MenuEnable(int32_t id, int on)
{
    HMENU menu = FrameWindow ? GetMenu(FrameWindow) : nullptr;
    if (menu) EnableMenuItem(menu, (UINT)id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// ---- The name strip ----

void PaintAreaToolName(int32_t id)
{
    if (!AreaToolsWindow) return;
    char text[120] = "";
    // A loaded shape is named in brackets. At most 100 characters of the name are taken, which
    // with two brackets and the ending zero makes 103 of the 120 bytes.
    if (id == AREA_ISHAPE && CurrentShapeName[0])
        snprintf(text, sizeof text, "[%.100s]", CurrentShapeName);
    else
        LoadStringA(AppInstance, (UINT)id, text, 101);
    RECT client;
    GetClientRect(AreaToolsWindow, &client);
    RECT strip = {2, NameStripTop, client.right - 2, NameStripTop + NAME_STRIP_HEIGHT};
    HDC dc = GetDC(AreaToolsWindow);
    FillRect(dc, &strip, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    uint32_t extent = MeasureUiText(dc, text, lstrlenA(text), 1);
    int32_t w = (int32_t)(extent & 0xFFFF), h = (int32_t)(extent >> 16);
    int mode = SetBkMode(dc, TRANSPARENT);
    // Centres the text. In a client area 109 wide the strip runs from 2 to 107, so a text 45 wide
    // starts at 2 + (105 - 45) / 2 = 32.
    DrawTextAtHeight(dc, strip.left + (strip.right - strip.left - w) / 2, strip.top + (NAME_STRIP_HEIGHT - h) / 2, text,
                     NAME_TEXT_HEIGHT);
    SetBkMode(dc, mode);
    ReleaseDC(AreaToolsWindow, dc);
}

void ShowAreaToolName(int32_t mode)
{
    if (IsToolMode(mode)) PaintAreaToolName(mode);
}

// Writes the name of the mode in the strip for on and off alike. Callers changing tools must
// therefore switch the old one off first, or the strip would end up naming the tool just left.
void SetAreaToolButton(int32_t mode, int on)
{
    if (!IsToolMode(mode) || !AreaToolsWindow) return;
    SetButton(mode, on);
    ShowAreaToolName(mode);
}

// ---- Opening and closing ----

int OpenAreaTools(void)
{
    if (AreaToolsWindow) {
        BringWindowToTop(AreaToolsWindow);
        return 0;
    }
    HWND parent = ViewClientWindow ? (HWND)ViewClientWindow : MdiClientWindow;
    RECT client = {0, 0, 0, 0};
    if (MdiClientWindow) GetClientRect(MdiClientWindow, &client);
    // PosTool is checked against the client area less a margin of 60: with a client width of 800
    // the upper bound for x is 740, which keeps part of the window within reach.
    int32_t x = LowIfOutside(PosTool[0], 0, client.right - TOOLS_EDGE_MARGIN);
    int32_t y = LowIfOutside(PosTool[1], 0, client.bottom - TOOLS_EDGE_MARGIN);
    HWND w = CreateWindowExA(0, "areaClass", "Area Tools", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU,
                             x, y, AREA_TOOLS_WIDTH, AREA_TOOLS_HEIGHT + GetSystemMetrics(SM_CYCAPTION), parent, nullptr,
                             AppInstance, nullptr);
    if (!w) return 1;
    // Has to be set before UpdateWindow: that brings on the first paint, where the buttons are
    // added and set, and SetButton and PaintAreaToolName do nothing while this is null.
    AreaToolsWindow = w;
    ShowWindow(w, ToolShowCommand);
    BringWindowToTop(w);
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(w);
    MenuCheck(MENU_AREA_TOOLBOX, 1);
    return 0;
}

// Positions are saved while the window still exists, and its soft buttons are removed before the
// handle they were added under is destroyed.
void CloseAreaTools(void)
{
    FrameHooks.SaveWindowPositions();
    if (AreaToolsWindow) {
        RemoveWindowSoftButtons(AreaToolsWindow);
        DestroyWindow(AreaToolsWindow);
    }
    AreaToolsWindow = nullptr;
    ButtonsCreated = 0;
    MenuCheck(MENU_AREA_TOOLBOX, 0);
}

// ---- Clicks ----

static void ShowCombineButtons(void)
{
    SetButton(BTN_COMPLEMENT, SelectionCombineMode == MODIFY_COMPLEMENT);
    SetButton(BTN_INTERSECTION, SelectionCombineMode == MODIFY_INTERSECTION);
    SetButton(BTN_UNION, SelectionCombineMode == MODIFY_UNION);
}

static void ShowHoldButtons(void)
{
    SetButton(BTN_SQUARE, AreaHoldMode == 1);
    SetButton(BTN_ASPECT, AreaHoldMode == 2);
    SetButton(BTN_SOURCE, AreaHoldMode == 3);
}

static void ChooseTool(int32_t id, int32_t previous)
{
    AreaToolMode = (int16_t)id;
    if (id != previous) SetAreaToolButton(previous, 0);
    SetAreaToolButton(id, 1);
    // With ShapeIdle set, the Edit Area part of the test at the end of AreaToolClick fails, so
    // picking this tool does not by itself restart an open edit.
    if (id == AREA_POLYARC) ShapeIdle = 1;
}

// Redo needs a selection, either a mask or one from a record; without it the message is shown and
// the tool stays. Redo and Edit Area exclude each other: choosing Redo ends the edit here, and
// turning the edit on in ClickEditArea returns to the last drawing tool.
static void ClickRedo(int32_t previous)
{
    if (!SelectionMaskHandle && !SelectionFromRecord) {
        ShowNumberedMessage(MSG_REDO_NO_SELECTION, 0);
        return;
    }
    ChooseTool(AREA_REDO, previous);
    if (AreaEditOn) {
        AreaEditOn = 0;
        SetButton(BTN_EDIT, 0);
    }
}

static void ClickEditArea(void)
{
    if (!AreaEditOn) MaskOutlineShown = 0;
    AreaEditOn = !AreaEditOn;
    SetButton(BTN_EDIT, AreaEditOn);
    if (AreaEditOn && AreaToolMode == AREA_REDO) ChooseTool(LastDrawToolMode, AREA_REDO);
    if (!OutlineWindow) return;
    if (ViewCount <= 0) {
        OutlineWindow = nullptr;
        return;
    }
    // The window the outline was drawn in may have been closed since; the first view then takes
    // its place, and the index is looked up anew for the drawing.
    if (ViewIndexFromWindow(OutlineWindow) < 0) OutlineWindow = ViewTable[0].Window;
    DrawSelectionOutline(OutlineWindow, ViewIndexFromWindow(OutlineWindow), AreaToolMode);
}

// A second click on the active button returns to MODIFY_NONE. With union on, a click on complement
// gives complement, and another click on complement gives none.
static void ClickCombine(int32_t mode)
{
    SelectionCombineMode = SelectionCombineMode == mode ? MODIFY_NONE : mode;
    ShowCombineButtons();
}

static void ClickHold(int32_t mode)
{
    AreaHoldMode = AreaHoldMode == mode ? 0 : mode;
    ShowHoldButtons();
}

// While auto fill is on the menu item is greyed and unchecked, but AreaAutoClose keeps its value,
// which shows again once auto fill is turned off.
static void ShowAutoCloseItem(void)
{
    MenuEnable(MENU_AUTOCLOSE, !AreaAutoFill);
    MenuCheck(MENU_AUTOCLOSE, !AreaAutoFill && AreaAutoClose);
}

static void ClickSettings(void)
{
    FrameHooks.ClosePanelBeforeDialog();
    switch (AreaToolMode) {
    case AREA_WAND: RunModalDialog(ColorWandDlgProc, "RangeDlg"); break;
    case AREA_FONT: ChooseAreaFont(); break;
    case AREA_ROUNDRECT:
        RunModalDialog(RoundnessDlgProc, "Roundness");
        TrackButtonDown = 0;
        break;
    case AREA_ISHAPE: LoadIShapeFile(); break;
    default: break;
    }
}

// With the tool changed, an open edit or placed text is abandoned; with Edit Area on the
// edit of the selection reopens in the new tool.
static void AbandonUnfinishedShape(void)
{
    ShapeIdle = 1;
    TextEntryActive = 0;
    AreaTextOutlineShown = 0;
    HWND view = (HWND)ShapeView;
    if (!view) return;
    InvalidateRect(view, nullptr, FALSE);
    ViewPaint(view);
    int32_t index = ViewIndexFromWindow(view);
    if (index < 0) return;
    // Feeds the tracker a press and a release as if the user had clicked, after the state above
    // was cleared and the view painted. The index is tested first, because the remembered view may
    // no longer be in the table.
    TrackAreaShape(view, index, AREA_LEFT_DOWN, 0);
    TrackAreaShape(view, index, AREA_LEFT_UP, 0);
}

int AreaToolClick(HWND, int32_t id)
{
    if (OperationRunning) {
        ShowBusyMessage();
        return 0;
    }
    int32_t previous = AreaToolMode;
    if (id >= AREA_FREEHAND && id <= AREA_FONT) ChooseTool(id, previous);
    switch (id) {
    case AREA_REDO: ClickRedo(previous); break;
    case BTN_EDIT: ClickEditArea(); break;
    case BTN_KEY:
        ColorKeyOption = !ColorKeyOption;
        SetButton(BTN_KEY, ColorKeyOption);
        break;
    case BTN_SPLATTER:
        SplatterOption = !SplatterOption;
        SetButton(BTN_SPLATTER, SplatterOption);
        break;
    case BTN_COMPLEMENT: ClickCombine(MODIFY_COMPLEMENT); break;
    case BTN_INTERSECTION: ClickCombine(MODIFY_INTERSECTION); break;
    case BTN_UNION: ClickCombine(MODIFY_UNION); break;
    case BTN_EXCLUDE:
        ExcludeArea = !ExcludeArea;
        SetButton(BTN_EXCLUDE, ExcludeArea);
        break;
    case BTN_LOAD_ISHAPE: LoadIShapeFile(); break;
    case BTN_SAVE_ISHAPE:
        FrameHooks.ClosePanelBeforeDialog();
        SaveIShapeFile();
        break;
    case BTN_SQUARE: ClickHold(1); break;
    case BTN_ASPECT: ClickHold(2); break;
    case BTN_SOURCE: ClickHold(3); break;
    case BTN_SETTINGS: ClickSettings(); break;
    case BTN_AUTOFILL:
        AreaAutoFill = !AreaAutoFill;
        // The button shows the reverse of the setting, on when auto fill is off, while the menu
        // item is checked when it is on. The auto close button is reversed in the same way.
        SetButton(BTN_AUTOFILL, !AreaAutoFill);
        MenuCheck(MENU_AUTOFILL, AreaAutoFill);
        ShowAutoCloseItem();
        break;
    case BTN_AUTOCLOSE:
        AreaAutoClose = !AreaAutoClose;
        SetButton(BTN_AUTOCLOSE, !AreaAutoClose);
        if (!AreaAutoFill) MenuCheck(MENU_AUTOCLOSE, AreaAutoClose);
        break;
    case BTN_ANTIALIAS:
        AreaAntialias = !AreaAntialias;
        SetButton(BTN_ANTIALIAS, AreaAntialias);
        MenuCheck(MENU_ANTIALIAS, AreaAntialias);
        break;
    default: break;
    }
    if (AreaToolMode != previous && ((AreaEditOn && !ShapeIdle && ShapeView) || TextEntryActive)) AbandonUnfinishedShape();
    // Remembered so that ClickEditArea can leave Redo for the tool used before it.
    if (AreaToolMode != AREA_REDO) LastDrawToolMode = AreaToolMode;
    return 0;
}

// ---- The window procedure ----

static void ShowOptionButtons(void)
{
    ShowCombineButtons();
    SetButton(BTN_EDIT, AreaEditOn == 1);
    SetButton(BTN_EXCLUDE, ExcludeArea == 1);
    SetButton(BTN_KEY, ColorKeyOption == 1);
    SetButton(BTN_SPLATTER, SplatterOption == 1);
    SetButton(BTN_AUTOFILL, AreaAutoFill == 0);
    SetButton(BTN_AUTOCLOSE, AreaAutoClose == 0);
    SetButton(BTN_ANTIALIAS, AreaAntialias == 1);
    ShowHoldButtons();
}

static void Paint(HWND window)
{
    PAINTSTRUCT ps;
    // The paint is ended before anything is drawn: this marks the window as painted, and the
    // drawing that follows is not tied to the part that was invalid.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    if (!ButtonsCreated) {
        for (const AreaButtonRow& b : AreaButtons)
            AddOpButton(window, b.Id, b.Left, b.Top, b.Right, b.Bottom, "", ToolBitmapOf(b.Id), 0);
        NameStripTop = NAME_STRIP_TOP;
        ButtonsCreated = 1;
        SetAreaToolButton(AreaToolMode, 1);
    } else {
        RedrawSoftButtons(window);
        ShowAreaToolName(AreaToolMode);
    }
    ShowOptionButtons();
}

static void LeftDown(HWND window, int32_t x, int32_t y)
{
    BringToTopAndUpdate(window);
    SetFocus(window);
    // With the capture held, moves and the release still come here when the pointer is outside the
    // window, as a drag needs.
    SetCapture(window);
    PressedId = (int16_t)SoftButtonMouse(window, x, y, SOFT_PRESS);
    if (PressedId >= 0 && IsAreaButton(PressedId)) DragId = PressedId;
}

static void MouseMove(HWND window, int32_t x, int32_t y)
{
    FrameHooks.StatusShowControlHelp(window, x, y);
    if (PressedId < 0) return;
    HoverId = (int16_t)SoftButtonMouse(window, x, y, SOFT_MOVE);
    // The drag starts once, when the pointer first leaves the pressed button; coming back to it
    // does not end the drag.
    if (!DragId || SavedCursor || HoverId == PressedId) return;
    SavedCursor = SetCursor(LoadCursorA(AppInstance, MAKEINTRESOURCEA(DRAG_CURSOR)));
    // SetCursor gives null when there was no cursor before. The arrow stands in, since null would
    // mean that no drag has started.
    if (!SavedCursor) SavedCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    for (int32_t i = 0; i < AreaDropTargetCount; i++) {
        HWND target = (HWND)*AreaDropTargets[i].Window;
        if (AreaDropTargets[i].Raise && target && GetSystemMetrics(SM_CXSCREEN) <= SMALL_SCREEN)
            BringToTopAndUpdate(target);
    }
}

// A button let go outside the window becomes an area cell where it lands.
static void DropDragged(HWND window, int32_t x, int32_t y)
{
    if (SavedCursor) SetCursor(SavedCursor);
    SavedCursor = nullptr;
    ReleaseCapture();
    POINT p = {x, y};
    ClientToScreen(window, &p);
    HWND under = WindowFromPoint(p);
    for (int32_t i = 0; i < AreaDropTargetCount; i++) {
        HWND target = (HWND)*AreaDropTargets[i].Window;
        // The pointer may be over a child of the target, so that counts as the target. p stays in
        // screen coordinates for the next target; q is the copy converted for this one.
        if (!target || (under != target && !IsChild(target, under))) continue;
        POINT q = p;
        ScreenToClient(target, &q);
        AreaDropTargets[i].Drop(DragId, q.x, q.y, 1);
        break;
    }
    DragId = 0;
}

static void LeftUp(HWND window, int32_t x, int32_t y)
{
    if (DragId) DropDragged(window, x, y);
    ReleaseCapture();
    if (PressedId >= 0) {
        int32_t id = SoftButtonMouse(window, x, y, SOFT_RELEASE);
        // A click counts when the release is on the button that was pressed, so a button dragged
        // out to a target is not clicked as well.
        if (id == PressedId) AreaToolClick(window, id);
    }
    PressedId = -1;
}

static void RightDown(HWND window, int32_t x, int32_t y)
{
    BringToTopAndUpdate(window);
    SetFocus(window);
    SetCapture(window);
    RightPressedId = (int16_t)SoftButtonMouse(window, x, y, SOFT_PRESS);
}

static void RightUp(HWND window, int32_t x, int32_t y)
{
    SavedCursor = nullptr;
    ReleaseCapture();
    int32_t id = RightPressedId >= 0 ? SoftButtonMouse(window, x, y, SOFT_RELEASE) : -1;
    int32_t pressed = RightPressedId;
    // Cleared before a dialog opens, so messages handled while it is up do not find an old press.
    RightPressedId = -1;
    if (id < 0 || id != pressed) return;
    FrameHooks.ClosePanelBeforeDialog();
    switch (id) {
    case BTN_ANTIALIAS:
        DialogBoxParamA(AppInstance, "FEATHER", window, FeatherDlgProc, 0);
        TrackButtonDown = 0;
        break;
    case BTN_SPLATTER:
        RunModalDialog(SplatterDlgProc, "SplatterDlg");
        TrackButtonDown = 0;
        break;
    case AREA_WAND:
        RunModalDialog(ColorWandDlgProc, "RangeDlg");
        TrackButtonDown = 0;
        break;
    case AREA_ROUNDRECT:
        RunModalDialog(RoundnessDlgProc, "Roundness");
        TrackButtonDown = 0;
        break;
    case BTN_KEY:
        ShowColorKeyDialog();
        TrackButtonDown = 0;
        break;
    case AREA_FONT: ChooseAreaFont(); break;
    case AREA_ISHAPE: LoadIShapeFile(); break;
    case BTN_SQUARE: OpenAspectCustomDialog(); break;
    default: break;
    }
}

LRESULT CALLBACK AreaToolsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign, needed while the capture is held: a pointer 5 pixels left of the
    // client area arrives as 0xFFFB and must become -5, not 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR: if (FrameHooks.SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_CLOSE: CloseAreaTools(); return 0;
    case WM_LBUTTONDOWN: LeftDown(window, x, y); return 0;
    case WM_MOUSEMOVE: MouseMove(window, x, y); return 0;
    case WM_LBUTTONUP: LeftUp(window, x, y); return 0;
    case WM_RBUTTONDOWN: RightDown(window, x, y); return 0;
    case WM_RBUTTONUP: RightUp(window, x, y); return 0;
    case WM_MBUTTONDOWN: return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- ASPECTCUSTOM "Aspect Constraint Setting" ----

static int32_t WorkKind, WorkWidth, WorkHeight, ChosenWidth, ChosenHeight;

static void ShowTerms(HWND dialog)
{
    SetDlgItemInt(dialog, IDC_ASPECT_HORIZONTAL, (UINT)WorkWidth, TRUE);
    SetDlgItemInt(dialog, IDC_ASPECT_VERTICAL, (UINT)WorkHeight, TRUE);
}

// The dialog works on copies, so Cancel and closing leave the old setting as it was; the globals
// are written at IDOK. ChosenWidth and ChosenHeight hold the size of the last image picked, or the
// starting terms until one is.
static void InitAspect(HWND dialog)
{
    WorkKind = AspectKind, WorkWidth = AspectWidth, WorkHeight = AspectHeight;
    ChosenWidth = WorkWidth, ChosenHeight = WorkHeight;
    ShowTerms(dialog);
    // The three radio ids have to follow one another, so that kind 2 checks IDC_ASPECT_IMAGE. A
    // kind outside 0 to 2 is shown as square, though WorkKind itself is left as it was.
    int32_t kind = WorkKind >= 0 && WorkKind <= 2 ? WorkKind : 0;
    CheckRadioButton(dialog, IDC_ASPECT_SQUARE, IDC_ASPECT_IMAGE, IDC_ASPECT_SQUARE + kind);
    HWND combo = GetDlgItem(dialog, IDC_ASPECT_IMAGES);
    if (ImageCount <= 0) {
        EnableWindow(combo, FALSE);
        return;
    }
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < ImageCount; i++)
        if (ImageList[i]) SendKnownName(combo, CB_ADDSTRING, 0, ImageList[i]->Name, ImageList[i]);
}

static void TakeChosenImage(HWND dialog)
{
    int32_t i = (int32_t)SendDlgItemMessageA(dialog, IDC_ASPECT_IMAGES, CB_GETCURSEL, 0, 0);
    if (i < 0 || i >= ImageCount || !ImageList[i]) return;
    // The size is noted whatever the kind, but becomes the terms only while the image kind is
    // chosen. Picking a 640 by 480 image under custom leaves the terms alone; choosing the image
    // kind later puts in 640 and 480.
    ChosenWidth = ImageList[i]->Width, ChosenHeight = ImageList[i]->Height;
    if (WorkKind != 2) return;
    WorkWidth = ChosenWidth, WorkHeight = ChosenHeight;
    ShowTerms(dialog);
}

// Terms are whole numbers from 1 up: 0 or -3 becomes 1, and the edit is rewritten to show what was
// kept.
static void ReadTerm(HWND dialog, int id, int32_t* term)
{
    *term = DlgItemGetInt(dialog, id, nullptr, 1);
    if (*term < 1) *term = 1;
    SetDlgItemInt(dialog, id, (UINT)*term, TRUE);
}

static void AspectCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_ASPECT_SQUARE: WorkKind = 0; break;
    case IDC_ASPECT_CUSTOM: WorkKind = 1; break;
    case IDC_ASPECT_IMAGE:
        WorkKind = 2;
        WorkWidth = ChosenWidth, WorkHeight = ChosenHeight;
        ShowTerms(dialog);
        break;
    case IDC_ASPECT_IMAGES:
        if (code == CBN_SELCHANGE) TakeChosenImage(dialog);
        break;
    case IDC_ASPECT_HORIZONTAL:
        if (code == EN_KILLFOCUS) ReadTerm(dialog, id, &WorkWidth);
        break;
    case IDC_ASPECT_VERTICAL:
        if (code == EN_KILLFOCUS) ReadTerm(dialog, id, &WorkHeight);
        break;
    case IDOK:
        AspectKind = WorkKind;
        // The terms are held to 1 again, because values from the globals or an image have not
        // passed through ReadTerm.
        AspectWidth = WorkWidth < 1 ? 1 : WorkWidth;
        AspectHeight = WorkHeight < 1 ? 1 : WorkHeight;
        EndDialog(dialog, 1);
        break;
    case IDC_CANCEL_BUTTON:
    case IDCANCEL: EndDialog(dialog, 0); break;
    case IDC_HELP_BUTTON: ShowHelpTopic("custom aspect"); break;
    }
}

INT_PTR CALLBACK AspectCustomDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitAspect(dialog); return TRUE;
    case WM_COMMAND: AspectCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

void OpenAspectCustomDialog(void)
{
    RunModalDialog(AspectCustomDlgProc, "ASPECTCUSTOM");
}
