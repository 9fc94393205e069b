// The layer transfer modes: the two orders of the mode list and the per-pixel arithmetic of
// every mode. Each mode has its own row loop so that nothing is dispatched per pixel; the
// coverage, union alpha and colour share come from the blend tables built at start-up.
#include "layers/layermodes.h"

#include <cstdlib>

#include "core/blend.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "services/progress.h"

// Columns: display name, mode id, uses the Factor.
const LayerModeRow LayerModesGrouped[LAYER_MODE_COUNT + 1] = {
    {"Normal",                               0, 0},
    {"Behind",                              70, 0},
    {"Monochrome",                          14, 0},
    {"Mono Negative",                       13, 0},
    {"RGB Negative",                        12, 0},
    {"Grey Mask",                           32, 1},
    {"Inverted Grey Mask",                  33, 1},
    {"Inverted Mask",                       15, 1},
    {"Mask",                                 6, 1},
    {"RGB Key (hard)",                      38, 0},
    {"RGB Key (soft)",                      40, 1},
    {"Hue Key (hard)",                      42, 0},
    {"Hue Key (soft)",                      44, 1},
    {"Hue/Saturation Key (hard)",           46, 0},
    {"Hue/Saturation Key (soft)",           48, 1},
    {"Luma Key (hard)",                     34, 0},
    {"Luma Key (soft)",                     36, 1},
    {"Inverted Luma Key (hard)",            35, 0},
    {"Inverted Luma Key (soft)",            37, 1},
    {"Inverted Hue Key (hard)",             43, 0},
    {"Inverted Hue Key (soft)",             45, 1},
    {"Inverted Hue/Saturation Key (hard)",  47, 0},
    {"Inverted Hue/Saturation Key (soft)",  49, 1},
    {"Inverted RGB Key (hard)",             39, 0},
    {"Inverted RGB Key (soft)",             41, 1},
    {"Absolute Difference",                  5, 1},
    {"Add",                                  1, 1},
    {"Add on Gray",                          2, 1},
    {"Difference",                           4, 1},
    {"Exclude",                             66, 0},
    {"Red Channel",                         17, 0},
    {"Green Channel",                       18, 0},
    {"Blue Channel",                        19, 0},
    {"Add as Cyan",                         55, 0},
    {"Add as Magenta",                      56, 0},
    {"Add as Yellow",                       57, 0},
    {"Add as Black",                        58, 0},
    {"Luma",                                65, 0},
    {"Hue",                                 67, 0},
    {"Saturation",                          51, 0},
    {"Brighten",                             7, 0},
    {"Darken",                               8, 0},
    {"Multiply",                             3, 0},
    {"Divide",                              69, 0},
    {"Dodge",                               68, 0},
    {"Burn",                                72, 0},
    {"Express",                             71, 0},
    {"Color",                                9, 0},
    {"Dye",                                 24, 0},
    {"Saturated Color",                     10, 0},
    {"Value",                               11, 0},
    {"Brightness Adjust",                   27, 1},
    {"Contrast Adjust",                     28, 1},
    {"Hue Adjust",                          29, 0},
    {"Saturation Adjust",                   30, 1},
    {"Channel Maximum",                     20, 0},
    {"Channel Minimum",                     50, 0},
    {"Maximum",                             26, 0},
    {"Minimum",                             25, 0},
    {"Dissolve",                            53, 0},
    {"Soft Dissolve",                       54, 0},
    {"Hard Light",                          23, 0},
    {"Lighten",                             31, 0},
    {"Overlay",                             22, 0},
    {"Screen",                              21, 0},
    {"Soft Light",                          52, 0},
    {"And",                                 59, 0},
    {"Nand",                                62, 0},
    {"Or",                                  60, 0},
    {"Nor",                                 63, 0},
    {"Xor",                                 61, 0},
    {"Xnor",                                64, 0},
    {"Warp",                                16, 0},
    {nullptr, 0, 0},
};
const LayerModeRow LayerModesAlphabetic[LAYER_MODE_COUNT + 1] = {
    {"Absolute Difference",                  5, 1},
    {"Add",                                  1, 1},
    {"Add as Black",                        58, 0},
    {"Add as Cyan",                         55, 0},
    {"Add as Magenta",                      56, 0},
    {"Add as Yellow",                       57, 0},
    {"Add on Gray",                          2, 1},
    {"And",                                 59, 0},
    {"Behind",                              70, 0},
    {"Blue Channel",                        19, 0},
    {"Brighten",                             7, 0},
    {"Brightness Adjust",                   27, 1},
    {"Burn",                                72, 0},
    {"Channel Maximum",                     20, 0},
    {"Channel Minimum",                     50, 0},
    {"Color",                                9, 0},
    {"Contrast Adjust",                     28, 1},
    {"Darken",                               8, 0},
    {"Difference",                           4, 1},
    {"Dissolve",                            53, 0},
    {"Divide",                              69, 0},
    {"Dodge",                               68, 0},
    {"Dye",                                 24, 0},
    {"Exclude",                             66, 0},
    {"Express",                             71, 0},
    {"Green Channel",                       18, 0},
    {"Grey Mask",                           32, 1},
    {"Hard Light",                          23, 0},
    {"Hue",                                 67, 0},
    {"Hue Adjust",                          29, 0},
    {"Hue Key (hard)",                      42, 0},
    {"Hue Key (soft)",                      44, 1},
    {"Hue/Saturation Key (hard)",           46, 0},
    {"Hue/Saturation Key (soft)",           48, 1},
    {"Inverted Grey Mask",                  33, 1},
    {"Inverted Hue Key (hard)",             43, 0},
    {"Inverted Hue Key (soft)",             45, 1},
    {"Inverted Hue/Saturation Key (hard)",  47, 0},
    {"Inverted Hue/Saturation Key (soft)",  49, 1},
    {"Inverted Luma Key (hard)",            35, 0},
    {"Inverted Luma Key (soft)",            37, 1},
    {"Inverted Mask",                       15, 1},
    {"Inverted RGB Key (hard)",             39, 0},
    {"Inverted RGB Key (soft)",             41, 1},
    {"Lighten",                             31, 0},
    {"Luma",                                65, 0},
    {"Luma Key (hard)",                     34, 0},
    {"Luma Key (soft)",                     36, 1},
    {"Mask",                                 6, 1},
    {"Maximum",                             26, 0},
    {"Minimum",                             25, 0},
    {"Monochrome",                          14, 0},
    {"Mono Negative",                       13, 0},
    {"Multiply",                             3, 0},
    {"Nand",                                62, 0},
    {"Nor",                                 63, 0},
    {"Normal",                               0, 0},
    {"Or",                                  60, 0},
    {"Overlay",                             22, 0},
    {"Red Channel",                         17, 0},
    {"RGB Key (hard)",                      38, 0},
    {"RGB Key (soft)",                      40, 1},
    {"RGB Negative",                        12, 0},
    {"Saturation",                          51, 0},
    {"Saturated Color",                     10, 0},
    {"Saturation Adjust",                   30, 1},
    {"Screen",                              21, 0},
    {"Soft Dissolve",                       54, 0},
    {"Soft Light",                          52, 0},
    {"Value",                               11, 0},
    {"Warp",                                16, 0},
    {"Xor",                                 61, 0},
    {"Xnor",                                64, 0},
    {nullptr, 0, 0},
};

const LayerModeRow* LayerModeTable = LayerModesGrouped;

void LayerModeTableReset(void)
{
    LayerModeTable = LayerModesGrouped;
}

int LayerModeRowIndex(int32_t mode)
{
    for (int i = 0; LayerModeTable[i].Name; i++)
        if (LayerModeTable[i].Mode == mode) return i;
    return 0;
}

const char* LayerModeName(int32_t mode)
{
    for (int i = 0; LayerModesGrouped[i].Name; i++)
        if (LayerModesGrouped[i].Mode == mode) return LayerModesGrouped[i].Name;
    return nullptr;
}

int32_t LayerClampOpacity(int32_t opacity)
{
    return opacity < 0 ? 0 : opacity > LAYER_OPACITY_MAX ? LAYER_OPACITY_MAX : opacity;
}

int32_t LayerClampFactor(int32_t factor)
{
    return factor < 0 ? 0 : factor > LAYER_FACTOR_MAX ? LAYER_FACTOR_MAX : factor;
}

void LayerClampSettings(ImageRecord* layer)
{
    if (!layer) return;
    layer->Opacity = LayerClampOpacity(layer->Opacity);
    layer->Factor = LayerClampFactor(layer->Factor);
}

// ---- Shared parts of the arithmetic ----

// x * y / 255 by two shifts.
static inline int Mul255(int x, int y)
{
    int t = x * y;
    return (t + (t >> 8)) >> 8;
}

static inline int Min3(int a, int b, int c)
{
    int m = a < b ? a : b;
    return m < c ? m : c;
}

static inline int Max3(int a, int b, int c)
{
    int m = a > b ? a : b;
    return m > c ? m : c;
}

static inline int Luma(const uint8_t* p)
{
    return PixelLuma((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16);
}

static inline void LoadColor(HueColor* h, int r, int g, int b)
{
    h->Red = (int16_t)r;
    h->Green = (int16_t)g;
    h->Blue = (int16_t)b;
    h->Hue = h->Saturation = h->Lightness = 0;
}

static inline void ToHsl(const uint8_t* p, HueColor* h)
{
    LoadColor(h, p[0], p[1], p[2]);
    RgbToHsl(h);
}

static inline void ToHsb(const uint8_t* p, HueColor* h)
{
    LoadColor(h, p[0], p[1], p[2]);
    RgbToHsb(h);
}

static inline int TakeColor(const HueColor* h, int* n)
{
    n[0] = h->Red;
    n[1] = h->Green;
    n[2] = h->Blue;
    return 1;
}

// ---- Colour rules of the mixing modes ----
// Each computes the new values n of R, G, B from the old destination pixel d, the layer pixel
// s and the coverage a; 0 leaves the pixel untouched.
typedef int (*ColourFn)(const uint8_t* d, const uint8_t* s, int a, const LayerPixelContext* c, int* n);

static int ColNormal(const uint8_t*, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = s[0];
    n[1] = s[1];
    n[2] = s[2];
    return 1;
}

static int ColAdd(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext* c, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = ClampByte(d[k] + s[k] * c->Factor / 100);
    return 1;
}

// The layer's mid-grey 127 adds nothing.
static int ColAddOnGray(const uint8_t* d, const uint8_t* s, int a, const LayerPixelContext* c, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = ClampByte(d[k] + ((s[k] - 127) * c->Factor / 100) * a / 255);
    return 1;
}

static int ColMultiply(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = Mul255(d[k], s[k]);
    return 1;
}

static int ColDifference(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext* c, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = ClampByte((d[k] - s[k]) * c->Factor / 100);
    return 1;
}

static int ColAbsoluteDifference(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext* c, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = ClampByte(abs(d[k] - s[k]) * c->Factor / 100);
    return 1;
}

static int ColBrighten(const uint8_t* d, const uint8_t* s, int a, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = d[k] + ((s[k] * a / 255) * (255 - d[k])) / 255;
    return 1;
}

static int ColDarken(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = d[k] < s[k] ? d[k] : s[k];
    return 1;
}

static int ColLighten(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = d[k] > s[k] ? d[k] : s[k];
    return 1;
}

// A grey layer pixel (saturation 0) keeps the destination's hue.
static int ColColor(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor hs, hd;
    ToHsl(s, &hs);
    ToHsl(d, &hd);
    if (hs.Saturation > 0) hd.Hue = hs.Hue;
    HslToRgb(&hd);
    return TakeColor(&hd, n);
}

static int ColSaturatedColor(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor hs, hd;
    ToHsl(s, &hs);
    ToHsl(d, &hd);
    hs.Lightness = hd.Lightness;
    HslToRgb(&hs);
    return TakeColor(&hs, n);
}

// Over a transparent destination the layer's green stands in for the missing colour.
static int ColValue(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor h;
    if (d[3] > 0)
        LoadColor(&h, d[0], d[1], d[2]);
    else
        LoadColor(&h, s[1], s[1], s[1]);
    RgbToHsb(&h);
    h.Lightness = (int16_t)(s[1] * 100 / 255);
    HsbToRgb(&h);
    return TakeColor(&h, n);
}

static int ColRgbNegative(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = Mul255(255 - d[k], s[k]);
    return 1;
}

static int ColMonoNegative(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    int m = 255 - (d[0] + d[1] + d[2]) / 3;
    for (int k = 0; k < 3; k++) n[k] = Mul255(m, s[k]);
    return 1;
}

static int ColMonochrome(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    int m = (d[0] + d[1] + d[2]) / 3;
    for (int k = 0; k < 3; k++) n[k] = Mul255(m, s[k]);
    return 1;
}

// The single-channel modes give the untouched channels their own value, which mixes to itself.
static int ColRedChannel(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = s[0];
    n[1] = d[1];
    n[2] = d[2];
    return 1;
}

static int ColGreenChannel(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = d[0];
    n[1] = s[1];
    n[2] = d[2];
    return 1;
}

static int ColBlueChannel(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = d[0];
    n[1] = d[1];
    n[2] = s[2];
    return 1;
}

static int ColChannelMaximum(const uint8_t*, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = n[1] = n[2] = Max3(s[0], s[1], s[2]);
    return 1;
}

static int ColChannelMinimum(const uint8_t*, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = n[1] = n[2] = Min3(s[0], s[1], s[2]);
    return 1;
}

static int ColScreen(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = 255 - Div255Table[(255 - d[k]) * (255 - s[k])];
    return 1;
}

static inline int OverlayChannel(int d, int s, int dark)
{
    return dark ? Div255Table[2 * d * s] : 255 - Div255Table[2 * (255 - d) * (255 - s)];
}

static int ColOverlay(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = OverlayChannel(d[k], s[k], d[k] < 128);
    return 1;
}

static int ColHardLight(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = OverlayChannel(d[k], s[k], s[k] < 128);
    return 1;
}

static int ColDye(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor hs, hd;
    ToHsb(s, &hs);
    ToHsb(d, &hd);
    int m = Max3(s[0], s[1], s[2]);
    hs.Saturation = (int16_t)(hd.Saturation * hs.Saturation / 100);
    hs.Lightness = (int16_t)(hd.Lightness * m / 255);
    HsbToRgb(&hs);
    return TakeColor(&hs, n);
}

static int ColMinimum(const uint8_t* d, const uint8_t* s, int a, const LayerPixelContext* c, int* n)
{
    if (s[0] + s[1] + s[2] >= d[0] + d[1] + d[2]) return 0;
    return ColNormal(d, s, a, c, n);
}

static int ColMaximum(const uint8_t* d, const uint8_t* s, int a, const LayerPixelContext* c, int* n)
{
    if (s[0] + s[1] + s[2] <= d[0] + d[1] + d[2]) return 0;
    return ColNormal(d, s, a, c, n);
}

static int ColBrightnessAdjust(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext* c, int* n)
{
    int k = (s[1] - 128) * c->Factor / 100;
    for (int i = 0; i < 3; i++) {
        if (k > 0) {
            int v = d[i] + ClampByte(d[i] * k / 127);
            n[i] = v < 255 ? v : 255;
        } else if (k < 0) {
            n[i] = ClampByte(d[i] * (k + 128) / 128);
        } else {
            n[i] = d[i];
        }
    }
    return 1;
}

static int ColContrastAdjust(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext* c, int* n)
{
    int k = 2 * s[1] * c->Factor / 100;
    for (int i = 0; i < 3; i++) {
        int t = (d[i] - 128) * k / 255;
        t = t < -128 ? -128 : t > 127 ? 127 : t;
        n[i] = t + 128;
    }
    return 1;
}

// The hue is not wrapped into 0..360: the conversion extends its outer sectors.
static int ColHueAdjust(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor h;
    ToHsb(d, &h);
    h.Hue = (int16_t)(h.Hue + s[1] - 128);
    HsbToRgb(&h);
    n[0] = ClampByte(h.Red);
    n[1] = ClampByte(h.Green);
    n[2] = ClampByte(h.Blue);
    return 1;
}

static int ColSaturationAdjust(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext* c, int* n)
{
    HueColor h;
    ToHsb(d, &h);
    int sat = (h.Saturation * 2 * s[1] * c->Factor / 255) / 100;
    h.Saturation = (int16_t)(sat < 100 ? sat : 100);
    HsbToRgb(&h);
    n[0] = ClampByte(h.Red);
    n[1] = ClampByte(h.Green);
    n[2] = ClampByte(h.Blue);
    return 1;
}

static int ColSaturation(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor hs, hd;
    ToHsl(s, &hs);
    ToHsl(d, &hd);
    hd.Saturation = hs.Saturation;
    HslToRgb(&hd);
    return TakeColor(&hd, n);
}

static int ColHue(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    HueColor hs, hd;
    ToHsl(d, &hd);
    ToHsl(s, &hs);
    hd.Hue = hs.Hue;
    HslToRgb(&hd);
    return TakeColor(&hd, n);
}

static int ColSoftLight(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) {
        int m = MapRangeLinear(s[k], 0, 255, 64, 192);
        n[k] = s[k] < 128 ? m * 2 * d[k] / 255 : 255 - (255 - d[k]) * (255 - m) * 2 / 255;
    }
    return 1;
}

// One draw for every pixel that reaches it, in pixel order.
static int ColSoftDissolve(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    const uint8_t* from = RandomByte() <= s[3] ? s : d;
    n[0] = from[0];
    n[1] = from[1];
    n[2] = from[2];
    return 1;
}

// The ink of a colour-separation mode taken off the destination, or off white where the
// destination is fully transparent.
static inline int AddInk(const uint8_t* d, int k, int channel)
{
    int base = d[3] == 0 ? 255 : d[channel];
    return ClampByte(base - (255 - k));
}

static int ColAddAsCyan(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = AddInk(d, (s[1] + s[2]) / 2, 0);
    n[1] = d[1];
    n[2] = d[2];
    return 1;
}

static int ColAddAsMagenta(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = d[0];
    n[1] = AddInk(d, (s[0] + s[2]) / 2, 1);
    n[2] = d[2];
    return 1;
}

static int ColAddAsYellow(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    n[0] = d[0];
    n[1] = d[1];
    n[2] = AddInk(d, (s[0] + s[1]) / 2, 2);
    return 1;
}

static int ColAddAsBlack(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    int k = (s[0] + s[1] + s[2]) / 3;
    for (int i = 0; i < 3; i++) n[i] = AddInk(d, k, i);
    return 1;
}

static int ColAnd(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = d[k] & s[k];
    return 1;
}

static int ColOr(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = d[k] | s[k];
    return 1;
}

static int ColXor(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = d[k] ^ s[k];
    return 1;
}

static int ColNand(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = 255 - (d[k] & s[k]);
    return 1;
}

static int ColNor(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = 255 - (d[k] | s[k]);
    return 1;
}

static int ColXnor(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = 255 - (d[k] ^ s[k]);
    return 1;
}

static int ColExclude(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = BlendExclude(d[k], s[k]);
    return 1;
}

static int ColDodge(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = BlendDodge(d[k], s[k]);
    return 1;
}

static int ColDivide(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = BlendDivide(d[k], s[k]);
    return 1;
}

static int ColExpress(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = BlendExpress(d[k], s[k]);
    return 1;
}

static int ColBurn(const uint8_t* d, const uint8_t* s, int, const LayerPixelContext*, int* n)
{
    for (int k = 0; k < 3; k++) n[k] = BlendBurn(d[k], s[k]);
    return 1;
}

// ---- Row loops ----

// Div100Table[sa * o], which is sa itself at full opacity.
static inline int Coverage(int sa, int o)
{
    return o == 100 ? sa : Div100Table[sa * o];
}

// The union alpha and the colour share (below 255) of a layer pixel of coverage a below 255
// over alpha da. Over an opaque destination the union is opaque too, where the table's float
// rule gives 254; the share stays the table's.
static inline void UnionAndShare(int da, int a, int* u, int* b)
{
    int joined = AlphaUnionTable[da * 256 + a];
    *b = AlphaShareTable[joined * 256 + a];
    *u = da == 255 ? 255 : joined;
}

// A channel or ink layer brings one part of the pixels it lies on, not a pixel of its own:
// the alpha is the larger of the two, so that layers made of one picture's channels show its
// alpha again, and the layer's coverage is its share of that alpha.
static inline void CoverAndShare(int da, int a, int* u, int* b)
{
    if (da == 255) {
        UnionAndShare(da, a, u, b);
        return;
    }
    *u = da > a ? da : a;
    *b = *u == a ? 255 : AlphaShareTable[*u * 256 + a];
}

enum { ALPHA_KEPT = 0, ALPHA_UNION = 1, ALPHA_COVER = 2 };

// The common loop: pixels with coverage a > 0 (and, when asked, a destination alpha above 0)
// take MIX of the new colour with the share b; all new values come from the old pixel. Full
// coverage (an opaque layer pixel at full opacity, the common case) has the union 255 over any
// alpha and the share 255, which lands on the new colour itself.
template <ColourFn Colour, int AlphaRule, int NeedDestAlpha>
static void MixRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    const int o = c->Opacity;
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        int a = Coverage(s[3], o);
        if (a == 0) continue;
        if (NeedDestAlpha && d[3] == 0) continue;
        int n[3];
        if (!Colour(d, s, a, c, n)) continue;
        if (a == 255) {
            d[0] = (uint8_t)n[0];
            d[1] = (uint8_t)n[1];
            d[2] = (uint8_t)n[2];
            if (AlphaRule != ALPHA_KEPT) d[3] = 255;
            continue;
        }
        int u, b;
        if (AlphaRule == ALPHA_COVER) CoverAndShare(d[3], a, &u, &b);
        else UnionAndShare(d[3], a, &u, &b);
        // A union that is the layer pixel's own alpha (nothing beneath shows) is all its
        // colour: the full share, where the table's gives 254.
        if (AlphaRule == ALPHA_UNION && u == a) b = 255;
        d[0] = (uint8_t)LayerMix(d[0], n[0], b);
        d[1] = (uint8_t)LayerMix(d[1], n[1], b);
        d[2] = (uint8_t)LayerMix(d[2], n[2], b);
        if (AlphaRule != ALPHA_KEPT) d[3] = (uint8_t)u;
    }
}

// "Mask" and "Inverted Mask": every pixel of the overlap gets an alpha from the layer's.
template <int Inverted>
static void MaskRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        int sa = Inverted ? 255 - s[3] : s[3];
        int a = Div100Table[sa * c->Opacity];
        d[3] = (uint8_t)(d[3] == 0 || a == 0 ? 0 : ClampByte(a * c->Factor / 100));
    }
}

template <int Inverted>
static void GreyMaskRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        int a = Div100Table[s[3] * c->Opacity];
        if (a == 0 || d[3] == 0) continue;
        int luma = Inverted ? 255 - Luma(s) : Luma(s);
        int k = 255 - ClampByte(luma * c->Factor / 100);
        d[3] = (uint8_t)(d[3] * (255 - k * a / 255) / 255);
    }
}

// Key values K of the keying modes from the old destination pixel and the layer pixel.
typedef int (*KeyFn)(const uint8_t* d, const uint8_t* s, int factor);

static int KeyLumaHard(const uint8_t* d, const uint8_t* s, int)
{
    return Luma(s) == Luma(d) ? 255 : 0;
}

static int KeyLumaSoft(const uint8_t* d, const uint8_t* s, int f)
{
    return ClampByte(abs(Luma(s) - Luma(d)) * f / 100);
}

static int KeyRgbHard(const uint8_t* d, const uint8_t* s, int)
{
    return d[0] == s[0] && d[1] == s[1] && d[2] == s[2] ? 255 : 0;
}

static int KeyRgbSoft(const uint8_t* d, const uint8_t* s, int f)
{
    return ClampByte((abs(d[0] - s[0]) + abs(d[1] - s[1]) + abs(d[2] - s[2])) * f / 100);
}

// Hues are compared as plain numbers: 359 and 1 lie 358 apart.
static int KeyHueHard(const uint8_t* d, const uint8_t* s, int)
{
    HueColor hd, hs;
    ToHsl(d, &hd);
    ToHsl(s, &hs);
    return hd.Hue == hs.Hue ? 255 : 0;
}

static int KeyHueSoft(const uint8_t* d, const uint8_t* s, int f)
{
    HueColor hd, hs;
    ToHsl(d, &hd);
    ToHsl(s, &hs);
    return ClampByte(abs(hd.Hue - hs.Hue) * f / 100);
}

static int KeyHueSatHard(const uint8_t* d, const uint8_t* s, int)
{
    HueColor hd, hs;
    ToHsl(d, &hd);
    ToHsl(s, &hs);
    return hd.Hue == hs.Hue && hd.Saturation == hs.Saturation ? 255 : 0;
}

static int KeyHueSatSoft(const uint8_t* d, const uint8_t* s, int f)
{
    HueColor hd, hs;
    ToHsl(d, &hd);
    ToHsl(s, &hs);
    return ClampByte((abs(hd.Hue - hs.Hue) + abs(hd.Saturation - hs.Saturation)) * f / 100);
}

// Key is 255 on a match for the hard keys and the scaled distance for the soft ones; Invert
// takes 255 less it (the inverted hard keys and the plain soft keys).
template <KeyFn Key, int Invert>
static void KeyRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        int a = Div100Table[s[3] * c->Opacity];
        if (a == 0 || d[3] == 0) continue;
        int k = Key(d, s, c->Factor);
        if (Invert) k = 255 - k;
        d[3] = (uint8_t)((k * a + d[3] * (255 - a)) / 255);
    }
}

// "Dissolve": over a transparent destination the layer's colour scaled by its coverage (even
// for coverage 0); elsewhere a random choice between the two colours, never mixed.
static void DissolveRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        if (s[3] == 0) continue;
        int a = Div100Table[s[3] * c->Opacity];
        if (d[3] == 0) {
            d[0] = Div255Table[a * s[0]];
            d[1] = Div255Table[a * s[1]];
            d[2] = Div255Table[a * s[2]];
            d[3] = (uint8_t)a;
            continue;
        }
        if (a == 0) continue;
        if (RandomByte() <= s[3]) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
        d[3] = AlphaSumTable[a + d[3]];
    }
}

// "Luma": over a transparent destination the layer's green as grey with the coverage as
// alpha (even for coverage 0); elsewhere the destination takes the green as lightness.
static void LumaRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        if (s[3] == 0) continue;
        int a = Div100Table[s[3] * c->Opacity];
        if (d[3] == 0) {
            d[0] = d[1] = d[2] = s[1];
            d[3] = (uint8_t)a;
            continue;
        }
        if (a == 0) continue;
        HueColor h;
        ToHsl(d, &h);
        h.Lightness = (int16_t)(s[1] * 100 / 255);
        HslToRgb(&h);
        int u = AlphaUnionTable[d[3] * 256 + a];
        int b = AlphaShareTable[u * 256 + a];
        d[0] = (uint8_t)LayerMix(d[0], h.Red, b);
        d[1] = (uint8_t)LayerMix(d[1], h.Green, b);
        d[2] = (uint8_t)LayerMix(d[2], h.Blue, b);
    }
}

// "Behind": the destination is laid over the layer, so opaque pixels stay as they are, and an
// opaque layer pixel beneath makes the union opaque (the table gives 254 there).
static void BehindRow(uint8_t* d, const uint8_t* s, int32_t count, const LayerPixelContext* c)
{
    for (int32_t i = 0; i < count; i++, d += 4, s += 4) {
        int a = Div100Table[s[3] * c->Opacity];
        if (a == 0 || d[3] == 255) continue;
        int u = AlphaUnionTable[a * 256 + d[3]];
        int b = AlphaShareTable[u * 256 + d[3]];
        d[0] = (uint8_t)LayerMix(s[0], d[0], b);
        d[1] = (uint8_t)LayerMix(s[1], d[1], b);
        d[2] = (uint8_t)LayerMix(s[2], d[2], b);
        d[3] = (uint8_t)(a == 255 ? 255 : u);
    }
}

#define KEPT(fn) MixRow<fn, ALPHA_KEPT, 0>
#define UNION(fn) MixRow<fn, ALPHA_UNION, 0>
#define COVER(fn) MixRow<fn, ALPHA_COVER, 0>
#define KEPT_OVER_ALPHA(fn) MixRow<fn, ALPHA_KEPT, 1>

// ORDER: LayerTransferMode
const LayerModeRowFn LayerModeRows[LAYER_MODE_COUNT] = {
    UNION(ColNormal),                   // 0 Normal
    KEPT(ColAdd),                       // 1 Add
    KEPT(ColAddOnGray),                 // 2 Add on Gray
    KEPT(ColMultiply),                  // 3 Multiply
    KEPT(ColDifference),                // 4 Difference
    KEPT(ColAbsoluteDifference),        // 5 Absolute Difference
    MaskRow<0>,                         // 6 Mask
    KEPT(ColBrighten),                  // 7 Brighten
    KEPT(ColDarken),                    // 8 Darken
    KEPT(ColColor),                     // 9 Color
    KEPT(ColSaturatedColor),            // 10 Saturated Color
    KEPT(ColValue),                     // 11 Value
    KEPT(ColRgbNegative),               // 12 RGB Negative
    KEPT(ColMonoNegative),              // 13 Mono Negative
    KEPT(ColMonochrome),                // 14 Monochrome
    MaskRow<1>,                         // 15 Inverted Mask
    nullptr,                            // 16 Warp: resampled by the compositor
    COVER(ColRedChannel),               // 17 Red Channel
    COVER(ColGreenChannel),             // 18 Green Channel
    COVER(ColBlueChannel),              // 19 Blue Channel
    KEPT(ColChannelMaximum),            // 20 Channel Maximum
    KEPT(ColScreen),                    // 21 Screen
    KEPT(ColOverlay),                   // 22 Overlay
    KEPT(ColHardLight),                 // 23 Hard Light
    KEPT(ColDye),                       // 24 Dye
    KEPT(ColMinimum),                   // 25 Minimum
    KEPT(ColMaximum),                   // 26 Maximum
    KEPT(ColBrightnessAdjust),          // 27 Brightness Adjust
    KEPT(ColContrastAdjust),            // 28 Contrast Adjust
    KEPT(ColHueAdjust),                 // 29 Hue Adjust
    KEPT(ColSaturationAdjust),          // 30 Saturation Adjust
    KEPT(ColLighten),                   // 31 Lighten
    GreyMaskRow<0>,                     // 32 Grey Mask
    GreyMaskRow<1>,                     // 33 Inverted Grey Mask
    KeyRow<KeyLumaHard, 0>,             // 34 Luma Key (hard)
    KeyRow<KeyLumaHard, 1>,             // 35 Inverted Luma Key (hard)
    KeyRow<KeyLumaSoft, 1>,             // 36 Luma Key (soft)
    KeyRow<KeyLumaSoft, 0>,             // 37 Inverted Luma Key (soft)
    KeyRow<KeyRgbHard, 0>,              // 38 RGB Key (hard)
    KeyRow<KeyRgbHard, 1>,              // 39 Inverted RGB Key (hard)
    KeyRow<KeyRgbSoft, 1>,              // 40 RGB Key (soft)
    KeyRow<KeyRgbSoft, 0>,              // 41 Inverted RGB Key (soft)
    KeyRow<KeyHueHard, 0>,              // 42 Hue Key (hard)
    KeyRow<KeyHueHard, 1>,              // 43 Inverted Hue Key (hard)
    KeyRow<KeyHueSoft, 1>,              // 44 Hue Key (soft)
    KeyRow<KeyHueSoft, 0>,              // 45 Inverted Hue Key (soft)
    KeyRow<KeyHueSatHard, 0>,           // 46 Hue/Saturation Key (hard)
    KeyRow<KeyHueSatHard, 1>,           // 47 Inverted Hue/Saturation Key (hard)
    KeyRow<KeyHueSatSoft, 1>,           // 48 Hue/Saturation Key (soft)
    KeyRow<KeyHueSatSoft, 0>,           // 49 Inverted Hue/Saturation Key (soft)
    KEPT(ColChannelMinimum),            // 50 Channel Minimum
    KEPT_OVER_ALPHA(ColSaturation),     // 51 Saturation
    KEPT(ColSoftLight),                 // 52 Soft Light
    DissolveRow,                        // 53 Dissolve
    KEPT(ColSoftDissolve),              // 54 Soft Dissolve
    COVER(ColAddAsCyan),                // 55 Add as Cyan
    COVER(ColAddAsMagenta),             // 56 Add as Magenta
    COVER(ColAddAsYellow),              // 57 Add as Yellow
    COVER(ColAddAsBlack),               // 58 Add as Black
    KEPT(ColAnd),                       // 59 And
    KEPT(ColOr),                        // 60 Or
    KEPT(ColXor),                       // 61 Xor
    KEPT(ColNand),                      // 62 Nand
    KEPT(ColNor),                       // 63 Nor
    KEPT(ColXnor),                      // 64 Xnor
    LumaRow,                            // 65 Luma
    KEPT(ColExclude),                   // 66 Exclude
    KEPT_OVER_ALPHA(ColHue),            // 67 Hue
    KEPT(ColDodge),                     // 68 Dodge
    KEPT(ColDivide),                    // 69 Divide
    BehindRow,                          // 70 Behind
    KEPT(ColExpress),                   // 71 Express
    KEPT(ColBurn),                      // 72 Burn
};
static_assert(sizeof LayerModeRows / sizeof LayerModeRows[0] == LAYER_MODE_COUNT, "one row per layer mode");

#undef KEPT
#undef UNION
#undef COVER
#undef KEPT_OVER_ALPHA
