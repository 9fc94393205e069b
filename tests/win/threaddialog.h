// Finding the dialog a Wine test opened: only the calling thread's windows are searched,
// because other test programs on the same display show dialogs of their own meanwhile.
#pragma once
#include <windows.h>

#include <cstring>

struct ThreadDialogSearch {
    const char* Caption;   // null: any caption
    HWND Skip;             // a modeless dialog of the thread that is never the one looked for
    HWND Found;
};

inline BOOL CALLBACK TakeThreadDialog(HWND window, LPARAM lParam)
{
    ThreadDialogSearch* search = (ThreadDialogSearch*)lParam;
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || window == search->Skip) return TRUE;
    if (search->Caption) {
        char caption[256] = "";
        GetWindowTextA(window, caption, sizeof caption);
        if (strcmp(caption, search->Caption) != 0) return TRUE;
    }
    search->Found = window;
    return FALSE;
}

// The first top-level dialog of this thread with that caption (any when null) other than skip;
// null if none.
inline HWND FindThreadDialog(const char* caption = nullptr, HWND skip = nullptr)
{
    ThreadDialogSearch search = {caption, skip, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), TakeThreadDialog, (LPARAM)&search);
    return search.Found;
}
