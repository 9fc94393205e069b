// The palette library's entries: opening and closing the modeless editor, the modal colour
// picker, and the palette file dialogs on a record the host lends. The library keeps nothing
// of its own for long: lists and caches come from the host's allocator.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/messages.h"
#include "display/win/palentries.h"
#include "paletteeditor/namedcolors.h"
#include "paletteeditor/win/pallibwin.h"
#include "qvpal_res.h"

// Gives the host program its way into the library and holds the globals that the editor, the
// picker, the painting and the file dialogs share. OpenPal, AskCol, LoadPal and SavePal install
// the core's handlers first, then point PalEdited or PalCurrent at the record to work on and open
// a window. Editor and picker use the same globals, so AskCol closes an open editor before it
// takes them over. The editor outlives the OpenPal call until PalEditorClose runs, while the
// picker and the file dialogs finish within theirs.
HINSTANCE PalHostInstance;
HINSTANCE PalLibInstance;
HWND PalOwner;
HWND PalFrame;
HWND PalDialog;
HBITMAP PalDiscBitmap;
int16_t PalMayPaint;
int16_t PalPickerMode;
uint8_t* PalCustomColors;
char PalPickerTitle[PAL_TITLE_SIZE];
PalAreaSet PalAreas;
int16_t PalDragging;

static const char* const SettingsFile = "LUMQV.ini";
static const char* const SettingsSection = "LumQv";
static const char* const ColorsFile = "colorset.ini";
static const char* const ColorsSection = "Colors";
static const char* const EditorTitle = "Q/v Palette Editor";

// The starting width and height last only until FitFrameToDialog has a dialog to measure.
enum { EDITOR_X = 10, EDITOR_Y = 10, EDITOR_WIDTH = 400, EDITOR_HEIGHT = 200, EDITOR_MINIMUM = 100,
       PATH_READ = 298 };

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

// ---- What the core's code inside the library reports through ----

static int NoteBox(const char* text, const char*, int)
{
    // PalOwner is read at each call, so the box belongs to whichever window the last entry named.
    // A null text shows an empty box.
    return MessageBoxA(PalOwner, text ? text : "", "Note!", MB_OK | MB_ICONERROR);
}

// A numbered message of the core ("Message %03d" in the title) goes to the host's callback,
// which shows the host's own text.
static int ForwardNumbered(int)
{
    int n = 0;
    // %d reads the padded number as decimal, so "Message 084" gives 84. A title of another form
    // sends the host nothing, yet the answer is still 1.
    if (sscanf(MsgBuf.Title, "Message %d", &n) == 1) PalHostMessage(n, MsgBuf.Detail);
    return 1;
}

static int32_t ReadColorKey(const char* key, const char* defaultText, char* out, uint32_t size)
{
    return (int32_t)GetPrivateProfileStringA(ColorsSection, key, defaultText, out, size, ColorsFile);
}

static int WriteColorKey(const char* key, const char* value)
{
    // Turns the Windows result round: 0 means written, 1 means failed. A null value would delete
    // the key.
    return WritePrivateProfileStringA(ColorsSection, key, value, ColorsFile) ? 0 : 1;
}

// DllMain sets nothing up, so the entries that open a window call this before anything that could
// report a message or read the colour list.
void PalInstallHost(void)
{
    HostReset();
    Host.MessageBox = NoteBox;
    Host.RunMessageDialog = ForwardNumbered;
    ColorStore.Read = ReadColorKey;
    ColorStore.Write = WriteColorKey;
}

static void TakeCallbacks(PalAllocFn allocate, PalFreeFn release, PalMessageFn message, PalClosedFn closed)
{
    PalHost.Allocate = allocate;
    PalHost.Free = release;
    PalHost.Message = message;
    PalHost.Closed = closed;
}

// ---- Shared steps ----

HBITMAP PalLoadDiscBitmap(void)
{
    // Bits per pixel times planes gives the real depth: 1 bit on 4 planes is 4, 32 bits on 1 plane
    // is 32. From 9 bits up the deep bitmap is taken whatever the width; below that a screen 1024
    // wide gets the wide one and a screen 640 wide the small one. PalLibInstance must be set
    // before the call, since the bitmap is loaded from it.
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    int id = bits >= 9 ? IDB_PAL_DISC_DEEP : GetSystemMetrics(SM_CXSCREEN) > 640 ? IDB_PAL_DISC_WIDE : IDB_PAL_DISC_SMALL;
    return LoadBitmapA(PalLibInstance, MAKEINTRESOURCEA(id));
}

void PalSetEditorTitle(void)
{
    if (!PalFrame || !PalEdited) return;
    char title[PAL_TITLE_SIZE];
    // The precision stops the read at the end of the Name array, so a name that fills it without a
    // closing zero is still handled.
    snprintf(title, sizeof title, "%s: %.*s", EditorTitle, (int)sizeof PalEdited->Name, PalEdited->Name);
    SetWindowTextA(PalFrame, title);
}

// Settings and changed colours are written before anything is freed, because SaveNamedColors needs
// the list that NamedColorsFree drops at the end. Each flag is cleared after its write, so a
// second call does not write again.
void PalEditorClose(void)
{
    if (PalPathLoaded) {
        WritePrivateProfileStringA(SettingsSection, "PalettePath", PalettePath, SettingsFile);
        PalPathLoaded = 0;
    }
    if (ColorListChanged) {
        SaveNamedColors();
        ColorListChanged = 0;
    }
    // The globals are cleared before the windows go, so messages sent during DestroyWindow find no
    // editor and PalMayPaint off. The dialog goes first, because destroying the frame would take
    // its child and owned windows along and leave this handle stale.
    HWND dialog = PalDialog, frame = PalFrame;
    PalDialog = PalFrame = nullptr;
    PalMayPaint = 0;
    if (dialog) DestroyWindow(dialog);
    if (frame) DestroyWindow(frame);
    if (PalDiscBitmap) DeleteObject(PalDiscBitmap);
    PalDiscBitmap = nullptr;
    NamedColorsFree();
}

// ---- The entries ----

static int RegisterEditorClass(void)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PalWndProc;
    wc.hInstance = PalLibInstance;
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));   // IDI_APPLICATION
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = "palClass";
    // The class stays registered after an editor closes, so finding it there at the next opening
    // counts as success.
    return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The frame fits the dialog's client area plus its caption, at least 100 by 100.
static void FitFrameToDialog(void)
{
    RECT inner;
    GetClientRect(PalDialog, &inner);
    // The client rectangle starts at 0,0, so the adjusted one has a negative left and top. With
    // 3-pixel borders and a 20-pixel caption, a 300 by 200 client becomes -3,-23 to 303,203, which
    // makes a frame of 306 by 226.
    RECT outer = inner;
    AdjustWindowRectEx(&outer, (DWORD)GetWindowLongPtrA(PalFrame, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongPtrA(PalFrame, GWL_EXSTYLE));
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    SetWindowPos(PalFrame, nullptr, 0, 0, w < EDITOR_MINIMUM ? EDITOR_MINIMUM : w, h < EDITOR_MINIMUM ? EDITOR_MINIMUM : h,
                 SWP_NOMOVE | SWP_NOZORDER);
}

int QVAPI OpenPal(HINSTANCE host, HWND owner, PaletteRecord* pal, HINSTANCE library, PalClosedFn closed,
                  PalAllocFn allocate, PalFreeFn release, PalMessageFn message, HWND* dialog)
{
    PalInstallHost();
    // With an editor already up, the call only brings it forward and repaints it. The record,
    // owner and callbacks passed in are ignored, and the editor keeps those it was opened with.
    if (PalFrame && PalDialog) {
        BringWindowToTop(PalFrame);
        InvalidateRect(PalFrame, nullptr, TRUE);
        UpdateWindow(PalFrame);
        if (dialog) *dialog = PalDialog;
        return 0;
    }
    // Read only when a new editor opens: an open one may hold a folder not written yet.
    GetPrivateProfileStringA(SettingsSection, "PalettePath", "", PalettePath, PATH_READ, SettingsFile);
    // The folder now matches the settings file. PalLoadDialog sets this flag after a successful
    // load, and only then does closing write the folder back.
    PalPathLoaded = 0;
    PalOwner = owner;
    TakeCallbacks(allocate, release, message, closed);
    // The editor works directly on the host's record, so that record has to stay alive until the
    // editor is closed.
    PalEdited = PalCurrent = pal;
    PalHostInstance = host;
    PalLibInstance = library;
    PalPickerMode = 0;
    PalTakeBackup();
    LoadNamedColors();
    PalDiscBitmap = PalLoadDiscBitmap();
    RegisterEditorClass();
    PalFrame = CreateWindowExA(0, "palClass", EditorTitle, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                               EDITOR_X, EDITOR_Y, EDITOR_WIDTH, EDITOR_HEIGHT + GetSystemMetrics(SM_CYCAPTION), owner,
                               nullptr, PalLibInstance, nullptr);
    // PalEditorClose also suits a half-built editor: it tests the window handles and the bitmap
    // before it destroys them.
    if (!PalFrame) {
        PalEditorClose();
        return 1;
    }
    ShowWindow(PalFrame, SW_SHOW);
    BringWindowToTop(PalFrame);
    UpdateWindow(PalFrame);
    PalSetEditorTitle();
    PalDialog = CreateDialogParamA(PalLibInstance, "PalDlg", PalFrame, PalProc, 0);
    if (!PalDialog) {
        MessageBoxA(owner, "dialog failed", "Note!", MB_OK | MB_ICONERROR);
    } else {
        FitFrameToDialog();
        // Paint messages that came before this were answered without drawing the areas, so the
        // dialog has to be invalidated once more to show them.
        PalMayPaint = 1;
        InvalidateRect(PalDialog, nullptr, TRUE);
    }
    if (dialog) *dialog = PalDialog;
    return 0;
}

int ClosePal(void)
{
    PalEditorClose();
    return 0;
}

int QVAPI AskCol(HINSTANCE host, HWND owner, int* red, int* green, int* blue, HINSTANCE library, PalAllocFn allocate,
                 PalFreeFn release, PalMessageFn message, uint8_t* custom, const char* title)
{
    PalInstallHost();
    // Copied, so the host's string need not outlive the call. It is cut at 127 characters, and a
    // null title becomes an empty one.
    snprintf(PalPickerTitle, sizeof PalPickerTitle, "%s", title ? title : "");
    PalLibInstance = library;
    // Only the pointer is kept. PaintWells reads 64 bytes through it, 4 for each of 16 wells, and
    // draws plain grey when it is null.
    PalCustomColors = custom;
    if (PalFrame || PalDialog) PalEditorClose();
    PalPickerMode = 1;
    PalOwner = owner;
    PalHostInstance = host;
    TakeCallbacks(allocate, release, message, nullptr);
    // Entry 0 is the colour being picked, entry 1 the start colour that Cancel goes back to.
    memset(&PalScratch, 0, sizeof PalScratch);
    // The three pointers must not be null. Only the low byte of each value is kept, so 300 would
    // start as 44.
    PalScratch.Red[0] = PalScratch.Red[1] = (uint8_t)*red;
    PalScratch.Green[0] = PalScratch.Green[1] = (uint8_t)*green;
    PalScratch.Blue[0] = PalScratch.Blue[1] = (uint8_t)*blue;
    PalScratch.Count = 2;
    PalEdited = &PalScratch;
    Pos = PalSecond = 0;
    LoadNamedColors();
    PalDiscBitmap = PalLoadDiscBitmap();
    // Returns only when the picker has been closed, so the colour read from entry 0 afterwards is
    // final.
    DialogBoxParamA(PalLibInstance, "AskDlg", owner, AskProc, 0);
    *red = PalScratch.Red[0];
    *green = PalScratch.Green[0];
    *blue = PalScratch.Blue[0];
    PalEdited = nullptr;
    PalPickerMode = 0;
    return 0;
}

// The dialogs work on the argument for the call, then on whatever they worked on before.
static int RecordDialog(PaletteRecord* pal, int (*dialog)(void))
{
    // The previous record is put back afterwards, so an open editor's PalCurrent survives a
    // LoadPal or SavePal on another record. With a null record no dialog appears. The dialog's own
    // result is not passed on, and the answer is 0 in each case.
    PalInstallHost();
    PaletteRecord* before = PalCurrent;
    PalCurrent = pal;
    if (pal) dialog();
    PalCurrent = before;
    return 0;
}

int QVAPI LoadPal(PaletteRecord* pal)
{
    return RecordDialog(pal, PalLoadDialog);
}

int QVAPI SavePal(PaletteRecord* pal)
{
    return RecordDialog(pal, PalSaveDialog);
}
