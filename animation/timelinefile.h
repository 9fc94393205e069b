// Time-line files (".tml"), as the time line and the exposure sheet write and read them
// (the format is described in animation/tmlfile.h), and their dialogs.
#pragma once
#include <cstdint>

#include "core/safefile.h"

// The file the time line was last written to or read from ("" when none): a project names it.
extern char TimeLineFileName[QV_MAX_PATH];

// 0 written; 1 failed after message 84 (cannot create) or 26 (a write failed; the old file is kept).
int TimeLineWrite(const char* path);
// 0 read (the time line and its trends are the file's); 1 after message 71, 14, 17 or 111 (the
// file does not read whole) with the time line unchanged.
int TimeLineRead(const char* path);
// The "Save TimeLine" and "Load TimeLine" dialogs: 0 done, else the dialog's or the file's failure.
int TimeLineSaveDialog(void);
// The time line, when its window is shown, saved before a project names it: 0 saved (its
// path in *path), 1 the save failed or was cancelled, -1 no time line is shown.
int TimeLineSaveForProject(const char** path);
int TimeLineLoadDialog(void);
int SheetSaveDialog(void);
int SheetLoadDialog(void);

// ---- Shared by the time line's and the sheet's writers ----
// One cell's line (and its details): a marker, an image, an area or an op record; op trends of
// trendLevel (-1: none).
int TmlWriteCell(SafeFile* out, const char* keyword, int32_t level, int32_t frame, uintptr_t cell, int32_t trendLevel);
// The transparency trends of a level as "Trend Var" lines.
int TmlWriteLevelTrends(SafeFile* out, int32_t level);
// Commits the file; on any failure the old file stays and message 26 names the path. 0, or 1.
int TmlFinish(SafeFile* out, int rc, const char* path);
