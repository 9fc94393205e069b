// The program's side of the palette-editor library "qvpal.dll": loaded by name on first use
// and kept until shut-down, it shows the modeless palette editor on a record the program
// lends it and the modal colour picker behind every "Set Color" button.
#pragma once
#include <windows.h>

#include <cstdint>

#include "display/palette.h"
#include "display/palettelib.h"

extern HMODULE PaletteLibHandle;       // the library while it is loaded
extern HWND PaletteEditorWindow;       // the editor's dialog while it is open
extern int16_t RequestColorOpen;       // a RequestColor is in progress
extern int16_t RequestColorArrayOpen;  // a RequestColorArray is in progress
extern const char* PaletteLibFileName; // "qvpal.dll"; tests point it elsewhere

// Opens (or raises) the editor on the record, which must stay allocated until the editor
// closes; a Count of 0 becomes 256 first. 0 when the editor was asked for, 1 on failure.
int PaletteLibOpen(PaletteRecord* pal);
// The library's notice that the user closed the editor.
void QVAPI PaletteEditorClosed(void);
// Shut-down: closes the editor and unloads the library. 0 done or nothing to do, 1 entry missing.
int PaletteLibClose(void);
// The library's open dialog reads a palette file into the record. 0 called, 1 failure.
int PaletteLibLoadPal(PaletteRecord* pal);
// The library's save dialog writes the record as a palette file. 0 called, 1 failure.
int PaletteLibSavePal(PaletteRecord* pal);
// The modal colour picker; the values are in-out 0..255. 0 when it ran, 1 library or entry missing.
int AskColor(int* red, int* green, int* blue, const char* title);
// AskColor behind a guard: a second request while one runs is refused with "Dialog already
// open!" and returns 0 with the values untouched.
int RequestColor(int* red, int* green, int* blue, const char* title);
// The same for a colour held as three bytes.
int RequestColorArray(uint8_t* rgb, const char* title);
// Fills the control's area with square swatches of the record's entries from first on.
void PaintPaletteSwatches(HWND dialog, int controlId, const PaletteRecord* pal, int32_t first);
