// Running the whole program inside a Wine test process: its window classes, a start with a
// command line and settings in a folder of the test's own, the message pump, keys with the
// modifiers the test holds, and captures of what the screen shows.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "services/win/msgdlg.h"
#include "imagefiles/readers.h"
#include "services/log.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programstart.h"
#include "tests/win/testfolders.h"

namespace programrun {

// Every window class of the program. Test programs register classes of their own under some of
// these names, so a suite that starts the program puts the program's set in place and takes it
// away after.
inline void UnregisterProgramClasses()
{
    static const char* const classes[] = {"mainClass", "blankClass", "viewClass", "ServerDDEWndClass", "statusClass",
                                          "areaClass", "chronClass", "opClass",   "reduceClass",       "profileClass",
                                          "mapClass",  "trendClass", "filmClass", "timeClass",         "expClass",
                                          "splashClass", "caddyClass"};
    for (const char* name : classes) UnregisterClassA(name, GetModuleHandleA(nullptr));
}

typedef LPWSTR(CDECL* DosNameFn)(LPCSTR);

// A Unix path as Wine's drives reach it; any other text is taken as a Windows path.
inline std::string WindowsPath(const char* path)
{
    if (path[0] != '/') return path;
    DosNameFn convert = (DosNameFn)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_dos_file_name");
    LPWSTR wide = convert ? convert(path) : nullptr;
    if (!wide) return "";
    char narrow[MAX_PATH] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, wide);
    return narrow;
}

// The folder the settings files go to, for IniFolderQuery.
inline char* SettingsFolder()
{
    return ProgramTestFolder();
}

// The folder the test process was in when its first suite started, which a file dialog may
// have moved the current folder away from.
inline std::string& StartFolder()
{
    static std::string folder;
    return folder;
}

// A suite's start: its settings folder, name-<process id> in the temporary folder, made; the
// program's window classes in place of any of the same names. False when they cannot be had.
inline bool StartSuite(const char* name)
{
    char temp[MAX_PATH];
    if (StartFolder().empty() && GetCurrentDirectoryA(sizeof temp, temp)) StartFolder() = temp;
    GetTempPathA(sizeof temp, temp);
    snprintf(SettingsFolder(), MAX_PATH, "%s%s-%lu", temp, name, GetCurrentProcessId());
    CreateDirectoryA(SettingsFolder(), nullptr);
    UnregisterProgramClasses();
    return RegisterWindowClasses(GetModuleHandleA(nullptr)) != 0;
}

// A suite's end: the program's window classes go, and so does the settings folder with
// everything in it unless QV_KEEP_SHOTS asks to keep the captures there for a look. The current
// folder goes back to where it was first, as a folder that is current cannot be removed.
inline void EndSuite()
{
    UnregisterProgramClasses();
    const char* keep = getenv("QV_KEEP_SHOTS");
    if (keep && keep[0]) return;
    if (!StartFolder().empty()) SetCurrentDirectoryA(StartFolder().c_str());
    RemoveFolder(SettingsFolder());
}

// The fixture as a 24-bit PNG, written by the program's own writer with the Win32 host in place.
inline bool WritePngFixture(const std::string& path, int32_t width, int32_t height, const FixturePixelFn& pixel)
{
    ShellHostInstall();
    ImageRecord* image = ImageCreate(width, height, "fixture");
    if (!image) return false;
    bool ok = ImageLock(image) == 0;
    for (int32_t y = 0; ok && y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            FixtureRgb c = pixel(x, y);
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = 255;
        }
    if (ok) ImageUnlock(image);
    ok = ok && WritePng(image, path.c_str(), 24, 1) == 0;
    ImageDestroy(image);
    return ok;
}

// A start as the program makes it, with a fresh settings file (holding the settings text when
// one is given) and log in SettingsFolder().
inline int Start(const std::string& commandLine, const char* settings = nullptr)
{
    ResetProgramForStart();
    IniFolderQuery = QueryProgramTestFolder;
    static std::string log;
    log = std::string(SettingsFolder()) + "\\QVLOG.txt";
    DeleteFileA(log.c_str());
    LogFileName = log.c_str();
    DeleteFileA((std::string(SettingsFolder()) + "\\LUMQV.ini").c_str());
    snprintf(SettingsFileName, sizeof SettingsFileName, "%s\\LUMQV.ini", SettingsFolder());
    if (settings) {
        FILE* f = fopen(SettingsFileName, "w");
        if (!f) return 0;
        fputs(settings, f);
        fclose(f);
    }
    static char line[2 * MAX_PATH + 40];
    snprintf(line, sizeof line, "%s", commandLine.c_str());
    CommandLine = line;
    StartIconic = 0;
    return StartProgramInstance(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
}

inline void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        DispatchLoopMessage(&msg);
    }
}

// Lets the program run its loop for a while, as it does between a user's keys.
inline void RunFor(DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        Pump();
        Sleep(10);
    }
}

// The files (not folders) a folder holds.
inline std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// The modifier keys the test holds (a bit per HostKey), as Host.KeyDown reports them.
inline int& HeldKeys()
{
    static int held;
    return held;
}

inline int FakeKeyDown(int key)
{
    return (HeldKeys() >> key) & 1;
}

// A key pressed and released in the window with those modifiers held.
inline void Key(HWND window, WPARAM key, int held)
{
    HeldKeys() = held;
    SendMessageA(window, WM_KEYDOWN, key, 0);
    SendMessageA(window, WM_KEYUP, key, 0);
    HeldKeys() = 0;
    UpdateWindow(window);
    Pump();
}

struct Capture {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;   // 0x00RRGGBB, top-down
    FixtureRgb At(int32_t x, int32_t y) const
    {
        uint32_t v = Pixels[(size_t)y * Width + x];
        return {(uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
    }
};

// The whole window, its border and title included, as the screen shows it.
inline Capture CaptureWindow(HWND window)
{
    Capture c;
    RECT r;
    GetWindowRect(window, &r);
    c.Width = r.right - r.left;
    c.Height = r.bottom - r.top;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = c.Width;
    info.bmiHeader.biHeight = -c.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, c.Width, c.Height, source, 0, 0, SRCCOPY);
        GdiFlush();
        const uint32_t* p = (const uint32_t*)bits;
        c.Pixels.assign(p, p + (size_t)c.Width * c.Height);
        for (uint32_t& v : c.Pixels) v &= 0xFFFFFF;
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return c;
}

// The view's client area inside a capture of the frame window.
inline RECT ClientInFrame(HWND view, HWND frame)
{
    RECT client, outer;
    GetClientRect(view, &client);
    MapWindowPoints(view, nullptr, (POINT*)&client, 2);
    GetWindowRect(frame, &outer);
    OffsetRect(&client, -outer.left, -outer.top);
    return client;
}

// A click into the view as a user makes it: the view is activated, then pressed and released
// at one point (which draws no area and, under Immediate Painting, runs nothing).
inline void ClickInto(HWND view)
{
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    SendMessageA(view, WM_MOUSEACTIVATE, 0, 0);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    Pump();
}

// The area's mask as it stands, one byte a pixel; empty when there is none.
inline std::vector<uint8_t> AreaMask()
{
    std::vector<uint8_t> bytes;
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (mask) bytes.assign(mask, mask + (size_t)MaskWidth * MaskHeight);
    MaskRelease(locked);
    return bytes;
}

// The image's pixels as bytes, for comparing runs; empty when it cannot be locked.
inline std::string Pixels(ImageRecord* image)
{
    if (ImageLock(image)) return "";
    std::string s((const char*)image->Pixels, (size_t)image->Width * image->Height * 4);
    ImageUnlock(image);
    return s;
}

// Whether a popup of the menu bar's Operations menu whose label holds the group's name offers
// the operation.
inline bool MenuOffersOperation(HWND frame, const char* group, int32_t opId)
{
    HMENU bar = GetMenu(frame);
    for (int i = 0; bar && i < GetMenuItemCount(bar); i++) {
        HMENU operations = GetSubMenu(bar, i);
        for (int j = 0; operations && j < GetMenuItemCount(operations); j++) {
            HMENU popup = GetSubMenu(operations, j);
            char label[100] = "";
            GetMenuStringA(operations, (UINT)j, label, sizeof label, MF_BYPOSITION);
            std::string name;
            for (const char* c = label; *c; c++)
                if (*c != '&') name += *c;
            if (!popup || name.find(group) == std::string::npos) continue;
            for (int k = 0; k < GetMenuItemCount(popup); k++)
                if ((int32_t)GetMenuItemID(popup, k) == opId) return true;
        }
    }
    return false;
}

}   // namespace programrun
