// The exposure sheet's grid: columns made on first use, cells that each own a record,
// the selection, the cell clipboard, spreading image files over the selection and following
// the animation's frame count.
#include "animation/sheet.h"

#include <cstring>

#include "animation/animhost.h"
#include "animation/cellcopy.h"
#include "animation/imagecell.h"
#include "animation/stamps.h"
#include "animation/timeline.h"
#include "areas/areaobject.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/smallfiles.h"
#include "services/filmstate.h"

// Indexed [column][frame]. The table and its columns stay null until SheetEnsureColumn makes them,
// so readers test both levels before touching a cell. A record belongs to exactly one cell or one
// clipboard entry, which is why copying duplicates it and cutting empties the source.
void*** SheetColumns;
SheetSelectionRecord SheetSelection;
SheetClipboardRecord SheetClipboard;
int16_t SheetChanged;
// SheetFillWithFiles takes a repeat below 1 as 1.
int32_t BackgroundRepeat = 1;
int32_t ActorRepeat = 1;

static int32_t ColumnCapacity(void** column)
{
    // MemSizeOf gives bytes. The result can exceed the frame count, because SheetResizeFrames does
    // not shrink a column's block.
    return (int32_t)(MemSizeOf(column) / sizeof(void*));
}

static void** NewColumn(int32_t count)
{
    return (void**)MemAlloc((uint32_t)count * (uint32_t)sizeof(void*), "EXco");
}

int SheetEnsureColumn(int32_t column)
{
    // 0 when the column can be used, -1 otherwise. Callers that write cells go through here first,
    // since StoreCell does not check the column.
    if (column < 0 || column >= SHEET_COLUMNS) return -1;
    if (!SheetColumns && !(SheetColumns = (void***)MemAlloc(SHEET_COLUMNS * sizeof(void**), "expc"))) {
        ShowNumberedMessage2(22, 0, "for exposure sheet");
        return -1;
    }
    // The column gets room for the present frame count only; later growth has to pass through
    // SheetReserveFrames. Nothing clears the new slots here, so the code counts on MemAlloc
    // handing out zeroed memory.
    if (!SheetColumns[column] && !(SheetColumns[column] = NewColumn(TimeLineFrames()))) return -1;
    return 0;
}

void SheetFreeCell(void* record)
{
    FreeCellRecord(record);
}

void* SheetCopyCell(const void* record)
{
    // Null comes back for an empty cell, an unknown kind and a failed allocation alike. The kind
    // is read from the first 16 bits, so a record has to begin with it.
    if (!record) return nullptr;
    switch (*(const uint16_t*)record) {
    case CELL_IMAGE: return ImageCellCopyNew((const ImageCellRecord*)record, "EXtf", "EXts");
    case CELL_OP: {
        OpSettingsRecord* copy = (OpSettingsRecord*)MemAlloc(sizeof(OpSettingsRecord), "EXop");
        // Operation settings are copied by plain assignment, while image and area records go
        // through copy routines of their own.
        if (copy) *copy = *(const OpSettingsRecord*)record;
        return copy;
    }
    case CELL_AREA: return AreaCopyNew((const AreaObject*)record, "EXar", "EXap", "EXat");
    }
    return nullptr;
}

void* SheetCellAt(int32_t column, int32_t frame)
{
    // Null stands for an empty cell as well as for a position outside the grid, so callers need no
    // range check of their own.
    if (!SheetColumns || column < 0 || column >= SHEET_COLUMNS || frame < 0 || frame >= TimeLineFrames()) return nullptr;
    void** cells = SheetColumns[column];
    return cells ? cells[frame] : nullptr;
}

int32_t SheetCellKind(int32_t column, int32_t frame)
{
    const void* record = SheetCellAt(column, frame);
    return record ? *(const uint16_t*)record : 0;
}

// Stores a record into a cell, releasing what the cell held.
static void StoreCell(int32_t column, int32_t frame, void* record)
{
    // The column must exist and the frame must lie inside it. A null record empties the cell.
    void** cell = &SheetColumns[column][frame];
    // Storing the record the cell already holds must not release it, or the cell would keep a
    // dangling pointer.
    if (*cell && *cell != record) SheetFreeCell(*cell);
    *cell = record;
}

int32_t SheetUsedColumns(void)
{
    // Searches from the right and returns the last occupied column plus one, so gaps count:
    // records in columns 0 and 5 give 6. An empty sheet gives 0.
    for (int32_t c = SHEET_COLUMNS - 1; SheetColumns && c >= 0; c--)
        for (int32_t f = 0; SheetColumns[c] && f < TimeLineFrames(); f++)
            if (SheetColumns[c][f]) return c + 1;
    return 0;
}

static void FreeColumn(int32_t c)
{
    // Releases the records up to the current frame count, so the count must still match the cells
    // when this runs.
    for (int32_t f = 0; f < TimeLineFrames(); f++)
        if (SheetColumns[c][f]) SheetFreeCell(SheetColumns[c][f]);
    MemFree(SheetColumns[c]);
    SheetColumns[c] = nullptr;
}

void SheetClearAll(void)
{
    // The column table itself stays allocated, and selection, clipboard and SheetChanged are left
    // alone.
    for (int32_t c = 0; SheetColumns && c < SHEET_COLUMNS; c++)
        if (SheetColumns[c]) FreeColumn(c);
}

static void FreeClipboard(void)
{
    for (int32_t i = 0; SheetClipboard.Cells && i < SheetClipboard.Count; i++)
        if (SheetClipboard.Cells[i]) SheetFreeCell(SheetClipboard.Cells[i]);
    if (SheetClipboard.Cells) MemFree(SheetClipboard.Cells);
    // Zeroing pointer and count together makes a second call do nothing.
    SheetClipboard = SheetClipboardRecord();
}

void SheetFreeGrid(void)
{
    // The records are reached through the table, so they go before it.
    SheetClearAll();
    if (SheetColumns) MemFree(SheetColumns);
    SheetColumns = nullptr;
    FreeClipboard();
}

void SheetReset(void)
{
    SheetColumns = nullptr;
    SheetSelection = SheetSelectionRecord();
    SheetClipboard = SheetClipboardRecord();
    SheetChanged = 0;
    BackgroundRepeat = ActorRepeat = 1;
    SheetSectionMode = 0;
}

// ---- Selection ----

void SheetSetSelection(int32_t firstColumn, int32_t firstFrame, int32_t lastColumn, int32_t lastFrame)
{
    // The corners are stored as given, possibly reversed or outside the grid; SheetSelectionBounds
    // puts them right on reading.
    SheetSelection.FirstColumn = firstColumn;
    SheetSelection.FirstFrame = firstFrame;
    SheetSelection.LastColumn = lastColumn;
    SheetSelection.LastFrame = lastFrame;
    AnimHost.SheetRedraw();
}

void SheetSetCursorCell(int32_t frame, int32_t column)
{
    // Mind the argument order: this function takes the frame first, SheetSetSelection the column.
    SheetSetSelection(column, frame, column, frame);
}

int SheetSelectionBounds(int32_t* c0, int32_t* f0, int32_t* c1, int32_t* f1)
{
    // Works on the outputs and leaves the stored selection as it is: columns 5 to 2 come out as c0
    // = 2, c1 = 5.
    const SheetSelectionRecord& s = SheetSelection;
    *c0 = s.FirstColumn < s.LastColumn ? s.FirstColumn : s.LastColumn;
    *c1 = s.FirstColumn < s.LastColumn ? s.LastColumn : s.FirstColumn;
    *f0 = s.FirstFrame < s.LastFrame ? s.FirstFrame : s.LastFrame;
    *f1 = s.FirstFrame < s.LastFrame ? s.LastFrame : s.FirstFrame;
    if (*c0 < 0) *c0 = 0;
    if (*f0 < 0) *f0 = 0;
    if (*c1 >= SHEET_COLUMNS) *c1 = SHEET_COLUMNS - 1;
    if (*f1 >= TimeLineFrames()) *f1 = TimeLineFrames() - 1;
    // Clamping moves each end on one side only, so a selection wholly outside ends up reversed:
    // column 200 alone gives 200 to 199 and returns 0. Without frames, f1 becomes -1 with the same
    // result.
    return *c0 <= *c1 && *f0 <= *f1;
}

// ---- Frame count ----

int SheetReserveFrames(int32_t count)
{
    for (int32_t c = 0; SheetColumns && c < SHEET_COLUMNS; c++) {
        void** old = SheetColumns[c];
        // Columns not made yet are skipped; SheetEnsureColumn sizes them when they are first
        // needed.
        if (!old || ColumnCapacity(old) >= count) continue;
        void** grown = NewColumn(count);
        if (!grown) {
            ShowNumberedMessage2(22, 0, "for exposure sheet");
            // Columns enlarged before the failure stay enlarged, which only leaves them spare
            // room.
            return 1;
        }
        // The record pointers move to the new block, so only the old array is freed, not the
        // records.
        memcpy(grown, old, MemSizeOf(old));
        MemFree(old);
        SheetColumns[c] = grown;
    }
    return 0;
}

int SheetResizeFrames(int32_t oldCount, int32_t newCount)
{
    // Room is secured before anything changes, so a failure leaves cells and selection as they
    // were.
    if (newCount > oldCount && SheetReserveFrames(newCount)) return 1;
    for (int32_t c = 0; SheetColumns && c < SHEET_COLUMNS; c++) {
        void** cells = SheetColumns[c];
        if (!cells) continue;
        // From 10 frames to 6, the records of frames 6 to 9 are released and their slots set to
        // null, since the block keeps its size.
        for (int32_t f = newCount; f < oldCount; f++)
            if (cells[f]) cells[f] = (SheetFreeCell(cells[f]), nullptr);
        for (int32_t f = oldCount; f < newCount; f++) cells[f] = nullptr;
    }
    // Both ends are pulled in separately, so a selection beyond the new end shrinks to the last
    // frame.
    if (SheetSelection.FirstFrame > newCount - 1) SheetSelection.FirstFrame = newCount - 1;
    if (SheetSelection.LastFrame > newCount - 1) SheetSelection.LastFrame = newCount - 1;
    AnimHost.SheetRedraw();
    return 0;
}

// ---- The reader's store ----

int SheetPutCell(int32_t column, int32_t frame, int32_t trackCode, uintptr_t value)
{
    // The value is either a record pointer or a mark such as CELL_HOLD. A record is taken over
    // even when 1 is returned, so the caller must not use it afterwards.
    void* record = TrackCellIsRecord(value) ? (void*)value : nullptr;
    if (column < 0 || column >= SHEET_COLUMNS || frame < 0 || frame >= TimeLineModel.FrameCount ||
        SheetEnsureColumn(column)) {
        SheetFreeCell(record);
        return 1;
    }
    if (!record) {
        // Each hold gets its own copy of the cell above, so frames must arrive in ascending order:
        // with a record at 3 and holds at 4 and 5, frame 5 copies what 4 received. A hold in frame
        // 0 or below an empty cell stores nothing.
        const void* above = frame >= 1 ? SheetColumns[column][frame - 1] : nullptr;
        void* copy = above && (value == CELL_HOLD || value == CELL_HOLD_END) ? SheetCopyCell(above) : nullptr;
        if (copy) StoreCell(column, frame, copy);
        return copy ? 0 : 1;
    }
    if (trackCode == LOAD_SRC || trackCode == LOAD_ACT) {
        ImageCellRecord* cell = (ImageCellRecord*)record;
        // The kind is set here because SheetCopyCell and SheetCellKind go by it.
        cell->Kind = CELL_IMAGE;
        // The sheet keeps no level results.
        if (TimeLineLevelOfName(cell->FileName) || CompareNoCaseN(cell->FileName, "Level(", 6) == 0) {
            SheetFreeCell(record);
            return 1;
        }
    }
    StoreCell(column, frame, record);
    return 0;
}

// ---- Clipboard ----

int SheetClipboardAlloc(int32_t count)
{
    // The old contents go first, so a count below 1 or a failed allocation leaves the clipboard
    // empty. Width and Height remain 0 until the caller sets them.
    FreeClipboard();
    if (count < 1) return 1;
    SheetClipboard.Cells = (void**)MemAlloc((uint32_t)count * (uint32_t)sizeof(void*), "EXbu");
    if (!SheetClipboard.Cells) {
        ShowNumberedMessage2(22, 0, "to copy Sheet cells");
        return 1;
    }
    SheetClipboard.Count = count;
    return 0;
}

// Cut (move) or copy the selection into a new clipboard.
static void TakeSelection(int move)
{
    int32_t c0, f0, c1, f1;
    // An empty selection returns before the allocation and so keeps the previous clipboard.
    if (!SheetSelectionBounds(&c0, &f0, &c1, &f1)) return;
    int32_t width = c1 - c0 + 1, height = f1 - f0 + 1;
    if (SheetClipboardAlloc(width * height)) return;
    SheetClipboard.Width = width;
    SheetClipboard.Height = height;
    for (int32_t c = c0; c <= c1; c++)
        for (int32_t f = f0; f <= f1; f++) {
            void** cell = SheetColumns && SheetColumns[c] ? &SheetColumns[c][f] : nullptr;
            // Column after column, with the height as stride: from c0 = 2, f0 = 10 and height 3,
            // cell (3, 11) goes to entry 1 * 3 + 1 = 4.
            void** entry = &SheetClipboard.Cells[(c - c0) * height + (f - f0)];
            if (!cell || !*cell) continue;
            if (move) {
                *entry = *cell;
                *cell = nullptr;
            } else {
                *entry = SheetCopyCell(*cell);
            }
        }
    if (move) SheetChanged = 1;
    AnimHost.SheetRedraw();
}

void SheetCutCells(void)
{
    TakeSelection(1);
}

void SheetCopyCells(void)
{
    TakeSelection(0);
}

void SheetPasteCells(void)
{
    const SheetClipboardRecord& clip = SheetClipboard;
    if (!clip.Cells || clip.Count < 1 || clip.Width < 1 || clip.Height < 1) {
        ShowNumberedMessage2(96, 0, "in the exposure sheet");
        return;
    }
    int32_t c0, f0, c1, f1;
    if (!SheetSelectionBounds(&c0, &f0, &c1, &f1)) return;
    // The selection and the clipboard both limit the paste, and nothing is repeated: a single
    // selected cell receives just the first entry.
    for (int32_t c = c0; c <= c1 && c - c0 < clip.Width; c++) {
        if (SheetEnsureColumn(c)) continue;
        for (int32_t f = f0; f <= f1 && f - f0 < clip.Height; f++) {
            int32_t index = (c - c0) * clip.Height + (f - f0);
            if (index >= clip.Count) continue;
            // Pasting copies, so the clipboard can be pasted again. An empty entry clears its
            // target cell.
            StoreCell(c, f, SheetCopyCell(clip.Cells[index]));
        }
    }
    SheetChanged = 1;
    AnimHost.SheetRedraw();
}

void SheetClearCells(void)
{
    int32_t c0, f0, c1, f1;
    if (!SheetColumns || !SheetSelectionBounds(&c0, &f0, &c1, &f1)) return;
    for (int32_t c = c0; c <= c1; c++)
        for (int32_t f = f0; SheetColumns[c] && f <= f1; f++)
            if (SheetColumns[c][f]) {
                // Releases the record; the column itself remains. SheetChanged is set only if
                // there was something to clear.
                StoreCell(c, f, nullptr);
                SheetChanged = 1;
            }
    AnimHost.SheetRedraw();
}

// ---- Spreading image files ----

// Up to `repeat` cells of the column from frame f on (not past `last`) receive copies of the
// template with their postage stamps. Returns the cells filled.
static int32_t FillRun(int32_t column, int32_t f, int32_t last, int32_t repeat, const ImageCellRecord* cell)
{
    int32_t filled = 0;
    // With f = 8, last = 9 and repeat = 4, two cells are filled. A failed copy empties its cell
    // but still counts, so the caller keeps advancing.
    for (; filled < repeat && f + filled <= last; filled++) {
        ImageCellRecord* copy = ImageCellCopyNew(cell, "EXtf", "EXts");
        if (copy) LoadPostageStamp(copy);
        StoreCell(column, f + filled, copy);
    }
    return filled;
}

int SheetFillWithFiles(const char* fileList, const ImageCellRecord* templateCell)
{
    if (!fileList || !templateCell || !fileList[0]) return 1;
    int32_t n = CountSelectedFiles(fileList);
    int32_t c0, f0, c1, f1;
    if (n < 1 || !SheetSelectionBounds(&c0, &f0, &c1, &f1)) return 1;
    // A local copy serves as the pattern. Its stamp pointers are cleared so that the caller's
    // stamp is not duplicated, as FillRun loads one for each cell.
    ImageCellRecord cell = *templateCell;
    cell.Kind = CELL_IMAGE;
    cell.StampBlock = nullptr;
    cell.StampBitmap = nullptr;
    // Runs on across the columns: three files over two columns of two frames at repeat 1 put files
    // 0 and 1 in the first column and file 2 in the second, whose last cell stays as it was.
    int32_t next = 0;
    for (int32_t c = c0; c <= c1; c++) {
        int32_t repeat = c == 0 ? BackgroundRepeat : ActorRepeat;
        // A repeat of 0 would make FillRun return 0, and the frame loop would never end.
        if (repeat < 1) repeat = 1;
        if (SheetEnsureColumn(c)) continue;
        for (int32_t f = f0; f <= f1;) {
            // A single file fills the whole selection; with several, cells left after the last
            // file keep their contents.
            if (n > 1 && next >= n) {
                f++;
                continue;
            }
            char path[QV_MAX_PATH] = "";
            if (n == 1)
                CopyText(path, fileList, QV_MAX_PATH - 1);
            else
                GetSelectedFilePath(path, fileList, next++);
            snprintf(cell.FileName, sizeof cell.FileName, "%s", path);
            cell.Video = IsAnimationFileName(path) ? 1 : 0;
            f += FillRun(c, f, f1, repeat, &cell);
        }
    }
    AnimHost.SheetRedraw();
    return 0;
}
