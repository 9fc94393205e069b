// The palette library's globals and the few steps every part of it shares: the marks kept
// inside the palette, the undo copy that toggles, and the host's allocator and messages.
#include "paletteeditor/pallib.h"

#include <cstring>

// Keeps the state the palette code shares and the small steps on it: counting entries, holding the
// marks in range, exchanging the undo copy and reaching the host. PalEdited and PalCurrent only
// point at records, while the backup and scratch records are held by value. PalTakeBackup has to
// run before a change that PalUndo is to take back.
PaletteLibCallbacks PalHost;
PaletteRecord* PalEdited;
PaletteRecord* PalCurrent;
PaletteRecord PalBackup;
PaletteRecord PalScratch;
PaletteRecord PalScratch2;
int32_t Pos;
int32_t PalSecond;
int32_t PalModel;
int32_t PalComponent[4];
int32_t PalHue;
int32_t PalSaturation;
int32_t PalLightness;
int16_t PalFind;
int32_t PalNamedSelected = -1;
char PalettePath[PAL_PATH_SIZE];
int16_t PalPathLoaded;
char PalLastName[PAL_NAME_SIZE];
char PalLastExt[PAL_EXT_SIZE];
int32_t PalFilterIndex;

void PalLibReset(void)
{
    // With the callbacks zeroed PalFree does nothing, so host blocks must be released before the
    // reset.
    memset(&PalHost, 0, sizeof PalHost);
    PalEdited = PalCurrent = nullptr;
    memset(&PalBackup, 0, sizeof PalBackup);
    memset(&PalScratch, 0, sizeof PalScratch);
    memset(&PalScratch2, 0, sizeof PalScratch2);
    Pos = PalSecond = 0;
    PalModel = PALMODEL_RGB;
    memset(PalComponent, 0, sizeof PalComponent);
    PalHue = PalSaturation = PalLightness = 0;
    PalFind = 0;
    PalNamedSelected = -1;
    PalettePath[0] = 0;
    PalPathLoaded = 0;
    PalLastName[0] = PalLastExt[0] = 0;
    PalFilterIndex = 0;
}

int32_t PalEntryCount(const PaletteRecord* pal)
{
    if (!pal) return 0;
    // 0 is replaced before the lower limit applies; otherwise it would end as 2, not 256.
    uint32_t n = pal->Count ? pal->Count : 256;
    if (n < 2) n = 2;
    if (n > PALETTE_MAX_ENTRIES) n = PALETTE_MAX_ENTRIES;
    return (int32_t)n;
}

static int32_t ClampMark(int32_t v, int32_t count)
{
    return v < 0 ? 0 : v >= count ? count - 1 : v;
}

void PalClampMarks(void)
{
    // Without an edited record both marks go to 0.
    int32_t n = PalEdited ? PalEntryCount(PalEdited) : 1;
    Pos = ClampMark(Pos, n);
    PalSecond = ClampMark(PalSecond, n);
}

void PalTakeBackup(void)
{
    if (PalEdited) PalBackup = *PalEdited;
}

void PalUndo(void)
{
    if (!PalEdited) return;
    PaletteRecord was = *PalEdited;
    *PalEdited = PalBackup;
    PalBackup = was;
    // The exchanged record may be shorter: with 16 entries a mark at 200 moves to 15.
    PalClampMarks();
}

void PalHostMessage(int32_t n, const char* detail)
{
    if (PalHost.Message) PalHost.Message(n, 1, detail ? detail : "");
}

void* PalAlloc(uint32_t size, const char* name)
{
    return PalHost.Allocate ? PalHost.Allocate(size, name) : nullptr;
}

void PalFree(void* block)
{
    if (block && PalHost.Free) PalHost.Free(block);
}
