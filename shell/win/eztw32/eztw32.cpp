// eztw32.dll: scanners and cameras through the TWAIN source manager (TWAINDSM.DLL, else
// TWAIN_32.DLL). The source's own dialog runs modally inside the call; the picture comes by
// native transfer (a packed DIB) and is left on the clipboard for the program to paste.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "shell/win/eztw32/twainproto.h"

// One session with the source manager, from loading it to unloading it.
struct TwainSession {
    HMODULE Library;
    TwEntryFn Entry;
    HWND Parent;
    TwIdentity App;
    TwIdentity Source;
    int ManagerOpen, SourceOpen, SourceEnabled;
};

static const char* const ManagerNames[] = {"TWAINDSM.DLL", "TWAIN_32.DLL"};

static uint16_t Call(TwainSession* s, TwIdentity* destination, uint32_t group, uint16_t dat, uint16_t message, void* data)
{
    return s->Entry(&s->App, destination, group, dat, message, data);
}

static void Fill(char* field, const char* text)
{
    strncpy(field, text, 33);
    field[33] = 0;
}

// 0 with the manager loaded and opened on the parent; 1 when there is none.
static int OpenManager(TwainSession* s, HWND parent)
{
    memset(s, 0, sizeof *s);
    s->Parent = parent;
    for (const char* name : ManagerNames) {
        s->Library = LoadLibraryA(name);
        if (!s->Library) continue;
        s->Entry = (TwEntryFn)(void*)GetProcAddress(s->Library, "DSM_Entry");
        if (s->Entry) break;
        FreeLibrary(s->Library);
        s->Library = nullptr;
    }
    if (!s->Entry) return 1;
    s->App.Version.MajorNum = 7;
    s->App.Version.Language = 2, s->App.Version.Country = 1;   // English, USA
    Fill(s->App.Version.Info, "7.50");
    s->App.ProtocolMajor = 1, s->App.ProtocolMinor = 9;
    s->App.SupportedGroups = TW_GROUP_CONTROL | TW_GROUP_IMAGE;
    Fill(s->App.Manufacturer, "Lumivexo");
    Fill(s->App.ProductFamily, "Q/v");
    Fill(s->App.ProductName, "Lumivexor Q/v");
    HWND owner = parent;
    if (Call(s, nullptr, TW_GROUP_CONTROL, TW_DAT_PARENT, TW_MSG_OPENDSM, &owner) != TW_RC_SUCCESS) {
        FreeLibrary(s->Library);
        s->Library = nullptr;
        return 1;
    }
    s->ManagerOpen = 1;
    return 0;
}

// Undoes whatever of the session is open, last first.
static void CloseSession(TwainSession* s)
{
    if (s->SourceEnabled) {
        TwUserInterface ui = {0, 0, s->Parent};
        Call(s, &s->Source, TW_GROUP_CONTROL, TW_DAT_USERINTERFACE, TW_MSG_DISABLEDS, &ui);
    }
    if (s->SourceOpen) Call(s, nullptr, TW_GROUP_CONTROL, TW_DAT_IDENTITY, TW_MSG_CLOSEDS, &s->Source);
    if (s->ManagerOpen) {
        HWND owner = s->Parent;
        Call(s, nullptr, TW_GROUP_CONTROL, TW_DAT_PARENT, TW_MSG_CLOSEDSM, &owner);
    }
    if (s->Library) FreeLibrary(s->Library);
    memset(s, 0, sizeof *s);
}

// A packed DIB the clipboard can take: a header, its colour table and its rows within the
// block. Anything else from a source is dropped.
static int UsableDib(HGLOBAL dib)
{
    SIZE_T size = GlobalSize(dib);
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)GlobalLock(dib);
    if (!h) return 0;
    int ok = h->biSize >= sizeof(BITMAPINFOHEADER) && h->biSize <= size && h->biWidth > 0 && h->biHeight != 0 &&
             h->biPlanes == 1 && (h->biBitCount == 1 || h->biBitCount == 4 || h->biBitCount == 8 ||
                                  h->biBitCount == 24 || h->biBitCount == 32);
    if (ok && h->biCompression == BI_RGB) {
        uint64_t colours = h->biClrUsed ? h->biClrUsed : h->biBitCount <= 8 ? (1u << h->biBitCount) : 0;
        uint64_t stride = (((uint64_t)h->biWidth * h->biBitCount + 31) / 32) * 4;
        uint64_t rows = h->biHeight < 0 ? (uint64_t)(-(int64_t)h->biHeight) : (uint64_t)h->biHeight;
        ok = colours <= 256 && (uint64_t)h->biSize + colours * 4 + stride * rows <= size;
    }
    GlobalUnlock(dib);
    return ok;
}

// One picture by native transfer; the rest of a batch is discarded. Null when none came,
// with *broken set when the source said it delivered one but no usable picture arrived.
static HGLOBAL TransferOne(TwainSession* s, int* broken)
{
    HANDLE handle = nullptr;
    uint16_t rc = Call(s, &s->Source, TW_GROUP_IMAGE, TW_DAT_IMAGENATIVEXFER, TW_MSG_GET, &handle);
    TwPendingXfers pending = {};
    Call(s, &s->Source, TW_GROUP_CONTROL, TW_DAT_PENDINGXFERS, TW_MSG_ENDXFER, &pending);
    if (pending.Count != 0) Call(s, &s->Source, TW_GROUP_CONTROL, TW_DAT_PENDINGXFERS, TW_MSG_RESET, &pending);
    if (rc == TW_RC_XFERDONE && handle && UsableDib(handle)) return handle;
    *broken = rc == TW_RC_XFERDONE;
    if (handle) GlobalFree(handle);
    return nullptr;
}

// The source's dialog runs until it asks to be closed or a picture arrived. The thread's
// messages go through the source first, as the protocol asks.
static HGLOBAL RunSource(TwainSession* s, int* broken)
{
    HGLOBAL picture = nullptr;
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {   // the program is ending: its quit goes on to the main loop
            PostQuitMessage((int)msg.wParam);
            break;
        }
        TwEvent event = {&msg, TW_MSG_NULL};
        uint16_t rc = Call(s, &s->Source, TW_GROUP_CONTROL, TW_DAT_EVENT, TW_MSG_PROCESSEVENT, &event);
        if (rc == TW_RC_DSEVENT) {
            if (event.Message == TW_MSG_XFERREADY) {
                picture = TransferOne(s, broken);
                break;
            }
            if (event.Message == TW_MSG_CLOSEDSREQ || event.Message == TW_MSG_CLOSEDSOK) break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return picture;
}

// 1 when the default source (pixel types 0: any) delivered a picture that is now on the
// clipboard as a DIB; 0 otherwise, the clipboard untouched, with TWAIN_NO_SOURCE_ERROR or
// TWAIN_BROKEN_PICTURE_ERROR as the thread's last error when no source could be opened or
// its picture could not be used.
extern "C" int WINAPI TWAIN_AcquireToClipboard(HWND window, int pixelTypes)
{
    (void)pixelTypes;   // the program asks for any kind of picture
    TwainSession s;
    if (OpenManager(&s, window)) {
        SetLastError(TWAIN_NO_SOURCE_ERROR);
        return 0;
    }
    HGLOBAL picture = nullptr;
    int shown = 0, broken = 0;
    if (Call(&s, nullptr, TW_GROUP_CONTROL, TW_DAT_IDENTITY, TW_MSG_GETDEFAULT, &s.Source) == TW_RC_SUCCESS &&
        Call(&s, nullptr, TW_GROUP_CONTROL, TW_DAT_IDENTITY, TW_MSG_OPENDS, &s.Source) == TW_RC_SUCCESS) {
        s.SourceOpen = 1;
        TwUserInterface ui = {1, 0, window};
        if (Call(&s, &s.Source, TW_GROUP_CONTROL, TW_DAT_USERINTERFACE, TW_MSG_ENABLEDS, &ui) == TW_RC_SUCCESS) {
            s.SourceEnabled = shown = 1;
            picture = RunSource(&s, &broken);
        }
    }
    CloseSession(&s);
    if (!picture) {
        SetLastError(broken ? (DWORD)TWAIN_BROKEN_PICTURE_ERROR : shown ? (DWORD)ERROR_CANCELLED : (DWORD)TWAIN_NO_SOURCE_ERROR);
        return 0;
    }
    if (!OpenClipboard(window)) {
        GlobalFree(picture);
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    EmptyClipboard();
    int placed = SetClipboardData(CF_DIB, picture) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(picture);
    return placed;
}

// The source manager's choice of source; 1 when one was chosen, 0 on cancel, without a
// source or without a manager.
extern "C" int WINAPI TWAIN_SelectImageSource(HWND window)
{
    TwainSession s;
    if (OpenManager(&s, window)) return 0;
    TwIdentity chosen = {};
    int ok = Call(&s, nullptr, TW_GROUP_CONTROL, TW_DAT_IDENTITY, TW_MSG_USERSELECT, &chosen) == TW_RC_SUCCESS;
    CloseSession(&s);
    return ok;
}
