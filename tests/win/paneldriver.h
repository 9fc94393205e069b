// Driving an operation panel's dialog the way the operation panel hosts it: the panel's own init
// and command callbacks under a plain dialog, its items set and read as the user would.
#pragma once
#include <windows.h>

#include <string>

#include "core/host.h"
#include "opframework/win/oppanel.h"

struct PanelSlots {
    void (*Init)(void);
    void (*Command)(HostWindow, uintptr_t, intptr_t);
};

inline INT_PTR CALLBACK PanelLike(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static PanelSlots slots;
    switch (message) {
    case WM_INITDIALOG:
        slots = *(const PanelSlots*)lParam;
        OpPanelDialog = dialog;
        slots.Init();
        return TRUE;
    case WM_COMMAND: slots.Command(dialog, wParam, lParam); return TRUE;
    default: return FALSE;
    }
}

inline HWND Open(const char* name, PanelSlots slots)
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), name, nullptr, PanelLike, (LPARAM)&slots);
    if (dialog) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

inline void Close(HWND dialog)
{
    DestroyWindow(dialog);
    OpPanelDialog = nullptr;
}

inline std::string Text(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Types the text into the edit (its EN_CHANGE reaches the panel), then leaves it.
inline void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

// A click as the user makes it: the button's own state changes, then the panel hears of it.
inline void Click(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

inline bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

inline bool Enabled(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item && IsWindowEnabled(item);
}
