// The Pattern group's palette fills: Linear Fill along a direction, Concentric by the elliptical
// distance from a biased centre, Radiating by the bearing around it, and Outline by the distance
// from the selection's outline, ring after ring. They share the palette sampling (a closed loop,
// optionally smoothed, rotated by Cycle) and the write-back into a picture or a warp layer's map.
#include "ops/generators/generatorops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/blend.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/colorutil.h"
#include "display/mappixel.h"
#include "display/palette.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "layers/layermodes.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "services/generationstate.h"
#include "services/globaltables.h"
#include "services/opids.h"

int32_t LinearFillAngle = 45;
int32_t LinearFillCycle;
int32_t LinearFillSmooth = 1;
int32_t ConcentricCycle;
int32_t ConcentricXBias = 30;
int32_t ConcentricYBias = -30;
int32_t ConcentricSmooth = 1;
int32_t RadiatingCycle;
int32_t RadiatingXBias;
int32_t RadiatingYBias;
int32_t RadiatingSmooth = 1;
int32_t OutlineWidth = 8;
int32_t OutlineGenerations = 1;
int32_t OutlineCycle;
int32_t OutlineInside;
int32_t OutlineSmooth = 1;
int32_t OutlineRepeat;
int32_t OutlineCrystal;

// The running fill's state, set by its setup (one operation at a time).
static struct {
    ImageRecord* Image;
    const PaletteRecord* Palette;
    int32_t N;       // entries, 0 taken as 256
    float Offset;    // the Cycle rotation O
    int32_t Smooth;
    int32_t Warp;    // the image is a warp layer: map pixels are scaled, not coloured
    float Ux, Uy, PMin, PMax;   // Linear
    float Bx, By, Rx, Ry;       // Concentric and Radiating
    float Step;                 // Outline: palette positions per pixel of distance
} Fill;

static void FillBegin(ImageRecord* image, const PaletteRecord* palette, int32_t cycle, int32_t smooth)
{
    Fill.Image = image;
    Fill.Palette = palette;
    Fill.N = palette && palette->Count ? (int32_t)(palette->Count > 0x7FFFFFFF ? 0x7FFFFFFF : palette->Count) : 256;
    Fill.Offset = cycle == 0 ? 0.0f : (float)(Fill.N - 1) * (float)(360 - cycle) / 360.0f;
    Fill.Smooth = smooth;
    Fill.Warp = image && image->IsLayer && image->TransferMode == LAYER_MODE_WARP;
}

// Most positions already lie on the palette: no division for them.
static inline int32_t Wrap(int32_t i, int32_t n)
{
    if (i >= 0 && i < n) return i;
    i %= n;
    return i < 0 ? i + n : i;
}

// The palette colour at position t, alpha 255, as a pixel word.
uint32_t FillPaletteSample(const PaletteRecord* palette, int32_t n, int32_t smooth, float t)
{
    if (!palette) return 0xFF000000u;
    if (!(t > -1.0e9f && t < 1.0e9f)) t = 0.0f;   // a damaged count or a scripted cycle: no overflowing index
    int32_t whole = (int32_t)t;
    int32_t f = (int32_t)((t - (float)whole) * 256.0f);
    // Below 0 (a Cycle above 360) the fraction would be negative and push a channel out of
    // its byte: blend from the entry below instead, as the loop of entries continues there.
    if (smooth && f < 0) whole -= 1, f += 256;
    const int32_t i = ClampInt(Wrap(whole, n), 0, 1023);
    uint32_t r = palette->Red[i], g = palette->Green[i], b = palette->Blue[i];
    if (smooth) {
        const int32_t j = ClampInt(i + 1 < n ? i + 1 : (i + 1) % n, 0, 1023);
        r = (uint32_t)((int32_t)palette->Red[i] * (256 - f) + palette->Red[j] * f) / 256;
        g = (uint32_t)((int32_t)palette->Green[i] * (256 - f) + palette->Green[j] * f) / 256;
        b = (uint32_t)((int32_t)palette->Blue[i] * (256 - f) + palette->Blue[j] * f) / 256;
    }
    return r | g << 8 | b << 16 | 0xFF000000u;
}

static uint32_t Word(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The colour into the pixel at level: a warp layer's map position scaled by the colour's luma.
static void FillWrite(uint8_t* pixel, uint32_t colour, int32_t level)
{
    if (Fill.Warp) {
        const float k = (float)PixelLuma(colour) / 255.0f, a = (float)level / 255.0f;
        const float mx = DecodeMapX(pixel), my = DecodeMapY(pixel);
        EncodeMapPixel(pixel, (1.0f - a) * mx + a * mx * k, (1.0f - a) * my + a * my * k);
        return;
    }
    const uint32_t v = CombineResultPixel(Word(pixel), colour, level);
    for (int k = 0; k < 4; k++) pixel[k] = (uint8_t)(v >> (8 * k));
}

static void FillSampleAndWrite(uint8_t* pixel, float t, int32_t level)
{
    FillWrite(pixel, FillPaletteSample(Fill.Palette, Fill.N, Fill.Smooth, t), level);
}

// The row forms work a piece of a row at a time: the palette colours of its pixels, then
// all of them laid in by the transfer mode's span, which gives what FillWrite gives pixel
// by pixel. A warp layer's map pixels go one at a time.
enum { FILL_PIECE = 256 };

template <typename Position>
static void FillRow(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count, Position position)
{
    uint32_t colours[FILL_PIECE], dest[FILL_PIECE];
    for (int32_t start = 0; start < count; start += FILL_PIECE) {
        const int32_t n = count - start < FILL_PIECE ? count - start : FILL_PIECE;
        for (int32_t i = 0; i < n; i++)
            colours[i] = FillPaletteSample(Fill.Palette, Fill.N, Fill.Smooth, position(x0 + start + i, y));
        uint8_t* at = row + (size_t)start * 4;
        if (Fill.Warp) {
            for (int32_t i = 0; i < n; i++) FillWrite(at + (size_t)i * 4, colours[i], levels[start + i]);
            continue;
        }
        for (int32_t i = 0; i < n; i++) dest[i] = Word(at + (size_t)i * 4);
        CombineResultSpan(dest, colours, levels + start, n);
        for (int32_t i = 0; i < n; i++)
            for (int k = 0; k < 4; k++) at[(size_t)i * 4 + k] = (uint8_t)(dest[i] >> (8 * k));
    }
}

// ---- Linear Fill ----

int LinearFillSetup(ImageRecord* image, int32_t)
{
    FillBegin(image, LinearFillPalette, LinearFillCycle, LinearFillSmooth);
    const float a = ((float)LinearFillAngle - 180.0f) / 57.29578f;
    // The sine and cosine rounded once to single precision, so every library agrees on them.
    Fill.Ux = (float)sin((double)a);
    Fill.Uy = (float)-cos((double)a);
    const float cx = (float)SelectionCentre[0], cy = (float)SelectionCentre[1];
    const int32_t xs[4] = {SelectionBox[0], SelectionBox[2], SelectionBox[2], SelectionBox[0]};
    const int32_t ys[4] = {SelectionBox[1], SelectionBox[1], SelectionBox[3], SelectionBox[3]};
    for (int c = 0; c < 4; c++) {
        const float p = ((float)xs[c] - cx) * Fill.Ux + ((float)ys[c] - cy) * Fill.Uy;
        if (c == 0 || p < Fill.PMin) Fill.PMin = p;
        if (c == 0 || p > Fill.PMax) Fill.PMax = p;
    }
    if (Fill.PMax == Fill.PMin) Fill.PMax = Fill.PMax + 1.0f;
    return 0;
}

// The palette position of pixel (x, y).
static inline float LinearPosition(int32_t x, int32_t y)
{
    const float p = ((float)x - (float)SelectionCentre[0]) * Fill.Ux + ((float)y - (float)SelectionCentre[1]) * Fill.Uy;
    return (p - Fill.PMin) * (float)(Fill.N - 1) / (Fill.PMax - Fill.PMin) + Fill.Offset;
}

void LinearFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    FillSampleAndWrite(pixel, LinearPosition(x, y), level);
}

void LinearFillRow(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count)
{
    FillRow(row, x0, y, levels, count, LinearPosition);
}

// ---- Concentric and Radiating ----

static void BiasedCentre(int32_t xBias, int32_t yBias)
{
    const float cx = (float)SelectionCentre[0], cy = (float)SelectionCentre[1];
    Fill.Bx = cx + (float)xBias * ((float)SelectionBox[2] - cx) / 100.0f;
    Fill.By = cy - (float)yBias * ((float)SelectionBox[3] - cy) / 100.0f;
}

int ConcentricFillSetup(ImageRecord* image, int32_t)
{
    FillBegin(image, ConcentricFillPalette, ConcentricCycle, ConcentricSmooth);
    BiasedCentre(ConcentricXBias, ConcentricYBias);
    const float l = (float)SelectionBox[0], t = (float)SelectionBox[1], r = (float)SelectionBox[2], b = (float)SelectionBox[3];
    Fill.Rx = fmaxf(fabsf(l - Fill.Bx), fabsf(Fill.Bx - r));
    Fill.Ry = fmaxf(fabsf(t - Fill.By), fabsf(Fill.By - b));
    if (Fill.Rx < 1.0f) Fill.Rx = 1.0f;
    if (Fill.Ry < 1.0f) Fill.Ry = 1.0f;
    return 0;
}

static inline float ConcentricPosition(int32_t x, int32_t y)
{
    const double u = ((double)x - (double)Fill.Bx) / (double)Fill.Rx, v = ((double)y - (double)Fill.By) / (double)Fill.Ry;
    const float d = (float)sqrt(u * u + v * v);
    const float n1 = (float)(Fill.N - 1);
    float t = n1 - n1 * d + Fill.Offset;
    return t < 0.0f ? 0.0f : t;
}

void ConcentricFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    FillSampleAndWrite(pixel, ConcentricPosition(x, y), level);
}

void ConcentricFillRow(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count)
{
    FillRow(row, x0, y, levels, count, ConcentricPosition);
}

int RadiatingFillSetup(ImageRecord* image, int32_t)
{
    FillBegin(image, RadiatingFillPalette, RadiatingCycle, RadiatingSmooth);
    BiasedCentre(RadiatingXBias, RadiatingYBias);
    return 0;
}

void RadiatingFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    double theta = Atan2Safe((double)y - (double)Fill.By, (double)x - (double)Fill.Bx) + 1.570796;
    if (theta < 0.0) theta += 6.2831853;
    const double t = (double)(Fill.N - 1) * theta / 6.2831853 + (double)Fill.Offset;
    FillSampleAndWrite(pixel, (float)t, level);
}

// ---- Outline ----

static void FreeNearTable(void);

int OutlineFillSetup(ImageRecord* image, int32_t viewIndex)
{
    if (OutlineWidth == 0 || OutlineGenerations == 0) {
        if (ViewTable && viewIndex >= 0 && viewIndex < ViewCount && ViewHost.Invalidate && ViewTable[viewIndex].Window)
            ViewHost.Invalidate(ViewTable[viewIndex].Window, 1);
        if (!SequenceGenerating) ShowNumberedMessage(65, 0);
        return 2;
    }
    // Only a script reaches negative values; they would search nothing and grow the region inward.
    if (!image || OutlineWidth < 0 || OutlineGenerations < 0) return 1;
    const int64_t g = (int64_t)OutlineWidth * OutlineGenerations;
    const int32_t w = image->Width, h = image->Height;
    OpRegion.Left = (int32_t)(OpRegion.Left - g < 0 ? 0 : OpRegion.Left - g > w - 1 ? w - 1 : OpRegion.Left - g);
    OpRegion.Right = (int32_t)(OpRegion.Right + g > w - 1 ? w - 1 : OpRegion.Right + g < 0 ? 0 : OpRegion.Right + g);
    OpRegion.Top = (int32_t)(OpRegion.Top - g < 0 ? 0 : OpRegion.Top - g > h - 1 ? h - 1 : OpRegion.Top - g);
    OpRegion.Bottom = (int32_t)(OpRegion.Bottom + g > h - 1 ? h - 1 : OpRegion.Bottom + g < 0 ? 0 : OpRegion.Bottom + g);
    FillBegin(image, OutlineFillPalette, OutlineCycle, OutlineSmooth);
    FreeNearTable();
    const float n1 = (float)(Fill.N - 1);
    Fill.Step = OutlineRepeat || OutlineGenerations < 2 ? n1 / (float)OutlineWidth
                                                        : n1 / (float)OutlineWidth / (float)OutlineGenerations;
    GenerationCount = OutlineGenerations;
    return 0;
}

static uint8_t MaskByte(int32_t x, int32_t y)
{
    return SelectionMask[(size_t)Fill.Image->RowOffsets[y] + (size_t)x];
}

// The nearest pixel of the other kind within the width, the first in scan order on a tie;
// 0 when there is none. Rows and columns that cannot beat the best so far are skipped: the
// result is that of the plain scan. It serves when the distance table cannot be had.
static int SearchNearest(int32_t x, int32_t y, bool inward, int32_t* cx, int32_t* cy, int64_t* distance)
{
    const int32_t w = OutlineWidth;
    const int32_t left = x - w < UndoX0 ? UndoX0 : x - w, right = x + w > UndoX0 + UndoWidth - 1 ? UndoX0 + UndoWidth - 1 : x + w;
    const int32_t top = y - w < UndoY0 ? UndoY0 : y - w, bottom = y + w > UndoY0 + UndoHeight - 1 ? UndoY0 + UndoHeight - 1 : y + w;
    int64_t best = (int64_t)w * w + 1;
    int found = 0;
    for (int32_t sy = top; sy <= bottom; sy++) {
        const int64_t dy2 = (int64_t)(sy - y) * (sy - y);
        if (dy2 >= best) continue;
        for (int32_t sx = left; sx <= right; sx++) {
            const int64_t d = (int64_t)(sx - x) * (sx - x) + dy2;
            if (d >= best) continue;
            if ((MaskByte(sx, sy) != 0) == inward) continue;
            best = d, *cx = sx, *cy = sy, found = 1;
        }
    }
    *distance = best;
    return found;
}

// The same answer for every pixel of the undo copy from an exact distance transform in two
// separable passes, so a pixel costs the same at any width. The column pass finds each pixel's
// nearest candidate in its own column (the upper one on a tie); the row pass takes the lower
// envelope of those columns' parabolas (x - column)^2 + dy^2 with whole-pixel break points, a
// tie going to the smaller candidate row and then the smaller column, as the scan has it.
static struct {
    int32_t* Column;    // per pixel of the copy: the copy row of its column's nearest candidate, or -1
    int32_t* Nearest;   // per pixel of Row: the copy column of its nearest candidate, or -1
    int32_t* Hull;      // the row pass's columns on the lower envelope
    int32_t* From;      // the first x at which each of them is the nearest
    int32_t X0, Y0, Width, Height;
    int32_t Generation;   // the generation the column pass was made for; -1 none
    int32_t Row;          // the copy row that Nearest holds; -1 none
    int Failed;           // the table could not be had this run: the search serves
} Near;

int32_t OutlineSearchOnly;

static void FreeNearTable(void)
{
    if (Near.Column) MemFree(Near.Column);
    Near = {};
    Near.Generation = Near.Row = -1;
}

static int AllocNearTable(void)
{
    const uint64_t cells = (uint64_t)UndoWidth * (uint64_t)UndoHeight + 3 * (uint64_t)UndoWidth;
    if (UndoWidth < 1 || UndoHeight < 1 || cells * 4 > 0xFFFFFFF0u) return 1;
    Near.Column = (int32_t*)MemAlloc((uint32_t)(cells * 4), "outd");
    if (!Near.Column) return 1;
    Near.Nearest = Near.Column + (size_t)UndoWidth * (size_t)UndoHeight;
    Near.Hull = Near.Nearest + UndoWidth;
    Near.From = Near.Hull + UndoWidth;
    Near.X0 = UndoX0, Near.Y0 = UndoY0, Near.Width = UndoWidth, Near.Height = UndoHeight;
    Near.Generation = Near.Row = -1;
    return 0;
}

static bool IsCandidate(uint8_t m, bool inward)
{
    return (m != 0) != inward;
}

// Each pixel's nearest candidate in its column within the width: downward the last one at or
// above, then upward one below replaces it only when strictly nearer.
static void ColumnPass(bool inward)
{
    enum { FAR = 1 << 30 };
    const int32_t w = Near.Width, h = Near.Height;
    const int32_t reach = OutlineWidth < h ? OutlineWidth : h;
    int32_t* last = Near.Hull;
    for (int32_t x = 0; x < w; x++) last[x] = -FAR;
    for (int32_t r = 0; r < h; r++) {
        const uint8_t* mask = SelectionMask + Fill.Image->RowOffsets[Near.Y0 + r] + Near.X0;
        int32_t* out = Near.Column + (size_t)r * w;
        for (int32_t x = 0; x < w; x++) {
            if (IsCandidate(mask[x], inward)) last[x] = r;
            out[x] = r - last[x] <= reach ? last[x] : -1;
        }
    }
    for (int32_t x = 0; x < w; x++) last[x] = FAR;
    for (int32_t r = h - 1; r >= 0; r--) {
        const uint8_t* mask = SelectionMask + Fill.Image->RowOffsets[Near.Y0 + r] + Near.X0;
        int32_t* out = Near.Column + (size_t)r * w;
        for (int32_t x = 0; x < w; x++) {
            if (IsCandidate(mask[x], inward)) last[x] = r;
            const int32_t below = last[x] - r;
            if (below <= reach && (out[x] < 0 || below < r - out[x])) out[x] = last[x];
        }
    }
}

static int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The first x at which column b's candidate beats column a's (a < b) in row r: b is strictly
// nearer from the parabolas' crossing on, and on the crossing itself when its row is smaller.
static int64_t BreakPoint(int32_t a, int32_t b, const int32_t* column, int32_t r)
{
    const int64_t ya = column[a] - r, yb = column[b] - r;
    const int64_t num = yb * yb + (int64_t)b * b - ya * ya - (int64_t)a * a, den = 2 * (int64_t)(b - a);
    return column[b] < column[a] ? -FloorDiv(-num, den) : FloorDiv(num, den) + 1;
}

static void RowPass(int32_t r)
{
    const int32_t w = Near.Width;
    const int32_t* column = Near.Column + (size_t)r * w;
    int32_t top = -1;
    for (int32_t q = 0; q < w; q++) {
        if (column[q] < 0) continue;
        int64_t from = 0;
        while (top >= 0) {
            from = BreakPoint(Near.Hull[top], q, column, r);
            if (from > Near.From[top]) break;
            from = 0;
            top--;
        }
        if (from >= w) continue;   // never the nearest in this row (nothing was dropped for it)
        Near.Hull[++top] = q;
        Near.From[top] = (int32_t)from;
    }
    const int64_t limit = (int64_t)OutlineWidth * OutlineWidth;
    for (int32_t x = 0, k = 0; x < w; x++) {
        if (top < 0) {
            Near.Nearest[x] = -1;
            continue;
        }
        while (k < top && Near.From[k + 1] <= x) k++;
        const int64_t dx = x - Near.Hull[k], dy = column[Near.Hull[k]] - r;
        Near.Nearest[x] = dx * dx + dy * dy <= limit ? Near.Hull[k] : -1;
    }
    Near.Row = r;
}

// The search's answer from the table; the search itself when the table cannot be had.
static int NearestCandidate(int32_t x, int32_t y, bool inward, int32_t* cx, int32_t* cy, int64_t* distance)
{
    if (Near.Column && (Near.X0 != UndoX0 || Near.Y0 != UndoY0 || Near.Width != UndoWidth || Near.Height != UndoHeight))
        FreeNearTable();
    const int32_t c = x - UndoX0, r = y - UndoY0;
    if (OutlineSearchOnly || Near.Failed || c < 0 || c >= UndoWidth || r < 0 || r >= UndoHeight)
        return SearchNearest(x, y, inward, cx, cy, distance);
    if (!Near.Column && AllocNearTable()) {
        Near.Failed = 1;
        return SearchNearest(x, y, inward, cx, cy, distance);
    }
    if (Near.Generation != CurrentGeneration) {
        ColumnPass(inward);
        Near.Generation = CurrentGeneration, Near.Row = -1;
    }
    if (Near.Row != r) RowPass(r);
    const int32_t q = Near.Nearest[c];
    if (q < 0) return 0;
    *cx = Near.X0 + q, *cy = Near.Y0 + Near.Column[(size_t)r * Near.Width + q];
    *distance = (int64_t)(*cx - x) * (*cx - x) + (int64_t)(*cy - y) * (*cy - y);
    return 1;
}

// The outward level of palette position t under the selection's transparency settings.
static int32_t OutwardLevel(float t)
{
    if (TranLevel == 255 && TranEdge == 0 && TranGrow == 100) return 255;
    const int32_t a = ClampByte((int32_t)(t * 255.0f / (float)Fill.N));
    const int32_t grow = TranGrow * 255 / 100, edge = grow - grow * TranEdge / 100;
    if (a <= edge) return TranLevel;
    if (a < grow) return (grow - a) * TranLevel / (grow - edge ? grow - edge : 1);
    return 0;
}

void OutlineFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    const bool inward = OutlineInside != 0;
    if ((m != 0) != inward || !SelectionMask || !UndoCopyPixels) return;
    int32_t nx = 0, ny = 0;
    int64_t d = 0;
    if (!NearestCandidate(x, y, inward, &nx, &ny, &d)) return;
    const int32_t k = CurrentGeneration, g = OutlineGenerations;
    float t = sqrtf((float)d) * Fill.Step + Fill.Offset;
    if (!OutlineRepeat && g > 1) t += (float)(Fill.N - 1) * (float)k / (float)g;
    // Outward, the pixel's own level is 0: the crystal colour is mixed at the palette path's level.
    const int32_t level = inward ? m : OutwardLevel(t);
    if (OutlineCrystal) {
        uint32_t c = FetchSourcePixelClamped(nx, ny);
        if (OpAlphaMode) {
            const uint32_t a = c >> 24;
            c = a | a << 8 | a << 16 | (c & 0xFF000000u);
        }
        FillWrite(pixel, c, level);
    } else {
        FillSampleAndWrite(pixel, t, level);
    }
    if (g > 1 && GenerationMask) GenerationMask[(size_t)Fill.Image->RowOffsets[y] + (size_t)x] = inward ? 0 : 255;
}

// The distance table goes with the run.
int OutlineFillFinish(ImageRecord*, int32_t)
{
    FreeNearTable();
    return 0;
}

static const OpRowSpec LinearFillRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LinearFillAngle, nullptr, 12010, 0, 0, 360, -99999, 99999, 360, ""},   // "Angle"
    {&LinearFillCycle, nullptr, 12020, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&LinearFillSmooth, nullptr, 12030, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {nullptr, &LinearFillPalette, 17246, 3, 0, 255, -360, 360, 0, "linearpal"},   // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow LinearFillBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12010, 0, 0, 0, nullptr},  // Angle
    {6022, 6023, 12020, 0, 0, 0, nullptr},  // Cycle
};
static const OpFillRow LinearFillFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6031, 12030, 0, nullptr},
};
static const OpCommandRow LinearFillCommands[] = {
    PanelCheck(6031, 12030),
    PanelTrend(6014, 12010),
    PanelTrend(6024, 12020),
    PanelTrend(6034, 12030),
    PanelPalette(6042, PCK_PALETTE_EDIT, &LinearFillPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char LinearFillPanel[] = R"panel(caption "Linear Fill"
    row 6012 6013 6011 6014 "Angle"
    row 6022 6023 6021 6024 "Cycle"
    check 6031 "Smooth"
    button 6034 "Trend"
    button 6042 "Set Palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec LinearFillKeywords[] = {
    // keyword, count, runs, arguments
    {"LINFILL", 3, 1, {KwInt(0), KwInt(1), KwFlag(2)}},
};
extern const OpSpec LinearFillOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_LINEAR_FILL, {"BanDlg", LinearFillPanel, LinearFillBars, LinearFillFill, LinearFillCommands}, OPF_MAP_CAPABLE | OPF_BANDS | OPF_COMBINES | OPF_KEEPS_TO_AREA,
    {LinearFillSetup, nullptr, ApplyGenerations, OpWorkerSlot(LinearFillWorker, LinearFillRow), nullptr, nullptr, nullptr},
    {},
    LinearFillRows, LinearFillKeywords};

static const OpRowSpec ConcentricRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ConcentricCycle, nullptr, 15010, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&ConcentricXBias, nullptr, 15020, 0, -100, 100, -100, 100, 0, ""},   // "X Bias"
    {&ConcentricYBias, nullptr, 15030, 0, -100, 100, -100, 100, 0, ""},   // "Y Bias"
    {&ConcentricSmooth, nullptr, 15040, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {nullptr, &ConcentricFillPalette, 17247, 3, 0, 255, -360, 360, 0, "cenpal"},   // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ConcentricBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15010, 0, 0, 0, nullptr},  // Cycle
    {6022, 6023, 15020, 0, 0, 0, nullptr},  // X Bias
    {6032, 6033, 15030, 0, 0, 0, nullptr},  // Y Bias
};
static const OpFillRow ConcentricFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 15040, 0, nullptr},
};
static const OpCommandRow ConcentricCommands[] = {
    PanelCheck(6042, 15040),
    PanelTrend(6014, 15010),
    PanelTrend(6024, 15020),
    PanelTrend(6034, 15030),
    PanelTrend(6048, 15040),
    PanelPalette(6052, PCK_PALETTE_EDIT, &ConcentricFillPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ConcentricPanel[] = R"panel(caption "Concentric Fill"
    row 6012 6013 6011 6014 "Cycle"
    row 6022 6023 6021 6024 "X Bias"
    row 6032 6033 6031 6034 "Y Bias"
    check 6042 "Smooth"
    button 6048 "Trend"
    button 6052 "Set Palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ConcentricKeywords[] = {
    // keyword, count, runs, arguments
    {"CONCENTRIC", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwFlag(3)}},
};
extern const OpSpec ConcentricOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CONCENTRIC, {"CenDlg", ConcentricPanel, ConcentricBars, ConcentricFill, ConcentricCommands}, OPF_MAP_CAPABLE | OPF_BANDS | OPF_COMBINES | OPF_KEEPS_TO_AREA,
    {ConcentricFillSetup, nullptr, ApplyGenerations, OpWorkerSlot(ConcentricFillWorker, ConcentricFillRow), nullptr,
     nullptr, nullptr},
    {},
    ConcentricRows, ConcentricKeywords};

static const OpRowSpec RadiatingRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RadiatingCycle, nullptr, 15110, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&RadiatingXBias, nullptr, 15120, 0, -100, 100, -100, 100, 0, ""},   // "X Bias"
    {&RadiatingYBias, nullptr, 15130, 0, -100, 100, -100, 100, 0, ""},   // "Y Bias"
    {&RadiatingSmooth, nullptr, 15140, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {nullptr, &RadiatingFillPalette, 17248, 3, 0, 255, -360, 360, 0, "radpal"},   // "Palette" (settings once kept it as "cenpal")
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RadiatingBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15110, 0, 0, 0, nullptr},  // Cycle
    {6022, 6023, 15120, 0, 0, 0, nullptr},  // X Bias
    {6032, 6033, 15130, 0, 0, 0, nullptr},  // Y Bias
};
static const OpFillRow RadiatingFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 15140, 0, nullptr},
};
static const OpCommandRow RadiatingCommands[] = {
    PanelCheck(6042, 15140),
    PanelTrend(6014, 15110),
    PanelTrend(6024, 15120),
    PanelTrend(6034, 15130),
    PanelTrend(6048, 15140),
    PanelPalette(6052, PCK_PALETTE_EDIT, &RadiatingFillPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RadiatingPanel[] = R"panel(caption "Radiating Fill"
    row 6012 6013 6011 6014 "Cycle"
    row 6022 6023 6021 6024 "X Bias"
    row 6032 6033 6031 6034 "Y Bias"
    check 6042 "Smooth"
    button 6048 "Trend"
    button 6052 "Set Palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RadiatingKeywords[] = {
    // keyword, count, runs, arguments
    {"RADIAL", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwFlag(3)}},
};
extern const OpSpec RadiatingOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RADIATING, {"RadfDlg", RadiatingPanel, RadiatingBars, RadiatingFill, RadiatingCommands}, OPF_MAP_CAPABLE | OPF_BANDS | OPF_COMBINES | OPF_KEEPS_TO_AREA,
    {RadiatingFillSetup, nullptr, ApplyGenerations, RadiatingFillWorker, nullptr, nullptr, nullptr},
    {},
    RadiatingRows, RadiatingKeywords};

static const OpRowSpec OutlineRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&OutlineWidth, nullptr, 15210, 0, 0, 100, 0, 800, 0, ""},   // "Width"
    {&OutlineGenerations, nullptr, 15220, 0, 0, 40, 0, 80, 0, ""},   // "Generations"
    {&OutlineCycle, nullptr, 15230, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&OutlineInside, nullptr, 15240, 0, 0, 1, 0, 1, 0, ""},   // "Inside"
    {&OutlineSmooth, nullptr, 15250, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {&OutlineRepeat, nullptr, 15260, 0, 0, 1, 0, 1, 0, ""},   // "Repeat"
    {&OutlineCrystal, nullptr, 15270, 0, 0, 1, 0, 1, 0, ""},   // "Crystal"
    {nullptr, &OutlineFillPalette, 17249, 3, 0, 255, -360, 360, 0, "outpal"},   // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow OutlineBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 15210, 0, 0, 0, nullptr},  // Width
    {6022, 6023, 15220, 0, 0, 0, nullptr},  // Generations
    {6032, 6033, 15230, 0, 0, 0, nullptr},  // Cycle
};
static const OpFillRow OutlineFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 15240, 0, nullptr},
};
static const OpCommandRow OutlineCommands[] = {
    PanelCheck(6042, 15240),
    PanelCheck(6052, 15250),
    PanelCheck(6062, 15260),
    PanelCheck(6080, 15270),
    PanelTrend(6014, 15210),
    PanelTrend(6024, 15220),
    PanelTrend(6034, 15230),
    PanelTrend(6048, 15240),
    PanelTrend(6058, 15250),
    PanelTrend(6068, 15260),
    PanelTrend(6083, 15270),
    PanelPalette(6073, PCK_PALETTE_EDIT, &OutlineFillPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char OutlinePanel[] = R"panel(caption "Outline Fill"
    row 6012 6013 6011 6014 "Width"
    row 6022 6023 6021 6024 "Generations"
    row 6032 6033 6031 6034 "Cycle"
    check 6042 "Inside"
    button 6048 "Trend"
    check 6052 "Smooth"
    button 6058 "Trend"
    check 6062 "Repeat"
    button 6068 "Trend"
    check 6080 "Crystal"
    button 6083 "Trend"
    button 6073 "Set Palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec OutlineKeywords[] = {
    // keyword, count, runs, arguments
    {"OUTFILL", 7, 1, {KwInt(0), KwInt(1), KwInt(2), KwFlag(3), KwFlag(4), KwFlag(5), KwFlag(6)}},
};
extern const OpSpec OutlineOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_OUTLINE, {"OutDlg", OutlinePanel, OutlineBars, OutlineFill, OutlineCommands}, OPF_WHOLE_IMAGE | OPF_MAP_CAPABLE | OPF_KEEPS_TO_AREA,
    {OutlineFillSetup, nullptr, ApplyGenerations, OutlineFillWorker, nullptr, nullptr, OutlineFillFinish},
    {},
    OutlineRows, OutlineKeywords};
