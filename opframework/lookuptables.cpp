// The channel lookup tables and the pixel function that applies them: the setups of Contrast,
// Brightness and Color Fill fill them here, Gamma and Balance with formulas of their own.
#include "opframework/lookuptables.h"

#include "core/memory.h"
#include "core/messages.h"
#include "core/transfer.h"
#include "opframework/execute.h"
#include "opframework/opregistry.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"

int32_t* LookupRed;
int32_t* LookupGreen;
int32_t* LookupBlue;
int32_t* LookupAlpha;

enum { OP_CONTRAST = 3181, OP_BRIGHTNESS = 3182, OP_COLOR_FILL = 3186 };

int AllocHistogramTables(void)
{
    int32_t** tables[] = {&LookupRed, &LookupGreen, &LookupBlue, &LookupAlpha};
    const char* names[] = {"rhist", "ghist", "bhist", "ahist"};
    int failed = 0;
    for (int i = 0; i < 4; i++) {
        if (!*tables[i]) *tables[i] = (int32_t*)MemAlloc(256 * sizeof(int32_t), names[i]);
        failed |= !*tables[i];
    }
    return failed;
}

int FreeHistogramTables(void)
{
    int32_t** tables[] = {&LookupRed, &LookupGreen, &LookupBlue, &LookupAlpha};
    for (int32_t** t : tables) {
        if (*t) MemFree(*t);
        *t = nullptr;
    }
    HistogramProfileFree();
    return 0;
}

static int32_t Clamp255(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

static void Fill(int32_t i, int32_t r, int32_t g, int32_t b, int32_t a)
{
    LookupRed[i] = r;
    LookupGreen[i] = g;
    LookupBlue[i] = b;
    LookupAlpha[i] = a;
}

// The three curves from the grey profile, while the channels are not edited one by one.
static void CurvesFromProfile(void)
{
    for (int32_t i = 0; i < 256; i++) {
        int16_t v = (int16_t)HistogramProfile[(i * 200) / 255];
        ColorMapCurves[2][i] = ColorMapCurves[1][i] = ColorMapCurves[0][i] = v;
    }
}

// The amount is 64 bits: settings files and scripts store any 32-bit value unchecked.
int BuildLookupTables(int32_t kind, int64_t a)
{
    HistogramProfileBuild();
    if (kind < 0 || kind > LOOKUP_COLOR_MAP) return 0;
    if ((kind == LOOKUP_CONTRAST || kind == LOOKUP_BRIGHTNESS) && a == 0) return RefuseUnchanged();
    if (!LookupRed || !LookupGreen || !LookupBlue || !LookupAlpha) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    if (kind == LOOKUP_COLOR_MAP) {
        if (!ColorMapCurves[0] || !ColorMapCurves[1] || !ColorMapCurves[2]) return 1;
        if (!HistogramIndependent && HistogramProfile) CurvesFromProfile();
    }
    for (int32_t i = 0; i < 256; i++) {
        switch (kind) {
        case LOOKUP_CONTRAST: {
            int32_t v = Clamp255((int64_t)(i - 128) * (a + 100) / 100 + 128);
            Fill(i, v, v, v, v);
            break;
        }
        case LOOKUP_BRIGHTNESS: {
            int32_t v = Clamp255((a + 100) * i / 100);
            Fill(i, v, v, v, v);
            break;
        }
        case LOOKUP_FILL:
            Fill(i, FillColor[0], FillColor[1], FillColor[2], i);
            break;
        default:
            Fill(i, ColorMapCurves[0][i], ColorMapCurves[1][i], ColorMapCurves[2][i], i);
            break;
        }
    }
    return 0;
}

int BuildCurrentLookupTables(ImageRecord*, int32_t)
{
    switch (CurrentOpId) {
    case OP_COLOR_FILL: return BuildLookupTables(LOOKUP_FILL, 0);
    case OP_CONTRAST: return BuildLookupTables(LOOKUP_CONTRAST, ContrastAmount);
    case OP_BRIGHTNESS: return BuildLookupTables(LOOKUP_BRIGHTNESS, BrightnessAmount);
    default: return 0;
    }
}

// The new pixel: the mapped colour with the mask level as its alpha.
static inline uint32_t Mapped(uint32_t old, uint8_t level)
{
    return (uint32_t)(uint8_t)LookupRed[old & 0xFF] | (uint32_t)(uint8_t)LookupGreen[(old >> 8) & 0xFF] << 8 |
           (uint32_t)(uint8_t)LookupBlue[(old >> 16) & 0xFF] << 16 | (uint32_t)level << 24;
}

void LookupTablePixel(uint8_t* pixel, int32_t level)
{
    uint32_t old = (uint32_t)pixel[0] | (uint32_t)pixel[1] << 8 | (uint32_t)pixel[2] << 16 | (uint32_t)pixel[3] << 24;
    uint32_t v = CombineResultPixel(old, Mapped(old, (uint8_t)level), level);
    pixel[0] = (uint8_t)v;
    pixel[1] = (uint8_t)(v >> 8);
    pixel[2] = (uint8_t)(v >> 16);
    pixel[3] = (uint8_t)(v >> 24);
}

// Runs of selected pixels are combined a row at a time; the pixels between them are left
// alone entirely, as the per-pixel form leaves them (the dissolves draw no number for them).
void LookupTableSpan(uint8_t* pixels, const uint8_t* levels, int32_t count)
{
    enum { CHUNK = 256 };
    uint32_t fresh[CHUNK];
    int32_t i = 0;
    while (i < count) {
        while (i < count && !levels[i]) i++;
        int32_t n = 0;
        while (i + n < count && levels[i + n] && n < CHUNK) n++;
        if (!n) break;
        uint32_t* dest = (uint32_t*)(pixels + (size_t)i * 4);
        for (int32_t k = 0; k < n; k++) fresh[k] = Mapped(dest[k], levels[i + k]);
        CombineResultSpan(dest, fresh, levels + i, n);
        i += n;
    }
}

void LookupTablesReset(void)
{
    LookupRed = LookupGreen = LookupBlue = LookupAlpha = nullptr;
}
