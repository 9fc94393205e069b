// The exposure sheet window ("expClass", "Exposure Sheet"): a frame with the button column and
// the bottom bar, and inside it the grid with both scroll bars. The grid's arithmetic is
// animation/sheetgrid.cpp, its cells animation/sheet.cpp; here they are drawn and driven, with
// Import Cell, "Set 1's 2's Placement" and the cell size dialog.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animhost.h"
#include "animation/animwindows.h"
#include "animation/celledit.h"
#include "animation/cellcopy.h"
#include "animation/imagecell.h"
#include "animation/generation.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "animation/win/animwin.h"
#include "core/messages.h"
#include "core/text.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"
#include "display/win/drawwin.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/smallfiles.h"
#include "opframework/opstate.h"
#include "opframework/opregistry.h"
#include "opframework/softbuttons.h"
#include "services/progress.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"

// Scroll hands the code from WM_HSCROLL and WM_VSCROLL straight to SheetScrollTo with no
// translation, so a difference between the two sets of values has to stop the build here.
static_assert(SHEET_LINE_UP == SB_LINEUP && SHEET_PAGE_DOWN == SB_PAGEDOWN && SHEET_THUMB_TRACK == SB_THUMBTRACK &&
                  SHEET_TOP == SB_TOP && SHEET_BOTTOM == SB_BOTTOM,
              "the grid's scroll codes are the platform's");

// The dialog ids overlap on purpose: 6012 is ID_IMPORT_AREA, ID_BACKGROUND and ID_WIDTH_BAR, each
// meaningful only inside its own dialog procedure. Handling ids of two dialogs in one switch would
// give duplicate cases.
enum {
    MENU_SHEET = 208,
    ID_LOAD = 6422, ID_SAVE = 6424, ID_CUT = 6426, ID_COPY = 6428, ID_PASTE = 6430, ID_CLEAR = 6432,
    ID_IMPORT = 6434, ID_RUN = 6436, ID_HELP_SHEET = 6437, ID_CLOSE = 6438, ID_MERGE = 6439, ID_EXPORT = 6440,
    ID_REPEATS = 6441, ID_FRAMES = 6442, ID_PERFORM = 6443, ID_PREVIEW = 6444, ID_SIZING = 6445,
    // dialogs
    ID_HELP = 799, ID_CANCEL = 9490,
    ID_IMPORT_IMAGE = 6011, ID_IMPORT_AREA = 6012, ID_IMPORT_OP = 6013, ID_IMPORT_ACTION = 6014,
    ID_IMPORT_HIDDEN = 6048,
    ID_BACKGROUND = 6012, ID_BACKGROUND_SPIN = 6013, ID_ACTOR = 6022, ID_ACTOR_SPIN = 6023,
    ID_WIDTH_BAR = 6012, ID_WIDTH = 6013, ID_HEIGHT_BAR = 6022, ID_HEIGHT = 6023, ID_SIZE_FIRST = 6031,
    ID_DEFAULTS = 6073,
    PICTURE_CORNER = 7714
};

static const COLORREF Black = RGB(0, 0, 0), LightGrey = RGB(191, 191, 191), MidGrey = RGB(127, 127, 127);

// Measured at each open with the status bar's font.
static struct {
    int32_t ColumnWidth;    // " Specify " + 10
    int32_t ButtonHeight;   // " Specify " + 6
    int32_t BarHeight;      // "Hy" + 8
} Metrics = {80, 20, 24};

// State of one left press, from LeftDown to LeftUp. SheetOpen resets it, so a press left over from
// an earlier window can't be finished in a new one.
static struct {
    int16_t Down;         // a left press is pending its release
    int32_t Pressed;      // soft button pressed in the frame, -1 none
    int16_t Dragging;     // the grid selects
    DWORD LastRelease;    // the previous left release, for double clicks
} Mouse = {0, -1, 0, 0};

// Laid out by PaintFrameBar and filled by PaintStatus, in the frame's client coordinates. An empty
// BoxOb means there is no layout yet, and PaintStatus then draws nothing.
static RECT BoxF, BoxA, BoxOb;
// 0 until the first paint of a new frame has added the soft buttons; later paints only move them.
// It must go back to 0 whenever the frame is destroyed or created.
static int16_t ButtonsMade;
static int32_t ImportResult;   // Import Cell: 0 nothing, ID_IMPORT_AREA, ID_IMPORT_OP

// Null while the sheet is closed. The window procedure compares its window with Frame() and Grid()
// to tell which of the two windows of the one class it serves.
static HWND Frame(void) { return (HWND)SheetWindow; }
static HWND Grid(void) { return (HWND)SheetGridWindow; }

static void SetMenuCheck(int checked)
{
    if (FrameWindow) CheckMenuItem(GetMenu(FrameWindow), MENU_SHEET, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Message 78 while an operation runs, 86 while a progress runs: 1 then.
static int RefusedWhileBusy(void)
{
    if (RefuseWhileRunning()) return 1;
    if (IsProgressActive()) return ShowNumberedMessage(86, 0), 1;
    return 0;
}

// Paints at once instead of waiting for the message queue to run dry. With no grid open it does
// nothing, so callers such as CellSizeDialog needn't check first.
static void RepaintGrid(void)
{
    if (!Grid()) return;
    InvalidateRect(Grid(), nullptr, TRUE);
    UpdateWindow(Grid());
}

// ---- Drawing helpers ----

static void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    HPEN pen = CreatePen(PS_SOLID, 1, Black), old = (HPEN)SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // The pen has to leave the DC before it is deleted, as a selected pen must not be destroyed.
    SelectObject(dc, old);
    DeleteObject(pen);
}

static void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour)
{
    RECT rect = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Finds the bitmap for a picture id: an operation's own bitmap first, then the cache of resource
// bitmaps. Callers only select the handle into a DC and don't delete it, since the same handle is
// given out again.
static HBITMAP Picture(int32_t id)
{
    static struct {
        int32_t Id;
        HBITMAP Bitmap;
    } cache[32];
    // 0 marks a free cache slot, so it must be turned away before the search or it would match an
    // empty slot.
    if (id <= 0) return nullptr;
    if (const OperationDescriptor* op = OpDescriptorById(id)) return (HBITMAP)op->Bitmap;
    for (auto& c : cache) {
        if (c.Id == id) return c.Bitmap;
        // Slots fill from the front and aren't emptied, so the first free one ends the search. A
        // load that failed is stored as null and isn't tried again.
        if (c.Id == 0) {
            c.Id = id;
            c.Bitmap = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(id));
            return c.Bitmap;
        }
    }
    return LoadBitmapA(AppInstance, MAKEINTRESOURCEA(id));
}

// A picture copied centred in a cell, or stretched into it when it is wider.
static void DrawPicture(HDC dc, HDC memory, HBITMAP bitmap, int32_t x, int32_t y)
{
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return;
    // x and y are the corner on the grid lines, so the cell's inside starts one pixel further in.
    // A picture 32 wide in a cell 54 wide is drawn at x + 1 + 11; one 64 wide is squeezed into 53
    // pixels.
    int32_t cw = SheetCellWidth(), ch = SheetCellHeight();
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (info.bmWidth > cw)
        StretchBlt(dc, x + 1, y + 1, cw - 1, ch - 1, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    else
        BitBlt(dc, x + 1 + (cw - info.bmWidth) / 2, y + 1 + (ch - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
               memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
}

// ---- The grid ----

// The selection's outline by inverting pixels, so a second call erases it.
static void DrawSelection(HDC dc, const SheetSelectionRecord& s)
{
    // The selection may run backwards, with its first column or frame after its last. The ends are
    // sorted into locals here and the record keeps its own order.
    int32_t c0 = s.FirstColumn < s.LastColumn ? s.FirstColumn : s.LastColumn;
    int32_t c1 = s.FirstColumn < s.LastColumn ? s.LastColumn : s.FirstColumn;
    int32_t f0 = s.FirstFrame < s.LastFrame ? s.FirstFrame : s.LastFrame;
    int32_t f1 = s.FirstFrame < s.LastFrame ? s.LastFrame : s.FirstFrame;
    int32_t sx = SheetCellWidth() + 1, sy = SheetCellHeight() + 1;
    // Positions count from the first visible column and frame, in steps of a cell plus its grid
    // line. With a header 40 wide, cells 54 wide and column 1 first in view, columns 2 to 3 give l
    // = 40 + 55 = 95 and r = 40 + 165 + 1 = 206: two steps of 55 and the closing line.
    int32_t l = SheetLayout.HeaderWidth + (c0 - SheetFirstColumn) * sx, t = SheetLayout.HeaderHeight + (f0 - SheetFirstFrame) * sy;
    int32_t r = SheetLayout.HeaderWidth + (c1 + 1 - SheetFirstColumn) * sx + 1;
    int32_t b = SheetLayout.HeaderHeight + (f1 + 1 - SheetFirstFrame) * sy + 1;
    // A selection partly scrolled out of view gives l or t inside the headers, or even negative.
    // The clip keeps the inversion off the row and column numbers.
    HRGN clip = CreateRectRgn(SheetLayout.HeaderWidth, SheetLayout.HeaderHeight, SheetLayout.ClientWidth, SheetLayout.ClientHeight);
    SelectClipRgn(dc, clip);
    PatBlt(dc, l, t, r - l, 2, DSTINVERT);
    PatBlt(dc, l, b - 2, r - l, 2, DSTINVERT);
    // The side bars leave out the two rows already covered by the top and bottom bars. A corner
    // inverted twice would return to its old colour and leave a gap.
    PatBlt(dc, l, t + 2, 2, b - t - 4, DSTINVERT);
    PatBlt(dc, r - 2, t + 2, 2, b - t - 4, DSTINVERT);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}

static void SetScrollBars(void)
{
    SetScrollBarIfChanged(Grid(), SB_HORZ, SHEET_SCROLL_COLUMNS - 1, SheetFirstColumn);
    // Positions are zero-based, so the range ends at the last frame's index. With one frame or
    // none the end is held at 1, because Windows hides a scroll bar whose range is empty.
    SetScrollBarIfChanged(Grid(), SB_VERT, TimeLineFrames() - 1 > 0 ? TimeLineFrames() - 1 : 1, SheetFirstFrame);
}

static void PaintCells(HDC dc, int32_t columns, int32_t rows)
{
    HDC memory = CreateCompatibleDC(dc);
    int32_t sx = SheetCellWidth() + 1, sy = SheetCellHeight() + 1;
    for (int32_t i = 0; i < columns; i++) {
        int32_t c = SheetFirstColumn + i;
        // A column that has not been set up is a null entry, and the whole array may be null too;
        // either way nothing is drawn over the background.
        if (c >= SHEET_COLUMNS || !SheetColumns || !SheetColumns[c]) continue;
        for (int32_t j = 0; j < rows && SheetFirstFrame + j < TimeLineFrames(); j++) {
            void* stamp = nullptr;
            int32_t id = SheetCellPicture(c, SheetFirstFrame + j, &stamp);
            // A stamp supplied for the cell takes precedence over the picture id. If neither
            // yields a bitmap, DrawPicture skips the cell.
            HBITMAP bitmap = stamp ? (HBITMAP)stamp : Picture(id);
            DrawPicture(dc, memory, bitmap, SheetLayout.HeaderWidth + i * sx, SheetLayout.HeaderHeight + j * sy);
        }
    }
    DeleteDC(memory);
}

static void PaintGrid(HDC dc)
{
    RECT client;
    GetClientRect(Grid(), &client);
    // The layout keeps the client size for code outside this function, DrawSelection's clip among
    // it, so it is refreshed before anything is measured or drawn.
    SheetLayout.ClientWidth = client.right, SheetLayout.ClientHeight = client.bottom;
    const int32_t w = client.right, h = client.bottom, hw = SheetLayout.HeaderWidth, hh = SheetLayout.HeaderHeight;
    const int32_t sx = SheetCellWidth() + 1, sy = SheetCellHeight() + 1, frames = TimeLineFrames();
    int32_t columns = SheetVisibleColumns(), rows = SheetVisibleRows();
    // Near the right end of the sheet more columns fit in the window than are left; the count is
    // cut so that no header number is drawn past the last column.
    if (SheetFirstColumn + columns > SHEET_COLUMNS) columns = SHEET_COLUMNS - SheetFirstColumn;
    Fill(dc, 0, 0, w, h, LightGrey);
    Fill(dc, 0, 0, hw, h, MidGrey);
    Fill(dc, 0, 0, w, hh, MidGrey);
    SetBkColor(dc, MidGrey);
    SetTextColor(dc, Black);
    if (HBITMAP corner = Picture(PICTURE_CORNER)) {
        BITMAP info;
        GetObjectA(corner, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, corner);
        BitBlt(dc, (hw - info.bmWidth) / 2, (hh - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    // The y of the line closing the last frame. With a header 16 high, a step of 39, 10 frames and
    // index 8 first in view it is 16 + 2 * 39 = 94. Column lines stop there when that is inside
    // the window, except the leftmost, which runs to the bottom as the header's edge.
    int32_t rowsBottom = hh + (frames - SheetFirstFrame) * sy;
    char number[16];
    for (int32_t i = 0; i < columns; i++) {
        int32_t x = hw + i * sx;
        Line(dc, x, 0, x, i > 0 && rowsBottom < h ? rowsBottom : h);
        snprintf(number, sizeof number, "%ld", (long)(SheetFirstColumn + i + 1));
        DrawTextAtHeight(dc, x + 4, 2, number, 10);
    }
    // The loop goes one row past the last frame to draw the closing line, and that row gets no
    // number. With 10 frames and index 8 first in view, three lines are drawn but only the numbers
    // 9 and 10.
    for (int32_t j = 0; j < rows && SheetFirstFrame + j <= frames; j++) {
        int32_t y = hh + j * sy;
        Line(dc, 0, y, w, y);
        if (SheetFirstFrame + j >= frames) continue;
        snprintf(number, sizeof number, "%ld", (long)(SheetFirstFrame + j + 1));
        DrawTextAtHeight(dc, 4, y + 2, number, 10);
    }
    PaintCells(dc, columns, rows);
    // Drawn last because it inverts what is already there. SelectAt later erases this outline by
    // inverting it again, which works only if it was laid over the finished picture.
    DrawSelection(dc, SheetSelection);
}

// ---- The frame: bottom bar and buttons ----

// Box F the first selected frame, box A the first selected column, box Ob the current cell.
static void PaintStatus(void)
{
    HWND frame = Frame();
    // Draws straight to the frame, outside WM_PAINT, so the boxes can follow a selection without
    // repainting the bar. It needs the rectangles from PaintFrameBar, hence the test.
    if (!frame || BoxOb.right <= BoxOb.left) return;
    HDC dc = GetDC(frame);
    SetBkColor(dc, LightGrey);
    SetTextColor(dc, Black);
    char text[400];
    const RECT* boxes[3] = {&BoxF, &BoxA, &BoxOb};
    for (int32_t i = 0; i < 3; i++) {
        // Cleared and written one pixel inside the box, so the sunken bevel drawn by PaintFrameBar
        // survives each update.
        RECT r = {boxes[i]->left + 1, boxes[i]->top + 1, boxes[i]->right - 1, boxes[i]->bottom - 1};
        Fill(dc, r.left, r.top, r.right, r.bottom, LightGrey);
        if (i == 2) {
            SheetCurrentCellText(text, sizeof text);
            r.left += 2;
            // DT_NOPREFIX makes an ampersand in the cell's text show as itself instead of
            // underlining the next letter.
            DrawTextA(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else {
            // Frames and columns are stored from 0 and shown from 1, as in the grid's headers.
            snprintf(text, sizeof text, "%ld", (long)(i == 0 ? SheetSelection.FirstFrame : SheetSelection.FirstColumn) + 1);
            r.right -= 1;
            DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    ReleaseDC(frame, dc);
}

static void PaintFrameBar(HDC dc, int32_t w, int32_t h, int32_t performLeft)
{
    // With a client height of 400 and a bar height of 24, the line is at 377 and the boxes run
    // from 380 to 397. Size makes the grid 400 + 1 - 24 = 377 high, so it ends exactly at this
    // line; change both together.
    int32_t line = h - Metrics.BarHeight + 1, top = line + 3, bottom = h - 3;
    Fill(dc, 0, line, w, h, LightGrey);
    Line(dc, 0, line, w, line);
    SetBkColor(dc, LightGrey);
    SetTextColor(dc, Black);
    int32_t digits = FrameHooks.StatusTextWidth("0000") + 4;
    // The boxes are chained from left to right, each starting after the width of its label. F and
    // A have room for four digits; Ob takes what is left, up to 4 pixels before performLeft.
    BoxF = {FrameHooks.StatusTextWidth(" F "), top, FrameHooks.StatusTextWidth(" F ") + digits, bottom};
    BoxA = {BoxF.right + FrameHooks.StatusTextWidth(" A "), top, BoxF.right + FrameHooks.StatusTextWidth(" A ") + digits, bottom};
    BoxOb = {BoxA.right + FrameHooks.StatusTextWidth(" Ob "), top, performLeft - 4, bottom};
    int32_t textY = top + (bottom - top - FrameHooks.StatusTextHeight("F")) / 2;
    TextOutA(dc, 4, textY, "F", 1);
    TextOutA(dc, BoxF.right + 4, textY, "A", 1);
    TextOutA(dc, BoxA.right + 4, textY, "Ob", 2);
    for (const RECT* r : {&BoxF, &BoxA, &BoxOb}) DrawBevelSunken(dc, r->left, r->top, r->right, r->bottom);
}

static void PaintFrame(HWND frame)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(frame, &ps);
    RECT client;
    GetClientRect(frame, &client);
    SheetButtonPlace places[SHEET_BUTTON_COUNT];
    // The places are worked out anew from the client size at each paint, so a resize needs nothing
    // more than an invalidated frame to move the bar and its buttons.
    SheetLayoutButtons(client.right, client.bottom, Metrics.ColumnWidth, Metrics.ButtonHeight, Metrics.BarHeight,
                       FrameHooks.StatusTextWidth("Perform"), FrameHooks.StatusTextWidth("Preview"), places);
    PaintFrameBar(dc, client.right, client.bottom, places[SHEET_BUTTON_COUNT - 2].Left);
    EndPaint(frame, &ps);
    // Done after EndPaint, since PaintStatus gets its own DC for the frame. PaintStatus also has
    // to come after PaintFrameBar, which has just cleared the bar and set the boxes.
    for (const SheetButtonPlace& p : places) {
        if (!ButtonsMade)
            AddOpButton(frame, p.Id, p.Left, p.Top, p.Right, p.Bottom, p.Caption, nullptr, 0);
        else
            SetSoftButtonRect(frame, p.Id, p.Left, p.Top, p.Right, p.Bottom);
    }
    ButtonsMade = 1;
    RedrawSoftButtons(frame);
    PaintStatus();
}

static void PaintGridWindow(HWND grid)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(grid, &ps);
    PaintGrid(dc);
    EndPaint(grid, &ps);
    // Each repaint of the grid also brings the scroll bars and status boxes up to date, so code
    // that changes the sheet or the number of frames need only call RepaintGrid.
    SetScrollBars();
    PaintStatus();
}

// ---- Opening and closing ----

int SheetOpen(void)
{
    // Returns -1 if the first column can't be set up, 1 if a window can't be created, and 0 when
    // the sheet is open, including when it already was and is only brought to the front.
    if (SheetEnsureColumn(0)) return -1;
    if (Frame()) {
        BringWindowToTop(Frame());
        return 0;
    }
    // Measured before the windows exist, because the grid's size below and the first paint of the
    // frame both depend on these values.
    Metrics = {FrameHooks.StatusTextWidth(" Specify ") + 10, FrameHooks.StatusTextHeight(" Specify ") + 6, FrameHooks.StatusTextHeight("Hy") + 8};
    SheetLayout.HeaderWidth = FrameHooks.StatusTextWidth(" 1000 ");
    SheetLayout.HeaderHeight = FrameHooks.StatusTextHeight(" 8 ");
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    RECT client = {0, 0, 640, 480};
    if (parent) GetClientRect(parent, &client);
    int32_t at[4];
    SheetOpenPlacement(PosExp, client.right, client.bottom, at);
    HWND frame = CreateWindowExA(0, "expClass", "Exposure Sheet",
                                 WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                     WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 at[0], at[1], at[2], at[3], parent, nullptr, AppInstance, nullptr);
    HWND grid = nullptr;
    if (frame) {
        // Set before the window is shown: the window procedure recognises the frame only through
        // SheetWindow, and would otherwise pass over the size and paint messages that showing it
        // can bring.
        SheetWindow = frame;
        ShowWindow(frame, ToolShowCommand ? ToolShowCommand : SW_SHOWNORMAL);
        int32_t bx = GetSystemMetrics(SM_CXFRAME), by = GetSystemMetrics(SM_CYFRAME);
        // The first size, taken from the outer size less borders, caption, buttons and bar. An
        // outer size of 500 by 400, borders of 4, a caption of 19, a column of 80 and a bar of 24
        // give 412 by 351. Later changes go through Size, which uses the real client area.
        int32_t gw = at[2] - Metrics.ColumnWidth - 2 * bx;
        int32_t gh = at[3] - GetSystemMetrics(SM_CYCAPTION) - 2 * by + 2 - Metrics.BarHeight;
        grid = CreateWindowExA(0, "expClass", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, gw, gh, frame,
                               nullptr, AppInstance, nullptr);
    }
    if (!frame || !grid) {
        // Destroying the frame would take a child grid with it. Both handles are then cleared, so
        // the sheet counts as closed and a later open starts afresh.
        if (frame) DestroyWindow(frame);
        SheetWindow = SheetGridWindow = nullptr;
        ShowNumberedMessage2(23, 0, "for Exposure Sheet");
        return 1;
    }
    SheetGridWindow = grid;
    ButtonsMade = 0;
    Mouse = {0, -1, 0, 0};
    DragAcceptFiles(grid, TRUE);
    // The time line may have become shorter since the sheet was last scrolled; a first frame
    // beyond its end would leave no rows to show, so the view goes back to the start.
    if (SheetFirstFrame > TimeLineFrames() - 1) SheetFirstFrame = 0;
    SetScrollBars();
    BringWindowToTop(frame);
    UpdateWindow(frame);
    UpdateWindow(grid);
    SetFocus(frame);
    SetMenuCheck(1);
    SheetWasOpened = 1;
    return 0;
}

void SheetClose(void)
{
    HWND frame = Frame();
    if (!frame) return;
    // The soft buttons are registered against this window, so they are removed while its handle is
    // still valid. The positions are saved next for the same reason: the window must still exist.
    RemoveWindowSoftButtons(frame);
    ButtonsMade = 0;
    FrameHooks.SaveWindowPositions();
    // Forgotten first: destroying them activates other windows, which refresh the menu marks.
    HWND grid = Grid();
    SheetWindow = SheetGridWindow = nullptr;
    if (grid) DestroyWindow(grid);
    DestroyWindow(frame);
    // Makes PaintStatus do nothing until a new frame has been laid out.
    BoxOb = RECT{};
    SetMenuCheck(0);
}

// The save question of Load and of shut-down: 0 go on, 1 stop.
int SheetQuerySave(void)
{
    if (!SheetChanged || SheetUsedColumns() == 0) return 0;
    // Answer 1 saves, and a save dialog that returns nonzero stops the caller. Answer 2 goes on
    // without saving; any other answer stops. The question isn't put for an unchanged sheet or one
    // with no used columns.
    int answer = AskNumberedSave(85, 0);
    if (answer == 1) return SheetSaveDialog() ? 1 : 0;
    return answer == 2 ? 0 : 1;
}

// ---- Drops ----

// A drop of `record` (an op record the caller owns) or of an operation / area tool id.
static int DropInto(const void* record, int32_t id, int32_t x, int32_t y, int32_t kind)
{
    // Turns the point into a column and frame, then takes one of two ways: a ready record, which
    // reports 0, or an id, whose result is returned. The grid is repainted and focused whatever
    // the result.
    int32_t column = 0, frame = 0;
    SheetDropTarget(x, y, &column, &frame);
    int rc = 0;
    if (record) {
        TimeLineEndOpCellEdit();
        SheetDropRecord(record, column, frame);
    } else {
        rc = SheetDropAt(id, column, frame, kind);
    }
    RepaintGrid();
    if (Grid()) SetFocus(Grid());
    return rc;
}

int SheetDropItem(int32_t id, int32_t x, int32_t y, int32_t kind)
{
    return DropInto(nullptr, id, x, y, kind);
}

static void DroppedFiles(HDROP drop)
{
    // Index 0xFFFFFFFF asks for the number of files instead of a name. A file whose name can't be
    // fetched is left out and the others are still placed.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> names;
    for (UINT i = 0; i < count; i++) {
        char name[QV_MAX_PATH] = "";
        if (DroppedFileName(drop, i, name) == 0) names.push_back(name);
    }
    DragFinish(drop);
    // The pointers are collected only once the list of names is complete. Adding another name
    // could move the strings and leave earlier pointers dangling.
    std::vector<const char*> paths;
    for (const std::string& n : names) paths.push_back(n.c_str());
    SheetPlaceDroppedFiles(paths.data(), (int32_t)paths.size());
    RepaintGrid();
}

// ---- Import Cell ----

static char ImportName[QV_MAX_PATH];   // the image file last chosen here

static void CaptionHelp(HWND dialog)
{
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    // The help topic is the caption up to its colon, at most 40 characters: "Add To Sheet: Frame
    // 3, Action 1" looks up "Add To Sheet". The captions therefore double as help keys.
    if (char* colon = strchr(caption, ':')) *colon = 0;
    caption[40] = 0;
    ShowHelpTopic(caption);
}

static void ImportImages(void)
{
    static char chosen[DIALOG_MULTI_SIZE + 2];
    char folder[QV_MAX_PATH] = "", name[QV_MAX_PATH] = "", extension[QV_MAX_PATH] = "";
    // The dialog starts at the file last imported on its own, or in ImagePath when there is none
    // yet.
    if (ImportName[0])
        SplitPath(folder, name, extension, ImportName);
    else
        snprintf(folder, sizeof folder, "%s", ImagePath);
    memset(chosen, 0, sizeof chosen);
    if (ImageFileDialog(chosen, folder, name, extension, "Specify Source File", "All Images (*.*)\0*.*\0", 1, 0, 0))
        return;
    // Only a single choice is remembered as the next starting point. After a multiple choice
    // ImportName keeps its earlier value.
    if (CountSelectedFiles(chosen) == 1) snprintf(ImportName, sizeof ImportName, "%s", chosen);
    ImageCellRecord cell = {};
    cell.Kind = CELL_IMAGE;
    SheetChanged = 1;
    SheetFillWithFiles(chosen, &cell);
    if (Grid()) SetFocus(Grid());
}

// Area and operation choices go back to SheetImportCell through ImportResult, whereas images are
// imported from within the procedure. Closing, cancelling and choosing Image leave ImportResult at
// 0.
static INT_PTR CALLBACK SheetImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char caption[96];
        snprintf(caption, sizeof caption, "Add To Sheet: Frame %ld, Action %ld", (long)SheetSelection.FirstFrame + 1,
                 (long)SheetSelection.FirstColumn + 1);
        SetWindowTextA(dialog, caption);
        SetDlgItemTextA(dialog, ID_IMPORT_IMAGE, "Image");
        for (int id : {ID_IMPORT_ACTION, ID_IMPORT_HIDDEN})
            if (HWND item = GetDlgItem(dialog, id)) ShowWindow(item, SW_HIDE);
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_IMPORT_IMAGE:
            EndDialog(dialog, 0);
            // EndDialog only marks the dialog to be closed once this procedure returns, so the
            // file dialog runs before RunModalDialog comes back.
            ImportImages();
            return TRUE;
        case ID_IMPORT_AREA:
        case ID_IMPORT_OP:
            ImportResult = LOWORD(wParam);
            EndDialog(dialog, 0);
            return TRUE;
        case ID_HELP: CaptionHelp(dialog); return TRUE;
        case ID_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return TRUE;
    }
    return FALSE;
}

static void SheetImportCell(void)
{
    // Cleared first, so that a cancelled dialog can't repeat the choice of an earlier one.
    ImportResult = 0;
    RunModalDialog(SheetImportDlgProc, "ADDTIME");
    if (ImportResult == ID_IMPORT_AREA) {
        SheetDropItem(AreaToolMode, SHEET_DROP_CURRENT, SHEET_DROP_CURRENT, 1);
    } else if (ImportResult == ID_IMPORT_OP) {
        OpSettingsRecord* record = NewOpSettingsRecord(CurrentOpId, 0);
        // Settings for the current operation are made just for this drop. Without a record nothing
        // is dropped; otherwise it is freed here once DropInto is done with it.
        if (record) DropInto(record, 0, SHEET_DROP_CURRENT, SHEET_DROP_CURRENT, 0);
        FreeCellRecord(record);
    }
    ImportResult = 0;
    RepaintGrid();
}

// ---- Set 1's 2's Placement ----

static int32_t KeptRepeats[2];

static void ShowRepeats(HWND dialog)
{
    SetDlgItemInt(dialog, ID_BACKGROUND, (UINT)BackgroundRepeat, TRUE);
    SetDlgItemInt(dialog, ID_ACTOR, (UINT)ActorRepeat, TRUE);
}

// A typed count is taken when it is at least 1.
static void TakeRepeat(HWND dialog, int control, int32_t* value)
{
    // An empty field, text that is no number, 0 or a negative count leaves the value as it was.
    BOOL ok = FALSE;
    int32_t v = (int32_t)GetDlgItemInt(dialog, control, &ok, TRUE);
    if (ok && v >= 1 && v != *value) *value = v;
}

static INT_PTR CALLBACK SheetRepeatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        KeptRepeats[0] = BackgroundRepeat, KeptRepeats[1] = ActorRepeat;
        ShowRepeats(dialog);
        return TRUE;
    case WM_VSCROLL: {
        int32_t* value = GetDlgCtrlID((HWND)lParam) == ID_ACTOR_SPIN ? &ActorRepeat : &BackgroundRepeat;
        *value = SheetRepeatScroll(LOWORD(wParam), *value);
        ShowRepeats(dialog);
        return TRUE;
    }
    // Closing by the title bar keeps the counts changed so far; only the cancel ids restore them.
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_BACKGROUND:
        case ID_ACTOR:
            // The field is read when it loses the focus, not at each keystroke, so a half-typed
            // number isn't taken.
            if (HIWORD(wParam) == EN_KILLFOCUS)
                TakeRepeat(dialog, LOWORD(wParam), LOWORD(wParam) == ID_ACTOR ? &ActorRepeat : &BackgroundRepeat);
            return TRUE;
        case IDOK:
            // Both fields are read again, because Enter triggers OK without moving the focus and
            // the field being edited has then sent no EN_KILLFOCUS.
            TakeRepeat(dialog, ID_BACKGROUND, &BackgroundRepeat);
            TakeRepeat(dialog, ID_ACTOR, &ActorRepeat);
            EndDialog(dialog, 1);
            return TRUE;
        case ID_CANCEL:
        case IDCANCEL:
            // Moving to the Cancel button may already have stored a typed count through
            // EN_KILLFOCUS, so both values are put back and not just left alone.
            BackgroundRepeat = KeptRepeats[0], ActorRepeat = KeptRepeats[1];
            EndDialog(dialog, 0);
            return TRUE;
        case ID_HELP: CaptionHelp(dialog); return TRUE;
        }
        return TRUE;
    }
    return FALSE;
}

// ---- Cell Sizing ----

static int16_t SizeCancelled;

static void ShowSize(HWND dialog, int moveBars)
{
    SetDlgItemInt(dialog, ID_WIDTH, (UINT)CellSize[0], TRUE);
    SetDlgItemInt(dialog, ID_HEIGHT, (UINT)CellSize[1], TRUE);
    // While a thumb is being dragged only the numbers change; setting the bar's position then
    // would interfere with the drag.
    if (!moveBars) return;
    SetScrollPos(GetDlgItem(dialog, ID_WIDTH_BAR), SB_CTL, CellSize[0], TRUE);
    SetScrollPos(GetDlgItem(dialog, ID_HEIGHT_BAR), SB_CTL, CellSize[1], TRUE);
}

static void TakeSize(HWND dialog, int control, int32_t* value)
{
    BOOL ok = FALSE;
    int32_t v = DlgItemGetInt(dialog, control, &ok, 1);
    // An out-of-range number is brought into range by CellSizeClamp instead of being refused.
    // Unreadable text leaves the size unchanged.
    if (ok) *value = CellSizeClamp(v);
}

static INT_PTR CALLBACK CellSizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Width and height for the four buttons from ID_SIZE_FIRST on: id 6033 is index 2, so 64 by
    // 48.
    static const int32_t presets[4][2] = {{36, 32}, {54, 38}, {64, 48}, {64, 64}};
    switch (message) {
    case WM_INITDIALOG:
        // The ranges come before ShowSize, since a scroll bar limits a position to the range it
        // has at that moment.
        for (int bar : {ID_WIDTH_BAR, ID_HEIGHT_BAR}) SetScrollRange(GetDlgItem(dialog, bar), SB_CTL, SHEET_CELL_MIN, SHEET_CELL_MAX, FALSE);
        ShowSize(dialog, 1);
        return TRUE;
    case WM_HSCROLL: {
        int32_t* value = GetDlgCtrlID((HWND)lParam) == ID_HEIGHT_BAR ? &CellSize[1] : &CellSize[0];
        *value = CellSizeScroll(LOWORD(wParam), (int16_t)HIWORD(wParam), *value);
        ShowSize(dialog, LOWORD(wParam) != SB_THUMBTRACK);
        return TRUE;
    }
    case WM_CLOSE:
        SizeCancelled = 1;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= ID_SIZE_FIRST && id < ID_SIZE_FIRST + 4) {
            CellSize[0] = presets[id - ID_SIZE_FIRST][0], CellSize[1] = presets[id - ID_SIZE_FIRST][1];
            ShowSize(dialog, 1);
        } else if ((id == ID_WIDTH || id == ID_HEIGHT) && HIWORD(wParam) == EN_KILLFOCUS) {
            TakeSize(dialog, id, id == ID_WIDTH ? &CellSize[0] : &CellSize[1]);
            ShowSize(dialog, 1);
        } else if (id == IDOK) {
            TakeSize(dialog, ID_WIDTH, &CellSize[0]);
            TakeSize(dialog, ID_HEIGHT, &CellSize[1]);
            EndDialog(dialog, 1);
        } else if (id == ID_CANCEL || id == IDCANCEL) {
            SizeCancelled = 1;
            EndDialog(dialog, 0);
        } else if (id == ID_HELP) {
            CaptionHelp(dialog);
        }
        return TRUE;
    }
    }
    return FALSE;
}

int CellSizeDialog(HWND)
{
    // The dialog writes to CellSize as the user works, so the old size is kept here for a cancel.
    // Returns 1 when cancelled and 0 otherwise, and repaints the sheet and the time line only if
    // the size really differs.
    const int32_t kept[2] = {CellSize[0], CellSize[1]};
    SizeCancelled = 0;
    RunModalDialog(CellSizeDlgProc, "CELLSIZEDLG");
    if (SizeCancelled) {
        CellSize[0] = kept[0], CellSize[1] = kept[1];
        return 1;
    }
    if (CellSize[0] != kept[0] || CellSize[1] != kept[1]) {
        RepaintGrid();
        if (TimeLineWindow) AnimHost.TimeLineRedraw();
    }
    return 0;
}

// ---- Commands ----

static int AskBeforeLoad(void)
{
    return SheetUsedColumns() > 0 ? SheetQuerySave() : 0;
}

// Carries out a button or menu id. Most cases end in PaintStatus, as the selection or current cell
// may have changed; ID_CLOSE leaves directly because its window is gone. The return value is 0 for
// each id, known or not.
int SheetCommand(HWND window, int32_t id)
{
    int32_t c0 = 0, f0 = 0, c1 = 0, f1 = 0;
    switch (id) {
    case ID_LOAD:
        // The busy test comes first, so nobody is asked to save for a load that would be refused
        // anyway. A cancelled or failed save also stops the load.
        if (RefusedWhileBusy() || AskBeforeLoad()) break;
        SheetLoadDialog();
        RepaintGrid();
        break;
    case ID_SAVE: SheetSaveDialog(); break;
    case ID_CUT: SheetCutCells(); break;
    case ID_COPY: SheetCopyCells(); break;
    case ID_PASTE: SheetPasteCells(); break;
    case ID_CLEAR: SheetClearCells(); break;
    case ID_IMPORT: SheetImportCell(); break;
    case ID_RUN: SheetGenerateSequence(); break;
    case ID_HELP_SHEET: ShowHelpTopic("Exposure Sheet"); break;
    case ID_CLOSE: SheetClose(); return 0;
    case ID_MERGE:
        if (RefusedWhileBusy()) break;
        // Merge and Export share the dialogs of Load and Save, and this flag tells them to work on
        // a section. It must be cleared afterwards, or the next plain Load or Save would be taken
        // for one too.
        SheetSectionMode = 1;
        SheetLoadDialog();
        SheetSectionMode = 0;
        RepaintGrid();
        break;
    case ID_EXPORT:
        SheetSectionMode = 1;
        SheetSaveDialog();
        SheetSectionMode = 0;
        break;
    case ID_REPEATS: RunModalDialog(SheetRepeatDlgProc, "SET1DLG"); break;
    case ID_FRAMES:
        if (!RefusedWhileBusy()) SequenceControlsDialog();
        break;
    case ID_PERFORM:
    case ID_PREVIEW:
        // Perform and Preview differ only in the first argument, and neither runs unless the
        // selection has bounds.
        if (SheetSelectionBounds(&c0, &f0, &c1, &f1)) SheetPerformFrame(id == ID_PERFORM, c0, f0, c1, f1);
        break;
    case ID_SIZING:
        if (!RefusedWhileBusy()) CellSizeDialog(window);
        break;
    default: return 0;
    }
    PaintStatus();
    return 0;
}

// ---- The mouse ----

static void SelectAt(HWND grid, int32_t x, int32_t y, int32_t phase)
{
    // SheetMouseSelect changes SheetSelection in place, so the old outline has to be copied first:
    // inverting it again erases it, and inverting the new one draws it.
    const SheetSelectionRecord before = SheetSelection;
    if (!SheetMouseSelect(x, y, phase)) return;
    HDC dc = GetDC(grid);
    DrawSelection(dc, before);
    DrawSelection(dc, SheetSelection);
    ReleaseDC(grid, dc);
}

static void SheetOpenCellImage(void)
{
    // Only the first cell of the selection counts. An empty cell, one of another kind or an image
    // cell without a file name is ignored.
    const ImageCellRecord* cell = (const ImageCellRecord*)SheetCellAt(SheetSelection.FirstColumn, SheetSelection.FirstFrame);
    if (!cell || cell->Kind != CELL_IMAGE || !cell->FileName[0]) return;
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", cell->FileName);
    LoadImageAndView(path);
}

static void LeftDown(HWND window, int32_t x, int32_t y)
{
    Mouse.Down = 1;
    if (Frame()) BringWindowToTop(Frame());
    SetFocus(window);
    // With the capture set, moves and the release still arrive when the pointer leaves the window;
    // LeftUp gives it back.
    SetCapture(window);
    if (window == Frame()) {
        Mouse.Pressed = SoftButtonMouse(window, x, y, SOFT_PRESS);
    } else {
        Mouse.Dragging = 1;
        SelectAt(window, x, y, SHEET_PRESS);
    }
}

static void LeftUp(HWND window, int32_t x, int32_t y)
{
    // A release whose press didn't begin here, for instance one made before the sheet was opened,
    // must not select or run anything.
    if (!Mouse.Down) return;
    Mouse.Down = 0;
    ReleaseCapture();
    int onGrid = window == Grid();
    if (onGrid) {
        SelectAt(window, x, y, SHEET_RELEASE);
        Mouse.Dragging = 0;
    } else if (Mouse.Pressed >= 0) {
        // Cleared before the command runs, since a command may open a modal dialog or close the
        // sheet, and nothing should then see a button still held down. The command runs only if
        // the release is over the button that was pressed.
        int32_t pressed = Mouse.Pressed;
        Mouse.Pressed = -1;
        if (SoftButtonMouse(window, x, y, SOFT_RELEASE) == pressed) SheetCommand(window, pressed);
    }
    PaintStatus();
    DWORD now = (DWORD)GetMessageTime();
    // Double clicks are found by timing releases: at 10000 and 10300 ms with a limit of 500, the
    // difference of 300 opens the image. The unsigned subtraction still holds when the tick count
    // wraps, and clearing LastRelease keeps a third click from counting as another double.
    if (onGrid && Mouse.LastRelease && now - Mouse.LastRelease < GetDoubleClickTime()) {
        Mouse.LastRelease = 0;
        SheetOpenCellImage();
        return;
    }
    // 0 stands for no previous release, so a message time of exactly 0 is stored as 1.
    Mouse.LastRelease = now ? now : 1;
}

static void MouseMove(HWND window, int32_t x, int32_t y)
{
    if (window == Grid()) {
        char text[64];
        SheetStatusText(x, y, text, sizeof text);
        FrameHooks.StatusShowText(text);
        if (Mouse.Dragging) SelectAt(window, x, y, SHEET_DRAG);
        return;
    }
    FrameHooks.StatusShowControlHelp(window, x, y);
    if (Mouse.Pressed >= 0) SoftButtonMouse(window, x, y, SOFT_MOVE);
}

static void Scroll(HWND grid, int horizontal, int code, int32_t position)
{
    int32_t v = SheetScrollTo(horizontal, code, position);
    int32_t& first = horizontal ? SheetFirstColumn : SheetFirstFrame;
    // At either end of the range the position doesn't change, and the repaint is spared.
    if (v == first) return;
    first = v;
    SetScrollPos(grid, horizontal ? SB_HORZ : SB_VERT, v, TRUE);
    RepaintGrid();
}

static void Size(HWND window, WPARAM kind)
{
    // Moving the grid below sends it a WM_SIZE of its own, which must not be handled as the
    // frame's.
    if (window != Frame()) return;
    HWND parent = GetParent(window);
    RECT client, outer;
    if (kind == SIZE_MAXIMIZED && parent) {
        // Kept inside the main client area with only its borders outside.
        GetClientRect(parent, &client);
        GetWindowRect(window, &outer);
        int32_t bx = GetSystemMetrics(SM_CXFRAME), by = GetSystemMetrics(SM_CYFRAME);
        // With borders of 4 in a client area of 800 by 600, anything above 808 by 608 is moved to
        // -4, -4 at that size. The move brings another WM_SIZE, but the window then fits the
        // limit, so it isn't moved again.
        if (outer.right - outer.left > client.right + 2 * bx || outer.bottom - outer.top > client.bottom + 2 * by)
            MoveWindow(window, -bx, -by, client.right + 2 * bx, client.bottom + 2 * by, TRUE);
    }
    // Read again because the move above may have changed the client area.
    GetClientRect(window, &client);
    if (Grid())
        MoveWindow(Grid(), 0, 0, client.right + 1 - Metrics.ColumnWidth, client.bottom + 1 - Metrics.BarHeight, TRUE);
    // The bar, the boxes and the buttons all depend on the size, so the whole frame is repainted
    // and not just the newly exposed strip.
    InvalidateRect(window, nullptr, TRUE);
}

static void MinMax(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = 32, info->ptMinTrackSize.y = 32;
    info->ptMaxTrackSize.x = GetSystemMetrics(SM_CXSCREEN) + 12;
    info->ptMaxTrackSize.y = GetSystemMetrics(SM_CYSCREEN) + 12;
}

LRESULT CALLBACK SheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken as signed 16-bit values: during a captured drag the pointer may be left of or above
    // the window, and -5 would otherwise arrive as 65531.
    int32_t x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    switch (message) {
    // A paint for a window not yet or no longer recorded as frame or grid goes on to
    // DefWindowProcA, which validates it; returning 0 without BeginPaint would bring the same
    // message back endlessly.
    case WM_PAINT:
        if (window == Grid()) PaintGridWindow(window);
        else if (window == Frame()) PaintFrame(window);
        else break;
        return 0;
    case WM_SIZE: Size(window, wParam); return 0;
    // SheetClose destroys both windows and clears their handles. The default handling would
    // destroy the window alone and leave SheetWindow pointing at it.
    case WM_CLOSE: SheetClose(); return 0;
    case WM_GETMINMAXINFO: MinMax((MINMAXINFO*)lParam); return 0;
    case WM_KEYDOWN: FrameHooks.KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: FrameHooks.KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    // A system key that SysKeyDispatch doesn't take is passed on, so that the usual Alt key
    // handling still works.
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR: if (FrameHooks.SysKeyDispatch(message, (int32_t)wParam, window)) return 0; break;
    case WM_HSCROLL: Scroll(window, 1, LOWORD(wParam), (int16_t)HIWORD(wParam)); return 0;
    case WM_VSCROLL: Scroll(window, 0, LOWORD(wParam), (int16_t)HIWORD(wParam)); return 0;
    case WM_MOUSEMOVE: MouseMove(window, x, y); return 0;
    case WM_LBUTTONDOWN: LeftDown(window, x, y); return 0;
    case WM_LBUTTONUP: LeftUp(window, x, y); return 0;
    // Swallowed here, so the default handling doesn't turn a right release into a WM_CONTEXTMENU.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 0;
    case WM_DROPFILES: DroppedFiles((HDROP)wParam); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
