// The splash window: a fixed 400 x 300 picture in the middle of the frame for five seconds,
// always shown in the program's default palette. A click, a timer tick or its close box ends
// it; keys pressed over it go to the keystroke dispatcher.
#include <windows.h>

#include <cstring>

#include "core/memory.h"
#include "display/palettelib.h"
#include "qv_res.h"
#include "services/log.h"
#include "shell/win/shellwin.h"

// Opens, paints and closes one child window of the frame. SplashOpen loads the bitmap resource,
// works out the position, creates the window and starts its timer; SplashWndProc passes the
// messages that end it to SplashClose. A paint fetches the pixels again through SplashBitmap, so
// that handle has to stay set while the window lives. SplashWindow is null when no splash is up.
HWND SplashWindow;
static HGLOBAL SplashBitmap;                    // the resource: header, colour table, pixel rows
// Set before the window is created, because WM_GETMINMAXINFO already reads them while
// CreateWindowExA runs.
static int32_t SplashOuterWidth, SplashOuterHeight;

enum {
    SPLASH_WIDTH = 400,
    SPLASH_HEIGHT = 300,
    // 40 + 256 * 4 = 1064. A row of 400 one-byte pixels is a multiple of 4, so rows need no
    // padding.
    SPLASH_PIXELS_AT = 1064,                    // 40-byte header and 256 colours precede the rows
    TIMER_SPLASH = 1123,
    SPLASH_MILLISECONDS = 5000
};

static const uint8_t* SplashPixels(void)
{
    HRSRC found = FindResourceA(AppInstance, MAKEINTRESOURCEA(IDB_SPLASH), (LPCSTR)RT_BITMAP);
    // A resource under 1064 + 120000 = 121064 bytes is refused, or a paint would read past its
    // end. The header is not examined: the picture must be uncompressed, 8-bit and of this size.
    if (!found || SizeofResource(AppInstance, found) < SPLASH_PIXELS_AT + SPLASH_WIDTH * SPLASH_HEIGHT) return nullptr;
    const uint8_t* bytes = (const uint8_t*)LockResource(SplashBitmap);
    return bytes ? bytes + SPLASH_PIXELS_AT : nullptr;
}

static int LoadSplashBitmap(void)
{
    HRSRC found = FindResourceA(AppInstance, MAKEINTRESOURCEA(IDB_SPLASH), (LPCSTR)RT_BITMAP);
    SplashBitmap = found ? LoadResource(AppInstance, found) : nullptr;
    return SplashBitmap && SplashPixels() ? 0 : 1;
}

int SplashOpen(void)
{
    SplashOuterWidth = SPLASH_WIDTH + 2 * GetSystemMetrics(SM_CXFRAME);
    SplashOuterHeight = SPLASH_HEIGHT + 2 * GetSystemMetrics(SM_CYFRAME);
    if (LoadSplashBitmap()) {
        LogPrintf("DIAG the splash bmp failed to load\n");
        SplashBitmap = nullptr;
        return 1;
    }
    RECT client = {0, 0, 0, 0};
    GetClientRect(FrameWindow, &client);
    // A client 1000 wide and a window 408 wide give x = 296; a client 300 wide gives -54, which
    // becomes 0.
    int32_t x = (client.right - SplashOuterWidth) / 2, y = (client.bottom - SplashOuterHeight) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (MdiClientWindow) {
        RECT mdi = {0, 0, 0, 0}, frame = {0, 0, 0, 0};
        GetWindowRect(MdiClientWindow, &mdi);
        GetWindowRect(FrameWindow, &frame);
        // Moves the centre down by half the height between the frame's menu and the MDI client.
        // With tops at 200 and 100, a caption of 23 and a menu of 20, y grows by (100 - 23 - 20 -
        // 20) / 2 = 18.
        y += (mdi.top - frame.top - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU) - 20) / 2;
    }
    SplashWindow = CreateWindowExA(0, "splashClass", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_THICKFRAME, x, y,
                                   SplashOuterWidth, SplashOuterHeight, FrameWindow, nullptr, AppInstance, nullptr);
    if (!SplashWindow) {
        LogPrintf("DIAG the splash window failed to open\n");
        return 0;
    }
    ShowWindow(SplashWindow, ToolShowCommand);
    BringWindowToTop(SplashWindow);
    UpdateWindow(SplashWindow);
    // WM_TIMER arrives only once a message loop runs, so a long start-up keeps the splash up
    // beyond the five seconds.
    SetTimer(SplashWindow, TIMER_SPLASH, SPLASH_MILLISECONDS, nullptr);
    return 0;
}

void SplashClose(void)
{
    HWND window = SplashWindow;
    // Cleared first: DestroyWindow sends WM_DESTROY before it returns, and a nested call then
    // finds nothing left to close.
    SplashWindow = nullptr;
    if (window) {
        KillTimer(window, TIMER_SPLASH);
        DestroyWindow(window);
    }
    // A loaded resource needs no freeing; forgetting it is the delete.
    SplashBitmap = nullptr;
}

// The resource's pixels with a colour table of the default palette, whatever table it carries.
static void SplashPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    uint8_t* logical = (uint8_t*)CreateDefaultLogicalPalette();
    BITMAPINFO* info = (BITMAPINFO*)MemAlloc(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), "bmpi");
    const uint8_t* pixels = SplashPixels();
    if (logical && info && pixels) {
        HPALETTE palette = CreatePalette((const LOGPALETTE*)logical);
        HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette) RealizePalette(dc);
        BITMAPINFOHEADER& h = info->bmiHeader;
        h.biSize = sizeof h;
        h.biWidth = SPLASH_WIDTH;
        h.biHeight = SPLASH_HEIGHT;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biCompression = BI_RGB;
        h.biSizeImage = SPLASH_WIDTH * SPLASH_HEIGHT;
        h.biXPelsPerMeter = h.biYPelsPerMeter = 1000;
        for (int i = 0; i < 256; i++) {
            const uint8_t* e = logical + 4 + i * 4;
            // Palette entries follow a 4-byte header as red, green, blue, flags, while RGBQUAD
            // starts with blue: 10, 20, 30, 0 becomes 30, 20, 10, 0.
            info->bmiColors[i] = {e[2], e[1], e[0], e[3]};
        }
        HBITMAP bitmap = CreateDIBitmap(dc, &h, CBM_INIT, pixels, info, DIB_RGB_COLORS);
        HDC memory = bitmap ? CreateCompatibleDC(dc) : nullptr;
        if (memory) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(dc, 0, 0, SPLASH_WIDTH, SPLASH_HEIGHT, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (bitmap) DeleteObject(bitmap);
        if (palette) {
            // The palette has to leave the device context before it can be deleted.
            SelectPalette(dc, oldPalette, FALSE);
            DeleteObject(palette);
        }
    }
    if (logical) MemFree(logical);
    if (info) MemFree(info);
    EndPaint(window, &ps);
}

LRESULT CALLBACK SplashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = (MINMAXINFO*)lParam;
        // Equal minimum and maximum keep the size fixed although WS_THICKFRAME gives a sizing
        // border.
        info->ptMinTrackSize = {SplashOuterWidth, SplashOuterHeight};
        info->ptMaxTrackSize = {SplashOuterWidth, SplashOuterHeight};
        return 0;
    }
    case WM_PAINT: SplashPaint(window); return 0;
    case WM_CLOSE:
    case WM_TIMER:
    case WM_LBUTTONDOWN: SplashClose(); return 0;
    case WM_DESTROY:
        if (window == SplashWindow) SplashWindow = nullptr;   // destroyed with the frame
        return 0;
    case WM_KEYDOWN: KeystrokeDispatch(0, (int32_t)wParam, window); return 0;
    case WM_KEYUP: KeystrokeDispatch(1, (int32_t)wParam, window); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
