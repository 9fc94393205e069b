// "The Image Manager": a top-level frame holding the folder tree, a splitter and the thumbnail
// pane. Opening, the frame's layout, the splitter drag, the handling of a new tree selection,
// and the release of everything when the frame is destroyed.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "core/memory.h"
#include "core/numeric.h"
#include "imagemanager/entries.h"
#include "imagemanager/fileops.h"
#include "imagemanager/pane.h"
#include "imagemanager/win/imwin.h"
#include "qv_res.h"
#include "services/inifile.h"
#include "imagemanager/managersettings.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"

// Each of the frame, splitter and pane gets one shared ImageManagerState as its creation
// parameter, and its window procedure takes it back from the window's user data. Opening creates
// the frame, then its children, and ends with a WM_SIZE that lays tree, splitter and pane side by
// side. A new tree selection reaches the frame as WM_NOTIFY and leads to a fresh entry list, grid
// and scroll range, after which the pane is invalidated. The resize, selection, splitter and
// destroy handlers test state->Open first, and the release clears it before freeing anything.
static const char FrameClass[] = "tv_class";
static const char SplitterClass[] = "sp_class";
static const char PaneClass[] = "dc_class";
static const char BaseTitleText[] = "The Image Manager";

// The state passed last to CreateWindowExA arrives in the CREATESTRUCT of WM_NCCREATE and is kept
// from then on. A message sent before that, such as the frame's first WM_GETMINMAXINFO, yields
// null, so the window procedures must pass it to DefWindowProcA.
ImageManagerState* ImageManagerStateOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
    return (ImageManagerState*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

static HINSTANCE Instance(void)
{
    return AppInstance ? AppInstance : GetModuleHandleA(nullptr);
}

static void ClientSize(HWND window, int32_t* width, int32_t* height)
{
    // A client rectangle starts at 0,0, so right and bottom are the width and height. The zeros
    // stand if the call fails.
    RECT r = {0, 0, 0, 0};
    GetClientRect(window, &r);
    *width = r.right, *height = r.bottom;
}

// ---- Opening ----

void ImageManagerOpen(void)
{
    ImageManagerState* state = &ImageManagerLive;
    // There is one manager at a time: a second opening only brings the live one forward and gives
    // its pane the keyboard.
    if (state->Open) {
        SetForegroundWindow(FrameOf(state));
        SetActiveWindow(FrameOf(state));
        SetFocus(PaneOf(state));
        return;
    }
    ImageManagerInstallWin();
    if (ImageManagerCreateWindows(state, IMgrDirWidth, IM_MIN_TREE_WIDTH, IM_MIN_PANE_WIDTH, IM_SPLITTER_WIDTH,
                                  BaseTitleText, IMgrWidth, IMgrHeight))
        return;
    // This range belongs to no folder; ShowFolder sets the real one when it reads a folder.
    PaneSetScroll(state, 0, 100, 50, 0);
    // The globals take the rectangle the window really got, which can differ from the one asked
    // for.
    ImageManagerSaveGeometry(state);
    if (TreePathCount != 0) ImageManagerRestorePath(state);
    SetFocus(PaneOf(state));
}

void ImageManagerShutDown(void)
{
    ImageManagerState* state = &ImageManagerLive;
    // DestroyWindow sends WM_DESTROY before it returns, so FrameDestroyed has released the tree,
    // cells and list by the time the selection is freed.
    if (state->Open && FrameOf(state)) DestroyWindow(FrameOf(state));
    if (ImageManagerSelection) MemFree(ImageManagerSelection);
    // Cleared so that a second shutdown does not free it twice.
    ImageManagerSelection = nullptr;
}

// Registered anew at every opening: the pane's class carries this opening's backdrop brush.
static int RegisterClasses(ImageManagerState* state)
{
    HINSTANCE instance = Instance();
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_IMAGE_MANAGER));
    HICON small = (HICON)LoadImageA(instance, MAKEINTRESOURCEA(IDI_IMAGE_MANAGER), IMAGE_ICON, 16, 16, 0);
    struct ClassRow {
        const char* Name;
        WNDPROC Procedure;
        UINT Style;
        LPCSTR Cursor;
        HBRUSH Background;
    } rows[] = {
        {FrameClass, ImageManagerFrameWndProc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, IDC_ARROW, (HBRUSH)GetStockObject(LTGRAY_BRUSH)},
        {SplitterClass, ImageManagerSplitterWndProc, CS_VREDRAW | CS_HREDRAW, IDC_SIZEWE, (HBRUSH)GetStockObject(LTGRAY_BRUSH)},
        {PaneClass, ImageManagerPaneWndProc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, IDC_ARROW, (HBRUSH)state->BackdropBrush},
    };
    for (const ClassRow& row : rows) {
        // A class name can be registered only once, so the earlier registration has to go first.
        // At the first opening there is none and the call merely fails. It also fails while a
        // window of the class exists, and then the registration below fails too.
        UnregisterClassA(row.Name, instance);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.style = row.Style;
        wc.lpfnWndProc = row.Procedure;
        wc.hInstance = instance;
        wc.hIcon = icon;
        wc.hIconSm = small;
        wc.hCursor = LoadCursorA(nullptr, row.Cursor);
        wc.hbrBackground = row.Background;
        wc.lpszClassName = row.Name;
        if (!RegisterClassExA(&wc)) return 1;
    }
    return 0;
}

// Gives the child the frame's full client height and hands it the state, which its own WM_NCCREATE
// stores.
static HWND CreateChild(const char* className, DWORD style, int32_t x, int32_t width, HWND frame, ImageManagerState* state)
{
    int32_t clientWidth, clientHeight;
    ClientSize(frame, &clientWidth, &clientHeight);
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, 0, width, clientHeight, frame, nullptr,
                           Instance(), state);
}

int ImageManagerCreateWindows(ImageManagerState* state, int32_t treeWidth, int32_t minTreeWidth, int32_t minPaneWidth,
                              int32_t splitterWidth, const char* title, int32_t frameWidth, int32_t frameHeight)
{
    CloseOpPanel();
    // The state is filled first because the window creation below reads the frame, tree and
    // splitter widths back from it.
    ImageManagerInitState(state, treeWidth, minTreeWidth, minPaneWidth, splitterWidth, frameWidth, frameHeight);
    state->InsertAfter = TVI_LAST;
    snprintf(state->BaseTitle, sizeof state->BaseTitle, "%s", title);
    // The brush must exist before RegisterClasses, which puts it in the pane's class.
    state->BackdropBrush = CreateSolidBrush(RGB(state->BackdropColor[0], state->BackdropColor[1], state->BackdropColor[2]));
    HWND frame = nullptr;
    if (RegisterClasses(state) == 0)
        frame = CreateWindowExA(0, FrameClass, title,
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                IMgrXPos, IMgrYPos, state->FrameWidth, state->FrameHeight, nullptr, nullptr, Instance(), state);
    if (!frame) {
        DeleteObject((HBRUSH)state->BackdropBrush);
        state->BackdropBrush = nullptr;
        // With Open cleared, the next ImageManagerOpen tries again instead of bringing forward a
        // frame that does not exist.
        state->Open = 0;
        return 1;
    }
    state->Frame = frame;
    ShowWindow(frame, SW_SHOW);
    state->Splitter = CreateChild(SplitterClass, 0, state->TreeWidth, state->SplitterWidth, frame, state);
    state->PaneWidth = state->FrameWidth - (state->SplitterWidth + state->TreeWidth);
    // The pane's painting leaves its Stop button alone while a thumbnail run shows one.
    state->Pane = CreateChild(PaneClass, WS_VSCROLL | WS_CLIPCHILDREN, state->TreeWidth + state->SplitterWidth,
                              state->PaneWidth, frame, state);
    // PaneSetScroll skips the scroll bar while there is no pane, so the values held in the state
    // are applied again now that there is one.
    PaneSetScroll(state, state->Scroll.Minimum, state->Scroll.Maximum, (int32_t)state->Scroll.Page, state->Scroll.Position);
    ImageManagerBuildTree(state);
    ThumbCellsAlloc(state, 1);
    // The children were made after the frame's first size: lay them out for the client area now.
    RECT client;
    GetClientRect(frame, &client);
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return 0;
}

// Saves the outer rectangle, not the client area, because these values go back to CreateWindowExA
// at the next opening. If the rectangle cannot be read, the earlier values stay.
void ImageManagerSaveGeometry(ImageManagerState* state)
{
    RECT r;
    if (!GetWindowRect(FrameOf(state), &r)) return;
    IMgrWidth = r.right - r.left;
    IMgrHeight = r.bottom - r.top;
    IMgrXPos = r.left;
    IMgrYPos = r.top;
    IMgrDirWidth = state->TreeWidth;
}

void ImageManagerReleaseTree(ImageManagerState* state)
{
    // Cleared before anything is freed: taking the tree down can send selection changes, and
    // FrameNotify drops them once Open is 0.
    state->Open = 0;
    if (state->BackdropBrush) DeleteObject((HBRUSH)state->BackdropBrush);
    state->BackdropBrush = nullptr;
    ThumbCellsFree(state);
    TreeReleaseNodes(state);
    // WM_DESTROY reaches a parent before its children are destroyed, so the tree can still be
    // asked for its list. A tree view does not destroy its image list itself; it is detached first
    // so that the control never holds a dead handle.
    HIMAGELIST list = TreeOf(state) ? TreeView_GetImageList(TreeOf(state), TVSIL_NORMAL) : nullptr;
    if (list) {
        TreeView_SetImageList(TreeOf(state), nullptr, TVSIL_NORMAL);
        ImageList_Destroy(list);
    }
}

// ---- A new folder ----

void ReadThumbFolder(ImageManagerState* state, HTREEITEM item)
{
    FolderNode* node = TreeNodeOf(TreeOf(state), item);
    state->CurrentFolder = node;
    char folder[IM_TEXT_SIZE] = "";
    // A missing node or a non-zero result both end as an empty path, so text left by a failed call
    // is never used.
    if (!node || TreeNodeFolderPath(node, folder)) folder[0] = 0;
    ReadThumbFolderPath(state, folder);
}

// The folder of the item read anew: a new list, the grid for the pane, the scroll bar at the top.
static void ShowFolder(ImageManagerState* state, HTREEITEM item)
{
    if (ThumbListNew(state)) return;
    state->EntryCount = 0;
    ReadThumbFolder(state, item);
    // The order counts: the fit sets Columns and Rows, the cells are then allocated for that grid,
    // and the scroll maximum is worked out once the entries are read. PanePaint draws only when
    // the cell count equals Rows times Columns.
    PaneFitGrid(state);
    ThumbCellsAlloc(state, 1);
    state->TopRow = 0;
    // The current entry belonged to the list just replaced.
    state->CurrentEntry = nullptr;
    PaneSetScroll(state, 0, PaneScrollMaximum(state), state->Rows, RescaleTopRow(state, state->Columns));
    SortThumbEntries(state);
}

void ImageManagerFolderSelected(ImageManagerState* state, HTREEITEM item)
{
    ImageManagerRecordTreePath(state, TreeOf(state), item);
    // Subfolders are listed only while the manager is open; the thumbnails of the folder itself
    // are read either way.
    if (state->Open) TreeListSubfolders(state, item);
    ShowFolder(state, item);
    InvalidateRect(PaneOf(state), nullptr, TRUE);
}

void RereadCurrentFolder(ImageManagerState* state)
{
    // A closed manager, a missing tree and a tree with no selection all give null, and nothing is
    // read. This function requests no repaint itself, unlike ImageManagerFolderSelected.
    HTREEITEM item = state->Open && TreeOf(state) ? TreeView_GetSelection(TreeOf(state)) : nullptr;
    if (!item) return;
    ShowFolder(state, item);
}

// ---- Frame ----

static void FrameResized(HWND frame, ImageManagerState* state, int32_t width, int32_t height)
{
    if (!state->Open) return;
    // With a client width of 1000, a tree of 250 and a splitter of 6, the splitter goes to x 250
    // and the pane to x 256 with a width of 744.
    MoveWindow(TreeOf(state), 0, 0, state->TreeWidth, height, TRUE);
    MoveWindow(SplitterOf(state), state->TreeWidth, 0, state->SplitterWidth, height, TRUE);
    // WM_SIZE carries the client size, so FrameWidth is the client width from here on, while
    // ImageManagerCreateWindows passes it as the outer width.
    state->FrameWidth = width;
    state->PaneWidth = width - (state->SplitterWidth + state->TreeWidth);
    MoveWindow(PaneOf(state), state->TreeWidth + state->SplitterWidth, 0, state->PaneWidth, height, TRUE);
    // The caption shows the grid size only after the pane has painted once, so the layout done
    // while opening leaves the title alone.
    if (!state->PanePainted) return;
    int32_t paneWidth, paneHeight;
    ClientSize(PaneOf(state), &paneWidth, &paneHeight);
    char title[64];
    snprintf(title, sizeof title, "Sized for: %d by %d", (int)ImageManagerColumnsFor(state, paneWidth),
             (int)ImageManagerRowsFor(state, paneHeight));
    SetWindowTextA(frame, title);
}

static void SizeMoveEnded(HWND frame, ImageManagerState* state)
{
    // WM_ENTERSIZEMOVE raised the guard, and PanePaint draws nothing while it is up. It is lowered
    // here and the whole pane invalidated, so the thumbnails come back in one paint.
    state->PaintGuard = 0;
    InvalidateRect(PaneOf(state), nullptr, TRUE);
    ImageManagerSetTitle(state);
    InvalidateRect(frame, nullptr, TRUE);
    ImageManagerSaveGeometry(state);
}

static void FrameActivated(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        ImageManagerActive = 0;
        return;
    }
    // The hook runs only on the change from inactive to active, not on a repeated activation.
    if (ImageManagerActive) return;
    ImageManagerActive = 1;
    FrameHooks.ClosePanelBeforeDialog();
}

static LRESULT FrameNotify(ImageManagerState* state, const NMHDR* header)
{
    // Nothing is read while the tree is taken down: its nodes are gone by then.
    if (state->Open && header->hwndFrom == TreeOf(state) && header->code == TVN_SELCHANGEDA)
        ImageManagerFolderSelected(state, ((const NMTREEVIEWA*)header)->itemNew.hItem);
    return 0;
}

static void FrameDestroyed(ImageManagerState* state)
{
    // ImageManagerReleaseTree clears Open, so the release runs once. It also frees the cells,
    // which point to entries, before the list that holds those entries goes.
    if (!state->Open) return;
    ImageManagerReleaseTree(state);
    ThumbListFree(state);
}

LRESULT CALLBACK ImageManagerFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ImageManagerState* state = ImageManagerStateOf(window, message, lParam);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE: FrameResized(window, state, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_ENTERSIZEMOVE: state->PaintGuard = 1; return 0;
    case WM_EXITSIZEMOVE: SizeMoveEnded(window, state); return 0;
    // Activation and moves go on to DefWindowProcA after their own work, since the default
    // handling gives the activated frame the focus.
    case WM_ACTIVATE: FrameActivated(wParam); break;
    case WM_MOVE: DestroyOpPanel(); break;
    case WM_NOTIFY: return FrameNotify(state, (const NMHDR*)lParam);
    case WM_DESTROY: FrameDestroyed(state); return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- Splitter ----

void SplitterApplyDrag(HWND window, ImageManagerState* state, int32_t dx, int32_t, int final)
{
    int32_t clientWidth, clientHeight;
    ClientSize(FrameOf(state), &clientWidth, &clientHeight);
    // A positive dx means the mouse went left and the tree shrinks. Pressed at x 3 and moved to x
    // 13, dx is -10 and a tree of 200 becomes 210.
    state->TreeWidth -= dx;
    if (state->TreeWidth < state->MinTreeWidth) state->TreeWidth = state->MinTreeWidth;
    // This limit is applied last and so wins when both cannot hold: with a client width of 300 and
    // minimums of 150 for the tree and 200 for the pane, the tree gets 100.
    if (state->TreeWidth > clientWidth - state->MinPaneWidth) state->TreeWidth = clientWidth - state->MinPaneWidth;
    state->FrameWidth = clientWidth;
    state->PaneWidth = state->FrameWidth - (state->SplitterWidth + state->TreeWidth);
    MoveWindow(TreeOf(state), 0, 0, state->TreeWidth, clientHeight, TRUE);
    MoveWindow(PaneOf(state), state->SplitterWidth + state->TreeWidth, 0, state->PaneWidth, clientHeight, TRUE);
    // The splitter stays put until the drag ends. Mouse positions are relative to it, so moving it
    // earlier would shift the origin that DragStart is measured from.
    if (!final) return;
    MoveWindow(window, state->TreeWidth, 0, state->SplitterWidth, clientHeight, TRUE);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

static void SplitterPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    // A white left edge and a black right edge, two pixels each, give a raised look; the grey
    // between them is the class background that BeginPaint erases with.
    RECT left = {0, 0, 2, r.bottom}, right = {r.right - 2, 0, r.right, r.bottom};
    FillRect(dc, &left, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FillRect(dc, &right, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EndPaint(window, &ps);
}

static void SplitterMouse(HWND window, ImageManagerState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!state->Open) return;
    // While captured, the mouse can be left of the splitter, so the coordinates are read as
    // signed: 65531 is -5.
    ImagePoint point = {(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    if (message == WM_LBUTTONDOWN && !state->Dragging) {
        state->DragStart = state->DragNow = point;
        // Capture keeps the moves and the release coming here once the mouse leaves the narrow
        // window.
        SetCapture(window);
        state->Dragging = 1;
        return;
    }
    if (!state->Dragging) return;
    int32_t dx = state->DragStart.X - point.X;
    if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
        // Each move becomes the start of the next, so dx is only the step since the last message:
        // from 3 to 13 and then 18 gives -10 and -5.
        state->DragStart = point;
        SplitterApplyDrag(window, state, dx, 0, 0);
    } else if (message == WM_LBUTTONUP) {
        state->Dragging = 0;
        SplitterApplyDrag(window, state, dx, 0, 1);
        ReleaseCapture();
    }
}

LRESULT CALLBACK ImageManagerSplitterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ImageManagerState* state = ImageManagerStateOf(window, message, lParam);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: SplitterMouse(window, state, message, wParam, lParam); return 0;
    case WM_PAINT: SplitterPaint(window); return 0;
    case WM_SHOWWINDOW: CloseOpPanel(); break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
