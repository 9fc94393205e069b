// The palette library's state: the record the editor works on, its one-level undo copy, the
// scratch records of the file operations, the two marks, the colour model on show and the
// host's callbacks. One editor or one picker exists at a time.
#pragma once
#include <cstdint>

#include "display/palette.h"
#include "display/palettelib.h"

// What the host hands in (the library passes 1 as the message flag).
struct PaletteLibCallbacks {
    PalAllocFn Allocate;
    PalFreeFn Free;
    PalMessageFn Message;
    PalClosedFn Closed;      // OpenPal only: the user closed the editor
};

// Colour models of the editor and the picker; the index in the model combo box.
enum PalColorModel {
    PALMODEL_RGB = 0,
    PALMODEL_HSV,
    PALMODEL_HSL,
    PALMODEL_CMYK,
    PALMODEL_CMY,
    PALMODEL_YIQ,
    PALMODEL_COUNT
};

enum { PAL_PATH_SIZE = 300, PAL_NAME_SIZE = 260, PAL_EXT_SIZE = 16 };

extern PaletteLibCallbacks PalHost;
extern PaletteRecord* PalEdited;       // the record the colour controls change (caller's, or picker scratch)
extern PaletteRecord* PalCurrent;      // the record the file dialogs read and write
extern PaletteRecord PalBackup;        // the one level of undo
extern PaletteRecord PalScratch;       // a file read by Insert, Ld Rg and Merge; the picker's colour
extern PaletteRecord PalScratch2;      // the range that Sv Rg saves
extern int32_t Pos;                    // the current entry
extern int32_t PalSecond;              // the second mark
extern int32_t PalModel;               // PalColorModel on show
extern int32_t PalComponent[4];        // the current entry's values in that model
extern int32_t PalHue;                 // current hue 0..360, saturation and lightness 0..100
extern int32_t PalSaturation;
extern int32_t PalLightness;
extern int16_t PalFind;                // "Find": follow the current colour in the named list
extern int32_t PalNamedSelected;       // selected named colour, -1 none
extern char PalettePath[PAL_PATH_SIZE];    // the palette folder
extern int16_t PalPathLoaded;          // a palette file was loaded since the folder was read
extern char PalLastName[PAL_NAME_SIZE];    // last file name and extension of the dialogs
extern char PalLastExt[PAL_EXT_SIZE];
extern int32_t PalFilterIndex;         // the open dialog's filter chosen last

void PalLibReset(void);

// Entries of the edited record: its count taken as 2..1024 (0 read as 256).
int32_t PalEntryCount(const PaletteRecord* pal);
// Pos and the second mark kept inside the edited record.
void PalClampMarks(void);
// Copies the edited record into the undo copy.
void PalTakeBackup(void);
// Exchanges the edited record and the undo copy: a second undo redoes.
void PalUndo(void);
// Host message n with its detail, through the host's callback when there is one.
void PalHostMessage(int32_t n, const char* detail);
// A block from the host's allocator; null when it has none or it failed.
void* PalAlloc(uint32_t size, const char* name);
void PalFree(void* block);
