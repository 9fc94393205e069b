// The op caddy's portable half: its list of operations, its file (".CDY") and the
// arithmetic of its grid. The window, its mouse handling and its dialogs are in
// win/caddywnd.cpp.
//
// Caddy file, read and written byte for byte, lines ended by LF:
//   QV_CADDY                       the magic line (9 bytes with its LF)
//   count columns rows 101         entries, "CHTools", "CVTools", the format version
//   1 opId opIndex                 one line per entry in button order (the index is not read)
//   0 0 0                          the end
#pragma once
#include <cstddef>
#include <cstdint>

#include "opframework/tmllines.h"

struct ListHeader;

struct CaddyEntry {
    uint32_t OpId;      // the operation's id
    uint32_t OpIndex;   // its OpTable index when it was added
};

enum {
    CADDY_CELL = 35,         // a button's cell: 32 pixels and a gap of 3
    CADDY_MARGIN = 3,
    CADDY_BUTTON = 32,
    CADDY_VERSION = 101,
    CADDY_DIM_MIN = 1,       // columns and rows
    CADDY_DIM_MAX = 8,
    CADDY_FILE_MIN_ENTRIES = 64,   // a file may always hold this many, more when the registry has more
    CADDY_FILE_MAX_BYTES = 1 << 20
};

#define CADDY_MAGIC "QV_CADDY\n"
#define CADDY_EXTENSION ".CDY"

extern ListHeader* CaddyList;   // "caddy_list" of CaddyEntry, null while nothing was added

// 1 when there is no list or it has no entry.
int CaddyIsEmpty(void);
void FreeCaddyList(void);
int32_t CaddyCount(void);
// The entry at a list position, or null.
const CaddyEntry* CaddyEntryAt(int32_t position);
// The list position of the operation, or -1.
int32_t CaddyFindOp(int32_t opId);
// Appends the operation: 0 added; 1 no memory; 2 listed already; 3 not registered.
int CaddyAppendOp(int32_t opId);
// Takes out the operation's first entry: 0 removed, 1 not listed.
int CaddyRemoveOp(int32_t opId);
// Moves the entry at `from` behind the one at `to` (towards the end) or in front of it
// (towards the start). 0 moved; 1 when either position holds no entry or they are equal.
int CaddyMoveEntry(int32_t from, int32_t to);

// The cell under a client point with that many columns (-1 left of or above the grid).
int32_t CaddyCellAt(int32_t x, int32_t y, int32_t columns);
// The top left corner of a cell's button.
void CaddyCellOrigin(int32_t cell, int32_t columns, int32_t* left, int32_t* top);
// A column or row count as the grid and the file take it: 1..8.
int32_t CaddyClampDimension(int32_t n);

// Writes the list with the grid's size. 0 written; 1 when the caddy is empty, or after
// message 84 (cannot create) or 26 (a write failed; any old file is kept).
int SaveCaddy(const char* path, int32_t columns, int32_t rows);

struct CaddyFileContents {
    int32_t Count;          // entries of registered operations
    int32_t Columns, Rows;
    int32_t OpIds[1024];    // in file order
    FileLineNote Skipped;   // entries of operations not registered here, lines after the end
};
// The most entries a file may hold: the registry's count, and never fewer than 64.
int32_t CaddyFileLimit(void);
// Reads a caddy file whole. 0 and the contents; 1 after message 71 (cannot open), 42 (no
// magic; a count, size or version out of range) or 111 (a magic or header line cut or not of
// four numbers, the first line out of place, a count that lies, no operation registered
// here): the contents are empty then.
int ReadCaddyFile(const char* path, CaddyFileContents* out);
// Message 112 when the file read held lines that were skipped.
void CaddySaySkipped(const char* path, const CaddyFileContents* read);
// Appends the extension unless the name ends with it (case ignored). 0, or 1 when the name
// and the extension do not fit in size bytes (the name is left).
int ForceCaddyExtension(char* name, size_t size, const char* extension);

void CaddyReset(void);
