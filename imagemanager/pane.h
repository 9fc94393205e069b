// The thumbnail pane's grid without the windows: cell geometry, the cell bitmap cache that a
// one-row scroll moves instead of reloading, which entry each cell shows, the scroll settings
// by rows, and the hit test of a click.
#pragma once
#include <cstdint>

#include "imagemanager/imstate.h"

// What one cell shows at the next paint.
struct PaneSlot {
    ThumbEntry* Entry;      // null: the cell is empty
    int32_t Key;            // the entry's list position, removed entries counted
};

struct CellRect {
    int32_t X0, Y0, X1, Y1;
};

// Cell k of a client area whose top left is (left, top).
CellRect PaneCellRect(const ImageManagerState* state, int32_t k, int32_t left, int32_t top);

// Rows x Columns cells {null, -1, null}; nothing when the count is unchanged and force is 0.
// The bitmaps go through the DeleteBitmap hook. CellCount is 0 when it cannot be allocated.
void ThumbCellsAlloc(ImageManagerState* state, int force);
void ThumbCellsFree(ImageManagerState* state);
// Every Key -1: each cell is loaded again at the next paint.
void ThumbCellsInvalidate(ImageManagerState* state);
// Moves the cached rows with a ScrollDelta of +1 or -1; the row that comes in is empty.
void ThumbCellsScroll(ImageManagerState* state);
// Fills slots[0..CellCount) from the list, starting at the row Scroll.Position shows, and
// sets each cell's Entry to what it shows. Removed entries take no cell.
void PaneLayout(ImageManagerState* state, PaneSlot* slots);

// Stores minimum, maximum, page and the position clamped into the range (what the scroll bar
// is handed, with range, page and position marked and disabled when not needed).
void PaneScrollValues(ImageManagerState* state, int32_t minimum, int32_t maximum, int32_t page, int32_t position);
// The scroll maximum for the entries shown: whole rows below the first.
int32_t PaneScrollMaximum(const ImageManagerState* state);
// TopRow clamped into the scroll range; when it moved, ScrollDelta (+1/-1 for one row, else 0)
// and the scroll position follow. 1 when TopRow changed.
int PaneScrollTo(ImageManagerState* state, int32_t topRow);
// TopRow x old columns / Columns: about the same entries stay in view.
int32_t RescaleTopRow(ImageManagerState* state, int32_t oldColumns);
// The cell under (x, y) of a client area at (0, 0), edges included; -1 when none, when it is
// empty or shows a removed entry, or when there are no entries.
int32_t ThumbHitTest(const ImageManagerState* state, int32_t x, int32_t y);

enum {
    IM_SCROLL_RANGE = 0x1, IM_SCROLL_PAGE = 0x2, IM_SCROLL_POSITION = 0x4, IM_SCROLL_DISABLE_UNNEEDED = 0x8
};
