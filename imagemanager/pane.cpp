// The pane's grid: cells row by row, Gap pixels apart and from the left and top edges; a cache
// of one bitmap per cell keyed by the list position it shows, so a repaint draws what it has at
// once and a scroll by one row keeps every row but the new one; scrolling by rows.
#include "imagemanager/pane.h"

#include <cstdlib>
#include <cstring>

#include "core/numeric.h"

// Turns a list of entries into a grid of Rows x Columns cells and keeps one cached bitmap per
// cell. ThumbCellsAlloc sizes the cache, PaneScrollTo sets the top row and the scroll delta,
// ThumbCellsScroll shifts the cached rows by that delta, and PaneLayout then decides which entry
// each cell shows. ThumbHitTest relies on the entries PaneLayout left in the cells, so a layout
// must come before a click is resolved. A cell owns its bitmap, which is released through the
// DeleteBitmap hook.
CellRect PaneCellRect(const ImageManagerState* state, int32_t k, int32_t left, int32_t top)
{
    int32_t columns = AtLeastOne(state->Columns), r = k / columns, c = k % columns;
    CellRect rect;
    // With Gap 10 and CellWidth 128, column 2 starts at 10 + 138 * 2 = 286 and ends at 414.
    rect.X0 = left + state->Gap + (state->CellWidth + state->Gap) * c;
    rect.X1 = rect.X0 + state->CellWidth;
    rect.Y0 = top + state->Gap + (state->CellHeight + state->Gap) * r;
    rect.Y1 = rect.Y0 + state->CellHeight;
    return rect;
}

static void DropBitmap(ThumbCell* cell)
{
    if (cell->Bitmap && ImageManagerHook.DeleteBitmap) ImageManagerHook.DeleteBitmap(cell->Bitmap);
    cell->Bitmap = nullptr;
}

static void EmptyCell(ThumbCell* cell)
{
    // Forgets the bitmap without deleting it: the cell is either fresh from malloc, or its handle
    // has just been moved to a neighbouring row that now owns it.
    cell->Bitmap = nullptr;
    cell->Key = -1;
    cell->Entry = nullptr;
}

void ThumbCellsFree(ImageManagerState* state)
{
    for (int32_t k = 0; k < state->CellCount; k++) DropBitmap(&state->Cells[k]);
    free(state->Cells);
    state->Cells = nullptr;
    state->CellCount = 0;
}

void ThumbCellsAlloc(ImageManagerState* state, int force)
{
    // Multiplied in 64 bits, so that large Rows and Columns cannot overflow before the limit below
    // is checked.
    int64_t n = (int64_t)state->Rows * state->Columns;
    if (n == state->CellCount && !force && state->Cells) return;
    ThumbCellsFree(state);
    // The old cells are already gone here, so a refused count leaves the pane with no cells and
    // CellCount 0.
    if (n < 1 || n > 1 << 20) return;
    state->Cells = (ThumbCell*)malloc((size_t)n * sizeof(ThumbCell));
    if (!state->Cells) return;
    for (int64_t k = 0; k < n; k++) EmptyCell(&state->Cells[k]);
    state->CellCount = (int32_t)n;
}

void ThumbCellsInvalidate(ImageManagerState* state)
{
    // The bitmaps stay in their cells; just the keys stop matching any list position.
    for (int32_t k = 0; k < state->CellCount; k++) state->Cells[k].Key = -1;
}

void ThumbCellsScroll(ImageManagerState* state)
{
    int32_t rows = state->Rows, columns = state->Columns;
    // The count must match the present grid, or the moves below would run past the array.
    if (rows <= 1 || !state->Cells || state->CellCount != rows * columns) return;
    ThumbCell* cells = state->Cells;
    size_t rowBytes = (size_t)columns * sizeof(ThumbCell);
    if (state->ScrollDelta == 1) {
        // The row leaving the pane is deleted first, since the move overwrites its handles. With 3
        // rows, rows 1 and 2 then move to 0 and 1, and row 2 is emptied because it still holds
        // copies of moved handles.
        for (int32_t c = 0; c < columns; c++) DropBitmap(&cells[c]);
        memmove(cells, cells + columns, rowBytes * (size_t)(rows - 1));
        for (int32_t c = 0; c < columns; c++) EmptyCell(&cells[(rows - 1) * columns + c]);
    } else if (state->ScrollDelta == -1) {
        for (int32_t c = 0; c < columns; c++) DropBitmap(&cells[(rows - 1) * columns + c]);
        memmove(cells + columns, cells, rowBytes * (size_t)(rows - 1));
        for (int32_t c = 0; c < columns; c++) EmptyCell(&cells[c]);
    }
}

// The first node shown and its list position: the first entry of row Scroll.Position, where
// every entry not removed fills one column.
static ListNode* FirstShown(const ImageManagerState* state, int32_t* position)
{
    ListNode* node = state->Entries ? state->Entries->First : nullptr;
    int32_t p = 0, row = 0, column = 0, wanted = state->Scroll.Position;
    if (wanted != 0) {
        for (; node; node = node->ln_succ, p++) {
            if (EntryOf(node)->Removed) continue;
            // A row ends only when a further shown entry needs a place: with 3 columns the fourth
            // shown entry opens row 1.
            if (column == state->Columns) row++, column = 0;
            if (row == wanted) break;
            column++;
        }
    }
    while (node && EntryOf(node)->Removed) node = node->ln_succ, p++;
    *position = p;
    return node;
}

void PaneLayout(ImageManagerState* state, PaneSlot* slots)
{
    int32_t p = 0;
    ListNode* node = FirstShown(state, &p);
    for (int32_t k = 0; k < state->CellCount; k++) {
        slots[k].Entry = node ? EntryOf(node) : nullptr;
        // Keys count removed entries: for A, removed B, C the first two cells get keys 0 and 2.
        // Cells past the end get -1.
        slots[k].Key = node ? p : -1;
        state->Cells[k].Entry = slots[k].Entry;
        if (!node) continue;
        node = node->ln_succ, p++;
        while (node && EntryOf(node)->Removed) node = node->ln_succ, p++;
    }
}

// ---- Scrolling ----

void PaneScrollValues(ImageManagerState* state, int32_t minimum, int32_t maximum, int32_t page, int32_t position)
{
    ImageManagerScroll* s = &state->Scroll;
    s->Size = sizeof *s;
    s->Mask = IM_SCROLL_RANGE | IM_SCROLL_PAGE | IM_SCROLL_POSITION | IM_SCROLL_DISABLE_UNNEEDED;
    s->Minimum = minimum;
    s->Maximum = maximum;
    s->Page = (uint32_t)ClampNonNegative(page);
    s->Position = ClampInt(position, minimum, maximum);
}

int32_t PaneScrollMaximum(const ImageManagerState* state)
{
    return ClampNonNegative(state->EntryCount / AtLeastOne(state->Columns));
}

int PaneScrollTo(ImageManagerState* state, int32_t topRow)
{
    int32_t old = state->TopRow;
    state->TopRow = ClampInt(topRow, state->Scroll.Minimum, state->Scroll.Maximum);
    // Without movement ScrollDelta keeps its earlier value, so it is meaningful only after a
    // return of 1.
    if (state->TopRow == old) return 0;
    int32_t delta = state->TopRow - old;
    state->ScrollDelta = delta == 1 || delta == -1 ? delta : 0;
    state->Scroll.Position = state->TopRow;
    return 1;
}

int32_t RescaleTopRow(ImageManagerState* state, int32_t oldColumns)
{
    // Row 6 of 4 columns begins at entry 24; with 3 columns that is row 6 * 4 / 3 = 8.
    state->TopRow = (int32_t)((int64_t)state->TopRow * oldColumns / AtLeastOne(state->Columns));
    return state->TopRow;
}

int32_t ThumbHitTest(const ImageManagerState* state, int32_t x, int32_t y)
{
    if (state->EntryCount == 0 || !state->Cells) return -1;
    for (int32_t k = 0; k < state->CellCount; k++) {
        CellRect r = PaneCellRect(state, k, 0, 0);
        // Points in the gaps match no cell. The edges count on both sides, so where cells touch
        // the lower index wins.
        if (x < r.X0 || x > r.X1 || y < r.Y0 || y > r.Y1) continue;
        const ThumbEntry* entry = state->Cells[k].Entry;
        return entry && !entry->Removed ? k : -1;
    }
    return -1;
}
