// The alpha operations that decide each pixel's alpha from that pixel alone: Key to Alpha,
// Invert Alpha, Harden Alpha and Promote RGB. Only fully selected pixels change (a soft
// selection edge keeps its alpha), except in Promote RGB, which covers the whole image.
#include "ops/colour/colourops.h"

#include "areas/areasettings.h"
#include "core/image.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t KeyInverse;
int32_t KeySoftMatch;
int32_t HardenThreshold = 127;
int32_t HardenAmount = 100;
int32_t PromoteRed;
int32_t PromoteGreen;
int32_t PromoteBlue;
int32_t PromoteGreyscale;
int32_t PromoteInvert;
ImageRecord* PromoteRgbImage;

int AlphaOpSetup(ImageRecord* image, int32_t)
{
    ImageSetOpaque(image);
    image->HasAlpha = 1;
    return 0;
}

// The alpha the colour key gives the pixel.
int32_t KeyToAlphaValue(const uint8_t* pixel)
{
    int32_t d[3], n = 0;
    int inside = 1;
    for (int c = 0; c < 3; c++) {
        d[c] = AbsInt(pixel[c] - KeyColor[c]);
        inside = inside && d[c] <= KeyRgbRange[c];
    }
    if (!KeyInverse) {
        if (!inside) return 255;
        if (!KeySoftMatch) return 0;
        n = KeyRgbRange[0] + KeyRgbRange[1] + KeyRgbRange[2];
        return ClampByte((d[0] + d[1] + d[2]) * 255 / (n ? n : 1));
    }
    if (inside) return 255;
    if (!KeySoftMatch) return 0;
    int32_t excess = 0;
    for (int c = 0; c < 3; c++) {
        excess += ClampByte(d[c] - KeyRgbRange[c]);
        n += AbsInt(MaxInt(KeyColor[c] - KeyRgbRange[c], 255 - (KeyColor[c] + KeyRgbRange[c])));
    }
    return ClampByte(255 - excess * 255 / (n ? n : 1));
}

void KeyToAlphaWorker(uint8_t* pixel, int32_t level)
{
    if (level == 255) pixel[3] = (uint8_t)KeyToAlphaValue(pixel);
}

void InvertAlphaWorker(uint8_t* pixel, int32_t level)
{
    if (level == 255) pixel[3] = (uint8_t)(255 - pixel[3]);
}

static int64_t ClampInt64(int64_t v)
{
    return v < -1 ? -1 : v > 256 ? 256 : v;
}

void HardenAlphaWorker(uint8_t* pixel, int32_t level)
{
    if (level != 255) return;
    const int32_t a = pixel[3];
    if (HardenAmount == 100) pixel[3] = (uint8_t)(a < HardenThreshold ? 0 : 255);
    else pixel[3] = (uint8_t)ClampByte((int32_t)ClampInt64(a + (int64_t)(a - HardenThreshold) * HardenAmount / 20));
}

int PromoteRgbSetup(ImageRecord* image, int32_t)
{
    PromoteRgbImage = image;
    image->HasAlpha = 1;
    return 0;
}

int PromoteRgbWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = PromoteRgbImage;
    if (!image || !image->Pixels) return 1;
    const int32_t* const ticked[3] = {&PromoteRed, &PromoteGreen, &PromoteBlue};
    int32_t count = 0;
    for (int c = 0; c < 3; c++) count += *ticked[c] != 0;
    BeginProgressAbortable("PromoteRGB", image->Height, 5);
    for (int32_t y = 0; y < image->Height; y++) {
        // A stop keeps the rows done so far.
        if (StepProgress(y)) break;
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            int32_t v = 0;
            for (int c = 0; c < 3; c++)
                if (*ticked[c]) v += p[c];
            if (count > 1) v /= count;
            v = ClampByte(v);
            if (PromoteInvert) v = 255 - v;
            if (PromoteGreyscale) p[0] = p[1] = p[2] = (uint8_t)v, p[3] = 255;
            else p[3] = (uint8_t)v;
        }
    }
    EndProgress();
    return 0;
}

static const OpRowSpec KeyToAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&KeyColor[0], nullptr, 13810, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Red"
    {&KeyColor[1], nullptr, 13820, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Green"
    {&KeyColor[2], nullptr, 13830, PARAM_INT, 0, 255, 0, 255, 0, ""},      // "Blue"
    {&KeyRgbRange[0], nullptr, 13840, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red Range"
    {&KeyRgbRange[1], nullptr, 13850, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green Range"
    {&KeyRgbRange[2], nullptr, 13860, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue Range"
    {&KeyInverse, nullptr, 14650, PARAM_INT, 0, 1, 0, 1, 0, ""},           // "Inverse"
    {&KeySoftMatch, nullptr, 14660, PARAM_INT, 0, 1, 0, 1, 0, ""},         // "Soft Match"
};
const OpSpec KeyToAlphaOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_KEY_TO_ALPHA, "KalDlg", OPF_ALPHA | OPF_BANDS,
    {AlphaOpSetup, nullptr, ApplyPerPixel, KeyToAlphaWorker, nullptr, nullptr, nullptr},
    {},
    KeyToAlphaRows, 8};

const OpSpec InvertAlphaOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_INVERT_ALPHA, "NoneDlg", OPF_ALPHA | OPF_BANDS,
    {AlphaOpSetup, nullptr, ApplyPerPixel, InvertAlphaWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};

static const OpRowSpec HardenAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HardenThreshold, nullptr, 14630, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Threshold"
    {&HardenAmount, nullptr, 14640, PARAM_INT, 0, 100, 0, 100, 0, ""},      // "Amount"
};
const OpSpec HardenAlphaOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_HARDEN_ALPHA, "C2Dlg", OPF_ALPHA | OPF_BANDS,
    {AlphaOpSetup, nullptr, ApplyPerPixel, HardenAlphaWorker, nullptr, nullptr, nullptr},
    {},
    HardenAlphaRows, 2};

const OpSpec PromoteRGBOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_PROMOTE_RGB, "PROMOTERGB", OPF_ALPHA,
    {PromoteRgbSetup, nullptr, ApplyWholeImage, PromoteRgbWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, 0};
