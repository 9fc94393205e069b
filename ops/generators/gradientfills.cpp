// The Pattern group's palette fills: Linear Fill along a direction, Concentric by the elliptical
// distance from a biased centre, Radiating by the bearing around it, and Outline by the distance
// from the selection's outline, ring after ring. They share the palette sampling (a closed loop,
// optionally smoothed, rotated by Cycle) and the write-back into a picture or a warp layer's map.
#include "ops/generators/generatorops.h"

#include <cmath>

#include "animation/sequencestate.h"
#include "areas/selection.h"
#include "core/blend.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/transfer.h"
#include "display/colorutil.h"
#include "display/palette.h"
#include "display/undo.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "layers/layermodes.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/mappixel.h"
#include "shell/globaltables.h"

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

static int32_t Wrap(int32_t i, int32_t n)
{
    i %= n;
    return i < 0 ? i + n : i;
}

// The palette colour at position t, alpha 255, as a pixel word.
uint32_t FillPaletteSample(const PaletteRecord* palette, int32_t n, int32_t smooth, float t)
{
    if (!palette) return 0xFF000000u;
    if (!(t > -1.0e9f && t < 1.0e9f)) t = 0.0f;   // a damaged count or a scripted cycle: no overflowing index
    const int32_t whole = (int32_t)t;
    const int32_t i = ClampInt(Wrap(whole, n), 0, 1023);
    uint32_t r = palette->Red[i], g = palette->Green[i], b = palette->Blue[i];
    if (smooth) {
        const int32_t f = (int32_t)((t - (float)whole) * 256.0f);
        const int32_t j = ClampInt((i + 1) % n, 0, 1023);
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

void LinearFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    const float p = ((float)x - (float)SelectionCentre[0]) * Fill.Ux + ((float)y - (float)SelectionCentre[1]) * Fill.Uy;
    const float t = (p - Fill.PMin) * (float)(Fill.N - 1) / (Fill.PMax - Fill.PMin) + Fill.Offset;
    FillSampleAndWrite(pixel, t, level);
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

void ConcentricFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    const double u = ((double)x - (double)Fill.Bx) / (double)Fill.Rx, v = ((double)y - (double)Fill.By) / (double)Fill.Ry;
    const float d = (float)sqrt(u * u + v * v);
    const float n1 = (float)(Fill.N - 1);
    float t = n1 - n1 * d + Fill.Offset;
    if (t < 0.0f) t = 0.0f;
    FillSampleAndWrite(pixel, t, level);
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
// result is that of the plain scan.
static int NearestCandidate(int32_t x, int32_t y, bool inward, int32_t* cx, int32_t* cy, int64_t* distance)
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

static const OpRowSpec LinearFillRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LinearFillAngle, nullptr, 12010, 0, 0, 360, -99999, 99999, 360, ""},   // "Angle"
    {&LinearFillCycle, nullptr, 12020, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&LinearFillSmooth, nullptr, 12030, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {nullptr, &LinearFillPalette, 17246, 3, 0, 255, -360, 360, 0, "linearpal"},   // "Palette"
};
const OpSpec LinearFillOpRow = {
    3146, "BanDlg", OPF_MAP_CAPABLE,
    {LinearFillSetup, nullptr, ApplyGenerations, LinearFillWorker, nullptr, nullptr, nullptr},
    {},
    LinearFillRows, 4};

static const OpRowSpec ConcentricRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ConcentricCycle, nullptr, 15010, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&ConcentricXBias, nullptr, 15020, 0, -100, 100, -100, 100, 0, ""},   // "X Bias"
    {&ConcentricYBias, nullptr, 15030, 0, -100, 100, -100, 100, 0, ""},   // "Y Bias"
    {&ConcentricSmooth, nullptr, 15040, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {nullptr, &ConcentricFillPalette, 17247, 3, 0, 255, -360, 360, 0, "cenpal"},   // "Palette"
};
const OpSpec ConcentricOpRow = {
    3147, "CenDlg", OPF_MAP_CAPABLE,
    {ConcentricFillSetup, nullptr, ApplyGenerations, ConcentricFillWorker, nullptr, nullptr, nullptr},
    {},
    ConcentricRows, 5};

static const OpRowSpec RadiatingRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RadiatingCycle, nullptr, 15110, 0, 0, 360, -99999, 99999, 360, ""},   // "Cycle"
    {&RadiatingXBias, nullptr, 15120, 0, -100, 100, -100, 100, 0, ""},   // "X Bias"
    {&RadiatingYBias, nullptr, 15130, 0, -100, 100, -100, 100, 0, ""},   // "Y Bias"
    {&RadiatingSmooth, nullptr, 15140, 0, 0, 1, 0, 1, 0, ""},   // "Smooth"
    {nullptr, &RadiatingFillPalette, 17248, 3, 0, 255, -360, 360, 0, "radpal"},   // "Palette" (settings once kept it as "cenpal")
};
const OpSpec RadiatingOpRow = {
    3148, "RadfDlg", OPF_MAP_CAPABLE,
    {RadiatingFillSetup, nullptr, ApplyGenerations, RadiatingFillWorker, nullptr, nullptr, nullptr},
    {},
    RadiatingRows, 5};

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
const OpSpec OutlineOpRow = {
    3149, "OutDlg", OPF_WHOLE_IMAGE | OPF_MAP_CAPABLE,
    {OutlineFillSetup, nullptr, ApplyGenerations, OutlineFillWorker, nullptr, nullptr, NoOpCallback},
    {},
    OutlineRows, 8};
