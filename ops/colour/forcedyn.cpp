// ForceDyn: stretches the selection's darkest..brightest channel value to 0..255, one stretch
// for all three channels, blended by the mask.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t ForceDynRowStride;

int ForceDynSetup(ImageRecord* image, int32_t viewIndex)
{
    ForceDynRowStride = image->Width;
    GrowOpRegion(image, viewIndex, 0);
    return 0;
}

// A stop keeps the rows already stretched: the worker still reports success.
int ForceDynWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!mask) return 1;
    const OpRegionRect r = OpRegion;
    BeginProgressAbortable("ForceDyn", 2 * (r.Bottom - r.Top) + 2, 2);
    int32_t lo = 256, hi = -1, step = 0;
    for (int32_t y = r.Top; y <= r.Bottom; y++) {
        if (StepProgress(step++)) return EndProgress(), 0;
        for (int32_t x = r.Left; x <= r.Right; x++) {
            size_t i = (size_t)y * ForceDynRowStride + x;
            if (!mask[i]) continue;
            for (int k = 0; k < 3; k++) {
                int32_t c = pixels[i * 4 + k];
                lo = c < lo ? c : lo;
                hi = c > hi ? c : hi;
            }
        }
    }
    int32_t d = hi - lo;
    if (d == 0) return EndProgress(), 0;
    float inv = 1.0f / (float)d;
    for (int32_t y = r.Top; y <= r.Bottom; y++) {
        if (StepProgress(step++)) return EndProgress(), 0;
        for (int32_t x = r.Left; x <= r.Right; x++) {
            size_t i = (size_t)y * ForceDynRowStride + x;
            int32_t m = mask[i];
            if (!m) continue;
            for (int k = 0; k < 3; k++) {
                int32_t c = pixels[i * 4 + k];
                long double v = ((long double)(c - lo) * inv * 255 * m + (long double)c * (255 - m)) / 255;
                pixels[i * 4 + k] = (uint8_t)(int32_t)v;
            }
        }
    }
    EndProgress();
    return 0;
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ForceDynPanel[] = R"panel(caption "ForceDyn"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ForceDynKeywords[] = {
    // keyword, count, runs, arguments
    {"FORCED", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec ForceDynOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FORCEDYN, {"FORCEDDLG", ForceDynPanel}, OPF_KEEPS_TO_AREA,
    {ForceDynSetup, nullptr, ApplyWholeImage, ForceDynWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, ForceDynKeywords};
