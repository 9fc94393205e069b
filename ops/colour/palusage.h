// Palette usage: per render-palette entry whether the quantiser picks its colour, keeps it or
// skips it (the display's PaletteUseTable), the ".PLU" files that store those choices, and the
// usage grid's hit test. Portable; the reduction window (ops/colour/win) shows and edits them.
//
// .PLU: text, one item a line, CR LF written, LF alone read too:
//   PALUSAGE
//   Size <count>
//   <index> <p|u|s>        one line per entry 0..count-1
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    PALUSE_GRID_COLUMNS = 16,
    PALUSE_GRID_ROWS = 3,
    PALUSE_LAST_FIRST_ROW = 13,   // the grid's scroll range of first shown rows
    PALUSE_MAX_LINES = 2000,      // entry lines read after the header
    PALUSE_LINE_CHARS = 79        // longer lines are read in pieces of this length
};

extern int32_t PaletteUsageCurrent;    // the current usage entry
extern int32_t PaletteUsageFirstRow;   // the grid's first shown row, 0..13
void PaletteUsageReset(void);

// Writes the states of entries 0..count-1. 0 written, 2 the file could not be made (the old
// one is left as it was).
int WritePaletteUsageFile(const char* path, const uint8_t* states, int32_t count);
// Reads a usage file held in memory into states (1024 entries) and *count (2..1024).
// 0 read, 3 not a palette-usage file (nothing changed).
int ReadPaletteUsageText(const char* text, size_t size, uint8_t* states, int32_t* count);
// The same from a file: 0 read, 2 not opened, 3 not a palette-usage file.
int ReadPaletteUsageFile(const char* path, uint8_t* states, int32_t* count);

// The grid's rectangle (right and bottom exclusive) in the clicks' coordinates.
struct UsageGridRect {
    int32_t Left, Top, Right, Bottom;
};
// The entry under a point of the grid, or -1 (outside, or no entry of the palette there).
int32_t PaletteUsageEntryAt(const UsageGridRect& grid, int32_t x, int32_t y, int32_t firstRow, int32_t count);

enum { PALUSE_CLICK_LEFT = 1, PALUSE_CLICK_RIGHT = 3 };
// A click on an entry. Left: its state advances p -> u -> s -> p; with shift every entry from
// the current one to it takes that state, else it becomes current. Right: it becomes current
// and the GIF writers' transparent index. 0 done, 1 ignored (entry -1).
int PaletteUsageClick(int32_t mode, int32_t entry, int shift, uint8_t* states);
