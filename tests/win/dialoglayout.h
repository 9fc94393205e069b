// Layout checks of dialog templates, shared by the subsystems' Wine tests.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace dialoglayout {

// A dialog template as the dialog manager lays it out, in the dialog's font: each fault is a
// label that does not fit its control (a check box or radio button also needs room for its
// box; a static may wrap within its height) or a control that crosses the right edge of the
// group box it starts in.
inline INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

struct LaidOut {
    std::string Text;
    RECT Box;
    LONG Style;
    std::string Class;
};

inline BOOL CALLBACK CollectControl(HWND child, LPARAM out)
{
    LaidOut c;
    char text[512] = "", cls[64] = "";
    GetWindowTextA(child, text, sizeof text);
    GetClassNameA(child, cls, sizeof cls);
    c.Text = text;
    c.Class = cls;
    c.Style = GetWindowLongA(child, GWL_STYLE);
    GetWindowRect(child, &c.Box);
    MapWindowPoints(nullptr, GetParent(child), (POINT*)&c.Box, 2);
    ((std::vector<LaidOut>*)out)->push_back(c);
    return TRUE;
}

inline int IsGroup(const LaidOut& c)
{
    return c.Class == "Button" && (c.Style & BS_TYPEMASK) == BS_GROUPBOX;
}

inline std::vector<std::string> DialogLayoutFaults(const char* name)
{
    std::vector<std::string> faults;
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), name, nullptr, PlainDialogProc, 0);
    if (!dialog) return {std::string(name) + ": no template"};
    std::vector<LaidOut> controls;
    EnumChildWindows(dialog, CollectControl, (LPARAM)&controls);
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(dialog, WM_GETFONT, 0, 0));
    const int boxRoom = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    for (const LaidOut& c : controls) {
        if (c.Text.empty() || IsGroup(c)) continue;
        int width = c.Box.right - c.Box.left, height = c.Box.bottom - c.Box.top;
        LONG kind = c.Style & BS_TYPEMASK;
        RECT need = {0, 0, width, 0};
        if (c.Class == "Static") {
            if ((c.Style & SS_TYPEMASK) > SS_RIGHT || (c.Style & SS_PATHELLIPSIS)) continue;
            DrawTextA(dc, c.Text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK);
            if (need.right > width || need.bottom > height) faults.push_back(std::string(name) + ": \"" + c.Text + "\" is cut");
        } else if (c.Class == "Button") {
            int box = kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON ||
                      kind == BS_RADIOBUTTON || kind == BS_AUTO3STATE || kind == BS_3STATE;
            if (box && (c.Style & BS_PUSHLIKE)) box = 0;
            DrawTextA(dc, c.Text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
            if (need.right + (box ? boxRoom : 4) > width) faults.push_back(std::string(name) + ": \"" + c.Text + "\" is cut");
        }
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    for (const LaidOut& c : controls) {
        if (IsGroup(c)) continue;
        // The narrowest group box that holds the control's middle height and its left edge.
        const LaidOut* inside = nullptr;
        int middle = (c.Box.top + c.Box.bottom) / 2;
        for (const LaidOut& g : controls) {
            if (IsGroup(g) && middle > g.Box.top && middle < g.Box.bottom && c.Box.left > g.Box.left &&
                c.Box.left < g.Box.right && (!inside || g.Box.right - g.Box.left < inside->Box.right - inside->Box.left))
                inside = &g;
        }
        if (inside && c.Box.right > inside->Box.right)
            faults.push_back(std::string(name) + ": \"" + c.Text + "\" crosses \"" + inside->Text + "\"");
    }
    DestroyWindow(dialog);
    return faults;
}

}  // namespace dialoglayout

using dialoglayout::DialogLayoutFaults;
