// The exposure sheet window's grid as plain arithmetic: its scroll state and layout, the cell
// under a point, the mouse selection, the scroll commands, the texts of the status bar and the
// bottom bar, the cell pictures, drops into cells and the button column's layout. The Win32
// window (animation/win/sheetwnd.cpp) measures the fonts and draws what these functions say.
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    SHEET_ROW_SELECT_COLUMNS = 100,   // a row-header press selects columns 0..100
    SHEET_BUTTON_COUNT = 17,          // 15 in the column at the right, Perform and Preview below
    SHEET_CELL_MIN = 24,
    SHEET_CELL_MAX = 64,
    SHEET_DROP_CURRENT = 9999,        // a drop at (9999, 9999) goes to the selection
    SHEET_PICTURE_IMAGE = 7715        // an image cell without a postage stamp
};

// The scroll bar codes the window passes on (the platform's own values).
enum SheetScrollCode {
    SHEET_LINE_UP = 0, SHEET_LINE_DOWN = 1, SHEET_PAGE_UP = 2, SHEET_PAGE_DOWN = 3, SHEET_THUMB_POSITION = 4,
    SHEET_THUMB_TRACK = 5, SHEET_TOP = 6, SHEET_BOTTOM = 7
};

enum SheetMousePhase { SHEET_DRAG = 0, SHEET_PRESS = 1, SHEET_RELEASE = 2 };

// Where the grid window stands; the window refreshes it at every paint.
struct SheetLayoutRecord {
    int32_t ClientWidth, ClientHeight;   // the grid's client area
    int32_t HeaderWidth;                 // frame-number column: width of " 1000 "
    int32_t HeaderHeight;                // column-number row: height of " 8 "
};

extern int32_t SheetFirstColumn;   // first column shown, 0..99
extern int32_t SheetFirstFrame;    // first frame shown, 0..frame count - 1
extern SheetLayoutRecord SheetLayout;

void SheetGridReset(void);
int32_t SheetCellWidth(void);   // "CellSize", at least 1
int32_t SheetCellHeight(void);
// Columns and rows that the grid shows (a part-shown last one counted); the pages are one
// less, at least 1.
int32_t SheetVisibleColumns(void);
int32_t SheetVisibleRows(void);
int32_t SheetColumnPage(void);
int32_t SheetRowPage(void);
// The cell under a grid point: column clamped to 0..199, frame to 0..frame count - 1.
void SheetPointCell(int32_t x, int32_t y, int32_t* column, int32_t* frame);
// A press, drag or release at a grid point; rows are selected left of the header column,
// columns above the header row. 1 when the selection changed.
int SheetMouseSelect(int32_t x, int32_t y, int32_t phase);
// The first column (horizontal) or frame shown after a scroll command; the end commands
// reach the first and the last columns or rows.
int32_t SheetScrollTo(int horizontal, int32_t code, int32_t position);
// "Exp Frame:%ld", "Exp F:%ld A:%ld" or "Exp Action:%ld" for a grid point.
void SheetStatusText(int32_t x, int32_t y, char* out, size_t size);
// Box Ob: what the current cell holds ("File: ", "Op: ", "Area: " or "(empty)").
void SheetCurrentCellText(char* out, size_t size);
// The picture of a cell: a bitmap id (an operation's, an area tool's or 7715), or 0 for none.
// An image cell's postage-stamp bitmap, when it has one, goes to *stamp.
int32_t SheetCellPicture(int32_t column, int32_t frame, void** stamp);

// ---- Drops ----
// The cell a drop at a grid point aims at; (9999, 9999) is the current cell.
void SheetDropTarget(int32_t x, int32_t y, int32_t* column, int32_t* frame);
// Copies of a cell record into the selection when the target lies in it, else into the
// target alone; "Transition" and "Distortion" copies count slot 0 on by the frame. Sets
// SheetChanged. The cells filled.
int32_t SheetDropRecord(const void* record, int32_t column, int32_t frame);
// An operation id (kind 0, its trend points set at the target) or an area tool (kind 1) at a
// cell. 0, or 1 when memory ran out.
int SheetDropAt(int32_t id, int32_t column, int32_t frame, int32_t kind);
// Desktop files spread over the selection, each taking the column's repeat count of cells,
// with an overall progress that can stop them. Sets SheetChanged. The files placed.
int32_t SheetPlaceDroppedFiles(const char* const* paths, int32_t count);

// ---- Dialog values ----
int32_t CellSizeClamp(int32_t value);
// A cell-size scroll bar command on the value: lines 1, pages 10, the thumb sets.
int32_t CellSizeScroll(int32_t code, int32_t position, int32_t value);
// A repeat count's spin: line up adds 1, line down takes 1 but not below 1.
int32_t SheetRepeatScroll(int32_t code, int32_t value);

// ---- Window placement and buttons ----
// Where the frame window opens: "PosExp", or for its default a window 180 narrower and 160
// lower than the main client at (80, 20); kept on the client.
void SheetOpenPlacement(const int32_t pos[4], int32_t clientWidth, int32_t clientHeight, int32_t out[4]);

struct SheetButtonPlace {
    int32_t Id;
    const char* Caption;
    int32_t Left, Top, Right, Bottom;
};
// The buttons of a frame client: the column at the right (upper ten wide, lower five inset)
// and Perform and Preview in the bottom bar, given the widths of their captions.
void SheetLayoutButtons(int32_t clientWidth, int32_t clientHeight, int32_t columnWidth, int32_t buttonHeight,
                        int32_t barHeight, int32_t performWidth, int32_t previewWidth,
                        SheetButtonPlace out[SHEET_BUTTON_COUNT]);
