// The binding to the palette-editor library: loaded by name the first time the editor or the
// picker is wanted and kept until shut-down; the entries are looked up by name. The library
// gets the host's allocator and message callbacks so that what it allocates is ours to free.
#include "display/win/palettelib.h"

#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/win/displaywinhooks.h"
#include "display/win/palentries.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"

HMODULE PaletteLibHandle;
HWND PaletteEditorWindow;
int16_t RequestColorOpen;
int16_t RequestColorArrayOpen;
const char* PaletteLibFileName = "qvpal.dll";


enum PaletteLibEntryId { ENTRY_OPEN = 0, ENTRY_CLOSE, ENTRY_LOAD, ENTRY_SAVE, ENTRY_ASK, ENTRY_COUNT };

struct PaletteLibEntry {
    const char* Name;
    const char* Detail;      // message 90's detail line
};

// ORDER: PaletteLibEntryId.
static const PaletteLibEntry PaletteLibEntries[] = {
    {"OpenPal",  "QVpal.dll \"OpenPal\""},
    {"ClosePal", "QVpal.dll \"ClosePal\""},
    {"LoadPal",  "QVpal.dll \"LoadPal\""},
    {"SavePal",  "QVpal.dll \"SavePal\""},
    {"AskCol",   "QVpal.dll \"AskCol\""},
};
static_assert(sizeof PaletteLibEntries / sizeof PaletteLibEntries[0] == ENTRY_COUNT, "one row per entry");

// 0 loaded (now or before); 1 with message 75 when the file cannot be loaded.
static int LoadPaletteLib(void)
{
    if (PaletteLibHandle) return 0;
    PaletteLibHandle = LoadLibraryA(PaletteLibFileName);
    if (PaletteLibHandle) return 0;
    ShowNumberedMessage2(75, 0, "QVpal.DLL");
    return 1;
}

static void UnloadPaletteLib(void)
{
    if (PaletteLibHandle) FreeLibrary(PaletteLibHandle);
    PaletteLibHandle = nullptr;
}

static FARPROC FindPaletteEntry(int entry)
{
    return GetProcAddress(PaletteLibHandle, PaletteLibEntries[entry].Name);
}

static void ReportMissingEntry(int entry)
{
    ShowNumberedMessage2(90, 0, PaletteLibEntries[entry].Detail);
}

int PaletteLibOpen(PaletteRecord* pal)
{
    if (!pal) return 1;
    if (pal->Count == 0) pal->Count = 256;
    if (LoadPaletteLib()) return 1;
    OpenPalFn open = (OpenPalFn)(void*)FindPaletteEntry(ENTRY_OPEN);
    if (!open) {
        UnloadPaletteLib();
        ReportMissingEntry(ENTRY_OPEN);
        return 1;
    }
    FrameHooks.ClosePanelBeforeDialog();
    open(AppInstance, FrameWindow, pal, PaletteLibHandle, PaletteEditorClosed, MemAllocCallback, MemFreeCallback,
         MessageCallback, &PaletteEditorWindow);
    return 0;
}

void QVAPI PaletteEditorClosed(void)
{
    PaletteEditorWindow = nullptr;
    DisplayWinHooks.OpInputsChanged(OPINPUT_PALETTES);
}

int PaletteLibClose(void)
{
    if (!PaletteLibHandle) return 0;
    ClosePalFn close = (ClosePalFn)(void*)FindPaletteEntry(ENTRY_CLOSE);
    if (!close) {
        UnloadPaletteLib();
        ReportMissingEntry(ENTRY_CLOSE);
        return 1;
    }
    close();
    UnloadPaletteLib();
    PaletteEditorWindow = nullptr;
    return 0;
}

// LoadPal and SavePal use a loaded library as they find it, or load it for this call only.
static int CallRecordEntry(int entry, PaletteRecord* pal)
{
    int loadedHere = PaletteLibHandle == nullptr;
    if (LoadPaletteLib()) return 1;
    RecordPalFn call = (RecordPalFn)(void*)FindPaletteEntry(entry);
    if (call) call(pal);
    if (loadedHere) UnloadPaletteLib();
    if (call) return 0;
    ReportMissingEntry(entry);
    return 1;
}

int PaletteLibLoadPal(PaletteRecord* pal)
{
    return CallRecordEntry(ENTRY_LOAD, pal);
}

int PaletteLibSavePal(PaletteRecord* pal)
{
    return CallRecordEntry(ENTRY_SAVE, pal);
}

int AskColor(int* red, int* green, int* blue, const char* title)
{
    if (LoadPaletteLib()) return 1;
    AskColFn ask = (AskColFn)(void*)FindPaletteEntry(ENTRY_ASK);
    if (!ask) {
        UnloadPaletteLib();
        ReportMissingEntry(ENTRY_ASK);
        return 1;
    }
    // A colour of a modal dialog (a layer effect's) is picked over that dialog, not the frame.
    ask(AppInstance, ModalOwner(), red, green, blue, PaletteLibHandle, MemAllocCallback, MemFreeCallback,
        MessageCallback, &CustomColorTable[0][0], title);
    return 0;
}

static int RefuseSecondRequest(void)
{
    Host.MessageBox("Dialog already open!", "Note!", HOSTICON_ERROR);
    return 0;
}

int RequestColor(int* red, int* green, int* blue, const char* title)
{
    if (RequestColorOpen) return RefuseSecondRequest();
    RequestColorOpen = 1;
    int r = *red, g = *green, b = *blue;
    int rc = AskColor(&r, &g, &b, title);
    *red = r;
    *green = g;
    *blue = b;
    RequestColorOpen = 0;
    return rc;
}

int RequestColorArray(uint8_t* rgb, const char* title)
{
    if (RequestColorArrayOpen) return RefuseSecondRequest();
    RequestColorArrayOpen = 1;
    int r = rgb[0], g = rgb[1], b = rgb[2];
    int rc = AskColor(&r, &g, &b, title);
    rgb[0] = (uint8_t)r;
    rgb[1] = (uint8_t)g;
    rgb[2] = (uint8_t)b;
    RequestColorArrayOpen = 0;
    return rc;
}

// The control's place in the dialog's client area is worked out from the window rectangles,
// taking off a sizing frame and a caption.
void PaintPaletteSwatches(HWND dialog, int controlId, const PaletteRecord* pal, int32_t first)
{
    HWND control = dialog ? GetDlgItem(dialog, controlId) : nullptr;
    if (!control || !pal) return;
    RECT outer, area;
    GetWindowRect(dialog, &outer);
    GetWindowRect(control, &area);
    int32_t w = area.right - area.left, h = area.bottom - area.top;
    int32_t n = PaletteSwatchCount(w, h);
    int32_t frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    int32_t caption = GetSystemMetrics(SM_CYCAPTION);
    int32_t x0 = area.left - outer.left - frameX, x1 = area.right - outer.left - frameX;
    int32_t y0 = area.top - outer.top - frameY - caption, y1 = area.bottom - outer.top - frameY - caption;
    if (x0 == 0) return;
    RECT whole = {x0 + 1, y0 + 1, x1, y1};
    InvalidateRect(dialog, &whole, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    FillRect(dc, &whole, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT last = whole;
    for (int32_t k = 0; k < n; k++) {
        int32_t i = first + k;
        if (i >= (int32_t)pal->Count || i < 0 || i >= PALETTE_MAX_ENTRIES) break;
        int32_t r[4];
        PaletteSwatchRect(x0, y0, x1, y1, k, r);
        RECT swatch = {r[0], r[1], r[2], r[3]};
        HBRUSH brush = CreateSolidBrush(RGB(pal->Red[i], pal->Green[i], pal->Blue[i]));
        FillRect(dc, &swatch, brush);
        DeleteObject(brush);
        last = swatch;
    }
    EndPaint(dialog, &paint);
    ValidateRect(dialog, &last);
}
