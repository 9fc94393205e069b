// Drawing routines that dialogs and the operation panel share: text extents and viewport
// origins as packed pairs, a framed colour swatch, the transparency ramp, the histogram and
// its range markers. Each paints at once inside its own paint bracket; where things go is
// computed by the portable functions of display/colorutil.
#include "display/win/drawwin.h"

#include "display/colorutil.h"

// Paints small controls straight into a window: each public routine opens a paint bracket on its
// rectangle, draws through the static helpers and closes the bracket before returning. The helpers
// take the device context and leave its pen, brush and mixing mode as they found them, so they can
// follow one another in any bracket. Pens and brushes created here are deselected before they are
// deleted, since GDI does not delete an object still selected into a context. The histogram and
// transparency routines read shared global settings at the moment of the call.
static const COLORREF DarkGrey = RGB(63, 63, 63);
static const COLORREF BarGrey = RGB(127, 127, 127);
// Blue, green, red: the order of the channels array in DrawHistogramCurves, which picks its colour
// by the same index.
static const COLORREF CurveColors[3] = {RGB(63, 63, 255), RGB(63, 255, 63), RGB(255, 63, 63)};

// The paint bracket of every routine here: the rectangle is invalidated without erasing and
// painting is limited to it.
static HDC BeginRectPaint(HWND window, const RECT* r, PAINTSTRUCT* ps)
{
    // BeginPaint clips to the update region, so without this call nothing would show when the
    // window has no pending paint.
    InvalidateRect(window, r, FALSE);
    return BeginPaint(window, ps);
}

// A black-bordered rectangle filled with the colour.
static void FramedFill(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF fill)
{
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // GDI leaves out the right and bottom coordinates: the border's last column is right - 1 and
    // its last row bottom - 1.
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// LineTo stops short of the end point, so with a one-pixel pen the pixel at (x1, y1) stays
// unpainted.
static void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

int DrawFilledRect(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t red, uint8_t green,
                   uint8_t blue)
{
    RECT r = {left, top, right, bottom};
    PAINTSTRUCT ps;
    HDC dc = BeginRectPaint(window, &r, &ps);
    FramedFill(dc, left, top, right, bottom, RGB(red, green, blue));
    EndPaint(window, &ps);
    return 0;
}

int DrawTransparencyProfile(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    RECT r = {left, top, right, bottom};
    PAINTSTRUCT ps;
    HDC dc = BeginRectPaint(window, &r, &ps);
    FramedFill(dc, left, top, right, bottom, DarkGrey);
    ProfileSegment segments[PROFILE_SEGMENT_MAX];
    int32_t n = TransparencyProfileSegments(left, top, right, bottom, TranLevel, TranGrow, TranEdge, segments);
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    // This first selection serves to obtain the context's own pen; the loop then switches pens for
    // each segment, and the saved one goes back before the green pen is deleted.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    for (int32_t i = 0; i < n; i++) {
        const ProfileSegment& s = segments[i];
        SelectObject(dc, s.Green ? (HGDIOBJ)green : GetStockObject(WHITE_PEN));
        Line(dc, s.X0, s.Y0, s.X1, s.Y1);
    }
    SelectObject(dc, oldPen);
    DeleteObject(green);
    return EndPaint(window, &ps);
}

static void DrawHistogramBars(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    HBRUSH grey = CreateSolidBrush(BarGrey);
    for (int32_t v = 0; v < HISTOGRAM_BINS; v++) {
        int32_t bx0 = 0, bx1 = 0;
        HistogramBarSpan(x0, x1, v, &bx0, &bx1);
        // A span whose end does not lie beyond its start gets no bar.
        if (bx1 <= bx0) continue;
        // The bar's height stands for the three channels' counts added together. FillRect excludes
        // the right edge, so bx1 + 1 makes column bx1 part of the bar.
        RECT bar = {bx0, HistogramBarTop(y0, y1, HistogramRed[v] + HistogramGreen[v] + HistogramBlue[v]), bx1 + 1, y1};
        FillRect(dc, &bar, grey);
    }
    DeleteObject(grey);
}

static void DrawHistogramCurves(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t* channels[3] = {HistogramBlue, HistogramGreen, HistogramRed};
    POINT points[HISTOGRAM_BINS];
    // One polyline per channel through all the bins; red comes last and lies on top where curves
    // cross.
    for (int k = 0; k < 3; k++) {
        for (int32_t v = 0; v < HISTOGRAM_BINS; v++) {
            PointPair p = HistogramCurvePoint(x0, y0, x1, y1, v, channels[k][v]);
            points[v] = {p.X, p.Y};
        }
        HPEN pen = CreatePen(PS_SOLID, 1, CurveColors[k]);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points, HISTOGRAM_BINS);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// Vertical 2-pixel white lines inverted onto what is there, from top to bottom.
static void DrawXorMarkers(HDC dc, const int32_t* xs, int32_t count, int32_t top, int32_t bottom)
{
    if (count == 0) return;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // XOR with white inverts the pixels, which keeps a marker visible on black, grey and coloured
    // ground alike. Drawing the same marker a second time restores what was there, so two markers
    // at one position in a single call cancel out.
    int mix = SetROP2(dc, R2_XORPEN);
    for (int32_t i = 0; i < count; i++) Line(dc, xs[i], top, xs[i], bottom);
    SetROP2(dc, mix);
    SelectObject(dc, old);
    DeleteObject(pen);
}

int DrawHistogram(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    RECT r = {left, top, right, bottom};
    PAINTSTRUCT ps;
    HDC dc = BeginRectPaint(window, &r, &ps);
    int32_t x0 = left + 2, y0 = top + 2, x1 = right - 2, y1 = bottom - 2;
    // The plot area lies two pixels inside the rectangle, and the + 1 offsets FillRect's excluded
    // edges: for left 10 and right 110, columns 12 to 108 turn black.
    RECT inner = {x0, y0, x1 + 1, y1 + 1};
    FillRect(dc, &inner, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Any channel table may be null; then the black ground and the markers are still drawn,
    // without bars or curves.
    int tables = HistogramRed && HistogramGreen && HistogramBlue;
    if (tables) DrawHistogramBars(dc, x0, y0, x1, y1);
    if (tables && HistogramIndependent) DrawHistogramCurves(dc, x0, y0, x1, y1);
    int32_t xs[2];
    // HistogramMarkerXs fills xs and returns how many positions it holds, before DrawXorMarkers
    // reads them. Markers come last because they invert the finished picture.
    DrawXorMarkers(dc, xs, HistogramMarkerXs(x0, x1, HistogramInputLow, HistogramInputHigh, xs), top + 3, y1);
    return EndPaint(window, &ps);
}

// Paints no background: the markers are inverted onto the pixels already in the window, so a
// repeated call with the same values takes them away again.
int DrawRangeMarkers(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t low1,
                     int32_t high1, int32_t low2, int32_t high2)
{
    RECT inner = {left + 2, top + 2, right - 2, bottom - 2};
    PAINTSTRUCT ps;
    HDC dc = BeginRectPaint(window, &inner, &ps);
    int32_t xs[RANGE_MARKER_MAX];
    DrawXorMarkers(dc, xs, RangeMarkerXs(left, right, low1, high1, low2, high2, xs), top + 3, bottom - 2);
    int rc = EndPaint(window, &ps);
    ValidateRect(window, &inner);
    return rc;
}
