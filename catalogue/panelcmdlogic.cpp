// The arithmetic and text conversions behind the operations' panel commands. No window is
// touched here, so the rules are tested natively.
#include "catalogue/panelcmdlogic.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/colormodel.h"
#include "core/image.h"
#include "core/lists.h"
#include "display/palette.h"
#include "opframework/panelcommandlogic.h"
#include "ops/geometry/geometryops.h"

// Turns panel input into operation parameters, image resolutions and display text, mostly through
// functions that don't depend on each other. The two choices here are shared state that
// PanelCommandLogicReset clears, and PanelWavesPreset writes the Waves parameters directly.
// Functions that can refuse a request return 1 and leave their targets unchanged, or 0 on success.
int32_t RemapShownSize;
int32_t PerspectiveViewChoice;

void PanelCommandLogicReset(void)
{
    RemapShownSize = 0;
    PerspectiveViewChoice = 0;
}

// Raises w and h separately, so the result may match no single layer: 300x20 and 40x200 give
// 300x200. The caller must seed both values.
static void LargestLayer(const ImageRecord* master, int32_t* w, int32_t* h)
{
    if (!master->Layers) return;
    for (ListNode* n = master->Layers->First; n && n->Key == ListNodeKey; n = n->ln_succ) {
        const ImageRecord* layer = (const ImageRecord*)n->Data;
        if (!layer) continue;
        if (layer->Width > *w) *w = layer->Width;
        if (layer->Height > *h) *h = layer->Height;
    }
}

// The spacing is the diagonal of two thirds of the brush: 90x120 shrinks to 60x80 and gives 100.
// No brush gives -1; a master without layers ends at 1.
int32_t PanelStrokeSpacing(const ImageRecord* brush)
{
    if (!brush) return -1;
    int32_t w = -1, h = -1;
    const ImageRecord* master = brush->IsLayer ? brush->Master : brush->IsMaster ? brush : nullptr;
    if (brush->IsLayer || brush->IsMaster) {
        if (master) LargestLayer(master, &w, &h);
    } else {
        w = brush->Width;
        h = brush->Height;
    }
    // The product is 64-bit because doubling a large width could overflow 32 bits.
    w = (int32_t)((2 * (int64_t)w) / 3);
    h = (int32_t)((2 * (int64_t)h) / 3);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    return (int32_t)std::sqrt((double)w * w + (double)h * h);
}

// Replaces one four-bit field of mode and keeps the rest. The bits must already be in position:
// mode 0x21 with second set and bits 0x10 becomes 0x11.
int32_t PanelStrokeFlip(int32_t mode, int second, int32_t bits)
{
    return second ? (mode & ~0xF0) | (bits & 0xF0) : (mode & ~0x0F) | (bits & 0x0F);
}

// Only the low byte of each channel counts, so 256 prints as 00. The size must be at least 1, or
// the loop would scan unterminated text.
void PanelSampleCopyText(char* out, size_t size, int32_t red, int32_t green, int32_t blue)
{
    snprintf(out, size, " color=\"#%02x%02x%02x\" ", red & 0xFF, green & 0xFF, blue & 0xFF);
    for (char* c = out; *c; c++)
        if (*c >= 'a' && *c <= 'z') *c = (char)(*c - 'a' + 'A');
}

int32_t PanelBalanceGray(const int32_t mean[3])
{
    return (int32_t)(((int64_t)mean[0] + mean[1] + mean[2]) / 3);
}

// The control id picks the row, so the rows must stay in id order: 6082 minus 6080 is row 2.
int PanelWavesPreset(int32_t control)
{
    static const int32_t presets[4][7] = {
        // X Length, X Front, X Side, Y Length, Y Front, Y Side, Shading
        {30, 0, 50, 1, 0, 0, 5},     // 6080 "Heat Waves"
        {50, 50, 0, 50, 50, 0, 15},  // 6081 "Bumpy Glass"
        {40, 20, 0, 1, 0, 0, 40},    // 6082 "Calm Sea"
        {1, 0, 0, 2, 12, 0, 0},      // 6083 "Stretch"
    };
    if (control < 6080 || control > 6083) return 1;
    const int32_t* p = presets[control - 6080];
    WavesXLength = p[0], WavesXFront = p[1], WavesXSide = p[2];
    WavesYLength = p[3], WavesYFront = p[4], WavesYSide = p[5];
    WavesShading = p[6];
    return 0;
}

int32_t PanelShownResolution(int32_t numerator)
{
    return numerator ? numerator : 100;
}

// Only the resolution fields change, never the pixels.
int PanelSetAspect(ImageRecord* image, int32_t button)
{
    if (!image) return 1;
    switch (button) {
    // A zero in either part makes the fraction unusable: 72/0 becomes 72/1 and 0/100 becomes 100/1
    // before the copy.
    case 6014:
        // Square keeps the horizontal resolution as a fraction: 7200/100 stays 72 dpi.
        if (!image->XResNum || !image->XResDen) {
            image->XResNum = PanelShownResolution(image->XResNum);
            image->XResDen = 1;
        }
        image->YResNum = image->XResNum;
        image->YResDen = image->XResDen;
        return 0;
    case 6015: image->XResNum = 52, image->YResNum = 44; break;
    case 6016: image->XResNum = 52, image->YResNum = 66; break;
    default: return 1;
    }
    image->XResDen = image->YResDen = 1;
    return 0;
}

// Inputs are narrowed to 16 bits, and HslToRgb leaves its result in the same record.
void PanelColorizeToRgb(int32_t hue, int32_t saturation, int32_t lightness, int32_t rgb[3])
{
    HueColor c = {};
    c.Hue = (int16_t)hue;
    c.Saturation = (int16_t)saturation;
    c.Lightness = (int16_t)lightness;
    HslToRgb(&c);
    rgb[0] = c.Red, rgb[1] = c.Green, rgb[2] = c.Blue;
}

void PanelColorizeFromRgb(const int32_t rgb[3], int32_t* hue, int32_t* saturation, int32_t* lightness)
{
    HueColor c = {};
    c.Red = (int16_t)rgb[0], c.Green = (int16_t)rgb[1], c.Blue = (int16_t)rgb[2];
    RgbToHsl(&c);
    *hue = c.Hue, *saturation = c.Saturation, *lightness = c.Lightness;
}

// A null label means that the box has no name in this mode, as well as an index out of range.
const char* PanelNegativeLabel(int32_t mode, int32_t box)
{
    static const char* const labels[6][4] = {
        {"Red", "Green", "Blue", nullptr},         {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},      {"Cyan", "Magenta", "Yellow", "Black"},
        {"Hue", "Saturation", "Luma", nullptr},    {"Hue", "Saturation", "Value", nullptr}};
    if (mode < 0 || mode > 5 || box < 0 || box > 3) return nullptr;
    return labels[mode][box];
}

// Both lengths are checked before either buffer is written. "scene" and "ray" take 9 characters
// with the dot, so fileSize must be at least 10.
int PanelSceneFileChosen(const char* folder, const char* name, const char* extension, char* path, size_t pathSize,
                         char* file, size_t fileSize)
{
    size_t f = strlen(folder), n = strlen(name), e = strlen(extension);
    if (f >= pathSize || n + 1 + e >= fileSize) return 1;
    memcpy(path, folder, f + 1);
    snprintf(file, fileSize, "%s.%s", name, extension);
    return 0;
}

void PanelGreyLandPalettes(PaletteRecord* land, PaletteRecord* cliff)
{
    for (PaletteRecord* p : {land, cliff}) {
        if (!p) continue;
        memset(p->Red, 212, 256);
        memset(p->Green, 212, 256);
        memset(p->Blue, 212, 256);
    }
}

// The value is unsigned, so a negative number converted to it wraps high and ends at 100, not 0.
int32_t PanelPageCurlTransparency(int converted, uint32_t value)
{
    if (!converted) return 0;
    return value > 100 ? 100 : (int32_t)value;
}

// Unreadable text keeps the current depth as it is; readable numbers are clamped, so 20 gives 16
// and -3 gives 0.
int32_t PanelRecursionDepth(const char* text, int32_t current)
{
    int32_t v;
    if (!PanelScanLong(text, &v)) return current;
    return v < 0 ? 0 : v > 16 ? 16 : v;
}
