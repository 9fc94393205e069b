// Rubber bands and selection outlines drawn over views, and the refresh of a band of a view's
// rows. Outlines never touch the image: each is removed by repainting the rectangle it
// covered from the view's screen bitmap; the two rubber bands are inverted onto the screen
// and removed by drawing them again.
#include "display/win/drawwin.h"

#include "core/numeric.h"
#include "display/displaysettings.h"
#include "display/outline.h"
#include "display/render.h"
#include "display/viewtable.h"
#include "display/win/viewwin.h"

enum {
    HANDLE_HALF = 2,          // a handle is 5 x 5 around its point
    MODE_BOX_HANDLES = 1,
    MODE_POINT_HANDLES = 2
};

static_assert(sizeof(OutlinePoint) == sizeof(POINT), "the point buffer is drawn as POINTs");

COLORREF BezierArmColor = RGB(255, 255, 255);
LOGFONTA InterfaceFontDesc = {10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                              1, VARIABLE_PITCH | FF_SWISS, "Arial"};

static COLORREF ColorOf(const uint8_t* setting)
{
    return RGB(setting[0], setting[1], setting[2]);
}

static void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// ---- Rubber bands ----

// Invalidates the rectangle, begins the paint and lets drawing reach the whole client area.
static HDC BeginOutlinePaint(HWND window, const RECT* invalid, PAINTSTRUCT* ps)
{
    InvalidateRect(window, invalid, FALSE);
    HDC dc = BeginPaint(window, ps);
    RECT client;
    GetClientRect(window, &client);
    HRGN region = CreateRectRgnIndirect(&client);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    return dc;
}

static void EndOutlinePaint(HWND window, const RECT* invalid, PAINTSTRUCT* ps)
{
    EndPaint(window, ps);
    ValidateRect(window, invalid);
}

// Draws with a white pen of that width, exclusive-or with the screen.
static void XorPolyline(HWND window, const RECT* invalid, const POINT* points, int count, int width)
{
    PAINTSTRUCT ps;
    HDC dc = BeginOutlinePaint(window, invalid, &ps);
    HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    int mix = SetROP2(dc, R2_XORPEN);
    Polyline(dc, points, count);
    SetROP2(dc, mix);
    SelectObject(dc, old);
    DeleteObject(pen);
    EndOutlinePaint(window, invalid, &ps);
}

void DrawXorZoomRect(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!window) return;
    RECT client;
    GetClientRect(window, &client);
    OutlineRect b = XorZoomRectPlace(x0, y0, x1, y1, client.right, client.bottom);
    RECT invalid = {b.Left, b.Top, b.Right, b.Bottom};
    // The last side stops a pixel short so that its start is not inverted twice.
    POINT points[5] = {{b.Left, b.Top}, {b.Left, b.Bottom}, {b.Right, b.Bottom}, {b.Right, b.Top}, {b.Left, b.Top + 1}};
    XorPolyline(window, &invalid, points, 5, 2);
}

void DrawXorLine(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!window) return;
    RECT invalid = {MinInt(x0, x1) - 1, MinInt(y0, y1) - 1, MaxInt(x0, x1) + 1, MaxInt(y0, y1) + 1};
    POINT points[2] = {{x0, y0}, {x1, y1}};
    XorPolyline(window, &invalid, points, 2, 1);
}

// ---- The outline drawers' common steps ----

struct OutlinePaint {
    HWND Window;
    HDC Dc;
    PAINTSTRUCT Ps;
    RECT Client;
    HPEN Pen;
    HGDIOBJ OldPen;
    HGDIOBJ OldBrush;
    int OldBkMode;
    COLORREF OldBk;
};

// Removes the outline on screen, becomes the outline window, begins the paint, draws the
// previous shape when it stays visible and selects the dashed pen.
static void BeginOutline(OutlinePaint* o, HWND window)
{
    if (OutlineWindow) {
        RECT r = {OutlineBounds.Left, OutlineBounds.Top, OutlineBounds.Right, OutlineBounds.Bottom};
        ViewPaintRect(OutlineWindow, &r);
    }
    OutlineWindow = window;
    o->Window = window;
    GetClientRect(window, &o->Client);
    o->Dc = BeginOutlinePaint(window, nullptr, &o->Ps);
    if (PrevOutlineShown) DrawPreviousOutline(o->Dc);
    o->Pen = CreatePen(PS_DASH, 1, ColorOf(LineDash1));
    o->OldPen = SelectObject(o->Dc, o->Pen);
    o->OldBrush = SelectObject(o->Dc, GetStockObject(HOLLOW_BRUSH));
    o->OldBkMode = SetBkMode(o->Dc, OPAQUE);
    o->OldBk = SetBkColor(o->Dc, ColorOf(LineDash2));
}

static void EndOutline(OutlinePaint* o)
{
    SetBkColor(o->Dc, o->OldBk);
    SetBkMode(o->Dc, o->OldBkMode);
    SelectObject(o->Dc, o->OldBrush);
    SelectObject(o->Dc, o->OldPen);
    DeleteObject(o->Pen);
    EndOutlinePaint(o->Window, nullptr, &o->Ps);
}

static void CentreCross(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    Line(dc, cx, cy - OUTLINE_CROSS, cx, cy + OUTLINE_CROSS);
    Line(dc, cx - OUTLINE_CROSS, cy, cx + OUTLINE_CROSS, cy);
}

// Nine handles on the selection box: its sides and its centre lines.
static void BoxHandles(HDC dc)
{
    const int32_t xs[3] = {WindowBox[0], WindowCentre[0], WindowBox[2]};
    const int32_t ys[3] = {WindowBox[1], WindowCentre[1], WindowBox[3]};
    for (int32_t x : xs)
        for (int32_t y : ys) DrawOutlineHandle(dc, x, y);
}

// Bounds of a box shape: its own, or with the previous outline's, then the handles'.
static void BoxShapeBounds(OutlineRect own, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    OutlineBounds = PrevOutlineShown ? OutlineBoundsUnion(OutlineBounds, x0, y0, x1, y1) : own;
    if (ShapeHandlesShown) OutlineBoundsAroundHandles(&OutlineBounds, WindowBox);
}

static void FinishBoxShape(OutlinePaint* o, OutlineRect own, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    CentreCross(o->Dc, x0, y0, x1, y1);
    if (ShapeHandlesShown) BoxHandles(o->Dc);
    BoxShapeBounds(own, x0, y0, x1, y1);
    EndOutline(o);
}

static void SortCorners(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (*x1 < *x0) {
        int32_t t = *x0;
        *x0 = *x1, *x1 = t;
    }
    if (*y1 < *y0) {
        int32_t t = *y0;
        *y0 = *y1, *y1 = t;
    }
}

// ---- Polylines by stroke ----

static void FlushPoints(HDC dc)
{
    if (PointBuffer.Count > 0) Polyline(dc, (const POINT*)PointBuffer.Points, PointBuffer.Count);
    PointBuffer.Count = 0;
}

// Each stroke of the list as one polyline; map carries a point where it is drawn.
typedef OutlinePoint (*PointMap)(const OutlinePointList* list, int32_t k);

static OutlinePoint AsGiven(const OutlinePointList* list, int32_t k)
{
    return {list->X[k], list->Y[k]};
}

static OutlinePoint IntoDraggedBox(const OutlinePointList* list, int32_t k)
{
    return HandleDragMapPoint(list->X[k], list->Y[k], DragStartBox, WindowBox);
}

static void DrawStrokes(HDC dc, const OutlinePointList* list, PointMap map)
{
    PointBuffer.Count = 0;
    for (int32_t k = 0; k < list->Count; k++) {
        if (list->Stroke[k] == 0) FlushPoints(dc);
        OutlinePoint p = map(list, k);
        PointBufferAppend(p.X, p.Y);
    }
    FlushPoints(dc);
}

static void GrowByPoints(const OutlinePointList* list, PointMap map, int32_t margin)
{
    for (int32_t k = 0; k < list->Count; k++) {
        OutlinePoint p = map(list, k);
        OutlineBoundsGrow(&OutlineBounds, p.X, p.Y, margin);
    }
}

// Bounds of a point shape: from its first point, or from what the previous outline grew.
static void PointShapeBounds(const OutlinePointList* list, PointMap map, int32_t margin)
{
    if (!PrevOutlineShown) {
        OutlinePoint p = map(list, 0);
        OutlineBounds = {p.X - margin, p.Y - margin, p.X + 1 + margin, p.Y + 1 + margin};
    }
    GrowByPoints(list, map, margin);
}

// A handle at each point but those that repeat their stroke's first point; the stroke flags
// are those of the window point list at the same index.
static void PointHandles(HDC dc, const int32_t* xs, const int32_t* ys, int32_t count)
{
    int32_t start = 0;
    for (int32_t k = 0; k < count; k++) {
        int32_t stroke = k < ShapePoints.Count ? ShapePoints.Stroke[k] : 1;   // no flag: the stroke goes on
        if (PointGetsHandle(xs, ys, k, stroke, &start)) DrawOutlineHandle(dc, xs[k], ys[k]);
    }
}

// ---- The drawers ----

void DrawOutlineRect(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!window) return;
    SortCorners(&x0, &y0, &x1, &y1);
    OutlinePaint o;
    BeginOutline(&o, window);
    POINT points[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    Polyline(o.Dc, points, 5);
    FinishBoxShape(&o, OutlineBoundsRect(x0, y0 - OUTLINE_WIDEN, x1, y1), x0, y0, x1, y1);
}

void DrawOutlineIShape(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!window) return;
    OutlinePaint o;
    BeginOutline(&o, window);
    const OutlinePointList& t = IShapeTemplate;
    PointBuffer.Count = 0;
    for (int32_t k = 0; k < t.Count; k++) {
        if (t.Stroke[k] == 0) FlushPoints(o.Dc);
        OutlinePoint p = IShapeMapPoint(t.X[k], t.Y[k], x0, y0, x1, y1);
        PointBufferAppend(p.X, p.Y);
    }
    FlushPoints(o.Dc);
    OutlineRect own = OutlineBoundsRect(x0, y0, x1, y1);
    SortCorners(&x0, &y0, &x1, &y1);
    FinishBoxShape(&o, own, x0, y0, x1, y1);
}

void DrawOutlineEllipse(HWND window, double x0, double y0, double x1, double y1)
{
    if (!window) return;
    int32_t box[4], cx = 0, cy = 0;
    EllipseBox(x0, y0, x1, y1, box, &cx, &cy);
    OutlinePaint o;
    BeginOutline(&o, window);
    Ellipse(o.Dc, box[0], box[1], box[2], box[3]);
    Line(o.Dc, cx, cy - OUTLINE_CROSS, cx, cy + OUTLINE_CROSS);
    Line(o.Dc, cx - OUTLINE_CROSS, cy, cx + OUTLINE_CROSS, cy);
    if (ShapeHandlesShown) BoxHandles(o.Dc);
    BoxShapeBounds(OutlineBoundsRect(box[0], box[1], box[2], box[3]), box[0], box[1], box[2], box[3]);
    EndOutline(&o);
}

void DrawOutlineRoundRect(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!window) return;
    SortCorners(&x0, &y0, &x1, &y1);
    int32_t rw = (x1 - x0) * RoundRectPercent / 100, rh = (y1 - y0) * RoundRectPercent / 100;
    OutlinePaint o;
    BeginOutline(&o, window);
    HDC dc = o.Dc;
    int direction = SetArcDirection(dc, AD_COUNTERCLOCKWISE);
    Line(dc, x1 - rw / 2, y0, x0 + rw / 2, y0);
    Arc(dc, x0, y0, x0 + rw, y0 + rh, x0 + rw / 2, y0, x0, y0 + rh / 2);
    Line(dc, x0, y0 + rh / 2, x0, y1 - rh / 2);
    Arc(dc, x0, y1 - rh, x0 + rw, y1, x0, y1 - rh / 2, x0 + rw / 2, y1);
    Line(dc, x0 + rw / 2, y1, x1 - rw / 2, y1);
    Arc(dc, x1 - rw, y1 - rh, x1, y1, x1 - rw / 2, y1, x1, y1 - rh / 2);
    Line(dc, x1, y1 - rh / 2, x1, y0 + rh / 2);
    Arc(dc, x1 - rw, y0, x1, y0 + rh, x1, y0 + rh / 2, x1 - rw / 2, y0);
    SetArcDirection(dc, direction);
    FinishBoxShape(&o, OutlineBoundsRect(x0, y0, x1, y1), x0, y0, x1, y1);
}

void DrawOutlinePolygon(HWND window, int32_t mode)
{
    if (!window || ShapePoints.Count <= 0) return;
    PointMap map = mode == MODE_BOX_HANDLES ? IntoDraggedBox : AsGiven;
    OutlinePaint o;
    BeginOutline(&o, window);
    DrawStrokes(o.Dc, &ShapePoints, map);
    if (mode == MODE_BOX_HANDLES) BoxHandles(o.Dc);
    if (mode == MODE_POINT_HANDLES) PointHandles(o.Dc, ShapePoints.X, ShapePoints.Y, ShapePoints.Count);
    PointShapeBounds(&ShapePoints, map, mode == MODE_POINT_HANDLES ? OUTLINE_POINT_MARGIN : 0);
    if (mode == MODE_BOX_HANDLES) OutlineBoundsAroundHandles(&OutlineBounds, WindowBox);
    EndOutline(&o);
}

// The control points' handles and arms reach past the drawn curve; the bounds cover them too
// so that erasing the outline leaves none behind.
static void GrowByControlPoints(void)
{
    for (int32_t k = 0; k < CurvePoints.Count; k++)
        OutlineBoundsGrow(&OutlineBounds, CurvePoints.X[k], CurvePoints.Y[k], OUTLINE_POINT_MARGIN);
}

void DrawOutlineCurve(HWND window, int32_t mode)
{
    if (!window || ShapePoints.Count <= 0) return;
    PointMap map = mode == MODE_BOX_HANDLES ? IntoDraggedBox : AsGiven;
    OutlinePaint o;
    BeginOutline(&o, window);
    DrawStrokes(o.Dc, &ShapePoints, map);
    if (mode == MODE_BOX_HANDLES) BoxHandles(o.Dc);
    if (mode == MODE_POINT_HANDLES) PointHandles(o.Dc, CurvePoints.X, CurvePoints.Y, CurvePoints.Count);
    PointShapeBounds(&ShapePoints, map, OUTLINE_POINT_MARGIN);
    if (mode == MODE_POINT_HANDLES) GrowByControlPoints();
    if (mode == MODE_BOX_HANDLES) OutlineBoundsAroundHandles(&OutlineBounds, WindowBox);
    EndOutline(&o);
}

void DrawOutlineBezier(HWND window)
{
    if (!window || ShapePoints.Count <= 0) return;
    OutlinePaint o;
    BeginOutline(&o, window);
    DrawStrokes(o.Dc, &ShapePoints, AsGiven);
    HPEN arm = CreatePen(PS_SOLID, 1, BezierArmColor);
    HGDIOBJ dashed = SelectObject(o.Dc, arm);
    for (int32_t i = 2; i < CurvePoints.Count; i++) {
        int32_t from = 0;
        if (BezierArmFrom(i, &from)) Line(o.Dc, CurvePoints.X[from], CurvePoints.Y[from], CurvePoints.X[i], CurvePoints.Y[i]);
    }
    SelectObject(o.Dc, dashed);
    DeleteObject(arm);
    PointHandles(o.Dc, CurvePoints.X, CurvePoints.Y, CurvePoints.Count);
    PointShapeBounds(&ShapePoints, AsGiven, OUTLINE_POINT_MARGIN);
    GrowByControlPoints();
    EndOutline(&o);
}

void DrawOutlineHandle(HDC dc, int32_t x, int32_t y)
{
    RECT r = {x - HANDLE_HALF, y - HANDLE_HALF, x + HANDLE_HALF + 1, y + HANDLE_HALF + 1};
    HBRUSH brush = CreateSolidBrush(ColorOf(LineHandle));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawPreviousOutline(HDC dc)
{
    if (PrevShapePoints.Count <= 0) return;
    HPEN pen = CreatePen(PS_DASH, 1, ColorOf(PrevDash1));
    HGDIOBJ old = SelectObject(dc, pen);
    int mode = SetBkMode(dc, OPAQUE);
    COLORREF back = SetBkColor(dc, ColorOf(PrevDash2));
    DrawStrokes(dc, &PrevShapePoints, AsGiven);
    GrowByPoints(&PrevShapePoints, AsGiven, 0);
    SetBkColor(dc, back);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawTextAtHeight(HDC dc, int32_t x, int32_t y, const char* text, int32_t height)
{
    InterfaceFontDesc.lfHeight = -height;
    HFONT font = CreateFontIndirectA(&InterfaceFontDesc);
    HGDIOBJ old = SelectObject(dc, font);
    TextOutA(dc, x, y, text, lstrlenA(text));
    SelectObject(dc, old);
    DeleteObject(font);
}

// ---- Refreshing a band of a view ----

static void FreeKeptPalette(void)
{
    if (ViewLogicalPalette) DeleteObject(ViewLogicalPalette);
    if (ViewPaletteIndexTable) GlobalFree(ViewPaletteIndexTable);
    ViewLogicalPalette = nullptr;
    ViewPaletteIndexTable = nullptr;
}

static int PaletteDepth(void)
{
    return DisplayDepthMode != 0 && DisplayDepthMode != 6 && DisplayDepthMode != 8;
}

// In the palette depths: the logical palette selected and realised, and the index table
// locked into *indices. 0, or 1 after the message box that says what could not be made.
static int SelectRefreshPalette(HWND window, HDC dc, const BITMAPINFOHEADER* header, HPALETTE* previous,
                                void** indices)
{
    ViewLogicalPalette = DibCreateLogicalPalette(header);
    if (!ViewLogicalPalette) {
        MessageBoxA(window, "Can't create palette", "Error", MB_OK | MB_ICONERROR);
        return 1;
    }
    *previous = SelectPalette(dc, ViewLogicalPalette, FALSE);
    RealizePalette(dc);
    ViewPaletteIndexTable = DibMakePaletteIndexTable(header);
    *indices = ViewPaletteIndexTable ? GlobalLock(ViewPaletteIndexTable) : nullptr;
    if (!*indices) {
        MessageBoxA(window, "Can't create Indexed color table", "Error", MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

// The rendered rows go into the view's screen bitmap (made when the view has none yet) and
// the whole bitmap is copied to the window.
static void CopyBandToWindow(int32_t i, HDC dc, const BITMAPINFOHEADER* header, const void* indices, int32_t y0,
                             int32_t y1, int32_t clientBottom)
{
    int32_t width = header->biWidth, height = header->biHeight;
    if (!ViewTable[i].Bitmap) ViewTable[i].Bitmap = CreateCompatibleBitmap(dc, width, height);
    HBITMAP bitmap = ViewTable[i].Bitmap;
    const BYTE* bits = (const BYTE*)header + header->biSize + 4 * (size_t)header->biClrUsed;
    UINT first = (UINT)(clientBottom - y1 - 1), count = (UINT)(y1 - y0 + 1);
    if (indices)
        SetDIBits(dc, bitmap, first, count, bits, (const BITMAPINFO*)indices, DIB_PAL_COLORS);
    else
        SetDIBits(dc, bitmap, first, count, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

int ViewRefreshPaintWin(int32_t i, int32_t y0, int32_t y1)
{
    HWND window = ViewTable[i].Window;
    FreeKeptPalette();
    DisplayDibDiscard();
    DisplayDib = (HGLOBAL)RenderImageToDib(ViewTable[i].Image, window, nullptr, DisplayDepthMode, y0, y1, i);
    if (!DisplayDib) return 1;
    // The render may pump messages: a view closed meanwhile moves the indices.
    i = ViewIndexFromWindow(window);
    if (i < 0) {
        DisplayDibDiscard();
        return 1;
    }
    RECT client;
    GetClientRect(window, &client);
    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)GlobalLock(DisplayDib);
    HPALETTE previous = nullptr;
    void* indices = nullptr;
    int failed = !header || (PaletteDepth() && SelectRefreshPalette(window, dc, header, &previous, &indices));
    if (!failed && y1 >= y0) CopyBandToWindow(i, dc, header, indices, y0, y1, client.bottom);
    if (previous) SelectPalette(dc, previous, FALSE);
    if (indices) GlobalUnlock(ViewPaletteIndexTable);
    if (header) GlobalUnlock(DisplayDib);
    GlobalFree(DisplayDib);
    DisplayDib = nullptr;
    EndPaint(window, &ps);
    i = ViewIndexFromWindow(window);   // a palette message box pumps messages too
    if (i >= 0) CurrentOpOutlineRedrawInView(i);
    return failed;
}
