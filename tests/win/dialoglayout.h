// Layout checks of dialog templates, shared by the subsystems' Wine tests. Each label is measured
// the way its control paints it: in the control's own font, with the static's or button's
// DrawText flags, inside the control's client rectangle less the room its frame or box takes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace dialoglayout {

inline INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

struct LaidOut {
    HWND Window;
    std::string Text;
    RECT Box;      // in the dialog's client coordinates
    RECT Client;   // the control's own client rectangle
    LONG Style;
    std::string Class;
};

inline BOOL CALLBACK CollectControl(HWND child, LPARAM out)
{
    LaidOut c;
    char text[512] = "", cls[64] = "";
    GetWindowTextA(child, text, sizeof text);
    GetClassNameA(child, cls, sizeof cls);
    c.Window = child;
    c.Text = text;
    c.Class = cls;
    c.Style = GetWindowLongA(child, GWL_STYLE);
    GetWindowRect(child, &c.Box);
    MapWindowPoints(nullptr, GetParent(child), (POINT*)&c.Box, 2);
    GetClientRect(child, &c.Client);
    ((std::vector<LaidOut>*)out)->push_back(c);
    return TRUE;
}

inline int IsClass(const LaidOut& c, const char* name)
{
    return lstrcmpiA(c.Class.c_str(), name) == 0;
}

inline int IsGroup(const LaidOut& c)
{
    return IsClass(c, "Button") && (c.Style & BS_TYPEMASK) == BS_GROUPBOX;
}

// The area a label may fill and the DrawText flags its control paints it with; 0 for a control
// that shows no fixed label (pictures, frames, owner-drawn and edit-like controls).
struct LabelRoom {
    RECT Area;
    UINT Format;
};

inline int StaticRoom(const LaidOut& c, LabelRoom* room)
{
    UINT format;
    switch (c.Style & SS_TYPEMASK) {
    case SS_LEFT: format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_CENTER: format = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    default: return 0;
    }
    if (c.Style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // An ellipsis or a centred image makes the static one line; a label shortened with an
    // ellipsis is cut as much as one clipped at the edge, so it is measured without it.
    if ((c.Style & SS_TYPEMASK) != SS_SIMPLE && (c.Style & (SS_CENTERIMAGE | SS_ELLIPSISMASK)))
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
    room->Area = c.Client;
    room->Format = format;
    return 1;
}

inline int ButtonRoom(const LaidOut& c, HDC dc, LabelRoom* room)
{
    LONG kind = c.Style & BS_TYPEMASK;
    UINT lines = (c.Style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    room->Area = c.Client;
    room->Format = lines;
    int box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ||
              kind == BS_3STATE || kind == BS_AUTO3STATE;
    if (box && !(c.Style & BS_PUSHLIKE)) {
        // The box is 13 pixels at 96 dpi, and the text starts half a digit's width after it.
        INT digit = 0;
        GetCharWidth32A(dc, '0', '0', &digit);
        room->Area.left += MulDiv(13, GetDeviceCaps(dc, LOGPIXELSX), 96) + digit / 2;
        return 1;
    }
    if (kind == BS_GROUPBOX) {
        // The title sits 7 pixels in from either side of the frame, on one line.
        InflateRect(&room->Area, -7, 0);
        room->Area.bottom = room->Area.top + 0x7fff;
        room->Format = DT_SINGLELINE;
        return 1;
    }
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (c.Style & BS_PUSHLIKE)) {
        // Inside the raised frame, which takes two pixels on every side.
        InflateRect(&room->Area, -2, -2);
        return 1;
    }
    return 0;
}

// Whether the label overflows its room when drawn with the room's flags. One line is centred
// on its room, so only a label of several lines can lose one below the room.
inline int LabelIsCut(HDC dc, const std::string& text, const LabelRoom& room)
{
    int width = room.Area.right - room.Area.left, height = room.Area.bottom - room.Area.top;
    RECT need = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &need, room.Format | DT_CALCRECT);
    if (need.right - need.left > width) return 1;
    return !(room.Format & DT_SINGLELINE) && need.bottom - need.top > height;
}

// The first and last columns of a bitmap that hold a dark pixel (text is drawn black on a
// light face); right < left when none does.
struct InkSpan {
    int Left = 0, Right = -1;
    int Width() const { return Right - Left + 1; }
};

inline InkSpan DarkColumns(HDC dc, int width, int height)
{
    InkSpan ink;
    ink.Left = width;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++) {
            COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) >= 100 || GetGValue(c) >= 100 || GetBValue(c) >= 100) continue;
            if (x < ink.Left) ink.Left = x;
            ink.Right = x;
            break;
        }
    return ink;
}

// The dark columns of the static's client area as it paints itself, on a canvas as wide as
// the static.
inline InkSpan PaintedInk(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    HDC screen = GetDC(control);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, canvas);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SendMessageA(control, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT | PRF_ERASEBKGND);
    InkSpan ink = DarkColumns(dc, client.right, client.bottom);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(control, screen);
    return ink;
}

// Whether a one-line static shows less of its text than a left-aligned static of the same
// font with room to spare shows: extents are advance widths, and a last glyph that reaches
// past its advance (a "t" in some faces) is clipped when the text stands flush with the
// control's edge, as right-aligned text always does, however wide the control is.
inline int InkIsCut(const LaidOut& c)
{
    RECT client = c.Client;
    if (client.right <= 0 || client.bottom <= 0) return 0;
    const LONG spare = 200;
    LONG style = (c.Style & ~(SS_TYPEMASK | WS_VISIBLE)) | SS_LEFT;
    HWND roomy = CreateWindowExA(0, "Static", c.Text.c_str(), style, 0, 0, client.right + spare, client.bottom,
                                 GetParent(c.Window), nullptr, nullptr, nullptr);
    if (!roomy) return 0;
    SendMessageA(roomy, WM_SETFONT, (WPARAM)SendMessageA(c.Window, WM_GETFONT, 0, 0), FALSE);
    InkSpan whole = PaintedInk(roomy);
    DestroyWindow(roomy);
    InkSpan drawn = PaintedInk(c.Window);
    return drawn.Width() < whole.Width();
}

// Whether the label, measured in the font its control draws it with, fits on one line.
inline int FitsOneLine(HDC dc, const std::string& text, const LabelRoom& room)
{
    RECT need = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &need, (room.Format & DT_NOPREFIX) | DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
    return need.right <= room.Area.right - room.Area.left;
}

inline std::vector<std::string> LabelFaults(const std::string& name, const std::vector<LaidOut>& controls)
{
    std::vector<std::string> faults;
    for (const LaidOut& c : controls) {
        if (c.Text.empty()) continue;
        HDC dc = GetDC(c.Window);
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(c.Window, WM_GETFONT, 0, 0));
        LabelRoom room;
        int isStatic = IsClass(c, "Static");
        int measured = isStatic ? StaticRoom(c, &room) : IsClass(c, "Button") ? ButtonRoom(c, dc, &room) : 0;
        int cut = measured && LabelIsCut(dc, c.Text, room);
        // A one-line static is also judged by what it draws.
        if (measured && !cut && isStatic && FitsOneLine(dc, c.Text, room)) cut = InkIsCut(c);
        if (cut) faults.push_back(name + ": \"" + c.Text + "\" is cut");
        SelectObject(dc, old);
        ReleaseDC(c.Window, dc);
    }
    return faults;
}

inline std::vector<std::string> PlacementFaults(const std::string& name, HWND dialog, const std::vector<LaidOut>& controls)
{
    std::vector<std::string> faults;
    RECT client;
    GetClientRect(dialog, &client);
    for (const LaidOut& c : controls) {
        if (c.Box.right > client.right || c.Box.bottom > client.bottom)
            faults.push_back(name + ": \"" + c.Text + "\" runs past the dialog's edge");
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
            faults.push_back(name + ": \"" + c.Text + "\" crosses \"" + inside->Text + "\"");
    }
    return faults;
}

// The faults of a dialog that is already laid out: each label that does not show whole in
// its control, each control that crosses the right edge of the group box it starts in or
// runs past the dialog's client area.
inline std::vector<std::string> LaidOutDialogFaults(const std::string& name, HWND dialog)
{
    std::vector<LaidOut> controls;
    EnumChildWindows(dialog, CollectControl, (LPARAM)&controls);
    std::vector<std::string> faults = LabelFaults(name, controls);
    for (const std::string& f : PlacementFaults(name, dialog, controls)) faults.push_back(f);
    return faults;
}

// A template of the given module (the program's own by default) as the dialog manager lays it out.
// A numbered template is named "#number".
inline std::vector<std::string> DialogLayoutFaults(const char* name, HMODULE module = nullptr)
{
    std::string shown = IS_INTRESOURCE(name) ? "#" + std::to_string((unsigned)(ULONG_PTR)name) : std::string(name);
    // A hidden owner, which a child template (a page of a common dialog) needs as its parent.
    HWND owner = CreateWindowA("Static", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    HWND dialog = CreateDialogParamA(module ? module : GetModuleHandleA(nullptr), name, owner, PlainDialogProc, 0);
    std::vector<std::string> faults = {shown + ": no template"};
    if (dialog) faults = LaidOutDialogFaults(shown, dialog);
    DestroyWindow(owner);
    return faults;
}

// Every dialog template of a module, by name or number.
inline BOOL CALLBACK CollectTemplate(HMODULE, LPCSTR, LPSTR name, LONG_PTR out)
{
    std::string n = IS_INTRESOURCE(name) ? "#" + std::to_string((unsigned)(ULONG_PTR)name) : std::string(name);
    ((std::vector<std::string>*)out)->push_back(n);
    return TRUE;
}

inline std::vector<std::string> DialogTemplateNames(HMODULE module)
{
    std::vector<std::string> names;
    EnumResourceNamesA(module, (LPCSTR)RT_DIALOG, CollectTemplate, (LONG_PTR)&names);
    return names;
}

// The argument CreateDialog takes for a name that DialogTemplateNames gave.
inline const char* TemplateArgument(const std::string& name)
{
    return name[0] == '#' ? MAKEINTRESOURCEA(std::stoul(name.substr(1))) : name.c_str();
}

}  // namespace dialoglayout

using dialoglayout::DialogLayoutFaults;
