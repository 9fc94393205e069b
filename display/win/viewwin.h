// The views' Win32 side: the MDI client and view windows, the view's system menu, painting
// the rendered bitmap.
#pragma once
#include <windows.h>

#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

// ---- Windows of the views ----
// The MDI client that hosts views: the frame's when it exists, else one of its own.
HWND ViewMdiClientEnsure(void);
// A new "viewClass" MDI child made by an MDI create request; null on failure.
HWND ViewMdiCreateChild(const char* title, DWORD style, int32_t x, int32_t y, int32_t width, int32_t height);
// A view's outer size minus its client size, its scroll bars left out. 0 ok.
int ViewFrameExtraOf(HWND window, int32_t* width, int32_t* height);
// Fills ViewHost with the Win32 windows and dialogs.
void ViewHostInstall(void);
// Appends the view's items to an MDI view's system menu.
void ViewSystemMenuExtend(HWND window, const ImageRecord* image);
// Runs one of those items; 0 when the id is not one of them.
int ViewSystemCommand(HWND window, int32_t id);

// ---- Painting ----
extern HGLOBAL DisplayDib;              // packed bitmap of the last render; none between renders
extern int32_t DisplayDibReady;         // 1 after a render into DisplayDib succeeded
extern HDC ViewMemoryDC;                // memory context of one copy at a time
extern HGDIOBJ ViewMemoryDCOldObject;
extern HDC FilmMemoryDC;                // the filmstrip's, freed with the views' at shut-down
extern HPALETTE ViewLogicalPalette;     // palette of the last palette-depth conversion
extern HGLOBAL ViewPaletteIndexTable;   // header and identity index table of that conversion
// Frees a block an earlier render left in DisplayDib. Renders are handed none: one that fails
// before its new bitmap exists would leave the block handed in with its caller.
void DisplayDibDiscard(void);
// 1 rendered into DisplayDib; 0 when the render failed.
int ViewInitDib(HWND window);
// Makes the view's screen bitmap from DisplayDib and paints the whole client area.
int ViewDibToBitmap(HWND window);
// 0; 1 when the window is not a view. Copies the screen bitmap into the client area.
int ViewPaint(HWND window);
// Copies part of the screen bitmap; the rectangle is widened and clipped in place.
int ViewPaintRect(HWND window, RECT* rect);
// Renders every view afresh and repaints it, with the status bar. Returns 0.
int RedrawAllViews(void);
HGLOBAL DibMakePaletteIndexTable(const BITMAPINFOHEADER* bitmap);
HPALETTE DibCreateLogicalPalette(const BITMAPINFOHEADER* bitmap);
// Device rows first..last of the image printed at deviceWidth x deviceHeight, rendered at the
// printer's depth and copied to the page at (0, first). A band that cannot be made is left
// blank (the failure has been reported). 0 always.
int RenderImageForPrinter(ImageRecord* image, HDC printer, int32_t deviceWidth, int32_t deviceHeight, int32_t first,
                          int32_t last, int32_t deviceBits, int16_t firstBand);

LRESULT CALLBACK ViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DisplayResourcesFree(void);
