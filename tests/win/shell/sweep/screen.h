// What a user sees of the program's windows and keyboard after a command: every top-level
// window of the thread, shown or not, where each lies on the screen and against its owner;
// the keys the thread's message loop takes, by window; and the process's private bytes.
#pragma once
#include "tests/win/shell/sweep/items.h"

namespace sweep {

inline BOOL CALLBACK TakeAnyWindow(HWND window, LPARAM lParam)
{
    ((std::vector<HWND>*)lParam)->push_back(window);
    return TRUE;
}

// Every top-level window of this thread, shown or not.
inline std::set<HWND> TopWindows()
{
    std::vector<HWND> list;
    EnumThreadWindows(GetCurrentThreadId(), TakeAnyWindow, (LPARAM)&list);
    return std::set<HWND>(list.begin(), list.end());
}

// The system's own helper windows, which it makes hidden beside a dialog, a menu or the
// clipboard, and which no user sees.
inline bool SystemHelper(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    static const char* const classes[] = {"#32768", "IME", "tooltips_class32", "OleMainThreadWndClass", "ComboLBox",
                                          "Message", "CLIPBRDWNDCLASS", "DDEMLMom", "DDEMLEvent", "DDEMLAnsiClient",
                                          "DDEMLAnsiServer", "DDEMLUnicodeClient", "DDEMLUnicodeServer", "ServerDDEWndClass",
                                          "WineDragDropTracker32", "__wine_clipboard_manager"};
    for (const char* c : classes)
        if (_stricmp(name, c) == 0) return true;
    return false;
}

// "\"caption\" (class)", as a finding names a window.
inline std::string WindowName(HWND window)
{
    char text[120] = "", name[64] = "";
    GetWindowTextA(window, text, sizeof text);
    GetClassNameA(window, name, sizeof name);
    return std::string("\"") + text + "\" (" + name + ")";
}

// Whether a piece of the window a user can grab (its top 16 rows, 32 pixels across) lies on
// the screen, or for a child inside its parent's client area.
inline bool OnScreen(HWND window)
{
    RECT r, room;
    GetWindowRect(window, &r);
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    if (parent) {
        GetClientRect(parent, &room);
        MapWindowPoints(parent, nullptr, (POINT*)&room, 2);
    } else {
        room = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        room.right = room.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        room.bottom = room.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    RECT grip = {r.left, r.top, r.right, std::min(r.bottom, r.top + 16)}, seen;
    return IntersectRect(&seen, &grip, &room) && seen.right - seen.left >= std::min<LONG>(32, r.right - r.left) &&
           seen.bottom - seen.top >= std::min<LONG>(8, grip.bottom - grip.top);
}

// Whether the window lies below its shown owner in the order of the top-level windows.
inline bool BelowOwner(HWND window)
{
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner || !IsWindowVisible(owner)) return false;
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
        if (above == owner) return true;
    return false;
}

// What is wrong with where a shown window lies; empty when nothing is.
inline std::string Misplaced(HWND window)
{
    if (!OnScreen(window)) {
        RECT r;
        GetWindowRect(window, &r);
        return WindowName(window) + " lies off the screen, at " + std::to_string(r.left) + ", " + std::to_string(r.top);
    }
    if (BelowOwner(window)) return WindowName(window) + " lies below its owner " + WindowName(GetWindow(window, GW_OWNER));
    return "";
}

// ---- The keyboard ----

// The keys this thread's message loop took since the last look, with the window each went to;
// and the windows the left button was let go over.
inline std::vector<std::pair<HWND, WPARAM>> KeysTaken;
inline std::vector<HWND> ClicksTaken;
inline HHOOK KeyWatch;

inline LRESULT CALLBACK TakeKey(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_KEYDOWN) KeysTaken.push_back({msg->hwnd, msg->wParam});
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_LBUTTONUP) ClicksTaken.push_back(msg->hwnd);
    return CallNextHookEx(KeyWatch, code, wParam, lParam);
}

inline void WatchKeys()
{
    if (!KeyWatch) KeyWatch = SetWindowsHookExA(WH_GETMESSAGE, TakeKey, nullptr, GetCurrentThreadId());
}

inline void StopWatchingKeys()
{
    if (KeyWatch) UnhookWindowsHookEx(KeyWatch);
    KeyWatch = nullptr;
}

// Whether a key typed in the window would be text or a choice of a control: an edit box, a
// list, or anything inside a dialog, where the sweep types a key that changes nothing.
inline bool TakesText(HWND window)
{
    for (HWND w = window; w; w = GetParent(w)) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        if (!strcmp(name, "#32770") || !_stricmp(name, "Edit") || !_stricmp(name, "ComboBox") || !_stricmp(name, "ListBox"))
            return true;
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return false;
}

// ---- Memory ----

// The process's private bytes: its committed memory that no other process shares, summed
// over its address space (Wine's process counters leave this count empty).
inline uint64_t PrivateBytes()
{
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = (const char*)region.BaseAddress + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

}  // namespace sweep
