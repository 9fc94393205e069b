// Program entry: registers the frame's class, shows the frame "Lumivexor:Q/v" with its
// MDI client, runs the message loop and shuts down in order.
#include <windows.h>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/text.h"
#include "core/win/msgdlg.h"
#include "qv_res.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "shell/version.h"
#include "shell/win/shellwin.h"

static LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT client = {nullptr, 3060};
        MdiClientWindow = CreateWindowExA(WS_EX_CLIENTEDGE, "mdiclient", nullptr,
                                          WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 0,
                                          0, window, nullptr, AppInstance, &client);
        return MdiClientWindow ? 0 : -1;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefFrameProcA(window, MdiClientWindow, message, wParam, lParam);
}

static int RegisterMainClass(void)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = AppInstance;
    wc.hIcon = LoadIconA(AppInstance, MAKEINTRESOURCEA(IDI_QV));
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "mainClass";
    return RegisterClassA(&wc) != 0;
}

static void ShutDown(void)
{
    MemReportClose();
    MemFreeAll();
    LabelCleanup();
    LogClose();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    AppInstance = instance;
    WinHostInstall();
    ImageRegistryClear();
    char word[601];
    GetArgument(word, commandLine, 1);
    bool iconic = CompareNoCaseN(word, "/icon", 5) == 0;
    if (!RegisterMainClass()) return 0;
    if (KeepLog) LogOpen(0);
    FrameWindow = CreateWindowExA(WS_EX_ACCEPTFILES, "mainClass", QV_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, nullptr);
    if (!FrameWindow) return 0;
    ShowWindow(FrameWindow, iconic ? SW_SHOWMINIMIZED : showCommand);
    UpdateWindow(FrameWindow);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (MdiClientWindow && TranslateMDISysAccel(MdiClientWindow, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ShutDown();
    return (int)msg.wParam;
}
