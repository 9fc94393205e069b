// The exposure sheet: a grid of 200 action columns by the animation's frames. Every non-empty
// cell owns a cell record of its own (image, operation or area); column 0 is the background,
// the others are actors. Selection, cell clipboard, spreading image files over the selection
// and following the frame count live here; the window is the sheet window's.
#pragma once
#include <cstdint>
#include <cstdio>

struct ImageCellRecord;

enum {
    SHEET_COLUMNS = 200,          // column slots: 0..199
    SHEET_SCROLL_COLUMNS = 100    // first columns the window can scroll to
};

struct SheetSelectionRecord {
    int32_t FirstColumn, LastColumn;   // inclusive; the current cell is (FirstColumn, FirstFrame)
    int32_t FirstFrame, LastFrame;
    int32_t AnchorColumn, AnchorFrame; // the cell a drag last reported
};

struct SheetClipboardRecord {
    void** Cells;      // "EXbu": Width x Height private copies, column after column
    int32_t Width;     // columns
    int32_t Height;    // frames
    int32_t Count;     // entries
};

extern void*** SheetColumns;               // "expc": 200 slots, each null or FrameCount cells ("EXco")
extern SheetSelectionRecord SheetSelection;
extern SheetClipboardRecord SheetClipboard;
extern int16_t SheetChanged;               // set by every edit, cleared when the whole sheet is saved
extern int32_t BackgroundRepeat;           // frames one spread file takes in column 0
extern int32_t ActorRepeat;                // and in the other columns

int SheetEnsureColumn(int32_t column);
void* SheetCopyCell(const void* record);
void SheetFreeCell(void* record);
void SheetSetCursorCell(int32_t frame, int32_t column);
void SheetSetSelection(int32_t firstColumn, int32_t firstFrame, int32_t lastColumn, int32_t lastFrame);
// The selection in order and inside the grid; 0 when it holds no cell.
int SheetSelectionBounds(int32_t* c0, int32_t* f0, int32_t* c1, int32_t* f1);
int32_t SheetUsedColumns(void);
int32_t SheetCellKind(int32_t column, int32_t frame);
// The record of a cell, or null.
void* SheetCellAt(int32_t column, int32_t frame);
void SheetClearAll(void);
void SheetFreeGrid(void);
// Every column has room for count frames afterwards (content unchanged). 0, or 1 when memory ran out.
int SheetReserveFrames(int32_t count);
int SheetResizeFrames(int32_t oldCount, int32_t newCount);
// Stores a reader's value: a hold mark copies the cell above; records are taken over (and
// released when they cannot be stored). 0 stored, 1 not.
int SheetPutCell(int32_t column, int32_t frame, int32_t trackCode, uintptr_t value);
int SheetClipboardAlloc(int32_t count);
void SheetCutCells(void);
void SheetCopyCells(void);
void SheetPasteCells(void);
void SheetClearCells(void);
int SheetFillWithFiles(const char* fileList, const ImageCellRecord* templateCell);
// Forgets the sheet without freeing (tests).
void SheetReset(void);

// ---- Sheet files (".tml") ----
extern int16_t SheetSectionMode;   // Merge and Export: the selection is the file's range
int SheetWrite(const char* path);
// 0 read (loaded or merged); 1 after message 71, 14, 17 or 111 (the file does not read whole)
// with the sheet unchanged.
int SheetRead(const char* path);
