// A TWAIN source manager standing for a scanner: one source "Qv Test Source" whose dialog
// at once has a 3 x 2 picture ready (rows red green blue / white grey black); with
// QV_TEST_TWAIN=cancel it asks to be closed instead, with "closed" the source cannot be opened.
// With "short", "header" or "colours" its picture's header lies: it claims more rows, a longer
// header or more colours than the block holds. Every call is logged as "dat message" lines to
// the file QV_TEST_TWAIN_LOG names.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/win/eztw32/twainproto.h"

static HWND Parent;
static int Enabled, Signalled;

static void Log(uint16_t dat, uint16_t message)
{
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("QV_TEST_TWAIN_LOG", path, sizeof path)) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fprintf(f, "%04x %04x\n", dat, message);
    fclose(f);
}

static int Mode(const char* name)
{
    char mode[16] = "";
    GetEnvironmentVariableA("QV_TEST_TWAIN", mode, sizeof mode);
    return strcmp(mode, name) == 0;
}

static HGLOBAL Picture(void)
{
    const uint8_t rows[2][3][3] = {{{255, 255, 255}, {128, 128, 128}, {0, 0, 0}},   // bottom row first
                                   {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}};        // BGR: red green blue
    const DWORD stride = 12;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 2 * stride);
    if (!dib) return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)GlobalLock(dib);
    h->biSize = Mode("header") ? 0x7FFFFFFF : sizeof *h;
    h->biWidth = 3, h->biHeight = Mode("short") ? 2000 : 2, h->biPlanes = 1, h->biBitCount = 24, h->biCompression = BI_RGB;
    h->biClrUsed = Mode("colours") ? 0x40000000 : 0;
    h->biXPelsPerMeter = h->biYPelsPerMeter = 11811;   // 300 dpi
    uint8_t* bits = (uint8_t*)(h + 1);
    for (int y = 0; y < 2; y++) memcpy(bits + y * stride, rows[y], 9);
    GlobalUnlock(dib);
    return dib;
}

extern "C" __declspec(dllexport) uint16_t WINAPI DSM_Entry(TwIdentity* origin, TwIdentity* destination, uint32_t group,
                                                           uint16_t dat, uint16_t message, void* data)
{
    (void)destination;
    Log(dat, message);
    if (group == TW_GROUP_IMAGE && dat == TW_DAT_IMAGENATIVEXFER && message == TW_MSG_GET) {
        *(HANDLE*)data = Picture();
        return TW_RC_XFERDONE;
    }
    switch (message) {
    case TW_MSG_OPENDSM:
        Parent = *(HWND*)data;
        origin->Id = 1;
        return TW_RC_SUCCESS;
    case TW_MSG_GETDEFAULT:
    case TW_MSG_USERSELECT: {
        TwIdentity* source = (TwIdentity*)data;
        memset(source, 0, sizeof *source);
        source->Id = 2;
        strcpy(source->ProductName, "Qv Test Source");
        return TW_RC_SUCCESS;
    }
    case TW_MSG_OPENDS: return Mode("closed") ? TW_RC_FAILURE : TW_RC_SUCCESS;
    case TW_MSG_ENABLEDS:
        Enabled = 1, Signalled = 0;
        PostMessageA(Parent, WM_NULL, 0, 0);   // the application's loop turns once more
        return TW_RC_SUCCESS;
    case TW_MSG_PROCESSEVENT: {
        TwEvent* event = (TwEvent*)data;
        event->Message = TW_MSG_NULL;
        if (!Enabled || Signalled) return TW_RC_NOTDSEVENT;
        Signalled = 1;
        event->Message = Mode("cancel") ? TW_MSG_CLOSEDSREQ : TW_MSG_XFERREADY;
        return TW_RC_DSEVENT;
    }
    case TW_MSG_ENDXFER:
        ((TwPendingXfers*)data)->Count = 0;
        return TW_RC_SUCCESS;
    case TW_MSG_DISABLEDS: Enabled = 0; return TW_RC_SUCCESS;
    default: return TW_RC_SUCCESS;
    }
}
