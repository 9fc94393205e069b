// The palette library's windows: its handles and instances, the measured drawing areas of
// the editor and the picker, and the steps the two dialogs share (painting the areas, the
// colour controls, the named colours, the palette file dialogs).
#pragma once
#include <windows.h>

#include <cstdint>

#include "paletteeditor/palgrid.h"
#include "paletteeditor/pallib.h"

enum { PAL_WELLS = 16, PAL_TITLE_SIZE = 128 };

// The areas of the dialog on show, in its client pixels.
struct PalAreaSet {
    PalRect Grid;
    PalRect Strip;
    PalRect Disc;
    PalRect Bar;
    PalRect Swatch;
    PalRect Named;
    PalRect Wells[PAL_WELLS];
    int16_t HasWells;
};

extern HINSTANCE PalHostInstance;   // the host's instance and the library's own
extern HINSTANCE PalLibInstance;
extern HWND PalOwner;               // the host window: owner of the frame and of every dialog
extern HWND PalFrame;               // the editor's frame window ("palClass") and its dialog
extern HWND PalDialog;
extern HBITMAP PalDiscBitmap;       // the colour disc chosen for the screen
extern int16_t PalMayPaint;         // the editor's frame has been sized
extern int16_t PalPickerMode;       // the picker is up
extern uint8_t* PalCustomColors;    // the host's 16 custom wells (R, G, B, unused)
extern char PalPickerTitle[PAL_TITLE_SIZE];
extern PalAreaSet PalAreas;
extern int16_t PalDragging;         // the disc (1) or the lightness bar (2) is being dragged

// Library start: the core's message boxes go to "Note!" boxes owned by the host window and
// its numbered messages to the host's message callback; named colours to "colorset.ini".
void PalInstallHost(void);
// Writes the palette folder and changed named colours, destroys the editor, frees the disc
// and the named colours. Calls no host callback.
void PalEditorClose(void);
HBITMAP PalLoadDiscBitmap(void);
// The editor frame's title: "Q/v Palette Editor: " and the record's name.
void PalSetEditorTitle(void);
// The editor frame's and its dialog's procedures and the colour picker's ("AskDlg"), exported
// under these names.
extern "C" {
LRESULT CALLBACK PalWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// ---- palpaint.cpp ----
void PalMeasureAreas(HWND dialog);
// Paints every area of the dialog (the grid and strip only in the editor).
void PalPaintAreas(HWND dialog, HDC dc);
// The dialog's paint message: the areas once the editor's frame is sized, or in the picker.
void PalPaintDialog(HWND dialog);
void PalInvalidate(HWND dialog, const PalRect& r);
void PalInvalidateColor(HWND dialog);   // swatch, disc, bar and named swatch
void PalInvalidatePalette(HWND dialog); // grid and strip as well
// The answer to a static control's colour message: light grey behind its text.
INT_PTR PalStaticColors(HDC dc);

// ---- palcontrols.cpp ----
// Fills the model combo, labels, named list and "Find" from the library state.
void PalInitColorControls(HWND dialog);
// Shows the current entry in every control after a change; hue, saturation and lightness
// follow the entry unless keepHsl (a drag is setting them).
void PalShowCurrent(HWND dialog, int keepHsl);
// The colour controls' commands (component edits, model, named colours). 1 when handled.
int PalColorCommand(HWND dialog, int id, int code);
// A component scroll bar. 1 when it was one.
int PalColorScroll(HWND dialog, HWND bar, int code);
// Mouse in the disc or the lightness bar: down, move and up. 1 when it was taken.
int PalColorMouse(HWND dialog, UINT message, int32_t x, int32_t y);
void PalFillNamedList(HWND dialog);
void PalSelectNamed(HWND dialog, int32_t index);
// The current entry takes the selected named colour.
void PalTakeNamedColor(HWND dialog);
// Reads an edit as an integer (0 when it holds none).
int32_t PalEditNumber(HWND dialog, int id);

// ---- palfiledlg.cpp ----
enum { PALDLG_DONE = 0, PALDLG_CANCELLED = 1, PALDLG_FAILED = 2 };
// The open dialog reads a palette file into PalCurrent. PALDLG_FAILED when the file could not
// be read (the reader has said why).
int PalLoadDialog(void);
// The save dialog writes PalCurrent as a RIFF palette. PALDLG_FAILED when it was not written.
int PalSaveDialog(void);
