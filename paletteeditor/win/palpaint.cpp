// Painting the drawing areas of the editor and the picker: the palette grid with its two
// marks, the strip, the current and named swatches, the colour disc with its cross-hair, the
// lightness bar and the custom wells, each in a sunken frame. The areas are hidden statics
// that only give their place, so the dialog's own paint shows through.
#include <windows.h>

#include "core/colormodel.h"
#include "paletteeditor/namedcolors.h"
#include "paletteeditor/win/pallibwin.h"
#include "qvpal_res.h"

// Draws the parts of the two dialogs that are not ordinary controls, straight from the shared
// state: the edited record, the current and second entry, the hue, saturation and lightness, the
// named colour and the host's wells. Each paint first measures the placeholder controls into
// PalAreas, then draws each area and its frame. A control that a dialog lacks leaves an empty
// rectangle, which the painters skip, so one set of code serves both dialogs. The invalidating
// functions use the rectangles of the last measuring and only ask for a later paint.
static const COLORREF Background = RGB(0xBF, 0xBF, 0xBF);
static const COLORREF FrameGrey = RGB(0x65, 0x65, 0x65);

// All in pixels. TRIANGLE sizes the lightness pointer in PaintBar and also the margins in
// PalInvalidate, so changing it moves both.
enum { BAR_BAND = 4, CROSS_GAP = 3, CROSS_ARM = 8, TRIANGLE = 6 };

// The result tells whether the control exists; when it does not, the rectangle is set to zero so
// that nothing is left from another dialog measured earlier.
static int AreaOf(HWND dialog, int id, PalRect* out)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        *out = {0, 0, 0, 0};
        return 0;
    }
    RECT r;
    GetWindowRect(control, &r);
    // A null source window means screen coordinates, which is what GetWindowRect gives. The RECT
    // is passed as its two corner points.
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    *out = {r.left, r.top, r.right, r.bottom};
    return 1;
}

void PalMeasureAreas(HWND dialog)
{
    AreaOf(dialog, IDC_PAL_GRID, &PalAreas.Grid);
    AreaOf(dialog, IDC_PAL_STRIP, &PalAreas.Strip);
    AreaOf(dialog, IDC_PAL_DISC, &PalAreas.Disc);
    AreaOf(dialog, IDC_PAL_BAR, &PalAreas.Bar);
    AreaOf(dialog, IDC_PAL_SWATCH, &PalAreas.Swatch);
    AreaOf(dialog, IDC_PAL_NAMED_SWATCH, &PalAreas.Named);
    PalAreas.HasWells = 0;
    // The wells need consecutive control ids. One well found is enough to set HasWells.
    for (int i = 0; i < PAL_WELLS; i++) PalAreas.HasWells |= AreaOf(dialog, IDC_ASK_WELL_FIRST + i, &PalAreas.Wells[i]);
}

static RECT ToRect(const PalRect& r)
{
    return {r.Left, r.Top, r.Right, r.Bottom};
}

static int IsEmpty(const PalRect& r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// The right and bottom edges are not painted, so a rectangle from x to x + 1 is a line one pixel
// wide. The brush is deleted at once, because painting makes many of them.
static void Fill(HDC dc, const PalRect& r, COLORREF color)
{
    RECT rect = ToRect(r);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

static void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // LineTo leaves out its end point: a line from 42 to 47 colours 42 to 46.
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// A sunken frame: one-pixel grey left and top, a black rectangle inside it, two-pixel white
// right and bottom.
static void SunkenFrame(HDC dc, const PalRect& r)
{
    if (IsEmpty(r)) return;
    // The whole frame lies outside the area, so it never covers what was drawn inside. For an area
    // from 10 to 20 across, grey is at 8, black at 9 and 20, and white at 21 and 22.
    Fill(dc, {r.Left - 2, r.Top - 2, r.Right + 2, r.Top - 1}, FrameGrey);
    Fill(dc, {r.Left - 2, r.Top - 2, r.Left - 1, r.Bottom + 2}, FrameGrey);
    Fill(dc, {r.Left - 1, r.Top - 1, r.Right + 1, r.Top}, RGB(0, 0, 0));
    Fill(dc, {r.Left - 1, r.Top - 1, r.Left, r.Bottom + 1}, RGB(0, 0, 0));
    Fill(dc, {r.Right, r.Top - 1, r.Right + 1, r.Bottom + 1}, RGB(0, 0, 0));
    Fill(dc, {r.Left - 1, r.Bottom, r.Right + 1, r.Bottom + 1}, RGB(0, 0, 0));
    Fill(dc, {r.Right + 1, r.Top - 1, r.Right + 3, r.Bottom + 3}, RGB(255, 255, 255));
    Fill(dc, {r.Left - 1, r.Bottom + 1, r.Right + 3, r.Bottom + 3}, RGB(255, 255, 255));
}

// The index is not checked, so callers must pass one that lies within the record's colour arrays.
static COLORREF EntryColor(const PaletteRecord* pal, int32_t i)
{
    return RGB(pal->Red[i], pal->Green[i], pal->Blue[i]);
}

// ---- The grid and its marks ----

static void PaintCell(HDC dc, const PalRect& cell, COLORREF color, int ownBorder)
{
    Fill(dc, cell, color);
    Fill(dc, {cell.Left, cell.Bottom - 1, cell.Right, cell.Bottom}, RGB(255, 255, 255));
    Fill(dc, {cell.Right - 1, cell.Top, cell.Right, cell.Bottom}, RGB(255, 255, 255));
    // The black frame covers the white edges just drawn. When the grid is full the cells go
    // without it, and GridLines draws the shared lines afterwards.
    if (ownBorder) {
        RECT r = ToRect(cell);
        FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
}

static void GridLines(HDC dc, const PalRect& area, int32_t count)
{
    int32_t rows, columns;
    PalGridShape(count, &rows, &columns);
    int32_t w = area.Right - area.Left, h = area.Bottom - area.Top;
    for (int32_t c = 0; c <= columns; c++) {
        int32_t x = area.Left + c * w / columns - (c == columns);
        Fill(dc, {x, area.Top, x + 1, area.Bottom}, RGB(0, 0, 0));
    }
    for (int32_t r = 0; r <= rows; r++) {
        int32_t y = area.Top + r * h / rows - (r == rows);
        Fill(dc, {area.Left, y, area.Right, y + 1}, RGB(0, 0, 0));
    }
}

// The outline of a mark: a rectangle of the pen's colour with corner segments of another.
static void MarkOutline(HDC dc, PalRect r, COLORREF color, COLORREF corners, int32_t width)
{
    // Each turn draws a one-pixel frame one step further in, so the outline thickens inwards and
    // stays within the cell.
    for (int32_t k = 0; k < width; k++) {
        RECT edge = {r.Left + k, r.Top + k, r.Right - k, r.Bottom - k};
        HBRUSH brush = CreateSolidBrush(color);
        FrameRect(dc, &edge, brush);
        DeleteObject(brush);
    }
    // Each arm takes a quarter of the side: on a cell 20 wide, 5 pixels at both ends have the
    // corner colour and the middle 10 keep the other.
    int32_t arm = (r.Right - r.Left) / 4;
    int32_t armY = (r.Bottom - r.Top) / 4;
    Fill(dc, {r.Left, r.Top, r.Left + arm, r.Top + width}, corners);
    Fill(dc, {r.Left, r.Top, r.Left + width, r.Top + armY}, corners);
    Fill(dc, {r.Right - arm, r.Top, r.Right, r.Top + width}, corners);
    Fill(dc, {r.Right - width, r.Top, r.Right, r.Top + armY}, corners);
    Fill(dc, {r.Left, r.Bottom - width, r.Left + arm, r.Bottom}, corners);
    Fill(dc, {r.Left, r.Bottom - armY, r.Left + width, r.Bottom}, corners);
    Fill(dc, {r.Right - arm, r.Bottom - width, r.Right, r.Bottom}, corners);
    Fill(dc, {r.Right - width, r.Bottom - armY, r.Right, r.Bottom}, corners);
}

static void PaintGrid(HDC dc)
{
    const PalRect& area = PalAreas.Grid;
    if (IsEmpty(area) || !PalEdited) return;
    int32_t count = PalEntryCount(PalEdited);
    int full = PalGridIsFull(count);
    Fill(dc, area, Background);
    for (int32_t i = 0; i < count; i++) PaintCell(dc, PalGridCell(area, count, i), EntryColor(PalEdited, i), !full);
    if (full) GridLines(dc, area, count);
    // Both marks come after the cells and lines, which would otherwise paint over them. The second
    // is set in by 4 pixels, so it stays visible inside the first when both entries are the same.
    // In a cell 8 pixels wide or less nothing remains of it and it is left out.
    MarkOutline(dc, PalGridCell(area, count, Pos), RGB(255, 255, 255), RGB(0, 0, 0), 2);
    PalRect second = PalGridCell(area, count, PalSecond);
    second = {second.Left + 4, second.Top + 4, second.Right - 4, second.Bottom - 4};
    if (!IsEmpty(second)) MarkOutline(dc, second, RGB(255, 0, 0), RGB(0, 0, 255), 1);
}

// One row per entry, top to bottom.
static void PaintStrip(HDC dc)
{
    const PalRect& area = PalAreas.Strip;
    if (IsEmpty(area) || !PalEdited) return;
    int32_t count = PalEntryCount(PalEdited), h = area.Bottom - area.Top;
    for (int32_t y = 0; y < h; y++) {
        // Spreads the entries over the height whatever their number. With 256 entries, 128 rows
        // show every other one and 512 rows show each twice. The index stays below count because y
        // stays below h.
        int32_t i = y * count / h;
        Fill(dc, {area.Left, area.Top + y, area.Right, area.Top + y + 1}, EntryColor(PalEdited, i));
    }
}

// ---- The colour areas ----

static void PaintDisc(HDC dc)
{
    const PalRect& area = PalAreas.Disc;
    if (IsEmpty(area)) return;
    Fill(dc, area, Background);
    if (PalDiscBitmap) {
        BITMAP info;
        GetObjectA(PalDiscBitmap, sizeof info, &info);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, PalDiscBitmap);
        // Shrinking drops rows and columns instead of combining them, which would spoil the
        // colours.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top, source, 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    int32_t x, y;
    PalDiscPoint(area, PalHue, PalSaturation, &x, &y);
    // Near the rim the cross-hair would run over the frame and beyond, so drawing is limited to
    // the disc's area. SelectClipRgn works on a copy, which is why the region can be deleted here.
    HRGN clip = CreateRectRgn(area.Left, area.Top, area.Right, area.Bottom);
    SelectClipRgn(dc, clip);
    // XOR with white inverts what is below, so the cross shows on light and dark colours alike. It
    // relies on the disc having just been redrawn, since a second XOR at the same place would wipe
    // the cross out.
    int old = SetROP2(dc, R2_XORPEN);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, x - CROSS_ARM, y, x - CROSS_GAP, y);
    Line(dc, x + CROSS_GAP, y, x + CROSS_ARM, y);
    Line(dc, x, y - CROSS_ARM, x, y - CROSS_GAP);
    Line(dc, x, y + CROSS_GAP, x, y + CROSS_ARM);
    SelectObject(dc, oldPen);
    SetROP2(dc, old);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}

static COLORREF HslColor(int32_t h, int32_t s, int32_t l)
{
    HueColor c = {0, 0, 0, (int16_t)h, (int16_t)s, (int16_t)l};
    HslToRgb(&c);
    // Clamps before narrowing: 260 becomes 255, where a plain cast to a byte would wrap to 4.
    auto byte = [](int32_t v) { return (BYTE)(v < 0 ? 0 : v > 255 ? 255 : v); };
    return RGB(byte(c.Red), byte(c.Green), byte(c.Blue));
}

// Bands of 4 pixels at the current hue and saturation; a black triangle on the right points
// at the current lightness.
static void PaintBar(HDC dc)
{
    const PalRect& bar = PalAreas.Bar;
    if (IsEmpty(bar)) return;
    for (int32_t y = bar.Top; y < bar.Bottom; y += BAR_BAND) {
        // The last band is cut at the bar's end: a bar 10 high gets bands of 4, 4 and 2. Each
        // takes the lightness of its top row.
        int32_t bottom = y + BAR_BAND < bar.Bottom ? y + BAR_BAND : bar.Bottom;
        Fill(dc, {bar.Left, y, bar.Right, bottom}, HslColor(PalHue, PalSaturation, PalBarLightness(bar, y)));
    }
    // Clears the pointer's whole track first, because the old triangle may be anywhere along it.
    // The track starts 3 pixels right of the bar, just past the frame.
    Fill(dc, {bar.Right + 3, bar.Top - TRIANGLE, bar.Right + 4 + TRIANGLE, bar.Bottom + TRIANGLE + 1}, Background);
    int32_t y = PalBarY(bar, PalLightness);
    // For y = 50 the tip is at 50 and the base runs from 46 to 54, six pixels further right.
    POINT tip[3] = {{bar.Right + 3, y}, {bar.Right + 3 + TRIANGLE, y - TRIANGLE / 2 - 1}, {bar.Right + 3 + TRIANGLE, y + TRIANGLE / 2 + 1}};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, tip, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

static void PaintSwatches(HDC dc)
{
    if (!IsEmpty(PalAreas.Swatch) && PalEdited) Fill(dc, PalAreas.Swatch, EntryColor(PalEdited, Pos));
    if (IsEmpty(PalAreas.Named)) return;
    NamedColorItem* item = ColorListAt(PalNamedSelected);
    int32_t r, g, b;
    // The components are set only when a named colour is selected. Without one the swatch takes
    // the background colour and they are not read.
    if (item) NamedColorRgb(item->Value, &r, &g, &b);
    Fill(dc, PalAreas.Named, item ? RGB(r, g, b) : Background);
}

static void PaintWells(HDC dc)
{
    if (!PalAreas.HasWells) return;
    for (int i = 0; i < PAL_WELLS; i++) {
        // Four bytes per well, of which the first three are used: well 3 starts at byte 12.
        const uint8_t* c = PalCustomColors ? PalCustomColors + 4 * i : nullptr;
        Fill(dc, PalAreas.Wells[i], c ? RGB(c[0], c[1], c[2]) : Background);
        SunkenFrame(dc, PalAreas.Wells[i]);
    }
}

void PalPaintAreas(HWND dialog, HDC dc)
{
    // Measuring has to come first, since the painters take their places from PalAreas and not from
    // the dialog.
    PalMeasureAreas(dialog);
    PaintGrid(dc);
    PaintStrip(dc);
    PaintSwatches(dc);
    PaintDisc(dc);
    PaintBar(dc);
    PaintWells(dc);
    const PalRect* framed[] = {&PalAreas.Grid, &PalAreas.Strip, &PalAreas.Disc, &PalAreas.Bar, &PalAreas.Swatch, &PalAreas.Named};
    for (const PalRect* r : framed) SunkenFrame(dc, *r);
}

void PalInvalidate(HWND dialog, const PalRect& r)
{
    if (IsEmpty(r)) return;
    // The margins take in the frame as well as the area. On the right they also pass the lightness
    // pointer, whose base is at Right + 9, while this edge is at Right + 11.
    RECT rect = {r.Left - 2, r.Top - 2, r.Right + 3 + TRIANGLE + 2, r.Bottom + 3 + TRIANGLE};
    // No erasing is asked for, because the painters fill their own background and erasing first
    // would flicker.
    InvalidateRect(dialog, &rect, FALSE);
}

void PalInvalidateColor(HWND dialog)
{
    PalInvalidate(dialog, PalAreas.Swatch);
    PalInvalidate(dialog, PalAreas.Named);
    PalInvalidate(dialog, PalAreas.Disc);
    PalInvalidate(dialog, PalAreas.Bar);
}

void PalInvalidatePalette(HWND dialog)
{
    PalInvalidateColor(dialog);
    PalInvalidate(dialog, PalAreas.Grid);
    PalInvalidate(dialog, PalAreas.Strip);
}

// The colour goes behind the text and the brush fills the rest of the control. A stock brush must
// not be deleted, so nothing has to be kept or freed.
INT_PTR PalStaticColors(HDC dc)
{
    SetBkColor(dc, Background);
    return (INT_PTR)GetStockObject(LTGRAY_BRUSH);
}

void PalPaintDialog(HWND dialog)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even when nothing may be drawn yet. Without them the window
    // would stay invalid and Windows would keep sending paint messages.
    HDC dc = BeginPaint(dialog, &paint);
    if (PalMayPaint || PalPickerMode) PalPaintAreas(dialog, dc);
    EndPaint(dialog, &paint);
}
