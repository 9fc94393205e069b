// The Area Tools window's way up to the animation windows: a button dragged onto the time line
// or the exposure sheet becomes an area cell there. The shell fills the table at start-up
// (ShellHostInstall); until then no such window is open and nothing is dropped.
#pragma once
#include <windows.h>

#include <cstdint>

struct AreaWinHookTable {
    HWND (*TimeLineWindow)(void);   // the time line's window, or null while it is closed
    HWND (*SheetWindow)(void);      // the exposure sheet's, or null
    // An operation (kind 0) or area tool (kind 1) dropped at the client point (x, y) of the
    // time line or the sheet: 0, or 1 when nothing could be dropped.
    int (*TimeLineDrop)(int32_t item, int32_t x, int32_t y, int32_t kind);
    int (*SheetDrop)(int32_t item, int32_t x, int32_t y, int32_t kind);
};

extern AreaWinHookTable AreaWinHooks;

// Back to the entries that find no window and drop nothing (tests, and before start-up).
void AreaWinHooksReset(void);
