// Toonize: the whole selection takes its average colour and alpha, as one flat cartoon fill.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t ToonizeStride;

int ToonizeSetup(ImageRecord* image, int32_t viewIndex)
{
    ToonizeStride = image->Width;
    GrowOpRegion(image, viewIndex, 0);
    return 0;
}

// A stop keeps the rows already filled: the worker still reports success.
int ToonizeWorker(uint8_t* pixels, uint8_t* mask)
{
    if (!mask) return 1;
    const OpRegionRect r = OpRegion;
    BeginProgressAbortable("Toonize", 2 * (r.Bottom - r.Top) + 2, 2);
    uint64_t sums[4] = {0, 0, 0, 0}, count = 0;
    int32_t step = 0;
    for (int32_t y = r.Top; y <= r.Bottom; y++) {
        if (StepProgress(step++)) return EndProgress(), 0;
        for (int32_t x = r.Left; x <= r.Right; x++) {
            size_t i = (size_t)y * ToonizeStride + x;
            if (!mask[i]) continue;
            for (int k = 0; k < 4; k++) sums[k] += pixels[i * 4 + k];
            count++;
        }
    }
    if (count) {
        uint8_t average[4];
        for (int k = 0; k < 4; k++) average[k] = (uint8_t)(sums[k] / count);
        for (int32_t y = r.Top; y <= r.Bottom; y++) {
            if (StepProgress(step++)) return EndProgress(), 0;
            for (int32_t x = r.Left; x <= r.Right; x++) {
                size_t i = (size_t)y * ToonizeStride + x;
                if (mask[i])
                    for (int k = 0; k < 4; k++) pixels[i * 4 + k] = average[k];
            }
        }
    }
    EndProgress();
    return 0;
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ToonizePanel[] = R"panel(caption "Toonize"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ToonizeKeywords[] = {
    // keyword, count, runs, arguments
    {"TOONIZE", OP_KEYWORD_STATEMENT, 1, {}},
};
extern const OpSpec ToonizeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TOONIZE, {"BENTOONDLG", ToonizePanel}, OPF_KEEPS_TO_AREA,
    {ToonizeSetup, nullptr, ApplyWholeImage, ToonizeWorker, nullptr, nullptr, nullptr},
    {},
    nullptr, ToonizeKeywords};
