// The thumbnail pane: a grid of cached thumbnails with their names, painted in two passes
// (bitmaps already held first, then the ones to load), scrolled by rows, and clicked to select
// and to open. Its pop-up menus and keys are in imcommands.cpp.
#include <windows.h>

#include <cstring>
#include <vector>

#include "core/image.h"
#include "core/numeric.h"
#include "core/resample.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/win/filedlg.h"
#include "imagemanager/entries.h"
#include "imagemanager/fileops.h"
#include "imagemanager/pane.h"
#include "imagemanager/win/imwin.h"
#include "services/progress.h"

// Shows the entry list as a grid whose cells cache device bitmaps, each recognised by the key of
// the slot it was drawn for. A paint asks PaneLayout for the entry and key of each slot, reuses
// the bitmaps whose key still matches and loads the others. Scrolling and resizing only update the
// state and the scroll bar, then invalidate the pane. Rows, Columns and CellCount must agree, so
// the cells are allocated anew when a refit changes the grid. PaintGuard turns away paints and
// scroll messages during a paint or while the frame is being sized.
static COLORREF ColorOf(const uint8_t* rgb)
{
    return RGB(rgb[0], rgb[1], rgb[2]);
}

static void FillColor(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Does not erase: PaintCells fills the backdrop itself, and erasing first would make the pane
// flicker.
void InvalidateClient(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

// Changes only Columns and Rows. The caller must then allocate the cells again if either differs,
// or PanePaint will draw nothing.
void PaneFitGrid(ImageManagerState* state)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(PaneOf(state), &client);
    state->Columns = ImageManagerColumnsFor(state, client.right);
    state->Rows = ImageManagerRowsFor(state, client.bottom);
}

void PaneSetScroll(ImageManagerState* state, int32_t minimum, int32_t maximum, int32_t page, int32_t position)
{
    PaneScrollValues(state, minimum, maximum, page, position);
    static_assert(sizeof(SCROLLINFO) == sizeof(ImageManagerScroll), "the scroll settings are the platform's");
    SCROLLINFO info;
    // The state keeps its scroll values in the layout of SCROLLINFO, so they are copied whole. The
    // values are stored even while there is no pane.
    memcpy(&info, &state->Scroll, sizeof info);
    if (PaneOf(state)) SetScrollInfo(PaneOf(state), SB_VERT, &info, TRUE);
}

// The scroll bar's position after TopRow was set: only the position changes.
static void ScrollBarPosition(ImageManagerState* state)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // SIF_POS leaves range and page as they are. SIF_DISABLENOSCROLL greys the bar when everything
    // fits instead of hiding it, which would change the client width and with it the grid.
    info.fMask = SIF_POS | SIF_DISABLENOSCROLL;
    info.nPos = state->Scroll.Position;
    SetScrollInfo(PaneOf(state), SB_VERT, &info, TRUE);
}

// Call it after TopRow is set, with the row it had before.
void PaneTopRowChanged(ImageManagerState* state, int32_t oldTopRow, int erase)
{
    int32_t delta = state->TopRow - oldTopRow;
    // Only a step of one row is kept for ThumbCellsScroll: from row 4 to 5 gives 1, while from 4
    // to 8 gives 0 and the cells are sorted out by their keys.
    state->ScrollDelta = delta == 1 || delta == -1 ? delta : 0;
    state->Scroll.Position = state->TopRow;
    ScrollBarPosition(state);
    InvalidateRect(PaneOf(state), nullptr, erase ? TRUE : FALSE);
}

// Scrolls to the row, clamped; nothing when it does not move.
static void ScrollToRow(ImageManagerState* state, int32_t row, int erase)
{
    if (!PaneScrollTo(state, row)) return;
    ScrollBarPosition(state);
    InvalidateRect(PaneOf(state), nullptr, erase ? TRUE : FALSE);
}

// ---- Painting ----

// The entry's thumbnail as a device bitmap of the cell's size, or null.
static HBITMAP LoadCellBitmap(ImageManagerState* state, const ThumbEntry* entry)
{
    // Both globals are put back at the single exit below, so a caller that had already set them
    // finds its own values.
    int32_t thumbing = Thumbing, quiet = ProgressQuiet;
    Thumbing = ProgressQuiet = 1;
    ImageRecord* image = ImageManagerLoadQuiet(entry->ThumbPath);
    HBITMAP bitmap = nullptr;
    if (image && ImageLock(image) == 0) {
        if (image->Width != state->CellWidth || image->Height != state->CellHeight) {
            ImageRecord* resampled = ResampleImage(image, state->CellWidth, state->CellHeight, 0);
            // If resampling fails, the loaded image is still locked and is used at its own size,
            // which is why the drawing code asks the bitmap for its dimensions.
            if (resampled) {
                ImageUnlock(image);
                ImageDestroy(image);
                image = resampled;
                // The replacement needs its own lock before its pixels are read. If that fails the
                // image is dropped, and the null result makes the cell red.
                if (ImageLock(image)) {
                    ImageDestroy(image);
                    image = nullptr;
                }
            }
        }
        if (image) {
            bitmap = CreateImageBitmap(image);
            ImageUnlock(image);
        }
    }
    // Also reached when the first lock failed, so the image is destroyed on every path.
    if (image) ImageDestroy(image);
    Thumbing = thumbing, ProgressQuiet = quiet;
    return bitmap;
}

int PaintThumbnailEntry(ImageManagerState* state, ThumbEntry* entry, HDC dc, int32_t x0, int32_t y0, int32_t x1,
                        int32_t y1, int32_t k, int32_t key)
{
    if (!state->Cells || k >= state->CellCount) {
        // The cells may be missing or too few for k; one new allocation is tried before giving up.
        ThumbCellsAlloc(state, 1);
        if (!state->Cells || k >= state->CellCount) return 0;
    }
    ThumbCell* cell = &state->Cells[k];
    if (cell->Bitmap && cell->Key != key) {
        DeleteObject((HBITMAP)cell->Bitmap);
        cell->Bitmap = nullptr;
        // If the load below fails, -1 stays as the key, and the next paint tries again.
        cell->Key = -1;
    }
    if (!cell->Bitmap) cell->Bitmap = LoadCellBitmap(state, entry);
    if (!cell->Bitmap) return 0;
    if (entry->Selected) {
        // Filled before the bitmap, which covers all but a two-pixel border: a cell from x 10 to
        // 106 is filled from 8 to 108.
        RECT frame = {x0 - 2, y0 - 2, x1 + 2, y1 + 2};
        FillColor(dc, frame, ColorOf(state->SelectionColor));
    }
    BITMAP info;
    GetObjectA((HBITMAP)cell->Bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, (HBITMAP)cell->Bitmap);
    BitBlt(dc, x0, y0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The cell keeps the bitmap, and GDI cannot delete one that is still selected into a device
    // context, so it is taken out first.
    SelectObject(memory, old);
    DeleteDC(memory);
    // The key lets the next paint reuse the bitmap, and ClickedEntry finds the clicked entry
    // through Entry.
    cell->Key = key;
    cell->Entry = entry;
    return 1;
}

// The file name under the cell, centred on it, one line, as wide as it needs.
static void DrawLegend(ImageManagerState* state, HDC dc, const ThumbEntry* entry, const CellRect& cell)
{
    RECT measure = {0, 0, 10, 2};
    // DT_CALCRECT only measures. DT_NOPREFIX makes an ampersand in a file name show as itself
    // instead of underlining the next letter.
    DrawTextA(dc, entry->Name, -1, &measure, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    int32_t width = measure.right - measure.left, height = measure.bottom - measure.top;
    RECT caption;
    // A name wider than its cell spills over equally on both sides: in a cell from 100 to 196, a
    // width of 120 starts at 88 and ends at 208.
    caption.left = cell.X0 + (cell.X1 - cell.X0) / 2 - width / 2;
    caption.right = caption.left + width;
    caption.bottom = cell.Y1;
    caption.top = cell.Y1 - height;
    SetTextColor(dc, ColorOf(state->LegendTextColor));
    SetBkColor(dc, ColorOf(state->LegendBackColor));
    SetBkMode(dc, OPAQUE);
    DrawTextA(dc, entry->Name, -1, &caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

static void DrawCell(ImageManagerState* state, HDC dc, const PaneSlot& slot, int32_t k)
{
    CellRect r = PaneCellRect(state, k, 0, 0);
    if (!PaintThumbnailEntry(state, slot.Entry, dc, r.X0, r.Y0, r.X1, r.Y1, k, slot.Key)) {
        RECT cell = {r.X0, r.Y0, r.X1, r.Y1};
        // Red marks an entry whose thumbnail could not be loaded.
        FillColor(dc, cell, RGB(255, 0, 0));
    }
    // The name shares the cell's bottom edge, so it is drawn after the thumbnail, which could
    // otherwise cover it.
    if (state->LegendsOn) DrawLegend(state, dc, slot.Entry, r);
}

static void PaintCells(ImageManagerState* state, HDC dc, const RECT& client)
{
    if (state->ScrollDelta != 0) {
        ThumbCellsScroll(state);
        // Used up at once, or the next repaint would shift the cells again.
        state->ScrollDelta = 0;
    }
    int32_t columns = state->Columns, rows = state->Rows;
    PaneFitGrid(state);
    if (state->Columns != columns || state->Rows != rows) ThumbCellsAlloc(state, 1);
    // From now on FrameResized may show the grid size in the caption.
    state->PanePainted = 1;
    if (!state->Entries || !state->Cells) return;
    FillColor(dc, client, ColorOf(state->BackdropColor));
    std::vector<PaneSlot> slots((size_t)state->CellCount);
    PaneLayout(state, slots.data());
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Every thumbnail already held first, so the pane shows what it has at once.
    std::vector<char> drawn(slots.size(), 0);
    for (size_t k = 0; k < slots.size(); k++) {
        const ThumbCell& cell = state->Cells[k];
        if (!slots[k].Entry || cell.Key != slots[k].Key || !cell.Bitmap) continue;
        DrawCell(state, dc, slots[k], (int32_t)k);
        drawn[k] = 1;
    }
    for (size_t k = 0; k < slots.size(); k++)
        if (slots[k].Entry && !drawn[k]) DrawCell(state, dc, slots[k], (int32_t)k);
    SelectObject(dc, font);
}

static int PanePaint(HWND window, ImageManagerState* state)
{
    // Returning 0 passes WM_PAINT to DefWindowProcA, which validates the window; otherwise Windows
    // would keep sending the message.
    if (state->PaintGuard || !ImageManagerPaintEnabled) return 0;
    state->PaintGuard = 1;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // When the cell count does not fit the grid, BeginPaint and EndPaint still run, so the pane
    // shows just its erased background.
    if (state->Open && state->CellCount == state->Rows * state->Columns) {
        PaintCells(state, dc, client);
        ValidateRect(window, nullptr);
    }
    EndPaint(window, &ps);
    state->PaintGuard = 0;
    return 1;
}

// ---- Size, scrolling and mouse ----

static void PaneResized(ImageManagerState* state)
{
    if (!state->Open) return;
    int32_t columns = state->Columns, rows = state->Rows;
    PaneFitGrid(state);
    // A change of a few pixels often leaves the grid as it was, and then the cells and their
    // bitmaps are kept.
    if (state->Columns == columns && state->Rows == rows) return;
    ThumbCellsAlloc(state, 1);
    // RescaleTopRow gets the old column count because TopRow was counted in rows of that width.
    PaneSetScroll(state, 0, PaneScrollMaximum(state), state->Rows, RescaleTopRow(state, columns));
    InvalidateRect(PaneOf(state), nullptr, TRUE);
}

static void PaneScrolled(ImageManagerState* state, WPARAM wParam)
{
    if (!state->Open || state->PaintGuard) return;
    int32_t row = state->TopRow, page = (int32_t)state->Scroll.Page;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: row -= 1; break;
    case SB_LINEDOWN: row += 1; break;
    case SB_PAGEUP: row -= page; break;
    case SB_PAGEDOWN: row += page; break;
    case SB_THUMBPOSITION: row = (int16_t)HIWORD(wParam); break;
    case SB_TOP: row = state->Scroll.Minimum; break;
    case SB_BOTTOM: row = state->Scroll.Maximum; break;
    // SB_THUMBTRACK ends here too, so the pane moves when the scroll box is released, not while it
    // is dragged.
    default: return;
    }
    // The row may be out of range here, such as 1 - 3 = -2 after a page up; ScrollToRow clamps it.
    ScrollToRow(state, row, 1);
}

// Keys move TopRow; the pane repaints without erasing.
void PaneKeyScroll(ImageManagerState* state, int32_t row)
{
    ScrollToRow(state, row, 0);
}

static ThumbEntry* ClickedEntry(ImageManagerState* state, LPARAM lParam, WPARAM keys)
{
    int32_t k = ThumbHitTest(state, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
    if (k < 0) return nullptr;
    ThumbEntry* entry = state->Cells[k].Entry;
    // The mouse message's key flags are masked directly, so THUMB_KEY_SHIFT and THUMB_KEY_CONTROL
    // must keep the values of MK_SHIFT and MK_CONTROL.
    ThumbClickSelect(state, entry, (uint32_t)keys & (THUMB_KEY_SHIFT | THUMB_KEY_CONTROL));
    InvalidateClient(PaneOf(state));
    return entry;
}

static void PaneDoubleClick(ImageManagerState* state, LPARAM lParam, WPARAM keys)
{
    // The first press of a double click has already come as WM_LBUTTONDOWN, so the selection runs
    // a second time here. The message arrives only because the pane's class has CS_DBLCLKS.
    ThumbEntry* entry = ClickedEntry(state, lParam, keys);
    if (entry) {
        int32_t quiet = ProgressQuiet;
        ProgressQuiet = 1;
        OpenAnyFile(entry->ImagePath);
        ProgressQuiet = quiet;
    }
    SetFocus(PaneOf(state));
}

// Keys act on release; a release whose press went to another window (the Enter that closed
// Find or Rename) is not the user's key for the pane.
static uint8_t PaneKeyPressed[256];

static void PaneKeyUp(ImageManagerState* state, WPARAM key)
{
    if (!PaneKeyPressed[key & 0xFF]) return;
    // Cleared before the key is handled, so each release needs a new press. A held key repeats
    // WM_KEYDOWN but acts once, when it is let go.
    PaneKeyPressed[key & 0xFF] = 0;
    ImageManagerPaneKey(state, key);
}

LRESULT CALLBACK ImageManagerPaneWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ImageManagerState* state = ImageManagerStateOf(window, message, lParam);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        if (PanePaint(window, state)) return 0;
        break;
    case WM_SIZE: PaneResized(state); return 0;
    case WM_VSCROLL: PaneScrolled(state, wParam); return 0;
    case WM_LBUTTONDOWN: ClickedEntry(state, lParam, wParam); SetFocus(window); return 0;
    case WM_LBUTTONDBLCLK: PaneDoubleClick(state, lParam, wParam); return 0;
    case WM_RBUTTONUP: ImageManagerPopupMenu(state, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return 0;
    // Presses noted before the focus was lost are forgotten, since their releases may have gone to
    // another window.
    case WM_SETFOCUS: memset(PaneKeyPressed, 0, sizeof PaneKeyPressed); break;
    case WM_KEYDOWN: PaneKeyPressed[wParam & 0xFF] = 1; return 0;
    case WM_KEYUP: PaneKeyUp(state, wParam); return 0;
    case WM_COMMAND: ImageManagerPaneCommand(state, LOWORD(wParam)); return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
