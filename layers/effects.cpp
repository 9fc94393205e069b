// Shadow, glow and emboss layers. Each is an opaque layer of its source's size, made by the
// layer-record procedure and placed directly deeper than the source, then diffused with the
// shared blur kernel; none of it touches the undo levels.
#include "layers/effects.h"

#include <cstdio>
#include <cstring>

#include "core/gausskernel.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/numeric.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "layers/composite.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/progress.h"

int32_t ShadowOffsetX = 4;
int32_t ShadowOffsetY = 4;
int32_t ShadowDiffusion = 50;
EffectColor ShadowColor = {0, 0, 0};
int32_t GlowExpansion = 3;
int32_t GlowDiffusion = 50;
EffectColor GlowColor = {127, 127, 127};
int32_t EmbossDiffusion = 50;
int32_t EmbossIntensity = 4;
int32_t EmbossReverse = 0;

void EffectsReset(void)
{
    ShadowOffsetX = ShadowOffsetY = 4;
    ShadowDiffusion = GlowDiffusion = EmbossDiffusion = 50;
    ShadowColor = {0, 0, 0};
    GlowExpansion = 3;
    GlowColor = {127, 127, 127};
    EmbossIntensity = 4;
    EmbossReverse = 0;
}

int EffectNumberFromText(int32_t* value, const char* text)
{
    char field[20];
    if (!text) return 0;
    snprintf(field, sizeof field, "%s", text);
    return LayerParseInt(field, value);
}

static int32_t AddClamped(int32_t v, int32_t d)
{
    int64_t sum = (int64_t)v + d;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (int32_t)sum;
}

// The effect layer's record with the source's size, flags and opacity; locked with its
// source on success (*sourceLocked tells whether the source could be locked too).
static ImageRecord* MakeEffectLayer(ImageRecord* master, ImageRecord* source, ListNode* node, const char* suffix,
                                    int32_t mode, int32_t dx, int32_t dy, int* sourceLocked)
{
    char name[256];
    snprintf(name, sizeof name, "%s%s", source->Name, suffix);
    LayerRecordSettings settings = {source->Width, source->Height, name, AddClamped(source->OffsetX, dx),
                            AddClamped(source->OffsetY, dy), mode, source->Flags, source->Opacity, 100};
    *sourceLocked = 0;
    ImageRecord* layer = LayerRecordMake(master, node, &settings);
    if (!layer || ImageLock(layer)) return layer;
    if (ImageLock(source)) {
        ImageUnlock(layer);
        return layer;
    }
    *sourceLocked = 1;
    return layer;
}

static void FinishEffectLayer(ImageRecord* layer, ImageRecord* source)
{
    ImageUnlock(source);
    ImageUnlock(layer);
    LayerTitleNewView(layer, layer->Name);
}

// c moved toward v by 255/256 of the way: v or v - 1 for every c and v.
static inline uint8_t Blend255(int c, int v)
{
    int t = (v - c) * 255;
    return (uint8_t)(c + ((t + (t >> 8)) >> 8));
}

void ShadowFill(ImageRecord* shadow, const ImageRecord* source)
{
    int inverted = source->TransferMode == LAYER_MODE_INVERTED_MASK;
    const int c[3] = {ShadowColor.Red, ShadowColor.Green, ShadowColor.Blue};
    size_t count = (size_t)shadow->Width * (size_t)shadow->Height;
    for (size_t i = 0; i < count; i++) {
        uint8_t* p = shadow->Pixels + i * 4;
        int a = source->Pixels[i * 4 + 3];
        int white = inverted ? a != 0 : a == 0;
        for (int k = 0; k < 3; k++) p[k] = white ? 255 : Blend255(c[k], inverted ? 0 : 255 - a);
        p[3] = 255;
    }
}

ImageRecord* CreateShadowLayer(ImageRecord* master, ImageRecord* source, ListNode* node)
{
    if (!master || !source || !node) return nullptr;
    int locked;
    ImageRecord* layer =
        MakeEffectLayer(master, source, node, "_shadow", LAYER_MODE_MULTIPLY, ShadowOffsetX, ShadowOffsetY, &locked);
    if (!locked) return layer;
    ShadowFill(layer, source);
    FinishEffectLayer(layer, source);
    return layer;
}

int GlowFill(ImageRecord* glow, const ImageRecord* source)
{
    uint8_t* mask = (uint8_t*)LabelAlloc(glow->Height, glow->Width, "local mask");
    if (!mask) return 1;
    int inverted = source->TransferMode == LAYER_MODE_INVERTED_MASK;
    size_t count = (size_t)glow->Width * (size_t)glow->Height;
    for (size_t i = 0; i < count; i++) {
        uint8_t a = source->Pixels[i * 4 + 3];
        mask[i] = inverted ? (uint8_t)(255 - a) : a;
    }
    if (ExpandMaskPlane(mask, glow->Width, glow->Height, GlowExpansion)) {
        LabelFree(mask);
        return 1;
    }
    for (size_t i = 0; i < count; i++) {
        uint8_t* p = glow->Pixels + i * 4;
        p[0] = (uint8_t)(mask[i] ? GlowColor.Red : 0);
        p[1] = (uint8_t)(mask[i] ? GlowColor.Green : 0);
        p[2] = (uint8_t)(mask[i] ? GlowColor.Blue : 0);
        p[3] = 255;
    }
    LabelFree(mask);
    return 0;
}

ImageRecord* CreateGlowLayer(ImageRecord* master, ImageRecord* source, ListNode* node)
{
    if (!master || !source || !node) return nullptr;
    int locked;
    ImageRecord* layer = MakeEffectLayer(master, source, node, "_glow", LAYER_MODE_BRIGHTEN, 0, 0, &locked);
    if (!locked) return layer;
    // Without memory for the plane the layer keeps the pixels it was made with, untitled.
    if (GlowFill(layer, source)) {
        ImageUnlock(source);
        ImageUnlock(layer);
        return layer;
    }
    FinishEffectLayer(layer, source);
    return layer;
}

void EmbossFill(ImageRecord* emboss, const ImageRecord* source)
{
    size_t count = (size_t)emboss->Width * (size_t)emboss->Height;
    for (size_t i = 0; i < count; i++) {
        uint8_t* p = emboss->Pixels + i * 4;
        p[0] = p[1] = p[2] = source->Pixels[i * 4 + 3];
        p[3] = 255;
    }
}

ImageRecord* CreateEmbossLayer(ImageRecord* master, ImageRecord* source, ListNode* node)
{
    if (!master || !source || !node) return nullptr;
    int locked;
    ImageRecord* layer = MakeEffectLayer(master, source, node, "_emboss", LAYER_MODE_ADD_ON_GRAY, 0, 0, &locked);
    if (!locked) return layer;
    EmbossFill(layer, source);
    DiffuseImage(layer, EmbossDiffusion);
    EmbossRelief(layer, EmbossIntensity);
    FinishEffectLayer(layer, source);
    return layer;
}

// (right - left) + (below - above) summed over the colour channels of the neighbours that
// exist, scaled by the intensity per neighbour and channel, around grey 127.
static uint8_t ReliefValue(const uint8_t* copy, int32_t width, int32_t height, int32_t x, int32_t y, int32_t k)
{
    const uint8_t* p = copy + ((size_t)y * (size_t)width + (size_t)x) * 4;
    int64_t sum = 0;
    int32_t n = 0;
    size_t row = (size_t)width * 4;
    for (int c = 0; c < 3; c++) {
        if (x >= 1) sum += p[c] - p[c - 4];
        if (x < width - 1) sum += p[c + 4] - p[c];
        if (y > 0) sum += p[c] - p[(ptrdiff_t)c - (ptrdiff_t)row];
        if (y < height - 1) sum += p[c + row] - p[c];
    }
    n = (x >= 1) + (x < width - 1) + (y > 0) + (y < height - 1);
    // The intensity is not bounded by its dialog: the product is formed in 64 bits.
    int64_t value = sum * k / n / 3 + 127;
    return (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
}

void EmbossRelief(ImageRecord* image, int32_t intensity)
{
    if (!image || !image->Pixels || image->Width < 3 || image->Height < 3) return;
    uint8_t* copy = (uint8_t*)LabelAlloc(image->Height, image->Width * 4, "temp_relief");
    if (!copy) return;
    size_t count = (size_t)image->Width * (size_t)image->Height;
    memcpy(copy, image->Pixels, count * 4);
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = p[1] = p[2] = ReliefValue(copy, image->Width, image->Height, x, y, intensity);
        }
    LabelFree(copy);
    if (!EmbossReverse) return;
    for (size_t i = 0; i < count; i++)
        for (int c = 0; c < 3; c++) image->Pixels[i * 4 + c] = (uint8_t)(255 - image->Pixels[i * 4 + c]);
}

static int32_t FirstViewOf(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == image) return i;
    return 0;
}

// The diffusion is a blur of the whole image by amount tenths of a pixel (at most 80 pixels),
// of the alpha alone when the run works on alpha. An amount of 0 is refused as an operation
// refuses settings that change nothing. A stop keeps the rows done.
static int DiffuseLocked(ImageRecord* image, int32_t amount)
{
    amount = ClampInt(amount, 0, GAUSS_MAX_TENTHS);
    if (amount == 0) return RefuseNoChange(FirstViewOf(image), 1);
    if (GaussKernelForTenths(amount)) return 1;
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    BeginProgressAbortable("Diffusing", image->Height, 2);
    int rc = GaussDiffuseBlock(image->Pixels, image->RowOffsets, image->Width, image->Height, OpAlphaMode,
                               StepProgressFor, nullptr);
    EndProgress();
    GaussKernelFree();
    return rc == 2 ? 1 : 0;
}

int DiffuseImage(ImageRecord* image, int32_t amount)
{
    int rc = ImageLock(image);
    if (rc == 0) {
        rc = DiffuseLocked(image, amount);
        ImageUnlock(image);
    }
    return rc;
}
