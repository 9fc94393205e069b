// Watercolor: every selected pixel moves toward the median-by-brightness colour of its 5 x 5
// window, where unselected and outside neighbours count as copies of the centre.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "ops/colour/neighbourhood.h"
#include "shell/progress.h"

int32_t WatercolorPercent = 65;

struct WaterEntry {
    int32_t Key;   // R + G + B
    uint8_t Rgb[3];
};

// The entry that lands at position 12 when the 25 are ordered largest key first by selection
// sort (the first largest of the rest swapped into each place), ties included.
static WaterEntry MedianEntry(WaterEntry* e)
{
    for (int i = 0; i < 12 + 1; i++) {
        int best = i;
        for (int j = i + 1; j < 25; j++)
            if (e[j].Key > e[best].Key) best = j;
        WaterEntry t = e[i];
        e[i] = e[best];
        e[best] = t;
    }
    return e[12];
}

static void WaterPixel(uint8_t* out, const uint8_t* mask, int32_t x, int32_t y, int32_t w, int32_t h, int32_t p)
{
    const uint8_t* centre = UndoCopyPixels + ((size_t)UndoCopyRows[y] + x) * 4;
    WaterEntry e[25];
    for (int i = 0; i < 25; i++) {
        int32_t nx = x + i % 5 - 2, ny = y + i / 5 - 2;
        const uint8_t* s = centre;
        if (nx >= 0 && nx < w && ny >= 0 && ny < h && (!mask || mask[(size_t)ny * w + nx]))
            s = UndoCopyPixels + ((size_t)UndoCopyRows[ny] + nx) * 4;
        e[i] = {s[0] + s[1] + s[2], {s[0], s[1], s[2]}};
    }
    WaterEntry m = MedianEntry(e);
    for (int k = 0; k < 3; k++) out[k] = (uint8_t)ClampByte((int32_t)(((int64_t)centre[k] * (100 - p) + (int64_t)m.Rgb[k] * p) / 100));
}

// A stop ends the scan and keeps the rows done.
int WatercolorWorker(uint8_t* pixels, uint8_t* mask)
{
    int32_t p = WatercolorPercent;
    if (p == 0 || !RisOpImage) return 0;
    int32_t w = RisOpImage->Width, h = RisOpImage->Height;
    // The copy is the whole image (the operation changes the whole image); without it there
    // is nothing unchanged to read.
    if (!UndoCopyIsWhole(RisOpImage)) return 1;
    BeginProgressAbortable("Water Color", h, 2);
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++)
            if (!mask || mask[(size_t)y * w + x]) WaterPixel(pixels + ((size_t)y * w + x) * 4, mask, x, y, w, h, p);
        if (StepProgress(y)) break;
    }
    EndProgress();
    return 0;
}

static const OpRowSpec WatercolorRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&WatercolorPercent, nullptr, 17418, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Watercolor Value"
};
const OpSpec WatercolorOpRow = {
    3259, "watercolorDLG", OPF_WHOLE_IMAGE,
    {StoreRisOpImage, nullptr, ApplyWholeImage, WatercolorWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(WatercolorDialogInit), nullptr, nullptr, OP_PANEL(WatercolorParamLookup), nullptr,
     OP_PANEL(WatercolorCommand), nullptr, nullptr},
    WatercolorRows, 1};

int WatercolorRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, WatercolorOpRow);
}
