// Geometry of the editor's areas, kept apart from the painting so that the cell a click
// lands in and the cell that is drawn come from the same arithmetic.
#include "paletteeditor/palgrid.h"

#include <cmath>

// Turns entry counts and rectangles into cell positions and back, and does the same for the
// lightness bar and the hue/saturation disc. The row table feeds PalGridShape, which the fullness
// test, the cell rectangles and the hit test all call, so a change to the table moves drawing and
// clicking together. Results depend on the arguments alone.
struct GridRowRule {
    int32_t UpTo;
    int32_t Rows;
};

// Ascending by UpTo, because PalGridShape takes the first row that fits.
static const GridRowRule GridRows[] = {
    // entries up to  rows
    {32,   2},
    {64,   4},
    {256,  8},
    {400,  10},
    {600,  12},
};

// For 33 entries the 64 row gives 4 rows and (33 + 3) / 4 = 9 columns: 36 cells, three of them
// empty.
void PalGridShape(int32_t count, int32_t* rows, int32_t* columns)
{
    if (count < 1) count = 1;
    int32_t r = 16;
    for (const GridRowRule& rule : GridRows)
        if (count <= rule.UpTo) {
            r = rule.Rows;
            break;
        }
    *rows = r;
    *columns = (count + r - 1) / r;
}

int PalGridIsFull(int32_t count)
{
    int32_t rows, columns;
    PalGridShape(count, &rows, &columns);
    return rows * columns == count;
}

// Neighbours share an edge computed by the same expression, so no gap opens: 100 pixels over 9
// columns give edges 0, 11, 22 up to 88 and 100.
PalRect PalGridCell(const PalRect& area, int32_t count, int32_t i)
{
    int32_t rows, columns;
    PalGridShape(count, &rows, &columns);
    int32_t w = area.Right - area.Left, h = area.Bottom - area.Top;
    int32_t row = i / columns, column = i % columns;
    PalRect cell;
    cell.Left = area.Left + column * w / columns;
    cell.Right = area.Left + (column + 1) * w / columns;
    cell.Top = area.Top + row * h / rows;
    cell.Bottom = area.Top + (row + 1) * h / rows;
    return cell;
}

int PalRectContains(const PalRect& r, int32_t x, int32_t y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

int32_t PalGridHit(const PalRect& area, int32_t count, int32_t x, int32_t y)
{
    // Passing this test also means w and h are above zero for the divisions below.
    if (!PalRectContains(area, x, y)) return -1;
    int32_t rows, columns;
    PalGridShape(count, &rows, &columns);
    // The divisions give a first guess that the loops correct: at offset 11 of 100 with 9 columns,
    // 11 * 9 / 100 is 0, but column 1 starts at 11.
    int32_t w = area.Right - area.Left, h = area.Bottom - area.Top;
    // The column whose span holds x: the largest c with c * w / columns <= x - left.
    int32_t column = (int32_t)((int64_t)(x - area.Left) * columns / w);
    while (column > 0 && (int64_t)column * w / columns > x - area.Left) column--;
    while (column + 1 < columns && (int64_t)(column + 1) * w / columns <= x - area.Left) column++;
    int32_t row = (int32_t)((int64_t)(y - area.Top) * rows / h);
    while (row > 0 && (int64_t)row * h / rows > y - area.Top) row--;
    while (row + 1 < rows && (int64_t)(row + 1) * h / rows <= y - area.Top) row++;
    int32_t entry = row * columns + column;
    return entry < count ? entry : -1;
}

int32_t PalBarLightness(const PalRect& bar, int32_t y)
{
    int32_t span = bar.Bottom - bar.Top;
    if (span <= 0) return 0;
    int32_t l = (bar.Bottom - y) * 100 / span;
    return l < 0 ? 0 : l > 100 ? 100 : l;
}

int32_t PalBarY(const PalRect& bar, int32_t lightness)
{
    return bar.Bottom - lightness * (bar.Bottom - bar.Top) / 100;
}

void PalDiscPick(const PalRect& disc, int32_t x, int32_t y, int32_t* hue, int32_t* saturation)
{
    // h is negative, so ys grows upward and the angle runs counter-clockwise.
    double w = disc.Right - disc.Left, h = disc.Top - disc.Bottom;
    double xs = w != 0 ? (2.0 * x - (disc.Left + disc.Right)) / w : 0;
    double ys = h != 0 ? (2.0 * y - (disc.Top + disc.Bottom)) / h : 0;
    double degrees = atan2(ys, xs) * 180.0 / 3.14159265358979323846;
    if (degrees < 0) degrees += 360;
    int32_t hh = (int32_t)degrees;
    *hue = hh > 360 ? 360 : hh;
    double s = sqrt(xs * xs + ys * ys) * 100;
    *saturation = s < 0 ? 0 : s > 100 ? 100 : (int32_t)s;
}

// The factor 0.005 is half the size over 100: saturation 100 on a disc 200 wide lies 100 pixels
// from the centre.
void PalDiscPoint(const PalRect& disc, int32_t hue, int32_t saturation, int32_t* x, int32_t* y)
{
    double radians = hue * 3.14159265358979323846 / 180.0;
    double cx = (disc.Left + disc.Right) / 2.0, cy = (disc.Top + disc.Bottom) / 2.0;
    *x = (int32_t)(cx + saturation * cos(radians) * (disc.Right - disc.Left) * 0.005);
    *y = (int32_t)(cy - saturation * sin(radians) * (disc.Bottom - disc.Top) * 0.005);
}
