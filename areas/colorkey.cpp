// The colour key: the per-pixel test of every key mode, the key mode's mask, the Color Key
// option's restriction of a shape, and the discriminator's removal of colour ranges. The hue
// test converts each distinct colour once per pass: photographs repeat their colours often.
#include "areas/colorkey.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "areas/areasettings.h"
#include "areas/keyspace.h"
#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "services/progress.h"

int32_t KeySteepMin = 10, KeySteepMax = 255;
int32_t KeyHeightMin = 0, KeyHeightMax = 128;
int32_t KeyAlphaMin = 0, KeyAlphaMax = 128;

static HueColor KeyHsl;   // the key colour's hue, saturation and lightness for this pass

enum { HUE_MEMO_BITS = 16 };
// Direct-mapped answers of the hue test: colour + 1 in the low 25 bits, the answer above.
static uint32_t* HueMemo;

void ColorKeyReset(void)
{
    KeySteepMin = 10, KeySteepMax = 255;
    KeyHeightMin = 0, KeyHeightMax = 128;
    KeyAlphaMin = 0, KeyAlphaMax = 128;
    KeySampleRequest = 0;
}

void BeginKeyTest(void)
{
    KeyHsl = {};
    KeyHsl.Red = (int16_t)KeyColor[0], KeyHsl.Green = (int16_t)KeyColor[1], KeyHsl.Blue = (int16_t)KeyColor[2];
    RgbToHsl(&KeyHsl);
}

static int Within(int32_t v, int32_t low, int32_t high)
{
    return v >= low && v <= high;
}

static int32_t PixelGrey(const uint8_t* p)
{
    return (p[0] + p[1] + p[2]) / 3;
}

int32_t PixelSteepness(const uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (x <= 0 || y <= 0 || x >= width - 1 || y >= height - 1) return 255;
    const ptrdiff_t row = (ptrdiff_t)width * 4;
    const int32_t grey = PixelGrey(pixel);
    int32_t steepest = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int32_t d = abs(grey - PixelGrey(pixel + dy * row + dx * 4));
            steepest = d > steepest ? d : steepest;
        }
    return steepest;
}

static int OutsideHue(const uint8_t* p)
{
    HueColor c = {};
    c.Red = p[0], c.Green = p[1], c.Blue = p[2];
    RgbToHsl(&c);
    int32_t d = abs(c.Hue - KeyHsl.Hue);
    if (d > 180) d = 360 - d;
    int in = d <= KeyHslRange[0] && abs(c.Saturation - KeyHsl.Saturation) <= KeyHslRange[1] &&
             abs(c.Lightness - KeyHsl.Lightness) <= KeyHslRange[2];
    return !in;
}

// In the key space: a bit of the cube (high) or a non-zero cell (medium); with no space (or
// one of a size neither layout has) every colour is in.
static int OutsideSpace(const uint8_t* p)
{
    if (!KeySpace) return 0;
    if (KeySpaceSize == KEYSPACE_HIGH_BYTES) return !(KeySpace[KeyCubeByte(p[0], p[1], p[2])] & KeyCubeBit(p[2]));
    if (KeySpaceSize == KEYSPACE_MEDIUM_BYTES) return KeySpace[KeyCellIndex(p[0], p[1], p[2])] == 0;
    return 0;
}

int PixelOutsideKey(const uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    switch (KeyMode) {
    case KEY_RGB:
        return !(abs(pixel[0] - KeyColor[0]) <= KeyRgbRange[0] && abs(pixel[1] - KeyColor[1]) <= KeyRgbRange[1] &&
                 abs(pixel[2] - KeyColor[2]) <= KeyRgbRange[2]);
    case KEY_HUE: return OutsideHue(pixel);
    case KEY_SPACE: return OutsideSpace(pixel);
    case KEY_STEEPNESS: return !Within(PixelSteepness(pixel, x, y, width, height), KeySteepMin, KeySteepMax);
    case KEY_HEIGHT: return !Within(PixelGrey(pixel), KeyHeightMin, KeyHeightMax);
    case KEY_ALPHA: return !Within(pixel[3], KeyAlphaMin, KeyAlphaMax);
    default: return 1;
    }
}

// The test of one pixel in a pass, through the hue memo when there is one.
static int Outside(const uint8_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (KeyMode != KEY_HUE || !HueMemo) return PixelOutsideKey(p, x, y, width, height);
    uint32_t colour = ((uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]) + 1;
    uint32_t& slot = HueMemo[(colour * 2654435761u) >> (32 - HUE_MEMO_BITS)];
    if ((slot & 0x1FFFFFF) != colour) slot = colour | (uint32_t)OutsideHue(p) << 25;
    return (int)(slot >> 25);
}

static void BeginPass(void)
{
    BeginKeyTest();
    HueMemo = nullptr;
    if (KeyMode == KEY_HUE) HueMemo = (uint32_t*)calloc((size_t)1 << HUE_MEMO_BITS, sizeof(uint32_t));
}

static void EndPass(void)
{
    free(HueMemo);
    HueMemo = nullptr;
}

// The box and centre of the keyed pixels; (0, 0, 0, 0) when there are none.
static void SetKeyedBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (right < left) left = right = 0;
    if (bottom < top) top = bottom = 0;
    SelectionBox[BOX_LEFT] = left, SelectionBox[BOX_TOP] = top;
    SelectionBox[BOX_RIGHT] = right, SelectionBox[BOX_BOTTOM] = bottom;
    SelectionCentre[0] = (left + right) / 2, SelectionCentre[1] = (top + bottom) / 2;
    UpdateSelectionRadii();
}

// ---- The steepness mode a row at a time ----
// Each pixel's largest grey step to a neighbour is the larger of its distances to the brightest
// and to the darkest grey of its 3 x 3 block (its own grey adds 0 to both): with the greys of
// three rows kept, a row costs a few byte operations a pixel instead of nine greys, and gives
// PixelSteepness's values.

struct SteepRows {
    uint8_t* Block;       // the buffers below, one allocation
    uint8_t* Grey[3];     // greys of rows y - 1, y and y + 1 by y % 3
    uint8_t* High;        // each column's brightest of the three rows
    uint8_t* Low;         // and darkest
    uint8_t* Out;         // 1 where the row's pixel lies outside the key
    int32_t Filled;       // rows whose greys are in place: 0 .. Filled - 1
};

static int SteepRowsBegin(SteepRows* r, int32_t w)
{
    r->Block = (uint8_t*)malloc((size_t)w * 6);
    if (!r->Block) return 1;
    for (int i = 0; i < 3; i++) r->Grey[i] = r->Block + (size_t)w * i;
    r->High = r->Block + (size_t)w * 3;
    r->Low = r->Block + (size_t)w * 4;
    r->Out = r->Block + (size_t)w * 5;
    r->Filled = 0;
    return 0;
}

static void GreyRow(uint8_t* grey, const uint8_t* p, int32_t w)
{
    for (int32_t x = 0; x < w; x++) grey[x] = (uint8_t)((p[4 * x] + p[4 * x + 1] + p[4 * x + 2]) / 3);
}

// r->Out for row y: the border's steepness is 255, the rest from the block's extremes.
static void SteepOutsideRow(SteepRows* r, const ImageRecord* image, int32_t y)
{
    const int32_t w = image->Width, h = image->Height;
    const int32_t low = KeySteepMin, high = KeySteepMax;
    const uint8_t borderOut = (uint8_t)!Within(255, low, high);
    if (y == 0 || y == h - 1 || w < 3) {
        memset(r->Out, borderOut, (size_t)w);
        return;
    }
    for (; r->Filled <= y + 1; r->Filled++) GreyRow(r->Grey[r->Filled % 3], ImagePixel(image, 0, r->Filled), w);
    const uint8_t *a = r->Grey[(y - 1) % 3], *c = r->Grey[y % 3], *b = r->Grey[(y + 1) % 3];
    uint8_t *hi = r->High, *lo = r->Low, *out = r->Out;
    for (int32_t x = 0; x < w; x++) {
        uint8_t top = a[x] > c[x] ? a[x] : c[x], bottom = a[x] < c[x] ? a[x] : c[x];
        hi[x] = top > b[x] ? top : b[x];
        lo[x] = bottom < b[x] ? bottom : b[x];
    }
    for (int32_t x = 1; x < w - 1; x++) {
        int32_t most = hi[x - 1] > hi[x] ? hi[x - 1] : hi[x], least = lo[x - 1] < lo[x] ? lo[x - 1] : lo[x];
        most = most > hi[x + 1] ? most : hi[x + 1];
        least = least < lo[x + 1] ? least : lo[x + 1];
        const int32_t up = most - c[x], down = c[x] - least;
        const int32_t steep = up > down ? up : down;
        out[x] = (uint8_t)(steep < low || steep > high);
    }
    out[0] = out[w - 1] = borderOut;
}

// The mask row from the row's answers, as the pixel loop of KeyPass writes it; the first and
// last keyed x, or first > last when none is.
static void KeyRowIntoMask(uint8_t* m, const uint8_t* out, int32_t w, int onlySelected, int32_t* first, int32_t* last)
{
    if (onlySelected)
        for (int32_t x = 0; x < w; x++) m[x] = (uint8_t)(m[x] && !out[x] ? 255 : 0);
    else
        for (int32_t x = 0; x < w; x++) m[x] = (uint8_t)(out[x] ? 0 : 255);
    int32_t x0 = 0, x1 = w - 1;
    while (x0 < w && !m[x0]) x0++;
    while (x1 > x0 && !m[x1]) x1--;
    *first = x0, *last = x0 < w ? x1 : -1;
}

// Every pixel of the image against the key; with onlySelected only the selected ones.
// 0, or 1 when stopped.
static int KeyPass(const ImageRecord* image, uint8_t* mask, int onlySelected)
{
    const int32_t w = image->Width, h = image->Height;
    int32_t left = w, top = h, right = 0, bottom = 0;
    BeginPass();
    SteepRows rows = {};
    const int byRows = KeyMode == KEY_STEEPNESS && SteepRowsBegin(&rows, w) == 0;
    int rc = 0;
    for (int32_t y = 0; y < h && !rc; y++) {
        if ((y & 63) == 0 && StepProgress(2) != 0) rc = 1;
        uint8_t* m = mask + (size_t)y * (size_t)w;
        if (byRows) {
            int32_t first, last;
            SteepOutsideRow(&rows, image, y);
            KeyRowIntoMask(m, rows.Out, w, onlySelected, &first, &last);
            if (first > last) continue;
            left = first < left ? first : left, right = last > right ? last : right;
            top = y < top ? y : top, bottom = y;
            continue;
        }
        const uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < w; x++, p += 4) {
            if (onlySelected && !m[x]) continue;
            if (Outside(p, x, y, w, h)) {
                m[x] = 0;
                continue;
            }
            m[x] = 255;
            left = x < left ? x : left, right = x > right ? x : right;
            top = y < top ? y : top, bottom = y;
        }
    }
    free(rows.Block);
    EndPass();
    SetKeyedBox(left, top, right, bottom);
    return rc;
}

int BuildColorKeyMask(ImageRecord* image)
{
    int imageLocked = 0;
    if (StepProgress(1) != 0) return 1;
    uint8_t* mask = PrepareMask(image, &imageLocked);
    if (!mask) return 1;
    int rc = KeyPass(image, mask, 0);
    if (rc == 0 && StepProgress(4) != 0) rc = 1;
    FinishMask(image, imageLocked);
    return rc;
}

int ApplyColorKeyToMask(ImageRecord* image)
{
    if (!image || !SelectionMaskHandle) return 0;
    if (KeyMode == KEY_SPACE && KeySpaceGrowApplied != KeySpaceGrow) FuzzifyKeySpace();
    int imageLocked = 0;
    if (!image->Pixels) {
        if (ImageLock(image) != 0) {
            ShowNumberedMessage(60, 0);
            return 1;
        }
        imageLocked = 1;
    }
    int rc = 0;
    if ((MaskWidth != image->Width || MaskHeight != image->Height) && RescaleSelectionMask(image->Width, image->Height) != 0) {
        ShowNumberedMessage(59, 0);
        rc = 1;
    }
    int maskLocked = 0;
    uint8_t* mask = rc ? nullptr : MaskBytes(&maskLocked);
    if (!rc && !mask) {
        ShowNumberedMessage(60, 0);
        rc = 1;
    }
    if (!rc) rc = KeyPass(image, mask, 1);
    MaskRelease(maskLocked);
    if (imageLocked) ImageUnlock(image);
    return rc;
}

// ---- The discriminator ----

int ApplyColorDiscriminator(ImageRecord* image)
{
    if (!image || ImageLock(image) != 0) return 1;
    const int maskWasLocked = SelectionMask != nullptr;
    if (LockMaskForImage(image) != 0) {
        ImageUnlock(image);
        return 1;
    }
    int32_t low[3], high[3];
    for (int c = 0; c < 3; c++) {
        low[c] = DiscriminatorFrom[c] < DiscriminatorTo[c] ? DiscriminatorFrom[c] : DiscriminatorTo[c];
        high[c] = DiscriminatorFrom[c] < DiscriminatorTo[c] ? DiscriminatorTo[c] : DiscriminatorFrom[c];
    }
    // The box within the image and within the mask, whatever size the mask has.
    int32_t w = image->Width < MaskWidth ? image->Width : MaskWidth;
    int32_t h = image->Height < MaskHeight ? image->Height : MaskHeight;
    int32_t x0 = SelectionBox[BOX_LEFT] < 0 ? 0 : SelectionBox[BOX_LEFT];
    int32_t y0 = SelectionBox[BOX_TOP] < 0 ? 0 : SelectionBox[BOX_TOP];
    int32_t x1 = SelectionBox[BOX_RIGHT] > w - 1 ? w - 1 : SelectionBox[BOX_RIGHT];
    int32_t y1 = SelectionBox[BOX_BOTTOM] > h - 1 ? h - 1 : SelectionBox[BOX_BOTTOM];
    for (int32_t y = y0; y <= y1; y++) {
        uint8_t* m = SelectionMask + (size_t)y * (size_t)MaskWidth;
        for (int32_t x = x0; x <= x1; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            if (m[x] && Within(p[0], low[0], high[0]) && Within(p[1], low[1], high[1]) && Within(p[2], low[2], high[2]))
                m[x] = 0;
        }
    }
    if (!maskWasLocked) {
        MemUnlock(SelectionMaskHandle);
        SelectionMask = nullptr;
    }
    ImageUnlock(image);
    return 0;
}

int SampleColoursForRun(void)
{
    if (KeyMode == 2) return SampleColorSpace(KeySampleMode);
    return OpSampleSelection();
}
