// The Perspective outline on the screen: the figure drawn with an XOR pen into the action
// view, so that drawing the same points again takes it away, and the view's repaint from its
// screen bitmap that removes it.
#include <windows.h>

#include "display/win/viewwin.h"
#include "ops/geometry/persp.h"

// The picture's outline p0..p3, the x and y marks p4-p5-p6 and the z mark p5-p7.
static void Figure(HDC dc, const int32_t (*p)[PERSPECTIVE_POINTS])
{
    static const int8_t strokes[][6] = {{0, 1, 2, 3, 0, -1}, {4, 5, 6, -1}, {5, 7, -1}};
    for (const int8_t* s : strokes) {
        MoveToEx(dc, p[0][s[0]], p[1][s[0]], nullptr);
        for (int k = 1; s[k] >= 0; k++) LineTo(dc, p[0][s[k]], p[1][s[k]]);
    }
}

// Painting is begun on the whole client area so that the paint handler finds nothing left to
// do: a paint in between would leave a stray outline behind.
static void DrawOutline(HostWindow view, const int32_t (*erase)[PERSPECTIVE_POINTS], const int32_t (*draw)[PERSPECTIVE_POINTS])
{
    HWND window = (HWND)view;
    if (!window || !IsWindow(window)) return;
    RECT client;
    GetClientRect(window, &client);
    InvalidateRect(window, &client, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HRGN clip = CreateRectRgnIndirect(&client);
    SelectClipRgn(dc, clip);
    int oldRop = SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (erase) Figure(dc, erase);
    Figure(dc, draw);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, oldRop);
    EndPaint(window, &ps);
    ValidateRect(window, &client);
    DeleteObject(clip);
}

static int RepaintView(HostWindow view)
{
    HWND window = (HWND)view;
    if (!window || !IsWindow(window)) return -1;
    return ViewPaint(window) ? -1 : 0;
}

void PerspectiveOutlineInstall(void)
{
    PerspectiveOutlineHost.Draw = DrawOutline;
    PerspectiveOutlineHost.Repaint = RepaintView;
}
