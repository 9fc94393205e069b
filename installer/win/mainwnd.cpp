// The installer's entry and main window: the window classes, the image library set up with
// the installer's host slots, the logo read from the medium, the wizard, and the loop that
// runs until the Exit command destroys the window.
#include <cstring>

#include "core/image.h"
#include "core/text.h"
#include "imagefiles/loadimage.h"
#include "installer/copyengine.h"
#include "installer/imagelib.h"
#include "installer/sampleapp.h"
#include "installer/win/instwin.h"

// Runs the installer from start to exit. InstallerWinMain registers the window classes, creates
// the main window, resets the modules, fills the host tables, loads the logo and runs the wizard,
// and after that enters the message loop. The logo is drawn in PaintMain, which reads LogoBitmap,
// LogoReady and WindowReady as LoadLogo left them. InstallerInstance and InstallerMainWindow are
// also read by the progress window and the dialogs, so they are set before any of those open.
HINSTANCE InstallerInstance;
HWND InstallerMainWindow;
HPEN InstallerWhitePen;

static const char MainClass[] = "KVS Install";
static const char LogoFile[] = "kvsi_logo.trm";

static HBITMAP LogoBitmap;
static int LogoReady;
// Set once the logo has been tried. Until then PaintMain draws nothing over the background, and
// afterwards a missing logo is replaced by the name.
static int WindowReady;

// A device bitmap of the image's colours, row 0 at the top; null when it cannot be made.
static HBITMAP MakeLogoBitmap(HWND window, ImageRecord* image)
{
    if (ImageLock(image)) return nullptr;
    HDC dc = GetDC(window);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(dc, image->Width, image->Height) : nullptr;
    uint8_t* rows = bitmap ? (uint8_t*)LocalAlloc(LMEM_FIXED, (size_t)image->Width * image->Height * 4) : nullptr;
    if (rows) {
        for (int32_t i = 0; i < image->Width * image->Height; i++) {
            const uint8_t* p = image->Pixels + (size_t)i * 4;
            uint8_t* q = rows + (size_t)i * 4;
            // Swaps red and blue and drops the fourth byte: 10, 20, 30, 40 becomes 30, 20, 10, 0,
            // the order a 32-bit DIB expects.
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
        }
        PutBitmapRows(dc, bitmap, rows, image->Width, image->Height);
        LocalFree(rows);
    } else if (bitmap) {
        // Without the row buffer the bitmap would hold undefined pixels, so it is deleted and the
        // caller sees null.
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (dc) ReleaseDC(window, dc);
    ImageUnlock(image);
    return bitmap;
}

static void LoadLogo(HWND window)
{
    // The flag starts set, so progress windows can open only from here on, beginning with the load
    // of the logo.
    ProgressSuppressed = 0;
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", LogoFile);
    ImageRecord* image = LoadImageFile(path);
    if (image) {
        LogoBitmap = MakeLogoBitmap(window, image);
        LogoReady = LogoBitmap != nullptr;
    }
    WindowReady = 1;
    if (image) ImageDestroy(image);
    InvalidateRect(window, nullptr, TRUE);
}

static void PaintMain(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (LogoReady) {
        BITMAP info;
        GetObject(LogoBitmap, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, LogoBitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else if (WindowReady) {
        RECT client;
        GetClientRect(window, &client);
        DrawTextA(dc, "Kestrovane", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(window, &paint);
}

static LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintMain(window); return 0;
    case WM_CREATE: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == CMD_INSTALL_EXIT) {
            DestroyWindow(window);
            return 0;
        }
        if (id >= CMD_OPEN && id <= CMD_ALPHA_DISPLAY) {
            SampleCommand(window, id);
            return 0;
        }
        break;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RegisterInstallerClass(const char* name, WNDPROC procedure, LPCSTR cursor)
{
    WNDCLASSA c = {};
    // A resize repaints the whole client area; without this the centred text could stay partly at
    // its old place.
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = procedure;
    c.hInstance = InstallerInstance;
    c.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    c.hCursor = LoadCursor(nullptr, cursor);
    c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    c.lpszClassName = name;
    return RegisterClassA(&c) != 0;
}

void PutBitmapRows(HDC dc, HBITMAP bitmap, const uint8_t* rows, int32_t width, int32_t height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height marks the first row as the top one; a positive one would turn the picture
    // upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBits(dc, bitmap, 0, (UINT)height, rows, &info, DIB_RGB_COLORS);
}

int WINAPI InstallerWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Must come first, since the classes are registered and the windows created with this
    // instance.
    InstallerInstance = instance;
    if (!RegisterInstallerClass(MainClass, MainWndProc, IDC_ARROW) || !RegisterSampleClass() || !RegisterProgressClass()) return 1;
    InstallerMainWindow = CreateWindowA(MainClass, "Kestrovane Installer", WS_BORDER, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!InstallerMainWindow) return 1;
    ShowWindow(InstallerMainWindow, SW_SHOWMAXIMIZED);
    UpdateWindow(InstallerMainWindow);
    InstallerWhitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));

    WizardReset();
    CopyEngineReset();
    ImageLibInit();
    InstallImageLibHost();
    SampleAppReset();
    BuildSampleFilters();
    InstallSampleQuestionHooks();
    InstallWin32System();
    LoadLogo(InstallerMainWindow);

    RunInstallWizard();

    MSG msg;
    // Both 0 for WM_QUIT and -1 for an error end the loop. WM_QUIT comes from WM_DESTROY, or again
    // from PumpMessages when it arrived during long work.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (LogoBitmap) DeleteObject(LogoBitmap);
    DeleteObject(InstallerWhitePen);
    ImageLibShutdown();
    return (int)msg.wParam;
}
