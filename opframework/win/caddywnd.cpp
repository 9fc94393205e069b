// The op caddy window: a grid of operation buttons that the user fills by dragging them from
// the operation bar. A click makes the operation current, a right click opens its panel, a
// drag moves a button to another cell or, onto the MDI client, removes it. Its list and file
// are portable (opframework/caddy.cpp); this file holds the window and its three dialogs.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/lists.h"
#include "core/messages.h"
#include "core/text.h"
#include "opframework/caddy.h"
#include "opframework/opstate.h"
#include "opframework/opregistry.h"
#include "opframework/opstrings.h"
#include "opframework/panelsettings.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"
#include "services/win/dlgkit.h"
#include "services/win/widefiledlg.h"

// Keeps a child window of operation buttons in step with CaddyList, whose order is the order of
// the cells. AddOpToCaddy is the one way in: it takes its operation from the global DraggedOp,
// opens the window if there is none, appends to the list and places the button. Loading a file,
// changing the grid and rebuilding after a move or a removal all go through it. The list and
// CaddyButtonCount outlive the window, so a reopened caddy can be refilled. A left press records
// cell and id, the next move starts a drag, and the release decides between removal, move and
// click.
HWND CaddyWindow;
int32_t CaddyButtonCount;        // buttons placed so far; the next goes into this cell
// While this is set, CaddyClose leaves CHPos and CVPos alone; CreateCaddyWindow clears it once a
// window exists, so a failed creation keeps the request.
int16_t CaddyHomeRequested;      // CADDYDIM's "Home": the next window goes to (100, 100)
int32_t CaddyPressedId = -1;     // the button under the left press, -1 none
int32_t CaddyPressCell, CaddyReleaseCell;
int16_t CaddyDimCancelled;
int32_t OpBarPreviousOp = -1;
static HCURSOR CaddyPreviousCursor;   // while a button is dragged
static int16_t CaddyDragging;

enum { CADDY_DRAG_CURSOR = 8010, CADDY_DIM_X = 10102, CADDY_DIM_Y = 10103, CADDY_DIM_HOME = 1047 };

// Returns 0, or 1 when no window could be made. CHTools, CVTools, CHPos and CVPos must be set
// beforehand; the position counts from the MDI client's corner, because the caddy is its child.
static int CreateCaddyWindow(void)
{
    int width = CHTools * CADDY_CELL + GetSystemMetrics(SM_CXDLGFRAME) + 6;
    int height = CVTools * CADDY_CELL + GetSystemMetrics(SM_CYDLGFRAME) + 6 + GetSystemMetrics(SM_CYCAPTION);
    CaddyWindow = CreateWindowExA(0, "caddyClass", "Op Caddy", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS,
                                  CHPos - 3, CVPos - 2, width, height, MdiClientWindow, nullptr, AppInstance, nullptr);
    if (!CaddyWindow) return 1;
    CaddyHomeRequested = 0;
    ShowWindow(CaddyWindow, SW_SHOWNORMAL);
    BringWindowToTop(CaddyWindow);
    UpdateWindow(CaddyWindow);
    return 0;
}

// Puts every entry of a detached list back through AddOpToCaddy, in order, and frees it.
static void AddEntriesAgain(ListHeader* detached)
{
    // AddOpToCaddy reads the global, so the caller's value is put back after the loop.
    int32_t dragged = DraggedOp;
    for (ListNode* node = detached ? detached->First : nullptr; node; node = node->ln_succ) {
        DraggedOp = (int32_t)((const CaddyEntry*)node->Data)->OpId;
        AddOpToCaddy();
    }
    DraggedOp = dragged;
    // FreeCaddyList takes no argument and works on CaddyList, so the old list is swapped in for
    // the call and the rebuilt one put back afterwards.
    ListHeader* kept = CaddyList;
    CaddyList = detached;
    FreeCaddyList();
    CaddyList = kept;
}

// Uses CaddyButtonCount as the cell and leaves raising it to the caller. An operation without a
// name gets an empty caption, one without a descriptor no bitmap.
static void PlaceButton(int32_t opId)
{
    int32_t left, top;
    CaddyCellOrigin(CaddyButtonCount, CHTools, &left, &top);
    const OperationDescriptor* d = OpDescriptorById(opId);
    const char* name = OpStringText(opId);
    int32_t flags = GetSystemMetrics(SM_CXSCREEN) <= 640 ? 10 : 12;
    AddOpButton(CaddyWindow, opId, left, top, left + CADDY_BUTTON, top + CADDY_BUTTON, name ? name : "",
                d ? d->Bitmap : nullptr, flags);
}

// With DraggedOp at -1 this only makes sure that the window is there and filled. Returns 1 when
// the window or the list entry could not be made, otherwise 0, even if the operation was not
// added.
int AddOpToCaddy(void)
{
    if (!CaddyWindow) {
        if (CreateCaddyWindow()) return 1;
        // A count without a window means that an earlier window was closed with its list kept. The
        // list is detached first, or CaddyAppendOp would find each entry listed already and no
        // button would be placed. With three entries the count goes from 3 to 0 and back up to 3,
        // and DraggedOp then follows in cell 3. The nested calls find CaddyWindow set, so they do
        // not come in here again.
        if (CaddyButtonCount != 0) {
            CaddyButtonCount = 0;
            ListHeader* detached = CaddyList;
            CaddyList = nullptr;
            AddEntriesAgain(detached);
        }
    }
    if (DraggedOp == -1) {
        InvalidateRect(CaddyWindow, nullptr, FALSE);
        return 0;
    }
    int rc = CaddyAppendOp(DraggedOp);
    if (rc == 1) return 1;
    if (rc != 0) return 0;   // listed already, or not an operation
    PlaceButton(DraggedOp);
    InvalidateRect(CaddyWindow, nullptr, FALSE);
    // Raised only after a button was placed, so a refused operation leaves no empty cell.
    CaddyButtonCount++;
    return 0;
}

// Numbers the cells afresh from 0 in list order, which closes gaps: once B is gone from A, B, C,
// the button of C moves from cell 2 to cell 1.
void RebuildCaddy(HWND window)
{
    RemoveWindowSoftButtons(window);
    ListHeader* detached = CaddyList;
    CaddyList = nullptr;
    CaddyButtonCount = 0;
    AddEntriesAgain(detached);
    InvalidateRect(window, nullptr, TRUE);
}

void RemoveCaddyOp(int32_t opId, HWND window)
{
    if (CaddyRemoveOp(opId) == 0) RebuildCaddy(window);
}

// ---- Files ----

// The caddy is replaced only by a file that was read whole.
void LoadCaddy(const char* path)
{
    CaddyFileContents* read = (CaddyFileContents*)calloc(1, sizeof(CaddyFileContents));
    if (!read) return;
    if (ReadCaddyFile(path, read) == 0) {
        // DestroyWindow sends no WM_CLOSE, so CaddyClose does not run and CHPos and CVPos stay as
        // last saved. The count must be 0 before the loop, or AddOpToCaddy would take the new
        // window for a reopened one and refill it.
        if (CaddyWindow) DestroyWindow(CaddyWindow);
        CaddyWindow = nullptr;
        FreeCaddyList();
        CaddyButtonCount = 0;
        // Set before the loop, since its first AddOpToCaddy sizes the new window from them. A file
        // without operations leaves no window open.
        CHTools = read->Columns;
        CVTools = read->Rows;
        int32_t dragged = DraggedOp;
        for (int32_t k = 0; k < read->Count; k++) {
            DraggedOp = read->OpIds[k];
            if (AddOpToCaddy()) break;
        }
        DraggedOp = dragged;
        CaddySaySkipped(path, read);
    }
    free(read);
}

// Label and pattern alternate, each ended by a zero; the literal's own closing zero makes the
// double zero that ends the list.
static const char CaddySaveFilter[] = "Caddies (*.CDY)\0*.CDY\0All Files (*.*)\0*.*\0";
static const char CaddyLoadFilter[] = "Projects (*.CDY)\0*.CDY\0All Files (*.*)\0*.*\0";

// 0 when a file was chosen into CaddyPath (256 bytes of it). A saved name typed without an
// extension gets ".CDY" before the dialog asks whether it may replace a file.
static int RunCaddyFileDialog(const char* title, const char* filter, int save)
{
    // The shortest name with its extension, such as "A.CDY", has five characters; anything shorter
    // is dropped rather than offered.
    if (strlen(CaddyPath) < 5) CaddyPath[0] = 0;
    char folder[QV_MAX_PATH], last[QV_MAX_PATH];
    DirectoryOfPath(last, CaddyPath);
    FileDialogCall call;
    // The dialog expects its default extension without the dot, hence the + 1. Loading passes
    // none.
    FileDialogCallPrepare(&call, FrameWindow, CaddyPath, FileDialogStartFolder(folder, sizeof folder, last), title,
                          filter, save ? CADDY_EXTENSION + 1 : nullptr, save, 0);
    call.Ofn.nFilterIndex = 1;
    call.Ofn.Flags |= OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : 0);
    call.ExtensionCase = 1;
    int rc = FileDialogCallChoose(&call, CaddyPath, 256);
    if (FrameWindow) UpdateWindow(FrameWindow);
    return rc;
}

int SaveCaddyProjectDialog(void)
{
    if (CaddyIsEmpty()) {
        MessageBoxA(FrameWindow, "You have to set up a Caddy first!", "Save Error", MB_OK | MB_ICONSTOP);
        return 1;
    }
    if (RunCaddyFileDialog("Save Project", CaddySaveFilter, 1)) return 1;
    if (ForceCaddyExtension(CaddyPath, 256, CADDY_EXTENSION)) {
        ShowNumberedMessage2(84, 0, CaddyPath);
        return 1;
    }
    return SaveCaddy(CaddyPath, CHTools, CVTools);
}

// Returns 1 only when no file was chosen. LoadCaddy reports nothing back, so 0 does not tell
// whether the caddy was replaced.
int LoadCaddyProjectDialog(void)
{
    if (RunCaddyFileDialog("Load Project", CaddyLoadFilter, 0)) return 1;
    LoadCaddy(CaddyPath);
    return 0;
}

// ---- CADDYDIM ----

// A typed dimension, kept to what the grid and the file take.
static int32_t ReadDimension(HWND dialog, int control, int32_t current)
{
    char text[80];
    GetDlgItemTextA(dialog, control, text, sizeof text);
    char* end;
    long n = strtol(text, &end, 10);
    // No number at the start of the text keeps the current value. Otherwise "12" is cut to 8, "0"
    // raised to 1 and "3x" read as 3 before CaddyClampDimension has its say.
    if (end == text) return current;
    return CaddyClampDimension(n > 8 ? 8 : n < 1 ? 1 : (int32_t)n);
}

// Writes CHTools and CVTools as soon as a field loses the focus, so cancelling does not undo them
// here: ShowCaddyDimDialog does, told by CaddyDimCancelled.
INT_PTR CALLBACK CaddyDimDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemInt(dialog, CADDY_DIM_X, (UINT)CHTools, FALSE);
        SetDlgItemInt(dialog, CADDY_DIM_Y, (UINT)CVTools, FALSE);
        CheckDlgButton(dialog, CADDY_DIM_HOME, BST_UNCHECKED);
        SetFocus(GetDlgItem(dialog, CADDY_DIM_X));
        CaddyDimCancelled = 0;
        // FALSE keeps the dialog manager from moving the focus that was just set.
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CADDY_DIM_X:
            if (HIWORD(wParam) == EN_KILLFOCUS) CHTools = ReadDimension(dialog, CADDY_DIM_X, CHTools);
            return TRUE;
        case CADDY_DIM_Y:
            if (HIWORD(wParam) == EN_KILLFOCUS) CVTools = ReadDimension(dialog, CADDY_DIM_Y, CVTools);
            return TRUE;
        case IDOK:
            // Enter presses OK without taking the focus from the field, so no EN_KILLFOCUS need
            // have come for the last entry.
            CHTools = ReadDimension(dialog, CADDY_DIM_X, CHTools);
            CVTools = ReadDimension(dialog, CADDY_DIM_Y, CVTools);
            if (IsDlgButtonChecked(dialog, CADDY_DIM_HOME) == BST_CHECKED) {
                CaddyHomeRequested = 1;
                CHPos = CVPos = 100;
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            CaddyDimCancelled = 1;
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

void ShowCaddyDimDialog(void)
{
    int32_t columns = CHTools, rows = CVTools;
    DialogBoxParamA(AppInstance, "CADDYDIM", FrameWindow, CaddyDimDlgProc, 0);
    if (CaddyDimCancelled) {
        CHTools = columns;
        CVTools = rows;
        return;
    }
    // The grid size is fixed when the window is made, so a new one has to replace it. With
    // DraggedOp at -1, AddOpToCaddy then only opens it and refills it from the kept list.
    if (CaddyWindow) DestroyWindow(CaddyWindow);
    CaddyWindow = nullptr;
    DraggedOp = -1;
    AddOpToCaddy();
}

// ---- The window ----

static void CaddyPaint(HWND window)
{
    PAINTSTRUCT ps;
    // The empty paint pair validates the update region; without it Windows would go on sending
    // WM_PAINT.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    RedrawSoftButtons(window);
}

// Saves the place relative to the MDI client for the next CreateCaddyWindow: a caddy at screen x
// 220 over a client at 20 gives CHPos 200.
static void CaddyClose(HWND window)
{
    if (!CaddyHomeRequested) {
        RECT caddy, client;
        GetWindowRect(window, &caddy);
        GetWindowRect(MdiClientWindow, &client);
        CHPos = caddy.left - client.left;
        CVPos = caddy.top - client.top;
    }
}

static void CaddyMouseMove(HWND window, int32_t x, int32_t y)
{
    // The first move after a press on an id from 3101 to 3999 is enough to start a drag; no
    // minimum distance is asked.
    if (CaddyPressedId > 3100 && CaddyPressedId < 4000 && !CaddyDragging) {
        CaddyPreviousCursor = SetCursor(LoadCursorA(AppInstance, MAKEINTRESOURCEA(CADDY_DRAG_CURSOR)));
        CaddyDragging = 1;
    } else if (!CaddyDragging) {
        FrameHooks.StatusShowControlHelp(window, x, y);
    }
}

static void CaddyLeftDown(HWND window, int32_t x, int32_t y)
{
    CaddyPressCell = CaddyCellAt(x, y, CHTools);
    // Without the capture, a release over the MDI client would not reach this window, and a button
    // could not be dragged out.
    SetCapture(window);
    CaddyPressedId = SoftButtonMouse(window, x, y, SOFT_PRESS);
}

// The window under a point of the caddy's client area: the caddy itself, or what lies there.
static HWND WindowUnder(HWND window, int32_t x, int32_t y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    HWND under = WindowFromPoint(p);
    return under == window || IsChild(window, under) ? window : under;
}

static void CaddyLeftUp(HWND window, int32_t x, int32_t y)
{
    int32_t pressed = CaddyPressedId;
    CaddyPressedId = -1;
    ReleaseCapture();
    if (CaddyDragging) {
        SetCursor(CaddyPreviousCursor);
        CaddyDragging = 0;
        HWND under = WindowUnder(window, x, y);
        if (under == MdiClientWindow) {
            // The release goes to the soft buttons before the rebuild takes them away.
            SoftButtonMouse(window, x, y, SOFT_RELEASE);
            RemoveCaddyOp(pressed, window);
            return;
        }
        if (under == window) {
            CaddyReleaseCell = CaddyCellAt(x, y, CHTools);
            if (CaddyPressCell != CaddyReleaseCell && CaddyMoveEntry(CaddyPressCell, CaddyReleaseCell) == 0) {
                SoftButtonMouse(window, x, y, SOFT_RELEASE);
                RebuildCaddy(window);
                return;
            }
        }
    }
    // Plain clicks come here, and so do drags that ended in their own cell, on some other window
    // or in a refused move. As any small movement starts a drag, a slightly shaky click still
    // counts as a click.
    OpBarPreviousOp = CurrentOpId;
    int32_t id = SoftButtonMouse(window, x, y, SOFT_RELEASE);
    if (id != 0 && id != -1) {
        FrameHooks.ToolbarButtonCommand(window, id);
        FrameHooks.OpBarSelectOp(OpBarPreviousOp, CurrentOpId);
    }
}

static void CaddyRightUp(HWND window, int32_t x, int32_t y)
{
    OpBarPreviousOp = CurrentOpId;
    int32_t id = SoftButtonMouse(window, x, y, SOFT_RELEASE);
    if (id != 0 && id != -1) {
        // The current operation's open panel is only brought to the front, not opened anew.
        if (id == CurrentOpId && OpPanelDialog) {
            BringWindowToTop(OpPanelDialog);
        } else if (!RefuseWhileRunning()) {   // a run under way reads the current operation
            // Kept because CurrentOpId is overwritten before the menu and the panel are told which
            // operation was left.
            int32_t previous = CurrentOpId;
            ShowOpControls = 1;
            if (previous) SetSoftButtonState(FrameWindow, previous, 0);
            CurrentOpId = id;
            SetSoftButtonState(FrameWindow, id, 2);
            FrameHooks.StatusShowCurrentOp();
            FrameHooks.MenuMoveCheck(previous, id);
            OpenOpPanel(previous, id);
        }
        FrameHooks.OpBarSelectOp(OpBarPreviousOp, CurrentOpId);
    }
    CaddyPressedId = -1;
}

LRESULT CALLBACK CaddyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The coordinates are signed: during a captured drag, 10 pixels left of the window arrives as
    // 65526 and must become -10.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    case WM_PAINT: CaddyPaint(window); return 0;
    case WM_DESTROY:
        RemoveWindowSoftButtons(window);
        // The list and CaddyButtonCount stay, which is how AddOpToCaddy knows that it has to
        // refill a new window.
        if (CaddyWindow == window) CaddyWindow = nullptr;
        return 0;
    // Goes on to DefWindowProcA, which destroys the window.
    case WM_CLOSE: CaddyClose(window); break;
    case WM_MOUSEMOVE: CaddyMouseMove(window, x, y); return 0;
    case WM_LBUTTONDOWN: CaddyLeftDown(window, x, y); return 0;
    case WM_LBUTTONUP: CaddyLeftUp(window, x, y); return 0;
    case WM_RBUTTONDOWN: return 0;
    case WM_RBUTTONUP: CaddyRightUp(window, x, y); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
