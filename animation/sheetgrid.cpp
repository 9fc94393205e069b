// The exposure sheet window's arithmetic: layout, the cell under a point, mouse selection,
// scrolling, the status and box texts, cell pictures, drops and the button column. Nothing
// here draws; the window draws what these say.
#include "animation/sheetgrid.h"

#include <cstdio>
#include <cstring>

#include "animation/cellcopy.h"
#include "animation/celledit.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/tmlnames.h"
#include "animation/trends.h"
#include "areas/areaobject.h"
#include "opframework/opregistry.h"
#include "services/filmstate.h"
#include "services/opids.h"
#include "services/progress.h"

// Does the grid window's geometry and cell edits without drawing. Points from the window go
// through SheetPointCell, which adds the scroll origin and turns pixels into a clamped column and
// frame; selection, status text and drops all build on that. The selection is shared state: a
// mouse press, drag and release shape it, and the cell text and the drop functions read it back.
// Drops write copies into SheetColumns, free what they replace and raise SheetChanged. Scroll
// commands only return a new origin, and the layout record must hold the current client and header
// sizes before points are converted.
int32_t SheetFirstColumn;
int32_t SheetFirstFrame;
SheetLayoutRecord SheetLayout = {300, 300, 40, 16};

// Restores the same values the globals start with, so the two sets of numbers have to be changed
// together.
void SheetGridReset(void)
{
    SheetFirstColumn = SheetFirstFrame = 0;
    SheetLayout = {300, 300, 40, 16};
}

// The floor of 1 keeps the cell step, width plus 1, from ever reaching zero where it is used as a
// divisor.
int32_t SheetCellWidth(void)
{
    return CellSize[0] > 0 ? CellSize[0] : 1;
}

int32_t SheetCellHeight(void)
{
    return CellSize[1] > 0 ? CellSize[1] : 1;
}

int32_t SheetVisibleColumns(void)
{
    int32_t cw = SheetCellWidth();
    // A rounded-up division: each cell takes its width plus one pixel of grid line. With client
    // 300, header 40 and cell width 32, (300 + 32 - 40) / 33 gives 8: seven whole columns and a
    // part of the eighth.
    return (SheetLayout.ClientWidth + cw - SheetLayout.HeaderWidth) / (cw + 1);
}

int32_t SheetVisibleRows(void)
{
    int32_t ch = SheetCellHeight();
    return (SheetLayout.ClientHeight + ch - SheetLayout.HeaderHeight) / (ch + 1);
}

int32_t SheetColumnPage(void)
{
    // One column less than is shown, so a page scroll keeps a column of the old view in sight.
    int32_t page = SheetVisibleColumns() - 1;
    return page < 1 ? 1 : page;
}

int32_t SheetRowPage(void)
{
    int32_t page = SheetVisibleRows() - 1;
    return page < 1 ? 1 : page;
}

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// Floor division, so a point left of or above the cells is never counted as the first cell.
static int32_t CellIndex(int32_t offset, int32_t step)
{
    // With a step of 33, offset -1 gives -(33 / 33) = -1 and offset -34 gives -2, where plain
    // division would give 0 and -1.
    return offset >= 0 ? offset / step : -((-offset + step - 1) / step);
}

void SheetPointCell(int32_t x, int32_t y, int32_t* column, int32_t* frame)
{
    // The index may be negative here, so a drag over the header reaches cells scrolled out of
    // view: with first column 5, a point one pixel inside the header gives column 4. The clamp
    // comes after the origin is added for that reason.
    int32_t c = SheetFirstColumn + CellIndex(x - SheetLayout.HeaderWidth, SheetCellWidth() + 1);
    int32_t f = SheetFirstFrame + CellIndex(y - SheetLayout.HeaderHeight, SheetCellHeight() + 1);
    *column = Clamp(c, 0, SHEET_COLUMNS - 1);
    *frame = Clamp(f, 0, TimeLineFrames() - 1);
}

// First stays at the pressed cell while Last follows the pointer, so First can exceed Last until
// the release puts them in order. Pressed at column 5, frame 3 and released at column 2, frame 7,
// the selection ends as columns 2 to 5, frames 3 to 7.
int SheetMouseSelect(int32_t x, int32_t y, int32_t phase)
{
    int32_t column = 0, frame = 0;
    SheetPointCell(x, y, &column, &frame);
    // Both flags are set in the corner where the headers meet, so a press there takes every frame
    // across columns 0 to 100.
    int rows = x < SheetLayout.HeaderWidth, columns = y < SheetLayout.HeaderHeight;
    int32_t endColumn = rows ? SHEET_ROW_SELECT_COLUMNS : column;
    int32_t endFrame = columns ? TimeLineFrames() - 1 : frame;
    SheetSelectionRecord& s = SheetSelection;
    const SheetSelectionRecord before = s;
    if (phase == SHEET_PRESS) {
        s.FirstColumn = rows ? 0 : column;
        s.FirstFrame = columns ? 0 : frame;
        s.LastColumn = endColumn, s.LastFrame = endFrame;
        // The anchor keeps the last end point seen, so a move within the same cell changes nothing
        // and the function can report no change.
        s.AnchorColumn = endColumn, s.AnchorFrame = endFrame;
    } else if (endColumn != s.AnchorColumn || endFrame != s.AnchorFrame) {
        s.LastColumn = endColumn, s.LastFrame = endFrame;
        s.AnchorColumn = endColumn, s.AnchorFrame = endFrame;
    }
    if (phase == SHEET_RELEASE) {
        int32_t c0, f0, c1, f1;
        c0 = s.FirstColumn < s.LastColumn ? s.FirstColumn : s.LastColumn;
        c1 = s.FirstColumn < s.LastColumn ? s.LastColumn : s.FirstColumn;
        f0 = s.FirstFrame < s.LastFrame ? s.FirstFrame : s.LastFrame;
        f1 = s.FirstFrame < s.LastFrame ? s.LastFrame : s.FirstFrame;
        s.FirstColumn = c0, s.LastColumn = c1, s.FirstFrame = f0, s.LastFrame = f1;
    }
    return memcmp(&before, &s, sizeof s) != 0;
}

int32_t SheetScrollTo(int horizontal, int32_t code, int32_t position)
{
    int32_t now = horizontal ? SheetFirstColumn : SheetFirstFrame;
    int32_t page = horizontal ? SheetColumnPage() : SheetRowPage();
    int32_t limit = horizontal ? SHEET_SCROLL_COLUMNS - 1 : TimeLineFrames() - 1;
    // The end shows the last columns (up to column 100, as far as a row selection reaches) or
    // the last frame in the bottom row.
    int32_t end = horizontal ? SHEET_ROW_SELECT_COLUMNS - page : TimeLineFrames() - 1 - page;
    // The thumb track code has no case here, so the view stays where it is until the thumb
    // position arrives.
    int32_t v = now;
    switch (code) {
    case SHEET_LINE_UP: v--; break;
    case SHEET_LINE_DOWN: v++; break;
    case SHEET_PAGE_UP: v -= page; break;
    case SHEET_PAGE_DOWN: v += page; break;
    case SHEET_THUMB_POSITION: v = position; break;
    case SHEET_TOP: v = 0; break;
    // With 8 columns visible the page is 7 and the end is 93, which shows 93 to 100. When all
    // frames fit, the end is negative and the clamp below turns it into 0.
    case SHEET_BOTTOM: v = end; break;
    }
    return Clamp(v, 0, limit < 0 ? 0 : limit);
}

void SheetStatusText(int32_t x, int32_t y, char* out, size_t size)
{
    int32_t column = 0, frame = 0;
    SheetPointCell(x, y, &column, &frame);
    // The frame header is tested first, so the corner reports a frame. Numbers are shown counted
    // from 1, though cells count from 0.
    if (x < SheetLayout.HeaderWidth)
        snprintf(out, size, "Exp Frame:%ld", (long)frame + 1);
    else if (y >= SheetLayout.HeaderHeight)
        snprintf(out, size, "Exp F:%ld A:%ld", (long)frame + 1, (long)column + 1);
    else
        snprintf(out, size, "Exp Action:%ld", (long)column + 1);
}

void SheetCurrentCellText(char* out, size_t size)
{
    const void* record = SheetCellAt(SheetSelection.FirstColumn, SheetSelection.FirstFrame);
    // Every cell record begins with its 16-bit kind, which must be read before the pointer is cast
    // to a record type. A null cell counts as kind 0 and falls to the default.
    switch (record ? *(const uint16_t*)record : 0) {
    case CELL_IMAGE: snprintf(out, size, "File: %s", ((const ImageCellRecord*)record)->FileName); break;
    case CELL_OP: {
        const char* name = TimeLineIdText((int32_t)((const OpSettingsRecord*)record)->OpId);
        snprintf(out, size, "Op: %s", name ? name : "");
        break;
    }
    case CELL_AREA: snprintf(out, size, "Area: %s", AreaToolName(((const AreaObject*)record)->Mode)); break;
    default: snprintf(out, size, "(empty)"); break;
    }
}

int32_t SheetCellPicture(int32_t column, int32_t frame, void** stamp)
{
    *stamp = nullptr;
    const void* record = SheetCellAt(column, frame);
    switch (record ? *(const uint16_t*)record : 0) {
    case CELL_IMAGE:
        *stamp = ((const ImageCellRecord*)record)->StampBitmap;
        return SHEET_PICTURE_IMAGE;
    case CELL_OP: {
        int32_t id = (int32_t)((const OpSettingsRecord*)record)->OpId;
        // An operation that the registry does not know gets no picture.
        return OpDescriptorById(id) ? id : 0;
    }
    case CELL_AREA: {
        int32_t mode = ((const AreaObject*)record)->Mode;
        // Edit Area has no picture of its own.
        return (mode >= AREA_TOOL_FREEHAND && mode <= AREA_TOOL_REDO) || mode == AREA_TOOL_KEY ? mode : 0;
    }
    }
    return 0;
}

// ---- Drops ----

void SheetDropTarget(int32_t x, int32_t y, int32_t* column, int32_t* frame)
{
    // Both coordinates must carry the marker; one alone is treated as an ordinary point.
    if (x == SHEET_DROP_CURRENT && y == SHEET_DROP_CURRENT) {
        *column = Clamp(SheetSelection.FirstColumn, 0, SHEET_COLUMNS - 1);
        *frame = Clamp(SheetSelection.FirstFrame, 0, TimeLineFrames() - 1);
        return;
    }
    SheetPointCell(x, y, column, frame);
}

// The caller keeps ownership of the record, since the cells receive copies. A target outside the
// sheet returns 0 and leaves SheetChanged alone.
int32_t SheetDropRecord(const void* record, int32_t column, int32_t frame)
{
    if (!record || frame < 0 || frame >= TimeLineFrames() || column < 0 || column >= SHEET_COLUMNS) return 0;
    int32_t c0 = column, f0 = frame, c1 = column, f1 = frame, s0, g0, s1, g1;
    if (SheetSelectionBounds(&s0, &g0, &s1, &g1) && column >= s0 && column <= s1 && frame >= g0 && frame <= g1)
        c0 = s0, f0 = g0, c1 = s1, f1 = g1;
    const OpSettingsRecord* op = *(const uint16_t*)record == CELL_OP ? (const OpSettingsRecord*)record : nullptr;
    int counts = op && (op->OpId == OP_WARP_TRANSITION || op->OpId == OP_DISTORTION);
    int32_t filled = 0;
    for (int32_t c = c0; c <= c1; c++) {
        // The column must exist before SheetColumns is indexed; one that can't be made is skipped
        // and the others are still filled.
        if (SheetEnsureColumn(c)) continue;
        for (int32_t f = f0; f <= f1; f++) {
            void* copy = SheetCopyCell(record);
            // The count restarts at the top of each column: a slot value of 5 dropped on frames 10
            // to 13 becomes 5, 6, 7, 8.
            if (copy && counts) ((OpSettingsRecord*)copy)->SlotValue[0] += (uint32_t)(f - f0);
            void** cell = &SheetColumns[c][f];
            if (*cell) SheetFreeCell(*cell);
            *cell = copy;
            filled += copy != nullptr;
        }
    }
    SheetChanged = 1;
    return filled;
}

int SheetDropAt(int32_t id, int32_t column, int32_t frame, int32_t kind)
{
    if (kind == 0) TimeLineEndOpCellEdit();
    void* record = nullptr;
    if (kind == 0) {
        OpSettingsRecord* op = NewOpSettingsRecord(id, 0);
        // The trend points are set on the record before it is copied, from the target cell and not
        // from each cell filled.
        if (op) TrendSetPointsFromOpCell(op, column, frame);
        record = op;
    } else {
        record = CreateAreaObject(id);
    }
    if (!record) return 1;
    SheetDropRecord(record, column, frame);
    // This record was only a pattern for the copies, so it is freed here whatever number of cells
    // was filled.
    FreeCellRecord(record);
    return 0;
}

int32_t SheetPlaceDroppedFiles(const char* const* paths, int32_t count)
{
    int32_t c0, f0, c1, f1;
    if (!paths || count < 1 || !SheetSelectionBounds(&c0, &f0, &c1, &f1)) return 0;
    ImageCellRecord cell = {};
    cell.Kind = CELL_IMAGE;
    int32_t next = 0;
    int stopped = 0;
    BeginOverallProgress("Drag Files", count);
    for (int32_t c = c0; c <= c1 && next < count && !stopped; c++) {
        int32_t repeat = c == 0 ? BackgroundRepeat : ActorRepeat;
        if (repeat < 1) repeat = 1;
        if (SheetEnsureColumn(c)) continue;
        // The inner loop moves the frame on, while this one moves to the next file. With a repeat
        // of 2 and five frames a column takes A A B B C; C is cut short at the column's end and D
        // starts the next column.
        for (int32_t f = f0; f <= f1 && next < count && !stopped; next++) {
            snprintf(cell.FileName, sizeof cell.FileName, "%s", paths[next] ? paths[next] : "");
            for (int32_t k = 0; k < repeat && f <= f1; k++, f++) {
                void** slot = &SheetColumns[c][f];
                if (*slot) SheetFreeCell(*slot);
                *slot = SheetCopyCell(&cell);
            }
            // A stop still lets the loop count the file just placed, so the returned number
            // includes it.
            stopped = StepOverallProgress(next + 1);
        }
    }
    EndOverallProgress();
    if (next > 0) SheetChanged = 1;
    return next;
}

// ---- Dialog values ----

int32_t CellSizeClamp(int32_t value)
{
    return Clamp(value, SHEET_CELL_MIN, SHEET_CELL_MAX);
}

int32_t CellSizeScroll(int32_t code, int32_t position, int32_t value)
{
    switch (code) {
    case SHEET_LINE_UP: value--; break;
    case SHEET_LINE_DOWN: value++; break;
    case SHEET_PAGE_UP: value -= 10; break;
    case SHEET_PAGE_DOWN: value += 10; break;
    case SHEET_THUMB_POSITION:
    case SHEET_THUMB_TRACK: value = position; break;
    }
    // Other codes leave the value as it was, but it is still clamped: 60 and a page down make 70,
    // which returns as 64.
    return CellSizeClamp(value);
}

// Line up raises the count here, while in CellSizeScroll it lowers the value. There is no upper
// limit.
int32_t SheetRepeatScroll(int32_t code, int32_t value)
{
    if (code == SHEET_LINE_UP) return value + 1;
    if (code == SHEET_LINE_DOWN) return value > 1 ? value - 1 : 1;
    return value;
}

// ---- Placement and buttons ----

void SheetOpenPlacement(const int32_t pos[4], int32_t clientWidth, int32_t clientHeight, int32_t out[4])
{
    memcpy(out, pos, 4 * sizeof(int32_t));
    // These four numbers stand for the default placement. A client of 1024 by 768 then gives 80,
    // 20, 844, 608, and small clients still get at least 200 by 160.
    if (pos[0] == 20 && pos[1] == 20 && pos[2] == 300 && pos[3] == 300) {
        out[0] = 80, out[1] = 20;
        out[2] = clientWidth - 180 < 200 ? 200 : clientWidth - 180;
        out[3] = clientHeight - 160 < 160 ? 160 : clientHeight - 160;
    }
    // Only the position is corrected, not the size: at client width 1024 a left of 1000 exceeds
    // 964 and becomes 4.
    if (out[0] < 4 || out[0] > clientWidth - 60) out[0] = 4;
    if (out[1] < 4 || out[1] > clientHeight - 60) out[1] = 4;
}

static const struct {
    int32_t Id;
    const char* Caption;
    int32_t Gap;   // pixels below the button
} ColumnButtons[SHEET_BUTTON_COUNT - 2] = {
    {6422, "Load", 1},  {6424, "Save", 6},  {6426, "Cut", 1},     {6428, "Copy", 1},     {6430, "Paste", 1},
    {6432, "Clear", 6}, {6434, "Import", 6}, {6436, "Run", 1},    {6437, "Help", 1},     {6438, "Close", 12},
    {6439, "Merge", 1}, {6440, "Export", 1}, {6441, "1's 2's", 1}, {6442, "Frames", 1}, {6445, "Sizing", 0},
};

void SheetLayoutButtons(int32_t clientWidth, int32_t clientHeight, int32_t columnWidth, int32_t buttonHeight,
                        int32_t barHeight, int32_t performWidth, int32_t previewWidth,
                        SheetButtonPlace out[SHEET_BUTTON_COUNT])
{
    int32_t x0 = clientWidth - columnWidth + 1, y = 0;
    for (int32_t i = 0; i < SHEET_BUTTON_COUNT - 2; i++) {
        int inset = i >= 10;   // Merge and the buttons below it
        out[i] = {ColumnButtons[i].Id, ColumnButtons[i].Caption, x0 + (inset ? 4 : 0), y,
                  x0 + columnWidth - (inset ? 6 : 2), y + buttonHeight};
        // With height 20, Load takes 0 to 20, Save starts at 21 and Cut at 47, after Save's gap of
        // 6.
        y += buttonHeight + ColumnButtons[i].Gap;
    }
    int32_t top = clientHeight - barHeight + 3, bottom = top + barHeight - 5;
    // The bar is laid out from the right: at client width 600 with captions 50 and 56 wide,
    // Preview spans 538 to 596 and Perform 466 to 534.
    int32_t previewLeft = clientWidth - previewWidth - 12;
    int32_t performRight = previewLeft - 4;
    out[SHEET_BUTTON_COUNT - 2] = {6443, "Perform", performRight - performWidth - 12, top, performRight, bottom};
    out[SHEET_BUTTON_COUNT - 1] = {6444, "Preview", previewLeft, top, clientWidth - 4, bottom};
}
