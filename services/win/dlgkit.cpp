// Small routines every dialog of the program shares: numbers from edit boxes, control hit
// tests, colour swatches and sunken bevels around controls or on a device context, the Help
// button that opens the page named after a dialog's title, and the folder a file dialog
// starts in.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>

#include "core/colormodel.h"
#include "services/shellmsg.h"
#include "services/win/appwin.h"
#include "services/winpos.h"
#include "services/win/dlgkit.h"

// Reads and draws on dialog controls that callers name by dialog handle and control id. The swatch
// and bevel routines turn the id into a client box through ControlBox, then PaintRegion runs a
// paint callback over it; the other colour forms convert their arguments and end in
// PaintColorSwatch. PlaceClearOfToolWindows gathers the rectangles of showing windows through an
// enumeration callback and leaves the choice of position to PlaceClearOf. Nothing is kept between
// calls, and each GDI object created is deleted in the routine that made it.
int32_t DlgItemGetInt(HWND dialog, int control, BOOL* translated, int allowNegative)
{
    char text[80] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    if (translated) {
        // strtoll leaves end at text when it finds no digits: "abc" reports 0, "12abc" reports 1.
        // The sign plays no part here, so "-5" reports 1 even when allowNegative is 0.
        char* end = nullptr;
        (void)strtoll(text, &end, 10);
        *translated = end != text;
    }
    return DialogTextToInt(text, allowNegative);
}

int DlgItemHitTest(HWND dialog, int control, int32_t x, int32_t y)
{
    HWND item = GetDlgItem(dialog, control);
    RECT outer, r;
    if (!item || !GetWindowRect(dialog, &outer) || !GetWindowRect(item, &r)) return 0;
    // Offsets from the dialog's outer corner, shifted by a fixed 2 and 20 pixels rather than by
    // the system metrics ControlBox uses: dialog at 100, control at 152 gives left 50. Both edges
    // count as inside.
    int32_t left = r.left - outer.left - 2, right = r.right - outer.left - 2;
    int32_t top = r.top - outer.top - 20, bottom = r.bottom - outer.top - 20;
    return x >= left && x <= right && y >= top && y <= bottom;
}

// The control's corners in the dialog's client coordinates, for a dialog with a caption and
// a sizing frame. 0 when there is no such control or it lies at the client's left edge.
static int ControlBox(HWND dialog, int control, RECT* box)
{
    HWND item = dialog ? GetDlgItem(dialog, control) : nullptr;
    RECT outer, r;
    if (!item || !GetWindowRect(dialog, &outer) || !GetWindowRect(item, &r)) return 0;
    int32_t fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // Screen to client: with the dialog at 100, the control at 160 and a frame 4 wide, left is 56.
    box->left = r.left - outer.left - fx;
    box->right = r.right - outer.left - fx;
    box->top = r.top - outer.top - fy - caption;
    box->bottom = r.bottom - outer.top - fy - caption;
    return box->left != 0;
}

static void LineWithPen(HDC dc, COLORREF color, int width, const POINT* points, int count)
{
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points, count);
    // The old pen goes back first, since a pen must not be deleted while a device context has it
    // selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawBevelSunkenFramed(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // A right edge of 0 is taken as an empty box and draws nothing.
    if (!dc || right == 0) return;
    const POINT white[] = {{left, bottom + 2}, {right + 2, bottom + 2}, {right + 2, top - 1}};
    LineWithPen(dc, RGB(255, 255, 255), 2, white, 3);
    // Polyline leaves out its last point, so the outer grey line stops at right + 2 and the inner
    // at right + 1. Grey comes after white and covers it where they meet.
    const POINT outer[] = {{left - 2, bottom + 2}, {left - 2, top - 2}, {right + 3, top - 2}};
    const POINT inner[] = {{left - 1, bottom + 1}, {left - 1, top - 1}, {right + 2, top - 1}};
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(101, 101, 101));
    HGDIOBJ old = SelectObject(dc, grey);
    Polyline(dc, outer, 3);
    Polyline(dc, inner, 3);
    SelectObject(dc, old);
    DeleteObject(grey);
    // The first corner is repeated to close the outline, which runs on the right and bottom edges
    // themselves.
    const POINT box[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    old = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polyline(dc, box, 5);
    SelectObject(dc, old);
}

void DrawBevelSunken(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!dc || right == 0) return;
    const POINT dark[] = {{left - 1, bottom + 1}, {left - 1, top - 1}, {right + 1, top - 1}};
    LineWithPen(dc, RGB(63, 63, 63), 1, dark, 3);
    const POINT light[] = {{left, bottom + 1}, {right + 1, bottom + 1}, {right + 1, top - 1}};
    LineWithPen(dc, RGB(255, 255, 255), 1, light, 3);
}

// Paints inside a begin/end-paint pair over the given rectangle only, then validates it.
static void PaintRegion(HWND dialog, RECT r, void (*paint)(HDC dc, const RECT& box, COLORREF color), const RECT& box,
                        COLORREF color)
{
    // BeginPaint clips to the update region, so without this the drawing could be cut away. FALSE
    // asks for no background erase.
    InvalidateRect(dialog, &r, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    paint(dc, box, color);
    EndPaint(dialog, &ps);
    ValidateRect(dialog, &r);
}

static void PaintBevel(HDC dc, const RECT& box, COLORREF)
{
    DrawBevelSunkenFramed(dc, box.left, box.top, box.right, box.bottom);
}

static void PaintFill(HDC dc, const RECT& box, COLORREF color)
{
    // FillRect leaves out the right and bottom edges: a box from 10 to 30 is filled from 11 to 29,
    // which keeps the black outline at 10 and 30.
    RECT inside = {box.left + 1, box.top + 1, box.right, box.bottom};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &inside, brush);
    DeleteObject(brush);
}

void DrawDlgItemBevel(HWND dialog, int control)
{
    RECT box;
    if (!ControlBox(dialog, control, &box)) return;
    // The bevel lies outside the control, so the region must be larger than the box. Its far edges
    // are exclusive: + 3 takes in the pixels at right + 2 and bottom + 2.
    RECT r = {box.left - 2, box.top - 2, box.right + 3, box.bottom + 3};
    PaintRegion(dialog, r, PaintBevel, box, 0);
}

void FrameColorSwatch(intptr_t dialog, int control)
{
    DrawDlgItemBevel((HWND)dialog, control);
}

void PaintColorSwatch(HWND dialog, int control, uint8_t red, uint8_t green, uint8_t blue)
{
    RECT box;
    if (!ControlBox(dialog, control, &box)) return;
    RECT r = {box.left + 1, box.top + 1, box.right, box.bottom};
    PaintRegion(dialog, r, PaintFill, box, RGB(red, green, blue));
}

void PaintColorSwatchRef(HWND dialog, int control, COLORREF color)
{
    PaintColorSwatch(dialog, control, GetRValue(color), GetGValue(color), GetBValue(color));
}

void PaintColorSwatchRGB(intptr_t dialog, int control, uint8_t red, uint8_t green, uint8_t blue)
{
    PaintColorSwatch((HWND)dialog, control, red, green, blue);
}

void PaintColorSwatchHSL(intptr_t dialog, int control, int16_t hue, int16_t saturation, int16_t lightness)
{
    HueColor c = {0, 0, 0, hue, saturation, lightness};
    // Converts in place: the colour fields start at 0 and are read back from the same record.
    HslToRgb(&c);
    PaintColorSwatchRGB(dialog, control, (uint8_t)c.Red, (uint8_t)c.Green, (uint8_t)c.Blue);
}

int BringToTopAndUpdate(HWND window)
{
    BringWindowToTop(window);
    UpdateWindow(window);
    return 0;
}

static WindowRect32 ScreenRect(const RECT& r)
{
    // Edges become corner and size: 100, 50, 300, 250 gives 100, 50 with width 200 and height 200.
    WindowRect32 out = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return out;
}

enum { TOOL_WINDOWS_MAX = 16 };

// Handed to the enumeration callback through its LPARAM. First is listed before the enumeration
// starts, so the callback passes over it to avoid a second entry.
struct ToolWindows {
    HWND Skip;                                 // the window being placed, and the first tool
    HWND First;
    WindowRect32 Rects[TOOL_WINDOWS_MAX];
    int32_t Count;
};

static int OwnedByTheFrame(HWND window)
{
    // Follows the whole chain, so a window owned by a dialog that the frame owns counts too.
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (owner == FrameWindow) return 1;
    return 0;
}

static BOOL CALLBACK TakeToolWindow(HWND window, LPARAM lParam)
{
    ToolWindows* tools = (ToolWindows*)lParam;
    RECT r;
    // FALSE ends the enumeration: once 16 rectangles are held, further windows are not considered.
    if (tools->Count >= TOOL_WINDOWS_MAX) return FALSE;
    if (window == tools->Skip || window == tools->First || !IsWindowVisible(window) || IsIconic(window) ||
        !OwnedByTheFrame(window) || !GetWindowRect(window, &r))
        return TRUE;
    tools->Rects[tools->Count++] = ScreenRect(r);
    return TRUE;
}

int PlaceClearOfToolWindows(HWND window, HWND first)
{
    if (!window || !IsWindow(window)) return 0;
    ToolWindows tools = {window, first, {}, 0};
    RECT r;
    // The first counts most: it comes first in the list.
    if (first && IsWindowVisible(first) && !IsIconic(first) && GetWindowRect(first, &r))
        tools.Rects[tools.Count++] = ScreenRect(r);
    EnumThreadWindows(GetCurrentThreadId(), TakeToolWindow, (LPARAM)&tools);
    // The style is tested first because GetParent returns the owner for a popup, which would then
    // be confined to that owner's client area.
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    RECT w, a;
    if (!tools.Count || !GetWindowRect(window, &w)) return 0;
    if (parent) {
        GetClientRect(parent, &a);
        // The two corners of the rectangle are mapped as two points, to compare in screen
        // coordinates like the rest.
        MapWindowPoints(parent, nullptr, (POINT*)&a, 2);
    } else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &a, 0)) {
        return 0;
    }
    WindowRect32 was = ScreenRect(w), area = ScreenRect(a);
    WindowRect32 placed = PlaceClearOf(&was, tools.Rects, tools.Count, &area);
    if (placed.X == was.X && placed.Y == was.Y) return 0;
    POINT corner = {placed.X, placed.Y};
    // SetWindowPos takes a child's position in its parent's client coordinates, so the screen
    // corner is mapped back.
    if (parent) ScreenToClient(parent, &corner);
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int HelpForWindowTitle(HWND window)
{
    char title[60] = "";
    // The title itself is the topic name; beyond 59 characters it is cut.
    GetWindowTextA(window, title, sizeof title);
    ShowHelpTopic(title);
    return 0;
}

const char* FileDialogStartFolder(char* out, int32_t size, const char* folder)
{
    if (folder && folder[0]) {
        snprintf(out, (size_t)size, "%s", folder);
        return out;
    }
    char documents[MAX_PATH] = "";
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) != S_OK) documents[0] = 0;
    snprintf(out, (size_t)size, "%s", documents);
    // With no documents folder, out holds an empty string and the caller gets null.
    return out[0] ? out : nullptr;
}
