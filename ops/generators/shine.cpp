// Shine: every selected pixel brighter than the threshold sends light along a horizontal and
// a vertical streak that fades linearly over the width and height; each pixel of the region
// mixes in the light that reaches it, read from the unchanged copy of the region.
#include "ops/generators/generatorops.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "areas/selection.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewmap.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/generators/lightprofiles.h"
#include "services/opids.h"

int32_t ShineWidth = 5;
int32_t ShineHeight = 20;
int32_t ShineAmount = 100;
int32_t ShineThreshold = 80;

static struct {
    int32_t Width, Height;   // of the action image
    int32_t Threshold;       // compared with red + green + blue
    int32_t X0, Y0, X1, Y1;  // the pixels that can send light: inside the image and the copy
    int32_t Left, Right;     // the region's columns that the kept sums cover
    int32_t Row;             // the row of the kept horizontal sums, -1 none
    int32_t Down;            // the row the kept vertical sums are at, -1 none
} Shine;

// When a streak's length L divides 100 its weights are 100/L·(L − d), a triangle: its sums
// slide along a row (and down a column) by the difference of the box sums on either side,
// each box moved on by one pixel, giving the sums of every tap in O(1) a pixel. Four lanes a
// column: red, green, blue and the count of pixels that send light.
static std::vector<int32_t> Line;     // light of the row's pixels, columns Left − W .. Right + W + 1
static std::vector<int32_t> Across;   // horizontal triangle sums of the row's region columns
static std::vector<int32_t> Down;     // per region column: triangle, box below, box above

int ShineSetup(ImageRecord* image, int32_t viewIndex)
{
    if (ShineAmount == 0 || (ShineWidth == 0 && ShineHeight == 0)) return RefuseNoChange(viewIndex, 1);
    Shine.Width = image ? image->Width : 0;
    Shine.Height = image ? image->Height : 0;
    // The region of this run is fixed already; the wider box serves the next one.
    SelectionBox[BOX_LEFT] -= ShineWidth;
    SelectionBox[BOX_RIGHT] += ShineWidth;
    SelectionBox[BOX_TOP] -= ShineHeight;
    SelectionBox[BOX_BOTTOM] += ShineHeight;
    WindowBox[0] = ViewImageToWindowX(SelectionBox[BOX_LEFT], viewIndex);
    WindowBox[1] = ViewImageToWindowY(SelectionBox[BOX_TOP], viewIndex);
    WindowBox[2] = ViewImageToWindowX(SelectionBox[BOX_RIGHT], viewIndex);
    WindowBox[3] = ViewImageToWindowY(SelectionBox[BOX_BOTTOM], viewIndex);
    Shine.Threshold = ShineThreshold * 768 / 100;
    Shine.Row = Shine.Down = -1;
    return 0;
}

// A streak of this length has triangle weights (m·(L − d), m = 100/L).
static inline int32_t TriangleStep(int32_t length)
{
    return length > 0 && length <= 100 && 100 % length == 0 ? 100 / length : 0;
}

// The light the copy's pixel (x, y) sends: its colour and 1 when it is inside the image and
// the copy, selected and brighter than the threshold; else nothing.
static inline void ShineSource(int32_t x, int32_t y, int32_t s[4])
{
    s[0] = s[1] = s[2] = s[3] = 0;
    if (x < Shine.X0 || x > Shine.X1 || y < Shine.Y0 || y > Shine.Y1) return;
    if (SelectionMask && !SelectionMask[(size_t)y * Shine.Width + x]) return;
    int32_t c[3];
    LightSource(UndoCopyPixels + ((size_t)UndoCopyRows[y - UndoY0] + (size_t)(x - UndoX0)) * 4, OpAlphaMode, c);
    if (c[0] + c[1] + c[2] <= Shine.Threshold) return;
    s[0] = c[0], s[1] = c[1], s[2] = c[2], s[3] = 1;
}

// The horizontal triangle sums of row y for the region's columns.
static void ShineAcross(int32_t y)
{
    const int32_t w = ShineWidth, first = Shine.Left - w;
    const int32_t cols = Shine.Right - Shine.Left + 1;
    // One column past the last step's reach: the boxes move on once after the last column.
    for (int32_t xx = first; xx <= Shine.Right + w + 1; xx++) ShineSource(xx, y, &Line[(size_t)(xx - first) * 4]);
    const int32_t* s = Line.data() + (size_t)w * 4;   // s[4 * i]: column Left + i
    for (int32_t k = 0; k < 4; k++) {
        int32_t t = 0, below = 0, above = 0;   // boxes right of x and up to x
        for (int32_t d = 1 - w; d < w; d++) t += (w - abs(d)) * s[4 * d + k];
        for (int32_t d = 1; d <= w; d++) below += s[4 * d + k];
        for (int32_t d = 1 - w; d <= 0; d++) above += s[4 * d + k];
        for (int32_t i = 0; i < cols; i++) {
            Across[(size_t)i * 4 + k] = t;
            t += below - above;
            below += s[4 * (i + w + 1) + k] - s[4 * (i + 1) + k];
            above += s[4 * (i + 1) + k] - s[4 * (i - w + 1) + k];
        }
    }
    Shine.Row = y;
}

// The vertical triangle sums of the region's columns at row y, from scratch.
static void ShineDownAt(int32_t y)
{
    const int32_t h = ShineHeight, cols = Shine.Right - Shine.Left + 1;
    memset(Down.data(), 0, Down.size() * sizeof(int32_t));
    for (int32_t i = 0; i < cols; i++) {
        int32_t* t = &Down[(size_t)i * 12];
        for (int32_t d = 1 - h; d <= h; d++) {
            int32_t s[4];
            ShineSource(Shine.Left + i, y + d, s);
            for (int32_t k = 0; k < 4; k++) {
                if (d < h) t[k] += (h - abs(d)) * s[k];
                if (d > 0) t[4 + k] += s[k];
                else t[8 + k] += s[k];
            }
        }
    }
    Shine.Down = y;
}

// The vertical sums moved from row Down to the next.
static void ShineDownStep(void)
{
    const int32_t h = ShineHeight, y = Shine.Down, cols = Shine.Right - Shine.Left + 1;
    for (int32_t i = 0; i < cols; i++) {
        int32_t* t = &Down[(size_t)i * 12];
        int32_t next[4], far[4], gone[4];
        ShineSource(Shine.Left + i, y + 1, next);
        ShineSource(Shine.Left + i, y + h + 1, far);
        ShineSource(Shine.Left + i, y - h + 1, gone);
        for (int32_t k = 0; k < 4; k++) {
            t[k] += t[4 + k] - t[8 + k];
            t[4 + k] += far[k] - next[k];
            t[8 + k] += next[k] - gone[k];
        }
    }
    Shine.Down = y + 1;
}

// Keeps the sums of row y when the pixel lies in the columns they cover; false when it does
// not (or they could not be had) and the taps are to be added one by one.
static bool ShineKeptSums(int32_t x, int32_t y)
{
    if (Shine.Row < 0 && Shine.Down < 0) {
        const OpRegionRect r = OpRegion;
        Shine.Left = r.Left < 0 ? 0 : r.Left;
        Shine.Right = r.Right > Shine.Width - 1 ? Shine.Width - 1 : r.Right;
        if (Shine.Right < Shine.Left) return false;
        size_t cols = (size_t)(Shine.Right - Shine.Left + 1);
        Line.assign(TriangleStep(ShineWidth) ? (cols + 2 * (size_t)ShineWidth + 1) * 4 : 0, 0);
        Across.assign(cols * 4, 0);
        Down.assign(cols * 12, 0);
    }
    if (x < Shine.Left || x > Shine.Right) return false;
    if (TriangleStep(ShineWidth) && y != Shine.Row) ShineAcross(y);
    if (TriangleStep(ShineHeight)) {
        if (Shine.Down >= 0 && y == Shine.Down + 1) ShineDownStep();
        else if (y != Shine.Down) ShineDownAt(y);
    }
    return true;
}

// Adds the copy's pixel at p with weight w when it is selected (mask byte m) and bright.
static inline void ShineGather(const uint8_t* p, uint8_t m, int32_t w, int32_t sum[4])
{
    if (!m) return;
    int32_t c[3];
    LightSource(p, OpAlphaMode, c);
    if (c[0] + c[1] + c[2] <= Shine.Threshold) return;
    sum[3] += w;
    for (int32_t k = 0; k < 3; k++) sum[k] += w * c[k];
}

static inline int32_t Larger(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

static inline int32_t Smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

void ShineWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t)
{
    if (!UndoCopyPixels || !UndoCopyRows) return;
    int32_t w = ShineWidth, h = ShineHeight;
    int32_t sum[4] = {0, 0, 0, 0};   // red, green, blue, weights
    // Only the pixels inside the image and the copy can send light: the streaks' ends are
    // clipped to them once, not tested tap by tap (the sums are the same in any order).
    const int32_t x0 = Larger(0, UndoX0), x1 = Smaller(Shine.Width, UndoX0 + UndoWidth) - 1;
    const int32_t y0 = Larger(0, UndoY0), y1 = Smaller(Shine.Height, UndoY0 + UndoHeight) - 1;
    const int32_t wd = NonZeroDivisor(w), hd = NonZeroDivisor(h);
    Shine.X0 = x0, Shine.X1 = x1, Shine.Y0 = y0, Shine.Y1 = y1;
    const int32_t mw = TriangleStep(w), mh = TriangleStep(h);
    const bool kept = (mw || mh) && ShineKeptSums(x, y);
    if (kept) {
        const int32_t* across = &Across[(size_t)(x - Shine.Left) * 4];
        const int32_t* down = &Down[(size_t)(x - Shine.Left) * 12];
        for (int32_t k = 0; k < 4; k++) sum[k] = (mw ? mw * across[k] : 0) + (mh ? mh * down[k] : 0);
    }
    if (!(kept && mw) && y >= y0 && y <= y1) {
        const uint8_t* row = UndoCopyPixels + (size_t)UndoCopyRows[y - UndoY0] * 4;
        const uint8_t* maskRow = SelectionMask ? SelectionMask + (size_t)y * Shine.Width : nullptr;
        for (int32_t xx = Larger(x - w, x0); xx <= Smaller(x + w, x1); xx++)
            ShineGather(row + (size_t)(xx - UndoX0) * 4, maskRow ? maskRow[xx] : 1, (w - abs(xx - x)) * 100 / wd, sum);
    }
    if (!(kept && mh) && x >= x0 && x <= x1) {
        for (int32_t yy = Larger(y - h, y0); yy <= Smaller(y + h, y1); yy++) {
            const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[yy - UndoY0] + (size_t)(x - UndoX0)) * 4;
            uint8_t m = SelectionMask ? SelectionMask[(size_t)yy * Shine.Width + x] : 1;
            ShineGather(p, m, (h - abs(yy - y)) * 100 / hd, sum);
        }
    }
    if (sum[3] < 1) return;
    int32_t amount = ShineAmount * 255 / 100;
    int32_t cur[3], out[3];
    LightSource(pixel, OpAlphaMode, cur);
    for (int32_t c = 0; c < 3; c++) {
        int32_t glint = (cur[c] * (w + h) + sum[c]) / (sum[3] + w + h);
        out[c] = ClampByte((glint * amount + cur[c] * (255 - amount)) / 255);
    }
    LightStore(pixel, OpAlphaMode, out);
}

static const OpRowSpec ShineRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ShineWidth, nullptr, 10410, PARAM_INT, 0, 50, 0, 2000, 0, ""},       // "Width"
    {&ShineHeight, nullptr, 10420, PARAM_INT, 0, 50, 0, 2000, 0, ""},      // "Height"
    {&ShineAmount, nullptr, 10430, PARAM_INT, 0, 100, 0, 400, 0, ""},      // "Amount"
    {&ShineThreshold, nullptr, 10440, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Threshold"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ShineBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 10410, 0, 0, 0, nullptr},  // Width
    {6022, 6023, 10420, 0, 0, 0, nullptr},  // Height
    {6032, 6033, 10430, 0, 0, 0, nullptr},  // Amount
    {6044, 6046, 10440, 0, 0, 0, nullptr},  // Threshold
};
static const OpFillRow ShineFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Width"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Height"},
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Amount"},
    {PANEL_FILL_CAPTION, 6042, 0, 0, "Threshold"},
};
static const OpCommandRow ShineCommands[] = {
    PanelTrend(6014, 10410),
    PanelTrend(6024, 10420),
    PanelTrend(6034, 10430),
    PanelTrend(6048, 10440),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ShinePanel[] = R"panel(caption "Shine"
    row 6012 6013 6011 6014 "Width"
    row 6022 6023 6021 6024 "Height"
    row 6032 6033 6031 6034 "Amount"
    row 6044 6046 6042 6048 "Threshold"
    text 6011 "Width"
    text 6021 "Height"
    text 6031 "Amount"
    text 6042 "Threshold"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ShineKeywords[] = {
    // keyword, count, runs, arguments
    {"SHINE", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3)}},
};
extern const OpSpec ShineOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SHINE, {"C4Dlg", ShinePanel, ShineBars, ShineFill, ShineCommands}, OPF_KEEPS_TO_AREA,
    {ShineSetup, nullptr, ApplyGenerations, ShineWorker, nullptr, nullptr, nullptr},
    {},
    ShineRows, ShineKeywords};
