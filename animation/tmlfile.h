// Time-line files (".tml"): text lines naming a track, a level and a frame per cell, with
// detail lines ("- Key:value") for operation and area cells and trend lines. The time line
// and the exposure sheet write and read the same lines; a sheet file carries the line
// SHEET_FILE_MARK, which the time line skips, and places its cells by their L.
//
//   TIMELINE - name
//   Frames:7
//   Trend Var:"Transparency: Level" Splined:0 Level:0 0,255 6,0      (a level's trend)
//   SRC L:1 F:1 V:0 S:1 I:0 "C:\Pictures\a b.bmp"
//   OP L:1 F:1 "Blur"
//   - Interpolate:1
//   - Var:"Radius",5
//   - Trend Var:"Radius" Splined:0 0,5 6,40
//   OP L:1 F:2 =          ... OP L:1 F:7 ==
//   AREA L:1 F:1
//   - Mode:Rectangle      ... (area details)
//
// Words are cut as GetWord cuts them; quoted values run from the first to the last double
// quote of their line, so a quote inside a text survives. The line source and the quoted free
// texts are opframework/tmllines.h's, which op-settings files share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/safefile.h"
#include "opframework/tmllines.h"

struct AreaObject;
struct OpSettingsRecord;

#define SHEET_FILE_MARK "* Exposure Sheet"

enum { TML_POINT_STEP = 512 };   // area points grow by this many at a time

// ---- Writing ----
// Formats one line and ends it with CR LF. 0, or 1 once a write failed.
int TmlLine(SafeFile* out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
int TimeLineWriteAreaDetail(SafeFile* out, const AreaObject* area);
// The "- Interpolate", "- Pfile", palette, profile, text and "- Var" lines of an op cell; with
// trendLevel >= 0 also the "- Trend Var" lines of that level's trends (and the empty line
// after them).
int TmlWriteOpDetail(SafeFile* out, const OpSettingsRecord* record, int32_t trendLevel);
// A trend's " f,v" pairs, then CR LF.
struct TrendRecord;
int TmlWriteTrendPoints(SafeFile* out, const TrendRecord* trend);
// "TIMELINE - name" and "Frames:n" for the path.
int TmlWriteHeader(SafeFile* out, const char* path);

// ---- Reading ----
// The reader's options: where cells go and how trends find their level.
struct TmlReadTarget {
    int32_t Sheet;          // a sheet reads: SheetPutCell, placement by L or by runs
    int32_t OriginColumn;   // sheet placement origin
    int32_t OriginFrame;
    int32_t Merge;          // a merge never changes the frame count
};
// Reads the lines after the header in two passes. The first stores nothing: a file that does
// not read whole (a line of no kind the format has, a detail line outside a cell, a cell the
// model has no place for, a frame count the program cannot take, a quoted name or caption not
// closed, a last line the file ends inside) is refused there with
// message 111 naming its first such line, and result 1. Otherwise `empty` (when given) clears
// what the file replaces, the second pass stores the cells, and lines of things this program
// does not know (operations, parameters, detail keys, remarks, brush cells in a sheet) are
// skipped and told once with message 112; result 0.
int TmlReadBody(TmlSource* source, const TmlReadTarget* target, const char* path, void (*empty)(void));
// 0 when the file opened and its first line says TIMELINE, else 1 after message 71, 14 or 17.
int TmlReadHeader(TmlSource* source, const char* path);

// ---- Word helpers ----
// Non-zero when the text begins with `letters` letters of name, case ignored.
int TmlKeyIs(const char* text, const char* name, int32_t letters);
// The decimal number at the start of text (after blanks), clamped to 32 bits; 0 when none.
int32_t TmlNumber(const char* text);
