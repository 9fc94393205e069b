// The five entries of the palette-editor library "qvpal.dll" as the library defines them. The
// program never links the library: it looks the entries up by name and calls them through the
// pointer types below, which follow these declarations.
#pragma once
#include <windows.h>

#include <cstdint>

#include "display/palettelib.h"

extern "C" {
int QVAPI LoadPal(PaletteRecord* pal);
int QVAPI OpenPal(HINSTANCE host, HWND owner, PaletteRecord* pal, HINSTANCE library, PalClosedFn closed,
                  PalAllocFn allocate, PalFreeFn release, PalMessageFn message, HWND* dialog);
int ClosePal(void);
int QVAPI AskCol(HINSTANCE host, HWND owner, int* red, int* green, int* blue, HINSTANCE library, PalAllocFn allocate,
                 PalFreeFn release, PalMessageFn message, uint8_t* custom, const char* title);
int QVAPI SavePal(PaletteRecord* pal);
}

typedef decltype(&OpenPal) OpenPalFn;
typedef decltype(&ClosePal) ClosePalFn;
typedef decltype(&LoadPal) RecordPalFn;   // LoadPal and SavePal
typedef decltype(&AskCol) AskColFn;
